/*
 * Checks how a URI is split into parts and what the app does with a navigation to it. The first
 * test pins the parsed scheme, host, port and path, and the texts that are refused. The second
 * gives the app's own origin, a target and whether a new window was asked for, and expects one of
 * four verdicts: allow, ignore, open in the browser or download. It runs with both a custom scheme
 * and a local http server as the origin.
 */
#include "core/uri.hpp"

#include <gtest/gtest.h>

#include <string>

namespace clavora {
namespace {

using V = core::NavigationVerdict;

TEST(ParseUri, SplitsOriginAndRawPath) {
    struct Case {
        std::string uri, scheme, host;
        int port;
        std::string path;
    };
    // Scheme and host are lowercased, but the path keeps its case and its percent escapes, and
    // loses the query and fragment. User information is dropped from the host. The port is -1
    // where none is known; https without one gives 443.
    const Case cases[] = {
        {"clavora://localhost/", "clavora", "localhost", -1, "/"},
        {"clavora://localhost", "clavora", "localhost", -1, ""},
        {"clavora://localhost/star%2Epng?x=1#top", "clavora", "localhost", -1, "/star%2Epng"},
        {"CLAVORA://LocalHost/Level/3", "clavora", "localhost", -1, "/Level/3"},
        {"http://127.0.0.1:5173/", "http", "127.0.0.1", 5173, "/"},
        {"https://user:pw@Example.com/a", "https", "example.com", 443, "/a"},
        {"http://[::1]:8080/x", "http", "[::1]", 8080, "/x"},
        {"mailto:someone@example.com", "mailto", "", -1, "someone@example.com"},
        {"file:///etc/passwd", "file", "", -1, "/etc/passwd"},
    };
    for (const auto& c : cases) {
        const auto p = core::parse_uri(c.uri);
        // Stops the test here on failure, since the lines below dereference the optional.
        ASSERT_TRUE(p.has_value()) << c.uri;
        EXPECT_EQ(p->scheme, c.scheme) << c.uri;
        EXPECT_EQ(p->host, c.host) << c.uri;
        EXPECT_EQ(p->port, c.port) << c.uri;
        EXPECT_EQ(p->path, c.path) << c.uri;
    }
    // In order: no text, no scheme, an empty scheme, a scheme starting with a digit, a port above
    // 65535, a port that is not a number, and an unclosed IPv6 bracket.
    for (const char* bad : {"", "/relative/path", ":nothing", "1http://x/", "http://host:99999/", "http://host:8x/",
                            "http://[::1/"})
        EXPECT_FALSE(core::parse_uri(bad).has_value()) << bad;
}

TEST(Navigation, StaysInsideTheOriginAndSendsTheWebToTheBrowser) {
    struct Case {
        std::string origin, target;
        bool new_window;
        V verdict;
    };
    const std::string app = "clavora://localhost";
    const std::string dev = "http://127.0.0.1:5173";
    const Case cases[] = {
        {app, "clavora://localhost/", false, V::Allow},
        {app, "clavora://localhost/stories/alice/2", false, V::Allow},
        {app, "clavora://LOCALHOST/level/3", false, V::Allow},
        {app, "clavora://localhost/", true, V::Ignore},  // never a second window
        {app, "https://example.com/", false, V::OpenInBrowser},
        {app, "https://example.com/", true, V::OpenInBrowser},
        {app, "HTTP://example.com/x", true, V::OpenInBrowser},
        {app, "http://127.0.0.1:5173/", false, V::OpenInBrowser},
        {app, "clavora://evil/", false, V::Ignore},
        {app, "clavora://localhost.evil.com/", false, V::Ignore},
        {app, "file:///etc/passwd", false, V::Ignore},
        {app, "mailto:a@b.c", true, V::Ignore},
        {app, "javascript:alert(1)", false, V::Ignore},
        {app, "about:blank", false, V::Ignore},
        {app, "data:text/html,<p>x", false, V::Ignore},
        // the page's own blobs are its backups; anyone else's are not downloaded
        {app, "blob:clavora://localhost/0d2a", false, V::Download},
        {app, "blob:clavora://localhost/0d2a", true, V::Ignore},
        {app, "blob:https://example.com/0d2a", false, V::Ignore},
        {app, "blob:null/0d2a", false, V::Ignore},
        {app, "blob:", false, V::Ignore},
        {dev, "blob:http://127.0.0.1:5173/0d2a", false, V::Download},
        {app, "http:no-authority", false, V::Ignore},
        {app, "not a uri", false, V::Ignore},
        {dev, "http://127.0.0.1:5173/level/3", false, V::Allow},
        {dev, "http://127.0.0.1:5174/", false, V::OpenInBrowser},
        {dev, "http://localhost:5173/", false, V::OpenInBrowser},
        {dev, "clavora://localhost/", false, V::Ignore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::judge_navigation(c.origin, c.target, c.new_window), c.verdict) << c.origin << " -> " << c.target;
}

}  // namespace
}  // namespace clavora
