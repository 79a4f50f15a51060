#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/input/input_hooks.h"
#include "app/start/frame_loop.h"
#include "app/start/scope_guard.h"
#include "app_test_support.h"
#include "gfx/input.h"
#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"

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

TEST(InputHooks, QueueButtonsKeysAndCharactersInOrder) {
    PendingInput& p = pendingInput();
    p = {};
    onMouseButtonEvent(0, gfx::kPress, 0);
    onKeyEvent(65, 38, gfx::kPress, gfx::kModControl);
    onKeyEvent(65, 38, gfx::kRepeat, gfx::kModControl);
    onKeyEvent(65, 38, gfx::kRelease, gfx::kModControl);  // not queued
    onCharEvent('x');
    onCharEvent(0x110000);                   // not a code point
    onMouseButtonEvent(5, gfx::kPress, 0);  // not a button the program uses
    onMouseButtonEvent(0, gfx::kRelease, 0);
    EXPECT_EQ(p.events, (std::vector<InputEvent>{buttonEvent(0, true, 0, 0), keyEvent(65, 2), keyEvent(65, 2),
                                                 charEvent('x'), buttonEvent(0, false, 0, 0)}));
    // A flood of events is capped.
    for (int i = 0; i < 5000; ++i) onCharEvent('a');
    EXPECT_EQ(p.events.size(), kMaxPendingEvents);
    p = {};
}

namespace {

std::vector<InputEvent> typing(const std::string& text) {
    std::vector<InputEvent> out;
    for (char c : text) {
        out.push_back(keyEvent(std::toupper(c), 0));
        out.push_back(charEvent(std::uint32_t(c)));
    }
    return out;
}

std::vector<InputEvent> click(float x, float y) { return {buttonEvent(0, true, x, y), buttonEvent(0, false, x, y)}; }

std::vector<InputEvent> operator+(std::vector<InputEvent> a, const std::vector<InputEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string text(const FrameEvents& f) { return std::string(f.chars.begin(), f.chars.end()); }

}  // namespace

// Everything a person did during one slow frame is taken by the frames
// after it in the order it was done: "0,10" Enter "120,10" Enter (two points
// of a line) are two entries, a Backspace acts between the characters
// around it, a click typed after "100,0,0" Enter comes after that point,
// and two clicks at different places (two corners) are two clicks, each
// with the pointer where it was made. Both presses of a double click stay
// together.
TEST(InputHooks, FramesTakeOneClickOrOneTypedEntryInOrder) {
    const InputEvent enter = keyEvent(gfx::kKeyEnter, 0);
    std::vector<InputEvent> queue = typing("0,10") + std::vector<InputEvent>{enter} + typing("12") +
                                    std::vector<InputEvent>{keyEvent(gfx::kKeyBackspace, 0)} + typing("3") +
                                    std::vector<InputEvent>{enter} + click(420, 320) + click(800, 600) +
                                    click(801, 602) + typing("ab") + std::vector<InputEvent>{keyEvent('Z', gfx::kModControl)};

    FrameEvents f = takeFrameEvents(queue, 5);
    EXPECT_EQ(text(f), "0,10");
    ASSERT_FALSE(f.keys.empty());
    EXPECT_EQ(f.keys.back().key, gfx::kKeyEnter);
    EXPECT_FALSE(f.hasPress);
    f = takeFrameEvents(queue, 5);
    EXPECT_EQ(text(f), "12");
    EXPECT_EQ(f.keys.back().key, gfx::kKeyBackspace);
    f = takeFrameEvents(queue, 5);
    EXPECT_EQ(text(f), "3");
    EXPECT_EQ(f.keys.back().key, gfx::kKeyEnter);
    f = takeFrameEvents(queue, 5);
    EXPECT_TRUE(f.chars.empty());
    EXPECT_EQ(f.presses, (ButtonCounts{1, 0, 0}));
    EXPECT_EQ(f.releases, (ButtonCounts{1, 0, 0}));
    EXPECT_EQ(f.pressX, 420);
    EXPECT_EQ(f.pressY, 320);
    f = takeFrameEvents(queue, 5);  // the double click at 800, 600
    EXPECT_EQ(f.presses, (ButtonCounts{2, 0, 0}));
    EXPECT_EQ(f.pressX, 800);
    EXPECT_TRUE(f.chars.empty());
    f = takeFrameEvents(queue, 5);
    EXPECT_FALSE(f.hasPress);
    EXPECT_EQ(text(f), "ab");
    EXPECT_EQ(f.keys.back(), (QueuedKey{'Z', gfx::kModControl}));
    EXPECT_TRUE(queue.empty());
    f = takeFrameEvents(queue, 5);
    EXPECT_TRUE(f.keys.empty() && f.chars.empty() && !f.hasPress);

    // A release left from an earlier frame's press goes with what follows.
    std::vector<InputEvent> drag{buttonEvent(0, false, 50, 60), buttonEvent(0, true, 300, 300)};
    f = takeFrameEvents(drag, 5);
    EXPECT_EQ(f.releases, (ButtonCounts{1, 0, 0}));
    EXPECT_EQ(f.presses, (ButtonCounts{1, 0, 0}));
    EXPECT_EQ(f.pressX, 300);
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
    // The request lasts for the whole run, so other tests of this program
    // may have made it: the check runs in a fresh run of the program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (quitRequested()) std::_Exit(1);
            requestQuit();
            std::_Exit(quitRequested() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
