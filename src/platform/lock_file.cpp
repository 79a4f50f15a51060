#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

void (*lockFileOpenedForTests)(const char* path) = nullptr;

int lockFile(const std::string& path) {
    // A NUL byte would cut the path short and lock another file.
    if (path.empty() || path.find('\0') != std::string::npos) return -1;
    // A holder may remove its lock file as it quits. Had we opened that file
    // just before, our lock would be on a file nobody else can find, and the
    // next instance would take the same slot: we only count a lock on the
    // file the path still names.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // flock needs no write access, so a lock file we may only read still
        // serves. Not waiting on open keeps a FIFO put in its place from
        // hanging the start-up.
        int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            // A lock file that is there but not ours to open (another user's
            // instance made it) marks the slot as taken, so the next one is
            // tried; a folder we cannot create in is a failure of its own.
            struct stat st {};
            const int err = errno;
            if ((err == EACCES || err == EPERM) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                return 0;
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        if (lockFileOpenedForTests) lockFileOpenedForTests(path.c_str());
        int r;
        do r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            const int err = errno;
            ::close(fd);  // closing our own descriptor never releases another holder's lock
            return err == EWOULDBLOCK ? 0 : -1;
        }
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            return 1;  // the descriptor stays open: it is the lock
        ::close(fd);
    }
    return -1;
}
