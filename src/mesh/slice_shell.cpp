#include "mesh/slice_shell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "mesh/boolean_tidy.h"
#include "mesh/caps.h"
#include "mesh/extrude.h"
#include "mesh/mesh_query.h"
#include "mesh/plane_split.h"

namespace {

const char* const kSliceFailed = "La operación ha fallado.";
const char* const kShellFailed = "El vaciado ha fallado.";
const char* const kTooThick = "El grosor es mayor de lo que cabe en el sólido: no se crea nada.";
const char* const kNotClosedSolid = "No es un sólido cerrado válido (ciérralo con Tapar o Coser).";

constexpr size_t kMaxFacePlanes = 400;      // more records than this are refused
constexpr size_t kMaxErodedTriangles = 1500;
constexpr size_t kMaxDirections = 600;      // gathering stops once more are held

// Corner k of triangle t; the caller has checked the indices.
Vec3 corner(const TriMesh& mesh, size_t t, int k) { return mesh.vertices[mesh.triangles[3 * t + k]]; }

bool triangleInRange(const TriMesh& mesh, int64_t t) {
    if (t < 0 || static_cast<size_t>(t) >= mesh.triangles.size() / 3) return false;
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    for (int k = 0; k < 3; ++k) {
        const int32_t i = mesh.triangles[3 * t + k];
        if (i < 0 || i >= nv) return false;
    }
    return true;
}

Box3 boxOf(const TriMesh& mesh) {
    Box3 box;
    for (const Vec3& v : mesh.vertices) expandBox(box, v);
    return box;
}

TriMesh translated(const TriMesh& mesh, Vec3 by) {
    TriMesh out = mesh;
    for (Vec3& v : out.vertices) v += by;
    return out;
}

// ---------------------------------------------------------------- slice

bool sliceImpl(const std::vector<const TriMesh*>& pieces, Vec3 point, Vec3 normal, TriMesh& front, TriMesh& back,
               std::string& msg) {
    const double l = vecLength(normal);
    if (!(l > 1e-12) || !std::isfinite(l) || !std::isfinite(point.x + point.y + point.z)) {
        msg = "Plano no válido.";
        return false;
    }
    if (pieces.empty()) {
        msg = "No hay ningún sólido.";
        return false;
    }
    // The pieces are converted side by side; the solids appended before the
    // first refusal tell which piece it was.
    std::vector<Solid> solids;
    if (!checkBooleanPieces(pieces, solids, PieceRole::Operand).done()) {
        msg = pieces.size() == 1 ? std::string(kNotClosedSolid)
                                 : "La pieza nº " + std::to_string(solids.size() + 1) + " no es un sólido cerrado válido.";
        return false;
    }
    Solid joined;
    if (solids.size() == 1) {
        joined = std::move(solids[0]);
    } else if (!combineSolids(solids, {}, BoolUnion, joined) || solidIsEmpty(joined) || !joined.valid) {
        msg = kSliceFailed;
        return false;
    }
    const Vec3 unit = normal / l;
    const double offset = vecDot(point, unit);
    // The quick cut in doubles first; the engine's exact one where it gives up.
    Solid parts[2];
    if (!splitByPlane(joined.mesh, unit, offset, parts[0].mesh, parts[1].mesh) &&
        (engineTrimByPlane(joined.mesh, unit, offset, parts[0].mesh) != EngineStatus::Done ||
         engineTrimByPlane(joined.mesh, -unit, -offset, parts[1].mesh) != EngineStatus::Done)) {
        msg = kSliceFailed;
        return false;
    }
    for (Solid& part : parts) {
        if (solidIsEmpty(part) || !(meshVolume(part.mesh) > 0)) {
            msg = "El plano no corta el sólido: no se cambia nada.";
            return false;
        }
        part.valid = true;
    }
    TriMesh out[2];
    for (int i = 0; i < 2; ++i) {
        out[i] = meshFromManifold(parts[i]);
        if (meshVolume(out[i]) < 0) flipTriangles(out[i]);
    }
    if (out[0].triangles.size() < 3 || out[1].triangles.size() < 3) {
        msg = kSliceFailed;
        return false;
    }
    front = std::move(out[0]);
    back = std::move(out[1]);
    return true;
}

// ---------------------------------------------------------------- shell

struct FacePlane {
    Vec3 normal;  // unit, outward
    double d;     // the plane holds the points p with p · normal = d
    bool open = false;
};

// Unit normal and offset of triangle t scaled by sign; false for a triangle
// too small to have a direction.
bool trianglePlane(const TriMesh& mesh, size_t t, double sign, double scale, Vec3& u, double& d) {
    const Vec3 p0 = corner(mesh, t, 0);
    const Vec3 n = vecCross(corner(mesh, t, 1) - p0, corner(mesh, t, 2) - p0) * sign;
    const double ln = vecLength(n);
    if (!(ln >= 1e-14 * scale * scale)) return false;
    u = ln > 1e-300 ? n / ln : Vec3{0, 0, 0};
    d = vecDot(u, p0);
    return true;
}

bool samePlane(const FacePlane& r, Vec3 u, double d, double scale) {
    return vecDistance(r.normal, u) <= 1e-6 && std::fabs(r.d - d) <= 1e-6 * scale;
}

// The common last step: the shell is the solid minus the cavity (given in
// one or more parts, united exactly inside the difference), and must come out
// as a closed solid smaller than the one it was made from.
bool finishShell(const Solid& solid, const std::vector<Solid>& cavity, TriMesh& result, std::string& msg) {
    Solid shell;
    if (!combineSolids({solid}, cavity, BoolDifference, shell) || solidIsEmpty(shell)) {
        msg = kShellFailed;
        return false;
    }
    TriMesh mesh = meshFromManifold(shell);
    const double volume = meshVolume(mesh);
    if (!isClosedMesh(mesh) || !(volume > 0) || !(volume < meshVolume(solid.mesh))) {
        msg = "El resultado del vaciado no es un sólido válido: no se crea nada.";
        return false;
    }
    result = std::move(mesh);
    return true;
}

// The shell made without a boolean (the surface and the cavity's surface,
// checked together): the same last checks as finishShell.
bool finishOffsetShell(const Solid& solid, TriMesh& shell, TriMesh& result, std::string& msg) {
    const double volume = meshVolume(shell);
    if (!isClosedMesh(shell) || !(volume > 0) || !(volume < meshVolume(solid.mesh))) {
        msg = "El resultado del vaciado no es un sólido válido: no se crea nada.";
        return false;
    }
    result = std::move(shell);
    return true;
}

// Convex solids: the cavity is a large cube cut back to the face planes,
// each moved inward by the thickness, or outward for an open face so that
// the cavity breaks through it.
bool convexShell(const TriMesh& input, const Solid& solid, std::vector<FacePlane>& planes, double t, double scale,
                 const std::vector<int32_t>& openFaces, TriMesh& result, std::string& msg) {
    const double sign = meshVolume(input) < 0 ? -1 : 1;
    for (int32_t f : openFaces) {
        Vec3 u;
        double d;
        if (!triangleInRange(input, f) || !trianglePlane(input, static_cast<size_t>(f), sign, scale, u, d)) continue;
        for (FacePlane& r : planes)
            if (!r.open && samePlane(r, u, d, scale)) r.open = true;
    }
    if (std::all_of(planes.begin(), planes.end(), [](const FacePlane& r) { return r.open; })) {
        msg = "No quedaría ninguna pared.";
        return false;
    }
    // The cavity: the face planes moved by the thickness, within a large
    // cube around the solid, as one intersection of half-spaces.
    const Box3 box = boxOf(solid.mesh);
    const Vec3 centre = (box.min + box.max) * 0.5;
    const double half = 2 * scale + 2 * t;
    std::vector<Vec3> normals;
    std::vector<double> limits;
    for (const FacePlane& r : planes) {
        normals.push_back(r.normal);
        limits.push_back(r.open ? r.d + t : r.d - t);
    }
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        normals.push_back(axis);
        limits.push_back(vecDot(centre, axis) + half);
        normals.push_back(-axis);
        limits.push_back(-vecDot(centre, axis) + half);
    }
    TriMesh cavity;
    if (!engineHalfspaceIntersection(normals, limits, cavity)) cavity = TriMesh{};
    if (cavity.triangles.empty() || !(meshVolume(cavity) > 1e-12 * scale * scale * scale)) {
        msg = kTooThick;
        return false;
    }
    Solid hole;
    if (!manifoldFromMesh(cavity, hole)) {
        msg = kShellFailed;
        return false;
    }
    return finishShell(solid, {hole}, result, msg);
}

// --- erosion of non-convex solids

// Lower convex hull chain of the points (monotone chain); indices of the hull
// corners counter-clockwise, collinear points dropped.
std::vector<size_t> convexHull2d(const std::vector<Vec2>& pts) {
    std::vector<size_t> order(pts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pts[a].x < pts[b].x || (pts[a].x == pts[b].x && pts[a].y < pts[b].y);
    });
    if (order.size() < 3) return order;
    auto cross = [&](size_t o, size_t a, size_t b) {
        const Vec2 p = pts[a] - pts[o], q = pts[b] - pts[o];
        return p.x * q.y - p.y * q.x;
    };
    std::vector<size_t> hull(2 * order.size());
    size_t k = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], order[i]) <= 0) --k;
        hull[k++] = order[i];
    }
    for (size_t i = order.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], order[i]) <= 0) --k;
        hull[k++] = order[i];
    }
    hull.resize(k - 1);
    return hull;
}

double hullArea(const std::vector<Vec2>& pts, const std::vector<size_t>& hull) {
    std::vector<Vec2> poly;
    poly.reserve(hull.size());
    for (size_t i : hull) poly.push_back(pts[i]);
    return std::fabs(polygonArea2d(poly));
}

// The boundary of the solid as convex flat pieces: neighbouring coplanar
// triangles are merged as long as their union stays convex (its hull has
// no more area than the triangles). Sweeping a convex piece by a convex body
// is the hull of the two, so each piece costs one hull instead of one per
// triangle. Each piece is given by its corner points.
std::vector<std::vector<Vec3>> convexBoundaryPieces(const TriMesh& mesh, double scale) {
    const size_t nt = mesh.triangles.size() / 3;
    std::unordered_map<uint64_t, std::vector<uint32_t>> byEdge;
    auto edgeKey = [](int32_t a, int32_t b) {
        if (a > b) std::swap(a, b);
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    for (size_t t = 0; t < nt; ++t)
        for (int k = 0; k < 3; ++k)
            byEdge[edgeKey(mesh.triangles[3 * t + k], mesh.triangles[3 * t + (k + 1) % 3])].push_back(
                static_cast<uint32_t>(t));
    std::vector<char> taken(nt, 0);
    std::vector<std::vector<Vec3>> pieces;
    for (size_t seed = 0; seed < nt; ++seed) {
        if (taken[seed]) continue;
        taken[seed] = 1;
        Vec3 u;
        double d;
        std::vector<Vec3> pts3 = {corner(mesh, seed, 0), corner(mesh, seed, 1), corner(mesh, seed, 2)};
        if (!trianglePlane(mesh, seed, 1, scale, u, d) || vecLength(u) == 0) {
            pieces.push_back(std::move(pts3));  // a sliver sweeps on its own
            continue;
        }
        const Plane frame = planeFrameFromNormal(pts3[0], u);
        std::vector<Vec2> pts2;
        for (const Vec3& p : pts3) pts2.push_back(planeCoords(frame, p));
        double area = hullArea(pts2, {0, 1, 2});
        std::vector<uint32_t> queue = {static_cast<uint32_t>(seed)};
        while (!queue.empty()) {
            const uint32_t t = queue.back();
            queue.pop_back();
            for (int k = 0; k < 3; ++k) {
                const auto around = byEdge.find(edgeKey(mesh.triangles[3 * t + k], mesh.triangles[3 * t + (k + 1) % 3]));
                for (uint32_t c : around->second) {
                    if (taken[c]) continue;
                    Vec3 uc;
                    double dc;
                    if (!trianglePlane(mesh, c, 1, scale, uc, dc) || vecDot(uc, u) < 1 - 1e-12) continue;
                    bool onPlane = true;
                    for (int j = 0; j < 3; ++j) onPlane = onPlane && std::fabs(vecDot(corner(mesh, c, j), u) - d) <= 1e-9 * scale;
                    if (!onPlane) continue;
                    std::vector<Vec2> cand2 = pts2;
                    std::vector<Vec3> cand3 = pts3;
                    for (int j = 0; j < 3; ++j) {
                        cand3.push_back(corner(mesh, c, j));
                        cand2.push_back(planeCoords(frame, cand3.back()));
                    }
                    const double addArea = hullArea(cand2, {cand2.size() - 3, cand2.size() - 2, cand2.size() - 1});
                    const std::vector<size_t> hull = convexHull2d(cand2);
                    if (hullArea(cand2, hull) > (area + addArea) * (1 + 1e-9) + 1e-18 * scale * scale) continue;
                    taken[c] = 1;
                    area += addArea;
                    pts2.clear();
                    pts3.clear();
                    for (size_t i : hull) {
                        pts2.push_back(cand2[i]);
                        pts3.push_back(cand3[i]);
                    }
                    queue.push_back(c);
                }
            }
        }
        pieces.push_back(std::move(pts3));
    }
    return pieces;
}

// Unit normals of the triangles, pairwise farther apart than 1e-4.
std::vector<Vec3> faceDirections(const TriMesh& mesh, double scale) {
    std::vector<Vec3> dirs;
    for (size_t t = 0; t < mesh.triangles.size() / 3 && dirs.size() <= kMaxDirections; ++t) {
        Vec3 u;
        double d;
        if (!trianglePlane(mesh, t, 1, scale, u, d)) continue;
        if (std::none_of(dirs.begin(), dirs.end(), [&](Vec3 w) { return vecDistance(w, u) <= 1e-4; })) dirs.push_back(u);
    }
    return dirs;
}

// Where the opened faces were picked, the cavity is extended out through the
// face: the inner solid's own shape moved outward, within a prism over the
// face, so the cavity breaks through while the side walls keep their
// thickness. The extensions are appended to cavity; they share faces with the
// inner solid and are united with it inside the final difference, exactly,
// rather than here through a rounded result. False on an engine failure: a
// face the user asked to open is never left closed in silence.
bool openErodedFaces(const TriMesh& input, double t, double scale, const std::vector<int32_t>& openFaces,
                     const Solid& inner, std::vector<Solid>& cavity) {
    const double sign = meshVolume(input) < 0 ? -1 : 1;
    std::vector<int32_t> handled;
    for (int32_t f : openFaces) {
        if (!triangleInRange(input, f) || std::find(handled.begin(), handled.end(), f) != handled.end()) continue;
        const std::vector<int32_t> face = faceRegion(input, f);
        handled.insert(handled.end(), face.begin(), face.end());
        const Vec3 u = vecNormalize(triangleNormal(input, f) * sign);
        std::vector<std::vector<Vec3>> loops = regionBoundaryLoops(input, face);
        if (loops.empty() || vecLength(u) == 0) continue;
        const double a = 1e-4 * scale + 0.001 * t;
        for (auto& loop : loops)
            for (Vec3& p : loop) p += u * a;
        std::string ignored;
        const TriMesh prism =
            extrudeCurves(loops, std::vector<bool>(loops.size(), true), u * -(2 * t + 2 * a), true, ignored);
        Solid cutter, moved, through;
        if (prism.triangles.empty() || !manifoldFromMesh(prism, cutter)) continue;
        if (!manifoldFromMesh(translated(inner.mesh, u * (a + t)), moved)) return false;
        if (!combineSolids({moved}, {cutter}, BoolIntersection, through)) return false;
        if (solidIsEmpty(through)) continue;  // no cavity under this face
        if (!through.valid) return false;
        cavity.push_back(std::move(through));
    }
    return true;
}

// --- the inner surface by moving the vertices

// The point where the planes of the faces around each vertex meet once each
// has moved inward by t: with up to three distinct face planes at every
// vertex (boxes, prisms, finely divided flat faces) that point exists and
// every face of the moved mesh lies exactly t inside its own face.
enum class Offset {
    Done,
    Unsuited,  // some vertex has more planes than meet in one point
    Collapsed  // a face turned over: somewhere the walls would meet
};

Offset offsetInward(const TriMesh& w, double t, double scale, TriMesh& inner) {
    const size_t nt = w.triangles.size() / 3, nv = w.vertices.size();
    std::vector<std::vector<Vec3>> planesAt(nv);
    for (size_t tri = 0; tri < nt; ++tri) {
        Vec3 u;
        double d;
        if (!trianglePlane(w, tri, 1, scale, u, d) || vecLength(u) == 0) continue;
        for (int k = 0; k < 3; ++k) {
            std::vector<Vec3>& list = planesAt[w.triangles[3 * tri + k]];
            if (std::none_of(list.begin(), list.end(), [&](Vec3 n) { return vecDistance(n, u) <= 1e-9; }))
                list.push_back(u);
        }
    }
    inner = w;
    for (size_t v = 0; v < nv; ++v) {
        const std::vector<Vec3>& n = planesAt[v];
        if (n.empty()) return Offset::Unsuited;
        // The best-conditioned two and three of the normals.
        const Vec3 n1 = n[0];
        size_t i2 = 0;
        double best2 = 0;
        for (size_t i = 1; i < n.size(); ++i) {
            const double s2 = vecLength(vecCross(n1, n[i]));
            if (s2 > best2) best2 = s2, i2 = i;
        }
        Vec3 move = n1 * -t;
        if (best2 > 1e-6) {
            const Vec3 n2 = n[i2];
            size_t i3 = 0;
            double best3 = 0;
            for (size_t i = 1; i < n.size(); ++i) {
                const double s3 = std::fabs(vecDot(vecCross(n1, n2), n[i]));
                if (s3 > best3) best3 = s3, i3 = i;
            }
            if (best3 > 1e-6) {
                const Vec3 n3 = n[i3];
                const double det = vecDot(vecCross(n1, n2), n3);
                move = (vecCross(n2, n3) + vecCross(n3, n1) + vecCross(n1, n2)) * (-t / det);
            } else {
                move = (n1 + n2) * (-t / (1 + vecDot(n1, n2)));
            }
        }
        // Every plane at the vertex must have moved by exactly t.
        for (const Vec3& ni : n)
            if (std::fabs(vecDot(ni, move) + t) > 1e-9 * t) return Offset::Unsuited;
        if (!(vecLength(move) < 0.5 * scale)) return Offset::Collapsed;
        inner.vertices[v] += move;
    }
    // A face turned over means the walls met there: the moved mesh is no
    // longer the inside of the solid.
    for (size_t tri = 0; tri < nt; ++tri) {
        Vec3 a, b;
        double da, db;
        if (!trianglePlane(w, tri, 1, scale, a, da)) continue;
        if (!trianglePlane(inner, tri, 1, scale, b, db) || vecDot(a, b) < 1 - 1e-9) return Offset::Collapsed;
    }
    return Offset::Done;
}

// The shell as the solid's surface plus the moved surface turned inward,
// when the two neither cross nor touch: the engine's check of the whole
// proves it. False otherwise (the walls met somewhere, or the moved surface
// crosses itself), and the slower erosion takes over.
bool offsetShell(const Solid& solid, const TriMesh& inner, TriMesh& result) {
    TriMesh cavity = inner;
    flipTriangles(cavity);
    TriMesh shell = solid.mesh;
    appendMesh(shell, cavity);
    if (!engineAcceptsSolid(shell)) return false;
    result = std::move(shell);
    return true;
}

// Other solids: the inner solid is the erosion of the solid by a small
// convex body K, that is the solid minus its boundary swept by K; a face
// moves inward by t wherever the opposite direction is among its faces.
bool erodedShell(const TriMesh& input, const Solid& solid, double t, double scale,
                 const std::vector<int32_t>& openFaces, TriMesh& result, std::string& msg) {
    const TriMesh& w = solid.mesh;
    // Finely divided flat faces are merged first: moved one by one, their
    // small triangles would turn over near the edges as soon as the
    // thickness exceeds their size.
    TriMesh lean = w;
    retriangulateFlatRegions(lean);
    TriMesh moved;
    const Offset offset = offsetInward(lean, t, scale, moved);
    if (offset == Offset::Done) {
        TriMesh shell;
        if (offsetShell(solid, moved, shell)) {
            if (openFaces.empty()) return finishOffsetShell(solid, shell, result, msg);
            Solid inner;
            if (manifoldFromMesh(moved, inner)) {
                std::vector<Solid> cavity = {inner};
                if (!openErodedFaces(input, t, scale, openFaces, inner, cavity)) {
                    msg = kShellFailed;
                    return false;
                }
                return finishShell(solid, cavity, result, msg);
            }
        }
    }
    // Too detailed to erode: where the moved surface folded over or crossed
    // itself the thickness does not fit.
    if (w.triangles.size() / 3 > kMaxErodedTriangles && offset != Offset::Unsuited) {
        msg = kTooThick;
        return false;
    }
    if (w.triangles.size() / 3 > kMaxErodedTriangles) {
        msg = "El sólido no es convexo y es demasiado detallado para vaciarlo (más de 1500 triángulos).";
        return false;
    }
    std::vector<Vec3> normals = faceDirections(w, scale);
    if (w.triangles.size() < 3 || normals.size() < 4) {
        msg = "No se puede vaciar: el sólido no tiene caras suficientes.";
        return false;
    }
    std::vector<double> offsets(normals.size(), t);
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        for (double s : {1.0, -1.0}) {
            normals.push_back(axis * s);
            offsets.push_back(20 * t);
        }
    }
    TriMesh body;
    if (!engineHalfspaceIntersection(normals, offsets, body) || !(meshVolume(body) > 0)) {
        msg = "No se ha podido preparar el vaciado.";
        return false;
    }
    // A corner where several planes meet may come out more than once.
    std::vector<Vec3> corners;
    for (const Vec3& v : body.vertices)
        if (std::none_of(corners.begin(), corners.end(), [&](Vec3 c) { return vecDistance(c, v) <= 1e-12 * t; }))
            corners.push_back(v);

    std::vector<Solid> sweeps;
    for (const std::vector<Vec3>& piece : convexBoundaryPieces(w, scale)) {
        std::vector<Vec3> pts;
        pts.reserve(piece.size() * corners.size());
        for (const Vec3& p : piece)
            for (const Vec3& k : corners) pts.push_back(p + k);
        TriMesh hull;
        Solid sweep;
        if (!engineConvexHull(pts, hull) || !manifoldFromMesh(hull, sweep)) {
            msg = kShellFailed;
            return false;
        }
        sweeps.push_back(std::move(sweep));
    }
    // The swept hulls share many coplanar faces, which the Nef engine takes
    // in its stride where corefinement falls into slow exact arithmetic.
    std::vector<const TriMesh*> sweepMeshes;
    for (const Solid& sweep : sweeps) sweepMeshes.push_back(&sweep.mesh);
    TriMesh eroded;
    // Only an inner solid that really vanished means the walls are too thick;
    // an engine failure is reported as the failure it is.
    if (engineNef({&solid.mesh}, sweepMeshes, BoolDifference, eroded) != EngineStatus::Done) {
        msg = kShellFailed;
        return false;
    }
    if (eroded.triangles.size() < 3 || !(meshVolume(eroded) > 1e-12 * scale * scale * scale)) {
        msg = kTooThick;
        return false;
    }
    Solid inner;
    if (!manifoldFromMesh(eroded, inner)) {
        msg = kShellFailed;
        return false;
    }
    std::vector<Solid> cavity = {inner};
    if (!openErodedFaces(input, t, scale, openFaces, inner, cavity)) {
        msg = kShellFailed;
        return false;
    }
    return finishShell(solid, cavity, result, msg);
}

bool shellImpl(const TriMesh& input, double t, const std::vector<int32_t>& openFaces, TriMesh& result,
               std::string& msg) {
    if (!(t > 0) || !std::isfinite(t)) {
        msg = "El grosor debe ser mayor que 0.";
        return false;
    }
    // The solid's own mesh is the working copy: welded at 1e-8 and outward.
    Solid solid;
    if (!manifoldFromMesh(input, solid)) {
        msg = kNotClosedSolid;
        return false;
    }
    const TriMesh& w = solid.mesh;
    const double scale = std::max(boxDiagonal(boxOf(w)), 1e-9);
    std::vector<FacePlane> planes;
    for (size_t tri = 0; tri < w.triangles.size() / 3; ++tri) {
        Vec3 u;
        double d;
        if (!trianglePlane(w, tri, 1, scale, u, d)) continue;
        if (std::any_of(planes.begin(), planes.end(), [&](const FacePlane& r) { return samePlane(r, u, d, scale); }))
            continue;
        if (planes.size() > kMaxFacePlanes) {
            msg = "Demasiadas caras: el vaciado solo admite sólidos de caras planas (cajas, prismas…).";
            return false;
        }
        planes.push_back({u, d});
    }
    bool convex = true;
    for (const Vec3& v : w.vertices)
        for (const FacePlane& r : planes) convex = convex && !(vecDot(v, r.normal) > r.d + 1e-6 * scale);
    return convex ? convexShell(input, solid, planes, t, scale, openFaces, result, msg)
                  : erodedShell(input, solid, t, scale, openFaces, result, msg);
}

}  // namespace

bool sliceSolid(const std::vector<const TriMesh*>& pieces, Vec3 point, Vec3 normal, TriMesh& front, TriMesh& back,
                std::string& msg) {
    try {
        return sliceImpl(pieces, point, normal, front, back, msg);
    } catch (...) {
        msg = kSliceFailed;
        return false;
    }
}

bool shellSolid(const TriMesh& solid, double thickness, const std::vector<int32_t>& openFaces, TriMesh& result,
                std::string& msg) {
    try {
        return shellImpl(solid, thickness, openFaces, result, msg);
    } catch (...) {
        msg = kShellFailed;
        return false;
    }
}
