#pragma once
// One running copy per data folder, also where no session bus can tell the
// copies apart: an advisory lock (flock) on a file in the data folder, held
// for the life of the object. The kernel drops it when the process ends in
// any way, so a crash never leaves a stale lock behind.

#include <string>

namespace clavora::core {

class InstanceLock {
public:
    enum class State {
        Held,         // this object holds the lock
        Taken,        // another open file (another process, or another object here) holds it
        Unavailable,  // the file cannot be opened or locked (see error())
    };

    // The system's flock; tests pass their own to stand for a file system without locks.
    using LockCall = int (*)(int fd, int operation);

    // Opens (creating it if needed) the file at path and tries to lock it
    // without waiting. The file is never removed: removing a lock file lets
    // two starts lock two different files.
    explicit InstanceLock(const std::string& path, LockCall lock_call = nullptr);
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    [[nodiscard]] State state() const noexcept { return state_; }
    // The error number behind Unavailable, else 0.
    [[nodiscard]] int error() const noexcept { return error_; }

private:
    void release() noexcept;

    int fd_ = -1;
    State state_ = State::Unavailable;
    int error_ = 0;
};

// The lock file of a data folder.
[[nodiscard]] std::string instance_lock_path(const std::string& data_folder);

}  // namespace clavora::core
