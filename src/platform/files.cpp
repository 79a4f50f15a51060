#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

int (*fileRenameForTests)(const char* from, const char* to) = &::rename;
int (*fileSyncForTests)(int fd) = &::fsync;

namespace {

constexpr size_t kReadChunk = 65536;
// Whole-file reads hold the file in one string; anything larger than this is
// not a file of ours and is refused rather than exhausting memory.
constexpr size_t kMaxReadBytes = size_t(1) << 31;

// A path the system can take as it is. A NUL byte (from a hostile file name,
// say) would cut the path short and aim the call at another file: a save or
// a removal of "modelo.obj\0.bak" would hit modelo.obj.
bool usablePath(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

std::string parentFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The rename is only durable once the folder entry itself is on disk. A
// folder we may not open, or a file system that cannot flush folders at all
// (EINVAL), gives us nothing better to do; a real write error is a failure.
bool syncFolder(const std::string& folder) {
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return true;
    int r = fileSyncForTests(dfd);
    const int err = errno;
    ::close(dfd);
    return r == 0 || err == EINVAL || err == ENOTSUP || err == EROFS;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens a fresh twin for a save and makes it ours alone. Another instance
// saving the same file holds the lock on its twin until it has renamed it:
// we wait for that rather than truncate or rename its half-written bytes. A
// twin that nobody holds was left by a crash or planted (a symbolic link, a
// hard link to another file, a FIFO): its name is removed, never written
// through, and a new twin is made. Returns -1 when no twin can be had.
int claimTwin(const std::string& twin) {
    constexpr int kAttempts = 2000;  // 10 ms apart: another save gets 20 s
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = ::open(twin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool fresh = fd >= 0;
        if (!fresh) {
            if (errno != EEXIST) return -1;  // no folder, no rights, bad name
            fd = ::open(twin.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) {
                if (errno == ENOENT) continue;  // gone meanwhile
                // Not a file we could ever have made (a symbolic link, say):
                // drop the name. A folder cannot be dropped: no twin then.
                if (::unlink(twin.c_str()) != 0) return -1;
                continue;
            }
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err != EWOULDBLOCK && err != EINTR) return -1;
            struct timespec pause {0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
            continue;
        }
        // The name may have moved on while we waited: the other save renamed
        // its twin over the target, and our descriptor is now that target.
        struct stat named {};
        if (::lstat(twin.c_str(), &named) != 0 || !sameFile(st, named)) {
            ::close(fd);
            continue;
        }
        if (!fresh) {
            // Locked by nobody but still named: a leftover. Remove the name
            // while we hold the lock, so nobody else takes it for theirs.
            const bool gone = ::unlink(twin.c_str()) == 0;
            ::close(fd);
            if (!gone) return -1;
            continue;
        }
        return fd;
    }
    return -1;
}

bool endsWithNoCase(const std::string& s, const std::string& tail) {
    if (tail.size() > s.size()) return false;
    size_t off = s.size() - tail.size();
    for (size_t i = 0; i < tail.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(s[off + i]);
        unsigned char b = static_cast<unsigned char>(tail[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

FILE* openFileUtf8(const std::string& path, const char* mode) {
    if (!usablePath(path)) return nullptr;
    std::string m = mode ? mode : "rb";
    m += 'e';  // close-on-exec: zenity and friends must not inherit our files
    return std::fopen(path.c_str(), m.c_str());
}

std::string programDir() {
    std::string buf(1024, '\0');
    for (int attempt = 0; attempt < 6; ++attempt) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (size_t(n) < buf.size()) {
            buf.resize(size_t(n));
            size_t slash = buf.rfind('/');
            if (slash == std::string::npos) return {};
            return buf.substr(0, slash + 1);
        }
        buf.resize(buf.size() * 2);
    }
    return {};
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return usablePath(path) && ::stat(path.c_str(), &st) == 0;
}

bool makeDir(const std::string& path) {
    if (!usablePath(path)) return false;
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void deleteFile(const std::string& path) {
    if (usablePath(path)) ::unlink(path.c_str());
}

namespace {

// Opens a regular file for reading, -1 for anything else. Only regular files
// are read: a FIFO would block the program forever and a device such as
// /dev/zero never ends. Opening without waiting keeps a FIFO from blocking
// before the check.
int openRegularFile(const std::string& path, struct stat& st) {
    if (!usablePath(path)) return -1;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

FileParts::FileParts(const std::string& path) {
    struct stat st {};
    fd_ = openRegularFile(path, st);
    if (fd_ >= 0) size_ = static_cast<uint64_t>(st.st_size);
}

FileParts::~FileParts() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileParts::read(uint64_t offset, void* into, size_t count) const {
    auto* p = static_cast<char*>(into);
    while (count > 0) {
        const ssize_t n = ::pread(fd_, p, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool readFileText(const std::string& path, std::string& out) {
    struct stat st {};
    int fd = openRegularFile(path, st);
    if (fd < 0) return false;
    std::string data;
    if (st.st_size > 0 && size_t(st.st_size) <= kMaxReadBytes) {
        // Room for the whole file and the last, short read, so the buffer is
        // never moved; a large one asks for large pages before it is first
        // touched (fresh memory costs a fault per small page otherwise).
        data.reserve(size_t(st.st_size) + kReadChunk);
#ifdef MADV_HUGEPAGE
        constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
        const auto begin = reinterpret_cast<uintptr_t>(data.data());
        const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
        const uintptr_t last = (begin + data.capacity()) & ~(kLargePage - 1);
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
    }
    bool ok = true;
    for (;;) {
        if (data.size() >= kMaxReadBytes) {
            ok = false;
            break;
        }
        size_t old = data.size();
        data.resize(old + kReadChunk);
        ssize_t n = ::read(fd, data.data() + old, kReadChunk);
        if (n < 0 && errno == EINTR) {
            data.resize(old);
            continue;
        }
        if (n <= 0) {
            data.resize(old);
            ok = (n == 0);
            break;
        }
        data.resize(old + size_t(n));
    }
    ::close(fd);
    if (!ok) return false;
    out = std::move(data);
    return true;
}

bool writeFileAtomic(const std::string& path, const std::string& data) {
    if (!usablePath(path)) return false;
    // rename(2) would replace a file the user has made read-only; the user
    // meant it to stay as it is, so the save fails as it would on a write.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        return false;
    const std::string twin = path + kSaveTwinSuffix;
    int fd = claimTwin(twin);
    if (fd < 0) return false;  // never fall back to writing the target in place

    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Keep the owner (when we may: the superuser saving a user's file
        // must not leave it unwritable to that user) and the rights the user
        // gave the file. The owner goes first: changing it clears set-id bits.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            int ignored = ::fchown(fd, old.st_uid, old.st_gid);
            (void)ignored;
        }
        ::fchmod(fd, old.st_mode & 07777);
    }

    bool ok = writeAll(fd, data.data(), data.size());
    ok = ok && fileSyncForTests(fd) == 0;
    // The twin is still ours while we hold its lock: rename it, then let go.
    if (ok) ok = fileRenameForTests(twin.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(twin.c_str());
    ::close(fd);  // after a good fsync, close has nothing left to report
    if (!ok) return false;
    // Until the folder is on disk the rename may be undone by a power cut; a
    // folder that cannot be flushed means the save is not safe yet.
    return syncFolder(parentFolder(path));
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& ext) {
    std::vector<std::string> names;
    if (folder.find('\0') != std::string::npos || ext.find('\0') != std::string::npos) return names;
    // The folder string is a name prefix, as in a "<folder>*.<ext>" pattern.
    size_t slash = folder.rfind('/');
    std::string dir = slash == std::string::npos ? "./" : folder.substr(0, slash + 1);
    std::string prefix = slash == std::string::npos ? folder : folder.substr(slash + 1);
    const std::string tail = "." + ext;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.size() < prefix.size() + tail.size() || !endsWithNoCase(name, tail)) continue;
        struct stat st {};
        if (::stat((dir + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(std::move(name));
    }
    ::closedir(d);
    return names;
}

std::vector<std::string> commandLineArgs() {
    std::vector<std::string> args;
    std::string raw;
    if (!readFileText("/proc/self/cmdline", raw)) return args;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        args.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

std::string baseName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string fileStem(const std::string& path) {
    std::string base = baseName(path);
    const size_t dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}
