/*
 * Moves the part of an object that lies inside a selection window and leaves the rest in place.
 * stretchObject counts how many of the points from keyPoints are inside: none leaves the object
 * alone, all moves it whole (status 1), and some deforms it (status 2) if crossing is set. The
 * deformation works on a copy, by a branch for each kind of object. A refusal gives status 3 with
 * a message, and out is written only on success.
 */
#include "geom/stretch.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geom/arcs.h"
#include "geom/curve_measure.h"
#include "geom/scale_ops.h"
#include "mesh/mesh_report.h"
#include "mesh/transformed_copy.h"
#include "model/dimension.h"

namespace {

bool isLevelMark(const Object& o) { return o.annot == AnnotDimension && dimensionKind(o) == DimKind::Level; }

// The points that decide whether the object is inside the window.
std::vector<Vec3> keyPoints(const Object& o) {
    if (o.annot == AnnotText || isLevelMark(o)) {
        if (o.controlPoints.empty()) return {};
        return {o.controlPoints.front()};
    }
    switch (o.annot) {
    case AnnotNone: break;
    case AnnotDimension:
    case AnnotLeader:
    case AnnotImage: return o.controlPoints;
    case AnnotHatch: {
        std::vector<Vec3> all;
        for (const auto& loop : o.extras->hatchLoops) all.insert(all.end(), loop.begin(), loop.end());
        return all;
    }
    default: return o.points;
    }
    if (o.isMesh) return o.mesh->vertices;
    switch (o.prim) {
    case PrimCircle:
    case PrimEllipse: return {o.frame->origin};
    case PrimArc:
        // Only the two ends decide for an arc, even if its middle leaves the window. This test
        // also guarantees that stretchArc finds a first and a last point.
        if (o.points.size() < 2) return {};
        return {o.points.front(), o.points.back()};
    case PrimFreeCurve:
    case PrimBulgePolyline: return o.controlPoints;
    default: return o.points;
    }
}

// Moves by d every point that lies inside the window, testing each where it
// is before it moves.
void moveInside(std::vector<Vec3>& pts, const std::function<bool(Vec3)>& inside, Vec3 d) {
    for (Vec3& p : pts)
        if (inside(p)) p += d;
}

void moveSnapsInside(std::vector<SnapPoint>& snaps, const std::function<bool(Vec3)>& inside, Vec3 d) {
    for (SnapPoint& s : snaps)
        if (inside(s.pos)) s.pos += d;
}

// Leaves points, mesh and snap points alone, unlike curveAsPolyline, because stretchMesh goes on
// to move them.
void dropPrimitive(Object& o) {
    o.prim = PrimNone;
    o.controlPoints.clear();
    o.bulges.clear();
    if (ObjectExtras* x = o.extras.editIfStored()) x->bindings.clear();
    o.p0 = o.p1 = o.p2 = 0;
}

void stretchMesh(const Object& obj, const std::function<bool(Vec3)>& inside, Vec3 d, bool analyseMesh, Object& w,
                 StretchResult& r) {
    dropPrimitive(w);
    moveInside(w.mesh.edit().vertices, inside, d);
    if (auto* snaps = w.snapPoints.editIfStored()) moveSnapsInside(*snaps, inside, d);
    // Asked of obj because dropPrimitive has already cleared the primitive in w.
    r.lostPrimitive = obj.prim != PrimNone;
    if (r.lostPrimitive) renameParametricSolid(w);
    if (analyseMesh) {
        const MeshReport before = analyzeMesh(obj.mesh, 0);
        const MeshReport after = analyzeMesh(w.mesh, 0);
        // Counts only what the stretch added: 2 before and 5 after give 3, while 5 before and 2
        // after give 0.
        r.newDegenerateTriangles = std::max(0, after.degenerateTriangles - before.degenerateTriangles);
        r.turnedInward = !before.inward && after.inward;
    }
}

// Rebuilds an arc through its moved ends and its unmoved midpoint. False
// with the refusal in r when it cannot stay an arc.
bool stretchArc(const Object& obj, const std::function<bool(Vec3)>& inside, Vec3 d, Object& w, StretchResult& r) {
    // p0 is the radius, p1 the start angle and p2 the sweep, so a start of 0 and a sweep of π put
    // the midpoint at π/2.
    const double mid = obj.p1 + obj.p2 / 2;
    const Vec3 S = obj.points.front(), E = obj.points.back();
    const Vec3 M = obj.frame->origin + obj.frame->u * (obj.p0 * std::cos(mid)) + obj.frame->v * (obj.p0 * std::sin(mid));
    const Vec3 S2 = inside(S) ? S + d : S;
    const Vec3 E2 = inside(E) ? E + d : E;

    Plane plane = obj.frame;
    // A move within the arc's plane keeps that plane. Otherwise the moved ends and the midpoint
    // define a new one, which they can do only when they are not in line.
    if (!isInObjectPlane(obj, d)) {
        const Vec3 n = vecCross(M - S2, E2 - S2);
        // The cross product's length is the product of both sides and the sine of their angle, so
        // this refuses sines up to about 1e-9 at any size. The added 1e-300 catches sides of zero
        // length.
        if (vecLength(n) <= vecLength(E2 - S2) * 1e-9 * vecLength(M - S2) + 1e-300) {
            r.status = 3;
            r.message = "el arco no se puede conservar (queda en línea recta)";
            return false;
        }
        plane = planeFrameFromNormal(S2, n);
    }
    PlaneArc arc;
    std::string msg;
    if (!arcThreePoints(plane, S2, M, E2, arc, msg)) {
        r.status = 3;
        r.message = "el arco no se puede conservar: " + msg;
        return false;
    }
    const double R = arc.radius;
    // Nearly straight arcs get enormous radii. With ends 2 apart, a radius above 2,000,000 is
    // refused.
    if (!(R > 0) || !std::isfinite(R) || R > std::max(vecLength(E2 - S2), 1e-9) * 1e6) {
        r.status = 3;
        r.message = "el arco quedaría casi recto: no se estira";
        return false;
    }
    w.frame = plane;
    // The origin moves to the centre because the start angle and sweep are measured around it, in
    // the u and v axes of the plane just stored.
    w.frame.edit().origin = arc.centre;
    w.p0 = R;
    w.p1 = arc.startAngle;
    w.p2 = arc.sweep;
    // Radius, start and sweep now come from the stretch, not from the
    // expressions once bound to them: the next refresh of the measures
    // would put the old values back and undo it.
    if (ObjectExtras* x = w.extras.editIfStored()) x->bindings.clear();
    w.tessellate();
    r.arcRefitted = true;
    return true;
}

}  // namespace

bool isInObjectPlane(const Object& obj, Vec3 direction) {
    // The deviation allowed grows with the length of the move: 1000 units may leave the plane by
    // 1e-6, given a unit normal.
    return vecLength(direction) * 1e-9 >= std::fabs(vecDot(direction, obj.frame->normal));
}

StretchResult stretchObject(const Object& obj, const std::function<bool(Vec3)>& inside, Vec3 d, bool crossing,
                            Object& out, bool analyseMesh) {
    StretchResult r;
    // No window test means no window: nothing is inside it.
    if (!inside) return r;
    if (!isFiniteVec3(d) || vecLength(d) < 1e-12) return r;

    const std::vector<Vec3> keys = keyPoints(obj);
    const size_t in = static_cast<size_t>(std::count_if(keys.begin(), keys.end(), [&](Vec3 p) { return inside(p); }));
    // Has to come before the test for all points: an object without key points has 0 of 0 inside
    // and would otherwise be moved whole.
    if (in == 0) return r;
    if (in == keys.size()) {
        out = transformedObject(obj, translationMatrix(d));
        r.status = 1;
        return r;
    }
    if (!crossing) return r;
    // The refusals start only after the whole move above, so linked copies, images and viewports
    // still move when they are entirely inside.
    if (obj.linkId != 0) {
        r.status = 3;
        r.message = "«" + obj.name + "» es una copia vinculada (de un componente): solo se mueve entera";
        return r;
    }
    if (obj.annot == AnnotImage) {
        r.status = 3;
        r.message = "una imagen de referencia no se deforma: solo se mueve entera";
        return r;
    }
    if (obj.annot == AnnotViewport) {
        r.status = 3;
        r.message = "una ventana de vista no se deforma: solo se mueve entera";
        return r;
    }

    Object w = obj;
    if (obj.annot == AnnotDimension || obj.annot == AnnotLeader) {
        // The anchor list holds three numbers per control point, the first of which is cleared
        // when its point moves: point 2 owns entries 6 to 8 and loses entry 6. A list of any other
        // length cannot be matched to the points and is left alone.
        const bool anchored = obj.annot == AnnotDimension && w.extras->dimAnchors.size() == 3 * w.controlPoints.size();
        for (size_t i = 0; i < w.controlPoints.size(); ++i) {
            if (!inside(w.controlPoints[i])) continue;
            w.controlPoints.edit()[i] += d;
            // A moved point is no longer where the model put it.
            if (anchored) w.extras.edit().dimAnchors.edit()[3 * i] = 0;
        }
    } else if (obj.annot == AnnotHatch) {
        if (w.extras->hatchLoops.stored())
            for (auto& loop : w.extras.edit().hatchLoops.edit()) moveInside(loop, inside, d);
        moveInside(w.points.edit(), inside, d);
    } else if (obj.annot != AnnotNone) {
        moveInside(w.points.edit(), inside, d);
        if (auto* snaps = w.snapPoints.editIfStored()) moveSnapsInside(*snaps, inside, d);
    } else if (obj.isMesh) {
        stretchMesh(obj, inside, d, analyseMesh, w, r);
    } else if (obj.prim == PrimBulgePolyline && isInObjectPlane(obj, d)) {
        // The bulges stay as they are, so each arc keeps its sweep angle while its radius follows
        // the new distance between its ends.
        moveInside(w.controlPoints.edit(), inside, d);
        w.tessellate();
    } else if (obj.prim == PrimBulgePolyline || obj.prim == PrimSpiral || obj.prim == PrimHelix) {
        // Bulge arcs need one common plane, so a move out of it ends here, together with spirals
        // and helices. After sampling, each point is tested by itself, not just the key points.
        w = curveAsPolyline(obj);
        moveInside(w.points.edit(), inside, d);
    } else if (obj.prim == PrimArc) {
        // stretchArc has already put the refusal in r; returning here leaves out as the caller
        // passed it.
        if (!stretchArc(obj, inside, d, w, r)) return r;
    } else if (obj.prim == PrimFreeCurve) {
        moveInside(w.controlPoints.edit(), inside, d);
        w.tessellate();
    } else {
        moveInside(w.points.edit(), inside, d);
        if (auto* snaps = w.snapPoints.editIfStored()) moveSnapsInside(*snaps, inside, d);
    }
    out = std::move(w);
    r.status = 2;
    return r;
}
