/*
 * Tests a file lock that lets one instance run at a time, using real files, processes and
 * permissions. Each test gets its own temporary folder, and a lock attempt is simply the
 * construction of an InstanceLock, whose state then says Held, Taken or Unavailable. A temporary
 * InstanceLock therefore works as a probe: it tries the lock and gives it up again at the end of
 * the expression. Child processes are used to show what happens when a holder is killed or starts
 * another program.
 */
#include "core/instance_lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clavora {
namespace {

namespace fs = std::filesystem;
using core::InstanceLock;
using State = InstanceLock::State;

class LockFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "clavora-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = core::instance_lock_path(dir.string());
    }
    void TearDown() override {
        // Children are ended and reaped first, so none is left running after its test.
        for (pid_t pid : children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        // One test takes write permission away from the folder; without this its contents could
        // not be removed.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }

    // Runs body in a child process that then waits to be killed; returns once
    // body has run.
    template <typename F>
    pid_t child_holding(F body) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            body();
            const char done = 'x';
            if (write(ready[1], &done, 1) != 1) _exit(2);
            for (;;) pause();
        }
        // The parent must drop its write end: if the child dies before writing, read then returns
        // 0 and the check fails instead of blocking forever.
        close(ready[1]);
        children.push_back(pid);
        char got = 0;
        EXPECT_EQ(read(ready[0], &got, 1), 1);
        close(ready[0]);
        return pid;
    }

    void kill_child(pid_t pid) {
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        // Waiting until the child is reaped ensures that it is gone before the caller tries the
        // lock.
        ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
        // A reaped pid may be reused, so TearDown must not signal it again.
        std::erase(children, pid);
    }

    fs::path dir;
    std::string path;
    std::vector<pid_t> children;
};

TEST_F(LockFolder, OneHolderAtATimeUntilItsLockIsGone) {
    std::optional<InstanceLock> first(std::in_place, path);
    EXPECT_EQ(first->state(), State::Held);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // flock belongs to the open file: a second descriptor in the same process is turned away too.
    EXPECT_EQ(InstanceLock(path).state(), State::Taken);
    EXPECT_EQ(InstanceLock(path).state(), State::Taken);  // a refused attempt leaves nothing behind

    // After the move the old object is destroyed, which must not release the lock that moved now
    // owns.
    InstanceLock moved(std::move(*first));
    first.reset();
    EXPECT_EQ(InstanceLock(path).state(), State::Taken) << "the moved-to object holds the lock";

    // Assigning over moved must first give up the lock it had on path; the new one is on another
    // file.
    moved = InstanceLock(dir.string() + "/other.lock");
    EXPECT_EQ(InstanceLock(path).state(), State::Held) << "released when its holder is replaced";
    EXPECT_TRUE(fs::exists(path)) << "the file stays, so that every start locks the same one";
}

TEST_F(LockFolder, AnotherProcessHoldsItUntilItIsKilled) {
    const pid_t holder = child_holding([this] {
        // Static, so that the lock outlives the lambda; a plain local would be released before the
        // child reports that it is ready.
        static InstanceLock lock(path);
        if (lock.state() != State::Held) _exit(3);
    });
    EXPECT_EQ(InstanceLock(path).state(), State::Taken);
    kill_child(holder);
    EXPECT_EQ(InstanceLock(path).state(), State::Held) << "the kernel releases the lock of a killed process";
}

TEST_F(LockFolder, AProgramStartedByTheHolderDoesNotKeepIt) {
    std::optional<InstanceLock> lock(std::in_place, path);
    ASSERT_EQ(lock->state(), State::Held);
    // The way WebKit starts its helper processes: fork, then exec.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ready[1], 1);
        // The shell prints only after exec has succeeded, so once the parent reads something,
        // descriptors marked close-on-exec are gone from the child.
        execl("/bin/sh", "sh", "-c", "echo started; exec sleep 600", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    children.push_back(pid);
    char buffer[8] = {};
    ASSERT_GT(read(ready[0], buffer, sizeof buffer), 0);
    close(ready[0]);

    // The child is still sleeping here. Had it kept the descriptor, the lock would stay taken,
    // since flock belongs to the open file that both would share.
    lock.reset();
    EXPECT_EQ(InstanceLock(path).state(), State::Held) << "the lock was inherited by a started program";
}

TEST_F(LockFolder, FoldersThatCannotBeLockedSayWhy) {
    struct Case {
        const char* name;
        std::string lock_path;
        InstanceLock::LockCall call;
        int error;
    };
    // The replacement lock calls set errno and return -1 like a failing flock, so these errors can
    // be tested without such a file system.
    const Case cases[] = {
        {"missing folder", (dir / "missing" / "instance.lock").string(), nullptr, ENOENT},
        {"no locks (NFS without lockd)", path, [](int, int) { errno = ENOLCK; return -1; }, ENOLCK},
        {"no locks (flock not supported)", path, [](int, int) { errno = EOPNOTSUPP; return -1; }, EOPNOTSUPP},
        {"interrupted, then no locks", path,
         [](int, int) {
             static int calls = 0;
             // The first call reports an interruption and the second ENOLCK; getting ENOLCK back
             // shows that the attempt was repeated after EINTR.
             errno = ++calls == 1 ? EINTR : ENOLCK;
             return -1;
         },
         ENOLCK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InstanceLock lock(c.lock_path, c.call);
        EXPECT_EQ(lock.state(), State::Unavailable);
        EXPECT_EQ(lock.error(), c.error);
    }
    EXPECT_EQ(InstanceLock(path).state(), State::Held) << "a failed attempt holds nothing";
}

TEST_F(LockFolder, AReadOnlyFolderIsLockedThroughTheFileOfAnEarlierRun) {
    { const InstanceLock earlier(path); }
    // The earlier lock has left its file behind. With the folder closed to writing and the file
    // read-only, locking has to work through a descriptor opened for reading.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(path, fs::perms::owner_read);
    InstanceLock lock(path);
    EXPECT_EQ(lock.state(), State::Held);
    EXPECT_EQ(InstanceLock(path).state(), State::Taken);

    // Permission bits do not stop root.
    if (geteuid() != 0) {
        const InstanceLock none((dir / "never-made.lock").string());
        EXPECT_EQ(none.state(), State::Unavailable);
        // The file does not exist and cannot be created; the refused creation is the useful reason
        // to report.
        EXPECT_EQ(none.error(), EACCES) << "the reason the file could not be made, not ENOENT";
    }
}

}  // namespace
}  // namespace clavora
