#include "platform/log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/crash_handler.h"
#include "platform/files.h"
#include "platform/user_dirs.h"

namespace {

std::mutex gMutex;  // appendLog is meant for the main thread; this keeps stray callers safe
std::string gLast;
std::string gPath;
bool gPathChosen = false;

std::string pathLocked() {
    if (!gPathChosen) {
        std::string dir = userFileDir(UserFileKind::State);
        gPath = dir.empty() ? std::string() : dir + "Fendro.log";
        gPathChosen = true;
        crashHandlerNoteLogPath(gPath);
    }
    return gPath;
}

int lockRetrying(int fd, int op) {
    int r;
    do r = ::flock(fd, op);
    while (r != 0 && errno == EINTR);
    return r;
}

// True while `fd` is still the file the path names: a trim by another
// instance renames a new file over it.
bool stillThePath(int fd, const std::string& path) {
    struct stat a {}, b {};
    if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where the search for the cut starts: the middle of the log, or, for a log
// that has somehow grown far past the limit (an old file, trims that kept
// failing), half a limit before its end, so that neither the memory read nor
// the log kept ever exceeds the limit.
size_t cutSearchStart(size_t size) {
    size_t start = size / 2;
    if (size - start > kLogSizeLimit) start = size - kLogSizeLimit / 2;
    return start;
}

// Reads bytes [from, size) of the file.
bool readTail(int fd, size_t from, size_t size, std::string& out) {
    out.assign(size - from, '\0');
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::pread(fd, out.data() + got, out.size() - got, off_t(from + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

// Opens the log for appending. Only a regular file will do: a FIFO put in its
// place must not block the program, whether on open or on a long line.
int openLog(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string datedLine(const std::string& text) {
    time_t t = ::time(nullptr);
    struct tm local {};
    char date[32] = "0000-00-00 00:00:00";
    if (::localtime_r(&t, &local)) {
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
        crashHandlerNoteUtcOffset(local.tm_gmtoff);
    }
    std::string line;
    line.reserve(text.size() + 24);
    line += date;
    line += "  ";
    line += text;
    line += '\n';
    return line;
}

// Appends the line, cutting the log first when it is over the limit. Up to
// nine instances write here at once: appends hold a shared lock, the cut an
// exclusive one, and whoever finds the file replaced under it starts again.
void appendToFile(const std::string& path, const std::string& line) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = openLog(path, O_RDWR | O_CREAT);
        if (fd < 0) return;
        if (lockRetrying(fd, LOCK_SH) != 0 || !stillThePath(fd, path)) {
            ::close(fd);
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && size_t(st.st_size) > kLogSizeLimit) {
            // Trade the shared lock for the exclusive one, then look again:
            // another instance may have cut the file meanwhile.
            if (lockRetrying(fd, LOCK_EX) != 0 || !stillThePath(fd, path)) {
                ::close(fd);
                continue;
            }
            std::string tail;
            if (::fstat(fd, &st) == 0 && size_t(st.st_size) > kLogSizeLimit &&
                readTail(fd, cutSearchStart(size_t(st.st_size)), size_t(st.st_size), tail)) {
                const size_t nl = tail.find('\n');
                const std::string kept = nl == std::string::npos ? std::string() : tail.substr(nl + 1);
                bool replaced = writeFileAtomic(path, kept);
                ::close(fd);  // drops the lock on the old file
                if (replaced) continue;
                // The cut failed: still append, to the file as it is.
                fd = openLog(path, O_WRONLY);
                if (fd < 0) return;
                lockRetrying(fd, LOCK_SH);
            }
        }
        // One write: with O_APPEND the line lands whole at the end, never
        // interleaved with another instance's line.
        ssize_t ignored = ::write(fd, line.data(), line.size());
        (void)ignored;
        ::close(fd);
        return;
    }
}

}  // namespace

std::string trimmedLogContent(const std::string& content) {
    size_t nl = content.find('\n', cutSearchStart(content.size()));
    return nl == std::string::npos ? std::string() : content.substr(nl + 1);
}

void appendLog(const std::string& text) {
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(gMutex);
    if (text == gLast) return;
    gLast = text;
    crashHandlerNoteText(text);
    const std::string path = pathLocked();
    if (path.empty()) return;
    appendToFile(path, datedLine(text));
}

std::string lastLogText() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gLast;
}

std::string logFilePath() {
    std::lock_guard<std::mutex> lock(gMutex);
    return pathLocked();
}

void setLogFilePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(gMutex);
    gPath = path;
    gPathChosen = true;
    crashHandlerNoteLogPath(path);
}
