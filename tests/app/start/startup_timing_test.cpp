#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
