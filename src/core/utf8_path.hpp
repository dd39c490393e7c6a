#pragma once
// File-system paths from and to UTF-8, the encoding of every path the core
// hands around: a plain std::string would be read in the ANSI code page on
// Windows, and a user's folder may hold any character.

#include <filesystem>
#include <string>

namespace clavora::core {

[[nodiscard]] inline std::filesystem::path path_from_utf8(const std::string& text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

[[nodiscard]] inline std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace clavora::core
