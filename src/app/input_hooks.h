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

// One press or release of the left, right or middle button, and where the
// pointer was (window coordinates) when it came.
struct ButtonEvent {
    std::int32_t button = 0;
    bool press = false;
    float x = 0, y = 0;
    friend bool operator==(const ButtonEvent&, const ButtonEvent&) = default;
};

inline constexpr std::size_t kMaxPendingButtons = 256;

// One key press or repeat (`codepoint` 0) or one typed character.
struct TypedEvent {
    std::int32_t key = 0;
    std::int32_t mods = 0;
    std::uint32_t codepoint = 0;
    friend bool operator==(const TypedEvent&, const TypedEvent&) = default;
};

// At most this many button events and typed events wait; later ones are
// dropped.
inline constexpr std::size_t kMaxPendingTyped = 1024;

struct PendingInput {
    std::vector<ButtonEvent> buttons;  // arrival order
    std::vector<TypedEvent> typed;     // arrival order
};

// One frame's share of the waiting button events.
struct FrameButtons {
    ButtonCounts presses{};
    ButtonCounts releases{};
    // Where the first press taken was; the pointer's place for a frame that
    // takes a press, since the pointer may have moved on since.
    bool hasPress = false;
    float pressX = 0, pressY = 0;
};

// Takes the events of one frame from the front of the queue: everything up
// to a second press that is not at the first press's place (within
// `radius`, so that both presses of a double click stay together). What is
// left waits for the next frame.
FrameButtons takeFrameButtons(std::vector<ButtonEvent>& queue, float radius);

// Filled by the hooks until the frame takes it over.
PendingInput& pendingInput();

// One frame's share of the typing: the events from the front of the queue
// up to and including the first key that acts on what was typed (Enter,
// Escape, Backspace, Delete, Tab, or any key held with Ctrl, Alt or Super).
struct FrameTyping {
    std::vector<QueuedKey> keys;
    std::vector<std::uint32_t> chars;
};
FrameTyping takeFrameTyping(std::vector<TypedEvent>& queue);

// The hooks in the window library's form. Each counts or queues, then calls
// the callback it was installed in front of, so the graphics layer still
// sees every event.
void onMouseButtonEvent(int button, int action, int mods);
void onKeyEvent(int key, int scancode, int action, int mods);
void onCharEvent(std::uint32_t codepoint);

// Puts the hooks in front of the graphics layer's callbacks. Does nothing
// without an open window.
void installInputHooks();
