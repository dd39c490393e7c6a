#pragma once
// Where the web view keeps its profile and its cache.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace clavora::core {

// Looks up an environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

// UTF-8 paths. On Windows both are the same folder: WebView2 keeps its cache
// inside the profile.
struct WebDataDirs {
    std::string data;   // $XDG_DATA_HOME/<id>, else $HOME/.local/share/<id>; Windows: <Local AppData>\<id>
    std::string cache;  // $XDG_CACHE_HOME/<id>, else $HOME/.cache/<id>; Windows: as data
};

struct DataDirError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Linux: XDG variables count only when they hold an absolute path.
// system_folder (the password database's home) is used when HOME is unset or
// not absolute.
// Windows: system_folder is the known folder Local AppData, which the system
// keeps per user; LOCALAPPDATA stands in only when that could not be read.
// Either counts only when it is absolute (a drive letter and a separator, or
// a UNC path).
// Throws DataDirError when no absolute base can be found.
[[nodiscard]] WebDataDirs choose_web_data_dirs(std::string_view app_id, const EnvLookup& env,
                                               const std::optional<std::string>& system_folder);

// The same, from the process environment.
[[nodiscard]] WebDataDirs web_data_dirs_from_environment(std::string_view app_id);

}  // namespace clavora::core
