/*
 * Twists a copy of a mesh about an axis. The input is checked first, then the stretch to twist is
 * found, the copy is welded and its long edges are split, and only then are the vertices turned.
 * That order matters: turning moves vertices only, so an edge left long would cut straight through
 * the curve. The result is handed over at the very end, so a failure leaves the output alone.
 */
#include "solids/twist.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh/refine.h"
#include "mesh/sculpt.h"

namespace {

constexpr double kMaxAngle = 200 * std::numbers::pi;  // 36000°

}  // namespace

int64_t twistStepCount(double angle, double stepDegrees) {
    double k = std::fabs(angle) * 180 / std::numbers::pi;
    // A step of 1 or less counts whole degrees: 94.5° gives 10 steps with a step of 10, but 95
    // with a step of 0.5.
    if (stepDegrees > 1) k /= stepDegrees;
    return static_cast<int64_t>(std::ceil(k));
}

int refineLongEdges(TriMesh& mesh, double length, int64_t maxTriangles, bool* limitReached) {
    int splits = 0;
    if (length > 0 && std::isfinite(length) && mesh.triangles.size() >= 3) {
        SculptWeights weights;
        splits = refineMeshNear(mesh, weights, {0, 0, 0}, -1, length, maxTriangles);
    }
    // The flag is only ever raised here, so the caller has to clear it beforehand.
    if (limitReached && static_cast<int64_t>(mesh.triangles.size() / 3) >= maxTriangles) *limitReached = true;
    return splits;
}

void twistVertices(TriMesh& mesh, Vec3 origin, Vec3 axis, double angle, double start, double end) {
    const double span = end - start;
    for (Vec3& v : mesh.vertices) {
        const double s = (vecDot(axis, v - origin) - start) / span;
        // For a stretch from 0 to 10 and a turn of 90°, height 2.5 turns 22.5° and height 12 the
        // full 90°.
        const double turn = s < 0 ? 0 : s > 1 ? angle : s * angle;
        if (turn == 0) continue;
        // Rodrigues' rotation about the axis line, as axisRotationMatrix
        // builds it, without a matrix per vertex.
        const Vec3 p = v - origin;
        const double c = std::cos(turn), sn = std::sin(turn);
        v = origin + p * c + vecCross(axis, p) * sn + axis * (vecDot(axis, p) * (1 - c));
    }
}

bool twistMesh(const TriMesh& in, Vec3 origin, Vec3 direction, double angle, bool hasRange, double rangeStart,
               double rangeEnd, int64_t maxTriangles, TriMesh& out, std::string& msg, bool* limitReached,
               double stepDegrees) {
    if (limitReached) *limitReached = false;
    if (in.triangles.empty()) {
        msg = "La malla está vacía.";
        return false;
    }
    const double length = vecLength(direction);
    // The negated comparison also refuses NaN, and a non-finite coordinate makes the sum
    // non-finite.
    if (!(length > 1e-12) || !std::isfinite(length) || !std::isfinite(origin.x + origin.y + origin.z)) {
        msg = "Eje no válido.";
        return false;
    }
    if (!std::isfinite(angle) || std::fabs(angle) > kMaxAngle) {
        msg = "Ángulo no válido.";
        return false;
    }
    if (std::fabs(angle) < 1e-12) {
        msg = "Con un ángulo de 0° no cambia nada.";
        return false;
    }
    const Vec3 axis = direction / length;
    double lo = 0, hi = 0;
    if (hasRange && rangeStart < rangeEnd) {
        lo = rangeStart;
        hi = rangeEnd;
    } else {
        lo = 1e300;
        hi = -1e300;
        for (Vec3 v : in.vertices) {
            const double d = vecDot(axis, v - origin);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    }
    // twistVertices divides by this length, so a flat or non-finite stretch must stop here.
    if (!(hi - lo > 1e-9) || !std::isfinite(hi - lo)) {
        msg = "La pieza no tiene longitud a lo largo del eje.";
        return false;
    }

    TriMesh work = in;
    // Triangles that meet at equal positions share vertices after this, so refinement sees their
    // common edges as one.
    weldVertices(work, 1e-9);

    const int64_t k = twistStepCount(angle, stepDegrees);
    double edge = k > 1 ? (hi - lo) / static_cast<double>(k) : hi - lo;
    double radius = 0;
    for (Vec3 v : work.vertices) {
        const Vec3 p = v - origin;
        radius = std::max(radius, vecLength(p - axis * vecDot(axis, p)));
    }
    if (radius > 0) {
        // The chord a triangle may span around the axis, never below a
        // quarter of the radius so that small angles do not refine forever.
        const double arc = std::max(std::fabs(angle) * radius / (2.0 * static_cast<double>(std::max<int64_t>(k, 1))),
                                    0.25 * radius);
        // With length 100, radius 10 and 95° in 10 steps, the edge along the axis is 10, the half
        // arc 0.83 and the quarter radius 2.5, so edges are split down to 2.5.
        edge = std::min(edge, arc);
    }
    refineLongEdges(work, edge, maxTriangles, limitReached);
    twistVertices(work, origin, axis, angle, lo, hi);
    out = std::move(work);
    return true;
}
