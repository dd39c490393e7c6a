// A stand-in for WebView2Loader.dll and the runtime behind it, for tests under
// Wine only (never shipped). It reports a runtime so that clavora.exe makes its
// window, and then behaves as CLAVORA_FAKE_WEBVIEW2 says:
//   wait     (default) accepts the request and never answers: the window stays
//   missing  answers that the runtime is not there after all
//   fail     refuses the request at once
//   run      a runtime: environment, controller, web view, settings and the
//            event arguments, enough to drive the shell through its paths
//
// As the real runtime does, it answers every completion and raises every event
// later, from a message posted to a message-only window on the caller's thread,
// never inside the call that started it. It writes one line per thing it saw to
// CLAVORA_FAKE_WEBVIEW2_LOG, and "fault: ..." for every broken rule: a call off
// the UI thread or outside a single-threaded apartment, a message loop run
// inside an event handler, a handler removed with a token it was not given, a
// call after Close, Close without the window, a double release. Unexpected
// calls are answered E_NOTIMPL and logged; at unload it logs how many of its
// objects are still referenced.
//
// In "run" mode it reads commands, one a line, from the file that
// CLAVORA_FAKE_WEBVIEW2_COMMANDS names (the test appends to it):
//   request <context> <uri>      a resource request of the page (context: COREWEBVIEW2_WEB_RESOURCE_CONTEXT)
//   navigate <uri>               the page navigates (a link)
//   new-window <uri>             the page asks for a new window
//   render-exit | render-unresponsive | browser-exit    a process fails
//   download <uri>               the page downloads a file (written as <name>.crdownload, then renamed)
//   at-exit-write <path>\t<text> the browser process writes this file as it ends
//   release-scripts              answers the AddScriptToExecuteOnDocumentCreated calls held so far
//                                (CLAVORA_FAKE_WEBVIEW2_HOLD_SCRIPTS=1 holds them, as a slow runtime would)
// Response bodies go to files "body-<n>" in the folder CLAVORA_FAKE_WEBVIEW2_BODIES names.

// COM interfaces have no virtual destructor by design: the objects here are
// never deleted through an interface pointer.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

#include <windows.h>

#include <WebView2.h>
#include <objbase.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Declared ahead of the include so that the header can call it; the definition has to wait until
// log_line exists.
HRESULT stand_in_unexpected(const char* what);

#include "stand_in_stubs.hpp"

// ---- the log ---------------------------------------------------------------------------------

HANDLE g_log = INVALID_HANDLE_VALUE;

// The length -1 makes the API count the terminator too, so the buffer is one byte longer than the
// text and the resize to strlen drops it: "é" gives n = 3 and a result of 2 bytes. Null and empty
// input return early. If the conversion fails, the single zero byte leaves an empty string.
std::string utf8(const wchar_t* w) {
    if (!w || !*w) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Counterpart of utf8(), with the same handling of the terminator. The text goes in through
// c_str(), so it ends at the first zero byte.
std::wstring wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, out.data(), n);
    out.resize(std::wcslen(out.c_str()));
    return out;
}

// Opens the log on first use, so a line can be written from DllMain or an exported function
// without a set-up call. While the variable is unset nothing is remembered and the next line looks
// again. FILE_APPEND_DATA puts each write at the end of the file, and the share flags let the test
// read or delete the log while this process holds it.
void open_log() {
    if (g_log != INVALID_HANDLE_VALUE) return;
    const wchar_t* path = _wgetenv(L"CLAVORA_FAKE_WEBVIEW2_LOG");
    if (!path) return;
    g_log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One line, written at once, so that a reader never sees half of it.
__attribute__((format(gnu_printf, 1, 2))) void log_line(const char* format, ...) {
    open_log();
    if (g_log == INVALID_HANDLE_VALUE) return;
    char buf[4096];
    va_list args;
    va_start(args, format);
    // vsnprintf gets one byte less than the buffer, which keeps room for the newline. Its result
    // is the length the text would have had, so for a long line that was cut the real length must
    // come from strlen: at most 4094 characters, then the newline.
    const int n = std::vsnprintf(buf, sizeof buf - 1, format, args);
    va_end(args);
    if (n < 0) return;
    std::size_t length = std::strlen(buf);
    buf[length++] = '\n';
    DWORD written = 0;
    WriteFile(g_log, buf, static_cast<DWORD>(length), &written, nullptr);
}

// The prefix joins the format by literal concatenation, so the first argument has to be a string
// literal.
#define FAULT(...) log_line("fault: " __VA_ARGS__)

HRESULT stand_in_unexpected(const char* what) {
    log_line("unexpected %s", what);
    return E_NOTIMPL;
}

// An unset variable and an empty one look the same to callers.
std::string env_text(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Strings handed to the host come from the COM task allocator, because the caller of a WebView2
// getter frees them with CoTaskMemFree. The size counts the terminator: three characters take (3 +
// 1) * 2 = 8 bytes. Null means out of memory, which the getters turn into E_OUTOFMEMORY.
LPWSTR co_string(const std::wstring& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    auto* out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (out) std::memcpy(out, text.c_str(), bytes);
    return out;
}

// ---- the runtime's own thread rules --------------------------------------------------------------

DWORD g_ui_thread = 0;
const char* g_in_handler = nullptr;  // the event being raised, while its handler runs

// Reports and does not refuse: after a fault the call goes on, so a wrong thread shows as a line
// in the log and not as a changed path through the host. The thread compared against is the one
// that made the first environment request in "run" mode.
void enter(const char* what) {
    if (GetCurrentThreadId() != g_ui_thread) FAULT("%s called off the UI thread", what);
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&type, &qualifier)) || (type != APTTYPE_STA && type != APTTYPE_MAINSTA))
        FAULT("%s called outside a single-threaded apartment", what);
}

// ---- reference counts ------------------------------------------------------------------------------

// Objects are never freed: one released once too often is then found, not a crash.
class Counted {
public:
    // Lists the object as live from birth. The name is what faults and the list at unload show.
    explicit Counted(std::string name) : name_(std::move(name)) { live().push_back(this); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    virtual ~Counted() = default;

    ULONG add_ref() {
        if (refs_ == 0) FAULT("AddRef on released %s", name_.c_str());
        return ++refs_;
    }
    // At zero the object first leaves the live list and then gives up what it holds in on_final(),
    // which may release further objects in turn. The memory stays, so a later release still finds
    // refs_ at 0 and can name the object.
    ULONG release() {
        if (refs_ == 0) {
            FAULT("double release of %s", name_.c_str());
            return 0;
        }
        if (--refs_ == 0) {
            std::erase(live(), this);
            on_final();
        }
        return refs_;
    }
    [[nodiscard]] const std::string& name() const { return name_; }
    // Entries stand in order of construction, which current_controller() relies on to find the
    // newest one.
    static std::vector<Counted*>& live() {
        static auto* objects = new std::vector<Counted*>;  // outlives every destructor at exit
        return *objects;
    }

protected:
    // Since no destructor runs, a class that holds references has to drop them here. A forgotten
    // one would keep a host object alive or show as a live object at unload.
    virtual void on_final() {}

private:
    std::string name_;
    // Starts with the creator's reference. Code that wraps a new object in a Ref must release this
    // one afterwards, or the count never reaches zero.
    ULONG refs_ = 1;
};

// self is the interface pointer and counted holds the same object's count. They are passed apart
// because they are different bases and can have different addresses. An accepted request adds a
// reference for the caller; a refused one leaves the result null, as COM requires.
HRESULT query(REFIID riid, void** out, void* self, Counted* counted, std::initializer_list<const IID*> iids) {
    if (!out) return E_POINTER;
    *out = nullptr;
    bool known = IsEqualIID(riid, IID_IUnknown);
    for (const IID* iid : iids) known = known || IsEqualIID(riid, *iid);
    if (!known) return E_NOINTERFACE;
    *out = self;
    counted->add_ref();
    return S_OK;
}

// Joins an interface stub to Counted. The listed IIDs all get the same Top pointer, which works
// because those interfaces derive from one another in a single line, so Top's table begins with
// the methods of its ancestors. An IID outside the list gets E_NOINTERFACE, so a newer interface
// looks to the host as it would on an older runtime.
#define STAND_IN_UNKNOWN(Top, ...)                                                                 \
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {                   \
        return query(riid, out, static_cast<Top*>(this), this, {__VA_ARGS__});                     \
    }                                                                                              \
    ULONG STDMETHODCALLTYPE AddRef() override { return add_ref(); }                                \
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

// A reference the stand-in holds on an object of the host's or its own.
template <typename T>
class Ref {
public:
    Ref() = default;
    // Takes a reference of its own and leaves the caller's alone, for host handlers and new
    // objects alike.
    explicit Ref(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    // o is a copy, so the new object is referenced before the old one is released, which happens
    // when o ends. Assigning a Ref to itself therefore cannot drop the last reference in between.
    Ref& operator=(Ref o) {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ref() { reset(); }
    void reset() {
        if (p_) {
            // The member is emptied before Release, because Release can run on_final() and lead
            // back to this Ref, which must then look empty.
            T* p = p_;
            p_ = nullptr;
            p->Release();
        }
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// ---- the message-only window: everything the runtime tells the host comes from here ------------------

constexpr UINT kRun = WM_APP + 7;
constexpr UINT_PTR kCommandTimer = 1;
HWND g_queue_window = nullptr;
// Holds the work itself; the window message carries no data and just signals that one item is due.
std::deque<std::function<void()>> g_queue;

void run_commands();

// Runs one item for each kRun message, so the host's message loop gets control between two
// completions. kRun and the timer also serve as a probe: if either arrives while g_in_handler is
// set, the handler itself must be pumping messages.
LRESULT CALLBACK queue_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if ((message == kRun || message == WM_TIMER) && g_in_handler)
        FAULT("a message loop ran inside the %s handler", g_in_handler);
    if (message == kRun) {
        if (!g_queue.empty()) {
            // Moved out and popped before it runs, because the work may post more or, through a
            // nested loop, lead back here while it is still running.
            auto work = std::move(g_queue.front());
            g_queue.pop_front();
            work();
        }
        return 0;
    }
    if (message == WM_TIMER && wparam == kCommandTimer) {
        run_commands();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// One message goes with each item, so the two stay in step and work runs in the order it was
// posted.
void post(std::function<void()> work) {
    g_queue.push_back(std::move(work));
    PostMessageW(g_queue_window, kRun, 0, 0);
}

// Calls one of the host's handlers, noting which, so that a loop inside it is seen.
template <typename F>
void deliver(const char* event, F&& call) {
    // Saved and put back, not set to null, because a message loop inside one handler can bring
    // about the delivery of another, and the outer one must still count as running afterwards. A
    // handler that returns a failure is logged and does not stop the rest.
    const char* outer = g_in_handler;
    g_in_handler = event;
    const HRESULT hr = call();
    g_in_handler = outer;
    if (FAILED(hr)) log_line("handler %s returned 0x%08lx", event, static_cast<unsigned long>(hr));
}

// Asks which module contains the address of a global defined here, which gives the DLL's own
// handle and not the executable's. With the unchanged-refcount flag there is nothing to free
// afterwards.
HMODULE self_module() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&g_queue_window), &module);
    return module;
}

// Made once, on the thread of the first request in "run" mode, whose loop then dispatches its
// messages. The result of RegisterClassExW is not looked at, because without the class
// CreateWindowExW fails, and that is checked.
bool make_queue_window() {
    if (g_queue_window) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = queue_proc;
    wc.hInstance = self_module();
    wc.lpszClassName = L"ClavoraStandInRuntime";
    RegisterClassExW(&wc);
    g_queue_window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                     nullptr);
    if (!g_queue_window) return false;
    // Without a commands file no timer runs, and events follow from the host's own calls alone.
    // With one, the file is looked at about every 50 ms.
    if (!env_text("CLAVORA_FAKE_WEBVIEW2_COMMANDS").empty()) SetTimer(g_queue_window, kCommandTimer, 50, nullptr);
    return true;
}

// ---- event handler lists ------------------------------------------------------------------------------

INT64 g_next_token = 1;

// Keeps the handlers of one event by token. Tokens come from one counter shared by all events, so
// a token passed to the wrong remove method is found out: if event A gave 1 and event B gave 2,
// removing 1 from B is a fault.
template <typename H>
class Event {
public:
    explicit Event(const char* name) : name_(name) {}
    HRESULT add(H* handler, EventRegistrationToken* token) {
        if (!handler || !token) return E_POINTER;
        token->value = g_next_token++;
        handlers_.emplace(token->value, Ref<H>(handler));
        log_line("handler-added %s token=%lld", name_, static_cast<long long>(token->value));
        return S_OK;
    }
    HRESULT remove(EventRegistrationToken token) {
        if (handlers_.erase(token.value) == 0) {
            FAULT("remove_%s with token %lld, which it never gave", name_, static_cast<long long>(token.value));
            return S_OK;  // as the runtime: an unknown token is ignored
        }
        log_line("handler-removed %s token=%lld", name_, static_cast<long long>(token.value));
        return S_OK;
    }
    template <typename F>
    void each(F&& f) {
        // A copy: a handler may remove itself.
        const auto handlers = handlers_;
        // The copy holds references, so a handler that removes itself still exists until its call
        // returns. The map is ordered by token, hence handlers run in the order they were added,
        // and one removed by an earlier handler is still called in this round.
        for (const auto& entry : handlers) {
            H* handler = entry.second.get();
            deliver(name_, [&] { return f(handler); });
        }
    }
    [[nodiscard]] std::size_t size() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }
    [[nodiscard]] const char* name() const { return name_; }

private:
    const char* name_;
    std::map<INT64, Ref<H>> handlers_;
};

// ---- event arguments -------------------------------------------------------------------------------------

class ProcessFailedArgs final : public StubICoreWebView2ProcessFailedEventArgs, public Counted {
public:
    explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : Counted("ProcessFailedEventArgs"), kind_(kind) {}
    STAND_IN_UNKNOWN(ICoreWebView2ProcessFailedEventArgs, &IID_ICoreWebView2ProcessFailedEventArgs)
    HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
        enter("ProcessFailedEventArgs::get_ProcessFailedKind");
        if (!kind) return E_POINTER;
        *kind = kind_;
        return S_OK;
    }

private:
    COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// end_browser() fills in this process's id, the value WebView::get_BrowserProcessId gives as well,
// so a host that compares the two finds that the exit belongs to its browser.
class BrowserExitedArgs final : public StubICoreWebView2BrowserProcessExitedEventArgs, public Counted {
public:
    BrowserExitedArgs(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind, UINT32 pid)
        : Counted("BrowserProcessExitedEventArgs"), kind_(kind), pid_(pid) {}
    STAND_IN_UNKNOWN(ICoreWebView2BrowserProcessExitedEventArgs, &IID_ICoreWebView2BrowserProcessExitedEventArgs)
    HRESULT STDMETHODCALLTYPE get_BrowserProcessExitKind(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* kind) override {
        enter("BrowserProcessExitedEventArgs::get_BrowserProcessExitKind");
        if (!kind) return E_POINTER;
        *kind = kind_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* pid) override {
        enter("BrowserProcessExitedEventArgs::get_BrowserProcessId");
        if (!pid) return E_POINTER;
        *pid = pid_;
        return S_OK;
    }

private:
    COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind_;
    UINT32 pid_;
};

// Gives out the address as a new copy on each call, so the host owns and frees what it gets.
class Request final : public StubICoreWebView2WebResourceRequest, public Counted {
public:
    explicit Request(std::wstring uri) : Counted("WebResourceRequest"), uri_(std::move(uri)) {}
    STAND_IN_UNKNOWN(ICoreWebView2WebResourceRequest, &IID_ICoreWebView2WebResourceRequest)
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        enter("WebResourceRequest::get_Uri");
        if (!uri) return E_POINTER;
        *uri = co_string(uri_);
        return *uri ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::wstring uri_;
};

// What the host hands back for a resource request. The stream is held by reference and read by
// WebView::request() after the handlers have returned, so it has to stay readable once the host
// has let go of it.
class Response final : public StubICoreWebView2WebResourceResponse, public Counted {
public:
    Response(IStream* content, int status, std::wstring reason, std::wstring headers)
        : Counted("WebResourceResponse"), content_(content), status_(status), reason_(std::move(reason)),
          headers_(std::move(headers)) {}
    STAND_IN_UNKNOWN(ICoreWebView2WebResourceResponse, &IID_ICoreWebView2WebResourceResponse)

    IStream* content() const { return content_.get(); }
    int status() const { return status_; }
    const std::wstring& headers() const { return headers_; }

protected:
    void on_final() override { content_.reset(); }

private:
    Ref<IStream> content_;
    int status_;
    std::wstring reason_;
    std::wstring headers_;
};

// Carries one resource request through the handlers. The host reads the address and context and
// puts a response, and WebView::request() reads that response back once the handlers have
// returned.
class ResourceArgs final : public StubICoreWebView2WebResourceRequestedEventArgs, public Counted {
public:
    ResourceArgs(std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
        : Counted("WebResourceRequestedEventArgs"), request_(new Request(std::move(uri))), context_(context) {
        request_.get()->Release();  // Ref took its own
    }
    STAND_IN_UNKNOWN(ICoreWebView2WebResourceRequestedEventArgs, &IID_ICoreWebView2WebResourceRequestedEventArgs)
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
        enter("WebResourceRequestedEventArgs::get_Request");
        if (!request) return E_POINTER;
        // The reference is added before the pointer is given out, as COM asks of an out parameter;
        // the host releases it.
        request_->AddRef();
        *request = request_.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override {
        enter("WebResourceRequestedEventArgs::get_Response");
        if (!response) return E_POINTER;
        // Having no response yet is not an error: the result is S_OK with a null pointer.
        if (response_) response_->AddRef();
        *response = response_.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
        enter("WebResourceRequestedEventArgs::put_Response");
        // Counted as well as stored, since a later response replaces an earlier one and the count
        // is then the trace left of the first.
        ++responses_put_;
        response_ = Ref<ICoreWebView2WebResourceResponse>(response);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
        enter("WebResourceRequestedEventArgs::get_ResourceContext");
        if (!context) return E_POINTER;
        *context = context_;
        return S_OK;
    }
    // Only responses made by this runtime's environment can be read.
    Response* response() const { return static_cast<Response*>(response_.get()); }
    int responses_put() const { return responses_put_; }

protected:
    void on_final() override {
        request_.reset();
        response_.reset();
    }

private:
    Ref<ICoreWebView2WebResourceRequest> request_;
    Ref<ICoreWebView2WebResourceResponse> response_;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
    int responses_put_ = 0;
};

// cancel_ starts FALSE, so a navigation goes ahead unless a handler stops it. The value is read
// after the last handler, and a later put_Cancel overrides an earlier one.
class NavigationArgs final : public StubICoreWebView2NavigationStartingEventArgs, public Counted {
public:
    explicit NavigationArgs(std::wstring uri) : Counted("NavigationStartingEventArgs"), uri_(std::move(uri)) {}
    STAND_IN_UNKNOWN(ICoreWebView2NavigationStartingEventArgs, &IID_ICoreWebView2NavigationStartingEventArgs)
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        enter("NavigationStartingEventArgs::get_Uri");
        if (!uri) return E_POINTER;
        *uri = co_string(uri_);
        return *uri ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
        enter("NavigationStartingEventArgs::get_Cancel");
        if (!cancel) return E_POINTER;
        *cancel = cancel_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
        enter("NavigationStartingEventArgs::put_Cancel");
        cancel_ = cancel;
        return S_OK;
    }
    BOOL cancelled() const { return cancel_; }

private:
    std::wstring uri_;
    BOOL cancel_ = FALSE;
};

// Handled is recorded and logged but changes nothing else: no window is opened in either case.
class NewWindowArgs final : public StubICoreWebView2NewWindowRequestedEventArgs, public Counted {
public:
    explicit NewWindowArgs(std::wstring uri) : Counted("NewWindowRequestedEventArgs"), uri_(std::move(uri)) {}
    STAND_IN_UNKNOWN(ICoreWebView2NewWindowRequestedEventArgs, &IID_ICoreWebView2NewWindowRequestedEventArgs)
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        enter("NewWindowRequestedEventArgs::get_Uri");
        if (!uri) return E_POINTER;
        *uri = co_string(uri_);
        return *uri ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
        enter("NewWindowRequestedEventArgs::put_Handled");
        handled_ = handled;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
        enter("NewWindowRequestedEventArgs::get_Handled");
        if (!handled) return E_POINTER;
        *handled = handled_;
        return S_OK;
    }
    BOOL handled() const { return handled_; }

private:
    std::wstring uri_;
    BOOL handled_ = FALSE;
};

// One download, shared between the host and DownloadArgs. The host picks the target through
// DownloadArgs::put_ResultFilePath, and the state stays IN_PROGRESS until finish() has tried to
// write the file.
class DownloadOperation final : public StubICoreWebView2DownloadOperation, public Counted {
public:
    explicit DownloadOperation(std::wstring uri) : Counted("DownloadOperation"), uri_(std::move(uri)) {}
    STAND_IN_UNKNOWN(ICoreWebView2DownloadOperation, &IID_ICoreWebView2DownloadOperation)
    HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                               EventRegistrationToken* token) override {
        enter("DownloadOperation::add_StateChanged");
        return state_changed_.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) override {
        enter("DownloadOperation::remove_StateChanged");
        return state_changed_.remove(token);
    }
    HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) override {
        enter("DownloadOperation::get_State");
        if (!state) return E_POINTER;
        *state = state_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
        enter("DownloadOperation::get_ResultFilePath");
        if (!path) return E_POINTER;
        *path = co_string(path_);
        return *path ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* reason) override {
        enter("DownloadOperation::get_InterruptReason");
        if (!reason) return E_POINTER;
        *reason = reason_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        enter("DownloadOperation::get_Uri");
        if (!uri) return E_POINTER;
        *uri = co_string(uri_);
        return *uri ? S_OK : E_OUTOFMEMORY;
    }

    void set_path(std::wstring path) { path_ = std::move(path); }
    const std::wstring& path() const { return path_; }
    // Chromium's way: the bytes go to "<name>.crdownload", renamed once complete.
    void finish(const std::string& bytes) {
        // CREATE_NEW fails if a partial file of that name is there already, and MoveFileExW
        // without flags fails if the final name exists. A name clash therefore ends as INTERRUPTED
        // with FILE_FAILED and overwrites nothing. For the target a.json the bytes are first in
        // a.json.crdownload.
        const std::wstring partial = path_ + L".crdownload";
        HANDLE f = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        bool ok = f != INVALID_HANDLE_VALUE;
        if (ok) {
            ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE;
            CloseHandle(f);
        }
        ok = ok && MoveFileExW(partial.c_str(), path_.c_str(), 0);
        state_ = ok ? COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED : COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED;
        if (!ok) reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED;
        log_line("download-%s %s", ok ? "complete" : "interrupted", utf8(path_.c_str()).c_str());
        // Raised after the state and reason are set, because handlers ask the operation for them;
        // the event itself carries no arguments.
        state_changed_.each([&](ICoreWebView2StateChangedEventHandler* h) { return h->Invoke(this, nullptr); });
    }

protected:
    void on_final() override { state_changed_.clear(); }

private:
    std::wstring uri_;
    std::wstring path_;
    COREWEBVIEW2_DOWNLOAD_STATE state_ = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
    Event<ICoreWebView2StateChangedEventHandler> state_changed_{"StateChanged"};
};

// The path lives in the operation and not here, so both interfaces report the same one. If it is
// still empty after the handlers, WebView::download() starts no transfer.
class DownloadArgs final : public StubICoreWebView2DownloadStartingEventArgs, public Counted {
public:
    explicit DownloadArgs(DownloadOperation* operation) : Counted("DownloadStartingEventArgs"), operation_(operation) {}
    STAND_IN_UNKNOWN(ICoreWebView2DownloadStartingEventArgs, &IID_ICoreWebView2DownloadStartingEventArgs)
    HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override {
        enter("DownloadStartingEventArgs::get_DownloadOperation");
        if (!operation) return E_POINTER;
        operation_->AddRef();
        *operation = operation_.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
        enter("DownloadStartingEventArgs::get_Cancel");
        if (!cancel) return E_POINTER;
        *cancel = cancel_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
        enter("DownloadStartingEventArgs::put_Cancel");
        cancel_ = cancel;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
        enter("DownloadStartingEventArgs::get_ResultFilePath");
        if (!path) return E_POINTER;
        *path = co_string(operation_->path());
        return *path ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override {
        enter("DownloadStartingEventArgs::put_ResultFilePath");
        if (!path) return E_POINTER;
        operation_->set_path(path);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
        enter("DownloadStartingEventArgs::get_Handled");
        if (!handled) return E_POINTER;
        *handled = handled_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
        enter("DownloadStartingEventArgs::put_Handled");
        handled_ = handled;
        return S_OK;
    }
    BOOL cancelled() const { return cancel_; }
    BOOL handled() const { return handled_; }

protected:
    void on_final() override { operation_.reset(); }

private:
    Ref<DownloadOperation> operation_;
    BOOL cancel_ = FALSE;
    BOOL handled_ = FALSE;
};

// ---- settings ------------------------------------------------------------------------------------------

class Settings final : public StubICoreWebView2Settings6, public Counted {
public:
    // Settings are logged but neither kept nor applied, as no page script is ever run. A test can
    // check which values the host asked for, not their effect.
    Settings() : Counted("Settings") {}
    STAND_IN_UNKNOWN(ICoreWebView2Settings6, &IID_ICoreWebView2Settings, &IID_ICoreWebView2Settings2,
                     &IID_ICoreWebView2Settings3, &IID_ICoreWebView2Settings4, &IID_ICoreWebView2Settings5,
                     &IID_ICoreWebView2Settings6)

#define STAND_IN_SETTING(Name)                                                \
    HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {               \
        enter("Settings::put_" #Name);                                        \
        log_line("setting " #Name " %d", value ? 1 : 0);                      \
        return S_OK;                                                          \
    }
    STAND_IN_SETTING(IsScriptEnabled)
    STAND_IN_SETTING(IsZoomControlEnabled)
    STAND_IN_SETTING(AreDevToolsEnabled)
    STAND_IN_SETTING(AreDefaultContextMenusEnabled)
    STAND_IN_SETTING(IsStatusBarEnabled)
    STAND_IN_SETTING(AreBrowserAcceleratorKeysEnabled)
    STAND_IN_SETTING(IsPinchZoomEnabled)
    STAND_IN_SETTING(IsSwipeNavigationEnabled)
#undef STAND_IN_SETTING
};

// ---- the web view and its controller ---------------------------------------------------------------------

class Environment;
class Controller;

// Scripts and responses are numbered across all web views, so a number in the log names one of
// them for the whole run.
int g_next_script = 1;
int g_next_response = 1;
std::vector<std::function<void()>> g_held_scripts;  // completions kept back until "release-scripts"

// The page as the host sees it. Host calls come in through the interface and most pass usable();
// events go out through the Event members, from posted work or from a test command. Scripts are
// stored and numbered but never run, and loading a document amounts to a resource request for its
// address.
class WebView final : public StubICoreWebView2_4, public Counted {
public:
    WebView(Controller* controller, int number)
        : Counted("CoreWebView2 " + std::to_string(number)), controller_(controller), settings_(new Settings) {
        settings_.get()->Release();
    }
    STAND_IN_UNKNOWN(ICoreWebView2_4, &IID_ICoreWebView2, &IID_ICoreWebView2_2, &IID_ICoreWebView2_3,
                     &IID_ICoreWebView2_4)

    bool usable(const char* what);  // after Close: a fault
    bool open() const;              // its controller is neither closed nor dead
    // The controller owns the view, so the pointer back is not counted. The host may keep the view
    // longer, and a call after this finds null and not a released controller.
    void detach() { controller_ = nullptr; }

    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
        // The usual order here is usable() first and the arguments second, so that a call on a
        // closed view is reported even when it would also fail on a null pointer.
        if (!usable("CoreWebView2::get_Settings")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!settings) return E_POINTER;
        settings_->AddRef();
        *settings = static_cast<ICoreWebView2Settings6*>(settings_.get());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* pid) override {
        if (!usable("CoreWebView2::get_BrowserProcessId")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!pid) return E_POINTER;
        // This process stands for the browser: it never ends while the shell waits.
        *pid = GetCurrentProcessId();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
    HRESULT STDMETHODCALLTYPE Reload() override;
    // Answers later with the script's number as its id, from a posted message or, when completions
    // are held, after release-scripts. The script counts as added at once, before the host knows
    // its id. If the host changes its script in that time the first id arrives late, which is the
    // case the stale tickets of StartScriptSlot cover.
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
        if (!usable("CoreWebView2::AddScriptToExecuteOnDocumentCreated")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!script || !handler) return E_POINTER;
        const int id = g_next_script++;
        scripts_[id] = script;
        std::string text = utf8(script);
        // Line breaks become spaces, so that a script of several lines still makes one log line.
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        log_line("script-added %d %s", id, text.c_str());
        Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> done(handler);
        // The completion holds the view as well as the handler, so both still exist when the
        // answer is due, even if the host has released them.
        Ref<WebView> self(this);
        auto answer = [self, done, id] {
            if (!self->open()) return;  // nothing reaches the host after Close
            const std::wstring name = std::to_wstring(id);
            deliver("AddScriptToExecuteOnDocumentCreated", [&] { return done->Invoke(S_OK, name.c_str()); });
        };
        if (env_text("CLAVORA_FAKE_WEBVIEW2_HOLD_SCRIPTS") == "1") g_held_scripts.push_back(answer);
        else post(answer);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override {
        if (!usable("CoreWebView2::RemoveScriptToExecuteOnDocumentCreated")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!id) return E_POINTER;
        // Ids are the decimal numbers given out above. Text that is no number becomes 0, which is
        // never an id because counting starts at 1, so it faults like an unknown one.
        const int number = _wtoi(id);
        if (scripts_.erase(number) == 0) FAULT("RemoveScriptToExecuteOnDocumentCreated(%s): no such script", utf8(id).c_str());
        log_line("script-removed %d", number);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
        if (!usable("CoreWebView2::ExecuteScript")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!script) return E_POINTER;
        // The log gets the first 80 bytes at most. Nothing is run, and a handler, if given, is
        // answered with the JSON text null.
        std::string text = utf8(script).substr(0, 80);
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        log_line("execute-script %s", text.c_str());
        if (handler) {
            Ref<ICoreWebView2ExecuteScriptCompletedHandler> done(handler);
            Ref<WebView> self(this);
            post([self, done] {
                if (self->open()) deliver("ExecuteScript", [&] { return done->Invoke(S_OK, L"null"); });
            });
        }
        return S_OK;
    }
    // The context is logged and not used for matching, so a filter applies to requests of every
    // kind.
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
        if (!usable("CoreWebView2::AddWebResourceRequestedFilter")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!uri) return E_POINTER;
        filters_.push_back(uri);
        log_line("filter %s %d", utf8(uri).c_str(), static_cast<int>(context));
        return S_OK;
    }

// add_ needs a usable view, but remove_ checks just the thread and apartment, so the host can
// still take its handlers off a view whose browser has died. After Close the lists are empty, and
// removing a handler then is reported as an unknown token.
#define STAND_IN_EVENT(Event, Handler, member)                                                  \
    HRESULT STDMETHODCALLTYPE add_##Event(Handler* handler, EventRegistrationToken* token) override { \
        if (!usable("CoreWebView2::add_" #Event)) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE); \
        return member.add(handler, token);                                                      \
    }                                                                                           \
    HRESULT STDMETHODCALLTYPE remove_##Event(EventRegistrationToken token) override {           \
        enter("CoreWebView2::remove_" #Event);                                                  \
        return member.remove(token);                                                            \
    }
    STAND_IN_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler, resource_requested_)
    STAND_IN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, navigation_starting_)
    STAND_IN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_window_requested_)
    STAND_IN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_)
    STAND_IN_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler, download_starting_)
    STAND_IN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, web_message_received_)
#undef STAND_IN_EVENT

    // Handlers the host has not removed; all are dropped.
    std::size_t drop_handlers() {
        std::size_t left = 0;
        // Counted before clearing, so that Close() can report the handlers the host left behind.
        left += resource_requested_.size() + navigation_starting_.size() + new_window_requested_.size() +
                process_failed_.size() + download_starting_.size() + web_message_received_.size();
        resource_requested_.clear();
        navigation_starting_.clear();
        new_window_requested_.clear();
        process_failed_.clear();
        download_starting_.clear();
        web_message_received_.clear();
        return left;
    }

    // ---- what the page does ----
    void request(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
    void navigation(const std::wstring& uri);
    void new_window(const std::wstring& uri);
    void download(const std::wstring& uri);
    // Raised without another post(), because it is reached from a test command, which the timer
    // has already brought in from the message loop.
    void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
        log_line("process-failed %d", static_cast<int>(kind));
        Ref<ProcessFailedArgs> args(new ProcessFailedArgs(kind));
        // Gives up the creator's reference, leaving args as the one owner. The object is released
        // when this function ends, unless a handler kept it.
        args->Release();
        process_failed_.each([&](ICoreWebView2ProcessFailedEventHandler* h) {
            return h->Invoke(this, args.get());
        });
    }

protected:
    void on_final() override {
        settings_.reset();
        drop_handlers();
    }

private:
    // A filter's "*" stands for any run of characters, as in WebView2's filters.
    static bool matches(const wchar_t* text, const wchar_t* pattern) {
        // A star either stands for nothing, and matching goes on behind it, or takes one character
        // and is tried again. With pattern a* and text ab, the a matches; the star as nothing
        // fails because b is left over, so it takes the b and then succeeds as nothing. Both ends
        // are fixed: a pattern without a star must equal the whole text, case included.
        if (*pattern == L'\0') return *text == L'\0';
        if (*pattern == L'*') return matches(text, pattern + 1) || (*text && matches(text + 1, pattern));
        return *text == *pattern && matches(text + 1, pattern + 1);
    }
    // Until a filter has been added this is false, so the host hears of no resource request.
    bool filtered(const std::wstring& uri) const {
        for (const auto& f : filters_)
            if (matches(uri.c_str(), f.c_str())) return true;
        return false;
    }

    Controller* controller_;
    Ref<Settings> settings_;
    std::map<int, std::wstring> scripts_;
    std::vector<std::wstring> filters_;
    // The last address that was not cancelled. Reload() asks for it again and does nothing while
    // there is none.
    std::wstring current_;
    Event<ICoreWebView2WebResourceRequestedEventHandler> resource_requested_{"WebResourceRequested"};
    Event<ICoreWebView2NavigationStartingEventHandler> navigation_starting_{"NavigationStarting"};
    Event<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested_{"NewWindowRequested"};
    Event<ICoreWebView2ProcessFailedEventHandler> process_failed_{"ProcessFailed"};
    Event<ICoreWebView2DownloadStartingEventHandler> download_starting_{"DownloadStarting"};
    Event<ICoreWebView2WebMessageReceivedEventHandler> web_message_received_{"WebMessageReceived"};

    friend class Controller;
};

// Ties one web view to a host window and an environment. It can end in two ways: closed_ is the
// host's doing and dead_ the browser's. Either one stops the view's posted completions, since
// WebView::open() looks at both.
class Controller final : public StubICoreWebView2Controller, public Counted {
public:
    Controller(Environment* environment, int number, HWND parent);
    STAND_IN_UNKNOWN(ICoreWebView2Controller, &IID_ICoreWebView2Controller)

    int number() const { return number_; }
    bool closed() const { return closed_; }
    bool dead() const { return dead_; }
    WebView* view() const { return view_.get(); }

    // dead_ is looked at first: the host may not yet know that the browser has gone, so its call
    // just fails. A call on a controller that the host closed itself is a broken rule and logged
    // as a fault.
    bool usable(const char* what) {
        enter(what);
        if (dead_) return false;  // its browser process is gone: calls fail, as they would
        if (closed_) {
            FAULT("%s after Close", what);
            return false;
        }
        return true;
    }

    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
        if (!usable("Controller::get_CoreWebView2")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!view) return E_POINTER;
        // The controller keeps its own reference and the host gets another, so the view outlives
        // the controller if the host holds on to it.
        view_->AddRef();
        *view = static_cast<ICoreWebView2_4*>(view_.get());
        return S_OK;
    }
    // Nothing is drawn: visibility, bounds and focus are logged for the test, and the getters
    // return what was last set.
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
        if (!usable("Controller::put_IsVisible")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        visible_ = visible;
        log_line("visible %d", visible ? 1 : 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override {
        if (!usable("Controller::get_IsVisible")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!visible) return E_POINTER;
        *visible = visible_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
        if (!usable("Controller::put_Bounds")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        bounds_ = bounds;
        log_line("bounds %ld %ld %ld %ld", bounds.left, bounds.top, bounds.right, bounds.bottom);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override {
        if (!usable("Controller::get_Bounds")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!bounds) return E_POINTER;
        *bounds = bounds_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
        if (!usable("Controller::MoveFocus")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        log_line("focus %d", static_cast<int>(reason));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
        if (!usable("Controller::NotifyParentWindowPositionChanged")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override;

    // The browser process ended under it.
    void die() { dead_ = true; }

protected:
    void on_final() override;

private:
    // The typed pointer is for controller_closed() and forget(), which the interface does not
    // have. The counted reference beside it keeps the environment from being released before its
    // controller.
    Environment* environment_;  // held through environment_ref_
    Ref<ICoreWebView2Environment10> environment_ref_;
    int number_;
    HWND parent_;
    Ref<WebView> view_;
    BOOL visible_ = FALSE;
    RECT bounds_{};
    bool closed_ = false;
    bool dead_ = false;
};

// Asked by posted work just before it acts for the page or answers the host. Unlike usable() it
// logs no fault, because work that finds the view closed is an ordinary result of closing and is
// dropped.
bool WebView::open() const { return controller_ && !controller_->closed() && !controller_->dead(); }

// Without a controller there is nobody to ask, so the fault is logged here. Otherwise the
// controller decides; the thread check is part of both paths.
bool WebView::usable(const char* what) {
    if (!controller_) {
        enter(what);
        FAULT("%s after its controller was released", what);
        return false;
    }
    return controller_->usable(what);
}

// ---- the environment ---------------------------------------------------------------------------------------

class ControllerOptions final : public StubICoreWebView2ControllerOptions, public Counted {
public:
    ControllerOptions() : Counted("ControllerOptions") {}
    STAND_IN_UNKNOWN(ICoreWebView2ControllerOptions, &IID_ICoreWebView2ControllerOptions)
    HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) override {
        enter("ControllerOptions::put_IsInPrivateModeEnabled");
        in_private = value;
        log_line("option IsInPrivateModeEnabled %d", value ? 1 : 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) override {
        enter("ControllerOptions::get_IsInPrivateModeEnabled");
        if (!value) return E_POINTER;
        *value = in_private;
        return S_OK;
    }
    // Off at first, so options left untouched give in-private=0 in the log, the same as a
    // controller requested without options.
    BOOL in_private = FALSE;
};

int g_next_environment = 1;
int g_next_controller = 1;

// Files the browser process writes as it ends (LevelDB's last words).
std::vector<std::pair<std::wstring, std::string>> g_exit_writes;

// One browser process and the controllers that run in it. Controllers are made in posted work and
// listed here without a counted reference; each holds the environment instead, so there is no
// cycle. The browser ends once, when the last open controller is closed or when it fails, and from
// then on no more controllers are created.
class Environment final : public StubICoreWebView2Environment10, public Counted {
public:
    Environment(int number, std::wstring folder)
        : Counted("Environment " + std::to_string(number)), number_(number), folder_(std::move(folder)) {
        log_line("environment %d folder=%s", number_, utf8(folder_.c_str()).c_str());
    }
    STAND_IN_UNKNOWN(ICoreWebView2Environment10, &IID_ICoreWebView2Environment, &IID_ICoreWebView2Environment2,
                     &IID_ICoreWebView2Environment3, &IID_ICoreWebView2Environment4, &IID_ICoreWebView2Environment5,
                     &IID_ICoreWebView2Environment6, &IID_ICoreWebView2Environment7, &IID_ICoreWebView2Environment8,
                     &IID_ICoreWebView2Environment9, &IID_ICoreWebView2Environment10)

    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
        enter("Environment::CreateCoreWebView2Controller");
        return create(parent, handler, FALSE);
    }
    // The new object's first reference passes to the caller, so no AddRef or Release is needed
    // here.
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) override {
        enter("Environment::CreateCoreWebView2ControllerOptions");
        if (!options) return E_POINTER;
        *options = new ControllerOptions;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
        HWND parent, ICoreWebView2ControllerOptions* options,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
        enter("Environment::CreateCoreWebView2ControllerWithOptions");
        BOOL in_private = FALSE;
        // The value is read through the interface and not by a cast. Null options mean no private
        // mode.
        if (options && FAILED(options->get_IsInPrivateModeEnabled(&in_private))) return E_INVALIDARG;
        return create(parent, handler, in_private);
    }
    // A null reason or null headers become empty texts, since std::wstring cannot be built from
    // null. The response keeps its own reference to the stream, and the caller owns the response.
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                        ICoreWebView2WebResourceResponse** response) override {
        enter("Environment::CreateWebResourceResponse");
        if (!response) return E_POINTER;
        *response = new Response(content, status, reason ? reason : L"", headers ? headers : L"");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                                                       EventRegistrationToken* token) override {
        enter("Environment::add_BrowserProcessExited");
        return exited_.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) override {
        enter("Environment::remove_BrowserProcessExited");
        return exited_.remove(token);
    }

    // A controller closed: once none is open the browser process ends.
    void controller_closed() {
        // A controller that is closed but still referenced stays in the list, so the test is
        // closed() and not an empty list. With two controllers, closing the first returns at the
        // second, and closing the second ends the browser.
        for (Controller* c : controllers_)
            if (!c->closed()) return;
        end_browser(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_NORMAL);
    }
    void forget(Controller* c) { std::erase(controllers_, c); }

    // Each controller is marked dead before its view raises the event, so calls the host makes on
    // it from the handler fail as on a lost browser. The copied list holds plain pointers, which
    // stay valid because released objects are not freed; a controller released on the way has no
    // view any more and is passed over.
    void browser_failed() {
        if (ended_) return;
        const auto controllers = controllers_;  // a handler may release one
        for (Controller* c : controllers) {
            c->die();
            if (WebView* v = c->view()) v->process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
        }
        end_browser(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED);
    }
    bool ended() const { return ended_; }

private:
    // Both ways of creating a controller end here. A null handler, an ended browser or a bad
    // window is refused at once. Otherwise the number is given out now and the controller made
    // later under it, so the log ties a request to its controller.
    HRESULT create(HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler, BOOL in_private) {
        if (!handler) return E_POINTER;
        if (ended_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (!IsWindow(parent)) return E_INVALIDARG;
        const int number = g_next_controller++;
        log_line("controller %d requested in-private=%d", number, in_private ? 1 : 0);
        Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> done(handler);
        Ref<ICoreWebView2Environment10> self(this);
        // self keeps the environment referenced until the work runs, while this gives the concrete
        // type. Window and browser are checked again because either may have gone since the
        // request; the host then gets E_ABORT and a null controller.
        post([this, self, done, number, parent] {
            if (ended_ || !IsWindow(parent)) {
                deliver("CreateCoreWebView2Controller", [&] { return done->Invoke(E_ABORT, nullptr); });
                return;
            }
            auto* controller = new Controller(this, number, parent);
            // Entered without a reference; Controller::on_final() takes it out again through
            // forget().
            controllers_.push_back(controller);
            deliver("CreateCoreWebView2Controller", [&] { return done->Invoke(S_OK, controller); });
            // The creator's reference goes after the handler has returned. If the host took none
            // of its own, this releases the controller, and on_final() reports it as released
            // without Close.
            controller->Release();
        });
        return S_OK;
    }

    // Every process of this browser ends; the folder is released, then it is said.
    void end_browser(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind) {
        // The flag is set at once although the exit is announced later, so a second cause cannot
        // end the browser twice and no controller can be created in the meantime.
        if (ended_) return;
        ended_ = true;
        Ref<ICoreWebView2Environment10> self(this);
        // A few turns of the caller's message loop: an exit takes time, and only a pumped wait sees it.
        post([this, self, kind] {
            // The inner post puts the exit behind work that was queued before the outer one ran.
            // The files are written first and the event raised last, so a host that acts on the
            // event finds the writes done.
            post([this, self, kind] {
                for (const auto& [path, text] : g_exit_writes) {
                    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                           nullptr);
                    DWORD written = 0;
                    if (f != INVALID_HANDLE_VALUE) {
                        WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
                        CloseHandle(f);
                    }
                    log_line("browser wrote %s", utf8(path.c_str()).c_str());
                }
                // The handler count is taken at this moment, so a test can see whether the host
                // was still listening.
                log_line("browser-exited %d kind=%d handlers=%zu", number_, static_cast<int>(kind), exited_.size());
                Ref<BrowserExitedArgs> args(new BrowserExitedArgs(kind, GetCurrentProcessId()));
                args->Release();
                exited_.each([&](ICoreWebView2BrowserProcessExitedEventHandler* h) { return h->Invoke(this, args.get()); });
            });
        });
    }

protected:
    void on_final() override {
        log_line("environment %d released", number_);
        exited_.clear();
    }

private:
    int number_;
    std::wstring folder_;
    std::vector<Controller*> controllers_;
    Event<ICoreWebView2BrowserProcessExitedEventHandler> exited_{"BrowserProcessExited"};
    bool ended_ = false;
};

Controller::Controller(Environment* environment, int number, HWND parent)
    : Counted("Controller " + std::to_string(number)),
      environment_(environment),
      environment_ref_(environment),
      number_(number),
      parent_(parent),
      view_(new WebView(this, number)) {
    // view_ took its own reference, so the creator's is dropped and the controller is the view's
    // one owner until the host asks for it.
    view_.get()->Release();
    log_line("controller %d created", number_);
}

HRESULT STDMETHODCALLTYPE Controller::Close() {
    // Checks with enter() and not usable(), so a controller whose browser has died can still be
    // closed. A second Close is a fault but returns S_OK.
    enter("Controller::Close");
    if (closed_) {
        FAULT("Controller::Close twice");
        return S_OK;
    }
    // Set before the environment is told: controller_closed() would otherwise take this controller
    // for an open one and the browser would not end.
    closed_ = true;
    // Empties the lists, so the view raises nothing more for the host, and keeps the count for the
    // fault below.
    const std::size_t left = view_->drop_handlers();
    log_line("close %d window=%d handlers-left=%zu", number_, IsWindow(parent_) ? 1 : 0, left);
    if (!IsWindow(parent_)) FAULT("Close after the window was destroyed");
    if (left != 0) FAULT("Close with %zu handler(s) never removed", left);
    environment_->controller_closed();
    return S_OK;
}

void Controller::on_final() {
    if (!closed_ && !dead_) FAULT("%s released without Close", name().c_str());
    // Detached before it is let go, since the host may still hold the view. forget() has to come
    // before the environment reference is dropped, because that may be the last one.
    view_->detach();
    view_.reset();
    environment_->forget(this);
    environment_ref_.reset();
}

Controller* current_controller() {
    // The newest controller that is open.
    Controller* found = nullptr;
    // The list is in order of creation, so the last match is the newest. dynamic_cast picks the
    // controllers out of all counted objects.
    for (Counted* c : Counted::live())
        if (auto* controller = dynamic_cast<Controller*>(c); controller && !controller->closed() && !controller->dead())
            found = controller;
    return found;
}

// ---- what the page does --------------------------------------------------------------------------------------

std::wstring g_bodies;  // the folder for response bodies

// Plays one resource request from start to end within the call: the filters decide whether the
// host is asked, the handlers run, then the response is read, stored and summed up in one log
// line.
void WebView::request(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    // Numbered before the filters are tested, so a request that ends early uses up a number too
    // and the body files may have gaps.
    const int n = g_next_response++;
    if (!filtered(uri)) {
        log_line("response %d uri=%s unfiltered", n, utf8(uri.c_str()).c_str());
        return;
    }
    Ref<ResourceArgs> args(new ResourceArgs(uri, context));
    args->Release();
    resource_requested_.each([&](ICoreWebView2WebResourceRequestedEventHandler* h) { return h->Invoke(this, args.get()); });
    Response* response = args->response();
    if (!response) {
        log_line("response %d uri=%s none", n, utf8(uri.c_str()).c_str());
        return;
    }
    // Read the body from the start, as the engine would.
    std::string body;
    if (IStream* stream = response->content()) {
        LARGE_INTEGER zero{};
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        // Read in blocks until an error or a read of zero bytes. The byte count is needed because
        // a stream may return a success code at its end.
        char buf[65536];
        ULONG got = 0;
        while (SUCCEEDED(stream->Read(buf, sizeof buf, &got)) && got > 0) body.append(buf, got);
    }
    // Header lines "Name: value" separated by CRLF or LF.
    int content_types = 0;
    std::string type;
    std::string headers = utf8(response->headers().c_str());
    std::size_t at = 0;
    // The last line needs no line break, because a missing one is taken as the end of the text.
    // For "A: b\r\nC: d", 10 characters long, the lines start at 0 and 6; after the second, at is
    // 11 and the loop stops.
    while (at <= headers.size()) {
        std::size_t end = headers.find('\n', at);
        if (end == std::string::npos) end = headers.size();
        std::string line = headers.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Names are compared without regard to case, and 13 is the length of "Content-Type:".
        // Matches are counted, so a response with the header twice shows in the log, where the
        // type given is that of the last one.
        if (_strnicmp(line.c_str(), "Content-Type:", 13) == 0) {
            ++content_types;
            type = line.substr(13);
            while (!type.empty() && type.front() == ' ') type.erase(0, 1);
        }
        at = end + 1;
    }
    // Without a folder the body is not stored, and the log line gives its size alone.
    if (!g_bodies.empty()) {
        const std::wstring path = g_bodies + L"\\body-" + std::to_wstring(n);
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        if (f != INVALID_HANDLE_VALUE) {
            WriteFile(f, body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
            CloseHandle(f);
        }
    }
    log_line("response %d uri=%s context=%d status=%d content-types=%d type=%s bytes=%zu puts=%d", n,
             utf8(uri.c_str()).c_str(), static_cast<int>(context), response->status(), content_types, type.c_str(),
             body.size(), args->responses_put());
}

void WebView::navigation(const std::wstring& uri) {
    Ref<NavigationArgs> args(new NavigationArgs(uri));
    args->Release();
    navigation_starting_.each([&](ICoreWebView2NavigationStartingEventHandler* h) { return h->Invoke(this, args.get()); });
    log_line("navigation %s cancel=%d", utf8(uri.c_str()).c_str(), args->cancelled() ? 1 : 0);
    // A navigation the host lets through becomes the current address and its document is requested
    // at once. A cancelled one leaves the earlier address in place for Reload().
    if (!args->cancelled()) {
        current_ = uri;
        request(uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    }
}

void WebView::new_window(const std::wstring& uri) {
    Ref<NewWindowArgs> args(new NewWindowArgs(uri));
    args->Release();
    new_window_requested_.each([&](ICoreWebView2NewWindowRequestedEventHandler* h) { return h->Invoke(this, args.get()); });
    log_line("new-window %s handled=%d", utf8(uri.c_str()).c_str(), args->handled() ? 1 : 0);
}

void WebView::download(const std::wstring& uri) {
    // Shared by args and the posted work below, so the operation exists until the transfer is over
    // even if the host kept no reference.
    Ref<DownloadOperation> operation(new DownloadOperation(uri));
    operation->Release();
    Ref<DownloadArgs> args(new DownloadArgs(operation.get()));
    args->Release();
    download_starting_.each([&](ICoreWebView2DownloadStartingEventHandler* h) { return h->Invoke(this, args.get()); });
    log_line("download-starting cancel=%d handled=%d path=%s", args->cancelled() ? 1 : 0, args->handled() ? 1 : 0,
             utf8(operation->path().c_str()).c_str());
    // The host has to set a path in its handler, as no default is offered; without one there is
    // nowhere to write.
    if (args->cancelled() || operation->path().empty()) return;
    // The bytes arrive later, as they would from the page.
    Ref<WebView> self(this);
    post([self, operation] {
        if (self->open()) operation->finish("{\"clavora\": \"backup\"}\n");
    });
}

HRESULT STDMETHODCALLTYPE WebView::Navigate(LPCWSTR uri) {
    if (!usable("CoreWebView2::Navigate")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    if (!uri) return E_POINTER;
    log_line("navigate %s", utf8(uri).c_str());
    Ref<WebView> self(this);
    // Copied because uri belongs to the caller and need not exist any more when the posted work
    // runs.
    const std::wstring target = uri;
    post([self, target] {
        if (self->open()) self->navigation(target);
    });
    return S_OK;
}

// Asks for the document again without raising NavigationStarting, so the host sees a resource
// request and no navigation.
HRESULT STDMETHODCALLTYPE WebView::Reload() {
    if (!usable("CoreWebView2::Reload")) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    log_line("reload");
    Ref<WebView> self(this);
    post([self] {
        if (self->open() && !self->current_.empty())
            self->request(self->current_, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    });
    return S_OK;
}

// ---- commands from the test --------------------------------------------------------------------------------------

std::wstring g_commands;
// The byte offset up to which the commands file has been read, so that appended text is picked up
// once.
LONGLONG g_commands_read = 0;
// Text after the last newline, kept until the rest of its line arrives.
std::string g_partial_line;

// release-scripts and at-exit-write come first because they need no open web view. The commands
// after them are ignored without one, browser-exit included.
void run_command(const std::string& line) {
    log_line("command %s", line.c_str());
    // A verb without arguments has no space: substr then takes the whole line as the verb and rest
    // stays empty.
    const std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "release-scripts") {
        // Posted in the order in which the host asked, so the answers come from the message loop
        // like completions that were not held.
        for (auto& answer : g_held_scripts) post(std::move(answer));
        g_held_scripts.clear();
        return;
    }
    if (verb == "at-exit-write") {
        // Without a tab the whole rest is the path, and the file is later written empty.
        const std::size_t gap = rest.find('\t');  // paths may hold spaces
        g_exit_writes.emplace_back(wide(rest.substr(0, gap)), gap == std::string::npos ? "" : rest.substr(gap + 1));
        return;
    }
    Controller* controller = current_controller();
    if (!controller) {
        log_line("command-ignored no open web view");
        return;
    }
    WebView* view = controller->view();
    if (verb == "request") {
        // For the arguments "3 x/y" gap is 1, so the context is 3 and the address starts at index
        // 2.
        const std::size_t gap = rest.find(' ');
        view->request(wide(rest.substr(gap + 1)),
                      static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(std::atoi(rest.substr(0, gap).c_str())));
    } else if (verb == "navigate") {
        view->navigation(wide(rest));
    } else if (verb == "download") {
        view->download(wide(rest));
    } else if (verb == "new-window") {
        view->new_window(wide(rest));
    } else if (verb == "render-exit") {
        view->process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    } else if (verb == "render-unresponsive") {
        view->process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
    } else if (verb == "mark") {
        // Logged above: everything sent before it has been carried out.
    } else if (verb == "browser-exit") {
        for (Counted* c : Counted::live())
            if (auto* env = dynamic_cast<Environment*>(c); env && !env->ended()) env->browser_failed();
    } else {
        log_line("command-unknown %s", line.c_str());
    }
}

// Called by the timer. A file that cannot be opened, such as one the test has not made yet, is
// tried again at the next tick. The share flags let the test append while the file is open here.
void run_commands() {
    HANDLE f = CreateFileW(g_commands.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER at{};
    at.QuadPart = g_commands_read;
    std::string text;
    if (SetFilePointerEx(f, at, nullptr, FILE_BEGIN)) {
        char buf[4096];
        DWORD got = 0;
        while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
    }
    CloseHandle(f);
    g_commands_read += static_cast<LONGLONG>(text.size());
    // A tick may catch the test half way through a line. If it reads "navi" and the next one reads
    // "gate x\n", nothing runs the first time and "navigate x" runs the second.
    g_partial_line += text;
    std::size_t end = 0;
    while ((end = g_partial_line.find('\n')) != std::string::npos) {
        std::string line = g_partial_line.substr(0, end);
        // Taken off the buffer before the command runs, so the line is not run again if the
        // command leads to a message loop and another tick.
        g_partial_line.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) run_command(line);
    }
}

// Read from the environment at each call and not stored.
const char* mode() {
    const char* m = std::getenv("CLAVORA_FAKE_WEBVIEW2");
    return m ? m : "wait";
}

}  // namespace

// Gives the same version in every mode, so "missing" and "fail" show up later, at the environment
// request. The caller frees the string.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
    *version = co_string(L"120.0.0.0");
    return *version ? S_OK : E_OUTOFMEMORY;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    const std::wstring folder = user_data_folder ? user_data_folder : L"(none)";
    log_line("create-environment folder=%s", utf8(folder.c_str()).c_str());
    if (std::strcmp(mode(), "fail") == 0) return E_ACCESSDENIED;
    if (std::strcmp(mode(), "missing") == 0) {
        handler->Invoke(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), nullptr);
        return S_OK;
    }
    // Any other value, a misspelt one included, also ends here: the request is accepted and the
    // handler is dropped without a reference.
    if (std::strcmp(mode(), "run") != 0) return S_OK;

    // The first caller's thread becomes the one enter() measures later calls against, so it has to
    // be set before enter() runs.
    if (!g_ui_thread) g_ui_thread = GetCurrentThreadId();
    enter("CreateCoreWebView2EnvironmentWithOptions");
    if (!handler) return E_POINTER;
    if (!make_queue_window()) return HRESULT_FROM_WIN32(GetLastError());
    // The timer may already be set, but it needs the caller's message loop to fire, so
    // run_commands() finds the path filled in.
    g_commands = wide(env_text("CLAVORA_FAKE_WEBVIEW2_COMMANDS"));
    g_bodies = wide(env_text("CLAVORA_FAKE_WEBVIEW2_BODIES"));
    Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> done(handler);
    post([done, folder] {
        auto* environment = new Environment(g_next_environment++, folder);
        deliver("CreateCoreWebView2Environment", [&] { return done->Invoke(S_OK, environment); });
        // From here the environment lives on through references taken by the host and by
        // controllers. If nobody took one, it is released now.
        environment->Release();
    });
    return S_OK;
}

// Objects still listed at unload are those with a reference that was never given back. The other
// modes create no counted objects, so the list is logged for "run" alone. It can still be read
// this late because live() is never destroyed.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH && std::strcmp(mode(), "run") == 0) {
        std::string names;
        for (Counted* c : Counted::live()) names += " [" + c->name() + "]";
        log_line("unload live=%zu%s", Counted::live().size(), names.c_str());
    }
    return TRUE;
}
