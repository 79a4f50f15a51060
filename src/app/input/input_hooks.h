#pragma once

// What happens between two frames: the window library calls these hooks from
// inside its event polling (at the end of a frame, main thread). They only
// queue mouse button events (with where the pointer was) and key presses;
// the next frame takes them over and interprets them. A frame takes one
// click and the typing up to one key that acts (Enter, Escape, Backspace, a
// chord ...): what else arrived during one slow frame is left for the frames
// after it, in order, so no click is lost and "0,10" Enter "120,10" Enter
// stays two entries.

#include <array>
#include <cstdint>
#include <vector>

// One key press or auto-repeat: the window library's key code and modifier
// bits (1 Shift, 2 Ctrl, 4 Alt, 8 Super).
struct QueuedKey {
    std::int32_t key = 0;
    std::int32_t mods = 0;
    friend bool operator==(const QueuedKey&, const QueuedKey&) = default;
};

// Counts for the left (0), right (1) and middle (2) buttons.
using ButtonCounts = std::array<std::int32_t, 3>;

// One input event as it came: a press or release of the left, right or
// middle button with where the pointer was (window coordinates), a key
// press or repeat, or a typed character.
struct InputEvent {
    enum class Kind : std::uint8_t { Button, Key, Char };
    Kind kind = Kind::Key;
    std::int32_t code = 0;  // button number, key code or code point
    std::int32_t mods = 0;  // keys: modifier bits
    bool press = false;     // buttons: a press (else a release)
    float x = 0, y = 0;     // buttons: the pointer
    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};
InputEvent buttonEvent(int button, bool press, float x, float y);
InputEvent keyEvent(int key, int mods);
InputEvent charEvent(std::uint32_t codepoint);

// At most this many events wait; later ones are dropped.
inline constexpr std::size_t kMaxPendingEvents = 1024;

struct PendingInput {
    std::vector<InputEvent> events;  // arrival order
};

// Filled by the hooks until the frames take it over.
PendingInput& pendingInput();

// One frame's share of the waiting events.
struct FrameEvents {
    ButtonCounts presses{};
    ButtonCounts releases{};
    // Where the first press taken was; the pointer's place for a frame that
    // takes a press, since the pointer may have moved on since.
    bool hasPress = false;
    float pressX = 0, pressY = 0;
    std::vector<QueuedKey> keys;
    std::vector<std::uint32_t> chars;
};

// Takes one frame's events from the front of the queue, in order: a frame
// takes either one click (both presses of a double click, within `radius`
// of each other, count as one) or typing up to and including the first key
// that acts on it (Enter, Escape, Backspace, Delete, Tab, or any key held
// with Ctrl, Alt or Super). Releases go with whatever is taken. What is left
// waits for the next frame.
FrameEvents takeFrameEvents(std::vector<InputEvent>& queue, float radius);

// The hooks in the window library's form. Each counts or queues, then calls
// the callback it was installed in front of, so the graphics layer still
// sees every event.
void onMouseButtonEvent(int button, int action, int mods);
void onKeyEvent(int key, int scancode, int action, int mods);
void onCharEvent(std::uint32_t codepoint);

// Puts the hooks in front of the graphics layer's callbacks. Does nothing
// without an open window.
void installInputHooks();
