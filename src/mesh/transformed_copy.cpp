#include "mesh/transformed_copy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/measures.h"
#include "model/spiral.h"

namespace {

// Relative tolerance of the shape tests: far above the rounding of a
// rotation built from sines and cosines, far below any deliberate distortion.
constexpr double kShapeTol = 1e-9;

Vec3 linearPart(const Mat4& m, Vec3 d) {
    return {m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
            m[8] * d.x + m[9] * d.y + m[10] * d.z};
}

double linearDeterminant(const Mat4& m) {
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

bool perpendicular(Vec3 a, Vec3 b) {
    return std::fabs(vecDot(a, b)) <= kShapeTol * vecLength(a) * vecLength(b);
}

bool sameLength(double a, double b) { return std::fabs(a - b) <= kShapeTol * std::max(a, b); }

// How the linear part L acts on the source frame (u, v, n): the images of the
// three axes, and the tests that decide whether a primitive keeps its kind.
struct FrameImage {
    Vec3 a, b, c;     // L·u, L·v, L·n
    double la = 0, lb = 0, lc = 0;
    Plane frame;      // orthonormal frame of the image plane, u along a

    bool planeValid() const { return la > 1e-300 && lb > 1e-300 && !(frame.normal == Vec3{0, 0, 0}); }
    // The plane of u and v is scaled by one factor without shear.
    bool planeUniform() const { return planeValid() && sameLength(la, lb) && perpendicular(a, b); }
    double planeFactor() const { return 0.5 * (la + lb); }
    // The normal's image stays perpendicular to the image plane.
    bool axisUpright() const { return lc > 1e-300 && perpendicular(c, a) && perpendicular(c, b); }
    // Signed factor along the new normal (negative when a mirror turned the
    // frame over: the right-handed normal then points against the old one).
    double axisFactor() const { return vecDot(c, frame.normal); }
    bool similarity() const { return planeUniform() && axisUpright() && sameLength(la, lc); }
};

FrameImage imageOfFrame(const Plane& f, const Mat4& m) {
    FrameImage r;
    r.a = linearPart(m, f.u);
    r.b = linearPart(m, f.v);
    r.c = linearPart(m, f.normal);
    r.la = vecLength(r.a);
    r.lb = vecLength(r.b);
    r.lc = vecLength(r.c);
    r.frame.origin = affinePoint(m, f.origin);
    r.frame.u = r.a;
    r.frame.v = r.b;
    if (!orthonormalizeFrame(r.frame)) {
        // A collapsed plane: normalised images as they are, normal u × v.
        r.frame.u = vecNormalize(r.a);
        r.frame.v = vecNormalize(r.b);
        r.frame.normal = vecCross(r.frame.u, r.frame.v);
    }
    return r;
}

// Rebuilds the sampled points and snap points of a primitive from its new
// definition, for the cases where the moved points are not the points the
// definition gives (an ellipse whose axes were turned, a free curve through
// unevenly scaled control points).
void retessellate(Object& obj) { obj.tessellate(); }

void dropPrimitive(Object& obj) {
    obj.prim = PrimNone;
    obj.controlPoints.clear();
    obj.bulges.clear();
    if (ObjectExtras* x = obj.extras.editIfStored()) x->bindings.clear();
    obj.p0 = obj.p1 = obj.p2 = 0;
}

// The curve as a plain polyline through the image of its samples.
void curveToPoints(const Object& src, const Mat4& m, Object& out) {
    std::vector<Vec3> samples;
    if (sampleForConversion(src, samples)) {
        for (Vec3& p : samples) p = affinePoint(m, p);
        out.points = std::move(samples);
    }
    dropPrimitive(out);
    out.snapPoints.clear();
}

// The solid as the plain mesh it already is after the vertex transform.
void solidToMesh(Object& out) {
    dropPrimitive(out);
    renameParametricSolid(out);
}

// Circle or ellipse: the image of a conic is an ellipse (or a circle).
void conicImage(const Object& src, const Mat4& m, const FrameImage& fi, Object& out) {
    const double ra = src.p0, rb = src.prim == PrimEllipse ? src.p1 : src.p0;
    if (fi.planeValid() && perpendicular(fi.a, fi.b)) {
        // The frame axes stay the principal axes: the moved points and snap
        // points are exactly those of the new definition.
        double pa = ra * fi.la, pb = rb * fi.lb;
        if (!(std::fabs(pa) > 1e-12) || !(std::fabs(pb) > 1e-12 * std::fabs(pa))) {
            curveToPoints(src, m, out);
            return;
        }
        out.frame = fi.frame;
        if (src.prim == PrimCircle && sameLength(fi.la, fi.lb)) {
            out.p0 = ra * fi.planeFactor();
            return;
        }
        out.prim = PrimEllipse;
        out.p0 = pa;
        out.p1 = pb;
        out.p2 = 0;
        return;
    }
    // Sheared image: its principal semi-axes.
    Vec3 A = fi.a * ra, B = fi.b * rb;
    double t = 0.5 * std::atan2(2 * vecDot(A, B), vecDot(A, A) - vecDot(B, B));
    Vec3 a1 = A * std::cos(t) + B * std::sin(t);
    Vec3 a2 = B * std::cos(t) - A * std::sin(t);
    double I = vecLength(a1), H = vecLength(a2);
    if (!(I > 1e-12) || !(H > 1e-12 * I)) {
        curveToPoints(src, m, out);
        return;
    }
    out.frame.edit().origin = fi.frame.origin;
    out.frame.edit().u = a1 / I;
    out.frame.edit().v = a2 / H;
    out.frame.edit().normal = vecCross(out.frame->u, out.frame->v);
    out.prim = PrimEllipse;
    out.p0 = I;
    out.p1 = H;
    out.p2 = 0;
    retessellate(out);
}

void adaptPrimitive(const Object& src, const Mat4& m, Object& out) {
    const FrameImage fi = imageOfFrame(src.frame, m);
    out.frame = fi.frame;
    const double k = fi.planeFactor();
    switch (src.prim) {
    case PrimCircle:
    case PrimEllipse:
        conicImage(src, m, fi, out);
        if (out.prim == PrimEllipse && src.prim == PrimCircle && out.kind == ObjectKind::Circle)
            changeKind(out, ObjectKind::Ellipse);
        return;
    case PrimArc:
        if (fi.planeUniform())
            out.p0 = src.p0 * k;
        else
            curveToPoints(src, m, out);
        return;
    case PrimSpiral:
        if (fi.planeUniform()) {
            out.p0 = src.p0 * k;
            out.p1 = src.p1 * k;
        } else {
            curveToPoints(src, m, out);
        }
        return;
    case PrimHelix:
        if (fi.planeUniform() && fi.axisUpright()) {
            out.p0 = src.p0 * k;
            out.p1 = src.p1 * fi.axisFactor();
        } else {
            curveToPoints(src, m, out);
        }
        return;
    case PrimBulgePolyline: {
        bool straight = std::all_of(src.bulges.begin(), src.bulges.end(),
                                    [](double b) { return std::fabs(b) < 1e-12; });
        // Straight segments stay straight under any affine map; arcs only
        // under a uniform scale of their plane.
        if (!fi.planeValid() || (!fi.planeUniform() && !straight)) curveToPoints(src, m, out);
        return;
    }
    case PrimFreeCurve:
        // The curve through the moved control points is the moved curve only
        // under a similarity (its chord-length parameters scale evenly).
        if (!fi.similarity()) retessellate(out);
        return;
    case PrimBox:
        if (fi.planeValid() && fi.axisUpright() && perpendicular(fi.a, fi.b))
            out.p0 = src.p0 * fi.axisFactor();
        else
            solidToMesh(out);
        return;
    case PrimSphere:
        if (fi.similarity())
            out.p0 = src.p0 * k;
        else
            solidToMesh(out);
        return;
    case PrimCylinder:
    case PrimCone:
        if (fi.planeUniform() && fi.axisUpright()) {
            out.p0 = src.p0 * k;
            out.p1 = src.p1 * fi.axisFactor();
        } else {
            solidToMesh(out);
        }
        return;
    case PrimTorus:
        if (fi.similarity()) {
            out.p0 = src.p0 * k;
            out.p1 = src.p1 * k;
        } else {
            solidToMesh(out);
        }
        return;
    default:
        return;
    }
}

}  // namespace

bool sampleForConversion(const Object& src, std::vector<Vec3>& out) {
    Box3 box;
    for (const Vec3& p : src.points) expandBox(box, p);
    for (const Vec3& p : src.controlPoints) expandBox(box, p);
    const double tol = std::max(5e-5 * boxDiagonal(box), 1e-9);
    if (!src.sampleCurve(tol, out)) out.clear();
    for (const Vec3& q : out)
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
            out.clear();
            break;
        }
    if (out.size() < 2) out.clear();
    return !out.empty();
}

void renameParametricSolid(Object& obj) {
    switch (obj.kind) {
    case ObjectKind::Box:
    case ObjectKind::Sphere:
    case ObjectKind::Cylinder:
    case ObjectKind::Cone:
    case ObjectKind::Torus: changeKind(obj, ObjectKind::Solid); return;
    default: return;
    }
}

Object transformedObject(const Object& source, const Mat4& m) {
    Object out = source;
    for (Vec3& p : out.points) p = affinePoint(m, p);
    if (TriMesh* mesh = out.mesh.editIfStored())
        for (Vec3& p : mesh->vertices) p = affinePoint(m, p);
    if (auto* snaps = out.snapPoints.editIfStored())
        for (SnapPoint& s : *snaps) s.pos = affinePoint(m, s.pos);
    if (auto* control = out.controlPoints.editIfStored())
        for (Vec3& p : *control) p = affinePoint(m, p);
    if (out.extras->segments.stored())
        for (Vec3& p : out.extras.edit().segments.edit()) p = affinePoint(m, p);
    if (out.extras->hatchLoops.stored())
        for (auto& loop : out.extras.edit().hatchLoops.edit())
            for (Vec3& p : loop) p = affinePoint(m, p);
    // Only annotations place a text; other objects keep no anchor (and no
    // extras for it), and a text's anchor is its first control point.
    if ((out.extras.stored() || out.annot != AnnotNone) && out.annot != AnnotText)
        out.extras.edit().textAnchor = affinePoint(m, out.extras->textAnchor);

    if (linearDeterminant(m) < 0 && out.mesh.stored()) {
        auto& t = out.mesh.edit().triangles;
        for (size_t i = 0; i + 2 < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
    }

    if (source.prim != PrimNone) {
        adaptPrimitive(source, m, out);
        // A bound parameter the transform changed (a scaled radius) would be
        // set back from its measure at the next refresh, undoing the scale:
        // that binding goes. Bindings of unchanged parameters stay.
        // (An object without bindings gets no stored extras for this.)
        if (ObjectExtras* x = out.extras.editIfStored())
            if (auto* bindings = x->bindings.editIfStored()) {
                std::erase_if(*bindings, [&](const MeasureBinding& b) {
                    const double before = objectParam(source, b.param), after = objectParam(out, b.param);
                    return !(std::fabs(after - before) <= 1e-9 * std::max(1.0, std::fabs(before)));
                });
                if (bindings->empty()) x->bindings.reset();
            }
    }

    if (source.annot == AnnotText) {
        double c = std::cos(source.p0), s = std::sin(source.p0);
        out.p0 = std::atan2(m[4] * c + m[5] * s, m[0] * c + m[1] * s);
    }

    out.linkTransform = matMul(m, source.linkTransform);
    return out;
}
