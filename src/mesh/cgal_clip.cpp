// Trimming a solid by a plane with CGAL's corefinement clip. The mesh uses
// the inexact-constructions kernel: clipping large meshes (a slice of a
// 200,000-triangle sphere) stays fast, and the corefinement computes the new
// points exactly before rounding them to doubles.

#include "mesh/cgal_config.h"

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel converters
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/cgal_mesh_convert.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

// The solids reaching here were accepted as closed 2-manifolds; the face by
// face build only falls back on the soup conversion when a face order
// upsets it.
bool buildMesh(const TriMesh& mesh, Mesh& out) {
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    for (int32_t i : mesh.triangles)
        if (i < 0 || i >= nv) return false;
    cgalconv::buildMesh(mesh, out);
    return true;
}

}  // namespace

EngineStatus engineTrimByPlane(const TriMesh& solid, Vec3 normal, double offset, TriMesh& out) {
    try {
        if (!std::isfinite(normal.x + normal.y + normal.z + offset)) return EngineStatus::Failed;
        Mesh sm;
        if (!buildMesh(solid, sm)) return EngineStatus::Failed;
        // clip keeps the negative side of the plane: a·x + b·y + c·z + d < 0,
        // here offset − normal · p < 0.
        const Kernel::Plane_3 plane(-normal.x, -normal.y, -normal.z, offset);
        if (!PMP::clip(sm, plane, CGAL::parameters::clip_volume(true))) return EngineStatus::Failed;
        out = cgalconv::toTriMesh(sm);
        return EngineStatus::Done;
    } catch (...) {
        return EngineStatus::Failed;
    }
}
