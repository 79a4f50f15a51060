// A boolean done only where the second solid meets the first: the triangles
// of the large solid near the small one are cut out as an open patch,
// corefined with the small solid on the exact kernel, the pieces on either
// side of the cut sorted by where they lie, and the result put back in the
// patch's place. The rest of the large solid is never converted, so a long
// chain of small tools on one large solid costs each step only what the
// tool touches. Whenever the sorting cannot be decided without doubt (faces
// lying on each other, a tool that does not cross the surface) the shortcut
// gives up and the caller does the whole operation.

#include "mesh/cgal_config.h"

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel functors
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mesh/boolean_changed.h"
#include "mesh/boolean_engine.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
using VI = Mesh::Vertex_index;
using HI = Mesh::Halfedge_index;
using FI = Mesh::Face_index;
using EI = Mesh::Edge_index;

// A triangle's box meets the box [lo, hi].
bool triangleMeetsBox(const TriMesh& m, size_t t, Vec3 lo, Vec3 hi) {
    Vec3 a = m.vertices[m.triangles[3 * t]], mn = a, mx = a;
    for (int k = 1; k < 3; ++k) {
        const Vec3 p = m.vertices[m.triangles[3 * t + k]];
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    return mn.x <= hi.x && mx.x >= lo.x && mn.y <= hi.y && mx.y >= lo.y && mn.z <= hi.z && mx.z >= lo.z;
}

uint64_t edgeKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// Grows the patch (inPatch, one entry per triangle) until its border runs
// through every vertex at most once: a patch pinched at a vertex is no
// surface the exact mesh can hold, and its flat regions would have outlines
// that touch themselves. False when it does not settle.
bool growPastPinches(const TriMesh& x, std::vector<char>& inPatch) {
    const size_t nt = x.triangles.size() / 3;
    for (int round = 0; round < 6; ++round) {
        std::unordered_set<uint64_t> edges;
        for (size_t t = 0; t < nt; ++t)
            if (inPatch[t])
                for (int k = 0; k < 3; ++k) edges.insert(edgeKey(x.triangles[3 * t + k], x.triangles[3 * t + (k + 1) % 3]));
        std::unordered_map<int32_t, int> borderOut;
        std::unordered_set<int32_t> pinched;
        for (uint64_t e : edges) {
            const int32_t a = static_cast<int32_t>(e >> 32), b = static_cast<int32_t>(e & 0xffffffffu);
            if (edges.count(edgeKey(b, a))) continue;
            if (++borderOut[a] > 1) pinched.insert(a);
        }
        if (pinched.empty()) return true;
        for (size_t t = 0; t < nt; ++t)
            for (int k = 0; k < 3 && !inPatch[t]; ++k)
                if (pinched.count(x.triangles[3 * t + k])) inPatch[t] = 1;
    }
    return false;
}

// The sides of a point q against the surface around the edge s -> t, whose
// two faces are (s, t, p1) and (t, s, p2), oriented outward: 1 inside, 0
// outside, -1 when q lies on the plane of a face (undecided).
int insideWedge(const Point& s, const Point& t, const Point& p1, const Point& p2, const Point& q) {
    const CGAL::Orientation o1 = CGAL::orientation(s, t, p1, q), o2 = CGAL::orientation(t, s, p2, q);
    if (o1 == CGAL::COPLANAR || o2 == CGAL::COPLANAR) return -1;
    const CGAL::Orientation bend = CGAL::orientation(s, t, p1, p2);
    if (bend == CGAL::COPLANAR) return o1 != o2 ? -1 : o1 == CGAL::NEGATIVE;
    const bool in1 = o1 == CGAL::NEGATIVE, in2 = o2 == CGAL::NEGATIVE;
    // A convex edge (p2 below the first face) bounds the intersection of the
    // two half-spaces below its faces, a reflex edge their union.
    return bend == CGAL::NEGATIVE ? (in1 && in2) : (in1 || in2);
}

struct Side {
    Mesh mesh;
    Mesh::Property_map<EI, bool> cut;
    std::vector<int> component;  // by face index
    int components = 0;
};

// Groups the faces into pieces that no cut edge separates.
void findComponents(Side& side) {
    Mesh& m = side.mesh;
    side.component.assign(m.number_of_faces() + m.number_of_removed_faces(), -1);
    for (FI f : m.faces()) {
        if (side.component[f.idx()] >= 0) continue;
        const int id = side.components++;
        std::vector<FI> stack{f};
        side.component[f.idx()] = id;
        while (!stack.empty()) {
            const FI g = stack.back();
            stack.pop_back();
            for (HI h : CGAL::halfedges_around_face(m.halfedge(g), m)) {
                if (side.cut[m.edge(h)]) continue;
                const HI o = m.opposite(h);
                if (m.is_border(o)) continue;
                const FI n = m.face(o);
                if (side.component[n.idx()] < 0) {
                    side.component[n.idx()] = id;
                    stack.push_back(n);
                }
            }
        }
    }
}

// The vertex of other at exactly the point of v, found among the vertices
// on other's cut edges (sorted by their rounded x).
struct CutVertices {
    std::vector<std::pair<double, VI>> byX;
    explicit CutVertices(const Side& side) {
        const Mesh& m = side.mesh;
        for (EI e : m.edges())
            if (side.cut[e])
                for (VI v : {m.vertex(e, 0), m.vertex(e, 1)}) byX.push_back({CGAL::to_double(m.point(v).x()), v});
        std::sort(byX.begin(), byX.end());
        byX.erase(std::unique(byX.begin(), byX.end()), byX.end());
    }
    VI find(const Mesh& m, const Point& p) const {
        const double x = CGAL::to_double(p.x());
        const double reach = 1e-7 * (std::fabs(x) + 1);
        auto it = std::lower_bound(byX.begin(), byX.end(), std::make_pair(x - reach, VI()));
        for (; it != byX.end() && it->first <= x + reach; ++it)
            if (m.point(it->second) == p) return it->second;
        return Mesh::null_vertex();
    }
};

// For every piece of side, whether it lies inside the solid other bounds:
// 1 inside, 0 outside, -1 undecided (no cut edge, or an edge where the
// answer is in doubt or disagrees with another edge).
std::vector<int> classify(const Side& side, const Side& other, const CutVertices& otherCut) {
    const Mesh& m = side.mesh;
    const Mesh& o = other.mesh;
    std::vector<int> verdict(side.components, -2);
    for (HI h : m.halfedges()) {
        if (m.is_border(h) || !side.cut[m.edge(h)]) continue;
        const int c = side.component[m.face(h).idx()];
        if (verdict[c] == -1) continue;
        const VI s = otherCut.find(o, m.point(m.source(h)));
        const VI t = otherCut.find(o, m.point(m.target(h)));
        int answer = -1;
        if (s != Mesh::null_vertex() && t != Mesh::null_vertex()) {
            const auto [g, found] = CGAL::halfedge(s, t, o);
            if (found && !o.is_border(g) && !o.is_border(o.opposite(g))) {
                const Point& p1 = o.point(o.target(o.next(g)));
                const Point& p2 = o.point(o.target(o.next(o.opposite(g))));
                answer = insideWedge(o.point(s), o.point(t), p1, p2, m.point(m.target(m.next(h))));
            }
        }
        verdict[c] = verdict[c] == -2 || verdict[c] == answer ? answer : -1;
    }
    for (int& v : verdict)
        if (v == -2) v = -1;
    return verdict;
}

}  // namespace

bool engineLocalCorefine(const TriMesh& x, const TriMesh& y, int32_t op, TriMesh& out, size_t& firstChanged,
                         std::vector<int32_t>& border) {
    if (op != 0 && op != 1) return false;
    const size_t nt = x.triangles.size() / 3, nv = x.vertices.size();
    if (nt == 0 || y.triangles.empty()) return false;
    try {
        for (int32_t i : x.triangles)
            if (i < 0 || static_cast<size_t>(i) >= nv) return false;
        for (int32_t i : y.triangles)
            if (i < 0 || static_cast<size_t>(i) >= y.vertices.size()) return false;
        Box3 yBox;
        for (const Vec3& p : y.vertices) expandBox(yBox, p);
        const double margin = 1e-6 * std::max(boxDiagonal(yBox), 1e-9);
        const Vec3 lo = yBox.min - Vec3{margin, margin, margin}, hi = yBox.max + Vec3{margin, margin, margin};
        std::vector<char> inPatch(nt, 0);
        size_t patchSize = 0;
        for (size_t t = 0; t < nt; ++t)
            if (triangleMeetsBox(x, t, lo, hi)) inPatch[t] = 1, ++patchSize;
        // Nothing near, or nearly everything: the whole operation is as quick.
        if (patchSize == 0 || 2 * patchSize > nt) return false;
        if (!growPastPinches(x, inPatch)) return false;

        // The patch as an open exact surface, the tool as a closed one.
        Side patch, tool;
        std::vector<int32_t> globalOf;  // patch vertex -> x vertex
        std::vector<VI> localOf(nv, Mesh::null_vertex());
        for (size_t t = 0; t < nt; ++t) {
            if (!inPatch[t]) continue;
            std::array<VI, 3> v;
            for (int k = 0; k < 3; ++k) {
                const int32_t i = x.triangles[3 * t + k];
                if (localOf[i] == Mesh::null_vertex()) {
                    const Vec3& p = x.vertices[i];
                    localOf[i] = patch.mesh.add_vertex(Point(p.x, p.y, p.z));
                    globalOf.push_back(i);
                }
                v[k] = localOf[i];
            }
            if (patch.mesh.add_face(v[0], v[1], v[2]) == Mesh::null_face()) return false;
        }
        for (const Vec3& p : y.vertices) tool.mesh.add_vertex(Point(p.x, p.y, p.z));
        for (size_t t = 0; t + 2 < y.triangles.size(); t += 3)
            if (tool.mesh.add_face(VI(y.triangles[t]), VI(y.triangles[t + 1]), VI(y.triangles[t + 2])) ==
                Mesh::null_face())
                return false;
        const size_t patchVertices = patch.mesh.number_of_vertices();
        const size_t toolVertices = tool.mesh.number_of_vertices();
        patch.cut = patch.mesh.add_property_map<EI, bool>("e:cut", false).first;
        tool.cut = tool.mesh.add_property_map<EI, bool>("e:cut", false).first;
        PMP::corefine(patch.mesh, tool.mesh, CGAL::parameters::edge_is_constrained_map(patch.cut),
                      CGAL::parameters::edge_is_constrained_map(tool.cut));

        findComponents(patch);
        findComponents(tool);
        const CutVertices patchCut(patch), toolCut(tool);
        if (patchCut.byX.empty()) return false;  // the tool does not cross the surface
        std::vector<int> patchInside = classify(patch, tool, toolCut);
        const std::vector<int> toolInside = classify(tool, patch, patchCut);
        // A piece of the patch without a cut edge reaches the patch's border,
        // far from the tool: it lies outside. Any other doubt gives up.
        for (FI f : patch.mesh.faces()) {
            const int c = patch.component[f.idx()];
            bool border = false;
            for (HI h : CGAL::halfedges_around_face(patch.mesh.halfedge(f), patch.mesh))
                border = border || patch.mesh.is_border(patch.mesh.opposite(h));
            if (!border) continue;
            if (patchInside[c] == 1) return false;  // contradicts the border
            patchInside[c] = 2;                     // outside, known from the border
        }
        for (int& v : patchInside) {
            if (v == -1) return false;
            if (v == 2) v = 0;
        }
        for (int v : toolInside)
            if (v == -1) return false;

        // The result: x's untouched triangles first, then the kept pieces.
        out = TriMesh{};
        out.vertices = x.vertices;
        std::vector<int32_t> patchIndex(patch.mesh.number_of_vertices() + patch.mesh.number_of_removed_vertices(), -1);
        for (VI v : patch.mesh.vertices()) {
            if (v.idx() < patchVertices) {
                patchIndex[v.idx()] = globalOf[v.idx()];
                continue;
            }
            const Point& p = patch.mesh.point(v);
            patchIndex[v.idx()] = static_cast<int32_t>(out.vertices.size());
            out.vertices.push_back({CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())});
        }
        std::vector<int32_t> toolIndex(tool.mesh.number_of_vertices() + tool.mesh.number_of_removed_vertices(), -1);
        for (EI e : tool.mesh.edges()) {
            if (!tool.cut[e]) continue;
            for (VI v : {tool.mesh.vertex(e, 0), tool.mesh.vertex(e, 1)}) {
                if (toolIndex[v.idx()] >= 0) continue;
                const Point& p = tool.mesh.point(v);
                const VI w = patchCut.find(patch.mesh, p);
                if (w == Mesh::null_vertex()) return false;
                toolIndex[v.idx()] = patchIndex[w.idx()];
            }
        }
        for (VI v : tool.mesh.vertices()) {
            if (toolIndex[v.idx()] >= 0) continue;
            const Point& p = tool.mesh.point(v);
            toolIndex[v.idx()] = static_cast<int32_t>(out.vertices.size());
            if (v.idx() < toolVertices) out.vertices.push_back(y.vertices[v.idx()]);
            else out.vertices.push_back({CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())});
        }
        for (size_t t = 0; t < nt; ++t)
            if (!inPatch[t])
                out.triangles.insert(out.triangles.end(), {x.triangles[3 * t], x.triangles[3 * t + 1], x.triangles[3 * t + 2]});
        firstChanged = out.triangles.size() / 3;
        auto emit = [&](const Mesh& m, FI f, const std::vector<int32_t>& index, bool reverse) {
            std::array<int32_t, 3> c;
            int k = 0;
            for (VI v : CGAL::vertices_around_face(m.halfedge(f), m)) {
                if (k == 3) return false;
                c[k++] = index[v.idx()];
            }
            if (k != 3) return false;
            if (reverse) std::swap(c[1], c[2]);
            out.triangles.insert(out.triangles.end(), c.begin(), c.end());
            return true;
        };
        // Union: both sides keep what lies outside the other. Difference:
        // the large solid keeps what lies outside the tool, the tool what
        // lies inside the solid, turned over.
        for (FI f : patch.mesh.faces())
            if (patchInside[patch.component[f.idx()]] == 0 && !emit(patch.mesh, f, patchIndex, false)) return false;
        const int toolKeeps = op == 0 ? 0 : 1;
        for (FI f : tool.mesh.faces())
            if (toolInside[tool.component[f.idx()]] == toolKeeps && !emit(tool.mesh, f, toolIndex, op == 1))
                return false;
        // Vertices no triangle uses any more go; the order of the rest stays.
        const std::vector<int32_t> remap = dropUnusedVertices(out);
        // The corners of the patch's border, where the new part meets the
        // untouched one.
        border.clear();
        for (HI h : patch.mesh.halfedges())
            if (patch.mesh.is_border(h)) {
                const int32_t v = remap[patchIndex[patch.mesh.target(h).idx()]];
                if (v < 0) return false;
                border.push_back(v);
            }
        return firstChanged < out.triangles.size() / 3;
    } catch (...) {
        return false;
    }
}
