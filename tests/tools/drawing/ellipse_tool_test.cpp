/*
 * Builds ellipses from a centre or from the two ends of an axis and checks the frame and the two
 * semi-axes stored in p0 and p1. The first axis gives the frame's u direction; the second
 * semi-axis comes from a last click or a typed number.
 */
#include "tools/drawing/ellipse_tool.h"

#include "real_tools_fixtures.h"

namespace {

using EllipseToolTest = ToolsTest;

// Expects exactly one object and one undo step, so it suits a test that has built a single ellipse
// and nothing else.
void expectEllipse(Vec3 centre, Vec3 xAxis, double a, double b) {
    ASSERT_EQ(activeDocument().objects.size(), 1u);
    const Object& o = *activeDocument().objects.back();
    EXPECT_EQ(o.name, "Elipse");
    EXPECT_EQ(o.kind, ObjectKind::Ellipse);
    EXPECT_EQ(o.prim, PrimEllipse);
    EXPECT_TRUE(o.closed);
    expectNear(o.frame->origin, centre);
    expectNear(o.frame->u, xAxis);
    EXPECT_NEAR(o.p0, a, 1e-9);
    EXPECT_NEAR(o.p1, b, 1e-9);
    EXPECT_FALSE(o.points.empty());
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(EllipseToolTest, CentreAxisEndAndAThirdPoint) {
    Tool* t = start("Elipse");
    EXPECT_EQ(t->prompt(), "Centro de la elipse");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Extremo del primer eje");
    // A lone number at the axis end is the shell's distance.
    EXPECT_FALSE(number(5));
    point({10, 0, 0});
    EXPECT_EQ(t->prompt(), "Extremo del segundo eje  ·  o escribe el semieje");
    // A point on the first axis line builds nothing.
    point({-7, 0, 0});
    EXPECT_TRUE(doc().objects.empty());
    // Only the distance from the first axis counts: (3, 4) lies 4 away from it, so the semi-axis
    // is 4.
    point({3, 4, 0});
    EXPECT_TRUE(t->finished);
    expectEllipse({0, 0, 0}, {1, 0, 0}, 10, 4);
}

TEST_F(EllipseToolTest, ByAxisEndsAndTypedSemiAxis) {
    Tool* t = start("Elipse por eje");
    EXPECT_EQ(t->prompt(), "Primer extremo del eje");
    point({0, 0, 0});
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {0, 0, 0});
    point({20, 0, 0});
    ASSERT_TRUE(t->basePoint(base));
    // The base point moves to the middle of the axis, (0 + 20) / 2 = 10, which becomes the centre.
    expectNear(base, {10, 0, 0});
    // The sign is dropped: −5 gives a semi-axis of 5.
    EXPECT_TRUE(number(-5));
    expectEllipse({10, 0, 0}, {1, 0, 0}, 10, 5);
}

TEST_F(EllipseToolTest, ZeroSemiAxisWaits) {
    Tool* t = start("Elipse");
    point({0, 0, 0});
    point({0, 0, 0});  // on the centre: ignored
    EXPECT_EQ(t->prompt(), "Extremo del primer eje");
    point({0, 8, 0});
    EXPECT_TRUE(number(0));
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(doc().objects.empty());
    ToolPreview& preview = toolPreview();
    clearToolPreview(preview);
    // The preview comes from the cursor alone; the refused 0 left the step open.
    t->drawPreview({2, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 2u);
    EXPECT_EQ(preview.polylines[1].size(), 64u);
    point({2, 0, 0});
    expectEllipse({0, 0, 0}, {0, 1, 0}, 8, 2);
}

}  // namespace
