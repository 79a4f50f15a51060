// The fallback of the booleans on CGAL's Nef polyhedra: exact, slower, and
// able to hold results that are not 2-manifolds, such as two boxes touching
// along an edge, which corefinement refuses. Kept apart from the
// corefinement so that the two heavy files compile in parallel.

#include "mesh/cgal_config.h"

// The Nef structure's own consistency checks stay on in every build: on
// some inputs near a degeneracy (a corner a rounding step off a face of the
// other operand) a binary operation builds an edge it cannot pair, and
// without the check it goes on to read through a null handle. Checked, it
// throws, which the engine reports as a failure instead of a crash. The
// checks cost little beside the exact arithmetic.
#undef CGAL_NDEBUG
#define CGAL_DEBUG

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel converters
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Projection_traits_3.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mesh/boolean_changed.h"
#include "mesh/boolean_engine.h"
#include "mesh/boolean_plan.h"
#include "mesh/boolean_tidy.h"
#include "mesh/cgal_mesh_convert.h"
#include "mesh/connected_parts.h"
#include "mesh/position_order.h"
#include "platform/parallel_work.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Nef = CGAL::Nef_polyhedron_3<Kernel>;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

Nef nefFromPart(const std::vector<Kernel::Point_3>& pts, const std::vector<std::array<std::size_t, 3>>& tris) {
    Mesh sm;
    PMP::polygon_soup_to_polygon_mesh(pts, tris, sm);
    return Nef(sm);
}

// The mesh as a soup of exact points and index triples.
void soupOf(const TriMesh& mesh, std::vector<Kernel::Point_3>& pts, std::vector<std::array<std::size_t, 3>>& tris) {
    pts.reserve(mesh.vertices.size());
    for (const Vec3& v : mesh.vertices) pts.emplace_back(v.x, v.y, v.z);
    tris.reserve(mesh.triangles.size() / 3);
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        tris.push_back({static_cast<std::size_t>(mesh.triangles[t]), static_cast<std::size_t>(mesh.triangles[t + 1]),
                        static_cast<std::size_t>(mesh.triangles[t + 2])});
}

Nef nefFromPart(const TriMesh& piece) {
    std::vector<Kernel::Point_3> pts;
    std::vector<std::array<std::size_t, 3>> tris;
    soupOf(piece, pts, tris);
    return nefFromPart(pts, tris);
}

// The symmetric difference of the listed polyhedra, pairwise as a balanced
// tree: each step joins two of similar size, regularised so that the faces
// the two shared do not pile up.
Nef symmetricDifferenceOf(std::vector<Nef> parts) {
    if (parts.empty()) return Nef();
    while (parts.size() > 1) {
        std::vector<Nef> next;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            next.push_back(parts[i].symmetric_difference(parts[i + 1]).regularization());
        if (parts.size() % 2) next.push_back(parts.back());
        parts = std::move(next);
    }
    return parts[0].regularization();
}

// The most triangles a part that touches itself may have: it is built from
// one cone per triangle, a cost that grows fast with their number.
constexpr std::size_t kConeTriangles = 120;

// The volume a closed, outward surface encloses, for a surface that touches
// itself (coincident vertex copies), which the Nef construction cannot take
// whole: the symmetric difference of the tetrahedra that join each triangle
// to one corner of the surface. A point inside lies in an odd number of
// them, a point outside in an even number (the surface's winding number
// about it, 1 or 0, taken modulo 2); the faces the tetrahedra share go with
// the regularisations. Triangles flat with that corner add nothing and are
// skipped. Throws when the part has too many triangles.
Nef nefFromCones(const TriMesh& part) {
    const std::size_t nt = part.triangles.size() / 3;
    if (nt > kConeTriangles || part.vertices.empty()) throw std::invalid_argument("part touches itself");
    const Kernel::Point_3 apex(part.vertices[0].x, part.vertices[0].y, part.vertices[0].z);
    std::vector<Nef> cones;
    for (std::size_t t = 0; t < nt; ++t) {
        std::array<Kernel::Point_3, 3> c;
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = part.vertices[static_cast<std::size_t>(part.triangles[3 * t + k])];
            c[k] = Kernel::Point_3(v.x, v.y, v.z);
        }
        const CGAL::Orientation side = CGAL::orientation(apex, c[0], c[1], c[2]);
        if (side == CGAL::COPLANAR) continue;
        if (side == CGAL::NEGATIVE) std::swap(c[0], c[1]);
        // Apex 0 and corners 1, 2, 3 positively oriented: these faces turn
        // outward.
        const std::vector<Kernel::Point_3> pts = {apex, c[0], c[1], c[2]};
        const std::vector<std::array<std::size_t, 3>> tris = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
        cones.push_back(nefFromPart(pts, tris));
    }
    return symmetricDifferenceOf(std::move(cones));
}

// A part that touches itself (coincident vertex copies of one connected
// surface), built exactly at any size. Its copies are moved apart by a small
// step (see partTouchingSheets), which gives a surface the Nef construction
// takes; what the move changed is then given back exactly. Moving a corner
// p to p' replaces the fan of triangles around it by the fan around p' over
// the same outline: the two fans enclose a thin lens, inside the solid when
// p' lies behind every triangle of the fan and outside when in front of
// every one. The given solid is the moved one with every lens added or
// taken away: its symmetric difference with them. Corners move one after
// the other, each lens over the positions of the moment. Throws when the
// copies cannot be moved apart, or a copy moved neither behind nor in front
// of all its triangles.
Nef nefFromSeparatedPart(const TriMesh& part) {
    Box3 box;
    for (const Vec3& v : part.vertices) expandBox(box, v);
    TriMesh moved = part;
    if (!partTouchingSheets(moved, 1e-6 * boxDiagonal(box))) throw std::invalid_argument("part cannot be parted");
    std::vector<Kernel::Point_3> at;
    at.reserve(part.vertices.size());
    for (const Vec3& v : part.vertices) at.emplace_back(v.x, v.y, v.z);
    std::vector<std::vector<std::size_t>> corners(part.vertices.size());
    for (std::size_t c = 0; c < part.triangles.size(); ++c) corners[static_cast<std::size_t>(part.triangles[c])].push_back(c);
    std::vector<Nef> lenses;
    for (std::size_t v = 0; v < part.vertices.size(); ++v) {
        const Vec3 &from = part.vertices[v], &to = moved.vertices[v];
        if (from.x == to.x && from.y == to.y && from.z == to.z) continue;
        const Kernel::Point_3 target(to.x, to.y, to.z);
        // The lens over its own points: 0 the corner, 1 where it moves, then
        // the fan's outline.
        std::vector<Kernel::Point_3> pts = {at[v], target};
        std::unordered_map<std::size_t, std::size_t> local;
        auto index = [&](std::size_t i) {
            const auto [it, added] = local.emplace(i, pts.size());
            if (added) pts.push_back(at[i]);
            return it->second;
        };
        std::vector<std::array<std::size_t, 3>> tris;
        CGAL::Orientation side = CGAL::COPLANAR;
        for (std::size_t c : corners[v]) {
            const std::size_t first = c - c % 3;
            const std::size_t b = static_cast<std::size_t>(part.triangles[first + (c + 1) % 3]);
            const std::size_t d = static_cast<std::size_t>(part.triangles[first + (c + 2) % 3]);
            const CGAL::Orientation s = CGAL::orientation(at[v], at[b], at[d], target);
            if (s == CGAL::COPLANAR || (side != CGAL::COPLANAR && s != side))
                throw std::invalid_argument("copy moved across its fan");
            side = s;
            const std::size_t lb = index(b), ld = index(d);
            // Behind every triangle: the fan faces out of the lens and the
            // moved fan, turned over, closes it; in front, the other way.
            if (s == CGAL::NEGATIVE) tris.insert(tris.end(), {{0, lb, ld}, {1, ld, lb}});
            else tris.insert(tris.end(), {{0, ld, lb}, {1, lb, ld}});
        }
        // A lens whose outline meets itself or the corner would hold two
        // vertices at one point.
        std::vector<Kernel::Point_3> sorted = pts;
        std::sort(sorted.begin(), sorted.end(), [](const Kernel::Point_3& x, const Kernel::Point_3& y) {
            return CGAL::compare_xyz(x, y) == CGAL::SMALLER;
        });
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            throw std::invalid_argument("lens touches itself");
        lenses.push_back(nefFromPart(pts, tris));
        at[v] = target;
    }
    return nefFromPart(moved).symmetric_difference(symmetricDifferenceOf(std::move(lenses))).regularization();
}

// A tetrahedron over four exact points; empty when they are coplanar.
Nef tetrahedronOf(const Kernel::Point_3& a, const Kernel::Point_3& b, const Kernel::Point_3& c,
                  const Kernel::Point_3& d) {
    const CGAL::Orientation side = CGAL::orientation(a, b, c, d);
    if (side == CGAL::COPLANAR) return Nef();
    // a, b, c, d positively oriented: these faces turn outward.
    std::vector<Kernel::Point_3> pts = {a, b, c, d};
    if (side == CGAL::NEGATIVE) std::swap(pts[1], pts[2]);
    return nefFromPart(pts, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
}

// Where a copy's fan folds back on itself (faces a rounding step apart,
// lying almost on each other), no small move parts it. A part that touches
// itself is then built from a surface without copies and the difference
// between the two, which is exact whatever the moves: at each point one
// copy stays, and every other copy moves, one after the other, to the first
// of a few places (along the axes, along its triangles' normals, toward its
// neighbours, at a few distances) where the surface stays one the engine
// takes. Moving a corner p to q replaces its fan by the fan around q over
// the same outline; the volume between the two fans, counted modulo 2, is
// the symmetric difference of the tetrahedra (p, q, b, d) over the fan's
// triangles (p, b, d), so the given solid is the moved one with those
// tetrahedra added or taken away. Throws when a copy finds no such place.
Nef nefFromCollapsedPart(const TriMesh& part) {
    const size_t nv = part.vertices.size();
    std::vector<int32_t> order(nv);
    for (size_t i = 0; i < nv; ++i) order[i] = static_cast<int32_t>(i);
    auto less = [&](int32_t a, int32_t b) {
        const Vec3 &p = part.vertices[static_cast<size_t>(a)], &q = part.vertices[static_cast<size_t>(b)];
        return p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && (p.z < q.z || (p.z == q.z && a < b)))));
    };
    std::sort(order.begin(), order.end(), less);
    auto same = [](const Vec3& p, const Vec3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    // The groups of copies at one point.
    std::vector<std::vector<int32_t>> groups;
    for (size_t i = 0, j; i < nv; i = j) {
        const Vec3& p = part.vertices[static_cast<size_t>(order[i])];
        for (j = i + 1; j < nv && same(p, part.vertices[static_cast<size_t>(order[j])]);) ++j;
        if (j - i > 1)
            groups.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(i),
                                order.begin() + static_cast<std::ptrdiff_t>(j));
    }
    if (groups.empty()) throw std::invalid_argument("part does not touch itself");
    std::vector<std::vector<std::size_t>> corners(nv);
    for (std::size_t c = 0; c < part.triangles.size(); ++c)
        corners[static_cast<std::size_t>(part.triangles[c])].push_back(c);
    TriMesh moved = part;
    // Moves copy i to the first place that keeps the surface one the engine
    // takes (copies still to move may touch); false with it back otherwise.
    auto place = [&](std::size_t i) {
        const Vec3 p = part.vertices[i];
        std::vector<Vec3> ways = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        Vec3 sum{0, 0, 0};
        double shortest = 1e300;
        for (std::size_t c : corners[i]) {
            const std::size_t first = c - c % 3;
            const Vec3 b = moved.vertices[static_cast<std::size_t>(part.triangles[first + (c + 1) % 3])];
            const Vec3 d = moved.vertices[static_cast<std::size_t>(part.triangles[first + (c + 2) % 3])];
            const Vec3 n = vecCross(b - p, d - p);
            if (vecLength(n) > 0) {
                ways.push_back(vecNormalize(n));
                ways.push_back(vecNormalize(n) * -1.0);
            }
            if (vecLength(b - p) > 0) ways.push_back(vecNormalize(b - p));
            sum += b;
            shortest = std::min({shortest, vecLength(b - p), vecLength(d - p)});
        }
        if (!corners[i].empty()) {
            const Vec3 toMiddle = sum / static_cast<double>(corners[i].size()) - p;
            if (vecLength(toMiddle) > 0) ways.insert(ways.begin(), vecNormalize(toMiddle));
        }
        if (!(shortest > 0 && shortest < 1e300)) return false;
        for (double reach : {0.25, 1e-2, 1e-4})
            for (const Vec3& w : ways) {
                moved.vertices[i] = p + w * (reach * shortest);
                bool alone = true;
                for (std::size_t k = 0; k < nv && alone; ++k)
                    alone = k == i || !same(moved.vertices[k], moved.vertices[i]);
                if (alone && engineAcceptsTouchingSolid(moved)) return true;
            }
        moved.vertices[i] = p;
        return false;
    };
    std::vector<int32_t> movers;
    for (const std::vector<int32_t>& group : groups) {
        // Each copy in turn stays while the others move.
        bool done = false;
        for (std::size_t stay = 0; stay < group.size() && !done; ++stay) {
            done = true;
            std::vector<int32_t> placed;
            for (std::size_t k = 0; k < group.size() && done; ++k) {
                if (k == stay) continue;
                done = place(static_cast<std::size_t>(group[k]));
                if (done) placed.push_back(group[k]);
            }
            if (done) {
                movers.insert(movers.end(), placed.begin(), placed.end());
            } else {
                for (int32_t v : placed)
                    moved.vertices[static_cast<std::size_t>(v)] = part.vertices[static_cast<std::size_t>(v)];
            }
        }
        if (!done) throw std::invalid_argument("part cannot be parted");
    }
    if (hasCoincidentVertices(moved) || !engineAcceptsSolid(moved))
        throw std::invalid_argument("part cannot be parted");
    std::vector<Kernel::Point_3> at;
    at.reserve(nv);
    for (const Vec3& v : part.vertices) at.emplace_back(v.x, v.y, v.z);
    std::vector<Nef> pieces;
    for (int32_t v : movers) {
        const std::size_t i = static_cast<std::size_t>(v);
        const Vec3& to = moved.vertices[i];
        const Kernel::Point_3 target(to.x, to.y, to.z);
        for (std::size_t c : corners[i]) {
            const std::size_t first = c - c % 3;
            const std::size_t b = static_cast<std::size_t>(part.triangles[first + (c + 1) % 3]);
            const std::size_t d = static_cast<std::size_t>(part.triangles[first + (c + 2) % 3]);
            Nef tet = tetrahedronOf(at[i], target, at[b], at[d]);
            if (!tet.is_empty()) pieces.push_back(std::move(tet));
        }
        at[i] = target;
    }
    return nefFromPart(moved).symmetric_difference(symmetricDifferenceOf(std::move(pieces))).regularization();
}

// A part that touches itself: parted and mended exactly (by a small move
// with lenses, else by larger moves with tetrahedra), or from cones when it
// cannot be parted and is small enough for them.
Nef nefFromTouchingPart(const TriMesh& part) {
    try {
        return nefFromSeparatedPart(part);
    } catch (const std::invalid_argument&) {
    }
    try {
        return nefFromCollapsedPart(part);
    } catch (const std::invalid_argument&) {
        return nefFromCones(part);
    }
}

// The solids were accepted as closed 2-manifolds before they got here. A
// solid stored with split edges (parts touching along an edge or at a
// corner) is built part by part: every connected part is a closed surface
// of its own, and the solid is the symmetric difference of the volumes they
// enclose (a cavity's surface inside an outer one takes its volume away;
// parts that only touch simply join).
Nef nefFromMesh(const TriMesh& mesh) {
    std::vector<Kernel::Point_3> pts;
    std::vector<std::array<std::size_t, 3>> tris;
    soupOf(mesh, pts, tris);
    // Faces without area, and pairs of faces on the same corners (a fin that
    // encloses nothing), break the Nef construction (it reads out of bounds
    // when it pairs up their edges): such a solid is refused here, whatever
    // the caller checked.
    for (const auto& t : tris)
        if (t[0] >= pts.size() || t[1] >= pts.size() || t[2] >= pts.size() ||
            CGAL::collinear(pts[t[0]], pts[t[1]], pts[t[2]]))
            throw std::invalid_argument("face without area");
    if (hasDoubledFaces(mesh)) throw std::invalid_argument("doubled face");
    if (!hasCoincidentVertices(mesh)) return nefFromPart(pts, tris);
    // Connected parts through shared vertex indices.
    DisjointSets sets(pts.size());
    for (const auto& t : tris) {
        sets.join(t[0], t[1]);
        sets.join(t[0], t[2]);
    }
    std::vector<std::vector<std::array<std::size_t, 3>>> parts;
    std::vector<std::size_t> partOf(pts.size(), SIZE_MAX);
    for (const auto& t : tris) {
        const std::size_t root = sets.find(t[0]);
        if (partOf[root] == SIZE_MAX) {
            partOf[root] = parts.size();
            parts.emplace_back();
        }
        parts[partOf[root]].push_back(t);
    }
    Nef all;
    for (auto& part : parts) {
        // Each part over its own points only: a point no face uses would be
        // an isolated vertex, which the Nef construction does not take.
        TriMesh piece;
        std::vector<std::size_t> local(pts.size(), SIZE_MAX);
        for (auto& t : part)
            for (std::size_t i : t)
                if (local[i] == SIZE_MAX) {
                    local[i] = piece.vertices.size();
                    piece.vertices.push_back(mesh.vertices[i]);
                }
        for (const auto& t : part)
            piece.triangles.insert(piece.triangles.end(), {static_cast<int32_t>(local[t[0]]),
                                                           static_cast<int32_t>(local[t[1]]),
                                                           static_cast<int32_t>(local[t[2]])});
        // A cavity's surface faces inward: turned outward it encloses the
        // volume it takes away.
        orientByLocalVolume(piece);
        // Coincident copies inside one part (a part that touches itself
        // along an edge or at a corner) would give the Nef construction two
        // vertices at one point, which breaks its sphere maps and makes later
        // operations read out of bounds. Such a part is built apart (see
        // nefFromTouchingPart).
        all = all.symmetric_difference(hasCoincidentVertices(piece) ? nefFromTouchingPart(piece) : nefFromPart(piece))
                  .regularization();
    }
    return all.regularization();
}

// The surface of one shell of a Nef polyhedron as triangles over the shell's
// own vertices (a vertex that two shells share gets a copy in each). CGAL's
// own conversion reads a facet cycle that is a lone point (a solid touching
// a face of another at one corner) as an edge cycle and crashes on it; here
// such a point becomes a corner of the facet's triangles, and every facet is
// triangulated exactly over its edge cycles, holes included.
class ShellTriangles {
public:
    // done holds the facets already converted (both sides of each): shells
    // that touch at a corner are one shell to the Nef structure, and the
    // facets of a cavity touching the outer surface are met from both the
    // solid's volume and the cavity's.
    ShellTriangles(TriMesh& out, std::unordered_set<Nef::Halffacet_const_handle>& done) : out_(out), done_(done) {}

    void visit(Nef::Vertex_const_handle v) {
        if (index_.emplace(v, static_cast<int32_t>(out_.vertices.size())).second)
            out_.vertices.push_back(cgalconv::roundedPoint(v->point()));
    }
    void visit(Nef::Halfedge_const_handle) {}
    void visit(Nef::SHalfedge_const_handle) {}
    void visit(Nef::SHalfloop_const_handle) {}
    void visit(Nef::SFace_const_handle) {}

    // Facets are met from the shell's side; the facet itself lies on the
    // other side. Its triangles face out of the solid: with its winding
    // when the shell bounds a marked volume, against it otherwise. Only a
    // facet between a marked and an unmarked volume bounds the solid: one
    // with the solid on both sides, or on neither (a face or a face's piece
    // left of a touching operand), is part of no regular solid and goes, so
    // the surface is that of the regularised result whether or not the
    // structure was regularised.
    void visit(Nef::Halffacet_const_handle opposite) {
        if (!collecting_) return;
        const bool marked = opposite->incident_volume()->mark();
        const Nef::Halffacet_const_handle f = opposite->twin();
        if (!done_.insert(opposite).second || !done_.insert(f).second) return;
        if (f->incident_volume()->mark() == marked) return;
        std::vector<std::vector<Nef::Vertex_const_handle>> cycles;
        // Lone points on the facet: corners of another part of the solid
        // touching the facet's inside. They become corners of the facet's
        // triangles, so that the touching part shares a point with it
        // instead of crossing a triangle at that point.
        std::vector<Nef::Vertex_const_handle> lone;
        std::vector<std::pair<Nef::Vertex_const_handle, Nef::Vertex_const_handle>> inner;
        for (auto c = f->facet_cycles_begin(); c != f->facet_cycles_end(); ++c) {
            if (c.is_shalfloop()) {
                lone.push_back(Nef::SHalfloop_const_handle(c)->incident_sface()->center_vertex());
                continue;
            }
            if (!c.is_shalfedge()) continue;
            const Nef::SHalfedge_const_handle first(c);
            Nef::SHalfedge_around_facet_const_circulator h(first), end(h);
            std::vector<Nef::Vertex_const_handle> cycle;
            CGAL_For_all(h, end) cycle.push_back(h->source()->center_vertex());
            // A cycle of two corners is an edge of another part lying inside
            // the facet (a solid touching the facet along a segment): it
            // bounds nothing, but the facet's triangles must have it as an
            // edge, or the touching part's edge would cross them there.
            if (cycle.size() >= 3) cycles.push_back(std::move(cycle));
            else if (cycle.size() == 2) inner.push_back({cycle[0], cycle[1]});
            else if (cycle.size() == 1) lone.push_back(cycle[0]);
        }
        if (cycles.empty()) return;
        for (Nef::Vertex_const_handle v : lone) visit(v);
        for (const auto& [p, q] : inner) {
            visit(p);
            visit(q);
        }
        if (cycles.size() == 1 && cycles[0].size() == 3 && lone.empty() && inner.empty()) {
            const auto& c = cycles[0];
            if (marked) emit(c[0], c[1], c[2]);
            else emit(c[0], c[2], c[1]);
            return;
        }
        // Triangulated in the plane seen from the solid's side, whichever
        // side the shell was met from: mirrored, ties between equally good
        // triangulations would be broken the other way.
        triangulateFacet(cycles, lone, inner, (marked ? opposite : f)->plane().orthogonal_vector());
    }

    void collect(bool on) { collecting_ = on; }

private:
    using Traits = CGAL::Projection_traits_3<Kernel>;
    using Vb = CGAL::Triangulation_vertex_base_with_info_2<Nef::Vertex_const_handle, Traits>;
    using Fbi = CGAL::Triangulation_face_base_with_info_2<int, Traits>;
    using Fb = CGAL::Constrained_triangulation_face_base_2<Traits, Fbi>;
    using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
    using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Traits, Tds, CGAL::Exact_predicates_tag>;

    void emit(Nef::Vertex_const_handle a, Nef::Vertex_const_handle b, Nef::Vertex_const_handle c) {
        for (Nef::Vertex_const_handle v : {a, b, c}) {
            const auto it = index_.find(v);
            if (it == index_.end()) throw std::runtime_error("facet corner outside its shell");
            out_.triangles.push_back(it->second);
        }
    }

    // The constrained triangulation of the facet's cycles (and its lone
    // points) in its own plane, seen along normal (pointing into the solid);
    // the triangles inside are those reached across an odd number of cycle
    // edges from outside, turned to face out of the solid.
    void triangulateFacet(const std::vector<std::vector<Nef::Vertex_const_handle>>& cycles,
                          const std::vector<Nef::Vertex_const_handle>& lone,
                          const std::vector<std::pair<Nef::Vertex_const_handle, Nef::Vertex_const_handle>>& inner,
                          const Kernel::Vector_3& normal) {
        // Points and constraints go in by position: where several
        // triangulations are equally Delaunay (corners on one circle, as on a
        // grid), the one chosen follows the order of insertion, and the
        // order the Nef structure lists its cycles in follows memory
        // addresses. An edge inside the facet is a constraint whose two sides
        // are also reached around its ends: it does not change the parity.
        auto before = [](Nef::Vertex_const_handle x, Nef::Vertex_const_handle y) {
            return CGAL::compare_xyz(x->point(), y->point()) == CGAL::SMALLER;
        };
        std::vector<Nef::Vertex_const_handle> corners = lone;
        std::vector<std::pair<Nef::Vertex_const_handle, Nef::Vertex_const_handle>> edges = inner;
        for (const auto& cycle : cycles)
            for (size_t k = 0; k < cycle.size(); ++k) {
                corners.push_back(cycle[k]);
                edges.push_back({cycle[k], cycle[(k + 1) % cycle.size()]});
            }
        for (const auto& [p, q] : inner) corners.insert(corners.end(), {p, q});
        std::sort(corners.begin(), corners.end(), before);
        corners.erase(std::unique(corners.begin(), corners.end(),
                                  [](Nef::Vertex_const_handle x, Nef::Vertex_const_handle y) {
                                      return x->point() == y->point();
                                  }),
                      corners.end());
        Cdt cdt{Traits(normal)};
        std::vector<Cdt::Vertex_handle> handles;
        handles.reserve(corners.size());
        for (Nef::Vertex_const_handle v : corners) {
            handles.push_back(cdt.insert(v->point()));
            handles.back()->info() = v;
        }
        auto handleOf = [&](Nef::Vertex_const_handle v) {
            return handles[static_cast<size_t>(std::lower_bound(corners.begin(), corners.end(), v, before) -
                                               corners.begin())];
        };
        for (auto& [p, q] : edges)
            if (before(q, p)) std::swap(p, q);
        std::sort(edges.begin(), edges.end(), [&](const auto& x, const auto& y) {
            return before(x.first, y.first) || (!before(y.first, x.first) && before(x.second, y.second));
        });
        for (const auto& [p, q] : edges) {
            const Cdt::Vertex_handle hp = handleOf(p), hq = handleOf(q);
            if (hp != hq) cdt.insert_constraint(hp, hq);
        }
        for (Cdt::Face_handle fh : cdt.all_face_handles()) fh->info() = -1;
        std::vector<Cdt::Face_handle> level{cdt.infinite_face()}, next;
        cdt.infinite_face()->info() = 0;
        for (int depth = 0; !level.empty(); ++depth) {
            // Spread this depth across unconstrained edges, queueing the
            // faces across constrained ones for the next depth.
            for (size_t k = 0; k < level.size(); ++k) {
                const Cdt::Face_handle fh = level[k];
                for (int i = 0; i < 3; ++i) {
                    const Cdt::Face_handle n = fh->neighbor(i);
                    if (n->info() >= 0) continue;
                    if (cdt.is_constrained({fh, i})) {
                        next.push_back(n);
                    } else {
                        n->info() = depth;
                        level.push_back(n);
                    }
                }
            }
            level.clear();
            for (Cdt::Face_handle n : next)
                if (n->info() < 0) {
                    n->info() = depth + 1;
                    level.push_back(n);
                }
            next.clear();
        }
        for (Cdt::Face_handle fh : cdt.finite_face_handles()) {
            if (fh->info() % 2 == 0) continue;
            emit(fh->vertex(2)->info(), fh->vertex(1)->info(), fh->vertex(0)->info());
        }
    }

    TriMesh& out_;
    std::unordered_set<Nef::Halffacet_const_handle>& done_;
    std::unordered_map<Nef::Vertex_const_handle, int32_t> index_;
    bool collecting_ = false;
};

TriMesh toTriMesh(const Nef& nef) {
    TriMesh out;
    if (nef.is_empty()) return out;
    Nef::Volume_const_iterator volume = nef.volumes_begin();
    ++volume;  // the unbounded volume has no shell of its own to convert
    std::unordered_set<Nef::Halffacet_const_handle> done;
    for (; volume != nef.volumes_end(); ++volume)
        // Every shell of every bounded volume, over vertices of its own. The
        // first shell of a volume need not be its outer one (a solid with a
        // cavity may list the cavity's surface first), so all are visited;
        // a facet met again from another volume is skipped.
        for (auto s = volume->shells_begin(); s != volume->shells_end(); ++s) {
            ShellTriangles shell(out, done);
            const Nef::SFace_const_handle start(s);
            nef.visit_shell_objects(start, shell);
            shell.collect(true);
            nef.visit_shell_objects(start, shell);
        }
    // Vertices only of facets that went are dropped.
    if (!out.vertices.empty()) dropUnusedVertices(out);
    orientByLocalVolume(out);
    // The Nef structure lists its volumes, shells and facets in an order
    // that follows where they lie in memory.
    orderByPosition(out);
    return out;
}

}  // namespace

EngineStatus engineNef(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                       TriMesh& out) {
    try {
        auto build = [](const TriMesh& m) { return nefFromMesh(m); };
        auto combine = [](Nef& x, Nef& y, PlanStep s) {
            switch (s) {
                case PlanStep::Union: x = x.join(y); break;
                case PlanStep::Difference: x = x.difference(y); break;
                case PlanStep::Intersection: x = x.intersection(y); break;
            }
            return true;
        };
        Nef result;
        bool empty = false;
        // Nef polyhedra share nothing between operands (CGAL's lazy numbers and
        // indices are thread-safe), so the pairs of each round run side by side.
        const size_t workers = std::min(availableProcessors(), 8u);
        runBooleanPlan(a, b, op, build, combine, result, empty, workers);
        // Not regularised here: the conversion keeps only the facets between
        // the solid and its outside, which is the regularised surface. CGAL's
        // regularisation (and its closure and interior alike) can itself
        // break a valid structure: where a part touches another at a corner
        // that lies on a face of the subtracted solid, its simplification
        // leaves volumes whose facets point at the wrong side, and parts of
        // the result came out inside out.
        out = empty ? TriMesh{} : toTriMesh(result);
        return EngineStatus::Done;
    } catch (...) {
        return EngineStatus::Failed;
    }
}

std::vector<double> engineExactChainVolumes(const std::vector<const TriMesh*>& operands,
                                            const std::vector<int32_t>& ops) {
    try {
        if (operands.size() != ops.size() || ops.empty() || ops[0] != -1) return {};
        std::vector<double> volumes;
        Nef current;
        for (size_t k = 0; k < ops.size(); ++k) {
            Nef next = nefFromMesh(*operands[k]);
            switch (ops[k]) {
                case -1: current = next; break;
                case 0: current = current.join(next); break;
                case 1: current = current.difference(next); break;
                default: current = current.intersection(next); break;
            }
            volumes.push_back(meshVolume(toTriMesh(current)));
        }
        return volumes;
    } catch (...) {
        return {};
    }
}
