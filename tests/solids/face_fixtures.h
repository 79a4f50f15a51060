#pragma once

// Profiles and face lookups that the tests of material, holes, face
// outlines, projection and engraving share.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "mesh/mesh_query.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

namespace face_fixtures {

// n points of a circle of radius r about c in the plane z = c.z, counter-
// clockwise seen from +z, starting at angle a0 (radians).
inline std::vector<Vec3> circle(Vec3 c, double r, int n, double a0 = 0) {
    std::vector<Vec3> pts;
    for (int i = 0; i < n; ++i) {
        const double a = a0 + 2 * std::numbers::pi * i / n;
        pts.push_back(c + Vec3{r * std::cos(a), r * std::sin(a), 0});
    }
    return pts;
}

// The area of the regular n-gon with its corners on a circle of radius r.
inline double gonArea(double r, int n) { return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n); }

// The first triangle whose unit normal is within 1e-9 of dir and whose
// centroid, seen along dir, lies within r of p.
inline int32_t triangleNear(const TriMesh& m, Vec3 p, Vec3 dir, double r) {
    for (size_t t = 0; 3 * t + 2 < m.triangles.size(); ++t) {
        if (vecDistance(vecNormalize(triangleNormal(m, static_cast<int32_t>(t))), dir) > 1e-9) continue;
        Vec3 c;
        for (int k = 0; k < 3; ++k) c += m.vertices[static_cast<size_t>(m.triangles[3 * t + k])];
        c = c / 3;
        const Vec3 d = c - p;
        if (vecLength(d - dir * vecDot(d, dir)) < r) return static_cast<int32_t>(t);
    }
    return -1;
}

// The total area of the triangles.
inline double meshArea(const TriMesh& m) {
    double a = 0;
    for (size_t t = 0; 3 * t + 2 < m.triangles.size(); ++t) a += 0.5 * vecLength(triangleNormal(m, static_cast<int32_t>(t)));
    return a;
}

// A flat open square of side s on z = 0 (lower corner at the origin) with a
// square hole of side h at its centre, facing +z.
inline TriMesh squareWithHole(double s, double h) {
    TriMesh m;
    const double a = (s - h) / 2, b = (s + h) / 2;
    m.vertices = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}, {a, a, 0}, {b, a, 0}, {b, b, 0}, {a, b, 0}};
    // Four trapezoids between the outer and inner squares.
    for (int i = 0; i < 4; ++i) {
        const int32_t o0 = i, o1 = (i + 1) % 4, i0 = 4 + i, i1 = 4 + (i + 1) % 4;
        m.triangles.insert(m.triangles.end(), {o0, o1, i1, o0, i1, i0});
    }
    return m;
}

}  // namespace face_fixtures
