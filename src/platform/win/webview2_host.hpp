#pragma once
// The WebView2 glue of the Windows shell: the loader, the environment, one
// controller filling the main window, the UI origin, what the page is told
// and the page's events. Every decision it takes is made by tested code in
// src/core; with backup_downloads.cpp it is all that talks to WebView2, which
// Wine cannot run.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "core/app_config.hpp"
#include "core/shell_info.hpp"
#include "core/webview_start.hpp"

namespace clavora::platform::win {

// What went wrong, for the shell to report: RuntimeMissing or Failed.
using WebViewFailure = std::function<void(core::WebViewStart, const std::string& description)>;

// Loads WebView2Loader.dll from the executable's folder and asks it for the
// installed runtime. Ready, RuntimeMissing, or Failed (no loader) with a
// description.
[[nodiscard]] core::WebViewStart check_webview_runtime(std::string& description);

class WebViewHost {
public:
    // data_folder: the profile (UTF-8). The page learns `info` before any
    // script of its own runs. keep_storage false: the page runs InPrivate,
    // and the stored progress on disk is left as it is.
    WebViewHost(HWND window, const core::AppContext& context, std::string data_folder, core::ShellInfo info,
                bool keep_storage, WebViewFailure on_failure);
    ~WebViewHost();
    WebViewHost(const WebViewHost&) = delete;
    WebViewHost& operator=(const WebViewHost&) = delete;

    // Creates the environment and the controller (asynchronously, on this
    // thread's message loop) and opens "/". False when it could not begin;
    // the failure has been reported then.
    bool start();
    void fit_to_window();    // WM_SIZE
    void window_moved();     // WM_MOVE
    void take_focus();       // WM_SETFOCUS
    // The page's next start, and the page that runs, learn the new facts.
    void tell_page(const core::ShellInfo& info);
    void close();            // WM_DESTROY: handlers off, controller closed
    // After close: waits up to `timeout_ms` for the web view's browser process
    // to end, so that its files are complete and still. True when it has
    // ended, or never ran.
    [[nodiscard]] bool wait_for_browser_exit(DWORD timeout_ms) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace clavora::platform::win
