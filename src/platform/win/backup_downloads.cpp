/*
 * Takes over a web view's downloads, picks where each file goes, follows it to its end and tells
 * the page the outcome. attach() hooks two events: a starting download goes through starting(),
 * which names the file and adds an entry to a list, and changed() later reports that entry once; a
 * page message goes through message() to a deferred show_folder(). The handlers share one State,
 * which they hold weakly, so a late call after its owner is gone does nothing. detach() unhooks
 * what attach() and starting() registered, and the destructor runs it too.
 */
#include "platform/win/backup_downloads.hpp"

// windows.h first: the others build on it.
#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <iterator>
#include <list>
#include <optional>
#include <utility>

#include "core/backup_download.hpp"
#include "core/uri.hpp"
#include "core/webview2_rules.hpp"
#include "core/wide_text.hpp"
#include "core/win/paths.hpp"
#include "platform/win/com.hpp"

namespace clavora::platform::win {

namespace {

using DownloadStarting = Handler<ICoreWebView2DownloadStartingEventHandler,
                                 IID_ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                                 ICoreWebView2DownloadStartingEventArgs*>;
using StateChanged = Handler<ICoreWebView2StateChangedEventHandler, IID_ICoreWebView2StateChangedEventHandler,
                             ICoreWebView2DownloadOperation*, IUnknown*>;
using MessageReceived = Handler<ICoreWebView2WebMessageReceivedEventHandler,
                                IID_ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                ICoreWebView2WebMessageReceivedEventArgs*>;

// Frees the item list that ILCreateFromPathW allocates, which has to go back through ILFree.
struct PidlDeleter {
    void operator()(ITEMIDLIST* p) const noexcept { ILFree(p); }
};

// Local time, not UTC, so a backup made just after midnight carries the date the user sees on the
// clock.
core::CivilDate today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

// A name is taken when anything answers to it, or when the system cannot say.
bool taken(const std::string& path) {
    if (GetFileAttributesW(core::to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    // Only the two not-found codes prove that a name is free. With ERROR_ACCESS_DENIED, for
    // example, something may be there, so the name counts as taken and another one is tried.
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// Why WebView2 stopped writing, in the core's words where the system has a code for it.
std::string interrupt_reason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
    // Reasons with a Win32 equivalent go through the same wording as a failed folder creation in
    // starting(). Both kinds of cancelling share one text, and the rest keep their number for
    // diagnosis.
    switch (reason) {
        case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_NO_SPACE:
            return core::download_failure_reason(ERROR_DISK_FULL);
        case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_ACCESS_DENIED:
            return core::download_failure_reason(ERROR_ACCESS_DENIED);
        case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_NAME_TOO_LONG:
            return core::download_failure_reason(ERROR_FILENAME_EXCED_RANGE);
        case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED:
        case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_SHUTDOWN:
            return "the download was cancelled";
        default:
            return "the file could not be written (WebView2 reason " + std::to_string(static_cast<int>(reason)) + ")";
    }
}

}  // namespace

// weak_from_this() in starting() and message() works only while a shared_ptr owns this object, so
// it is created with make_shared.
struct BackupDownloads::State : std::enable_shared_from_this<State> {
    struct Pending {
        // One download being followed. Its handler keeps a list iterator to this entry, which
        // stays valid while other entries come and go; a vector would not give that.
        ComPtr<ICoreWebView2DownloadOperation> operation;
        // Held here as well, so that removing it from inside its own call never frees it.
        ComPtr<ICoreWebView2StateChangedEventHandler> handler;
        EventRegistrationToken token{};
        std::string folder;
        bool done = false;  // reported and unhooked; dropped at the next download
    };

    std::string origin;
    RunScript run_script;
    Defer defer;
    // Set only once both events are hooked, so a null view means there is nothing to unhook and no
    // folder to show.
    ComPtr<ICoreWebView2_4> view;
    EventRegistrationToken download_token{};
    EventRegistrationToken message_token{};
    std::list<Pending> pending;
    std::string last_path;  // the latest saved backup

    State(std::string o, RunScript run, Defer later)
        : origin(std::move(o)), run_script(std::move(run)), defer(std::move(later)) {}

    void report(const core::DownloadReport& r) {
        if (r.saved)
            std::fprintf(stderr, "clavora: progress backup saved to %s\n", r.path.c_str());
        else
            std::fprintf(stderr, "clavora: progress backup not saved: %s\n", r.reason.c_str());
        run_script(core::download_report_script(r));
    }

    void report_failure(std::string reason) {
        core::DownloadReport r;
        r.reason = std::move(reason);
        report(r);
    }

    HRESULT starting(ICoreWebView2DownloadStartingEventArgs* args) {
        // Finished entries are dropped here because changed() still needs its entry after
        // reporting.
        pending.remove_if([](const Pending& p) { return p.done; });
        // Tells the page first, then cancels. The handler returns the result of the cancelling, so
        // a refusal that went through counts as a success to WebView2.
        const auto refuse = [&](std::string reason) {
            report_failure(std::move(reason));
            return args->put_Cancel(TRUE);
        };
        const auto folder = core::windows_download_folder();
        if (!folder) return refuse("there is no download folder and no profile folder");
        // A Downloads folder may have been deleted, as browsers find too.
        const int made = SHCreateDirectoryExW(nullptr, core::to_wide(*folder).c_str(), nullptr);
        // This call returns a Win32 code, not an HRESULT. A folder that is already there is the
        // usual case and counts as success.
        if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS)
            return refuse(core::download_failure_reason(made));
        // The outer check receives a candidate name. The inner one answers for whichever file
        // names the core asks about for that candidate, each joined to the folder before the disk
        // is queried.
        const auto name = core::free_file_name(core::backup_file_name(today()), [&](const std::string& n) {
            return core::taken_by_engine(n, [&](const std::string& f) { return taken(core::join_windows_path(*folder, f)); });
        });
        if (!name) return refuse(core::download_failure_reason(ERROR_FILE_EXISTS));

        Pending p;
        p.folder = *folder;
        HRESULT hr = args->get_DownloadOperation(p.operation.put());
        if (FAILED(hr)) return hr;
        hr = args->put_ResultFilePath(core::to_wide(core::join_windows_path(*folder, *name)).c_str());
        if (FAILED(hr)) return refuse("the file could not be written (" + hresult_text(hr) + ")");
        hr = args->put_Handled(TRUE);  // no download bar: the page says where the file went
        if (FAILED(hr)) return hr;

        // The entry is moved into the list on the next line, which empties p. The plain pointer
        // stays valid because the list entry now holds the reference.
        ICoreWebView2DownloadOperation* operation = p.operation.get();
        pending.push_back(std::move(p));
        const auto it = std::prev(pending.end());
        // Weak, since State owns the entry and the entry owns the handler: a strong pointer here
        // would close a circle and keep all three alive.
        const std::weak_ptr<State> self = weak_from_this();
        it->handler = StateChanged::make([self, it](ICoreWebView2DownloadOperation*, IUnknown*) {
            const auto s = self.lock();
            return s ? s->changed(it) : S_OK;
        });
        hr = operation->add_StateChanged(it->handler.get(), &it->token);
        // Without this event the outcome could never be reported, so the download is cancelled
        // instead of running on unseen. No registration exists yet, so the entry can be erased at
        // once.
        if (FAILED(hr)) {
            pending.erase(it);
            return refuse("the download cannot be followed (" + hresult_text(hr) + ")");
        }
        return S_OK;
    }

    HRESULT changed(std::list<Pending>::iterator it) {
        // An entry is reported once, even if another state change arrives after its end.
        if (it->done) return S_OK;
        COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
        HRESULT hr = it->operation->get_State(&state);
        // Still in progress, or the state cannot be read: nothing is reported and the entry waits
        // for a later change.
        if (FAILED(hr) || state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return hr;

        if (state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) {
            CoTaskString path;
            hr = it->operation->get_ResultFilePath(path.put());
            core::DownloadReport r;
            r.saved = SUCCEEDED(hr) && path.get();
            if (r.saved) {
                // The path is read back from the operation, so the page and show_folder() get the
                // one WebView2 reports. The folder is the one chosen at the start.
                r.path = core::to_utf8(path.get());
                r.folder = it->folder;
                // Only a success changes this, so after a later failure the folder still opens on
                // the previous backup.
                last_path = r.path;
            } else {
                r.reason = "the file's name could not be read back (" + hresult_text(hr) + ")";
            }
            report(r);
        } else {
            COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
            hr = it->operation->get_InterruptReason(&reason);
            report_failure(SUCCEEDED(hr) ? interrupt_reason(reason)
                                         : "the file could not be written (" + hresult_text(hr) + ")");
        }
        // Marked, not erased: the next statement still needs the operation and the token in this
        // entry.
        it->done = true;
        if (const HRESULT removed = it->operation->remove_StateChanged(it->token); FAILED(removed))
            log_failure("removing a download handler", removed);
        return S_OK;
    }

    HRESULT message(ICoreWebView2WebMessageReceivedEventArgs* args) {
        CoTaskString source;
        HRESULT hr = args->get_Source(source.put());
        if (FAILED(hr)) return hr;
        // A null source is read as empty text.
        const auto from = core::parse_uri(core::to_utf8(source.get() ? source.get() : L""));
        const auto own = core::parse_uri(origin);
        if (!from || !own || !core::same_origin(*from, *own)) return S_OK;  // not our page: ignored
        CoTaskString text;
        if (FAILED(args->TryGetWebMessageAsString(text.put())) || !text.get()) return S_OK;  // not a string
        if (core::to_utf8(text.get()) != core::kOpenFolderMessage) return S_OK;
        // Explorer may run a message loop: never inside this handler.
        const std::weak_ptr<State> self = weak_from_this();
        defer([self] {
            // Checked when the work runs, not when it is queued: by then the State may be gone, or
            // detach() may have cleared the view.
            if (const auto s = self.lock(); s && s->view) s->show_folder();
        });
        return S_OK;
    }

    // Explorer opens on the folder with the latest backup selected.
    void show_folder() {
        // Each step runs only if the one before found no problem, and an empty text at the end
        // means Explorer was opened. Failures go to the log and to the page.
        std::string problem;
        if (last_path.empty()) {
            problem = "no backup has been saved yet";
        } else if (std::unique_ptr<ITEMIDLIST, PidlDeleter> item(ILCreateFromPathW(core::to_wide(last_path).c_str()));
                   !item) {
            problem = "the file is no longer there";
        } else if (const HRESULT hr = SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0); FAILED(hr)) {
            // With a count of 0, the item list passed above names the file itself, and the system
            // opens its parent folder with the file selected.
            problem = "the folder cannot be shown (" + hresult_text(hr) + ")";
        }
        if (problem.empty()) return;
        std::fprintf(stderr, "clavora: cannot open the backup folder: %s\n", problem.c_str());
        run_script(core::open_folder_failed_script(problem));
    }

    // Can be called again, or after a failed attach(): the list is then empty and the view null,
    // so nothing is removed twice.
    void detach() {
        for (Pending& p : pending) {
            // changed() has already unhooked this one.
            if (p.done) continue;
            if (const HRESULT hr = p.operation->remove_StateChanged(p.token); FAILED(hr))
                log_failure("removing a download handler", hr);
        }
        pending.clear();
        if (!view) return;
        // Both removals run before either result is looked at, so a failure of the first does not
        // leave the second handler in place.
        const HRESULT results[] = {view->remove_DownloadStarting(download_token),
                                   view->remove_WebMessageReceived(message_token)};
        for (HRESULT hr : results)
            if (FAILED(hr)) log_failure("removing a backup handler", hr);
        view.reset();
    }
};

BackupDownloads::BackupDownloads(std::string origin, RunScript run_script, Defer defer)
    : state_(std::make_shared<State>(std::move(origin), std::move(run_script), std::move(defer))) {}

BackupDownloads::~BackupDownloads() { detach(); }

HRESULT BackupDownloads::attach(ICoreWebView2* view) {
    ComPtr<ICoreWebView2_4> view4;
    // The caller's pointer is only borrowed, so a reference is added for the query and released at
    // the end of the statement.
    HRESULT hr = ComPtr<ICoreWebView2>::retain(view).query(IID_ICoreWebView2_4, view4);
    if (FAILED(hr)) return hr;
    // The view keeps the handlers and State keeps the view, so a strong pointer in a handler would
    // keep both alive.
    const std::weak_ptr<State> self = state_;
    hr = view4->add_DownloadStarting(
        DownloadStarting::make([self](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
            const auto s = self.lock();
            return s ? s->starting(args) : S_OK;
        }).get(),
        &state_->download_token);
    if (FAILED(hr)) return hr;
    hr = view4->add_WebMessageReceived(
        MessageReceived::make([self](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            const auto s = self.lock();
            return s ? s->message(args) : S_OK;
        }).get(),
        &state_->message_token);
    if (FAILED(hr)) {
        // All or nothing: with the message event missing, the download event is taken back too,
        // and state_->view stays null.
        if (const HRESULT removed = view4->remove_DownloadStarting(state_->download_token); FAILED(removed))
            log_failure("removing a backup handler", removed);
        return hr;
    }
    state_->view = std::move(view4);
    return S_OK;
}

void BackupDownloads::detach() { state_->detach(); }

}  // namespace clavora::platform::win
