/*
 * Turns one closed ring of 3D points into triangles, either as a plain polygon or as a surface
 * spanned across a ring that is not flat. The spanning path first triangulates the ring, and a
 * ring that lies in its mean plane stops there. Otherwise the triangles are subdivided, then the
 * inner vertices are moved along the plane normal while the ring stays put. Subdivision and
 * relaxation share one frame and a flag per vertex saying whether it may move, so the flags must
 * grow in step with the vertices. Edges are identified by sorted integer keys, which link a
 * triangle's sides to data kept per edge.
 */
#include "model/polygon_surface.h"

#include <algorithm>
#include <cmath>

#include "mesh/triangulate.h"
#include "model/sampling.h"

namespace {

using Key = uint64_t;

// The smaller index goes into the high half, so (3, 7) and (7, 3) give the same key and sorting
// orders edges by their lower vertex. Indices must not be negative.
Key edgeKey(int32_t a, int32_t b) {
    uint32_t lo = static_cast<uint32_t>(std::min(a, b));
    uint32_t hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<Key>(lo) << 32) | hi;
}

// For n = 5 this gives (0, 1, 2), (0, 2, 3), (0, 3, 4). The list is cleared first because a failed
// triangulation may have used it.
void fan(std::size_t n, std::vector<int32_t>& tris) {
    tris.clear();
    for (std::size_t i = 2; i < n; ++i) {
        tris.push_back(0);
        tris.push_back(static_cast<int32_t>(i - 1));
        tris.push_back(static_cast<int32_t>(i));
    }
}

// Whether the diagonal a–c of the quadrilateral a, b, c, d lies inside it:
// both triangles it makes turn the same way as the whole outline.
bool diagonalInside(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    return vecDot(vecCross(b - a, c - a), normal) > 0 && vecDot(vecCross(c - a, d - a), normal) > 0;
}

std::vector<int32_t> quadTriangles(const std::vector<Vec3>& p) {
    std::vector<int32_t> across02{0, 1, 2, 0, 2, 3};
    std::vector<int32_t> across13{0, 1, 3, 1, 2, 3};
    // Equal diagonals, as in a square, are cut along 0–2.
    bool prefer02 = vecDistance(p[1], p[3]) >= vecDistance(p[0], p[2]);
    // A concave quadrilateral has one diagonal outside it; cutting along that
    // one would put a triangle outside the outline. A bow tie has none inside
    // and keeps the shorter one.
    Vec3 n = polygonNormalArea(p);
    bool in02 = diagonalInside(p[0], p[1], p[2], p[3], n);
    // The same test with the ring started one point later: the turning sense stays the same, so n
    // still applies.
    bool in13 = diagonalInside(p[1], p[2], p[3], p[0], n);
    if (prefer02 && !in02 && in13) prefer02 = false;
    else if (!prefer02 && !in13 && in02) prefer02 = true;
    return prefer02 ? across02 : across13;
}

// Origin c, in-plane axes u and v, and unit normal n. A position is split into two plane
// coordinates and a height along n, and rebuilt from them after relaxation.
struct Frame {
    Vec3 c, u, v, n;
};

Vec2 frameCoords(const Frame& f, Vec3 p) { return {vecDot(p - f.c, f.u), vecDot(p - f.c, f.v)}; }

// Sorted unique undirected edges of the triangles with the number of
// triangles that use each.
void edgeUse(const std::vector<int32_t>& tris, std::vector<Key>& keys, std::vector<int>& uses) {
    std::vector<Key> all;
    all.reserve(tris.size());
    // Each triangle contributes its three sides, so after sorting, equal keys are adjacent and the
    // length of a run is the use count. A count of 1 marks a border edge.
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
        for (int j = 0; j < 3; ++j) all.push_back(edgeKey(tris[t + j], tris[t + (j + 1) % 3]));
    std::sort(all.begin(), all.end());
    keys.clear();
    uses.clear();
    for (Key k : all) {
        if (!keys.empty() && keys.back() == k) {
            ++uses.back();
        } else {
            keys.push_back(k);
            uses.push_back(1);
        }
    }
}

// Only meaningful for a key that is present, since a missing one would yield its insertion point.
// Callers ask only for edges of the triangles the keys were built from.
std::size_t keyIndex(const std::vector<Key>& keys, Key k) {
    return static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), k) - keys.begin());
}

// Splits every triangle into four while the longest edge in the plane is above
// maxEdge, at most five times and never beyond 12,000 triangles. Midpoints of
// border edges stay fixed on the border; inner ones are free to move.
void refine(const Frame& f, double maxEdge, std::vector<Vec3>& verts, std::vector<char>& fixed,
            std::vector<int32_t>& tris) {
    std::vector<Key> keys;
    std::vector<int> uses;
    for (int pass = 0; pass < 5; ++pass) {
        edgeUse(tris, keys, uses);
        double longest = 0;
        for (Key k : keys) {
            // Lengths ignore height. Each pass halves every plane length: an edge as long as the
            // ring's diagonal is still diag / 16 after four passes, above the diag / 24 limit, and
            // diag / 32 after five.
            Vec2 d = frameCoords(f, verts[k >> 32]) - frameCoords(f, verts[k & 0xffffffffu]);
            longest = std::max(longest, std::hypot(d.x, d.y));
        }
        std::size_t triCount = tris.size() / 3;
        // The count is tested before splitting: 3,000 triangles may still become 12,000, while
        // 3,001 stay as they are.
        if (longest <= maxEdge || 4 * triCount > 12000) break;

        // One midpoint per edge, created on first request. Both triangles at an edge then use the
        // same vertex, which keeps the surface free of cracks.
        std::vector<int32_t> mid(keys.size(), -1);
        auto midpoint = [&](int32_t a, int32_t b) {
            std::size_t e = keyIndex(keys, edgeKey(a, b));
            if (mid[e] < 0) {
                mid[e] = static_cast<int32_t>(verts.size());
                verts.push_back((verts[a] + verts[b]) * 0.5);
                fixed.push_back(uses[e] == 1);
            }
            return mid[e];
        };
        std::vector<int32_t> next;
        next.reserve(tris.size() * 4);
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            int32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
            int32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // Three corner triangles and the middle one, all turning like the original triangle.
            for (int32_t i : {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca}) next.push_back(i);
        }
        tris.swap(next);
    }
}

// Moves the free vertices along the normal so that each height is the
// cotangent-weighted mean of its neighbours' (a discrete minimal membrane over
// the fixed border), by successive over-relaxation.
void relaxHeights(const Frame& f, double diag, std::vector<Vec3>& verts, const std::vector<char>& fixed,
                  const std::vector<int32_t>& tris) {
    std::size_t n = verts.size();
    std::vector<Vec2> w(n);
    std::vector<double> h(n);
    for (std::size_t i = 0; i < n; ++i) {
        w[i] = frameCoords(f, verts[i]);
        h[i] = vecDot(verts[i] - f.c, f.n);
    }
    std::vector<Key> keys;
    std::vector<int> uses;
    edgeUse(tris, keys, uses);
    std::vector<double> weight(keys.size(), 0.0);
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        for (int s = 0; s < 3; ++s) {
            // cs is the corner opposite the edge ci–cj. Its cotangent, dot over cross, contributes
            // half to that edge's weight, so an inner edge collects a share from both sides.
            // Weights use plane coordinates only and stay valid while the heights change.
            int32_t cs = tris[t + s], ci = tris[t + (s + 1) % 3], cj = tris[t + (s + 2) % 3];
            Vec2 ei = w[ci] - w[cs], ej = w[cj] - w[cs];
            double cross = std::fabs(ei.x * ej.y - ei.y * ej.x);
            if (cross > 1e-300) weight[keyIndex(keys, edgeKey(ci, cj))] += 0.5 * vecDot(ei, ej) / cross;
        }
    }
    // Neighbour lists in compressed rows.
    std::vector<std::size_t> start(n + 1, 0);
    for (Key k : keys) {
        // Counts are stored one place further on, so the running sum below turns them into row
        // starts: vertex i owns the entries from start[i] up to start[i + 1].
        ++start[(k >> 32) + 1];
        ++start[(k & 0xffffffffu) + 1];
    }
    for (std::size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    std::vector<int32_t> nb(start[n]);
    std::vector<double> nw(start[n]);
    for (std::size_t e = 0; e < keys.size(); ++e) {
        std::size_t a = keys[e] >> 32, b = keys[e] & 0xffffffffu;
        // Obtuse corners can make a weight negative. The floor keeps every weight positive, so the
        // total cannot vanish and the mean stays between the neighbours' heights.
        double wt = std::max(1e-6, weight[e]);
        nb[fill[a]] = static_cast<int32_t>(b);
        nw[fill[a]++] = wt;
        nb[fill[b]] = static_cast<int32_t>(a);
        nw[fill[b]++] = wt;
    }
    double stop = diag * 1e-10;
    for (int sweep = 0; sweep < 6000; ++sweep) {
        double largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // A vertex without neighbours would divide 0 by 0.
            if (fixed[i] || start[i] == start[i + 1]) continue;
            double sum = 0, total = 0;
            for (std::size_t k = start[i]; k < start[i + 1]; ++k) {
                sum += nw[k] * h[nb[k]];
                total += nw[k];
            }
            // Steps 1.7 times the way to the mean: from height 0 with mean 1 it goes to 1.7.
            // Heights are updated in place, so later vertices of the same sweep already see the
            // new values.
            double change = 1.7 * (sum / total - h[i]);
            h[i] += change;
            largest = std::max(largest, std::fabs(change));
        }
        if (largest < stop) break;
    }
    for (std::size_t i = 0; i < n; ++i) verts[i] = f.c + f.u * w[i].x + f.v * w[i].y + f.n * h[i];
}

}  // namespace

std::vector<int32_t> triangulatePolygon3d(const std::vector<Vec3>& points) {
    std::size_t n = points.size();
    if (n <= 2) return {};
    if (n == 3) return {0, 1, 2};
    if (n == 4) return quadTriangles(points);

    Vec3 c{0, 0, 0};
    for (Vec3 p : points) c += p;
    c = c / static_cast<double>(n);
    // The area is taken relative to the centroid, so a ring far from the origin does not lose
    // precision in large products.
    std::vector<Vec3> rel;
    rel.reserve(n);
    for (Vec3 p : points) rel.push_back(p - c);
    Vec3 normal = polygonNormalArea(rel);
    std::vector<int32_t> tris;
    // Without an area there is no plane to project on, and the fan is used; a NaN length fails the
    // comparison and ends there too.
    if (vecLength(normal) > 0) {
        Plane frame = planeFrameFromNormal(c, normal);
        std::vector<std::vector<Vec2>> poly(1);
        poly[0].reserve(n);
        for (Vec3 p : points) poly[0].push_back(planeCoords(frame, p));
        if (triangulatePolygons(poly, tris) && !tris.empty()) return tris;
    }
    fan(n, tris);
    return tris;
}

TriMesh surfaceFromPoints(const std::vector<Vec3>& points, std::string& error) {
    TriMesh mesh;
    std::vector<Vec3> q = dedupePoints(points, true, 1e-9);
    if (q.size() < 3) {
        error = "Hacen falta al menos tres puntos distintos.";
        return mesh;
    }
    Vec3 c{0, 0, 0};
    Box3 box;
    for (Vec3 p : q) {
        c += p;
        expandBox(box, p);
    }
    c = c / static_cast<double>(q.size());
    std::vector<Vec3> rel;
    rel.reserve(q.size());
    for (Vec3 p : q) rel.push_back(p - c);
    Vec3 area = polygonNormalArea(rel);
    double diag = boxDiagonal(box);
    // An area grows with the square of the size, so the threshold does as well, which makes the
    // test independent of scale.
    double limit = 1e-12 * diag * diag;
    if (!(diag > 1e-12)) {
        diag = 1e-12;
        limit = 1e-36;
    }
    // Written so that a NaN area fails too.
    if (!(vecLength(area) >= limit)) {
        error = "Los puntos están alineados: no encierran ninguna superficie.";
        return mesh;
    }
    Frame f;
    f.c = c;
    f.n = vecNormalize(area);
    f.u = anyPerpendicular(f.n);
    // u, v and n form a right-handed set.
    f.v = vecCross(f.n, f.u);

    // The ring points come first and in order; refinement only appends behind them, so the flags
    // set to 1 below keep matching them.
    mesh.vertices = q;
    mesh.triangles = triangulatePolygon3d(q);
    double away = 0;
    for (Vec3 p : q) away = std::max(away, std::fabs(vecDot(p - c, f.n)));
    // A ring 10 across counts as flat up to 1e-5 from its mean plane, and then keeps the unrefined
    // triangles.
    if (away > diag * 1e-6) {
        std::vector<char> fixed(q.size(), 1);
        refine(f, diag / 24, mesh.vertices, fixed, mesh.triangles);
        relaxHeights(f, diag, mesh.vertices, fixed, mesh.triangles);
    }
    std::vector<int32_t>& t = mesh.triangles;
    // Swapping two corners reverses a triangle that faces against the normal of the ring.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec3 a = mesh.vertices[t[i]], b = mesh.vertices[t[i + 1]], cc = mesh.vertices[t[i + 2]];
        if (vecDot(vecCross(b - a, cc - a), f.n) < 0) std::swap(t[i + 1], t[i + 2]);
    }
    weldVertices(mesh, 1e-7);
    return mesh;
}
