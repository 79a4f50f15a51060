#include "ui/input_record.h"

#include "gfx/input.h"
#include "gfx/pointer_presence.h"

FrameInput& frameInput() {
    static FrameInput input;
    return input;
}

namespace {
// Where the frame puts a pointer that has left the window (no button held):
// far outside every rectangle, so that nothing shows as hovered.
constexpr float kPointerAway = -1e6f;
}  // namespace

void captureFrameInput() {
    FrameInput& in = frameInput();
    gfx::Vec2 mouse = gfx::mousePosition();
    in.leftPressed = gfx::isMouseButtonPressed(gfx::kMouseLeft);
    in.leftDown = gfx::isMouseButtonDown(gfx::kMouseLeft);
    // A pointer gone from the window hovers nothing: its last position
    // inside would keep a button lit. While a button is held (a drag that
    // left the window) the position stays the pointer's.
    if (!gfx::mouseInsideWindow() && !in.leftDown && !gfx::isMouseButtonDown(gfx::kMouseRight) &&
        !gfx::isMouseButtonDown(gfx::kMouseMiddle))
        mouse = {kPointerAway, kPointerAway};
    in.mouseX = mouse.x;
    in.mouseY = mouse.y;
    in.clickTaken = false;
    in.tooltip.clear();
    in.tooltipBelow = false;
    in.keys.clear();
    for (int key = 0; key <= gfx::kKeyLast; ++key)
        if (gfx::isKeyPressed(key) || gfx::isKeyRepeated(key)) in.keys.push_back(key);
    in.chars.clear();
    while (std::uint32_t c = gfx::popChar()) in.chars.push_back(c);
}
