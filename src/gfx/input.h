#pragma once

// Keyboard and mouse as seen by the frame: what is held now, what was pressed,
// repeated or released since the previous frame, the typed characters, the
// mouse position, its movement and the wheel. Key codes, actions and modifier
// bits are GLFW's numbers (A–Z 65–90, digits 48–57, Escape 256 ...).
//
// The state is gathered while endFrame polls the window's events (window.h)
// and stays the same until the next endFrame. Without a window everything
// reads as idle.

#include <cstdint>

#include "gfx/types.h"

namespace gfx {

inline constexpr int kRelease = 0, kPress = 1, kRepeat = 2;
inline constexpr int kModShift = 1, kModControl = 2, kModAlt = 4, kModSuper = 8;
inline constexpr int kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2;

inline constexpr int kKeySpace = 32, kKeyEscape = 256, kKeyEnter = 257, kKeyTab = 258, kKeyBackspace = 259,
                     kKeyInsert = 260, kKeyDelete = 261, kKeyRight = 262, kKeyLeft = 263, kKeyDown = 264,
                     kKeyUp = 265, kKeyPageUp = 266, kKeyPageDown = 267, kKeyHome = 268, kKeyEnd = 269,
                     kKeyF1 = 290, kKeyF5 = 294, kKeyF12 = 301, kKeyKpEnter = 335, kKeyLeftShift = 340,
                     kKeyLeftControl = 341, kKeyLeftAlt = 342, kKeyLeftSuper = 343, kKeyRightShift = 344,
                     kKeyRightControl = 345, kKeyRightAlt = 346, kKeyRightSuper = 347;
inline constexpr int kKeyLast = 348;

// Callbacks in the window library's form (without the window). The layer's
// own handler, which keeps the state below, is the first in the chain.
using KeyCallback = void (*)(int key, int scancode, int action, int mods);
using MouseButtonCallback = void (*)(int button, int action, int mods);
using CharCallback = void (*)(std::uint32_t codepoint);

// Puts a callback in front of the one in force and returns the one it
// replaces, which the new callback should call with the same arguments so
// that the layer still sees every event. nullptr puts the layer's own
// handler back alone.
KeyCallback setKeyCallback(KeyCallback cb);
MouseButtonCallback setMouseButtonCallback(MouseButtonCallback cb);
CharCallback setCharCallback(CharCallback cb);

// Keys: out-of-range codes read as false.
bool isKeyDown(int key);
bool isKeyPressed(int key);        // pressed since the previous frame
bool isKeyRepeated(int key);  // auto-repeated since the previous frame
bool isKeyReleased(int key);

// Mouse buttons 0 (left), 1 (right), 2 (middle) … 7.
bool isMouseButtonDown(int button);
bool isMouseButtonPressed(int button);
bool isMouseButtonReleased(int button);

// Mouse position in window coordinates (y downwards), its movement since the
// previous frame and the wheel movement of the frame (vertical; x for the
// horizontal wheel).
Vec2 mousePosition();
Vec2 mouseDelta();
float mouseWheel();
Vec2 mouseWheelV();

// Takes the next typed character (a Unicode code point) of the frame, 0
// when none is left. At most 256 are kept per frame; characters a frame did
// not take are dropped at the next one.
std::uint32_t popChar();

namespace detail {
// Event entry points, called by the window's callbacks (and by tests).
void dispatchKey(int key, int scancode, int action, int mods);  // through the callback chain
void dispatchMouseButton(int button, int action, int mods);     // through the callback chain
void onChar(std::uint32_t codepoint);  // through the callback chain
void onCursor(double x, double y);
void onScroll(double dx, double dy);
// Starts a new input frame: clears the per-frame flags, the wheel and the
// characters, and takes the mouse position as the base of the next delta.
void newInputFrame();
// Forgets everything (window closed, or between tests).
void resetInput();
}  // namespace detail

}  // namespace gfx
