// The check of solids stored with a split edge (two solids touching along
// an edge or at a corner, kept as coincident vertex copies), and the mends
// that make such a solid of a rounded result whose parts rounding laid onto
// each other (a corner inside a face or an edge, a ridge under a face).

#include "mesh/cgal_config.h"

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel converters
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>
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

namespace {

void setTriangle(std::vector<int32_t>& tri, size_t t, int32_t a, int32_t b, int32_t c) {
    tri[3 * t] = a;
    tri[3 * t + 1] = b;
    tri[3 * t + 2] = c;
}

uint64_t edgeKey(int32_t a, int32_t b) {
    const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

}  // namespace

size_t flipFacesOntoRidges(TriMesh& mesh) {
    if (!indicesInRange(mesh)) return 0;
    using Point = FastKernel::Point_3;
    std::vector<int32_t>& tri = mesh.triangles;
    const size_t nt = tri.size() / 3;
    auto at = [&](int32_t v) {
        const Vec3& p = mesh.vertices[static_cast<size_t>(v)];
        return Point(p.x, p.y, p.z);
    };
    // Directed edge -> the corner that starts it (-1 when repeated), and
    // undirected edge -> how many triangles use it.
    std::unordered_map<uint64_t, int64_t> cornerOf;
    std::unordered_map<uint64_t, int> uses;
    auto directed = [](int32_t a, int32_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    auto index = [&] {
        cornerOf.clear();
        uses.clear();
        for (size_t c = 0; c < 3 * nt; ++c) {
            const int32_t a = tri[c], b = tri[c - c % 3 + (c + 1) % 3];
            auto [it, added] = cornerOf.emplace(directed(a, b), static_cast<int64_t>(c));
            if (!added) it->second = -1;
            ++uses[edgeKey(a, b)];
        }
    };
    index();
    size_t flips = 0;
    // Each flip adds a use to an existing edge and removes one shared by two
    // triangles, so there are at most as many as triangles.
    for (size_t c = 0; c < 3 * nt && flips < nt; ++c) {
        const size_t t = c / 3;
        const int32_t a = tri[c], b = tri[3 * t + (c + 1) % 3], cv = tri[3 * t + (c + 2) % 3];
        if (a == b || uses[edgeKey(a, b)] != 2) continue;
        const auto twin = cornerOf.find(directed(b, a));
        if (twin == cornerOf.end() || twin->second < 0) continue;
        const size_t u = static_cast<size_t>(twin->second) / 3, cu = static_cast<size_t>(twin->second);
        if (u == t) continue;
        const int32_t d = tri[3 * u + (cu + 2) % 3];
        if (d == cv || d == a || d == b || cv == a || cv == b) continue;
        const auto ridge = uses.find(edgeKey(cv, d));
        if (ridge == uses.end() || ridge->second < 2) continue;
        const Point pa = at(a), pb = at(b), pc = at(cv), pd = at(d);
        if (!CGAL::coplanar(pa, pb, pc, pd) || CGAL::collinear(pa, pb, pc) || CGAL::collinear(pa, pb, pd) ||
            CGAL::collinear(pc, pd, pa))
            continue;
        // The diagonal c–d crosses a–b inside both: the quad is strictly
        // convex and the two new triangles face the way the old ones did.
        if (CGAL::coplanar_orientation(pa, pb, pc, pd) != CGAL::NEGATIVE ||
            CGAL::coplanar_orientation(pc, pd, pa, pb) != CGAL::NEGATIVE)
            continue;
        setTriangle(tri, t, cv, a, d);
        setTriangle(tri, u, d, b, cv);
        ++flips;
        index();
        c = 3 * t + 2;  // go on after this triangle
    }
    return flips;
}

namespace {

// The first corner (by vertex, then triangle) lying exactly inside a
// triangle it does not belong to, or inside one of its edges, with no
// triangle position coinciding with it. False when there is none.
bool findTouchingCorner(const TriMesh& mesh, uint32_t& vertex, uint32_t& triangle, int& edge) {
    using Point = FastKernel::Point_3;
    using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 3, uint32_t>;
    const std::vector<int32_t>& tri = mesh.triangles;
    const size_t nt = tri.size() / 3;
    auto at = [&](int32_t v) {
        const Vec3& p = mesh.vertices[static_cast<size_t>(v)];
        return Point(p.x, p.y, p.z);
    };
    std::vector<char> used(mesh.vertices.size(), 0);
    for (int32_t v : tri) used[static_cast<size_t>(v)] = 1;
    // The triangles around each vertex.
    std::vector<uint32_t> firstAt(used.size() + 1, 0), around(tri.size());
    for (int32_t v : tri) ++firstAt[static_cast<size_t>(v) + 1];
    for (size_t v = 0; v < used.size(); ++v) firstAt[v + 1] += firstAt[v];
    {
        std::vector<uint32_t> fill(firstAt.begin(), firstAt.end() - 1);
        for (size_t c = 0; c < tri.size(); ++c) around[fill[static_cast<size_t>(tri[c])]++] = static_cast<uint32_t>(c / 3);
    }
    std::vector<Box> points, faces;
    for (size_t v = 0; v < used.size(); ++v) {
        if (!used[v]) continue;
        const Vec3& p = mesh.vertices[v];
        double lo[3] = {p.x, p.y, p.z};
        points.emplace_back(lo, lo, static_cast<uint32_t>(v));
    }
    for (size_t t = 0; t < nt; ++t) {
        double lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = mesh.vertices[static_cast<size_t>(tri[3 * t + k])];
            const double c[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = k == 0 ? c[a] : std::min(lo[a], c[a]);
                hi[a] = k == 0 ? c[a] : std::max(hi[a], c[a]);
            }
        }
        faces.emplace_back(lo, hi, static_cast<uint32_t>(t));
    }
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    CGAL::box_intersection_d(points.begin(), points.end(), faces.begin(), faces.end(),
                             [&](const Box& p, const Box& f) { pairs.push_back({p.info(), f.info()}); }, std::ptrdiff_t(10),
                             CGAL::Box_intersection_d::CLOSED);
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [v, t] : pairs) {
        const int32_t c[3] = {tri[3 * t], tri[3 * t + 1], tri[3 * t + 2]};
        const Point p = at(static_cast<int32_t>(v)), q[3] = {at(c[0]), at(c[1]), at(c[2])};
        bool corner = false;
        for (int k = 0; k < 3; ++k) corner = corner || c[k] == static_cast<int32_t>(v) || q[k] == p;
        if (corner || CGAL::collinear(q[0], q[1], q[2]) || !CGAL::coplanar(q[0], q[1], q[2], p)) continue;
        // A face of the corner's own lying in the same plane is a face laid
        // on a face, not a touching point: not mended here.
        bool onFace = false;
        for (uint32_t k = firstAt[v]; k < firstAt[v + 1] && !onFace; ++k) {
            const size_t s = around[k];
            bool all = true;
            for (int j = 0; j < 3 && all; ++j) all = CGAL::coplanar(q[0], q[1], q[2], at(tri[3 * s + j]));
            onFace = all;
        }
        if (onFace) continue;
        int on = -1, inside = 0;
        for (int k = 0; k < 3; ++k) {
            const Point &a = q[k], &b = q[(k + 1) % 3], &r = q[(k + 2) % 3];
            if (CGAL::collinear(a, b, p)) {
                if (CGAL::collinear_are_strictly_ordered_along_line(a, p, b)) on = k;
            } else if (CGAL::coplanar_orientation(a, b, r, p) == CGAL::POSITIVE) {
                ++inside;
            }
        }
        if (on >= 0 || inside == 3) {
            vertex = v;
            triangle = t;
            edge = on;
            return true;
        }
    }
    return false;
}

}  // namespace

size_t splitFacesAtTouchingCorners(TriMesh& mesh, size_t most) {
    if (!indicesInRange(mesh)) return 0;
    std::vector<int32_t>& tri = mesh.triangles;
    size_t laid = 0;
    uint32_t vertex = 0, t = 0;
    int edge = -1;
    while (laid < most && findTouchingCorner(mesh, vertex, t, edge)) {
        const int32_t v = static_cast<int32_t>(vertex);
        if (edge < 0) {
            const int32_t a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
            tri[3 * t + 2] = v;
            tri.insert(tri.end(), {b, c, v, c, a, v});
        } else {
            // The triangle across the edge a -> b holds b -> a.
            const int32_t a = tri[3 * t + edge], b = tri[3 * t + (edge + 1) % 3], c = tri[3 * t + (edge + 2) % 3];
            size_t u = tri.size();
            int ue = 0;
            for (size_t s = 0; s < tri.size() / 3 && u == tri.size(); ++s)
                for (int k = 0; k < 3; ++k)
                    if (tri[3 * s + k] == b && tri[3 * s + (k + 1) % 3] == a) {
                        u = s;
                        ue = k;
                    }
            if (u == tri.size()) return laid;
            const int32_t d = tri[3 * u + (ue + 2) % 3];
            setTriangle(tri, t, a, v, c);
            setTriangle(tri, u, b, v, d);
            tri.insert(tri.end(), {v, b, c, v, a, d});
        }
        ++laid;
    }
    return laid;
}
