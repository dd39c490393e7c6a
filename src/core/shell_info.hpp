#pragma once
// What the shell tells the page before any of the page's own scripts runs:
// where progress is kept and, when it cannot be kept, why.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace clavora::core {

struct ShellInfo {
    std::string data_folder;                     // UTF-8, for the user to read
    std::optional<std::string> storage_problem;  // UTF-8; none when progress can be saved
    // The disk was nearly full at start: the stored progress was left on disk
    // untouched, and this run keeps nothing.
    bool storage_off = false;
    std::optional<std::uint64_t> low_disk_free;  // free bytes, while below the safe margin
    std::optional<std::string> restored_from;    // ISO 8601 time of the copy put back at start
    // Each key the copy put back held and its value's length in UTF-16 code
    // units: the page says "restored" only when it reads them all.
    std::optional<std::map<std::string, std::size_t>> restored_values;
    // The page's downloads are written and reported by the shell through
    // window.chrome.webview (WebView2). The GTK shell says so with a message
    // handler of its own instead.
    bool saves_downloads = false;
};

// A JavaScript string literal (JSON) holding the text. The text must be valid
// UTF-8; control characters, quotes, backslashes and the two JavaScript line
// separators are escaped, so the literal never ends early or breaks a line.
[[nodiscard]] std::string js_string(std::string_view utf8);

// Defines window.clavoraShell as a frozen object {dataFolder: string,
// storageProblem: string | null, storageOff: boolean, lowDiskFree: number |
// null, restoredFrom: string | null, restoredValues: {[key]: number} | null,
// savesDownloads: boolean}, then fires "clavora-shell" on the window
// so that a running page picks up a change.
[[nodiscard]] std::string shell_info_script(const ShellInfo& info);

}  // namespace clavora::core
