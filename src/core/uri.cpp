/*
 * Splits absolute URIs into scheme, host, port and path, and from those parts decides what happens
 * to an address the page wants to open. judge_navigation runs both the UI origin and the target
 * through parse_uri, compares them with same_origin and turns the outcome into a verdict; text
 * that does not parse ends in Ignore. Scheme and host are lowered while parsing, so every later
 * comparison is plain string equality.
 */
#include "core/uri.hpp"

#include <charconv>

namespace clavora::core {

namespace {

// Folds ASCII letters only, whatever the locale; other bytes pass through unchanged.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool scheme_char(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

int default_port(std::string_view scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return -1;
}

}  // namespace

std::optional<UriParts> parse_uri(std::string_view uri) {
    const auto colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    // A slash before the first colon, as in "/a:b", fails here, so a relative path is not taken
    // for a scheme.
    for (std::size_t i = 0; i < colon; ++i)
        if (!scheme_char(uri[i], i == 0)) return std::nullopt;

    UriParts parts;
    parts.scheme = lower(uri.substr(0, colon));
    std::string_view rest = uri.substr(colon + 1);
    if (const auto end = rest.find_first_of("?#"); end != std::string_view::npos) rest = rest.substr(0, end);

    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        parts.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        std::string_view port_text;
        // A bracketed IPv6 host holds colons itself, so the port is sought only after the bracket:
        // "[::1]:8080" gives host "[::1]" and port 8080.
        if (!authority.empty() && authority.front() == '[') {
            const auto close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            const std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':') return std::nullopt;
                port_text = after.substr(1);
            }
            authority = authority.substr(0, close + 1);
        } else if (const auto pc = authority.rfind(':'); pc != std::string_view::npos) {
            port_text = authority.substr(pc + 1);
            authority = authority.substr(0, pc);
        }
        parts.host = lower(authority);
        parts.port = default_port(parts.scheme);
        if (!port_text.empty()) {
            int port = 0;
            const auto [ptr, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
            // from_chars stops quietly at the first non-digit, so "80a" is caught by the pointer
            // test, and it accepts a minus sign, hence the lower bound.
            if (ec != std::errc() || ptr != port_text.data() + port_text.size() || port < 0 || port > 65535)
                return std::nullopt;
            parts.port = port;
        }
    } else {
        parts.path = std::string(rest);
    }
    return parts;
}

bool same_origin(const UriParts& a, const UriParts& b) noexcept {
    return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

NavigationVerdict judge_navigation(std::string_view origin, std::string_view target, bool new_window) {
    const auto own = parse_uri(origin);
    const auto to = parse_uri(target);
    if (!own || !to) return NavigationVerdict::Ignore;
    if (to->scheme == "blob" && !new_window) {
        // "blob:" followed by the origin that made it.
        const auto maker = parse_uri(target.substr(5));
        return maker && !maker->host.empty() && same_origin(*own, *maker) ? NavigationVerdict::Download
                                                                           : NavigationVerdict::Ignore;
    }
    // Without the host test, two addresses with no authority, such as "data:x" and "data:y", would
    // count as one origin: equal scheme, empty hosts, port -1.
    if (same_origin(*own, *to) && !to->host.empty())
        return new_window ? NavigationVerdict::Ignore : NavigationVerdict::Allow;
    if ((to->scheme == "http" || to->scheme == "https") && !to->host.empty()) return NavigationVerdict::OpenInBrowser;
    return NavigationVerdict::Ignore;
}

}  // namespace clavora::core
