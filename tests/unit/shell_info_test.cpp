/*
 * Pins the JavaScript that hands facts about the program to the page. js_string turns bytes into a
 * quoted literal, and shell_info_script sets such literals, numbers, booleans and nulls into one
 * frozen object, then dispatches an event for a page already running. The comparisons are exact,
 * so a change of field order, spacing or escaping fails here.
 */
#include "core/shell_info.hpp"

#include <gtest/gtest.h>

#include <string>

namespace clavora {
namespace {

TEST(JsString, EscapesWhatWouldEndTheLiteralOrTheLine) {
    struct Case {
        std::string text, literal;
    };
    // The case with a NUL gives its length, 3 + 1 + 4 + 1 + 3 + 1 = 13, or the text would end at
    // "nul". Its literal is split after \x07 because a hex escape would also take in the d and e
    // of "del".
    const Case cases[] = {
        {"/home/ann/.local/share/org.zerin.clavora", R"js("/home/ann/.local/share/org.zerin.clavora")js"},
        {R"js(a"b\c)js", R"js("a\"b\\c")js"},
        {"line\nbreak\r\ttab", R"js("line\nbreak\r\ttab")js"},
        {std::string("nul\0bell\x07" "del\x7f", 13), R"js("nul\u0000bell\u0007del\u007f")js"},
        {"</script><!--", R"js("</script><!--")js"},
        {"Zoë \xe2\x80\xa8 \xe2\x80\xa9 \xe2\x80\xa6", "\"Zo\xc3\xab \\u2028 \\u2029 \xe2\x80\xa6\""},
        {"\xe2\x80", "\"\xe2\x80\""},  // a cut-off sequence is passed on, never read past the end
        {"", R"js("")js"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::js_string(c.text), c.literal) << c.text;
}

TEST(ShellInfoScript, DefinesAFrozenObjectAndTellsTheRunningPage) {
    const std::string tell = R"js( window.dispatchEvent(new Event("clavora-shell"));)js";
    core::ShellInfo plain;
    plain.data_folder = "/d/org.zerin.clavora";
    EXPECT_EQ(core::shell_info_script(plain),
              R"js(window.clavoraShell = Object.freeze({dataFolder: "/d/org.zerin.clavora", storageProblem: null, storageOff: false, lowDiskFree: null, restoredFrom: null, restoredValues: null, savesDownloads: false});)js" +
                  tell);
    core::ShellInfo full;
    full.data_folder = "/it's \"here\"";
    full.storage_problem = "the disk is full (No space left on device)";
    full.storage_off = true;
    full.low_disk_free = 12288;
    full.restored_from = "2026-12-16T22:39:00Z";
    // Parsed as JSON, "__proto__" becomes an ordinary key; in an object literal it would set the
    // prototype. The map sorts its keys, which fixes their order in the script.
    full.restored_values = std::map<std::string, std::size_t>{{"typingProgress", 218}, {"__proto__", 3}, {"a\"b", 0}};
    full.saves_downloads = true;
    EXPECT_EQ(core::shell_info_script(full),
              R"js(window.clavoraShell = Object.freeze({dataFolder: "/it's \"here\"", storageProblem: "the disk is full (No space left on device)", storageOff: true, lowDiskFree: 12288, restoredFrom: "2026-12-16T22:39:00Z", restoredValues: JSON.parse("{\"__proto__\":3,\"a\\\"b\":0,\"typingProgress\":218}"), savesDownloads: true});)js" +
                  tell);
}

}  // namespace
}  // namespace clavora
