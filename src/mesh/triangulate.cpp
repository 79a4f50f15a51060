/*
 * Lays one 3D polygon into the plane of its area normal, has triangulatePolygons cut the flat
 * outline, and accepts the result only when the triangles' signed areas add up to the polygon's
 * own. The triangles stay in a local list until that last check, so a failure leaves the caller's
 * list as it was.
 */
#include <cmath>
#include <cstddef>

#include "mesh/triangulate.h"

bool tryTriangulatePolygon3d(const std::vector<Vec3>& points, std::vector<int32_t>& triangles) {
    const size_t n = points.size();
    if (n < 3) return false;
    Vec3 c{0, 0, 0};
    Box3 box;
    for (Vec3 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        c += p;
        expandBox(box, p);
    }
    c = c / static_cast<double>(n);
    std::vector<Vec3> rel;
    rel.reserve(n);
    // Taken relative to the mean point, so the products stay small and a little polygon far from
    // the origin keeps its area despite rounding.
    for (Vec3 p : points) rel.push_back(p - c);
    const Vec3 normal = polygonNormalArea(rel);
    const double diag = boxDiagonal(box), area = vecLength(normal);
    // Negated comparisons, so a NaN area fails as well. With a diagonal of 10 the area must exceed
    // 1e-10.
    if (!(area > 1e-12 * diag * diag) || !(area > 1e-300)) return false;
    const Plane frame = planeFrameFromNormal(c, normal);
    std::vector<std::vector<Vec2>> poly(1);
    poly[0].reserve(n);
    for (Vec3 p : points) poly[0].push_back(planeCoords(frame, p));
    std::vector<int32_t> tris;
    if (!triangulatePolygons(poly, tris) || tris.empty()) return false;
    // The triangles must cover the polygon: a part the triangulator left
    // out (a loop that folds back over itself) would leave a hole.
    double covered = 0;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vec2 a = poly[0][static_cast<size_t>(tris[t])], b = poly[0][static_cast<size_t>(tris[t + 1])],
                   d = poly[0][static_cast<size_t>(tris[t + 2])];
        // Signed: a triangle turning the other way subtracts. A unit square gives 0.5 + 0.5 = 1.
        covered += 0.5 * ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x));
    }
    if (!(std::fabs(covered - area) <= 1e-6 * area)) return false;
    triangles.insert(triangles.end(), tris.begin(), tris.end());
    return true;
}
