/*
 * Turns the radii, height and signed turns of a spiral or helix into points, cubic Bézier pieces
 * and an arc length. Radius and height change linearly with the fraction t, and the total angle
 * comes from spiralSweep throughout. spiralPoints takes its angles from spiralSteps and maps them
 * through spiralPoint. The Object methods fill SpiralParams from the object's fields; a new start
 * angle or axis ends in rotateFrame, which tessellates again.
 */
#include "model/spiral.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/object.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kMaxStep = std::numbers::pi / 8;  // 0.39269908169872414

double largerRadius(const SpiralParams& p) { return std::max(p.startRadius, p.endRadius); }

// Angle step at angle phi whose chord strays at most tol from the curve
// (measured on the osculating circle).
double stepAt(double phi, double r0, double d, double e, double tol) {
    double r = r0 + d * phi;
    double s = std::sqrt(r * r + d * d + e * e);
    double q = r * r + 2 * d * d;
    // Radius of curvature: the cubed speed over the length of the cross product of the first and
    // second derivatives by phi.
    double R = s * s * s / std::sqrt(r * r * e * e + 4 * d * d * e * e + q * q);
    // A straight piece (infinite radius) or a zero speed take the largest step.
    if (!(tol > 0) || !(R > 0) || !(R > tol / 2) || !std::isfinite(R) || !(s > 0)) return kMaxStep;
    // The circle allows an arc of 2·acos(1 - tol/R) radians; times R it is a length, and over the
    // speed s a step in phi. A flat circle with tol = 0.0012 R gets about 0.098.
    double m = 2 * std::acos(std::clamp(1 - tol / R, -1.0, 1.0)) * R / s;
    if (std::isnan(m)) return kMaxStep;
    return std::clamp(m, 1e-6, kMaxStep);
}

}  // namespace

bool SpiralParams::isValid() const {
    if (!std::isfinite(startRadius) || !std::isfinite(endRadius) || !std::isfinite(height) ||
        !std::isfinite(turns))
        return false;
    if (startRadius < 0 || endRadius < 0 || startRadius >= 1e12 || endRadius >= 1e12) return false;
    if (!(std::max(startRadius, endRadius) > 1e-9)) return false;
    if (!(std::fabs(height) < 1e12)) return false;
    double t = std::fabs(turns);
    return t >= 0.009999999999 && t <= 500.000000001;
}

double spiralSweep(const SpiralParams& p) {
    double tol = (largerRadius(p) + 1) * 1e-9;
    double turns = std::fabs(p.turns);
    // More turns would only retrace the circle: radii 5 and 5 with no height and -3 turns sweep
    // -2π.
    if (std::fabs(p.endRadius - p.startRadius) <= tol && std::fabs(p.height) <= tol) turns = std::min(turns, 1.0);
    double sweep = kTwoPi * turns;
    return p.turns < 0 ? -sweep : sweep;
}

Vec3 spiralPoint(const Plane& f, const SpiralParams& p, double t) {
    double theta = spiralSweep(p) * t;
    double r = p.startRadius + (p.endRadius - p.startRadius) * t;
    return f.origin + f.u * (r * std::cos(theta)) + f.v * (r * std::sin(theta)) + f.normal * (p.height * t);
}

double spiralTolerance(const SpiralParams& p) { return 0.0012 * largerRadius(p); }

double spiralLength(const SpiralParams& p) {
    if (!p.isValid()) return 0;
    double sweep = spiralSweep(p);
    double dr = p.endRadius - p.startRadius;
    double need = std::ceil(128 * std::fabs(sweep) / kTwoPi);
    // Simpson's rule needs an even number of intervals: 1.505 turns ask for 193, so 194 are used.
    long count;
    if (need <= 64)
        count = 64;
    else if (need > 399999)
        count = 400000;
    else
        count = static_cast<long>(need) + (static_cast<long>(need) % 2);
    auto speed = [&](double t) {
        double r = p.startRadius + dr * t;
        return std::sqrt(r * r * sweep * sweep + dr * dr + p.height * p.height);
    };
    double sum = 0;
    for (long i = 0; i <= count; ++i) {
        double w = (i == 0 || i == count) ? 1 : (i % 2 ? 4 : 2);
        sum += w * speed(static_cast<double>(i) / count);
    }
    return sum / (3.0 * count);
}

std::vector<double> spiralSteps(const SpiralParams& p, double tolerance, int maxCount) {
    std::vector<double> out;
    double B = std::fabs(spiralSweep(p));
    if (!(B > 0)) return out;
    double d = (p.endRadius - p.startRadius) / B;
    double e = std::fabs(p.height) / B;
    out.push_back(0);
    const size_t limit = static_cast<size_t>(std::max(maxCount, 0));
    // The list may grow to one value more than maxCount, which is how spiralPoints sees that the
    // limit was too small.
    while (out.back() < B && out.size() <= limit) {
        double h = out.back();
        double m = stepAt(h, p.startRadius, d, e, tolerance);
        // Where the curve tightens, as in an inward spiral, a step sized at its start would be too
        // long at its end.
        double ahead = stepAt(std::min(h + m, B), p.startRadius, d, e, tolerance);
        if (ahead < kMaxStep && ahead < m) m = std::max(ahead, 1e-6);
        // A remainder of up to a quarter step joins the last step: a circle 64.12 steps long gets
        // 64 chords, not a sliver as a 65th.
        out.push_back(h + m >= B - 0.25 * m ? B : h + m);
    }
    return out;
}

std::vector<Vec3> spiralPoints(const Plane& frame, const SpiralParams& p, double tolerance, int count) {
    std::vector<Vec3> out;
    if (!p.isValid()) return out;
    if (!(tolerance > 0)) tolerance = spiralTolerance(p);
    const int n = std::max(count, 32);
    const double B = std::fabs(spiralSweep(p));
    std::vector<double> steps = spiralSteps(p, tolerance, n);
    for (int attempt = 0; attempt < 6 && steps.size() > static_cast<size_t>(n); ++attempt) {
        double ratio = static_cast<double>(steps.size()) / n;
        // The step grows roughly with the square root of the tolerance, hence the squared ratio;
        // the 1.1 adds some margin.
        tolerance *= 1.1 * ratio * ratio;
        steps = spiralSteps(p, tolerance, n);
    }
    if (steps.size() > static_cast<size_t>(n) || steps.size() < 2) {
        steps.resize(n);
        for (int i = 0; i < n; ++i) steps[i] = i * B / (n - 1);
    }
    out.reserve(steps.size());
    for (double a : steps) out.push_back(spiralPoint(frame, p, a / B));
    // Evenly spaced offsets can miss the full sweep by rounding, so the end is taken from t = 1
    // itself.
    out.back() = spiralPoint(frame, p, 1.0);
    return out;
}

std::vector<Vec3> spiralToBeziers(const Plane& f, const SpiralParams& p) {
    std::vector<Vec3> out;
    if (!p.isValid()) return out;
    const double sweep = spiralSweep(p);
    const double dr = p.endRadius - p.startRadius;
    // The 1e-9 keeps rounding from adding a piece: one full turn gives 16, not 17. If its radius
    // goes from 0 to 10, the radius rule asks for 10 / 0.2 = 50, and the larger count wins.
    const double byAngle = std::ceil(std::fabs(sweep) / kMaxStep - 1e-9);
    const double byRadius = std::min(std::ceil(std::fabs(dr) / (0.02 * largerRadius(p)) - 1e-9), 1e6);
    const long l = static_cast<long>(std::max({1.0, byAngle, byRadius}));
    const double dt = 1.0 / l;
    const double m = std::fabs(sweep) / l;
    // At constant radius and no height this gives the usual arc handles of 4/3·tan(m/4) times the
    // radius. It tends to 1 as m shrinks, so the small case avoids dividing by zero.
    const double k = m <= 1e-12 ? 1.0 : 4 * std::tan(m / 4) / m;
    auto derivative = [&](double t) {
        double th = sweep * t;
        double r = p.startRadius + dr * t;
        double c = std::cos(th), s = std::sin(th);
        return (f.u * c + f.v * s) * dr + (f.v * c - f.u * s) * (r * sweep) + f.normal * p.height;
    };
    out.reserve(1 + 3 * static_cast<size_t>(l));
    out.push_back(spiralPoint(f, p, 0));
    for (long i = 0; i < l; ++i) {
        double t0 = i * dt, t1 = (i + 1 == l) ? 1.0 : (i + 1) * dt;
        Vec3 prev = out.back();
        Vec3 end = spiralPoint(f, p, t1);
        out.push_back(prev + derivative(t0) * (k * dt / 3));
        out.push_back(end - derivative(t1) * (k * dt / 3));
        out.push_back(end);
    }
    return out;
}

bool orthonormalizeFrame(Plane& f) {
    // Finite axes whose plain length overflows are scaled before they are
    // made unit: dividing by an infinite length would leave zero axes, and a
    // frame of zero axes would pass as sound.
    auto overflows = [](Vec3 a, double len) {
        return std::isinf(len) && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
    };
    double lu = vecLength(f.u);
    if (!(lu > 1e-12)) return false;
    Vec3 u = overflows(f.u, lu) ? vecNormalizeScaled(f.u) : f.u / lu;
    Vec3 v = f.v - u * vecDot(f.v, u);
    double lv = vecLength(v);
    if (!(lv > 1e-9)) return false;
    f.u = u;
    f.v = overflows(v, lv) ? vecNormalizeScaled(v) : v / lv;
    f.normal = vecCross(f.u, f.v);
    return std::isfinite(f.normal.x) && std::isfinite(f.normal.y) && std::isfinite(f.normal.z);
}

Vec3 referenceAxis(Vec3 normal) {
    Vec3 n = vecNormalizeScaled(normal);
    if (n == Vec3{0, 0, 0}) return {1, 0, 0};
    Vec3 x = Vec3{1, 0, 0} - n * n.x;
    // The projected X has length sqrt(1 - n.x²); when that is short its direction is poorly
    // defined. A Z normal gives X, an X normal gives Y.
    if (vecLength(x) >= 0.1) return vecNormalize(x);
    return vecNormalize(Vec3{0, 1, 0} - n * n.y);
}

// p1 is the end radius of a spiral but the height of a helix. For these two kinds out is filled
// even when the values are invalid and the result is false.
bool Object::spiralParams(SpiralParams& out) const {
    if (prim == PrimSpiral)
        out = {p0, p1, 0, p2};
    else if (prim == PrimHelix)
        out = {p0, p0, p1, p2};
    else
        return false;
    return out.isValid();
}

void Object::tessellateSpiral() {
    SpiralParams p;
    // Invalid parameters leave the earlier points and snap points in place.
    if (!spiralParams(p)) return;
    points = spiralPoints(frame, p, spiralTolerance(p), 20000);
    closed = false;
    snapPoints.clear();
    snapPoints.push_back({frame->origin, 'c'});
    if (prim == PrimHelix && p.height != 0) snapPoints.push_back({frame->origin + frame->normal * p.height, 'c'});
    if (!points.empty()) {
        snapPoints.push_back({points.front(), 'e'});
        snapPoints.push_back({points.back(), 'e'});
    }
}

// Angle of u about the normal, counted from referenceAxis; rotateFrame does the inverse. With a Z
// normal and u along Y it is π/2.
double Object::startAngle() const {
    Vec3 n = vecNormalize(frame->normal);
    Vec3 r = referenceAxis(n);
    double a = std::atan2(vecDot(vecCross(n, r), frame->u), vecDot(r, frame->u));
    return std::fabs(a) < 1e-12 ? 0 : a;
}

void Object::rotateFrame(double a) {
    Vec3 n = vecNormalize(frame->normal);
    Vec3 r = referenceAxis(n);
    // v is built from the new u, and the normal from both, so these steps must keep their order.
    frame.edit().u = vecNormalize(r * std::cos(a) + vecCross(n, r) * std::sin(a));
    frame.edit().v = vecCross(n, frame->u);
    frame.edit().normal = vecCross(frame->u, frame->v);
    tessellateSpiral();
}

void Object::setStartAngle(double a) {
    if (std::isfinite(a)) rotateFrame(a);
}

void Object::setAxis(Vec3 axis) {
    if (!(vecLength(axis) > 1e-12)) return;
    // An axis that is not finite has no direction: taking it would leave a
    // frame of NaN or zero axes.
    Vec3 n = vecNormalizeScaled(axis);
    if (n == Vec3{0, 0, 0}) return;
    // Must be read before the normal changes, as it is measured against the old one. Going from a
    // Z to an X axis at angle 0 moves the reference from X to Y, so u becomes Y.
    double a = startAngle();
    frame.edit().normal = n;
    rotateFrame(a);
}
