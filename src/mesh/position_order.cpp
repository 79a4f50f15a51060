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
// position). rank must already have the size of the vertex list. Sorted by
// x alone first (most positions differ there), then runs of one x by y
// and z.
void rankPositions(const std::vector<Vec3>& vertices, std::vector<uint32_t>& listed, std::vector<uint32_t>& rank) {
    std::vector<std::pair<uint64_t, uint32_t>> byX;
    byX.reserve(listed.size());
    for (uint32_t v : listed) byX.push_back({orderKey(vertices[v].x), v});
    std::sort(byX.begin(), byX.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < byX.size();) {
        size_t j = i + 1;
        while (j < byX.size() && byX[j].first == byX[i].first) ++j;
        if (j - i > 1)
            std::sort(byX.begin() + static_cast<std::ptrdiff_t>(i), byX.begin() + static_cast<std::ptrdiff_t>(j),
                      [&](const auto& a, const auto& b) { return keyOf(vertices[a.second]) < keyOf(vertices[b.second]); });
        i = j;
    }
    uint32_t r = 0;
    for (size_t i = 0; i < byX.size(); ++i) {
        if (i > 0 && keyOf(vertices[byX[i].second]) != keyOf(vertices[byX[i - 1].second])) ++r;
        rank[byX[i].second] = r;
        listed[i] = byX[i].second;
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
    // Each triangle turned to start at its lowest-ranked corner.
    for (size_t t = first; t < end; ++t) {
        const std::array<int32_t, 3> c{tri[3 * t], tri[3 * t + 1], tri[3 * t + 2]};
        int low = 0;
        for (int k = 1; k < 3; ++k)
            if (rank[c[k]] < rank[c[low]]) low = k;
        for (int k = 0; k < 3; ++k) tri[3 * t + k] = c[(low + k) % 3];
    }
    const std::vector<int32_t> old(tri.begin() + static_cast<std::ptrdiff_t>(3 * first),
                                   tri.begin() + static_cast<std::ptrdiff_t>(3 * end));
    auto write = [&](size_t i, size_t from) {
        for (int k = 0; k < 3; ++k) tri[3 * (first + i) + k] = old[3 * from + k];
    };
    // Three ranks below 2^21 pack into one 64-bit key.
    uint32_t top = 0;
    for (int32_t i : old) top = std::max(top, rank[i]);
    if (top < (1u << 21)) {
        std::vector<std::pair<uint64_t, uint32_t>> keyed(end - first);
        for (size_t i = 0; i < keyed.size(); ++i) {
            uint64_t key = 0;
            for (int k = 0; k < 3; ++k) key = key << 21 | rank[old[3 * i + k]];
            keyed[i] = {key, static_cast<uint32_t>(i)};
        }
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) write(i, keyed[i].second);
        return;
    }
    std::vector<std::pair<std::array<uint32_t, 3>, uint32_t>> keyed(end - first);
    for (size_t i = 0; i < keyed.size(); ++i)
        keyed[i] = {{rank[old[3 * i]], rank[old[3 * i + 1]], rank[old[3 * i + 2]]}, static_cast<uint32_t>(i)};
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) write(i, keyed[i].second);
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
    for (size_t i = 3 * nt; i-- > 0;) firstUse[mesh.triangles[i]] = static_cast<uint32_t>(i);
    for (size_t i = 0; i < nv;) {
        size_t j = i + 1;
        while (j < nv && rank[order[j]] == rank[order[i]]) ++j;
        if (j - i > 1)
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j),
                      [&](uint32_t a, uint32_t b) { return firstUse[a] < firstUse[b]; });
        i = j;
    }
    // Vertices no triangle uses go last.
    std::stable_partition(order.begin(), order.end(), [&](uint32_t v) { return firstUse[v] != UINT32_MAX; });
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
