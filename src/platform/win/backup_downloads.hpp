#pragma once
// The page's downloads are its progress backups. WebView2 writes each one
// into the user's Downloads folder under the dated name that the core picks,
// never over a file that is there, and without its own download bar; it
// writes under a temporary name (<name>.crdownload) and renames the file
// once complete. The page
// is told where the file went or why it did not, and may ask to have the
// folder shown with the file selected.

#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <memory>
#include <string>

namespace clavora::platform::win {

class BackupDownloads {
public:
    // Runs a script (UTF-8) in the page.
    using RunScript = std::function<void(const std::string& script)>;

    // Runs work later, outside every WebView2 callback (Explorer is opened so).
    using Defer = std::function<void(std::function<void()> work)>;

    // origin: the UI origin; only its pages may ask for the folder.
    BackupDownloads(std::string origin, RunScript run_script, Defer defer);
    ~BackupDownloads();
    BackupDownloads(const BackupDownloads&) = delete;
    BackupDownloads& operator=(const BackupDownloads&) = delete;

    // Takes every download of the view, and the page's messages. A failure
    // (E_NOINTERFACE from a runtime without download events) leaves the view
    // with WebView2's own handling of downloads.
    HRESULT attach(ICoreWebView2* view);
    // Handlers off; downloads under way are no longer reported.
    void detach();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace clavora::platform::win
