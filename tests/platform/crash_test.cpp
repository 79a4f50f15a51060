#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/crash_handler.h"
#include "platform/files.h"
#include "platform/log.h"
#include "test_support.h"

extern char** environ;

namespace {

// --- The child side: this test program started again with FENDRO_CRASH_CHILD
// set dies in the way asked, before GoogleTest even starts.

volatile int gDepthLimit = 1 << 30;

[[gnu::noinline]] int overflowStack(int depth) {
    if (depth > gDepthLimit) return 0;
    volatile char frame[512];
    frame[0] = char(depth);
    asm volatile("" ::: "memory");
    return overflowStack(depth + 1) + frame[0];
}

[[noreturn]] void throwUncaught() { throw std::runtime_error("sin capturar"); }

int crashChild() {
    const char* mode = std::getenv("FENDRO_CRASH_CHILD");
    const char* logPath = std::getenv("FENDRO_CRASH_LOG");
    if (!mode || !logPath) return 0;
    setLogFilePath(logPath);
    installCrashHandler();
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    char addr[64];
    std::snprintf(addr, sizeof addr, "pagina %p", page);
    appendLog(addr);
    appendLog("Herramienta: Línea");
    if (!std::strcmp(mode, "segv")) *static_cast<volatile int*>(page) = 1;
    if (!std::strcmp(mode, "abort")) std::abort();
    if (!std::strcmp(mode, "throw")) throwUncaught();
    if (!std::strcmp(mode, "overflow")) std::printf("%d\n", overflowStack(0));
    if (!std::strcmp(mode, "wait-abort")) {
        char c;
        if (::read(0, &c, 1) == 1) std::abort();
    }
    ::_exit(3);  // not reached when the crash works
}

const int kChildRan = crashChild();

// --- The parent side.

struct ChildResult {
    int signal = 0;
    std::string lastLine;
    std::string log;
};

// Starts this program as a crash child; `stdinFd` becomes its standard
// input when not -1. Returns its process id, or -1.
pid_t spawnCrashChild(const std::string& mode, const std::string& logPath, int stdinFd) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (!std::strncmp(*e, "ASAN_OPTIONS=", 13) || !std::strncmp(*e, "FENDRO_CRASH_", 13)) continue;
        env.push_back(*e);
    }
    env.push_back("FENDRO_CRASH_CHILD=" + mode);
    env.push_back("FENDRO_CRASH_LOG=" + logPath);
    // AddressSanitizer would catch these signals first; the child is to show
    // what our own handler does.
    env.push_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:"
                  "handle_abort=0:detect_leaks=0:use_sigaltstack=0");
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    const std::string self = programDir() + "tests_platform_unit";
    std::vector<std::string> args = {self, "--gtest_list_tests"};
    std::vector<char*> argv = {args[0].data(), args[1].data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    pid_t pid = -1;
    int err = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return err == 0 ? pid : -1;
}

ChildResult runCrashChild(const std::string& mode, const TempDir& dir) {
    const std::string logPath = dir.file("Fendro.log");
    ChildResult r;
    pid_t pid = spawnCrashChild(mode, logPath, -1);
    if (pid < 0) return r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.log = slurp(logPath);
    auto lines = textLines(r.log);
    if (!lines.empty()) r.lastLine = lines.back();
    return r;
}

// The text after "YYYY-MM-DD HH:MM:SS  ".
std::string afterDate(const std::string& line) { return line.size() > 21 ? line.substr(21) : ""; }

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(CrashHandler, FaultsLeaveALastLineWithTheLastAction) {
    struct Case {
        const char* mode;
        int signal;
        const char* code;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "FALLO GRAVE: excepción 0x0000000B en 0x"},
        {"overflow", SIGSEGV, "FALLO GRAVE: excepción 0x0000000B en 0x"},
        {"abort", SIGABRT, "FALLO GRAVE: excepción 0x00000006 en "},
        {"throw", SIGABRT, "FALLO GRAVE: excepción 0x00000006 en "},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ChildResult r = runCrashChild(c.mode, dir);
        EXPECT_EQ(r.signal, c.signal) << c.mode;
        const std::string text = afterDate(r.lastLine);
        EXPECT_EQ(text.rfind(c.code, 0), 0u) << c.mode << ": " << r.lastLine;
        EXPECT_TRUE(endsWith(text, ". Última acción: Herramienta: Línea")) << c.mode << ": " << r.lastLine;
        EXPECT_EQ(r.log.back(), '\n') << c.mode;
    }
}

TEST(CrashHandler, SegmentationFaultNamesTheFaultingAddress) {
    TempDir dir;
    ChildResult r = runCrashChild("segv", dir);
    auto lines = textLines(r.log);
    ASSERT_GE(lines.size(), 3u);
    const std::string page = afterDate(lines[lines.size() - 3]);
    ASSERT_EQ(page.rfind("pagina 0x", 0), 0u) << r.log;
    const std::string address = page.substr(7);
    EXPECT_NE(r.lastLine.find(" en " + address + ". "), std::string::npos) << r.lastLine;
}

TEST(CrashHandler, LineIsFormattedWithoutTheCLibrary) {
    char buf[512];
    // 2026-01-05 09:07:03 UTC, shown one hour east of Greenwich.
    const long long t = 1767604023;
    size_t n = formatCrashLine(buf, sizeof buf, t, 3600, 11, reinterpret_cast<void*>(0x1234abc),
                               "Herramienta: Línea", std::strlen("Herramienta: Línea"));
    EXPECT_EQ(std::string(buf, n),
              "2026-01-05 10:07:03  FALLO GRAVE: excepción 0x0000000B en 0x1234abc. "
              "Última acción: Herramienta: Línea\n");
    n = formatCrashLine(buf, sizeof buf, t, 0, 6, nullptr, "", 0);
    EXPECT_EQ(std::string(buf, n), "2026-01-05 09:07:03  FALLO GRAVE: excepción 0x00000006 en (nil). Última acción: \n");

    // A text too long for the buffer is cut, the line feed kept.
    std::string longText(1000, 'x');
    n = formatCrashLine(buf, sizeof buf, t, 0, 6, nullptr, longText.data(), longText.size());
    EXPECT_EQ(n, sizeof buf);
    EXPECT_EQ(buf[n - 1], '\n');

    // The hand-made date agrees with the C library's over many moments.
    for (long long s = -86400LL * 400; s < 86400LL * 365 * 200; s += 86400LL * 37 + 3671) {
        time_t tt = time_t(s);
        struct tm g {};
        gmtime_r(&tt, &g);
        char want[32];
        std::strftime(want, sizeof want, "%Y-%m-%d %H:%M:%S", &g);
        n = formatCrashLine(buf, sizeof buf, s, 0, 0, nullptr, "", 0);
        ASSERT_EQ(std::string(buf, 19), want) << s;
    }
}

// Another instance is cutting the log (it holds the exclusive lock, has read
// the old file and will rename the cut copy over it) when we crash: the crash
// line waits for the cut and lands in the new file instead of the old one
// that is about to vanish.
TEST(CrashHandler, CrashLineSurvivesAnotherInstanceCuttingTheLog) {
    TempDir dir;
    const std::string logPath = dir.file("Fendro.log");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t pid = spawnCrashChild("wait-abort", logPath, go[0]);
    ASSERT_GT(pid, 0);
    ::close(go[0]);
    // Wait for the child's own lines, so that its next step is the crash.
    for (int i = 0; i < 1000 && slurp(logPath).find("Herramienta: L") == std::string::npos; ++i)
        ::usleep(5000);
    ASSERT_NE(slurp(logPath).find("Herramienta: L"), std::string::npos);

    int fd = ::open(logPath.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const std::string cut = "2026-01-05 09:07:03  recortado\n";
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    ::usleep(300 * 1000);  // the child is in its handler by now
    spit(logPath + ".nuevo", cut);
    ASSERT_EQ(::rename((logPath + ".nuevo").c_str(), logPath.c_str()), 0);
    ::close(fd);  // the cut is done
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(go[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
    const auto lines = textLines(slurp(logPath));
    ASSERT_EQ(lines.size(), 2u) << slurp(logPath);
    EXPECT_EQ(lines[0] + "\n", cut);
    EXPECT_EQ(afterDate(lines[1]).rfind("FALLO GRAVE: excepci\xC3\xB3n 0x00000006 en ", 0), 0u) << lines[1];
}
