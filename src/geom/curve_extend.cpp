#include "geom/curve_extend.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "geom/curve_join.h"
#include "geom/fillet.h"
#include "geom/polyline_ops.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// An extended arc may not come closer than this to a whole turn (2π − 1e-6).
constexpr double kMaxSweep = 6.283184307179586;

double dist2(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// How far a straight probe has to reach to pass every boundary: twice the
// distance to the farthest corner of their bounds, and never less than 3.
double probeReach(Vec3 from, const std::vector<const Object*>& boundaries) {
    double far = 1;
    for (const Object* b : boundaries) {
        if (!b || boxIsEmpty(b->bounds)) continue;
        const Vec3 lo = b->bounds.min, hi = b->bounds.max;
        for (int k = 0; k < 8; ++k) {
            Vec3 c{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
            far = std::max(far, vecDistance(from, c));
        }
    }
    return 2 * far + 1;
}

// The first boundary crossing along the probe as a probe parameter, or 2
// when there is none; crossings up to minParam (the end point itself) do not
// count.
double firstCrossing(const Polyline2& probe, const Plane& plane, const std::vector<const Object*>& boundaries,
                     double minParam) {
    double q = 2;
    for (const Object* b : boundaries) {
        if (!b) continue;
        for (double t : curveCutParams(probe, plane, *b))
            if (std::isfinite(t) && t > minParam && t < q) q = t;
    }
    return q;
}

// Unit tangent of the segment in its running direction, at its start (t = 0)
// or its end (t = 1).
Vec2 segmentTangent(const CurveSegment& s, double t) {
    if (!s.isArc) {
        const Vec2 d = s.end - s.start;
        const double l = std::hypot(d.x, d.y);
        return l > 0 ? d / l : Vec2{0, 0};
    }
    const double a = s.startAngle + t * s.sweep;
    const Vec2 radial{std::cos(a), std::sin(a)};
    return s.sweep > 0 ? Vec2{-radial.y, radial.x} : Vec2{radial.y, -radial.x};
}

// The point reached from the end of the arc S by turning on around its
// circle by the signed angle turn. Taken from the end along the chord of the
// added piece rather than from the centre: the centre of a nearly straight
// arc lies so far away that the end would lose its precision to it.
Vec2 pointAroundArcEnd(const CurveSegment& S, double turn) {
    const Vec2 t = segmentTangent(S, 1);
    const double c = std::cos(turn / 2), s = std::sin(turn / 2);
    const Vec2 chord{t.x * c - t.y * s, t.x * s + t.y * c};
    return S.end + chord * (2 * S.radius * std::sin(std::fabs(turn) / 2));
}

// The picks handed to the fillet for the corner where `before` ends and
// `after` starts: the points where a fillet of radius r (or a chamfer of
// distance r) is expected to touch the two segments, never farther from the
// corner than their midpoints. The fillet keeps the candidate that touches
// nearest the picks; midpoints would tie whenever the two carriers cross a
// second time (two arcs of a lens, a line and an arc) and could round that
// other crossing instead of this corner.
std::pair<Vec2, Vec2> cornerPicks(const CurveSegment& before, const CurveSegment& after, double r, bool chamfer) {
    double touch = r;
    if (!chamfer) {
        // Tangent distance r / tan(α/2), α the angle between the two legs.
        const Vec2 back = segmentTangent(before, 1) * -1.0, on = segmentTangent(after, 0);
        const double c = std::clamp(back.x * on.x + back.y * on.y, -1.0, 1.0);
        touch = 1 - c > 1e-12 ? r * std::sqrt((1 + c) / (1 - c)) : HUGE_VAL;
    }
    const auto fraction = [&](const CurveSegment& s) {
        const double f = touch / segmentLength(s);
        return std::isfinite(f) ? std::clamp(f, 1e-9, 0.5) : 0.5;
    };
    return {segmentPointAt(before, 1 - fraction(before)), segmentPointAt(after, fraction(after))};
}

}  // namespace

bool extendCurve(const Polyline2& P, const Plane& plane, bool atEnd, double length,
                 const std::vector<const Object*>& boundaries, Polyline2& out, std::string& msg) {
    if (P.closed) {
        msg = "Una curva cerrada no tiene extremos que extender.";
        return false;
    }
    if (P.points.size() < 2) {
        msg = "La curva no tiene tramos.";
        return false;
    }
    // Work so that the end to extend is always the last point.
    Polyline2 W = atEnd ? P : reversedPolyline2(P);
    W.bulges.resize(static_cast<size_t>(W.segmentCount()), 0.0);
    const int last = W.segmentCount() - 1;
    const CurveSegment S = polylineSegment(W, last);

    double d = length;
    if (!(length > 0) && !std::isnan(length)) {
        Polyline2 probe;
        double probeLength = 0;
        const double reach = probeReach(planePoint(plane, S.end), boundaries);
        if (S.isArc) {
            const double rest = kTwoPi - std::fabs(S.sweep) - 0.001;
            // Also refuses an arc already past that point, whose probe would
            // run back along the arc itself.
            if (!(rest >= 1e-6)) {
                msg = "El arco ya es casi una circunferencia completa.";
                return false;
            }
            const double O = S.sweep < 0 ? -rest : rest;
            probe.points = {S.end, pointAroundArcEnd(S, O)};
            probe.bulges = {std::tan(O / 4)};
            probeLength = rest * S.radius;
        } else {
            const double e = dist2(S.end, S.start);
            if (!(e >= 1e-12)) {
                msg = "El tramo del extremo tiene longitud cero.";
                return false;
            }
            probe.points = {S.end, S.end + (S.end - S.start) * (reach / e)};
            probe.bulges = {0};
            probeLength = reach;
        }
        // A crossing within 1e-9 of the probe is the end point itself. Around a
        // nearly straight arc the probe runs for most of a huge circle, and so
        // much of it would pass over every boundary near the end: there the
        // measure is the reach that the boundaries call for.
        const double q = firstCrossing(probe, plane, boundaries, 1e-9 * std::min(reach, probeLength) / probeLength);
        if (q > 1) {
            msg = "La prolongación no corta ningún límite: no se cambia nada.";
            return false;
        }
        d = q * probeLength;
    }
    if (!std::isfinite(d) || d > 1e9) {
        msg = "Longitud no válida.";
        return false;
    }
    if (S.isArc) {
        const double turn = (S.sweep < 0 ? -d : d) / S.radius;
        const double sweep = S.sweep + turn;
        if (!(std::fabs(sweep) < kMaxSweep)) {
            msg = "El arco daría la vuelta completa: usa un círculo.";
            return false;
        }
        W.points.back() = pointAroundArcEnd(S, turn);
        W.bulges[static_cast<size_t>(last)] = std::tan(sweep / 4);
    } else {
        const double l = dist2(S.end, S.start);
        if (!(l >= 1e-12)) {
            msg = "El tramo del extremo tiene longitud cero.";
            return false;
        }
        W.points.back() = S.end + (S.end - S.start) * (d / l);
    }
    out = atEnd ? W : reversedPolyline2(W);
    out.closed = false;
    return true;
}

bool roundCorners(const Polyline2& P, std::vector<int>& corners, double r, bool chamfer, Polyline2& out,
                  int* undone, std::string& msg) {
    if (undone) *undone = 0;
    if (!(r > 0) || !std::isfinite(r)) {
        msg = "El radio (o la distancia) debe ser mayor que 0.";
        return false;
    }
    if (P.segmentCount() < 2) {
        msg = "Hace falta una curva con al menos dos tramos.";
        return false;
    }
    const int n = static_cast<int>(P.points.size());
    if (corners.empty())
        for (int i = P.closed ? 0 : 1; i < (P.closed ? n : n - 1); ++i) corners.push_back(i);

    // Vertex indices shift as corners are replaced, so corners are found again by position.
    std::vector<Vec2> positions;
    for (int i : corners)
        if (i >= 0 && i < n && (P.closed || (i > 0 && i < n - 1))) positions.push_back(P.points[i]);

    Polyline2 W = P;
    int done = 0, failed = 0;
    std::string lastFailure;
    for (Vec2 c : positions) {
        const double tol = (std::fabs(c.x) + 1 + std::fabs(c.y)) * 1e-9;
        int h = -1;
        for (int k = static_cast<int>(W.points.size()) - 1; k >= 0 && h < 0; --k)
            if (dist2(W.points[k], c) <= tol) h = k;
        const int wn = static_cast<int>(W.points.size());
        if (h < 0 || (!W.closed && (h == 0 || h == wn - 1))) {
            ++failed;
            continue;
        }
        const int m = W.segmentCount();
        const auto [before, after] = cornerPicks(polylineSegment(W, (h - 1 + m) % m), polylineSegment(W, h % m), r, chamfer);
        Polyline2 result;
        std::string why;
        if (filletPolyline2(W, before, W, after, true, r, chamfer, result, why) && result.points.size() > 1) {
            W = std::move(result);
            ++done;
        } else {
            ++failed;
            lastFailure = why;
        }
    }
    if (undone) *undone = failed;
    if (done > 0) {
        out = std::move(W);
        return true;
    }
    msg = lastFailure.empty() ? "No cabe en ningún vértice." : lastFailure;
    return false;
}
