#pragma once
// The WebView2 glue of the Windows shell: the loader, the environment, one
// controller filling the main window, the UI origin, what the page is told
// and the page's events. Every decision it takes is made by tested code in
// src/core; with backup_downloads.cpp it is all that talks to WebView2.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "core/app_config.hpp"
#include "core/shell_info.hpp"
#include "core/webview_start.hpp"

namespace clavora::platform::win {

// Posted to the main window when the host has work that must not run inside a
// WebView2 callback (a dialog, another program, a new environment): the window
// procedure answers it with WebViewHost::run_posted_work().
inline constexpr UINT kHostWork = WM_APP + 2;

// What went wrong, for the shell to report: RuntimeMissing or Failed.
// `was_running`: the web view had started, and stopped for good.
using WebViewFailure = std::function<void(core::WebViewStart, const std::string& description, bool was_running)>;

// Loads WebView2Loader.dll from the executable's folder and asks it for the
// installed runtime. Ready, RuntimeMissing, or Failed (no loader) with a
// description.
[[nodiscard]] core::WebViewStart check_webview_runtime(std::string& description);

// Runs this thread's messages for up to `ms` (less when one of them is
// WM_QUIT, which is posted again for the main loop).
void pump_messages_for(DWORD ms);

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
    void window_sized(unsigned size_type);  // WM_SIZE's wParam
    void window_moved();                    // WM_MOVE
    void take_focus();                      // WM_SETFOCUS
    // The page's next start, and the page that runs, learn the new facts.
    void tell_page(const core::ShellInfo& info);
    void run_posted_work();                 // kHostWork
    // Handlers off and the controller closed, while the window exists. The
    // environment stays, to hear that the browser process has ended.
    void close();
    // Whether the web view ever named its browser process.
    [[nodiscard]] bool browser_process_known() const;
    // After close: runs this thread's messages until the browser process has
    // ended and released the data folder, for up to `timeout_ms`. True when
    // it has ended.
    [[nodiscard]] bool wait_for_browser_exit(DWORD timeout_ms);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace clavora::platform::win
