#pragma once
// Whether the web view will be able to keep the user's progress: a folder
// that cannot take a small file (read-only, no permission, disk full) makes
// every later write of the page fail without a word.

#include <optional>
#include <string>
#include <string_view>

namespace clavora::core {

// Creates a small file in the folder, fills it and removes it again. nullopt
// when every step worked, else the error of the step that failed: an errno
// value, on Windows the system error code (GetLastError). The folder is UTF-8.
[[nodiscard]] std::optional<int> probe_writable(const std::string& folder);

// What went wrong, in words for the user, e.g. "the disk is full (No space
// left on device)". The system's text comes from strerror (Windows:
// FormatMessage), in the user's language.
[[nodiscard]] std::string unwritable_reason(int error_number);

// What keeps files out of `folder` ("the folder", "the data folder") in words, then the system's
// text in brackets; `otherwise` names any error that says nothing about the folder.
[[nodiscard]] std::string folder_failure_reason(int error_number, std::string_view folder, std::string_view otherwise);

}  // namespace clavora::core
