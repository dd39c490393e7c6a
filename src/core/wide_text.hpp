#pragma once
// UTF-8 <-> UTF-16 for the Windows API, which takes wide strings: paths with
// any character the user's name may hold must survive the round trip.

#ifdef _WIN32

#include <string>
#include <string_view>

namespace clavora::core {

// Malformed input becomes U+FFFD rather than failing: these texts are shown
// or used as paths, never parsed.
[[nodiscard]] std::wstring to_wide(std::string_view utf8);
[[nodiscard]] std::string to_utf8(std::wstring_view wide);

}  // namespace clavora::core

#endif
