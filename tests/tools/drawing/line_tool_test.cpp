/*
 * Drives "Línea" and "Línea longitud-ángulo" by clicks and typed numbers, and checks the prompt at
 * each stage and the segment that results. The first tool takes two points; the second takes a
 * start, then an angle, then a length, and the last two can be typed or clicked. Input that can't
 * be used leaves the tool waiting at the same stage, so the tests go on with a valid value
 * afterwards.
 */
#include "tools/drawing/line_tool.h"

#include "real_tools_fixtures.h"

namespace {

constexpr double kPi = 3.141592653589793;

using LineToolTest = ToolsTest;

// The one segment the tool made: open, two points, named "Línea".
void expectSegment(const Document& d, Vec3 a, Vec3 b) {
    // An ASSERT in a helper leaves only the helper, not the calling test. Here it stops back()
    // from being called on an empty list.
    ASSERT_EQ(d.objects.size(), 1u);
    const Object& o = *d.objects.back();
    EXPECT_EQ(o.name, "Línea");
    EXPECT_FALSE(o.closed);
    EXPECT_FALSE(o.isMesh);
    // Guards the two indexed reads that follow.
    ASSERT_EQ(o.points.size(), 2u);
    expectNear(o.points[0], a);
    expectNear(o.points[1], b);
}

TEST_F(LineToolTest, TwoPointsMakeOneSegmentAndOneUndoStep) {
    Tool* t = start("Línea");
    EXPECT_EQ(t->prompt(), "Inicio de la línea");
    point({1, 2, 0});
    EXPECT_EQ(t->prompt(), "Final de la línea  ·  escribe una longitud o coordenadas");
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {1, 2, 0});
    // The same point again makes nothing and keeps waiting.
    point({1, 2, 0});
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_TRUE(activeSpace().undoStack.empty());
    // A lone number is left to the shell (distance towards the cursor).
    EXPECT_FALSE(number(25));
    point({4, 6, 0});
    EXPECT_TRUE(t->finished);
    expectSegment(doc(), {1, 2, 0}, {4, 6, 0});
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    // The undo step holds the document as it was before the line, which is empty.
    EXPECT_TRUE(activeSpace().undoStack.back().objects.empty());
}

TEST_F(LineToolTest, TypedAngleThenNegativeLengthGoesTheOtherWay) {
    Tool* t = start("Línea longitud-ángulo");
    point({10, 10, 0});
    EXPECT_EQ(t->prompt(), "Ángulo en grados desde el eje X (escríbelo o marca la dirección)");
    // The angle is taken as typed, not as a length.
    EXPECT_FALSE(t->numberIsLength());
    EXPECT_TRUE(number(30));
    EXPECT_EQ(t->prompt(), "Longitud (escríbela, con signo, o marca un punto)");
    EXPECT_TRUE(t->numberIsLength());
    EXPECT_TRUE(number(-50));
    EXPECT_TRUE(t->finished);
    // 50 mm at 210°.
    double a = 210 * kPi / 180;
    // In numbers, 30° with length −50 ends at about (−33.30, −15, 0), on the far side of the
    // start.
    expectSegment(doc(), {10, 10, 0}, {10 + 50 * std::cos(a), 10 + 50 * std::sin(a), 0});
}

TEST_F(LineToolTest, ZeroLengthIsRefusedAndTheToolWaits) {
    Tool* t = start("Línea longitud-ángulo");
    point({0, 0, 0});
    EXPECT_TRUE(number(45));
    // The 0 is consumed, hence true, but refused. The angle of 45° is kept, so the 10 typed later
    // is enough to finish.
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "La longitud no puede ser 0.");
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(t->prompt(), "Longitud (escríbela, con signo, o marca un punto)");
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_TRUE(number(10));
    double a = kPi / 4;
    expectSegment(doc(), {0, 0, 0}, {10 * std::cos(a), 10 * std::sin(a), 0});
}

TEST_F(LineToolTest, LengthsFollowTheWorkUnit) {
    // One typed unit is now 10 mm. The length 3 becomes 30, while the angle of 90 must stay
    // unscaled.
    activeDocument().unit = 10;  // cm
    start("Línea longitud-ángulo");
    point({0, 0, 0});
    EXPECT_TRUE(number(90));
    EXPECT_TRUE(number(3));
    expectSegment(doc(), {0, 0, 0}, {0, 30, 0});
}

TEST_F(LineToolTest, AClickAfterTheAngleGivesTheFootOnTheDirection) {
    Tool* t = start("Línea longitud-ángulo");
    point({0, 0, 0});
    EXPECT_TRUE(number(0));
    std::string readout;
    // The cursor is projected onto the direction of 0°: of (7, 3) only the 7 along X counts, and
    // the preview and the final click must agree with this readout.
    ASSERT_TRUE(t->cursorReadout({7, 3, 0}, Plane{}, readout));
    EXPECT_EQ(readout, "L 7 mm   0°");
    ToolPreview& preview = toolPreview();
    // The preview is reached through a reference and may hold earlier drawing, so it is emptied
    // before the polylines are counted.
    clearToolPreview(preview);
    t->drawPreview({7, 3, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    expectNear(preview.polylines[0][1], {7, 0, 0});
    point({7, 3, 0});
    expectSegment(doc(), {0, 0, 0}, {7, 0, 0});
}

TEST_F(LineToolTest, ADirectionWithoutExtentInThePlaneIsIgnored) {
    Tool* t = start("Línea longitud-ángulo");
    point({1, 1, 0});
    // On the start, then straight above it.
    point({1, 1, 0});
    // The offset (0, 0, 5) is parallel to the plane's normal, so it gives no angle within the
    // plane.
    point({1, 1, 5});
    EXPECT_EQ(t->prompt(), "Ángulo en grados desde el eje X (escríbelo o marca la dirección)");
    // The offset (0, 3, 0) gives 90°; the clicked distance of 3 is not used as the length, which
    // is typed next as 2.
    point({1, 4, 0});
    EXPECT_TRUE(number(2));
    expectSegment(doc(), {1, 1, 0}, {1, 3, 0});
}

TEST_F(LineToolTest, TheAngleIsMeasuredInTheStartsWorkPlane) {
    // The front plane: u = X, v = Z.
    Plane front;
    front.u = {1, 0, 0};
    front.v = {0, 0, 1};
    // The normal is u × v, which keeps the axes right-handed.
    front.normal = {0, -1, 0};
    start("Línea longitud-ángulo");
    // The plane is given with the start point only. The typed 90° then turns from u towards v, so
    // the line rises along Z.
    point({0, 0, 0}, front);
    EXPECT_TRUE(number(90));
    EXPECT_TRUE(number(20));
    expectSegment(doc(), {0, 0, 0}, {0, 0, 20});
}

}  // namespace
