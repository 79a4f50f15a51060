#include "model/trimesh.h"

#include <algorithm>
#include <bit>
#include <cmath>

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
    explicit CellMap(size_t expected) {
        size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        slots_.assign(cap, Slot{});
        mask_ = cap - 1;
    }

    // Head of the chain of cell c, or -1.
    int32_t find(const Cell& c) const {
        for (size_t i = index(c);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.head < 0) return -1;
            if (s.cell == c) return s.head;
        }
    }

    // Adds welded vertex w at the end of cell c's chain.
    void add(const Cell& c, int32_t w, std::vector<int32_t>& next) {
        for (size_t i = index(c);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.head < 0) {
                s.cell = c;
                s.head = s.tail = w;
                return;
            }
            if (s.cell == c) {
                next[s.tail] = w;
                s.tail = w;
                return;
            }
        }
    }

private:
    struct Slot {
        Cell cell{0, 0, 0};
        int32_t head = -1, tail = -1;
    };

    size_t index(const Cell& c) const {
        uint64_t h = static_cast<uint64_t>(c.x) * 73856093ULL ^ static_cast<uint64_t>(c.y) * 19349663ULL ^
                     static_cast<uint64_t>(c.z) * 83492791ULL;
        // The classic spatial hash leaves the low bits poorly mixed.
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 32;
        return static_cast<size_t>(h) & mask_;
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

}  // namespace

double meshVolume(const TriMesh& mesh) {
    double s = 0;
    const size_t n = mesh.triangles.size() / 3 * 3;
    for (size_t t = 0; t < n; t += 3) {
        if (!validTriangle(mesh, t)) continue;
        const Vec3& a = mesh.vertices[mesh.triangles[t]];
        const Vec3& b = mesh.vertices[mesh.triangles[t + 1]];
        const Vec3& c = mesh.vertices[mesh.triangles[t + 2]];
        s += vecDot(a, vecCross(b, c));
    }
    return s / 6.0;
}

void appendMesh(TriMesh& mesh, const TriMesh& other) {
    const int32_t base = static_cast<int32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), other.vertices.begin(), other.vertices.end());
    mesh.triangles.reserve(mesh.triangles.size() + other.triangles.size());
    for (int32_t i : other.triangles) mesh.triangles.push_back(i + base);
}

void weldVertices(TriMesh& mesh, double tol) {
    const size_t nv = mesh.vertices.size();
    const bool exact = !(tol > 0);
    const int reach = exact ? 0 : 1;

    auto cellOf = [&](const Vec3& p) -> Cell {
        if (exact) return {exactCoord(p.x), exactCoord(p.y), exactCoord(p.z)};
        return {cellCoord(p.x, tol), cellCoord(p.y, tol), cellCoord(p.z, tol)};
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
        Cell c = cellOf(p);
        int32_t found = -1;
        for (int dx = -reach; dx <= reach && found < 0; ++dx)
            for (int dy = -reach; dy <= reach && found < 0; ++dy)
                for (int dz = -reach; dz <= reach && found < 0; ++dz) {
                    // Cell coordinates are clamped to ±4e18, so a step never overflows.
                    for (int32_t w = cells.find({c.x + dx, c.y + dy, c.z + dz}); w >= 0; w = next[w])
                        if (close(welded[w], p)) {
                            found = w;
                            break;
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

bool isClosedMesh(const TriMesh& mesh) {
    const size_t nt = mesh.triangles.size() / 3 * 3;
    if (nt == 0) return false;
    std::vector<uint64_t> keys;
    keys.reserve(nt);
    auto key = [](int32_t from, int32_t to) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
    };
    for (size_t t = 0; t < nt; t += 3) {
        int32_t i = mesh.triangles[t], j = mesh.triangles[t + 1], k = mesh.triangles[t + 2];
        keys.push_back(key(i, j));
        keys.push_back(key(j, k));
        keys.push_back(key(k, i));
    }
    std::sort(keys.begin(), keys.end());
    for (size_t e = 0; e < keys.size(); ++e) {
        if (e + 1 < keys.size() && keys[e] == keys[e + 1]) return false;
        uint64_t rev = (keys[e] << 32) | (keys[e] >> 32);
        if (!std::binary_search(keys.begin(), keys.end(), rev)) return false;
    }
    return true;
}

void orientOutward(TriMesh& mesh) {
    if (!isClosedMesh(mesh) || !(meshVolume(mesh) < 0)) return;
    const size_t nt = mesh.triangles.size() / 3 * 3;
    for (size_t t = 0; t < nt; t += 3) std::swap(mesh.triangles[t + 1], mesh.triangles[t + 2]);
}
