#include <gtest/gtest.h>

#include <string>

#include "window_test_support.h"

namespace {

const std::vector<std::string> kTestEnv{"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1"};

// The 1280 × 760 window sits at (160, 120) on the 1600 × 1000 test screen;
// at scale 1 the command line is the 34-pixel strip above the 28-pixel
// status bar.
const char* const kStripGeometry = "1280x34+160+818";

// The number of pixels in which the command-line strips of two screenshots
// differ; -1 when they could not be compared.
long stripDifference(const std::string& a, const std::string& b, const ScratchDir& dir) {
    std::string ca = dir.file("a_strip.png"), cb = dir.file("b_strip.png");
    for (auto [from, to] : {std::pair{a, ca}, std::pair{b, cb}}) {
        std::string cmd = "/usr/bin/convert '" + from + "' -crop " + kStripGeometry + " +repage '" + to + "'";
        if (std::system(cmd.c_str()) != 0) return -1;
    }
    std::string out = commandOutput("/usr/bin/compare -metric AE '" + ca + "' '" + cb + "' null: 2>&1");
    try {
        return std::stol(out);
    } catch (...) {
        std::fprintf(stderr, "compare: %s\n", out.c_str());
        return -1;
    }
}

// Takes screenshots until the strip differs from (or, with `same`, equals)
// the reference; the last difference.
long waitForStrip(const std::string& reference, bool same, const ScratchDir& dir, const std::string& shot) {
    long diff = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!screenshot(shot)) continue;
        diff = stripDifference(reference, shot, dir);
        if (diff >= 0 && (same ? diff == 0 : diff > 0)) break;
    }
    return diff;
}

TEST(CommandLineWindow, TypedLettersShowAndEscapeClearsThem) {
    ScratchDir dir;
    RunningProgram program(dir, kTestEnv);
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    // Wait for the first frames.
    std::string idle = dir.file("idle.png");
    ASSERT_TRUE(waitForFirstFrames(idle));
    // Let the start-up frames settle, then take the idle strip again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(screenshot(idle));

    std::string w = std::to_string(window);
    ASSERT_TRUE(xdotool("windowfocus --sync " + w));
    ASSERT_TRUE(xdotool("type --delay 50 lp"));
    std::string typed = dir.file("typed.png");
    EXPECT_GT(waitForStrip(idle, false, dir, typed), 100);

    ASSERT_TRUE(xdotool("key Escape"));
    std::string cleared = dir.file("cleared.png");
    EXPECT_EQ(waitForStrip(idle, true, dir, cleared), 0);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

}  // namespace
