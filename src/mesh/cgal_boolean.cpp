// Corefinement booleans and the acceptance check of solids, on CGAL's
// Surface_mesh. Constructions use the exact kernel so that the chain of a
// balanced union never rounds between steps; only the final result is
// rounded to doubles. The acceptance check runs on the inexact-constructions
// kernel: it only evaluates predicates on the input's own double coordinates,
// which that kernel decides exactly.

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel converters
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <stdexcept>
#include <vector>

#include "mesh/boolean_changed.h"
#include "mesh/boolean_engine.h"
#include "mesh/boolean_tidy.h"
#include "mesh/cgal_mesh_convert.h"
#include "mesh/boolean_plan.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using FastKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ExactMesh = CGAL::Surface_mesh<ExactKernel::Point_3>;
using FastMesh = CGAL::Surface_mesh<FastKernel::Point_3>;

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
        out.vertices.push_back({CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())});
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

// One pairwise step, result in `into`. Corefinement returns false when the
// result would not be a 2-manifold; the caller then falls back.
bool corefineStep(ExactMesh& into, ExactMesh& other, PlanStep step) {
    const bool intoEmpty = CGAL::is_empty(into), otherEmpty = CGAL::is_empty(other);
    if (intoEmpty || otherEmpty) {
        if (step == PlanStep::Intersection) into.clear();
        else if (intoEmpty && step == PlanStep::Union) into = std::move(other);
        return true;
    }
    switch (step) {
        case PlanStep::Union: return PMP::corefine_and_compute_union(into, other, into);
        case PlanStep::Difference: return PMP::corefine_and_compute_difference(into, other, into);
        case PlanStep::Intersection: return PMP::corefine_and_compute_intersection(into, other, into);
    }
    return false;
}

}  // namespace

bool engineAcceptsSolid(const TriMesh& mesh) {
    try {
        FastMesh sm;
        if (!isClosedManifoldMesh(mesh)) return false;
        cgalconv::buildMesh(mesh, sm);
        return !PMP::does_self_intersect(sm) && PMP::does_bound_a_volume(sm);
    } catch (...) {
        return false;
    }
}

bool engineAcceptsChangedSolid(const TriMesh& mesh, const std::vector<char>& unchanged) {
    const size_t nt = mesh.triangles.size() / 3;
    if (unchanged.size() != nt) return engineAcceptsSolid(mesh);
    try {
        if (!isClosedManifoldMesh(mesh)) return false;
        // Two unchanged triangles never cross: they did not in the solid
        // they came from. Only the changed ones are checked, against each
        // other and against every triangle whose box meets theirs.
        using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 3, uint32_t>;
        std::vector<Box> changed, kept;
        auto boxOf = [&](size_t t) {
            CGAL::Bbox_3 b;
            for (int k = 0; k < 3; ++k) {
                const Vec3& p = mesh.vertices[mesh.triangles[3 * t + k]];
                b += CGAL::Bbox_3(p.x, p.y, p.z, p.x, p.y, p.z);
            }
            return Box(b, static_cast<uint32_t>(t));
        };
        for (size_t t = 0; t < nt; ++t) (unchanged[t] ? kept : changed).push_back(boxOf(t));
        std::vector<char> inRange(nt, 0);
        for (const Box& b : changed) inRange[b.info()] = 1;
        if (!changed.empty() && !kept.empty())
            CGAL::box_intersection_d(changed.begin(), changed.end(), kept.begin(), kept.end(),
                                     [&](const Box&, const Box& k) { inRange[k.info()] = 1; });
        // Those triangles alone, as a surface over the vertices they use (a
        // patch of a closed 2-manifold: it keeps every adjacency the check
        // relies on). Should a face not fit, the whole check runs instead.
        FastMesh part;
        std::vector<FastMesh::Vertex_index> local(mesh.vertices.size(), FastMesh::null_vertex());
        for (size_t t = 0; t < nt; ++t) {
            if (!inRange[t]) continue;
            std::array<FastMesh::Vertex_index, 3> v;
            for (int k = 0; k < 3; ++k) {
                const int32_t i = mesh.triangles[3 * t + k];
                if (local[i] == FastMesh::null_vertex()) {
                    const Vec3& p = mesh.vertices[i];
                    local[i] = part.add_vertex(FastKernel::Point_3(p.x, p.y, p.z));
                }
                v[k] = local[i];
            }
            if (part.add_face(v[0], v[1], v[2]) == FastMesh::null_face()) return engineAcceptsSolid(mesh);
        }
        if (PMP::does_self_intersect(part)) return false;
        // A single closed, outward surface that does not cross itself bounds
        // a volume; nested parts need the full test of their nesting.
        std::vector<int32_t> parent(mesh.vertices.size());
        for (size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int32_t>(i);
        auto find = [&](int32_t i) {
            while (parent[i] != i) i = parent[i] = parent[parent[i]];
            return i;
        };
        for (size_t t = 0; t < nt; ++t)
            for (int k = 1; k < 3; ++k) parent[find(mesh.triangles[3 * t + k])] = find(mesh.triangles[3 * t]);
        const int32_t root = find(mesh.triangles[0]);
        bool single = true;
        for (size_t t = 0; t < nt && single; ++t) single = find(mesh.triangles[3 * t]) == root;
        if (single) return localVolume(mesh) > 0;
        FastMesh sm;
        cgalconv::buildMesh(mesh, sm);
        return PMP::does_bound_a_volume(sm);
    } catch (...) {
        return false;
    }
}

EngineStatus engineCorefine(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                            TriMesh& out) {
    try {
        auto build = [](const TriMesh& m) { return exactMesh(m); };
        auto combine = [](ExactMesh& x, ExactMesh& y, PlanStep s) { return corefineStep(x, y, s); };
        ExactMesh result;
        bool empty = false;
        if (!runBooleanPlan(a, b, op, build, combine, result, empty)) return EngineStatus::NotManifold;
        out = empty ? TriMesh{} : toTriMesh(result);
        return EngineStatus::Done;
    } catch (...) {
        return EngineStatus::Failed;
    }
}
