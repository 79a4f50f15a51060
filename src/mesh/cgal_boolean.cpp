// Corefinement booleans and the acceptance check of solids, on CGAL's
// Surface_mesh. Constructions use the exact kernel so that the chain of a
// balanced union never rounds between steps; only the final result is
// rounded to doubles. The acceptance check runs on the inexact-constructions
// kernel: it only evaluates predicates on the input's own double coordinates,
// which that kernel decides exactly.

#include "mesh/cgal_config.h"

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel converters
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "mesh/boolean_changed.h"
#include "mesh/boolean_engine.h"
#include "mesh/boolean_tidy.h"
#include "mesh/cgal_mesh_convert.h"
#include "mesh/boolean_plan.h"
#include "mesh/connected_parts.h"
#include "mesh/position_order.h"
#include "mesh/triangle_crossings.h"
#include "platform/parallel_work.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using FastKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ExactMesh = CGAL::Surface_mesh<ExactKernel::Point_3>;
using FastMesh = CGAL::Surface_mesh<FastKernel::Point_3>;

// A smaller bound asked for by the tests (0: the bound follows the size).
std::atomic<uint64_t> workLimitOverride{0};

ExactMesh exactMesh(const TriMesh& mesh) {
    ExactMesh out;
    cgalconv::buildMesh(mesh, out);
    return out;
}

TriMesh toTriMesh(ExactMesh& mesh) {
    mesh.collect_garbage();
    TriMesh out;
    out.vertices.reserve(mesh.number_of_vertices());
    for (ExactMesh::Vertex_index v : mesh.vertices()) {
        const ExactKernel::Point_3& p = mesh.point(v);
        out.vertices.push_back(cgalconv::roundedPoint(p));
    }
    out.triangles.reserve(3 * mesh.number_of_faces());
    for (ExactMesh::Face_index f : mesh.faces()) {
        // Every face must be a triangle; a face whose loop runs on (a mesh
        // the corefinement left broken) would grow without end, so it stops
        // the conversion as an engine error.
        int corners = 0;
        for (ExactMesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
            if (++corners > 3) throw std::runtime_error("face is not a triangle");
            out.triangles.push_back(static_cast<int32_t>(v.idx()));
        }
        if (corners != 3) throw std::runtime_error("face is not a triangle");
    }
    return out;
}

// The work a corefinement may do before it is stopped: every intersection
// found, face cut and output step counts one. Far beyond what any sound
// pair of solids needs (a few steps per face), it only stops an engine that
// would go round without end.
constexpr uint64_t kWorkPerFace = 400;
constexpr uint64_t kWorkBase = 2000000;

// Thrown by the visitor when the bound is reached.
struct WorkBoundReached {};

// Thrown by the visitor when the solids lie on each other over more pairs
// of triangles than it was given.
struct TooManyCoplanarFaces {};

// Counts the corefinement's steps against the bound, and stops it before
// it cuts anything when too many pairs of faces lie in one plane.
struct WorkCounter : PMP::Corefinement::Default_visitor<ExactMesh> {
    uint64_t* done = nullptr;
    uint64_t limit = 0;
    uint64_t coplanarLimit = 0;  // 0: none
    void step() const {
        if (++*done > limit) throw WorkBoundReached{};
    }
    void start_handling_intersection_of_coplanar_faces(std::size_t pairs) const {
        if (coplanarLimit > 0 && pairs > coplanarLimit) throw TooManyCoplanarFaces{};
    }
    void edge_face_intersections_step() const { step(); }
    void intersection_of_coplanar_faces_step() const { step(); }
    void triangulating_faces_step() const { step(); }
    void build_output_step() const { step(); }
    void new_vertex_added(std::size_t, ExactMesh::Vertex_index, const ExactMesh&) const { step(); }
};

// One pairwise step, result in `into`. Corefinement returns false when the
// result would not be a 2-manifold; the caller then falls back.
bool corefineStep(ExactMesh& into, ExactMesh& other, PlanStep step, uint64_t coplanarLimit) {
    const bool intoEmpty = CGAL::is_empty(into), otherEmpty = CGAL::is_empty(other);
    if (intoEmpty || otherEmpty) {
        if (step == PlanStep::Intersection) into.clear();
        else if (intoEmpty && step == PlanStep::Union) into = std::move(other);
        return true;
    }
    uint64_t done = 0;
    WorkCounter counter;
    counter.done = &done;
    const uint64_t asked = workLimitOverride.load();
    counter.limit = asked > 0 ? asked : kWorkBase + kWorkPerFace * (into.number_of_faces() + other.number_of_faces());
    counter.coplanarLimit = coplanarLimit;
    const auto np = CGAL::parameters::visitor(counter);
    switch (step) {
        case PlanStep::Union: return PMP::corefine_and_compute_union(into, other, into, np);
        case PlanStep::Difference: return PMP::corefine_and_compute_difference(into, other, into, np);
        case PlanStep::Intersection: return PMP::corefine_and_compute_intersection(into, other, into, np);
    }
    return false;
}

}  // namespace

namespace {

using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 3, uint32_t>;

Box triangleBox(const TriMesh& mesh, size_t t) {
    CGAL::Bbox_3 b;
    for (int k = 0; k < 3; ++k) {
        const Vec3& p = mesh.vertices[mesh.triangles[3 * t + k]];
        b += CGAL::Bbox_3(p.x, p.y, p.z, p.x, p.y, p.z);
    }
    return Box(b, static_cast<uint32_t>(t));
}

// True when the changed triangles cross neither each other nor any of the
// kept ones (candidates among the triangles that came through as they were,
// which never cross each other).
bool changedTrianglesDoNotCross(const TriMesh& mesh, const std::vector<Box>& changed, const std::vector<Box>& kept) {
    std::vector<uint32_t> changedIndex, keptIndex;
    changedIndex.reserve(changed.size());
    keptIndex.reserve(kept.size());
    for (const Box& b : changed) changedIndex.push_back(b.info());
    for (const Box& b : kept) keptIndex.push_back(b.info());
    return !trianglesCross(mesh, changedIndex, keptIndex);
}

// True when the mesh bounds a volume, known to be closed, outward and free
// of crossings: a single closed surface needs only a positive volume;
// nested parts need the full test of their nesting.
bool boundsAVolume(const TriMesh& mesh) {
    DisjointSets sets = cornerParts(mesh);
    const size_t nt = mesh.triangles.size() / 3;
    const size_t root = sets.find(static_cast<size_t>(mesh.triangles[0]));
    bool single = true;
    for (size_t t = 0; t < nt && single; ++t) single = sets.find(static_cast<size_t>(mesh.triangles[3 * t])) == root;
    if (single) return localVolume(mesh) > 0;
    FastMesh sm;
    cgalconv::buildMesh(mesh, sm);
    return PMP::does_bound_a_volume(sm);
}

}  // namespace

bool engineAcceptsSolid(const TriMesh& mesh) {
    try {
        return isClosedManifoldMesh(mesh) && !meshCrossesItself(mesh) && boundsAVolume(mesh);
    } catch (...) {
        return false;
    }
}

bool engineAcceptsManifoldSolid(const TriMesh& mesh) {
    try {
        return !meshCrossesItself(mesh) && boundsAVolume(mesh);
    } catch (...) {
        return false;
    }
}

namespace {

uint64_t directedKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// isClosedManifoldMesh around the vertices marked in checked: every directed
// edge at one of them occurs once, its reverse too (on a triangle that is
// not the same one turned over), and the triangles around each of them form
// one single fan. Elsewhere the mesh is taken as closed already.
bool closedManifoldAround(const TriMesh& mesh, const std::vector<char>& checked) {
    const std::vector<int32_t>& tri = mesh.triangles;
    const size_t nt = tri.size() / 3;
    std::unordered_map<uint64_t, int64_t> cornerOf;  // directed edge -> corner starting it, -2 when repeated
    std::vector<uint32_t> corners;                    // corners at checked vertices
    for (size_t t = 0; t < nt; ++t) {
        if (!checked[tri[3 * t]] && !checked[tri[3 * t + 1]] && !checked[tri[3 * t + 2]]) continue;
        for (size_t c = 3 * t; c < 3 * t + 3; ++c) {
            const size_t n = c - c % 3 + (c + 1) % 3;
            auto [it, added] = cornerOf.emplace(directedKey(tri[c], tri[n]), static_cast<int64_t>(c));
            if (!added) it->second = -2;
            if (checked[tri[c]]) corners.push_back(static_cast<uint32_t>(c));
        }
    }
    auto find = [&](int32_t a, int32_t b) -> int64_t {
        const auto it = cornerOf.find(directedKey(a, b));
        return it == cornerOf.end() ? -1 : it->second;
    };
    auto prevOf = [](size_t c) { return c - c % 3 + (c + 2) % 3; };
    auto nextOf = [](size_t c) { return c - c % 3 + (c + 1) % 3; };
    for (const auto& [key, c] : cornerOf) {
        if (c < 0) return false;
        const int32_t a = tri[c], b = tri[nextOf(c)];
        if (!checked[a] && !checked[b]) continue;
        const int64_t back = find(b, a);
        if (back < 0 || tri[prevOf(static_cast<size_t>(back))] == tri[prevOf(static_cast<size_t>(c))]) return false;
    }
    // Walk the fan of each checked vertex; a corner left over belongs to a
    // second fan at the same vertex.
    std::unordered_map<uint32_t, char> seen;
    std::unordered_map<int32_t, char> started;
    for (uint32_t c0 : corners) {
        if (seen.count(c0)) continue;
        const int32_t v = tri[c0];
        if (!started.emplace(v, 1).second) return false;
        size_t c = c0;
        do {
            seen[static_cast<uint32_t>(c)] = 1;
            const int64_t next = find(v, tri[prevOf(c)]);
            if (next < 0) return false;
            c = static_cast<size_t>(next);
        } while (c != c0 && !seen.count(static_cast<uint32_t>(c)));
        if (c != c0) return false;
    }
    return true;
}

// True when the triangles from first on (the new part of a solid) cross
// each other or one of the triangles before first that can meet them: those
// whose boxes meet the box of the whole new part.
bool patchCrosses(const TriMesh& mesh, size_t first) {
    const size_t nt = mesh.triangles.size() / 3;
    std::vector<Box> changed, kept;
    CGAL::Bbox_3 all;
    for (size_t t = first; t < nt; ++t) {
        changed.push_back(triangleBox(mesh, t));
        all += changed.back().bbox();
    }
    // Of those, only the boxes that reach a cell of a coarse grid over
    // that box which a patch triangle's box reaches: a patch along a
    // curve (two spheres cut) has a box far larger than itself. Cells
    // are closed below and open above on the same floor function for
    // every box, so two boxes that meet share a cell.
    constexpr int kCells = 32;
    const double lo[3] = {all.xmin(), all.ymin(), all.zmin()}, hi[3] = {all.xmax(), all.ymax(), all.zmax()};
    double size[3];
    for (int d = 0; d < 3; ++d) size[d] = hi[d] > lo[d] ? (hi[d] - lo[d]) / kCells : 1;
    auto cellRange = [&](const CGAL::Bbox_3& b, int range[6]) {
        for (int d = 0; d < 3; ++d) {
            range[d] = std::clamp(static_cast<int>(std::floor((b.min(d) - lo[d]) / size[d])), 0, kCells - 1);
            range[3 + d] = std::clamp(static_cast<int>(std::floor((b.max(d) - lo[d]) / size[d])), 0, kCells - 1);
        }
    };
    std::vector<char> reached(kCells * kCells * kCells, 0);
    for (const Box& c : changed) {
        int r[6];
        cellRange(c.bbox(), r);
        for (int i = r[0]; i <= r[3]; ++i)
            for (int j = r[1]; j <= r[4]; ++j)
                for (int k = r[2]; k <= r[5]; ++k) reached[(i * kCells + j) * kCells + k] = 1;
    }
    for (size_t t = 0; t < first; ++t) {
        const Box b = triangleBox(mesh, t);
        if (!CGAL::do_overlap(b.bbox(), all)) continue;
        int r[6];
        cellRange(b.bbox(), r);
        bool meets = false;
        for (int i = r[0]; i <= r[3] && !meets; ++i)
            for (int j = r[1]; j <= r[4] && !meets; ++j)
                for (int k = r[2]; k <= r[5] && !meets; ++k) meets = reached[(i * kCells + j) * kCells + k];
        if (meets) kept.push_back(b);
    }
    return !changedTrianglesDoNotCross(mesh, changed, kept);
}

}  // namespace

bool engineAcceptsChangedSolid(const TriMesh& mesh, const std::vector<char>& unchanged) {
    const size_t nt = mesh.triangles.size() / 3;
    if (unchanged.size() != nt) return engineAcceptsSolid(mesh);
    try {
        if (!isClosedManifoldMesh(mesh)) return false;
        // Two unchanged triangles never cross: they did not in the solid
        // they came from. Only the changed ones are checked, against each
        // other and against every triangle whose box meets theirs.
        std::vector<Box> changed, kept;
        for (size_t t = 0; t < nt; ++t) (unchanged[t] ? kept : changed).push_back(triangleBox(mesh, t));
        return changedTrianglesDoNotCross(mesh, changed, kept) && boundsAVolume(mesh);
    } catch (...) {
        return false;
    }
}

bool engineAcceptsPatchedSolid(const TriMesh& mesh, size_t first, const std::vector<int32_t>& border,
                               bool crossingsKnown) {
    const size_t nt = mesh.triangles.size() / 3, nv = mesh.vertices.size();
    if (first >= nt) return false;
    try {
        // A vertex no triangle uses would break the engine's volume test.
        std::vector<char> used(nv, 0);
        for (int32_t i : mesh.triangles) {
            if (i < 0 || static_cast<size_t>(i) >= nv) return false;
            used[i] = 1;
        }
        if (std::find(used.begin(), used.end(), 0) != used.end()) return false;
        std::vector<char> checked(nv, 0);
        for (size_t i = 3 * first; i < mesh.triangles.size(); ++i) checked[mesh.triangles[i]] = 1;
        for (int32_t v : border) {
            if (v < 0 || static_cast<size_t>(v) >= nv) return false;
            checked[v] = 1;
        }
        if (crossingsKnown) return closedManifoldAround(mesh, checked) && boundsAVolume(mesh);
        // The test of the surface around the new part runs on a thread of its
        // own beside the crossing test (the calling thread's, which keeps
        // the calling thread's bound on the crossing test's threads).
        bool manifold = false, crossing = true;
        runJobs(1, workThreads(2, 1, 2), [&](size_t, unsigned) { manifold = closedManifoldAround(mesh, checked); },
                [&] { crossing = patchCrosses(mesh, first); });
        return manifold && !crossing && boundsAVolume(mesh);
    } catch (...) {
        return false;
    }
}

EngineStatus engineCorefine(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                            TriMesh& out, uint64_t coplanarLimit) {
    try {
        auto build = [](const TriMesh& m) { return exactMesh(m); };
        auto combine = [coplanarLimit](ExactMesh& x, ExactMesh& y, PlanStep s) {
            return corefineStep(x, y, s, coplanarLimit);
        };
        ExactMesh result;
        bool empty = false;
        if (!runBooleanPlan(a, b, op, build, combine, result, empty)) return EngineStatus::NotManifold;
        out = empty ? TriMesh{} : toTriMesh(result);
        // The corefinement numbers what it makes in the order it finds the
        // cuts, which follows where its working copies lie in memory.
        orderByPosition(out);
        return EngineStatus::Done;
    } catch (const WorkBoundReached&) {
        return EngineStatus::TooMuchWork;
    } catch (const TooManyCoplanarFaces&) {
        return EngineStatus::Coplanar;
    } catch (...) {
        return EngineStatus::Failed;
    }
}

void engineLimitWork(uint64_t steps) { workLimitOverride = steps; }
