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

struct WebDataDirs {
    std::string data;   // $XDG_DATA_HOME/<id>, else $HOME/.local/share/<id>
    std::string cache;  // $XDG_CACHE_HOME/<id>, else $HOME/.cache/<id>
};

struct DataDirError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// XDG variables count only when they hold an absolute path. home_fallback is
// used when HOME is unset or not absolute (e.g. the password database entry).
// Throws DataDirError when no absolute base can be found.
[[nodiscard]] WebDataDirs choose_web_data_dirs(std::string_view app_id, const EnvLookup& env,
                                               const std::optional<std::string>& home_fallback);

// The same, from the process environment.
[[nodiscard]] WebDataDirs web_data_dirs_from_environment(std::string_view app_id);

}  // namespace clavora::core
