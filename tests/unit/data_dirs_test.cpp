/*
 * Checks how the data and cache folders of the web view are chosen from environment variables and
 * a fallback home. Each case supplies its own environment through a lookup function, so the real
 * environment of the test process plays no part. The expected paths show the order of preference:
 * an absolute XDG value, then HOME, then the home from the password database.
 */
#include "core/data_dirs.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace clavora {
namespace {

struct DirCase {
    std::map<std::string, std::string> env;
    std::optional<std::string> passwd_home;
    std::string data, cache;
};

TEST(WebDataDirs, FollowTheXdgRules) {
    // Trailing slashes must not double up: "/tmp/c/" gives "/tmp/c/org.zerin.clavora", and a HOME
    // of "/" gives "/.cache/...".
    const DirCase cases[] = {
        {{{"HOME", "/home/ann"}}, std::nullopt, "/home/ann/.local/share/org.zerin.clavora",
         "/home/ann/.cache/org.zerin.clavora"},
        {{{"HOME", "/home/ann/"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/tmp/c/"}}, std::nullopt,
         "/data/org.zerin.clavora", "/tmp/c/org.zerin.clavora"},
        // relative or empty XDG values are ignored
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "rel/data"}, {"XDG_CACHE_HOME", ""}}, std::nullopt,
         "/home/ann/.local/share/org.zerin.clavora", "/home/ann/.cache/org.zerin.clavora"},
        // no usable HOME: the password database's home
        {{}, "/var/lib/ann", "/var/lib/ann/.local/share/org.zerin.clavora", "/var/lib/ann/.cache/org.zerin.clavora"},
        {{{"HOME", ""}}, "/var/lib/ann", "/var/lib/ann/.local/share/org.zerin.clavora",
         "/var/lib/ann/.cache/org.zerin.clavora"},
        {{{"HOME", "/"}}, std::nullopt, "/.local/share/org.zerin.clavora", "/.cache/org.zerin.clavora"},
        // XDG values alone suffice
        {{{"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}}, std::nullopt, "/d/org.zerin.clavora",
         "/c/org.zerin.clavora"},
    };
    for (const auto& c : cases) {
        const core::EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
            auto it = c.env.find(std::string(name));
            // An unset variable comes back as nullopt and a variable set to "" as an empty string;
            // the cases cover both.
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        const auto dirs = core::choose_web_data_dirs("org.zerin.clavora", env, c.passwd_home);
        EXPECT_EQ(dirs.data, c.data);
        EXPECT_EQ(dirs.cache, c.cache);
    }
}

TEST(WebDataDirs, NoHomeAnywhereIsAnError) {
    const core::EnvLookup env = [](std::string_view name) -> std::optional<std::string> {
        // HOME is set but relative, which counts as no home; with no password entry either,
        // nothing is left to build a path from.
        if (name == "HOME") return "relative/home";
        return std::nullopt;
    };
    EXPECT_THROW((void)core::choose_web_data_dirs("org.zerin.clavora", env, std::nullopt), core::DataDirError);
}

}  // namespace
}  // namespace clavora
