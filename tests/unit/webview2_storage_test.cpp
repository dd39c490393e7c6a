/*
 * Runs the storage code against real files laid out like WebView2's LevelDB folder, in a temporary
 * profile. The first tests cover the parts: where the folders lie, which files belong in a copy,
 * how a folder is judged, and how a copy is taken and put back. The StorageStart tests then join
 * them in the order of a run: look at the files, plan, carry out the plan, and copy again at
 * close. Files are told apart by short marker texts, so a test can see which generation ended up
 * in which folder.
 */
#include "core/webview2_storage.hpp"

#include "core/storage_start.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace clavora {
namespace {

namespace fs = std::filesystem;
// Takes the place of a real sleep in copy_at_close, so that any waiting there costs the test no
// time.
const auto no_pause = [](std::chrono::milliseconds) {};

// A path built from a plain char string is read in the system's code page on Windows, which would
// garble the non-ASCII folder name. Going through char8_t marks the bytes as UTF-8.
fs::path utf8_path(const std::string& text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// A fresh folder under the system's temporary folder, named with letters beyond
// ASCII as a user's folder may be, removed afterwards.
class WebView2Storage : public ::testing::Test {
protected:
    void SetUp() override {
        // The accented letters are written as UTF-8 bytes, so they do not depend on the encoding
        // of the source. A hex escape runs on as long as hex digits follow; here the next letters
        // are l and v, which end it.
        const std::string leaf = "clavora-wv2-\xc3\xa9l\xc3\xa8ve-" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        root_ = fs::temp_directory_path() / utf8_path(leaf);
        // Clears what a run that stopped before TearDown may have left, since the name is the same
        // each time.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The reverse of utf8_path, giving the UTF-8 text that the storage functions take.
    std::string root() const {
        const std::u8string text = root_.u8string();
        return std::string(reinterpret_cast<const char*>(text.data()), text.size());
    }
    // Binary mode keeps a line feed from becoming CR LF on Windows, which would change the byte
    // counts and contents compared below. The folder must exist already. The temporary stream
    // closes the file at the end of the statement, so the next step sees all of it.
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // Replaces a folder's files by these.
    static void fill(const std::string& folder, const std::map<std::string, std::string>& files) {
        fs::remove_all(utf8_path(folder));
        fs::create_directories(utf8_path(folder));
        for (const auto& [name, text] : files) write(utf8_path(folder) / name, text);
    }
    // A missing folder gives an empty map, just as an empty folder does; tests that care about the
    // difference ask fs::exists. Indexing the result with a name that is absent gives an empty
    // string, so a missing file shows up as a failed comparison.
    static std::map<std::string, std::string> contents(const std::string& folder) {
        std::map<std::string, std::string> out;
        if (!fs::exists(utf8_path(folder))) return out;
        for (const auto& e : fs::directory_iterator(utf8_path(folder))) {
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return out;
    }

    fs::path root_;
};

TEST_F(WebView2Storage, FolderIsInsideTheProfile) {
    const fs::path folder = utf8_path(core::webview2_storage_folder(root()));
    EXPECT_EQ(folder, root_ / "EBWebView" / "Default" / "Local Storage" / "leveldb");
}

TEST_F(WebView2Storage, CopiesAreKeptInTheProfileNotInWebView2sFolder) {
    const core::StorageFolders f = core::webview2_storage_folders(root());
    EXPECT_EQ(f.kind, core::StorageKind::WebView2);
    EXPECT_EQ(utf8_path(f.live), utf8_path(core::webview2_storage_folder(root())));
    // Each of these folders must sit directly under the profile, so that deleting EBWebView does
    // not take the copies with it. The restore test below depends on that.
    for (const std::string* copy : {&f.copy, &f.old, &f.fresh, &f.restore, &f.damaged})
        EXPECT_EQ(utf8_path(*copy).parent_path(), root_) << *copy;
}

TEST(LevelDbFiles, LevelDbsOwnFilesBelongInACopy) {
    // A numbered file needs digits before a known extension, a manifest needs digits after the
    // dash, and case matters. LOCK and both LOG files stay out.
    const std::map<std::string, bool> cases = {
        {"CURRENT", true},          {"MANIFEST-000001", true}, {"000003.log", true},   {"000005.ldb", true},
        {"000007.sst", true},       {"LOCK", false},           {"LOG", false},          {"LOG.old", false},
        {"MANIFEST-", false},       {"abc.log", false},        {".log", false},         {"000003.log.tmp", false},
        {"000003.txt", false},      {"current", false},
    };
    for (const auto& [name, belongs] : cases)
        EXPECT_EQ(core::belongs_in_copy(name, core::StorageKind::WebView2), belongs) << name;
}

TEST_F(WebView2Storage, InspectTellsHealthyMissingAndUnreadable) {
    const std::string folder = core::webview2_storage_folder(root());
    const std::map<std::string, std::string> healthy = {
        {"CURRENT", "MANIFEST-000001\n"}, {"MANIFEST-000001", "manifest"}, {"000003.log", "log"}};
    struct Case {
        const char* label;
        std::map<std::string, std::string> files;
        core::LiveStorage state;
    };
    using core::LiveStorage;
    // The healthy rows have a CURRENT that names a manifest which exists and is not empty; a log
    // file is not required. Files left without such a pair make the folder unreadable, while LOCK
    // and LOG alone count as no storage at all.
    const Case cases[] = {
        {"a whole database", healthy, LiveStorage::Healthy},
        {"CURRENT ending in CR LF", {{"CURRENT", "MANIFEST-000001\r\n"}, {"MANIFEST-000001", "m"}}, LiveStorage::Healthy},
        {"only LevelDB's lock and log", {{"LOCK", ""}, {"LOG", "opened"}}, LiveStorage::Missing},
        {"CURRENT names a manifest that is gone", {{"CURRENT", "MANIFEST-000009\n"}, {"MANIFEST-000001", "m"}}, LiveStorage::Unreadable},
        {"an empty manifest", {{"CURRENT", "MANIFEST-000001\n"}, {"MANIFEST-000001", ""}}, LiveStorage::Unreadable},
        {"CURRENT holds no manifest name", {{"CURRENT", "\x89PNG"}, {"000003.log", "log"}}, LiveStorage::Unreadable},
        {"tables without CURRENT", {{"000005.ldb", "table"}, {"MANIFEST-000001", "m"}}, LiveStorage::Unreadable},
    };
    // Must come before the first fill, because SetUp creates only the root and this checks a
    // folder that does not exist.
    EXPECT_EQ(core::inspect_storage(folder, core::StorageKind::WebView2), LiveStorage::Missing) << "no folder";
    fs::create_directories(utf8_path(folder));
    EXPECT_EQ(core::inspect_storage(folder, core::StorageKind::WebView2), LiveStorage::Missing) << "an empty folder";
    for (const auto& c : cases) {
        fill(folder, c.files);
        EXPECT_EQ(core::inspect_storage(folder, core::StorageKind::WebView2), c.state) << c.label;
    }

    // Only the files of a copy count, not LevelDB's lock and log, nor a folder inside.
    fill(folder, healthy);
    write(utf8_path(folder) / "LOG", std::string(5000, 'x'));
    fs::create_directories(utf8_path(folder) / "lost");
    write(utf8_path(folder) / "lost" / "000009.ldb", std::string(7000, 'x'));
    // CURRENT holds 15 letters and a line feed, 16 bytes; the manifest has 8 and the log 3, 27 in
    // all. The 5000 and 7000 bytes written above would stand out if they were counted.
    EXPECT_EQ(core::storage_bytes(folder, core::StorageKind::WebView2), 16u + 8u + 3u);
}

TEST_F(WebView2Storage, TheCopyIsTakenAndPutBackWithTheProfileGone) {
    const core::StorageFolders f = core::webview2_storage_folders(root());
    fill(f.live, {{"CURRENT", "MANIFEST-000001\n"}, {"MANIFEST-000001", "manifest one"}, {"000003.log", "log one"},
                  {"LOCK", ""}, {"LOG", "LevelDB's own"}});
    // An empty optional means success; otherwise it holds a value that tells of the failure.
    ASSERT_EQ(core::take_copy(f), std::nullopt);
    const std::map<std::string, std::string> one = {
        {"CURRENT", "MANIFEST-000001\n"}, {"MANIFEST-000001", "manifest one"}, {"000003.log", "log one"}};
    EXPECT_EQ(contents(f.copy), one);
    EXPECT_EQ(core::last_good_copy(f), f.copy);
    EXPECT_TRUE(core::copy_time(f.copy, f.kind).has_value());

    // The live folder damaged: the copy goes back, the damaged files are kept aside.
    fill(f.live, {{"CURRENT", "MANIFEST-000009\n"}, {"000003.log", "log two"}});
    ASSERT_EQ(core::restore_copy(f, f.copy), std::nullopt);
    EXPECT_EQ(contents(f.live), one);
    EXPECT_EQ(contents(f.damaged)["CURRENT"], "MANIFEST-000009\n");
    EXPECT_EQ(contents(f.copy), one);

    // WebView2's whole profile folder deleted: the folders above the live one come back too.
    fs::remove_all(root_ / "EBWebView");
    // There is no live folder to keep aside this time, and its parent folders are gone too, yet
    // the restore must succeed. The intermediate restore folder must not remain afterwards.
    ASSERT_EQ(core::restore_copy(f, f.copy), std::nullopt);
    EXPECT_EQ(contents(f.live), one);
    EXPECT_FALSE(fs::exists(utf8_path(f.restore)));
}

// What the shells do around the web view's life, on WebView2's folders (the
// steps are the same for WebKit's).
class StorageStart : public WebView2Storage {
protected:
    void SetUp() override {
        // The base must run first, because root() is only set there.
        WebView2Storage::SetUp();
        f = core::webview2_storage_folders(root());
    }
    // The marker goes into the log file to tell generations apart. Passing another manifest name
    // makes the storage unreadable, since CURRENT then names a file that is not written.
    void leveldb(const std::string& marker, const std::string& manifest = "MANIFEST-000001") {
        fill(f.live, {{"CURRENT", manifest + "\n"}, {"MANIFEST-000001", "m"}, {"000003.log", marker}});
    }
    // The same chain as a real start. Passing no free space means unknown, so the result does not
    // depend on how full the test machine's disk is.
    core::StartSteps start() {
        const auto found = core::look_at_storage(f, std::nullopt);
        return core::carry_out_start(core::plan_start(found.facts), f, found.good_copy);
    }
    core::StorageFolders f;
};

TEST_F(StorageStart, EachStepIsCarriedOutAndTold) {
    leveldb("one");
    auto steps = start();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(steps.messages.empty()) << steps.messages.front();
    EXPECT_EQ(contents(f.copy)["000003.log"], "one") << "healthy files are copied at start";

    leveldb("two", "MANIFEST-000009");
    steps = start();
    ASSERT_TRUE(steps.restored_from.has_value());
    ASSERT_EQ(steps.messages.size(), 1u);
    EXPECT_EQ(steps.messages[0], "progress was restored from the copy of " + *steps.restored_from);
    // Reading "one" again shows that the live files came from the copy made by the first start,
    // not from the damaged "two".
    EXPECT_EQ(contents(f.live)["000003.log"], "one");

    // Without a copy the same damage leads to setting aside instead of restoring. The damaged
    // folder then holds "three", replacing the "two" kept there by the restore before.
    fs::remove_all(utf8_path(f.copy));
    leveldb("three", "MANIFEST-000009");
    steps = start();
    EXPECT_FALSE(steps.restored_from.has_value());
    ASSERT_EQ(steps.messages.size(), 1u);
    EXPECT_EQ(steps.messages[0], "the stored progress could not be read; it was moved to " + f.damaged);
    EXPECT_EQ(contents(f.damaged)["000003.log"], "three");
    EXPECT_FALSE(fs::exists(utf8_path(f.live)));

    // A step that fails is told with the system's words, and nothing else is done.
    core::StartPlan copy_only;
    // The live folder was just moved away, so there is nothing to copy and the step must fail. The
    // plan is written by hand because plan_start would not ask for a copy of missing files.
    copy_only.take_copy = true;
    steps = core::carry_out_start(copy_only, f, std::nullopt);
    ASSERT_EQ(steps.messages.size(), 1u);
    // Only the start is compared, as the rest is the system's own wording.
    EXPECT_EQ(steps.messages[0].rfind("cannot copy the progress: ", 0), 0u) << steps.messages[0];
}

TEST_F(StorageStart, ANearlyFullDiskLeavesTheFilesUnopenedAndSaysSo) {
    leveldb("one", "MANIFEST-000009");  // damaged: with room, it would be moved aside
    const auto startup = core::start_storage(f, 1024, "C:\\profile");
    EXPECT_FALSE(startup.open_storage);
    // CURRENT has 16 bytes, the manifest "m" has 1 and the log "one" has 3. With these 20 bytes
    // the margin in the message is 16 MiB + 40 = 16777256 bytes.
    EXPECT_EQ(startup.stored_bytes, 16u + 1u + 3u);
    ASSERT_EQ(startup.messages.size(), 1u);
    EXPECT_EQ(startup.messages[0], "the disk is almost full (1024 bytes free, " +
                                       std::to_string(core::safe_margin(startup.stored_bytes)) +
                                       " needed): progress is left untouched on disk for this run (C:\\profile)");
    EXPECT_EQ(contents(f.live)["000003.log"], "one");
    EXPECT_FALSE(fs::exists(utf8_path(f.damaged)));

    // With room the same files are moved aside, and the line about the disk goes.
    const auto roomy = core::start_storage(f, std::nullopt, "C:\\profile");
    EXPECT_TRUE(roomy.open_storage);
    ASSERT_EQ(roomy.messages.size(), 1u);
    EXPECT_EQ(roomy.messages[0].rfind("the stored progress could not be read", 0), 0u) << roomy.messages[0];
}

TEST_F(StorageStart, TheCopyAtCloseIsTakenOnlyWhenSafe) {
    leveldb("one");
    ASSERT_EQ(core::take_copy(f), std::nullopt);
    leveldb("two");
    struct Case {
        const char* label;
        std::optional<std::uint64_t> free_bytes;
        bool space_was_low;
        const char* copied;
    };
    // The order matters: the copy holds "one" and the live files "two", so the first two rows must
    // leave the copy alone before the last one replaces it.
    const Case cases[] = {
        {"the disk was low during the run", 1ull << 40, true, "one"},
        {"too little room now", 1024, false, "one"},
        {"room, and the system cannot say how much", std::nullopt, false, "two"},
    };
    for (const auto& c : cases) {
        // Skipping the copy is not an error, so the result is empty either way; only the contents
        // of the copy show what happened.
        EXPECT_EQ(core::copy_at_close(f, c.free_bytes, c.space_was_low, no_pause), std::nullopt) << c.label;
        EXPECT_EQ(contents(f.copy)["000003.log"], c.copied) << c.label;
    }
    fs::remove_all(utf8_path(f.live));
    EXPECT_EQ(core::copy_at_close(f, std::nullopt, false, no_pause), std::nullopt) << "nothing live: the copy stays";
    EXPECT_EQ(contents(f.copy)["000003.log"], "two");
}

}  // namespace
}  // namespace clavora
