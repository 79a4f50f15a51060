#include "solids/mesh_adjacency.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "mesh/mesh_query.h"

namespace {

// buildMeshAdjacency, and where corners is given, the corner of its
// triangle where each directed edge starts, entry by entry of adj.to.
bool fillAdjacency(const TriMesh& mesh, MeshAdjacency& adj, std::vector<uint8_t, UnsetOnResize<uint8_t>>* corners) {
    const size_t nv = mesh.vertices.size(), nt = mesh.triangles.size() / 3;
    const int32_t* t = mesh.triangles.data();
    adj.start.assign(nv + 1, 0);
    bool all = true;
    std::vector<char> good(nt, 1);
    for (size_t i = 0; i < nt; ++i) {
        const int32_t a = t[3 * i], b = t[3 * i + 1], c = t[3 * i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= nv || static_cast<size_t>(b) >= nv ||
            static_cast<size_t>(c) >= nv) {
            good[i] = 0;
            all = false;
            continue;
        }
        ++adj.start[static_cast<size_t>(a) + 1];
        ++adj.start[static_cast<size_t>(b) + 1];
        ++adj.start[static_cast<size_t>(c) + 1];
    }
    for (size_t v = 0; v < nv; ++v) adj.start[v + 1] += adj.start[v];
    adj.to.resize(adj.start[nv]);
    adj.tri.resize(adj.start[nv]);
    if (corners) corners->resize(adj.start[nv]);
    std::vector<uint32_t> fill(adj.start.begin(), adj.start.end() - 1);
    for (size_t i = 0; i < nt; ++i) {
        if (!good[i]) continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[3 * i + k], b = t[3 * i + (k + 1) % 3];
            const uint32_t slot = fill[static_cast<size_t>(a)]++;
            adj.to[slot] = b;
            adj.tri[slot] = static_cast<int32_t>(i);
            if (corners) (*corners)[slot] = static_cast<uint8_t>(k);
        }
    }
    return all;
}

}  // namespace

bool buildMeshAdjacency(const TriMesh& mesh, MeshAdjacency& adj) { return fillAdjacency(mesh, adj, nullptr); }

bool adjacencyIsClosed(const MeshAdjacency& adj) {
    if (adj.to.empty()) return false;
    const size_t nv = adj.start.size() - 1;
    for (size_t v = 0; v < nv; ++v)
        for (uint32_t x = adj.start[v]; x < adj.start[v + 1]; ++x) {
            const int32_t w = adj.to[x];
            for (uint32_t y = x + 1; y < adj.start[v + 1]; ++y)
                if (adj.to[y] == w) return false;
            bool reverse = false;
            for (uint32_t y = adj.start[static_cast<size_t>(w)]; y < adj.start[static_cast<size_t>(w) + 1] && !reverse; ++y)
                reverse = adj.to[y] == static_cast<int32_t>(v);
            if (!reverse) return false;
        }
    return true;
}

void edgeTriangles(const MeshAdjacency& adj, int32_t a, int32_t b, std::vector<int32_t>& out) {
    out.clear();
    const size_t nv = adj.start.empty() ? 0 : adj.start.size() - 1;
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= nv || static_cast<size_t>(b) >= nv) return;
    for (int32_t from : {a, b}) {
        const int32_t other = from == a ? b : a;
        for (uint32_t x = adj.start[static_cast<size_t>(from)]; x < adj.start[static_cast<size_t>(from) + 1]; ++x)
            if (adj.to[x] == other) out.push_back(adj.tri[x]);
        if (a == b) break;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

int32_t triangleAcross(const MeshAdjacency& adj, int32_t a, int32_t b, int32_t t) {
    const size_t nv = adj.start.empty() ? 0 : adj.start.size() - 1;
    if (a < 0 || b < 0 || a == b || static_cast<size_t>(a) >= nv || static_cast<size_t>(b) >= nv) return -1;
    // The distinct triangles of the edge, as edgeTriangles lists them; more
    // than two already decide the answer.
    int32_t found[2] = {-1, -1};
    int n = 0;
    for (int32_t from : {a, b}) {
        const int32_t other = from == a ? b : a;
        for (uint32_t x = adj.start[static_cast<size_t>(from)]; x < adj.start[static_cast<size_t>(from) + 1]; ++x) {
            if (adj.to[x] != other) continue;
            const int32_t u = adj.tri[x];
            if ((n > 0 && found[0] == u) || (n > 1 && found[1] == u)) continue;
            if (n == 2) return -1;
            found[n++] = u;
        }
    }
    if (n != 2) return -1;
    if (found[0] == t) return found[1];
    return found[1] == t ? found[0] : -1;
}

std::vector<int32_t> flatFaceRegion(const TriMesh& mesh, const MeshAdjacency& adj, int32_t seed, double diagonal) {
    std::vector<int32_t> region;
    const size_t nt = mesh.triangles.size() / 3, nv = mesh.vertices.size();
    if (seed < 0 || static_cast<size_t>(seed) >= nt) return region;
    const int32_t* t = mesh.triangles.data();
    for (int k = 0; k < 3; ++k)
        if (t[3 * seed + k] < 0 || static_cast<size_t>(t[3 * seed + k]) >= nv) return region;
    const Vec3 n = vecNormalize(triangleNormal(mesh, seed));
    const Vec3 ref = mesh.vertices[static_cast<size_t>(t[3 * seed])];
    const double tol = 1e-7 * (diagonal + 1);
    auto key = [](int32_t a, int32_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) | static_cast<uint32_t>(std::max(a, b));
    };
    std::vector<uint64_t> seams;
    for (size_t s = 0; s + 1 < mesh.seams.size(); s += 2) seams.push_back(key(mesh.seams[s], mesh.seams[s + 1]));
    std::sort(seams.begin(), seams.end());

    auto joins = [&](int32_t o) {
        const Vec3 on = triangleNormal(mesh, o);
        const double len = vecLength(on);
        if (!(len >= 1e-300)) return false;
        if (vecDot(on / len, n) < 0.999999) return false;
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(vecDot(mesh.vertices[static_cast<size_t>(t[3 * o + k])] - ref, n)) < tol)) return false;
        return true;
    };
    std::vector<int32_t> stack{seed}, others;
    std::vector<char> visited(nt, 0);
    visited[static_cast<size_t>(seed)] = 1;
    int32_t lowest = seed, highest = seed;
    while (!stack.empty()) {
        const int32_t cur = stack.back();
        stack.pop_back();
        region.push_back(cur);
        lowest = std::min(lowest, cur);
        highest = std::max(highest, cur);
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[3 * cur + k], b = t[3 * cur + (k + 1) % 3];
            if (!seams.empty() && std::binary_search(seams.begin(), seams.end(), key(a, b))) continue;
            auto reach = [&](int32_t o) {
                if (visited[static_cast<size_t>(o)] || !joins(o)) return;
                visited[static_cast<size_t>(o)] = 1;
                stack.push_back(o);
            };
            // Most edges have the triangle itself and one other.
            const int32_t o = triangleAcross(adj, a, b, cur);
            if (o >= 0) {
                reach(o);
                continue;
            }
            edgeTriangles(adj, a, b, others);
            for (int32_t x : others) reach(x);
        }
    }
    // In ascending order: read off the marks over the span the region
    // takes where the region fills much of it (cheaper than sorting), else
    // sorted.
    if (static_cast<size_t>(highest - lowest) <= 16 * region.size()) {
        region.clear();
        for (int32_t o = lowest; o <= highest; ++o)
            if (visited[static_cast<size_t>(o)]) region.push_back(o);
    } else {
        std::sort(region.begin(), region.end());
    }
    return region;
}

namespace {

// Meshes with fewer triangles are not kept: their facts take less time to
// build than a kept mesh takes to be compared.
constexpr size_t kKeptFrom = 4096;
// The meshes kept at once, the ones asked about last.
constexpr size_t kKeptMeshes = 3;

struct KeptFacts {
    TriMesh mesh;  // a copy of the mesh the facts were built from
    std::shared_ptr<const MeshFacts> facts;
    uint64_t lastUse = 0;
};

struct FactsStore {
    std::mutex mutex;
    std::vector<KeptFacts> kept;
    uint64_t clock = 0;
};

FactsStore& factsStore() {
    static FactsStore store;
    return store;
}

template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Vertices first: an edit that keeps the triangles (a move) changes them,
// often from the first on.
bool sameMesh(const TriMesh& a, const TriMesh& b) {
    return sameBytes(a.vertices, b.vertices) && sameBytes(a.triangles, b.triangles) && sameBytes(a.seams, b.seams);
}

uint64_t undirectedKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) | static_cast<uint32_t>(std::max(a, b));
}

// adjacencyIsClosed's answer for a mesh whose triangles are all in adj; a
// closed mesh gets across filled (see MeshFacts), corners telling where in
// its triangle each entry of adj.to starts. Each edge's reverse is looked
// for from its lower end only: with no directed edge twice, each edge
// running down is then the reverse of at most one running up, so all have
// one exactly when every edge running up finds its reverse and there are as
// many running up as running down.
bool closedWithAcross(const MeshAdjacency& adj, const std::vector<uint8_t, UnsetOnResize<uint8_t>>& corners,
                      std::vector<int32_t, UnsetOnResize<int32_t>>& across) {
    if (adj.to.empty()) return false;
    const uint32_t* start = adj.start.data();
    const int32_t* to = adj.to.data();
    const int32_t* tri = adj.tri.data();
    const uint8_t* corner = corners.data();
    const int32_t nv = static_cast<int32_t>(adj.start.size() - 1);
    across.resize(adj.to.size());
    auto slotOf = [&](uint32_t x) { return 3 * static_cast<size_t>(tri[x]) + corner[x]; };
    size_t up = 0, down = 0;
    for (int32_t v = 0; v < nv; ++v)
        for (uint32_t x = start[v]; x < start[v + 1]; ++x) {
            const int32_t w = to[x];
            for (uint32_t y = x + 1; y < start[v + 1]; ++y)
                if (to[y] == w) return false;
            if (w > v) {
                ++up;
            } else if (w < v) {
                ++down;
                continue;
            }
            uint32_t y = start[w];
            while (y < start[w + 1] && to[y] != v) ++y;
            if (y == start[w + 1]) return false;
            if (w == v) {
                across[slotOf(x)] = -1;
                continue;
            }
            const int32_t f = tri[x], g = tri[y];
            across[slotOf(x)] = g == f ? -1 : g;
            across[slotOf(y)] = g == f ? -1 : f;
        }
    return up == down;
}

std::shared_ptr<MeshFacts> buildFacts(const TriMesh& mesh) {
    auto f = std::make_shared<MeshFacts>();
    std::vector<uint8_t, UnsetOnResize<uint8_t>> corners;
    f->allInRange = fillAdjacency(mesh, f->adj, &corners);
    for (const Vec3& v : mesh.vertices) {
        if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) f->finite = false;
        expandBox(f->box, v);
    }
    f->diagonal = mesh.vertices.empty() ? 0 : boxDiagonal(f->box);
    f->closed = f->allInRange ? closedWithAcross(f->adj, corners, f->across) : isClosedMesh(mesh);
    if (!f->closed) f->across.clear();
    for (size_t s = 0; s + 1 < mesh.seams.size(); s += 2) f->seamKeys.push_back(undirectedKey(mesh.seams[s], mesh.seams[s + 1]));
    std::sort(f->seamKeys.begin(), f->seamKeys.end());
    return f;
}

bool cornersInRange(const TriMesh& mesh, size_t t) {
    const size_t nv = mesh.vertices.size();
    for (int k = 0; k < 3; ++k) {
        const int32_t v = mesh.triangles[3 * t + k];
        if (v < 0 || static_cast<size_t>(v) >= nv) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const MeshFacts> meshFacts(const TriMesh& mesh) {
    if (mesh.triangles.size() / 3 < kKeptFrom) return buildFacts(mesh);
    FactsStore& store = factsStore();
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        // The mesh asked about last first: a hover asks of one mesh again
        // and again.
        std::sort(store.kept.begin(), store.kept.end(),
                  [](const KeptFacts& a, const KeptFacts& b) { return a.lastUse > b.lastUse; });
        for (KeptFacts& k : store.kept)
            if (sameMesh(k.mesh, mesh)) {
                k.lastUse = ++store.clock;
                return k.facts;
            }
    }
    std::shared_ptr<MeshFacts> built = buildFacts(mesh);
    built->kept = true;
    std::shared_ptr<const MeshFacts> facts = std::move(built);
    KeptFacts entry{mesh, facts, 0};
    std::lock_guard<std::mutex> lock(store.mutex);
    if (store.kept.size() >= kKeptMeshes) {
        auto oldest = std::min_element(store.kept.begin(), store.kept.end(),
                                       [](const KeptFacts& a, const KeptFacts& b) { return a.lastUse < b.lastUse; });
        store.kept.erase(oldest);
    }
    entry.lastUse = ++store.clock;
    store.kept.push_back(std::move(entry));
    return facts;
}

namespace {
// The face regions kept for one mesh.
constexpr size_t kKeptRegions = 8;
}  // namespace

std::shared_ptr<const MeshFacts::KeptRegion> MeshFacts::regionHolding(int32_t t) const {
    std::lock_guard<std::mutex> lock(regionsMutex_);
    for (size_t i = regions_.size(); i-- > 0;)
        if (std::binary_search(regions_[i]->triangles.begin(), regions_[i]->triangles.end(), t)) return regions_[i];
    return nullptr;
}

void MeshFacts::keepRegion(std::shared_ptr<const KeptRegion> region) const {
    std::lock_guard<std::mutex> lock(regionsMutex_);
    if (regions_.size() >= kKeptRegions) regions_.erase(regions_.begin());
    regions_.push_back(std::move(region));
}

std::vector<int32_t> flatFaceRegion(const TriMesh& mesh, const MeshFacts& facts, int32_t seed) {
    if (!facts.kept) return flatFaceRegion(mesh, facts.adj, seed, facts.diagonal);
    const size_t nt = mesh.triangles.size() / 3;
    if (seed < 0 || static_cast<size_t>(seed) >= nt || !cornersInRange(mesh, static_cast<size_t>(seed))) return {};
    const int32_t* t = mesh.triangles.data();
    const Vec3 n = vecNormalize(triangleNormal(mesh, seed));
    const Vec3 ref = mesh.vertices[static_cast<size_t>(t[3 * seed])];
    const double tol = 1e-7 * (facts.diagonal + 1);
    // Whether triangle o, of unit normal on (valid: it has one), belongs to
    // the seed's face: its normal near the seed's and its corners on the
    // seed's plane.
    auto joinsWith = [&](int32_t o, Vec3 on, bool valid) {
        if (!valid || vecDot(on, n) < 0.999999) return false;
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(vecDot(mesh.vertices[static_cast<size_t>(t[3 * o + k])] - ref, n)) < tol)) return false;
        return true;
    };

    // A kept region that holds the seed is the seed's own region when every
    // other triangle of it joins the seed and none of its rim does: it is
    // connected across edges that are no seams, so a search from the seed
    // would reach all of it and stop at its rim. The region keeps the unit
    // normals it met, so this costs no normal worked out again.
    if (const std::shared_ptr<const MeshFacts::KeptRegion> kept = facts.regionHolding(seed)) {
        bool same = kept->seed == seed;
        if (!same) {
            same = true;
            for (size_t i = 0; same && i < kept->triangles.size(); ++i)
                same = kept->triangles[i] == seed || joinsWith(kept->triangles[i], kept->normals[i], true);
            for (size_t i = 0; same && i < kept->rim.size(); ++i)
                same = !joinsWith(kept->rim[i], kept->rimNormals[i], kept->rimValid[i]);
        }
        if (same) return kept->triangles;
    }

    // The triangles met: the region's in a bit per triangle of the mesh
    // (small enough to stay in the cache while the search jumps about),
    // the rim's with their unit normals. Each normal is worked out for the
    // triangles met only, so a face costs what its own triangles cost.
    struct Met {
        int32_t triangle;
        Vec3 normal;
        bool valid;
    };
    std::vector<Met> rim;
    const std::vector<uint64_t>& seams = facts.seamKeys;
    const bool closed = facts.closed && facts.allInRange;
    std::vector<int32_t> stack{seed}, others;
    std::vector<uint64_t> visited(nt / 64 + 1, 0);
    auto seen = [&](int32_t o) { return (visited[static_cast<size_t>(o) >> 6] >> (o & 63)) & 1; };
    auto mark = [&](int32_t o) { visited[static_cast<size_t>(o) >> 6] |= uint64_t{1} << (o & 63); };
    mark(seed);
    size_t count = 1;
    // The lowest and highest triangle of the region.
    int32_t lowest = seed, highest = seed;
    auto unitNormal = [&](int32_t o, Vec3& u) {
        const Vec3 on = triangleNormal(mesh, o);
        const double len = vecLength(on);
        if (!(len >= 1e-300)) return false;
        u = on / len;
        return true;
    };
    auto reach = [&](int32_t o) {
        if (seen(o)) return;
        Vec3 u{0, 0, 0};
        const bool valid = unitNormal(o, u);
        if (!joinsWith(o, u, valid)) {
            rim.push_back({o, u, valid});
            return;
        }
        mark(o);
        ++count;
        lowest = std::min(lowest, o);
        highest = std::max(highest, o);
        stack.push_back(o);
    };
    while (!stack.empty()) {
        const int32_t cur = stack.back();
        stack.pop_back();
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[3 * cur + k], b = t[3 * cur + (k + 1) % 3];
            if (!seams.empty() && std::binary_search(seams.begin(), seams.end(), undirectedKey(a, b))) continue;
            const int32_t o = closed ? facts.across[3 * static_cast<size_t>(cur) + static_cast<size_t>(k)]
                                     : triangleAcross(facts.adj, a, b, cur);
            if (o >= 0) {
                reach(o);
                continue;
            }
            edgeTriangles(facts.adj, a, b, others);
            for (int32_t x : others) reach(x);
        }
    }
    auto byTriangle = [](const Met& x, const Met& y) { return x.triangle < y.triangle; };
    std::sort(rim.begin(), rim.end(), byTriangle);
    rim.erase(std::unique(rim.begin(), rim.end(), [](const Met& x, const Met& y) { return x.triangle == y.triangle; }),
              rim.end());
    auto region = std::make_shared<MeshFacts::KeptRegion>();
    region->seed = seed;
    // In ascending order, read off the marks over the span the region
    // takes, a word at a time; the normals worked out again in that order
    // (the same numbers as in the search, found in memory order).
    region->triangles.reserve(count);
    for (size_t w = static_cast<size_t>(lowest) >> 6; w <= static_cast<size_t>(highest) >> 6; ++w)
        for (uint64_t bits = visited[w]; bits; bits &= bits - 1)
            region->triangles.push_back(static_cast<int32_t>(64 * w + static_cast<size_t>(__builtin_ctzll(bits))));
    region->normals.resize(count, Vec3{0, 0, 0});
    for (size_t i = 0; i < count; ++i) unitNormal(region->triangles[i], region->normals[i]);
    for (const Met& m : rim) {
        region->rim.push_back(m.triangle);
        region->rimNormals.push_back(m.normal);
        region->rimValid.push_back(m.valid ? 1 : 0);
    }
    std::vector<int32_t> out = region->triangles;
    facts.keepRegion(std::move(region));
    return out;
}
