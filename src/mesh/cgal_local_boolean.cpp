// A boolean done only where two solids meet: the triangles of each near
// the other are cut out as open patches, corefined with each other on the
// exact kernel, and the pieces on either side of the cut sorted by where
// they lie; every other triangle comes through as it was, kept, dropped or
// turned over with the region it belongs to. The rest of each solid is never
// converted, so an operation costs what the two solids' meeting touches,
// not their size. Whenever the sorting cannot be decided without doubt
// (faces lying on each other, solids touching at a point) the shortcut gives
// up and the caller does the whole operation.

#include "mesh/cgal_config.h"
// Before any other CGAL header: it sets how the kernel's quotients reduce.
#include "mesh/cgal_quotient_kernel.h"

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel functors
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mesh/axis_plane_split.h"
#include "mesh/boolean_changed.h"
#include "mesh/boolean_engine.h"
#include "mesh/cgal_mesh_convert.h"
#include "mesh/position_order.h"
#include "mesh/triangle_crossings.h"
#include "platform/parallel_work.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using Kernel = QuotientKernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
using VI = Mesh::Vertex_index;
using HI = Mesh::Halfedge_index;
using FI = Mesh::Face_index;
using EI = Mesh::Edge_index;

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

// Inside (1) or outside (0) the surface around an edge, from the sides of
// a point against the edge's two faces (NEGATIVE below a face) and the
// edge's bend, asked only when the sides differ: on the same side of both
// faces the point is inside or outside whichever way the edge bends (most
// cut edges run inside one face of the other solid, where it does not bend
// at all). -1 when the point lies on the plane of a face, or the sides
// differ at a flat edge (undecided); -2 when bend() could not tell.
template <class Bend>
int wedgeAnswer(CGAL::Orientation o1, CGAL::Orientation o2, Bend bend) {
    if (o1 == CGAL::COPLANAR || o2 == CGAL::COPLANAR) return -1;
    if (o1 == o2) return o1 == CGAL::NEGATIVE;
    const std::optional<CGAL::Orientation> b = bend();
    if (!b) return -2;
    if (*b == CGAL::COPLANAR) return -1;
    // A convex edge (p2 below the first face) bounds the intersection of the
    // two half-spaces below its faces, a reflex edge their union; with the
    // point below one face only, it is inside the union alone.
    return *b == CGAL::POSITIVE;
}

// The sides of a point q against the surface around the edge s -> t, whose
// two faces are (s, t, p1) and (t, s, p2), oriented outward: 1 inside, 0
// outside, -1 when q lies on the plane of a face (undecided).
int insideWedge(const Point& s, const Point& t, const Point& p1, const Point& p2, const Point& q) {
    return wedgeAnswer(CGAL::orientation(s, t, p1, q), CGAL::orientation(t, s, p2, q),
                       [&] { return std::optional<CGAL::Orientation>(CGAL::orientation(s, t, p1, p2)); });
}

// insideWedge on the points' interval approximations: the same answer
// wherever every orientation it needs is certain there, -2 where one is not
// (points nearly in one plane, as the many short cut edges along a smooth
// curve make them), and the exact points must decide.
int insideWedgeQuick(const Point& s, const Point& t, const Point& p1, const Point& p2, const Point& q) {
    using Approx = Kernel::Approximate_kernel;
    CGAL::Protect_FPU_rounding<true> rounding;
    const Approx::Orientation_3 orientation = Approx().orientation_3_object();
    const auto u1 = orientation(s.approx(), t.approx(), p1.approx(), q.approx());
    const auto u2 = orientation(t.approx(), s.approx(), p2.approx(), q.approx());
    if (!CGAL::is_certain(u1) || !CGAL::is_certain(u2)) return -2;
    return wedgeAnswer(CGAL::get_certain(u1), CGAL::get_certain(u2), [&]() -> std::optional<CGAL::Orientation> {
        const auto ub = orientation(s.approx(), t.approx(), p1.approx(), p2.approx());
        if (!CGAL::is_certain(ub)) return std::nullopt;
        return CGAL::get_certain(ub);
    });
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

// True when the two exact points are the same point. Copies of one
// constructed point share their representation and are equal at once; points
// whose interval approximations part on some axis differ. Only points the
// approximations cannot tell apart are compared exactly: comparing two
// constructed points exactly evaluates both, which is the costly part of a
// cut where many of them share a coordinate (two solids with their rings at
// the same heights cut along a plane).
bool samePoint(const Point& a, const Point& b) {
    if (CGAL::identical(a, b)) return true;
    const auto& pa = a.approx();
    const auto& pb = b.approx();
    for (int k = 0; k < 3; ++k)
        if (pa[k].sup() < pb[k].inf() || pb[k].sup() < pa[k].inf()) return false;
    return a == b;
}

// The vertex of other at exactly the point of v, found among the vertices
// on other's cut edges, sorted by their rounded coordinate along the axis on
// which they spread most (a cut that runs in a plane square to an axis has
// them all at one value of that axis) and compared first on their rounded
// coordinates along the other two.
struct CutVertices {
    struct Entry {
        std::array<double, 3> at;
        VI v;
        bool operator<(const Entry& o) const { return at < o.at || (at == o.at && v < o.v); }
        bool operator==(const Entry& o) const { return v == o.v; }
    };
    std::vector<Entry> sorted;
    int axis = 0;
    explicit CutVertices(const Side& side) {
        const Mesh& m = side.mesh;
        std::vector<std::pair<VI, std::array<double, 3>>> found;
        std::array<double, 3> low{}, high{};
        bool any = false;
        for (EI e : m.edges())
            if (side.cut[e])
                for (VI v : {m.vertex(e, 0), m.vertex(e, 1)}) {
                    const Point& p = m.point(v);
                    const std::array<double, 3> at = {CGAL::to_double(p.x()), CGAL::to_double(p.y()),
                                                      CGAL::to_double(p.z())};
                    for (int k = 0; k < 3; ++k) {
                        low[k] = any ? std::min(low[k], at[k]) : at[k];
                        high[k] = any ? std::max(high[k], at[k]) : at[k];
                    }
                    any = true;
                    found.push_back({v, at});
                }
        for (int k = 1; k < 3; ++k)
            if (high[k] - low[k] > high[axis] - low[axis]) axis = k;
        sorted.reserve(found.size());
        for (const auto& [v, at] : found) sorted.push_back({{at[axis], at[(axis + 1) % 3], at[(axis + 2) % 3]}, v});
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    }
    VI find(const Mesh& m, const Point& p) const {
        const std::array<double, 3> q = {CGAL::to_double(p[axis]), CGAL::to_double(p[(axis + 1) % 3]),
                                         CGAL::to_double(p[(axis + 2) % 3])};
        auto reach = [](double v) { return 1e-7 * (std::fabs(v) + 1); };
        const double r0 = reach(q[0]);
        auto it = std::lower_bound(sorted.begin(), sorted.end(), q[0] - r0,
                                   [](const Entry& e, double v) { return e.at[0] < v; });
        for (; it != sorted.end() && it->at[0] <= q[0] + r0; ++it) {
            if (std::fabs(it->at[1] - q[1]) > reach(q[1]) || std::fabs(it->at[2] - q[2]) > reach(q[2])) continue;
            if (samePoint(m.point(it->v), p)) return it->v;
        }
        return Mesh::null_vertex();
    }
};

// For every piece of side, whether it lies inside the solid other bounds:
// 1 inside, 0 outside, -1 in doubt (an edge where the answer is in doubt or
// disagrees with another edge), -2 unknown (no cut edge). Every edge the
// approximations decide counts; the edges they leave undecided are decided
// exactly only for a piece that no other edge decided (each exact test on
// the cut's constructed points is costly, and a piece the cut does not
// cross lies on one side of the other solid throughout).
std::vector<int> classify(const Side& side, const Side& other, const CutVertices& otherCut) {
    const Mesh& m = side.mesh;
    const Mesh& o = other.mesh;
    std::vector<int> verdict(side.components, -2);
    auto merge = [&](int c, int answer) { verdict[c] = verdict[c] == -2 || verdict[c] == answer ? answer : -1; };
    struct Wedge {
        int component;
        VI s, t;
        HI g, h;
    };
    std::vector<Wedge> undecided;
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
                answer = insideWedgeQuick(o.point(s), o.point(t), p1, p2, m.point(m.target(m.next(h))));
                if (answer == -2) {
                    undecided.push_back({c, s, t, g, h});
                    continue;
                }
            }
        }
        merge(c, answer);
    }
    std::vector<char> decided(verdict.size());
    for (size_t c = 0; c < verdict.size(); ++c) decided[c] = verdict[c] != -2;
    for (const Wedge& w : undecided) {
        if (decided[w.component] || verdict[w.component] == -1) continue;
        const Point& p1 = o.point(o.target(o.next(w.g)));
        const Point& p2 = o.point(o.target(o.next(o.opposite(w.g))));
        merge(w.component, insideWedge(o.point(w.s), o.point(w.t), p1, p2, m.point(m.target(m.next(w.h)))));
    }
    return verdict;
}

}  // namespace

namespace {

// One solid of the operation: its triangles near the other solid cut out as
// an open exact patch, and the regions of its other triangles.
struct Operand {
    const TriMesh& mesh;
    std::vector<char> inPatch;       // by triangle
    // By triangle: near the other solid (its box meets one of the other's
    // triangles) though it cannot meet it. Handed out among the new
    // triangles as it is, so that its flat region is redone with the cut's.
    std::vector<char> near;
    Side patch;
    std::vector<int32_t> globalOf;   // patch vertex -> mesh vertex
    size_t patchVertices = 0;        // vertices of the patch before the cut
    std::vector<int> verdict;        // by patch piece: 1 inside the other, 0 outside, -1 doubt, -2 unknown
    std::vector<int32_t> group;      // by triangle outside the patch, then by patch piece: its region
    std::vector<int> groupSide;      // by region: 1 inside, 0 outside, -2 unknown
    bool facesCut = false;           // its faces were cut at the other's rings (see cutFacesAtLoops)

    explicit Operand(const TriMesh& m) : mesh(m), inPatch(m.triangles.size() / 3, 0), near(inPatch) {}
    size_t triangles() const { return inPatch.size(); }
};

// Where both patches hold the curve the solids meet along as edges of
// their own (a face cut at the rings of walls split at its plane), the
// exact cut would only find those edges: they are marked as the cut
// directly, when the patches' triangles meet nowhere but at shared corners
// and edges (by position). False, marking nothing, when they may meet
// elsewhere or touch at a lone corner: the cut must be made.
bool markSharedEdges(Operand& ox, Operand& oy) {
    struct Key {
        double x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            auto bits = [](double v) {
                uint64_t b = 0;
                std::memcpy(&b, &v, sizeof b);
                return b;
            };
            return static_cast<size_t>(bits(k.x) * 0x9e3779b97f4a7c15ull ^ bits(k.y) * 0xc2b2ae3d27d4eb4full ^
                                       bits(k.z) * 0x165667b19e3779f9ull);
        }
    };
    const Mesh& mx = ox.patch.mesh;
    const Mesh& my = oy.patch.mesh;
    // Both patches over one vertex list, a corner of y at a corner of x
    // taking x's number.
    TriMesh both;
    std::unordered_map<Key, int32_t, KeyHash> xAt;
    for (VI v : mx.vertices()) {
        const Vec3& p = ox.mesh.vertices[ox.globalOf[v.idx()]];
        xAt.emplace(Key{p.x, p.y, p.z}, static_cast<int32_t>(v.idx()));
        both.vertices.push_back(p);
    }
    std::vector<int32_t> yTo(my.number_of_vertices(), -1);
    std::vector<char> sharedX(mx.number_of_vertices(), 0);
    for (VI v : my.vertices()) {
        const Vec3& p = oy.mesh.vertices[oy.globalOf[v.idx()]];
        const auto it = xAt.find(Key{p.x, p.y, p.z});
        if (it != xAt.end()) {
            yTo[v.idx()] = it->second;
            sharedX[it->second] = 1;
        } else {
            yTo[v.idx()] = static_cast<int32_t>(both.vertices.size());
            both.vertices.push_back(p);
        }
    }
    std::vector<uint32_t> xFaces, yFaces;
    for (FI f : mx.faces()) {
        xFaces.push_back(static_cast<uint32_t>(both.triangles.size() / 3));
        for (VI v : CGAL::vertices_around_face(mx.halfedge(f), mx)) both.triangles.push_back(static_cast<int32_t>(v.idx()));
    }
    for (FI f : my.faces()) {
        yFaces.push_back(static_cast<uint32_t>(both.triangles.size() / 3));
        for (VI v : CGAL::vertices_around_face(my.halfedge(f), my)) both.triangles.push_back(yTo[v.idx()]);
    }
    if (both.triangles.size() != 3 * (xFaces.size() + yFaces.size())) return false;
    // Most pairs are settled by the planes of x's triangles square to an
    // axis: there x's triangles tile a face (cut at the rings), so a
    // triangle of y on one side of such a plane, whose corners on it are
    // x's corners there (and whose side on it, if any, is x's edge), meets
    // them only at those corners and that edge. Only the other triangles of
    // x, and the triangles of y not settled so, are tested (against both
    // patches: pairs within one patch never cross in a checked solid).
    auto coordOf = [](const Vec3& p, int d) { return d == 0 ? p.x : d == 1 ? p.y : p.z; };
    std::map<std::pair<int, double>, std::unordered_set<int32_t>> planes;  // the corners x's triangles there use
    std::vector<uint32_t> tested, rest;
    for (uint32_t t : xFaces) {
        const int32_t* c = &both.triangles[3 * t];
        int square = -1;
        for (int d = 0; d < 3 && square < 0; ++d)
            if (coordOf(both.vertices[c[0]], d) == coordOf(both.vertices[c[1]], d) &&
                coordOf(both.vertices[c[0]], d) == coordOf(both.vertices[c[2]], d))
                square = d;
        if (square < 0) {
            tested.push_back(t);
            continue;
        }
        planes[{square, coordOf(both.vertices[c[0]], square)}].insert(c, c + 3);
        rest.push_back(t);
    }
    for (uint32_t t : yFaces) {
        const int32_t* c = &both.triangles[3 * t];
        bool settled = true;
        for (auto it = planes.begin(); it != planes.end() && settled; ++it) {
            const auto& [d, value] = it->first;
            int above = 0, below = 0;
            std::vector<int32_t> on;
            for (int k = 0; k < 3; ++k) {
                const double v = coordOf(both.vertices[c[k]], d);
                if (v > value) ++above;
                else if (v < value) ++below;
                else on.push_back(c[k]);
            }
            if ((above > 0 && below > 0) || on.size() == 3) {
                settled = false;
                break;
            }
            for (int32_t v : on) settled = settled && static_cast<size_t>(v) < sharedX.size() && it->second.count(v);
            if (settled && on.size() == 2)
                settled = CGAL::halfedge(VI(static_cast<uint32_t>(on[0])), VI(static_cast<uint32_t>(on[1])), mx).second;
        }
        (settled ? rest : tested).push_back(t);
    }
    if (!tested.empty() && trianglesCross(both, tested, rest)) return false;
    // The edges both hold are the cut; every shared corner must lie on one.
    std::vector<std::pair<EI, EI>> cut;
    std::vector<char> onCut(mx.number_of_vertices(), 0);
    for (EI e : my.edges()) {
        const int32_t a = yTo[my.vertex(e, 0).idx()], b = yTo[my.vertex(e, 1).idx()];
        if (static_cast<size_t>(a) >= sharedX.size() || static_cast<size_t>(b) >= sharedX.size() || !sharedX[a] ||
            !sharedX[b])
            continue;
        const auto [h, found] = CGAL::halfedge(VI(static_cast<uint32_t>(a)), VI(static_cast<uint32_t>(b)), mx);
        if (!found) continue;
        cut.push_back({mx.edge(h), e});
        onCut[a] = onCut[b] = 1;
    }
    if (cut.empty()) return false;
    for (size_t v = 0; v < sharedX.size(); ++v)
        if (sharedX[v] && !onCut[v]) return false;
    for (const auto& [ex, ey] : cut) {
        ox.patch.cut[ex] = true;
        oy.patch.cut[ey] = true;
    }
    return true;
}

bool buildPatch(Operand& o) {
    const TriMesh& m = o.mesh;
    std::vector<VI> localOf(m.vertices.size(), Mesh::null_vertex());
    for (size_t t = 0; t < o.triangles(); ++t) {
        if (!o.inPatch[t]) continue;
        std::array<VI, 3> v;
        for (int k = 0; k < 3; ++k) {
            const int32_t i = m.triangles[3 * t + k];
            if (localOf[i] == Mesh::null_vertex()) {
                const Vec3& p = m.vertices[i];
                localOf[i] = o.patch.mesh.add_vertex(Point(p.x, p.y, p.z));
                o.globalOf.push_back(i);
            }
            v[k] = localOf[i];
        }
        if (o.patch.mesh.add_face(v[0], v[1], v[2]) == Mesh::null_face()) return false;
    }
    o.patchVertices = o.patch.mesh.number_of_vertices();
    o.patch.cut = o.patch.mesh.add_property_map<EI, bool>("e:cut", false).first;
    return true;
}

// Joins the triangles outside the patch that share an edge, and each to the
// patch piece across the patch's border, into regions; a region takes the
// side of its patch pieces (false when they disagree or one is in doubt).
bool groupRegions(Operand& o) {
    const TriMesh& m = o.mesh;
    const size_t nt = o.triangles();
    const size_t pieces = static_cast<size_t>(o.patch.components);
    std::vector<int32_t> parent(nt + pieces);
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int32_t>(i);
    auto find = [&](int32_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    auto join = [&](int32_t a, int32_t b) { parent[find(a)] = find(b); };
    // The edges of the triangles outside the patch, bucketed by their lower
    // end and sorted by the upper one (with their triangle): flat arrays
    // instead of a hash map, which on a large solid costs more than the cut.
    const size_t nv = m.vertices.size();
    std::vector<uint32_t> start(nv + 2, 0);
    for (size_t t = 0; t < nt; ++t)
        if (!o.inPatch[t])
            for (int k = 0; k < 3; ++k)
                ++start[std::min(m.triangles[3 * t + k], m.triangles[3 * t + (k + 1) % 3]) + 2];
    for (size_t v = 2; v < start.size(); ++v) start[v] += start[v - 1];
    std::vector<std::pair<int32_t, int32_t>> edges(start.back());  // upper end, triangle
    for (size_t t = 0; t < nt; ++t)
        if (!o.inPatch[t])
            for (int k = 0; k < 3; ++k) {
                const int32_t a = m.triangles[3 * t + k], b = m.triangles[3 * t + (k + 1) % 3];
                edges[start[std::min(a, b) + 1]++] = {std::max(a, b), static_cast<int32_t>(t)};
            }
    // start[v] .. start[v + 1] now holds the edges whose lower end is v.
    for (size_t v = 0; v < nv; ++v) {
        const auto first = edges.begin() + start[v], last = edges.begin() + start[v + 1];
        std::sort(first, last);
        for (auto it = first; it + 1 < last; ++it)
            if (it->first == (it + 1)->first) join(it->second, (it + 1)->second);
    }
    // The triangle outside the patch on the edge a b, or -1.
    auto outside = [&](int32_t a, int32_t b) -> int32_t {
        if (a > b) std::swap(a, b);
        if (a < 0 || static_cast<size_t>(a) >= nv) return -1;
        const auto first = edges.begin() + start[a], last = edges.begin() + start[a + 1];
        const auto it = std::lower_bound(first, last, std::make_pair(b, std::numeric_limits<int32_t>::min()));
        return it != last && it->first == b ? it->second : -1;
    };
    const Mesh& pm = o.patch.mesh;
    for (HI h : pm.halfedges()) {
        if (!pm.is_border(h)) continue;
        const VI a = pm.source(h), b = pm.target(h);
        if (a.idx() >= o.patchVertices || b.idx() >= o.patchVertices) return false;
        const int32_t t = outside(o.globalOf[a.idx()], o.globalOf[b.idx()]);
        if (t < 0) return false;
        join(t, static_cast<int32_t>(nt) + o.patch.component[pm.face(pm.opposite(h)).idx()]);
    }
    o.group.resize(parent.size());
    std::vector<int32_t> numberOf(parent.size(), -1);  // by root
    int32_t groups = 0;
    for (size_t i = 0; i < parent.size(); ++i) {
        if (i < nt && o.inPatch[i]) {
            o.group[i] = -1;
            continue;
        }
        int32_t& number = numberOf[find(static_cast<int32_t>(i))];
        if (number < 0) number = groups++;
        o.group[i] = number;
    }
    o.groupSide.assign(static_cast<size_t>(groups), -2);
    for (size_t c = 0; c < pieces; ++c) {
        const int v = o.verdict[c];
        if (v == -2) continue;
        if (v == -1) return false;
        int& side = o.groupSide[o.group[nt + c]];
        if (side != -2 && side != v) return false;
        side = v;
    }
    return true;
}

// The side of the regions without a cut edge, by a point of theirs tested
// against the other solid (no point of such a region lies on it).
bool settleRegions(Operand& o, const TriMesh& other) {
    if (std::find(o.groupSide.begin(), o.groupSide.end(), -2) == o.groupSide.end()) return true;
    using FastKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    using FastMesh = CGAL::Surface_mesh<FastKernel::Point_3>;
    FastMesh sm;
    for (const Vec3& p : other.vertices) sm.add_vertex(FastKernel::Point_3(p.x, p.y, p.z));
    for (size_t t = 0; t + 2 < other.triangles.size(); t += 3)
        if (sm.add_face(FastMesh::Vertex_index(other.triangles[t]), FastMesh::Vertex_index(other.triangles[t + 1]),
                        FastMesh::Vertex_index(other.triangles[t + 2])) == FastMesh::null_face())
            return false;
    const CGAL::Side_of_triangle_mesh<FastMesh, FastKernel> side(sm);
    const size_t nt = o.triangles();
    for (size_t i = 0; i < o.group.size(); ++i) {
        if (o.group[i] < 0 || o.groupSide[o.group[i]] != -2) continue;
        Point probe;
        if (i < nt) {
            const Vec3& p = o.mesh.vertices[o.mesh.triangles[3 * i]];
            probe = Point(p.x, p.y, p.z);
        } else {
            bool found = false;
            for (FI f : o.patch.mesh.faces())
                if (o.patch.component[f.idx()] == static_cast<int>(i - nt)) {
                    probe = o.patch.mesh.point(o.patch.mesh.target(o.patch.mesh.halfedge(f)));
                    found = true;
                    break;
                }
            if (!found) continue;
        }
        const FastKernel::Point_3 q(CGAL::to_double(probe.x()), CGAL::to_double(probe.y()), CGAL::to_double(probe.z()));
        if (Point(q.x(), q.y(), q.z()) != probe) return false;
        const CGAL::Bounded_side where = side(q);
        if (where == CGAL::ON_BOUNDARY) return false;
        o.groupSide[o.group[i]] = where == CGAL::ON_BOUNDED_SIDE ? 1 : 0;
    }
    return true;
}

// The weld of the cut's new vertices, as the whole operation welds its
// result: a vertex rounded from the exact cut that lands within kJoin of a
// vertex of the solids (a cut through a corner or along an edge, a rounding
// step off it) or of an earlier new vertex is joined to it. Lookups go
// through cells of kJoin a side.
constexpr double kJoin = 1e-8;

class NearVertices {
public:
    explicit NearVertices(const std::vector<Vec3>& points) : points_(points) {}
    void add(int32_t i) { cells_[keyOf(cellOf(points_[i]))].push_back(i); }
    // The nearest added vertex within kJoin of p, or -1.
    int32_t find(const Vec3& p) const {
        const std::array<int64_t, 3> c = cellOf(p);
        int32_t best = -1;
        double bestDistance = kJoin;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = cells_.find(keyOf({c[0] + dx, c[1] + dy, c[2] + dz}));
                    if (it == cells_.end()) continue;
                    for (int32_t i : it->second) {
                        const double d = vecDistance(points_[i], p);
                        if (d <= bestDistance) {
                            bestDistance = d;
                            best = i;
                        }
                    }
                }
        return best;
    }

private:
    static std::array<int64_t, 3> cellOf(const Vec3& p) {
        auto coord = [](double v) { return static_cast<int64_t>(std::floor(std::clamp(v / kJoin, -4e18, 4e18))); };
        return {coord(p.x), coord(p.y), coord(p.z)};
    }
    static uint64_t keyOf(const std::array<int64_t, 3>& c) {
        return static_cast<uint64_t>(c[0]) * 0x9e3779b97f4a7c15ull ^ static_cast<uint64_t>(c[1]) * 0xc2b2ae3d27d4eb4full ^
               static_cast<uint64_t>(c[2]) * 0x165667b19e3779f9ull;
    }
    const std::vector<Vec3>& points_;
    std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
};

using TBox = CGAL::Box_intersection_d::Box_with_info_d<double, 3, uint32_t>;

// False only when triangle t of m certainly misses the closed box: a
// separating axis among the box's three, the triangle's normal and the nine
// crosses of their edges, with the box grown by far more than the rounding
// of the test (1e-9 of the largest coordinate), so that a triangle that
// touches the box is never missed. An axis too short for that margin to
// cover its rounding (a tiny edge, a triangle with almost no area, far from
// the origin) is not tried.
bool triangleMayMeetBox(const TriMesh& m, uint32_t t, const TBox& box) {
    double v[3][3], c[3], h[3];
    double scale = 1e-300;
    for (int d = 0; d < 3; ++d) {
        c[d] = 0.5 * (box.min_coord(d) + box.max_coord(d));
        h[d] = 0.5 * (box.max_coord(d) - box.min_coord(d));
        scale = std::max({scale, std::fabs(box.min_coord(d)), std::fabs(box.max_coord(d))});
    }
    for (int k = 0; k < 3; ++k) {
        const Vec3& p = m.vertices[m.triangles[3 * t + k]];
        const double q[3] = {p.x, p.y, p.z};
        for (int d = 0; d < 3; ++d) {
            scale = std::max(scale, std::fabs(q[d]));
            v[k][d] = q[d] - c[d];
        }
    }
    if (!std::isfinite(scale) || scale > 1e150) return true;
    for (double& e : h) e += 1e-9 * scale;
    // minLength: the shortest axis (sum of its coordinates' sizes) tried.
    auto separates = [&](const double a[3], double minLength) {
        const double length = std::fabs(a[0]) + std::fabs(a[1]) + std::fabs(a[2]);
        if (!(length >= minLength) || length == 0) return false;
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (int k = 0; k < 3; ++k) {
            const double s = a[0] * v[k][0] + a[1] * v[k][1] + a[2] * v[k][2];
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        const double r = h[0] * std::fabs(a[0]) + h[1] * std::fabs(a[1]) + h[2] * std::fabs(a[2]);
        return lo > r || hi < -r;
    };
    double e[3][3], longest = 0;
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 3; ++d) {
            e[k][d] = v[(k + 1) % 3][d] - v[k][d];
            longest = std::max(longest, std::fabs(e[k][d]));
        }
    const double n[3] = {e[0][1] * e[1][2] - e[0][2] * e[1][1], e[0][2] * e[1][0] - e[0][0] * e[1][2],
                         e[0][0] * e[1][1] - e[0][1] * e[1][0]};
    if (separates(n, 1e-4 * scale * longest)) return false;
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 3; ++d) {
            // The cross of the box's axis d with edge k.
            double a[3] = {0, 0, 0};
            a[(d + 1) % 3] = -e[k][(d + 2) % 3];
            a[(d + 2) % 3] = e[k][(d + 1) % 3];
            if (separates(a, 1e-4 * scale)) return false;
        }
    return true;
}

// Hands meet every pair of a box of a and a box of b that meet, closed
// boxes (touching counts), as CGAL's sorted search would (a pair maybe more
// than once), through a grid over the part of space both solids' boxes (wa,
// wb) share: each box of b is entered in the cells it reaches, and each box
// of a compared with those in its cells. Faster than the sorted search
// for the many small boxes of two solids that meet along a curve. False,
// handing nothing, when the boxes do not suit a grid (a few boxes far larger
// than the rest): the sorted search must decide.
template <class Meet>
bool markMeetingBoxes(const std::vector<TBox>& a, const std::vector<TBox>& b, const CGAL::Bbox_3& wa,
                      const CGAL::Bbox_3& wb, Meet meet) {
    if (a.empty() || b.empty()) return true;
    double lo[3], hi[3];
    for (int d = 0; d < 3; ++d) {
        lo[d] = std::max(wa.min(d), wb.min(d));
        hi[d] = std::min(wa.max(d), wb.max(d));
        if (!(lo[d] <= hi[d]) || !std::isfinite(lo[d]) || !std::isfinite(hi[d])) return false;
    }
    // Cells twice the median size of b's boxes, at most 2^18 of them.
    std::vector<double> extents;
    extents.reserve(b.size());
    for (const TBox& box : b) {
        double e = 0;
        for (int d = 0; d < 3; ++d) e = std::max(e, box.max_coord(d) - box.min_coord(d));
        extents.push_back(e);
    }
    std::nth_element(extents.begin(), extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2), extents.end());
    double size = 2 * extents[extents.size() / 2];
    constexpr size_t kMostCells = size_t{1} << 18;
    int n[3];
    for (;;) {
        if (!(size > 0) || !std::isfinite(size)) return false;
        size_t cells = 1;
        for (int d = 0; d < 3; ++d) {
            const double count = std::floor((hi[d] - lo[d]) / size) + 1;
            n[d] = count < 1e6 ? static_cast<int>(count) : 1000000;
            cells *= static_cast<size_t>(n[d]);
            if (cells > kMostCells) break;
        }
        if (cells <= kMostCells) break;
        size *= 2;
    }
    // The cells a box reaches, clamped to the shared part: two boxes that
    // meet do so inside it, and floor keeps their common cell.
    auto range = [&](const TBox& box, int r[6]) {
        for (int d = 0; d < 3; ++d) {
            const double l = std::floor((box.min_coord(d) - lo[d]) / size), h = std::floor((box.max_coord(d) - lo[d]) / size);
            if (h < 0 || l > n[d] - 1) return false;
            r[d] = l < 0 ? 0 : static_cast<int>(l);
            r[3 + d] = h > n[d] - 1 ? n[d] - 1 : static_cast<int>(h);
        }
        return true;
    };
    const size_t cells = static_cast<size_t>(n[0]) * n[1] * n[2];
    std::vector<uint32_t> start(cells + 1, 0);
    size_t entries = 0;
    constexpr size_t kCellsPerBox = 16;
    for (const TBox& box : b) {
        int r[6];
        if (!range(box, r)) continue;
        const size_t reach = static_cast<size_t>(r[3] - r[0] + 1) * (r[4] - r[1] + 1) * (r[5] - r[2] + 1);
        entries += reach;
        if (entries > kCellsPerBox * b.size()) return false;
        for (int i = r[0]; i <= r[3]; ++i)
            for (int j = r[1]; j <= r[4]; ++j)
                for (int k = r[2]; k <= r[5]; ++k) ++start[(static_cast<size_t>(i) * n[1] + j) * n[2] + k + 1];
    }
    for (size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
    std::vector<uint32_t> inCell(entries);
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < b.size(); ++i) {
            int r[6];
            if (!range(b[i], r)) continue;
            for (int p = r[0]; p <= r[3]; ++p)
                for (int q = r[1]; q <= r[4]; ++q)
                    for (int k = r[2]; k <= r[5]; ++k)
                        inCell[fill[(static_cast<size_t>(p) * n[1] + q) * n[2] + k]++] = static_cast<uint32_t>(i);
        }
    }
    for (const TBox& box : a) {
        int r[6];
        if (!range(box, r)) continue;
        for (int p = r[0]; p <= r[3]; ++p)
            for (int q = r[1]; q <= r[4]; ++q)
                for (int k = r[2]; k <= r[5]; ++k) {
                    const size_t c = (static_cast<size_t>(p) * n[1] + q) * n[2] + k;
                    for (uint32_t e = start[c]; e < start[c + 1]; ++e) {
                        const TBox& other = b[inCell[e]];
                        bool overlap = true;
                        for (int d = 0; d < 3 && overlap; ++d)
                            overlap = box.min_coord(d) <= other.max_coord(d) && other.min_coord(d) <= box.max_coord(d);
                        if (overlap) meet(box, other);
                    }
                }
    }
    return true;
}

// Thrown when the patches lie on each other over more pairs of triangles
// than kCoplanarPairs: the shortcut then gives up before it cuts.
struct TooManyCoplanarFaces {};

// Also collects the cut's points as the corefinement puts them on the
// patches' edges (every point where an edge of one crosses a face of the
// other), and works out their exact values on a few threads before it
// triangulates the cut faces. The triangulation of a face asks for the
// exact values of points that lie a rounding step from each other or from
// an edge (solids whose rings lie in the same planes give such pairs all
// along the cut), one after another on the corefinement's thread; the
// lazy kernel keeps a value once worked out, whichever thread did it.
struct CoplanarBound : PMP::Corefinement::Default_visitor<Mesh> {
    std::vector<Point>* cutPoints = nullptr;
    void start_handling_intersection_of_coplanar_faces(std::size_t pairs) const {
        if (pairs > kCoplanarPairs) throw TooManyCoplanarFaces{};
    }
    void new_vertex_added(std::size_t, VI v, const Mesh& m) const {
        if (cutPoints) cutPoints->push_back(m.point(v));
    }
    void start_triangulating_faces(std::size_t) const {
        if (!cutPoints) return;
        const std::vector<Point>& points = *cutPoints;
        constexpr size_t kPerJob = 64;
        const size_t jobs = (points.size() + kPerJob - 1) / kPerJob;
        const unsigned threads = workThreads(points.size(), 4 * kPerJob);
        if (threads < 2) return;
        runJobs(jobs, threads, [&](size_t job, unsigned) {
            for (size_t i = job * kPerJob; i < std::min(points.size(), (job + 1) * kPerJob); ++i) CGAL::exact(points[i]);
        });
    }
};

// The rest of the operation once the patches are found: the patches
// corefined, their pieces sorted, and the result put together. meet is
// false when no triangles of the two solids are near each other.
bool cutPatches(Operand& ox, Operand& oy, bool meet, int32_t op, TriMesh& out, size_t& firstChanged,
                std::vector<int32_t>& border, bool* exact = nullptr) {
    const TriMesh& x = ox.mesh;
    const TriMesh& y = oy.mesh;
    if (!buildPatch(ox) || !buildPatch(oy)) return false;
    const bool shared = meet && (ox.facesCut || oy.facesCut) && markSharedEdges(ox, oy);
    if (exact) *exact = shared;
    if (meet && !shared) {
        std::vector<Point> cutPoints;
        CoplanarBound bound;
        bound.cutPoints = &cutPoints;
        try {
            PMP::corefine(ox.patch.mesh, oy.patch.mesh,
                          CGAL::parameters::edge_is_constrained_map(ox.patch.cut).visitor(bound),
                          CGAL::parameters::edge_is_constrained_map(oy.patch.cut));
        } catch (const TooManyCoplanarFaces&) {
            return false;
        }
    }
    // Each patch's pieces sorted against the other patch, the two side by
    // side: each job writes only its own patch's pieces and verdicts.
    std::optional<CutVertices> cutOf[2];
    Operand* sides[2] = {&ox, &oy};
    runJobs(2, workThreads(2, 1, 2), [&](size_t k, unsigned) {
        Operand& mine = *sides[k];
        const Operand& theirs = *sides[1 - k];
        findComponents(mine.patch);
        cutOf[1 - k].emplace(theirs.patch);
        mine.verdict = classify(mine.patch, theirs.patch, *cutOf[1 - k]);
    });
    const CutVertices& xCut = *cutOf[0];
    if (!groupRegions(ox) || !groupRegions(oy)) return false;
    if (!settleRegions(ox, y) || !settleRegions(oy, x)) return false;

    // What each keeps: union the parts outside the other, difference x's
    // outside y and y's inside x (turned over), intersection the parts
    // inside the other.
    const int xKeeps = op == 2 ? 1 : 0, yKeeps = op == 0 ? 0 : 1;
    const bool yTurns = op == 1;
    auto keeps = [](const Operand& o, size_t item, int want) {
        return o.group[item] >= 0 && o.groupSide[o.group[item]] == want;
    };

    out = TriMesh{};
    out.vertices = x.vertices;
    const int32_t yOffset = static_cast<int32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), y.vertices.begin(), y.vertices.end());
    // The patch vertices: those of the solid as they were, the cut's new
    // ones appended; a cut vertex of y's patch is the one of x's patch at
    // the same point.
    auto indexPatch = [&](Operand& o, int32_t offset) {
        const Mesh& pm = o.patch.mesh;
        std::vector<int32_t> index(pm.number_of_vertices() + pm.number_of_removed_vertices(), -1);
        for (VI v : pm.vertices()) {
            if (v.idx() < o.patchVertices) {
                index[v.idx()] = offset + o.globalOf[v.idx()];
                continue;
            }
            const Point& p = pm.point(v);
            index[v.idx()] = static_cast<int32_t>(out.vertices.size());
            out.vertices.push_back(cgalconv::roundedPoint(p));
        }
        return index;
    };
    std::vector<int32_t> xIndex = indexPatch(ox, 0);
    std::vector<int32_t> yIndex(oy.patch.mesh.number_of_vertices() + oy.patch.mesh.number_of_removed_vertices(), -1);
    for (EI e : oy.patch.mesh.edges()) {
        if (!oy.patch.cut[e]) continue;
        for (VI v : {oy.patch.mesh.vertex(e, 0), oy.patch.mesh.vertex(e, 1)}) {
            if (yIndex[v.idx()] >= 0) continue;
            const VI w = xCut.find(ox.patch.mesh, oy.patch.mesh.point(v));
            if (w == Mesh::null_vertex()) return false;
            yIndex[v.idx()] = xIndex[w.idx()];
        }
    }
    for (VI v : oy.patch.mesh.vertices()) {
        if (yIndex[v.idx()] >= 0) continue;
        if (v.idx() < oy.patchVertices) {
            yIndex[v.idx()] = yOffset + oy.globalOf[v.idx()];
            continue;
        }
        const Point& p = oy.patch.mesh.point(v);
        yIndex[v.idx()] = static_cast<int32_t>(out.vertices.size());
        out.vertices.push_back(cgalconv::roundedPoint(p));
    }

    // The cut's new vertices in the order of their positions: the
    // corefinement numbers them in the order it finds them, which follows
    // where its working copies lie in memory.
    const size_t newStart = static_cast<size_t>(yOffset) + y.vertices.size();
    {
        const std::vector<int32_t> sorted = sortVerticesByPosition(out.vertices, newStart);
        for (std::vector<int32_t>* index : {&xIndex, &yIndex})
            for (int32_t& i : *index)
                if (i >= 0) i = sorted[static_cast<size_t>(i)];
    }
    // The cut's new vertices joined to the solids' patch vertices or to
    // each other where rounding left them a hair apart.
    std::vector<int32_t> joined(out.vertices.size());
    for (size_t i = 0; i < joined.size(); ++i) joined[i] = static_cast<int32_t>(i);
    if (out.vertices.size() > newStart) {
        NearVertices solidsNear(out.vertices), newNear(out.vertices);
        for (int32_t g : ox.globalOf) solidsNear.add(g);
        for (int32_t g : oy.globalOf) solidsNear.add(yOffset + g);
        for (size_t i = newStart; i < out.vertices.size(); ++i) {
            int32_t to = solidsNear.find(out.vertices[i]);
            if (to < 0) to = newNear.find(out.vertices[i]);
            if (to >= 0) joined[i] = to;
            else newNear.add(static_cast<int32_t>(i));
        }
    }

    // The triangles that came through, x's then y's, then the new ones:
    // first those near the other solid, then the patches' pieces.
    auto through = [&](bool nearOnes) {
        for (size_t t = 0; t < ox.triangles(); ++t)
            if (!ox.inPatch[t] && ox.near[t] == nearOnes && keeps(ox, t, xKeeps))
                out.triangles.insert(out.triangles.end(), {x.triangles[3 * t], x.triangles[3 * t + 1], x.triangles[3 * t + 2]});
        for (size_t t = 0; t < oy.triangles(); ++t)
            if (!oy.inPatch[t] && oy.near[t] == nearOnes && keeps(oy, t, yKeeps)) {
                const int32_t a = yOffset + y.triangles[3 * t], b = yOffset + y.triangles[3 * t + 1],
                              c = yOffset + y.triangles[3 * t + 2];
                if (yTurns) out.triangles.insert(out.triangles.end(), {a, c, b});
                else out.triangles.insert(out.triangles.end(), {a, b, c});
            }
    };
    through(false);
    firstChanged = out.triangles.size() / 3;
    through(true);
    auto emit = [&](const Mesh& m, FI f, const std::vector<int32_t>& index, bool reverse) {
        std::array<int32_t, 3> c;
        int k = 0;
        for (VI v : CGAL::vertices_around_face(m.halfedge(f), m)) {
            if (k == 3) return false;
            c[k++] = index[v.idx()];
        }
        if (k != 3) return false;
        if (reverse) std::swap(c[1], c[2]);
        for (int32_t& i : c) i = joined[i];
        // A sliver the weld closed goes.
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return true;
        out.triangles.insert(out.triangles.end(), c.begin(), c.end());
        return true;
    };
    for (FI f : ox.patch.mesh.faces())
        if (keeps(ox, ox.triangles() + ox.patch.component[f.idx()], xKeeps) && !emit(ox.patch.mesh, f, xIndex, false))
            return false;
    for (FI f : oy.patch.mesh.faces())
        if (keeps(oy, oy.triangles() + oy.patch.component[f.idx()], yKeeps) && !emit(oy.patch.mesh, f, yIndex, yTurns))
            return false;
    // The new triangles in the order of their positions, like their
    // vertices.
    sortTrianglesByPosition(out, firstChanged);
    // Two new triangles the weld laid on each other, turned opposite
    // ways, enclose nothing: both go.
    {
        std::unordered_map<uint64_t, std::vector<size_t>> byCorners;
        auto cornersKey = [&](size_t t) {
            std::array<int32_t, 3> c{out.triangles[3 * t], out.triangles[3 * t + 1], out.triangles[3 * t + 2]};
            std::sort(c.begin(), c.end());
            return (static_cast<uint64_t>(c[0]) * 0x9e3779b97f4a7c15ull) ^ (static_cast<uint64_t>(c[1]) << 21) ^
                   static_cast<uint64_t>(c[2]);
        };
        auto sameCorners = [&](size_t a, size_t b) {
            std::array<int32_t, 3> ca{out.triangles[3 * a], out.triangles[3 * a + 1], out.triangles[3 * a + 2]};
            std::array<int32_t, 3> cb{out.triangles[3 * b], out.triangles[3 * b + 1], out.triangles[3 * b + 2]};
            std::sort(ca.begin(), ca.end());
            std::sort(cb.begin(), cb.end());
            return ca == cb;
        };
        const size_t total = out.triangles.size() / 3;
        std::vector<char> drop(total, 0);
        bool any = false;
        for (size_t t = firstChanged; t < total; ++t) {
            std::vector<size_t>& same = byCorners[cornersKey(t)];
            for (size_t u : same)
                if (!drop[u] && sameCorners(t, u)) {
                    drop[t] = drop[u] = 1;
                    any = true;
                    break;
                }
            if (!drop[t]) same.push_back(t);
        }
        if (any) {
            size_t kept = firstChanged;
            for (size_t t = firstChanged; t < total; ++t) {
                if (drop[t]) continue;
                for (int k = 0; k < 3; ++k) out.triangles[3 * kept + k] = out.triangles[3 * t + k];
                ++kept;
            }
            out.triangles.resize(3 * kept);
        }
    }
    if (out.triangles.empty()) return false;
    // Vertices no triangle uses any more go; the order of the rest stays.
    const std::vector<int32_t> remap = dropUnusedVertices(out);
    // The corners of the patches' borders, where the new part meets the
    // part that came through.
    border.clear();
    for (const auto* side : {&ox, &oy}) {
        const Mesh& pm = side->patch.mesh;
        const std::vector<int32_t>& index = side == &ox ? xIndex : yIndex;
        for (HI h : pm.halfedges())
            if (pm.is_border(h)) {
                const int32_t v = remap[index[pm.target(h).idx()]];
                if (v >= 0) border.push_back(v);
            }
    }
    return true;
}

}  // namespace

bool engineLocalCorefine(const TriMesh& x, const TriMesh& y, int32_t op, TriMesh& out, size_t& firstChanged,
                         std::vector<int32_t>& border, bool uncheckedX, bool uncheckedY, bool lean, bool* exact) {
    if (exact) *exact = false;
    if (op < 0 || op > 2) return false;
    if (x.triangles.empty() || y.triangles.empty()) return false;
    try {
        for (const TriMesh* m : {&x, &y})
            for (int32_t i : m->triangles)
                if (i < 0 || static_cast<size_t>(i) >= m->vertices.size()) return false;
        Operand ox(x), oy(y);
        // The patches: the triangles whose boxes meet a triangle box of the
        // other solid (closed boxes: touching counts).
        {
            // Only a triangle whose box meets the other solid's box can meet
            // one of its triangles: a tool small beside the solid it cuts
            // sorts only the boxes near it.
            auto whole = [](const TriMesh& m) {
                CGAL::Bbox_3 b;
                for (const Vec3& p : m.vertices) b += CGAL::Bbox_3(p.x, p.y, p.z, p.x, p.y, p.z);
                return b;
            };
            auto boxes = [](const TriMesh& m, const CGAL::Bbox_3& near) {
                std::vector<TBox> out;
                for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
                    CGAL::Bbox_3 b;
                    for (int k = 0; k < 3; ++k) {
                        const Vec3& p = m.vertices[m.triangles[t + k]];
                        b += CGAL::Bbox_3(p.x, p.y, p.z, p.x, p.y, p.z);
                    }
                    if (CGAL::do_overlap(b, near)) out.emplace_back(b, static_cast<uint32_t>(t / 3));
                }
                return out;
            };
            const CGAL::Bbox_3 wx = whole(x), wy = whole(y);
            std::vector<TBox> bx = boxes(x, wy), by = boxes(y, wx);
            // Two triangles can meet only where each meets the other's box:
            // a long sliver whose box reaches over the other solid is only
            // near it, and stays out of the exact cut.
            auto meet = [&](const TBox& a, const TBox& b) {
                ox.near[a.info()] = 1;
                oy.near[b.info()] = 1;
                if ((ox.inPatch[a.info()] && oy.inPatch[b.info()]) ||
                    (lean && (!triangleMayMeetBox(x, a.info(), b) || !triangleMayMeetBox(y, b.info(), a))))
                    return;
                ox.inPatch[a.info()] = 1;
                oy.inPatch[b.info()] = 1;
            };
            if (!markMeetingBoxes(bx, by, wx, wy, meet)) {
                std::fill(ox.near.begin(), ox.near.end(), 0);
                std::fill(oy.near.begin(), oy.near.end(), 0);
                std::fill(ox.inPatch.begin(), ox.inPatch.end(), 0);
                std::fill(oy.inPatch.begin(), oy.inPatch.end(), 0);
                CGAL::box_intersection_d(bx.begin(), bx.end(), by.begin(), by.end(), meet);
            }
        }
        // Nearly everything near the other solid: the whole operation is as quick.
        if (2 * std::count(ox.near.begin(), ox.near.end(), 1) > static_cast<std::ptrdiff_t>(ox.triangles()) &&
            2 * std::count(oy.near.begin(), oy.near.end(), 1) > static_cast<std::ptrdiff_t>(oy.triangles()))
            return false;
        const size_t px = std::count(ox.inPatch.begin(), ox.inPatch.end(), 1);
        if (!growPastPinches(x, ox.inPatch) || !growPastPinches(y, oy.inPatch)) return false;
        for (Operand* o : {&ox, &oy})
            for (size_t t = 0; t < o->triangles(); ++t) o->near[t] = o->near[t] || o->inPatch[t];
        for (const Operand* o : {&ox, &oy}) {
            if (!(o == &ox ? uncheckedX : uncheckedY)) continue;
            std::vector<uint32_t> patch;
            for (size_t t = 0; t < o->triangles(); ++t)
                if (o->inPatch[t]) patch.push_back(static_cast<uint32_t>(t));
            if (trianglesCross(o->mesh, patch, {})) return false;
        }
        const bool meet = px > 0;
        // Walls of one solid that run across planes of the other's faces
        // square to an axis are split there first (exactly, in doubles), so
        // the cut meets corners it was given instead of constructing them.
        TriMesh xWalls, yWalls;
        std::vector<char> xMarks, yMarks;
        // Only the smaller solid's walls are split: a tool's walls are what
        // runs across the planes of the solid it cuts, and splitting the
        // larger solid's long walls gains nothing and can leave flat regions
        // that cannot be redone.
        const bool xSplit = lean && meet && x.triangles.size() <= y.triangles.size() && splitWallsAtAxisPlanes(x, ox.inPatch, axisPlanesOf(y, oy.inPatch), xWalls, xMarks);
        const bool ySplit = lean && meet && y.triangles.size() <= x.triangles.size() && splitWallsAtAxisPlanes(y, oy.inPatch, axisPlanesOf(x, ox.inPatch), yWalls, yMarks);
        if (!xSplit && !ySplit) return cutPatches(ox, oy, meet, op, out, firstChanged, border);
        // The other solid's flat faces square to an axis are cut where the
        // split walls' rings lie in them, so the cut meets those rings as
        // edges of both solids.
        const bool xCut = ySplit && !xSplit && cutFacesAtLoops(x, ox.inPatch, yWalls, yMarks, xWalls, xMarks);
        const bool yCut = xSplit && !ySplit && cutFacesAtLoops(y, oy.inPatch, xWalls, xMarks, yWalls, yMarks);
        const bool xNew = xSplit || xCut, yNew = ySplit || yCut;
        Operand sx(xNew ? xWalls : x), sy(yNew ? yWalls : y);
        sx.inPatch = xNew ? std::move(xMarks) : std::move(ox.inPatch);
        sy.inPatch = yNew ? std::move(yMarks) : std::move(oy.inPatch);
        sx.facesCut = xCut;
        sy.facesCut = yCut;
        // The bands a wall was split into, and the triangles a face was cut
        // into, are all in the patch.
        sx.near = std::move(ox.near);
        sy.near = std::move(oy.near);
        sx.near.resize(sx.triangles(), 1);
        sy.near.resize(sy.triangles(), 1);
        return cutPatches(sx, sy, meet, op, out, firstChanged, border, exact);
    } catch (...) {
        if (exact) *exact = false;
        return false;
    }
}
