/*
 * Exercises the rectangle, plane and circle tools by feeding them points and typed values, then
 * reading the finished object. A rectangle is checked by its corners in order, a circle by its
 * radius in p0 and the centre in its frame. Input that gives no shape, such as a flat rectangle,
 * collinear points or a zero radius, must leave the tool waiting and the document unchanged. The
 * tests also separate typed values from clicks where the two are measured differently.
 */
#include "tools/drawing/circle_tool.h"
#include "tools/drawing/rect_tool.h"

#include "real_tools_fixtures.h"

namespace {

using RectToolTest = ToolsTest;
using CircleToolTest = ToolsTest;

// Compares corners in order, so a rectangle that starts at another corner or runs the other way
// round fails. The size check comes first because a failed ASSERT leaves this helper before the
// loop can index past the end; the calling test itself carries on.
void expectCorners(const Object& o, const std::vector<Vec3>& corners) {
    ASSERT_EQ(o.points.size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i) expectNear(o.points[i], corners[i]);
}

TEST_F(RectToolTest, TwoCornersMakeAClosedRectangleThatSnapsToItsCentre) {
    Tool* t = start("Rectángulo");
    EXPECT_EQ(t->prompt(), "Primera esquina");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Esquina opuesta  ·  o escribe ancho,alto con @");
    // The same y as the first corner: no height, ignored.
    point({20, 0, 0});
    EXPECT_FALSE(t->finished);
    point({20, 10, 0});
    ASSERT_TRUE(t->finished);
    const Object& o = *lastObject();
    EXPECT_EQ(o.name, "Rectángulo");
    EXPECT_TRUE(o.closed);
    // The order starts at the first click and goes counter-clockwise for a second corner up and to
    // the right.
    expectCorners(o, {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}});
    ASSERT_EQ(o.snapPoints.size(), 1u);
    EXPECT_EQ(o.snapPoints[0].kind, 'c');
    expectNear(o.snapPoints[0].pos, {10, 5, 0});
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(RectToolTest, ByCentreReadsTwiceTheOffset) {
    Tool* t = start("Rectángulo centro");
    point({0, 0, 0});
    std::string readout;
    ASSERT_TRUE(t->cursorReadout({20, 10, 0}, Plane{}, readout));
    // The cursor marks a corner, so its offsets of 20 and 10 from the centre are half the sides.
    EXPECT_EQ(readout, "40 mm  ×  20 mm");
    point({20, 10, 0});
    expectCorners(*lastObject(), {{-20, -10, 0}, {20, -10, 0}, {20, 10, 0}, {-20, 10, 0}});
}

TEST_F(RectToolTest, BySideTakesATypedWidthToTheLeftOrAClickedOneOnEitherSide) {
    Tool* t = start("Rectángulo 3 puntos");
    EXPECT_FALSE(t->numberIsLength());
    point({0, 0, 0});
    point({10, 0, 0});
    EXPECT_EQ(t->prompt(), "Anchura  ·  marca un punto o escribe el valor");
    EXPECT_TRUE(t->numberIsLength());
    // A typed width has no cursor side to follow, so a positive one goes left of the first side:
    // for a side along +X that is +Y.
    EXPECT_TRUE(number(5));
    expectCorners(*lastObject(), {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}});

    t = start("Rectángulo 3 puntos");
    point({0, 0, 0});
    point({10, 0, 0});
    std::string readout;
    ASSERT_TRUE(t->cursorReadout({5, -3, 0}, Plane{}, readout));
    // The readout shows the width without a sign, though the corners below keep the side of the
    // click, at y = -3.
    EXPECT_EQ(readout, "10 mm  ×  3 mm");
    point({5, -3, 0});
    expectCorners(*lastObject(), {{0, 0, 0}, {10, 0, 0}, {10, -3, 0}, {0, -3, 0}});
}

TEST_F(RectToolTest, PlanoMakesAMeshOfTwoTrianglesOnlyInTheModel) {
    Tool* t = start("Plano");
    point({0, 0, 0});
    point({10, 20, 0});
    ASSERT_TRUE(t->finished);
    const Object& o = *lastObject();
    EXPECT_EQ(o.name, "Plano");
    EXPECT_TRUE(o.isMesh);
    // The list holds three vertex indices per triangle, so two triangles give 6 entries.
    EXPECT_EQ(o.mesh->triangles.size(), 6u);
    EXPECT_EQ(toolRegistry()[size_t(findToolIndex("Plano"))].spaces, kToolInModel);
}

TEST_F(CircleToolTest, ByDiameterTakesHalfATypedValueAndAClickOnTheCircumference) {
    Tool* t = start("Círculo centro-diámetro");
    // A number before the centre is left to the shell.
    EXPECT_FALSE(number(50));
    point({1, 2, 0});
    EXPECT_EQ(t->prompt(), "Diámetro  ·  escribe el valor o marca un punto de la circunferencia");
    EXPECT_TRUE(number(50));
    ASSERT_TRUE(t->finished);
    // p0 is the radius: a typed 50 is read as the diameter and halved.
    EXPECT_DOUBLE_EQ(lastObject()->p0, 25);

    start("Círculo centro-diámetro");
    point({0, 0, 0});
    point({50, 0, 0});
    // A click lies on the circumference, so its distance of 50 from the centre is the radius
    // itself and is not halved.
    EXPECT_DOUBLE_EQ(lastObject()->p0, 50);
}

TEST_F(CircleToolTest, TheCircleIsAClosedPrimitiveInThePlaneOfItsFirstPoint) {
    Plane wall;
    wall.origin = {0, 0, 0};
    wall.u = {1, 0, 0};
    wall.v = {0, 0, 1};
    wall.normal = {0, -1, 0};
    Tool* t = start("Círculo 2 puntos");
    t->onPoint({0, 4, 0}, wall);
    t->onPoint({10, 4, 0}, wall);
    ASSERT_TRUE(t->finished);
    const Object& o = *lastObject();
    EXPECT_EQ(o.name, "Círculo");
    EXPECT_EQ(o.kind, ObjectKind::Circle);
    EXPECT_TRUE(o.closed);
    EXPECT_EQ(o.prim, PrimCircle);
    // The two points are the ends of a diameter 10 long: radius 5, with the centre at their
    // midpoint (5, 4, 0).
    EXPECT_DOUBLE_EQ(o.p0, 5);
    expectNear(o.frame->origin, {5, 4, 0});
    expectNear(o.frame->normal, {0, -1, 0});
    ASSERT_FALSE(o.points.empty());
    for (const Vec3& p : o.points) {
        EXPECT_NEAR(p.y, 4, 1e-9);
        EXPECT_NEAR(vecDistance(p, {5, 4, 0}), 5, 1e-9);
    }
}

TEST_F(CircleToolTest, ThreeCollinearPointsAreRefusedAndTheThirdMayBeGivenAgain) {
    Tool* t = start("Círculo 3 puntos");
    point({0, 0, 0});
    point({10, 0, 0});
    EXPECT_EQ(t->prompt(), "Tercer punto del círculo");
    point({20, 0, 0});
    EXPECT_EQ(statusText(), "Los tres puntos están en línea recta o coinciden: no definen un círculo.");
    EXPECT_FALSE(t->finished);
    // The refusal comes before anything is recorded, so there is no empty step to undo.
    EXPECT_TRUE(activeSpace().undoStack.empty());
    point({5, 5, 0});
    ASSERT_TRUE(t->finished);
    // The third point sees the first two under a right angle, which makes them a diameter: the
    // centre is (5, 0) and the radius 5. The refused point (20, 0) has no influence.
    EXPECT_NEAR(lastObject()->p0, 5, 1e-9);
    expectNear(lastObject()->frame->origin, {5, 0, 0});
}

TEST_F(CircleToolTest, AZeroRadiusMakesNothing) {
    Tool* t = start("Círculo");
    point({0, 0, 0});
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "El radio tiene que ser mayor que 0.");
    // A click on the centre is also a radius of 0, and is turned down like the typed one.
    point({0, 0, 0});
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(doc().objects.empty());
}

}  // namespace
