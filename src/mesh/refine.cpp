#include "mesh/refine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "mesh/mesh_query.h"

namespace {

bool goodTriangle(const TriMesh& mesh, int64_t t) {
    if (t < 0 || static_cast<size_t>(t) >= mesh.triangles.size() / 3) return false;
    const size_t nv = mesh.vertices.size();
    for (int k = 0; k < 3; ++k) {
        int32_t i = mesh.triangles[3 * static_cast<size_t>(t) + k];
        if (i < 0 || static_cast<size_t>(i) >= nv) return false;
    }
    return true;
}

int64_t triangleCount(const TriMesh& mesh) { return static_cast<int64_t>(mesh.triangles.size() / 3); }

int64_t cappedLimit(int64_t limit) { return std::min(limit, kMaxRefinedTriangles); }

struct Candidate {
    MeshEdge edge;
    uint64_t key = 0;
};

// The edge where the longest-edge path from triangle t ends: the first edge
// on the path that is the longest of both its triangles, or a boundary edge.
// False for a path that runs on (only possible on a damaged mesh).
template <class EdgeLookup>
bool pathEndEdge(const TriMesh& mesh, const EdgeLookup& map, int32_t t, Candidate& out) {
    int32_t m = t;
    for (int step = 0; step < 64; ++step) {
        MeshEdge e = longestEdge(mesh, m);
        if (e.a < 0) return false;
        const uint64_t key = undirectedEdgeKey(e.a, e.b);
        int32_t n = -1;
        const std::span<const int32_t> onEdge = map.find(key);
        for (auto r = onEdge.rbegin(); r != onEdge.rend(); ++r)
            if (*r != m && goodTriangle(mesh, *r)) {
                n = *r;
                break;
            }
        if (n < 0) {
            out = {e, key};
            return true;
        }
        MeshEdge en = longestEdge(mesh, n);
        if (undirectedEdgeKey(en.a, en.b) == key) {
            out = {e, key};
            return true;
        }
        m = n;
    }
    return false;
}

// Corner k of triangle t where the edge {a, b} starts, or −1.
int edgeCorner(const TriMesh& mesh, int32_t t, int32_t a, int32_t b) {
    const int32_t* tri = &mesh.triangles[3 * static_cast<size_t>(t)];
    for (int k = 0; k < 3; ++k) {
        int32_t p = tri[k], q = tri[(k + 1) % 3];
        if ((p == a && q == b) || (p == b && q == a)) return k;
    }
    return -1;
}

// The corners a pass found in the triangles it split, by triangle.
using SplitLog = std::unordered_map<int32_t, std::array<int32_t, 3>>;

// The triangles around each vertex, kept up to date between the passes of
// one refinement instead of mapping every edge of the mesh again for each
// pass: rows made once from the mesh, and lists of the triangles added
// under each vertex since. Like the edge map, lookups describe the mesh as
// it was when the pass began, reading a triangle split in the pass by the
// corners it had then. A split keeps two corners of the triangle and puts a
// new vertex in place of the third, so the old corner keeps a stale entry;
// lookups skip it (a vertex, once gone from a triangle, never returns).
class TriangleStars {
public:
    TriangleStars(const TriMesh& mesh, const SplitLog& log) : mesh_(mesh), log_(log) {
        const size_t nv = mesh.vertices.size();
        const int64_t nt = triangleCount(mesh);
        // Each row's count, the running sums (each row's end), and the rows
        // filled from their ends, which leaves each row's start in place.
        start_.assign(nv + 1, 0);
        for (int64_t t = 0; t < nt; ++t)
            if (goodTriangle(mesh, t)) forCorners(static_cast<int32_t>(t), [&](int32_t v) { ++start_[size_t(v)]; });
        for (size_t v = 0; v < nv; ++v) start_[v + 1] += start_[v];
        around_.resize(static_cast<size_t>(start_[nv]));
        for (int64_t t = nt; t-- > 0;)
            if (goodTriangle(mesh, t))
                forCorners(static_cast<int32_t>(t), [&](int32_t v) { around_[size_t(--start_[size_t(v)])] = int32_t(t); });
        addedHead_.assign(nv, -1);
    }

    // The triangles on the undirected edge, ascending, each as often as the
    // edge appears among its three sides: what EdgeTriangleMap::find gives
    // for the mesh as the pass found it. The span holds until the next call.
    std::span<const int32_t> find(uint64_t key) const {
        found_.clear();
        const int32_t lo = static_cast<int32_t>(key >> 32), hi = static_cast<int32_t>(key & 0xffffffffu);
        if (lo < 0 || hi < 0 || static_cast<size_t>(lo) >= addedHead_.size()) return {};
        auto consider = [&](int32_t t) {
            const int32_t* c = &mesh_.triangles[3 * static_cast<size_t>(t)];
            if (!log_.empty()) {
                const auto old = log_.find(t);
                if (old != log_.end()) c = old->second.data();
            }
            if (c[0] != lo && c[1] != lo && c[2] != lo) return;  // stale
            for (int k = 0; k < 3; ++k)
                if (undirectedEdgeKey(c[k], c[(k + 1) % 3]) == key) found_.push_back(t);
        };
        if (static_cast<size_t>(lo) + 1 < start_.size())
            for (int32_t i = start_[size_t(lo)]; i < start_[size_t(lo) + 1]; ++i) consider(around_[size_t(i)]);
        for (int32_t e = addedHead_[size_t(lo)]; e >= 0; e = addedNext_[size_t(e)]) consider(addedTri_[size_t(e)]);
        std::sort(found_.begin(), found_.end());
        return found_;
    }

    // Brings the lists up to date after a pass that split the slots of the
    // log (each now holding one vertex from firstNewVertex on) and appended
    // the triangles from firstNewTriangle on; the caller clears the log next.
    void update(size_t firstNewVertex, int64_t firstNewTriangle) {
        addedHead_.resize(mesh_.vertices.size(), -1);
        for (const auto& [t, old] : log_) {
            const int32_t* c = &mesh_.triangles[3 * static_cast<size_t>(t)];
            for (int k = 0; k < 3; ++k)
                if (static_cast<size_t>(c[k]) >= firstNewVertex) add(c[k], t);
        }
        const int64_t nt = triangleCount(mesh_);
        for (int64_t t = firstNewTriangle; t < nt; ++t)
            forCorners(static_cast<int32_t>(t), [&](int32_t v) { add(v, static_cast<int32_t>(t)); });
    }

    // f(t) once for each triangle that has v among its corners, for the
    // mesh as it is between passes (the log empty).
    template <class F>
    void forTrianglesAround(int32_t v, F f) const {
        if (v < 0 || static_cast<size_t>(v) >= addedHead_.size()) return;
        auto current = [&](int32_t t) {
            const int32_t* c = &mesh_.triangles[3 * static_cast<size_t>(t)];
            if (c[0] == v || c[1] == v || c[2] == v) f(t);
        };
        if (static_cast<size_t>(v) + 1 < start_.size())
            for (int32_t i = start_[size_t(v)]; i < start_[size_t(v) + 1]; ++i) current(around_[size_t(i)]);
        for (int32_t e = addedHead_[size_t(v)]; e >= 0; e = addedNext_[size_t(e)]) current(addedTri_[size_t(e)]);
    }

private:
    // f for each distinct corner of t.
    template <class F>
    void forCorners(int32_t t, F f) const {
        const int32_t* c = &mesh_.triangles[3 * static_cast<size_t>(t)];
        f(c[0]);
        if (c[1] != c[0]) f(c[1]);
        if (c[2] != c[0] && c[2] != c[1]) f(c[2]);
    }
    void add(int32_t v, int32_t t) {
        addedTri_.push_back(t);
        addedNext_.push_back(addedHead_[static_cast<size_t>(v)]);
        addedHead_[static_cast<size_t>(v)] = static_cast<int32_t>(addedTri_.size() - 1);
    }

    const TriMesh& mesh_;
    const SplitLog& log_;
    std::vector<int32_t> start_;      // per vertex at the start, into around_
    std::vector<int32_t> around_;     // the triangles around each vertex at the start
    std::vector<int32_t> addedHead_;  // per vertex, the last entry added since; −1 for none
    std::vector<int32_t> addedTri_;   // per added entry, its triangle
    std::vector<int32_t> addedNext_;  // per added entry, the one added before it under that vertex
    mutable std::vector<int32_t> found_;
};

// One pass of subdivideMarked over either edge lookup; the corners of each
// triangle split go into the log, when given, before it is split.
template <class EdgeLookup>
int subdivideMarkedWith(TriMesh& mesh, SculptWeights& weights, const std::vector<uint8_t>& marks,
                        const EdgeLookup& map, int64_t triangleLimit, SplitLog* splitLog) {
    resizeWeightArrays(weights, mesh.vertices.size());
    const int64_t limit = cappedLimit(triangleLimit);
    const int64_t nt0 = triangleCount(mesh);

    std::vector<Candidate> edges;
    std::unordered_set<uint64_t> recorded;
    const int64_t nMarks = std::min<int64_t>(nt0, static_cast<int64_t>(marks.size()));
    for (int64_t t = 0; t < nMarks; ++t) {
        if (!marks[t]) continue;
        Candidate c;
        if (pathEndEdge(mesh, map, static_cast<int32_t>(t), c) && recorded.insert(c.key).second) edges.push_back(c);
    }
    std::stable_sort(edges.begin(), edges.end(),
                     [](const Candidate& x, const Candidate& y) { return x.edge.length > y.edge.length; });

    std::vector<char> split(static_cast<size_t>(nt0), 0);
    std::vector<int32_t> onEdge;
    int count = 0;
    for (const Candidate& c : edges) {
        if (triangleCount(mesh) >= limit) break;
        if (mesh.vertices.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) break;
        onEdge.clear();
        bool blocked = false;
        for (int32_t t : map.find(c.key)) {
            if (t < 0 || t >= nt0) continue;
            if (split[t]) {
                blocked = true;
                break;
            }
            if (edgeCorner(mesh, t, c.edge.a, c.edge.b) >= 0) onEdge.push_back(t);
        }
        if (blocked || onEdge.empty()) continue;

        // A loose trailing index would shift every triangle appended after it.
        mesh.triangles.resize(3 * static_cast<size_t>(triangleCount(mesh)));
        const int32_t m = static_cast<int32_t>(mesh.vertices.size());
        mesh.vertices.push_back((mesh.vertices[c.edge.a] + mesh.vertices[c.edge.b]) * 0.5);
        // Far-off ends (4 = no influence) must not drag the midpoint's value
        // further than just outside the zone.
        auto mean = [&](const std::vector<float>& v) {
            return (std::min(v[c.edge.a], 2.0f) + std::min(v[c.edge.b], 2.0f)) / 2;
        };
        const float reach = mean(weights.reach), shield = mean(weights.shield);
        weights.reach.push_back(reach);
        weights.shield.push_back(shield);
        weights.weight.push_back(sculptWeight(reach, shield));

        for (int32_t t : onEdge) {
            // A degenerate triangle (a, b, a) lists the edge twice.
            if (split[t]) continue;
            const int k = edgeCorner(mesh, t, c.edge.a, c.edge.b);
            int32_t* tri = &mesh.triangles[3 * static_cast<size_t>(t)];
            if (splitLog) splitLog->emplace(t, std::array<int32_t, 3>{tri[0], tri[1], tri[2]});
            const int32_t a = tri[k], b = tri[(k + 1) % 3], cc = tri[(k + 2) % 3];
            tri[0] = a;
            tri[1] = m;
            tri[2] = cc;
            mesh.triangles.insert(mesh.triangles.end(), {m, b, cc});
            split[t] = 1;
        }
        ++count;
    }
    return count;
}

}  // namespace

uint64_t undirectedEdgeKey(int32_t a, int32_t b) {
    uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

std::span<const int32_t> EdgeTriangleMap::find(uint64_t key) const {
    const uint64_t lo = key >> 32, hi = key & 0xffffffffu;
    if (lo + 1 >= rowStart_.size() || hi > 0x7fffffffu) return {};
    const auto first = hi_.begin() + static_cast<std::ptrdiff_t>(rowStart_[lo]);
    const auto last = hi_.begin() + static_cast<std::ptrdiff_t>(rowStart_[lo + 1]);
    const auto [from, to] = std::equal_range(first, last, static_cast<int32_t>(hi));
    return {tri_.data() + (from - hi_.begin()), static_cast<size_t>(to - from)};
}

void edgeTriangleMap(const TriMesh& mesh, EdgeTriangleMap& map) {
    const size_t nv = mesh.vertices.size();
    const int64_t nt = triangleCount(mesh);
    map.rowStart_.assign(nv + 1, 0);
    for (int64_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        const int32_t* tri = &mesh.triangles[3 * static_cast<size_t>(t)];
        for (int k = 0; k < 3; ++k) ++map.rowStart_[static_cast<size_t>(std::min(tri[k], tri[(k + 1) % 3])) + 1];
    }
    for (size_t v = 0; v < nv; ++v) map.rowStart_[v + 1] += map.rowStart_[v];
    const size_t uses = map.rowStart_[nv];
    map.hi_.resize(uses);
    map.tri_.resize(uses);
    std::vector<size_t> fill(map.rowStart_.begin(), map.rowStart_.end() - 1);
    for (int64_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        const int32_t* tri = &mesh.triangles[3 * static_cast<size_t>(t)];
        for (int k = 0; k < 3; ++k) {
            const int32_t a = tri[k], b = tri[(k + 1) % 3];
            const size_t at = fill[static_cast<size_t>(std::min(a, b))]++;
            map.hi_[at] = std::max(a, b);
            map.tri_[at] = static_cast<int32_t>(t);
        }
    }

    // Rows were filled in triangle order: order each by the other end,
    // keeping triangle order within an edge. Rows are mostly short (an
    // insertion sort), but the apex of a large fan has a long one.
    map.edgeKeys_.clear();
    map.edgeStart_.clear();
    std::vector<std::pair<int32_t, int32_t>> longRow;
    for (size_t v = 0; v < nv; ++v) {
        const size_t from = map.rowStart_[v], to = map.rowStart_[v + 1];
        if (to - from > 32) {
            longRow.clear();
            for (size_t i = from; i < to; ++i) longRow.push_back({map.hi_[i], map.tri_[i]});
            std::sort(longRow.begin(), longRow.end());
            for (size_t i = from; i < to; ++i) std::tie(map.hi_[i], map.tri_[i]) = longRow[i - from];
        }
        for (size_t i = from + 1; i < to; ++i) {
            const int32_t h = map.hi_[i], t = map.tri_[i];
            size_t j = i;
            for (; j > from && map.hi_[j - 1] > h; --j) {
                map.hi_[j] = map.hi_[j - 1];
                map.tri_[j] = map.tri_[j - 1];
            }
            map.hi_[j] = h;
            map.tri_[j] = t;
        }
        for (size_t i = from; i < to; ++i) {
            if (i > from && map.hi_[i] == map.hi_[i - 1]) continue;
            map.edgeKeys_.push_back(undirectedEdgeKey(static_cast<int32_t>(v), map.hi_[i]));
            map.edgeStart_.push_back(i);
        }
    }
    map.edgeStart_.push_back(uses);
}

MeshEdge longestEdge(const TriMesh& mesh, int32_t t) {
    MeshEdge best;
    if (!goodTriangle(mesh, t)) return best;
    const int32_t* tri = &mesh.triangles[3 * static_cast<size_t>(t)];
    uint64_t bestKey = 0;
    for (int k = 0; k < 3; ++k) {
        int32_t a = tri[k], b = tri[(k + 1) % 3];
        double len = vecDistance(mesh.vertices[a], mesh.vertices[b]);
        uint64_t key = undirectedEdgeKey(a, b);
        // Near-ties go to the smaller key, so both triangles of an edge pick
        // the same one whatever rounding their own corner order brings.
        bool better = k == 0 || len > best.length * 1.000000000001 ||
                      (len >= best.length * 0.999999999999 && key < bestKey);
        if (better) {
            best = {a, b, len};
            bestKey = key;
        }
    }
    return best;
}

int subdivideMarked(TriMesh& mesh, SculptWeights& weights, const std::vector<uint8_t>& marks,
                    const EdgeTriangleMap& map, int64_t triangleLimit) {
    return subdivideMarkedWith(mesh, weights, marks, map, triangleLimit, nullptr);
}

int refineMeshNear(TriMesh& mesh, SculptWeights& weights, Vec3 point, double reach, double targetLength,
                   int64_t triangleLimit) {
    if (!(targetLength > 0) || std::isnan(reach)) return 0;
    const bool local = reach >= 0;
    if (local && !(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))) return 0;
    resizeWeightArrays(weights, mesh.vertices.size());
    const int64_t limit = cappedLimit(triangleLimit);

    // Whether triangle t is to be split: its longest edge is too long and
    // (when local) one of its edges comes within reach of the point. A point
    // farther than reach outside the triangle's box on some axis is beyond
    // reach of every edge; the margin keeps that quick refusal clear of
    // rounding, the exact test deciding every other case.
    auto wanted = [&](int64_t t) {
        const int32_t* tri = &mesh.triangles[3 * static_cast<size_t>(t)];
        if (local && goodTriangle(mesh, t)) {
            const Vec3 &a = mesh.vertices[static_cast<size_t>(tri[0])], &b = mesh.vertices[static_cast<size_t>(tri[1])],
                       &c = mesh.vertices[static_cast<size_t>(tri[2])];
            auto outside = [&](double p, double u, double v, double w) {
                const double lo = std::min({u, v, w}), hi = std::max({u, v, w});
                const double margin = reach + 1e-9 * (reach + std::fabs(lo) + std::fabs(hi) + std::fabs(p));
                return p < lo - margin || p > hi + margin;
            };
            if (outside(point.x, a.x, b.x, c.x) || outside(point.y, a.y, b.y, c.y) ||
                outside(point.z, a.z, b.z, c.z))
                return false;
        }
        MeshEdge e = longestEdge(mesh, static_cast<int32_t>(t));
        if (e.a < 0 || !(e.length > targetLength)) return false;
        if (!local) return true;
        for (int k = 0; k < 3; ++k)
            if (pointSegmentDistance(point, mesh.vertices[tri[k]], mesh.vertices[tri[(k + 1) % 3]]) <= reach)
                return true;
        return false;
    };

    // A triangle no pass changed keeps its verdict, so after the first pass
    // only the triangles marked, split or added in the last one are looked
    // at again, and the edges are looked up in triangle lists kept up to
    // date rather than mapped afresh for every pass.
    int total = 0;
    std::vector<uint8_t> marks;
    std::vector<int32_t> lookAgain;
    SplitLog splitLog;
    std::unique_ptr<TriangleStars> stars;
    EdgeTriangleMap map;
    for (int iter = 0; iter < 40 && triangleCount(mesh) < limit; ++iter) {
        const int64_t nt = triangleCount(mesh);
        marks.assign(static_cast<size_t>(nt), 0);
        bool any = false;
        auto mark = [&](int64_t t) {
            if (marks[static_cast<size_t>(t)] || !wanted(t)) return;
            marks[static_cast<size_t>(t)] = 1;
            any = true;
        };
        if (iter == 0) {
            for (int64_t t = 0; t < nt; ++t) mark(t);
        } else {
            for (int32_t t : lookAgain) mark(t);
        }
        if (!any) break;
        // Refinement near a point changes little of the mesh in a pass;
        // refinement of the whole mesh changes most of it, where mapping
        // the edges afresh is the quicker.
        const size_t nv0 = mesh.vertices.size();
        splitLog.clear();
        int n = 0;
        if (local) {
            if (!stars) stars = std::make_unique<TriangleStars>(mesh, splitLog);
            n = subdivideMarkedWith(mesh, weights, marks, *stars, limit, &splitLog);
            if (n > 0) stars->update(nv0, nt);
        } else {
            edgeTriangleMap(mesh, map);
            n = subdivideMarkedWith(mesh, weights, marks, map, limit, &splitLog);
        }
        if (n == 0) break;
        total += n;
        lookAgain.clear();
        for (int64_t t = 0; t < nt; ++t)
            if (marks[static_cast<size_t>(t)]) lookAgain.push_back(static_cast<int32_t>(t));
        for (const auto& entry : splitLog) lookAgain.push_back(entry.first);
        for (int64_t t = nt; t < triangleCount(mesh); ++t) lookAgain.push_back(static_cast<int32_t>(t));
    }
    return total;
}

int refineForDisplacement(TriMesh& mesh, SculptWeights& weights, Vec3 dir, double amount, bool alongNormals,
                          int64_t triangleLimit) {
    if (!(std::fabs(amount) >= 1e-12)) return 0;
    resizeWeightArrays(weights, mesh.vertices.size());
    const double size = meshDiagonal(mesh);
    const int64_t limit = cappedLimit(triangleLimit);
    constexpr double kSmoothCos = 0.9063077870366499;  // cos 25°: sharper is a crease, left alone
    constexpr double kBentCos = 0.9876883405951378;    // cos 9°: the most one edge may bend

    // Only edges with a weighted end can bend, so each pass looks at the
    // edges around the weighted vertices alone, through triangle lists made
    // once and kept up to date (as refineMeshNear does), and displaces just
    // the corners it reads: a pull costs what its zone costs, not what the
    // whole mesh does.
    int total = 0;
    SplitLog splitLog;
    std::unique_ptr<TriangleStars> stars;
    std::vector<uint8_t> marks;
    std::vector<int32_t> marked;
    std::vector<std::pair<int32_t, int32_t>> sides;  // (other end, triangle) of the sides at a vertex
    std::vector<uint64_t> keys;
    std::vector<int32_t> lookAgain;
    std::vector<Vec3> normals;
    // The corner as displaceByWeights would leave it.
    auto moved = [&](int32_t i) {
        Vec3 p = mesh.vertices[static_cast<size_t>(i)];
        const double w = weights.weight[static_cast<size_t>(i)];
        if (!(w > 0)) return p;
        const Vec3 d = alongNormals && static_cast<size_t>(i) < normals.size() ? normals[static_cast<size_t>(i)] : dir;
        p += d * (w * amount);
        return p;
    };
    // triangleUnitNormal of t in the displaced mesh.
    auto movedUnitNormal = [&](int32_t t) {
        const int32_t* c = &mesh.triangles[3 * static_cast<size_t>(t)];
        const Vec3 p0 = moved(c[0]);
        const Vec3 n = vecCross(moved(c[1]) - p0, moved(c[2]) - p0);
        const double len = vecLength(n);
        if (!(len > 1e-300)) return Vec3{0, 0, 0};
        return n / len;
    };
    for (int iter = 0; iter < 14 && triangleCount(mesh) < limit; ++iter) {
        if (alongNormals) vertexNormals(mesh, normals);
        if (!stars) stars = std::make_unique<TriangleStars>(mesh, splitLog);

        const int64_t nt = triangleCount(mesh);
        marks.assign(static_cast<size_t>(nt), 0);
        marked.clear();
        auto mark = [&](int32_t t) {
            if (marks[static_cast<size_t>(t)]) return;
            marks[static_cast<size_t>(t)] = 1;
            marked.push_back(t);
        };
        // Whether the edge, of uses t0 and t1, bends: smooth now and bent by
        // more than the most once pulled.
        auto bends = [&](int32_t t0, int32_t t1) {
            return !(vecDot(triangleUnitNormal(mesh, t0), triangleUnitNormal(mesh, t1)) < kSmoothCos) &&
                   vecDot(movedUnitNormal(t0), movedUnitNormal(t1)) < kBentCos;
        };
        if (iter == 0 || alongNormals) {
            // Each edge with a weighted end, met from that end (from the
            // smaller one when both are weighted): the triangles around the
            // end hold all of the edge's uses, one per side of a triangle
            // that runs along it, as EdgeTriangleMap lists them.
            for (size_t v = 0; v < weights.weight.size(); ++v) {
                if (!(weights.weight[v] > 0)) continue;
                const int32_t a = static_cast<int32_t>(v);
                sides.clear();
                stars->forTrianglesAround(a, [&](int32_t t) {
                    const int32_t* c = &mesh.triangles[3 * static_cast<size_t>(t)];
                    for (int k = 0; k < 3; ++k) {
                        const int32_t p = c[k], q = c[(k + 1) % 3];
                        if (p == a || q == a) sides.push_back({p == a ? q : p, t});
                    }
                });
                std::sort(sides.begin(), sides.end());
                for (size_t i = 0; i < sides.size();) {
                    const int32_t b = sides[i].first;
                    size_t j = i;
                    while (j < sides.size() && sides[j].first == b) ++j;
                    const bool fromHere = b == a || !(weights.weight[static_cast<size_t>(b)] > 0) || a < b;
                    if (fromHere && j - i == 2 && bends(sides[i].second, sides[i + 1].second)) {
                        mark(sides[i].second);
                        mark(sides[i + 1].second);
                    }
                    i = j;
                }
            }
        } else {
            // Positions and weights never change in a refinement, so an edge
            // whose triangles the last pass left alone gives the same answer
            // again: only the edges of the triangles it marked, split or
            // added are asked again (along the vertex normals, which a split
            // changes slightly, every edge is).
            keys.clear();
            for (int32_t t : lookAgain) {
                const int32_t* c = &mesh.triangles[3 * static_cast<size_t>(t)];
                for (int k = 0; k < 3; ++k) {
                    const int32_t p = c[k], q = c[(k + 1) % 3];
                    if (weights.weight[static_cast<size_t>(p)] > 0 || weights.weight[static_cast<size_t>(q)] > 0)
                        keys.push_back(undirectedEdgeKey(p, q));
                }
            }
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            for (uint64_t key : keys) {
                const std::span<const int32_t> tris = stars->find(key);
                if (tris.size() == 2 && bends(tris[0], tris[1])) {
                    mark(tris[0]);
                    mark(tris[1]);
                }
            }
        }
        for (int32_t t : marked)
            if (longestEdge(mesh, t).length < 1e-5 * size) marks[static_cast<size_t>(t)] = 0;

        const size_t nv0 = mesh.vertices.size();
        const int n = subdivideMarkedWith(mesh, weights, marks, *stars, limit, &splitLog);
        if (n == 0) break;
        stars->update(nv0, nt);
        lookAgain.assign(marked.begin(), marked.end());
        for (const auto& entry : splitLog) lookAgain.push_back(entry.first);
        for (int64_t t = nt; t < triangleCount(mesh); ++t) lookAgain.push_back(static_cast<int32_t>(t));
        splitLog.clear();
        total += n;
    }
    return total;
}
