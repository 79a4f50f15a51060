/*
 * Removes triangles without usable area by swapping edges, leaving the vertices and the triangle
 * count as they were. Each round lists the slivers, maps the directed edges around them to their
 * triangles, then rewrites sliver and neighbour in place. The map is not updated within a round,
 * so both rewritten triangles are marked as touched and wait for the next round's fresh map.
 */
#include "solids/sliver_flip.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/vecmath.h"

namespace {

// The two directions of an edge get different keys: 1 to 2 is 0x100000002, 2 to 1 is 0x200000001.
uint64_t directed(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The length is twice the triangle's area, and tol is compared with that: a right angle with legs
// of 1 gives 1, not 0.5.
Vec3 cross(const TriMesh& m, int32_t a, int32_t b, int32_t c) {
    const Vec3 pa = m.vertices[static_cast<size_t>(a)];
    return vecCross(m.vertices[static_cast<size_t>(b)] - pa, m.vertices[static_cast<size_t>(c)] - pa);
}

}  // namespace

size_t flipSlivers(TriMesh& mesh, double tol) {
    size_t flips = 0;
    std::vector<int32_t>& t = mesh.triangles;
    const size_t nt = t.size() / 3;
    for (int round = 0; round < 8; ++round) {
        std::vector<size_t> slivers;
        for (size_t i = 0; i < nt; ++i)
            if (!(vecLength(cross(mesh, t[3 * i], t[3 * i + 1], t[3 * i + 2])) > tol)) slivers.push_back(i);
        if (slivers.empty()) break;
        // Every edge the flips look up has a corner of a sliver: only the
        // triangles around those corners are listed.
        std::vector<char> nearSliver(mesh.vertices.size(), 0);
        for (size_t s : slivers)
            for (int k = 0; k < 3; ++k) nearSliver[static_cast<size_t>(t[3 * s + k])] = 1;
        std::unordered_map<uint64_t, size_t> edges;
        for (size_t i = 0; i < nt; ++i) {
            if (!nearSliver[static_cast<size_t>(t[3 * i])] && !nearSliver[static_cast<size_t>(t[3 * i + 1])] &&
                !nearSliver[static_cast<size_t>(t[3 * i + 2])])
                continue;
            for (int k = 0; k < 3; ++k) edges[directed(t[3 * i + k], t[3 * i + (k + 1) % 3])] = i;
        }
        std::vector<char> touched(nt, 0);
        size_t done = 0;
        for (size_t s : slivers) {
            if (touched[s]) continue;
            // The longest edge a -> b of the sliver and its third corner c.
            int best = 0;
            double longest = -1;
            for (int k = 0; k < 3; ++k) {
                const double l = vecDistance(mesh.vertices[static_cast<size_t>(t[3 * s + k])],
                                             mesh.vertices[static_cast<size_t>(t[3 * s + (k + 1) % 3])]);
                if (l > longest) {
                    longest = l;
                    best = k;
                }
            }
            const int32_t a = t[3 * s + best], b = t[3 * s + (best + 1) % 3], c = t[3 * s + (best + 2) % 3];
            // With consistent winding the neighbour runs along the shared edge backwards. A border
            // edge finds nothing and its sliver stays.
            const auto across = edges.find(directed(b, a));
            if (across == edges.end() || touched[across->second] || across->second == s) continue;
            const size_t u = across->second;
            int32_t x = -1;
            for (int k = 0; k < 3; ++k)
                if (t[3 * u + k] != a && t[3 * u + k] != b) x = t[3 * u + k];
            // If c - x were already an edge, the flip would leave it with more than two triangles.
            if (x < 0 || x == c || edges.count(directed(c, x)) || edges.count(directed(x, c))) continue;
            // The quad a -> x -> b -> c gets the diagonal c - x.
            const Vec3 before = cross(mesh, t[3 * u], t[3 * u + 1], t[3 * u + 2]);
            // Both halves must keep the neighbour's side and have area. With a (0,0), b (4,0), c
            // (2,0) and x (2,-3), the neighbour's cross product of 12 splits into 6 and 6; a c
            // beyond a or b would turn one half over.
            if (!(vecDot(cross(mesh, a, x, c), before) > 0) || !(vecDot(cross(mesh, x, b, c), before) > 0)) continue;
            t[3 * s] = a;
            t[3 * s + 1] = x;
            t[3 * s + 2] = c;
            t[3 * u] = x;
            t[3 * u + 1] = b;
            t[3 * u + 2] = c;
            touched[s] = touched[u] = 1;
            ++done;
        }
        flips += done;
        if (done == 0) break;
    }
    return flips;
}
