#include "core/shell_info.hpp"

#include <gtest/gtest.h>

#include <string>

namespace clavora {
namespace {

TEST(JsString, EscapesWhatWouldEndTheLiteralOrTheLine) {
    struct Case {
        std::string text, literal;
    };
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

TEST(ShellInfoScript, DefinesAFrozenObjectWithBothFields) {
    EXPECT_EQ(core::shell_info_script({"/d/org.zerin.clavora", std::nullopt}),
              R"js(window.clavoraShell = Object.freeze({dataFolder: "/d/org.zerin.clavora", storageProblem: null});)js");
    EXPECT_EQ(core::shell_info_script({"/it's \"here\"", "the disk is full (No space left on device)"}),
              R"js(window.clavoraShell = Object.freeze({dataFolder: "/it's \"here\"", storageProblem: "the disk is full (No space left on device)"});)js");
}

}  // namespace
}  // namespace clavora
