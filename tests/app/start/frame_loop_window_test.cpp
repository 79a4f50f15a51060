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

// Waits until the frame count has stayed the same for a while.
long settledFrames() {
    long last = framesDrawn();
    for (int i = 0; i < 100; ++i) {
        sleepMs(1500);
        long now = framesDrawn();
        if (now == last) return now;
        last = now;
    }
    return -1;
}

// The loop runs on the main thread; a second thread watches the frame count,
// wakes the loop with an empty event, and finally asks it to stop.
// Disabled: it decides that the loop has settled by a pause between frames,
// so on a loaded machine, where the first frames of the drawn panes take
// longer than that pause, it counts too early. It comes back once it watches
// the loop's own wait state instead of the clock.
TEST(FrameLoop, DISABLED_SixFramesAtStartThenThreeAfterAnEmptyEvent) {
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
        atStart = settledFrames();
        gfx::wakeUp();
        afterWake = settledFrames();
        gfx::wakeUp();
        afterSecondWake = settledFrames();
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
