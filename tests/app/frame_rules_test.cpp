#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>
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

TEST(InputHooks, QueueButtonsAndKeyPresses) {
    PendingInput& p = pendingInput();
    p = {};
    onMouseButtonEvent(0, gfx::kPress, 0);
    onMouseButtonEvent(0, gfx::kRelease, 0);
    onMouseButtonEvent(2, gfx::kPress, 0);
    onMouseButtonEvent(5, gfx::kPress, 0);  // not a button the program uses
    ASSERT_EQ(p.buttons.size(), 3u);
    EXPECT_TRUE(p.buttons[0].press);
    EXPECT_FALSE(p.buttons[1].press);
    EXPECT_EQ(p.buttons[2].button, 2);
    onKeyEvent(65, 38, gfx::kPress, gfx::kModControl);
    onKeyEvent(65, 38, gfx::kRepeat, gfx::kModControl);
    onKeyEvent(65, 38, gfx::kRelease, gfx::kModControl);
    onCharEvent('x');
    onCharEvent(0x110000);  // not a code point
    onKeyEvent(256, 9, gfx::kPress, 0);
    EXPECT_EQ(p.typed, (std::vector<TypedEvent>{{65, 2, 0}, {65, 2, 0}, {0, 0, 'x'}, {256, 0, 0}}));
    // A flood of events is capped.
    for (int i = 0; i < 1000; ++i) onMouseButtonEvent(0, i % 2 ? gfx::kRelease : gfx::kPress, 0);
    EXPECT_EQ(p.buttons.size(), kMaxPendingButtons);
    for (int i = 0; i < 5000; ++i) onCharEvent('a');
    EXPECT_EQ(p.typed.size(), kMaxPendingTyped);
    p = {};
}

// Two clicks at different places that came during one slow frame (the two
// corners of a rectangle) are taken by two frames, each with the pointer
// where its press was; both presses of a double click stay in one frame.
TEST(InputHooks, AFrameTakesOneClickAndLeavesTheNextForTheFollowingFrame) {
    const float radius = 5;
    std::vector<ButtonEvent> queue{{0, true, 420, 320}, {0, false, 420, 320}, {0, true, 800, 600},
                                   {0, false, 800, 600}, {1, true, 801, 602}, {1, false, 801, 602}};
    FrameButtons first = takeFrameButtons(queue, radius);
    EXPECT_EQ(first.presses, (ButtonCounts{1, 0, 0}));
    EXPECT_EQ(first.releases, (ButtonCounts{1, 0, 0}));
    ASSERT_TRUE(first.hasPress);
    EXPECT_EQ(first.pressX, 420);
    EXPECT_EQ(first.pressY, 320);
    ASSERT_EQ(queue.size(), 4u);
    // The right click lies within the radius of the second left click: one
    // frame takes both.
    FrameButtons second = takeFrameButtons(queue, radius);
    EXPECT_EQ(second.presses, (ButtonCounts{1, 1, 0}));
    EXPECT_EQ(second.pressX, 800);
    EXPECT_TRUE(queue.empty());
    FrameButtons none = takeFrameButtons(queue, radius);
    EXPECT_FALSE(none.hasPress);
    EXPECT_EQ(none.presses, (ButtonCounts{0, 0, 0}));

    std::vector<ButtonEvent> twice{{0, true, 10, 10}, {0, false, 10, 10}, {0, true, 12, 11}, {0, false, 12, 11}};
    FrameButtons dbl = takeFrameButtons(twice, radius);
    EXPECT_EQ(dbl.presses, (ButtonCounts{2, 0, 0}));
    EXPECT_TRUE(twice.empty());

    // A release waiting from an earlier frame's press goes with the next.
    std::vector<ButtonEvent> drag{{0, false, 50, 60}, {0, true, 300, 300}};
    FrameButtons end = takeFrameButtons(drag, radius);
    EXPECT_EQ(end.releases, (ButtonCounts{1, 0, 0}));
    EXPECT_EQ(end.presses, (ButtonCounts{1, 0, 0}));
    EXPECT_EQ(end.pressX, 300);
}

// Typing that came during one slow frame: "0,10", Enter, "120,10", Enter
// (two points of a line) are two entries, each taken by its own frame with
// its Enter after its characters; a Backspace acts between the characters
// around it; letters and digits alone never split the typing.
TEST(InputHooks, AFrameTakesTheTypingUpToOneActingKey) {
    auto chars = [](const std::string& text) {
        std::vector<TypedEvent> out;
        for (char c : text) {
            out.push_back({std::toupper(c), 0, 0});
            out.push_back({0, 0, std::uint32_t(c)});
        }
        return out;
    };
    const TypedEvent enter{gfx::kKeyEnter, 0, 0}, backspace{gfx::kKeyBackspace, 0, 0};
    std::vector<TypedEvent> queue = chars("0,10");
    queue.push_back(enter);
    for (const TypedEvent& e : chars("12")) queue.push_back(e);
    queue.push_back(backspace);
    for (const TypedEvent& e : chars("3")) queue.push_back(e);
    queue.push_back(TypedEvent{'Z', gfx::kModControl, 0});
    for (const TypedEvent& e : chars("ab")) queue.push_back(e);

    auto text = [](const FrameTyping& t) { return std::string(t.chars.begin(), t.chars.end()); };
    FrameTyping first = takeFrameTyping(queue);
    EXPECT_EQ(text(first), "0,10");
    ASSERT_EQ(first.keys.size(), 5u);
    EXPECT_EQ(first.keys.back().key, gfx::kKeyEnter);
    FrameTyping second = takeFrameTyping(queue);
    EXPECT_EQ(text(second), "12");
    EXPECT_EQ(second.keys.back().key, gfx::kKeyBackspace);
    FrameTyping third = takeFrameTyping(queue);
    EXPECT_EQ(text(third), "3");
    EXPECT_EQ(third.keys.back(), (QueuedKey{'Z', gfx::kModControl}));
    FrameTyping last = takeFrameTyping(queue);
    EXPECT_EQ(text(last), "ab");
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(takeFrameTyping(queue).keys.empty());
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
