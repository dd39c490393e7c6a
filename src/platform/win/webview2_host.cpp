#include "platform/win/webview2_host.hpp"

// windows.h first: the others build on it.
#include <windows.h>

#include <WebView2.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <optional>
#include <utility>

#include "core/crash_recovery.hpp"
#include "core/resolve.hpp"
#include "core/shell_info.hpp"
#include "core/uri.hpp"
#include "core/webview2_rules.hpp"
#include "core/wide_text.hpp"
#include "platform/win/backup_downloads.hpp"
#include "platform/win/com.hpp"

namespace clavora::platform::win {

namespace {

using CreateEnvironmentFn = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                     ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
using VersionFn = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

using EnvironmentDone = Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                                ICoreWebView2Environment*>;
using ControllerDone = Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                               IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                               ICoreWebView2Controller*>;
using ScriptAdded = Handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>;
using ScriptRun = Handler<ICoreWebView2ExecuteScriptCompletedHandler, IID_ICoreWebView2ExecuteScriptCompletedHandler,
                          HRESULT, LPCWSTR>;
using ResourceRequested = Handler<ICoreWebView2WebResourceRequestedEventHandler,
                                  IID_ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                  ICoreWebView2WebResourceRequestedEventArgs*>;
using NavigationStarting = Handler<ICoreWebView2NavigationStartingEventHandler,
                                   IID_ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                   ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested = Handler<ICoreWebView2NewWindowRequestedEventHandler,
                                   IID_ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                   ICoreWebView2NewWindowRequestedEventArgs*>;
using ProcessFailed = Handler<ICoreWebView2ProcessFailedEventHandler, IID_ICoreWebView2ProcessFailedEventHandler,
                              ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;
using BrowserExited = Handler<ICoreWebView2BrowserProcessExitedEventHandler,
                              IID_ICoreWebView2BrowserProcessExitedEventHandler, ICoreWebView2Environment*,
                              ICoreWebView2BrowserProcessExitedEventArgs*>;

// The loader stays loaded for the life of the process: WebView2 calls into
// it from its own threads.
HMODULE loader() {
    static HMODULE module = LoadLibraryExW(L"WebView2Loader.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    return module;
}

template <typename Fn>
Fn loader_function(const char* name) {
    HMODULE module = loader();
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Called from posted work only: ShellExecute may run a message loop of its own.
void open_in_browser(const std::wstring& uri) {
    std::fprintf(stderr, "clavora: opening %s in the browser\n", core::to_utf8(uri).c_str());
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", uri.c_str(), nullptr, nullptr,
                                                                SW_SHOWNORMAL));
    if (result <= 32)
        std::fprintf(stderr, "clavora: cannot open %s in the browser (%lld)\n", core::to_utf8(uri).c_str(),
                     static_cast<long long>(result));
}

core::EngineFailure engine_failure(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    switch (kind) {
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
            return core::EngineFailure::PageExited;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
            return core::EngineFailure::PageUnresponsive;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
            return core::EngineFailure::BrowserExited;
        default:
            return core::EngineFailure::Other;
    }
}

}  // namespace

void pump_messages_for(DWORD ms) {
    const ULONGLONG until = GetTickCount64() + ms;
    bool quit = false;
    int quit_code = 0;
    for (;;) {
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quit_code = static_cast<int>(msg.wParam);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const ULONGLONG now = GetTickCount64();
        if (quit || now >= until) break;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(until - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    if (quit) PostQuitMessage(quit_code);
}

core::WebViewStart check_webview_runtime(std::string& description) {
    const auto version_of = loader_function<VersionFn>("GetAvailableCoreWebView2BrowserVersionString");
    if (!version_of) {
        description = "WebView2Loader.dll cannot be loaded from the program's folder (error " +
                      std::to_string(GetLastError()) + ")";
        return core::WebViewStart::Failed;
    }
    CoTaskString version;
    const HRESULT hr = version_of(nullptr, version.put());
    const auto verdict = core::after_version_query(hr, version.get() && *version.get());
    if (verdict != core::WebViewStart::Ready) description = "no WebView2 runtime (" + hresult_text(hr) + ")";
    return verdict;
}

struct WebViewHost::State {
    HWND window;
    const core::AppContext& context;
    std::string origin;
    std::wstring start_uri;
    std::wstring data_folder;
    core::ShellInfo info;
    bool keep_storage;
    WebViewFailure on_failure;
    bool closed = false;
    // From a browser process's end until a new web view runs: a failure then is a stop.
    bool restarting = false;
    bool restart_wanted = false;  // a new environment starts once the old browser has ended
    core::StartScriptSlot start_script;
    unsigned view_generation = 0;  // counts web views: a completion belongs to the one it was asked of
    std::deque<std::function<void()>> posted;
    BackupDownloads backups;

    ComPtr<ICoreWebView2Environment> environment;
    ComPtr<ICoreWebView2Environment5> environment5;  // set while its exit handler is on
    ComPtr<ICoreWebView2Controller> controller;
    ComPtr<ICoreWebView2> view;
    EventRegistrationToken exit_token{};
    // Each handler's token, once it is added: removed with that token only.
    std::optional<EventRegistrationToken> resource_token;
    std::optional<EventRegistrationToken> navigation_token;
    std::optional<EventRegistrationToken> new_window_token;
    std::optional<EventRegistrationToken> failure_token;

    core::FailurePolicy failures;
    bool crash_page_next = false;  // the next page request is answered with the error page

    bool process_known = false;   // the web view named its browser process
    bool browser_exited = false;  // the environment said it ended
    struct CloseHandleFn {
        void operator()(HANDLE h) const { CloseHandle(h); }
    };
    // Followed when the runtime has no exit event: held from the start, so that
    // the wait at the end cannot meet another process that took the number over.
    std::unique_ptr<void, CloseHandleFn> browser_process;

    State(HWND w, const core::AppContext& c, std::string folder, core::ShellInfo facts, bool keep,
          WebViewFailure failure)
        : window(w),
          context(c),
          origin(c.config.ui.origin),
          start_uri(core::to_wide(origin + "/")),
          data_folder(core::to_wide(folder)),
          info(std::move(facts)),
          keep_storage(keep),
          on_failure(std::move(failure)),
          backups(
              origin, [this](const std::string& script) { run_script(script); },
              [this](std::function<void()> work) { defer(std::move(work)); }) {}

    void fail(core::WebViewStart kind, const std::string& description) {
        if (closed) return;
        on_failure(kind, description, restarting);
    }

    // Work for the window procedure, outside every WebView2 callback.
    void defer(std::function<void()> work) {
        posted.push_back(std::move(work));
        if (!PostMessageW(window, kHostWork, 0, 0))
            std::fprintf(stderr, "clavora: cannot post to the window (error %lu)\n", GetLastError());
    }

    void run_posted() {
        while (!posted.empty()) {
            auto work = std::move(posted.front());
            posted.pop_front();
            work();
        }
    }

    // A creation step's answer: true when it is usable.
    bool created(HRESULT hr, bool has_object, const char* what) {
        const auto verdict = core::after_creation(hr, has_object);
        if (verdict == core::WebViewStart::Ready) return true;
        log_failure(what, hr);
        fail(verdict, std::string(what) + " failed (" + hresult_text(hr) + ")");
        return false;
    }

    bool begin() {
        const auto create = loader_function<CreateEnvironmentFn>("CreateCoreWebView2EnvironmentWithOptions");
        if (!create) {
            fail(core::WebViewStart::Failed, "WebView2Loader.dll has no CreateCoreWebView2EnvironmentWithOptions");
            return false;
        }
        auto done = EnvironmentDone::make([this](HRESULT hr, ICoreWebView2Environment* env) -> HRESULT {
            if (closed || !created(hr, env != nullptr, "creating the WebView2 environment")) return S_OK;
            environment = ComPtr<ICoreWebView2Environment>::retain(env);
            follow_browser_exit();
            create_controller();
            return S_OK;
        });
        const HRESULT hr = create(nullptr, data_folder.c_str(), nullptr, done.get());
        return created(hr, true, "starting the WebView2 environment");
    }

    // The environment says when its browser process has ended and released
    // the data folder; before 1.0.992 there is only the process to wait on.
    void follow_browser_exit() {
        ComPtr<ICoreWebView2Environment5> env5;
        HRESULT hr = environment.query(IID_ICoreWebView2Environment5, env5);
        if (FAILED(hr)) {
            if (hr != E_NOINTERFACE) log_failure("asking for the browser process's end", hr);
            return;
        }
        hr = env5->add_BrowserProcessExited(
            BrowserExited::make([this](ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*) {
                browser_exited = true;
                if (restart_wanted && !closed) defer([this] { restart(); });
                return S_OK;
            }).get(),
            &exit_token);
        if (FAILED(hr)) {
            log_failure("asking for the browser process's end", hr);
            return;
        }
        environment5 = std::move(env5);
    }

    void release_environment() {
        if (environment5) {
            if (const HRESULT hr = environment5->remove_BrowserProcessExited(exit_token); FAILED(hr))
                log_failure("removing the browser process handler", hr);
            environment5.reset();
        }
        environment.reset();
    }

    void create_controller() {
        const auto done = ControllerDone::make([this](HRESULT hr, ICoreWebView2Controller* c) -> HRESULT {
            if (closed || !created(hr, c != nullptr, "creating the web view")) return S_OK;
            on_controller(c);
            return S_OK;
        });
        if (keep_storage) {
            created(environment->CreateCoreWebView2Controller(window, done.get()), true, "starting the web view");
            return;
        }
        // InPrivate keeps the page's storage in memory: the files on disk are not opened.
        ComPtr<ICoreWebView2Environment10> env10;
        ComPtr<ICoreWebView2ControllerOptions> options;
        HRESULT hr = environment.query(IID_ICoreWebView2Environment10, env10);
        if (SUCCEEDED(hr)) hr = env10->CreateCoreWebView2ControllerOptions(options.put());
        if (SUCCEEDED(hr) && !options) hr = E_POINTER;
        if (SUCCEEDED(hr)) hr = options->put_IsInPrivateModeEnabled(TRUE);
        if (FAILED(hr)) {
            // Opening the stored progress on a nearly full disk may lose it: better not to start.
            log_failure("opening the web view without storage", hr);
            fail(core::WebViewStart::Failed, "the disk is almost full, and this WebView2 runtime cannot run without "
                                             "opening the stored progress (" + hresult_text(hr) + ")");
            return;
        }
        created(env10->CreateCoreWebView2ControllerWithOptions(window, options.get(), done.get()), true,
                "starting the web view");
    }

    void on_controller(ICoreWebView2Controller* c) {
        controller = ComPtr<ICoreWebView2Controller>::retain(c);
        HRESULT hr = controller->get_CoreWebView2(view.put());
        if (!created(hr, static_cast<bool>(view), "reaching the web view")) return;
        keep_browser_process();
        if (!apply_settings()) return;
        if (!register_handlers()) return;
        // Without download events WebView2 keeps its own download bar, and the
        // page says only that it handed the file over.
        hr = backups.attach(view.get());
        if (FAILED(hr)) log_failure("taking the page's downloads", hr);
        info.saves_downloads = SUCCEEDED(hr);

        if (!created(add_start_script(), true, "adding the start script")) return;

        fit();
        if (!created(controller->put_IsVisible(IsIconic(window) ? FALSE : TRUE), true, "showing the web view")) return;
        if (!created(view->Navigate(start_uri.c_str()), true, "opening the page")) return;
        restarting = false;
        if (GetFocus() == window) focus();
    }

    // The page is the whole program: none of the browser's own tools, menus,
    // keys or gestures. Newer settings are set where the runtime has them.
    bool apply_settings() {
        ComPtr<ICoreWebView2Settings> settings;
        HRESULT hr = view->get_Settings(settings.put());
        if (!created(hr, static_cast<bool>(settings), "reading the web view's settings")) return false;
        const core::WindowSettings& ws = context.config.window;
        if (!created(settings->put_IsZoomControlEnabled(ws.zoom_hotkeys ? TRUE : FALSE), true, "turning zoom off") ||
            !created(settings->put_IsScriptEnabled(ws.javascript ? TRUE : FALSE), true, "enabling scripts"))
            return false;
        const auto off = [](HRESULT result, const char* what) {
            if (FAILED(result)) log_failure(what, result);
        };
        off(settings->put_AreDevToolsEnabled(FALSE), "turning the developer tools off");
        off(settings->put_AreDefaultContextMenusEnabled(FALSE), "turning the context menu off");
        off(settings->put_IsStatusBarEnabled(FALSE), "turning the status bar off");
        // Each newer interface may be missing (E_NOINTERFACE) on an older runtime.
        const auto newer = [&settings]<typename I>(const IID& iid, ComPtr<I>& out) {
            const HRESULT result = settings.query(iid, out);
            if (FAILED(result) && result != E_NOINTERFACE) log_failure("reading the newer settings", result);
            return SUCCEEDED(result);
        };
        if (ComPtr<ICoreWebView2Settings3> s3; newer(IID_ICoreWebView2Settings3, s3))
            off(s3->put_AreBrowserAcceleratorKeysEnabled(FALSE), "turning the browser's keys off");
        if (ComPtr<ICoreWebView2Settings5> s5; newer(IID_ICoreWebView2Settings5, s5))
            off(s5->put_IsPinchZoomEnabled(FALSE), "turning pinch zoom off");
        if (ComPtr<ICoreWebView2Settings6> s6; newer(IID_ICoreWebView2Settings6, s6))
            off(s6->put_IsSwipeNavigationEnabled(FALSE), "turning swipe navigation off");
        return true;
    }

    // add is one of the view's add_ methods; the token is kept only when it succeeded.
    template <typename Add, typename H>
    bool add_handler(Add add, const ComPtr<H>& handler, std::optional<EventRegistrationToken>& slot, const char* what) {
        EventRegistrationToken token{};
        const HRESULT hr = (view.get()->*add)(handler.get(), &token);
        if (SUCCEEDED(hr)) slot = token;
        return created(hr, true, what);
    }

    bool register_handlers() {
        const std::wstring filter = core::to_wide(origin + "/*");
        const HRESULT hr = view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
        if (!created(hr, true, "registering the UI origin")) return false;
        return add_handler(&ICoreWebView2::add_WebResourceRequested,
                           ResourceRequested::make([this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                               return answer(args);
                           }),
                           resource_token, "registering the UI origin's handler") &&
               add_handler(&ICoreWebView2::add_NavigationStarting,
                           NavigationStarting::make([this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                               return judge_navigation(args);
                           }),
                           navigation_token, "registering the navigation handler") &&
               add_handler(&ICoreWebView2::add_NewWindowRequested,
                           NewWindowRequested::make([this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                               return judge_new_window(args);
                           }),
                           new_window_token, "registering the new-window handler") &&
               add_handler(&ICoreWebView2::add_ProcessFailed,
                           ProcessFailed::make([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                               return recover(args);
                           }),
                           failure_token, "registering the crash handler");
    }

    // Each handler that was added, with its own token.
    void unregister_handlers() {
        const auto take_off = [this](auto method, std::optional<EventRegistrationToken>& slot) {
            if (!slot) return;
            if (view) {
                const HRESULT hr = (view.get()->*method)(*slot);
                if (FAILED(hr)) log_failure("removing a web view handler", hr);
            }
            slot.reset();
        };
        take_off(&ICoreWebView2::remove_WebResourceRequested, resource_token);
        take_off(&ICoreWebView2::remove_NavigationStarting, navigation_token);
        take_off(&ICoreWebView2::remove_NewWindowRequested, new_window_token);
        take_off(&ICoreWebView2::remove_ProcessFailed, failure_token);
    }

    // ---- what the page is told ------------------------------------------------

    HRESULT add_start_script() {
        const auto replacement = start_script.replace();
        if (replacement.remove) {
            const HRESULT hr = view->RemoveScriptToExecuteOnDocumentCreated(replacement.remove->c_str());
            if (FAILED(hr)) log_failure("replacing the start script", hr);
        }
        const std::wstring script = core::to_wide(core::shell_info_script(info));
        const std::uint64_t ticket = replacement.ticket;
        const unsigned generation = view_generation;
        return view->AddScriptToExecuteOnDocumentCreated(
            script.c_str(), ScriptAdded::make([this, ticket, generation](HRESULT hr, LPCWSTR id) -> HRESULT {
                                if (FAILED(hr)) {
                                    log_failure("adding the start script", hr);
                                } else if (generation != view_generation) {
                                    // Its web view is gone, and the script with it.
                                } else if (id && !start_script.added(ticket, id) && view && !closed) {
                                    // Newer facts were asked for meanwhile: this script is stale.
                                    const HRESULT removed = view->RemoveScriptToExecuteOnDocumentCreated(id);
                                    if (FAILED(removed)) log_failure("removing a stale start script", removed);
                                }
                                return S_OK;
                            }).get());
    }

    void update(const core::ShellInfo& facts) {
        const bool saves_downloads = info.saves_downloads;  // the host's own knowledge
        info = facts;
        info.saves_downloads = saves_downloads;
        if (!view || closed) return;  // the controller, when it comes, adds the new facts
        // For a reload, the script that runs first; then the running page.
        if (const HRESULT hr = add_start_script(); FAILED(hr)) log_failure("adding the start script", hr);
        run_script(core::shell_info_script(info));
    }

    void run_script(const std::string& script) {
        if (!view || closed) return;
        const HRESULT hr = view->ExecuteScript(core::to_wide(script).c_str(),
                                               ScriptRun::make([](HRESULT shr, LPCWSTR) -> HRESULT {
                                                   if (FAILED(shr)) log_failure("telling the page", shr);
                                                   return S_OK;
                                               }).get());
        if (FAILED(hr)) log_failure("telling the page", hr);
    }

    // ---- the UI origin -------------------------------------------------------

    HRESULT respond(ICoreWebView2WebResourceRequestedEventArgs* args, int status, std::string_view content_type,
                    const std::string& body) {
        if (body.size() > UINT_MAX) return E_OUTOFMEMORY;
        ComPtr<IStream> stream = ComPtr<IStream>::adopt(
            SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size())));
        if (!stream) return E_OUTOFMEMORY;
        const std::wstring headers = L"Content-Type: " + core::to_wide(content_type);
        ComPtr<ICoreWebView2WebResourceResponse> response;
        HRESULT hr = environment->CreateWebResourceResponse(stream.get(), status, status == 200 ? L"OK" : L"Not Found",
                                                            headers.c_str(), response.put());
        if (FAILED(hr)) return hr;
        return args->put_Response(response.get());
    }

    HRESULT answer(ICoreWebView2WebResourceRequestedEventArgs* args) {
        ComPtr<ICoreWebView2WebResourceRequest> request;
        HRESULT hr = args->get_Request(request.put());
        if (FAILED(hr)) return hr;
        CoTaskString uri;
        hr = request->get_Uri(uri.put());
        if (FAILED(hr)) return hr;
        COREWEBVIEW2_WEB_RESOURCE_CONTEXT kind = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL;
        hr = args->get_ResourceContext(&kind);
        if (FAILED(hr)) return hr;

        const auto target = core::parse_uri(core::to_utf8(uri.get() ? uri.get() : L""));
        const auto own = core::parse_uri(origin);
        if (!target || !own || !core::same_origin(*target, *own)) return S_OK;  // not ours: the network answers

        if (crash_page_next && kind == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT) {
            // In the crashed address's place, so that the page's reload button goes back there.
            crash_page_next = false;
            return respond(args, 200, "text/html", std::string(core::kCrashPageHtml));
        }
        core::AssetAnswer result = core::answer_request(*context.assets, target->path);
        if (result.status != 200) return respond(args, result.status, "text/plain", result.body);
        return respond(args, result.status, result.content_type, result.body);
    }

    // ---- addresses outside the UI origin ------------------------------------

    void open_later(std::wstring target) {
        defer([this, target = std::move(target)] {
            if (!closed) open_in_browser(target);
        });
    }

    HRESULT judge_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
        CoTaskString uri;
        HRESULT hr = args->get_Uri(uri.put());
        if (FAILED(hr)) return hr;
        const std::wstring target = uri.get() ? uri.get() : L"";
        const auto verdict = core::judge_navigation(origin, core::to_utf8(target), false);
        if (verdict == core::NavigationVerdict::Allow) return S_OK;
        hr = args->put_Cancel(TRUE);
        if (verdict == core::NavigationVerdict::OpenInBrowser) open_later(target);
        return hr;
    }

    HRESULT judge_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
        CoTaskString uri;
        HRESULT hr = args->get_Uri(uri.put());
        if (FAILED(hr)) return hr;
        const std::wstring target = uri.get() ? uri.get() : L"";
        hr = args->put_Handled(TRUE);  // never a second window
        if (core::judge_navigation(origin, core::to_utf8(target), true) == core::NavigationVerdict::OpenInBrowser)
            open_later(target);
        return hr;
    }

    // ---- failed processes ------------------------------------------------------

    HRESULT recover(ICoreWebView2ProcessFailedEventArgs* args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
        HRESULT hr = args->get_ProcessFailedKind(&kind);
        if (FAILED(hr)) return hr;
        switch (failures.after(engine_failure(kind), core::FailurePolicy::Clock::now())) {
            case core::FailureAction::Nothing:
                if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE)
                    std::fprintf(stderr, "clavora: the page is not answering; waiting\n");
                return S_OK;
            case core::FailureAction::Reload:
                std::fprintf(stderr, "clavora: %s; reloading the page\n",
                             kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE
                                 ? "the page has not answered for a while"
                                 : "the page process ended");
                return view->Reload();
            case core::FailureAction::ShowCrashPage:
                std::fprintf(stderr, "clavora: the page process ended again; showing the error page\n");
                crash_page_next = true;
                return view->Reload();
            case core::FailureAction::RestartBrowser:
                std::fprintf(stderr, "clavora: the WebView2 browser process ended; starting it again\n");
                defer([this] { drop_for_restart(); });
                return S_OK;
            case core::FailureAction::GiveUp:
                std::fprintf(stderr, "clavora: the WebView2 browser process ended again\n");
                restarting = true;  // the failure is reported as a stop
                fail(core::WebViewStart::Failed, "its web view ended twice in a short time");
                return S_OK;
        }
        return S_OK;
    }

    // The web view is closed with its browser process: the old controller goes,
    // and a new one starts on the same data folder once the old process has
    // released it.
    void drop_for_restart() {
        if (closed) return;
        restarting = true;
        restart_wanted = true;
        drop_view();
        if (browser_exited || !environment5) restart();
    }

    void drop_view() {
        ++view_generation;
        start_script.forget();
        backups.detach();
        unregister_handlers();
        if (controller) {
            const HRESULT hr = controller->Close();
            if (FAILED(hr)) log_failure("closing the web view", hr);
        }
        view.reset();
        controller.reset();
    }

    void restart() {
        if (closed || !restart_wanted) return;
        restart_wanted = false;
        release_environment();
        browser_exited = false;
        process_known = false;
        browser_process.reset();
        begin();
    }

    // ---- the window --------------------------------------------------------------

    void fit() {
        if (!controller) return;
        RECT bounds{};
        if (!GetClientRect(window, &bounds)) return;
        const HRESULT hr = controller->put_Bounds(bounds);
        if (FAILED(hr)) log_failure("fitting the web view to the window", hr);
    }

    void sized(unsigned size_type) {
        if (!controller) return;
        const auto visible = core::visible_after_size(size_type);
        if (!visible) return;
        // Hidden while minimized, so that the page knows it is not shown.
        const HRESULT hr = controller->put_IsVisible(*visible ? TRUE : FALSE);
        if (FAILED(hr)) log_failure("showing or hiding the web view", hr);
        if (*visible) fit();
    }

    void focus() {
        if (!controller) return;
        const HRESULT hr = controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        if (FAILED(hr)) log_failure("focusing the web view", hr);
    }

    void keep_browser_process() {
        UINT32 id = 0;
        const HRESULT hr = view->get_BrowserProcessId(&id);
        if (FAILED(hr) || id == 0) {
            log_failure("asking for the browser process", FAILED(hr) ? hr : E_UNEXPECTED);
            return;
        }
        process_known = true;
        if (environment5) return;  // the environment reports the end itself
        browser_process.reset(OpenProcess(SYNCHRONIZE, FALSE, id));
        if (!browser_process)
            std::fprintf(stderr, "clavora: the browser process cannot be followed (error %lu)\n", GetLastError());
    }

    bool wait_for_exit(DWORD timeout_ms) {
        if (!process_known) return false;
        if (environment5) {
            // The event comes through this thread's messages.
            const ULONGLONG until = GetTickCount64() + timeout_ms;
            for (ULONGLONG now = GetTickCount64(); !browser_exited && now < until; now = GetTickCount64())
                pump_messages_for(static_cast<DWORD>(std::min<ULONGLONG>(50, until - now)));
            return browser_exited;
        }
        if (!browser_process) return false;
        const ULONGLONG until = GetTickCount64() + timeout_ms;
        HANDLE process = browser_process.get();
        for (;;) {
            const ULONGLONG now = GetTickCount64();
            if (now >= until) return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
            const DWORD got = MsgWaitForMultipleObjectsEx(1, &process, static_cast<DWORD>(until - now), QS_ALLINPUT,
                                                          MWMO_INPUTAVAILABLE);
            if (got == WAIT_OBJECT_0) return true;
            if (got == WAIT_OBJECT_0 + 1) pump_messages_for(0);
            else if (got == WAIT_FAILED) return false;
        }
    }

    void shut() {
        if (closed) return;
        closed = true;
        posted.clear();
        drop_view();
    }
};

WebViewHost::WebViewHost(HWND window, const core::AppContext& context, std::string data_folder,
                         core::ShellInfo info, bool keep_storage, WebViewFailure on_failure)
    : state_(std::make_unique<State>(window, context, std::move(data_folder), std::move(info), keep_storage,
                                     std::move(on_failure))) {}

WebViewHost::~WebViewHost() {
    state_->shut();
    state_->release_environment();
}

bool WebViewHost::start() { return state_->begin(); }

void WebViewHost::window_sized(unsigned size_type) { state_->sized(size_type); }

void WebViewHost::window_moved() {
    if (!state_->controller) return;
    const HRESULT hr = state_->controller->NotifyParentWindowPositionChanged();
    if (FAILED(hr)) log_failure("moving the web view with its window", hr);
}

void WebViewHost::take_focus() { state_->focus(); }

void WebViewHost::tell_page(const core::ShellInfo& info) { state_->update(info); }

void WebViewHost::run_posted_work() { state_->run_posted(); }

void WebViewHost::close() { state_->shut(); }

bool WebViewHost::browser_process_known() const { return state_->process_known; }

bool WebViewHost::wait_for_browser_exit(DWORD timeout_ms) { return state_->wait_for_exit(timeout_ms); }

}  // namespace clavora::platform::win
