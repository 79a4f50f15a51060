#pragma once

// Meshes that the tests and benchmarks of the solid editing operations
// (push and pull, edge chains, roundings, minimum distance) share.

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <vector>

#include "mesh/mesh_query.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

namespace solids_fixtures {

// A closed box from lo to hi, outward, each face divided into a grid of
// quads (n[0] × n[1] × n[2] cells along x, y, z), two triangles per quad,
// vertices shared between faces.
inline TriMesh gridBox(Vec3 lo, Vec3 hi, std::array<int, 3> n) {
    TriMesh m;
    std::map<std::array<int, 3>, int32_t> ids;
    auto vertex = [&](std::array<int, 3> g) {
        auto [it, added] = ids.try_emplace(g, static_cast<int32_t>(m.vertices.size()));
        if (added) {
            const double f[3] = {double(g[0]) / n[0], double(g[1]) / n[1], double(g[2]) / n[2]};
            m.vertices.push_back(
                {lo.x + f[0] * (hi.x - lo.x), lo.y + f[1] * (hi.y - lo.y), lo.z + f[2] * (hi.z - lo.z)});
        }
        return it->second;
    };
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        for (int side : {0, 1}) {
            for (int i = 0; i < n[b]; ++i)
                for (int j = 0; j < n[c]; ++j) {
                    std::array<int32_t, 4> q;
                    const int offs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    for (int k = 0; k < 4; ++k) {
                        std::array<int, 3> g{};
                        g[a] = side * n[a];
                        g[b] = i + offs[k][0];
                        g[c] = j + offs[k][1];
                        q[k] = vertex(g);
                    }
                    // (b, c, a) is right-handed: the quad runs counter-clockwise
                    // about +a as listed; reversed on the low side.
                    if (side == 1) m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                    else m.triangles.insert(m.triangles.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
                }
        }
    }
    return m;
}

// The first triangle whose unit normal is within 1e-9 of dir.
inline int32_t triangleFacing(const TriMesh& m, Vec3 dir) {
    for (size_t t = 0; 3 * t + 2 < m.triangles.size(); ++t)
        if (vecDistance(vecNormalize(triangleNormal(m, static_cast<int32_t>(t))), dir) < 1e-9)
            return static_cast<int32_t>(t);
    return -1;
}

// A square pyramid: base 10 × 10 on z = 0, apex 8 above its centre; closed
// and outward.
inline TriMesh pyramid() {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 8}};
    m.triangles = {0, 2, 1, 0, 3, 2, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    return m;
}

// The vertex index nearest to p.
inline int32_t vertexAt(const TriMesh& m, Vec3 p) {
    int32_t best = -1;
    double d = 1e300;
    for (size_t i = 0; i < m.vertices.size(); ++i)
        if (vecDistance(m.vertices[i], p) < d) {
            d = vecDistance(m.vertices[i], p);
            best = static_cast<int32_t>(i);
        }
    return best;
}

// A closed cylinder about the z axis from z = 0 to h with `sides` sides,
// its wall divided into `rings` bands: 2 × sides × rings triangles on the
// wall and sides on each end.
inline TriMesh ringedCylinder(double radius, double h, int sides, int rings) {
    std::vector<Vec3> profile{{0, 0, 0}};
    for (int i = 0; i <= rings; ++i) profile.push_back({radius, 0, h * i / rings});
    profile.push_back({0, 0, h});
    return revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, sides);
}

// A closed slab under an open surface: the surface, its copy depth lower
// turned over, and walls along its open edges.
inline TriMesh slabUnder(const TriMesh& surface, double depth) {
    TriMesh m = surface;
    const int32_t n = static_cast<int32_t>(surface.vertices.size());
    for (Vec3 v : surface.vertices) m.vertices.push_back(v - Vec3{0, 0, depth});
    std::map<std::pair<int32_t, int32_t>, int> uses;
    const auto& t = surface.triangles;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        m.triangles.insert(m.triangles.end(), {t[i] + n, t[i + 2] + n, t[i + 1] + n});
        for (int k = 0; k < 3; ++k) ++uses[{std::min(t[i + k], t[i + (k + 1) % 3]), std::max(t[i + k], t[i + (k + 1) % 3])}];
    }
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[i + k], b = t[i + (k + 1) % 3];
            if (uses[{std::min(a, b), std::max(a, b)}] != 1) continue;
            m.triangles.insert(m.triangles.end(), {b, a, a + n, b, a + n, b + n});
        }
    return m;
}

// A slab whose top has a crease along the x axis through the origin: a ridge
// (a sharp edge) for x < 0 and a valley (a concave corner) for x > 0. The top
// is the cone z = r · |sin φ| · cos φ over two rings (radius 1 and 2) of 32
// rays, so the crease runs through five vertices and the faces beside it are
// curved.
inline TriMesh creaseSlab() {
    TriMesh s;
    s.vertices.push_back({0, 0, 0});
    constexpr int rays = 32;
    for (int ring = 1; ring <= 2; ++ring)
        for (int i = 0; i < rays; ++i) {
            const double phi = 2 * std::numbers::pi * i / rays;
            const double c = i == rays / 4 || i == 3 * rays / 4 ? 0 : std::cos(phi);
            const double sn = i == 0 || i == rays / 2 ? 0 : std::sin(phi);
            s.vertices.push_back({ring * c, ring * sn, ring * std::fabs(sn) * c});
        }
    auto at = [&](int ring, int i) { return static_cast<int32_t>(1 + (ring - 1) * rays + (i % rays)); };
    for (int i = 0; i < rays; ++i) {
        s.triangles.insert(s.triangles.end(), {0, at(1, i), at(1, i + 1)});
        s.triangles.insert(s.triangles.end(), {at(1, i), at(2, i), at(2, i + 1), at(1, i), at(2, i + 1), at(1, i + 1)});
    }
    return slabUnder(s, 5);
}

}  // namespace solids_fixtures
