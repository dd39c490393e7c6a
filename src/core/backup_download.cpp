/*
 * Works out where a backup download goes and how the page hears of its end, as plain string work.
 * choose_download_folder picks the folder, free_file_name tries numbered variants of a name
 * against a check the caller supplies, and join_path joins folder and name. The script builders
 * turn the outcome into JavaScript text.
 */
#include "core/backup_download.hpp"
#include "core/write_probe.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstdio>

#include "core/shell_info.hpp"

namespace clavora::core {

namespace {

bool absolute(const std::optional<std::string>& p) { return p && !p->empty() && p->front() == '/'; }

// The error of a name that is taken: errno, or the system's code on Windows.
#ifdef _WIN32
constexpr int kNameTaken = ERROR_FILE_EXISTS;
#else
constexpr int kNameTaken = EEXIST;
#endif

}  // namespace

std::string backup_file_name(const CivilDate& date) {
    // Even three int values of 11 characters each make 57 characters, so text and terminator fit.
    char text[64];
    std::snprintf(text, sizeof text, "clavora-progress-%04d-%02d-%02d.json", date.year, date.month, date.day);
    return text;
}

std::string numbered_file_name(std::string_view name, int n) {
    if (n <= 1) return std::string(name);
    const std::string number = " (" + std::to_string(n) + ")";
    const std::size_t dot = name.rfind('.');
    // With no dot, or only a leading one, the number goes at the end: ".profile" with n = 2
    // becomes ".profile (2)".
    if (dot == std::string_view::npos || dot == 0) return std::string(name) + number;
    return std::string(name.substr(0, dot)) + number + std::string(name.substr(dot));
}

std::string partial_file_name(std::string_view final_name) { return std::string(final_name) + ".part"; }

std::optional<std::string> free_file_name(std::string_view name, const std::function<bool(const std::string&)>& taken,
                                          int tries) {
    for (int n = 1; n <= tries; ++n) {
        std::string candidate = numbered_file_name(name, n);
        // Checking the partial name too keeps a final name reserved while its file is still being
        // written. With "a.json" present and "a (2).json.part" under way, the result is "a
        // (3).json".
        if (!taken(candidate) && !taken(partial_file_name(candidate))) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> choose_download_folder(const EnvLookup& env,
                                                  const std::optional<std::string>& user_download_dir,
                                                  const std::optional<std::string>& home) {
    // A relative or empty value is passed over just like an unset one.
    if (auto v = env("XDG_DOWNLOAD_DIR"); absolute(v)) return *v;
    if (absolute(user_download_dir)) return *user_download_dir;
    if (absolute(home)) return *home;
    return std::nullopt;
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string out(folder);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    // The trimming stops at a lone "/", so the root gives "/name" and not "//name".
    if (out != "/") out += '/';
    out += name;
    return out;
}

std::string download_failure_reason(int error_number) {
    return folder_failure_reason(error_number, "the folder",
                                 error_number == kNameTaken ? "too many files of that name are in the folder"
                                                            : "the file could not be written");
}

std::string download_report_script(const DownloadReport& report) {
    // The saved flag alone decides which fields are read; reason is ignored on success, path and
    // folder on failure.
    const std::string detail = report.saved ? "{saved: true, path: " + js_string(report.path) +
                                                  ", folder: " + js_string(report.folder) + "}"
                                            : "{saved: false, reason: " + js_string(report.reason) + "}";
    return "window.dispatchEvent(new CustomEvent(\"clavora-download\", {detail: " + detail + "}));";
}

std::string open_folder_failed_script(std::string_view reason) {
    return "window.dispatchEvent(new CustomEvent(\"clavora-open-folder\", {detail: {reason: " + js_string(reason) +
           "}}));";
}

}  // namespace clavora::core
