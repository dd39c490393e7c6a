// Preloaded into the shell to stand for a data folder on a file system
// without locks (NFS without its lock daemon, some FUSE file systems): every
// flock fails with ENOLCK.

#include <cerrno>

extern "C" int flock(int, int) {
    errno = ENOLCK;
    return -1;
}
