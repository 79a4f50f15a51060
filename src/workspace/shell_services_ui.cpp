#include <cmath>

#include "gfx/input.h"
#include "gfx/pointer_presence.h"
#include "platform/log.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"

namespace {

float gScale = 1.0f;
std::string gStatus;

}  // namespace

float uiScale() { return gScale; }

void setUiScale(float scale) { gScale = std::isnan(scale) ? 1.0f : std::fmin(std::fmax(scale, 1.0f), 3.0f); }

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

void setStatus(const std::string& text) {
    gStatus = text;
    if (!text.empty()) appendLog(text);
}

const std::string& statusText() { return gStatus; }

