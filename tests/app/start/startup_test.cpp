/*
 * Checks by direct calls the figures the program starts with: a scale held between 1 and 3, a
 * window size derived from it and the monitor, and the log line reporting both.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/start/startup.h"

namespace {

// The monitor's scale is 2 throughout, so "abc" giving 1 shows that an unreadable value does not
// fall back to the monitor; "1.5x" still counts as its leading number.
TEST(Startup, ScaleFromTheEnvironmentIsClamped) {
    struct Case {
        const char* value;
        float scale;
    } cases[] = {{"0.5", 1}, {"5", 3}, {"2", 2}, {"abc", 1}, {"1.5x", 1.5f}, {" 2.25", 2.25f},
                 {"", 1},    {"-2", 1}, {"nan", 1}, {"1e400", 3},
                 {"--2", 1}, {"+-2", 1},  {"-+2", 1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(startupScale(2.0f, c.value), c.scale) << c.value;
    // Beyond the range of a double, the size of the number decides, not
    // whether it is written with an exponent.
    const std::string tiny = "0." + std::string(400, '0') + "1", huge = "1" + std::string(400, '0');
    // An exponent need not bring a number back into range: huge with "e-5" is 1e395, still past a
    // double, so it gives 3.
    struct Far {
        std::string value;
        float scale;
    } far[] = {{tiny, 1},     {tiny + "e5", 1},   {huge, 3}, {huge + "e-5", 3}, {"1e-400", 1}, {"0.01e400", 3},
               {"1e99999999999999999999999", 3}, {"1e-99999999999999999999999", 1}};
    // Cut to 20 characters because some values run past 400.
    for (const Far& c : far) EXPECT_FLOAT_EQ(startupScale(2.0f, c.value.c_str()), c.scale) << c.value.substr(0, 20);
    // Without the variable the monitor decides, within the same limits.
    EXPECT_FLOAT_EQ(startupScale(2.0f, nullptr), 2.0f);
    EXPECT_FLOAT_EQ(startupScale(0.5f, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(startupScale(4.0f, nullptr), 3.0f);
}

TEST(Startup, WindowSizeFitsTheMonitor) {
    EXPECT_EQ(startupWindowSize({1366, 768}, 1.0f), (gfx::Size{1280, 648}));
    // 1280 × 760 scaled is 1600 × 950; keeping 80 pixels of width and 120 of height free leaves
    // 1286 × 648.
    EXPECT_EQ(startupWindowSize({1366, 768}, 1.25f), (gfx::Size{1286, 648}));
    EXPECT_EQ(startupWindowSize({1600, 1000}, 1.0f), (gfx::Size{1280, 760}));
    EXPECT_EQ(startupWindowSize({3840, 2160}, 2.0f), (gfx::Size{2560, 1520}));
    // No monitor: the unscaled size at most.
    EXPECT_EQ(startupWindowSize({0, 0}, 2.0f), (gfx::Size{1280, 760}));
}

TEST(Startup, ScreenLogLine) {
    // Version 4.5 is logged as "4.3+", not by its own number.
    EXPECT_EQ(screenLogLine({1366, 768}, 1.0f, {1280, 648}, 4, 5),
              "Pantalla 1366x768, escala 1.00, ventana 1280x648, OpenGL 4.3+");
    EXPECT_EQ(screenLogLine({1920, 1080}, 1.25f, {1600, 950}, 3, 3),
              "Pantalla 1920x1080, escala 1.25, ventana 1600x950, OpenGL 3.3");
    EXPECT_EQ(screenLogLine({0, 0}, 1.0f, {1280, 760}, 2, 1),
              "Pantalla 0x0, escala 1.00, ventana 1280x760, OpenGL otra");
}

}  // namespace
