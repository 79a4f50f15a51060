/*
 * Builds circles, rectangles and regular polygons from picked points by reading them along the
 * plane's u and v axes. The circle comes from arcThreePoints; the other shapes are computed here
 * and return their corners in order. They refuse degenerate input with an empty list, and
 * finiteOrEmpty checks the finished corners as well.
 */
#include "geom/shapes.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "geom/arcs.h"

namespace {

// Below 3 sides the formulas break down: for n = 2, cos(π / n) is practically zero and the radius
// has no meaning.
bool sideCountOk(int n) { return n >= 3 && n <= 1000; }

// Longer than 1e-12 and finite (false for NaN).
bool usableLength(double l) { return l > 1e-12 && std::isfinite(l); }

// A shape from finite input can still overflow (a huge width or radius);
// it is then refused rather than handed on with corners at infinity.
std::vector<Vec3> finiteOrEmpty(std::vector<Vec3> pts) {
    for (const Vec3& p : pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return {};
    return pts;
}

}  // namespace

bool circleThreePoints(const Plane& plane, Vec3 p1, Vec3 p2, Vec3 p3, Vec3& centre, double& radius,
                       std::string& msg) {
    PlaneArc arc;
    if (!arcThreePoints(plane, p1, p2, p3, arc, msg)) {
        // Replaces whatever arcThreePoints wrote, since its wording is about arcs. Working on a
        // local arc keeps centre and radius untouched on failure.
        msg = "Los tres puntos están en línea recta o coinciden: no definen un círculo.";
        return false;
    }
    centre = arc.centre;
    radius = arc.radius;
    return true;
}

std::vector<Vec3> rectangleFromSide(const Plane& plane, Vec3 p1, Vec3 p2, double width) {
    Vec3 side = p2 - p1;
    Vec2 d{vecDot(side, plane.u), vecDot(side, plane.v)};
    double len = std::hypot(d.x, d.y);
    if (!usableLength(len) || !(std::fabs(width) >= 1e-12) || !std::isfinite(width)) return {};
    // (-d.y, d.x) is the side turned a quarter left. Side (3,4) with width 10 gives (-4,3) · 10/5
    // = (-8,6), which is 10 long.
    Vec3 offset = (plane.u * -d.y + plane.v * d.x) * (width / len);
    return finiteOrEmpty({p1, p2, p2 + offset, p1 + offset});
}

std::vector<Vec3> regularPolygonCircumscribed(const Plane& plane, Vec3 centre, Vec3 sideMidpoint, int n) {
    if (!sideCountOk(n)) return {};
    Vec3 m = sideMidpoint - centre;
    Vec2 d{vecDot(m, plane.u), vecDot(m, plane.v)};
    double apothem = std::hypot(d.x, d.y);
    if (!usableLength(apothem)) return {};
    double R = apothem / std::cos(std::numbers::pi / n);
    double phi = std::atan2(d.y, d.x);
    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Starting half a step before the midpoint's direction centres side 0 → 1 on it: a square
        // with phi = 0 has its first vertices at -45° and 45°.
        double a = phi - std::numbers::pi / n + i * 2 * std::numbers::pi / n;
        out.push_back(centre + plane.u * (R * std::cos(a)) + plane.v * (R * std::sin(a)));
    }
    return finiteOrEmpty(std::move(out));
}

std::vector<Vec3> regularPolygonByEdge(const Plane& plane, Vec3 p1, Vec3 p2, int n) {
    if (!sideCountOk(n)) return {};
    Vec2 a = planeCoords(plane, p1), b = planeCoords(plane, p2);
    Vec2 e = b - a;
    double s = std::hypot(e.x, e.y);
    if (!usableLength(s)) return {};
    double apothem = s / (2 * std::tan(std::numbers::pi / n));
    // The centre lies one apothem to the left of the edge's midpoint. A square of side 2 has
    // apothem 1 and R about 1.414.
    Vec2 c = (a + b) * 0.5 + Vec2{-e.y, e.x} * (apothem / s);
    double R = s / (2 * std::sin(std::numbers::pi / n));
    // Angles start at p1 as seen from the centre, so vertex 0 falls on p1 and vertex 1 on p2, up
    // to rounding.
    double phi = std::atan2(a.y - c.y, a.x - c.x);
    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double t = phi + i * 2 * std::numbers::pi / n;
        out.push_back(planePoint(plane, c + Vec2{std::cos(t), std::sin(t)} * R));
    }
    return finiteOrEmpty(std::move(out));
}
