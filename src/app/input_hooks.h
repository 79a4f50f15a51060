#pragma once

// What happens between two frames: the window library calls these hooks from
// inside its event polling (at the end of a frame, main thread). They only
// count mouse presses and releases and queue key presses; the next frame
// takes everything over at once and interprets it.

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

struct PendingInput {
    ButtonCounts presses{};
    ButtonCounts releases{};
    std::vector<QueuedKey> keys;  // arrival order
};

// Filled by the hooks until the frame takes it over.
PendingInput& pendingInput();

// The hooks in the window library's form. Each counts or queues, then calls
// the callback it was installed in front of, so the graphics layer still
// sees every event.
void onMouseButtonEvent(int button, int action, int mods);
void onKeyEvent(int key, int scancode, int action, int mods);

// Puts both hooks in front of the graphics layer's callbacks. Does nothing
// without an open window.
void installInputHooks();
