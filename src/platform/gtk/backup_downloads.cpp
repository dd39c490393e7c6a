/*
 * Follows each download of the attached web context and saves it as a dated backup. The started
 * handler hangs a Pending record on the download, which the later handlers read and change. Data
 * goes into a partial file created exclusively, and finished renames it, so an incomplete file
 * does not carry the final name. WebKit emits finished after failed as well; the reported flag and
 * an emptied partial path keep that second signal from acting. The outcome goes to stderr and, as
 * a script, to the page.
 */
#include "platform/gtk/backup_downloads.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/backup_download.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/guarded.hpp"

namespace clavora::platform::gtk {

namespace {

// What one download has become so far; lives as the download's data.
struct Pending {
    // Raw file-system bytes, fit for system calls; display_name makes the form that is shown.
    std::string folder;
    std::string name;  // the dated name, without a number
    // Empty until the partial file has been created, and again once it was renamed or removed, so
    // a non-empty path means there is a file to clean up.
    std::string partial_path;
    bool reported = false;  // the page has been told the outcome
};

constexpr const char* kPendingKey = "clavora-backup";

Pending* pending_of(WebKitDownload* download) {
    return static_cast<Pending*>(g_object_get_data(G_OBJECT(download), kPendingKey));
}

using gtk::guarded;

// A file name on disk need not be valid UTF-8. The result is fit for showing, but may no longer
// open the file.
std::string display_name(const std::string& path) {
    GCharPtr shown(g_filename_display_name(path.c_str()));
    return shown.get();
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link counts as taken. So does a path
    // that cannot be examined: only ENOENT proves a name free.
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

core::CivilDate today() {
    GDateTime* now = g_date_time_new_now_local();
    core::CivilDate date{g_date_time_get_year(now), g_date_time_get_month(now), g_date_time_get_day_of_month(now)};
    g_date_time_unref(now);
    return date;
}

std::optional<std::string> download_folder() {
    const core::EnvLookup env = [](std::string_view name) -> std::optional<std::string> {
        // A string_view need not end in a null, which g_getenv requires, hence the temporary
        // string.
        const char* v = g_getenv(std::string(name).c_str());
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const char* user_dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    const char* home = g_get_home_dir();
    return core::choose_download_folder(env, user_dir ? std::optional<std::string>(user_dir) : std::nullopt,
                                        home ? std::optional<std::string>(home) : std::nullopt);
}

void tell_page(WebKitWebView* view, const std::string& script) {
    if (!view) return;
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void report(WebKitDownload* download, Pending& p, const core::DownloadReport& r) {
    // The first report wins. It is the one with the specific reason, because decide_destination
    // reports before it cancels, and the failed signal that follows brings only WebKit's own
    // message.
    if (p.reported) return;
    p.reported = true;
    if (r.saved) {
        g_printerr("clavora: progress backup saved to %s\n", r.path.c_str());
    } else {
        g_printerr("clavora: progress backup not saved: %s\n", r.reason.c_str());
    }
    tell_page(webkit_download_get_web_view(download), core::download_report_script(r));
}

void report_failure(WebKitDownload* download, Pending& p, const std::string& reason) {
    core::DownloadReport r;
    r.reason = reason;
    report(download, p, r);
}

// The final name, never over an existing file: a name taken since the
// download began moves on to the next number.
int rename_without_replacing(const std::string& from, const std::string& folder, const std::string& wanted,
                             std::string& final_path) {
    // The search for a free name is repeated in each round, since another program may take the
    // name between the check and the rename. After twenty lost rounds the result is EEXIST.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto name = core::free_file_name(wanted, [&](const std::string& n) {
            const std::string path = core::join_path(folder, n);
            // The partial file being renamed must not block a name by its own existence.
            return path != from && exists(path);
        });
        if (!name) return EEXIST;
        final_path = core::join_path(folder, *name);
        // With this flag the kernel checks and renames in one step, failing with EEXIST where a
        // plain rename would replace the file.
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, final_path.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno == EEXIST) continue;
        // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel
        // without the call. Other errors would not change with another method.
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system without the no-replace rename: the name was free a moment ago.
        if (rename(from.c_str(), final_path.c_str()) == 0) return 0;
        return errno;
    }
    return EEXIST;
}

// ---- C callbacks --------------------------------------------------------------

gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer data) {
    // Stays true when the body throws, so that WebKit's default handler does not go on to choose a
    // destination itself.
    bool handled = true;
    guarded("choosing where a backup goes",
            [&] { handled = static_cast<BackupDownloads*>(data)->decide_destination(download); });
    return handled ? TRUE : FALSE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer data) {
    guarded("a backup failed", [&] { static_cast<BackupDownloads*>(data)->failed(download, error); });
}

void on_finished(WebKitDownload* download, gpointer data) {
    guarded("a backup finished", [&] { static_cast<BackupDownloads*>(data)->finished(download); });
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    guarded("starting a backup", [&] { static_cast<BackupDownloads*>(data)->started(download); });
}

void on_open_folder_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    guarded("opening the backup folder", [&] { static_cast<BackupDownloads*>(data)->open_folder(); });
}

}  // namespace

BackupDownloads::~BackupDownloads() {
    // Both links must be cut: a signal handler or a weak reference left behind would later call
    // into a destroyed object.
    for (GObject* object : watched_) {
        g_signal_handlers_disconnect_by_data(object, this);
        g_object_weak_unref(object, &BackupDownloads::forget, this);
    }
}

void BackupDownloads::watch(GObject* object) {
    // The insert result limits each object to one weak reference. A second would outlive the
    // destructor, which removes one per object.
    if (watched_.insert(object).second) g_object_weak_ref(object, &BackupDownloads::forget, this);
}

// The object is already going away when this runs, so its address serves only as a key.
void BackupDownloads::forget(gpointer self, GObject* gone) { static_cast<BackupDownloads*>(self)->watched_.erase(gone); }

void BackupDownloads::attach(WebKitWebContext* context, WebKitUserContentManager* content) {
    watch(G_OBJECT(context));
    watch(G_OBJECT(content));
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), this);
    const std::string signal = std::string("script-message-received::") + kBackupMessageHandler;
    // Connected before the name is registered below, so that no message from the page can arrive
    // without a listener.
    g_signal_connect(content, signal.c_str(), G_CALLBACK(on_open_folder_message), this);
    webkit_user_content_manager_register_script_message_handler(content, kBackupMessageHandler);
}

void BackupDownloads::started(WebKitDownload* download) {
    // The download owns the record from here on: GLib runs the deleter when the download is
    // finalized.
    g_object_set_data_full(G_OBJECT(download), kPendingKey, new Pending,
                           [](gpointer p) { delete static_cast<Pending*>(p); });
    watch(G_OBJECT(download));
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), this);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), this);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), this);
}

// Returns false only when the download has no record. Every other path returns true, after either
// setting a destination or reporting a failure and cancelling.
bool BackupDownloads::decide_destination(WebKitDownload* download) {
    Pending* p = pending_of(download);
    if (!p) return false;
    const auto folder = download_folder();
    if (!folder) {
        report_failure(download, *p, "there is no download folder and no home folder");
        webkit_download_cancel(download);
        return true;
    }
    p->folder = *folder;
    // A download folder named by the user's settings may not exist yet, as browsers find too.
    if (g_mkdir_with_parents(folder->c_str(), 0755) != 0) {
        report_failure(download, *p, core::download_failure_reason(errno));
        webkit_download_cancel(download);
        return true;
    }
    p->name = core::backup_file_name(today());
    const std::string& wanted = p->name;
    // The partial file is made here, exclusively, so that a folder that takes
    // no file is reported in its own words and nothing is ever overwritten.
    int error = EEXIST;
    // EEXIST is both the starting value and the reason to go on: a partial name that is already
    // taken leads to a new search, and any other result ends the loop. When no free name is found,
    // EEXIST remains and is reported below.
    for (int attempt = 0; attempt < 20 && error == EEXIST; ++attempt) {
        const auto name =
            core::free_file_name(wanted, [&](const std::string& n) { return exists(core::join_path(*folder, n)); });
        if (!name) break;
        const std::string partial = core::join_path(*folder, core::partial_file_name(*name));
        const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // Only the file's existence is needed, to hold the name and to prove that the folder
            // takes files; WebKit opens the path itself.
            close(fd);
            p->partial_path = partial;
            error = 0;
        } else {
            error = errno;
        }
    }
    if (error != 0) {
        report_failure(download, *p, core::download_failure_reason(error));
        webkit_download_cancel(download);
        return true;
    }
    GCharPtr uri(g_filename_to_uri(p->partial_path.c_str(), nullptr, nullptr));
    if (!uri) {
        // Removed and cleared before cancelling, so that the failed handler finds nothing left to
        // remove.
        unlink(p->partial_path.c_str());
        p->partial_path.clear();
        report_failure(download, *p, "the folder's name cannot be used");
        webkit_download_cancel(download);
        return true;
    }
    webkit_download_set_allow_overwrite(download, TRUE);  // the empty partial file made above
    webkit_download_set_destination(download, uri.get());
    return true;
}

void BackupDownloads::failed(WebKitDownload* download, const GError* error) {
    Pending* p = pending_of(download);
    if (!p) return;
    if (!p->partial_path.empty()) {
        // Clearing the path after this also tells finished, which WebKit emits next, that there is
        // nothing to rename.
        unlink(p->partial_path.c_str());
        p->partial_path.clear();
    }
    report_failure(download, *p,
                   std::string("the file could not be written (") + (error ? error->message : "unknown error") + ")");
}

void BackupDownloads::finished(WebKitDownload* download) {
    Pending* p = pending_of(download);
    if (!p || p->reported || p->partial_path.empty()) return;  // a failure was reported already
    std::string final_path;
    // Starts again from the name without a number, so the final number is chosen afresh and may
    // differ from the one in the partial file's name.
    const int error = rename_without_replacing(p->partial_path, p->folder, p->name, final_path);
    if (error != 0) {
        unlink(p->partial_path.c_str());
        p->partial_path.clear();
        report_failure(download, *p, core::download_failure_reason(error));
        return;
    }
    p->partial_path.clear();
    // Kept in raw form, unlike r.folder, because open_folder builds a URI from it. It is set on
    // success only, so a later failed backup leaves the last good folder in place.
    last_folder_ = p->folder;
    core::DownloadReport r;
    r.saved = true;
    r.path = display_name(final_path);
    r.folder = display_name(p->folder);
    report(download, *p, r);
}

void BackupDownloads::open_folder() {
    std::string problem;
    if (last_folder_.empty()) {
        problem = "no backup has been saved yet";
    } else {
        GCharPtr uri(g_filename_to_uri(last_folder_.c_str(), nullptr, nullptr));
        GErrorSlot err;
        if (!uri) {
            problem = "the folder's name cannot be used";
        } else if (!gtk_show_uri_on_window(window_, uri.get(), GDK_CURRENT_TIME, err.out())) {
            // Copied into problem, because err frees its message at the end of this block.
            problem = err.message();
        }
    }
    if (problem.empty()) return;
    g_printerr("clavora: cannot open the backup folder: %s\n", problem.c_str());
    tell_page(view_, core::open_folder_failed_script(problem));
}

}  // namespace clavora::platform::gtk
