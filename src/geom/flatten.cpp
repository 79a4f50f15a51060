#include "geom/flatten.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "mesh/transformed_copy.h"
#include "model/polyline3d.h"
#include "model/sampling.h"

namespace {

// Planar primitives that stay what they are when they merely slide along
// their own normal.
bool isPlanarCurveKind(int32_t prim) {
    return prim == PrimCircle || prim == PrimArc || prim == PrimEllipse || prim == PrimBulgePolyline ||
           prim == PrimSpiral;
}

struct FlatPlane {
    Vec3 origin;
    Vec3 unit;     // the normal, unit length
    double limit;  // not above 0: no limit

    double distance(Vec3 p) const { return vecDot(p - origin, unit); }
    bool inReach(Vec3 p) const { return limit <= 0 || std::fabs(distance(p)) <= limit; }
    Vec3 project(Vec3 p) const { return inReach(p) ? p - unit * distance(p) : p; }
};

// Whether previous holds the mesh of source as this plane flattens it: the
// same triangles and seams, and every vertex projected to the very same
// bits.
bool flattensAs(const Object& source, const FlatPlane& plane, const Object& previous) {
    if (!previous.isMesh) return false;
    const TriMesh& from = source.mesh.get();
    const TriMesh& was = previous.mesh.get();
    if (was.vertices.size() != from.vertices.size()) return false;
    // The vertices first: after the plane moved the first one differs
    // already, and the triangle lists need not be compared.
    for (size_t i = 0; i < from.vertices.size(); ++i) {
        const Vec3 p = plane.project(from.vertices[i]);
        if (std::memcmp(&p, &was.vertices[i], sizeof(Vec3)) != 0) return false;
    }
    return was.triangles == from.triangles && was.seams == from.seams;
}

bool flattenMesh(const Object& source, const FlatPlane& plane, Object& out, std::string& msg,
                 std::shared_ptr<const MeshEdgeRecords>* edges) {
    out = source;
    out.prim = PrimNone;
    out.controlPoints.clear();
    if (ObjectExtras* x = out.extras.editIfStored()) x->bindings.clear();
    // The snap points a primitive solid had (centre, quadrants) would be left
    // floating where the object no longer is.
    out.snapPoints.clear();
    bool bounded = true;
    auto within = [](double x) { return std::fabs(x) <= 1e100; };
    if (TriMesh* mesh = out.mesh.editIfStored())
        for (Vec3& v : mesh->vertices) {
            v = plane.project(v);
            bounded = bounded && within(v.x) && within(v.y) && within(v.z);
        }
    if (!out.mesh->vertices.empty()) {
        // The derived data first: its bounds are the box of the flattened
        // vertices the area is measured against (a refused result is not
        // used).
        if (edges) {
            // The records the slot holds serve while this call runs; where
            // they do not, the slot takes the new ones.
            const std::shared_ptr<const MeshEdgeRecords> held = *edges;
            out.recompute(held.get(), edges);
        } else {
            out.recompute();
        }
        const double d = boxDiagonal(out.bounds);
        // The sum may stop once it reaches the bound where no later term
        // can be NaN (every coordinate finite and within 1e100: the
        // products stay finite): the answer is the whole sum's then.
        const double least = 1e-12 * std::max(d * d, 1.0);
        if (meshArea(out.mesh, bounded ? least : std::numeric_limits<double>::infinity()) >= least) return true;
    }
    msg = "Al aplanarla, la malla queda sin superficie.";
    return false;
}

bool flattenCurve(const Object& source, const FlatPlane& plane, Object& out, bool* converted, std::string& msg) {
    std::vector<Vec3> samples, made;
    const std::vector<Vec3>* pts = &source.points.read(made);
    if (source.prim != PrimNone) {
        const double diag = boxIsEmpty(source.bounds) ? 0 : boxDiagonal(source.bounds);
        const double tol = diag > 1 ? 0.001 * diag : 0.001;
        if (source.sampleCurve(tol, samples) && samples.size() >= 2) pts = &samples;
        if (converted) *converted = true;
    }

    out = source;
    out.prim = PrimNone;
    out.controlPoints.clear();
    out.bulges.clear();
    if (ObjectExtras* x = out.extras.editIfStored()) x->bindings.clear();
    out.points.clear();
    out.snapPoints.clear();
    out.points.reserve(pts->size());
    for (const Vec3& p : *pts) out.points.push_back(plane.project(p));
    out.points = dedupePoints(out.points, out.closed, 1e-9);

    Box3 box;
    for (const Vec3& p : out.points) expandBox(box, p);
    if (out.points.size() < 2 || boxDiagonal(box) < 1e-9) {
        msg = "Al aplanarla, la curva se reduce a un punto.";
        return false;
    }
    out.recompute();
    return true;
}

}  // namespace

Vec3 projectPointToPlane(Vec3 p, Vec3 o, Vec3 n) {
    Vec3 u = vecNormalize(n);
    return p - u * vecDot(p - o, u);
}

namespace {

// The plane flattened onto; false with msg set for a plane or limit refused.
bool flatPlane(Vec3 planePoint, Vec3 normal, double limit, FlatPlane& plane, std::string& msg) {
    const double c = vecLength(normal);
    // A plane point out of range would turn every projected coordinate into
    // garbage or NaN.
    if (!(c >= 1e-12) || !std::isfinite(c) || !isSanePoint(planePoint)) {
        msg = "Plano no válido.";
        return false;
    }
    if (std::isnan(limit)) {
        msg = "La distancia límite no es válida.";
        return false;
    }
    plane = FlatPlane{planePoint, normal / c, limit};
    return true;
}

}  // namespace

bool flattenGivesAgain(const Object& source, Vec3 planePoint, Vec3 normal, double limit, const Object& previous) {
    FlatPlane plane;
    std::string msg;
    // The mesh's result depends on the source and its projected vertices
    // alone.
    return source.isMesh && flatPlane(planePoint, normal, limit, plane, msg) && flattensAs(source, plane, previous);
}

bool flattenToPlane(const Object& source, Vec3 planePoint, Vec3 normal, double limit, Object& out, bool* converted,
                    std::string& msg, std::shared_ptr<const MeshEdgeRecords>* edges) {
    if (converted) *converted = false;
    FlatPlane plane;
    if (!flatPlane(planePoint, normal, limit, plane, msg)) return false;

    if (source.isMesh) return flattenMesh(source, plane, out, msg, edges);
    if (source.annot != AnnotNone) {
        msg = "Las anotaciones no se aplanan.";
        return false;
    }
    if (isPlanarCurveKind(source.prim)) {
        const Vec3 fn = source.frame->normal;
        const double fl = vecLength(fn);
        if (fl > 1e-300 && std::fabs(vecDot(fn / fl, plane.unit)) > 0.999999999) {
            const double t = plane.distance(source.frame->origin);
            if (limit > 0 && std::fabs(t) > limit) {
                out = source;
                return true;
            }
            Mat4 move;
            move[3] = -t * plane.unit.x;
            move[7] = -t * plane.unit.y;
            move[11] = -t * plane.unit.z;
            out = transformedObject(source, move);
            out.recompute();
            return true;
        }
    }
    return flattenCurve(source, plane, out, converted, msg);
}
