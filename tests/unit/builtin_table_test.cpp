// The table compiled into the executable against the UI build folder it was
// packed from: every file answered byte for byte, and nothing else in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "core/builtin.hpp"
#include "core/resolve.hpp"

namespace clavora {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings untranslated on Windows, which a byte for byte comparison needs.
// A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Requests are URL paths, so every byte outside the unreserved set is escaped.
std::string url_path(std::string_view key) {
    // Each escaped byte becomes two hex digits, high half first: a space, 0x20, gives "%20".
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : key) {
        // Where char is signed, bytes from 0x80 up are negative and would index hex out of bounds
        // without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~' || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Maps table keys to files on disk. A key is "/" plus the path relative to the build folder with
// forward slashes on every platform, so css/a.css becomes "/css/a.css". Directories get no key,
// and linked directories are walked too.
std::map<std::string, fs::path> dist_files() {
    const fs::path dist = CLAVORA_TEST_DIST_DIR;
    std::map<std::string, fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dist, fs::directory_options::follow_directory_symlink))
        if (e.is_regular_file()) files[std::string(1, '/').append(fs::relative(e.path(), dist).generic_string())] = e.path();
    return files;
}

TEST(BuiltinTable, HoldsExactlyTheFilesOfTheUiBuild) {
    std::set<std::string> in_table, on_disk;
    for (const auto& e : core::builtin_assets().entries) in_table.insert(std::string(e.key));
    for (const auto& [key, path] : dist_files()) on_disk.insert(key);
    // Comparing whole sets catches both a file missing from the table and an entry whose file is
    // gone.
    EXPECT_EQ(in_table, on_disk) << "the table is stale: rebuild after the UI build";
    // Two empty sets would compare equal, so this also proves that the page itself is present.
    EXPECT_TRUE(in_table.count("/index.html"));
}

TEST(BuiltinTable, AnswersEveryFileByteForByteWithItsType) {
    // Expected types by extension for the kinds of file the UI build holds.
    const std::map<std::string, std::string> types = {
        {"html", "text/html"},  {"js", "text/javascript"}, {"css", "text/css"},
        {"json", "application/json"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
        {"webp", "image/webp"}, {"png", "image/png"},      {"ico", "image/vnd.microsoft.icon"},
        {"mp3", "audio/mpeg"},  {"woff2", "font/woff2"},   {"woff", "font/woff"},
        {"txt", "text/plain"},  {"svg", "image/svg+xml"},  {"htaccess", "text/html"},
    };
    const auto& table = core::builtin_assets();
    for (const auto& [key, path] : dist_files()) {
        SCOPED_TRACE(key);
        const auto answer = core::answer_request(table, url_path(key));
        ASSERT_EQ(answer.status, 200);
        // Unknown paths are answered 200 with /index.html as well, so the status alone would not
        // show that this file was found.
        EXPECT_EQ(answer.key, key);
        // A plain true/false check keeps a mismatch from printing entire images or audio files
        // into the log.
        EXPECT_TRUE(answer.body == read_file(path)) << "served bytes differ from the file";
        const auto dot = key.rfind('.');
        if (dot == std::string::npos) continue;
        // The extension is what follows the last dot, so "/.htaccess" is looked up as "htaccess".
        // Extensions outside the map skip only the type check; their bytes have been compared by
        // then.
        if (auto it = types.find(key.substr(dot + 1)); it != types.end()) {
            EXPECT_EQ(answer.content_type, it->second);
        }
    }
}

TEST(BuiltinTable, UnknownRoutesGetThePage) {
    const auto& table = core::builtin_assets();
    const auto page = core::answer_request(table, "/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html");
    // Even a missing .json file gets the page with status 200 and type text/html, so a caller
    // cannot detect absence from the status.
    for (const char* path : {"/level/3", "/stories", "/stories/alice-in-wonderland/2/", "/storyfiles/nope.json"}) {
        const auto answer = core::answer_request(table, path);
        EXPECT_EQ(answer.status, 200) << path;
        EXPECT_EQ(answer.key, "/index.html") << path;
        EXPECT_EQ(answer.content_type, "text/html") << path;
        EXPECT_TRUE(answer.body == page.body) << path;
    }
}

}  // namespace
}  // namespace clavora
