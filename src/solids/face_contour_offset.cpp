#include "solids/face_contour_offset.h"

#include <algorithm>
#include <cmath>

#include "geom/arc_fit.h"
#include "geom/offset.h"
#include "geom/polyline_ops.h"
#include "model/bulge.h"
#include "mesh/mesh_query.h"
#include "solids/face_frame.h"

namespace {

// Twice the signed area of the polygon through the points: positive
// counter-clockwise.
double shoelace(const std::vector<Vec2>& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s;
}

// The signed area of a closed curve with its arcs: a circle fitted as two
// half arcs has only two vertices, so the polygon through the vertices
// alone cannot tell which way it runs.
double curveArea(const Polyline2& c) {
    double s = 0.5 * shoelace(c.points);
    for (size_t i = 0; i < c.points.size() && i < c.bulges.size(); ++i) {
        const double bulge = c.bulges[i];
        if (!(std::fabs(bulge) >= 1e-12)) continue;
        const double chord = vecLength(c.points[(i + 1) % c.points.size()] - c.points[i]);
        const double sweep = 4 * std::atan(std::fabs(bulge));
        const double r = chord / (2 * std::sin(sweep / 2));
        // A counter-clockwise arc bulges to the right of its chord.
        s += std::copysign(0.5 * r * r * (sweep - std::sin(sweep)), bulge);
    }
    return s;
}

// Distance from p to the curve (its straight and arc segments).
double distanceToCurve(const Polyline2& c, Vec2 p) {
    double best = 1e300;
    for (int i = 0; i < c.segmentCount(); ++i) {
        const CurveSegment s = polylineSegment(c, i);
        double d;
        if (!s.isArc) {
            d = std::sqrt(pointSegmentDistance2(p, s.start, s.end));
        } else {
            const double t = arcParamOfAngle(s.startAngle, s.sweep, vecAngle(p - s.centre));
            d = t >= 0 && t <= 1 ? std::fabs(vecLength(p - s.centre) - s.radius)
                                 : std::min(vecLength(p - s.start), vecLength(p - s.end));
        }
        best = std::min(best, d);
    }
    return best;
}

}  // namespace

// An offset keeps every vertex at the distance from the curve it came from;
// where the distance exceeds the width of the face (or of the hole), what
// comes back is a small curve left where the sides crossed, nearer.
bool isTrueOffset(const Polyline2& from, const Polyline2& moved, double distance, double tol) {
    if (moved.points.size() < 2) return false;
    for (Vec2 p : moved.points)
        if (!(distanceToCurve(from, p) >= std::fabs(distance) - tol)) return false;
    return std::fabs(curveArea(moved)) > tol * tol;
}

bool offsetFaceContour(const TriMesh& mesh, int32_t triangle, double distance, Plane& plane,
                       std::vector<Polyline2>& contours, std::string& msg) {
    if (triangle < 0 || 3 * static_cast<size_t>(triangle) + 2 >= mesh.triangles.size()) {
        msg = "No hay cara.";
        return false;
    }
    if (!std::isfinite(distance)) {
        msg = "El desfase no es válido.";
        return false;
    }
    const std::vector<int32_t> region = flatFaceAround(mesh, triangle);
    const std::vector<std::vector<Vec3>> loops = regionBoundaryLoops(mesh, region);
    if (loops.empty()) {
        msg = "No se encuentra el contorno de la cara.";
        return false;
    }
    const Vec3 n = vecNormalize(triangleNormal(mesh, triangle));
    plane = facePlane(mesh.vertices[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(triangle)])], n);

    std::vector<std::vector<Vec2>> flat;
    int outer = -1;
    double outerArea = 0;
    for (const auto& loop : loops) {
        std::vector<Vec2> f;
        f.reserve(loop.size());
        for (Vec3 p : loop) f.push_back(planeCoords(plane, p));
        const double a = std::fabs(shoelace(f));
        if (a > outerArea) {
            outerArea = a;
            outer = static_cast<int>(flat.size());
        }
        flat.push_back(std::move(f));
    }
    if (outer < 0) outer = 0;
    double reach = 0;
    for (Vec2 p : flat[static_cast<size_t>(outer)]) reach = std::max(reach, vecLength(p));
    const double tau = (reach + 1) * 1e-6;

    contours.clear();
    for (size_t k = 0; k < flat.size(); ++k) {
        Polyline2 c = fitArcsToPoints(flat[k], true, tau, 15.01);
        const bool isOuter = static_cast<int>(k) == outer;
        const double area = curveArea(c);
        if (isOuter != (area > 0)) c = reversedPolyline2(c);
        if (std::fabs(distance) < 1e-12) {
            contours.push_back(std::move(c));
            continue;
        }
        Polyline2 moved;
        if (offsetPolyline(c, distance, moved) &&
            isTrueOffset(c, moved, distance, 1e-7 * (reach + std::fabs(distance) + 1))) {
            contours.push_back(std::move(moved));
        } else if (isOuter) {
            msg = "El desfase es demasiado grande para esa cara.";
            return false;
        }
    }
    return true;
}
