/*
 * Exercises the copies that protect the page's local storage, using real SQLite files in a
 * temporary folder. take_copy checks the live files and makes them the newest copy, moving the
 * previous good one to old; last_good_copy picks between the two; restore_copy puts one back and
 * sets the live files aside in damaged. start_storage ties these together at startup. The tests
 * write a store, damage or replace it, then compare files byte for byte through contents or value
 * lengths through held.
 */
#include "core/storage_copy.hpp"

#include <sqlite3.h>
#include "core/storage_start.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace clavora {
namespace {

namespace fs = std::filesystem;
using core::LiveStorage;

const std::string kDb = "clavora_localhost_0.localstorage";
// The explicit 16 counts the closing NUL, which is part of the header; without it the string would
// stop at 15 bytes, the case refused below as cut short.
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

// Values as the engine keeps them: keys as text, values as UTF-16 blobs.
using Values = std::map<std::string, std::string>;

enum class Journal { Folded, Kept };  // folded into the database at close, or left beside it

// Writes a real local-storage database into `folder`. Kept: the values stay
// in the -wal journal, as when the engine's process is ended before it folds
// the journal in.
void write_store(const fs::path& folder, const Values& values, Journal journal = Journal::Folded) {
    fs::create_directories(folder);
    const fs::path file = folder / kDb;
    // Both files go, so that a journal left by an earlier store is not taken for the new
    // database's own.
    fs::remove(file);
    fs::remove(fs::path(file.string() + "-wal"));
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only, and the calling test runs on, marked as
    // failed.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const auto exec = [&](const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    exec("PRAGMA journal_mode=WAL");
    exec("CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)");
    if (journal == Journal::Kept) {
        // Two settings are needed to keep the values in the journal: this one stops SQLite folding
        // it in during the writes, the next stops the fold, and the journal's removal, when the
        // last connection closes.
        exec("PRAGMA wal_autocheckpoint=0");
        ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    }
    for (const auto& [key, value] : values) {
        std::string utf16;
        // Right for ASCII only: each character becomes its own byte and a zero byte, which is
        // UTF-16 in little-endian order.
        for (const char c : value) utf16 += {c, '\0'};
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO ItemTable VALUES (?, ?)", -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, utf16.data(), static_cast<int>(utf16.size()), SQLITE_TRANSIENT);
        // EXPECT rather than ASSERT, so that the statement is finalized and the database closed
        // even when the insert fails.
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    // A copy leaves out the -shm file, so one left here would make the live folder differ from its
    // copy where the tests compare the two.
    fs::remove(fs::path(file.string() + "-shm"));
}

// Each key and its value's length, as stored_values reports them.
std::map<std::string, std::size_t> lengths(const Values& values) {
    // Lengths count characters, not stored bytes. For progress("one") they are 11 for
    // typingProgress, 9003 for keyStats and 303 for storyProgress, though the keyStats blob takes
    // 18006 bytes.
    std::map<std::string, std::size_t> out;
    for (const auto& [k, v] : values) out[k] = v.size();
    return out;
}

// Progress large enough to span several pages, with a value on overflow pages.
Values progress(const std::string& marker) {
    return {{"typingProgress", "{\"1\":\"" + marker + "\"}"},
            {"keyStats", std::string(9000, 'k') + marker},
            {"storyProgress", std::string(300, 's') + marker}};
}

// Gives each test its own folder tree, deleted afterwards. The paths in folders all derive from
// data, so nothing is shared between tests.
class StorageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "clavora-storage-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so it needs a writable buffer, and tmpl then holds
        // the real path.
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
        // Keyed by bare file name so that folders in different places can be compared. A folder
        // that does not exist gives the same empty map as an empty one.
        std::map<std::string, std::string> out;
        if (!fs::exists(folder)) return out;
        for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = read(e.path());
        return out;
    }
    // What the folder's database holds for the page, key by key.
    static std::map<std::string, std::size_t> held(const std::string& folder) {
        // A failed read becomes a made-up key, so it shows up in the comparison and cannot pass
        // for a store without values.
        return core::stored_values(folder).value_or(std::map<std::string, std::size_t>{{"(unreadable)", 0}});
    }

    fs::path data;
    core::StorageFolders folders;
};

TEST_F(StorageFolder, InspectTellsHealthyMissingAndUnreadable) {
    const fs::path live = folders.live;
    struct Case {
        const char* label;
        std::function<void()> make;
        LiveStorage state;
    };
    // Missing covers whatever holds no database content, even a lone journal or a file of zero
    // bytes. Unreadable needs content that fails: a right header with nothing usable behind it, or
    // one bad database beside a good one.
    const Case cases[] = {
        {"no folder", [] {}, LiveStorage::Missing},
        {"an empty folder", [&] { fs::create_directories(live); }, LiveStorage::Missing},
        {"a database folded", [&] { write_store(live, progress("a")); }, LiveStorage::Healthy},
        {"a database with its journal", [&] { write_store(live, progress("a"), Journal::Kept); }, LiveStorage::Healthy},
        {"only a journal", [&] { write(live / (kDb + "-wal"), "j"); }, LiveStorage::Missing},
        {"an empty database file", [&] { write(live / kDb, ""); }, LiveStorage::Missing},
        {"text that is no database", [&] { write(live / kDb, "{\"typingProgress\": 1}"); }, LiveStorage::Unreadable},
        {"only the header", [&] { write(live / kDb, kHeader + "x"); }, LiveStorage::Unreadable},
        {"one good, one damaged",
         [&] {
             write_store(live, progress("a"));
             write(live / "other.localstorage", "zzzz");
         },
         LiveStorage::Unreadable},
    };
    for (const auto& c : cases) {
        // Wiped for each case, since files left by the one before would change the verdict.
        fs::remove_all(live);
        c.make();
        EXPECT_EQ(core::inspect_storage(folders.live), c.state) << c.label;
    }
    if (geteuid() != 0) {  // permission bits do not stop root
        fs::remove_all(live);
        write_store(live, progress("a"));
        // The file can still be deleted in TearDown, because that depends on the folder's
        // permissions and not on the file's.
        chmod((live / kDb).c_str(), 0);
        EXPECT_EQ(core::inspect_storage(folders.live), LiveStorage::Unreadable);
    }
}

TEST_F(StorageFolder, ACheckThatCannotRunCondemnsNothing) {
    write_store(folders.live, progress("a"));
    // The cut falls 100 bytes into the second page, so the header stays whole. The check just
    // below shows that the full examination does catch this, which means a Healthy verdict later
    // can only come from the examination not having run.
    fs::resize_file(fs::path(folders.live) / kDb, 4096 + 100);  // damage only SQLite sees
    ASSERT_EQ(core::inspect_storage(folders.live), LiveStorage::Unreadable);
    // With no temporary folder for the scratch copy, the file is judged by its header alone.
    const char* saved = std::getenv("TMPDIR");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string before = saved ? saved : "";
    setenv("TMPDIR", (data / "no such folder").c_str(), 1);
    const auto state = core::inspect_storage(folders.live);
    // Put back before the result is checked, since temp_directory_path reads TMPDIR too and SetUp
    // of later tests would fail on a folder that does not exist.
    if (saved) setenv("TMPDIR", before.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(state, LiveStorage::Healthy);
}

TEST_F(StorageFolder, StoredValuesAreReadWithTheJournalAndTheFilesLeftAsTheyWere) {
    // With the journal kept, the values are not yet in the database file, so a reader that skipped
    // the journal would miss them.
    write_store(folders.live, progress("j"), Journal::Kept);
    const auto before = contents(folders.live);
    ASSERT_TRUE(before.count(kDb + "-wal"));
    EXPECT_EQ(held(folders.live), lengths(progress("j")));
    // Opening such a database in place could add a -shm file or fold the journal in and remove it;
    // either would change this map.
    EXPECT_EQ(contents(folders.live), before) << "checking wrote to the files";
}

// Damage a crash or a failing disk leaves. Each starts from a good copy of
// run one and live files of run two; the copy's values must come back, the
// damaged files must be kept aside, and the page be told of a restore.
TEST_F(StorageFolder, DamagedLiveFilesAreSetAsideAndTheCopyPutBack) {
    const fs::path live = folders.live;
    const auto cut = [&](std::uintmax_t size) { fs::resize_file(live / kDb, size); };
    const auto overwrite = [&](std::size_t at, const std::string& bytes) {
        // Opened for both reading and writing so that the rest of the file survives; opening for
        // output alone would empty it.
        std::fstream f(live / kDb, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(at));
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    struct Case {
        const char* label;
        std::function<void()> damage;
    };
    // Offsets assume pages of 4096 bytes, so the second page starts at 4096. The page size itself
    // stands at offset 16, high byte first: 03 00 reads as 768, which is no power of two.
    const Case cases[] = {
        {"truncated to half", [&] { cut(fs::file_size(live / kDb) / 2); }},
        {"truncated inside its second page", [&] { cut(4096 + 100); }},
        {"truncated inside its header page", [&] { cut(100); }},
        {"the second page zeroed", [&] { overwrite(4096, std::string(4096, '\0')); }},
        {"header intact, body overwritten", [&] { overwrite(4096 + 7, std::string(3000, '\x5a')); }},
        {"a page size that is no power of two", [&] { overwrite(16, std::string("\x03\x00", 2)); }},
        {"an empty file", [&] { cut(0); }},
        {"the journal it needed lost", [&] { fs::remove(fs::path(live.string() + "/" + kDb + "-wal")); }},
    };
    for (const auto& c : cases) {
        for (const auto* f : {&folders.live, &folders.copy, &folders.old, &folders.damaged}) fs::remove_all(*f);
        if (std::string(c.label) == "the journal it needed lost") {
            // A copy taken while the engine's process still held the values in its journal.
            write_store(live, progress("one"), Journal::Kept);
        } else {
            write_store(live, progress("one"));
        }
        ASSERT_EQ(core::take_copy(folders), std::nullopt) << c.label;
        // The journal case keeps the files of run one live, because a store written folded would
        // have no journal left to lose.
        if (std::string(c.label) != "the journal it needed lost") write_store(live, progress("two"));
        c.damage();
        // Read before startup, which replaces the live file; afterwards these bytes should be
        // found in the damaged folder.
        const std::string damaged_file = read(live / kDb);

        const auto startup = core::start_storage(folders, std::nullopt, data.string());
        EXPECT_TRUE(startup.open_storage) << c.label;
        // Leaves only this case, so the others still run and the missing result is never used.
        if (!startup.restored_from) {
            ADD_FAILURE() << c.label << ": nothing was restored";
            continue;
        }
        EXPECT_EQ(startup.restored_values, lengths(progress("one"))) << c.label;
        EXPECT_EQ(held(folders.live), lengths(progress("one"))) << c.label << ": the live files after the restore";
        EXPECT_EQ(held(folders.copy), lengths(progress("one"))) << c.label << ": the copy";
        EXPECT_EQ(contents(folders.damaged)[kDb], damaged_file) << c.label << ": the damaged file is kept aside";
    }
}

TEST_F(StorageFolder, TwoCheckedCopiesAreKeptAndNothingNewAddsNone) {
    write_store(folders.live, progress("one"));
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    EXPECT_EQ(core::last_good_copy(folders), folders.copy);
    EXPECT_FALSE(fs::exists(folders.old));

    // The journal is kept this time, so the copy has to take the -wal file along with the database
    // to hold the same values.
    write_store(folders.live, progress("two"), Journal::Kept);
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    EXPECT_EQ(contents(folders.copy), contents(folders.live)) << "the database and its journal";
    EXPECT_EQ(held(folders.old), lengths(progress("one")));

    // Unchanged files (a copy at start after one at close) replace nothing,
    // so the older copy still holds the earlier run.
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    EXPECT_EQ(held(folders.old), lengths(progress("one")));

    // A third run moves the second to old, and the first is dropped: two copies are the most that
    // stay.
    write_store(folders.live, progress("three"));
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    EXPECT_EQ(held(folders.copy), lengths(progress("three")));
    EXPECT_EQ(held(folders.old), lengths(progress("two")));
    for (const auto* gone : {&folders.fresh, &folders.restore}) EXPECT_FALSE(fs::exists(*gone)) << *gone;
}

TEST_F(StorageFolder, FilesThatFailTheCheckReplaceNoCopy) {
    write_store(folders.live, progress("one"));
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    write_store(folders.live, progress("two"));
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    // Whole contents are saved, so the checks at the end catch any byte changed in either copy by
    // a failed attempt.
    const auto copy = contents(folders.copy), old = contents(folders.old);

    fs::resize_file(fs::path(folders.live) / kDb, 4096 + 100);
    // take_copy returns nothing on success, this special code when the files fail the check, and
    // an errno value such as ENOENT when there is no live folder.
    EXPECT_EQ(core::take_copy(folders), core::kCopyFailsCheck);
    fs::remove_all(folders.live);
    EXPECT_EQ(core::take_copy(folders), ENOENT);
    EXPECT_EQ(contents(folders.copy), copy);
    EXPECT_EQ(contents(folders.old), old);
    EXPECT_FALSE(fs::exists(folders.fresh));
}

TEST_F(StorageFolder, ADamagedCopyGivesWayToTheOlderOne) {
    write_store(folders.live, progress("one"));
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    write_store(folders.live, progress("two"));
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    // 5000 bytes end inside the second page, so the header is still good and only the full check
    // can turn this copy down.
    fs::resize_file(fs::path(folders.copy) / kDb, 5000);  // the newer copy damaged on disk
    EXPECT_EQ(core::last_good_copy(folders), folders.old);

    // The next copy takes the damaged one's place; the good older one stays.
    write_store(folders.live, progress("three"));
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    EXPECT_EQ(held(folders.copy), lengths(progress("three")));
    EXPECT_EQ(held(folders.old), lengths(progress("one")));

    // Stopped between two renames: only the older copy and a half-made one.
    fs::remove_all(folders.copy);
    // The half-made copy has a valid header, yet it must not be chosen: fresh is a work folder,
    // and what lies there may be unfinished.
    write(fs::path(folders.fresh) / kDb, kHeader + "half");
    EXPECT_EQ(core::last_good_copy(folders), folders.old);
}

TEST_F(StorageFolder, RestoringPutsTheCopyBackAndKeepsWhatWasLiveAside) {
    write_store(folders.live, progress("kept"), Journal::Kept);
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    // Taken with its journal, so the comparisons below require the restore to bring back both
    // files, byte for byte.
    const auto kept = contents(folders.live);
    fs::remove_all(folders.live);
    write(fs::path(folders.live) / kDb, "garbage");
    ASSERT_EQ(core::restore_copy(folders, folders.copy), std::nullopt);
    EXPECT_EQ(contents(folders.live), kept);
    EXPECT_EQ(contents(folders.copy), kept);  // the copy stays a copy
    EXPECT_EQ(contents(folders.damaged)[kDb], "garbage");
    EXPECT_FALSE(fs::exists(folders.restore));

    // With no live folder at all.
    fs::remove_all(folders.live);
    // Having nothing to set aside is no error; the copy simply becomes the live folder.
    ASSERT_EQ(core::restore_copy(folders, folders.copy), std::nullopt);
    EXPECT_EQ(contents(folders.live), kept);
}

TEST_F(StorageFolder, TheCopyTimeIsWhenItWasTaken) {
    EXPECT_EQ(core::copy_time(folders.copy), std::nullopt);
    write_store(folders.live, progress("t"));
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(core::take_copy(folders), std::nullopt);
    const auto taken = core::copy_time(folders.copy);
    ASSERT_TRUE(taken.has_value());
    // The two clock readings bracket the copy, and a second of slack on either side keeps rounding
    // to whole seconds from failing the test.
    EXPECT_GE(*taken, before - 1);
    EXPECT_LE(*taken, std::time(nullptr) + 1);
}

TEST(IsoUtc, SecondsAndZ) {
    EXPECT_EQ(core::iso_utc(0), "1970-01-01T00:00:00Z");
    // 1797460740 seconds are 20803 whole days and 81540 seconds, and the remainder is 22 hours and
    // 39 minutes.
    EXPECT_EQ(core::iso_utc(1797460740), "2026-12-16T22:39:00Z");
}

}  // namespace
}  // namespace clavora
