// Win32 backend of the shell: one instance per user (a named mutex), the
// main window at 1200 x 800 logical pixels on any display scale, the data
// folder, its free space and the last good copy of the progress, and the
// dialog for a missing WebView2 runtime.
// The web view itself is in webview2_host.cpp.

// windows.h first: the others build on it.
#include <windows.h>

#include <commctrl.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/data_dirs.hpp"
#include "core/disk_space.hpp"
#include "core/shell_info.hpp"
#include "core/storage_guard.hpp"
#include "core/storage_start.hpp"
#include "core/webview2_rules.hpp"
#include "core/webview2_storage.hpp"
#include "core/webview_start.hpp"
#include "core/wide_text.hpp"
#include "core/write_probe.hpp"
#include "platform/shell.hpp"
#include "platform/win/com.hpp"
#include "platform/win/resource.h"
#include "platform/win/webview2_host.hpp"

namespace clavora::platform {

namespace {

constexpr int kFailureStatus = 101;
// Posted by the web view's callbacks, so that a failure is handled outside them.
constexpr UINT kWebViewFailed = WM_APP + 1;
// Every few seconds: one free-space query and a listing of the storage folder;
// the page hears only of a change.
constexpr UINT_PTR kSpaceTimer = 1;
constexpr UINT kSpaceWatchMs = 2000;

struct SetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The user's SID as text ("S-1-5-21-..."), or empty when it cannot be read.
std::wstring user_sid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::unique_ptr<void, decltype(&CloseHandle)> token_holder(token, &CloseHandle);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
    if (!GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) return {};
    LPWSTR text = nullptr;
    // TOKEN_USER is what the buffer holds; the API hands it over as bytes.
    if (!ConvertSidToStringSidW(static_cast<TOKEN_USER*>(static_cast<void*>(buffer.get()))->User.Sid, &text))
        return {};
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

// Held for the life of the process; the system releases it when the process
// ends, however it ends.
class InstanceLock {
public:
    explicit InstanceLock(const std::wstring& name) : handle_(CreateMutexW(nullptr, FALSE, name.c_str())) {
        first_ = handle_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
        if (!handle_)
            std::fprintf(stderr, "clavora: cannot create the instance lock (error %lu)\n", GetLastError());
    }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() {
        if (handle_) CloseHandle(handle_);
    }
    // Without a lock every start counts as the first, as on a system without one.
    [[nodiscard]] bool first() const noexcept { return first_ || !handle_; }

private:
    HANDLE handle_;
    bool first_ = false;
};

struct Shell {
    Shell(const core::AppContext& context, std::wstring name) : ctx(context), class_name(std::move(name)) {}

    const core::AppContext& ctx;
    std::wstring class_name;
    std::string data_folder;
    core::StorageFolders storage;  // WebView2's LevelDB folder for the page's storage, and its copies
    core::ShellInfo info;
    bool keep_storage = true;
    core::SpaceWatch space;
    HWND window = nullptr;
    std::unique_ptr<win::WebViewHost> host;
    int exit_status = 0;
    core::WebViewStart failure = core::WebViewStart::Ready;
    std::string failure_description;
    bool failure_was_running = false;  // the web view had started and stopped for good
    bool closed = false;               // the close path has run
};

void report_setup_failure(const std::string& description) {
    std::fprintf(stderr, "Failed to setup app: %s\n", description.c_str());
    std::fflush(stderr);
}

HRESULT CALLBACK on_dialog_event(HWND, UINT message, WPARAM, LPARAM lparam, LONG_PTR) {
    if (message == TDN_HYPERLINK_CLICKED) {
        const auto* link = reinterpret_cast<const wchar_t*>(lparam);
        ShellExecuteW(nullptr, L"open", link, nullptr, nullptr, SW_SHOWNORMAL);
    }
    return S_OK;
}

// Modal, with the error icon; the address is a link that opens the browser.
void show_runtime_missing_dialog() {
    const std::wstring url = core::to_wide(core::kRuntimeDownloadUrl);
    const std::wstring title = core::to_wide(core::kRuntimeMissingTitle);
    const std::wstring first = core::to_wide(core::kRuntimeMissingFirst);
    const std::wstring ask = core::to_wide(core::kRuntimeMissingAsk);
    const std::wstring last = core::to_wide(core::kRuntimeMissingLast);
    std::fprintf(stderr, "clavora: %s %s %s\n%s\n", core::to_utf8(first).c_str(), core::to_utf8(ask).c_str(),
                 core::to_utf8(url).c_str(), core::to_utf8(last).c_str());
    std::fflush(stderr);

    const std::wstring linked = first + L" " + ask + L" <a href=\"" + url + L"\">" + url + L"</a>.\n\n" + last;
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = linked.c_str();
    config.pfCallback = on_dialog_event;
    if (SUCCEEDED(TaskDialogIndirect(&config, nullptr, nullptr, nullptr))) return;

    // Without version 6 of the common controls: the same words, the address as text.
    const std::wstring plain = first + L" " + ask + L" " + url + L".\n\n" + last;
    MessageBoxW(nullptr, plain.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// The web view stopped for good: said in a dialog, since a windowed program's
// standard error is seen by nobody.
void show_stopped_dialog(const Shell& shell) {
    const std::string product(shell.ctx.config.product_name);
    const std::wstring text = core::to_wide(core::stopped_message(product, shell.failure_description));
    MessageBoxW(nullptr, text.c_str(), core::to_wide(product).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void watch_space(Shell& shell) {
    const auto report = shell.space.observe(core::free_disk_bytes(shell.data_folder),
                                            core::storage_bytes(shell.storage.live, shell.storage.kind));
    if (!report) return;
    shell.info.low_disk_free = report->low ? std::optional(report->free_bytes) : std::nullopt;
    if (report->low)
        std::fprintf(stderr, "clavora: the disk is almost full (%llu bytes free)\n",
                     static_cast<unsigned long long>(report->free_bytes));
    if (shell.host) shell.host->tell_page(shell.info);
}

// Once the browser process has ended and released the data folder, its files
// are complete: after a normal exit they become the last good copy. A process
// still running after the wait keeps the previous copy, which is whole.
constexpr DWORD kBrowserExitWaitMs = 10000;
// At log-off the system gives a program a few seconds.
constexpr DWORD kSessionEndWaitMs = 4000;

void close_and_copy(Shell& shell, DWORD wait_ms) {
    if (shell.closed) return;
    shell.closed = true;
    if (!shell.host) return;
    shell.host->close();
    core::CloseFacts facts;
    facts.normal_exit = shell.exit_status == 0 && shell.failure == core::WebViewStart::Ready;
    facts.storage_open = shell.keep_storage;
    facts.process_known = shell.host->browser_process_known();
    // The environment is kept until here, so that it can say when its browser ended.
    facts.process_exited = facts.normal_exit && facts.storage_open && facts.process_known &&
                           shell.host->wait_for_browser_exit(wait_ms);
    shell.host.reset();
    const auto decision = core::copy_at_close_decision(facts);
    if (decision != core::CloseCopy::Copy) {
        if (const auto note = core::close_copy_note(decision); !note.empty())
            std::fprintf(stderr, "clavora: %.*s\n", static_cast<int>(note.size()), note.data());
        return;
    }
    if (const auto problem =
            core::copy_at_close(shell.storage, core::free_disk_bytes(shell.data_folder), shell.space.was_low(),
                                [](std::chrono::milliseconds ms) { Sleep(static_cast<DWORD>(ms.count())); }))
        std::fprintf(stderr, "clavora: %s\n", problem->c_str());
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* shell = reinterpret_cast<Shell*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    try {
        switch (message) {
            case WM_NCCREATE: {
                const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
                break;
            }
            case WM_SIZE:
                if (shell && shell->host) shell->host->window_sized(static_cast<unsigned>(wparam));
                return 0;
            case WM_MOVE:
                if (shell && shell->host) shell->host->window_moved();
                return 0;
            case WM_SETFOCUS:
                if (shell && shell->host) shell->host->take_focus();
                return 0;
            case WM_DPICHANGED: {
                // Keep the same logical size on a display with another scale.
                const auto* suggested = reinterpret_cast<const RECT*>(lparam);
                SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                             suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
                return 0;
            }
            case WM_TIMER:
                if (shell && wparam == kSpaceTimer) watch_space(*shell);
                return 0;
            case win::kHostWork:
                if (shell && shell->host) shell->host->run_posted_work();
                return 0;
            case WM_QUERYENDSESSION:
                return TRUE;
            case WM_ENDSESSION:
                // The session ends once this returns: close as the close button does, with a short wait.
                if (!shell || !wparam) return 0;
                std::fprintf(stderr, "clavora: the session is ending\n");
                close_and_copy(*shell, kSessionEndWaitMs);
                std::fflush(stderr);
                if (IsWindow(hwnd)) DestroyWindow(hwnd);
                return 0;
            case kWebViewFailed:
                if (!shell) return 0;
                ShowWindow(hwnd, SW_HIDE);
                if (shell->failure_was_running) show_stopped_dialog(*shell);
                else if (shell->failure == core::WebViewStart::RuntimeMissing) show_runtime_missing_dialog();
                report_setup_failure(shell->failure_description);
                shell->exit_status = kFailureStatus;
                DestroyWindow(hwnd);
                return 0;
            case WM_DESTROY:
                if (shell && shell->host) shell->host->close();
                PostQuitMessage(shell ? shell->exit_status : 0);
                return 0;
            default:
                break;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clavora: window message %u: %s\n", message, e.what());
    } catch (...) {
        std::fprintf(stderr, "clavora: window message %u: unknown error\n", message);
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HICON load_icon(HINSTANCE instance, int size) {
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_CLAVORA), IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

void register_window_class(HINSTANCE instance, const std::wstring& name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hIcon = load_icon(instance, GetSystemMetrics(SM_CXICON));
    wc.hIconSm = load_icon(instance, 16);  // the 16 x 16 image of the icon file
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name.c_str();
    if (!RegisterClassExW(&wc))
        throw SetupError("cannot register the window class (error " + std::to_string(GetLastError()) + ")");
}

// The window whose client area is the configured logical size at the scale
// of the display it opens on; the system picks the place.
HWND create_window(Shell& shell, HINSTANCE instance) {
    const core::WindowSettings& ws = shell.ctx.config.window;
    const DWORD style = WS_OVERLAPPEDWINDOW;  // resizable, minimize and maximize boxes; no size limits
    const std::wstring title = core::to_wide(ws.title);

    const auto outer_size = [&](UINT dpi) {
        const core::PixelSize client = core::scale_for_dpi(ws.size.width, ws.size.height, dpi);
        RECT r{0, 0, client.width, client.height};
        AdjustWindowRectExForDpi(&r, style, FALSE, 0, dpi);
        return core::PixelSize{r.right - r.left, r.bottom - r.top};
    };
    const core::PixelSize first = outer_size(GetDpiForSystem());
    HWND hwnd = CreateWindowExW(0, shell.class_name.c_str(), title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                first.width, first.height, nullptr, nullptr, instance, &shell);
    if (!hwnd) throw SetupError("cannot create the main window (error " + std::to_string(GetLastError()) + ")");
    // The title bar's and the task bar's images, from the same icon file.
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(load_icon(instance, 16)));
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(load_icon(instance, GetSystemMetrics(SM_CXICON))));
    // The system may have put it on a display with another scale.
    if (const UINT dpi = GetDpiForWindow(hwnd); dpi != 0 && dpi != GetDpiForSystem()) {
        const core::PixelSize size = outer_size(dpi);
        SetWindowPos(hwnd, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return hwnd;
}

// Where the profile goes, created if need be, and what the page is told about it.
void prepare_data_folder(Shell& shell) {
    const core::WebDataDirs dirs = core::web_data_dirs_from_environment(shell.ctx.config.identifier);
    const std::wstring folder = core::to_wide(dirs.data);
    const int made = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS)
        throw SetupError("cannot create " + dirs.data + ": " + core::unwritable_reason(made));

    shell.data_folder = dirs.data;
    shell.info.data_folder = dirs.data;
    if (const auto error = core::probe_writable(dirs.data)) {
        shell.info.storage_problem = core::unwritable_reason(*error);
        std::fprintf(stderr, "clavora: progress cannot be saved: %s (%s)\n", shell.info.storage_problem->c_str(),
                     dirs.data.c_str());
    }
}

// Before the web view opens the profile: measures the free space, puts the
// last good copy back when the live files are gone or cannot be opened, or
// takes a new copy of healthy ones. Below the safe margin the web view must
// not open the stored progress (a database that cannot grow may be taken for
// damaged and started afresh): the page runs InPrivate and the files stay as
// they are.
void prepare_storage(Shell& shell) {
    shell.storage = core::webview2_storage_folders(shell.data_folder);
    const auto free_bytes = core::free_disk_bytes(shell.data_folder);
    const core::StorageStartup startup = core::start_storage(shell.storage, free_bytes, shell.data_folder);
    for (const auto& line : startup.messages) std::fprintf(stderr, "clavora: %s\n", line.c_str());
    shell.keep_storage = startup.open_storage;
    shell.info.storage_off = !startup.open_storage;
    shell.info.restored_from = startup.restored_from;
    shell.info.restored_values = startup.restored_values;
    if (const auto report = shell.space.observe(free_bytes, startup.stored_bytes))
        shell.info.low_disk_free = report->low ? std::optional(report->free_bytes) : std::nullopt;
}

// A later start finds the first one's window and brings it to the front;
// while the first has none (starting, closing, or showing a dialog) it says
// that it is already running.
void raise_first_instance(const core::AppContext& context, const std::wstring& class_name) {
    HWND first = FindWindowW(class_name.c_str(), nullptr);
    if (first) {
        if (IsIconic(first)) ShowWindow(first, SW_RESTORE);
        SetForegroundWindow(first);
        return;
    }
    const std::string product(context.config.product_name);
    MessageBoxW(nullptr, core::to_wide(core::already_running_message(product)).c_str(), core::to_wide(product).c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

int finish(Shell& shell);

int run(const core::AppContext& context) {
    const std::wstring id = core::to_wide(context.config.identifier);
    // One per user, across sessions: the Global namespace with the user's SID.
    const std::wstring sid = user_sid();
    if (sid.empty()) std::fprintf(stderr, "clavora: the user's SID cannot be read; one instance per session only\n");
    InstanceLock lock(core::instance_mutex_name(id, sid));
    if (!lock.first()) {
        raise_first_instance(context, id);
        return 0;
    }

    win::ComApartment com;
    if (FAILED(com.result())) {
        report_setup_failure("COM cannot be started (" + win::hresult_text(com.result()) + ")");
        return kFailureStatus;
    }

    std::string description;
    switch (win::check_webview_runtime(description)) {
        case core::WebViewStart::Ready:
            break;
        case core::WebViewStart::RuntimeMissing:
            show_runtime_missing_dialog();
            report_setup_failure(description);
            return kFailureStatus;
        case core::WebViewStart::Failed:
            report_setup_failure(description);
            return kFailureStatus;
    }

    HINSTANCE instance = GetModuleHandleW(nullptr);
    Shell shell(context, id);
    try {
        prepare_data_folder(shell);
        prepare_storage(shell);
        register_window_class(instance, shell.class_name);
        shell.window = create_window(shell, instance);
        HWND window = shell.window;
        shell.host = std::make_unique<win::WebViewHost>(
            window, context, shell.data_folder, shell.info, shell.keep_storage,
            [&shell, window](core::WebViewStart kind, const std::string& what, bool was_running) {
                if (shell.failure != core::WebViewStart::Ready) return;  // the first failure is the one reported
                shell.failure = kind;
                shell.failure_description = what;
                shell.failure_was_running = was_running;
                PostMessageW(window, kWebViewFailed, 0, 0);
            });
        if (!shell.host->start()) {
            // The failure is on its way as a posted message: the window is never shown.
            return finish(shell);
        }
    } catch (const std::exception& e) {
        report_setup_failure(e.what());
        if (shell.window) DestroyWindow(shell.window);
        return kFailureStatus;
    }

    if (!SetTimer(shell.window, kSpaceTimer, kSpaceWatchMs, nullptr))
        std::fprintf(stderr, "clavora: the free space cannot be watched (error %lu)\n", GetLastError());
    ShowWindow(shell.window, SW_SHOWNORMAL);
    UpdateWindow(shell.window);
    SetForegroundWindow(shell.window);
    return finish(shell);
}

// The message loop, until the window is gone.
int finish(Shell& shell) {
    MSG msg{};
    BOOL got = 0;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    close_and_copy(shell, kBrowserExitWaitMs);
    if (got < 0) throw ShellError("the message loop failed (error " + std::to_string(GetLastError()) + ")");
    return static_cast<int>(msg.wParam);
}

}  // namespace

int run_shell(const core::AppContext& context) { return run(context); }

}  // namespace clavora::platform
