#include "mesh/corner_imprint.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/vecmath.h"

namespace {

// The most corners added to one mesh, and the most edges turned to lay one
// edge of the other into it.
constexpr size_t kMostCorners = 4096;
constexpr int kMostTurns = 32;

bool samePoint(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Where a point meets a triangle: on one of its edges (edge 0..2, from
// corner k to corner k + 1) or inside it (edge -1).
struct Hit {
    size_t triangle = 0;
    int edge = -1;
};

// True when p lies within tol of triangle t of mesh and farther than tol
// from its corners; hit says where.
bool meets(const TriMesh& mesh, size_t t, const Vec3& p, double tol, Hit& hit) {
    Vec3 c[3];
    for (int k = 0; k < 3; ++k) c[k] = mesh.vertices[static_cast<size_t>(mesh.triangles[3 * t + k])];
    for (int k = 0; k < 3; ++k) {
        const Vec3 d = p - c[k];
        if (vecDot(d, d) <= tol * tol) return false;
    }
    // An edge within tol, between its ends.
    int nearest = -1;
    double best = tol * tol;
    bool outside = false;  // beyond an edge's line by more than tol
    const Vec3 n = vecCross(c[1] - c[0], c[2] - c[0]);
    const double area2 = vecLength(n);
    if (!(area2 > 0)) return false;
    for (int k = 0; k < 3; ++k) {
        const Vec3 u = c[k], w = c[(k + 1) % 3];
        const Vec3 e = w - u;
        const double len2 = vecDot(e, e);
        const double s = vecDot(p - u, e) / len2;
        const Vec3 off = p - (u + e * s);
        const double d2 = vecDot(off, off);
        if (s > 0 && s < 1 && d2 <= best) {
            best = d2;
            nearest = k;
        }
        // Which side of the edge's line p lies on, within the face's plane.
        const double side = vecDot(vecCross(e, p - u), n) / area2;
        if (side < -tol * std::sqrt(len2)) outside = true;
    }
    if (nearest >= 0) {
        hit = {t, nearest};
        return true;
    }
    if (outside) return false;
    // Inside the face, within tol of its plane and farther than tol from
    // its edges (checked above: none was within tol).
    const double height = vecDot(p - c[0], n) / area2;
    if (!(std::fabs(height) <= tol)) return false;
    hit = {t, -1};
    return true;
}

// Splits the edge from a to b (both directions) at the new vertex v.
void splitEdge(TriMesh& mesh, int32_t a, int32_t b, int32_t v) {
    std::vector<int32_t>& tri = mesh.triangles;
    const size_t nt = tri.size() / 3;
    for (size_t t = 0; t < nt; ++t)
        for (int k = 0; k < 3; ++k) {
            const int32_t u = tri[3 * t + k], w = tri[3 * t + (k + 1) % 3], x = tri[3 * t + (k + 2) % 3];
            if (!((u == a && w == b) || (u == b && w == a))) continue;
            // (u, w, x) becomes (u, v, x) and (v, w, x).
            tri[3 * t] = u;
            tri[3 * t + 1] = v;
            tri[3 * t + 2] = x;
            tri.insert(tri.end(), {v, w, x});
            break;
        }
}

// Turns edges of mesh so that the edges of other between two corners mesh
// holds run along edges of mesh, where such an edge crosses edges of mesh
// inside a flat face: the corners of another solid's edge that lies
// in a face of mesh are then joined by an edge of mesh too. An edge of
// other that runs through corners of mesh (within tol) is taken piece by
// piece between them. Returns the number of edges turned.
size_t turnTowardsEdges(TriMesh& mesh, const TriMesh& other, double tol) {
    auto key = [](const Vec3& p) { return std::array<double, 3>{p.x, p.y, p.z}; };
    std::map<std::array<double, 3>, int32_t> index;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) index.emplace(key(mesh.vertices[v]), static_cast<int32_t>(v));
    std::vector<int32_t>& tri = mesh.triangles;
    auto directed = [](int32_t a, int32_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    // The corners of mesh sorted along x, to find those on a segment.
    std::vector<int32_t> byX(mesh.vertices.size());
    for (size_t v = 0; v < byX.size(); ++v) byX[v] = static_cast<int32_t>(v);
    std::sort(byX.begin(), byX.end(), [&](int32_t a, int32_t b) { return mesh.vertices[a].x < mesh.vertices[b].x; });
    // The corners of mesh strictly between p and q, within tol of the
    // segment and farther than tol from its ends, in order from p.
    auto cornersOn = [&](int32_t p, int32_t q) {
        const Vec3 P = mesh.vertices[static_cast<size_t>(p)], Q = mesh.vertices[static_cast<size_t>(q)];
        const Vec3 e = Q - P;
        const double len2 = vecDot(e, e);
        std::vector<std::pair<double, int32_t>> on;
        if (!(len2 > 4 * tol * tol)) return on;
        const double lo = std::min(P.x, Q.x) - tol, hi = std::max(P.x, Q.x) + tol;
        auto it = std::lower_bound(byX.begin(), byX.end(), lo,
                                   [&](int32_t v, double x) { return mesh.vertices[v].x < x; });
        for (; it != byX.end() && mesh.vertices[*it].x <= hi; ++it) {
            const Vec3 V = mesh.vertices[static_cast<size_t>(*it)];
            const double s = vecDot(V - P, e) / len2;
            if (!(s > 0 && s < 1)) continue;
            const Vec3 off = V - (P + e * s);
            const Vec3 dp = V - P, dq = V - Q;
            if (vecDot(off, off) <= tol * tol && vecDot(dp, dp) > tol * tol && vecDot(dq, dq) > tol * tol)
                on.push_back({s, *it});
        }
        std::sort(on.begin(), on.end());
        return on;
    };
    // Each directed edge with the corner that starts it, and the triangles
    // at each vertex, kept up to date as edges turn.
    std::unordered_map<uint64_t, size_t> cornerOf;
    std::vector<std::vector<size_t>> trianglesAt(mesh.vertices.size());
    auto enter = [&](size_t t) {
        for (size_t c = 3 * t; c < 3 * t + 3; ++c) {
            cornerOf[directed(tri[c], tri[c - c % 3 + (c + 1) % 3])] = c;
            trianglesAt[static_cast<size_t>(tri[c])].push_back(t);
        }
    };
    auto leave = [&](size_t t) {
        for (size_t c = 3 * t; c < 3 * t + 3; ++c) {
            cornerOf.erase(directed(tri[c], tri[c - c % 3 + (c + 1) % 3]));
            std::vector<size_t>& at = trianglesAt[static_cast<size_t>(tri[c])];
            at.erase(std::remove(at.begin(), at.end(), t), at.end());
        }
    };
    for (size_t t = 0; t < tri.size() / 3; ++t) enter(t);
    size_t turned = 0;
    // Makes p-q an edge by turning, one after the other, the edges of mesh
    // it crosses from p on, while each lies inside a flat face (the two
    // triangles on it within tol of one plane with q) and turning it keeps
    // both triangles facing the same way; at most kMostTurns of them.
    auto join = [&](int32_t p, int32_t q) {
        const Vec3 P = mesh.vertices[static_cast<size_t>(p)], Q = mesh.vertices[static_cast<size_t>(q)];
        for (int step = 0; step < kMostTurns; ++step) {
            if (p == q || cornerOf.count(directed(p, q)) || cornerOf.count(directed(q, p))) return;
            // The triangle (p, x, y) of mesh with q in its angle at p, in
            // its plane, and the triangle (y, x, w) beyond x-y.
            bool turnedOne = false;
            const std::vector<size_t> around = trianglesAt[static_cast<size_t>(p)];
            for (size_t s : around) {
                int j = 0;
                while (j < 3 && tri[3 * s + j] != p) ++j;
                if (j == 3) continue;
                const int32_t x = tri[3 * s + (j + 1) % 3], y = tri[3 * s + (j + 2) % 3];
                const Vec3 X = mesh.vertices[static_cast<size_t>(x)], Y = mesh.vertices[static_cast<size_t>(y)];
                const Vec3 n = vecCross(X - P, Y - P);
                const double area2 = vecLength(n);
                auto within = [&](const Vec3& V) {
                    return std::fabs(vecDot(V - P, n)) <= tol * area2 && vecDot(vecCross(X - P, V - P), n) > 0 &&
                           vecDot(vecCross(V - P, Y - P), n) > 0;
                };
                if (!(area2 > 0) || !within(Q)) continue;
                const auto across = cornerOf.find(directed(y, x));
                if (across == cornerOf.end()) return;
                const size_t c = across->second, r = c / 3;
                const int32_t w = tri[3 * r + (c % 3 + 2) % 3];
                if (!within(mesh.vertices[static_cast<size_t>(w)])) return;
                leave(s);
                leave(r);
                tri[3 * s] = p;
                tri[3 * s + 1] = x;
                tri[3 * s + 2] = w;
                tri[3 * r] = p;
                tri[3 * r + 1] = w;
                tri[3 * r + 2] = y;
                enter(s);
                enter(r);
                ++turned;
                turnedOne = true;
                break;
            }
            if (!turnedOne) return;
        }
    };
    for (size_t t = 0; t + 2 < other.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = other.triangles[t + k], b = other.triangles[t + (k + 1) % 3];
            const auto pi = index.find(key(other.vertices[static_cast<size_t>(a)]));
            const auto qi = index.find(key(other.vertices[static_cast<size_t>(b)]));
            if (pi == index.end() || qi == index.end()) continue;
            int32_t from = pi->second;
            for (const auto& [s, v] : cornersOn(pi->second, qi->second)) {
                join(from, v);
                from = v;
            }
            join(from, qi->second);
        }
    return turned;
}

}  // namespace

size_t imprintNearCorners(TriMesh& mesh, const TriMesh& other, double tol) {
    if (!(tol > 0) || mesh.triangles.size() < 3 || other.vertices.empty()) return 0;
    Box3 box;
    for (const Vec3& v : mesh.vertices) expandBox(box, v);
    // The other's corners inside mesh's box (grown by tol) that are not
    // corners of mesh already, sorted along x, each once.
    std::vector<Vec3> points;
    for (const Vec3& p : other.vertices)
        if (p.x >= box.min.x - tol && p.x <= box.max.x + tol && p.y >= box.min.y - tol && p.y <= box.max.y + tol &&
            p.z >= box.min.z - tol && p.z <= box.max.z + tol)
            points.push_back(p);
    auto less = [](const Vec3& u, const Vec3& v) {
        return u.x < v.x || (u.x == v.x && (u.y < v.y || (u.y == v.y && u.z < v.z)));
    };
    std::sort(points.begin(), points.end(), less);
    points.erase(std::unique(points.begin(), points.end(), samePoint), points.end());
    {
        std::vector<Vec3> own = mesh.vertices;
        std::sort(own.begin(), own.end(), less);
        std::vector<Vec3> fresh;
        for (const Vec3& p : points)
            if (!std::binary_search(own.begin(), own.end(), p, less)) fresh.push_back(p);
        points = std::move(fresh);
    }
    if (points.empty()) return turnTowardsEdges(mesh, other, tol);
    // The points that meet some triangle, found through the triangles'
    // boxes against the points sorted along x.
    std::vector<char> near(points.size(), 0);
    const size_t nt = mesh.triangles.size() / 3;
    for (size_t t = 0; t < nt; ++t) {
        Box3 tb;
        for (int k = 0; k < 3; ++k) expandBox(tb, mesh.vertices[static_cast<size_t>(mesh.triangles[3 * t + k])]);
        auto first = std::lower_bound(points.begin(), points.end(), tb.min.x - tol,
                                      [](const Vec3& p, double x) { return p.x < x; });
        for (auto it = first; it != points.end() && it->x <= tb.max.x + tol; ++it) {
            const size_t i = static_cast<size_t>(it - points.begin());
            if (near[i] || it->y < tb.min.y - tol || it->y > tb.max.y + tol || it->z < tb.min.z - tol ||
                it->z > tb.max.z + tol)
                continue;
            Hit hit;
            near[i] = meets(mesh, t, *it, tol, hit);
        }
    }
    // Each such point is added in turn, against the triangles as the
    // earlier ones left them (each costs a pass over them: beyond
    // kMostCorners, nothing is added).
    if (static_cast<size_t>(std::count(near.begin(), near.end(), 1)) > kMostCorners) return 0;
    size_t added = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!near[i]) continue;
        const Vec3 p = points[i];
        const size_t count = mesh.triangles.size() / 3;
        Hit hit;
        bool found = false;
        for (size_t t = 0; t < count && !found; ++t) found = meets(mesh, t, p, tol, hit);
        if (!found) continue;
        const int32_t v = static_cast<int32_t>(mesh.vertices.size());
        mesh.vertices.push_back(p);
        std::vector<int32_t>& tri = mesh.triangles;
        const size_t t = hit.triangle;
        if (hit.edge >= 0) {
            splitEdge(mesh, tri[3 * t + hit.edge], tri[3 * t + (hit.edge + 1) % 3], v);
        } else {
            const int32_t a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
            tri[3 * t + 2] = v;
            tri.insert(tri.end(), {b, c, v, c, a, v});
        }
        ++added;
    }
    return added + turnTowardsEdges(mesh, other, tol);
}
