/*
 * Evaluates arcs, circles, ellipses and natural cubic splines at evenly stepped angles or
 * parameters, and holds the merging and plane fitting of point lists. The smooth curve chains
 * several steps: repeated points are dropped, chord lengths become parameters, a tridiagonal solve
 * yields second derivatives, and these blend each span. That order matters, since coincident
 * neighbours would give spans of almost no length. No state is kept between calls.
 */
#include "model/sampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

std::vector<Vec3> rectangleCorners(const Plane& plane, Vec3 a, Vec3 b) {
    // Only the parts of d along u and v are used, which takes both as perpendicular unit vectors.
    // With u = x, v = y and d = (3, 4, 5) the third corner is a + (3, 4, 0), so it misses b by the
    // 5 along the normal.
    Vec3 d = b - a;
    Vec3 du = plane.u * vecDot(d, plane.u);
    Vec3 dv = plane.v * vecDot(d, plane.v);
    return {a, a + du, a + du + dv, a + dv};
}

std::vector<Vec3> arcPoints(const Plane& plane, Vec3 c, double r, double a0, double sweep) {
    // Clamping leaves NaN as it is, and converting NaN to int below is undefined, so this has to
    // come first.
    if (!std::isfinite(sweep)) sweep = 0;
    sweep = std::clamp(sweep, -kTwoPi, kTwoPi);
    // A quarter turn gives 0.25 · 64 = 16 segments, hence 17 points; a zero sweep still gives
    // three coincident ones.
    int count = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / kTwoPi * 64)));
    std::vector<Vec3> out;
    out.reserve(count + 1);
    for (int i = 0; i <= count; ++i) {
        double a = a0 + i * sweep / count;
        out.push_back(c + plane.u * (r * std::cos(a)) + plane.v * (r * std::sin(a)));
    }
    return out;
}

std::vector<Vec3> circlePoints(const Plane& plane, Vec3 c, double r, int n) {
    std::vector<Vec3> out;
    if (n <= 0) return out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        double a = i * kTwoPi / n;
        out.push_back(c + plane.u * (r * std::cos(a)) + plane.v * (r * std::sin(a)));
    }
    return out;
}

std::vector<Vec3> ellipsePoints(Vec3 c, Vec3 e1, Vec3 e2, int n) {
    std::vector<Vec3> out;
    if (n <= 0) return out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        double a = i * kTwoPi / n;
        out.push_back(c + e1 * std::cos(a) + e2 * std::sin(a));
    }
    return out;
}

std::vector<Vec3> dedupePoints(const std::vector<Vec3>& pts, bool closed, double tol) {
    std::vector<Vec3> out;
    out.reserve(pts.size());
    for (const Vec3& p : pts)
        if (out.empty() || vecDistance(p, out.back()) > tol) out.push_back(p);
    if (closed && out.size() >= 2 && vecDistance(out.back(), out.front()) <= tol) out.pop_back();
    return out;
}

bool planeOfPoints(const std::vector<Vec3>& pts, Plane& plane, double tol) {
    if (pts.size() < 3) return false;
    Box3 box;
    Vec3 sum{0, 0, 0};
    for (const Vec3& p : pts) {
        expandBox(box, p);
        sum += p;
    }
    // The diagonal scales both tests to the size of the points: for d = 10 and tol = 0.001 the
    // area vector must reach 1e-10 and points may stray 0.01 + 1e-9.
    double d = boxDiagonal(box);
    Vec3 centroid = sum / static_cast<double>(pts.size());
    std::vector<Vec3> rel;
    rel.reserve(pts.size());
    for (const Vec3& p : pts) rel.push_back(p - centroid);
    Vec3 n = polygonNormalArea(rel);
    // Written so that NaN fails too.
    if (!(vecLength(n) >= 1e-12 * d * d) || !(d > 0)) return false;
    plane = planeFrameFromNormal(centroid, n);
    double limit = tol * d + 1e-9;
    for (const Vec3& p : pts)
        if (!(std::fabs(vecDot(p - plane.origin, plane.normal)) <= limit)) return false;
    return true;
}

std::vector<Vec3> splineSecondDerivatives(const std::vector<Vec3>& P, const std::vector<double>& t,
                                          std::vector<double>& h) {
    const size_t n = P.size();
    h.clear();
    std::vector<Vec3> M(n, Vec3{0, 0, 0});
    if (n == 0) return M;
    const bool haveParams = t.size() >= n;
    for (size_t i = 0; i + 1 < n; ++i) h.push_back(haveParams ? std::max(1e-12, t[i + 1] - t[i]) : 1.0);
    if (n <= 2 || !haveParams) return M;
    std::vector<double> mu(n, 0.0);
    std::vector<Vec3> z(n, Vec3{0, 0, 0});
    // Forward elimination of the tridiagonal system. Zero mu[0] and z[0] encode the natural end,
    // and mu stays below one half, so the pivot stays positive. Values 0, 1, 0 at unit spacing
    // give pivot 4, rhs −12 and M[1] = −3.
    for (size_t i = 1; i + 1 < n; ++i) {
        double pivot = 2 * (h[i - 1] + h[i]) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / pivot;
        Vec3 rhs = ((P[i + 1] - P[i]) / h[i] - (P[i] - P[i - 1]) / h[i - 1]) * 6.0;
        z[i] = (rhs - z[i - 1] * h[i - 1]) / pivot;
    }
    for (size_t k = n - 2; k >= 1; --k) M[k] = z[k] - M[k + 1] * mu[k];
    return M;
}

std::vector<Vec3> sampleNaturalSpline(const std::vector<Vec3>& P, const std::vector<double>& t, int c) {
    const size_t n = P.size();
    if (n <= 2 || t.size() < n || c < 1) return P;
    std::vector<double> h;
    std::vector<Vec3> M = splineSecondDerivatives(P, t, h);
    std::vector<Vec3> out;
    out.reserve((n - 1) * static_cast<size_t>(c) + 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        double hk = h[k];
        // The span's end is left to the next span's start, so joints appear once.
        for (int i = 0; i < c; ++i) {
            double s = i * hk / c;
            double A = (hk - s) / hk, B = s / hk;
            out.push_back(P[k] * A + P[k + 1] * B +
                          (M[k] * (A * A * A - A) + M[k + 1] * (B * B * B - B)) * (hk * hk / 6.0));
        }
    }
    out.push_back(P[n - 1]);
    return out;
}

std::vector<Vec3> interpolateCurvePoints(const std::vector<Vec3>& pts, bool closed, int c) {
    c = std::max(c, 1);
    std::vector<Vec3> q = dedupePoints(pts, closed, 1e-9);
    const size_t n = q.size();
    if (n <= 2) return q;
    if (!closed) {
        std::vector<double> t(n, 0.0);
        for (size_t i = 1; i < n; ++i) t[i] = t[i - 1] + vecDistance(q[i], q[i - 1]);
        return sampleNaturalSpline(q, t, c);
    }
    // A closed curve is sampled as an open one extended by w points on both
    // sides, so the spline's natural ends fall far from the part that is kept.
    const long w = static_cast<long>(std::min<size_t>(n, 6));
    const long ln = static_cast<long>(n);
    std::vector<Vec3> e;
    e.reserve(n + 2 * w + 1);
    // The second modulo wraps negative indices: for n = 4, i = −1 gives 3.
    for (long i = -w; i <= ln + w; ++i) e.push_back(q[((i % ln) + ln) % ln]);
    std::vector<double> t(e.size(), 0.0);
    for (size_t i = 1; i < e.size(); ++i) t[i] = t[i - 1] + vecDistance(e[i], e[i - 1]);
    std::vector<Vec3> s = sampleNaturalSpline(e, t, c);
    // Each span yields c samples, so w · c is the first point's index; n = 4, c = 10 keeps samples
    // 40 to 79 of 121.
    return std::vector<Vec3>(s.begin() + w * c, s.begin() + (ln + w) * c);
}

int arcSegments(double radius, double sweep, double tolerance) {
    // Far beyond any real arc; keeps the count (and what callers allocate) bounded.
    constexpr double kMaxCount = 1000000;
    double turns = std::fabs(sweep) / kTwoPi;
    if (!std::isfinite(turns)) turns = std::isnan(turns) ? 0 : kMaxCount;
    auto toCount = [&](double x) { return static_cast<int>(std::min(x, kMaxCount)); };
    double lower = std::max(1.0, std::ceil(16 * turns));
    if (!(radius > 0) || !(tolerance > 0)) return toCount(std::max(lower, std::ceil(72 * turns)));
    // A chord of angle a strays r · (1 − cos(a/2)) from its arc, so x is the cosine of half the
    // widest angle allowed. Radius 10 and tolerance 0.1 give x = 0.99, an angle near 0.283 and 23
    // chords per full turn.
    double x = 1 - tolerance / radius;
    double angle;
    if (x <= -1)
        angle = std::numbers::pi;
    else if (x < 1)
        angle = std::max(1e-6, 2 * std::acos(x));
    else
        angle = 1e-6;
    double upper = std::ceil(8192 * turns);
    // Tiny, zero and NaN sweeps leave here with 1, before a NaN could reach g.
    if (lower >= upper) return toCount(lower);
    double g = std::ceil(std::fabs(sweep) / angle);
    if (g >= upper) return toCount(upper);
    return toCount(std::max(lower, g));
}
