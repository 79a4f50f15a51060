/*
 * Feeds key, mouse, character and cursor events into the input layer through its detail functions
 * and checks what the public queries answer. Input state is global, so the fixture resets it
 * around every test. Events pass first through an installed callback, which must forward them to
 * the callback it replaced if the layer is to see them. detail::newInputFrame marks the frame
 * boundary that clears per-frame flags, untaken characters and deltas.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfx/input.h"

using namespace gfx;

namespace {

// What setKeyCallback returned when chainedKey went in; through it the event travels on to the
// layer.
KeyCallback previousKey = nullptr;
MouseButtonCallback previousButton = nullptr;
std::vector<int> seenKeys;
int seenButtons = 0;
CharCallback previousChar = nullptr;
std::vector<std::uint32_t> seenChars;

void chainedChar(std::uint32_t c) {
    seenChars.push_back(c);
    if (previousChar) previousChar(c);
}

// Records first, then forwards, so a test can tell that the callback ran apart from whether the
// layer got the key.
void chainedKey(int key, int scancode, int action, int mods) {
    seenKeys.push_back(key);
    if (previousKey) previousKey(key, scancode, action, mods);
}

// The negated code shows which callback saw the key: 66 is recorded as -66.
void swallowingKey(int key, int, int, int) { seenKeys.push_back(-key); }

void chainedButton(int button, int action, int mods) {
    ++seenButtons;
    if (previousButton) previousButton(button, action, mods);
}

// Setting the callbacks to nullptr puts the layer's own handling back; resetInput then clears keys
// and buttons left from another test.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        setKeyCallback(nullptr);
        setMouseButtonCallback(nullptr);
        setCharCallback(nullptr);
        detail::resetInput();
        seenKeys.clear();
        seenChars.clear();
        seenButtons = 0;
    }
    void TearDown() override {
        setKeyCallback(nullptr);
        setMouseButtonCallback(nullptr);
        setCharCallback(nullptr);
        detail::resetInput();
    }
};

}  // namespace

TEST_F(Input, CallbacksInFrontAreChainedToTheLayer) {
    previousKey = setKeyCallback(chainedKey);
    previousButton = setMouseButtonCallback(chainedButton);
    detail::dispatchKey(65, 38, kPress, kModControl);
    detail::dispatchMouseButton(kMouseRight, kPress, 0);
    EXPECT_EQ(seenKeys, std::vector<int>{65});
    EXPECT_EQ(seenButtons, 1);
    EXPECT_TRUE(isKeyPressed(65));
    EXPECT_TRUE(isMouseButtonPressed(kMouseRight));

    // A callback that does not chain keeps the layer from seeing the key.
    setKeyCallback(swallowingKey);
    detail::dispatchKey(66, 0, kPress, 0);
    EXPECT_FALSE(isKeyDown(66));
    // With nullptr the layer handles keys by itself again: 67 goes down, yet seenKeys does not
    // grow.
    setKeyCallback(nullptr);
    detail::dispatchKey(67, 0, kPress, 0);
    EXPECT_TRUE(isKeyDown(67));
    EXPECT_EQ(seenKeys, (std::vector<int>{65, -66}));

    // Characters go through their own chain; the layer keeps them for popChar.
    previousChar = setCharCallback(chainedChar);
    detail::onChar(0x00F1);
    EXPECT_EQ(seenChars, std::vector<std::uint32_t>{0x00F1});
    EXPECT_EQ(popChar(), 0x00F1u);
    // Zero means that the queue is empty.
    EXPECT_EQ(popChar(), 0u);
}

TEST_F(Input, PerFrameFlagsLastOneFrame) {
    detail::dispatchKey(kKeyEnter, 0, kPress, 0);
    detail::dispatchKey(kKeyEnter, 0, kRepeat, 0);
    detail::dispatchMouseButton(kMouseLeft, kPress, 0);
    detail::dispatchMouseButton(kMouseLeft, kRelease, 0);
    EXPECT_TRUE(isKeyPressed(kKeyEnter));
    EXPECT_TRUE(isKeyRepeated(kKeyEnter));
    EXPECT_TRUE(isMouseButtonPressed(kMouseLeft));
    // Press and release are separate flags, so a click shorter than a frame is still noticed
    // although the button is already up.
    EXPECT_TRUE(isMouseButtonReleased(kMouseLeft));
    EXPECT_FALSE(isMouseButtonDown(kMouseLeft));  // pressed and released within one frame
    detail::newInputFrame();
    // The key was not released, so its held state outlives the frame while the pressed and
    // repeated flags do not.
    EXPECT_TRUE(isKeyDown(kKeyEnter));
    EXPECT_FALSE(isKeyPressed(kKeyEnter));
    EXPECT_FALSE(isKeyRepeated(kKeyEnter));
    EXPECT_FALSE(isMouseButtonPressed(kMouseLeft));
    detail::dispatchKey(kKeyEnter, 0, kRelease, 0);
    EXPECT_TRUE(isKeyReleased(kKeyEnter));
    EXPECT_FALSE(isKeyDown(kKeyEnter));
    // Codes outside the table are ignored, not written past it.
    detail::dispatchKey(-1, 0, kPress, 0);
    detail::dispatchKey(kKeyLast + 1, 0, kPress, 0);
    detail::dispatchMouseButton(8, kPress, 0);
    EXPECT_FALSE(isKeyDown(kKeyLast + 1));
    EXPECT_FALSE(isMouseButtonDown(8));
}

TEST_F(Input, CharactersQueueUpToTheCapAndDropAtTheNextFrame) {
    detail::onChar(0xF1);
    detail::onChar('a');
    EXPECT_EQ(popChar(), 0xF1u);
    detail::newInputFrame();
    EXPECT_EQ(popChar(), 0u);  // "a" was not taken in its frame
    for (int i = 0; i < 300; ++i) detail::onChar('x');
    // One past the last Unicode code point, 0x10FFFF; it must add nothing to the count.
    detail::onChar(0x110000);
    int n = 0;
    while (popChar()) ++n;
    // Of the 300 characters offered, the 44 beyond the cap are dropped.
    EXPECT_EQ(n, 256);
}

TEST_F(Input, MouseDeltaAndWheelPerFrame) {
    detail::onCursor(10, 20);
    // The new frame takes (10, 20) as its starting point, so the next move gives 13 - 10 = 3 and
    // 16 - 20 = -4.
    detail::newInputFrame();
    detail::onCursor(13, 16);
    detail::onScroll(0, 1);
    detail::onScroll(0.5, 1);
    EXPECT_EQ(mousePosition(), (Vec2{13, 16}));
    EXPECT_EQ(mouseDelta(), (Vec2{3, -4}));
    // Scroll events within a frame add up: 1 + 1 vertically, 0.5 + 0 sideways.
    EXPECT_EQ(mouseWheel(), 2.0f);
    EXPECT_EQ(mouseWheelV().x, 0.5f);
    detail::newInputFrame();
    EXPECT_EQ(mouseDelta(), (Vec2{0, 0}));
    EXPECT_EQ(mouseWheel(), 0.0f);
}
