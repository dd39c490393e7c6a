#pragma once
// How much room is left for the user's progress: the free space of the file
// system that holds a folder, as an unprivileged process may use it.
//
// One implementation per platform: disk_space_posix.cpp (statvfs) and
// disk_space_win.cpp (GetDiskFreeSpaceExW).

#include <cstdint>
#include <optional>
#include <string>

namespace clavora::core {

// Bytes free for this user on the file system of `folder` (UTF-8), or nullopt
// when the system cannot say (the folder is missing, no permission, ...).
[[nodiscard]] std::optional<std::uint64_t> free_disk_bytes(const std::string& folder);

}  // namespace clavora::core
