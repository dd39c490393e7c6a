#pragma once
// The page's downloads are its progress backups. Each is written into the
// user's download folder under a dated name that never replaces a file,
// first under a partial name and renamed when complete; the page is told
// where it went or why it failed, and may ask to have that folder opened.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <set>
#include <string>

namespace clavora::platform::gtk {

// The name of the page's message handler (window.webkit.messageHandlers.<name>);
// its presence tells the page that downloads are reported.
inline constexpr const char* kBackupMessageHandler = "clavoraBackup";

class BackupDownloads {
public:
    BackupDownloads() = default;
    BackupDownloads(const BackupDownloads&) = delete;
    BackupDownloads& operator=(const BackupDownloads&) = delete;
    // Disconnects from everything it was connected to: the web context is
    // released after this object, and a download still running when the
    // window closes is cancelled (and reports) as the context goes.
    ~BackupDownloads();

    // Takes every download of the context, and answers the page's requests
    // to open the folder of the latest saved backup.
    void attach(WebKitWebContext* context, WebKitUserContentManager* content);
    // The window over which the file manager opens, and the page told when
    // it cannot; either may be null.
    void set_window(GtkWindow* window, WebKitWebView* view) {
        window_ = window;
        view_ = view;
    }

    // Signal bodies; public for the C callbacks only.
    void started(WebKitDownload* download);
    bool decide_destination(WebKitDownload* download);
    void failed(WebKitDownload* download, const GError* error);
    void finished(WebKitDownload* download);
    void open_folder();

private:
    // Connected objects, each dropped from the set when it is finalized.
    void watch(GObject* object);
    static void forget(gpointer self, GObject* gone);
    std::set<GObject*> watched_;

    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::string last_folder_;  // file-system encoding
};

}  // namespace clavora::platform::gtk
