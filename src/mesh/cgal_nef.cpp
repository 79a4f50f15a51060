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
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <array>
#include <thread>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/boolean_plan.h"
#include "mesh/boolean_tidy.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Nef = CGAL::Nef_polyhedron_3<Kernel>;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

Nef nefFromPart(const std::vector<Kernel::Point_3>& pts, const std::vector<std::array<std::size_t, 3>>& tris) {
    Mesh sm;
    PMP::polygon_soup_to_polygon_mesh(pts, tris, sm);
    return Nef(sm);
}

// The solids were accepted as closed 2-manifolds before they got here. A
// solid stored with split edges (parts touching along an edge or at a
// corner) is built part by part: every connected part is a closed surface
// of its own, and the solid is the symmetric difference of the volumes they
// enclose (a cavity's surface inside an outer one takes its volume away;
// parts that only touch simply join).
Nef nefFromMesh(const TriMesh& mesh) {
    std::vector<Kernel::Point_3> pts;
    pts.reserve(mesh.vertices.size());
    for (const Vec3& v : mesh.vertices) pts.emplace_back(v.x, v.y, v.z);
    std::vector<std::array<std::size_t, 3>> tris;
    tris.reserve(mesh.triangles.size() / 3);
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        tris.push_back({static_cast<std::size_t>(mesh.triangles[t]), static_cast<std::size_t>(mesh.triangles[t + 1]),
                        static_cast<std::size_t>(mesh.triangles[t + 2])});
    if (!hasCoincidentVertices(mesh)) return nefFromPart(pts, tris);
    // Connected parts through shared vertex indices.
    std::vector<std::size_t> parent(pts.size());
    for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    auto find = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (const auto& t : tris) {
        parent[find(t[1])] = find(t[0]);
        parent[find(t[2])] = find(t[0]);
    }
    std::vector<std::vector<std::array<std::size_t, 3>>> parts;
    std::vector<std::size_t> partOf(pts.size(), SIZE_MAX);
    for (const auto& t : tris) {
        const std::size_t root = find(t[0]);
        if (partOf[root] == SIZE_MAX) {
            partOf[root] = parts.size();
            parts.emplace_back();
        }
        parts[partOf[root]].push_back(t);
    }
    // Coincident copies inside one part (a part that touches itself along an
    // edge or at a corner) would give the Nef construction two vertices at
    // one point, which breaks its sphere maps and makes later operations read
    // out of bounds. Such a part is refused here, whatever the caller checked.
    for (const auto& part : parts) {
        std::vector<std::array<double, 3>> corners;
        for (const auto& t : part)
            for (std::size_t i : t) corners.push_back({mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z});
        std::vector<std::size_t> ids;
        for (const auto& t : part) ids.insert(ids.end(), t.begin(), t.end());
        std::vector<std::pair<std::array<double, 3>, std::size_t>> used;
        for (std::size_t k = 0; k < ids.size(); ++k) used.push_back({corners[k], ids[k]});
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        for (std::size_t k = 1; k < used.size(); ++k)
            if (used[k].first == used[k - 1].first) throw std::invalid_argument("part touches itself");
    }
    Nef all;
    for (auto& part : parts) {
        // Each part over its own points only: a point no face uses would be
        // an isolated vertex, which the Nef construction does not take.
        TriMesh piece;
        std::vector<Kernel::Point_3> partPts;
        std::vector<std::size_t> local(pts.size(), SIZE_MAX);
        for (auto& t : part)
            for (std::size_t& i : t) {
                if (local[i] == SIZE_MAX) {
                    local[i] = partPts.size();
                    partPts.push_back(pts[i]);
                    piece.vertices.push_back(mesh.vertices[i]);
                }
                i = local[i];
            }
        for (const auto& t : part)
            piece.triangles.insert(piece.triangles.end(), {static_cast<int32_t>(t[0]), static_cast<int32_t>(t[1]),
                                                           static_cast<int32_t>(t[2])});
        // A cavity's surface faces inward: turned outward it encloses the
        // volume it takes away.
        if (localVolume(piece) < 0)
            for (auto& t : part) std::swap(t[1], t[2]);
        all = all.symmetric_difference(nefFromPart(partPts, part));
    }
    return all.regularization();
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

std::vector<double> engineExactChainVolumes(const std::vector<const TriMesh*>& operands,
                                            const std::vector<int32_t>& ops) {
    try {
        if (operands.size() != ops.size() || ops.empty() || ops[0] != -1) return {};
        std::vector<double> volumes;
        Nef current;
        for (size_t k = 0; k < ops.size(); ++k) {
            Nef next = nefFromMesh(*operands[k]);
            switch (ops[k]) {
                case -1: current = next; break;
                case 0: current = current.join(next); break;
                case 1: current = current.difference(next); break;
                default: current = current.intersection(next); break;
            }
            current = current.regularization();
            volumes.push_back(meshVolume(toTriMesh(current)));
        }
        return volumes;
    } catch (...) {
        return {};
    }
}
