#include <sys/statvfs.h>

#include "core/disk_space.hpp"

namespace clavora::core {

std::optional<std::uint64_t> free_disk_bytes(const std::string& folder) {
    struct statvfs fs {};
    if (statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
    // f_bavail, not f_bfree: blocks kept for root are no room for the user.
    return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

}  // namespace clavora::core
