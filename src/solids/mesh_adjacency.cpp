#include "solids/mesh_adjacency.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "mesh/mesh_query.h"

namespace {

// buildMeshAdjacency, in the memory adj holds already where it is large
// enough. Each vertex's count goes to start[v + 1], whose prefix sums give
// where each vertex's edges begin; start[v] then serves as the place of
// v's next edge while they are written, and ends as start[v + 1] was, so
// one shift puts every start back.
bool fillAdjacency(const TriMesh& mesh, MeshAdjacency& adj) {
    const size_t nv = mesh.vertices.size(), nt = mesh.triangles.size() / 3;
    const int32_t* t = mesh.triangles.data();
    auto inRange = [nv](int32_t a, int32_t b, int32_t c) {
        return a >= 0 && b >= 0 && c >= 0 && static_cast<size_t>(a) < nv && static_cast<size_t>(b) < nv &&
               static_cast<size_t>(c) < nv;
    };
    adj.start.assign(nv + 1, 0);
    bool all = true;
    for (size_t i = 0; i < nt; ++i) {
        const int32_t a = t[3 * i], b = t[3 * i + 1], c = t[3 * i + 2];
        if (!inRange(a, b, c)) {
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
    uint32_t* next = adj.start.data();
    for (size_t i = 0; i < nt; ++i) {
        if (!all && !inRange(t[3 * i], t[3 * i + 1], t[3 * i + 2])) continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[3 * i + k], b = t[3 * i + (k + 1) % 3];
            const uint32_t slot = next[a]++;
            adj.to[slot] = b;
            adj.tri[slot] = static_cast<int32_t>(i);
        }
    }
    for (size_t v = nv; v > 0; --v) adj.start[v] = adj.start[v - 1];
    adj.start[0] = 0;
    return all;
}

}  // namespace

bool buildMeshAdjacency(const TriMesh& mesh, MeshAdjacency& adj) { return fillAdjacency(mesh, adj); }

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

// adjacencyIsClosed's answer for a mesh whose triangles are all in adj.
// Each edge's reverse is looked for from its lower end only: with no
// directed edge twice, each edge running down is then the reverse of at
// most one running up, so all have one exactly when every edge running up
// finds its reverse and there are as many running up as running down.
bool closedAdjacency(const MeshAdjacency& adj) {
    if (adj.to.empty()) return false;
    const uint32_t* start = adj.start.data();
    const int32_t* to = adj.to.data();
    const int32_t nv = static_cast<int32_t>(adj.start.size() - 1);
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
        }
    return up == down;
}

// The facts of mesh, built in the memory of spare (facts no longer kept
// and held nowhere else) where given: a hover over a solid that changes
// again and again then takes no fresh memory for them.
std::shared_ptr<MeshFacts> buildFacts(const TriMesh& mesh, MeshFacts* spare = nullptr) {
    auto f = std::make_shared<MeshFacts>();
    if (spare) MeshFactsMemory::take(*spare, *f);
    f->allInRange = fillAdjacency(mesh, f->adj);
    for (const Vec3& v : mesh.vertices) {
        if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) f->finite = false;
        expandBox(f->box, v);
    }
    f->diagonal = mesh.vertices.empty() ? 0 : boxDiagonal(f->box);
    f->closed = f->allInRange ? closedAdjacency(f->adj) : isClosedMesh(mesh);
    f->seamKeys.clear();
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
    // The mesh asked about longest ago gives its place up now, and its
    // memory to the new entry: its copy of the mesh, and its facts where
    // no caller holds them any more.
    auto oldest = [&store] {
        return std::min_element(store.kept.begin(), store.kept.end(),
                                [](const KeptFacts& a, const KeptFacts& b) { return a.lastUse < b.lastUse; });
    };
    KeptFacts entry;
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        if (store.kept.size() >= kKeptMeshes) {
            const auto given = oldest();
            entry = std::move(*given);
            store.kept.erase(given);
        }
    }
    // Only the store held them (no copy of it is handed out but from the
    // store), so nobody else reads them while their memory is taken over.
    MeshFacts* spare = entry.facts.use_count() == 1 ? const_cast<MeshFacts*>(entry.facts.get()) : nullptr;
    std::shared_ptr<MeshFacts> built = buildFacts(mesh, spare);
    built->kept = true;
    entry.facts = std::move(built);
    entry.mesh = mesh;
    std::shared_ptr<const MeshFacts> facts = entry.facts;
    std::lock_guard<std::mutex> lock(store.mutex);
    // Other threads may have added theirs meanwhile.
    while (store.kept.size() >= kKeptMeshes) store.kept.erase(oldest());
    entry.lastUse = ++store.clock;
    store.kept.push_back(std::move(entry));
    return facts;
}

void MeshFactsMemory::take(MeshFacts& from, MeshFacts& to) {
    to.adj = std::move(from.adj);
    to.seamKeys = std::move(from.seamKeys);
    to.across_ = std::move(from.across_);
    to.across_.clear();
}

const std::vector<int32_t, UnsetOnResize<int32_t>>& MeshFacts::across(const TriMesh& mesh) const {
    std::call_once(acrossOnce_, [&] {
        if (!closed || !allInRange) return;
        // Each edge running up finds its reverse from its lower end, as the
        // closedness walk did, and both get the other's triangle. The
        // corner of a triangle where an edge starts is the one that runs
        // through that edge: in a closed mesh no triangle runs through one
        // directed edge twice.
        const uint32_t* start = adj.start.data();
        const int32_t* to = adj.to.data();
        const int32_t* tri = adj.tri.data();
        const int32_t* corners = mesh.triangles.data();
        auto slotOf = [&](int32_t t, int32_t from, int32_t next) {
            const size_t s = 3 * static_cast<size_t>(t);
            if (corners[s] == from && corners[s + 1] == next) return s;
            return corners[s + 1] == from && corners[s + 2] == next ? s + 1 : s + 2;
        };
        across_.resize(mesh.triangles.size() / 3 * 3);
        const int32_t nv = static_cast<int32_t>(adj.start.size() - 1);
        for (int32_t v = 0; v < nv; ++v)
            for (uint32_t x = start[v]; x < start[v + 1]; ++x) {
                const int32_t w = to[x];
                if (w < v) continue;
                const int32_t f = tri[x];
                if (w == v) {
                    across_[slotOf(f, v, w)] = -1;
                    continue;
                }
                uint32_t y = start[w];
                while (to[y] != v) ++y;
                const int32_t g = tri[y];
                across_[slotOf(f, v, w)] = g == f ? -1 : g;
                across_[slotOf(g, w, v)] = g == f ? -1 : f;
            }
    });
    return across_;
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
            for (size_t i = 0; same && i < kept->met.size(); ++i)
                same = kept->met[i] == seed || joinsWith(kept->met[i], kept->normals[i], true);
            for (size_t i = 0; same && i < kept->rim.size(); ++i)
                same = !joinsWith(kept->rim[i], kept->rimNormals[i], kept->rimValid[i]);
        }
        if (same) return kept->triangles;
    }

    // The triangles met: the region's in a bit per triangle of the mesh
    // (small enough to stay in the cache while the search jumps about) and
    // in the order met, with their unit normals, the rim's with theirs.
    // Each normal is worked out once for the triangles met only, so a face
    // costs what its own triangles cost.
    struct Met {
        int32_t triangle;
        Vec3 normal;
        bool valid;
    };
    std::vector<Met> rim;
    const std::vector<uint64_t>& seams = facts.seamKeys;
    const bool closed = facts.closed && facts.allInRange;
    const int32_t* across = closed ? facts.across(mesh).data() : nullptr;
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
    auto region = std::make_shared<MeshFacts::KeptRegion>();
    region->seed = seed;
    region->met.push_back(seed);
    region->normals.push_back(Vec3{0, 0, 0});
    unitNormal(seed, region->normals.back());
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
        region->met.push_back(o);
        region->normals.push_back(u);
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
            const int32_t o = closed ? across[3 * static_cast<size_t>(cur) + static_cast<size_t>(k)]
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
    // In ascending order, read off the marks over the span the region
    // takes, a word at a time.
    region->triangles.reserve(count);
    for (size_t w = static_cast<size_t>(lowest) >> 6; w <= static_cast<size_t>(highest) >> 6; ++w)
        for (uint64_t bits = visited[w]; bits; bits &= bits - 1)
            region->triangles.push_back(static_cast<int32_t>(64 * w + static_cast<size_t>(__builtin_ctzll(bits))));
    for (const Met& m : rim) {
        region->rim.push_back(m.triangle);
        region->rimNormals.push_back(m.normal);
        region->rimValid.push_back(m.valid ? 1 : 0);
    }
    std::vector<int32_t> out = region->triangles;
    facts.keepRegion(std::move(region));
    return out;
}
