/*
 * Tests how a request path is turned into an entry of a compressed asset table, with its body and
 * content type. A path is percent-decoded and looked up as it stands, then with ".html", then with
 * "/index.html", and at last answered with the main page. An entry that does not decompress to its
 * stated size counts as missing at its step, so the search goes on. The tests run from the whole
 * answer down to decoding, typing and decompression, and end with random and very long paths
 * against the same table.
 */
#include "core/resolve.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "test_table.hpp"

namespace clavora {
namespace {

using namespace std::string_literals;
using testing::Damage;
using testing::TestFile;
using testing::TestTable;

const std::string kPage = "<!doctype html>\n<html lang=\"en\"><head><title>Clavora</title></head><body></body></html>\n";
// The s suffix keeps the zero bytes; as a plain literal the text would end at the first one. The
// filler after each signature only gives the file some length.
const std::string kPng = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s + std::string(40, '\x07');
const std::string kJpeg = "\xFF\xD8\xFF\xE0\0\x10JFIF"s + std::string(40, '\x11');
const std::string kWebp = "RIFF\x24\0\0\0WEBPVP8 "s + std::string(40, '\x22');
const std::string kIco = "\0\0\1\0\1\0\x10\x10"s + std::string(40, '\x01');
const std::string kMp3 = "ID3\x04\0\0\0\0\0\0"s + std::string(40, '\x33');

std::string story_index() {
    std::string s = "[{\"name\":\"Alice\",\"pad\":\"";
    // Pads the text to exactly 14600 bytes: 24 bytes of opening, 14573 of filler and the 3 closing
    // bytes, which the "- 3" leaves room for.
    s += std::string(14600 - s.size() - 3, 'x');
    s += "\"}]";
    return s;
}

// Modelled on the real table: page, hashed script and stylesheet, story
// files, pictures, sounds, the two web-server files, plus two pages that
// exercise the ".html" and "/index.html" fallbacks.
const TestTable& site() {
    // Built once, at first use, and shared by the tests that call site(); being const, it cannot
    // be changed by one test for the next.
    static const TestTable table({
        {"/index.html", kPage},
        {"/assets/index-DslLmVcb.js", "const a = 1;\nexport default a;\n"},
        {"/assets/index-CtDvF8vA.css", "body{margin:0}\n"},
        {"/storyfiles/story.json", story_index()},
        {"/storyfiles/alice-in-wonderland.json", "{\"chapters\":[]}"},
        {"/storyfiles/images/alice.jpg", kJpeg},
        {"/storyfiles/images/beast.webp", kWebp},
        {"/star.png", kPng},
        {"/favicon.ico", kIco},
        {"/wrong-key-press.mp3", kMp3},
        {"/robots.txt", "User-agent: *\nAllow: /\n"},
        {"/.htaccess", "RewriteEngine On\nRewriteRule . /index.html [L]\n"},
        {"/about.html", "<!DOCTYPE html><title>About</title>"},
        {"/docs/index.html", "<html><title>Docs</title></html>"},
    });
    return table;
}

struct ResolveCase {
    std::string path;
    std::string key;  // entry expected to answer
    std::string type;
};

TEST(Resolution, AnswersTheExpectedEntryWithItsType) {
    // The key tells which step answered. "/about" has no entry of its own and finds "/about.html";
    // "/docs" fails that step too and finds "/docs/index.html"; "/level/3" fails all three and
    // gets the page. "/star.png%3Fv=1" decodes to a name with a question mark in it, which is no
    // key, so it gets the page as well.
    const ResolveCase cases[] = {
        // the page, directly, through the fallbacks, and for the UI's routes
        {"/", "/index.html", "text/html"}, {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"}, {"/index", "/index.html", "text/html"},
        {"/level/3", "/index.html", "text/html"}, {"/stories", "/index.html", "text/html"},
        {"/stories/alice-in-wonderland/2", "/index.html", "text/html"},
        {"/stories/alice-in-wonderland/2/", "/index.html", "text/html"},
        {"/about", "/about.html", "text/html"}, {"/docs", "/docs/index.html", "text/html"},
        {"/docs/", "/docs/index.html", "text/html"},
        // files by exact path, typed by content first and name second
        {"/assets/index-DslLmVcb.js", "/assets/index-DslLmVcb.js", "text/javascript"},
        {"/assets/index-CtDvF8vA.css", "/assets/index-CtDvF8vA.css", "text/css"},
        {"/storyfiles/story.json", "/storyfiles/story.json", "application/json"},
        {"/storyfiles/story.json/", "/storyfiles/story.json", "application/json"},
        {"/storyfiles/images/alice.jpg", "/storyfiles/images/alice.jpg", "image/jpeg"},
        {"/storyfiles/images/beast.webp", "/storyfiles/images/beast.webp", "image/webp"},
        {"/star.png", "/star.png", "image/png"},
        {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
        {"/wrong-key-press.mp3", "/wrong-key-press.mp3", "audio/mpeg"},
        {"/robots.txt", "/robots.txt", "text/plain"}, {"/.htaccess", "/.htaccess", "text/html"},
        // percent-decoding happens before the lookup; keys keep their case
        {"/star%2Epng", "/star.png", "image/png"}, {"/star%2epng", "/star.png", "image/png"},
        {"/%73tar.png", "/star.png", "image/png"}, {"/STAR.PNG", "/index.html", "text/html"},
        {"star.png", "/star.png", "image/png"},
        // a missing file gets the page, typed as a page whatever its name says
        {"/storyfiles/missing.json", "/index.html", "text/html"},
        {"/assets/missing.css", "/index.html", "text/html"},
        {"/missing.png", "/index.html", "text/html"},
        // malformed or hostile forms end at the page
        {"//", "/index.html", "text/html"}, {"/%2F", "/index.html", "text/html"},
        {"/star%00.png", "/index.html", "text/html"}, {"/%00", "/index.html", "text/html"},
        {"/%", "/index.html", "text/html"}, {"/%zz", "/index.html", "text/html"},
        {"/%4", "/index.html", "text/html"},
        {"/storyfiles/../star.png", "/index.html", "text/html"},
        {"/..%2F..%2Fetc%2Fpasswd", "/index.html", "text/html"},
        {"/..\\..\\etc\\passwd", "/index.html", "text/html"},
        {"\\star.png", "/index.html", "text/html"},
        {"/%C3%A9t%E9\xFF\xFE", "/index.html", "text/html"},
        {"/assets/", "/index.html", "text/html"},
        {"/star.png%3Fv=1", "/index.html", "text/html"}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto answer = core::answer_request(site().table(), c.path);
        // A path without an entry is still answered with 200, because the UI's own routes, such as
        // "/level/3", reach the table in the same way.
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.key, c.key);
        EXPECT_EQ(answer.content_type, c.type);
        // Comparing inside EXPECT_TRUE keeps large or binary bodies out of the failure message.
        EXPECT_TRUE(answer.body == site().content_of(c.key));
    }
}

struct DecodeCase {
    std::string in, out;
};

TEST(PercentDecode, DecodesValidEscapesAndKeepsEverythingElse) {
    // An escape needs two hex digits. In "%%41" the first "%" is followed by "%4", so it stays and
    // only "%41" becomes "A". A plus sign is not turned into a space.
    const DecodeCase cases[] = {
        {"%41", "A"},       {"%2e%2E", ".."}, {"%", "%"},        {"%4", "%4"},          {"%zz", "%zz"},
        {"%%41", "%A"},     {"%00", "\0"s},   {"a+b", "a+b"},    {"%C3%A9", "\xC3\xA9"}, {"%e9", "\xE9"},
        {"/a%2Fb", "/a/b"}, {"%4g%41", "%4gA"}, {"100%", "100%"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(core::percent_decode(c.in), c.out) << c.in;
}

struct TypeCase {
    std::string name;
    std::string content;
    std::string type;
};

TEST(ContentType, LeadingBytesFirstThenExtension) {
    // Rows named "data.json" show when content counts as a page: the tag must be followed by ">"
    // or a space, so "<html" at the end of the data and "<html" before a line break are left to
    // the extension. Rows named "x" have no extension to help, so their type has to come from the
    // signature. Near the end, "DATA.JSON" shows that the case of an extension does not matter,
    // and "folder.d/file" that a dot in a folder name makes no extension.
    const TypeCase cases[] = {
        // pages: after white space, one of the opening tags, any case, then ">" or a space
        {"index.html", "<!DOCTYPE html>\n<html>", "text/html"},
        {"data.json", " \t\r\n<html lang=en>", "text/html"},
        {"data.json", "<HTML>", "text/html"},
        {"notes.txt", "<p>hello", "text/html"},
        {"data.json", "<!-- note -->", "text/html"},
        {"data.json", "<htmlx>", "application/json"},
        {"data.json", "<!doctype htmlish>", "application/json"},
        {"data.json", "<html", "application/json"},
        {"data.json", "<html\n>", "application/json"},
        // ".svg" goes by name even when the bytes look like something else
        {"icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
        {"icon.svg", "<html>", "image/svg+xml"},
        {"icon.svg", "\x89PNG\r\n\x1A\n", "image/svg+xml"},
        // signatures win over the name
        {"cover.bin", "\xFF\xD8\xFF\xDB", "image/jpeg"},
        {"x.json", "\x89PNG\r\n\x1A\n....", "image/png"},
        {"x", "GIF89a....", "image/gif"},
        {"x", "GIF87a....", "image/gif"},
        {"x", "RIFF\x10\0\0\0WEBPVP8L"s, "image/webp"},
        {"x", "RIFF\x10\0\0\0WAVEfmt "s, "audio/wav"},
        {"x", "\0\0\1\0\3\0"s, "image/vnd.microsoft.icon"},
        {"x", "ID3\x03\0"s, "audio/mpeg"},
        {"x", "\xFF\xFB\x90\x64", "audio/mpeg"},
        {"x", "\xFF\xF3\x90\x64", "audio/mpeg"},
        {"x", "OggS\0\2"s, "audio/ogg"},
        {"x", "wOF2\0\1\0\0"s, "font/woff2"},
        {"x", "wOFF\0\1\0\0"s, "font/woff"},
        {"x", "\0\1\0\0\0\x10"s, "font/ttf"},
        {"x", "OTTO\0\x10"s, "font/otf"},
        // nothing recognised: the extension table, and "text/html" for the rest
        {"style.css", "body{}", "text/css"},
        {"app.js", "export {}", "text/javascript"},
        {"story.json", "{\"a\":1}", "application/json"},
        {"robots.txt", "User-agent: *", "text/plain"},
        {"page.html", "plain words", "text/html"},
        {"favicon.ico", "not an icon", "image/vnd.microsoft.icon"},
        {"DATA.JSON", "{}", "application/json"},
        {".htaccess", "RewriteEngine On", "text/html"},
        {"README", "words", "text/html"},
        {"folder.d/file", "words", "text/html"},
        {"font.woff2", "not a font", "text/html"},
        {"empty.css", "", "text/css"},
        {"short.js", "\xFF", "text/javascript"},
        {"adts.js", "\xFF\xF1\x50\x80", "text/javascript"},  // AAC frame sync is not MP3
        {"jpegish.js", "\xFF\xD8", "text/javascript"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::content_type_for(c.name, c.content), c.type) << c.name;
}

TEST(DamagedEntry, CountsAsMissingAtItsStep) {
    for (Damage damage : {Damage::Truncated, Damage::Garbage, Damage::Empty, Damage::SizeTooLarge,
                          Damage::SizeTooSmall, Damage::TrailingBytes}) {
        // Prints the kind of damage as its enum number, since the loop repeats the same three
        // paths for each kind.
        SCOPED_TRACE(static_cast<int>(damage));
        // Each damaged entry sits at a different step of the search: "/guide" at the exact path,
        // "/manual.html" at the ".html" step, and "/data.json" at the exact path with only the
        // page left after it.
        const TestTable table({
            {"/index.html", kPage},
            {"/guide", "guide text, damaged", damage},
            {"/guide.html", "<html>guide</html>"},
            {"/manual.html", "<html>damaged manual</html>", damage},
            {"/manual/index.html", "<html>manual</html>"},
            {"/data.json", "{\"damaged\":true}", damage},
        });
        struct Case {
            const char* path;
            const char* key;
        };
        for (const Case c : {Case{"/guide", "/guide.html"}, Case{"/manual", "/manual/index.html"},
                             Case{"/data.json", "/index.html"}}) {
            const auto answer = core::answer_request(table.table(), c.path);
            EXPECT_EQ(answer.status, 200) << c.path;
            // A damaged entry must not end the search: "/manual" skips "/manual.html" and is
            // answered by "/manual/index.html".
            EXPECT_EQ(answer.key, c.key) << c.path;
            EXPECT_EQ(answer.body, table.content_of(c.key)) << c.path;
        }
    }
}

TEST(DamagedEntry, DamagedPageGivesNotFound) {
    const TestTable table({{"/index.html", kPage, Damage::Truncated}, {"/robots.txt", "User-agent: *"}});
    for (const char* path : {"/", "/index.html", "/level/3", "/missing.json"}) {
        const auto answer = core::answer_request(table.table(), path);
        // The page is the last step, so when it is damaged nothing is left to answer with. This
        // holds for "/missing.json" as much as for "/" itself.
        EXPECT_EQ(answer.status, 404) << path;
        EXPECT_TRUE(answer.body.empty()) << path;
    }
    // The damage stays local: an intact entry in the same table is still served.
    EXPECT_EQ(core::answer_request(table.table(), "/robots.txt").status, 200);
}

TEST(DecompressEntry, GivesExactBytesOnlyForIntactStreams) {
    // 5023 bytes with a long run and a zero byte, so a result that stops at the first zero would
    // not compare equal.
    const std::string content = "line one\nline two\n" + std::string(5000, 'z') + "\0tail"s;
    const TestTable table({
        {"/ok", content},
        {"/empty", ""},
        {"/truncated", content, Damage::Truncated},
        {"/garbage", content, Damage::Garbage},
        {"/nothing", content, Damage::Empty},
        {"/longer", content, Damage::SizeTooLarge},
        {"/shorter", content, Damage::SizeTooSmall},
        {"/trailing", content, Damage::TrailingBytes},
    });
    EXPECT_EQ(core::decompress_entry(*table.table().find("/ok")), content);
    // An intact entry of length zero gives an empty value, not nullopt; comparing with "" would
    // fail if there were no value.
    EXPECT_EQ(core::decompress_entry(*table.table().find("/empty")), "");
    for (const char* key : {"/truncated", "/garbage", "/nothing", "/longer", "/shorter", "/trailing"})
        EXPECT_FALSE(core::decompress_entry(*table.table().find(key)).has_value()) << key;
}

// Random and hostile paths: every answer is a table entry, byte for byte.
TEST(HostilePaths, AlwaysAnswerATableEntry) {
    const auto& t = site();
    // The set holds views, not copies, which works because the table behind site() lives until the
    // program ends.
    std::set<std::string_view> keys;
    for (const auto& f : t.files()) keys.insert(f.key);

    auto check = [&](const std::string& path) {
        const auto answer = core::answer_request(t.table(), path);
        // A failed ASSERT in the lambda ends only this check; the loops below carry on with the
        // next path.
        ASSERT_EQ(answer.status, 200);
        ASSERT_TRUE(keys.count(answer.key)) << answer.key;
        ASSERT_EQ(answer.body, t.content_of(answer.key));
        ASSERT_FALSE(answer.content_type.empty());
    };

    // Pieces are joined at random, so "%" followed by "%2E" or "%25" yields broken and nested
    // escapes, and some paths hit real keys.
    const std::string pieces[] = {"/",  ".",    "..", "%",   "%2", "%2E", "%2F", "%00", "%ZZ", "\\",
                                  "\0"s, "\xFF", "\xC3", "é",  "?",  "#",   " ",   "star", "png", "index",
                                  "html", "json", "assets", "storyfiles", "/index.html", "/star.png", "%25"};
    // A fixed seed, so a failing path comes up again on the next run.
    std::mt19937 rng(20240607);
    // Both bounds are inclusive, hence size - 1; a length of 0 also tries the empty path.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1), length(0, 24);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 20000; ++i) {
        std::string path;
        const std::size_t n = length(rng);
        for (std::size_t k = 0; k < n; ++k) {
            // Every fifth piece is a raw byte, which brings in values that the list lacks; with at
            // most 24 pieces that is up to four per path.
            if (k % 5 == 4) path += static_cast<char>(byte(rng));
            else path += pieces[pick(rng)];
        }
        check(path);
    }
    // One mebibyte of a plain name, then the same amount of "%" signs, none of which starts a
    // valid escape.
    check(std::string(1 << 20, 'a'));
    check(std::string(1, '/').append(1 << 20, '%'));
    std::string dots;
    for (int i = 0; i < 100000; ++i) dots += "../";
    check(dots + "etc/passwd");
    std::string escapes;
    // Each round adds nine bytes that decode to "../", so 900000 bytes shrink to the same 300000
    // bytes of dots and slashes as above.
    for (int i = 0; i < 100000; ++i) escapes += "%2e%2e%2f";
    check(escapes);
}

}  // namespace
}  // namespace clavora
