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

#include <array>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/boolean_plan.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using FastKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ExactMesh = CGAL::Surface_mesh<ExactKernel::Point_3>;
using FastMesh = CGAL::Surface_mesh<FastKernel::Point_3>;

using Triangles = std::vector<std::array<std::size_t, 3>>;

Triangles triangleSoup(const TriMesh& mesh) {
    Triangles tris;
    tris.reserve(mesh.triangles.size() / 3);
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        tris.push_back({static_cast<std::size_t>(mesh.triangles[t]), static_cast<std::size_t>(mesh.triangles[t + 1]),
                        static_cast<std::size_t>(mesh.triangles[t + 2])});
    return tris;
}

// False when the triangles do not describe an oriented 2-manifold (the soup
// conversion would refuse them).
template <class Mesh>
bool buildMesh(const TriMesh& mesh, const Triangles& tris, Mesh& out) {
    using Point = typename Mesh::Point;
    if (!PMP::is_polygon_soup_a_polygon_mesh(tris)) return false;
    std::vector<Point> pts;
    pts.reserve(mesh.vertices.size());
    for (const Vec3& v : mesh.vertices) pts.emplace_back(v.x, v.y, v.z);
    PMP::polygon_soup_to_polygon_mesh(pts, tris, out);
    return true;
}

ExactMesh exactMesh(const TriMesh& mesh) {
    ExactMesh out;
    // The pieces were accepted before, so the soup is a valid mesh.
    buildMesh(mesh, triangleSoup(mesh), out);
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
        for (ExactMesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            out.triangles.push_back(static_cast<int32_t>(v.idx()));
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
        if (mesh.triangles.size() < 3 || !buildMesh(mesh, triangleSoup(mesh), sm)) return false;
        return CGAL::is_closed(sm) && !PMP::does_self_intersect(sm) && PMP::does_bound_a_volume(sm);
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
