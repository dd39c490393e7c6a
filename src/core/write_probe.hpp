#pragma once
// Whether the web view will be able to keep the user's progress: a folder
// that cannot take a small file (read-only, no permission, disk full) makes
// every later write of the page fail without a word.

#include <optional>
#include <string>

namespace clavora::core {

// Creates a small file in the folder, fills it and removes it again. nullopt
// when every step worked, else the error of the step that failed: an errno
// value, on Windows the system error code (GetLastError). The folder is UTF-8.
[[nodiscard]] std::optional<int> probe_writable(const std::string& folder);

// What went wrong, in words for the user, e.g. "the disk is full (No space
// left on device)". The system's text comes from strerror (Windows:
// FormatMessage), in the user's language.
[[nodiscard]] std::string unwritable_reason(int error_number);

}  // namespace clavora::core
