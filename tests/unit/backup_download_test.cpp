/*
 * Covers the decisions behind saving a progress backup: the file's name, a free variant of it, the
 * folder, the joined path, the wording of a failure and the scripts that report to the page. The
 * functions under test get the outside world as arguments, such as a predicate for taken names or
 * a lookup for environment variables. The cases therefore run without touching a disk or the real
 * environment, and tables pair inputs with the exact result expected.
 */
#include "core/backup_download.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>

namespace clavora {
namespace {

TEST(BackupFileName, IsTheDateWithLeadingZeros) {
    EXPECT_EQ(core::backup_file_name({2026, 12, 16}), "clavora-progress-2026-12-16.json");
    EXPECT_EQ(core::backup_file_name({2027, 1, 5}), "clavora-progress-2027-01-05.json");
}

TEST(NumberedFileName, PutsTheNumberBeforeTheLastExtension) {
    struct Case {
        std::string name;
        int n;
        std::string numbered;
    };
    // Number 1 leaves the name as it is, so the first variant is " (2)". The split is at the last
    // dot, giving "a.tar (3).gz", and a dot that opens the name does not start an extension, so
    // ".hidden" gets its number at the end.
    const Case cases[] = {
        {"clavora-progress-2026-12-16.json", 1, "clavora-progress-2026-12-16.json"},
        {"clavora-progress-2026-12-16.json", 2, "clavora-progress-2026-12-16 (2).json"},
        {"clavora-progress-2026-12-16.json", 12, "clavora-progress-2026-12-16 (12).json"},
        {"a.tar.gz", 3, "a.tar (3).gz"},
        {"notes", 2, "notes (2)"},
        {".hidden", 2, ".hidden (2)"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::numbered_file_name(c.name, c.n), c.numbered) << c.name << " " << c.n;
}

TEST(FreeFileName, SkipsNamesTakenWhetherFinishedOrBeingWritten) {
    const std::string name = "clavora-progress-2026-12-16.json";
    struct Case {
        std::set<std::string> present;
        std::optional<std::string> chosen;
    };
    // A name also counts as taken when only its ".part" file exists, since that download is still
    // being written.
    const Case cases[] = {
        {{}, name},
        {{"other.json"}, name},
        {{name}, "clavora-progress-2026-12-16 (2).json"},
        {{name + ".part"}, "clavora-progress-2026-12-16 (2).json"},
        {{name, "clavora-progress-2026-12-16 (2).json"}, "clavora-progress-2026-12-16 (3).json"},
        // a gap is filled, as browsers do
        {{name, "clavora-progress-2026-12-16 (3).json"}, "clavora-progress-2026-12-16 (2).json"},
    };
    for (const auto& c : cases) {
        // The match is exact, so the ".part" case passes only if free_file_name asks about that
        // name itself.
        const auto taken = [&](const std::string& n) { return c.present.count(n) > 0; };
        EXPECT_EQ(core::free_file_name(name, taken), c.chosen);
    }
    // With every name taken, the search gives up at the limit of 5 and returns nullopt instead of
    // running on.
    EXPECT_EQ(core::free_file_name(name, [](const std::string&) { return true; }, 5), std::nullopt);
}

TEST(DownloadFolder, FollowsXdgThenUserDirsThenHome) {
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<std::string> user_dir, home, folder;
    };
    // The first absolute path wins, in the order environment, user dirs, home. With "dl" and
    // "Downloads" both relative, the choice falls through to /home/ann; an empty or absent home
    // leaves no folder at all.
    const Case cases[] = {
        {{{"XDG_DOWNLOAD_DIR", "/tmp/dl"}}, "/home/ann/Downloads", "/home/ann", "/tmp/dl"},
        {{}, "/home/ann/Downloads", "/home/ann", "/home/ann/Downloads"},
        {{}, std::nullopt, "/home/ann", "/home/ann"},
        // relative or empty values count as none
        {{{"XDG_DOWNLOAD_DIR", "dl"}}, "Downloads", "/home/ann", "/home/ann"},
        {{{"XDG_DOWNLOAD_DIR", ""}}, std::nullopt, "/home/ann", "/home/ann"},
        {{}, std::nullopt, std::nullopt, std::nullopt},
        {{}, std::nullopt, "", std::nullopt},
    };
    for (const auto& c : cases) {
        // An unset variable gives nullopt while a set but empty one gives "", so both forms are
        // exercised.
        const core::EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
            auto it = c.env.find(std::string(name));
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(core::choose_download_folder(env, c.user_dir, c.home), c.folder);
    }
}

TEST(JoinPath, AddsOneSlash) {
    EXPECT_EQ(core::join_path("/tmp/dl", "a.json"), "/tmp/dl/a.json");
    // Trailing slashes on the folder collapse into one, and the root alone must not become
    // "//a.json".
    EXPECT_EQ(core::join_path("/tmp/dl//", "a.json"), "/tmp/dl/a.json");
    EXPECT_EQ(core::join_path("/", "a.json"), "/a.json");
}

TEST(DownloadFailureReason, SaysWhatHappenedAndTheSystemsText) {
    struct Case {
        int error;
        std::string starts;
    };
    const Case cases[] = {
        {EACCES, "the folder is not writable ("},
        {EPERM, "the folder is not writable ("},
        {EROFS, "the folder is on a read-only disk ("},
        {ENOSPC, "the disk is full ("},
        {EDQUOT, "the disk is full ("},
        {ENOENT, "the folder is missing ("},
        {EIO, "the file could not be written ("},
    };
    // The system's error text varies between platforms, so only the fixed opening and the closing
    // parenthesis are compared. rfind from position 0 can match only at the start, which makes it
    // a prefix test.
    for (const auto& c : cases) {
        const std::string reason = core::download_failure_reason(c.error);
        EXPECT_EQ(reason.rfind(c.starts, 0), 0u) << reason;
        EXPECT_EQ(reason.back(), ')') << reason;
    }
}

TEST(DownloadReportScript, DispatchesAnEventWithEscapedTexts) {
    // The expected scripts are raw strings, so \" and \n in them are a backslash plus a character,
    // whereas the inputs hold a real quote and a real line break. A saved report carries path and
    // folder, a failed one only the reason.
    EXPECT_EQ(core::download_report_script({true, "/tmp/dl/a \"b\".json", "/tmp/dl", ""}),
              R"js(window.dispatchEvent(new CustomEvent("clavora-download", {detail: {saved: true, path: "/tmp/dl/a \"b\".json", folder: "/tmp/dl"}}));)js");
    EXPECT_EQ(core::download_report_script({false, "", "", "the disk is full (No space left on device)\n</script>"}),
              R"js(window.dispatchEvent(new CustomEvent("clavora-download", {detail: {saved: false, reason: "the disk is full (No space left on device)\n</script>"}}));)js");
}

TEST(OpenFolderFailedScript, DispatchesAnEventWithTheReason) {
    EXPECT_EQ(core::open_folder_failed_script("no \"file manager\""),
              R"js(window.dispatchEvent(new CustomEvent("clavora-open-folder", {detail: {reason: "no \"file manager\""}}));)js");
}

}  // namespace
}  // namespace clavora
