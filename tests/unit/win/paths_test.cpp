/*
 * Checks the Windows side of saving a backup: which folder it goes to, how the file name is joined
 * on, and how a system error becomes a readable reason. All but one of the tests use fixed values;
 * the other asks the system for the folder.
 */
#include "core/win/paths.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/backup_download.hpp"

namespace clavora {
namespace {

TEST(WindowsDownloadFolder, IsDownloadsThenTheProfile) {
    struct Case {
        const char* label;
        std::optional<std::string> downloads, profile, folder;
    };
    // The profile is used when Downloads is absent or relative. "C:ann" is relative to the current
    // folder of drive C, so the last row has no choice left and expects an empty result.
    const Case cases[] = {
        {"Downloads", "C:\\Users\\ann\\Downloads", "C:\\Users\\ann", "C:\\Users\\ann\\Downloads"},
        {"Downloads moved to another disk", "D:\\Zoë\\Downloads", "C:\\Users\\Zoë", "D:\\Zoë\\Downloads"},
        {"no Downloads: the profile", std::nullopt, "C:\\Users\\ann", "C:\\Users\\ann"},
        {"a relative Downloads counts as none", "Downloads", "\\\\server\\home\\ann", "\\\\server\\home\\ann"},
        {"nothing absolute", "Downloads", "C:ann", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::choose_windows_download_folder(c.downloads, c.profile), c.folder) << c.label;
}

TEST(WindowsDownloadFolder, FromTheSystemIsAbsolute) {
    const auto folder = core::windows_download_folder();
    // Ends the test when no folder was found, since the failure text below dereferences it.
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(core::is_absolute_windows_path(folder)) << *folder;
}

TEST(JoinWindowsPath, PutsOneSeparatorBetween) {
    EXPECT_EQ(core::join_windows_path("C:\\Users\\ann\\Downloads", "a.json"), "C:\\Users\\ann\\Downloads\\a.json");
    // Extra separators at the end are dropped, while a drive's root keeps its one.
    EXPECT_EQ(core::join_windows_path("C:\\Users\\ann\\Downloads\\\\", "a.json"), "C:\\Users\\ann\\Downloads\\a.json");
    EXPECT_EQ(core::join_windows_path("E:\\", "a.json"), "E:\\a.json");
}

TEST(WindowsDownloadFailureReason, UsesTheSystemsCodes) {
    struct Case {
        DWORD error;
        std::string starts;
    };
    // The codes are Windows error numbers, not errno values. ERROR_NOT_SAME_DEVICE is 17, so
    // reading it as errno would wrongly report too many files.
    const Case cases[] = {
        {ERROR_DISK_FULL, "the disk is full ("},
        {ERROR_ACCESS_DENIED, "the folder is not writable ("},
        {ERROR_PATH_NOT_FOUND, "the folder is missing ("},
        {ERROR_FILE_EXISTS, "too many files of that name are in the folder ("},
        {ERROR_NOT_SAME_DEVICE, "the file could not be written ("},  // errno's EEXIST has this number
    };
    for (const auto& c : cases) {
        const std::string reason = core::download_failure_reason(static_cast<int>(c.error));
        // Only the opening words and the closing parenthesis are fixed; the text between them is
        // left open.
        EXPECT_EQ(reason.rfind(c.starts, 0), 0u) << reason;
        EXPECT_EQ(reason.back(), ')') << reason;
    }
}

}  // namespace
}  // namespace clavora
