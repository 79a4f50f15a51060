#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int (*fileRenameForTests)(const char* from, const char* to) = &::rename;

namespace {

constexpr size_t kReadChunk = 65536;
// Whole-file reads hold the file in one string; anything larger than this is
// not a file of ours and is refused rather than exhausting memory.
constexpr size_t kMaxReadBytes = size_t(1) << 31;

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

// The rename is only durable once the folder entry itself is on disk. Some
// file systems refuse fsync on folders; the data is in place either way.
void syncFolder(const std::string& folder) {
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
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
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool makeDir(const std::string& path) {
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void deleteFile(const std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

bool readFileText(const std::string& path, std::string& out) {
    // Only regular files are read: a FIFO would block the program forever and
    // a device such as /dev/zero never ends. Opening without waiting keeps a
    // FIFO from blocking before the check.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string data;
    if (st.st_size > 0 && size_t(st.st_size) <= kMaxReadBytes) data.reserve(size_t(st.st_size));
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
    if (path.empty()) return false;
    const std::string twin = path + kSaveTwinSuffix;
    // A twin left by a crash may be a hard link planted in our folder; unlink
    // it so that truncating the new twin can never touch another file.
    ::unlink(twin.c_str());
    int fd = ::open(twin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;  // never fall back to writing the target in place

    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);  // keep the rights the user gave the file

    bool ok = writeAll(fd, data.data(), data.size());
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = fileRenameForTests(twin.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(twin.c_str());
        return false;
    }
    syncFolder(parentFolder(path));
    return true;
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& ext) {
    std::vector<std::string> names;
    // The folder string is a name prefix, as in a "<folder>*.<ext>" pattern.
    size_t slash = folder.rfind('/');
    std::string dir = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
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
