#include "mesh/manifold_weld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct CellKey {
    int64_t x = 0, y = 0, z = 0;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

uint64_t cellHash(const CellKey& c) {
    uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h ^ (h >> 29);
}

// Occupied grid cells, each with the first of a chain of vertices, in one
// open-addressed table sized for the vertex count up front: a mesh of
// hundreds of thousands of vertices is hashed without an allocation per
// cell. A slot keeps the chain's first vertex and a tag of the cell's hash,
// not the cell itself: the first vertex lies in the cell, so its cell is
// worked out again where the tags agree. The table stays small enough for
// the many lookups of empty neighbour cells to stay in the cache.
template <class CellOf>
class CellTable {
public:
    CellTable(size_t vertices, const std::vector<Vec3>& points, CellOf cellOf)
        : points_(points), cellOf_(cellOf) {
        size_t size = 16;
        while (size < 2 * vertices + 16) size *= 2;
        slots_.assign(size, Slot{});
        mask_ = size - 1;
    }
    // The first vertex of the cell; −1 when the cell holds none.
    int32_t head(const CellKey& c) const {
        const uint64_t h = cellHash(c);
        const uint32_t tag = uint32_t(h >> 32);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.head < 0) return -1;
            if (s.tag == tag && cellOf_(points_[size_t(s.head)]) == c) return s.head;
        }
    }
    // Puts v at the front of the cell's chain; next[v] takes the former head.
    void add(const CellKey& c, int32_t v, std::vector<int32_t>& next) {
        const uint64_t h = cellHash(c);
        const uint32_t tag = uint32_t(h >> 32);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.head < 0) {
                s = {v, tag};
                next[size_t(v)] = -1;
                return;
            }
            if (s.tag == tag && cellOf_(points_[size_t(s.head)]) == c) {
                next[size_t(v)] = s.head;
                s.head = v;
                return;
            }
        }
    }

private:
    struct Slot {
        int32_t head = -1;
        uint32_t tag = 0;
    };
    const std::vector<Vec3>& points_;
    CellOf cellOf_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

// The grid cell of a coordinate, clamped so that a neighbour step never
// overflows.
int64_t cellCoord(double c, double size) {
    const double q = std::floor(c / size);
    if (!(q > -4e18)) return int64_t(-4e18);
    if (q > 4e18) return int64_t(4e18);
    return int64_t(q);
}

// The bits of a coordinate, −0 read as 0, for exact matching.
int64_t exactCoord(double c) {
    if (c == 0) c = 0;
    int64_t bits = 0;
    std::memcpy(&bits, &c, sizeof bits);
    return bits;
}

bool finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The finite vertices that may lie within tol of another (0: that may
// coincide with another), ascending; at least every vertex that does. Sorted
// by the sum of their coordinates, two points within tol differ in it by at
// most 3·tol and some rounding, so only near neighbours in that order are
// measured. Every finite vertex when too many come that near in the sum (a
// mesh lying in one plane x + y + z = c), so the cost stays bounded.
std::vector<int32_t> mayJoinAnother(const std::vector<Vec3>& vertices, double tol) {
    std::vector<std::pair<double, int32_t>> order;
    order.reserve(vertices.size());
    double largest = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3& p = vertices[i];
        if (!finite(p)) continue;
        order.push_back({p.x + p.y + p.z, int32_t(i)});
        largest = std::max(largest, std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z));
    }
    std::sort(order.begin(), order.end());
    const double window = 3.001 * tol + 1e-14 * largest;
    const double near = tol * (1 + 1e-9);
    const size_t budget = 32 * order.size() + 1024;
    size_t measured = 0;
    std::vector<uint8_t> flagged(vertices.size(), 0);
    for (size_t i = 0; i < order.size() && measured <= budget; ++i)
        for (size_t j = i + 1; j < order.size() && order[j].first - order[i].first <= window; ++j) {
            if (++measured > budget) break;
            const int32_t a = order[i].second, b = order[j].second;
            if (vecDistance(vertices[size_t(a)], vertices[size_t(b)]) <= near) flagged[size_t(a)] = flagged[size_t(b)] = 1;
        }
    std::vector<int32_t> out;
    for (size_t i = 0; i < vertices.size(); ++i)
        if (measured > budget ? finite(vertices[i]) : flagged[i] != 0) out.push_back(int32_t(i));
    return out;
}

// For each vertex, an earlier vertex within tol that is itself no copy
// (itself when there is none); vertices that are not finite stay apart.
// Only the vertices that may join another take part: the others are
// never within tol of a vertex, so leaving them out of the cells changes
// no vertex's find.
std::vector<int32_t> firstWithinTolerance(const std::vector<Vec3>& vertices, double tol) {
    const bool exact = !(tol > 0);
    const int reach = exact ? 0 : 1;
    auto cellOf = [&](const Vec3& p) {
        if (exact) return CellKey{exactCoord(p.x), exactCoord(p.y), exactCoord(p.z)};
        return CellKey{cellCoord(p.x, tol), cellCoord(p.y, tol), cellCoord(p.z, tol)};
    };
    std::vector<int32_t> rep(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) rep[i] = int32_t(i);
    const std::vector<int32_t> candidates = mayJoinAnother(vertices, exact ? 0.0 : tol);
    if (candidates.empty()) return rep;
    std::vector<int32_t> next(vertices.size(), -1);
    CellTable cells(candidates.size(), vertices, cellOf);
    for (const int32_t i : candidates) {
        const Vec3& p = vertices[size_t(i)];
        const CellKey c = cellOf(p);
        int32_t found = -1;
        for (int dx = -reach; dx <= reach && found < 0; ++dx)
            for (int dy = -reach; dy <= reach && found < 0; ++dy)
                for (int dz = -reach; dz <= reach && found < 0; ++dz) {
                    for (int32_t w = cells.head({c.x + dx, c.y + dy, c.z + dz}); w >= 0; w = next[size_t(w)]) {
                        const Vec3& q = vertices[size_t(w)];
                        if (exact ? q == p : vecDistance(q, p) <= tol) {
                            found = w;
                            break;
                        }
                    }
                }
        if (found >= 0)
            rep[size_t(i)] = found;
        else
            cells.add(c, i, next);
    }
    return rep;
}

class ManifoldJoiner {
public:
    ManifoldJoiner(const TriMesh& mesh, std::vector<int32_t>& rep) : mesh_(mesh), rep_(rep) {
        const size_t nv = mesh.vertices.size();
        const size_t nt = mesh.triangles.size() / 3;
        // The triangles around each vertex, in compressed rows: each row's
        // count, the running sums (each row's end), and the rows filled
        // from their ends, from the last triangle down, which leaves every
        // row ascending and its start in place.
        start_.assign(nv + 1, 0);
        for (size_t t = 0; t < nt; ++t)
            if (valid(t))
                for (int k = 0; k < 3; ++k) ++start_[size_t(mesh.triangles[t * 3 + size_t(k)])];
        for (size_t v = 0; v < nv; ++v) start_[v + 1] += start_[v];
        around_.resize(start_[nv]);
        for (size_t t = nt; t-- > 0;)
            if (valid(t))
                for (int k = 3; k-- > 0;) around_[--start_[size_t(mesh.triangles[t * 3 + size_t(k)])]] = int32_t(t);
    }

    // The representatives at the ends of edges that more than two triangles
    // share under the current joins (every vertex refers to a
    // representative that refers to itself). Each edge is counted at its
    // smaller end, over the triangles around that end's copies: a triangle
    // that does not collapse has one corner among them and meets each other
    // representative at most once.
    std::vector<int32_t> endsOfCrowdedEdges() const {
        const size_t nv = start_.size() - 1;
        std::vector<int32_t> copyStart(nv + 1, 0), copies;
        for (size_t v = 0; v < nv; ++v)
            if (rep_[v] != int32_t(v)) ++copyStart[size_t(rep_[v]) + 1];
        for (size_t v = 0; v < nv; ++v) copyStart[v + 1] += copyStart[v];
        copies.resize(size_t(copyStart[nv]));
        std::vector<int32_t> fill(copyStart.begin(), copyStart.end() - 1);
        for (size_t v = 0; v < nv; ++v)
            if (rep_[v] != int32_t(v)) copies[size_t(fill[size_t(rep_[v])]++)] = int32_t(v);

        std::vector<int32_t> ends, others;
        for (size_t r = 0; r < nv; ++r) {
            if (rep_[r] != int32_t(r)) continue;
            others.clear();
            auto collect = [&](size_t v) {
                for (size_t i = start_[v]; i < start_[v + 1]; ++i) {
                    int32_t c[3];
                    if (!corners(around_[i], c)) continue;
                    for (int k = 0; k < 3; ++k)
                        if (c[k] > int32_t(r)) others.push_back(c[k]);
                }
            };
            collect(r);
            for (int32_t i = copyStart[r]; i < copyStart[r + 1]; ++i) collect(size_t(copies[size_t(i)]));
            std::sort(others.begin(), others.end());
            for (size_t i = 0; i < others.size();) {
                size_t j = i;
                while (j < others.size() && others[j] == others[i]) ++j;
                if (j - i > 2) {
                    ends.push_back(int32_t(r));
                    ends.push_back(others[i]);
                }
                i = j;
            }
        }
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        return ends;
    }

    // Joins m to the group of representative g when they meet along an edge
    // (they have a neighbour in common) and no edge that one of m's
    // triangles is on would then carry more than two triangles.
    bool tryJoin(int32_t m, int32_t g, const std::vector<int32_t>& groupMembers) {
        rep_[size_t(m)] = g;
        std::vector<std::pair<int32_t, int>> uses;  // other end, 1 when the use is one of m's triangles
        auto collect = [&](int32_t v, int fromM) {
            for (size_t i = start_[size_t(v)]; i < start_[size_t(v) + 1]; ++i) {
                int32_t c[3];
                if (!corners(around_[i], c)) continue;
                for (int k = 0; k < 3; ++k)
                    if (c[k] == g) {
                        uses.emplace_back(c[(k + 1) % 3], fromM);
                        uses.emplace_back(c[(k + 2) % 3], fromM);
                    }
            }
        };
        for (int32_t v : groupMembers) collect(v, 0);
        collect(m, 1);
        std::sort(uses.begin(), uses.end());
        bool meet = false;
        for (size_t i = 0; i < uses.size();) {
            size_t j = i;
            bool fromM = false, fromGroup = false;
            for (; j < uses.size() && uses[j].first == uses[i].first; ++j)
                (uses[j].second != 0 ? fromM : fromGroup) = true;
            if (j - i > 2 && fromM) {
                rep_[size_t(m)] = m;
                return false;
            }
            meet = meet || (fromM && fromGroup);
            i = j;
        }
        if (!meet) rep_[size_t(m)] = m;
        return meet;
    }

private:
    bool valid(size_t t) const {
        const size_t nv = mesh_.vertices.size();
        for (int k = 0; k < 3; ++k) {
            const int32_t i = mesh_.triangles[t * 3 + size_t(k)];
            if (i < 0 || size_t(i) >= nv) return false;
        }
        return true;
    }
    // The joined corners of a triangle; false when two of them coincide.
    bool corners(int32_t t, int32_t c[3]) const {
        for (int k = 0; k < 3; ++k) c[k] = rep_[size_t(mesh_.triangles[size_t(t) * 3 + size_t(k)])];
        return c[0] != c[1] && c[1] != c[2] && c[0] != c[2];
    }

    const TriMesh& mesh_;
    std::vector<int32_t>& rep_;
    std::vector<size_t> start_;
    std::vector<int32_t> around_;
};

// Whether no vertex joins another, every triangle is whole, in range and
// has three distinct corners, and every vertex is used.
bool nothingToRemap(const TriMesh& mesh, const std::vector<int32_t>& rep) {
    const size_t nv = mesh.vertices.size();
    if (mesh.triangles.size() % 3 != 0) return false;
    for (size_t v = 0; v < nv; ++v)
        if (rep[v] != int32_t(v)) return false;
    std::vector<uint8_t> used(nv, 0);
    for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
        const int32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || size_t(a) >= nv || size_t(b) >= nv || size_t(c) >= nv) return false;
        if (a == b || b == c || a == c) return false;
        used[size_t(a)] = used[size_t(b)] = used[size_t(c)] = 1;
    }
    return std::find(used.begin(), used.end(), uint8_t(0)) == used.end();
}

}  // namespace

int weldKeepingEdgesManifold(TriMesh& mesh, double tol) {
    const size_t nv = mesh.vertices.size();
    std::vector<int32_t> rep = firstWithinTolerance(mesh.vertices, tol);
    // Where no vertex joins another, no join can crowd an edge, and every
    // place has one copy: there is nothing for the joiner to take apart or
    // join again, so its lists of the whole mesh are not made.
    bool joins = false;
    for (size_t v = 0; v < nv && !joins; ++v) joins = rep[v] != int32_t(v);
    if (joins) {
        ManifoldJoiner joiner(mesh, rep);

        // Where the plain weld crowds an edge, the copies of each place at its
        // ends are taken apart and joined again one by one.
        const std::vector<int32_t> crowded = joiner.endsOfCrowdedEdges();
        if (!crowded.empty()) {
            std::vector<uint8_t> redo(nv, 0);
            for (int32_t r : crowded) redo[size_t(r)] = 1;
            std::vector<std::vector<int32_t>> places;  // the copies of each place, ascending
            std::vector<int32_t> placeOf(nv, -1);
            for (size_t v = 0; v < nv; ++v) {
                const int32_t r = rep[v];
                if (!redo[size_t(r)]) continue;
                if (placeOf[size_t(r)] < 0) {
                    placeOf[size_t(r)] = int32_t(places.size());
                    places.emplace_back();
                }
                places[size_t(placeOf[size_t(r)])].push_back(int32_t(v));
            }
            for (const auto& copies : places)
                for (int32_t v : copies) rep[size_t(v)] = v;
            for (const auto& copies : places) {
                std::vector<std::vector<int32_t>> groups;
                for (int32_t v : copies) {
                    bool joined = false;
                    for (auto& group : groups)
                        if (joiner.tryJoin(v, group.front(), group)) {
                            group.push_back(v);
                            joined = true;
                            break;
                        }
                    if (!joined) groups.push_back({v});
                }
            }
        }
    }

    // A mesh with nothing to join, drop or number again (one welded
    // before) keeps its lists; only its seams are looked over.
    if (nothingToRemap(mesh, rep)) {
        std::vector<int32_t> seams;
        for (size_t s = 0; s + 1 < mesh.seams.size(); s += 2) {
            const int32_t a = mesh.seams[s], b = mesh.seams[s + 1];
            if (a < 0 || b < 0 || size_t(a) >= nv || size_t(b) >= nv || a == b) continue;
            seams.insert(seams.end(), {a, b});
        }
        mesh.seams = std::move(seams);
        return 0;
    }

    // Remap the triangles, drop collapsed ones, and number the vertices
    // still in use in their former order.
    std::vector<int32_t> triangles;
    triangles.reserve(mesh.triangles.size());
    std::vector<uint8_t> used(nv, 0);
    const size_t nt = mesh.triangles.size() / 3;
    for (size_t t = 0; t < nt; ++t) {
        int32_t c[3];
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            const int32_t i = mesh.triangles[t * 3 + size_t(k)];
            ok = i >= 0 && size_t(i) < nv;
            if (ok) c[k] = rep[size_t(i)];
        }
        if (!ok || c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
        triangles.insert(triangles.end(), {c[0], c[1], c[2]});
        used[size_t(c[0])] = used[size_t(c[1])] = used[size_t(c[2])] = 1;
    }
    std::vector<int32_t> newIndex(nv, -1);
    std::vector<Vec3> vertices;
    for (size_t v = 0; v < nv; ++v)
        if (used[v]) {
            newIndex[v] = int32_t(vertices.size());
            vertices.push_back(mesh.vertices[v]);
        }
    for (int32_t& i : triangles) i = newIndex[size_t(i)];
    int joined = 0;
    for (size_t v = 0; v < nv; ++v)
        if (rep[v] != int32_t(v) && used[size_t(rep[v])]) ++joined;

    std::vector<int32_t> seams;
    for (size_t s = 0; s + 1 < mesh.seams.size(); s += 2) {
        const int32_t s0 = mesh.seams[s], s1 = mesh.seams[s + 1];
        if (s0 < 0 || s1 < 0 || size_t(s0) >= nv || size_t(s1) >= nv) continue;
        const int32_t a = newIndex[size_t(rep[size_t(s0)])], b = newIndex[size_t(rep[size_t(s1)])];
        if (a < 0 || b < 0 || a == b) continue;
        seams.insert(seams.end(), {a, b});
    }
    mesh.vertices = std::move(vertices);
    mesh.triangles = std::move(triangles);
    mesh.seams = std::move(seams);
    return joined;
}
