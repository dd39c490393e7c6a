// Windows counterpart of core/data_dirs.cpp: the profile lives in the user's
// local application-data folder.

#include "core/data_dirs.hpp"

// windows.h first: the other two build on it.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cwchar>
#include <memory>

#include "core/wide_text.hpp"

namespace clavora::core {

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

// "C:\..." or "C:/...", or a UNC path "\\server\share\...". "\folder" and
// "C:folder" depend on the current drive or folder and do not count.
bool absolute(const std::optional<std::string>& p) {
    if (!p || p->size() < 3) return false;
    const std::string& s = *p;
    const bool drive = ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':' && separator(s[2]);
    const bool unc = separator(s[0]) && separator(s[1]) && !separator(s[2]);
    return drive || unc;
}

std::string join(std::string base, std::string_view leaf) {
    while (base.size() > 3 && separator(base.back())) base.pop_back();
    if (!separator(base.back())) base += '\\';
    base += leaf;
    return base;
}

struct CoTaskMemDeleter {
    void operator()(wchar_t* p) const noexcept { CoTaskMemFree(p); }
};

}  // namespace

WebDataDirs choose_web_data_dirs(std::string_view app_id, const EnvLookup& env,
                                 const std::optional<std::string>& system_folder) {
    std::optional<std::string> base = system_folder;
    if (!absolute(base)) base = env("LOCALAPPDATA");
    if (!absolute(base)) throw DataDirError("cannot find the local application-data folder for the web view data");
    const std::string data = join(*base, app_id);
    return WebDataDirs{data, data};
}

WebDataDirs web_data_dirs_from_environment(std::string_view app_id) {
    const EnvLookup env = [](std::string_view name) -> std::optional<std::string> {
        const wchar_t* v = _wgetenv(to_wide(name).c_str());
        return v ? std::optional<std::string>(to_utf8(v)) : std::nullopt;
    };
    std::optional<std::string> known;
    wchar_t* raw = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &raw);
    std::unique_ptr<wchar_t, CoTaskMemDeleter> folder(raw);  // freed even when the call failed
    if (SUCCEEDED(hr) && folder) known = to_utf8(folder.get());
    return choose_web_data_dirs(app_id, env, known);
}

}  // namespace clavora::core
