#include "platform/win/webview2_host.hpp"

// windows.h first: the others build on it.
#include <windows.h>

#include <WebView2.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <climits>
#include <cstdio>
#include <utility>

#include "core/crash_recovery.hpp"
#include "core/resolve.hpp"
#include "core/shell_info.hpp"
#include "core/uri.hpp"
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

void open_in_browser(const std::wstring& uri) {
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", uri.c_str(), nullptr, nullptr,
                                                                SW_SHOWNORMAL));
    if (result <= 32)
        std::fprintf(stderr, "clavora: cannot open %s in the browser (%lld)\n", core::to_utf8(uri).c_str(),
                     static_cast<long long>(result));
}

}  // namespace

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
    std::wstring start_script_id;  // the start script as added; empty until WebView2 confirms it
    BackupDownloads backups;

    ComPtr<ICoreWebView2Environment> environment;
    ComPtr<ICoreWebView2Controller> controller;
    ComPtr<ICoreWebView2> view;
    EventRegistrationToken resource_token{};
    EventRegistrationToken navigation_token{};
    EventRegistrationToken new_window_token{};
    EventRegistrationToken failure_token{};
    bool registered = false;

    core::CrashRecovery crashes;
    bool crash_page_next = false;  // the next page request is answered with the error page

    struct CloseHandleFn {
        void operator()(HANDLE h) const { CloseHandle(h); }
    };
    // Held from the start, so that the wait at the end cannot meet another
    // process that took the number over.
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
          backups(origin, [this](const std::string& script) { run_script(script); }) {}

    void fail(core::WebViewStart kind, const std::string& description) {
        if (closed) return;
        on_failure(kind, description);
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
            create_controller();
            return S_OK;
        });
        const HRESULT hr = create(nullptr, data_folder.c_str(), nullptr, done.get());
        return created(hr, true, "starting the WebView2 environment");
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

        ComPtr<ICoreWebView2Settings> settings;
        hr = view->get_Settings(settings.put());
        if (!created(hr, static_cast<bool>(settings), "reading the web view's settings")) return;
        const core::WindowSettings& ws = context.config.window;
        if (!created(settings->put_IsZoomControlEnabled(ws.zoom_hotkeys ? TRUE : FALSE), true, "turning zoom off") ||
            !created(settings->put_IsScriptEnabled(ws.javascript ? TRUE : FALSE), true, "enabling scripts"))
            return;

        if (!register_handlers()) return;
        // Without download events WebView2 keeps its own download bar, and the
        // page says only that it handed the file over.
        hr = backups.attach(view.get());
        if (FAILED(hr)) log_failure("taking the page's downloads", hr);
        info.saves_downloads = SUCCEEDED(hr);

        if (!created(add_start_script(), true, "adding the start script")) return;

        fit();
        if (!created(controller->put_IsVisible(TRUE), true, "showing the web view")) return;
        if (!created(view->Navigate(start_uri.c_str()), true, "opening the page")) return;
        if (GetFocus() == window) focus();
    }

    bool register_handlers() {
        const std::wstring filter = core::to_wide(origin + "/*");
        HRESULT hr = view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
        if (!created(hr, true, "registering the UI origin")) return false;
        hr = view->add_WebResourceRequested(
            ResourceRequested::make([this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                return answer(args);
            }).get(),
            &resource_token);
        if (!created(hr, true, "registering the UI origin's handler")) return false;
        registered = true;  // from here on close() removes what is added

        hr = view->add_NavigationStarting(
            NavigationStarting::make([this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                return judge_navigation(args);
            }).get(),
            &navigation_token);
        if (!created(hr, true, "registering the navigation handler")) return false;
        hr = view->add_NewWindowRequested(
            NewWindowRequested::make([this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                return judge_new_window(args);
            }).get(),
            &new_window_token);
        if (!created(hr, true, "registering the new-window handler")) return false;
        hr = view->add_ProcessFailed(
            ProcessFailed::make([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                return recover(args);
            }).get(),
            &failure_token);
        return created(hr, true, "registering the crash handler");
    }

    void unregister_handlers() {
        if (!registered || !view) return;
        registered = false;
        const HRESULT results[] = {
            view->remove_WebResourceRequested(resource_token),
            view->remove_NavigationStarting(navigation_token),
            view->remove_NewWindowRequested(new_window_token),
            view->remove_ProcessFailed(failure_token),
        };
        for (HRESULT hr : results)
            if (FAILED(hr)) log_failure("removing a web view handler", hr);
    }

    // ---- what the page is told ------------------------------------------------

    HRESULT add_start_script() {
        const std::wstring script = core::to_wide(core::shell_info_script(info));
        return view->AddScriptToExecuteOnDocumentCreated(
            script.c_str(), ScriptAdded::make([this](HRESULT hr, LPCWSTR id) -> HRESULT {
                                if (FAILED(hr)) log_failure("adding the start script", hr);
                                else if (!closed && id) start_script_id = id;
                                return S_OK;
                            }).get());
    }

    void update(const core::ShellInfo& facts) {
        const bool saves_downloads = info.saves_downloads;  // the host's own knowledge
        info = facts;
        info.saves_downloads = saves_downloads;
        if (!view || closed) return;  // the controller, when it comes, adds the new facts
        // For a reload, the script that runs first; then the running page.
        if (!start_script_id.empty()) {
            const HRESULT hr = view->RemoveScriptToExecuteOnDocumentCreated(start_script_id.c_str());
            if (FAILED(hr)) log_failure("replacing the start script", hr);
            start_script_id.clear();
        }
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

    HRESULT judge_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
        CoTaskString uri;
        HRESULT hr = args->get_Uri(uri.put());
        if (FAILED(hr)) return hr;
        const std::wstring target = uri.get() ? uri.get() : L"";
        const auto verdict = core::judge_navigation(origin, core::to_utf8(target), false);
        if (verdict == core::NavigationVerdict::Allow) return S_OK;
        hr = args->put_Cancel(TRUE);
        if (verdict == core::NavigationVerdict::OpenInBrowser) open_in_browser(target);
        return hr;
    }

    HRESULT judge_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
        CoTaskString uri;
        HRESULT hr = args->get_Uri(uri.put());
        if (FAILED(hr)) return hr;
        const std::wstring target = uri.get() ? uri.get() : L"";
        hr = args->put_Handled(TRUE);  // never a second window
        if (core::judge_navigation(origin, core::to_utf8(target), true) == core::NavigationVerdict::OpenInBrowser)
            open_in_browser(target);
        return hr;
    }

    // ---- a crashed page process ------------------------------------------------

    HRESULT recover(ICoreWebView2ProcessFailedEventArgs* args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
        HRESULT hr = args->get_ProcessFailedKind(&kind);
        if (FAILED(hr)) return hr;
        if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
            // The web view itself is gone with its browser process.
            std::fprintf(stderr, "clavora: the WebView2 browser process ended\n");
            fail(core::WebViewStart::Failed, "the WebView2 browser process ended");
            return S_OK;
        }
        if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
            kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE)
            return S_OK;  // helper processes: WebView2 starts them again itself
        if (crashes.after_crash(core::CrashRecovery::Clock::now()) == core::CrashAction::Reload) {
            std::fprintf(stderr, "clavora: the page process ended; reloading the page\n");
            return view->Reload();
        }
        std::fprintf(stderr, "clavora: the page process ended again; showing the error page\n");
        crash_page_next = true;
        return view->Reload();
    }

    // ---- the window --------------------------------------------------------------

    void fit() {
        if (!controller) return;
        RECT bounds{};
        if (!GetClientRect(window, &bounds)) return;
        const HRESULT hr = controller->put_Bounds(bounds);
        if (FAILED(hr)) log_failure("fitting the web view to the window", hr);
    }

    void focus() {
        if (!controller) return;
        const HRESULT hr = controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        if (FAILED(hr)) log_failure("focusing the web view", hr);
    }

    void keep_browser_process() {
        UINT32 id = 0;
        const HRESULT hr = view->get_BrowserProcessId(&id);
        if (FAILED(hr)) {
            log_failure("asking for the browser process", hr);
            return;
        }
        browser_process.reset(OpenProcess(SYNCHRONIZE, FALSE, id));
        if (!browser_process)
            std::fprintf(stderr, "clavora: the browser process cannot be followed (error %lu)\n", GetLastError());
    }

    void shut() {
        if (closed) return;
        closed = true;
        backups.detach();
        unregister_handlers();
        if (controller) {
            const HRESULT hr = controller->Close();
            if (FAILED(hr)) log_failure("closing the web view", hr);
        }
        view.reset();
        controller.reset();
        environment.reset();
    }
};

WebViewHost::WebViewHost(HWND window, const core::AppContext& context, std::string data_folder,
                         core::ShellInfo info, bool keep_storage, WebViewFailure on_failure)
    : state_(std::make_unique<State>(window, context, std::move(data_folder), std::move(info), keep_storage,
                                     std::move(on_failure))) {}

WebViewHost::~WebViewHost() { state_->shut(); }

bool WebViewHost::start() { return state_->begin(); }

void WebViewHost::fit_to_window() { state_->fit(); }

void WebViewHost::window_moved() {
    if (!state_->controller) return;
    const HRESULT hr = state_->controller->NotifyParentWindowPositionChanged();
    if (FAILED(hr)) log_failure("moving the web view with its window", hr);
}

void WebViewHost::take_focus() { state_->focus(); }

void WebViewHost::tell_page(const core::ShellInfo& info) { state_->update(info); }

void WebViewHost::close() { state_->shut(); }

bool WebViewHost::wait_for_browser_exit(DWORD timeout_ms) const {
    if (!state_->browser_process) return true;
    return WaitForSingleObject(state_->browser_process.get(), timeout_ms) == WAIT_OBJECT_0;
}

}  // namespace clavora::platform::win
