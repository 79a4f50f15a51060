#include "app/start/startup_timing.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/log.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the process ran before this call: from its start time in
// /proc/self/stat (clock ticks since boot) to the boot-time clock now. The
// start time is kept in whole ticks (10 ms), so this is 10 ms too long at
// most; 0 when it cannot be read or is beyond belief.
double secondsSinceProcessStart() {
    std::FILE* f = std::fopen("/proc/self/stat", "rb");
    if (!f) return 0;
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    const std::string_view stat(buf, n);
    // The command name in parentheses may hold spaces: fields are counted
    // after its closing parenthesis, from field 3 (the state) on.
    std::size_t pos = stat.rfind(')');
    if (pos == std::string_view::npos) return 0;
    unsigned long long ticks = 0;
    for (int field = 3; field <= 22; ++field) {
        pos = stat.find_first_not_of(' ', stat.find(' ', pos));
        if (pos == std::string_view::npos) return 0;
        if (field == 22) {
            const auto [end, ec] = std::from_chars(stat.data() + pos, stat.data() + stat.size(), ticks);
            if (ec != std::errc{}) return 0;
            (void)end;
        }
    }
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    const double ran = double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(ticks) / double(perSecond);
    return ran >= 0 && ran < 60 ? ran : 0;
}

struct StartupClock {
    // The clock's zero: the start of the process, as far as it can be known.
    Clock::time_point start = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(secondsSinceProcessStart()));
    double lastStep = 0;
    bool trace = std::getenv("FENDRO_STARTUP_TRACE") != nullptr;
    bool firstFrameShown = false;
};

StartupClock& startupClock() {
    static StartupClock c;
    return c;
}

// Pages the process has touched for the first time so far: on machines
// where each costs much, they weigh as much as the work itself.
long minorFaults() {
    rusage u{};
    return getrusage(RUSAGE_SELF, &u) == 0 ? u.ru_minflt : 0;
}

// Processor time of the calling thread: on a busy machine the wall clock
// also counts the time others had the processor.
double threadCpuSeconds() {
    rusage u{};
    if (getrusage(RUSAGE_THREAD, &u) != 0) return 0;
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

void startupClockStart() { (void)startupClock(); }

double startupSeconds() { return std::chrono::duration<double>(Clock::now() - startupClock().start).count(); }

void startupStep(const char* name) {
    StartupClock& c = startupClock();
    if (c.firstFrameShown || !c.trace) return;
    const double now = startupSeconds();
    std::fprintf(stderr, "arranque: %s %.3f s (+%.3f), procesador %.3f s, %ld fallos de página\n", name, now,
                 now - c.lastStep, threadCpuSeconds(), minorFaults());
    c.lastStep = now;
}

std::string firstFrameLogLine(double seconds) {
    if (!(seconds >= 0)) seconds = 0;
    if (seconds > 1e6) seconds = 1e6;
    char line[80];
    const long ms = long(seconds * 1000.0 + 0.5);
    std::snprintf(line, sizeof line, "Primer fotograma a los %ld.%03ld s del arranque", ms / 1000, ms % 1000);
    return line;
}

void noteFrameShown() {
    StartupClock& c = startupClock();
    if (c.firstFrameShown) return;
    const double now = startupSeconds();
    if (c.trace)
        std::fprintf(stderr, "arranque: primer fotograma %.3f s (+%.3f), procesador %.3f s, %ld fallos de página\n",
                     now, now - c.lastStep, threadCpuSeconds(), minorFaults());
    c.firstFrameShown = true;
    appendLog(firstFrameLogLine(now));
}
