/*
 * Resolves the profile and cache folders separately, each from its own XDG variable or else from a
 * shared home folder. The choice takes its environment as a function, so
 * web_data_dirs_from_environment only supplies getenv and the password database entry.
 */
#include "core/data_dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace clavora::core {

namespace {

bool absolute(const std::optional<std::string>& p) { return p && !p->empty() && p->front() == '/'; }

std::string join(std::string base, std::string_view leaf) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base != "/") base += '/';
    base += leaf;
    return base;
}

}  // namespace

WebDataDirs choose_web_data_dirs(std::string_view app_id, const EnvLookup& env,
                                 const std::optional<std::string>& home_fallback) {
    std::optional<std::string> home = env("HOME");
    // The fallback is not checked here but in base, so a missing home is an error only when an XDG
    // variable fails to settle a folder.
    if (!absolute(home)) home = home_fallback;

    auto base = [&](std::string_view xdg_var, std::string_view home_relative) -> std::string {
        if (auto v = env(xdg_var); absolute(v)) return *v;
        if (!absolute(home)) throw DataDirError("cannot find a home folder for the web view data");
        return join(*home, home_relative);
    };
    return WebDataDirs{join(base("XDG_DATA_HOME", ".local/share"), app_id),
                       join(base("XDG_CACHE_HOME", ".cache"), app_id)};
}

WebDataDirs web_data_dirs_from_environment(std::string_view app_id) {
    const EnvLookup env = [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise.
        const char* v = std::getenv(std::string(name).c_str());
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    std::optional<std::string> fallback;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) fallback = pw->pw_dir;
    return choose_web_data_dirs(app_id, env, fallback);
}

}  // namespace clavora::core
