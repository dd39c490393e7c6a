/*
 * Checks the POSIX side of the write probe: the errno from a folder that takes no file, no
 * leftovers in one that does, and the wording built from an errno.
 */
#include "core/write_probe.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace clavora {
namespace {

namespace fs = std::filesystem;

class ProbeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "clavora-probe-XXXXXX").string();
        // mkdtemp replaces the X's in place, so tmpl must be a writable buffer and holds the real
        // name afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // A test may have taken the write permission away, and without it the folder's entries
        // could not be removed.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ProbeFolder, AWritableFolderPassesAndKeepsNothing) {
    EXPECT_EQ(core::probe_writable(dir.string()), std::nullopt);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ProbeFolder, FoldersThatTakeNoFileGiveTheFailingStep) {
    const fs::path file = dir / "a-file";
    { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    EXPECT_EQ(core::probe_writable((dir / "missing").string()), ENOENT);
    EXPECT_EQ(core::probe_writable(file.string()), ENOTDIR);
    // Permission bits do not stop root.
    if (geteuid() != 0) {
        // Read and execute stay, so the folder can still be entered and creating a file is the
        // step that fails.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(core::probe_writable(dir.string()), EACCES);
    }
}

TEST(UnwritableReason, SaysWhatHappenedInWordsAndTheSystemsText) {
    struct Case {
        int error;
        std::string starts;
    };
    const Case cases[] = {
        {ENOSPC, "the disk is full ("},
        {EDQUOT, "the disk is full ("},
        {EROFS, "the data folder is on a read-only disk ("},
        {EACCES, "the data folder is not writable ("},
        {ENOTDIR, "the data folder is missing ("},
        {EIO, "files cannot be written in the data folder ("},
    };
    for (const auto& c : cases) {
        const std::string reason = core::unwritable_reason(c.error);
        EXPECT_EQ(reason.rfind(c.starts, 0), 0u) << reason;
        // Fixes the whole text: the start, strerror's words and one closing bracket.
        EXPECT_EQ(reason, c.starts + std::strerror(c.error) + ")");
    }
}

}  // namespace
}  // namespace clavora
