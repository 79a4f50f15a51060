/*
 * Collects keyboard and mouse events into one shared state that the frame's code then queries.
 * Events come in through the detail functions: keys, buttons and characters pass through the
 * installed callback and change the state only if the chain reaches the layer's own handler, while
 * cursor and scroll events write to it directly. newInputFrame has to run before a frame's events
 * are delivered, since it wipes what the previous ones left.
 */
#include "gfx/input.h"
#include "gfx/pointer_presence.h"

#include <bitset>
#include <deque>

namespace gfx {
namespace {

constexpr int kButtons = 8;
constexpr std::size_t kMaxChars = 256;

void ownKey(int key, int scancode, int action, int mods);
void ownMouseButton(int button, int action, int mods);
void ownChar(std::uint32_t codepoint);

// The two down sets outlive a frame; the pressed, repeated and released sets are wiped by
// newInputFrame.
struct InputState {
    std::bitset<kKeyLast + 1> down, pressed, repeated, released;
    std::bitset<kButtons> bDown, bPressed, bReleased;
    Vec2 mouse, frameStartMouse;
    bool inside = true;
    Vec2 wheel;
    std::deque<std::uint32_t> chars;
    KeyCallback keyCb = ownKey;
    MouseButtonCallback buttonCb = ownMouseButton;
    CharCallback charCb = ownChar;
};

InputState& in() {
    static InputState s;
    return s;
}

// Guards the bitsets, whose set and test throw on an index past the end; GLFW's -1 for an unknown
// key would turn into a huge index.
bool validKey(int key) { return key >= 0 && key <= kKeyLast; }
bool validButton(int b) { return b >= 0 && b < kButtons; }

// Presses and releases are kept apart from `down`, so a key tapped within one frame reads as
// pressed and released though it is no longer down.
void ownKey(int key, int, int action, int) {
    if (!validKey(key)) return;
    InputState& s = in();
    if (action == kPress) {
        s.down.set(key);
        s.pressed.set(key);
    } else if (action == kRepeat) {
        s.down.set(key);
        s.repeated.set(key);
    } else if (action == kRelease) {
        s.down.reset(key);
        s.released.set(key);
    }
}

void ownMouseButton(int button, int action, int) {
    if (!validButton(button)) return;
    InputState& s = in();
    if (action == kPress) {
        s.bDown.set(button);
        s.bPressed.set(button);
    } else if (action == kRelease) {
        s.bDown.reset(button);
        s.bReleased.set(button);
    }
}

void ownChar(std::uint32_t codepoint) {
    InputState& s = in();
    // Once 256 characters are waiting, later ones are dropped and the oldest kept.
    if (codepoint == 0 || codepoint > 0x10FFFF || s.chars.size() >= kMaxChars) return;
    s.chars.push_back(codepoint);
}

}  // namespace

// The state never holds a null callback, so dispatchKey calls it unchecked and the returned one
// can be called in turn.
KeyCallback setKeyCallback(KeyCallback cb) {
    KeyCallback old = in().keyCb;
    in().keyCb = cb ? cb : ownKey;
    return old;
}

MouseButtonCallback setMouseButtonCallback(MouseButtonCallback cb) {
    MouseButtonCallback old = in().buttonCb;
    in().buttonCb = cb ? cb : ownMouseButton;
    return old;
}

CharCallback setCharCallback(CharCallback cb) {
    CharCallback old = in().charCb;
    in().charCb = cb ? cb : ownChar;
    return old;
}

bool isKeyDown(int key) { return validKey(key) && in().down.test(key); }
bool isKeyPressed(int key) { return validKey(key) && in().pressed.test(key); }
bool isKeyRepeated(int key) { return validKey(key) && in().repeated.test(key); }
bool isKeyReleased(int key) { return validKey(key) && in().released.test(key); }

bool isMouseButtonDown(int b) { return validButton(b) && in().bDown.test(b); }
bool isMouseButtonPressed(int b) { return validButton(b) && in().bPressed.test(b); }
bool isMouseButtonReleased(int b) { return validButton(b) && in().bReleased.test(b); }

Vec2 mousePosition() { return in().mouse; }
bool mouseInsideWindow() { return in().inside; }
Vec2 mouseDelta() { return {in().mouse.x - in().frameStartMouse.x, in().mouse.y - in().frameStartMouse.y}; }
float mouseWheel() { return in().wheel.y; }
Vec2 mouseWheelV() { return in().wheel; }

std::uint32_t popChar() {
    InputState& s = in();
    if (s.chars.empty()) return 0;
    std::uint32_t c = s.chars.front();
    s.chars.pop_front();
    return c;
}

namespace detail {

void dispatchKey(int key, int scancode, int action, int mods) { in().keyCb(key, scancode, action, mods); }
void dispatchMouseButton(int button, int action, int mods) { in().buttonCb(button, action, mods); }

void onChar(std::uint32_t codepoint) { in().charCb(codepoint); }

void onCursor(double x, double y) { in().mouse = {float(x), float(y)}; }

void onCursorEnter(bool entered) { in().inside = entered; }

void onScroll(double dx, double dy) {
    in().wheel.x += float(dx);
    in().wheel.y += float(dy);
}

void newInputFrame() {
    InputState& s = in();
    s.pressed.reset();
    s.repeated.reset();
    s.released.reset();
    s.bPressed.reset();
    s.bReleased.reset();
    s.wheel = {};
    s.chars.clear();
    // Makes the delta start from zero: with x 100 here and 130 later, mouseDelta gives 30.
    s.frameStartMouse = s.mouse;
}

void resetInput() {
    KeyCallback k = in().keyCb;
    MouseButtonCallback b = in().buttonCb;
    CharCallback c = in().charCb;
    // Assigning a new state also puts the layer's own handlers back, hence the three copies taken
    // above.
    in() = InputState{};
    // Installed callbacks stay: the program installs them once.
    in().keyCb = k;
    in().buttonCb = b;
    in().charCb = c;
}

}  // namespace detail

}  // namespace gfx
