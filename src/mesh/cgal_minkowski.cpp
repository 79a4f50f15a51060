// Convex polytopes for the erosion of solids: the intersection of half-spaces
// (the eroding body) and convex hulls (a flat face swept by that body). The
// hull runs on the inexact-constructions kernel: it only chooses among its
// input points, exactly. The half-space intersection constructs its corners
// through the dual hull, where nearly parallel planes make double precision
// blow a corner up to 1e15 or beyond: it runs on exact constructions and
// rounds the few corners at the end.

#include "mesh/cgal_config.h"

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel converters
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Convex_hull_3/dual/halfspace_intersection_3.h>
#include <CGAL/Convex_hull_3/dual/halfspace_intersection_interior_point_3.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/cgal_mesh_convert.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using ExactMesh = CGAL::Surface_mesh<ExactKernel::Point_3>;

}  // namespace

bool engineHalfspaceIntersection(const std::vector<Vec3>& normals, const std::vector<double>& offsets, TriMesh& out) {
    try {
        if (normals.size() != offsets.size() || normals.size() < 4) return false;
        std::vector<ExactKernel::Plane_3> planes;
        planes.reserve(normals.size());
        bool originInside = true;
        for (size_t i = 0; i < normals.size(); ++i) {
            const Vec3 n = normals[i];
            if (!std::isfinite(n.x + n.y + n.z + offsets[i])) return false;
            originInside = originInside && offsets[i] > 0;
            // Half-spaces are the negative sides: n · p − offset <= 0.
            planes.emplace_back(n.x, n.y, n.z, -offsets[i]);
        }
        ExactKernel::Point_3 inside(0, 0, 0);
        if (!originInside) {
            // A linear program finds a point strictly inside, or none when
            // the set is empty or flat.
            auto found = CGAL::halfspace_intersection_interior_point_3(planes.begin(), planes.end());
            if (!found) return false;
            inside = *found;
            for (const ExactKernel::Plane_3& pl : planes)
                if (!pl.has_on_negative_side(inside)) return false;
        }
        ExactMesh sm;
        CGAL::halfspace_intersection_3(planes.begin(), planes.end(), sm, inside);
        TriMesh mesh = cgalconv::toTriMesh(sm);
        if (!CGAL::is_closed(sm) || !(meshVolume(mesh) > 0)) return false;
        out = std::move(mesh);
        return true;
    } catch (...) {
        return false;
    }
}

bool engineConvexHull(const std::vector<Vec3>& points, TriMesh& out) {
    try {
        if (points.size() < 4) return false;
        std::vector<Kernel::Point_3> pts;
        pts.reserve(points.size());
        for (const Vec3& p : points) {
            if (!std::isfinite(p.x + p.y + p.z)) return false;
            pts.emplace_back(p.x, p.y, p.z);
        }
        Mesh sm;
        CGAL::convex_hull_3(pts.begin(), pts.end(), sm);
        TriMesh mesh = cgalconv::toTriMesh(sm);
        if (sm.number_of_faces() < 4 || !CGAL::is_closed(sm) || !(meshVolume(mesh) > 0)) return false;
        out = std::move(mesh);
        return true;
    } catch (...) {
        return false;
    }
}
