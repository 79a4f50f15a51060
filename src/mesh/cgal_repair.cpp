// Repair and checks of boolean results that rounding to doubles spoiled:
// the removal of self-intersections by exact autorefinement, and the check
// of solids stored with a split edge (two solids touching along an edge or
// at a corner, kept as coincident vertex copies).

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel converters
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/shape_predicates.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/boolean_tidy.h"
#include "mesh/cgal_mesh_convert.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using FastKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ExactMesh = CGAL::Surface_mesh<ExactKernel::Point_3>;
using FastMesh = CGAL::Surface_mesh<FastKernel::Point_3>;

bool indicesInRange(const TriMesh& mesh) {
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    for (int32_t i : mesh.triangles)
        if (i < 0 || i >= nv) return false;
    return !mesh.triangles.empty() && mesh.triangles.size() % 3 == 0;
}

}  // namespace

bool engineAcceptsTouchingSolid(const TriMesh& mesh) {
    try {
        if (!indicesInRange(mesh) || !isClosedManifoldMesh(mesh)) return false;
        FastMesh sm;
        cgalconv::buildMesh(mesh, sm);
        if (!CGAL::is_closed(sm)) return false;
        std::vector<std::pair<FastMesh::Face_index, FastMesh::Face_index>> pairs;
        PMP::self_intersections(sm, std::back_inserter(pairs));
        // Faces may meet only where the split left coincident corners.
        for (const auto& [f, g] : pairs) {
            if (PMP::is_degenerate_triangle_face(f, sm) || PMP::is_degenerate_triangle_face(g, sm)) return false;
            bool share = false;
            for (FastMesh::Vertex_index v : CGAL::vertices_around_face(sm.halfedge(f), sm))
                for (FastMesh::Vertex_index w : CGAL::vertices_around_face(sm.halfedge(g), sm))
                    share = share || sm.point(v) == sm.point(w);
            if (!share) return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool engineRemoveSelfIntersections(TriMesh& mesh) {
    try {
        if (!indicesInRange(mesh) || !isClosedManifoldMesh(mesh)) return false;
        ExactMesh sm;
        cgalconv::buildMesh(mesh, sm);
        if (!CGAL::is_closed(sm)) return false;
        if (!PMP::experimental::autorefine_and_remove_self_intersections(sm)) return false;
        if (!CGAL::is_closed(sm)) return false;
        mesh = cgalconv::toTriMesh(sm);
        return true;
    } catch (...) {
        return false;
    }
}
