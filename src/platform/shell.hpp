#pragma once
// The one interface a window-and-web-view backend implements. The GTK /
// WebKitGTK backend lives in platform/gtk; another platform adds its own file.

#include <stdexcept>
#include <string>

#include "core/app_config.hpp"

namespace clavora::platform {

// The shell could not start (e.g. no display); raised before the event loop.
struct ShellError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs the shell on the calling (main) thread: starts the event loop, creates
// the main window with its web view once the loop is ready, opens "/" of the
// UI origin and returns the process exit status when the window is gone.
// Throws ShellError for failures before the event loop starts.
[[nodiscard]] int run_shell(const core::AppContext& context);

}  // namespace clavora::platform
