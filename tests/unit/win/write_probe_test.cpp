/*
 * Checks on Windows that probing a folder leaves nothing behind and reports a Win32 error code
 * when it fails, and that such a code becomes a one-line reason. The fixture gives the probe tests
 * a real temporary folder; the reason test needs none.
 */
#include "core/write_probe.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/wide_text.hpp"

namespace clavora {
namespace {

namespace fs = std::filesystem;

class ProbeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and tick count keep runs apart, and the ë in the name makes the conversion
        // from UTF-8 part of the test.
        dir = fs::temp_directory_path() /
              (L"clavora-probe-\x00EB-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(GetTickCount64()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string utf8(const fs::path& p) const { return core::to_utf8(p.wstring()); }
    fs::path dir;
};

TEST_F(ProbeFolder, AWritableFolderWithANonAsciiNamePassesAndKeepsNothing) {
    EXPECT_EQ(core::probe_writable(utf8(dir)), std::nullopt);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ProbeFolder, FoldersThatTakeNoFileGiveTheFailingStep) {
    const fs::path file = dir / "a-file";
    std::ofstream(file) << "x";
    EXPECT_EQ(core::probe_writable(utf8(dir / "missing")), ERROR_PATH_NOT_FOUND);
    // A path that exists but is a file fails like a missing one, since nothing can be created
    // beneath it.
    EXPECT_EQ(core::probe_writable(utf8(file)), ERROR_PATH_NOT_FOUND);
    // A folder on a read-only file system: Wine shows /sys as Z:\sys, and
    // permission bits alone would not stop a test run as root.
    const DWORD sys = GetFileAttributesW(L"Z:\\sys");
    if (sys == INVALID_FILE_ATTRIBUTES || !(sys & FILE_ATTRIBUTE_DIRECTORY)) GTEST_SKIP() << "not under Wine";
    EXPECT_EQ(core::probe_writable("Z:\\sys"), ERROR_ACCESS_DENIED);
}

TEST(UnwritableReason, SaysWhatHappenedInWordsAndTheSystemsText) {
    struct Case {
        DWORD error;
        std::string starts;
    };
    // Two codes share the wording for a full disk, and ERROR_CRC shows the general wording for a
    // code without its own.
    const Case cases[] = {
        {ERROR_DISK_FULL, "the disk is full ("},
        {ERROR_HANDLE_DISK_FULL, "the disk is full ("},
        {ERROR_WRITE_PROTECT, "the data folder is on a read-only disk ("},
        {ERROR_ACCESS_DENIED, "the data folder is not writable ("},
        {ERROR_PATH_NOT_FOUND, "the data folder is missing ("},
        {ERROR_CRC, "files cannot be written in the data folder ("},
    };
    for (const auto& c : cases) {
        const std::string reason = core::unwritable_reason(static_cast<int>(c.error));
        // rfind from position 0 can match at the start only, so this is a starts-with test.
        EXPECT_EQ(reason.rfind(c.starts, 0), 0u) << reason;
        // The system's own words, on one line, inside the brackets.
        EXPECT_GT(reason.size(), c.starts.size() + 2) << reason;
        EXPECT_EQ(reason.back(), ')') << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

}  // namespace
}  // namespace clavora
