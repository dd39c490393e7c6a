#include "core/webview2_storage.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace clavora {
namespace {

namespace fs = std::filesystem;

fs::path utf8_path(const std::string& text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// A fresh folder under the system's temporary folder, named with letters beyond
// ASCII as a user's folder may be, removed afterwards.
class WebView2Storage : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string leaf = "clavora-wv2-\xc3\xa9l\xc3\xa8ve-" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        root_ = fs::temp_directory_path() / utf8_path(leaf);
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string root() const {
        const std::u8string text = root_.u8string();
        return std::string(reinterpret_cast<const char*>(text.data()), text.size());
    }
    static void write(const fs::path& file, std::size_t bytes) {
        std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    }

    fs::path root_;
};

TEST_F(WebView2Storage, FolderIsInsideTheProfile) {
    const fs::path folder = utf8_path(core::webview2_storage_folder(root()));
    EXPECT_EQ(folder, root_ / "EBWebView" / "Default" / "Local Storage" / "leveldb");
}

TEST_F(WebView2Storage, CountsTheFilesOfTheFolder) {
    const std::string folder = core::webview2_storage_folder(root());

    // Nothing there yet: a first start.
    auto state = core::inspect_webview2_storage(folder);
    EXPECT_EQ(state.live, core::LiveStorage::Missing);
    EXPECT_EQ(state.bytes, 0u);

    fs::create_directories(utf8_path(folder));
    state = core::inspect_webview2_storage(folder);
    EXPECT_EQ(state.live, core::LiveStorage::Missing) << "an empty folder holds no progress";

    write(utf8_path(folder) / "000003.log", 30000);
    write(utf8_path(folder) / "CURRENT", 16);
    write(utf8_path(folder) / "MANIFEST-000001", 41);
    fs::create_directories(utf8_path(folder) / "lost");  // a folder inside is not counted
    write(utf8_path(folder) / "lost" / "old.ldb", 5000);
    state = core::inspect_webview2_storage(folder);
    EXPECT_EQ(state.live, core::LiveStorage::Healthy);
    EXPECT_EQ(state.bytes, 30000u + 16u + 41u);
}

}  // namespace
}  // namespace clavora
