/*
 * Checks what transformedObject makes of an object and a matrix: the definition (kind, parameters,
 * frame, control points) stays where the mapped shape still fits it, a circle may turn into an
 * ellipse, and the rest falls back to a plain polyline or mesh. The helpers build source objects
 * by hand, and the tests map them and compare the result with worked numbers. Geometry is checked
 * in two further ways: rebuilt from the copy's own definition, or mapped back through the inverse
 * matrix onto the source. Matrices are row-major with the translation in entries 3, 7 and 11, and
 * the helpers rely on a new Mat4 being the identity. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "made_kind.h"
#include "mesh/transformed_copy.h"
#include "model/bulge.h"
#include "model/primitives.h"
#include "model/sampling.h"
#include "model/spiral.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A tolerance of 0 asks for exactly equal coordinates; the tests pass it where a value should be
// carried over and not recomputed.
void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Sets just the diagonal and leaves the rest to the identity a new Mat4 holds. A negative factor
// mirrors, a zero one flattens.
Mat4 scale(double sx, double sy, double sz) {
    Mat4 m;
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    return m;
}

Mat4 translation(Vec3 t) {
    Mat4 m;
    m[3] = t.x;
    m[7] = t.y;
    m[11] = t.z;
    return m;
}

// The XZ plane with its normal along −Y (u × v = normal).
Plane xzPlane(Vec3 origin) {
    Plane p;
    p.origin = origin;
    p.u = {1, 0, 0};
    p.v = {0, 0, 1};
    p.normal = {0, -1, 0};
    return p;
}

// The binding ties parameter 0, the radius in p0, to a measure, so the tests can see when a
// transform has to drop it. The snaps run centre, +u, −u, +v, −v, and the sheared conic test reads
// them by that index.
Object circle(const Plane& f, double r, std::string name = "Círculo") {
    Object o;
    o.name = std::move(name);
    o.prim = PrimCircle;
    o.kind = madeKind(o.prim);
    o.frame = f;
    o.p0 = r;
    o.points = circlePoints(f, f.origin, r, 64);
    o.closed = true;
    o.snapPoints = {{f.origin, 'c'},
                    {f.origin + f.u * r, 'q'},
                    {f.origin - f.u * r, 'q'},
                    {f.origin + f.v * r, 'q'},
                    {f.origin - f.v * r, 'q'}};
    o.extras.edit().bindings = {{0, "radio"}};
    return o;
}

// p0 is the radius, p1 the start angle and p2 the sweep, both angles in radians. It stores no snap
// points or bindings; tests that need a binding add it.
Object arc(const Plane& f, double r, double a0, double sweep) {
    Object o;
    o.name = "Arco";
    o.prim = PrimArc;
    o.frame = f;
    o.p0 = r;
    o.p1 = a0;
    o.p2 = sweep;
    o.points = arcPoints(f, f.origin, r, a0, sweep);
    return o;
}

// What p0 and p1 mean depends on the kind: a box takes p0 as its height and ignores p1, a sphere
// has p0 alone, a cylinder or cone takes a radius and a height, a torus its two radii.
Object solid(int prim, const Plane& f, double p0, double p1, std::string name) {
    Object o;
    o.name = std::move(name);
    o.isMesh = true;
    o.prim = prim;
    o.kind = madeKind(prim);
    o.frame = f;
    o.p0 = p0;
    o.p1 = p1;
    switch (prim) {
    case PrimBox:
        // The footprint is fixed at 2 × 3 along u and v, so a box of height p0 has volume 6 · p0:
        // 24 for the height of 4 used in several tests.
        o.controlPoints = {f.origin, f.origin + f.u * 2 + f.v * 3};
        o.mesh = boxMesh(f, o.controlPoints[0], o.controlPoints[1], p0);
        break;
    case PrimSphere: o.mesh = sphereMesh(f, f.origin, p0); break;
    case PrimCylinder: o.mesh = cylinderMesh(f, f.origin, p0, p1); break;
    case PrimCone: o.mesh = coneMesh(f, f.origin, p0, p1); break;
    case PrimTorus: o.mesh = torusMesh(f, f.origin, p0, p1); break;
    }
    o.snapPoints = {{f.origin, 'c'}};
    return o;
}

// p0 is the radius, p1 the height along the frame's normal and p2 the number of turns. These must
// be set before tessellateSpiral, which makes the points from them.
Object helix(const Plane& f, double r, double h, double turns) {
    Object o;
    o.name = "Hélice";
    o.prim = PrimHelix;
    o.frame = f;
    o.p0 = r;
    o.p1 = h;
    o.p2 = turns;
    o.tessellateSpiral();
    return o;
}

// Every point of the copy, mapped back through m, lies on the source circle.
void expectOnImageOfCircle(const Object& copy, const Object& src, const Mat4& m) {
    // Needs an invertible m, so flattening matrices can't be checked this way.
    Mat4 inv = inverseAffine(m);
    for (const Vec3& q : copy.points) {
        Vec3 p = affinePoint(inv, q);
        // Distance alone would accept any point of a sphere around the centre; the next check,
        // that the point has no part along the normal, pins it to the circle's plane. Both
        // tolerances grow with the radius.
        EXPECT_NEAR(vecDistance(p, src.frame->origin), src.p0, 1e-9 * src.p0);
        EXPECT_NEAR(vecDot(p - src.frame->origin, src.frame->normal), 0, 1e-9 * src.p0);
    }
}

// Besides unit length and right angle, this asks for normal = u × v. A mirrored frame whose three
// axes were just mapped one by one would be left-handed and fail here.
void expectFrameOrthonormal(const Plane& f) {
    EXPECT_NEAR(vecLength(f.u), 1, 1e-12);
    EXPECT_NEAR(vecLength(f.v), 1, 1e-12);
    EXPECT_NEAR(vecDot(f.u, f.v), 0, 1e-12);
    expectNear(f.normal, vecCross(f.u, f.v), 1e-12);
}

}  // namespace

TEST(TransformedCopy, TranslationMovesPointsOnly) {
    Object box = solid(PrimBox, Plane{}, 4, 0, "Caja");
    // The source starts with a link shift of 1 in x, so the 6 expected below (1 + 5) shows that
    // the new transform is combined with the old one and does not replace it.
    box.linkTransform.edit()[3] = 1;
    Vec3 t{5, -2, 1};
    Object out = transformedObject(box, translation(t));
    ASSERT_EQ(out.mesh->vertices.size(), box.mesh->vertices.size());
    for (size_t i = 0; i < box.mesh->vertices.size(); ++i) expectNear(out.mesh->vertices[i], box.mesh->vertices[i] + t);
    EXPECT_EQ(out.mesh->triangles, box.mesh->triangles);
    expectNear(out.frame->origin, t);
    // A translation must leave the axes exactly as they were, with no rounding from normalizing
    // them again, hence the tolerance of 0.
    expectNear(out.frame->u, {1, 0, 0}, 0);
    expectNear(out.frame->normal, {0, 0, 1}, 0);
    EXPECT_EQ(out.p0, 4);
    EXPECT_EQ(out.prim, PrimBox);
    expectNear(out.controlPoints[1], Vec3{2, 3, 0} + t);
    expectNear(out.snapPoints[0].pos, t);
    EXPECT_EQ(out.snapPoints[0].kind, 'c');
    EXPECT_EQ(out.linkTransform[3], 6);
    EXPECT_EQ(out.linkTransform[7], -2);
    EXPECT_EQ(out.name, "Caja");
}

TEST(TransformedCopy, UniformScaleScalesParameters) {
    Mat4 m = scale(2, 2, 2);
    Object c = transformedObject(circle(Plane{}, 5), m);
    EXPECT_EQ(c.prim, PrimCircle);
    EXPECT_DOUBLE_EQ(c.p0, 10);
    // The radius bound to a measure would go back to 5 at the next refresh
    // of the measures: the scaled copy drops that binding, a moved or turned
    // one keeps it, and so does a bound parameter the scale leaves alone.
    EXPECT_TRUE(c.extras->bindings.empty());
    // A quarter turn about z: x goes to −y and y to x, with no change of lengths.
    Mat4 turn;
    turn[0] = 0, turn[1] = -1, turn[4] = 1, turn[5] = 0;
    for (const Mat4& rigid : {translation({3, 4, 5}), turn})
        EXPECT_EQ(transformedObject(circle(Plane{}, 5), rigid).extras->bindings.size(), 1u);
    Object arcWithBindings = arc(Plane{}, 5, 0.5, 1);
    // Parameter 0 is the radius, parameter 2 the sweep. Doubling the size changes the first and
    // leaves the angle alone, so just the second binding may survive.
    arcWithBindings.extras.edit().bindings = {{0, "radio"}, {2, "barrido"}};
    Object scaledArc = transformedObject(arcWithBindings, m);
    ASSERT_EQ(scaledArc.extras->bindings.size(), 1u);
    EXPECT_EQ(scaledArc.extras->bindings[0].text, "barrido");

    Object box = solid(PrimBox, Plane{}, 4, 0, "Caja");
    Object b = transformedObject(box, m);
    EXPECT_DOUBLE_EQ(b.p0, 8);
    // Volume grows with the cube of the factor: 2³ = 8.
    EXPECT_NEAR(meshVolume(b.mesh), 8 * meshVolume(box.mesh), 1e-9);

    Object cyl = transformedObject(solid(PrimCylinder, Plane{}, 1.5, 3, "Cilindro"), m);
    EXPECT_DOUBLE_EQ(cyl.p0, 3);
    EXPECT_DOUBLE_EQ(cyl.p1, 6);
}

TEST(TransformedCopy, MirrorKeepsSolidsOutward) {
    Mat4 mirror = scale(-1, 1, 1);
    Object box = solid(PrimBox, Plane{}, 4, 0, "Caja");
    Object b = transformedObject(box, mirror);
    for (size_t i = 0; i < box.mesh->triangles.size(); i += 3) {
        EXPECT_EQ(b.mesh->triangles[i], box.mesh->triangles[i]);
        // A mirror turns surfaces inside out unless the winding is reversed too. Each triangle (a,
        // b, c) has to come out as (a, c, b), with the first corner in place; otherwise the volume
        // below would be −24.
        EXPECT_EQ(b.mesh->triangles[i + 1], box.mesh->triangles[i + 2]);
    }
    EXPECT_TRUE(isClosedMesh(b.mesh));
    EXPECT_NEAR(meshVolume(b.mesh), 24, 1e-9);
    // The right-handed frame turns over, so the height changes sign; the box
    // rebuilt from the new definition is the mirrored box.
    EXPECT_DOUBLE_EQ(b.p0, -4);
    expectFrameOrthonormal(b.frame);
    TriMesh rebuilt = boxMesh(b.frame, b.controlPoints[0], b.controlPoints[1], b.p0);
    EXPECT_NEAR(meshVolume(rebuilt), 24, 1e-9);
    // The mirrored box spans x from −2 to 0 and z from 0 to 4. A height whose sign did not follow
    // the turned normal would put the rebuilt box below z = 0.
    for (const Vec3& v : rebuilt.vertices) {
        EXPECT_LE(v.x, 1e-12);
        EXPECT_GE(v.z, -1e-12);
    }

    Object h = transformedObject(helix(Plane{}, 2, 5, 3), mirror);
    EXPECT_DOUBLE_EQ(h.p1, -5);
    SpiralParams p;
    ASSERT_TRUE(h.spiralParams(p));
    Object src = helix(Plane{}, 2, 5, 3);
    // After three whole turns the start and the end lie at the same angle, so those two points
    // can't tell which way the helix winds. The one at 0.3 does.
    for (double t : {0.0, 0.3, 1.0})
        expectNear(spiralPoint(h.frame, p, t), affinePoint(mirror, spiralPoint(src.frame, {2, 2, 5, 3}, t)));

    Object c = transformedObject(circle(Plane{}, 5), mirror);
    // A radius has no direction, so it stays positive, unlike the heights of the box and the helix
    // above.
    EXPECT_DOUBLE_EQ(c.p0, 5);
}

// A DXF block inserted with the scale (2, 2, 1): the plane of a flat circle
// is scaled evenly by 2, so it must come out twice as large (not by the
// cube root of 4).
TEST(TransformedCopy, UnevenScaleKeepsPrimitivesWhoseShapeSurvives) {
    Mat4 m = scale(2, 2, 1);
    Object c = transformedObject(circle(Plane{{1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 5), m);
    EXPECT_EQ(c.prim, PrimCircle);
    EXPECT_DOUBLE_EQ(c.p0, 10);
    expectNear(c.frame->origin, {2, 2, 0});

    Object a = transformedObject(arc(Plane{}, 5, 0.25, 2), m);
    EXPECT_EQ(a.prim, PrimArc);
    EXPECT_DOUBLE_EQ(a.p0, 10);
    // Angles are measured within the frame, and an even scale of the plane keeps them, so they are
    // compared exactly.
    EXPECT_EQ(a.p1, 0.25);
    EXPECT_EQ(a.p2, 2);

    // Cylinder and helix: the base scales by 2, the axis by the third factor.
    Object cyl = transformedObject(solid(PrimCylinder, Plane{}, 1, 3, "Cilindro"), scale(2, 2, 5));
    EXPECT_EQ(cyl.prim, PrimCylinder);
    EXPECT_DOUBLE_EQ(cyl.p0, 2);
    EXPECT_DOUBLE_EQ(cyl.p1, 15);
    // Radius 2 · 3 = 6 and height 4 · 0.5 = 2; the number of turns has no length in it to scale.
    Object h = transformedObject(helix(Plane{}, 2, 4, 2), scale(3, 3, 0.5));
    EXPECT_EQ(h.prim, PrimHelix);
    EXPECT_DOUBLE_EQ(h.p0, 6);
    EXPECT_DOUBLE_EQ(h.p1, 2);

    // An axis-aligned box stays a box under any axis-aligned scale.
    Object box = solid(PrimBox, Plane{}, 4, 0, "Caja");
    Object b = transformedObject(box, scale(2, 3, 0.5));
    EXPECT_EQ(b.prim, PrimBox);
    EXPECT_DOUBLE_EQ(b.p0, 2);
    // The volume factor is the product of the three scales, 2 · 3 · 0.5 = 3.
    EXPECT_NEAR(meshVolume(b.mesh), 3 * meshVolume(box.mesh), 1e-9);

    // A circle in a vertical plane whose X and Z scale alike stays a circle,
    // whatever happens across its plane.
    Object v = transformedObject(circle(xzPlane({0, 0, 0}), 5), scale(3, 1, 3));
    EXPECT_EQ(v.prim, PrimCircle);
    EXPECT_DOUBLE_EQ(v.p0, 15);
}

TEST(TransformedCopy, CircleScaledUnevenlyInItsPlaneBecomesEllipse) {
    // In the XZ plane the scale (2, 2, 1) acts as 2 along u (x) and 1 along v (z), so the radius
    // of 5 gives semi-axes of 10 and 5. The centre's y = 3 just moves the plane.
    Object src = circle(xzPlane({0, 3, 0}), 5);
    Mat4 m = scale(2, 2, 1);
    Object e = transformedObject(src, m);
    EXPECT_EQ(e.prim, PrimEllipse);
    // A name that is the kind's default follows the change of kind; a name of its own, such as the
    // one at the end of this test, is kept.
    EXPECT_EQ(e.name, "Elipse");
    EXPECT_DOUBLE_EQ(e.p0, 10);
    EXPECT_DOUBLE_EQ(e.p1, 5);
    expectNear(e.frame->u, {1, 0, 0});
    expectNear(e.frame->v, {0, 0, 1});
    expectFrameOrthonormal(e.frame);
    // The moved points are exactly the new ellipse's own points.
    auto own = ellipsePoints(e.frame->origin, e.frame->u * e.p0, e.frame->v * e.p1, 64);
    ASSERT_EQ(e.points.size(), own.size());
    // Comparing by index also fixes the starting point and the direction: the source point at
    // angle t must land on the ellipse's point at the same t.
    for (size_t i = 0; i < own.size(); ++i) expectNear(e.points[i], own[i]);
    expectOnImageOfCircle(e, src, m);
    EXPECT_TRUE(e.closed);
    // The radius bound to a measure became a semi-axis of 10: a refresh of
    // the measures would set it back, so the binding goes.
    EXPECT_TRUE(e.extras->bindings.empty());

    EXPECT_EQ(transformedObject(circle(xzPlane({0, 0, 0}), 5, "Tapa"), m).name, "Tapa");
}

TEST(TransformedCopy, ShearedConicTakesPrincipalAxes) {
    Mat4 shear;
    shear[1] = 1;  // x += y
    Object src = circle(Plane{}, 4);
    Object e = transformedObject(src, shear);
    ASSERT_EQ(e.prim, PrimEllipse);
    expectFrameOrthonormal(e.frame);
    // The image of the unit circle under [[1,1],[0,1]] has semi-axes
    // (√5 ± 1)/2; their product is |det| = 1.
    EXPECT_NEAR(std::max(e.p0, e.p1), 4 * (std::sqrt(5.0) + 1) / 2, 1e-9);
    EXPECT_NEAR(std::min(e.p0, e.p1), 4 * (std::sqrt(5.0) - 1) / 2, 1e-9);
    expectOnImageOfCircle(e, src, shear);
    EXPECT_EQ(e.points.size(), 64u);
    // The quadrant snaps sit at the ends of the new axes.
    std::vector<SnapPoint> made;
    const std::vector<SnapPoint>& snaps = e.readSnapPoints(made);
    ASSERT_EQ(snaps.size(), 5u);
    expectNear(snaps[1].pos, e.frame->origin + e.frame->u * e.p0);
    expectNear(snaps[4].pos, e.frame->origin - e.frame->v * e.p1);

    // An ellipse whose axes are turned by a non-uniform scale.
    Object el = src;
    el.prim = PrimEllipse;
    el.p0 = 6;
    el.p1 = 3;
    el.frame.edit().u = vecNormalize({1, 1, 0});
    el.frame.edit().v = vecNormalize({-1, 1, 0});
    Object r = transformedObject(el, scale(2, 1, 1));
    ASSERT_EQ(r.prim, PrimEllipse);
    // Area of the image = det × area of the source.
    EXPECT_NEAR(r.p0 * r.p1, 2 * 6 * 3, 1e-9);
    Mat4 inv = inverseAffine(scale(2, 1, 1));
    for (const Vec3& q : r.points) {
        Vec3 p = affinePoint(inv, q);
        // Mapped back, a point is measured along the source's turned axes, in units of each
        // semi-axis, where the ellipse becomes the unit circle.
        double x = vecDot(p, el.frame->u) / 6, y = vecDot(p, el.frame->v) / 3;
        EXPECT_NEAR(x * x + y * y, 1, 1e-9);
    }
}

TEST(TransformedCopy, CurvesThatCannotStayBecomePolylines) {
    Mat4 m = scale(2, 1, 1);
    Object src = arc(Plane{{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 5, 0.2, 2.5);
    src.extras.edit().bindings = {{0, "r"}};
    Object a = transformedObject(src, m);
    EXPECT_EQ(a.prim, PrimNone);
    EXPECT_TRUE(a.controlPoints.empty());
    EXPECT_TRUE(a.extras->bindings.empty());
    EXPECT_TRUE(a.snapPoints.empty());
    EXPECT_FALSE(a.closed);
    // Once the kind is gone the old radius has no meaning, so it must be cleared along with the
    // control points and bindings.
    EXPECT_EQ(a.p0, 0);
    EXPECT_EQ(a.name, "Arco");
    // Sampled finer than the source, every point on the image of the arc,
    // from the image of its start to the image of its end.
    EXPECT_GT(a.points.size(), src.points.size());
    expectOnImageOfCircle(a, src, m);
    expectNear(a.points.front(), affinePoint(m, src.points.front()));
    expectNear(a.points.back(), affinePoint(m, src.points.back()));

    // The axis runs along z and the base is scaled 2 to 1, so the turns become elliptical and no
    // radius describes them.
    Object h = transformedObject(helix(Plane{}, 2, 4, 2), m);
    EXPECT_EQ(h.prim, PrimNone);
    EXPECT_GT(h.points.size(), 10u);
    expectNear(h.points.back(), affinePoint(m, spiralPoint(Plane{}, {2, 2, 4, 2}, 1)));

    // A vertical circle flattened onto z = 0 collapses onto a line.
    Mat4 flatten = scale(1, 1, 0);
    // The frame's v is mapped to zero, leaving no plane to hold a circle or an ellipse. Being
    // closed has to survive even so.
    Object flat = transformedObject(circle(xzPlane({0, 0, 0}), 5), flatten);
    EXPECT_EQ(flat.prim, PrimNone);
    EXPECT_TRUE(flat.closed);
    for (const Vec3& p : flat.points) EXPECT_EQ(p.z, 0);
    // A horizontal one only slides down and stays a circle.
    Object level = transformedObject(circle(Plane{{0, 0, 7}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 5), flatten);
    // Here both u and v keep their length and only the normal collapses. The kind must be judged
    // by what happens in the plane, without needing an inverse.
    EXPECT_EQ(level.prim, PrimCircle);
    EXPECT_DOUBLE_EQ(level.p0, 5);
}

TEST(TransformedCopy, BulgePolylines) {
    Object pl;
    pl.prim = PrimBulgePolyline;
    pl.controlPoints = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    pl.closed = true;
    pl.bulges = {0, 0, 0, 0};
    tessellateBulgePolyline(pl);

    // Straight sides stay straight under any affine map: still a bulge
    // polyline, and its own tessellation is the moved one.
    Mat4 m = matMul(scale(2, 1, 1), axisRotationMatrix({0, 0, 0}, {0, 0, 1}, 0.5));
    Object s = transformedObject(pl, m);
    ASSERT_EQ(s.prim, PrimBulgePolyline);
    expectFrameOrthonormal(s.frame);
    Object again = s;
    tessellateBulgePolyline(again);
    ASSERT_EQ(again.points.size(), s.points.size());
    for (size_t i = 0; i < s.points.size(); ++i) expectNear(again.points[i], s.points[i]);
    // Each object gets its own buffer, so that one reading can't overwrite the other while both
    // are compared.
    std::vector<SnapPoint> madeAgain, madeMoved;
    const std::vector<SnapPoint>& snapsAgain = again.readSnapPoints(madeAgain);
    const std::vector<SnapPoint>& snapsMoved = s.readSnapPoints(madeMoved);
    ASSERT_EQ(snapsAgain.size(), snapsMoved.size());
    for (size_t i = 0; i < snapsMoved.size(); ++i) expectNear(snapsAgain[i].pos, snapsMoved[i].pos);

    // With an arc: kept under a uniform plane scale, a polyline otherwise.
    pl.bulges.edit()[1] = 0.5;
    tessellateBulgePolyline(pl);
    Object kept = transformedObject(pl, scale(3, 3, 1));
    ASSERT_EQ(kept.prim, PrimBulgePolyline);
    tessellateBulgePolyline(again = kept);
    for (size_t i = 0; i < kept.points.size(); ++i) expectNear(again.points[i], kept.points[i]);
    Object flat = transformedObject(pl, scale(2, 1, 1));
    EXPECT_EQ(flat.prim, PrimNone);
    EXPECT_TRUE(flat.closed);
    EXPECT_TRUE(flat.bulges.empty());
    EXPECT_GE(flat.points.size(), pl.points.size());
}

// The copy's points must match the curve drawn anew through its mapped control points, so that a
// later rebuild does not shift it. The uneven scale matters because it changes the ratios of the
// distances between control points, which a turn does not.
TEST(TransformedCopy, FreeCurveFollowsItsControlPoints) {
    Object fc;
    fc.prim = PrimFreeCurve;
    fc.controlPoints = {{0, 0, 0}, {3, 2, 0}, {5, -1, 1}, {9, 0, 0}};
    fc.points = interpolateCurvePoints(fc.controlPoints, false, 16);
    for (const Mat4& m : {scale(2, 1, 1), axisRotationMatrix({1, 2, 3}, {1, 1, 0}, 0.7)}) {
        Object out = transformedObject(fc, m);
        EXPECT_EQ(out.prim, PrimFreeCurve);
        auto own = interpolateCurvePoints(out.controlPoints, false, 16);
        ASSERT_EQ(out.points.size(), own.size());
        for (size_t i = 0; i < own.size(); ++i) expectNear(out.points[i], own[i]);
    }
}

TEST(TransformedCopy, SolidsThatCannotStayBecomeMeshes) {
    struct Case {
        int prim;
        double p0, p1;
        Mat4 m;
        const char* name;
        const char* expectedName;
    };
    // Turned by 30° first and then stretched along x, the box's sides no longer meet at right
    // angles. The other cases stretch a sphere, a round base or a torus unevenly.
    Mat4 turned = matMul(scale(2, 1, 1), axisRotationMatrix({0, 0, 0}, {0, 0, 1}, kPi / 6));
    for (const Case& c : {Case{PrimSphere, 2, 0, scale(2, 1, 1), "Esfera", "Sólido"},
                          Case{PrimBox, 3, 0, turned, "Caja", "Sólido"},
                          Case{PrimCylinder, 1, 2, scale(2, 1, 1), "Cilindro", "Sólido"},
                          Case{PrimCone, 1, 2, scale(1, 1.5, 1), "Pieza", "Pieza"},
                          Case{PrimTorus, 3, 1, scale(1, 1, 2), "Toroide", "Sólido"}}) {
        Object src = solid(c.prim, Plane{}, c.p0, c.p1, c.name);
        src.extras.edit().bindings = {{0, "x"}};
        Object out = transformedObject(src, c.m);
        EXPECT_EQ(out.prim, PrimNone) << c.name;
        EXPECT_TRUE(out.isMesh);
        EXPECT_TRUE(out.extras->bindings.empty());
        EXPECT_TRUE(out.controlPoints.empty());
        EXPECT_EQ(out.name, c.expectedName);
        EXPECT_TRUE(isClosedMesh(out.mesh));
        // These matrices don't mix z with x and y, so the determinant is that of the 2 × 2 block
        // times m[10]. For the turned box it is 2 cos² 30° + 2 sin² 30° = 2. The volume of a
        // faceted solid scales by exactly this, however coarse its facets.
        double det = c.m[0] * c.m[5] - c.m[1] * c.m[4];
        det *= c.m[10];
        EXPECT_NEAR(meshVolume(out.mesh), det * meshVolume(src.mesh), 1e-9 * meshVolume(src.mesh)) << c.name;
    }
    // Similarities keep spheres and tori.
    Mat4 sim = matMul(scale(-2, 2, 2), axisRotationMatrix({0, 0, 0}, {1, 2, 3}, 1));
    Object s = transformedObject(solid(PrimSphere, Plane{}, 2, 0, "Esfera"), sim);
    EXPECT_EQ(s.prim, PrimSphere);
    EXPECT_NEAR(s.p0, 4, 1e-12);
    Object t = transformedObject(solid(PrimTorus, Plane{}, 3, 1, "Toroide"), sim);
    EXPECT_EQ(t.prim, PrimTorus);
    EXPECT_NEAR(t.p0, 6, 1e-12);
    EXPECT_NEAR(t.p1, 2, 1e-12);
    EXPECT_GT(meshVolume(t.mesh), 0);
}

// A text keeps its angle in p0. The turn is added to it: 0 becomes π/2, and π/2 becomes π. The
// anchor in the extras has to move along with the control point.
TEST(TransformedCopy, TextAngleFollowsTheTurn) {
    Mat4 quarter = axisRotationMatrix({0, 0, 0}, {0, 0, 1}, kPi / 2);
    Object text;
    text.annot = AnnotText;
    text.controlPoints = {{1, 0, 0}};
    text.extras.edit().textAnchor = {1, 0, 0};
    text.p0 = 0;
    Object out = transformedObject(text, quarter);
    EXPECT_NEAR(out.p0, kPi / 2, 1e-12);
    expectNear(out.controlPoints[0], {0, 1, 0});
    expectNear(out.textAnchor(), {0, 1, 0});
    text.p0 = kPi / 2;
    EXPECT_NEAR(transformedObject(text, quarter).p0, kPi, 1e-12);
}

// With no primitive kind, p0 is not known to be a length and the frame does not define the shape,
// so both stay as they are while the loops and segments move.
TEST(TransformedCopy, PlainObjectsKeepFrameAndParameters) {
    Object hatch;
    hatch.annot = AnnotHatch;
    hatch.p0 = 2.5;
    hatch.frame.edit().origin = {1, 1, 1};
    hatch.extras.edit().hatchLoops = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
    hatch.extras.edit().segments = {{0, 0, 0}, {1, 1, 0}};
    // Scales first, then shifts: (1, 1, 0) goes to (2, 5, 0) and on to (5, 5, 0). In the other
    // order x would be (1 + 3) · 2 = 8.
    Mat4 m = matMul(translation({3, 0, 0}), scale(2, 5, 1));
    Object out = transformedObject(hatch, m);
    EXPECT_EQ(out.p0, 2.5);
    expectNear(out.frame->origin, {1, 1, 1}, 0);
    expectNear(out.extras->hatchLoops[0][2], {5, 5, 0});
    expectNear(out.extras->segments[1], {5, 5, 0});

    // The link transform accumulates every transform, the latest on the left.
    Mat4 second = axisRotationMatrix({0, 0, 0}, {0, 0, 1}, 1);
    Object twice = transformedObject(out, second);
    Mat4 expected = matMul(second, m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(twice.linkTransform[i], expected[i], 1e-12);
}

TEST(TransformedCopy, DegenerateMatricesNeverBreakTheCopy) {
    // Collapses every point onto the origin: the diagonal is zeroed and the translation is already
    // zero.
    Mat4 zero;
    zero[0] = zero[5] = zero[10] = 0;
    Mat4 nan;
    // A single entry is enough to spoil the x of all mapped points.
    nan[0] = std::nan("");
    std::vector<Object> objects{circle(Plane{}, 5),
                                arc(Plane{}, 5, 0, 1),
                                helix(Plane{}, 2, 3, 2),
                                solid(PrimBox, Plane{}, 1, 0, "Caja"),
                                solid(PrimSphere, Plane{}, 1, 0, "Esfera"),
                                solid(PrimCylinder, Plane{}, 1, 2, "Cilindro")};
    // Built from the circle, whose p0 of 5 becomes the first semi-axis; only the second has to be
    // added.
    Object ellipse = circle(Plane{}, 5);
    ellipse.prim = PrimEllipse;
    ellipse.p1 = 2;
    objects.push_back(ellipse);
    for (const Mat4& m : {zero, nan})
        for (const Object& o : objects) {
            Object out = transformedObject(o, m);
            // Either the kind survives with a usable frame or the definition is gone.
            if (out.prim != PrimNone) {
                // Comparisons with NaN are false, so a test of the form "reject if the deviation
                // is too large" would let it through and keep the kind with a NaN size. This
                // catches that.
                EXPECT_TRUE(std::isfinite(out.p0)) << o.name;
            } else {
                EXPECT_TRUE(out.controlPoints.empty());
            }
        }
}
