/*
 * Finds the folder a backup is saved into by asking the shell for Downloads and for the profile
 * folder and taking the first that is an absolute path. The system queries sit in known_folder,
 * while the choice itself works on strings passed in and so needs no shell call.
 */
#include "core/win/paths.hpp"

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "core/wide_text.hpp"

namespace clavora::core {

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

struct CoTaskMemDeleter {
    void operator()(wchar_t* p) const noexcept { CoTaskMemFree(p); }
};

}  // namespace

std::optional<std::string> known_folder(const KNOWNFOLDERID& id) {
    wchar_t* raw = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
    std::unique_ptr<wchar_t, CoTaskMemDeleter> folder(raw);  // freed even when the call failed
    if (FAILED(hr) || !folder) return std::nullopt;
    // A failed conversion gives an empty string here, not nullopt; is_absolute_windows_path later
    // turns it down by its length.
    return to_utf8(folder.get());
}

bool is_absolute_windows_path(const std::optional<std::string>& p) {
    // Both accepted forms need three characters, and this check is what allows s[0] to s[2] to be
    // read below.
    if (!p || p->size() < 3) return false;
    const std::string& s = *p;
    const bool drive = ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':' && separator(s[2]);
    const bool unc = separator(s[0]) && separator(s[1]) && !separator(s[2]);
    return drive || unc;
}

std::string join_windows_path(std::string base, std::string_view name) {
    while (base.size() > 3 && separator(base.back())) base.pop_back();
    if (base.empty() || !separator(base.back())) base += '\\';
    base += name;
    return base;
}

std::optional<std::string> choose_windows_download_folder(const std::optional<std::string>& downloads,
                                                          const std::optional<std::string>& profile) {
    if (is_absolute_windows_path(downloads)) return downloads;
    if (is_absolute_windows_path(profile)) return profile;
    return std::nullopt;
}

std::optional<std::string> windows_download_folder() {
    return choose_windows_download_folder(known_folder(FOLDERID_Downloads), known_folder(FOLDERID_Profile));
}

}  // namespace clavora::core
