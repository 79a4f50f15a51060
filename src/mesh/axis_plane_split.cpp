// Walls split at the planes of another solid's axis-square faces, in
// doubles and exactly (see axis_plane_split.h).

#include "mesh/cgal_config.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "mesh/axis_plane_split.h"
#include "mesh/triangulate.h"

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

namespace {

// Twice the signed area of the triangle a b c in the plane.
double twiceArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The closed loops that undirected edges (as undirectedKey) make, each as
// its corners in order; false when a corner holds other than two edges.
bool loopsOfEdges(const std::vector<uint64_t>& edges, std::vector<std::vector<int32_t>>& loops) {
    std::unordered_map<int32_t, std::array<int32_t, 2>> ends;
    for (uint64_t e : edges) {
        const int32_t a = static_cast<int32_t>(e >> 32), b = static_cast<int32_t>(e & 0xffffffffu);
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            auto [it, added] = ends.try_emplace(from, std::array<int32_t, 2>{to, -1});
            if (added) continue;
            if (it->second[1] >= 0) return false;
            it->second[1] = to;
        }
    }
    std::vector<int32_t> corners;
    for (const auto& [v, pair] : ends) {
        if (pair[1] < 0) return false;
        corners.push_back(v);
    }
    // Each loop starts at its lowest corner: the result does not depend on
    // the order of the edges.
    std::sort(corners.begin(), corners.end());
    std::unordered_set<int32_t> used;
    for (int32_t start : corners) {
        if (used.count(start)) continue;
        std::vector<int32_t> loop{start};
        used.insert(start);
        int32_t previous = start, v = ends[start][0];
        while (v != start) {
            if (!used.insert(v).second) return false;
            loop.push_back(v);
            const std::array<int32_t, 2>& pair = ends[v];
            const int32_t next = pair[0] == previous ? pair[1] : pair[0];
            previous = v;
            v = next;
        }
        if (loop.size() < 3) return false;
        loops.push_back(std::move(loop));
    }
    return !loops.empty();
}

// The new triangles of the marked triangles of mesh in the plane where
// axis d has value c, cut at loops (corners of other): as corners of mesh,
// or −1 − k for the k-th corner of corners, the loops' corners to be added.
// False when the plane must stay as it is.
bool cutPlane(const TriMesh& mesh, const std::vector<uint32_t>& face, int d,
              const std::vector<std::vector<int32_t>>& loops, const TriMesh& other,
              std::vector<std::array<int32_t, 3>>& made, std::vector<int32_t>& corners) {
    const int du = (d + 1) % 3, dv = (d + 2) % 3;
    auto flat = [&](const Vec3& p) { return Vec2{coord(p, du), coord(p, dv)}; };
    const std::vector<int32_t>& tri = mesh.triangles;
    // The face's side and area; its outline from the directed edges no
    // other triangle of the face runs back along.
    int side = 0;
    double faceArea = 0;
    std::unordered_set<uint64_t> directed;
    for (uint32_t t : face) {
        const double a = twiceArea(flat(mesh.vertices[tri[3 * t]]), flat(mesh.vertices[tri[3 * t + 1]]),
                                   flat(mesh.vertices[tri[3 * t + 2]]));
        const int s = a > 0 ? 1 : a < 0 ? -1 : 0;
        if (s == 0 || (side != 0 && s != side)) return false;
        side = s;
        faceArea += std::fabs(a) / 2;
        for (int k = 0; k < 3; ++k)
            if (!directed.insert(directedKey(tri[3 * t + k], tri[3 * t + (k + 1) % 3])).second) return false;
    }
    std::unordered_map<int32_t, int32_t> nextOf;
    for (uint64_t e : directed) {
        const int32_t a = static_cast<int32_t>(e >> 32), b = static_cast<int32_t>(e & 0xffffffffu);
        if (directed.count(directedKey(b, a))) continue;
        if (!nextOf.emplace(a, b).second) return false;
    }
    std::vector<int32_t> starts;
    for (const auto& [a, _] : nextOf) starts.push_back(a);
    std::sort(starts.begin(), starts.end());
    std::vector<std::vector<Vec2>> polygons;
    std::vector<int32_t> numbered;  // corner of mesh, or −1 − k for a loop's corner k
    std::unordered_set<int32_t> seen;
    std::set<std::tuple<double, double, double>> at;
    std::set<std::pair<int32_t, int32_t>> rim;  // the outline's and the loops' edges, by number
    for (int32_t start : starts) {
        if (seen.count(start)) continue;
        std::vector<Vec2> poly;
        const size_t first = numbered.size();
        int32_t v = start;
        do {
            if (!seen.insert(v).second) return false;
            const Vec3& p = mesh.vertices[v];
            if (!at.insert({p.x, p.y, p.z}).second) return false;
            poly.push_back(flat(p));
            numbered.push_back(v);
            const auto it = nextOf.find(v);
            if (it == nextOf.end()) return false;
            v = it->second;
        } while (v != start);
        for (size_t i = first; i < numbered.size(); ++i) {
            const int32_t a = static_cast<int32_t>(i), b = static_cast<int32_t>(i + 1 < numbered.size() ? i + 1 : first);
            rim.insert({std::min(a, b), std::max(a, b)});
        }
        polygons.push_back(std::move(poly));
    }
    if (seen.size() != nextOf.size()) return false;
    double loopsArea = 0;
    std::vector<std::vector<Vec2>> loopPolygons;
    for (const std::vector<int32_t>& loop : loops) {
        std::vector<Vec2> poly;
        const size_t first = numbered.size();
        for (int32_t v : loop) {
            const Vec3& p = other.vertices[v];
            // A loop's corner on a corner of the outline or of another loop
            // would be merged with it.
            if (!at.insert({p.x, p.y, p.z}).second) return false;
            poly.push_back(flat(p));
            numbered.push_back(-1 - static_cast<int32_t>(corners.size()));
            corners.push_back(v);
        }
        for (size_t i = first; i < numbered.size(); ++i) {
            const int32_t a = static_cast<int32_t>(i), b = static_cast<int32_t>(i + 1 < numbered.size() ? i + 1 : first);
            rim.insert({std::min(a, b), std::max(a, b)});
        }
        double area = 0;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 &p = poly[i], &q = poly[(i + 1) % poly.size()];
            area += p.x * q.y - q.x * p.y;
        }
        loopsArea += std::fabs(area) / 2;
        polygons.push_back(poly);
        loopPolygons.push_back(std::move(poly));
    }
    // The face around the loops, its outline and the loops as the rim.
    std::vector<int32_t> around;
    if (!triangulatePolygons(polygons, around)) return false;
    std::map<std::pair<int32_t, int32_t>, int> uses;
    double aroundArea = 0;
    // Flat coordinates by number.
    std::vector<Vec2> flatOf;
    for (const std::vector<Vec2>& poly : polygons) flatOf.insert(flatOf.end(), poly.begin(), poly.end());
    auto area = [&](int32_t a, int32_t b, int32_t c) { return twiceArea(flatOf[a], flatOf[b], flatOf[c]) / 2; };
    for (size_t k = 0; k + 2 < around.size(); k += 3) {
        const int32_t a = around[k], b = around[k + 1], c = around[k + 2];
        aroundArea += area(a, b, c);
        for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) ++uses[{std::min(p, q), std::max(p, q)}];
        made.push_back({a, b, c});
    }
    // Its rim is the outline and the loops, each edge once; every other
    // edge is shared by two of its triangles. (A loop's corner on an
    // outline edge would split that edge.)
    size_t rimEdges = 0;
    for (const auto& [edge, n] : uses) {
        if (n == 1) {
            if (!rim.count(edge)) return false;
            ++rimEdges;
        } else if (n != 2) {
            return false;
        }
    }
    if (rimEdges != rim.size()) return false;
    // The parts the loops enclose.
    const int32_t loopStart = static_cast<int32_t>(numbered.size() - corners.size());
    double insideArea = 0;
    for (size_t i = 0, offset = 0; i < loopPolygons.size(); offset += loopPolygons[i].size(), ++i) {
        std::vector<int32_t> inside;
        if (!triangulatePolygons({loopPolygons[i]}, inside) || inside.size() != 3 * (loopPolygons[i].size() - 2))
            return false;
        for (size_t k = 0; k + 2 < inside.size(); k += 3) {
            const int32_t a = loopStart + static_cast<int32_t>(offset) + inside[k];
            const int32_t b = loopStart + static_cast<int32_t>(offset) + inside[k + 1];
            const int32_t c = loopStart + static_cast<int32_t>(offset) + inside[k + 2];
            insideArea += area(a, b, c);
            made.push_back({a, b, c});
        }
    }
    // The loops lie inside the face: around them and within them, the new
    // triangles cover the face's area once.
    const double tol = 1e-9 * faceArea;
    if (!(std::fabs(aroundArea + loopsArea - faceArea) <= tol) || !(std::fabs(insideArea - loopsArea) <= tol)) return false;
    for (std::array<int32_t, 3>& t : made) {
        if (side < 0) std::swap(t[1], t[2]);
        for (int32_t& i : t) i = numbered[i];
    }
    return true;
}

}  // namespace

bool cutFacesAtLoops(const TriMesh& mesh, const std::vector<char>& marked, const TriMesh& other,
                     const std::vector<char>& otherMarked, TriMesh& out, std::vector<char>& outMarked) {
    const size_t nt = mesh.triangles.size() / 3, otherNt = other.triangles.size() / 3;
    if (marked.size() != nt || otherMarked.size() != otherNt) return false;
    const std::array<std::vector<double>, 3> planes = axisPlanesOf(mesh, marked);
    if (planes[0].empty() && planes[1].empty() && planes[2].empty()) return false;
    // Other's edges in those planes, by axis and value.
    std::map<std::pair<int, double>, std::vector<uint64_t>> inPlane;
    for (size_t t = 0; t < otherNt; ++t) {
        if (!otherMarked[t]) continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = other.triangles[3 * t + k], b = other.triangles[3 * t + (k + 1) % 3];
            const Vec3 &p = other.vertices[a], &q = other.vertices[b];
            for (int d = 0; d < 3; ++d)
                if (coord(p, d) == coord(q, d) && std::binary_search(planes[d].begin(), planes[d].end(), coord(p, d)))
                    inPlane[{d, coord(p, d)}].push_back(undirectedKey(a, b));
        }
    }
    bool any = false;
    TriMesh result;
    std::vector<char> resultMarked;
    for (auto& [plane, edges] : inPlane) {
        const auto [d, c] = plane;
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        std::vector<std::vector<int32_t>> loops;
        if (!loopsOfEdges(edges, loops)) continue;
        std::vector<uint32_t> face;
        for (size_t t = 0; t < nt; ++t) {
            if (!marked[t]) continue;
            bool on = true;
            for (int k = 0; k < 3 && on; ++k) on = coord(mesh.vertices[mesh.triangles[3 * t + k]], d) == c;
            if (on) face.push_back(static_cast<uint32_t>(t));
        }
        if (face.empty()) continue;
        std::vector<std::array<int32_t, 3>> made;
        std::vector<int32_t> corners;
        if (!cutPlane(mesh, face, d, loops, other, made, corners) || made.size() < face.size()) continue;
        if (!any) {
            result = mesh;
            resultMarked = marked;
            any = true;
        }
        const int32_t base = static_cast<int32_t>(result.vertices.size());
        for (int32_t v : corners) result.vertices.push_back(other.vertices[v]);
        for (size_t k = 0; k < made.size(); ++k) {
            size_t slot;
            if (k < face.size()) {
                slot = face[k];
            } else {
                slot = result.triangles.size() / 3;
                result.triangles.resize(result.triangles.size() + 3);
                resultMarked.push_back(1);
            }
            for (int j = 0; j < 3; ++j) {
                const int32_t i = made[k][j];
                result.triangles[3 * slot + j] = i >= 0 ? i : base + (-1 - i);
            }
        }
    }
    if (!any) return false;
    out = std::move(result);
    outMarked = std::move(resultMarked);
    return true;
}
