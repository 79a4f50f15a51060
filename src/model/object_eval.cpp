// Object::tessellate and Object::sampleCurve: primitives into points and
// meshes.

#include "model/object_eval.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/annotation.h"
#include "model/bulge.h"
#include "model/object.h"
#include "model/primitives.h"
#include "model/sampling.h"
#include "model/spiral.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Samples of a free curve at a tolerance, all spans together: a curve of a
// few hundred thousand control points from a hostile file would otherwise
// ask for gigabytes at 512 samples per span.
constexpr std::size_t kMaxFreeCurveSamples = std::size_t{1} << 22;

// Samples per span of a free curve for a chord tolerance, from the turning
// and length of its current 16-per-span tessellation: a span of length L
// turning by Θ needs about √(L·Θ / 8·tol) chords.
int freeCurveSamplesPerSpan(const Object& obj, double tolerance) {
    std::size_t cps = obj.controlPoints.size();
    std::size_t spans = obj.closed ? cps : (cps > 0 ? cps - 1 : 0);
    const std::vector<Vec3>& pts = obj.points;
    std::size_t n = pts.size();
    if (spans == 0 || n / spans <= 1) return 4;
    std::size_t f = n / spans;
    // Chord i runs from point i to point i + 1; on a closed curve the last
    // one wraps to the first point.
    std::size_t chords = obj.closed ? n : n - 1;
    double need = 0;
    for (std::size_t s = 0; s < spans; ++s) {
        double length = 0, turn = 0;
        Vec3 prev{0, 0, 0};
        bool hasPrev = false;
        // The f chords of the span, then the next chord for the turn at the
        // span's last point, when there is one.
        for (std::size_t k = 0; k <= f; ++k) {
            std::size_t i = s * f + k;
            if (i >= chords && !(obj.closed && k == f)) break;
            Vec3 c = pts[(i + 1) % n] - pts[i % n];
            double len = vecLength(c);
            if (k < f) length += len;
            if (len == 0) continue;
            if (hasPrev) {
                double cosine = vecDot(prev, c) / (vecLength(prev) * len);
                turn += std::acos(std::clamp(cosine, -1.0, 1.0));
            }
            prev = c;
            hasPrev = true;
        }
        double spanNeed = std::sqrt(length * turn / (8 * std::max(tolerance, 1e-12)));
        if (spanNeed > need) need = spanNeed;
    }
    int perSpan = static_cast<int>(std::min(512.0, std::max(4.0, std::ceil(need))));
    std::size_t budget = std::max<std::size_t>(4, kMaxFreeCurveSamples / spans);
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(perSpan), budget));
}

}  // namespace

bool isAngleInArc(double angle, double start, double sweep, double tolerance) {
    double off = std::fmod(sweep >= 0 ? angle - start : start - angle, kTwoPi);
    if (off < -tolerance) off += kTwoPi;
    return off <= std::fabs(sweep) + tolerance;
}

int polylineSegmentCount(const std::vector<Vec3>& points, bool closed) {
    if (points.size() < 2) return 0;
    int n = static_cast<int>(points.size());
    return closed ? n : n - 1;
}

void Object::tessellate() {
    const Vec3 o = frame->origin;
    switch (prim) {
        // Circles, arcs, ellipses and bulge polylines store neither points
        // nor snap points: both follow from the frame and the numbers when
        // read.
        case PrimCircle:
            snapPoints.clear();
            points.makeOnDemand(*this, CurvePoints::Circle, 64);
            closed = true;
            break;
        case PrimArc:
            snapPoints.clear();
            points.makeOnDemand(*this, CurvePoints::Arc,
                                static_cast<uint32_t>(arcPoints(frame, o, p0, p1, p2).size()));
            closed = false;
            break;
        case PrimEllipse:
            snapPoints.clear();
            points.makeOnDemand(*this, CurvePoints::Ellipse, 64);
            closed = true;
            break;
        case PrimFreeCurve: points = interpolateCurvePoints(controlPoints, closed, 16); break;
        case PrimBox:
            if (controlPoints.size() >= 2) mesh = boxMesh(frame, controlPoints[0], controlPoints[1], p0);
            break;
        case PrimSphere:
            mesh = sphereMesh(frame, o, p0);
            snapPoints = {{o, 'c'}};
            break;
        case PrimCylinder:
            mesh = cylinderMesh(frame, o, p0, p1);
            snapPoints = {{o, 'c'}};
            break;
        case PrimCone:
            mesh = coneMesh(frame, o, p0, p1);
            snapPoints = {{o, 'c'}};
            break;
        case PrimTorus:
            // The tube never reaches the axis: that would pinch the surface.
            mesh = torusMesh(frame, o, p0, std::min(0.999 * p0, p1));
            snapPoints = {{o, 'c'}};
            break;
        case PrimBulgePolyline: tessellateBulgePolyline(*this); break;
        case PrimSpiral:
        case PrimHelix: tessellateSpiral(); break;
        default: break;
    }
}

std::vector<SnapPoint> conicSnapPoints(const Object& obj) {
    const CurvePoints::Kind kind = obj.points.kind();
    const Plane& f = obj.frame;
    const Vec3 o = f.origin, u = f.u, v = f.v;
    switch (kind) {
        case CurvePoints::Circle:
            return {{o, 'c'}, {o + u * obj.p0, 'q'}, {o - u * obj.p0, 'q'}, {o + v * obj.p0, 'q'}, {o - v * obj.p0, 'q'}};
        case CurvePoints::Ellipse:
            return {{o, 'c'}, {o + u * obj.p0, 'q'}, {o - u * obj.p0, 'q'}, {o + v * obj.p1, 'q'}, {o - v * obj.p1, 'q'}};
        case CurvePoints::Arc: {
            // The quadrant points that lie on the arc, leaving out those that
            // coincide with an end of the sampled arc.
            std::vector<SnapPoint> out{{o, 'c'}};
            std::vector<Vec3> made;
            const std::vector<Vec3>& points = obj.points.read(made);
            const double tol = (obj.p0 + 1) * 1e-9;
            for (int i = 0; i < 4; ++i) {
                double a = i * std::numbers::pi / 2;
                if (!isAngleInArc(a, obj.p1, obj.p2, 1e-9)) continue;
                Vec3 q = o + u * (obj.p0 * std::cos(a)) + v * (obj.p0 * std::sin(a));
                if (!points.empty() && (vecDistance(q, points.front()) < tol || vecDistance(q, points.back()) < tol))
                    continue;
                out.push_back({q, 'q'});
            }
            return out;
        }
        case CurvePoints::BulgePolyline: return bulgePolylineSnapPoints(obj);
        default: return {};
    }
}

const std::vector<SnapPoint>& Object::readSnapPoints(std::vector<SnapPoint>& scratch) const {
    if (snapPoints.stored() || !points.makesSnapPoints()) return snapPoints.get();
    scratch = conicSnapPoints(*this);
    return scratch;
}

void Object::storeSnapPointsOf(const Object& o) {
    if (o.points.makesSnapPoints() && !o.snapPoints.stored()) snapPoints = conicSnapPoints(o);
}

std::vector<Vec3> CurvePoints::makePoints(Kind kind) const {
    if (!madeOnDemand()) return {};
    const Object& obj = owner();
    const Plane& f = obj.frame;
    switch (kind) {
        case Circle: return circlePoints(f, f.origin, obj.p0, 64);
        case Arc: return arcPoints(f, f.origin, obj.p0, obj.p1, obj.p2);
        case Ellipse: return ellipsePoints(f.origin, f.u * obj.p0, f.v * obj.p1, 64);
        case TextOutline: return textOutline(obj);
        case BulgePolyline: return bulgePolylinePoints(obj);
        default: return {};
    }
}

bool Object::sampleCurve(double tolerance, std::vector<Vec3>& out) const {
    out.clear();
    const Vec3 o = frame->origin, u = frame->u, v = frame->v;
    switch (prim) {
        case PrimCircle: out = circlePoints(frame, o, p0, arcSegments(p0, kTwoPi, tolerance)); return true;
        case PrimArc: {
            // The sweep as the tessellation draws it: an arc never turns more
            // than once, and an unusable sweep is none. Without this an arc
            // typed with a huge sweep would sample a million chords scattered
            // over its many turns.
            double sweep = std::isfinite(p2) ? std::clamp(p2, -kTwoPi, kTwoPi) : 0.0;
            int n = arcSegments(p0, sweep, tolerance);
            out.reserve(static_cast<std::size_t>(n) + 1);
            for (int i = 0; i <= n; ++i) {
                double a = p1 + i * sweep / n;
                out.push_back(o + u * (p0 * std::cos(a)) + v * (p0 * std::sin(a)));
            }
            return true;
        }
        case PrimEllipse: {
            double a = std::fabs(p0), b = std::fabs(p1), m = std::max(a, b);
            int n = arcSegments(m, kTwoPi, tolerance * std::min(a, b) / std::max(m, 1e-300));
            out = ellipsePoints(o, u * p0, v * p1, n);
            return true;
        }
        case PrimFreeCurve:
            if (controlPoints.size() < 3) return false;
            out = interpolateCurvePoints(controlPoints, closed, freeCurveSamplesPerSpan(*this, tolerance));
            return true;
        case PrimBulgePolyline: sampleBulgePolyline(*this, tolerance, out); return true;
        case PrimSpiral:
        case PrimHelix: {
            SpiralParams sp;
            if (!spiralParams(sp)) return false;
            double tol = std::max(0.0000012 * std::max(sp.startRadius, sp.endRadius), tolerance);
            out = spiralPoints(frame, sp, tol, 65536);
            return !out.empty();
        }
        default: return false;
    }
}
