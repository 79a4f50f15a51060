#include "app/start/startup_timing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include "platform/log.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time the process has used so far, all threads: before main
// that is loading the program's libraries and running its static
// constructors.
double processCpuSeconds() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// How long the program ran before the clock's first use: the processor time
// it used so far. The process may have been started long before as another
// program (a script that builds Fendro and then replaces itself with it, as
// run.sh does), so its start time in the system would count that program's
// work too; the processor time of a shell that waited for its children is a
// few milliseconds at most. 0 when unreadable or beyond belief.
double secondsBeforeFirstUse() {
    const double ran = processCpuSeconds();
    return ran >= 0 && ran < 60 ? ran : 0;
}

struct StartupClock {
    // The clock's zero: the start of the process, as far as it can be known.
    Clock::time_point start = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(secondsBeforeFirstUse()));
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

// Starts the clock as soon as the program's own code runs, before the
// static constructors of the other files.
__attribute__((constructor(101))) void startClockEarly() { (void)startupClock(); }

}  // namespace

void startupClockStart() { (void)startupClock(); }

double startupSeconds() { return std::chrono::duration<double>(Clock::now() - startupClock().start).count(); }

void startupStep(const char* name) {
    StartupClock& c = startupClock();
    if (c.firstFrameShown || !c.trace) return;
    const double now = startupSeconds();
    std::fprintf(stderr, "arranque: %s %.3f s (+%.3f), procesador %.3f s (proceso %.3f s), %ld fallos de página\n",
                 name, now, now - c.lastStep, threadCpuSeconds(), processCpuSeconds(), minorFaults());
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
        std::fprintf(stderr,
                     "arranque: primer fotograma %.3f s (+%.3f), procesador %.3f s (proceso %.3f s), %ld fallos de "
                     "página\n",
                     now, now - c.lastStep, threadCpuSeconds(), processCpuSeconds(), minorFaults());
    c.firstFrameShown = true;
    appendLog(firstFrameLogLine(now));
}
