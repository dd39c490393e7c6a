#pragma once
// Runs the construction of the AppContext on a short-lived thread with a
// large stack, and hands the result back to the caller's thread.

#include <cstddef>
#include <functional>
#include <string>
#include <variant>

#include "core/app_config.hpp"

namespace clavora::core {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kContextThreadName = "create-context";

struct ThreadNotCreated {
    int error_number;
};
struct ContextFailed {
    std::string description;
};

using ContextResult = std::variant<AppContext, ThreadNotCreated, ContextFailed>;

// Starts the thread, waits for it and returns what it built. An exception
// thrown by the builder is caught on the thread and reported as ContextFailed.
[[nodiscard]] ContextResult build_on_context_thread(const std::function<AppContext()>& builder);

}  // namespace clavora::core
