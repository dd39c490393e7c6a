// Windows counterpart of core/data_dirs.cpp: the profile lives in the user's
// local application-data folder.

#include "core/data_dirs.hpp"

#include <windows.h>

#include <knownfolders.h>

#include <cwchar>

#include "core/wide_text.hpp"
#include "core/win/paths.hpp"

namespace clavora::core {

// Prefers the folder the system names and falls back to LOCALAPPDATA when that is missing or not
// absolute; if neither will do, it throws DataDirError. Both fields of the result name the same
// folder.
WebDataDirs choose_web_data_dirs(std::string_view app_id, const EnvLookup& env,
                                 const std::optional<std::string>& system_folder) {
    std::optional<std::string> base = system_folder;
    if (!is_absolute_windows_path(base)) base = env("LOCALAPPDATA");
    if (!is_absolute_windows_path(base))
        throw DataDirError("cannot find the local application-data folder for the web view data");
    const std::string data = join_windows_path(*base, app_id);
    return WebDataDirs{data, data};
}

WebDataDirs web_data_dirs_from_environment(std::string_view app_id) {
    const EnvLookup env = [](std::string_view name) -> std::optional<std::string> {
        // The wide lookup keeps characters outside the ANSI code page, which plain getenv could
        // lose; an unset variable becomes nullopt.
        const wchar_t* v = _wgetenv(to_wide(name).c_str());
        return v ? std::optional<std::string>(to_utf8(v)) : std::nullopt;
    };
    return choose_web_data_dirs(app_id, env, known_folder(FOLDERID_LocalAppData));
}

}  // namespace clavora::core
