// Constrained Delaunay triangulation of polygons with holes. CGAL stays in
// this file: its headers compile slowly, and no CGAL type or exception may
// leave it.

#include "mesh/cgal_config.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <deque>
#include <utility>

#include "mesh/triangulate.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int32_t, Kernel>;
// The face info is the nesting depth: -1 until the flood fill reaches it.
using FaceInfoBase = CGAL::Triangulation_face_base_with_info_2<int, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfoBase>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Exact predicates and no constructions: a crossing of two edges would need
// a new vertex, so it throws instead, and we report it as a failure.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::No_constraint_intersection_tag>;
using Point = Cdt::Point;

// Floods the faces reachable from start without crossing a constrained edge
// with the given depth; the faces across the constrained border go to
// border, one level deeper.
void floodDepth(Cdt& cdt, Cdt::Face_handle start, int depth, std::deque<Cdt::Edge>& border) {
    if (start->info() != -1) return;
    std::deque<Cdt::Face_handle> queue{start};
    start->info() = depth;
    while (!queue.empty()) {
        Cdt::Face_handle f = queue.front();
        queue.pop_front();
        for (int i = 0; i < 3; ++i) {
            Cdt::Face_handle n = f->neighbor(i);
            if (n->info() != -1) continue;
            if (cdt.is_constrained(Cdt::Edge(f, i))) {
                border.push_back(Cdt::Edge(f, i));
            } else {
                n->info() = depth;
                queue.push_back(n);
            }
        }
    }
}

// Nesting depth of every face: 0 outside everything, +1 across each
// constrained edge. Odd depths are inside (even-odd rule).
void markDepths(Cdt& cdt) {
    for (Cdt::Face_handle f : cdt.all_face_handles()) f->info() = -1;
    std::deque<Cdt::Edge> border;
    floodDepth(cdt, cdt.infinite_face(), 0, border);
    while (!border.empty()) {
        Cdt::Edge e = border.front();
        border.pop_front();
        Cdt::Face_handle n = e.first->neighbor(e.second);
        if (n->info() == -1) floodDepth(cdt, n, e.first->info() + 1, border);
    }
}

bool triangulateOrThrow(const std::vector<std::vector<Vec2>>& polygons, std::vector<int32_t>& out) {
    std::size_t total = 0;
    for (const auto& poly : polygons) {
        total += poly.size();
        for (Vec2 p : poly)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    if (total > static_cast<std::size_t>(INT32_MAX)) return false;
    if (total < 3) return true;

    std::vector<std::pair<Point, int32_t>> numbered;
    numbered.reserve(total);
    for (const auto& poly : polygons)
        for (Vec2 p : poly) numbered.emplace_back(Point(p.x, p.y), static_cast<int32_t>(numbered.size()));

    Cdt cdt;
    // While every vertex so far lies on one line the triangulation locates
    // points by walking that line, which makes an outline with a long run of
    // collinear vertices quadratic. Three points that span the plane go in
    // first so that it never stays one-dimensional.
    std::size_t second = 1;
    while (second < total && numbered[second].first == numbered[0].first) ++second;
    std::size_t third = second + 1;
    while (third < total &&
           CGAL::orientation(numbered[0].first, numbered[second].first, numbered[third].first) == CGAL::COLLINEAR)
        ++third;
    if (third < total)
        for (std::size_t k : {std::size_t{0}, second, third}) cdt.insert(numbered[k].first)->info() = numbered[k].second;
    // Bulk insertion sorts the points spatially; coincident points become one
    // vertex carrying one of their numbers.
    cdt.insert(numbered.begin(), numbered.end());
    std::vector<Cdt::Vertex_handle> handle(total);
    for (Cdt::Vertex_handle v : cdt.finite_vertex_handles()) handle[static_cast<std::size_t>(v->info())] = v;
    for (std::size_t i = 0; i < total; ++i) {
        if (handle[i] != Cdt::Vertex_handle()) continue;
        // A point that bulk insertion merged into its twin: this finds the twin.
        std::size_t before = cdt.number_of_vertices();
        handle[i] = cdt.insert(numbered[i].first);
        if (cdt.number_of_vertices() != before) handle[i]->info() = numbered[i].second;
    }

    std::size_t first = 0;
    for (const auto& poly : polygons) {
        std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            Cdt::Vertex_handle a = handle[first + i];
            Cdt::Vertex_handle b = handle[first + (i + 1) % n];
            if (a != b) cdt.insert_constraint(a, b);
        }
        first += n;
    }
    if (cdt.dimension() != 2) return true;

    markDepths(cdt);
    std::vector<int32_t> tris;
    for (Cdt::Face_handle f : cdt.finite_face_handles()) {
        if (f->info() % 2 != 1) continue;
        // CGAL keeps faces counter-clockwise.
        for (int k = 0; k < 3; ++k) tris.push_back(f->vertex(k)->info());
    }
    out.insert(out.end(), tris.begin(), tris.end());
    return true;
}

}  // namespace

bool triangulatePolygons(const std::vector<std::vector<Vec2>>& polygons, std::vector<int32_t>& triangles) {
    try {
        return triangulateOrThrow(polygons, triangles);
    } catch (...) {
        // Crossing or overlapping edges, a failed precondition, or no memory.
        return false;
    }
}
