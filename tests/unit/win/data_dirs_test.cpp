/*
 * Checks which folder holds the web view's data on Windows. The first test feeds the choice with
 * made-up values: the system's known folder comes first, then the LOCALAPPDATA variable, and an
 * error is thrown when neither is an absolute path. The second asks the real system.
 */
#include "core/data_dirs.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace clavora {
namespace {

struct DirCase {
    const char* label;
    std::optional<std::string> known_folder;
    std::optional<std::string> local_app_data;
    std::string data;  // empty: no folder can be chosen
};

TEST(WindowsDataFolder, IsTheLocalApplicationDataFolderNamedByTheIdentifier) {
    // Trailing separators are reduced to one before the name is added, and forward slashes inside
    // the path are kept. "C:Local" depends on the current folder of drive C and "\Users\ann" on
    // the current drive, so neither counts as absolute.
    const DirCase cases[] = {
        {"the known folder", "C:\\Users\\ann\\AppData\\Local", std::nullopt,
         "C:\\Users\\ann\\AppData\\Local\\org.zerin.clavora"},
        {"the known folder wins over the variable", "C:\\Users\\ann\\AppData\\Local", "D:\\elsewhere",
         "C:\\Users\\ann\\AppData\\Local\\org.zerin.clavora"},
        {"the variable when the known folder cannot be read", std::nullopt, "D:\\Profiles\\ann\\Local",
         "D:\\Profiles\\ann\\Local\\org.zerin.clavora"},
        {"trailing separators", std::nullopt, "C:\\Local\\\\", "C:\\Local\\org.zerin.clavora"},
        {"a drive's root", std::nullopt, "E:\\", "E:\\org.zerin.clavora"},
        {"forward slashes", std::nullopt, "C:/Users/ann/AppData/Local", "C:/Users/ann/AppData/Local\\org.zerin.clavora"},
        {"a network share", std::nullopt, "\\\\server\\home\\ann", "\\\\server\\home\\ann\\org.zerin.clavora"},
        {"non-ASCII names stay UTF-8", "C:\\Users\\Zoë Łukasz 山田\\AppData\\Local", std::nullopt,
         "C:\\Users\\Zoë Łukasz 山田\\AppData\\Local\\org.zerin.clavora"},
        {"a relative known folder falls back to the variable", "AppData\\Local", "C:\\L", "C:\\L\\org.zerin.clavora"},
        {"relative variable", std::nullopt, "AppData\\Local", ""},
        {"drive-relative variable", std::nullopt, "C:Local", ""},
        {"root-relative variable", std::nullopt, "\\Users\\ann", ""},
        {"empty variable", std::nullopt, "", ""},
        {"nothing at all", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Stands in for the environment, so the machine's own variables do not affect the rows. It
        // answers one name only.
        const core::EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
            return name == "LOCALAPPDATA" ? c.local_app_data : std::nullopt;
        };
        // The throw is what counts here, so the result is discarded and the folder checks below
        // are skipped.
        if (c.data.empty()) {
            EXPECT_THROW((void)core::choose_web_data_dirs("org.zerin.clavora", env, c.known_folder),
                         core::DataDirError);
            continue;
        }
        const auto dirs = core::choose_web_data_dirs("org.zerin.clavora", env, c.known_folder);
        EXPECT_EQ(dirs.data, c.data);
        EXPECT_EQ(dirs.cache, c.data);  // WebView2 keeps its cache inside the profile
    }
}

TEST(WindowsDataFolder, FromTheSystemIsInsideLocalAppData) {
    const auto dirs = core::web_data_dirs_from_environment("org.zerin.clavora");
    const std::string suffix = "\\AppData\\Local\\org.zerin.clavora";
    // Stops the test if the path is shorter than the suffix, because the subtraction below would
    // wrap around.
    ASSERT_GE(dirs.data.size(), suffix.size());
    EXPECT_EQ(dirs.data.substr(dirs.data.size() - suffix.size()), suffix) << dirs.data;
    // Expects a single drive letter first, so an account whose profile lies on a network share
    // does not pass.
    EXPECT_EQ(dirs.data.substr(1, 2), ":\\") << dirs.data;
}

}  // namespace
}  // namespace clavora
