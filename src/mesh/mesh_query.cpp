/*
 * Answers geometric questions about an indexed triangle mesh: ray hits, the flat region around a
 * triangle, boundary and opening outlines, consistent winding, and the nearest position along a
 * polyline. Triangles pass goodTriangle or distinctTriangle before their corners are used to look
 * up vertices, so a bad index skips that triangle instead of failing the whole query. The
 * edge-based functions identify a shared edge by one undirected key and count or group the
 * triangles that carry it. No state is kept between calls, and unifyWinding alone changes the mesh
 * it is given.
 */
#include "mesh/mesh_query.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "model/sampling.h"

namespace {

// The smaller index goes into the high half, so both directions of an edge give one key: (7, 2)
// and (2, 7) both become 2 in the high half and 7 in the low. A key made from a negative index
// matches no edge of a good triangle.
uint64_t edgeKey(int32_t a, int32_t b) {
    uint32_t lo = static_cast<uint32_t>(std::min(a, b));
    uint32_t hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// Integer division ignores an incomplete trailing group: 8 indices count as 2 triangles.
int32_t triangleCount(const TriMesh& mesh) {
    return static_cast<int32_t>(mesh.triangles.size() / 3);
}

// True when triangle t exists and its three indices name vertices.
bool goodTriangle(const TriMesh& mesh, int32_t t) {
    // This test must come before the index reads below, which would otherwise run past the
    // triangle list.
    if (t < 0 || t >= triangleCount(mesh)) return false;
    const int32_t nv = static_cast<int32_t>(mesh.vertices.size());
    for (int k = 0; k < 3; ++k) {
        int32_t i = mesh.triangles[3 * static_cast<size_t>(t) + k];
        if (i < 0 || i >= nv) return false;
    }
    return true;
}

// Does no checking of its own; t must have passed goodTriangle, and k must be 0, 1 or 2.
int32_t corner(const TriMesh& mesh, int32_t t, int k) {
    return mesh.triangles[3 * static_cast<size_t>(t) + k];
}

// A good triangle whose three corners differ. One with a repeated corner
// (what welding leaves of a sliver) runs its edge both ways: it has no
// winding and closes no opening, yet its edges would make a shared edge look
// used more often than it is.
bool distinctTriangle(const TriMesh& mesh, int32_t t) {
    if (!goodTriangle(mesh, t)) return false;
    const int32_t a = corner(mesh, t, 0), b = corner(mesh, t, 1), c = corner(mesh, t, 2);
    return a != b && b != c && a != c;
}

// How many times each undirected edge key was counted, in one open-addressed
// table sized up front: a face of tens of thousands of triangles is counted
// without an allocation per edge.
class EdgeCounts {
public:
    // The capacity is a power of two, so a mask can wrap the probe, and is more than twice the
    // number of edges, so probing reaches a free slot. For 12 edges the bound is 40 and the size
    // becomes 64. Adding more distinct keys than announced would break that guarantee.
    explicit EdgeCounts(size_t edges) {
        size_t size = 16;
        while (size < 2 * edges + 16) size *= 2;
        keys_.assign(size, kEmpty);
        counts_.assign(size, 0);
        mask_ = size - 1;
    }
    // Adding uses the slot overload that claims a place for the key. Counting uses the const one,
    // where an unknown key ends on an empty slot and reads 0 without changing the table.
    void add(uint64_t key) { ++counts_[slot(key)]; }
    int count(uint64_t key) const { return counts_[slot(key)]; }

private:
    static constexpr uint64_t kEmpty = ~uint64_t(0);  // no edge has two corners of index −1
    size_t slot(uint64_t key) const {
        // The low bits of the product depend only on the low bits of the key, so the slot is taken
        // from bit 20 upward, where more of the key has been mixed in.
        size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
        while (keys_[i] != key && keys_[i] != kEmpty) i = (i + 1) & mask_;
        return i;
    }
    size_t slot(uint64_t key) {
        // The cast selects the const overload; without it this method would call itself without
        // end. The slot found either holds the key already or is empty, so writing the key there
        // is harmless.
        const size_t i = static_cast<const EdgeCounts*>(this)->slot(key);
        keys_[i] = key;
        return i;
    }
    std::vector<uint64_t> keys_;
    std::vector<int> counts_;
    size_t mask_ = 0;
};

// Undirected edge -> triangles using it, as a sorted list of (key, triangle).
using EdgeUse = std::vector<std::pair<uint64_t, int32_t>>;

// Sorting puts all triangles on one edge next to each other, ready for a binary search by key.
// Triangles with a repeated corner are included here, unlike in the functions that count edges.
EdgeUse edgeUse(const TriMesh& mesh) {
    EdgeUse use;
    const int32_t nt = triangleCount(mesh);
    use.reserve(3 * static_cast<size_t>(nt));
    for (int32_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        for (int k = 0; k < 3; ++k) use.push_back({edgeKey(corner(mesh, t, k), corner(mesh, t, (k + 1) % 3)), t});
    }
    std::sort(use.begin(), use.end());
    return use;
}

// Möller–Trumbore. minDet and slack differ between the viewport ray and the
// picking line; t is returned unchecked.
bool rayTriangle(const TriMesh& mesh, int32_t t, Vec3 origin, Vec3 dir, double minDet, double slack, double& tHit,
                 Vec3& e1, Vec3& e2) {
    // Solves origin + t·dir = p0 + u·e1 + v·e2. The two edge vectors are handed back so that a
    // caller can form the normal without reading the corners again.
    Vec3 p0 = mesh.vertices[corner(mesh, t, 0)];
    e1 = mesh.vertices[corner(mesh, t, 1)] - p0;
    e2 = mesh.vertices[corner(mesh, t, 2)] - p0;
    Vec3 p = vecCross(dir, e2);
    double det = vecDot(e1, p);
    // The determinant nears zero when the ray runs parallel to the triangle or the triangle has no
    // area. Its absolute value is tested, so hits from either side count.
    if (std::fabs(det) < minDet) return false;
    Vec3 s = origin - p0;
    double u = vecDot(s, p) / det;
    // A positive slack widens the triangle a little, so a ray through a shared edge is not lost
    // between the two neighbours by rounding.
    if (u < -slack || u > 1.0 + slack) return false;
    Vec3 q = vecCross(s, e1);
    double v = vecDot(dir, q) / det;
    if (v < -slack || u + v > 1.0 + slack) return false;
    // The result is measured in multiples of dir's length, and it is negative when the hit lies
    // behind the origin.
    tHit = vecDot(e2, q) / det;
    return true;
}

}  // namespace

// The normal is not normalized: its length is twice the triangle's area. Corners (0,0,0), (2,0,0),
// (0,3,0) give (0,0,6) for an area of 3. A bad triangle gives the zero vector.
Vec3 triangleNormal(const TriMesh& mesh, int32_t t) {
    if (!goodTriangle(mesh, t)) return {0, 0, 0};
    Vec3 p0 = mesh.vertices[corner(mesh, t, 0)];
    return vecCross(mesh.vertices[corner(mesh, t, 1)] - p0, mesh.vertices[corner(mesh, t, 2)] - p0);
}

// Spans all vertices, including those no triangle uses.
double meshDiagonal(const TriMesh& mesh) {
    if (mesh.vertices.empty()) return 0;
    Box3 box;
    for (const Vec3& v : mesh.vertices) expandBox(box, v);
    return boxDiagonal(box);
}

// Finds the nearest hit in front of the origin by testing the triangles one after another. On a
// miss dist stays 1e300 and normal is left as it was.
bool rayHitMesh(const TriMesh& mesh, Vec3 origin, Vec3 dir, double& dist, Vec3& normal) {
    dist = 1e300;
    bool hit = false;
    const int32_t nt = triangleCount(mesh);
    for (int32_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        double th;
        Vec3 e1, e2;
        if (!rayTriangle(mesh, t, origin, dir, 1e-300, 1e-12, th, e1, e2)) continue;
        if (th > 0 && th < dist) {
            dist = th;
            // The direction follows the triangle's winding and is not turned towards the ray, so
            // it may point away from the origin.
            normal = vecNormalize(vecCross(e1, e2));
            hit = true;
        }
    }
    return hit;
}

// Tests the bounding box first to spare the walk over the triangles. The whole line counts, not
// just the part ahead of the origin, so param may be negative; the returns before the triangle
// loop leave it unset.
bool rayHitsObject(const Object& obj, Vec3 origin, Vec3 dir, double& param) {
    const Box3& b = obj.bounds;
    if (b.max.x < b.min.x) return false;
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {dir.x, dir.y, dir.z};
    const double lo[3] = {b.min.x, b.min.y, b.min.z};
    const double hi[3] = {b.max.x, b.max.y, b.max.z};
    // Each axis narrows the stretch of the line that lies inside the box. For a box from 0 to 1 on
    // every axis, origin (−2, 0.5, 0.5) and dir (1, 0, 0), x leaves 2 to 3 and the other axes pass
    // as parallel, so the box is hit.
    double nearT = -1e300, farT = 1e300;
    for (int a = 0; a < 3; ++a) {
        // A line parallel to this pair of faces would divide by almost zero; it can meet the box
        // only if its origin already lies between them.
        if (std::fabs(d[a]) < 1e-15) {
            if (o[a] < lo[a] - 1e-9 || o[a] > hi[a] + 1e-9) return false;
            continue;
        }
        double t1 = (lo[a] - o[a]) / d[a], t2 = (hi[a] - o[a]) / d[a];
        if (t1 > t2) std::swap(t1, t2);
        nearT = std::max(nearT, t1);
        farT = std::min(farT, t2);
    }
    if (nearT > farT + 1e-9) return false;

    param = 1e300;
    const TriMesh& mesh = obj.mesh;
    bool hit = false;
    const int32_t nt = triangleCount(mesh);
    for (int32_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        double th;
        Vec3 e1, e2;
        if (!rayTriangle(mesh, t, origin, dir, 1e-18, 0.0, th, e1, e2)) continue;
        // No test for a positive value: the smallest parameter wins, even one behind the origin.
        if (th < param) {
            param = th;
            hit = true;
        }
    }
    return hit;
}

// Flood fill from the seed across shared edges, stopping at seams and at triangles outside the
// seed's plane. The result is in ascending order, and empty when the seed is not a good triangle.
std::vector<int32_t> faceRegion(const TriMesh& mesh, int32_t seed) {
    std::vector<int32_t> region;
    if (!goodTriangle(mesh, seed)) return region;

    const EdgeUse use = edgeUse(mesh);
    // Candidates are compared with the seed's own plane, not with the neighbour they were reached
    // from, so small tilts cannot add up and carry the region around a curved surface.
    const Vec3 n = vecNormalize(triangleNormal(mesh, seed));
    const Vec3 ref = mesh.vertices[corner(mesh, seed, 0)];
    // Scales with the mesh, while the added 1 keeps it above zero for tiny ones: a diagonal of 99
    // allows a distance of 1e-5.
    const double tol = 1e-7 * (meshDiagonal(mesh) + 1);

    std::vector<uint64_t> seams;
    for (size_t s = 0; s + 1 < mesh.seams.size(); s += 2) seams.push_back(edgeKey(mesh.seams[s], mesh.seams[s + 1]));
    std::sort(seams.begin(), seams.end());

    auto joins = [&](int32_t t) {
        Vec3 tn = triangleNormal(mesh, t);
        double len = vecLength(tn);
        // Written as a negation so that a NaN length is refused together with a triangle of no
        // area.
        if (!(len >= 1e-300)) return false;
        // Allows a tilt of about 0.08 degrees; a coplanar triangle facing the other way has a
        // product near −1 and is refused.
        if (vecDot(tn / len, n) < 0.999999) return false;
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(vecDot(mesh.vertices[corner(mesh, t, k)] - ref, n)) < tol)) return false;
        return true;
    };

    std::vector<char> visited(triangleCount(mesh), 0);
    std::vector<int32_t> stack{seed};
    visited[seed] = 1;
    while (!stack.empty()) {
        int32_t t = stack.back();
        stack.pop_back();
        region.push_back(t);
        for (int k = 0; k < 3; ++k) {
            uint64_t key = edgeKey(corner(mesh, t, k), corner(mesh, t, (k + 1) % 3));
            if (std::binary_search(seams.begin(), seams.end(), key)) continue;
            // The comparison looks at the key alone, so the range holds every triangle on this
            // edge, and the number paired with the key has no effect.
            auto range = std::equal_range(use.begin(), use.end(), std::make_pair(key, std::numeric_limits<int32_t>::min()),
                                          [](const auto& x, const auto& y) { return x.first < y.first; });
            for (auto it = range.first; it != range.second; ++it) {
                int32_t other = it->second;
                if (visited[other] || !joins(other)) continue;
                // Marked when pushed, not when popped, so a triangle reachable over several edges
                // enters the region once.
                visited[other] = 1;
                stack.push_back(other);
            }
        }
    }
    std::sort(region.begin(), region.end());
    return region;
}

// An edge used once within the given triangles is on the boundary. For a square split into (0,1,2)
// and (0,2,3), edge 0–2 counts twice and drops out, leaving the loop 0, 1, 2, 3. The loops follow
// the triangles' winding. A triangle listed twice would cancel its own boundary edges.
std::vector<std::vector<Vec3>> regionBoundaryLoops(const TriMesh& mesh, const std::vector<int32_t>& tris) {
    std::vector<std::vector<Vec3>> loops;
    EdgeCounts count(3 * tris.size());
    for (int32_t t : tris) {
        if (!distinctTriangle(mesh, t)) continue;
        for (int k = 0; k < 3; ++k) count.add(edgeKey(corner(mesh, t, k), corner(mesh, t, (k + 1) % 3)));
    }
    // Equal keys keep their insertion order, so a vertex where two outlines
    // touch is left along the edge that was listed first.
    std::multimap<int32_t, int32_t> out;
    // A second pass is needed because an edge can be judged only once all the triangles have been
    // counted.
    for (int32_t t : tris) {
        if (!distinctTriangle(mesh, t)) continue;
        for (int k = 0; k < 3; ++k) {
            int32_t a = corner(mesh, t, k), b = corner(mesh, t, (k + 1) % 3);
            if (count.count(edgeKey(a, b)) == 1) out.emplace(a, b);
        }
    }

    while (!out.empty()) {
        auto first = out.begin();
        const int32_t d = first->first;
        int32_t e = first->second;
        out.erase(first);
        if (e == d) continue;
        std::vector<int32_t> loop{d, e};
        bool closed = false;
        for (int steps = 0; steps < 1000000; ++steps) {
            auto it = out.lower_bound(e);  // the first of equal keys
            if (it != out.end() && it->first != e) it = out.end();
            if (it == out.end()) break;
            int32_t target = it->second;
            out.erase(it);
            // Only a return to the starting vertex closes the loop; a chain that runs out first is
            // discarded, and its edges are already used up.
            if (target == d) {
                closed = true;
                break;
            }
            loop.push_back(target);
            e = target;
        }
        if (!closed || loop.size() < 3) continue;

        std::vector<Vec3> pts;
        pts.reserve(loop.size());
        for (int32_t i : loop) pts.push_back(mesh.vertices[i]);
        pts = dedupePoints(pts, true, 1e-9);
        const size_t n = pts.size();
        std::vector<Vec3> kept;
        for (size_t i = 0; i < n; ++i) {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at
            // the first point.
            Vec3 in = vecNormalize(pts[i] - pts[(i + n - 1) % n]);
            Vec3 outDir = vecNormalize(pts[(i + 1) % n] - pts[i]);
            // The cross product's length is the sine of the turn, so points in the middle of a
            // straight run are dropped, as is the tip of a spike that doubles back on itself.
            if (vecLength(vecCross(in, outDir)) > 1e-9) kept.push_back(pts[i]);
        }
        if (kept.size() >= 3) loops.push_back(std::move(kept));
    }
    return loops;
}

// Looks at the whole mesh and, unlike regionBoundaryLoops, keeps points on straight runs and also
// returns open chains of three or more vertices.
std::vector<std::vector<Vec3>> openEdgeLoops(const TriMesh& mesh) {
    std::vector<std::vector<Vec3>> loops;
    if (mesh.triangles.size() < 3) return loops;
    const int32_t nt = triangleCount(mesh);

    std::vector<uint64_t> keys;
    keys.reserve(3 * static_cast<size_t>(nt));
    for (int32_t t = 0; t < nt; ++t) {
        if (!distinctTriangle(mesh, t)) continue;
        for (int k = 0; k < 3; ++k) keys.push_back(edgeKey(corner(mesh, t, k), corner(mesh, t, (k + 1) % 3)));
    }
    std::sort(keys.begin(), keys.end());
    auto usedOnce = [&](uint64_t key) {
        auto r = std::equal_range(keys.begin(), keys.end(), key);
        return r.second - r.first == 1;
    };

    // A vertex may start several open edges (two openings touching at one
    // corner), so every outgoing open edge is kept.
    std::map<int32_t, std::vector<int32_t>> next;
    for (int32_t t = 0; t < nt; ++t) {
        if (!distinctTriangle(mesh, t)) continue;
        for (int k = 0; k < 3; ++k) {
            int32_t a = corner(mesh, t, k), b = corner(mesh, t, (k + 1) % 3);
            if (usedOnce(edgeKey(a, b))) next[a].push_back(b);
        }
    }

    auto emit = [&](const std::vector<int32_t>& ids, size_t from) {
        if (ids.size() - from < 3) return;
        std::vector<Vec3> walk;
        walk.reserve(ids.size() - from);
        for (size_t i = from; i < ids.size(); ++i) walk.push_back(mesh.vertices[ids[i]]);
        loops.push_back(std::move(walk));
    };

    // Walk the open edges; whenever the walk comes back to a vertex it has
    // passed, the part since then is one loop, so openings that touch at a
    // vertex come out as separate loops.
    while (!next.empty()) {
        const int32_t start = next.begin()->first;
        std::vector<int32_t> path{start};
        // Records where each vertex of the current path stands in it, so pos and path must be
        // changed together.
        std::map<int32_t, size_t> pos{{start, 0}};
        int32_t cur = start;
        for (;;) {
            auto it = next.find(cur);
            if (it == next.end()) {  // an open chain ends here
                emit(path, 0);
                break;
            }
            // Each step removes the edge it follows, and a vertex leaves the map with its last
            // edge, so the walk must end.
            const int32_t nxt = it->second.back();
            it->second.pop_back();
            if (it->second.empty()) next.erase(it);
            auto seen = pos.find(nxt);
            if (seen == pos.end()) {
                pos[nxt] = path.size();
                path.push_back(nxt);
            } else {
                const size_t from = seen->second;
                // With path 5, 8, 9, 6 and next vertex 8, the loop 8, 9, 6 is emitted, the path
                // shrinks to 5, 8, and the walk goes on from 8.
                emit(path, from);
                for (size_t i = from + 1; i < path.size(); ++i) pos.erase(path[i]);
                path.resize(from + 1);
                if (path.size() == 1 && next.find(nxt) == next.end()) break;
            }
            cur = nxt;
        }
    }
    return loops;
}

// Makes neighbouring triangles agree by spreading a flip decision over shared edges. The
// lowest-numbered triangle of each connected patch keeps its winding and sets that of the rest, so
// the patch agrees with itself but is not necessarily facing outward.
void unifyWinding(TriMesh& mesh) {
    struct Record {
        uint64_t key;
        int32_t tri;
        bool ascending;
    };
    const int32_t nt = triangleCount(mesh);
    std::vector<Record> recs;
    recs.reserve(3 * static_cast<size_t>(nt));
    for (int32_t t = 0; t < nt; ++t) {
        // Triangles with a repeated corner would make a shared edge look
        // non-manifold and cut the triangles on either side apart.
        if (!distinctTriangle(mesh, t)) continue;
        for (int k = 0; k < 3; ++k) {
            int32_t a = corner(mesh, t, k), b = corner(mesh, t, (k + 1) % 3);
            recs.push_back({edgeKey(a, b), t, a < b});
        }
    }
    std::sort(recs.begin(), recs.end(), [](const Record& x, const Record& y) { return x.key < y.key; });

    // Each edge of a triangle links to at most one neighbour: three slots.
    struct Link {
        int32_t other = -1;
        bool same = false;
    };
    std::vector<std::array<Link, 3>> links(nt);
    std::vector<uint8_t> used(nt, 0);
    auto addLink = [&](int32_t from, int32_t to, bool same) {
        if (used[from] < 3) links[from][used[from]++] = {to, same};
    };
    for (size_t i = 0; i < recs.size();) {
        size_t j = i;
        while (j < recs.size() && recs[j].key == recs[i].key) ++j;
        // Edges with one triangle, or with three or more, make no link, as there is no single
        // neighbour to agree with.
        if (j - i == 2) {
            // Neighbours with matching winding run along their shared edge in opposite directions;
            // the same direction means that one of them has to be flipped.
            bool same = recs[i].ascending == recs[i + 1].ascending;
            addLink(recs[i].tri, recs[i + 1].tri, same);
            addLink(recs[i + 1].tri, recs[i].tri, same);
        }
        i = j;
    }

    std::vector<int8_t> flip(nt, -1);  // -1 not reached yet
    std::vector<int32_t> stack;
    for (int32_t s = 0; s < nt; ++s) {
        if (flip[s] >= 0 || !goodTriangle(mesh, s)) continue;
        flip[s] = 0;
        stack.push_back(s);
        while (!stack.empty()) {
            int32_t t = stack.back();
            stack.pop_back();
            for (int k = 0; k < used[t]; ++k) {
                const Link& l = links[t][k];
                if (flip[l.other] >= 0) continue;
                // If t is itself to be flipped and runs the edge the same way as its neighbour, 1
                // ^ 1 gives 0 and the neighbour stays. The first decision stands, so a surface
                // with no consistent winding still ends the walk.
                flip[l.other] = static_cast<int8_t>(flip[t] ^ (l.same ? 1 : 0));
                stack.push_back(l.other);
            }
        }
    }
    // Swapping the second and third corners reverses the winding and keeps the first corner:
    // (0,1,2) becomes (0,2,1). Flips wait until here because the links were worked out from the
    // original order.
    for (int32_t t = 0; t < nt; ++t)
        if (flip[t] == 1) std::swap(mesh.triangles[3 * static_cast<size_t>(t) + 1], mesh.triangles[3 * static_cast<size_t>(t) + 2]);
}

// Returns the share of the path's length walked up to the point nearest p. For the path (0,0),
// (4,0), (4,6) and p = (5,3), the nearest point is (4,3), 7 along a length of 10, giving 0.7.
double fractionAtClosestPoint(const std::vector<Vec3>& pts, bool closed, Vec3 p) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Vec3> path = dedupePoints(pts, closed, 1e-9);
    if (path.size() < 2) return nan;
    double walked = 0, best = 1e300, bestAt = 0;
    bool found = false;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        Vec3 a = path[i], ab = path[i + 1] - a;
        double len2 = vecDot(ab, ab);
        // Clamping keeps the foot of the perpendicular within the segment, and a segment of zero
        // length uses its start instead of dividing by zero.
        double c = len2 > 0 ? std::clamp(vecDot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        double d = vecDistance(p, a + ab * c);
        double len = std::sqrt(len2);
        // On a tie the earlier position is kept, and a NaN distance fails the comparison, which
        // leaves found false.
        if (d < best) {
            best = d;
            bestAt = walked + c * len;
            found = true;
        }
        walked += len;
    }
    // A point or a path that is not finite has no nearest point (every
    // distance is NaN or infinite); an answer of 0 would look valid.
    if (!found || !(walked > 0) || !std::isfinite(walked)) return nan;
    return bestAt / walked;
}
