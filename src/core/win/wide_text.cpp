/*
 * Converts between UTF-8 and UTF-16 with two system calls each way: the first has no buffer and
 * returns the length needed, the second fills a string of that size. Empty input, input too long
 * for an int and a failed first call give an empty string.
 */
#include "core/wide_text.hpp"

#include <windows.h>

#include <climits>

namespace clavora::core {

std::wstring to_wide(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int in = static_cast<int>(utf8.size());
    // Passing the length explicitly keeps a terminating null out of n, so the result holds just
    // the text.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in, out.data(), n);
    return out;
}

std::string to_utf8(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int in = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), in, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), in, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace clavora::core
