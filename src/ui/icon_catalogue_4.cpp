// Transform and edit tools, and the tools that edit curves.

#include <cmath>
#include <numbers>

#include "ui/icon_catalogue.h"

namespace {

gfx::Vec2 polar(float cx, float cy, float r, double deg) {
    double a = deg * std::numbers::pi / 180;
    return {float(cx + r * std::cos(a)), float(cy + r * std::sin(a))};
}

// A stadium (one link of a chain) around the segment a–b with radius r.
void link(const IconPainter& p, gfx::Vec2 a, gfx::Vec2 b, float r) {
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::sqrt(dx * dx + dy * dy);
    float nx = float(-dy / len * r), ny = float(dx / len * r);
    double dir = std::atan2(dy, dx) * 180 / std::numbers::pi;
    p.line(a.x + nx, a.y + ny, b.x + nx, b.y + ny);
    p.line(a.x - nx, a.y - ny, b.x - nx, b.y - ny);
    p.arc(b.x, b.y, r, r, float(dir - 90), float(dir + 90), 8);
    p.arc(a.x, a.y, r, r, float(dir + 90), float(dir + 270), 8);
}

// A square grip around a point of a curve.
void grip(const IconPainter& p, float x, float y) { iconRect(p, x - 1.6f, y - 1.6f, x + 1.6f, y + 1.6f); }

// A corner at (4, 4) between the strokes leaving down and right, replaced by
// a rounded (fillet) or straight (chamfer) link; the removed corner dashed.
void corner(const IconPainter& p, bool rounded) {
    p.line(4, 20.5f, 4, 12);
    p.line(12, 4, 20.5f, 4);
    if (rounded)
        p.arc(12, 12, 8, 8, 180, 270, 10);
    else
        p.line(4, 12, 12, 4);
    p.dashedLine(4, 12, 4, 4, 2);
    p.dashedLine(4, 4, 12, 4, 2);
}

// A small cross of a division point.
void cross(const IconPainter& p, float x, float y) {
    p.line(x - 1.6f, y - 1.6f, x + 1.6f, y + 1.6f);
    p.line(x - 1.6f, y + 1.6f, x + 1.6f, y - 1.6f);
}

// Rotation: a circle open at the top, ending in an arrow head, with the
// centre and a radial tick.
void rotation(const IconPainter& p) {
    p.arc(12, 12, 7.5f, 7.5f, -60, 230, 20);
    gfx::Vec2 from = polar(12, 12, 7.5f, 230), tip = polar(12, 12, 7.5f, 245);
    p.arrow(from.x, from.y, tip.x, tip.y, 2.4f);
    p.disc(12, 12, 1.3f);
    p.line(12, 12, 16.2f, 7.8f);
}

void bin(const IconPainter& p) {
    p.line(4, 6.5f, 20, 6.5f);
    p.polyline({{9.5f, 6.5f}, {9.5f, 4}, {14.5f, 4}, {14.5f, 6.5f}}, false);
    p.polyline({{6, 6.5f}, {7.5f, 20}, {16.5f, 20}, {18, 6.5f}}, false);
    p.line(10.3f, 10, 10.3f, 16.5f);
    p.line(13.7f, 10, 13.7f, 16.5f);
}

void roller(const IconPainter& p) {
    iconRect(p, 4, 4, 17, 9);
    p.polyline({{17, 6.5f}, {20, 6.5f}, {20, 11.5f}, {12, 11.5f}, {12, 14}}, false);
    iconRect(p, 10.5f, 14, 13.5f, 20.5f);
}

// The array along a curve: an arch with small squares riding on it.
void curveArray(const IconPainter& p) {
    p.arc(12, 19, 8.5f, 8.5f, 180, 360, 14);
    for (double a : {205.0, 270.0, 335.0}) {
        gfx::Vec2 c = polar(12, 19, 8.5f, a);
        iconRect(p, c.x - 1.7f, c.y - 1.7f, c.x + 1.7f, c.y + 1.7f);
    }
}

}  // namespace

bool paintEditIcon(int id, const IconPainter& p) {
    switch (id) {
    case 34:  // move
        p.arrow(12, 12, 12, 3.5f, 2.8f);
        p.arrow(12, 12, 12, 20.5f, 2.8f);
        p.arrow(12, 12, 3.5f, 12, 2.8f);
        p.arrow(12, 12, 20.5f, 12, 2.8f);
        return true;
    case 35:  // copy
        iconRect(p, 4, 4, 14, 14);
        iconRect(p, 10, 10, 20, 20);
        return true;
    case 36:
        rotation(p);
        return true;
    case 37:  // scale: the small square grown into the large one
        iconRect(p, 4, 4, 20, 20);
        iconRect(p, 4, 13, 11, 20);
        p.arrow(11, 13, 17.5f, 6.5f, 2.8f);
        return true;
    case 38:  // mirror
        p.dashedLine(12, 3.5f, 12, 20.5f, 5);
        p.polyline({{10, 6}, {10, 18}, {3.5f, 18}}, true);
        p.fillPolygon({{14, 6}, {14, 18}, {20.5f, 18}}, 60);
        p.polyline({{14, 6}, {14, 18}, {20.5f, 18}}, true);
        return true;
    case 39:  // join: two curves meeting at a small ring
        p.line(5, 18, 10.7f, 13.3f);
        p.line(13.3f, 10.7f, 19, 6);
        p.circle(12, 12, 1.8f);
        iconMarker(p, 5, 18);
        iconMarker(p, 19, 6);
        return true;
    case 40:  // explode: the four sides apart around the centre
        p.line(7, 4.5f, 17, 4.5f);
        p.line(7, 19.5f, 17, 19.5f);
        p.line(4.5f, 7, 4.5f, 17);
        p.line(19.5f, 7, 19.5f, 17);
        p.disc(12, 12, 1.5f);
        return true;
    case 41:
        bin(p);
        return true;
    case 52:  // trim: the cutting stroke and the cut-off part dashed
        p.line(4, 20, 20, 4);
        p.line(4, 4, 12, 12);
        p.dashedLine(12, 12, 20, 20, 3);
        return true;
    case 53:  // split at a point
        p.line(3.5f, 12, 10.3f, 12);
        p.line(13.7f, 12, 20.5f, 12);
        p.line(10, 17, 14, 7);
        p.disc(12, 12, 1.5f);
        return true;
    case 54:
    case 55:
        corner(p, id == 54);
        return true;
    case 56:  // offset
        p.arc(4, 20, 8, 8, -90, 0, 10);
        p.arc(4, 20, 15, 15, -90, 0, 16);
        return true;
    case 57: {  // edit points
        const gfx::Vec2 pts[4] = {{4.5f, 18}, {9, 7}, {15, 15}, {19.5f, 6}};
        p.polyline(pts, false);
        for (const gfx::Vec2& q : pts) grip(p, q.x, q.y);
        return true;
    }
    case 59:  // rectangular array
        for (float y : {3.5f, 10.0f, 16.5f})
            for (float x : {3.5f, 10.0f, 16.5f}) iconRect(p, x, y, x + 4, y + 4);
        return true;
    case 60:  // polar array
        for (int i = 0; i < 6; ++i) {
            gfx::Vec2 c = polar(12, 12, 7, 60.0 * i - 90);
            p.circle(c.x, c.y, 2);
        }
        p.disc(12, 12, 1.3f);
        return true;
    case 61:  // align
        p.line(5, 3.5f, 5, 20.5f);
        iconRect(p, 7.5f, 6, 17, 10);
        iconRect(p, 7.5f, 14, 20.5f, 18);
        return true;
    case 62:  // link: two interlocked chain links
        link(p, {6.5f, 17.5f}, {11, 13}, 3);
        link(p, {13, 11}, {17.5f, 6.5f}, 3);
        return true;
    case 100:
        roller(p);
        return true;
    case 101:  // extend up to a boundary
        p.line(19.5f, 3.5f, 19.5f, 20.5f);
        p.line(3.5f, 14, 11, 14);
        p.dashedLine(11, 14, 19.5f, 14, 3);
        return true;
    case 102:  // divide
        p.line(3.5f, 12, 20.5f, 12);
        p.line(3.5f, 8.5f, 3.5f, 15.5f);
        p.line(20.5f, 8.5f, 20.5f, 15.5f);
        cross(p, 9.17f, 12);
        cross(p, 14.83f, 12);
        return true;
    case 103:  // multiple fillet: a rectangle with all corners rounded
        p.line(8, 5, 16, 5);
        p.line(20, 9, 20, 15);
        p.line(16, 19, 8, 19);
        p.line(4, 15, 4, 9);
        p.arc(16, 9, 4, 4, -90, 0, 6);
        p.arc(16, 15, 4, 4, 0, 90, 6);
        p.arc(8, 15, 4, 4, 90, 180, 6);
        p.arc(8, 9, 4, 4, 180, 270, 6);
        return true;
    case 104:  // reverse
        p.arrow(4, 8.5f, 20, 8.5f, 2.8f);
        p.arrow(20, 15.5f, 4, 15.5f, 2.8f);
        return true;
    case 105:  // distribute: three bars over a dimension line
        iconRect(p, 4, 4, 7, 14);
        iconRect(p, 10.5f, 4, 13.5f, 14);
        iconRect(p, 17, 4, 20, 14);
        p.line(5.5f, 18.5f, 18.5f, 18.5f);
        for (float x : {5.5f, 12.0f, 18.5f}) p.line(x, 16.5f, x, 20.5f);
        return true;
    case 106:  // fence trim
        for (float x : {7.0f, 12.0f, 17.0f}) p.line(x, 4, x, 20);
        p.polyline({{3.5f, 13}, {7.5f, 9}, {10, 15}, {14, 9}, {16.5f, 15}, {20.5f, 10}}, false);
        return true;
    case 107:  // flatten: a polyline pressed down onto a base line
        p.polyline({{3.5f, 7}, {8, 3.5f}, {13, 8}, {20.5f, 4}}, false);
        p.line(3.5f, 20, 20.5f, 20);
        for (float x : {6.0f, 12.0f, 18.0f}) p.arrow(x, 10.5f, x, 17.5f, 2.4f);
        return true;
    case 114:
        curveArray(p);
        return true;
    case 124:  // orient by points: one triangle carried onto the other
        p.polyline({{3.5f, 20.5f}, {10, 20.5f}, {3.5f, 14}}, true);
        p.polyline({{14, 3.5f}, {20.5f, 3.5f}, {20.5f, 10}}, true);
        p.arrow(8.5f, 15.5f, 15.5f, 8.5f, 2.6f);
        return true;
    case 144:  // stretch: the right edge pulled out, the moved edges dashed
        iconRect(p, 3.5f, 7, 13, 17);
        p.dashedLine(13, 7, 20.5f, 7, 2);
        p.dashedLine(13, 17, 20.5f, 17, 2);
        p.dashedLine(20.5f, 7, 20.5f, 17, 3);
        p.arrow(9, 12, 17.5f, 12, 2.6f);
        return true;
    case 145:  // base point
        iconRect(p, 4, 4, 20, 20);
        p.line(12, 6.5f, 12, 17.5f);
        p.line(6.5f, 12, 17.5f, 12);
        p.polyline({{12, 8.5f}, {15.5f, 12}, {12, 15.5f}, {8.5f, 12}}, true);
        return true;
    case 146:  // insert component
        iconRect(p, 4, 4, 20, 11);
        p.arrow(12, 7.5f, 12, 17, 2.4f);
        p.disc(12, 19.3f, 1.6f);
        return true;
    default:
        return false;
    }
}
