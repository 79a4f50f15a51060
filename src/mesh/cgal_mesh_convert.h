#pragma once

// Conversions between our triangle meshes and CGAL surface meshes, shared by
// the CGAL source files of this folder (and only by them: it includes CGAL).

#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/boost/graph/iterator.h>
#include <CGAL/Lazy_exact_nt.h>
#include <CGAL/number_utils.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "mesh/boolean_engine.h"
#include "model/trimesh.h"

namespace cgalconv {

// A coordinate of an exact kernel rounded to a double that depends on its
// exact value alone. CGAL's own to_double of a lazy number gives the middle
// of whatever interval it holds, which depends on how the point was
// constructed (from which edge and face a cut point was found, itself an
// order that follows memory addresses): the same exact point could round to
// neighbouring doubles from one run to the next. Here a number not known to
// be a double is computed exactly first and converted by GMP, which rounds
// toward zero (the double next to the exact value on zero's side).
template <class ET>
double roundedCoordinate(const CGAL::Lazy_exact_nt<ET>& c) {
    const CGAL::Interval_nt<false>& near = c.approx();
    // Zero comes as +0 however it was reached (an interval [-0, +0] is zero).
    if (near.inf() == near.sup()) return near.inf() == 0 ? 0.0 : near.inf();
    return CGAL::to_double(c.exact());
}
inline double roundedCoordinate(double c) { return c; }

// A point rounded coordinate by coordinate as roundedCoordinate does. A
// point of a lazy exact kernel is computed exactly once for all three (and
// only when one of its coordinates is not known to be a double), without
// making a lazy number of each coordinate.
template <class P>
Vec3 roundedPoint(const P& p) {
    if constexpr (requires { p.approx(); }) {
        const auto& near = p.approx();
        const CGAL::Interval_nt<false> c[3] = {near.x(), near.y(), near.z()};
        if (c[0].inf() == c[0].sup() && c[1].inf() == c[1].sup() && c[2].inf() == c[2].sup())
            return {c[0].inf() == 0 ? 0.0 : c[0].inf(), c[1].inf() == 0 ? 0.0 : c[1].inf(),
                    c[2].inf() == 0 ? 0.0 : c[2].inf()};
        const auto& exact = p.exact();
        const auto& e0 = exact.x();
        const auto& e1 = exact.y();
        const auto& e2 = exact.z();
        auto one = [](const CGAL::Interval_nt<false>& i, const auto& e) {
            if (i.inf() == i.sup()) return i.inf() == 0 ? 0.0 : i.inf();
            return CGAL::to_double(e);
        };
        return {one(c[0], e0), one(c[1], e1), one(c[2], e2)};
    } else {
        return {roundedCoordinate(p.x()), roundedCoordinate(p.y()), roundedCoordinate(p.z())};
    }
}

// Builds the CGAL mesh face by face (the mesh must be a closed 2-manifold
// with indices in range). Should the incremental build refuse a face order,
// the slower soup conversion, which sorts that out, takes over.
template <class Mesh>
void buildMesh(const TriMesh& mesh, Mesh& out) {
    using Point = typename Mesh::Point;
    using VI = typename Mesh::Vertex_index;
    out.reserve(mesh.vertices.size(), 3 * mesh.triangles.size() / 2, mesh.triangles.size() / 3);
    for (const Vec3& v : mesh.vertices) out.add_vertex(Point(v.x, v.y, v.z));
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        VI a(mesh.triangles[t]), b(mesh.triangles[t + 1]), c(mesh.triangles[t + 2]);
        if (out.add_face(a, b, c) != Mesh::null_face()) continue;
        out.clear();
        std::vector<Point> pts;
        pts.reserve(mesh.vertices.size());
        for (const Vec3& v : mesh.vertices) pts.emplace_back(v.x, v.y, v.z);
        std::vector<std::array<std::size_t, 3>> tris;
        tris.reserve(mesh.triangles.size() / 3);
        for (size_t u = 0; u + 2 < mesh.triangles.size(); u += 3)
            tris.push_back({static_cast<std::size_t>(mesh.triangles[u]), static_cast<std::size_t>(mesh.triangles[u + 1]),
                            static_cast<std::size_t>(mesh.triangles[u + 2])});
        CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(pts, tris, out);
        return;
    }
}

// The faces of a mesh fanned into triangles, coordinates rounded to doubles,
// turned outward. Removed elements that remain in the mesh are skipped.
template <class Mesh>
TriMesh toTriMesh(const Mesh& mesh) {
    TriMesh out;
    std::vector<int32_t> index(mesh.num_vertices(), -1);
    out.vertices.reserve(mesh.number_of_vertices());
    for (typename Mesh::Vertex_index v : mesh.vertices()) {
        const auto& p = mesh.point(v);
        index[v.idx()] = static_cast<int32_t>(out.vertices.size());
        out.vertices.push_back(roundedPoint(p));
    }
    out.triangles.reserve(3 * mesh.number_of_faces());
    for (typename Mesh::Face_index f : mesh.faces()) {
        std::vector<int32_t> poly;
        for (typename Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            poly.push_back(index[v.idx()]);
        for (size_t k = 1; k + 1 < poly.size(); ++k) out.triangles.insert(out.triangles.end(), {poly[0], poly[k], poly[k + 1]});
    }
    orientByLocalVolume(out);
    return out;
}

}  // namespace cgalconv
