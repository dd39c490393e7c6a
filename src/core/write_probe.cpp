#include "core/write_probe.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace clavora::core {

namespace {

// One block: a full disk may still have room for an empty file.
constexpr std::size_t kProbeSize = 4096;

}  // namespace

std::optional<int> probe_writable(const std::string& folder) {
    std::string path = folder + "/.write-check-XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;

    std::optional<int> failure;
    const std::vector<char> block(kProbeSize, 'x');
    std::size_t written = 0;
    while (written < block.size()) {
        const ssize_t n = write(fd, block.data() + written, block.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 && !failure) failure = errno;
    if (unlink(name.data()) != 0 && !failure) failure = errno;
    return failure;
}

std::string unwritable_reason(int error_number) {
    const char* what = nullptr;
    switch (error_number) {
        case ENOSPC:
        case EDQUOT:
            what = "the disk is full";
            break;
        case EROFS:
            what = "the data folder is on a read-only disk";
            break;
        case EACCES:
        case EPERM:
            what = "the data folder is not writable";
            break;
        case ENOENT:
        case ENOTDIR:
            what = "the data folder is missing";
            break;
        default:
            what = "files cannot be written in the data folder";
            break;
    }
    return std::string(what) + " (" + std::strerror(error_number) + ")";
}

}  // namespace clavora::core
