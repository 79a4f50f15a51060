#include "solids/vertex_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

// The cell of a point on a grid of cells `cell` wide, packed into one key
// (21 bits a coordinate; cells far apart may share a key, which only
// lengthens a list: distances are always measured).
std::uint64_t cellKey(std::int64_t x, std::int64_t y, std::int64_t z) {
    constexpr std::uint64_t kMask = (1u << 21) - 1;
    return (std::uint64_t(x) & kMask) | ((std::uint64_t(y) & kMask) << 21) | ((std::uint64_t(z) & kMask) << 42);
}

bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

void keepVertexNumbers(const TriMesh& before, TriMesh& after, const std::vector<bool>& moved, Vec3 shift, double tol) {
    const size_t n = after.vertices.size();
    if (n == 0 || before.vertices.empty()) return;
    if (!(tol > 0) || !std::isfinite(tol)) tol = 1e-9;
    const double cell = tol;
    auto cellOf = [cell](double c) { return std::int64_t(std::floor(c / cell)); };

    std::unordered_map<std::uint64_t, std::vector<int32_t>> grid;
    grid.reserve(n);
    for (size_t j = 0; j < n; ++j) {
        const Vec3 p = after.vertices[j];
        if (!finite(p) || std::fabs(p.x / cell) > 1e15 || std::fabs(p.y / cell) > 1e15 || std::fabs(p.z / cell) > 1e15)
            continue;
        grid[cellKey(cellOf(p.x), cellOf(p.y), cellOf(p.z))].push_back(int32_t(j));
    }

    // For each vertex of `after`, the number it keeps (-1: none yet).
    std::vector<int32_t> numberOf(n, -1);
    std::vector<char> numberTaken(n, 0);
    const size_t old = std::min(before.vertices.size(), n);
    for (size_t i = 0; i < before.vertices.size(); ++i) {
        const bool isMoved = i < moved.size() && moved[i];
        const Vec3 want = isMoved ? before.vertices[i] + shift : before.vertices[i];
        if (!finite(want) || std::fabs(want.x / cell) > 1e15 || std::fabs(want.y / cell) > 1e15 ||
            std::fabs(want.z / cell) > 1e15)
            continue;
        const std::int64_t cx = cellOf(want.x), cy = cellOf(want.y), cz = cellOf(want.z);
        int32_t best = -1;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = grid.find(cellKey(cx + dx, cy + dy, cz + dz));
                    if (it == grid.end()) continue;
                    for (int32_t j : it->second) {
                        if (numberOf[size_t(j)] >= 0) continue;
                        const double d = vecLength(after.vertices[size_t(j)] - want);
                        if (d <= tol && d < bestDistance) {
                            best = j;
                            bestDistance = d;
                        }
                    }
                }
        // A number beyond the new count cannot be kept.
        if (best >= 0 && i < old) {
            numberOf[size_t(best)] = int32_t(i);
            numberTaken[i] = 1;
        }
    }

    // The number of a vertex that is gone goes to the new vertex nearest its
    // old place, so that a dimension that measured it moves to the nearest
    // corner of the edited part rather than to any; the search is skipped
    // (the numbers then go in order) where it would cost too much.
    std::vector<int32_t> fresh;
    for (size_t j = 0; j < n; ++j)
        if (numberOf[j] < 0) fresh.push_back(int32_t(j));
    size_t gone = 0;
    for (size_t i = 0; i < old; ++i) gone += numberTaken[i] ? 0 : 1;
    if (double(gone) * double(fresh.size()) <= 4e6) {
        for (size_t i = 0; i < old; ++i) {
            if (numberTaken[i]) continue;
            const bool isMoved = i < moved.size() && moved[i];
            const Vec3 was = isMoved ? before.vertices[i] + shift : before.vertices[i];
            if (!finite(was)) continue;
            int32_t best = -1;
            double bestDistance = std::numeric_limits<double>::infinity();
            for (int32_t j : fresh) {
                if (numberOf[size_t(j)] >= 0) continue;
                const double d = vecLength(after.vertices[size_t(j)] - was);
                if (d < bestDistance) {
                    best = j;
                    bestDistance = d;
                }
            }
            if (best < 0) break;
            numberOf[size_t(best)] = int32_t(i);
            numberTaken[i] = 1;
        }
    }

    // The vertices still without a number take the numbers left, in order.
    size_t nextFree = 0;
    for (size_t j = 0; j < n; ++j) {
        if (numberOf[j] >= 0) continue;
        while (numberTaken[nextFree]) ++nextFree;
        numberOf[j] = int32_t(nextFree);
        numberTaken[nextFree] = 1;
    }

    std::vector<Vec3> vertices(n);
    for (size_t j = 0; j < n; ++j) vertices[size_t(numberOf[j])] = after.vertices[j];
    after.vertices = std::move(vertices);
    auto renumber = [&](std::vector<int32_t>& list) {
        for (int32_t& v : list)
            if (v >= 0 && size_t(v) < n) v = numberOf[size_t(v)];
    };
    renumber(after.triangles);
    renumber(after.seams);
}
