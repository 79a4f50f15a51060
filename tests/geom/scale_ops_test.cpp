/*
 * Checks scaling about a fixed centre at three levels: the checks that accept or refuse factors,
 * the matrix itself, and whole objects, whose primitive survives only if the three factors keep
 * its shape. The object tests build an object by hand, pass it to scaledObject and inspect the
 * copy it returns. The ScaleCounters argument accumulates over the calls of one test, so a later
 * expected count includes the earlier calls. Messages are compared as exact Spanish text, so a
 * rewording in the scaling code has to be repeated here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "made_kind.h"
#include "geom/scale_ops.h"
#include "model/primitives.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Shared by the single-factor and by-reference tests; the per-axis check has its own wording,
// which starts with «Algún factor».
const char* const kOutOfRange = "El factor de escala es desmesurado (entre 0,0001 y 10 000).";

void expectVec(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Builds a circle or an ellipse in the default plane. The name is a parameter because scaling
// replaces some names, and b counts only for an ellipse. tessellate() runs last so that the
// sampled points match the radii and the moved origin.
Object conic(int prim, double a, double b, std::string name) {
    Object o;
    o.name = std::move(name);
    o.prim = prim;
    o.kind = madeKind(prim);
    // Off the world origin on purpose: scaling about (5, 5, 0) leaves the centre in place, while a
    // factor 2 about (0, 0, 0) takes it to (10, 10, 0).
    o.frame.edit().origin = {5, 5, 0};
    o.p0 = a;
    o.p1 = prim == PrimEllipse ? b : 0;
    o.closed = true;
    o.tessellate();
    return o;
}

Object sphere(std::string name) {
    Object o;
    o.name = std::move(name);
    o.isMesh = true;
    o.prim = PrimSphere;
    o.kind = ObjectKind::Sphere;
    o.p0 = 5;
    // The mesh radius repeats p0, so the primitive and its mesh describe the same sphere.
    o.mesh = sphereMesh(o.frame, o.frame->origin, 5);
    return o;
}

}  // namespace

TEST(ScaleFactor, AcceptedRangeAndMessages) {
    struct Case {
        double f;
        const char* message;  // null: accepted
    };
    // Both limits are themselves accepted, and the two range failures lie just outside them.
    // Negative zero compares equal to 0, so it gets the zero message and not the one about
    // symmetry.
    const Case cases[] = {
        {1e-4, nullptr},
        {1e4, nullptr},
        {1, nullptr},
        {9.9e-5, kOutOfRange},
        {10000.5, kOutOfRange},
        {-2, "Un factor negativo sería una simetría: usa la herramienta Simetría."},
        {-0.0, "El factor de escala no puede ser 0."},
        {kNaN, "El factor de escala no es un número válido."},
        {kInf, "El factor de escala no es un número válido."},
    };
    for (const Case& c : cases) {
        // The text already present shows that the check appends its message and, for an accepted
        // factor, adds nothing.
        std::string msg = "Antes. ";
        EXPECT_EQ(checkScaleFactor(c.f, msg), c.message == nullptr) << c.f;
        EXPECT_EQ(msg, std::string("Antes. ") + (c.message ? c.message : "")) << c.f;
    }
}

TEST(ScaleFactor, PerAxisStopsAtTheFirstBadFactor) {
    std::string msg;
    // Both 0 and -1 are bad, but the zero comes first in x, y, z order, so only its message is
    // expected.
    EXPECT_FALSE(checkScaleFactors(2, 0, -1, msg));
    EXPECT_EQ(msg, "Ningún factor puede ser 0 (aplastaría el fendro). Usa 1 para no cambiar ese eje.");
    // Cleared between calls so that each comparison sees only the text of its own call.
    msg.clear();
    EXPECT_FALSE(checkScaleFactors(1, 1, 2e4, msg));
    EXPECT_EQ(msg, "Algún factor es desmesurado (entre 0,0001 y 10 000).");
    msg.clear();
    EXPECT_FALSE(checkScaleFactors(kNaN, 1, 1, msg));
    EXPECT_EQ(msg, "Algún factor de escala no es un número válido.");
    msg.clear();
    EXPECT_TRUE(checkScaleFactors(2, 1, 0.5, msg));
    EXPECT_TRUE(msg.empty());
}

TEST(ScaleFactor, ByReference) {
    // The value -1 could not come from two positive lengths, so finding it again after the
    // refusals proves that the output was not written.
    double f = -1;
    std::string msg;
    // The factor is the new length over the reference length: 10 / 4 = 2.5.
    ASSERT_TRUE(scaleByReference(4, 10, f, msg));
    EXPECT_DOUBLE_EQ(f, 2.5);

    f = -1;
    // A reference of 5e-10 is positive but still counts as zero length, which avoids dividing by a
    // vanishing number.
    EXPECT_FALSE(scaleByReference(5e-10, 10, f, msg));
    EXPECT_EQ(msg, "La longitud de referencia es 0: marca dos puntos distintos o escribe una longitud mayor que 0.");
    msg.clear();
    // Both lengths are valid on their own; it is their quotient, 1e6 / 10 = 100,000, that exceeds
    // the limit of 10,000.
    EXPECT_FALSE(scaleByReference(10, 1e6, f, msg));
    EXPECT_EQ(msg, kOutOfRange);
    msg.clear();
    EXPECT_FALSE(scaleByReference(10, 0, f, msg));
    EXPECT_EQ(msg, "La nueva longitud tiene que ser mayor que 0.");
    msg.clear();
    EXPECT_FALSE(scaleByReference(kNaN, 1, f, msg));
    EXPECT_EQ(msg, "Las longitudes de la escala por referencia no son números válidos.");
    // Checked once at the end, which covers all four refusals since f was last set.
    EXPECT_EQ(f, -1);
}

TEST(ScaleMatrix, KeepsTheCentreFixed) {
    const Mat4 m = scaleMatrixAbout({1, 2, 3}, 2, 3, 4);
    expectVec(affinePoint(m, {1, 2, 3}), {1, 2, 3});
    // The offset from the centre is (1, 1, 1); scaled it becomes (2, 3, 4), and adding the centre
    // (1, 2, 3) back gives (3, 5, 7).
    expectVec(affinePoint(m, {2, 3, 4}), {3, 5, 7});
}

TEST(ScaleMovable, LinkedCopiesAndComponentMembersAreRefused) {
    Document doc;
    const int32_t component = doc.addGroup("Silla", true);
    const int32_t group = doc.addGroup("Grupo", false);
    Object o;
    o.name = "Pata";
    // Stale text on entry: the exact comparison after the first refusal shows that checkMovable
    // replaces the message, whereas checkScaleFactor appends to it.
    std::string msg = "viejo";
    EXPECT_TRUE(checkMovable(o, doc, msg));

    // Membership of an ordinary group is no obstacle; only the group created with true as its
    // second argument blocks the object.
    o.groupId = group;
    EXPECT_TRUE(checkMovable(o, doc, msg));
    o.groupId = component;
    EXPECT_FALSE(checkMovable(o, doc, msg));
    EXPECT_EQ(msg, "«Pata» forma parte del componente «Silla»");
    // The object is still in the component, so this also fixes the order of the checks: the linked
    // copy is reported first.
    o.linkId = 3;
    EXPECT_FALSE(checkMovable(o, doc, msg));
    EXPECT_EQ(msg, "«Pata» es una copia vinculada: sus copias se rehacen a partir de ella");
}

TEST(ScaledObject, CircleBecomesEllipseOnlyWhenItsPlaneIsDeformed) {
    const Object c = conic(PrimCircle, 10, 0, "Círculo");
    ScaleCounters counters;
    // Doubling x alone stretches the radius 10 into semi-axes 20 and 10. The centre of the circle
    // is also the centre of the scale, so the ellipse stays at (5, 5, 0).
    const Object e = scaledObject(c, {5, 5, 0}, 2, 1, 1, counters);
    EXPECT_EQ(e.prim, PrimEllipse);
    EXPECT_EQ(e.name, "Elipse");
    EXPECT_NEAR(e.p0, 20, 1e-9);
    EXPECT_NEAR(e.p1, 10, 1e-9);
    // The absolute value accepts a major axis that points either way along x, since both describe
    // the same ellipse.
    EXPECT_NEAR(std::fabs(e.frame->u.x), 1, 1e-12);
    EXPECT_EQ(counters.circlesToEllipses, 1);
    // The sampled points must follow the new shape too, so each is put into the ellipse equation
    // with semi-axes 20 and 10.
    for (const Vec3& p : e.points) {
        const double x = (p.x - 5) / 20, y = (p.y - 5) / 10;
        EXPECT_NEAR(x * x + y * y, 1, 1e-9);
    }

    // The normal axis does not deform it; nearly equal factors are uniform.
    const Object same = scaledObject(c, {0, 0, 0}, 1, 1, 3, counters);
    EXPECT_EQ(same.prim, PrimCircle);
    EXPECT_NEAR(same.p0, 10, 1e-12);
    // The factors differ by about 1e-12, which is rounding noise and must not cost the object its
    // primitive.
    const Object bigger = scaledObject(c, {0, 0, 0}, 2, 2, 2.000000000001, counters);
    EXPECT_EQ(bigger.prim, PrimCircle);
    EXPECT_NEAR(bigger.p0, 20, 1e-9);
    expectVec(bigger.frame->origin, {10, 10, 0});
    // Still 1, from the first call: neither of the two later scales counted a conversion.
    EXPECT_EQ(counters.circlesToEllipses, 1);
}

TEST(ScaledObject, RoundEllipseBecomesCircle) {
    const Object e = conic(PrimEllipse, 20, 10, "Elipse");
    ScaleCounters counters;
    // Halving x turns the semi-axes 20 and 10 into 10 and 10, so the result can be stored as a
    // circle with a single radius.
    const Object c = scaledObject(e, {5, 5, 0}, 0.5, 1, 1, counters);
    EXPECT_EQ(c.prim, PrimCircle);
    EXPECT_EQ(c.name, "Círculo");
    EXPECT_NEAR(c.p0, 10, 1e-9);
    for (const Vec3& p : c.points) EXPECT_NEAR(vecDistance(p, {5, 5, 0}), 10, 1e-9);
    // Going from ellipse to circle loses nothing, so it is not counted as a conversion.
    EXPECT_EQ(counters.circlesToEllipses + counters.curvesToPolylines, 0);
}

TEST(ScaledObject, ArcAndSolidTakeTheGeneralForm) {
    Object arc;
    arc.name = "Arco";
    arc.prim = PrimArc;
    arc.p0 = 10;
    arc.p1 = 0;
    arc.p2 = kPi / 2;
    arc.tessellate();
    ScaleCounters counters;
    // A quarter circle stretched along one axis is part of an ellipse, which an arc with one
    // radius cannot hold, so it falls back to a polyline.
    const Object pl = scaledObject(arc, {0, 0, 0}, 2, 1, 1, counters);
    EXPECT_EQ(pl.prim, PrimNone);
    EXPECT_EQ(counters.curvesToPolylines, 1);
    ASSERT_GE(pl.points.size(), 3u);
    // The points must lie on the ellipse with semi-axes 20 and 10; the tolerance is wider than for
    // the exact primitives above.
    for (const Vec3& p : pl.points) EXPECT_NEAR((p.x / 20) * (p.x / 20) + (p.y / 10) * (p.y / 10), 1, 1e-6);

    // «Esfera» is the default name of the kind and would be wrong for a deformed mesh, so it
    // becomes «Sólido». A name the user chose, such as «Bola» below, is kept.
    const Object s = scaledObject(sphere("Esfera"), {0, 0, 0}, 1, 2, 1, counters);
    EXPECT_TRUE(s.isMesh);
    EXPECT_EQ(s.prim, PrimNone);
    EXPECT_EQ(s.name, "Sólido");
    EXPECT_EQ(counters.solidsToMeshes, 1);
    EXPECT_EQ(scaledObject(sphere("Bola"), {0, 0, 0}, 1, 2, 1, counters).name, "Bola");
    EXPECT_EQ(counters.solidsToMeshes, 2);
}

TEST(ScaledObject, TextOnlyMovesWithItsInsertionPoint) {
    Object t;
    t.annot = AnnotText;
    t.text = "Hola";
    t.controlPoints = {{1, 1, 0}};
    t.p0 = 0.3;
    t.textHeight = 5;
    ScaleCounters counters;
    // Only the insertion point follows the scale, from x = 1 to x = 3; p0 and the text height must
    // come out unchanged, so the lettering is not distorted.
    const Object out = scaledObject(t, {0, 0, 0}, 3, 1, 1, counters);
    expectVec(out.controlPoints[0], {3, 1, 0});
    EXPECT_NEAR(out.p0, 0.3, 1e-12);
    EXPECT_EQ(out.textHeight, 5);
}

TEST(CurveAsPolyline, SamplesTheCurveAndDropsThePrimitive) {
    Object arc;
    arc.name = "Arco";
    arc.prim = PrimArc;
    arc.p0 = 10;
    arc.p2 = kPi;
    // Gives the arc a binding to lose: a polyline has no radius that a measure could drive.
    arc.extras.edit().bindings = {{0, "radio"}};
    arc.tessellate();
    const Object pl = curveAsPolyline(arc);
    EXPECT_EQ(pl.prim, PrimNone);
    EXPECT_EQ(pl.name, "Arco");
    EXPECT_TRUE(pl.extras->bindings.empty());
    EXPECT_TRUE(pl.snapPoints.empty());
    EXPECT_FALSE(pl.closed);
    ASSERT_GE(pl.points.size(), 3u);
    for (const Vec3& p : pl.points) EXPECT_NEAR(vecLength(p), 10, 1e-9);
    // The last sample must be the exact end of the half turn, not merely a point near it.
    expectVec(pl.points.back(), {-10, 0, 0});

    Object box;
    box.name = "Caja";
    box.kind = ObjectKind::Box;
    // The kind becomes Solid in either case, but the name changes only when it is the default one
    // of the old kind; «Cajón» below therefore survives.
    renameParametricSolid(box);
    EXPECT_EQ(box.kind, ObjectKind::Solid);
    EXPECT_EQ(box.name, "Sólido");
    box.name = "Cajón";
    box.kind = ObjectKind::Box;
    renameParametricSolid(box);
    EXPECT_EQ(box.name, "Cajón");
    EXPECT_EQ(box.kind, ObjectKind::Solid);
    // A mesh of no kind merely named like a box keeps its name.
    Object named;
    named.name = "Caja";
    renameParametricSolid(named);
    EXPECT_EQ(named.name, "Caja");
}

TEST(ScaledObject, SolidsKeepTheirKindWhereTheScaleKeepsTheirShape) {
    // A box along the world axes stays a box whatever the three factors; the
    // same box turned by 45° about Z would be sheared and becomes a mesh.
    Object box;
    box.name = "Caja";
    box.kind = ObjectKind::Box;
    box.isMesh = true;
    box.prim = PrimBox;
    box.controlPoints = {{0, 0, 0}, {2, 3, 0}};
    box.p0 = 4;
    box.mesh = boxMesh(box.frame, box.controlPoints[0], box.controlPoints[1], box.p0);
    ScaleCounters counters;
    // The opposite corner (2, 3, 0) goes to (2, 6, 0) and the height 4 to 12. The edges stay
    // perpendicular, so corners plus height still describe the result.
    const Object kept = scaledObject(box, {0, 0, 0}, 1, 2, 3, counters);
    EXPECT_EQ(kept.prim, PrimBox);
    EXPECT_EQ(kept.name, "Caja");
    expectVec(kept.controlPoints[1], {2, 6, 0});
    EXPECT_NEAR(kept.p0, 12, 1e-9);
    EXPECT_EQ(counters.solidsToMeshes, 0);

    Object turned = box;
    const double c = std::cos(kPi / 4), s = std::sin(kPi / 4);
    // u and v are turned together and stay perpendicular unit vectors, so the box keeps its size
    // of 2 by 3 and differs only in direction.
    turned.frame.edit().u = {c, s, 0};
    turned.frame.edit().v = {-s, c, 0};
    // Control points are world positions, so the opposite corner has to be worked out again from
    // the turned axes.
    turned.controlPoints = {{0, 0, 0}, turned.frame->u * 2 + turned.frame->v * 3};
    // The copied mesh still shows the unturned box, so it is rebuilt from the new frame and
    // corners.
    turned.mesh = boxMesh(turned.frame, turned.controlPoints[0], turned.controlPoints[1], turned.p0);
    // Doubling y takes u to (c, 2s) and v to (-s, 2c), whose dot product is 3cs = 1.5. The edges
    // are no longer perpendicular, so no box can represent the result.
    const Object mesh = scaledObject(turned, {0, 0, 0}, 1, 2, 1, counters);
    EXPECT_EQ(mesh.prim, PrimNone);
    EXPECT_EQ(mesh.name, "Sólido");
    EXPECT_EQ(counters.solidsToMeshes, 1);
}
