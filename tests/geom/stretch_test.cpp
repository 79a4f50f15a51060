/*
 * Checks stretching an object with a selection window, given as a predicate that says whether a
 * point is inside. stretchObject returns a status and writes the new object to out: 0 means
 * nothing happened, 1 that the object moved whole, 2 that part of it moved and 3 that it was
 * refused with a message. Where a test starts from a marked object, statuses 0 and 3 must leave it
 * untouched. An object only partly inside can be deformed only if the crossing flag, the argument
 * after the displacement, is true.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geom/stretch.h"
#include "model/document.h"
#include "model/measures.h"
#include "model/primitives.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectVec(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The window: everything to the right of x = 5.
const std::function<bool(Vec3)> kRight = [](Vec3 p) { return p.x > 5; };

// Leaves prim at its default, so the points themselves are the geometry and no primitive can be
// lost.
Object polyline(std::vector<Vec3> pts) {
    Object o;
    o.name = "Polilínea";
    o.points = std::move(pts);
    return o;
}

// Quarter arc of radius 10 about the origin from (10, 0, 0) to (0, 10, 0).
Object quarterArc() {
    Object o;
    o.name = "Arco";
    o.prim = PrimArc;
    o.p0 = 10;
    o.p1 = 0;
    o.p2 = kPi / 2;
    o.tessellate();
    return o;
}

// Prefilled output whose name shows afterwards whether stretchObject wrote to it.
Object sentinel() {
    Object o;
    o.name = "sin tocar";
    return o;
}

}  // namespace

TEST(Stretch, NothingHappensWithoutADisplacementOrAWindow) {
    // Both ends are inside the window, so a status of 0 can only come from the displacement or the
    // absent predicate.
    const Object line = polyline({{6, 0, 0}, {7, 0, 0}});
    Object out = sentinel();
    EXPECT_EQ(stretchObject(line, kRight, {1e-13, 0, 0}, true, out, false).status, 0);
    EXPECT_EQ(stretchObject(line, kRight, {NAN, 0, 0}, true, out, false).status, 0);
    StretchResult r;
    // Calling an empty std::function throws std::bad_function_call, so the function has to test
    // for it before asking about a point.
    EXPECT_NO_THROW(r = stretchObject(line, std::function<bool(Vec3)>{}, {1, 0, 0}, true, out, false));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(out.name, "sin tocar");
}

TEST(Stretch, PolylineMovesWholeOrStretchesWithACrossingWindow) {
    const Object pl = polyline({{0, 0, 0}, {6, 0, 0}, {7, 1, 0}});
    Object out = sentinel();
    // Two of the three points are inside, but without the crossing flag a partly enclosed object
    // is left alone.
    EXPECT_EQ(stretchObject(pl, kRight, {2, 0, 0}, false, out, false).status, 0);
    EXPECT_EQ(out.name, "sin tocar");

    // Only the points with x above 5 shift, so 6 becomes 8 and 7 becomes 9 while the first stays
    // at the origin.
    StretchResult r = stretchObject(pl, kRight, {2, 0, 0}, true, out, false);
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(out.points.size(), 3u);
    expectVec(out.points[0], {0, 0, 0});
    expectVec(out.points[1], {8, 0, 0});
    expectVec(out.points[2], {9, 1, 0});

    const Object right = polyline({{6, 0, 0}, {7, 1, 0}});
    // Fully enclosed, so it moves even without the crossing flag, and the status is 1 because its
    // shape did not change.
    r = stretchObject(right, kRight, {0, 3, 0}, false, out, false);
    EXPECT_EQ(r.status, 1);
    expectVec(out.points[1], {7, 4, 0});
}

TEST(Stretch, OneKeyPointKindsOnlyMoveWhole) {
    Object circle;
    circle.prim = PrimCircle;
    circle.frame.edit().origin = {4, 0, 0};
    circle.p0 = 3;  // reaches into the window, but its centre decides
    circle.tessellate();
    Object out;
    EXPECT_EQ(stretchObject(circle, kRight, {1, 0, 0}, true, out, false).status, 0);
    // The circle is sampled again after the change of origin so that its points agree with its
    // frame.
    circle.frame.edit().origin = {6, 0, 0};
    circle.tessellate();
    EXPECT_EQ(stretchObject(circle, kRight, {1, 0, 0}, true, out, false).status, 1);
    expectVec(out.frame->origin, {7, 0, 0});
    EXPECT_EQ(out.prim, PrimCircle);

    Object level;
    level.annot = AnnotDimension;
    level.p0 = 6;
    // Only the first point is inside the window, yet the second moves as well: for this dimension,
    // with p0 = 6, the first point decides for the whole.
    level.controlPoints = {{6, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(stretchObject(level, kRight, {0, 1, 0}, true, out, false).status, 1);
    expectVec(out.controlPoints[1], {0, 1, 0});
}

TEST(Stretch, KindsThatCannotDeformAreRefused) {
    Object linked = polyline({{0, 0, 0}, {6, 0, 0}});
    linked.name = "Ventana";
    linked.linkId = 4;
    Object image;
    image.annot = AnnotImage;
    image.controlPoints = {{0, 0, 0}, {6, 6, 0}};
    Object viewport;
    viewport.annot = AnnotViewport;
    viewport.points = {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}};
    // Each object has points on both sides of x = 5, so moving it whole is not an option and the
    // refusal is forced.
    const std::pair<const Object*, const char*> cases[] = {
        {&linked, "«Ventana» es una copia vinculada (de un componente): solo se mueve entera"},
        {&image, "una imagen de referencia no se deforma: solo se mueve entera"},
        {&viewport, "una ventana de vista no se deforma: solo se mueve entera"},
    };
    for (const auto& [obj, message] : cases) {
        Object out = sentinel();
        const StretchResult r = stretchObject(*obj, kRight, {1, 0, 0}, true, out, false);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.message, message);
        EXPECT_EQ(out.name, "sin tocar");
    }
}

TEST(Stretch, SolidCornerBecomesFreeMesh) {
    Object box;
    box.name = "Caja";
    box.kind = ObjectKind::Box;
    box.isMesh = true;
    box.prim = PrimBox;
    box.controlPoints = {{4, 0, 0}, {6, 3, 0}};
    box.p0 = 1;
    box.mesh = boxMesh(box.frame, box.controlPoints[0], box.controlPoints[1], 1);
    Object out;
    // The box spans x 4 to 6, y 0 to 3 and z 0 to 1, so the only corner that satisfies all three
    // conditions is (6, 3, 1).
    const auto corner = [](Vec3 p) { return p.x > 5 && p.y > 2 && p.z > 0.5; };
    StretchResult r = stretchObject(box, corner, {1, 1, 1}, true, out, true);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.lostPrimitive);
    EXPECT_EQ(out.name, "Sólido");
    EXPECT_EQ(out.prim, PrimNone);
    // Two corners and a height can no longer describe the shape, so they must not stay behind next
    // to the mesh.
    EXPECT_TRUE(out.controlPoints.empty());
    EXPECT_EQ(r.newDegenerateTriangles, 0);
    EXPECT_FALSE(r.turnedInward);
    int moved = 0;
    // The moved corner ends at z = 2 and the others remain at 1 or below. A count of one also
    // shows that the mesh stores this corner once, so its triangles move together and no gap
    // opens.
    for (const Vec3& p : out.mesh->vertices) moved += p.z > 1.5;
    EXPECT_EQ(moved, 1);
}

TEST(Stretch, ArcStaysAnArcThroughItsMovedEnd) {
    const Object arc = quarterArc();
    // The middle of the original arc. Its x is about 7.07, inside the window, yet it does not
    // move: the new arc is fitted through the moved start, this point and the fixed end.
    const Vec3 M{10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0};
    Object out;
    const StretchResult r = stretchObject(arc, kRight, {2, 1, 0}, true, out, false);
    ASSERT_EQ(r.status, 2) << r.message;
    EXPECT_TRUE(r.arcRefitted);
    EXPECT_EQ(out.prim, PrimArc);
    expectVec(out.points.front(), {12, 1, 0});
    expectVec(out.points.back(), {0, 10, 0});
    // A point is on the new arc's circle when its distance to the centre equals the radius,
    // whatever centre the fit chose.
    EXPECT_NEAR(vecDistance(M, out.frame->origin), out.p0, 1e-9);
}

TEST(Stretch, ArcThatWouldTurnStraightIsRefused) {
    const Object arc = quarterArc();
    const Vec3 S{10, 0, 0}, E{0, 10, 0};
    const Vec3 M{10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0};
    const Vec3 onLine = M * 2 - E;  // M is the middle of the new chord
    // Unit vector within the plane of the arc and perpendicular to the new chord, used to move the
    // end slightly off the straight line.
    const Vec3 across = vecNormalize(vecCross({0, 0, 1}, M - E));
    struct Case {
        Vec3 target;
        std::string message;
    };
    // Three degrees of straightness, each with its own message: exactly collinear, off the line by
    // 8e-9 out of the plane, and off by 1e-7 within it.
    const Case cases[] = {
        {onLine, "el arco no se puede conservar: Los tres puntos están en línea recta: no definen un arco."},
        {onLine + Vec3{0, 0, 8e-9}, "el arco no se puede conservar (queda en línea recta)"},
        {onLine + across * 1e-7, "el arco quedaría casi recto: no se estira"},
    };
    for (const Case& c : cases) {
        Object out = sentinel();
        // The start S is the only end inside the window, so this displacement takes it exactly to
        // the target.
        const StretchResult r = stretchObject(arc, kRight, c.target - S, true, out, false);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(out.name, "sin tocar");
    }
}

TEST(Stretch, BulgePolylineLeavesItsPlaneAsAPlainPolyline) {
    Object bp;
    bp.prim = PrimBulgePolyline;
    bp.controlPoints = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    // One bulge for each segment: the first is curved and the second straight.
    bp.bulges = {0.5, 0};
    bp.tessellate();
    // Only the last vertex, (10, 10, 0), satisfies both conditions.
    const auto corner = [](Vec3 p) { return p.x > 5 && p.y > 5; };
    Object out;
    // A shift within the plane keeps the primitive, and the sampled points must end at the moved
    // vertex as well.
    ASSERT_EQ(stretchObject(bp, corner, {0, 5, 0}, true, out, false).status, 2);
    EXPECT_EQ(out.prim, PrimBulgePolyline);
    expectVec(out.controlPoints[2], {10, 15, 0});
    expectVec(out.points.back(), {10, 15, 0});

    // Bulges describe arcs in a single plane, so raising one vertex by 5 in z forces the sampled
    // points to become the geometry and the control points to go.
    ASSERT_EQ(stretchObject(bp, corner, {0, 0, 5}, true, out, false).status, 2);
    EXPECT_EQ(out.prim, PrimNone);
    EXPECT_TRUE(out.controlPoints.empty());
    expectVec(out.points.back(), {10, 10, 5});
    expectVec(out.points.front(), {0, 0, 0});
}

TEST(Stretch, DimensionLosesTheAnchorsOfMovedPointsOnly) {
    Object dim;
    dim.annot = AnnotDimension;
    dim.p0 = 0;
    dim.controlPoints = {{0, 0, 0}, {10, 0, 0}, {4, 5, 0}};
    // Three numbers for each control point. After the stretch only the first number of the second
    // group becomes 0, which detaches the moved point while the other two keep their anchors.
    dim.extras.edit().dimAnchors = {7, 1, 2, 7, 3, 4, 7, 5, 6};
    Object out;
    ASSERT_EQ(stretchObject(dim, kRight, {3, 0, 0}, true, out, false).status, 2);
    expectVec(out.controlPoints[1], {13, 0, 0});
    expectVec(out.controlPoints[2], {4, 5, 0});
    EXPECT_EQ(out.extras->dimAnchors, (std::vector<int32_t>{7, 1, 2, 0, 3, 4, 7, 5, 6}));
}

TEST(Stretch, InObjectPlane) {
    Object o;
    EXPECT_TRUE(isInObjectPlane(o, {1, 2, 0}));
    EXPECT_TRUE(isInObjectPlane(o, {0, 0, 0}));
    // The tolerance is tight: a millionth of a unit off the plane is already outside.
    EXPECT_FALSE(isInObjectPlane(o, {1, 0, 1e-6}));
}

TEST(Stretch, RefittedArcNoLongerFollowsItsMeasures) {
    Document doc;
    doc.measures.push_back({"R", 10});
    Object bound = quarterArc();
    // Ties p0 to the measure R and p2 to the expression 90, so a refresh would restore the quarter
    // circle of radius 10 if these bindings survived the stretch.
    bound.extras.edit().bindings = {{0, "R"}, {2, "90"}};
    const int32_t id = doc.add(bound)->id;
    Object out;
    ASSERT_EQ(stretchObject(*doc.find(id), kRight, {2, 1, 0}, true, out, false).status, 2);
    doc.replace(id, out);
    // A later refresh of the measures must not put the old radius and sweep back.
    EXPECT_TRUE(refreshBoundObjects(doc, 1).empty());
    const Object& arc = *doc.find(id);
    expectVec(arc.points.front(), {12, 1, 0});
    expectVec(arc.points.back(), {0, 10, 0});

    // Moved whole, the arc keeps its shape and its bindings.
    ASSERT_EQ(stretchObject(bound, [](Vec3) { return true; }, {2, 1, 0}, true, out, false).status, 1);
    // A pure move leaves radius and sweep valid, so there is no reason to drop either binding.
    EXPECT_EQ(out.extras->bindings.size(), 2u);
}
