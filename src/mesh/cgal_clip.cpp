// Trimming a solid by a plane with CGAL's corefinement clip. The mesh uses
// the inexact-constructions kernel: clipping large meshes (a slice of a
// 200,000-triangle sphere) stays fast, and the corefinement computes the new
// points exactly before rounding them to doubles.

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
    out.reserve(mesh.vertices.size(), 3 * mesh.triangles.size() / 2, mesh.triangles.size() / 3);
    for (const Vec3& v : mesh.vertices) out.add_vertex(Kernel::Point_3(v.x, v.y, v.z));
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        Mesh::Vertex_index a(mesh.triangles[t]), b(mesh.triangles[t + 1]), c(mesh.triangles[t + 2]);
        if (out.add_face(a, b, c) != Mesh::null_face()) continue;
        out.clear();
        std::vector<Kernel::Point_3> pts;
        pts.reserve(mesh.vertices.size());
        for (const Vec3& v : mesh.vertices) pts.emplace_back(v.x, v.y, v.z);
        std::vector<std::array<std::size_t, 3>> tris;
        tris.reserve(mesh.triangles.size() / 3);
        for (size_t u = 0; u + 2 < mesh.triangles.size(); u += 3)
            tris.push_back({static_cast<std::size_t>(mesh.triangles[u]), static_cast<std::size_t>(mesh.triangles[u + 1]),
                            static_cast<std::size_t>(mesh.triangles[u + 2])});
        PMP::polygon_soup_to_polygon_mesh(pts, tris, out);
        break;
    }
    return true;
}

TriMesh toTriMesh(const Mesh& mesh) {
    TriMesh out;
    // Removed elements may remain in the mesh: number the live vertices.
    std::vector<int32_t> index(mesh.num_vertices(), -1);
    out.vertices.reserve(mesh.number_of_vertices());
    for (Mesh::Vertex_index v : mesh.vertices()) {
        const Kernel::Point_3& p = mesh.point(v);
        index[v.idx()] = static_cast<int32_t>(out.vertices.size());
        out.vertices.push_back({p.x(), p.y(), p.z()});
    }
    out.triangles.reserve(3 * mesh.number_of_faces());
    for (Mesh::Face_index f : mesh.faces()) {
        std::vector<int32_t> poly;
        for (Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) poly.push_back(index[v.idx()]);
        for (size_t k = 1; k + 1 < poly.size(); ++k) out.triangles.insert(out.triangles.end(), {poly[0], poly[k], poly[k + 1]});
    }
    if (meshVolume(out) < 0)
        for (size_t t = 0; t + 2 < out.triangles.size(); t += 3) std::swap(out.triangles[t + 1], out.triangles[t + 2]);
    return out;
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
        out = toTriMesh(sm);
        return EngineStatus::Done;
    } catch (...) {
        return EngineStatus::Failed;
    }
}
