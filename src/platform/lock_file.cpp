#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

int lockFile(const std::string& path) {
    if (path.empty()) return -1;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) return 1;  // the descriptor stays open: it is the lock
    const int err = errno;
    ::close(fd);  // closing our own descriptor never releases another holder's lock
    return err == EWOULDBLOCK ? 0 : -1;
}
