/*
 * Splits one flat face of a mesh into regions bounded by closed curves and rebuilds the mesh
 * around them. engraveCurves guards the call against exceptions, and engrave does the work in
 * stages: project the curves into the face's 2D frame, reject loops that leave the face, cross or
 * touch, nest the remaining rings with findParent, triangulate one region per non-hole ring, and
 * reassemble the vertices, triangles and seams. The nesting relies on the earlier loopsTouch
 * checks, because containment is judged from a single point. The result is built apart and handed
 * over only after its closedness and volume match the input.
 */
#include "solids/engrave_curves.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "mesh/triangulate.h"

namespace {

// One ring of the polygon list that is triangulated.
struct EngravePolygon {
    // Runs parallel to points, so whatever reverses one must reverse the other.
    std::vector<int32_t> vertices;  // mesh vertex index of each point
    std::vector<Vec2> points;
    // Signed: positive when the ring runs counter-clockwise. Comparisons of size use its absolute
    // value.
    double area = 0;
    int kind = 0;  // 0 outer outline of the face, 1 hole of it, 2 engraved loop
    // Index in the polygon list of the ring directly around this one; stays -1 for an outer
    // outline.
    int parent = -1;
};

// Cheap rejection before the exact edge tests. Both boxes grow by tol, so gaps of up to 2 tol
// pass: with tol 0.1, boxes 0.15 apart still meet and the distance test decides.
bool boxesMeet(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1, double tol) {
    return std::min(a0.x, a1.x) - tol <= std::max(b0.x, b1.x) + tol &&
           std::min(b0.x, b1.x) - tol <= std::max(a0.x, a1.x) + tol &&
           std::min(a0.y, a1.y) - tol <= std::max(b0.y, b1.y) + tol &&
           std::min(b0.y, b1.y) - tol <= std::max(a0.y, a1.y) + tol;
}

// The parent of polygon i: among the other polygons that are not holes of
// the face and are larger, the smallest that contains it. The point tested
// is the first one of i clear of the candidate's edges, so rings that share
// points are judged where they part.
int findParent(const std::vector<EngravePolygon>& polys, size_t i, double tol) {
    int best = -1;
    const EngravePolygon& p = polys[i];
    for (size_t c = 0; c < polys.size(); ++c) {
        const EngravePolygon& cand = polys[c];
        // Strictly larger, so two rings can never be each other's parent. Holes are no candidates
        // because a loop with a point inside one has already been refused.
        if (c == i || cand.kind == 1 || !(std::fabs(cand.area) > std::fabs(p.area))) continue;
        const Vec2* probe = nullptr;
        for (const Vec2& q : p.points) {
            bool clear = true;
            for (size_t j = 0; j < cand.points.size() && clear; ++j)
                clear = pointSegmentDistance2(q, cand.points[j], cand.points[(j + 1) % cand.points.size()]) > tol * tol;
            if (clear) {
                probe = &q;
                break;
            }
        }
        // With no probe, the whole ring hugs the candidate's edges and containment cannot be
        // judged, so the candidate is passed over.
        if (!probe || !pointInPolygon(cand.points, *probe)) continue;
        // For nested rings of area 100, 40 and 10, the innermost gets the 40 as parent, so the
        // region of the 100 has only the 40 cut out of it.
        if (best < 0 || std::fabs(cand.area) < std::fabs(polys[static_cast<size_t>(best)].area)) best = static_cast<int>(c);
    }
    return best;
}

bool engrave(const TriMesh& mesh, int32_t triangle, const std::vector<PointCurve>& curves, Vec3 direction,
             TriMesh& out, int32_t* regions, std::string& msg) {
    FaceFrame frame;
    if (!faceContour(mesh, triangle, frame, msg)) return false;
    const double m = maxAbsCoordinate(frame), tol = frameTolerance(frame);
    if (curves.empty()) {
        msg = "No hay curvas que grabar.";
        return false;
    }
    size_t total = 0;
    for (const PointCurve& c : curves) total += c.points.size();
    // Checked before any projection, since loopsTouch compares edges pair by pair and its cost
    // grows with the square of the count: 3000 points in one ring make about 4.5 million pairs.
    if (total > kMaxEngravedPoints) {
        msg = "Demasiados puntos para grabar (" + std::to_string(total) + "): simplifica las curvas.";
        return false;
    }

    std::vector<std::vector<Vec2>> engraved;
    std::vector<Vec2> pts;
    for (const PointCurve& c : curves) {
        // Skipped before the closed test, so a stray single point is no error even when marked
        // open. If nothing else remains, the empty check after the loop reports it.
        if (c.points.size() < 2) continue;
        if (!c.closed) {
            msg = "Grabar solo admite curvas cerradas (una abierta no divide la cara). Con «Proyectar» sí vale.";
            return false;
        }
        if (!projectToFace(frame, direction, c.points, pts, msg)) return false;
        pts = cleanPoints2d(pts, true, tol);
        const double area = signedArea2d(pts);
        // The limit grows with the square of the face's coordinates: for m = 100 it is about 1e-5.
        // The negated comparison also refuses a NaN area.
        if (pts.size() < 3 || !(std::fabs(area) > (m * m + 1) * 1e-9)) {
            msg = "Una de las curvas queda sin superficie al proyectarla: no se puede grabar.";
            return false;
        }
        // Counter-clockwise, keeping the first point first, so that a curve
        // drawn either way engraves the same ring.
        if (area < 0) std::reverse(pts.begin() + 1, pts.end());
        engraved.push_back(pts);
    }
    if (engraved.empty()) {
        msg = "No hay curvas que grabar.";
        return false;
    }

    for (const auto& loop : engraved)
        for (Vec2 p : loop) {
            // Even-odd rule: a point inside the outline alone counts 1 and passes; one inside the
            // outline and a hole counts 2 and fails. Only vertices are tested here; an edge that
            // cuts across a hole between two good vertices is caught by loopsTouch below. A loop
            // that encircles a hole is accepted.
            int count = 0;
            for (const FaceLoop& f : frame.loops) count += pointInPolygon(f.points, p) ? 1 : 0;
            if (count % 2 == 0) {
                msg = "Una curva no cae entera dentro de la cara (se sale del contorno o pasa por un hueco). Con "
                      "«Proyectar» se recorta; para grabar, dibújala dentro.";
                return false;
            }
        }
    for (size_t i = 0; i < engraved.size(); ++i) {
        if (loopsTouch(engraved[i], engraved[i], true, tol)) {
            msg = "Una curva se corta a sí misma: no se puede grabar.";
            return false;
        }
        for (const FaceLoop& f : frame.loops)
            if (loopsTouch(engraved[i], f.points, false, tol)) {
                msg = "Una curva toca o cruza el contorno de la cara. Con «Proyectar» se recorta; para grabar, "
                      "dibújala dentro.";
                return false;
            }
        for (size_t j = i + 1; j < engraved.size(); ++j)
            if (loopsTouch(engraved[i], engraved[j], false, tol)) {
                msg = "Dos curvas se tocan o se cruzan: no se puede grabar.";
                return false;
            }
    }

    // The rings to triangulate: the face's outline with its own vertices,
    // then the engraved loops as new vertices on the face's plane.
    std::vector<EngravePolygon> polys;
    for (const FaceLoop& f : frame.loops)
        polys.push_back({f.vertices, f.points, f.area, f.area > 0 ? 0 : 1, -1});
    // New vertices are numbered on from the mesh's own, so one index covers both lists. With 8
    // mesh vertices, a first loop of 4 takes 8 to 11 and the next starts at 12.
    const int32_t firstNew = static_cast<int32_t>(mesh.vertices.size());
    std::vector<Vec3> newVertices;
    std::vector<int32_t> loopStart;
    for (const auto& loop : engraved) {
        EngravePolygon p;
        p.points = loop;
        p.area = signedArea2d(loop);
        p.kind = 2;
        loopStart.push_back(firstNew + static_cast<int32_t>(newVertices.size()));
        for (Vec2 q : loop) {
            p.vertices.push_back(firstNew + static_cast<int32_t>(newVertices.size()));
            newVertices.push_back(planePoint(frame.plane, q));
        }
        polys.push_back(std::move(p));
    }
    for (size_t i = 0; i < polys.size(); ++i) {
        if (polys[i].kind == 0) continue;
        polys[i].parent = findParent(polys, i, tol);
        if (polys[i].parent < 0) {
            msg = "No se puede ordenar la anidación de los contornos de la cara.";
            return false;
        }
    }

    const std::string failed = "No se ha podido triangular una de las regiones: no se cambia nada.";
    std::vector<int32_t> newTriangles;
    int32_t regionCount = 0;
    for (size_t h = 0; h < polys.size(); ++h) {
        // A hole bounds no region of its own. An engraved loop is used twice, as the outer ring of
        // its region and as a hole in its parent's, with the same vertex indices both times; that
        // shared edge keeps the mesh joined.
        if (polys[h].kind == 1) continue;
        std::vector<std::vector<Vec2>> rings;
        std::vector<int32_t> ids;
        // Appends a ring in the wanted direction. ids must follow the points of rings laid end to
        // end, because the triangulation's indices are looked up in it below.
        auto add = [&](const EngravePolygon& p, bool ccw) {
            std::vector<Vec2> ring = p.points;
            std::vector<int32_t> v = p.vertices;
            if ((p.area > 0) != ccw) {
                std::reverse(ring.begin(), ring.end());
                std::reverse(v.begin(), v.end());
            }
            rings.push_back(std::move(ring));
            ids.insert(ids.end(), v.begin(), v.end());
        };
        add(polys[h], true);
        for (const EngravePolygon& c : polys)
            if (c.parent == static_cast<int>(h)) add(c, false);
        std::vector<int32_t> tris;
        if (!triangulatePolygons(rings, tris) || tris.empty()) {
            msg = failed;
            return false;
        }
        for (int32_t k : tris) {
            if (k < 0 || static_cast<size_t>(k) >= ids.size()) {
                msg = failed;
                return false;
            }
            newTriangles.push_back(ids[static_cast<size_t>(k)]);
        }
        ++regionCount;
    }

    // The new mesh: the other triangles, then the face's new ones; the
    // rings become seams; vertices no triangle uses are dropped.
    const size_t nt = mesh.triangles.size() / 3;
    std::vector<char> inFace(nt, 0);
    for (int32_t t : frame.region) inFace[static_cast<size_t>(t)] = 1;
    std::vector<int32_t> tris;
    tris.reserve(3 * nt + newTriangles.size());
    for (size_t t = 0; t < nt; ++t)
        if (!inFace[t]) tris.insert(tris.end(), mesh.triangles.begin() + 3 * t, mesh.triangles.begin() + 3 * t + 3);
    tris.insert(tris.end(), newTriangles.begin(), newTriangles.end());
    std::vector<int32_t> seams = mesh.seams;
    for (size_t l = 0; l < engraved.size(); ++l) {
        const int32_t f = loopStart[l], n = static_cast<int32_t>(engraved[l].size());
        // The modulo closes the ring: for f = 8 and n = 4 the pairs are 8-9, 9-10, 10-11 and 11-8.
        for (int32_t k = 0; k < n; ++k) seams.insert(seams.end(), {f + k, f + (k + 1) % n});
    }
    const size_t allVertices = mesh.vertices.size() + newVertices.size();
    // -1 means unused. The next loop marks used vertices with 0, and the one after replaces the
    // mark with the final index, keeping the order: if vertex 2 of 0 to 4 is unused, 3 becomes 2
    // and 4 becomes 3.
    std::vector<int32_t> renumber(allVertices, -1);
    for (int32_t v : tris) renumber[static_cast<size_t>(v)] = 0;
    TriMesh result;
    for (size_t v = 0; v < allVertices; ++v) {
        if (renumber[v] < 0) continue;
        renumber[v] = static_cast<int32_t>(result.vertices.size());
        result.vertices.push_back(v < mesh.vertices.size() ? mesh.vertices[v] : newVertices[v - mesh.vertices.size()]);
    }
    result.triangles.reserve(tris.size());
    for (int32_t v : tris) result.triangles.push_back(renumber[static_cast<size_t>(v)]);
    for (size_t s = 0; s + 1 < seams.size(); s += 2) {
        const int32_t a = seams[s], b = seams[s + 1];
        // Seams carried over from the input are range-checked before they index renumber. A seam
        // that loses an end vertex is dropped with it.
        if (a < 0 || b < 0 || static_cast<size_t>(a) >= allVertices || static_cast<size_t>(b) >= allVertices) continue;
        if (renumber[static_cast<size_t>(a)] < 0 || renumber[static_cast<size_t>(b)] < 0) continue;
        result.seams.insert(result.seams.end(), {renumber[static_cast<size_t>(a)], renumber[static_cast<size_t>(b)]});
    }

    const bool wasClosed = isClosedMesh(mesh);
    // Compares the two states instead of demanding a closed mesh, so a face of an open mesh can be
    // engraved too.
    if (isClosedMesh(result) != wasClosed) {
        msg = "La cara grabada deja la malla abierta: no se cambia nada.";
        return false;
    }
    if (wasClosed) {
        const double before = meshVolume(mesh), after = meshVolume(result);
        // Dividing a flat face must leave the volume alone but for rounding: for a volume of 999
        // the allowance is 1e-4. A NaN fails the test as well.
        if (!(std::fabs(after - before) <= (std::fabs(before) + 1) * 1e-7)) {
            msg = "El resultado cambia el volumen de la pieza: no se cambia nada.";
            return false;
        }
    }
    // First write to out, after the last check and the last read of mesh, so every earlier return
    // leaves out as it was.
    out = std::move(result);
    if (regions) *regions = regionCount;
    return true;
}

}  // namespace

bool engraveCurves(const TriMesh& mesh, int32_t triangle, const std::vector<PointCurve>& curves, Vec3 direction,
                   TriMesh& out, int32_t* regions, std::string& msg) {
    // Cleared first, so every failure, thrown or returned, reports 0 regions.
    if (regions) *regions = 0;
    try {
        return engrave(mesh, triangle, curves, direction, out, regions, msg);
    } catch (const std::exception&) {
        // Only running out of memory can get here.
        msg = "No se ha podido triangular una de las regiones: no se cambia nada.";
        return false;
    }
}

// Besides crossings, only each edge's start is measured against the other edge; between two
// different rings that is enough, since an edge's end is the start of the next one and gets its
// own turn.
bool loopsTouch(const std::vector<Vec2>& a, const std::vector<Vec2>& b, bool same, double tol) {
    const size_t na = a.size(), nb = b.size();
    for (size_t i = 0; i < na; ++i) {
        const Vec2 p0 = a[i], p1 = a[(i + 1) % na];
        // Within one ring, i + 2 skips the edge itself and its neighbour. In a ring of 4, edge 0
        // meets only edge 2 and edge 1 only edge 3; a triangle has no pair to compare.
        size_t j = same ? i + 2 : 0;
        for (; j < nb; ++j) {
            // The last edge of a ring shares its first edge's start.
            if (same && i == 0 && j == nb - 1) continue;
            const Vec2 q0 = b[j], q1 = b[(j + 1) % nb];
            if (!boxesMeet(p0, p1, q0, q1, tol)) continue;
            double t = 0, u = 0;
            if (segmentIntersection2d(p0, p1, q0, q1, 1e-9, t, u) || pointSegmentDistance2(p0, q0, q1) <= tol * tol ||
                pointSegmentDistance2(q0, p0, p1) <= tol * tol)
                return true;
        }
    }
    return false;
}
