#include "core/storage_copy.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace clavora {
namespace {

namespace fs = std::filesystem;
using core::LiveStorage;

const std::string kDb = "clavora_localhost_0.localstorage";
const std::string kHeader("SQLite format 3\0", 16);

TEST(StorageFiles, DatabasesAndJournalsBelongInACopy) {
    const std::map<std::string, bool> cases = {
        {kDb, true},
        {kDb + "-wal", true},
        {kDb + "-shm", false},  // rebuilt from the journal
        {"StorageTracker.db", false},
        {"salt", false},
        {".localstorage", true},
    };
    for (const auto& [name, belongs] : cases) EXPECT_EQ(core::belongs_in_copy(name), belongs) << name;
}

TEST(StorageFiles, OnlySqliteHeadersAreDatabases) {
    EXPECT_TRUE(core::is_database_header(kHeader + "\x10\x00 rest of the page"));
    EXPECT_TRUE(core::is_database_header(kHeader));
    EXPECT_FALSE(core::is_database_header("SQLite format 3"));  // cut short
    EXPECT_FALSE(core::is_database_header(std::string(16, '\0')));
    EXPECT_FALSE(core::is_database_header(""));
}

class StorageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "clavora-storage-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        data = tmpl;
        folders = core::storage_folders(data.string());
    }
    void TearDown() override { fs::remove_all(data); }

    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The files of a folder and their contents.
    static std::map<std::string, std::string> contents(const fs::path& folder) {
        std::map<std::string, std::string> out;
        if (!fs::exists(folder)) return out;
        for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = read(e.path());
        return out;
    }
    void live_progress(const std::string& marker) {
        write(fs::path(folders.live) / kDb, kHeader + "db " + marker);
        write(fs::path(folders.live) / (kDb + "-wal"), "journal " + marker);
        write(fs::path(folders.live) / (kDb + "-shm"), "index");
    }

    fs::path data;
    core::StorageFolders folders;
};

TEST_F(StorageFolder, InspectTellsHealthyMissingAndUnreadable) {
    struct Case {
        const char* label;
        std::map<std::string, std::string> files;
        LiveStorage state;
    };
    const Case cases[] = {
        {"no folder", {}, LiveStorage::Missing},
        {"a database and its journal", {{kDb, kHeader + "x"}, {kDb + "-wal", "j"}}, LiveStorage::Healthy},
        {"only a journal", {{kDb + "-wal", "j"}, {kDb + "-shm", "i"}}, LiveStorage::Missing},
        {"an empty database file", {{kDb, ""}}, LiveStorage::Missing},
        {"text that is no database", {{kDb, "{\"typingProgress\": 1}"}}, LiveStorage::Unreadable},
        {"one good, one damaged", {{kDb, kHeader}, {"other.localstorage", "zzzz"}}, LiveStorage::Unreadable},
    };
    for (const auto& c : cases) {
        fs::remove_all(folders.live);
        for (const auto& [name, text] : c.files) write(fs::path(folders.live) / name, text);
        if (c.files.empty() && std::string(c.label) != "no folder") fs::create_directories(folders.live);
        EXPECT_EQ(core::inspect_storage(folders.live), c.state) << c.label;
    }
    if (geteuid() != 0) {  // permission bits do not stop root
        fs::remove_all(folders.live);
        write(fs::path(folders.live) / kDb, kHeader);
        chmod((fs::path(folders.live) / kDb).c_str(), 0);
        EXPECT_EQ(core::inspect_storage(folders.live), LiveStorage::Unreadable);
    }
}

TEST_F(StorageFolder, ACopyHoldsTheDatabaseAndJournalAndReplacesThePreviousOne) {
    live_progress("one");
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    const std::map<std::string, std::string> first = {{kDb, kHeader + "db one"}, {kDb + "-wal", "journal one"}};
    EXPECT_EQ(contents(folders.copy), first);
    EXPECT_EQ(core::storage_bytes(folders.copy), kHeader.size() + 6 + 11);
    EXPECT_EQ(core::last_good_copy(folders), folders.copy);

    live_progress("two");
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    EXPECT_EQ(contents(folders.copy)[kDb], kHeader + "db two");
    // Nothing is left beside the copy.
    for (const auto* gone : {&folders.old, &folders.fresh, &folders.restore}) EXPECT_FALSE(fs::exists(*gone)) << *gone;
}

TEST_F(StorageFolder, AFailedCopyKeepsThePreviousOne) {
    live_progress("one");
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    fs::remove_all(folders.live);
    EXPECT_EQ(core::take_copy(folders), ENOENT);
    EXPECT_EQ(contents(folders.copy)[kDb], kHeader + "db one");
    EXPECT_FALSE(fs::exists(folders.fresh));
}

TEST_F(StorageFolder, ACopyStoppedBetweenItsRenamesFallsBackToThePreviousOne) {
    // The previous copy was moved aside, and the program stopped before the
    // new one took its name.
    write(fs::path(folders.old) / kDb, kHeader + "db old");
    write(fs::path(folders.fresh) / kDb, kHeader + "db half");
    EXPECT_EQ(core::last_good_copy(folders), folders.old);

    // A damaged copy does not hide the good one before it.
    write(fs::path(folders.copy) / kDb, "not a database");
    EXPECT_EQ(core::last_good_copy(folders), folders.old);
    live_progress("new");
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    EXPECT_EQ(contents(folders.copy)[kDb], kHeader + "db new");
    EXPECT_FALSE(fs::exists(folders.old));
    EXPECT_FALSE(fs::exists(folders.fresh));
}

TEST_F(StorageFolder, RestoringPutsTheCopyBackAndKeepsWhatWasLiveAside) {
    live_progress("kept");
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    fs::remove_all(folders.live);
    write(fs::path(folders.live) / kDb, "garbage");
    ASSERT_EQ(core::restore_copy(folders, folders.copy), std::nullopt);
    const std::map<std::string, std::string> kept = {{kDb, kHeader + "db kept"}, {kDb + "-wal", "journal kept"}};
    EXPECT_EQ(contents(folders.live), kept);
    EXPECT_EQ(contents(folders.copy), kept);  // the copy stays a copy
    EXPECT_EQ(contents(folders.damaged)[kDb], "garbage");
    EXPECT_FALSE(fs::exists(folders.restore));

    // With no live folder at all.
    fs::remove_all(folders.live);
    ASSERT_EQ(core::restore_copy(folders, folders.copy), std::nullopt);
    EXPECT_EQ(contents(folders.live), kept);
}

TEST_F(StorageFolder, TheCopyTimeIsWhenItWasTaken) {
    EXPECT_EQ(core::copy_time(folders.copy), std::nullopt);
    live_progress("t");
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    const auto taken = core::copy_time(folders.copy);
    ASSERT_TRUE(taken.has_value());
    EXPECT_GE(*taken, before - 1);
    EXPECT_LE(*taken, std::time(nullptr) + 1);
}

TEST(IsoUtc, SecondsAndZ) {
    EXPECT_EQ(core::iso_utc(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(core::iso_utc(1797460740), "2026-12-16T22:39:00Z");
}

}  // namespace
}  // namespace clavora
