#include "app/bars/bar_drop_target.h"

#include <algorithm>

#include "gfx/shapes.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"

namespace {

float px(float base, float scale) { return float(int(base * scale + 0.5f)); }

gfx::Color withAlpha(gfx::Color c, int alpha) { return gfx::Color{c.r, c.g, c.b, std::uint8_t(alpha)}; }

}  // namespace

DropTargetShapes dropTargetShapes(const DropTargetScene& sc, float labelTextWidth) {
    const float s = sc.scale;
    DropTargetShapes out;
    gfx::Rect z = sc.zone;
    // An empty zone has no room of its own: a strip of the view area along
    // that side shows where the bar would go.
    if (z.width < 2 || z.height < 2) {
        const gfx::Rect v = sc.viewArea;
        const float band = px(40, s);
        const float rowX = v.x + sc.leftZoneWidth, rowW = v.width - sc.leftZoneWidth - sc.rightDockWidth;
        if (sc.side == 0) z = {v.x, v.y, band, v.height};
        else if (sc.side == 1) z = {v.x + v.width - band, v.y, band, v.height};
        else if (sc.side == 2) z = {rowX, v.y, rowW, band};
        else z = {rowX, v.y + v.height - band, rowW, band};
    }
    out.zone = z;

    const float t = std::max(2.5f * s, 2.0f);
    const DropBar* following = sc.following >= 0 && sc.following < int(sc.bars.size())
                                   ? &sc.bars[size_t(sc.following)]
                                   : nullptr;
    const DropBar* last = sc.bars.empty() ? nullptr : &sc.bars.back();
    if (sc.side == 0 || sc.side == 1) {
        // Bars stacked in a column: a horizontal mark.
        float y = z.y + px(6, s);
        if (following) y = following->first.y;
        else if (last) y = last->last.y + last->last.height;
        out.mark = {z.x + px(4, s), y - t / 2, z.width - px(8, s), t};
    } else if (following) {
        // Bars side by side: a vertical mark before the following bar ...
        const gfx::Rect f = following->first;
        out.mark = {f.x - px(5, s) - t / 2, f.y, t, f.height};
    } else if (last) {
        // ... after the last one ...
        const gfx::Rect l = last->last;
        out.mark = {l.x + l.width + px(5, s) - t / 2, l.y, t, l.height};
    } else {
        // ... or at the start of the zone.
        out.mark = {z.x + px(8, s) - t / 2, z.y + px(4, s), t, z.height - px(8, s)};
    }

    const float w = labelTextWidth + px(16, s), h = px(22, s);
    float x = sc.mouse.x + px(12, s);
    if (x + w > sc.screenWidth - px(4, s)) x = sc.mouse.x - px(12, s) - w;
    out.label = {x, sc.mouse.y + px(10, s), w, h};
    return out;
}

void drawDropTarget(const DropTargetScene& sc) {
    const Theme& th = theme();
    const gfx::Font& font = uiFontSmall();
    const DropTargetShapes sh = dropTargetShapes(sc, uiTextWidth(sc.name, font));
    const float s = sc.scale;
    gfx::fillRect(sh.zone, withAlpha(th.accent, 46));
    gfx::strokeRect(sh.zone, std::max(s, 1.0f), th.accent);
    gfx::fillRect(sh.mark, th.accent);
    const float radius = px(5, s);
    uiRoundRect({sh.label.x + px(1, s), sh.label.y + px(2, s), sh.label.width, sh.label.height}, radius,
                gfx::Color{0, 0, 0, 40});
    uiRoundRect(sh.label, radius, th.accent);
    // Text on the accent: dark on a light accent, white on a dark one.
    const gfx::Color onAccent =
        colorLuminance(th.accent.r, th.accent.g, th.accent.b) > 0.45f ? gfx::Color{24, 24, 22, 255} : th.white;
    uiText(sc.name, sh.label.x + px(8, s), sh.label.y + (sh.label.height - float(font.baseSize)) / 2, onAccent, font);
}
