#include "tools/drawing/poly_tool.h"

#include "real_tools_fixtures.h"

namespace {

using PolyToolTest = ToolsTest;

// Presses the option button with that label; false when none is shown.
bool press(Tool* t, const std::string& label) {
    std::vector<ToolOpt> options;
    t->options(options);
    for (ToolOpt& o : options)
        if (o.label == label) {
            o.action();
            return true;
        }
    return false;
}

std::vector<std::string> labels(Tool* t) {
    std::vector<ToolOpt> options;
    t->options(options);
    std::vector<std::string> out;
    for (const ToolOpt& o : options) out.push_back(o.label);
    return out;
}

// The distance from p to the nearest point of the list.
double distanceToPoints(const std::vector<Vec3>& points, Vec3 p) {
    double best = 1e300;
    for (const Vec3& q : points) best = std::min(best, vecDistance(p, q));
    return best;
}

TEST_F(PolyToolTest, ThreeClicksAndEnterGiveAnOpenPolylineAndOneUndoStep) {
    Tool* t = start("Polilínea");
    EXPECT_EQ(t->prompt(), "Primer punto de la polilínea");
    EXPECT_TRUE(labels(t).empty());
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Siguiente punto  ·  Intro o clic derecho para terminar");
    EXPECT_EQ(labels(t), std::vector<std::string>{"Deshacer punto"});
    // A point on the last one is ignored.
    point({0, 0, 0});
    point({10, 0, 5});
    point({10, 10, 5});
    EXPECT_EQ(labels(t), (std::vector<std::string>{"Arco", "Cerrar", "Deshacer punto"}));
    t->onEnter();
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *lastObject();
    EXPECT_EQ(o.name, "Polilínea");
    EXPECT_FALSE(o.closed);
    EXPECT_EQ(o.prim, PrimNone);
    ASSERT_EQ(o.points.size(), 3u);
    // Without arcs the points stay free 3D points.
    expectNear(o.points[2], {10, 10, 5});
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(PolyToolTest, AClickOnTheFirstPointClosesWithoutRepeatingIt) {
    Tool* t = start("Polilínea");
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{10, 10, 0}}) point(p);
    std::vector<Vec3> snaps;
    t->extraSnapPoints(snaps);
    ASSERT_EQ(snaps.size(), 1u);
    expectNear(snaps[0], {0, 0, 0});
    point({0, 0, 0});
    EXPECT_TRUE(t->finished);
    const Object& o = *lastObject();
    EXPECT_TRUE(o.closed);
    EXPECT_EQ(o.points.size(), 3u);
}

TEST_F(PolyToolTest, ArcModeGivesATangentArcInThePlaneOfTheFirstPoint) {
    Tool* t = start("Polilínea");
    // Arc mode with one point: the next segment is still straight.
    point({0, 0, 0});
    EXPECT_FALSE(press(t, "Arco"));
    point({10, 0, 0});
    ASSERT_TRUE(press(t, "Arco"));
    EXPECT_EQ(t->prompt(), "Final del arco (tangente al tramo anterior)  ·  Intro o clic derecho para terminar");
    EXPECT_EQ(labels(t).front(), "Línea");
    // Off the plane: projected onto it.
    point({20, 10, 7});
    t->onEnter();
    const Object& o = *lastObject();
    EXPECT_EQ(o.name, "Polilínea");
    EXPECT_EQ(o.prim, PrimBulgePolyline);
    ASSERT_EQ(o.bulges.size(), 2u);
    EXPECT_NEAR(o.bulges[0], 0, 1e-12);
    // A quarter circle about (10, 10): bulge tan(90° / 4).
    EXPECT_NEAR(o.bulges[1], std::tan(3.141592653589793 / 8), 1e-9);
    for (const Vec3& p : o.points) EXPECT_NEAR(p.z, 0, 1e-9);
    EXPECT_LT(distanceToPoints(o.points, {10 + 10 * std::sqrt(0.5), 10 - 10 * std::sqrt(0.5), 0}), 0.05);
}

TEST_F(PolyToolTest, ArcModeStraightBackAndClosingArcs) {
    // A click straight back along the tangent gives a straight segment.
    Tool* t = start("Polilínea");
    point({0, 0, 0});
    point({10, 0, 0});
    press(t, "Arco");
    point({5, 0, 0});
    t->onEnter();
    EXPECT_EQ(lastObject()->prim, PrimNone);

    // P1, P2, P3 with arc mode on, then a click on P1: the closing segment
    // is an arc tangent to P2–P3; "Cerrar" closes straight instead.
    for (bool byClick : {true, false}) {
        t = start("Polilínea");
        point({0, 0, 0});
        point({10, 0, 0});
        point({10, 10, 0});
        press(t, "Arco");
        if (byClick)
            point({0, 0, 0});
        else
            press(t, "Cerrar");
        ASSERT_TRUE(t->finished);
        const Object& o = *lastObject();
        EXPECT_TRUE(o.closed);
        if (byClick) {
            ASSERT_EQ(o.prim, PrimBulgePolyline);
            ASSERT_EQ(o.bulges.size(), 3u);
            // Leaving (10, 10) upwards and ending at (0, 0): three quarters
            // of the circle about (0, 10), counter-clockwise.
            EXPECT_NEAR(o.bulges[2], std::tan(3 * 3.141592653589793 / 8), 1e-9);
        } else {
            EXPECT_EQ(o.prim, PrimNone);
            EXPECT_EQ(o.points.size(), 3u);
        }
    }
}

TEST_F(PolyToolTest, CurvaWithFourPointsIsAFreeCurveAndWithTwoAPlainOne) {
    Tool* t = start("Curva");
    EXPECT_EQ(t->prompt(), "Primer punto de la curva");
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{10, 5, 0}, Vec3{20, 0, 3}, Vec3{30, 5, 0}}) point(p);
    // No arc option for the smooth curve.
    EXPECT_EQ(labels(t), (std::vector<std::string>{"Cerrar", "Deshacer punto"}));
    ToolPreview preview;
    t->drawPreview({40, 0, 0}, Plane{}, preview);
    EXPECT_EQ(preview.markers.size(), 4u);
    ASSERT_EQ(preview.polylines.size(), 1u);
    EXPECT_EQ(preview.polylines[0].size(), 4u * 16 + 1);
    t->onEnter();
    const Object& o = *lastObject();
    EXPECT_EQ(o.name, "Curva");
    EXPECT_EQ(o.prim, PrimFreeCurve);
    EXPECT_EQ(o.controlPoints.size(), 4u);
    EXPECT_EQ(o.points.size(), 3u * 16 + 1);
    expectNear(o.points.back(), {30, 5, 0});

    t = start("Curva");
    point({0, 0, 0});
    point({10, 0, 0});
    t->onEnter();
    EXPECT_EQ(lastObject()->prim, PrimNone);
    EXPECT_EQ(lastObject()->points.size(), 2u);
}

TEST_F(PolyToolTest, UndoPointAndEnterAtOnce) {
    Tool* t = start("Polilínea");
    t->onEnter();
    EXPECT_TRUE(t->finished);
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_TRUE(activeSpace().undoStack.empty());

    t = start("Polilínea");
    point({0, 0, 0});
    ASSERT_TRUE(press(t, "Deshacer punto"));
    Vec3 base;
    EXPECT_FALSE(t->basePoint(base));
    // The next click takes a new plane: a vertical one here.
    Plane wall;
    wall.u = {1, 0, 0};
    wall.v = {0, 0, 1};
    wall.normal = {0, -1, 0};
    t->onPoint({0, 3, 0}, wall);
    t->onPoint({10, 3, 0}, wall);
    press(t, "Arco");
    t->onPoint({20, 3, 10}, wall);
    t->onEnter();
    const Object& o = *lastObject();
    ASSERT_EQ(o.prim, PrimBulgePolyline);
    for (const Vec3& p : o.points) EXPECT_NEAR(p.y, 3, 1e-9);
}

}  // namespace
