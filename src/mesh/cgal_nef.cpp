// The fallback of the booleans on CGAL's Nef polyhedra: exact, slower, and
// able to hold results that are not 2-manifolds, such as two boxes touching
// along an edge, which corefinement refuses. Kept apart from the
// corefinement so that the two heavy files compile in parallel.

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel converters
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/convert_nef_polyhedron_to_polygon_mesh.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/boolean_plan.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Nef = CGAL::Nef_polyhedron_3<Kernel>;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

Nef nefFromMesh(const TriMesh& mesh) {
    std::vector<Kernel::Point_3> pts;
    pts.reserve(mesh.vertices.size());
    for (const Vec3& v : mesh.vertices) pts.emplace_back(v.x, v.y, v.z);
    std::vector<std::array<std::size_t, 3>> tris;
    tris.reserve(mesh.triangles.size() / 3);
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        tris.push_back({static_cast<std::size_t>(mesh.triangles[t]), static_cast<std::size_t>(mesh.triangles[t + 1]),
                        static_cast<std::size_t>(mesh.triangles[t + 2])});
    // The solids were accepted as closed 2-manifolds before they got here.
    Mesh sm;
    PMP::polygon_soup_to_polygon_mesh(pts, tris, sm);
    return Nef(sm);
}

TriMesh toTriMesh(const Nef& nef) {
    TriMesh out;
    if (nef.is_empty()) return out;
    std::vector<Kernel::Point_3> pts;
    std::vector<std::vector<std::size_t>> polys;
    CGAL::convert_nef_polyhedron_to_polygon_soup(nef, pts, polys, true);
    out.vertices.reserve(pts.size());
    for (const Kernel::Point_3& p : pts)
        out.vertices.push_back({CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())});
    for (const std::vector<std::size_t>& poly : polys)
        for (size_t k = 1; k + 1 < poly.size(); ++k)  // triangles already; a fan otherwise
            out.triangles.insert(out.triangles.end(), {static_cast<int32_t>(poly[0]), static_cast<int32_t>(poly[k]),
                                                       static_cast<int32_t>(poly[k + 1])});
    orientByLocalVolume(out);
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
        const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        runBooleanPlan(a, b, op, build, combine, result, empty, workers);
        out = empty ? TriMesh{} : toTriMesh(result.regularization());
        return EngineStatus::Done;
    } catch (...) {
        return EngineStatus::Failed;
    }
}
