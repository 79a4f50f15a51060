#include "mesh/position_order.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace {

// A key whose unsigned order is the order of the doubles (a total order:
// -0 before +0, and a NaN, which a sane mesh never holds, at either end).
uint64_t orderKey(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits & (uint64_t{1} << 63) ? ~bits : bits | (uint64_t{1} << 63);
}

using PositionKey = std::array<uint64_t, 3>;

PositionKey keyOf(const Vec3& p) { return {orderKey(p.x), orderKey(p.y), orderKey(p.z)}; }

// The vertices listed, sorted by position; rank[v] is the place of v's
// position among the distinct positions (equal for vertices at one
// position). rank must already have the size of the vertex list.
void rankPositions(const std::vector<Vec3>& vertices, std::vector<uint32_t>& listed, std::vector<uint32_t>& rank) {
    std::vector<std::pair<PositionKey, uint32_t>> keyed;
    keyed.reserve(listed.size());
    for (uint32_t v : listed) keyed.push_back({keyOf(vertices[v]), v});
    std::sort(keyed.begin(), keyed.end());
    uint32_t r = 0;
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (i > 0 && keyed[i].first != keyed[i - 1].first) ++r;
        rank[keyed[i].second] = r;
        listed[i] = keyed[i].second;
    }
}

// True when every complete triangle from first on has its indices in range.
bool indicesInRange(const TriMesh& mesh, size_t first, size_t end) {
    for (size_t i = 3 * first; i < 3 * end; ++i)
        if (mesh.triangles[i] < 0 || static_cast<size_t>(mesh.triangles[i]) >= mesh.vertices.size()) return false;
    return true;
}

// Rewrites triangles [first, end) sorted by the ranks of their corners, each
// turned to start at its lowest-ranked corner.
void sortTriangles(std::vector<int32_t>& tri, size_t first, size_t end, const std::vector<uint32_t>& rank) {
    struct Keyed {
        std::array<uint32_t, 3> key;
        std::array<int32_t, 3> corners;
        bool operator<(const Keyed& o) const { return key < o.key; }
    };
    std::vector<Keyed> keyed;
    keyed.reserve(end - first);
    for (size_t t = first; t < end; ++t) {
        const std::array<int32_t, 3> c{tri[3 * t], tri[3 * t + 1], tri[3 * t + 2]};
        int low = 0;
        for (int k = 1; k < 3; ++k)
            if (rank[c[k]] < rank[c[low]]) low = k;
        Keyed e;
        for (int k = 0; k < 3; ++k) {
            e.corners[k] = c[(low + k) % 3];
            e.key[k] = rank[e.corners[k]];
        }
        keyed.push_back(e);
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i)
        for (int k = 0; k < 3; ++k) tri[3 * (first + i) + k] = keyed[i].corners[k];
}

}  // namespace

std::vector<int32_t> sortVerticesByPosition(std::vector<Vec3>& vertices, size_t first) {
    const size_t nv = vertices.size();
    std::vector<int32_t> map(nv);
    std::iota(map.begin(), map.end(), 0);
    if (first >= nv) return map;
    std::vector<std::pair<PositionKey, uint32_t>> keyed;
    keyed.reserve(nv - first);
    for (size_t v = first; v < nv; ++v) keyed.push_back({keyOf(vertices[v]), static_cast<uint32_t>(v)});
    std::sort(keyed.begin(), keyed.end());
    std::vector<Vec3> sorted(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(first));
    sorted.reserve(nv);
    for (const auto& [key, v] : keyed) {
        map[v] = static_cast<int32_t>(sorted.size());
        sorted.push_back(vertices[v]);
    }
    vertices = std::move(sorted);
    return map;
}

void sortTrianglesByPosition(TriMesh& mesh, size_t first) {
    const size_t end = mesh.triangles.size() / 3;
    if (first + 1 >= end || !indicesInRange(mesh, first, end)) return;
    std::vector<uint32_t> rank(mesh.vertices.size(), 0), listed;
    std::vector<char> used(mesh.vertices.size(), 0);
    for (size_t i = 3 * first; i < 3 * end; ++i)
        if (!used[mesh.triangles[i]]) {
            used[mesh.triangles[i]] = 1;
            listed.push_back(static_cast<uint32_t>(mesh.triangles[i]));
        }
    rankPositions(mesh.vertices, listed, rank);
    sortTriangles(mesh.triangles, first, end, rank);
}

void orderByPosition(TriMesh& mesh) {
    const size_t nv = mesh.vertices.size(), nt = mesh.triangles.size() / 3;
    if (!indicesInRange(mesh, 0, nt)) return;
    std::vector<uint32_t> rank(nv, 0), order(nv);
    std::iota(order.begin(), order.end(), 0u);
    rankPositions(mesh.vertices, order, rank);
    sortTriangles(mesh.triangles, 0, nt, rank);
    // Copies of one position (where parts of a solid touch) are told apart by
    // the first triangle that uses each, itself placed by position.
    std::vector<uint32_t> firstUse(nv, UINT32_MAX);
    for (size_t i = 0; i < 3 * nt; ++i) firstUse[mesh.triangles[i]] = std::min(firstUse[mesh.triangles[i]], static_cast<uint32_t>(i));
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const bool ua = firstUse[a] != UINT32_MAX, ub = firstUse[b] != UINT32_MAX;
        if (ua != ub) return ua;
        if (rank[a] != rank[b]) return rank[a] < rank[b];
        return firstUse[a] < firstUse[b];
    });
    std::vector<int32_t> map(nv);
    std::vector<Vec3> sorted;
    sorted.reserve(nv);
    for (uint32_t v : order) {
        map[v] = static_cast<int32_t>(sorted.size());
        sorted.push_back(mesh.vertices[v]);
    }
    mesh.vertices = std::move(sorted);
    for (size_t i = 0; i < 3 * nt; ++i) mesh.triangles[i] = map[mesh.triangles[i]];
    for (int32_t& s : mesh.seams)
        if (s >= 0 && static_cast<size_t>(s) < nv) s = map[s];
}
