// Start-up order: build the context on its own thread, then hand the main
// thread to the window shell until the window is closed.

#include <cstdio>
#include <cstring>
#include <exception>
#include <variant>

#include "core/app_config.hpp"
#include "core/builtin.hpp"
#include "core/context_thread.hpp"
#include "platform/shell.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr int kFailureStatus = 101;

#ifdef CLAVORA_DEV_SERVER
constexpr clavora::core::UiSource kUi = clavora::core::kDevServerUi;
#else
constexpr clavora::core::UiSource kUi = clavora::core::kBuiltinUi;
#endif

}  // namespace

#ifdef _WIN32
// A windowed program: no console is created. The command line is not read.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
#else
int main() {
#endif
    using namespace clavora;

    core::ContextResult built = core::build_on_context_thread(
        [] { return core::build_app_context(core::builtin_assets(), core::builtin_icon_file(), kUi); });

    if (const auto* no_thread = std::get_if<core::ThreadNotCreated>(&built)) {
        std::fprintf(stderr, "clavora: unable to create thread with 8MiB stack (%s)\n",
                     std::strerror(no_thread->error_number));
        return kFailureStatus;
    }
    if (const auto* failed = std::get_if<core::ContextFailed>(&built)) {
        std::fprintf(stderr, "clavora: the generated context failed during creation: %s\n",
                     failed->description.c_str());
        return kFailureStatus;
    }
    const core::AppContext& context = std::get<core::AppContext>(built);

    try {
        return platform::run_shell(context);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clavora: error while running application: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "clavora: error while running application: unknown error\n");
    }
    return kFailureStatus;
}
