#pragma once
// Just enough URI handling for the shell: origins of absolute URIs, the raw
// path of a request, and what to do with an address the page wants to open.

#include <optional>
#include <string>
#include <string_view>

namespace clavora::core {

struct UriParts {
    std::string scheme;  // lower case
    std::string host;    // lower case; empty without an authority
    int port = -1;       // explicit port, else the scheme's default, else -1
    std::string path;    // as written (still percent-encoded)
};

// nullopt for text that is not an absolute URI or has an unusable port.
[[nodiscard]] std::optional<UriParts> parse_uri(std::string_view uri);

[[nodiscard]] bool same_origin(const UriParts& a, const UriParts& b) noexcept;

enum class NavigationVerdict {
    Allow,          // stays inside the UI origin
    OpenInBrowser,  // an outside http/https address: hand it to the user's browser
    Download,       // a blob the page made itself: saved as a file (a progress backup)
    Ignore,         // anything else
};

// origin is the UI origin, e.g. "clavora://localhost". A new window is never
// created, so for new-window requests Allow turns into Ignore.
[[nodiscard]] NavigationVerdict judge_navigation(std::string_view origin, std::string_view target, bool new_window);

}  // namespace clavora::core
