#include "solids/mesh_repair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "mesh/mesh_query.h"
#include "mesh/triangulate.h"
#include "model/sampling.h"
#include "model/vecmath.h"
#include "solids/mesh_check.h"

namespace {

// The outline search gives up after this many loops.
constexpr int kMaxHoleLoops = 100000;

bool finitePoint(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A directed edge a → b as one sortable word: ordered by a, then by b.
uint64_t directedKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}
int32_t keyStart(uint64_t k) { return static_cast<int32_t>(k >> 32); }
int32_t keyEnd(uint64_t k) { return static_cast<int32_t>(k & 0xffffffffu); }

// Every directed edge of the triangles, sorted (repeats kept).
std::vector<uint64_t> sortedDirectedEdges(const TriMesh& m) {
    std::vector<uint64_t> keys;
    keys.reserve(m.triangles.size());
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        for (int c = 0; c < 3; ++c) keys.push_back(directedKey(m.triangles[t + c], m.triangles[t + (c + 1) % 3]));
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool hasKey(const std::vector<uint64_t>& sorted, uint64_t k) { return std::binary_search(sorted.begin(), sorted.end(), k); }

Vec3 triangleCross(const TriMesh& m, size_t t) {
    const Vec3 p0 = m.vertices[m.triangles[t]];
    return vecCross(m.vertices[m.triangles[t + 1]] - p0, m.vertices[m.triangles[t + 2]] - p0);
}

// Drops triangles with a repeated corner or without area (cross product not
// above areaTol), then every triangle with the same three vertices as an
// earlier one.
// measureArea false skips the area test when the caller knows that no
// triangle can fail it.
void dropDegenerateAndRepeated(TriMesh& m, double areaTol, bool measureArea, RepairResult& r) {
    struct Key {
        int32_t b, c, t;  // the two larger sorted indices and the triangle
    };
    const size_t n = m.triangles.size() / 3;
    const size_t nv = m.vertices.size();
    // Triangles grouped by their smallest index (a counting sort, linear in
    // the triangle count): repeats can only meet within one group. Corners
    // are sorted again where needed rather than stored for every triangle.
    auto sortedCorners = [&](size_t t) {
        std::array<int32_t, 3> i = {m.triangles[3 * t], m.triangles[3 * t + 1], m.triangles[3 * t + 2]};
        if (i[0] > i[1]) std::swap(i[0], i[1]);
        if (i[1] > i[2]) std::swap(i[1], i[2]);
        if (i[0] > i[1]) std::swap(i[0], i[1]);
        return i;
    };
    std::vector<uint8_t> keep(n, 0);  // first: not degenerate; at the end: kept
    std::vector<size_t> first(nv + 1, 0);
    for (size_t t = 0; t < n; ++t) {
        const std::array<int32_t, 3> i = sortedCorners(t);
        bool flat = i[0] == i[1] || i[1] == i[2];
        if (!flat && measureArea) {
            const Vec3 cross = triangleCross(m, 3 * t);
            flat = !(vecDot(cross, cross) > areaTol * areaTol);
        }
        if (flat) {
            ++r.removedDegenerate;
            continue;
        }
        keep[t] = 1;
        ++first[static_cast<size_t>(i[0]) + 1];
    }
    for (size_t v = 0; v < nv; ++v) first[v + 1] += first[v];
    std::vector<Key> keys(first[nv]);
    {
        std::vector<size_t> fill(first.begin(), first.end() - 1);
        for (size_t t = 0; t < n; ++t)
            if (keep[t]) {
                const std::array<int32_t, 3> i = sortedCorners(t);
                keys[fill[static_cast<size_t>(i[0])]++] = {i[1], i[2], static_cast<int32_t>(t)};
                keep[t] = 0;
            }
    }
    for (size_t v = 0; v < nv; ++v) {
        // Within a group the triangles come in index order; the first of
        // each pair of larger indices stays.
        auto begin = keys.begin() + static_cast<std::ptrdiff_t>(first[v]);
        auto end = keys.begin() + static_cast<std::ptrdiff_t>(first[v + 1]);
        const auto less = [](const Key& x, const Key& y) {
            if (x.b != y.b) return x.b < y.b;
            if (x.c != y.c) return x.c < y.c;
            return x.t < y.t;
        };
        if (end - begin > 16) {
            std::sort(begin, end, less);
        } else {
            for (auto k = begin + (begin != end); k < end; ++k)
                for (auto j = k; j != begin && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
        }
        for (auto k = begin; k != end; ++k) {
            if (k != begin && k->b == (k - 1)->b && k->c == (k - 1)->c) ++r.removedDuplicates;
            else keep[static_cast<size_t>(k->t)] = 1;
        }
    }
    if (keys.size() == n && r.removedDuplicates == 0) return;  // nothing dropped
    std::vector<int32_t> tris;
    tris.reserve(keys.size() * 3);
    for (size_t t = 0; t < n; ++t)
        if (keep[t]) tris.insert(tris.end(), m.triangles.begin() + 3 * t, m.triangles.begin() + 3 * t + 3);
    m.triangles = std::move(tris);
}

// True when two of the used vertices may lie within tol of each other, so
// that welding has work to do. The vertices are sorted along a slanted
// direction (no grid of an axis-aligned mesh lines up with it) and only
// neighbours that close along it are measured; past a budget of checks the
// answer is a cautious true.
bool mayWeld(const TriMesh& m, const std::vector<uint8_t>& used, double tol) {
    const Vec3 d = vecNormalize(Vec3{0.5773, 0.6124, 0.5401});
    std::vector<std::pair<double, int32_t>> order;
    order.reserve(m.vertices.size());
    for (size_t v = 0; v < m.vertices.size(); ++v)
        if (used[v]) order.push_back({vecDot(d, m.vertices[v]), static_cast<int32_t>(v)});
    std::sort(order.begin(), order.end());
    size_t budget = 16 * order.size() + 1024;
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size() && order[j].first - order[i].first <= tol; ++j) {
            if (budget-- == 0) return true;
            if (vecDistance(m.vertices[order[i].second], m.vertices[order[j].second]) <= tol) return true;
        }
    return false;
}

int32_t findRoot(std::vector<int32_t>& parent, int32_t v) {
    while (parent[v] != v) {
        parent[v] = parent[parent[v]];
        v = parent[v];
    }
    return v;
}

// Makes the winding consistent, then turns every closed piece (triangles
// connected through shared vertices) with a negative volume inside out.
// allPaired: every directed edge is known to occur once and to have its
// reverse (the input's report said so and no triangle has changed since),
// so the winding is consistent already and every piece is closed.
void orientPieces(TriMesh& m, bool allPaired, RepairResult& r) {
    const size_t n = m.triangles.size() / 3;
    if (!allPaired) {
        std::vector<int32_t> second(n);
        for (size_t t = 0; t < n; ++t) second[t] = m.triangles[3 * t + 1];
        unifyWinding(m);
        for (size_t t = 0; t < n; ++t)
            if (m.triangles[3 * t + 1] != second[t]) ++r.flippedTriangles;
    }

    const size_t nv = m.vertices.size();
    std::vector<int32_t> parent(nv);
    for (size_t v = 0; v < nv; ++v) parent[v] = static_cast<int32_t>(v);
    for (size_t t = 0; t < n; ++t)
        for (int c = 0; c < 2; ++c) {
            const int32_t a = findRoot(parent, m.triangles[3 * t + c]), b = findRoot(parent, m.triangles[3 * t + c + 1]);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }

    // Six times each piece's signed volume, summed about one of its own
    // vertices (the first corner of its first triangle): about the origin, a
    // small piece far away would get a sign made of rounding noise.
    std::vector<double> sum(nv, 0.0);
    std::vector<int32_t> anchor(nv, -1);
    std::vector<uint8_t> open(nv, 0);
    std::vector<int32_t> rootOf(n);
    for (size_t t = 0; t < n; ++t) {
        const int32_t root = findRoot(parent, m.triangles[3 * t]);
        rootOf[t] = root;
        if (anchor[root] < 0) anchor[root] = m.triangles[3 * t];
        const Vec3 o = m.vertices[anchor[root]];
        const Vec3 p0 = m.vertices[m.triangles[3 * t]] - o, p1 = m.vertices[m.triangles[3 * t + 1]] - o,
                   p2 = m.vertices[m.triangles[3 * t + 2]] - o;
        sum[root] += vecDot(p0, vecCross(p1, p2));
    }
    // A piece is closed when none of its directed edges repeats and each has
    // its reverse; both ends of an edge lie in the same piece.
    const std::vector<uint64_t> edges = allPaired ? std::vector<uint64_t>{} : sortedDirectedEdges(m);
    for (size_t i = 0; i < edges.size(); ++i) {
        const bool repeated = (i > 0 && edges[i] == edges[i - 1]) || (i + 1 < edges.size() && edges[i] == edges[i + 1]);
        if (repeated || !hasKey(edges, directedKey(keyEnd(edges[i]), keyStart(edges[i]))))
            open[findRoot(parent, keyStart(edges[i]))] = 1;
    }
    std::vector<uint8_t> turn(nv, 0);
    for (size_t v = 0; v < nv; ++v)
        if (anchor[v] >= 0 && !open[v] && sum[v] < 0) {
            turn[v] = 1;
            ++r.reorientedPieces;
        }
    if (r.reorientedPieces == 0) return;
    for (size_t t = 0; t < n; ++t)
        if (turn[rootOf[t]]) std::swap(m.triangles[3 * t + 1], m.triangles[3 * t + 2]);
}

// Closes flat holes: the loops of boundary edges (directed edges without
// their reverse) that lie in a plane and, in mode 1, are small enough get a
// cap from the triangulator that refuses self-crossing outlines.
void capHoles(TriMesh& m, const RepairOptions& o, double ratio, double areaTol, RepairResult& r) {
    double total = 0;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) total += 0.5 * vecLength(triangleCross(m, t));

    std::vector<uint64_t> edges = sortedDirectedEdges(m);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<uint64_t> boundary;
    for (uint64_t k : edges)
        if (!hasKey(edges, directedKey(keyEnd(k), keyStart(k)))) boundary.push_back(k);
    if (boundary.empty()) return;

    // Boundary edges by start vertex, smallest end first; cursor[v] is the
    // first edge from v not taken yet.
    const size_t nv = m.vertices.size();
    std::vector<size_t> first(nv + 1, 0);
    for (uint64_t k : boundary) ++first[static_cast<size_t>(keyStart(k)) + 1];
    for (size_t v = 0; v < nv; ++v) first[v + 1] += first[v];
    std::vector<size_t> cursor(first.begin(), first.end() - 1);

    const size_t stepLimit = m.triangles.size() + 4;
    std::vector<int32_t> stamp(nv, -1);
    std::vector<int32_t> caps;
    std::vector<int32_t> loop, capTris;
    std::vector<Vec3> pts;
    std::vector<std::array<int32_t, 3>> triangleKeys;  // sorted corners, built at the first three-point loop
    size_t lowest = 0;
    for (int taken = 0; taken < kMaxHoleLoops; ++taken) {
        while (lowest < nv && cursor[lowest] == first[lowest + 1]) ++lowest;
        if (lowest == nv) break;
        const int32_t s = static_cast<int32_t>(lowest);
        int32_t n = keyEnd(boundary[cursor[lowest]++]);
        if (n == s) continue;
        loop.assign(1, s);
        stamp[s] = taken;
        bool closed = false;
        for (size_t steps = 1;; ++steps) {
            if (steps > stepLimit || stamp[n] == taken) break;
            loop.push_back(n);
            stamp[n] = taken;
            const size_t v = static_cast<size_t>(n);
            if (cursor[v] == first[v + 1]) break;
            const int32_t next = keyEnd(boundary[cursor[v]++]);
            if (next == s) {
                closed = true;
                break;
            }
            n = next;
        }
        if (!closed || loop.size() < 3) continue;
        // The outline of a lone triangle would be capped by that triangle
        // turned over: a repeat, which is what this repair removes.
        if (loop.size() == 3) {
            if (triangleKeys.empty()) {
                for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
                    std::array<int32_t, 3> k = {m.triangles[t], m.triangles[t + 1], m.triangles[t + 2]};
                    std::sort(k.begin(), k.end());
                    triangleKeys.push_back(k);
                }
                std::sort(triangleKeys.begin(), triangleKeys.end());
            }
            std::array<int32_t, 3> k = {loop[0], loop[1], loop[2]};
            std::sort(k.begin(), k.end());
            if (std::binary_search(triangleKeys.begin(), triangleKeys.end(), k)) continue;
        }

        pts.clear();
        for (int32_t v : loop) pts.push_back(m.vertices[v]);
        Plane plane;
        if (!planeOfPoints(pts, plane, 1e-5)) continue;
        std::vector<Vec3> local;
        local.reserve(pts.size());
        for (Vec3 p : pts) local.push_back(p - pts[0]);
        const double area = vecLength(polygonNormalArea(local));
        if (!(area > areaTol)) continue;
        if (o.holeMode == 1 && !(area <= ratio * total)) continue;
        capTris.clear();
        if (!tryTriangulatePolygon3d(pts, capTris) || capTris.empty()) continue;
        bool inRange = true;
        for (int32_t i : capTris) inRange = inRange && i >= 0 && static_cast<size_t>(i) < loop.size();
        if (!inRange) continue;
        // The outline runs with the triangles around the hole; the cap runs
        // against it so that it faces the same way they do.
        for (size_t t = 0; t + 2 < capTris.size(); t += 3)
            caps.insert(caps.end(), {loop[capTris[t]], loop[capTris[t + 2]], loop[capTris[t + 1]]});
        ++r.cappedHoles;
    }
    m.triangles.insert(m.triangles.end(), caps.begin(), caps.end());
}

// Drops the vertices no triangle uses, keeping the order of the others, and
// the seams that lose an end.
void compact(TriMesh& m) {
    const size_t nv = m.vertices.size();
    std::vector<int32_t> index(nv, -1);
    for (int32_t v : m.triangles) index[static_cast<size_t>(v)] = 0;
    std::vector<Vec3> verts;
    for (size_t v = 0; v < nv; ++v)
        if (index[v] == 0) {
            index[v] = static_cast<int32_t>(verts.size());
            verts.push_back(m.vertices[v]);
        }
    for (int32_t& v : m.triangles) v = index[static_cast<size_t>(v)];
    std::vector<int32_t> seams;
    for (size_t s = 0; s + 1 < m.seams.size(); s += 2) {
        const int32_t a = m.seams[s], b = m.seams[s + 1];
        if (a < 0 || b < 0 || static_cast<size_t>(a) >= nv || static_cast<size_t>(b) >= nv) continue;
        const int32_t na = index[static_cast<size_t>(a)], nb = index[static_cast<size_t>(b)];
        if (na >= 0 && nb >= 0 && na != nb) seams.insert(seams.end(), {na, nb});
    }
    m.vertices = std::move(verts);
    m.seams = std::move(seams);
}

}  // namespace

bool repairMesh(const TriMesh& in, const RepairOptions& o, TriMesh& out, RepairResult& r, std::string& msg) {
    r = RepairResult{};
    if (in.vertices.empty() || in.triangles.size() < 3) {
        out = in;
        msg = "La malla está vacía.";
        return false;
    }
    r.before = analyzeMesh(in, 0);

    // Only triangles with indices in range and finite corners are worked on.
    const size_t nv = in.vertices.size();
    TriMesh m;
    m.vertices = in.vertices;
    m.seams = in.seams;
    m.triangles.reserve(in.triangles.size());
    for (size_t t = 0; t + 2 < in.triangles.size(); t += 3) {
        bool ok = true;
        for (int c = 0; c < 3 && ok; ++c) {
            const int32_t v = in.triangles[t + c];
            ok = v >= 0 && static_cast<size_t>(v) < nv && finitePoint(in.vertices[static_cast<size_t>(v)]);
        }
        if (ok) m.triangles.insert(m.triangles.end(), in.triangles.begin() + t, in.triangles.begin() + t + 3);
        else ++r.removedDegenerate;
    }
    // A trailing incomplete triangle is no triangle; it is simply not kept.
    for (Vec3& p : m.vertices)
        if (!finitePoint(p)) p = {0, 0, 0};
    if (m.triangles.empty()) {
        out = in;
        msg = "La malla no tiene ningún triángulo válido.";
        return false;
    }

    std::vector<uint8_t> used(nv, 0);
    size_t usedVertices = 0;
    for (int32_t v : m.triangles)
        if (!used[static_cast<size_t>(v)]) {
            used[static_cast<size_t>(v)] = 1;
            ++usedVertices;
        }
    Box3 box;
    for (size_t v = 0; v < nv; ++v)
        if (used[v]) expandBox(box, m.vertices[v]);
    double size = boxDiagonal(box);
    const bool tiny = !(size >= 1e-12);
    if (tiny) size = 1e-12;

    if (o.weld) {
        const double tol = o.weldTolerance > 0 && std::isfinite(o.weldTolerance) ? o.weldTolerance
                           : tiny                                                ? 1e-9
                                                                                 : std::max(1e-6 * size, 1e-9);
        const auto usedCount = static_cast<int32_t>(usedVertices);
        // Without two vertices that close, welding would merge nothing.
        if (mayWeld(m, used, tol)) {
            const size_t trianglesBefore = m.triangles.size() / 3;
            weldVertices(m, tol);
            r.weldedVertices += usedCount - static_cast<int32_t>(m.vertices.size());
            r.removedDegenerate += static_cast<int32_t>(trianglesBefore - m.triangles.size() / 3);
        }
    }

    const double areaTol = 1e-12 * size * size;
    // The input's analysis measured every triangle's area against the same
    // bound when every vertex is used, finite and unmoved: with no
    // degenerate triangle found there, none fails the test here.
    const bool sameBound = r.weldedVertices == 0 && r.removedDegenerate == 0 && r.before.invalidVertices == 0 &&
                           r.before.degenerateTriangles == 0 && usedVertices == nv && !tiny;
    if (o.removeDegenerate) dropDegenerateAndRepeated(m, areaTol, !sameBound, r);
    // Also after a weld that collapsed everything: an empty result is no repair.
    if (m.triangles.empty()) {
        out = in;
        msg = "Tras quitar los triángulos degenerados no queda nada.";
        r.after = r.before;
        return false;
    }

    // Triangles as they came in (the same vertices, the same order): the
    // input's report still describes them. With no open, non-manifold or
    // misoriented edge every directed edge has its reverse, which turning
    // whole pieces keeps, so there is no winding to unify and no hole.
    const bool unchanged = r.weldedVertices == 0 && r.removedDegenerate == 0 && r.removedDuplicates == 0;
    const bool allPaired = unchanged && r.before.openEdges == 0 && r.before.nonManifoldEdges == 0 &&
                           r.before.misorientedEdges == 0 && r.before.degenerateTriangles == 0 &&
                           r.before.invalidVertices == 0;
    if (o.reorient) orientPieces(m, allPaired, r);
    if (o.holeMode > 0 && !allPaired) {
        const double ratio = o.maxHoleRatio >= 0 && std::isfinite(o.maxHoleRatio) ? o.maxHoleRatio : 0.1;
        capHoles(m, o, ratio, areaTol, r);
    }

    if (r.weldedVertices != 0 || r.removedDegenerate != 0 || r.removedDuplicates != 0 || r.flippedTriangles != 0 ||
        r.reorientedPieces != 0 || r.cappedHoles != 0) {
        compact(m);
        r.after = analyzeMesh(m, 0);
        out = std::move(m);
    } else {
        out = in;
        r.after = r.before;
    }
    r.remainingHoles = static_cast<int32_t>(r.after.holeCount);
    return true;
}

std::string repairReportText(const RepairResult& r) {
    std::string text;
    appendCountPhrase(text, r.weldedVertices, "vértice unido", "vértices unidos");
    appendCountPhrase(text, r.removedDegenerate, "triángulo degenerado quitado", "triángulos degenerados quitados");
    appendCountPhrase(text, r.removedDuplicates, "triángulo repetido quitado", "triángulos repetidos quitados");
    appendCountPhrase(text, r.flippedTriangles, "triángulo girado", "triángulos girados");
    appendCountPhrase(text, r.reorientedPieces, "pieza puesta del derecho", "piezas puestas del derecho");
    appendCountPhrase(text, r.cappedHoles, "hueco plano tapado", "huecos planos tapados");
    if (text.empty()) text = "No hay nada que reparar con esas opciones";
    if (r.remainingHoles != 0) {
        text += " \xC2\xB7 quedan " + std::to_string(r.remainingHoles);
        text += r.remainingHoles == 1 ? " hueco sin tapar (grande, no plano o mal formado)"
                                      : " huecos sin tapar (grandes, no planos o mal formados)";
    }
    return text + ".";
}
