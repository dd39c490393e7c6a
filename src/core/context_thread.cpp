#include "core/context_thread.hpp"

#include <pthread.h>

#include <exception>
#include <optional>

namespace clavora::core {

namespace {

struct Job {
    const std::function<AppContext()>* builder;
    std::optional<ContextResult> result;
};

void* run_job(void* arg) noexcept {
    auto* job = static_cast<Job*>(arg);
    // Named from inside, so the name is in place before any work starts; the
    // name is a diagnostic aid only and failing to set it changes nothing.
    (void)pthread_setname_np(pthread_self(), kContextThreadName);
    try {
        job->result.emplace((*job->builder)());
    } catch (const std::exception& e) {
        job->result.emplace(ContextFailed{e.what()});
    } catch (...) {
        job->result.emplace(ContextFailed{"unknown error"});
    }
    return nullptr;
}

}  // namespace

ContextResult build_on_context_thread(const std::function<AppContext()>& builder) {
    Job job{&builder, std::nullopt};

    pthread_attr_t attr;
    if (int err = pthread_attr_init(&attr); err != 0) return ThreadNotCreated{err};
    int err = pthread_attr_setstacksize(&attr, kContextThreadStack);
    pthread_t thread{};
    if (err == 0) err = pthread_create(&thread, &attr, &run_job, &job);
    pthread_attr_destroy(&attr);
    if (err != 0) return ThreadNotCreated{err};

    pthread_join(thread, nullptr);

    if (!job.result) return ContextFailed{"the context thread produced nothing"};
    return std::move(*job.result);
}

}  // namespace clavora::core
