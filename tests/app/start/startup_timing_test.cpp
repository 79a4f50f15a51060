#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "fresh_folder.h"

#include "app/start/startup_timing.h"

namespace {

TEST(StartupTiming, FirstFrameLogLine) {
    struct Case {
        double seconds;
        const char* line;
    } cases[] = {
        {0.3124, "Primer fotograma a los 0.312 s del arranque"},
        {0.3126, "Primer fotograma a los 0.313 s del arranque"},
        {2.5, "Primer fotograma a los 2.500 s del arranque"},
        {12.0401, "Primer fotograma a los 12.040 s del arranque"},
        {0, "Primer fotograma a los 0.000 s del arranque"},
        // A clock that went wrong never gives a negative or unreadable time.
        {-1, "Primer fotograma a los 0.000 s del arranque"},
        {std::nan(""), "Primer fotograma a los 0.000 s del arranque"},
        // Nor one too long to print: a start is never counted past a million seconds.
        {1e30, "Primer fotograma a los 1000000.000 s del arranque"},
    };
    for (const Case& c : cases) EXPECT_EQ(firstFrameLogLine(c.seconds), c.line) << c.seconds;
}

// Run by the test below in a process that slept before it became this
// program: writes the clock's reading into the named file.
TEST(StartupTiming, ReportClockForTheTestBelow) {
    const char* out = std::getenv("FENDRO_TEST_CLOCK_OUT");
    if (!out) GTEST_SKIP() << "only as the child of CountsFromTheProgramsOwnStart";
    std::FILE* f = std::fopen(out, "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%.3f\n", startupSeconds());
    std::fclose(f);
}

// A process that waits ten seconds (as run.sh waits for the build) and then
// replaces itself with the program: the program's clock starts with the
// program, not with the process. Reaching the test's body takes far less
// than the wait, even on a loaded machine.
TEST(StartupTiming, CountsFromTheProgramsOwnStart) {
    FreshFolder dir;
    const std::string out = dir.file("reloj.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sleep(10);
        setenv("FENDRO_TEST_CLOCK_OUT", out.c_str(), 1);
        execl("/proc/self/exe", "tests", "--gtest_filter=StartupTiming.ReportClockForTheTestBelow", nullptr);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    double seconds = -1;
    ASSERT_EQ(std::fscanf(f, "%lf", &seconds), 1);
    std::fclose(f);
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 8.0) << "the clock counted the ten seconds before the program started";
}

}  // namespace
