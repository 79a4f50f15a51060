// The curve drawing tools and their variants, with the markers of the points
// the user places.

#include <cmath>
#include <numbers>

#include "ui/icon_catalogue.h"

namespace {

gfx::Vec2 polar(float cx, float cy, float r, double deg) {
    double a = deg * std::numbers::pi / 180;
    return {float(cx + r * std::cos(a)), float(cy + r * std::sin(a))};
}

// A regular hexagon of circumradius r with a vertex at angle 0 (flat top and
// bottom).
void hexagon(const IconPainter& p, float cx, float cy, float r) {
    gfx::Vec2 pts[6];
    for (int i = 0; i < 6; ++i) pts[i] = polar(cx, cy, r, 60.0 * i);
    p.polyline(pts, true);
}

// The arc of the arc tools: radius 13 around (6, 18.5) from the start
// (6, 5.5) clockwise to the end (19, 18.5).
constexpr float kArcCx = 6, kArcCy = 18.5f, kArcR = 13;
void toolArc(const IconPainter& p) { p.arc(kArcCx, kArcCy, kArcR, kArcR, -90, 0, 18); }
void arcMarker(const IconPainter& p, float x, float y) { p.disc(x, y, 1.9f); }

// The helix: 2.5 turns of an ellipse of radii 7 and 2.2 rising 4.4 units a
// turn around the vertical axis through x = 12.
void helix(const IconPainter& p) {
    constexpr int kPerTurn = 24;
    constexpr double kTurns = 2.5, kRise = 4.4, kBottom = 17.5;
    auto at = [](int i) {
        double a = 2 * std::numbers::pi * i / kPerTurn;
        return gfx::Vec2{float(12 + 7 * std::cos(a)),
                         float(kBottom - kRise * i / kPerTurn + 2.2 * std::sin(a))};
    };
    gfx::Vec2 prev = at(0);
    for (int i = 1; i <= int(kTurns * kPerTurn); ++i) {
        gfx::Vec2 cur = at(i);
        p.line(prev.x, prev.y, cur.x, cur.y);
        prev = cur;
    }
}

// Spiral: 90 strokes from radius 0.6 to 9 around the centre, turning
// anticlockwise on screen by 10° a stroke.
void spiral(const IconPainter& p) {
    auto at = [](int i) {
        double r = 0.6 + 8.4 * i / 90, a = -10.0 * i * std::numbers::pi / 180;
        return gfx::Vec2{float(12 + r * std::cos(a)), float(12 + r * std::sin(a))};
    };
    gfx::Vec2 prev = at(0);
    for (int i = 1; i <= 90; ++i) {
        gfx::Vec2 cur = at(i);
        p.line(prev.x, prev.y, cur.x, cur.y);
        prev = cur;
    }
    p.disc(12, 12, 1.5f);
}

}  // namespace

bool paintCurveIcon(int id, const IconPainter& p) {
    switch (id) {
    case 10:  // line
        p.line(6, 18, 18, 6);
        p.disc(6, 18, 2);
        p.disc(18, 6, 2);
        return true;
    case 11: {  // polyline
        const gfx::Vec2 pts[4] = {{4.5f, 18}, {9, 7.5f}, {14, 15.5f}, {19.5f, 5.5f}};
        p.polyline(pts, false);
        for (const gfx::Vec2& q : pts) p.disc(q.x, q.y, 1.9f);
        return true;
    }
    case 12:  // rectangle
        p.polyline({{4.5f, 7}, {19.5f, 7}, {19.5f, 17}, {4.5f, 17}}, true);
        p.disc(4.5f, 7, 2);
        p.disc(19.5f, 17, 2);
        return true;
    case 13:  // circle
        p.circle(12, 12, 7.8f);
        p.disc(12, 12, 1.7f);
        return true;
    case 14:  // arc
        toolArc(p);
        arcMarker(p, 6, 5.5f);
        arcMarker(p, 19, 18.5f);
        p.disc(kArcCx, kArcCy, 1.5f);
        return true;
    case 15:  // ellipse
        iconEllipse(p, 12, 12, 8.5f, 5.5f);
        p.disc(12, 12, 1.5f);
        return true;
    case 16:  // polygon
        hexagon(p, 12, 12, 8.5f);
        return true;
    case 17:  // free curve
        iconCurve(p, {4.5f, 17.5f}, {8, 1.5f}, {16, 22.5f}, {19.5f, 6.5f}, 20);
        p.disc(4.5f, 17.5f, 2);
        p.disc(19.5f, 6.5f, 2);
        return true;
    case 97:
        spiral(p);
        return true;
    case 98:  // helix around its dashed axis
        p.dashedLine(12, 3.5f, 12, 20.5f, 5);
        helix(p);
        return true;
    case 116:  // in-between curves
        p.circle(12, 12, 8.5f);
        p.circle(12, 12, 5.5f);
        p.circle(12, 12, 2.5f);
        return true;
    case 120:  // axis line: dash, dot, dash
        p.line(3.5f, 20.5f, 9, 15);
        p.line(11, 13, 13, 11);
        p.line(15, 9, 20.5f, 3.5f);
        return true;
    case 125:  // arc through three points
        toolArc(p);
        arcMarker(p, 6, 5.5f);
        arcMarker(p, 15.2f, 9.3f);
        arcMarker(p, 19, 18.5f);
        return true;
    case 126:  // start, centre, end
        toolArc(p);
        p.dashedLine(kArcCx, kArcCy, 6, 5.5f, 4);
        p.dashedLine(kArcCx, kArcCy, 19, 18.5f, 4);
        arcMarker(p, 6, 5.5f);
        arcMarker(p, kArcCx, kArcCy);
        p.disc(19, 18.5f, 1.5f);
        return true;
    case 127:  // start, centre, angle
        toolArc(p);
        p.dashedLine(kArcCx, kArcCy, 19, 18.5f, 4);
        p.arc(kArcCx, kArcCy, 5, 5, -90, 0, 8);
        arcMarker(p, 6, 5.5f);
        arcMarker(p, kArcCx, kArcCy);
        return true;
    case 128:  // start, end, radius
        toolArc(p);
        p.dashedLine(6, 5.5f, 19, 18.5f, 4);
        p.line(8.5f, 16, 15.2f, 9.3f);
        arcMarker(p, 6, 5.5f);
        arcMarker(p, 19, 18.5f);
        return true;
    case 129:  // start, end, angle
        toolArc(p);
        p.dashedLine(6, 5.5f, 19, 18.5f, 4);
        p.arc(6, 5.5f, 5, 5, 0, 45, 6);
        arcMarker(p, 6, 5.5f);
        arcMarker(p, 19, 18.5f);
        return true;
    case 130:  // start, end, direction
        toolArc(p);
        p.arrow(6, 5.5f, 17, 5.5f, 2);
        arcMarker(p, 6, 5.5f);
        arcMarker(p, 19, 18.5f);
        return true;
    case 131:  // start, centre, chord
        toolArc(p);
        p.line(6, 5.5f, 19, 18.5f);
        p.dashedLine(kArcCx, kArcCy, 15.2f, 9.3f, 4);
        arcMarker(p, 6, 5.5f);
        arcMarker(p, kArcCx, kArcCy);
        return true;
    case 132:  // centre, start, chord
        toolArc(p);
        p.line(6, 5.5f, 19, 18.5f);
        p.dashedLine(kArcCx, kArcCy, 6, 5.5f, 4);
        arcMarker(p, 6, 5.5f);
        arcMarker(p, kArcCx, kArcCy);
        return true;
    case 133:  // continue: a stroke and the arc that leaves it tangentially
        p.line(3.5f, 18.5f, 11, 18.5f);
        p.arc(11, 11.5f, 7, 7, 90, -45, 12);
        arcMarker(p, 3.5f, 18.5f);
        arcMarker(p, 11, 18.5f);
        arcMarker(p, 15.95f, 6.55f);
        return true;
    case 134:  // circle by centre and diameter
        p.circle(12, 12, 8);
        p.line(6.34f, 17.66f, 17.66f, 6.34f);
        p.disc(12, 12, 1.5f);
        return true;
    case 135:  // circle by two points
        p.circle(12, 12, 8);
        p.dashedLine(4, 12, 20, 12, 4);
        arcMarker(p, 4, 12);
        arcMarker(p, 20, 12);
        return true;
    case 136:  // circle by three points
        p.circle(12, 12, 8);
        arcMarker(p, 12, 4);
        arcMarker(p, 5.07f, 16);
        arcMarker(p, 18.93f, 16);
        return true;
    case 137:  // rectangle by centre and corner
        iconRect(p, 4.5f, 7, 19.5f, 17);
        p.dashedLine(12, 12, 19.5f, 17, 3);
        p.disc(12, 12, 1.5f);
        iconMarker(p, 19.5f, 17);
        return true;
    case 138:  // rectangle by three points: a tilted one
        p.polyline({{3.5f, 13}, {12, 4.5f}, {17.66f, 10.16f}, {9.16f, 18.66f}}, true);
        iconMarker(p, 3.5f, 13);
        iconMarker(p, 12, 4.5f);
        iconMarker(p, 17.66f, 10.16f);
        return true;
    case 139:  // ellipse by its axis
        iconEllipse(p, 12, 12, 8.5f, 5);
        p.dashedLine(3.5f, 12, 20.5f, 12, 4);
        arcMarker(p, 3.5f, 12);
        arcMarker(p, 20.5f, 12);
        return true;
    case 140:  // polygon around a circle
        hexagon(p, 12, 12, 9);
        p.circle(12, 12, 7.79f);
        p.disc(12, 12, 1.3f);
        return true;
    case 141:  // polygon by its edge
        hexagon(p, 12, 11, 8);
        iconMarker(p, 16, 17.93f);
        iconMarker(p, 8, 17.93f);
        return true;
    case 142:  // line by length and angle
        p.dashedLine(6.5f, 18.5f, 20, 18.5f, 4);
        p.line(4.5f, 18.5f, 17.5f, 5.5f);
        p.arc(4.5f, 18.5f, 7, 7, -45, 0, 8);
        iconMarker(p, 4.5f, 18.5f);
        iconMarker(p, 17.5f, 5.5f);
        return true;
    case 143:  // box by its centre
        iconBox(p, 4, 9, 15, 20, 5, -5);
        p.disc(9.5f, 14.5f, 1.9f);
        return true;
    default:
        return false;
    }
}
