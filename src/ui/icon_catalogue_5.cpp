// Measuring, annotation and the aids: dimensions, texts, hatches, images,
// tables, viewport windows and mesh checks.

#include <cmath>
#include <numbers>

#include "ui/icon_catalogue.h"

namespace {

gfx::Vec2 polar(float cx, float cy, float r, double deg) {
    double a = deg * std::numbers::pi / 180;
    return {float(cx + r * std::cos(a)), float(cy + r * std::sin(a))};
}

// A slanted tick of a dimension line at (x, y).
void tick(const IconPainter& p, float x, float y) { p.line(x - 1.4f, y + 1.4f, x + 1.4f, y - 1.4f); }

// The linear dimension, drawn through a transform so the aligned one can
// share it: extension lines, the dimension line with slanted ticks, and the
// stroke of its text.
template <class Map>
void dimension(const IconPainter& p, Map map) {
    auto line = [&](float x0, float y0, float x1, float y1) {
        gfx::Vec2 a = map(x0, y0), b = map(x1, y1);
        p.line(a.x, a.y, b.x, b.y);
    };
    line(5, 20, 5, 9.5f);
    line(19, 20, 19, 9.5f);
    line(3.5f, 12.5f, 20.5f, 12.5f);
    line(3.6f, 13.9f, 6.4f, 11.1f);
    line(17.6f, 13.9f, 20.4f, 11.1f);
    line(8.5f, 8.5f, 15.5f, 8.5f);
}

// An angle between a horizontal ray and a rising one from (vx, vy), with an
// arc of radius r between them; the dimension's arc ends in slanted ticks.
void angle(const IconPainter& p, float vx, float vy, float r, bool ticks) {
    gfx::Vec2 end = polar(vx, vy, 15.5f, -42);
    p.polyline({end, {vx, vy}, {vx + 16, vy}}, false);
    p.arc(vx, vy, r, r, -42, 0, 8);
    if (!ticks) return;
    for (double a : {-42.0, 0.0}) {
        gfx::Vec2 c = polar(vx, vy, r, a), d = polar(0, 0, 1.6f, a - 45);
        p.line(c.x - d.x, c.y - d.y, c.x + d.x, c.y + d.y);
    }
}

// A picture frame with mountains; the sun when asked for.
void picture(const IconPainter& p, float x0, float y0, float x1, float y1, bool sun) {
    iconRect(p, x0, y0, x1, y1);
    float w = x1 - x0, h = y1 - y0;
    p.polyline({{x0, y0 + 0.85f * h},
                {x0 + 0.32f * w, y0 + 0.4f * h},
                {x0 + 0.56f * w, y0 + 0.72f * h},
                {x0 + 0.7f * w, y0 + 0.55f * h},
                {x1, y0 + 0.85f * h}},
               false);
    if (sun) p.circle(x0 + 0.73f * w, y0 + 0.3f * h, 1.8f);
}

// A mesh: a square grid of 3 × 3 cells.
void grid(const IconPainter& p, float x0, float y0, float side) {
    iconRect(p, x0, y0, x0 + side, y0 + side);
    for (int i = 1; i < 3; ++i) {
        float t = side * i / 3;
        p.line(x0 + t, y0, x0 + t, y0 + side);
        p.line(x0, y0 + t, x0 + side, y0 + t);
    }
}

// The T of the 3D text, with its depth to the upper right.
void textT3d(const IconPainter& p) {
    p.polyline({{4, 7}, {16, 7}, {16, 10.5f}, {12, 10.5f}, {12, 20}, {8, 20}, {8, 10.5f}, {4, 10.5f}}, true);
    p.polyline({{4, 7}, {7.5f, 4}, {19.5f, 4}, {19.5f, 7.5f}, {16, 10.5f}}, false);
    p.line(16, 7, 19.5f, 4);
    p.polyline({{15.5f, 10.5f}, {15.5f, 17}, {12, 20}}, false);
}

}  // namespace

bool paintAnnotationIcon(int id, const IconPainter& p) {
    switch (id) {
    case 63:  // distance: a ruler
        iconRect(p, 3, 8.5f, 21, 15.5f);
        for (int i = 0; i < 5; ++i) {
            float x = 6 + 3 * i;
            p.line(x, 8.5f, x, i % 2 == 0 ? 12.5f : 11);
        }
        return true;
    case 64:  // angle
        angle(p, 4, 18.5f, 9, false);
        return true;
    case 65:  // area
        iconFillRect(p, 4, 5, 20, 19, 46);
        p.dashedLine(4, 5, 20, 5, 4);
        p.dashedLine(20, 5, 20, 19, 4);
        p.dashedLine(20, 19, 4, 19, 4);
        p.dashedLine(4, 19, 4, 5, 4);
        return true;
    case 68:  // image
        picture(p, 3.5f, 5, 20.5f, 19, true);
        return true;
    case 69:  // text
        p.line(5, 5, 19, 5);
        p.line(12, 5, 12, 19.5f);
        return true;
    case 70:  // linear dimension
        dimension(p, [](float x, float y) { return gfx::Vec2{x, y}; });
        return true;
    case 71:  // aligned dimension: the same, turned by 40° and drawn a little smaller
        dimension(p, [](float x, float y) {
            const double a = -40 * std::numbers::pi / 180, s = 0.9;
            double dx = (x - 12) * s, dy = (y - 12) * s;
            return gfx::Vec2{float(12 + dx * std::cos(a) - dy * std::sin(a)),
                             float(12 + dx * std::sin(a) + dy * std::cos(a))};
        });
        return true;
    case 72:  // radius dimension
        p.circle(12, 12, 8);
        p.arrow(12, 12, 17.66f, 6.34f, 2.6f);
        p.disc(12, 12, 1.2f);
        return true;
    case 73:  // hatch
        iconRect(p, 4, 4, 20, 20);
        p.line(4, 8, 8, 4);
        p.line(4, 14, 14, 4);
        p.line(4, 20, 20, 4);
        p.line(10, 20, 20, 10);
        p.line(16, 20, 20, 16);
        return true;
    case 78:  // diameter dimension
        p.circle(12, 12, 8);
        p.arrow(12, 12, 17.66f, 6.34f, 2.6f);
        p.arrow(12, 12, 6.34f, 17.66f, 2.6f);
        return true;
    case 79:  // angular dimension
        angle(p, 4, 18.5f, 11, true);
        return true;
    case 89:  // text to curves: the outline of a letter A
        p.polyline({{3.5f, 20}, {9.5f, 4}, {14.5f, 4}, {20.5f, 20}, {16.5f, 20}, {15, 16}, {9, 16}, {7.5f, 20}},
                   true);
        p.polyline({{10.2f, 12.8f}, {12, 8}, {13.8f, 12.8f}}, true);
        return true;
    case 90:
        textT3d(p);
        return true;
    case 93:  // viewport window: a frame with a shaded box and a scale bar
        iconRect(p, 3, 3.5f, 21, 16);
        p.fillPolygon({{8, 8.5f}, {13, 8.5f}, {13, 13.5f}, {8, 13.5f}}, 70);
        p.fillPolygon({{8, 8.5f}, {10.5f, 6}, {15.5f, 6}, {13, 8.5f}}, 70);
        p.fillPolygon({{13, 8.5f}, {15.5f, 6}, {15.5f, 11}, {13, 13.5f}}, 70);
        iconBox(p, 8, 8.5f, 13, 13.5f, 2.5f, -2.5f);
        p.line(4, 19.5f, 14, 19.5f);
        p.line(4, 18, 4, 21);
        p.line(9, 18.5f, 9, 20.5f);
        p.line(14, 18, 14, 21);
        return true;
    case 99:  // edit image
        picture(p, 3.5f, 3.5f, 13.5f, 12, false);
        p.arrow(15.5f, 15.5f, 15.5f, 10.5f, 2.2f);
        p.arrow(15.5f, 15.5f, 15.5f, 20.5f, 2.2f);
        p.arrow(15.5f, 15.5f, 10.5f, 15.5f, 2.2f);
        p.arrow(15.5f, 15.5f, 20.5f, 15.5f, 2.2f);
        return true;
    case 112:  // check mesh: a grid under a magnifier
        grid(p, 3.5f, 3.5f, 11);
        p.circle(15, 15, 4);
        p.line(17.9f, 17.9f, 20.5f, 20.5f);
        return true;
    case 113:  // minimum distance
        p.circle(7.5f, 16.5f, 4);
        iconRect(p, 14, 3.5f, 20.5f, 10);
        p.line(10.33f, 13.67f, 14, 10);
        return true;
    case 117:  // level mark
        p.line(3.5f, 15, 20.5f, 15);
        p.polyline({{5.5f, 10}, {12.5f, 10}, {9, 15}}, true);
        p.line(14, 10.5f, 20.5f, 10.5f);
        p.line(14, 6.5f, 18.5f, 6.5f);
        return true;
    case 118:  // baseline dimensions
        // Longest on top, each reaching its own extension line.
        p.line(4.5f, 3.5f, 4.5f, 20.5f);
        for (int i = 0; i < 3; ++i) {
            float y = 7 + 5 * i, x = 20 - 4.5f * i;
            p.line(4.5f, y, x, y);
            p.line(x, y - 1.5f, x, 20.5f);
            tick(p, x, y);
        }
        return true;
    case 119:  // quick dimensioning: a bolt striking a box
        iconBox(p, 3.5f, 13, 13.5f, 20.5f, 4.5f, -4.5f);
        p.polyline({{14, 3}, {10, 7}, {13.5f, 7}, {9.5f, 11.5f}}, false);
        return true;
    case 121:  // table
        iconRect(p, 3.5f, 5, 20.5f, 19);
        p.line(3.5f, 9.5f, 20.5f, 9.5f);
        p.line(3.5f, 14.25f, 20.5f, 14.25f);
        p.line(10, 5, 10, 19);
        return true;
    case 122:  // leader with its text
        p.arrow(11, 10, 4, 18.5f, 2.8f);
        p.line(11, 10, 13, 10);
        p.line(14, 10, 20.5f, 10);
        p.line(14, 6, 20.5f, 6);
        return true;
    case 123:  // detail callout
        p.circle(7.5f, 7.5f, 4);
        iconRect(p, 13, 13, 20.5f, 20.5f);
        p.line(10.33f, 10.33f, 13, 13);
        return true;
    case 149:  // repair mesh: a grid with a plus
        grid(p, 3.5f, 3.5f, 11);
        p.line(18, 14.5f, 18, 21);
        p.line(14.5f, 18, 21, 18);
        return true;
    default:
        return false;
    }
}
