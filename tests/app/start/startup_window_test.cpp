// The real program under Xvfb logs its time to the first frame once, after
// the start-up lines, finishes what start-up left for later while it runs,
// and still quits cleanly.

#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "window_test_support.h"

namespace {

TEST(StartupWindow, LogsTheTimeToTheFirstFrameOnce) {
    ScratchDir dir;
    RunningProgram program(dir, {"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1"});
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    const std::string logPath = dir.file("Fendro.log");
    ASSERT_TRUE(waitForText(logPath, " s del arranque", 120));
    // A few frames more, then the window is closed as a window manager does.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);

    const std::string log = readWhole(logPath);
    const std::string key = "Primer fotograma a los ";
    const std::size_t at = log.find(key);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(key, at + 1), std::string::npos) << "logged more than once:\n" << log;
    EXPECT_LT(log.find("Pantalla 1600x1000"), at);
    // "<seconds>.<milliseconds> s del arranque", a number read without the locale.
    const std::size_t end = log.find('\n', at);
    const std::string rest = log.substr(at + key.size(), end - at - key.size());
    double seconds = -1;
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
    ASSERT_EQ(ec, std::errc{}) << rest;
    EXPECT_EQ(std::string(ptr), " s del arranque");
    EXPECT_GT(seconds, 0);
    const std::size_t dot = rest.find('.');
    ASSERT_NE(dot, std::string::npos);
    EXPECT_EQ(rest.find(' ') - dot, 4u) << "milliseconds: " << rest;
}

}  // namespace
