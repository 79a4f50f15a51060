#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "app/frame_loop.h"
#include "app/input_hooks.h"
#include "app/scope_guard.h"
#include "app/shell_services.h"
#include "app/shell_settings.h"
#include "app_test_support.h"
#include "gfx/input.h"
#include "model/document.h"

namespace {

TEST(DoubleClick, TimeAndDistanceAreBothStrict) {
    struct Case {
        double dt;
        float dx;
        bool isDouble;
    } cases[] = {{0.39, 4, true}, {0.40, 4, false}, {0.39, 5, false}, {0.1, 0, true}, {1.0, 0, false}};
    for (const Case& c : cases) {
        ClickTimer clicks;
        EXPECT_FALSE(clicks.press(10.0, {100, 100}, false, 5));
        EXPECT_EQ(clicks.press(10.0 + c.dt, {100 + c.dx, 100}, false, 5), c.isDouble) << c.dt << " s " << c.dx << " px";
    }
}

TEST(DoubleClick, ATripleClickIsADoubleThenAPlainClick) {
    ClickTimer clicks;
    EXPECT_FALSE(clicks.press(1.0, {10, 10}, false, 5));
    EXPECT_TRUE(clicks.press(1.1, {10, 10}, false, 5));
    EXPECT_FALSE(clicks.press(1.2, {10, 10}, false, 5));
    // Two presses within one frame make a double click whatever the timing,
    // and are forgotten like any other.
    EXPECT_TRUE(clicks.press(50.0, {300, 10}, true, 5));
    EXPECT_FALSE(clicks.press(50.1, {300, 10}, false, 5));
}

// Simulates the loop: the decision taken before a frame's end holds for
// that end; a frame whose end waits stops the run until the next event.
int framesUntilWait(EventWaitCounter& counter) {
    for (int frames = 1; frames <= 100; ++frames)
        if (counter.beforeFrameEnd(false)) return frames;
    return -1;
}

TEST(EventWaiting, SixFramesAtStartThenThreeAfterEachWakeUp) {
    EventWaitCounter counter;
    EXPECT_EQ(framesUntilWait(counter), 6);
    EXPECT_EQ(framesUntilWait(counter), 3);
    EXPECT_EQ(framesUntilWait(counter), 3);
}

// A click answered by a widget while it was drawn changes the state after
// that frame drew it. The frame that took the input never waits at its
// end (it once did when the previous frame had decided to wait, and a
// click on the space switch stayed undrawn until the next event), and two
// more frames follow before one waits.
TEST(EventWaiting, AFrameThatTookInputIsFollowedByFramesThatDoNotWait) {
    EventWaitCounter counter;
    ASSERT_EQ(framesUntilWait(counter), 6);
    // Woken by the click: this frame takes it.
    EXPECT_FALSE(counter.beforeFrameEnd(false, true));
    EXPECT_FALSE(counter.beforeFrameEnd(false));
    EXPECT_FALSE(counter.beforeFrameEnd(false));
    EXPECT_TRUE(counter.beforeFrameEnd(false));
    // Input in the last frame of a burst starts the count again.
    EXPECT_FALSE(counter.beforeFrameEnd(false));
    EXPECT_FALSE(counter.beforeFrameEnd(false));
    EXPECT_FALSE(counter.beforeFrameEnd(false, true));
    EXPECT_EQ(framesUntilWait(counter), 3);
}

TEST(EventWaiting, APollingToolNeverLetsAFrameWait) {
    EventWaitCounter counter;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(counter.beforeFrameEnd(true));
    EXPECT_EQ(framesUntilWait(counter), 3);  // the burst after the tool stops
}

TEST(InputHooks, CountButtonsAndQueueKeyPresses) {
    PendingInput& p = pendingInput();
    p = {};
    onMouseButtonEvent(0, gfx::kPress, 0);
    onMouseButtonEvent(0, gfx::kRelease, 0);
    onMouseButtonEvent(0, gfx::kPress, 0);
    onMouseButtonEvent(2, gfx::kPress, 0);
    onMouseButtonEvent(5, gfx::kPress, 0);  // not counted
    EXPECT_EQ(p.presses, (ButtonCounts{2, 0, 1}));
    EXPECT_EQ(p.releases, (ButtonCounts{1, 0, 0}));
    onKeyEvent(65, 38, gfx::kPress, gfx::kModControl);
    onKeyEvent(65, 38, gfx::kRepeat, gfx::kModControl);
    onKeyEvent(65, 38, gfx::kRelease, gfx::kModControl);
    onKeyEvent(256, 9, gfx::kPress, 0);
    EXPECT_EQ(p.keys, (std::vector<QueuedKey>{{65, 2}, {65, 2}, {256, 0}}));
    p = {};
}

TEST(Tooltip, PlacedBesideBelowOrAboveAndKeptOnScreen) {
    setUiScale(1);
    // A left toolbar button: beside the toolbar zone, centred on the button.
    gfx::Rect box = tooltipBox({4, 200, 30, 30}, false, 84, 1280, 760, 40);
    EXPECT_EQ(box, (gfx::Rect{48, 203, 100, 24}));
    // Below when asked.
    EXPECT_EQ(tooltipBox({100, 40, 30, 30}, true, 84, 1280, 760, 40), (gfx::Rect{100, 76, 100, 24}));
    // Right half, or low on the screen: above the widget.
    EXPECT_EQ(tooltipBox({900, 300, 30, 30}, false, 84, 1280, 760, 40), (gfx::Rect{900, 270, 100, 24}));
    EXPECT_EQ(tooltipBox({100, 700, 30, 30}, false, 84, 1280, 760, 40), (gfx::Rect{100, 670, 100, 24}));
    // Never past the right edge.
    EXPECT_EQ(tooltipBox({1250, 300, 30, 30}, false, 84, 1280, 760, 40).x, 1274 - 100);
}

Document namedDocument(const char* layer) {
    Document d;
    d.layers[0].name = layer;
    return d;
}

int drawWithTheOtherDocument(Document& active, Document& stored, bool returnEarly) {
    ScopedSwap<Document> swap(active, stored);
    if (returnEarly) return 1;
    if (active.layers[0].name != "lámina") throw std::runtime_error("wrong document");
    return 0;
}

TEST(ScopedSwap, EveryWayOutSwapsBack) {
    Document active = namedDocument("modelo"), stored = namedDocument("lámina");
    EXPECT_EQ(drawWithTheOtherDocument(active, stored, true), 1);
    EXPECT_EQ(active.layers[0].name, "modelo");
    EXPECT_EQ(drawWithTheOtherDocument(active, stored, false), 0);
    EXPECT_EQ(active.layers[0].name, "modelo");
    // An exception on the way out swaps back too.
    Document wrong = namedDocument("otro");
    EXPECT_THROW(drawWithTheOtherDocument(active, wrong, false), std::runtime_error);
    EXPECT_EQ(active.layers[0].name, "modelo");
    EXPECT_EQ(wrong.layers[0].name, "otro");

    std::vector<int> previews{1, 2, 3}, aside;
    {
        ScopedSwap<std::vector<int>> moved(previews, aside);
        EXPECT_TRUE(previews.empty());
    }
    EXPECT_EQ(previews, (std::vector<int>{1, 2, 3}));
}

TEST(StatusLine, EmptyTextIsNotLoggedAndARepeatOnlyOnce) {
    ScratchDir dir;
    LogToScratch log(dir);
    setStatus("Capa «Muros» creada.");
    setStatus("Capa «Muros» creada.");
    setStatus("");
    EXPECT_EQ(statusText(), "");
    std::string text = log.text();
    EXPECT_NE(text.find("Capa «Muros» creada.\n"), std::string::npos);
    EXPECT_EQ(text.find("Capa «Muros» creada.\n"), text.rfind("Capa «Muros» creada.\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(Quit, RequestedOnlyWhenAsked) {
    EXPECT_FALSE(quitRequested());
    requestQuit();
    EXPECT_TRUE(quitRequested());
}

}  // namespace
