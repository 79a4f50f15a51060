/*
 * Draws the strips of folded sides and the two fold buttons, and handles their clicks in the same
 * pass. The fold flags live in the shared view selection; they are read for the strips first and
 * flipped after each button is drawn, so this pass still shows the state before the press.
 */
#include "app/bars/edge_toggle.h"

#include <algorithm>
#include <string>

#include "gfx/shapes.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"

namespace {

float px(float base) { return float(uiPx(base)); }

}  // namespace

bool drawEdgeToggle(gfx::Rect rect, bool forToolbars, bool shown) {
    const Theme& t = theme();
    const float s = uiScale();
    const bool hover = uiHover(rect);
    if (hover) gfx::fillRoundedRect(rect, 0.25f, 6, t.hover);
    const gfx::Color ink = hover ? t.text : t.textDim;
    const float line = std::max(s, 1.0f);
    // The extra px(1) above and px(2) off the height keep the glyph centred: with those sizes at
    // 5, 1 and 2, a 28 by 28 button gets an 18 by 16 frame, 6 from top and bottom.
    const gfx::Rect frame{rect.x + px(5), rect.y + px(5) + px(1), rect.width - 2 * px(5),
                          rect.height - 2 * px(5) - px(2)};
    gfx::strokeRect(frame, line, ink);
    const float strip = frame.width * 0.36f;
    const float stripX = forToolbars ? frame.x : frame.x + frame.width - strip;
    if (shown) {
        gfx::fillRect({stripX, frame.y, strip, frame.height}, ink);
    } else {
        // Only the strip's inner edge.
        const float edgeX = forToolbars ? stripX + strip - line : stripX;
        gfx::fillRect({edgeX, frame.y, line, frame.height}, ink);
    }
    if (!hover) return false;
    uiTooltip(rect,
              std::string(shown ? "Ocultar" : "Mostrar") +
                  (forToolbars ? " las barras de herramientas" : " el panel de capas y fendros"),
              false);
    FrameInput& in = frameInput();
    if (!in.leftPressed || in.clickTaken) return false;
    // Marks the press as used, so one click cannot flip both sides.
    in.clickTaken = true;
    return true;
}

void drawSideStripsAndEdgeToggles() {
    const WindowLayout& layout = windowLayout();
    ViewSelection& sel = viewSelection();
    const Theme& t = theme();
    const gfx::Rect left = collapsedStripRect(layout, sel, 0);
    // No width means there is no strip to draw on this side. The border line goes on the edge
    // facing the view.
    if (left.width > 0) {
        gfx::fillRect(left, t.panel);
        gfx::fillRect({left.x + left.width - 1, left.y, 1, left.height}, t.border);
    }
    const gfx::Rect right = collapsedStripRect(layout, sel, 1);
    if (right.width > 0) {
        gfx::fillRect(right, t.panel);
        gfx::fillRect({right.x, right.y, 1, right.height}, t.border);
    }
    const bool onTop = shellSettings().sideButtonsOnTop;
    const float s = uiScale();
    FrameInput& in = frameInput();
    // The layer belongs to the shared frame input, so it must be put back on every way out, or
    // widgets drawn later would run on layer 0.
    const std::int32_t previousLayer = in.layer;
    in.layer = 0;
    if (drawEdgeToggle(edgeToggleRect(layout, 0, onTop, s), true, !sel.leftZoneCollapsed))
        sel.leftZoneCollapsed = !sel.leftZoneCollapsed;
    if (drawEdgeToggle(edgeToggleRect(layout, 1, onTop, s), false, !sel.rightPanelCollapsed))
        sel.rightPanelCollapsed = !sel.rightPanelCollapsed;
    in.layer = previousLayer;
}
