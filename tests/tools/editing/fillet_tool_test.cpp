/*
 * Drives the fillet and chamfer tools by clicks on curve segments and typed values. The first
 * click picks a segment and the second applies the corner, after which the tool waits for another
 * pair until Enter. Two segments of one curve change that curve under its own id, while two open
 * curves are replaced by a single new one. Refusals report through the status text and must leave
 * both document and undo stack alone. Radius and distance are shared values that outlive a tool.
 */
#include "tools/editing/fillet_tool.h"

#include "pointer_view_fixtures.h"
#include "tools/common/corner_values.h"

namespace {

class FilletToolTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        // Both values persist between tools, so they are set here and again in TearDown; a test
        // that types another value would otherwise change the geometry expected by the next.
        filletRadius() = 5;
        chamferDistance() = 5;
    }
    void TearDown() override {
        filletRadius() = 5;
        chamferDistance() = 5;
        PointerViewTest::TearDown();
    }
};

// A bulge of zero marks a straight segment. The small threshold keeps rounding residue from
// counting as an arc, and a curve without bulges gives 0.
int arcSegments(const Object& o) {
    int n = 0;
    for (double b : o.bulges) n += std::fabs(b) > 1e-12 ? 1 : 0;
    return n;
}

TEST_F(FilletToolTest, ARectangleCornerKeepsItsIdWithOneArcAndUndoBringsTheCornerBack) {
    const int32_t rect = addCurve({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}}, true, "Rectángulo");
    Tool* t = start("Empalme");
    EXPECT_EQ(t->prompt(), "Radio = 5  ·  clic en el primer tramo  ·  escribe otro valor para cambiarlo (0 = esquina viva)");
    EXPECT_TRUE(t->noSnap());
    clickAt({10, 0, 0});
    EXPECT_EQ(t->prompt(), "Clic en el segundo tramo");
    ToolPreview preview;
    // The cursor is at the origin, but the marker stays on the segment picked first.
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.markers.size(), 1u);
    expectNear(preview.markers[0], {10, 0, 0}, 1e-6);
    // The two sides share the corner (20, 0). With radius 5 the arc touches them 5 away from it,
    // at (15, 0) and (20, 5).
    clickAt({20, 5, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *doc().objects[0];
    EXPECT_EQ(o.id, rect);
    EXPECT_TRUE(o.closed);
    EXPECT_EQ(o.prim, PrimBulgePolyline);
    EXPECT_EQ(arcSegments(o), 1);
    // The arc runs from (15, 0) to (20, 5) about (15, 5).
    for (const Vec3& p : o.points)
        if (p.x > 15 + 1e-9 && p.y < 5 - 1e-9) {
            // The margins leave out the two touching points. Had the sharp corner (20, 0)
            // survived, it would fail here, being about 7.07 from the centre.
            EXPECT_NEAR(vecDistance(p, {15, 5, 0}), 5, 1e-6);
        }
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    // The tool waits for the next corner.
    EXPECT_FALSE(t->finished);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(t->prompt().rfind("Radio = 5", 0), 0u);
    undo();
    ASSERT_EQ(doc().objects.size(), 1u);
    EXPECT_EQ(doc().objects[0]->points.size(), 4u);
    EXPECT_EQ(doc().objects[0]->prim, PrimNone);
}

TEST_F(FilletToolTest, RefusalsOfThePlanarWayChangeNothing) {
    addCurve({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false);
    const int32_t closed = addCurve({{30, 0, 0}, {40, 0, 0}, {40, 10, 0}}, true);
    Tool* t = start("Empalme");
    // No curve under the pointer.
    clickAt({5, 5, 0});
    EXPECT_EQ(statusText(), "Haz clic sobre una curva.");
    // Both clicks fall on the one segment from (0, 0) to (10, 0), which has no corner with itself.
    clickAt({3, 0, 0});
    clickAt({7, 0, 0});
    EXPECT_EQ(statusText(), "Elige dos tramos distintos.");
    clickAt({5, 0, 0});
    // This point is on the closed triangle, while the click before it was on the open curve.
    clickAt({40, 5, 0});
    EXPECT_EQ(statusText(), "Entre dos curvas distintas, las dos tienen que ser abiertas.");
    EXPECT_TRUE(activeSpace().undoStack.empty());
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(doc().find(closed)->points.size(), 3u);
    EXPECT_FALSE(t->finished);
}

TEST_F(FilletToolTest, ASharpCornerJoinsTwoLinesIntoANewCurveWithTheFirstOnesLayerAndColour) {
    for (const char* name : {"Empalme", "Chaflán"}) {
        SCOPED_TRACE(name);
        resetSpaces(Document{});
        // Taken after the reset, so that the reference is to the fresh document of this round.
        Document& d = activeDocument();
        d.layers.push_back(Layer{});
        d.currentLayer = 1;
        Object first = newCurveObject({{0, 0, 0}, {8, 0, 0}}, false, "Línea", activeDocument().currentLayer);
        first.hasColor = true;
        first.color = {10, 200, 30};
        const int32_t a = d.add(std::move(first))->id;
        // The second line goes on layer 0, so the layer of the result tells which line it was
        // taken from.
        d.currentLayer = 0;
        const int32_t b = addCurve({{10, 2, 0}, {10, 10, 0}}, false, "Línea");
        Tool* t = start(name);
        // With the value 0 the lines are only carried to where they meet: the first grows from x =
        // 8 to 10 and the second from y = 2 down to 0, giving the corner (10, 0).
        EXPECT_TRUE(number(0));
        clickAt({4, 0, 0});
        clickAt({10, 6, 0});
        ASSERT_EQ(d.objects.size(), 1u);
        const Object& o = *d.objects[0];
        EXPECT_GT(o.id, b);
        EXPECT_FALSE(d.find(a));
        EXPECT_EQ(o.layer, 1);
        EXPECT_TRUE(o.hasColor);
        EXPECT_EQ(o.color.g, 200);
        ASSERT_EQ(o.points.size(), 3u);
        expectNear(o.points[0], {0, 0, 0});
        expectNear(o.points[1], {10, 0, 0});
        expectNear(o.points[2], {10, 10, 0});
        t->onEnter();
        EXPECT_TRUE(t->finished);
    }
}

TEST_F(FilletToolTest, TheValueLastsForTheRunAndEachToolHasItsOwn) {
    Tool* t = start("Empalme");
    EXPECT_TRUE(number(2.5));
    // The separator is part of the text compared, so a longer number such as 2.55 would not pass.
    EXPECT_EQ(t->prompt().rfind("Radio = 2.5  ·  ", 0), 0u);
    cancelTool();
    t = start("Empalme");
    EXPECT_EQ(t->prompt().rfind("Radio = 2.5  ·  ", 0), 0u);
    t = start("Chaflán");
    EXPECT_EQ(t->prompt().rfind("Distancia = 5  ·  ", 0), 0u);
    // A negative value counts by its size.
    EXPECT_TRUE(number(-3));
    EXPECT_DOUBLE_EQ(chamferDistance(), 3);
}

TEST_F(FilletToolTest, LinesInSpaceAreFilletedInTheirCommonPlaneUnlessTheyNeverMeet) {
    // Two sloping lines meeting at (10, 0, 10), in no plane of their own.
    addCurve({{0, 0, 0}, {10, 0, 10}}, false, "Línea");
    addCurve({{10, 0, 10}, {10, 10, 20}}, false, "Línea");
    start("Empalme");
    clickAt({5, 0, 5});
    clickAt({10, 5, 15});
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *doc().objects[0];
    // The directions (1, 0, 1) and (0, 1, 1) have the cross product (−1, −1, 1), the normal used
    // below.
    EXPECT_EQ(arcSegments(o), 1);
    // Every point lies in the plane of the two lines: normal (−1, −1, 1).
    for (const Vec3& p : o.points) EXPECT_NEAR(vecDot(p - Vec3{10, 0, 10}, Vec3{-1, -1, 1}), 0, 1e-6);

    // Horizontal lines at different heights, crossing in plan.
    resetSpaces(Document{});
    addCurve({{0, 0, 0}, {20, 0, 0}}, false, "Línea");
    // In plan the lines cross at (10, 0), but one is at height 0 and the other at 3, so no plane
    // holds both.
    addCurve({{10, -5, 3}, {10, 8, 3}}, false, "Línea");
    start("Empalme");
    clickAt({4, 0, 0});
    clickAt({10, 6, 3});
    EXPECT_EQ(statusText(), "Los dos tramos son paralelos o no están en el mismo plano.");
    EXPECT_EQ(doc().objects.size(), 2u);
}

TEST_F(FilletToolTest, ACurveInSpaceGetsTheArcPointsAndStaysAPlainCurveUnderItsId) {
    // Not coplanar: the last segment rises.
    const int32_t id = addCurve({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {20, 10, 10}}, false);
    start("Empalme");
    clickAt({10, 0, 0});
    clickAt({20, 5, 0});
    const Object& o = *doc().find(id);
    EXPECT_EQ(o.prim, PrimNone);
    EXPECT_FALSE(o.closed);
    // Replacing the corner by its two touching points alone would give 4 − 1 + 2 = 5 points; more
    // than that means there are arc points between them.
    ASSERT_GT(o.points.size(), 5u);
    expectNear(o.points.front(), {0, 0, 0});
    expectNear(o.points[1], {15, 0, 0}, 1e-9);
    expectNear(o.points[o.points.size() - 3], {20, 5, 0}, 1e-9);
    // The last two points are the untouched end of the curve, so the loop stops at (20, 5), the
    // end of the arc.
    for (size_t i = 1; i + 2 < o.points.size(); ++i) EXPECT_NEAR(vecDistance(o.points[i], {15, 5, 0}), 5, 1e-9);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(FilletToolTest, AFreeCurveInSpaceBecomesAPlainCurveSoTheEditSurvivesRecomputation) {
    Object curve = newCurveObject({}, false, "Curva", activeDocument().currentLayer);
    curve.prim = PrimFreeCurve;
    curve.controlPoints = std::vector<Vec3>{{0, 0, 0}, {20, 0, 6}, {20, 10, 12}, {0, 10, 18}};
    // The points are derived from the control points. If the edited curve stayed a free curve, the
    // next evaluation would overwrite the edit with points worked out from them again.
    curve.tessellate();
    const int32_t id = activeDocument().add(std::move(curve))->id;
    // A copy, because the tool changes the curve's own points. The size check that follows makes
    // indices 10 to 12 valid.
    const std::vector<Vec3> before = doc().find(id)->points;
    ASSERT_GT(before.size(), 20u);
    // Neighbouring segments 10 and 11 meet at point 11; the value 0 keeps
    // that corner as it is.
    start("Empalme");
    EXPECT_TRUE(number(0));
    clickAt((before[10] + before[11]) * 0.5);
    clickAt((before[11] + before[12]) * 0.5);
    const Object& o = *doc().find(id);
    EXPECT_EQ(o.prim, PrimNone);
    EXPECT_TRUE(o.controlPoints.empty());
    EXPECT_EQ(o.points.size(), before.size());
    // Evaluated again (as recomputation does), it keeps its points.
    Object again = o;
    again.tessellate();
    EXPECT_EQ(again.points.size(), before.size());
}

}  // namespace
