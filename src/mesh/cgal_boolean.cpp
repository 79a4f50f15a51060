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

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <stdexcept>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/cgal_mesh_convert.h"
#include "mesh/boolean_plan.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using FastKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ExactMesh = CGAL::Surface_mesh<ExactKernel::Point_3>;
using FastMesh = CGAL::Surface_mesh<FastKernel::Point_3>;

// True when the triangles form closed, consistently oriented 2-manifolds:
// every directed edge occurs once and its reverse occurs too, and the
// triangles around every vertex form one single fan. Cheaper than CGAL's
// polygon-soup check, and it lets us build the meshes face by face.
bool isClosedManifold(const TriMesh& mesh) {
    const size_t nt = mesh.triangles.size() / 3;
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    if (nt == 0) return false;
    for (size_t i = 0; i < 3 * nt; ++i)
        if (mesh.triangles[i] < 0 || mesh.triangles[i] >= nv) return false;
    auto key = [](int32_t a, int32_t b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); };
    // Directed edge -> the corner it starts from (3 × triangle + k).
    std::vector<std::pair<uint64_t, uint32_t>> edges(3 * nt);
    for (size_t t = 0; t < nt; ++t)
        for (int k = 0; k < 3; ++k)
            edges[3 * t + k] = {key(mesh.triangles[3 * t + k], mesh.triangles[3 * t + (k + 1) % 3]),
                                static_cast<uint32_t>(3 * t + k)};
    std::sort(edges.begin(), edges.end());
    auto cornerOf = [&](uint64_t k) -> int64_t {
        auto it = std::lower_bound(edges.begin(), edges.end(), std::make_pair(k, uint32_t{0}));
        return it != edges.end() && it->first == k ? static_cast<int64_t>(it->second) : -1;
    };
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i + 1 < edges.size() && edges[i].first == edges[i + 1].first) return false;
        uint64_t e = edges[i].first;
        if (cornerOf((e << 32) | (e >> 32)) < 0) return false;
    }
    // Walk the fan of each vertex from its first corner; a corner left over
    // belongs to a second fan at the same vertex.
    std::vector<char> cornerSeen(3 * nt, 0), vertexSeen(nv, 0);
    for (size_t c0 = 0; c0 < 3 * nt; ++c0) {
        if (cornerSeen[c0]) continue;
        const int32_t v = mesh.triangles[c0];
        if (vertexSeen[v]) return false;
        vertexSeen[v] = 1;
        size_t c = c0;
        do {
            cornerSeen[c] = 1;
            // The previous corner of the triangle runs the edge prev -> v; the
            // next triangle of the fan runs v -> prev.
            const size_t t = c / 3;
            const int32_t prev = mesh.triangles[3 * t + (c + 2) % 3];
            int64_t next = cornerOf(key(v, prev));
            if (next < 0) return false;
            c = static_cast<size_t>(next);
        } while (c != c0 && !cornerSeen[c]);
        if (c != c0) return false;
    }
    return true;
}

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
        if (!isClosedManifold(mesh)) return false;
        cgalconv::buildMesh(mesh, sm);
        return !PMP::does_self_intersect(sm) && PMP::does_bound_a_volume(sm);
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
