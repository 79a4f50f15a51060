// Walls split at the planes of another solid's axis-square faces, in
// doubles and exactly (see axis_plane_split.h).

#include "mesh/cgal_config.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "mesh/axis_plane_split.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;

// A wall would be cut into more bands than this: it is left whole.
constexpr size_t kMostLevels = 16;

double coord(const Vec3& p, int d) { return d == 0 ? p.x : d == 1 ? p.y : p.z; }

Point point(const Vec3& p) { return Point(p.x, p.y, p.z); }

uint64_t directedKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

uint64_t undirectedKey(int32_t a, int32_t b) { return a < b ? directedKey(a, b) : directedKey(b, a); }

// The axis along which p and q differ, when they differ along that one
// only; -1 otherwise.
int axisBetween(const Vec3& p, const Vec3& q) {
    const bool dx = p.x != q.x, dy = p.y != q.y, dz = p.z != q.z;
    if (dx + dy + dz != 1) return -1;
    return dx ? 0 : dy ? 1 : 2;
}

// The planes of axis d strictly between a and b, from a towards b.
std::vector<double> levelsBetween(const std::vector<double>& planes, double a, double b) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    std::vector<double> out(std::upper_bound(planes.begin(), planes.end(), lo),
                            std::lower_bound(planes.begin(), planes.end(), hi));
    if (a > b) std::reverse(out.begin(), out.end());
    return out;
}

// A four-sided face made of two triangles: its corners q0..q3 in the
// triangles' winding, its rails q0 -> q3 and q1 -> q2 along axis, cut at
// levels (in the rails' direction).
struct Wall {
    uint32_t first, second;  // its two triangles
    std::array<int32_t, 4> q;
    int axis;
    std::vector<double> levels;
};

// The face of the two triangles as a wall, when it is one: coplanar, with
// two opposite sides along one axis, the same way, both crossing the same
// planes and nothing else crossing them.
bool asWall(const TriMesh& m, const std::array<int32_t, 4>& loop, const std::array<std::vector<double>, 3>& planes,
            Wall& wall) {
    const std::vector<Vec3>& v = m.vertices;
    for (int r = 0; r < 2; ++r) {
        std::array<int32_t, 4> q;
        for (int k = 0; k < 4; ++k) q[k] = loop[(k + r) % 4];
        const int d = axisBetween(v[q[1]], v[q[2]]);
        if (d < 0 || axisBetween(v[q[0]], v[q[3]]) != d) continue;
        const double b0 = coord(v[q[1]], d), b1 = coord(v[q[2]], d);
        const double a0 = coord(v[q[0]], d), a1 = coord(v[q[3]], d);
        if ((b1 > b0) != (a1 > a0)) continue;
        // Each rail's own crossings must be the face's: a plane that crosses
        // one rail but runs through the face's bottom or top side would
        // need a point there that doubles cannot hold.
        std::vector<double> levels = levelsBetween(planes[d], b0, b1);
        if (levels.empty() || levels.size() > kMostLevels || levels != levelsBetween(planes[d], a0, a1)) continue;
        const Point p0 = point(v[q[0]]), p1 = point(v[q[1]]), p2 = point(v[q[2]]), p3 = point(v[q[3]]);
        if (CGAL::collinear(p0, p1, p2) || CGAL::collinear(p0, p2, p3) || CGAL::collinear(p0, p1, p3) ||
            CGAL::orientation(p0, p1, p2, p3) != CGAL::COPLANAR)
            continue;
        wall.q = q;
        wall.axis = d;
        wall.levels = std::move(levels);
        return true;
    }
    return false;
}

}  // namespace

std::array<std::vector<double>, 3> axisPlanesOf(const TriMesh& mesh, const std::vector<char>& marked) {
    std::array<std::vector<double>, 3> planes;
    const size_t nt = std::min(mesh.triangles.size() / 3, marked.size());
    for (size_t t = 0; t < nt; ++t) {
        if (!marked[t]) continue;
        const Vec3& a = mesh.vertices[mesh.triangles[3 * t]];
        const Vec3& b = mesh.vertices[mesh.triangles[3 * t + 1]];
        const Vec3& c = mesh.vertices[mesh.triangles[3 * t + 2]];
        for (int d = 0; d < 3; ++d)
            if (coord(a, d) == coord(b, d) && coord(a, d) == coord(c, d)) planes[d].push_back(coord(a, d));
    }
    for (std::vector<double>& p : planes) {
        std::sort(p.begin(), p.end());
        p.erase(std::unique(p.begin(), p.end()), p.end());
    }
    return planes;
}

bool splitWallsAtAxisPlanes(const TriMesh& mesh, const std::vector<char>& marked,
                            const std::array<std::vector<double>, 3>& planes, TriMesh& out,
                            std::vector<char>& outMarked) {
    const size_t nt = mesh.triangles.size() / 3;
    if (marked.size() != nt) return false;
    if (planes[0].empty() && planes[1].empty() && planes[2].empty()) return false;
    const std::vector<int32_t>& tri = mesh.triangles;
    // The marked triangles' directed edges; a directed edge twice means
    // the marked part is no plain surface: nothing is split.
    std::unordered_map<uint64_t, uint32_t> byEdge;
    for (size_t t = 0; t < nt; ++t)
        if (marked[t])
            for (int k = 0; k < 3; ++k)
                if (!byEdge.emplace(directedKey(tri[3 * t + k], tri[3 * t + (k + 1) % 3]), static_cast<uint32_t>(t))
                         .second)
                    return false;
    // Candidate walls: a marked triangle with an edge along an axis that
    // crosses a plane, joined with its marked neighbour across another edge.
    std::vector<Wall> walls;
    std::vector<int> wallOf(nt, -1);  // -2: in two candidates
    for (size_t t = 0; t < nt; ++t) {
        if (!marked[t]) continue;
        bool crossingRail = false;
        for (int k = 0; k < 3 && !crossingRail; ++k) {
            const Vec3& p = mesh.vertices[tri[3 * t + k]];
            const Vec3& q = mesh.vertices[tri[3 * t + (k + 1) % 3]];
            const int d = axisBetween(p, q);
            crossingRail = d >= 0 && !levelsBetween(planes[d], coord(p, d), coord(q, d)).empty();
        }
        if (!crossingRail) continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = tri[3 * t + k], b = tri[3 * t + (k + 1) % 3], c = tri[3 * t + (k + 2) % 3];
            const auto it = byEdge.find(directedKey(b, a));
            if (it == byEdge.end() || it->second <= t) continue;
            const uint32_t u = it->second;
            int32_t w = -1;
            for (int j = 0; j < 3; ++j) {
                const int32_t i = tri[3 * u + j];
                if (i != a && i != b) w = i;
            }
            if (w < 0 || w == c) continue;
            Wall wall;
            if (!asWall(mesh, {a, w, b, c}, planes, wall)) continue;
            wall.first = static_cast<uint32_t>(t);
            wall.second = u;
            for (uint32_t s : {wall.first, wall.second}) wallOf[s] = wallOf[s] == -1 ? static_cast<int>(walls.size()) : -2;
            walls.push_back(std::move(wall));
        }
    }
    // A wall stands when both its triangles belong to it alone and each
    // rail is a rail of the standing wall on its other side (so both split
    // the rail at the same points); dropping one can unsettle its
    // neighbours, so this runs until nothing changes.
    std::vector<char> standing(walls.size(), 1);
    for (size_t i = 0; i < walls.size(); ++i)
        standing[i] = wallOf[walls[i].first] == static_cast<int>(i) && wallOf[walls[i].second] == static_cast<int>(i);
    for (bool changed = true; changed;) {
        changed = false;
        std::unordered_map<uint64_t, int> railUses;
        for (size_t i = 0; i < walls.size(); ++i)
            if (standing[i])
                for (const auto& [s, e] : {std::pair{0, 3}, std::pair{1, 2}})
                    ++railUses[undirectedKey(walls[i].q[s], walls[i].q[e])];
        for (size_t i = 0; i < walls.size(); ++i) {
            if (!standing[i]) continue;
            for (const auto& [s, e] : {std::pair{0, 3}, std::pair{1, 2}}) {
                const int32_t a = walls[i].q[s], b = walls[i].q[e];
                // The triangle on the rail's other side must be marked, in
                // a standing wall, with the rail as its rail too.
                const auto it = byEdge.find(directedKey(e == 3 ? a : b, e == 3 ? b : a));
                const bool twinRail = railUses[undirectedKey(a, b)] == 2;
                if (it == byEdge.end() || !twinRail) {
                    standing[i] = 0;
                    changed = true;
                    break;
                }
            }
        }
    }
    if (std::find(standing.begin(), standing.end(), 1) == standing.end()) return false;

    out.vertices = mesh.vertices;
    out.triangles = mesh.triangles;
    out.seams = mesh.seams;
    outMarked = marked;
    // The new corner on a rail at a level: the rail's corner with that
    // coordinate replaced, so exactly on the rail.
    std::map<std::pair<uint64_t, double>, int32_t> corner;
    auto cornerAt = [&](int32_t a, int32_t b, int axis, double level) {
        const auto [it, added] = corner.try_emplace({undirectedKey(a, b), level}, static_cast<int32_t>(out.vertices.size()));
        if (added) {
            Vec3 p = mesh.vertices[a];
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = level;
            out.vertices.push_back(p);
        }
        return it->second;
    };
    for (size_t i = 0; i < walls.size(); ++i) {
        if (!standing[i]) continue;
        const Wall& w = walls[i];
        std::vector<int32_t> railA{w.q[0]}, railB{w.q[1]};
        for (double level : w.levels) {
            railA.push_back(cornerAt(w.q[0], w.q[3], w.axis, level));
            railB.push_back(cornerAt(w.q[1], w.q[2], w.axis, level));
        }
        railA.push_back(w.q[3]);
        railB.push_back(w.q[2]);
        std::vector<std::array<int32_t, 3>> bands;
        for (size_t j = 0; j + 1 < railA.size(); ++j) {
            bands.push_back({railA[j], railB[j], railB[j + 1]});
            bands.push_back({railA[j], railB[j + 1], railA[j + 1]});
        }
        for (size_t k = 0; k < bands.size(); ++k) {
            size_t slot;
            if (k < 2) {
                slot = k == 0 ? w.first : w.second;
            } else {
                slot = out.triangles.size() / 3;
                out.triangles.resize(out.triangles.size() + 3);
                outMarked.push_back(1);
            }
            for (int c = 0; c < 3; ++c) out.triangles[3 * slot + c] = bands[k][c];
        }
    }
    return true;
}
