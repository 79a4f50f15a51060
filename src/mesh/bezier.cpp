/*
 * Turns point lists into chains of cubic Bézier control points through a spline, and builds
 * regular polygons on a plane. An open curve goes to bezierSpans whole; a closed one is first
 * extended with wrapped copies of its points, and only the middle spans are converted.
 */
#include "mesh/bezier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/sampling.h"

namespace {

constexpr int kMaxPolygonPoints = 1000000;

// Running chord length as the spline parameter. Coincident neighbours would give a zero-width
// span, by which bezierSpans divides, so curveBezierPoints removes duplicates first.
std::vector<double> chordParams(const std::vector<Vec3>& pts) {
    std::vector<double> t(pts.size(), 0.0);
    for (size_t i = 1; i < pts.size(); ++i) t[i] = t[i - 1] + vecDistance(pts[i], pts[i - 1]);
    return t;
}

}  // namespace

void bezierSpans(const std::vector<Vec3>& pts, const std::vector<double>& params, int first, int end,
                 std::vector<Vec3>& out) {
    const int n = static_cast<int>(pts.size());
    first = std::max(first, 0);
    end = std::min(end, n - 1);
    if (first >= end) return;
    std::vector<double> h;
    // Solved over all points, not just first to end, so neighbours outside the range still shape
    // the tangents at its ends.
    std::vector<Vec3> m = splineSecondDerivatives(pts, params, h);
    for (int i = first; i < end; ++i) {
        Vec3 p0 = pts[i], p1 = pts[i + 1], m0 = m[i], m1 = m[i + 1];
        double hi = h[i];
        Vec3 v = (p1 - p0) / hi;
        Vec3 a = v - (m0 * 2.0 + m1) * (hi / 6);
        Vec3 b = v + (m0 + m1 * 2.0) * (hi / 6);
        // Adjoining spans share their end point: k spans appended to an empty out give 3k + 1
        // points.
        if (out.empty()) out.push_back(p0);
        out.push_back(p0 + a * (hi / 3));
        out.push_back(p1 - b * (hi / 3));
        out.push_back(p1);
    }
}

std::vector<Vec3> curveBezierPoints(const std::vector<Vec3>& input, bool closed) {
    std::vector<Vec3> pts = dedupePoints(input, closed, 1e-9);
    const size_t n = pts.size();
    std::vector<Vec3> out;
    if (n < 2) return out;
    if (n == 2) {
        if (closed) return out;
        Vec3 d = pts[1] - pts[0];
        return {pts[0], pts[0] + d / 3.0, pts[0] + d * (2.0 / 3.0), pts[1]};
    }
    if (!closed) {
        bezierSpans(pts, chordParams(pts), 0, static_cast<int>(n) - 1, out);
        return out;
    }
    // The loop with wrap-around neighbours on both sides, so that the
    // spline's natural ends fall far from the spans that are kept.
    const long b = static_cast<long>(std::min<size_t>(n, 6));
    const long ln = static_cast<long>(n);
    std::vector<Vec3> ext;
    ext.reserve(n + 2 * b + 1);
    // With n = 8, b is 6 and ext holds 21 points starting at pts[2]; spans 6 to 14 run from pts[0]
    // round to pts[0] again, giving 25 points.
    for (long m = 0; m <= ln + 2 * b; ++m) ext.push_back(pts[static_cast<size_t>((((m - b) % ln) + ln) % ln)]);
    bezierSpans(ext, chordParams(ext), static_cast<int>(b), static_cast<int>(b + ln), out);
    return out;
}

std::vector<Vec3> inscribedPolygonPoints(const Plane& plane, Vec3 centre, Vec3 vertex, int count) {
    std::vector<Vec3> out;
    if (count <= 0) return out;
    count = std::min(count, kMaxPolygonPoints);
    Vec3 d = vertex - centre;
    // Only the in-plane part of d counts. With du = 3, dv = 4 and count = 4, r is 5 and the second
    // corner lies at (-4, 3) from the centre.
    double du = vecDot(d, plane.u), dv = vecDot(d, plane.v);
    double r = std::hypot(du, dv);
    double a0 = std::atan2(dv, du);
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        double a = a0 + 2 * std::numbers::pi * i / count;
        out.push_back(centre + plane.u * (r * std::cos(a)) + plane.v * (r * std::sin(a)));
    }
    return out;
}
