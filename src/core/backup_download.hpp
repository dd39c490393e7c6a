#pragma once
// Where a progress backup the page downloads is written, under which name,
// and what the page is told afterwards. The backends only carry these
// decisions out.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_dirs.hpp"

namespace clavora::core {

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
};

// "clavora-progress-YYYY-MM-DD.json".
[[nodiscard]] std::string backup_file_name(const CivilDate& date);

// The name a browser gives the n-th file of one name: n = 1 is the name
// itself, n = 2 "name (2).ext", the number going before the last extension
// ("a.tar.gz" -> "a.tar (2).gz"; a leading dot is no extension).
[[nodiscard]] std::string numbered_file_name(std::string_view name, int n);

// The name the file carries while it is being written; renamed to the final
// name only once complete, so a final name never holds half a file.
[[nodiscard]] std::string partial_file_name(std::string_view final_name);

// The first of name, "name (2)", "name (3)", ... for which neither the name
// nor its partial name is taken; nullopt when the first `tries` all are.
[[nodiscard]] std::optional<std::string> free_file_name(std::string_view name,
                                                        const std::function<bool(const std::string&)>& taken,
                                                        int tries = 1000);

// The download folder: $XDG_DOWNLOAD_DIR when absolute, else the user's
// download directory (from user-dirs.dirs) when absolute, else the home
// folder; nullopt when none is absolute.
[[nodiscard]] std::optional<std::string> choose_download_folder(const EnvLookup& env,
                                                                const std::optional<std::string>& user_download_dir,
                                                                const std::optional<std::string>& home);

// folder + "/" + name, without doubling a trailing "/".
[[nodiscard]] std::string join_path(std::string_view folder, std::string_view name);

// Why the file could not be written, in words for the user, e.g. "the folder
// is not writable (Permission denied)". An errno value; on Windows the
// system's error code.
[[nodiscard]] std::string download_failure_reason(int error_number);

// What the page is told when a download has ended: saved at `path` in
// `folder`, or not saved, and why. All texts UTF-8.
struct DownloadReport {
    bool saved = false;
    std::string path;
    std::string folder;
    std::string reason;
};

// A script that dispatches a "clavora-download" event on window, whose detail
// is {saved: true, path, folder} or {saved: false, reason}.
[[nodiscard]] std::string download_report_script(const DownloadReport& report);

// What the page posts to ask for the folder of the latest saved backup.
inline constexpr std::string_view kOpenFolderMessage = "open-folder";

// A script that dispatches a "clavora-open-folder" event on window whose
// detail is {reason}: the folder could not be shown.
[[nodiscard]] std::string open_folder_failed_script(std::string_view reason);

}  // namespace clavora::core
