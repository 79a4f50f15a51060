#pragma once

// Whether the pointer is inside the window: the window knows only the last
// position it reported inside, so after the pointer has left, that position
// would keep whatever lies under it hovered. Main thread only.

namespace gfx {

// False once the pointer has left the window, true again when it comes
// back (and at start).
bool mouseInsideWindow();

namespace detail {
// The window's enter and leave events (and tests).
void onCursorEnter(bool entered);
}  // namespace detail

}  // namespace gfx
