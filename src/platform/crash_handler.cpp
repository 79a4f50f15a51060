#include "platform/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>

#include "platform/log.h"

namespace {

// Everything the handler touches lives in static storage, filled while the
// program is healthy. The last logged text is double-buffered: the log writes
// the idle slot and then publishes it, so the handler always finds a complete
// text even if it interrupts an update.
constexpr size_t kTextCap = 4096;
struct TextSlot {
    char bytes[kTextCap];
    size_t len;
};
TextSlot gSlots[2];
std::atomic<int> gCurrentSlot{-1};

char gLogPath[4096];
std::atomic<bool> gHaveLogPath{false};
int gLogFd = -1;  // opened at install: the fallback when the path cannot be opened
std::atomic<long> gUtcOffset{0};

char gLine[256 + kTextCap];
std::atomic<int> gCrashing{0};
std::atomic<int> gLineWritten{0};

constexpr size_t kAltStackSize = 128 * 1024;
alignas(16) char gAltStack[kAltStackSize];

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Never wait on open or write: a FIFO standing where the log should be must
// not hang the start-up or keep a dying process alive.
constexpr int kLogOpenFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

struct Out {
    char* p;
    size_t cap;
    size_t n = 0;
    void put(char c) {
        if (n < cap) p[n++] = c;
    }
    void put(const char* s, size_t len) {
        for (size_t i = 0; i < len; ++i) put(s[i]);
    }
    void put(const char* s) { put(s, std::strlen(s)); }
    void dec(unsigned v, int width) {
        char d[12];
        int k = 0;
        do {
            d[k++] = char('0' + v % 10);
            v /= 10;
        } while (v && k < 12);
        while (k < width) d[k++] = '0';
        while (k) put(d[--k]);
    }
};

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(yy + (m <= 2));
}

// Opens the log by its path under the shared lock that appends take, so the
// line cannot land in a file another instance is cutting and replacing: a
// cut holds the exclusive lock, and once it is done the path names the new
// file. Waits at most about two seconds for a cut; after that the line is
// written without the lock rather than not at all. -1 when it cannot open.
int openSharedLog() {
    if (!gHaveLogPath.load()) return -1;
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = open(gLogPath, kLogOpenFlags, 0644);
        if (fd < 0) return -1;
        bool locked = false;
        for (int i = 0; i < 200 && !locked; ++i) {
            locked = flock(fd, LOCK_SH | LOCK_NB) == 0;
            if (!locked) {
                struct timespec ts {0, 10 * 1000 * 1000};
                nanosleep(&ts, nullptr);
            }
        }
        struct stat a {}, b {};
        if (!locked || (fstat(fd, &a) == 0 && stat(gLogPath, &b) == 0 && a.st_dev == b.st_dev &&
                        a.st_ino == b.st_ino))
            return fd;
        close(fd);  // replaced by a cut meanwhile: open the new file
    }
    return -1;
}

void writeCrashLine(unsigned code, const void* address) {
    if (gCrashing.exchange(1) != 0) {
        // Another thread is already writing the line; give it a moment so
        // that the process does not die before the line is out.
        for (int i = 0; i < 200 && !gLineWritten.load(); ++i) {
            struct timespec ts {0, 5 * 1000 * 1000};
            nanosleep(&ts, nullptr);
        }
        return;
    }
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* text = "";
    size_t textLen = 0;
    int slot = gCurrentSlot.load(std::memory_order_acquire);
    if (slot >= 0) {
        text = gSlots[slot].bytes;
        textLen = gSlots[slot].len;
    }
    size_t len = formatCrashLine(gLine, sizeof gLine, now.tv_sec, gUtcOffset.load(), code, address,
                                 text, textLen);
    int fd = openSharedLog();
    // The path is opened afresh because another instance may have replaced the
    // log while trimming it; the descriptor from start-up is the fallback.
    int target = fd >= 0 ? fd : gLogFd;
    if (target >= 0) {
        ssize_t ignored = write(target, gLine, len);
        (void)ignored;
    }
    if (fd >= 0) close(fd);
    gLineWritten.store(1);
}

void onSignal(int sig, siginfo_t* info, void*) {
    const void* address = nullptr;
    if (sig != SIGABRT && info) address = info->si_addr;
    writeCrashLine(unsigned(sig), address);
    // Die of the same signal: with the default action restored, the pending
    // re-raise (or the faulting instruction run again) ends the process.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

[[noreturn]] void onTerminate() {
    writeCrashLine(unsigned(SIGABRT), __builtin_return_address(0));
    std::abort();
}

}  // namespace

size_t formatCrashLine(char* buf, size_t cap, long long utcSeconds, long offset, unsigned code,
                       const void* address, const char* text, size_t textLen) {
    Out o{buf, cap};
    long long local = utcSeconds + offset;
    long long days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
    long long secs = local - days * 86400;
    int y;
    unsigned mo, d;
    civilFromDays(days, y, mo, d);
    o.dec(unsigned(y < 0 ? 0 : y), 4);
    o.put('-');
    o.dec(mo, 2);
    o.put('-');
    o.dec(d, 2);
    o.put(' ');
    o.dec(unsigned(secs / 3600), 2);
    o.put(':');
    o.dec(unsigned(secs / 60 % 60), 2);
    o.put(':');
    o.dec(unsigned(secs % 60), 2);
    o.put("  FALLO GRAVE: excepci\xC3\xB3n 0x");
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) o.put(hex[(code >> shift) & 0xF]);
    o.put(" en ");
    // The C library's %p form: "(nil)" or 0x and lower-case digits.
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    if (a == 0) {
        o.put("(nil)");
    } else {
        static const char lower[] = "0123456789abcdef";
        o.put("0x");
        bool started = false;
        for (int shift = int(sizeof(uintptr_t) * 8) - 4; shift >= 0; shift -= 4) {
            unsigned digit = unsigned((a >> shift) & 0xF);
            if (digit || started || shift == 0) {
                o.put(lower[digit]);
                started = true;
            }
        }
    }
    o.put(". \xC3\x9Altima acci\xC3\xB3n: ");
    // Keep room for the line feed however long the text is.
    if (o.cap > 0) --o.cap;
    o.put(text, textLen);
    ++o.cap;
    o.put('\n');
    return o.n;
}

void crashHandlerNoteText(const std::string& text) {
    int next = gCurrentSlot.load(std::memory_order_relaxed) == 0 ? 1 : 0;
    size_t len = text.size() < kTextCap ? text.size() : kTextCap;
    // Never cut inside a UTF-8 sequence.
    while (len > 0 && len < text.size() && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) --len;
    std::memcpy(gSlots[next].bytes, text.data(), len);
    gSlots[next].len = len;
    gCurrentSlot.store(next, std::memory_order_release);
}

void crashHandlerNoteLogPath(const std::string& path) {
    gHaveLogPath.store(false);
    if (path.empty() || path.size() >= sizeof gLogPath) return;
    std::memcpy(gLogPath, path.c_str(), path.size() + 1);
    gHaveLogPath.store(true);
    if (gLogFd >= 0) {
        int fresh = open(gLogPath, kLogOpenFlags, 0644);
        int old = gLogFd;
        gLogFd = fresh;
        close(old);
    }
}

void crashHandlerNoteUtcOffset(long seconds) { gUtcOffset.store(seconds); }

void installCrashHandler() {
    const std::string path = logFilePath();  // notes the path for the handler
    if (gLogFd < 0 && gHaveLogPath.load())
        gLogFd = open(gLogPath, kLogOpenFlags, 0644);
    time_t t = time(nullptr);
    struct tm tmv {};
    if (localtime_r(&t, &tmv)) gUtcOffset.store(tmv.tm_gmtoff);

    stack_t ss {};
    ss.ss_sp = gAltStack;
    ss.ss_size = kAltStackSize;
    ss.ss_flags = 0;
    sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = &onSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);
    std::set_terminate(&onTerminate);
}
