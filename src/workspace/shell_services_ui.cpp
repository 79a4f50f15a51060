#include <cmath>

#include "gfx/input.h"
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

void captureFrameInput() {
    FrameInput& in = frameInput();
    gfx::Vec2 mouse = gfx::mousePosition();
    in.mouseX = mouse.x;
    in.mouseY = mouse.y;
    in.leftPressed = gfx::isMouseButtonPressed(gfx::kMouseLeft);
    in.leftDown = gfx::isMouseButtonDown(gfx::kMouseLeft);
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

