/*
 * Opens the lock file, asks for an exclusive flock without waiting, and sorts the outcome into
 * held, taken or unavailable. The descriptor stands for the lock: moving the object hands it over,
 * and closing it gives the lock up. A failed open or lock call leaves its errno behind, while a
 * lock held elsewhere does not count as an error.
 */
#include "core/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace clavora::core {

namespace {

int open_lock_file(const std::string& path) {
    int fd = -1;
    do {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return fd;
    // A read-only data folder still holds the file made by an earlier run,
    // and flock needs no write access.
    const int write_error = errno;
    do {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // With no file to open, the useful cause is why it could not be created, for example EROFS,
    // not ENOENT.
    if (fd < 0 && errno == ENOENT) errno = write_error;
    return fd;
}

}  // namespace

InstanceLock::InstanceLock(const std::string& path, LockCall lock_call) {
    if (!lock_call) lock_call = ::flock;
    fd_ = open_lock_file(path);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    int result = 0;
    do {
        result = lock_call(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::Held;
        return;
    }
    // Saved before release(), whose close may overwrite errno.
    const int lock_error = errno;
    release();
    if (lock_error == EWOULDBLOCK) {
        state_ = State::Taken;
    } else {
        error_ = lock_error;  // e.g. ENOLCK or EOPNOTSUPP: a file system without locks
    }
}

InstanceLock::~InstanceLock() { release(); }

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unavailable)),
      error_(std::exchange(other.error_, 0)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is dropped before the other's descriptor comes in, or it would leak
        // and stay locked.
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Unavailable);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

void InstanceLock::release() noexcept {
    // Closing the only descriptor of the open file releases its lock.
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

std::string instance_lock_path(const std::string& data_folder) {
    std::string path = data_folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path != "/") path += '/';
    return path + "instance.lock";
}

}  // namespace clavora::core
