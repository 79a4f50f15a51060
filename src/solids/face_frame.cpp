/*
 * Turns a picked triangle into a 2D frame of its flat face and clips projected curves against that
 * frame. The face is grown from the triangle over edges shared with triangles of the same plane
 * and facing. Edges used once in the grown region are then chained into rings, whose coordinates
 * are taken in the face's plane. Curves go through the same plane: each is projected, cut where it
 * crosses a ring, and kept where an odd number of rings surround it. The frame therefore has to be
 * built successfully before curves can be projected on it, and the length tolerance for clipping
 * comes from the frame's own size.
 */
#include "solids/face_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "mesh/mesh_query.h"
#include "solids/solid_edit_status.h"

namespace {

// One key for both directions of an edge: the smaller index fills the high half, so (7, 3) and (3,
// 7) both give 3 · 2^32 + 7. The casts through uint32_t keep a negative index from spreading its
// sign bits into the other half.
uint64_t edgeKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) | static_cast<uint32_t>(std::max(a, b));
}

// The directed edges of a subset of a mesh's triangles, bucketed by their
// start vertex (renumbered locally), so that the triangles sharing an edge
// are found without sorting or hashing every edge.
struct SubsetEdges {
    std::vector<int32_t> local;   // mesh vertex -> local index, −1 when unused
    std::vector<uint32_t> start;  // local vertex -> first entry
    std::vector<int32_t> to;      // end vertex (mesh index) of each entry
    std::vector<int32_t> tri;     // triangle of each entry

    // A counting sort in three passes over the triangles: number the vertices, count the edges
    // leaving each one, then place the edges. Each index in tris must name a triangle whose
    // corners all lie in the vertex list, since nothing is checked here.
    SubsetEdges(const TriMesh& mesh, const std::vector<int32_t>& tris) : local(mesh.vertices.size(), -1) {
        int32_t count = 0;
        const int32_t* t = mesh.triangles.data();
        for (int32_t i : tris)
            for (int k = 0; k < 3; ++k) {
                int32_t& l = local[static_cast<size_t>(t[3 * static_cast<size_t>(i) + k])];
                if (l < 0) l = count++;
            }
        start.assign(static_cast<size_t>(count) + 1, 0);
        // Counts go one slot above their vertex so that the running sum below turns them into
        // first entries: counts 2, 1, 3 are stored as 0, 2, 1, 3 and become 0, 2, 3, 6. The last
        // value is the total number of entries.
        for (int32_t i : tris)
            for (int k = 0; k < 3; ++k) ++start[static_cast<size_t>(local[static_cast<size_t>(t[3 * static_cast<size_t>(i) + k])]) + 1];
        for (size_t v = 0; v < static_cast<size_t>(count); ++v) start[v + 1] += start[v];
        to.resize(start.back());
        tri.resize(start.back());
        // A separate write position per vertex; advancing start itself would destroy the ranges
        // that directed reads.
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (int32_t i : tris)
            for (int k = 0; k < 3; ++k) {
                const int32_t a = t[3 * static_cast<size_t>(i) + k], b = t[3 * static_cast<size_t>(i) + (k + 1) % 3];
                const uint32_t slot = fill[static_cast<size_t>(local[static_cast<size_t>(a)])]++;
                to[slot] = b;
                tri[slot] = i;
            }
    }

    // Calls f(triangle) for every entry running a -> b.
    template <class F>
    void directed(int32_t a, int32_t b, F f) const {
        // a must be a valid mesh vertex index. One that no triangle of the subset uses has no
        // bucket, and f is then not called.
        const int32_t l = local[static_cast<size_t>(a)];
        if (l < 0) return;
        for (uint32_t x = start[static_cast<size_t>(l)]; x < start[static_cast<size_t>(l) + 1]; ++x)
            if (to[x] == b) f(tri[x]);
    }
};

// t must be below the triangle count; only the corner indices are checked.
bool triangleInRange(const TriMesh& mesh, size_t t) {
    const size_t nv = mesh.vertices.size();
    for (int k = 0; k < 3; ++k) {
        const int32_t v = mesh.triangles[3 * t + k];
        if (v < 0 || static_cast<size_t>(v) >= nv) return false;
    }
    return true;
}

bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A point against every outline ring of a frame: inside the face when an
// odd number of rings contain it. Each ring's box is tested first.
struct FaceInside {
    std::vector<Vec2> lo, hi;
    // Held by reference, so the frame must outlive this object and its loops must stay as they
    // were when the boxes were taken.
    const FaceFrame& frame;

    explicit FaceInside(const FaceFrame& f) : frame(f) {
        for (const FaceLoop& loop : f.loops) {
            // Starts inside out so that the first point sets both corners. A ring without points
            // keeps this box, which rejects ordinary coordinates.
            Vec2 a{1e300, 1e300}, b{-1e300, -1e300};
            for (Vec2 p : loop.points) {
                a = {std::min(a.x, p.x), std::min(a.y, p.y)};
                b = {std::max(b.x, p.x), std::max(b.y, p.y)};
            }
            lo.push_back(a);
            hi.push_back(b);
        }
    }

    bool operator()(Vec2 p) const {
        int count = 0;
        for (size_t i = 0; i < frame.loops.size(); ++i) {
            if (p.x < lo[i].x || p.x > hi[i].x || p.y < lo[i].y || p.y > hi[i].y) continue;
            if (pointInPolygon(frame.loops[i].points, p)) ++count;
        }
        // Parity handles holes without knowing which ring is which: a point in the outer outline
        // counts 1 and is inside, one that also lies in a hole counts 2 and is outside.
        return count % 2 == 1;
    }
};

// One outline edge with its box grown by the frame tolerance.
struct OutlineEdge {
    Vec2 a, b, lo, hi;
};

}  // namespace

namespace {

// The flat face around seed (see flatFaceAround); when it was grown, edges
// holds the directed edges of the triangles that could join it and
// visited flags the face's own triangles.
std::vector<int32_t> growFlatFace(const TriMesh& mesh, int32_t seed, std::optional<SubsetEdges>& edges,
                                  std::vector<char>& visited) {
    std::vector<int32_t> region;
    const size_t nt = mesh.triangles.size() / 3, nv = mesh.vertices.size();
    if (seed < 0 || static_cast<size_t>(seed) >= nt || !triangleInRange(mesh, static_cast<size_t>(seed))) return region;
    const Vec3 sn = triangleNormal(mesh, seed);
    // Written as a negated comparison so that a NaN length also ends here. edges and visited are
    // left unset on this path, which the caller has to allow for.
    if (!(vecLength(sn) >= 1e-300)) return {seed};
    const Vec3 n = vecNormalize(sn);
    const int32_t* t = mesh.triangles.data();
    const Vec3 ref = mesh.vertices[static_cast<size_t>(t[3 * static_cast<size_t>(seed)])];
    // Relative to the mesh size with a floor of 1e-7: a diagonal of 99 gives 1e-5.
    const double tol = 1e-7 * (meshDiagonal(mesh) + 1);

    // The triangles that could join the face: on its plane and facing its
    // way. Any other triangle is never crossed into, so the walk below
    // needs to know the edges of these alone.
    std::vector<char> onPlane(nv);
    // Tested once per vertex rather than once per triangle corner, as neighbouring triangles share
    // vertices. A NaN distance compares false and keeps the vertex off the plane.
    for (size_t i = 0; i < nv; ++i) onPlane[i] = std::fabs(vecDot(mesh.vertices[i] - ref, n)) < tol;
    std::vector<int32_t> candidates;
    for (size_t i = 0; i < nt; ++i) {
        const int32_t a = t[3 * i], b = t[3 * i + 1], c = t[3 * i + 2];
        // The seed joins untested, its indices and normal having been checked above; the walk
        // needs its edges in the table.
        if (static_cast<int32_t>(i) != seed) {
            if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= nv || static_cast<size_t>(b) >= nv ||
                static_cast<size_t>(c) >= nv)
                continue;
            if (!onPlane[static_cast<size_t>(a)] || !onPlane[static_cast<size_t>(b)] || !onPlane[static_cast<size_t>(c)])
                continue;
            const Vec3 tn = triangleNormal(mesh, static_cast<int32_t>(i));
            const double len = vecLength(tn);
            // The cosine limit allows a tilt of about 0.08°. A triangle on the same plane but
            // facing the other way gives −1 and stays out, so the back of a thin sheet does not
            // merge with its front.
            if (!(len >= 1e-300) || vecDot(tn / len, n) < 0.999999) continue;
        }
        candidates.push_back(static_cast<int32_t>(i));
    }
    edges.emplace(mesh, candidates);
    std::vector<uint64_t> seams;
    // Seams are stored as pairs of vertex indices; an unpaired last index is ignored. Sorting the
    // keys afterwards is what makes the binary search in the walk valid.
    for (size_t s = 0; s + 1 < mesh.seams.size(); s += 2) seams.push_back(edgeKey(mesh.seams[s], mesh.seams[s + 1]));
    std::sort(seams.begin(), seams.end());

    visited.assign(nt, 0);
    std::vector<int32_t> stack{seed};
    visited[static_cast<size_t>(seed)] = 1;
    // Flagged when pushed, not when popped, so a triangle reached over several edges enters the
    // stack once.
    auto reach = [&](int32_t o) {
        if (visited[static_cast<size_t>(o)]) return;
        visited[static_cast<size_t>(o)] = 1;
        stack.push_back(o);
    };
    while (!stack.empty()) {
        const int32_t cur = stack.back();
        stack.pop_back();
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[3 * static_cast<size_t>(cur) + k], b = t[3 * static_cast<size_t>(cur) + (k + 1) % 3];
            // A seam stops the walk at this edge only; the triangle beyond it can still join the
            // face by another route.
            if (!seams.empty() && std::binary_search(seams.begin(), seams.end(), edgeKey(a, b))) continue;
            // A neighbour wound consistently runs the shared edge as b -> a; looking up a -> b as
            // well also finds neighbours that run it the same way. The current triangle turns up
            // too, but is already flagged.
            edges->directed(a, b, reach);
            edges->directed(b, a, reach);
        }
    }
    // The flags list the face in ascending order without sorting it.
    for (size_t i = 0; i < nt; ++i)
        if (visited[i]) region.push_back(static_cast<int32_t>(i));
    return region;
}

}  // namespace

std::vector<int32_t> flatFaceAround(const TriMesh& mesh, int32_t seed) {
    std::optional<SubsetEdges> edges;
    std::vector<char> visited;
    return growFlatFace(mesh, seed, edges, visited);
}

// Crossing with x fails when n is nearly parallel to it, hence the switch to y. Below 0.9 the
// cross product is at least about 0.43 long for a unit n. v needs no normalizing because n and u
// are perpendicular unit vectors. For n = (0, 0, 1) this gives u = (0, 1, 0) and v = (−1, 0, 0),
// so u × v = n and a ring that runs counter-clockwise seen from the normal's side has positive
// area.
Plane facePlane(Vec3 origin, Vec3 n) {
    Plane p;
    p.origin = origin;
    p.normal = n;
    p.u = vecNormalize(std::fabs(n.x) < 0.9 ? vecCross(n, {1, 0, 0}) : vecCross(n, {0, 1, 0}));
    p.v = vecCross(n, p.u);
    return p;
}

// Validates the whole mesh first, then grows the face, collects the edges it uses once and chains
// them into rings. The frame is reset only after the validation, so an early failure leaves the
// old contents and a later one leaves a partly filled frame.
bool faceContour(const TriMesh& mesh, int32_t triangle, FaceFrame& frame, std::string& msg) {
    const size_t nt = mesh.triangles.size() / 3, nv = mesh.vertices.size();
    if (triangle < 0 || static_cast<size_t>(triangle) >= nt) {
        msg = statusText(SolidEditOutcome{SolidEditStatus::NoFaceThere});
        return false;
    }
    for (int32_t v : mesh.triangles)
        if (v < 0 || static_cast<size_t>(v) >= nv) {
            msg = "La malla no es válida.";
            return false;
        }
    for (Vec3 p : mesh.vertices)
        if (!finite(p)) {
            msg = "La malla tiene vértices no válidos.";
            return false;
        }
    const Vec3 N = triangleNormal(mesh, triangle);
    if (!(vecLength(N) > 1e-300)) {
        msg = "Esa cara no tiene área.";
        return false;
    }
    frame = FaceFrame{};
    frame.normal = N / vecLength(N);
    frame.plane = facePlane(mesh.vertices[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(triangle)])],
                            frame.normal);
    std::optional<SubsetEdges> grown;
    std::vector<char> inFace;
    frame.region = growFlatFace(mesh, triangle, grown, inFace);
    // growFlatFace hands back no edge table when it returns early; the table and flags are then
    // built from the region alone, so the edge count below works the same way.
    if (!grown) {
        grown.emplace(mesh, frame.region);
        inFace.assign(nt, 0);
        for (int32_t i : frame.region) inFace[static_cast<size_t>(i)] = 1;
    }
    const SubsetEdges& edges = *grown;

    // Edges used once among the face's triangles, in the winding of their
    // triangle, keyed by start vertex (equal starts keep the order met).
    std::multimap<int32_t, int32_t> boundary;
    const int32_t* t = mesh.triangles.data();
    for (int32_t i : frame.region)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[3 * static_cast<size_t>(i) + k], b = t[3 * static_cast<size_t>(i) + (k + 1) % 3];
            int uses = 0;
            // The table may also hold coplanar triangles the walk never reached, so only those
            // flagged as part of the face add to the count.
            auto count = [&](int32_t o) { uses += inFace[static_cast<size_t>(o)]; };
            edges.directed(a, b, count);
            // The triangle itself counts once, and a neighbour inside the face makes it two, even
            // across a seam. For a = b both lookups would return the same entries and count them
            // twice.
            if (a != b) edges.directed(b, a, count);
            if (uses == 1) boundary.emplace(a, b);
        }
    const std::string notRing = "El contorno de la cara no es un anillo simple: no se puede trabajar sobre ella.";
    const size_t maxSteps = mesh.triangles.size() + 4;
    // Each pass takes one ring off the map. The starting edge is erased before the walk, and each
    // further edge as it is followed, so no edge serves two rings.
    while (!boundary.empty()) {
        const int32_t s = boundary.begin()->first;
        int32_t cur = boundary.begin()->second;
        boundary.erase(boundary.begin());
        FaceLoop loop;
        loop.vertices.push_back(s);
        size_t steps = 0;
        while (cur != s) {
            loop.vertices.push_back(cur);
            auto it = boundary.lower_bound(cur);  // the first edge met from cur
            // No edge leaving cur means the chain is broken. Where rings touch at a vertex,
            // several edges start there and the first one inserted is followed.
            if (it == boundary.end() || it->first != cur || ++steps > maxSteps) {
                msg = notRing;
                return false;
            }
            cur = it->second;
            boundary.erase(it);
        }
        if (loop.vertices.size() < 3) {
            msg = notRing;
            return false;
        }
        for (int32_t v : loop.vertices) loop.points.push_back(planeCoords(frame.plane, mesh.vertices[static_cast<size_t>(v)]));
        loop.area = signedArea2d(loop.points);
        frame.loops.push_back(std::move(loop));
    }
    if (frame.loops.empty()) {
        msg = "No se encuentra el contorno de la cara.";
        return false;
    }
    // The outer outline runs with its triangles and so has positive area in this plane; holes run
    // the other way and come out negative.
    if (std::none_of(frame.loops.begin(), frame.loops.end(), [](const FaceLoop& l) { return l.area > 0; })) {
        msg = "El contorno de la cara no es válido.";
        return false;
    }
    return true;
}

bool projectToFace(const FaceFrame& frame, Vec3 d, const std::vector<Vec3>& points, std::vector<Vec2>& out,
                   std::string& msg) {
    const Vec3 n = frame.normal;
    if (!finite(d) || vecLength(d) < 1e-12) d = n;
    else d = vecNormalizeScaled(d);
    const double c = vecDot(n, d);
    // c is the cosine between direction and normal, and its sign does not matter. At the limit of
    // 0.02 a point slides 50 times its height above the plane, so flatter directions are refused;
    // the negated form also catches NaN.
    if (!(std::fabs(c) >= 0.02)) {
        msg = "La dirección de proyección es casi paralela a la cara.";
        return false;
    }
    out.clear();
    out.reserve(points.size());
    for (Vec3 p : points) {
        if (!finite(p)) {
            msg = "La curva tiene puntos no válidos.";
            return false;
        }
        // Solves (p + s·d − origin)·n = 0 for s. A point 2 above the plane with c = 0.5 gives s =
        // −2 / 0.5 = −4, a move of 4 against d.
        const Vec3 q = p + d * (vecDot(frame.plane.origin - p, n) / c);
        out.push_back(planeCoords(frame.plane, q));
    }
    return true;
}

bool projectCurvesOnFace(const TriMesh& mesh, int32_t triangle, const std::vector<PointCurve>& curves, Vec3 direction,
                         std::vector<PointCurve>& out, int32_t* missed, std::string& msg) {
    out.clear();
    if (missed) *missed = 0;
    FaceFrame frame;
    if (!faceContour(mesh, triangle, frame, msg)) return false;
    return projectCurvesOnFrame(frame, curves, direction, out, missed, msg);
}

// Cuts each projected segment at its crossings with the outline, tests the middle of each piece
// and strings the inside pieces into lines. out is emptied before curves is read, so the two must
// not be the same vector.
bool projectCurvesOnFrame(const FaceFrame& frame, const std::vector<PointCurve>& curves, Vec3 direction,
                          std::vector<PointCurve>& out, int32_t* missed, std::string& msg) {
    out.clear();
    if (missed) *missed = 0;
    const std::string nothing = "Ninguna curva toca la cara en esa dirección: no se crea nada.";
    if (curves.empty()) {
        msg = nothing;
        return false;
    }
    size_t total = 0;
    for (const PointCurve& c : curves) total += c.points.size();
    if (total > kMaxProjectedPoints) {
        msg = "Demasiados puntos para proyectar.";
        return false;
    }
    const double tol = frameTolerance(frame);
    const FaceInside inside(frame);
    std::vector<OutlineEdge> outline;
    for (const FaceLoop& loop : frame.loops)
        for (size_t j = 0; j < loop.points.size(); ++j) {
            const Vec2 a = loop.points[j], b = loop.points[(j + 1) % loop.points.size()];
            // The margin keeps the quick box test from discarding an edge that a segment just
            // touches, such as a vertical edge whose own box would have no width.
            outline.push_back({a, b, {std::min(a.x, b.x) - tol, std::min(a.y, b.y) - tol},
                               {std::max(a.x, b.x) + tol, std::max(a.y, b.y) + tol}});
        }

    std::vector<Vec2> pts;
    std::vector<double> params;
    int32_t misses = 0;
    for (const PointCurve& curve : curves) {
        // Curves with fewer than two points are passed over without counting as missed.
        if (curve.points.size() < 2) continue;
        if (!projectToFace(frame, direction, curve.points, pts, msg)) return false;
        pts = cleanPoints2d(pts, curve.closed, tol);
        // A line running along the projection direction collapses to a single point here and
        // counts as missed.
        if (pts.size() < 2) {
            ++misses;
            continue;
        }
        // A closed curve flattened to two points would run the same segment there and back, so it
        // is handled as one open segment.
        const bool closed = curve.closed && pts.size() > 2;
        const size_t segCount = closed ? pts.size() : pts.size() - 1;
        std::vector<std::vector<Vec2>> lines;
        std::vector<Vec2> current;
        bool anyPiece = false, firstInside = false, lastInside = false, allInside = true;
        auto endLine = [&]() {
            if (current.size() >= 2) lines.push_back(std::move(current));
            current.clear();
        };
        for (size_t s = 0; s < segCount; ++s) {
            const Vec2 P = pts[s], Q = pts[(s + 1) % pts.size()];
            const Vec2 lo{std::min(P.x, Q.x), std::min(P.y, Q.y)}, hi{std::max(P.x, Q.x), std::max(P.y, Q.y)};
            params.assign({0.0, 1.0});
            for (const OutlineEdge& e : outline) {
                if (e.hi.x < lo.x || e.lo.x > hi.x || e.hi.y < lo.y || e.lo.y > hi.y) continue;
                double ta = 0, ub = 0;
                // The 1e-12 is a margin on the parameters, not a length, so ta can land just
                // outside 0 to 1 and is clamped back. An edge parallel to the segment adds no cut,
                // even where the two overlap.
                if (segmentIntersection2d(P, Q, e.a, e.b, 1e-12, ta, ub)) params.push_back(std::clamp(ta, 0.0, 1.0));
            }
            std::sort(params.begin(), params.end());
            for (size_t k = 0; k + 1 < params.size(); ++k) {
                const Vec2 V = P + (Q - P) * params[k], W = P + (Q - P) * params[k + 1];
                // A crossing at an outline corner is found on both edges meeting there and gives
                // the same parameter twice; the empty piece between them is dropped here.
                if (!(vecLength(W - V) > tol)) continue;
                // No crossing lies between neighbouring cuts, so the middle speaks for the whole
                // piece. A segment of length 10 cut at 0.3 and 0.7 is tested at 1.5, 5 and 8.5.
                const bool in = inside((V + W) * 0.5);
                if (!anyPiece) firstInside = in;
                anyPiece = true;
                lastInside = in;
                if (!in) {
                    allInside = false;
                    endLine();
                    continue;
                }
                if (current.empty()) current = {V, W};
                else if (vecLength(V - current.back()) <= tol) current.push_back(W);
                else {
                    endLine();
                    current = {V, W};
                }
            }
        }
        endLine();
        if (lines.empty()) {
            ++misses;
            continue;
        }
        bool closedOut = false;
        // The walk around a closed curve wholly on the face ends where it began; the repeated
        // point is removed because closed already implies the joining segment.
        if (closed && allInside && lines.size() == 1) {
            std::vector<Vec2>& l = lines.front();
            if (l.size() > 1 && vecLength(l.back() - l.front()) <= tol) l.pop_back();
            closedOut = l.size() > 2;
        } else if (closed && lines.size() > 1 && firstInside && lastInside) {
            // The curve's start lies on the face, so the last line ends where the first begins.
            // Lines A–B and C–A become C–A–B, with begin() + 1 leaving out the second A. The
            // joined line then stands last.
            lines.back().insert(lines.back().end(), lines.front().begin() + 1, lines.front().end());
            lines.erase(lines.begin());
        }
        for (const auto& l : lines) {
            PointCurve pc;
            pc.closed = closedOut;
            pc.points.reserve(l.size());
            for (Vec2 p : l) pc.points.push_back(planePoint(frame.plane, p));
            out.push_back(std::move(pc));
        }
    }
    // Written before the empty check, so the count is also there when no curve touches the face.
    // An error in projectToFace returns earlier and leaves it at 0.
    if (missed) *missed = misses;
    if (out.empty()) {
        msg = nothing;
        return false;
    }
    return true;
}

double maxAbsCoordinate(const FaceFrame& frame) {
    double m = 0;
    for (const FaceLoop& loop : frame.loops)
        for (Vec2 p : loop.points) m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
    return m;
}

// Coordinates count from the picked triangle's corner, so a face far from the mesh origin does not
// get a coarser tolerance for it. A largest coordinate of 999 gives 1e-6, and the added 1 keeps
// tiny faces at 1e-9 or more.
double frameTolerance(const FaceFrame& frame) { return (maxAbsCoordinate(frame) + 1) * 1e-9; }

// Positive for counter-clockwise points: the unit square from (0, 0) by way of (1, 0) sums to 2
// and gives 1.
double signedArea2d(const std::vector<Vec2>& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return 0.5 * s;
}

double pointSegmentDistance2(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const double len2 = vecDot(ab, ab);
    // Position of p's foot along the segment, clamped to its ends below. For p = (3, 4) and the
    // segment (0, 0)–(2, 0) it is 1.5, becomes 1, and the result is 1 + 16 = 17.
    double s = len2 > 0 ? vecDot(p - a, ab) / len2 : 0;
    s = std::clamp(s, 0.0, 1.0);
    const Vec2 d = p - (a + ab * s);
    return vecDot(d, d);
}

bool segmentIntersection2d(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1, double tol, double& t, double& u) {
    const Vec2 r = a1 - a0, s = b1 - b0;
    auto cross = [](Vec2 x, Vec2 y) { return x.x * y.y - x.y * y.x; };
    const double den = cross(r, s), rs = vecLength(r) * vecLength(s);
    // Dividing by both lengths makes this a limit on the sine of the angle, independent of scale.
    // Zero-length segments and collinear overlaps end here too, with t and u left unwritten.
    if (!(rs > 0) || std::fabs(den) <= rs * 1e-12) return false;
    // From a0 + t·r = b0 + u·s, crossing with s removes u and crossing with r removes t. Segments
    // (0, 0)–(4, 0) and (1, −1)–(1, 1) give den = 8, t = 2/8 and u = 4/8.
    t = cross(b0 - a0, s) / den;
    u = cross(b0 - a0, r) / den;
    return t >= -tol && t <= 1 + tol && u >= -tol && u <= 1 + tol;
}

// Distances are measured from the last point kept, not the last one read, so closely spaced points
// do not vanish altogether: with tol 1, the positions 0, 0.6, 1.2 keep 0 and 1.2.
std::vector<Vec2> cleanPoints2d(const std::vector<Vec2>& points, bool closed, double tol) {
    std::vector<Vec2> out;
    for (Vec2 p : points)
        if (out.empty() || vecLength(p - out.back()) > tol) out.push_back(p);
    if (closed)
        while (out.size() > 1 && vecLength(out.back() - out.front()) <= tol) out.pop_back();
    return out;
}
