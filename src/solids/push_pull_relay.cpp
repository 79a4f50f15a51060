#include "solids/push_pull_relay.h"

#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "mesh/mesh_query.h"
#include "mesh/triangulate.h"

namespace {

uint64_t edgeKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// Twice the signed area of a loop in the plane (positive counter-clockwise).
double loopArea(const std::vector<Vec2>& loop) {
    double a = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vec2 p = loop[i], q = loop[(i + 1) % loop.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

}  // namespace

FaceRelay relayFlatFace(const TriMesh& before, const TriMesh& moved, const std::vector<int32_t>& face, double size,
                        std::vector<int32_t>& out) {
    if (face.empty()) return FaceRelay::NotSimple;
    // The face's outline: its directed edges whose reverse is not among
    // them. Each outline vertex has one edge out, or the outline touches
    // itself there.
    std::unordered_set<uint64_t> edges;
    std::unordered_set<int32_t> used;
    edges.reserve(3 * face.size());
    for (int32_t t : face)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = before.triangles[3 * size_t(t) + k], b = before.triangles[3 * size_t(t) + (k + 1) % 3];
            edges.insert(edgeKey(a, b));
            used.insert(a);
        }
    std::unordered_map<int32_t, int32_t> next;
    for (int32_t t : face)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = before.triangles[3 * size_t(t) + k], b = before.triangles[3 * size_t(t) + (k + 1) % 3];
            if (edges.count(edgeKey(b, a))) continue;
            if (!next.emplace(a, b).second) return FaceRelay::NotSimple;
        }
    // Every vertex of the face lies on its outline: the new triangles use
    // exactly the vertices the old ones did.
    if (next.size() != used.size()) return FaceRelay::NotSimple;

    std::vector<std::vector<int32_t>> loops;
    std::unordered_set<int32_t> visited;
    for (const auto& [first, unused] : next) {
        (void)unused;
        if (visited.count(first)) continue;
        std::vector<int32_t> loop;
        for (int32_t v = first; !visited.count(v);) {
            visited.insert(v);
            loop.push_back(v);
            const auto it = next.find(v);
            if (it == next.end()) return FaceRelay::NotSimple;
            v = it->second;
            if (v != first && visited.count(v)) return FaceRelay::NotSimple;
        }
        if (loop.size() < 3) return FaceRelay::NotSimple;
        loops.push_back(std::move(loop));
    }

    // The face's plane, turned as the face: u × v along its normal.
    Vec3 n{0, 0, 0};
    for (int32_t t : face) n += triangleNormal(before, t);
    if (!(vecLength(n) > 1e-300)) return FaceRelay::NotSimple;
    n = vecNormalize(n);
    const Vec3 u = vecNormalize(std::fabs(n.x) < 0.9 ? vecCross(n, {1, 0, 0}) : vecCross(n, {0, 1, 0}));
    const Vec3 v = vecCross(n, u);
    auto flat = [&](const TriMesh& m, int32_t i) {
        const Vec3 p = m.vertices[size_t(i)];
        return Vec2{vecDot(p, u), vecDot(p, v)};
    };

    // Each loop keeps the way it turns (outer loops counter-clockwise, holes
    // clockwise) and an area: a loop turned over or flattened means the face
    // went through the solid.
    const double tiny = 1e-12 * (size * size + 1);
    std::vector<std::vector<Vec2>> polygons;
    std::vector<int32_t> index;
    double area = 0;
    for (const std::vector<int32_t>& loop : loops) {
        std::vector<Vec2> old, now;
        for (int32_t i : loop) {
            old.push_back(flat(before, i));
            now.push_back(flat(moved, i));
        }
        const double a0 = loopArea(old), a1 = loopArea(now);
        if (std::fabs(a1) <= tiny || (a0 > 0) != (a1 > 0)) return FaceRelay::Inverted;
        area += a1;
        polygons.push_back(std::move(now));
        index.insert(index.end(), loop.begin(), loop.end());
    }
    std::vector<int32_t> tris;
    if (!triangulatePolygons(polygons, tris)) return FaceRelay::Crossing;
    // The even-odd rule takes a hole that left its outer loop as an island
    // of its own: the triangles then cover more than the loops enclose.
    std::vector<Vec2> all;
    for (const std::vector<Vec2>& p : polygons) all.insert(all.end(), p.begin(), p.end());
    double covered = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 a = all[size_t(tris[i])], b = all[size_t(tris[i + 1])], c = all[size_t(tris[i + 2])];
        covered += (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    }
    if (std::fabs(covered - area) > 1e-9 * (std::fabs(area) + tiny)) return FaceRelay::Crossing;
    for (int32_t i : tris) out.push_back(index[size_t(i)]);
    return FaceRelay::Done;
}
