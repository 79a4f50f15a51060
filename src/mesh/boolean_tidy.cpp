#include "mesh/boolean_tidy.h"

#include "mesh/boolean_changed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/connected_parts.h"
#include "mesh/triangulate.h"

namespace {

uint64_t undirectedKey(int32_t a, int32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// Corner c of the triangle list starts the directed edge c -> next(c).
size_t nextCorner(size_t c) { return c - c % 3 + (c + 1) % 3; }
size_t prevCorner(size_t c) { return c - c % 3 + (c + 2) % 3; }

// Every directed edge (by its start corner) grouped by undirected edge.
std::vector<std::pair<uint64_t, uint32_t>> edgesByKey(const TriMesh& mesh) {
    const std::vector<int32_t>& tri = mesh.triangles;
    std::vector<std::pair<uint64_t, uint32_t>> edges(tri.size() - tri.size() % 3);
    for (size_t c = 0; c < edges.size(); ++c) edges[c] = {undirectedKey(tri[c], tri[nextCorner(c)]), static_cast<uint32_t>(c)};
    std::sort(edges.begin(), edges.end());
    return edges;
}

// Pairs the corners starting the directed edges of one undirected edge
// (key), given by cornerAt(0 .. n - 1) in increasing order, as pairEdges
// does: twin is set for those paired and left as it is for the others.
// False when faces around a crowded edge do not alternate in orientation.
template <class CornerAt>
bool pairEdgeGroup(const TriMesh& mesh, uint64_t key, size_t n, const CornerAt& cornerAt, std::vector<int64_t>& twin,
                   const std::unordered_set<uint64_t>* acrossOutside) {
    const std::vector<int32_t>& tri = mesh.triangles;
    const std::vector<Vec3>& vx = mesh.vertices;
    if (n == 2) {
        const uint32_t c0 = cornerAt(0), c1 = cornerAt(1);
        if (tri[c0] == tri[nextCorner(c1)]) {
            twin[c0] = c1;
            twin[c1] = c0;
        }
    } else if (n > 2 && n % 2 == 0) {
        // Faces sorted by their angle about the edge a -> b (a the lower
        // index); the outward normal of each tells on which side of it
        // the inside lies.
        const int32_t a = std::min(tri[cornerAt(0)], tri[nextCorner(cornerAt(0))]);
        const int32_t b = std::max(tri[cornerAt(0)], tri[nextCorner(cornerAt(0))]);
        const Vec3 d = vecNormalize(vx[b] - vx[a]);
        const Plane frame = planeFrameFromNormal(vx[a], d);
        struct Face {
            double angle;
            uint32_t corner;
            bool insideBefore;  // the inside lies at smaller angles
        };
        std::vector<Face> faces;
        for (size_t k = 0; k < n; ++k) {
            const uint32_t c = cornerAt(k);
            const Vec3 w = vx[tri[prevCorner(c)]] - vx[a];
            const Vec2 q = planeCoords(frame, vx[a] + w);
            const Vec3 normal = vecCross(vx[tri[nextCorner(c)]] - vx[tri[c]], vx[tri[prevCorner(c)]] - vx[tri[c]]);
            // d × w points toward growing angles.
            faces.push_back({std::atan2(q.y, q.x), c, vecDot(normal, vecCross(d, w)) > 0});
        }
        std::sort(faces.begin(), faces.end(), [](const Face& x, const Face& y) { return x.angle < y.angle; });
        const bool outside = acrossOutside && acrossOutside->count(key);
        for (size_t k = 0; k < n; ++k) {
            const Face& f = faces[k];
            const Face& g = faces[(k + 1) % n];
            if (f.insideBefore == g.insideBefore) return false;
            // The wedge between f and g is inside when g has the inside
            // before it; then f and g bound one piece of the solid.
            // Across the outside, they bound one piece of empty space.
            if (g.insideBefore == outside) continue;
            if (tri[f.corner] != tri[nextCorner(g.corner)]) return false;
            twin[f.corner] = g.corner;
            twin[g.corner] = f.corner;
        }
    }
    return true;
}

// Twin of each corner's edge: the corner of the neighbouring triangle that
// starts the reverse edge, or -1. Around an edge with more than two faces
// the faces are paired across the inside of the solid, or across the
// outside for the edges (by undirected key) listed in acrossOutside; false
// when they do not alternate in orientation (no consistent pairing exists).
bool pairEdges(const TriMesh& mesh, std::vector<int64_t>& twin,
               const std::unordered_set<uint64_t>* acrossOutside = nullptr) {
    const auto edges = edgesByKey(mesh);
    twin.assign(edges.size(), -1);
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j].first == edges[i].first) ++j;
        if (!pairEdgeGroup(mesh, edges[i].first, j - i, [&](size_t k) { return edges[i + k].second; }, twin,
                           acrossOutside))
            return false;
        i = j;
    }
    return true;
}

// The twins of pairEdges kept up to date while edges are flipped: after two
// triangles change their corners, only the edges they had and have now are
// paired again, which gives what pairEdges gives on the changed mesh (every
// other edge keeps its faces) at the cost of a few fans instead of a sort of
// the whole mesh.
class FlipTwins {
public:
    // False when pairEdges is.
    bool start(const TriMesh& mesh) { return pairEdges(mesh, twin); }

    // Triangles t and u of mesh now have other corners; before holds their
    // corners as they were (t's three, then u's). False when pairEdges on
    // the changed mesh is.
    bool changed(const TriMesh& mesh, size_t t, size_t u, const std::array<int32_t, 6>& before) {
        const std::vector<int32_t>& tri = mesh.triangles;
        const size_t corners[6] = {3 * t, 3 * t + 1, 3 * t + 2, 3 * u, 3 * u + 1, 3 * u + 2};
        // The corners by vertex are listed at the first change (most meshes
        // have no flip to make), from the mesh as it is now.
        const bool listed = !starts_.empty();
        if (!listed) {
            starts_.assign(mesh.vertices.size(), {});
            for (size_t c = 0; c < twin.size(); ++c)
                starts_[static_cast<size_t>(tri[c])].push_back(static_cast<uint32_t>(c));
        }
        std::vector<uint64_t> keys;
        for (size_t k = 0; k < 6; ++k) {
            const size_t c = corners[k], next = corners[k - k % 3 + (k + 1) % 3];
            keys.push_back(undirectedKey(before[k], before[k - k % 3 + (k + 1) % 3]));
            keys.push_back(undirectedKey(tri[c], tri[next]));
            if (!listed) continue;
            std::vector<uint32_t>& from = starts_[static_cast<size_t>(before[k])];
            from.erase(std::find(from.begin(), from.end(), static_cast<uint32_t>(c)));
        }
        if (listed)
            for (size_t c : corners) starts_[static_cast<size_t>(tri[c])].push_back(static_cast<uint32_t>(c));
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        std::vector<uint32_t> group;
        for (uint64_t key : keys) {
            const int32_t a = static_cast<int32_t>(key >> 32), b = static_cast<int32_t>(key & 0xffffffffu);
            group.clear();
            auto collect = [&](int32_t from, int32_t to) {
                for (uint32_t c : starts_[static_cast<size_t>(from)])
                    if (tri[nextCorner(c)] == to) group.push_back(c);
            };
            collect(a, b);
            if (a != b) collect(b, a);
            std::sort(group.begin(), group.end());
            for (uint32_t c : group) twin[c] = -1;
            if (!pairEdgeGroup(mesh, key, group.size(), [&](size_t k) { return group[k]; }, twin, nullptr))
                return false;
        }
        return true;
    }

    std::vector<int64_t> twin;

private:
    std::vector<std::vector<uint32_t>> starts_;  // by vertex: the corners whose edges start there
};

}  // namespace

namespace {

// Each whole triangle with its corners sorted, for finding repeated ones.
struct SortedTriangle {
    std::array<int32_t, 3> corners;
    bool even;  // the sort kept the winding (an even permutation)
    uint32_t triangle;
    bool operator<(const SortedTriangle& o) const {
        return corners < o.corners || (corners == o.corners && triangle < o.triangle);
    }
};

std::vector<SortedTriangle> sortedTriangles(const TriMesh& mesh) {
    const size_t nt = mesh.triangles.size() / 3;
    const size_t nv = mesh.vertices.size();
    std::vector<SortedTriangle> out;
    out.reserve(nt);
    for (size_t t = 0; t < nt; ++t) {
        std::array<int32_t, 3> c = {mesh.triangles[3 * t], mesh.triangles[3 * t + 1], mesh.triangles[3 * t + 2]};
        bool inRange = true;
        for (int32_t i : c) inRange = inRange && i >= 0 && static_cast<size_t>(i) < nv;
        if (!inRange) continue;
        // Rotating keeps the winding; one swap of a rotated triple reverses it.
        const int low = c[0] <= c[1] && c[0] <= c[2] ? 0 : (c[1] <= c[2] ? 1 : 2);
        std::array<int32_t, 3> r = {c[low], c[(low + 1) % 3], c[(low + 2) % 3]};
        const bool even = r[1] <= r[2];
        if (!even) std::swap(r[1], r[2]);
        out.push_back({r, even, static_cast<uint32_t>(t)});
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

size_t removeDoubledFaces(TriMesh& mesh) {
    const std::vector<SortedTriangle> sorted = sortedTriangles(mesh);
    std::vector<char> drop(mesh.triangles.size() / 3, 0);
    size_t dropped = 0;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        std::vector<uint32_t> even, odd;
        for (; j < sorted.size() && sorted[j].corners == sorted[i].corners; ++j)
            (sorted[j].even ? even : odd).push_back(sorted[j].triangle);
        // Each opposite pair cancels; what is left over stays.
        for (size_t k = 0; k < std::min(even.size(), odd.size()); ++k) {
            drop[even[k]] = drop[odd[k]] = 1;
            dropped += 2;
        }
        i = j;
    }
    if (dropped == 0) return 0;
    std::vector<int32_t> kept;
    kept.reserve(mesh.triangles.size() - 3 * dropped);
    for (size_t t = 0; t < drop.size(); ++t)
        if (!drop[t]) kept.insert(kept.end(), {mesh.triangles[3 * t], mesh.triangles[3 * t + 1], mesh.triangles[3 * t + 2]});
    mesh.seams.clear();
    // Vertices are renumbered only when every index is in range (an index
    // out of range must not come to name another vertex).
    for (int32_t i : kept)
        if (i < 0 || static_cast<size_t>(i) >= mesh.vertices.size()) {
            mesh.triangles = std::move(kept);
            return dropped;
        }
    std::vector<int32_t> remap(mesh.vertices.size(), -1);
    std::vector<Vec3> used;
    used.reserve(mesh.vertices.size());
    for (int32_t& i : kept) {
        if (remap[i] < 0) {
            remap[i] = static_cast<int32_t>(used.size());
            used.push_back(mesh.vertices[i]);
        }
        i = remap[i];
    }
    mesh.vertices = std::move(used);
    mesh.triangles = std::move(kept);
    return dropped;
}

bool hasDoubledFaces(const TriMesh& mesh) {
    const std::vector<SortedTriangle> sorted = sortedTriangles(mesh);
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].corners == sorted[i - 1].corners) return true;
    return false;
}

namespace {

// Whether two of the corners listed repeat a value.
bool hasRepeat(std::vector<int32_t>& values) {
    if (values.size() <= 8) {
        for (size_t i = 0; i < values.size(); ++i)
            for (size_t j = i + 1; j < values.size(); ++j)
                if (values[i] == values[j]) return true;
        return false;
    }
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) != values.end();
}

// How many times the pairing around crowded edges is changed before a mesh
// is given up: each round turns at least one more edge over.
constexpr int kPairingRounds = 32;

}  // namespace

size_t splitNonManifold(TriMesh& mesh) {
    const size_t nc = mesh.triangles.size() - mesh.triangles.size() % 3;
    if (nc == 0) return 0;
    // Faces around an edge are paired across the solid's inside first, which
    // parts two solids touching along the edge. Where the edge is joined
    // round at both ends by more of the solid (an empty wedge touching the
    // surface along the edge), the ends cannot part and both copies of the
    // edge would keep the same two corners: those edges are paired across
    // the outside instead, which parts the empty wedges and so the ends.
    std::unordered_set<uint64_t> acrossOutside;
    const std::vector<int32_t>& tri = mesh.triangles;
    for (int round = 0; round < kPairingRounds; ++round) {
        std::vector<int64_t> twin;
        if (!pairEdges(mesh, twin, &acrossOutside)) return 0;
        if (std::find(twin.begin(), twin.end(), -1) != twin.end()) return 0;  // open: nothing to do here
        // Walk the fan of each corner; every fan after a vertex's first gets
        // a copy of that vertex. A fan that meets one neighbour twice holds
        // a crowded edge, unless that neighbour parts.
        std::vector<char> seen(nc, 0), vertexUsed(mesh.vertices.size(), 0);
        std::vector<int32_t> newIndex(nc), neighbours;
        std::vector<uint32_t> fan, suspect;  // suspect: the corners of such fans, each fan ended by UINT32_MAX
        std::vector<int32_t> copyOf;         // the vertex each new copy repeats
        size_t added = 0;
        for (size_t c0 = 0; c0 < nc; ++c0) {
            if (seen[c0]) continue;
            const int32_t v = tri[c0];
            int32_t target = v;
            if (vertexUsed[v]) {
                target = static_cast<int32_t>(mesh.vertices.size() + added);
                copyOf.push_back(v);
                ++added;
            }
            vertexUsed[v] = 1;
            fan.clear();
            neighbours.clear();
            size_t c = c0;
            do {
                seen[c] = 1;
                newIndex[c] = target;
                fan.push_back(static_cast<uint32_t>(c));
                neighbours.push_back(tri[nextCorner(c)]);
                // The edge prev -> v of this triangle; its twin starts at v.
                c = static_cast<size_t>(twin[prevCorner(c)]);
            } while (c != c0 && !seen[c]);
            if (hasRepeat(neighbours)) {
                suspect.insert(suspect.end(), fan.begin(), fan.end());
                suspect.push_back(UINT32_MAX);
            }
        }
        std::vector<uint64_t> crowded;
        for (size_t k = 0; k < suspect.size();) {
            size_t end = k;
            while (suspect[end] != UINT32_MAX) ++end;
            neighbours.clear();
            for (size_t i = k; i < end; ++i) neighbours.push_back(newIndex[nextCorner(suspect[i])]);
            std::sort(neighbours.begin(), neighbours.end());
            for (size_t i = k; i < end; ++i) {
                const int32_t n = newIndex[nextCorner(suspect[i])];
                const auto at = std::lower_bound(neighbours.begin(), neighbours.end(), n);
                if (at + 1 != neighbours.end() && at[1] == n)
                    crowded.push_back(undirectedKey(tri[suspect[i]], tri[nextCorner(suspect[i])]));
            }
            k = end + 1;
        }
        if (crowded.empty()) {
            if (added == 0) return 0;
            for (int32_t v : copyOf) mesh.vertices.push_back(mesh.vertices[static_cast<size_t>(v)]);
            for (size_t c = 0; c < nc; ++c) mesh.triangles[c] = newIndex[c];
            return added;
        }
        size_t turned = 0;
        for (uint64_t key : crowded) turned += acrossOutside.insert(key).second;
        if (turned == 0) return 0;
    }
    return 0;
}

namespace {

// A unit direction d with d · n < 0 for every listed unit normal, or the
// zero vector when none was found.
Vec3 directionBehind(const std::vector<Vec3>& normals) {
    Vec3 d{0, 0, 0};
    for (const Vec3& n : normals) d -= n;
    for (size_t round = 0; round < 1000 && !normals.empty(); ++round) {
        if (!(vecLength(d) > 1e-12)) d = normals[round % normals.size()] * -1.0;
        bool all = true;
        for (const Vec3& n : normals)
            if (vecDot(d, n) > -0.01 * vecLength(d)) {
                d -= n;
                all = false;
            }
        if (all) return vecNormalize(d);
    }
    return {0, 0, 0};
}

}  // namespace

bool partTouchingSheets(TriMesh& mesh, double reach) {
    const size_t nv = mesh.vertices.size(), nt = mesh.triangles.size() / 3;
    std::vector<int32_t> order(nv);
    for (size_t i = 0; i < nv; ++i) order[i] = static_cast<int32_t>(i);
    auto less = [&](int32_t a, int32_t b) {
        const Vec3 &p = mesh.vertices[a], &q = mesh.vertices[b];
        return p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && p.z < q.z)));
    };
    std::sort(order.begin(), order.end(), less);
    std::vector<int32_t> copies;
    std::vector<size_t> groupOf;  // by copy: the point its group shares
    for (size_t i = 0, group = 0; i < nv; ++group) {
        size_t j = i + 1;
        while (j < nv && !less(order[i], order[j])) ++j;
        if (j - i > 1)
            for (size_t k = i; k < j; ++k) {
                copies.push_back(order[k]);
                groupOf.push_back(group);
            }
        i = j;
    }
    if (copies.empty()) return false;
    std::vector<std::vector<size_t>> fan(nv);
    for (size_t c = 0; c < 3 * nt; ++c) fan[mesh.triangles[c]].push_back(c);
    // For each copy: the way behind its triangles, the way in front, how
    // its fan bends (below 0 at a convex corner of the solid, above 0 at a
    // concave one, about 0 where it is flat) and how far it may move.
    const size_t nc = copies.size();
    std::vector<Vec3> behind(nc), front(nc), inward(nc);
    std::vector<double> bend(nc), room(nc);
    for (size_t k = 0; k < nc; ++k) {
        const int32_t v = copies[k];
        const Vec3 p = mesh.vertices[v];
        std::vector<Vec3> normals, flipped;
        Vec3 mean{0, 0, 0}, normal{0, 0, 0};
        double shortest = 1e300, far = 0;
        for (size_t c : fan[v]) {
            const Vec3 a = mesh.vertices[mesh.triangles[nextCorner(c)]], b = mesh.vertices[mesh.triangles[prevCorner(c)]];
            const Vec3 n = vecNormalize(vecCross(a - p, b - p));
            normals.push_back(n);
            flipped.push_back(n * -1.0);
            normal += n;
            mean += (a - p) + (b - p);
            shortest = std::min({shortest, vecLength(a - p), vecLength(b - p)});
        }
        for (double c : {p.x, p.y, p.z}) far = std::max(far, std::fabs(c));
        behind[k] = directionBehind(normals);
        front[k] = directionBehind(flipped);
        bend[k] = vecDot(vecNormalize(mean), vecNormalize(normal));
        // Toward the middle of the corner's neighbours: into a thin fin,
        // where no way lies behind every one of its faces.
        if (vecLength(mean) > 1e-3 * shortest * static_cast<double>(fan[v].size())) inward[k] = vecNormalize(mean);
        // Far enough to be many steps of the coordinates' resolution, near
        // enough to stay within the corner's own triangles.
        room[k] = std::max(std::min(reach, 1e-2 * shortest), 256 * std::numeric_limits<double>::epsilon() * far);
    }
    // A flat copy moves as the bent copies at its point do (into the
    // solid beside a convex partner, out beside a concave one).
    std::vector<int> vote(nc ? groupOf.back() + 1 : 0, 0);
    for (size_t k = 0; k < nc; ++k) vote[groupOf[k]] += bend[k] > 1e-6 ? 1 : bend[k] < -1e-6 ? -1 : 0;
    std::vector<char> byBend(nc);
    for (size_t k = 0; k < nc; ++k)
        byBend[k] = bend[k] > 1e-6 || (bend[k] >= -1e-6 && vote[groupOf[k]] > 0);
    // The ways tried, each a direction per copy: by how the corner bends,
    // all behind, all in front, all toward or away from their neighbours. A
    // copy without a direction (a fan folding around more than a half space,
    // or a flat one) may stay where it is, one per point: the others move
    // off it.
    std::vector<std::vector<Vec3>> ways(5, std::vector<Vec3>(nc));
    for (size_t k = 0; k < nc; ++k) {
        ways[0][k] = byBend[k] ? front[k] : behind[k];
        ways[1][k] = behind[k];
        ways[2][k] = front[k];
        ways[3][k] = inward[k];
        ways[4][k] = inward[k] * -1.0;
    }
    TriMesh moved = mesh;
    for (const std::vector<Vec3>& way : ways) {
        std::vector<char> stays(nc, 0), groupHasStay(vote.size(), 0);
        bool usable = true;
        for (size_t k = 0; k < nc && usable; ++k) {
            if (vecLength(way[k]) > 0.5) continue;
            stays[k] = 1;
            usable = !groupHasStay[groupOf[k]];
            groupHasStay[groupOf[k]] = 1;
        }
        if (!usable) continue;
        for (double share : {1.0, 1.0 / 16}) {
            for (size_t k = 0; k < nc; ++k)
                if (!stays[k]) moved.vertices[copies[k]] = mesh.vertices[copies[k]] + way[k] * (share * room[k]);
            if (!hasCoincidentVertices(moved) && engineAcceptsSolid(moved)) {
                mesh = std::move(moved);
                return true;
            }
        }
    }
    return false;
}

size_t flipRoundingCaps(TriMesh& mesh, double tol, bool ontoExistingEdges) {
    const size_t nc = mesh.triangles.size() - mesh.triangles.size() % 3;
    if (nc == 0 || !(tol > 0)) return 0;
    FlipTwins twins;
    if (!twins.start(mesh)) return 0;
    const std::vector<int64_t>& twin = twins.twin;
    std::vector<int32_t>& tri = mesh.triangles;
    const std::vector<Vec3>& vx = mesh.vertices;
    // Edges by their ends, to refuse a flip onto an existing edge.
    std::unordered_map<uint64_t, int> edges;
    for (size_t c = 0; c < nc; ++c) ++edges[undirectedKey(tri[c], tri[nextCorner(c)])];
    size_t flips = 0;
    for (size_t t = 0; t < nc / 3; ++t) {
        // The corner c facing the longest edge a -> b.
        size_t longest = 3 * t;
        double length = -1;
        for (size_t c = 3 * t; c < 3 * t + 3; ++c) {
            const double l = vecLength(vx[tri[nextCorner(c)]] - vx[tri[c]]);
            if (l > length) {
                length = l;
                longest = c;
            }
        }
        if (!(length > 0) || twin[longest] < 0) continue;
        const size_t ca = longest, cb = nextCorner(ca), cc = prevCorner(ca);
        const int32_t a = tri[ca], b = tri[cb], c = tri[cc];
        const Vec3 ab = vx[b] - vx[a], ac = vx[c] - vx[a];
        const double along = vecDot(ac, ab) / (length * length);
        if (!(along > 0 && along < 1) || !(vecLength(vecCross(ab, ac)) / length <= tol)) continue;
        const size_t ua = static_cast<size_t>(twin[ca]);  // corner of b in the neighbour, starting b -> a
        const size_t ud = prevCorner(ua);
        const int32_t d = tri[ud];
        const bool existing = edges.count(undirectedKey(c, d)) > 0;
        if (d == c || (existing && !ontoExistingEdges)) continue;
        // The new triangles (c, a, d) and (c, d, b) must face the way the
        // neighbour did (c lies on its edge, so they split it).
        const Vec3 n = vecCross(vx[a] - vx[b], vx[d] - vx[b]);
        if (!(vecDot(vecCross(vx[a] - vx[c], vx[d] - vx[c]), n) > 0) ||
            !(vecDot(vecCross(vx[d] - vx[c], vx[b] - vx[c]), n) > 0))
            continue;
        const size_t u = ua / 3;
        const std::array<int32_t, 6> before = {tri[3 * t], tri[3 * t + 1], tri[3 * t + 2],
                                                tri[3 * u], tri[3 * u + 1], tri[3 * u + 2]};
        tri[3 * t] = c;
        tri[3 * t + 1] = a;
        tri[3 * t + 2] = d;
        tri[3 * u] = c;
        tri[3 * u + 1] = d;
        tri[3 * u + 2] = b;
        --edges[undirectedKey(a, b)];
        edges.erase(undirectedKey(a, b));
        edges[undirectedKey(c, d)] = 1;
        ++flips;
        // A flip onto an existing edge leaves a fin for the caller to remove.
        if (existing) return flips;
        // The twins around the two triangles changed: find them afresh.
        if (!twins.changed(mesh, t, u, before)) return flips;
    }
    return flips;
}

size_t flipFoldedEdges(TriMesh& mesh, double fold) {
    const size_t nc = mesh.triangles.size() - mesh.triangles.size() % 3;
    if (nc == 0 || !(fold > 0)) return 0;
    FlipTwins twins;
    if (!twins.start(mesh)) return 0;
    const std::vector<int64_t>& twin = twins.twin;
    std::vector<int32_t>& tri = mesh.triangles;
    const std::vector<Vec3>& vx = mesh.vertices;
    std::unordered_map<uint64_t, int> edges;
    for (size_t c = 0; c < nc; ++c) ++edges[undirectedKey(tri[c], tri[nextCorner(c)])];
    auto normalOf = [&](int32_t p, int32_t q, int32_t r) { return vecCross(vx[q] - vx[p], vx[r] - vx[p]); };
    size_t flips = 0;
    for (size_t ca = 0; ca < nc; ++ca) {
        if (twin[ca] < 0) continue;
        const size_t ua = static_cast<size_t>(twin[ca]);  // starts b -> a in the neighbour
        const size_t t = ca / 3, u = ua / 3;
        if (u <= t) continue;
        const int32_t a = tri[ca], b = tri[nextCorner(ca)], c = tri[prevCorner(ca)], d = tri[prevCorner(ua)];
        const Vec3 n = normalOf(a, b, c), m = normalOf(b, a, d);
        // Folded back onto each other: facing apart, and in one plane to
        // within fold.
        if (!(vecDot(n, m) < 0) || !(vecLength(vecCross(n, m)) <= fold * vecLength(n) * vecLength(m))) continue;
        if (c == d || edges.count(undirectedKey(c, d)) > 0) continue;
        // The new triangles (a, d, c) and (d, b, c) must have area and face
        // the same way: then the far corner of one old triangle lies inside
        // the other, and they cover that one but for the wedge.
        const Vec3 p = normalOf(a, d, c), q = normalOf(d, b, c);
        if (!(vecLength(p) > 0) || !(vecLength(q) > 0) || !(vecDot(p, q) > 0)) continue;
        const std::array<int32_t, 6> before = {tri[3 * t], tri[3 * t + 1], tri[3 * t + 2],
                                                tri[3 * u], tri[3 * u + 1], tri[3 * u + 2]};
        tri[3 * t] = a;
        tri[3 * t + 1] = d;
        tri[3 * t + 2] = c;
        tri[3 * u] = d;
        tri[3 * u + 1] = b;
        tri[3 * u + 2] = c;
        edges.erase(undirectedKey(a, b));
        edges[undirectedKey(c, d)] = 1;
        ++flips;
        // The twins around the two triangles changed: find them afresh.
        if (!twins.changed(mesh, t, u, before)) return flips;
    }
    return flips;
}

bool isClosedManifoldMesh(const TriMesh& mesh) {
    const size_t nt = mesh.triangles.size() / 3;
    const size_t nv = mesh.vertices.size();
    if (nt == 0) return false;
    const std::vector<int32_t>& tri = mesh.triangles;
    for (size_t i = 0; i < 3 * nt; ++i)
        if (tri[i] < 0 || static_cast<size_t>(tri[i]) >= nv) return false;
    // The corners grouped by the vertex their edge starts from (corner c
    // runs tri[c] -> tri[next(c)]): two linear passes instead of a sort.
    std::vector<uint32_t> start(nv + 1, 0);
    for (size_t c = 0; c < 3 * nt; ++c) ++start[tri[c] + 1];
    for (size_t v = 0; v < nv; ++v) start[v + 1] += start[v];
    std::vector<uint32_t> corners(3 * nt), fill(start.begin(), start.end() - 1);
    for (size_t c = 0; c < 3 * nt; ++c) corners[fill[tri[c]]++] = static_cast<uint32_t>(c);
    // The corner that starts the directed edge a -> b, -1 when none does,
    // -2 when more than one does.
    auto cornerOf = [&](int32_t a, int32_t b) -> int64_t {
        int64_t found = -1;
        for (uint32_t k = start[a]; k < start[a + 1]; ++k)
            if (tri[nextCorner(corners[k])] == b) {
                if (found >= 0) return -2;
                found = corners[k];
            }
        return found;
    };
    // Every directed edge once, and its reverse present.
    for (size_t c = 0; c < 3 * nt; ++c) {
        const int32_t a = tri[c], b = tri[nextCorner(c)];
        if (cornerOf(a, b) != static_cast<int64_t>(c)) return false;
        // The reverse edge must be there, on a triangle other than this one
        // turned over (two faces on the same corners enclose nothing).
        const int64_t back = cornerOf(b, a);
        if (back < 0 || tri[prevCorner(static_cast<size_t>(back))] == tri[prevCorner(c)]) return false;
    }
    // Walk the fan of each vertex from its first corner; a corner left over
    // belongs to a second fan at the same vertex.
    std::vector<char> cornerSeen(3 * nt, 0), vertexSeen(nv, 0);
    for (size_t c0 = 0; c0 < 3 * nt; ++c0) {
        if (cornerSeen[c0]) continue;
        const int32_t v = tri[c0];
        if (vertexSeen[v]) return false;
        vertexSeen[v] = 1;
        size_t c = c0;
        do {
            cornerSeen[c] = 1;
            // The previous corner of the triangle runs the edge prev -> v; the
            // next triangle of the fan runs v -> prev.
            const int64_t next = cornerOf(v, tri[prevCorner(c)]);
            if (next < 0) return false;
            c = static_cast<size_t>(next);
        } while (c != c0 && !cornerSeen[c]);
        if (c != c0) return false;
    }
    return true;
}

bool hasCoincidentVertices(const TriMesh& mesh) {
    std::vector<Vec3> sorted = mesh.vertices;
    std::sort(sorted.begin(), sorted.end(), [](Vec3 p, Vec3 q) {
        return p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && p.z < q.z)));
    });
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].x == sorted[i - 1].x && sorted[i].y == sorted[i - 1].y && sorted[i].z == sorted[i - 1].z)
            return true;
    return false;
}

namespace {

// The work of the calls below: with unchanged given, a triangle marked there
// is kept as it is and regions grow only across the others; failed (when
// given) is set when a region of several changed triangles had to keep
// them; a vertex marked in frozen (when given) stays in every outline. With
// compact false, vertices keep their numbers even when no triangle uses
// them any more.
size_t redoFlatRegions(TriMesh& mesh, const std::vector<char>* unchanged, bool* failed,
                       const std::vector<char>* frozen = nullptr, bool compact = true);

struct Region {
    bool kept = false;  // an unchanged triangle, kept as it is
    std::vector<uint32_t> triangles;
    Vec3 normal;
    Vec3 origin;
};

// Boundary loops of the region as vertex index lists, each in the region's
// winding. False when a vertex starts two boundary edges (the region touches
// itself there) or a loop does not close.
bool regionLoops(const TriMesh& mesh, const std::vector<int64_t>& twin, const std::vector<int32_t>& regionOf, int32_t id,
                 const Region& region, std::vector<std::vector<int32_t>>& loops) {
    std::unordered_map<int32_t, int32_t> nextOf;
    for (uint32_t t : region.triangles)
        for (size_t c = 3 * t; c < 3 * t + 3; ++c) {
            const int64_t o = twin[c];
            if (o >= 0 && regionOf[o / 3] == id) continue;
            if (!nextOf.emplace(mesh.triangles[c], mesh.triangles[nextCorner(c)]).second) return false;
        }
    // Each loop starts at its lowest vertex number, and the loops follow in
    // that order: the outline, and so the region's new triangles, do not
    // depend on the order of the triangles that made the region.
    std::vector<int32_t> starts;
    starts.reserve(nextOf.size());
    for (const auto& [start, _] : nextOf) starts.push_back(start);
    std::sort(starts.begin(), starts.end());
    std::unordered_map<int32_t, char> used;
    for (const int32_t start : starts) {
        if (used.count(start)) continue;
        std::vector<int32_t> loop;
        int32_t v = start;
        do {
            if (used.count(v) || loop.size() > nextOf.size()) return false;
            used[v] = 1;
            loop.push_back(v);
            const auto it = nextOf.find(v);
            if (it == nextOf.end()) return false;
            v = it->second;
        } while (v != start);
        loops.push_back(std::move(loop));
    }
    return !loops.empty();
}

}  // namespace

size_t retriangulateFlatRegions(TriMesh& mesh) { return redoFlatRegions(mesh, nullptr, nullptr); }

size_t retriangulateChangedFlatRegions(TriMesh& mesh, const std::vector<char>& unchanged) {
    if (unchanged.size() != mesh.triangles.size() / 3) return retriangulateFlatRegions(mesh);
    TriMesh local = mesh;
    bool failed = false;
    const size_t redone = redoFlatRegions(local, &unchanged, &failed);
    // A patch that could not be redone on its own leaves slivers behind: the
    // whole mesh is done the usual way instead.
    if (failed) return retriangulateFlatRegions(mesh);
    if (redone > 0) mesh = std::move(local);
    return redone;
}

bool retriangulateFlatRegionsFrom(TriMesh& mesh, size_t first) {
    const size_t nt = mesh.triangles.size() / 3;
    if (first > nt) return false;
    if (first == nt) return true;
    // The changed triangles alone, over the whole vertex list: the outline of
    // the patch is a border of its regions, and its corners (shared with
    // the kept triangles) must stay.
    std::vector<char> frozen(mesh.vertices.size(), 0);
    for (size_t i = 0; i < 3 * first; ++i) {
        const int32_t v = mesh.triangles[i];
        if (v < 0 || static_cast<size_t>(v) >= frozen.size()) return false;
        frozen[v] = 1;
    }
    TriMesh patch;
    patch.vertices = mesh.vertices;
    patch.triangles.assign(mesh.triangles.begin() + static_cast<std::ptrdiff_t>(3 * first), mesh.triangles.end());
    bool failed = false;
    const size_t redone = redoFlatRegions(patch, nullptr, &failed, &frozen, false);
    if (failed) return false;
    if (redone == 0) return true;
    mesh.triangles.resize(3 * first);
    mesh.triangles.insert(mesh.triangles.end(), patch.triangles.begin(), patch.triangles.end());
    mesh.seams.clear();
    return true;
}

namespace {

size_t redoFlatRegions(TriMesh& mesh, const std::vector<char>* unchanged, bool* failed,
                       const std::vector<char>* frozen, bool compact) {
    const size_t nt = mesh.triangles.size() / 3;
    if (nt == 0) return 0;
    std::vector<int64_t> twin;
    if (!pairEdges(mesh, twin)) return 0;
    const std::vector<int32_t>& tri = mesh.triangles;
    const std::vector<Vec3>& vx = mesh.vertices;
    Box3 box;
    for (const Vec3& v : vx) expandBox(box, v);
    const double tol = 1e-9 * std::max(boxDiagonal(box), 1e-9);

    auto rawNormal = [&](size_t t) {
        return vecCross(vx[tri[3 * t + 1]] - vx[tri[3 * t]], vx[tri[3 * t + 2]] - vx[tri[3 * t]]);
    };
    std::vector<int32_t> regionOf(nt, -1);
    std::vector<Region> regions;
    for (size_t seed = 0; seed < nt; ++seed) {
        if (regionOf[seed] >= 0) continue;
        // The largest-area triangle met so far would give the best plane; the
        // seed's own is good enough for the tolerance used.
        const Vec3 n = rawNormal(seed);
        const double len = vecLength(n);
        Region region;
        const int32_t id = static_cast<int32_t>(regions.size());
        regionOf[seed] = id;
        region.triangles.push_back(static_cast<uint32_t>(seed));
        region.origin = vx[tri[3 * seed]];
        region.normal = len > 0 ? n / len : Vec3{0, 0, 0};
        const bool kept = unchanged && (*unchanged)[seed];
        region.kept = kept;
        if (len > 0 && !kept) {
            for (size_t k = 0; k < region.triangles.size(); ++k) {
                const uint32_t t = region.triangles[k];
                for (size_t c = 3 * t; c < 3 * t + 3; ++c) {
                    const int64_t o = twin[c];
                    if (o < 0 || regionOf[o / 3] >= 0) continue;
                    const size_t u = static_cast<size_t>(o / 3);
                    if (unchanged && (*unchanged)[u]) continue;
                    const Vec3 m = rawNormal(u);
                    if (!(vecDot(m, region.normal) > 0)) continue;
                    bool flat = true;
                    for (int j = 0; j < 3 && flat; ++j)
                        flat = std::fabs(vecDot(vx[tri[3 * u + j]] - region.origin, region.normal)) <= tol;
                    if (!flat) continue;
                    regionOf[u] = id;
                    region.triangles.push_back(static_cast<uint32_t>(u));
                }
            }
        }
        regions.push_back(std::move(region));
    }

    const size_t nv = vx.size();
    // Outlines of every region.
    std::vector<std::vector<std::vector<int32_t>>> loops(regions.size());
    std::vector<char> loopsOk(regions.size(), 0);
    // A kept triangle has no outline to redo, and its corners must stay.
    for (size_t r = 0; r < regions.size(); ++r) {
        if (regions[r].kept) continue;
        // A region of one triangle with three distinct corners is outlined
        // by them (most regions of a curved surface are such).
        if (regions[r].triangles.size() == 1) {
            const size_t t = regions[r].triangles[0];
            const int32_t a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
            if (a != b && b != c && a != c) {
                loops[r] = {{a, b, c}};
                loopsOk[r] = 1;
                continue;
            }
        }
        loopsOk[r] = regionLoops(mesh, twin, regionOf, static_cast<int32_t>(r), regions[r], loops[r]);
    }
    // A vertex between exactly two flat regions that lies on a straight
    // stretch of both outlines (where a cut crossed a diagonal) is dropped:
    // neither region needs it.
    std::vector<int32_t> firstRegion(nv, -1), secondRegion(nv, -1);
    std::vector<char> moreRegions(nv, 0), straightIn(nv, 0), removable(nv, 0);
    for (size_t t = 0; t < nt; ++t)
        for (int k = 0; k < 3; ++k) {
            const int32_t v = tri[3 * t + k], r = regionOf[t];
            if (firstRegion[v] < 0 || firstRegion[v] == r) firstRegion[v] = r;
            else if (secondRegion[v] < 0 || secondRegion[v] == r) secondRegion[v] = r;
            else moreRegions[v] = 1;
        }
    for (size_t r = 0; r < regions.size(); ++r) {
        if (!loopsOk[r]) continue;
        for (const auto& loop : loops[r])
            for (size_t i = 0; i < loop.size() && loop.size() > 3; ++i) {
                const int32_t v = loop[i];
                const Vec3 p = vx[loop[(i + loop.size() - 1) % loop.size()]], n = vx[loop[(i + 1) % loop.size()]];
                const Vec3 along = n - p, off = vx[v] - p;
                const double len = vecLength(along);
                if (!(len > 0)) continue;
                const double s = vecDot(off, along) / (len * len);
                if (s > 0 && s < 1 && vecLength(vecCross(along, off)) <= tol * len) ++straightIn[v];
            }
    }
    for (size_t v = 0; v < nv; ++v)
        removable[v] = secondRegion[v] >= 0 && !moreRegions[v] && straightIn[v] == 2 && loopsOk[firstRegion[v]] &&
                       loopsOk[secondRegion[v]] && !(frozen && (*frozen)[v]);

    std::vector<int32_t> out;
    size_t redone = 0;
    for (int pass = 0;; ++pass) {
        out.clear();
        out.reserve(tri.size());
        redone = 0;
        bool undone = false;
        for (size_t r = 0; r < regions.size(); ++r) {
            const Region& region = regions[r];
            bool hasRemovable = false;
            for (const auto& loop : loops[r])
                for (int32_t v : loop) hasRemovable = hasRemovable || removable[v];
            auto keep = [&] {
                for (uint32_t t : region.triangles) out.insert(out.end(), {tri[3 * t], tri[3 * t + 1], tri[3 * t + 2]});
                // Its outline keeps every vertex, so the neighbours must too.
                if (hasRemovable) {
                    for (const auto& loop : loops[r])
                        for (int32_t v : loop) removable[v] = 0;
                    undone = true;
                }
            };
            if (region.kept || !loopsOk[r] || (region.triangles.size() < 2 && !hasRemovable)) {
                if (failed && !region.kept && region.triangles.size() > 1) *failed = true;
                keep();
                continue;
            }
            const Plane frame = planeFrameFromNormal(region.origin, region.normal);
            std::vector<std::vector<Vec2>> polygons;
            std::vector<int32_t> numbered;
            // The triangulation would merge coincident corners (the copies of
            // a split edge) into one: such a region keeps its triangles.
            TriMesh outline;
            bool tooShort = false;
            for (const auto& loop : loops[r]) {
                std::vector<Vec2> poly;
                for (int32_t v : loop) {
                    if (removable[v]) continue;
                    poly.push_back(planeCoords(frame, vx[v]));
                    numbered.push_back(v);
                    outline.vertices.push_back(vx[v]);
                }
                tooShort = tooShort || poly.size() < 3;
                polygons.push_back(std::move(poly));
            }
            if (tooShort || hasCoincidentVertices(outline)) {
                if (failed && region.triangles.size() > 1) *failed = true;
                keep();
                continue;
            }
            std::vector<int32_t> local;
            // Euler: a region of b outline vertices and h holes takes b + 2h − 2
            // triangles; anything else means the outline overlapped itself.
            const size_t expected = numbered.size() + 2 * (loops[r].size() - 1) - 2;
            if (!triangulatePolygons(polygons, local) || local.size() != 3 * expected) {
                if (failed && region.triangles.size() > 1) *failed = true;
                keep();
                continue;
            }
            // The triangulation runs counter-clockwise in the frame; turn it to
            // the region's winding when the frame is mirrored.
            const bool flip = vecDot(vecCross(frame.u, frame.v), region.normal) < 0;
            for (size_t k = 0; k < local.size(); k += 3) {
                const int32_t a = numbered[local[k]], b = numbered[local[k + 1]], c = numbered[local[k + 2]];
                if (flip) out.insert(out.end(), {a, c, b});
                else out.insert(out.end(), {a, b, c});
            }
            ++redone;
        }
        if (!undone) break;
        if (pass == 3) return 0;  // could not settle: leave the mesh as it was
    }
    if (redone == 0) return 0;
    if (!compact) {
        mesh.triangles = std::move(out);
        mesh.seams.clear();
        return redone;
    }
    // Drop the vertices no triangle uses any more.
    std::vector<int32_t> remap(vx.size(), -1);
    TriMesh tidy;
    tidy.vertices.reserve(vx.size());
    for (int32_t& i : out) {
        if (remap[i] < 0) {
            remap[i] = static_cast<int32_t>(tidy.vertices.size());
            tidy.vertices.push_back(vx[i]);
        }
        i = remap[i];
    }
    tidy.triangles = std::move(out);
    mesh.vertices = std::move(tidy.vertices);
    mesh.triangles = std::move(tidy.triangles);
    mesh.seams.clear();
    return redone;
}

}  // namespace

bool partsTouchOnlyEachOther(const TriMesh& mesh) {
    const size_t nv = mesh.vertices.size();
    for (const int32_t c : mesh.triangles)
        if (static_cast<size_t>(c) >= nv) return false;
    DisjointSets sets = cornerParts(mesh);
    std::unordered_map<size_t, TriMesh> parts;
    for (size_t v = 0; v < nv; ++v) parts[sets.find(v)].vertices.push_back(mesh.vertices[v]);
    for (const auto& [root, part] : parts)
        if (hasCoincidentVertices(part)) return false;
    return true;
}

std::vector<int32_t> dropUnusedVertices(TriMesh& mesh) {
    std::vector<int32_t> remap(mesh.vertices.size(), -1);
    for (int32_t i : mesh.triangles) remap[i] = 0;
    std::vector<Vec3> used;
    used.reserve(mesh.vertices.size());
    for (size_t i = 0; i < remap.size(); ++i)
        if (remap[i] == 0) {
            remap[i] = static_cast<int32_t>(used.size());
            used.push_back(mesh.vertices[i]);
        }
    if (used.size() == mesh.vertices.size()) return remap;
    for (int32_t& i : mesh.triangles) i = remap[i];
    mesh.vertices = std::move(used);
    return remap;
}

namespace {

// The plane of a triangle when it is square to an axis or runs along one
// (two of its corners differ only along that axis), told by exact doubles:
// the axis (0-2 square to it, 3-5 along it) and the plane's values (the
// coordinate, or the two points of the line its corners make seen along
// the axis). Empty for any other triangle.
std::optional<std::pair<int, std::array<double, 4>>> axisPlaneOf(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 p[3] = {a, b, c};
    auto at = [](const Vec3& v, int d) { return d == 0 ? v.x : d == 1 ? v.y : v.z; };
    for (int d = 0; d < 3; ++d)
        if (at(a, d) == at(b, d) && at(a, d) == at(c, d)) return std::pair{d, std::array<double, 4>{at(a, d), 0, 0, 0}};
    for (int d = 0; d < 3; ++d) {
        const int u = (d + 1) % 3, v = (d + 2) % 3;
        for (int k = 0; k < 3; ++k) {
            const Vec3 &s = p[k], &t = p[(k + 1) % 3], &r = p[(k + 2) % 3];
            if (at(s, u) != at(t, u) || at(s, v) != at(t, v)) continue;
            std::pair<double, double> e{at(s, u), at(s, v)}, f{at(r, u), at(r, v)};
            if (e == f) return std::nullopt;
            if (f < e) std::swap(e, f);
            return std::pair{3 + d, std::array<double, 4>{e.first, e.second, f.first, f.second}};
        }
    }
    return std::nullopt;
}

}  // namespace

bool redoneOverTheSameGround(const TriMesh& mesh, const std::vector<int32_t>& cut, size_t first) {
    auto key = [](const int32_t* t) {
        // The corners turned so the least comes first: the same triangle
        // the same way round gives the same key.
        const int k = t[0] < t[1] ? (t[0] < t[2] ? 0 : 2) : (t[1] < t[2] ? 1 : 2);
        return std::array<int32_t, 3>{t[k], t[(k + 1) % 3], t[(k + 2) % 3]};
    };
    std::map<std::array<int32_t, 3>, int> count;  // +1 before, -1 after
    std::set<int32_t> before, after;
    for (size_t i = 0; i + 2 < cut.size(); i += 3) {
        ++count[key(&cut[i])];
        before.insert({cut[i], cut[i + 1], cut[i + 2]});
    }
    for (size_t i = 3 * first; i + 2 < mesh.triangles.size(); i += 3) {
        --count[key(&mesh.triangles[i])];
        after.insert({mesh.triangles[i], mesh.triangles[i + 1], mesh.triangles[i + 2]});
    }
    if (before != after) return false;
    std::map<std::pair<int, std::array<double, 4>>, double> area;  // by plane: taken minus added
    double scale = 0;
    for (const auto& [t, n] : count) {
        if (n == 0) continue;
        const Vec3 &a = mesh.vertices[t[0]], &b = mesh.vertices[t[1]], &c = mesh.vertices[t[2]];
        const auto plane = axisPlaneOf(a, b, c);
        if (!plane) return false;
        const double size = 0.5 * vecLength(vecCross(b - a, c - a));
        area[*plane] += n * size;
        scale += size;
    }
    for (const auto& [plane, difference] : area)
        if (!(std::fabs(difference) <= 1e-9 * scale)) return false;
    return true;
}
