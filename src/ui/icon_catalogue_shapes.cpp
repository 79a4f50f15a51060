/*
 * Composes icon shapes in grid units from the pen operations of IconPainter, which do the mapping,
 * snapping and drawing or recording. Nothing is kept between calls, so call order only decides
 * what is painted over what.
 */
#include "ui/icon_catalogue.h"

void iconRect(const IconPainter& p, float x0, float y0, float x1, float y1) {
    p.polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

void iconFillRect(const IconPainter& p, float x0, float y0, float x1, float y1, std::uint8_t alpha) {
    p.fillPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, alpha);
}

void iconEllipse(const IconPainter& p, float cx, float cy, float rx, float ry, int n) {
    p.arc(cx, cy, rx, ry, 0, 360, n);
}

// With sx positive and sy negative the back lies up and to the right, and the open outline leaves
// out the edges the front face would hide.
void iconBox(const IconPainter& p, float x0, float y0, float x1, float y1, float sx, float sy) {
    iconRect(p, x0, y0, x1, y1);
    p.polyline({{x0, y0}, {x0 + sx, y0 + sy}, {x1 + sx, y0 + sy}, {x1 + sx, y1 + sy}, {x1, y1}}, false);
    p.line(x1, y0, x1 + sx, y0 + sy);
}

void iconCylinder(const IconPainter& p, float cx, float yTop, float yBottom, float rx, float ry) {
    iconEllipse(p, cx, yTop, rx, ry);
    p.line(cx - rx, yTop, cx - rx, yBottom);
    p.line(cx + rx, yTop, cx + rx, yBottom);
    // As y grows downwards, 0 to 180 degrees is the lower half of the rim.
    p.arc(cx, yBottom, rx, ry, 0, 180, 12);
}

gfx::Vec2 iconCurvePoint(gfx::Vec2 a, gfx::Vec2 b, gfx::Vec2 c, gfx::Vec2 d, float t) {
    float s = 1 - t;
    // The weights sum to 1; t = 0 gives a and t = 1 gives d.
    float wa = s * s * s, wb = 3 * s * s * t, wc = 3 * s * t * t, wd = t * t * t;
    return {wa * a.x + wb * b.x + wc * c.x + wd * d.x, wa * a.y + wb * b.y + wc * c.y + wd * d.y};
}

void iconCurve(const IconPainter& p, gfx::Vec2 a, gfx::Vec2 b, gfx::Vec2 c, gfx::Vec2 d, int n) {
    gfx::Vec2 prev = a;
    for (int i = 1; i <= n; ++i) {
        gfx::Vec2 cur = iconCurvePoint(a, b, c, d, float(i) / n);
        p.line(prev.x, prev.y, cur.x, cur.y);
        prev = cur;
    }
}

void iconMarker(const IconPainter& p, float x, float y) { p.disc(x, y, 2.0f); }
