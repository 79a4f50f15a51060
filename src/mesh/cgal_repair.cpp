// The check of solids stored with a split edge (two solids touching along
// an edge or at a corner, kept as coincident vertex copies).

#include "mesh/cgal_config.h"

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel converters
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/boolean_tidy.h"
#include "mesh/cgal_mesh_convert.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using FastKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using FastMesh = CGAL::Surface_mesh<FastKernel::Point_3>;

bool indicesInRange(const TriMesh& mesh) {
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    for (int32_t i : mesh.triangles)
        if (i < 0 || i >= nv) return false;
    return !mesh.triangles.empty() && mesh.triangles.size() % 3 == 0;
}

// Two faces that the self-intersection test found meeting: true when they
// meet only where corners of theirs coincide (copies, or a vertex they
// share), as two faces sharing those corners would: along the common edge
// when two corners coincide, without lying over each other in one plane; at
// the common point when one does, neither face reaching the other's
// opposite side. (Two copies of an edge can end at one shared vertex where
// the sheets that touch along the edge join.)
bool meetOnlyAtCopies(const FastMesh& sm, FastMesh::Face_index f, FastMesh::Face_index g) {
    using Point = FastKernel::Point_3;
    std::array<FastMesh::Vertex_index, 3> fv, gv;
    int n = 0;
    for (FastMesh::Vertex_index v : CGAL::vertices_around_face(sm.halfedge(f), sm)) fv[n++ % 3] = v;
    n = 0;
    for (FastMesh::Vertex_index v : CGAL::vertices_around_face(sm.halfedge(g), sm)) gv[n++ % 3] = v;
    std::vector<std::pair<int, int>> common;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (fv[i] == gv[j] || sm.point(fv[i]) == sm.point(gv[j])) common.push_back({i, j});
        }
    auto notIn = [](const std::vector<std::pair<int, int>>& c, bool first) {
        for (int k = 0; k < 3; ++k) {
            bool used = false;
            for (const auto& [i, j] : c) used = used || (first ? i : j) == k;
            if (!used) return k;
        }
        return -1;
    };
    if (common.size() == 2) {
        const Point& a = sm.point(fv[common[0].first]);
        const Point& b = sm.point(fv[common[1].first]);
        const Point& r = sm.point(fv[notIn(common, true)]);
        const Point& s = sm.point(gv[notIn(common, false)]);
        return !(CGAL::coplanar(a, b, r, s) && CGAL::coplanar_orientation(a, b, r, s) == CGAL::POSITIVE);
    }
    if (common.size() == 1) {
        const auto [i, j] = common[0];
        const FastKernel::Triangle_3 tf(sm.point(fv[0]), sm.point(fv[1]), sm.point(fv[2]));
        const FastKernel::Triangle_3 tg(sm.point(gv[0]), sm.point(gv[1]), sm.point(gv[2]));
        const FastKernel::Segment_3 sf(sm.point(fv[(i + 1) % 3]), sm.point(fv[(i + 2) % 3]));
        const FastKernel::Segment_3 sg(sm.point(gv[(j + 1) % 3]), sm.point(gv[(j + 2) % 3]));
        return !CGAL::do_intersect(tf, sg) && !CGAL::do_intersect(tg, sf);
    }
    return false;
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
        // Faces may meet only where the split left coincident corners, and
        // there only as faces sharing those corners would.
        for (const auto& [f, g] : pairs)
            if (f == g || !meetOnlyAtCopies(sm, f, g)) return false;
        return true;
    } catch (...) {
        return false;
    }
}
