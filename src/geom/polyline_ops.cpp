/*
 * Measures, intersects, cuts and tidies plane curves made of lines and arcs. The polyline
 * functions fetch one segment at a time through polylineSegment and address the curve by segment
 * index plus fraction. Intersection goes in two steps: segmentCarrier widens a segment to its full
 * line or circle, then intersectCarriers picks the formula for the pair. The points found may lie
 * beyond the segments, and segmentParamOfPoint tells where they fall. Several tests are negated,
 * as in !(x >= limit), so that NaN takes the refusing branch.
 */
#include "geom/polyline_ops.h"

#include <algorithm>
#include <cmath>

namespace {

// Just short of a full turn: arcs whose sweeps add up to this stay apart, so
// a merged arc never closes on itself.
constexpr double kFullTurn = 6.283185306179586;

double length2(Vec2 a) { return std::hypot(a.x, a.y); }

// The parameter of q on s limited to the segment itself.
double clampedParam(const CurveSegment& s, Vec2 q) {
    double t;
    if (s.isArc) {
        t = arcParamOfAngle(s.startAngle, s.sweep, std::atan2(q.y - s.centre.y, q.x - s.centre.x));
    } else {
        Vec2 d = s.end - s.start;
        double l2 = vecDot(d, d);
        t = l2 > 0 ? vecDot(q - s.start, d) / l2 : 0;
    }
    // std::clamp hands NaN straight back, so it has to be caught first.
    if (std::isnan(t)) return 0;
    return std::clamp(t, 0.0, 1.0);
}

// With unit directions cross is the sine of the angle between the lines, so the limit does not
// depend on scale. A zero direction gives cross 0 and is refused with the parallels. Example:
// (0,0) along (1,0) and (3,-2) along (0,1) give w = (3,-2), t = 3 and the point (3,0).
std::vector<Vec2> lineLine(const CurveCarrier& a, const CurveCarrier& b) {
    double cross = a.direction.x * b.direction.y - a.direction.y * b.direction.x;
    if (!(std::fabs(cross) >= 1e-12)) return {};
    Vec2 w = b.point - a.point;
    double t = (w.x * b.direction.y - w.y * b.direction.x) / cross;
    return {a.point + a.direction * t};
}

// e is the distance from a's centre, along the line of centres, to the common chord, and g is half
// that chord. Radii 5 and 5 with centres 6 apart give e = 3, f = 16 and g = 4: the points lie 3
// along and 4 to each side.
std::vector<Vec2> circleCircle(const CurveCarrier& a, const CurveCarrier& b) {
    Vec2 d = b.centre - a.centre;
    double c = length2(d);
    if (!(c >= 1e-12)) return {};
    double ra = a.radius, rb = b.radius;
    double e = (c * c + ra * ra - rb * rb) / (2 * c);
    double f = ra * ra - e * e;
    // Rounding can push f slightly below zero at a tangency, so a small negative value still
    // counts as touching and g becomes 0.
    if (!(f >= -(ra * ra + 1) * 1e-9)) return {};
    double g = f > 0 ? std::sqrt(f) : 0;
    Vec2 w = d / c;
    Vec2 wl{-w.y, w.x};
    Vec2 base = a.centre + w * e;
    std::vector<Vec2> out{base + wl * g};
    if (g > (1 + ra) * 1e-12) out.push_back(base - wl * g);
    return out;
}

// Solves t² + 2et + (m·m − r²) = 0 for the distance t along the line, which holds only for a unit
// direction. From (-5,0) along (1,0) against radius 3 at the origin: e = -5, f = 9, h = 3, so t is
// 2 and then 8, the points x = -3 and x = 3.
std::vector<Vec2> lineCircle(const CurveCarrier& line, const CurveCarrier& circle) {
    // A line without direction carries nothing to intersect.
    if (vecDot(line.direction, line.direction) < 0.25) return {};
    double r = circle.radius;
    Vec2 m = line.point - circle.centre;
    double e = vecDot(line.direction, m);
    double f = e * e - (vecDot(m, m) - r * r);
    if (!(f >= -(r * r + 1) * 1e-12)) return {};
    double h = f > 0 ? std::sqrt(f) : 0;
    std::vector<Vec2> out{line.point + line.direction * (-e - h)};
    if (h > (1 + r) * 1e-12) out.push_back(line.point + line.direction * (h - e));
    return out;
}

}  // namespace

double segmentLength(const CurveSegment& s) {
    if (s.isArc) return std::fabs(s.sweep) * s.radius;
    return length2(s.end - s.start);
}

double segmentParamOfPoint(const CurveSegment& s, Vec2 q) {
    if (s.isArc) return arcParamOfAngle(s.startAngle, s.sweep, std::atan2(q.y - s.centre.y, q.x - s.centre.x));
    Vec2 d = s.end - s.start;
    double l2 = vecDot(d, d);
    if (!(l2 > 0)) return 0;
    return vecDot(q - s.start, d) / l2;
}

CurveCarrier segmentCarrier(const CurveSegment& s) {
    CurveCarrier c;
    if (s.isArc) {
        c.isCircle = true;
        c.centre = s.centre;
        c.radius = s.radius;
        return c;
    }
    c.point = s.start;
    Vec2 d = s.end - s.start;
    double len = length2(d);
    // A segment too short to divide by keeps the zero direction, which lineLine and lineCircle
    // both refuse.
    if (len > 1e-300) c.direction = d / len;
    return c;
}

Vec2 carrierNearestPoint(const CurveCarrier& c, Vec2 q) {
    // The projection needs no division because the direction is unit; with a zero direction the
    // result is the carrier's point.
    if (!c.isCircle) return c.point + c.direction * vecDot(q - c.point, c.direction);
    Vec2 d = q - c.centre;
    double len = length2(d);
    Vec2 dir{1, 0};
    if (len > 1e-300) {
        Vec2 n = d / len;
        if (length2(n) >= 0.5) dir = n;  // false for a NaN or infinite d
    }
    return c.centre + dir * c.radius;
}

std::vector<Vec2> intersectCarriers(const CurveCarrier& a, const CurveCarrier& b) {
    if (!a.isCircle && !b.isCircle) return lineLine(a, b);
    if (a.isCircle && b.isCircle) return circleCircle(a, b);
    // The line goes first whichever way the arguments came, so swapping a and b does not change
    // the result for a mixed pair.
    return a.isCircle ? lineCircle(b, a) : lineCircle(a, b);
}

double polyline2ClosestParam(const Polyline2& P, Vec2 q, double* dist) {
    double best = 1e300, result = 0;
    const int count = P.segmentCount();
    for (int i = 0; i < count; ++i) {
        CurveSegment s = polylineSegment(P, i);
        double t = clampedParam(s, q);
        double d = length2(segmentPointAt(s, t) - q);
        // The strict comparison keeps the earlier segment on a tie and lets no NaN distance win.
        // The nearest point halfway along segment 2 is returned as 2.5.
        if (d < best) {
            best = d;
            result = i + t;
        }
    }
    if (dist) *dist = best;
    return result;
}

Vec2 polyline2PointAt(const Polyline2& P, double x) {
    const int count = P.segmentCount();
    if (count < 1) return P.points.empty() ? Vec2{0, 0} : P.points.front();
    // The index is limited while still a double, because converting an out-of-range or NaN value
    // to int is undefined. With 3 segments, x = 3.25 gives index 2 and fraction 1.25, beyond the
    // end of the last segment.
    double fi = std::isnan(x) ? 0.0 : std::clamp(std::floor(x), 0.0, double(count - 1));
    int i = static_cast<int>(fi);
    return segmentPointAt(polylineSegment(P, i), x - i);
}

// When P already has points, its last one is taken as the start of the piece without comparing it
// with the point at a; the caller has to pass pieces that join.
void appendSubSegment(Polyline2& P, const CurveSegment& s, double a, double b) {
    if (P.points.empty()) P.points.push_back(segmentPointAt(s, a));
    // Keep bulge k paired with the segment that starts at point k.
    P.bulges.resize(P.points.size() - 1, 0.0);
    // A bulge is the tangent of a quarter of the sweep, so a part needs its own value. A half
    // circle has tan(π/4) = 1, its first half tan(π/8), about 0.414.
    P.bulges.push_back(s.isArc ? std::tan(s.sweep * (b - a) / 4) : 0.0);
    P.points.push_back(segmentPointAt(s, b));
}

Polyline2 subCurve(const Polyline2& P, double a, double b) {
    Polyline2 out;
    const int count = P.segmentCount();
    if (count < 1 || !std::isfinite(a) || !std::isfinite(b)) return out;
    if (P.closed) {
        // Bring a into the first lap; the segment index wraps anyway, and this
        // keeps the integer conversions below in range.
        double lap = std::floor(a / count) * count;
        a -= lap;
        b -= lap;
        // A piece that crosses the seam is given an end in the next lap. With 4 segments, a = 3.5
        // and b = 0.5 become 3.5 to 4.5: the second half of segment 3, then the first half of
        // segment 0.
        if (b <= a + 1e-12) b += count;
        b = std::min(b, a + count);
    } else {
        a = std::max(a, 0.0);
        b = std::min(b, double(count));
    }
    for (int pieces = 0; a < b - 1e-12 && pieces < 4 * count + 4; ++pieces) {
        // The small push makes an a just short of a whole number start in the next segment instead
        // of leaving a sliver. d is the unwrapped index, and fractions are taken from it; only seg
        // is wrapped.
        long d = static_cast<long>(std::floor(a + 1e-12));
        int seg = static_cast<int>(((d % count) + count) % count);
        double f = std::min(double(d + 1), b);
        appendSubSegment(out, polylineSegment(P, seg), a - d, f - d);
        a = f;
    }
    return out;
}

Polyline2 reversedPolyline2(const Polyline2& P) {
    Polyline2 out;
    out.closed = P.closed;
    const size_t n = P.points.size();
    if (n == 0) return out;
    std::vector<double> bulges = P.bulges;
    // Padding comes before the reversal; a short list reversed as it stands would pair its bulges
    // with the wrong segments.
    bulges.resize(static_cast<size_t>(P.segmentCount()), 0.0);
    if (P.closed) {
        out.points.push_back(P.points[0]);
        for (size_t i = n - 1; i >= 1; --i) out.points.push_back(P.points[i]);
    } else {
        out.points.assign(P.points.rbegin(), P.points.rend());
    }
    // Running backwards turns left arcs into right ones, hence the sign. On a closed triangle the
    // points become P0, P2, P1 and the bulges -b2, -b1, -b0.
    for (auto it = bulges.rbegin(); it != bulges.rend(); ++it) out.bulges.push_back(-*it);
    return out;
}

void cleanPolyline2(Polyline2& P) {
    if (P.points.empty()) return;
    double m = 0;
    for (const Vec2& p : P.points) m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
    const double tol = (1 + m) * 1e-9 * 10;

    Polyline2 out;
    out.closed = P.closed;
    out.points.push_back(P.points[0]);
    const int count = P.segmentCount();
    for (int i = 0; i < count; ++i) {
        Vec2 end = P.points[(static_cast<size_t>(i) + 1) % P.points.size()];
        // The distance is taken from the last point kept, not from the segment's own start, so a
        // run of tiny steps is kept once it has gone far enough. A dropped segment takes its bulge
        // with it.
        if (!(length2(end - out.points.back()) >= tol)) continue;
        out.bulges.push_back(static_cast<size_t>(i) < P.bulges.size() ? P.bulges[i] : 0.0);
        out.points.push_back(end);
    }
    // The last point kept is either a second copy of the first or one too close to it to leave a
    // closing segment. Either way, removing it makes the last kept segment end on the first point.
    if (out.closed && out.points.size() > 1) out.points.pop_back();
    out.bulges.resize(static_cast<size_t>(out.segmentCount()), 0.0);

    // After a merge j stays put, so the joined arc is tried against its next neighbour as well.
    for (int pass = 0; pass < 2; ++pass) {
        int j = 0;
        while (j + 1 < out.segmentCount()) {
            double b0 = out.bulges[j], b1 = out.bulges[j + 1];
            bool merge = false;
            double sum = 0;
            if (std::fabs(b0) >= 1e-12 && std::fabs(b1) >= 1e-12 && (b0 > 0) == (b1 > 0)) {
                CurveSegment s0 = polylineSegment(out, j), s1 = polylineSegment(out, j + 1);
                double r = s0.radius;
                sum = s0.sweep + s1.sweep;
                merge = s0.isArc && s1.isArc && length2(s0.centre - s1.centre) <= (r + 1) * 1e-7 &&
                        std::fabs(r - s1.radius) <= (r + 1) * 1e-7 && std::fabs(sum) < kFullTurn;
            }
            if (!merge) {
                ++j;
                continue;
            }
            // The sweeps add up, not the bulges: two quarter circles give sum = π and bulge 1. The
            // shared point j + 1 and the second bulge must go together to keep one bulge per
            // segment.
            out.bulges[j] = std::tan(sum / 4);
            out.bulges.erase(out.bulges.begin() + j + 1);
            out.points.erase(out.points.begin() + j + 1);
        }
    }
    P = std::move(out);
}

Box2 segmentBox(const CurveSegment& s) {
    Box2 b;
    if (s.isArc) {
        b.lo = s.centre - Vec2{s.radius, s.radius};
        b.hi = s.centre + Vec2{s.radius, s.radius};
    } else {
        b.lo = {std::min(s.start.x, s.end.x), std::min(s.start.y, s.end.y)};
        b.hi = {std::max(s.start.x, s.end.x), std::max(s.start.y, s.end.y)};
    }
    return b;
}

Box2 grownBox(const Box2& b, double pad) { return {b.lo - Vec2{pad, pad}, b.hi + Vec2{pad, pad}}; }

// The default box has lo above hi, so it meets no box of ordinary coordinates.
bool boxesMeet(const Box2& a, const Box2& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y;
}
