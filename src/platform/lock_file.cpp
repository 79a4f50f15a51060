#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int lockFile(const std::string& path) {
    if (path.empty()) return -1;
    // flock needs no write access, so a lock file we may only read still
    // serves. Not waiting on open keeps a FIFO put in its place from hanging
    // the start-up.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        // A lock file that is there but not ours to open (another user's
        // instance made it) marks the slot as taken, so the next one is tried;
        // a folder we cannot create in is a failure of its own.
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
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) return 1;  // the descriptor stays open: it is the lock
    const int err = errno;
    ::close(fd);  // closing our own descriptor never releases another holder's lock
    return err == EWOULDBLOCK ? 0 : -1;
}
