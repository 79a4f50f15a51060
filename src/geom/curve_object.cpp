#include "geom/curve_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geom/polyline_ops.h"
#include "model/sampling.h"
#include "model/spiral.h"

namespace {

// A stored arc of at least this sweep (2π less 1e-9) is a whole circle.
constexpr double kWholeTurn = 6.283185306179586;
// Points per span when a free curve is measured; lowered for very long
// control lists so that a broken file cannot make us sample hundreds of
// millions of points.
constexpr int kFreeCurvePerSpan = 256;
constexpr size_t kFreeCurveMaxSamples = 4'000'000;

bool isFinite2(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool allFinite(const Polyline2& P) {
    return std::all_of(P.points.begin(), P.points.end(), isFinite2) &&
           std::all_of(P.bulges.begin(), P.bulges.end(), [](double b) { return std::isfinite(b); });
}

void fitBulges(Polyline2& P) { P.bulges.resize(static_cast<size_t>(P.segmentCount()), 0.0); }

// The control polyline of a bulge polyline object in its own stored frame.
Polyline2 controlPolyline(const Object& o) {
    Polyline2 P;
    P.points.reserve(o.controlPoints.size());
    for (const Vec3& p : o.controlPoints) P.points.push_back(planeCoords(o.frame, p));
    P.bulges = o.bulges;
    P.closed = o.closed;
    fitBulges(P);
    return P;
}

double pointListLength(const std::vector<Vec3>& pts, bool closed) {
    double len = 0;
    for (size_t i = 1; i < pts.size(); ++i) len += vecDistance(pts[i - 1], pts[i]);
    if (closed && pts.size() > 1) len += vecDistance(pts.back(), pts.front());
    return len;
}

std::vector<Vec3> sampledFreeCurve(const Object& o, bool closed) {
    size_t n = std::max<size_t>(1, o.controlPoints.size());
    int perSpan = static_cast<int>(std::clamp<size_t>(kFreeCurveMaxSamples / n, 1, kFreeCurvePerSpan));
    return interpolateCurvePoints(o.controlPoints, closed, perSpan);
}

double polygonArea(const std::vector<Vec3>& pts) { return vecLength(polygonNormalArea(pts)); }

// Circles and arcs are read point by point from their own frame; both end
// up in the target frame's coordinates.
Vec2 onCircle(const Object& o, const Plane& F, double a) {
    const Plane& f = o.frame;
    return planeCoords(F, f.origin + (f.u * std::cos(a) + f.v * std::sin(a)) * o.p0);
}

// The plane a two-point line is read in: the world XY plane at the height of
// a when the line is horizontal (or has no length), else the vertical plane
// that holds it.
void linePlane(Vec3 a, Vec3 b, Plane& F) {
    const Vec3 d = b - a;
    const double len = vecLength(d);
    if (!(len > 1e-300) || !(std::fabs(d.z) / len >= 1e-9)) {
        F = Plane{};
        F.origin = {0, 0, a.z};
        return;
    }
    const Vec3 dir = d / len;
    F.origin = a;
    F.v = {0, 0, 1};
    if (std::fabs(dir.x) + std::fabs(dir.y) <= 1e-9) {
        F.u = {1, 0, 0};
        F.normal = {0, -1, 0};
    } else {
        F.u = vecNormalize(Vec3{d.x, d.y, 0});
        F.normal = {F.u.y, -F.u.x, 0};
    }
}

// Points on one straight line have no plane of their own (a polyline drawn
// through points in a row, or two lines joined end to end): they are read
// like the line from the first point to the farthest one. False when some
// point strays from that line by more than the plane fit would allow.
bool collinearPlane(const std::vector<Vec3>& pts, Plane& F) {
    Box3 box;
    for (const Vec3& p : pts) expandBox(box, p);
    const double limit = 1e-6 * boxDiagonal(box) + 1e-9;
    const Vec3 a = pts.front();
    Vec3 b = a;
    for (const Vec3& p : pts)
        if (vecDistance(a, p) > vecDistance(a, b)) b = p;
    const Vec3 dir = vecNormalize(b - a);
    for (const Vec3& p : pts) {
        const Vec3 w = p - a;
        if (!(vecLength(w - dir * vecDot(w, dir)) <= limit)) return false;
    }
    linePlane(a, b, F);
    return true;
}

}  // namespace

bool polyline2InFrame(const Object& o, const Plane& F, Polyline2& P) {
    if (o.isMesh || o.annot != AnnotNone) return false;
    double tol = 2e-6;
    if (!boxIsEmpty(o.bounds)) {
        Vec3 centre = (o.bounds.min + o.bounds.max) * 0.5;
        tol = (vecDistance(centre, F.origin) + boxDiagonal(o.bounds) + 1) * 1e-6;
    }
    P = Polyline2{};

    if (o.prim != PrimCircle && o.prim != PrimArc && o.prim != PrimBulgePolyline) {
        for (const Vec3& p : o.points) {
            // Written so that a NaN coordinate is refused as well.
            if (!(std::fabs(vecDot(p - F.origin, F.normal)) < tol)) return false;
            P.points.push_back(planeCoords(F, p));
        }
        P.closed = o.closed && P.points.size() > 2;
        fitBulges(P);
        return P.points.size() > 1 && allFinite(P);
    }

    const Vec3 m = vecNormalize(o.frame->normal);
    const double along = vecDot(m, F.normal);
    if (!(std::fabs(std::fabs(along) - 1) <= 1e-9)) return false;
    if (!(std::fabs(vecDot(o.frame->origin - F.origin, F.normal)) < tol)) return false;
    // Seen from the other side, a counter-clockwise arc turns clockwise.
    const double B = (vecLength(m) > 0 && along > 0) ? 1.0 : -1.0;

    if (o.prim == PrimBulgePolyline) {
        for (const Vec3& p : o.controlPoints) P.points.push_back(planeCoords(F, p));
        for (double b : o.bulges) P.bulges.push_back(b * B);
        P.closed = o.closed;
        fitBulges(P);
        return P.points.size() > 1 && allFinite(P);
    }
    if (o.prim == PrimCircle) {
        const Plane& f = o.frame;
        P.points = {planeCoords(F, f.origin + f.u * o.p0), planeCoords(F, f.origin - f.u * o.p0)};
        P.bulges = {B, B};
        P.closed = true;
        return o.p0 > 0 && allFinite(P);
    }
    // Arc: a sweep of a whole turn is kept as two half arcs. A sweep beyond
    // one turn (possible in memory, where nothing clamps it as reading a file
    // does) is that same circle; taken as it is, the two halves would not
    // even lie on one circle.
    if (std::fabs(o.p2) >= kWholeTurn) {
        // An infinite sweep stays as it is, so that it is refused below.
        const double sweep = std::isfinite(o.p2) ? std::clamp(o.p2, -2 * std::numbers::pi, 2 * std::numbers::pi) : o.p2;
        P.points = {onCircle(o, F, o.p1), onCircle(o, F, o.p1 + sweep / 2)};
        double b = std::tan(sweep / 8) * B;
        P.bulges = {b, b};
        P.closed = true;
    } else {
        P.points = {onCircle(o, F, o.p1), onCircle(o, F, o.p1 + o.p2)};
        P.bulges = {std::tan(o.p2 / 4) * B};
    }
    return o.p0 > 0 && allFinite(P);
}

bool curveToPolyline2(const Object& o, Plane& F, Polyline2& P) {
    if (o.isMesh || o.annot != AnnotNone) return false;
    if (o.prim == PrimCircle || o.prim == PrimArc || o.prim == PrimBulgePolyline) {
        F.origin = o.frame->origin;
        F.u = vecNormalize(o.frame->u);
        F.v = vecNormalize(o.frame->v - F.u * vecDot(o.frame->v, F.u));
        F.normal = vecCross(F.u, F.v);
        return polyline2InFrame(o, F, P);
    }
    const std::vector<Vec3>& pts = o.points;
    if (pts.size() < 2) return false;
    if (pts.size() == 2) {
        linePlane(pts[0], pts[1], F);
    } else if (planeOfPoints(pts, F, 1e-6)) {
        // A horizontal curve is always read from above, in world axes.
        if (std::fabs(std::fabs(F.normal.z) - 1) < 1e-9) {
            F.u = {1, 0, 0};
            F.v = {0, 1, 0};
            F.normal = {0, 0, 1};
        }
    } else if (!collinearPlane(pts, F)) {
        return false;
    }
    return polyline2InFrame(o, F, P);
}

Object objectFromPolyline2(const Object& tmpl, const Plane& F, const Polyline2& pl) {
    Polyline2 P = pl;
    cleanPolyline2(P);
    Object o;
    o.layer = tmpl.layer;
    o.hasColor = tmpl.hasColor;
    o.color = tmpl.color;
    o.closed = P.closed;
    const bool curved =
        std::any_of(P.bulges.begin(), P.bulges.end(), [](double b) { return std::fabs(b) > 1e-12; });
    if (curved && (P.closed || P.points.size() != 2)) {
        o.prim = PrimBulgePolyline;
        o.frame = F;
        for (Vec2 q : P.points) o.controlPoints.push_back(planePoint(F, q));
        o.bulges = P.bulges;
        o.name = "Polilínea";
        tessellateBulgePolyline(o);
    } else if (curved) {
        CurveSegment s = polylineSegment(P, 0);
        o.prim = PrimArc;
        o.frame = F;
        o.frame.edit().origin = planePoint(F, s.centre);
        o.p0 = s.radius;
        o.p1 = s.startAngle;
        o.p2 = s.sweep;
        o.name = "Arco";
        o.tessellate();
    } else {
        for (Vec2 q : P.points) o.points.push_back(planePoint(F, q));
        o.name = (P.points.size() == 2 && !P.closed) ? "Línea" : "Polilínea";
    }
    return o;
}

double curveLength(const Object& o) {
    switch (o.prim) {
        case PrimCircle: return 2 * std::numbers::pi * std::fabs(o.p0);
        case PrimArc: return std::fabs(o.p0 * o.p2);
        case PrimEllipse: {
            double a = std::fabs(o.p0), b = std::fabs(o.p1);
            double h = (a - b) * (a - b) / ((a + b) * (a + b) + 1e-300);
            return std::numbers::pi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
        }
        case PrimFreeCurve: return pointListLength(sampledFreeCurve(o, o.closed), o.closed);
        case PrimBulgePolyline: {
            Polyline2 P = controlPolyline(o);
            double len = 0;
            for (int i = 0; i < P.segmentCount(); ++i) len += segmentLength(polylineSegment(P, i));
            return len;
        }
        case PrimSpiral:
        case PrimHelix: {
            SpiralParams sp;
            if (o.spiralParams(sp)) return spiralLength(sp);
            break;
        }
        default: break;
    }
    return pointListLength(o.points, o.closed);
}

double curveArea(const Object& o) {
    if (o.prim == PrimCircle) return std::numbers::pi * o.p0 * o.p0;
    if (o.prim == PrimEllipse) return std::numbers::pi * std::fabs(o.p0 * o.p1);
    if (o.prim == PrimFreeCurve && o.closed) return polygonArea(sampledFreeCurve(o, true));
    if (o.prim == PrimBulgePolyline && o.closed) {
        Polyline2 P = controlPolyline(o);
        double twice = 0, caps = 0;
        for (int i = 0; i < P.segmentCount(); ++i) {
            CurveSegment s = polylineSegment(P, i);
            twice += s.start.x * s.end.y - s.end.x * s.start.y;
            if (s.isArc) {
                double w = std::fabs(s.sweep);
                // The circular segment between chord and arc, on the side the arc bulges to.
                caps += (s.sweep > 0 ? 1 : -1) * s.radius * s.radius * 0.5 * (w - std::sin(w));
            }
        }
        return std::fabs(twice / 2 + caps);
    }
    return polygonArea(o.points);
}

bool bulgeSegment3d(const Object& o, int i, BulgeSegment3d& out) {
    if (o.prim != PrimBulgePolyline) return false;
    Polyline2 P = controlPolyline(o);
    if (i < 0 || i >= P.segmentCount()) return false;
    CurveSegment s = polylineSegment(P, i);
    out.isArc = s.isArc;
    out.start = planePoint(o.frame, s.start);
    out.end = planePoint(o.frame, s.end);
    out.centre = s.isArc ? planePoint(o.frame, s.centre) : Vec3{0, 0, 0};
    out.radius = s.radius;
    out.startAngle = s.startAngle;
    out.sweep = s.sweep;
    out.plane = o.frame;
    return true;
}

int nearestBulgeSegment(const Object& o, Vec3 q) {
    Polyline2 P = controlPolyline(o);
    const int count = P.segmentCount();
    if (count < 1) return -1;
    double t = polyline2ClosestParam(P, planeCoords(o.frame, q));
    return std::min(static_cast<int>(std::floor(t)), count - 1);
}
