#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/input/input_hooks.h"
#include "app/start/frame_loop.h"
#include "gfx/window.h"
#include "ui/ui_fonts.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The frame count once the loop has begun its n-th wait for events and is
// still waiting; -1 when it does not within a minute (a loop that never
// waits, or one that waits too early and too often, fails on the count).
long framesAtWait(long n) {
    for (int i = 0; i < 3000; ++i) {
        if (gfx::eventWaitsBegun() >= n && gfx::waitingForEvents()) return framesDrawn();
        sleepMs(20);
    }
    return -1;
}

// The loop runs on the main thread; a second thread waits until the loop
// rests in its wait for events, reads the frame count, wakes the loop with
// an empty event, and finally asks it to stop.
TEST(FrameLoop, SixFramesAtStartThenThreeAfterAnEmptyEvent) {
    gfx::WindowConfig cfg;
    cfg.width = 640;
    cfg.height = 400;
    std::string msg;
    ASSERT_TRUE(gfx::openWindow(cfg, msg)) << msg;
    setUiScale(1);
    loadDefaultFonts();
    installInputHooks();

    std::atomic<bool> stop{false};
    setFrameObserver([&] {
        if (stop) requestQuit();
    });
    long atStart = -1, afterWake = -1, afterSecondWake = -1;
    std::thread watcher([&] {
        atStart = framesAtWait(1);
        gfx::wakeUp();
        afterWake = framesAtWait(2);
        gfx::wakeUp();
        afterSecondWake = framesAtWait(3);
        stop = true;
        gfx::wakeUp();
    });
    runFrameLoop();
    watcher.join();
    setFrameObserver({});
    releaseUiFonts();
    gfx::closeWindow();

    EXPECT_EQ(atStart, 6);
    EXPECT_EQ(afterWake, 9);
    EXPECT_EQ(afterSecondWake, 12);
    // The wake-up that asked to stop ended the wait of frame 12, which was
    // completed and was the last.
    EXPECT_EQ(framesDrawn(), 12);
}

}  // namespace
