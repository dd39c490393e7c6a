/*
 * Tests a folder by creating a file in it, writing one block, closing the file and removing it,
 * and hands back the first errno met. The other functions turn such a number into a sentence:
 * errno values with the same meaning for the user share one wording, and the system's own text
 * follows in brackets.
 */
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
    // mkostemp replaces the X characters in place, so it needs a writable, null-terminated buffer;
    // afterwards name holds the real path for unlink.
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
            // A write of 0 bytes sets no errno, so ENOSPC stands in for it; going on instead could
            // loop without end.
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // Closing and unlinking happen after a failed write too, so that the probe file does not stay
    // behind, and an earlier error is not replaced by a later one.
    if (close(fd) != 0 && !failure) failure = errno;
    if (unlink(name.data()) != 0 && !failure) failure = errno;
    return failure;
}

std::string folder_failure_reason(int error_number, std::string_view folder, std::string_view otherwise) {
    std::string what;
    switch (error_number) {
        case ENOSPC:
        case EDQUOT:
            what = "the disk is full";
            break;
        case EROFS:
            what = std::string(folder) + " is on a read-only disk";
            break;
        case EACCES:
        case EPERM:
            what = std::string(folder) + " is not writable";
            break;
        case ENOENT:
        case ENOTDIR:
            what = std::string(folder) + " is missing";
            break;
        default:
            what = otherwise;
            break;
    }
    return what + " (" + std::strerror(error_number) + ")";
}

std::string unwritable_reason(int error_number) {
    return folder_failure_reason(error_number, "the data folder", "files cannot be written in the data folder");
}

}  // namespace clavora::core
