#include "model/trimesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <tuple>

#include "model/spatial_hash.h"

namespace {

bool validTriangle(const TriMesh& m, size_t t) {
    const size_t nv = m.vertices.size();
    for (int k = 0; k < 3; ++k) {
        int32_t i = m.triangles[t + k];
        if (i < 0 || static_cast<size_t>(i) >= nv) return false;
    }
    return true;
}

struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell&) const = default;
};

int64_t cellCoord(double c, double tol) {
    double f = std::floor(c / tol);
    if (std::isnan(f)) return 0;
    if (f > 4e18) return static_cast<int64_t>(4e18);
    if (f < -4e18) return static_cast<int64_t>(-4e18);
    return static_cast<int64_t>(f);
}

// For exact matching the cell is the coordinate itself; -0 and +0 are equal
// coordinates, so they must share a cell.
int64_t exactCoord(double c) {
    if (c == 0) c = 0;
    return std::bit_cast<int64_t>(c);
}

// Open-addressing map from a cell to the chain of welded vertices in it
// (in insertion order). Sized once for the worst case, so it never rehashes.
class CellMap {
public:
    // Room for the given number of cells from the start: growing the table
    // step by step would move every slot at each step.
    explicit CellMap(size_t cells) { resize(std::max<size_t>(1024, std::bit_ceil(2 * cells + 1))); }

    // Head of the chain of cell c, or -1.
    int32_t find(const Cell& c) const {
        uint64_t h = hash(c);
        size_t f = static_cast<size_t>(h >> 20) & filterMask_;
        if (!(filter_[f >> 6] >> (f & 63) & 1)) return -1;
        for (size_t i = static_cast<size_t>(h) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.head < 0) return -1;
            if (s.cell == c) return s.head;
        }
    }

    // Adds welded vertex w at the end of cell c's chain.
    void add(const Cell& c, int32_t w, std::vector<int32_t>& next) {
        Slot& s = slotFor(c);
        if (s.head < 0) {
            s.cell = c;
            s.head = s.tail = w;
            // Keep the table at most half full; the chains live in `next` and
            // in the slots themselves, so they survive the move.
            if (++used_ * 2 > slots_.size()) resize(slots_.size() * 2);
            return;
        }
        next[s.tail] = w;
        s.tail = w;
    }

private:
    struct Slot {
        Cell cell{0, 0, 0};
        int32_t head = -1, tail = -1;
    };

    Slot& slotFor(const Cell& c) {
        uint64_t h = hash(c);
        size_t f = static_cast<size_t>(h >> 20) & filterMask_;
        filter_[f >> 6] |= uint64_t{1} << (f & 63);
        for (size_t i = static_cast<size_t>(h) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.head < 0 || s.cell == c) return s;
        }
    }

    void resize(size_t cap) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(cap, Slot{});
        mask_ = cap - 1;
        // Most neighbour cells are empty: a bit filter (16 bits per slot, a
        // sixteenth of the table's size) answers those without touching the table.
        filter_.assign(cap * 16 / 64, 0);
        filterMask_ = cap * 16 - 1;
        for (const Slot& s : old)
            if (s.head >= 0) slotFor(s.cell) = s;
    }

    static uint64_t hash(const Cell& c) { return spatialCellHash(c.x, c.y, c.z); }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
    std::vector<uint64_t> filter_;
    size_t filterMask_ = 0;
};

// LSD radix sort with 11-bit digits; digits that every key shares are skipped,
// so small vertex counts cost few passes. Far faster than a comparison sort
// on the millions of edge keys of a large mesh.
void radixSort(std::vector<uint64_t>& keys, std::vector<uint64_t>& tmp) {
    constexpr int kBits = 11, kPasses = 6, kBuckets = 1 << kBits;
    const size_t n = keys.size();
    if (n < 256) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<size_t> hist(kPasses * kBuckets, 0);
    for (uint64_t k : keys)
        for (int p = 0; p < kPasses; ++p) ++hist[p * kBuckets + ((k >> (p * kBits)) & (kBuckets - 1))];
    tmp.resize(n);
    for (int p = 0; p < kPasses; ++p) {
        size_t* h = &hist[p * kBuckets];
        if (h[(keys[0] >> (p * kBits)) & (kBuckets - 1)] == n) continue;
        size_t sum = 0;
        for (int b = 0; b < kBuckets; ++b) {
            size_t c = h[b];
            h[b] = sum;
            sum += c;
        }
        for (uint64_t k : keys) tmp[h[(k >> (p * kBits)) & (kBuckets - 1)]++] = k;
        keys.swap(tmp);
    }
}

}  // namespace

double meshVolume(const TriMesh& mesh) {
    // Summed about one of the mesh's own corners rather than the world
    // origin: the same value for a closed mesh, but for a small solid far
    // from the origin the products of large coordinates would cancel and
    // leave only rounding noise (even the sign).
    // The cross product is spelt out (vecCross's operations in its order,
    // so the same value) so that the pass inlines it.
    double s = 0;
    const Vec3* v = mesh.vertices.data();
    const int32_t* tri = mesh.triangles.data();
    const size_t nv = mesh.vertices.size();
    bool haveOrigin = false;
    Vec3 o{};
    const size_t n = mesh.triangles.size() / 3 * 3;
    for (size_t t = 0; t < n; t += 3) {
        const int32_t i = tri[t], j = tri[t + 1], k = tri[t + 2];
        auto bad = [nv](int32_t x) { return x < 0 || static_cast<size_t>(x) >= nv; };
        if (bad(i) || bad(j) || bad(k)) continue;
        if (!haveOrigin) {
            o = v[i];
            haveOrigin = true;
        }
        const Vec3 a = v[i] - o, b = v[j] - o, c = v[k] - o;
        const Vec3 bc{b.y * c.z - b.z * c.y, b.z * c.x - b.x * c.z, b.x * c.y - b.y * c.x};
        s += vecDot(a, bc);
    }
    return s / 6.0;
}

void appendMesh(TriMesh& mesh, const TriMesh& other) {
    const int32_t base = static_cast<int32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), other.vertices.begin(), other.vertices.end());
    mesh.triangles.reserve(mesh.triangles.size() + other.triangles.size());
    for (int32_t i : other.triangles) mesh.triangles.push_back(i + base);
}

// How many weld tolerances one cell of the weld spans: a vertex is looked
// for in the cells its tolerance reaches, which are its own alone unless it
// lies within the tolerance of a cell's side.
constexpr double kWeldCellSpan = 1024;

void weldVertices(TriMesh& mesh, double tol) {
    const size_t nv = mesh.vertices.size();
    const bool exact = !(tol > 0);
    const double span = exact ? 1 : tol * kWeldCellSpan;

    auto cellOf = [&](const Vec3& p) -> Cell {
        if (exact) return {exactCoord(p.x), exactCoord(p.y), exactCoord(p.z)};
        return {cellCoord(p.x, span), cellCoord(p.y, span), cellCoord(p.z, span)};
    };
    auto close = [&](const Vec3& a, const Vec3& b) {
        return exact ? a == b : vecDistance(a, b) <= tol;
    };

    // Representative (index into welded) of every old vertex.
    std::vector<int32_t> rep(nv);
    std::vector<Vec3> welded;
    std::vector<int32_t> next;
    welded.reserve(nv);
    next.reserve(nv);
    CellMap cells(nv);
    for (size_t i = 0; i < nv; ++i) {
        const Vec3& p = mesh.vertices[i];
        const Cell c = cellOf(p);
        int32_t found = -1;
        if (exact) {
            for (int32_t w = cells.find(c); w >= 0; w = next[w])
                if (close(welded[w], p)) {
                    found = w;
                    break;
                }
        } else {
            // Of the vertices within tol, the one met first by a search of
            // the cells of tol a side around p's (lowest offset first, in
            // the order of x, y, z, then the earliest): the same choice
            // whatever cells the search goes through.
            const Cell small{cellCoord(p.x, tol), cellCoord(p.y, tol), cellCoord(p.z, tol)};
            const Cell from{cellCoord(p.x - 2 * tol, span), cellCoord(p.y - 2 * tol, span), cellCoord(p.z - 2 * tol, span)};
            const Cell to{cellCoord(p.x + 2 * tol, span), cellCoord(p.y + 2 * tol, span), cellCoord(p.z + 2 * tol, span)};
            Cell best{2, 2, 2};
            for (int64_t x = from.x; x <= to.x; ++x)
                for (int64_t y = from.y; y <= to.y; ++y)
                    for (int64_t z = from.z; z <= to.z; ++z)
                        for (int32_t w = cells.find({x, y, z}); w >= 0; w = next[w]) {
                            if (!close(welded[w], p)) continue;
                            const Vec3& q = welded[w];
                            const Cell offset{cellCoord(q.x, tol) - small.x, cellCoord(q.y, tol) - small.y,
                                              cellCoord(q.z, tol) - small.z};
                            if (std::abs(offset.x) > 1 || std::abs(offset.y) > 1 || std::abs(offset.z) > 1) continue;
                            const bool before =
                                std::tie(offset.x, offset.y, offset.z) < std::tie(best.x, best.y, best.z) ||
                                (offset == best && w < found);
                            if (found < 0 || before) {
                                found = w;
                                best = offset;
                            }
                        }
        }
        if (found < 0) {
            found = static_cast<int32_t>(welded.size());
            welded.push_back(p);
            next.push_back(-1);
            cells.add(c, found, next);
        }
        rep[i] = found;
    }

    // Remap triangles, drop collapsed ones, and number the welded vertices
    // still in use in order of first appearance.
    std::vector<int32_t> newIndex(welded.size(), -1);
    std::vector<Vec3> vertices;
    std::vector<int32_t> triangles;
    triangles.reserve(mesh.triangles.size());
    const size_t nt = mesh.triangles.size() / 3 * 3;
    std::vector<char> used(welded.size(), 0);
    for (size_t t = 0; t < nt; t += 3) {
        if (!validTriangle(mesh, t)) continue;
        int32_t a = rep[mesh.triangles[t]], b = rep[mesh.triangles[t + 1]], c = rep[mesh.triangles[t + 2]];
        if (a == b || b == c || a == c) continue;
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
        used[a] = used[b] = used[c] = 1;
    }
    // Welded vertices keep their relative order.
    for (size_t w = 0; w < welded.size(); ++w)
        if (used[w]) {
            newIndex[w] = static_cast<int32_t>(vertices.size());
            vertices.push_back(welded[w]);
        }
    for (int32_t& i : triangles) i = newIndex[i];

    std::vector<int32_t> seams;
    for (size_t s = 0; s + 1 < mesh.seams.size(); s += 2) {
        int32_t s0 = mesh.seams[s], s1 = mesh.seams[s + 1];
        if (s0 < 0 || s1 < 0 || static_cast<size_t>(s0) >= nv || static_cast<size_t>(s1) >= nv) continue;
        int32_t a = newIndex[rep[s0]], b = newIndex[rep[s1]];
        if (a < 0 || b < 0 || a == b) continue;
        seams.push_back(a);
        seams.push_back(b);
    }

    mesh.vertices = std::move(vertices);
    mesh.triangles = std::move(triangles);
    mesh.seams = std::move(seams);
}

namespace {

// Closedness through the sorted directed edges. Used when indices fall outside
// the vertex list, where per-vertex buckets cannot be laid out.
bool isClosedBySorting(const TriMesh& mesh, size_t nt) {
    std::vector<uint64_t> keys, reversed, tmp;
    keys.reserve(nt);
    reversed.reserve(nt);
    auto key = [](int32_t from, int32_t to) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
    };
    for (size_t t = 0; t < nt; t += 3) {
        int32_t i = mesh.triangles[t], j = mesh.triangles[t + 1], k = mesh.triangles[t + 2];
        keys.insert(keys.end(), {key(i, j), key(j, k), key(k, i)});
        reversed.insert(reversed.end(), {key(j, i), key(k, j), key(i, k)});
    }
    radixSort(keys, tmp);
    for (size_t e = 0; e + 1 < keys.size(); ++e)
        if (keys[e] == keys[e + 1]) return false;
    // With no directed edge twice, every edge has its reverse exactly when the
    // sorted reversed edges are the same list.
    radixSort(reversed, tmp);
    return keys == reversed;
}

}  // namespace

bool isClosedMesh(const TriMesh& mesh) {
    const size_t nt = mesh.triangles.size() / 3 * 3;
    if (nt == 0) return false;
    const size_t nv = mesh.vertices.size();
    for (size_t t = 0; t < nt; ++t) {
        int32_t i = mesh.triangles[t];
        if (i < 0 || static_cast<size_t>(i) >= nv) return isClosedBySorting(mesh, nt);
    }
    // The directed edges bucketed by their start vertex, each bucket sorted by
    // end vertex: the same answer as sorting all edge keys, in linear passes
    // and small local sorts.
    std::vector<uint32_t> start(nv + 1, 0);
    for (size_t t = 0; t < nt; ++t) ++start[mesh.triangles[t] + 1];
    for (size_t v = 0; v < nv; ++v) start[v + 1] += start[v];
    std::vector<int32_t> to(nt);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t t = 0; t < nt; t += 3) {
        int32_t i = mesh.triangles[t], j = mesh.triangles[t + 1], k = mesh.triangles[t + 2];
        to[fill[i]++] = j;
        to[fill[j]++] = k;
        to[fill[k]++] = i;
    }
    for (size_t v = 0; v < nv; ++v) {
        auto b = to.begin() + start[v], e = to.begin() + start[v + 1];
        std::sort(b, e);
        if (std::adjacent_find(b, e) != e) return false;
    }
    for (size_t v = 0; v < nv; ++v)
        for (uint32_t x = start[v]; x < start[v + 1]; ++x) {
            int32_t w = to[x];
            if (!std::binary_search(to.begin() + start[w], to.begin() + start[w + 1], static_cast<int32_t>(v)))
                return false;
        }
    return true;
}

namespace {

// False when the mesh is surely not closed in isClosedMesh's sense; true
// when it may be. A closed mesh holds each directed edge a->b together with
// b->a, so an antisymmetric value f(a, b) = -f(b, a) summed over all
// directed edges (in wrapping 64-bit arithmetic) gives 0; the value taken,
// a·b·(b − a) of the indices plus one, is a cubic, so the unpaired edges of
// a hole or a flipped triangle sum to 0 only by a rare coincidence (and then
// isClosedMesh still decides). One linear pass without any
// memory of its own, for the cheap rejection of open meshes.
bool mayBeClosed(const TriMesh& mesh) {
    const size_t nt = mesh.triangles.size() / 3 * 3;
    if (nt == 0) return false;
    auto scaled = [](int32_t i) { return uint64_t(uint32_t(i)) + 1; };
    auto f = [](uint64_t a, uint64_t b) { return a * b * (b - a); };
    uint64_t sum = 0;
    for (size_t t = 0; t < nt; t += 3) {
        const uint64_t a = scaled(mesh.triangles[t]), b = scaled(mesh.triangles[t + 1]),
                       c = scaled(mesh.triangles[t + 2]);
        sum += f(a, b) + f(b, c) + f(c, a);
    }
    return sum == 0;
}

}  // namespace

void orientOutward(TriMesh& mesh) {
    // The volume first: most meshes are outward already, and its one pass
    // costs far less than the closedness test, which only a mesh with a
    // negative volume needs (and of those only one whose edges may pair).
    if (!(meshVolume(mesh) < 0) || !mayBeClosed(mesh) || !isClosedMesh(mesh)) return;
    const size_t nt = mesh.triangles.size() / 3 * 3;
    for (size_t t = 0; t < nt; t += 3) std::swap(mesh.triangles[t + 1], mesh.triangles[t + 2]);
}
