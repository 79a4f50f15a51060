/*
 * Clicks on curves with the trim and split tools and checks what is left, under which ids, and
 * which clicks are refused with a status message. Trimming takes away the stretch under the
 * pointer between its crossings with other curves; a single remaining piece keeps the id, two
 * pieces are new objects. Splitting takes nothing away and puts new objects in the curve's place.
 * Either tool goes on after a click, so a test can chain several on one start.
 */
#include "tools/editing/split_tool.h"
#include "tools/editing/trim_tool.h"

#include "pointer_view_fixtures.h"

namespace {

using TrimToolTest = PointerViewTest;
using SplitToolTest = PointerViewTest;

// A circle primitive about (cx, cy, 0).
int32_t addCircle(double cx, double cy, double r) {
    Object c = newCurveObject({}, true, "Círculo", activeDocument().currentLayer);
    c.prim = PrimCircle;
    Plane frame;
    frame.origin = {cx, cy, 0};
    c.frame = frame;
    c.p0 = r;
    // The points come from prim, frame and p0, so this has to follow them and precede the add.
    c.tessellate();
    return activeDocument().add(std::move(c))->id;
}

TEST_F(TrimToolTest, ALineCrossedOnceLosesTheClickedSideAndKeepsItsId) {
    const int32_t line = addCurve({{0, 0, 0}, {20, 0, 0}}, false, "Línea");
    addCurve({{10, -5, 0}, {10, 5, 0}}, false, "Línea");
    Tool* t = start("Recortar");
    EXPECT_TRUE(t->noSnap());
    // The crossing is at x = 10, so a click at x = 4 removes 0 to 10 and leaves 10 to 20.
    clickAt({4, 0, 0});
    EXPECT_EQ(statusText(), "");
    const auto kept = doc().find(line);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->points.size(), 2u);
    expectNear(kept->points[0], {10, 0, 0});
    expectNear(kept->points[1], {20, 0, 0});
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_FALSE(t->finished);
    // Nothing under the pointer, then a curve no other curve bounds.
    clickAt({4, 3, 0});
    EXPECT_EQ(statusText(), "Haz clic sobre una curva.");
    // The remaining line only touches the other at its own end, x = 10. No crossing bounds the
    // stretch, and trimming it would remove the whole curve, so it is refused.
    clickAt({15, 0, 0});
    EXPECT_EQ(statusText(), "Ese tramo no está limitado por otras curvas.");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    t->onEnter();
    EXPECT_TRUE(t->finished);
}

TEST_F(TrimToolTest, ALineCrossedTwiceGivesTwoNewCurvesWithItsLayerAndColour) {
    Document& d = activeDocument();
    // The line below refers to layer 1, which has to exist first.
    d.layers.push_back(Layer{});
    Object line = newCurveObject({{0, 0, 0}, {20, 0, 0}}, false, "Línea", activeDocument().currentLayer);
    line.layer = 1;
    line.hasColor = true;
    line.color = {1, 2, 3};
    const int32_t id = d.add(std::move(line))->id;
    addCurve({{5, -5, 0}, {5, 5, 0}}, false, "Línea");
    addCurve({{15, -5, 0}, {15, 5, 0}}, false, "Línea");
    start("Recortar");
    clickAt({10, 0, 0});
    EXPECT_FALSE(d.find(id));
    ASSERT_EQ(d.objects.size(), 4u);
    // The original is gone, so the two cutting lines hold places 0 and 1 and the new pieces
    // follow. Cut at 5 and 15, they run from 0 to 5 and from 15 to 20, each 5 long.
    for (size_t i : {2u, 3u}) {
        const Object& piece = *d.objects[i];
        EXPECT_EQ(piece.layer, 1);
        EXPECT_TRUE(piece.hasColor);
        EXPECT_EQ(piece.color.b, 3);
        EXPECT_NEAR(vecDistance(piece.points.front(), piece.points.back()), 5, 1e-9);
    }
}

TEST_F(TrimToolTest, ACircleNeedsTwoCutsAndHiddenCurvesDoNotCut) {
    // The point of the circle about (10, 5) of radius 4 at an angle in
    // degrees.
    auto at = [](double degrees) {
        const double a = degrees * 3.141592653589793 / 180;
        return Vec3{10 + 4 * std::cos(a), 5 + 4 * std::sin(a), 0};
    };
    const int32_t circle = addCircle(10, 5, 4);
    // From below to the centre: it crosses the circle once, at 270°.
    addCurve({{10, -5, 0}, {10, 5, 0}}, false, "Línea");
    start("Recortar");
    clickAt(at(225));
    EXPECT_EQ(statusText(), "Ese tramo no está limitado por otras curvas.");
    // From the left to the centre, crossing at 180°, but hidden.
    Document& d = activeDocument();
    const int32_t across = addCurve({{0, 5, 0}, {10, 5, 0}}, false, "Línea");
    d.setObjectHidden(across, true);
    // The same message is expected again, so it is cleared to prove that the second click sets it.
    setStatus("");
    clickAt(at(225));
    EXPECT_EQ(statusText(), "Ese tramo no está limitado por otras curvas.");
    EXPECT_TRUE(activeSpace().undoStack.empty());
    // On a locked layer it cuts.
    d.setObjectHidden(across, false);
    d.layers.push_back(Layer{});
    d.layers.back().locked = true;
    Object locked = *d.find(across);
    locked.layer = 1;
    d.replace(across, locked);
    clickAt(at(225));
    // The quarter from 180° to 270° went; three quarters stay, open, under
    // the circle's id.
    const auto left = d.find(circle);
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->closed);
    EXPECT_EQ(left->name, "Arco");
    for (const Vec3& p : left->points) {
        EXPECT_NEAR(vecDistance(p, {10, 5, 0}), 4, 1e-6);
        // Inside the removed quarter both coordinates are below the centre's. The margin keeps the
        // arc's own ends out: at 180° the point is (6, 5), whose y is not below 5.
        EXPECT_FALSE(p.x < 10 - 1e-6 && p.y < 5 - 1e-6);
    }
    // The arc runs anticlockwise from 270° through 0° and 90° to 180°, so its first point is the
    // lower one.
    expectNear(left->points.front(), at(270), 1e-6);
    expectNear(left->points.back(), at(180), 1e-6);
}

TEST_F(SplitToolTest, AMidpointGivesTwoEqualLinesAndAnEndIsRefused) {
    const int32_t line = addCurve({{0, 0, 0}, {20, 0, 0}}, false, "Línea");
    Tool* t = start("Partir");
    EXPECT_FALSE(t->noSnap());
    clickAt({10, 0, 0});
    EXPECT_EQ(statusText(), "Curva partida.");
    EXPECT_FALSE(doc().find(line));
    ASSERT_EQ(doc().objects.size(), 2u);
    for (const auto& piece : doc().objects) {
        EXPECT_EQ(piece->name, "Línea");
        EXPECT_NEAR(vecDistance(piece->points.front(), piece->points.back()), 10, 1e-9);
    }
    // The end of an open curve.
    const int32_t right = doc().objects[1]->id;
    clickAt({20, 0, 0});
    EXPECT_EQ(statusText(), "No se puede partir por un extremo.");
    // The refused click leaves the right half in place under its id and adds no undo entry to the
    // one from the cut.
    EXPECT_TRUE(doc().find(right));
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(SplitToolTest, ASnappedPointCutsWhereItShowsOnTheCurveWhereverThePointerIs) {
    addCurve({{0, 0, 0}, {20, 0, 0}}, false, "Línea");
    start("Partir");
    // The pointer over x = 15; the point given (snapped, or typed) two
    // pixels off the line at x = 5: the cut is there.
    pointAt({15, 0, 0});
    activeTool()->onPoint({5, 0.2, 0}, Plane{});
    ASSERT_EQ(doc().objects.size(), 2u);
    // The cut falls on the nearest place of the line, so the 0.2 in y is dropped; a cut at the
    // pointer would have ended this piece at x = 15.
    expectNear(doc().objects[0]->points.back(), {5, 0, 0}, 1e-6);
    // A point off every curve is refused, wherever the pointer rests.
    pointAt({10, 0, 0});
    // The pointer rests on the piece from 5 to 20 and would hit it, but the given point is 7 away
    // from the line, and that point decides.
    activeTool()->onPoint({14, 7, 0}, Plane{});
    EXPECT_EQ(statusText(), "Haz clic sobre una curva.");
    EXPECT_EQ(doc().objects.size(), 2u);
}

TEST_F(SplitToolTest, ASplitCircleIsOneOpenCurveWithANewIdFromTheClickedPoint) {
    const int32_t circle = addCircle(10, 5, 4);
    start("Partir");
    clickAt({14, 5, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *doc().objects[0];
    // Unlike a trimmed circle, which keeps its id, a split one is replaced even though a single
    // curve results.
    EXPECT_NE(o.id, circle);
    EXPECT_FALSE(o.closed);
    expectNear(o.points.front(), {14, 5, 0}, 1e-6);
    // Both ends lie on the clicked point, so the curve still goes all the way round; only the
    // closed flag tells it from a full circle.
    expectNear(o.points.back(), {14, 5, 0}, 1e-6);
}

TEST_F(SplitToolTest, ACurveInSpaceIsSplitIntoPlainCurves) {
    addCurve({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {20, 10, 10}}, false);
    start("Partir");
    clickAt({20, 5, 0});
    ASSERT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(doc().objects[0]->name, "Curva");
    expectNear(doc().objects[0]->points.back(), {20, 5, 0}, 1e-6);
    expectNear(doc().objects[1]->points.front(), {20, 5, 0}, 1e-6);
    // The cut falls in the middle of the second segment, so this piece has the cut point, (20, 10,
    // 0) and (20, 10, 10), and still climbs out of the plane.
    EXPECT_EQ(doc().objects[1]->points.size(), 3u);
}

}  // namespace
