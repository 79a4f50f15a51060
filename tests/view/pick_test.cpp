// Picking and window selection in a top view at UI scale 1, where the world
// point (x, y) lies at the pixel (400 + x, 300 − y).

#include "view/pick.h"

#include <gtest/gtest.h>

#include "gfx/recorder.h"
#include "scene_fixtures.h"

namespace {

using namespace scenefix;

struct PickTest : ::testing::Test {
    ScaleOne scale;
    Document doc;
    View view = topView();
    PickTest() { gfx::useRecordingBackend(); }
    ~PickTest() override { gfx::resetRecording(); }
    int32_t add(Object o) { return doc.add(std::move(o))->id; }
};

TEST_F(PickTest, EdgeToleranceIsStrictAtSixPixels) {
    const int32_t id = add(line({-100, 0, 0}, {100, 0, 0}));
    struct Case {
        float offset;
        int32_t expected;
    } cases[] = {{6.0f, -1}, {5.9f, id}, {0.0f, id}, {-5.9f, id}, {-6.0f, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(pickObject(doc, view, {400, 300 + c.offset}, PickKinds::Any), c.expected) << c.offset;
    EXPECT_EQ(pickTolerance(), 6);
    EXPECT_EQ(meshEdgePenalty(), 2);
}

TEST_F(PickTest, CurveAtThreePixelsBeatsMeshEdgeAtTwo) {
    // The box's top edge runs along y = −2 (2 px below the cursor), the
    // curve along y = 3 (3 px above): 2 + 2 > 3.
    const int32_t box = add(boxBetween({-50, -40, 0}, {50, -2, 10}));
    EXPECT_EQ(pickObject(doc, view, {400, 300}, PickKinds::Any), box);
    const int32_t curve = add(line({-100, 3, 0}, {100, 3, 0}));
    EXPECT_EQ(pickObject(doc, view, {400, 300}, PickKinds::Any), curve);
    // Meshes only: the box again.
    EXPECT_EQ(pickObject(doc, view, {400, 300}, PickKinds::Meshes), box);
}

TEST_F(PickTest, EqualDistancesGoToTheEarlierObject) {
    const int32_t first = add(line({-100, 3, 0}, {100, 3, 0}));
    add(line({-100, -3, 0}, {100, -3, 0}));
    EXPECT_EQ(pickObject(doc, view, {400, 300}, PickKinds::Any), first);
}

TEST_F(PickTest, FacesKindsAndLockedLayers) {
    const int32_t box = add(boxBetween({-50, -50, 0}, {50, 50, 10}));
    // Far from every edge, the ray meets the faces.
    EXPECT_EQ(pickObject(doc, view, {400, 300}, PickKinds::Any), box);
    EXPECT_EQ(pickObject(doc, view, {400, 300}, PickKinds::Curves), -1);
    EXPECT_EQ(pickObject(doc, view, {400, 300}, PickKinds::None), -1);
    // A locked layer is shown but never picked.
    doc.layers[0].locked = true;
    EXPECT_EQ(pickObject(doc, view, {400, 300}, PickKinds::Any), -1);
}

TEST_F(PickTest, PerspectiveIgnoresASolidAroundTheEye) {
    View persp = perspectiveView(0.5);
    const Vec3 eye = persp.eye;
    add(boxBetween(eye - Vec3{50, 50, 50}, eye + Vec3{50, 50, 50}));
    EXPECT_EQ(pickObject(doc, persp, {400, 300}, PickKinds::Any), -1);
}

TEST_F(PickTest, WindowNeedsEveryPointAndCrossingOneTouch) {
    const int32_t box = add(boxBetween({-50, -50, 0}, {50, 50, 10}));  // pixels 350…450, 250…350
    std::vector<int32_t> out;
    // Half the box inside: a window does not take it.
    windowSelect(doc, view, {340, 240, 70, 120}, false, PickKinds::Any, out);
    EXPECT_TRUE(out.empty());
    windowSelect(doc, view, {340, 240, 120, 120}, false, PickKinds::Any, out);
    EXPECT_EQ(out, std::vector<int32_t>{box});
    // A thin crossing box over the left edge only, no vertex inside.
    out.clear();
    windowSelect(doc, view, {345, 290, 10, 20}, true, PickKinds::Any, out);
    EXPECT_EQ(out, std::vector<int32_t>{box});
    out.clear();
    windowSelect(doc, view, {345, 290, 10, 20}, true, PickKinds::Curves, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(PickTest, SegmentParameterOfAClosedOutline) {
    Object square = viewfix::curveObject({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, true);
    double param = -1;
    Vec3 point;
    // Near the closing side x = 0, a quarter of the way down from (0, 100).
    ASSERT_TRUE(pickSegment(view, screenOf(view, {1, 75, 0}), square, param, point));
    EXPECT_NEAR(param, 3.25, 1e-6);
    EXPECT_NEAR(point.x, 0, 1e-9);
    EXPECT_NEAR(point.y, 75, 1e-6);
    Object mesh = boxBetween({0, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(pickSegment(view, {400, 300}, mesh, param, point));
}

TEST_F(PickTest, SheetHatchWithAHole) {
    View sheet = topView();
    sheet.isSheet = true;
    Object hatch;
    hatch.annot = AnnotHatch;
    hatch.extras.edit().hatchLoops = {{{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}},
                        {{-30, -30, 0}, {30, -30, 0}, {30, 30, 0}, {-30, 30, 0}}};
    const int32_t id = add(hatch);
    EXPECT_EQ(pickObject(doc, sheet, screenOf(sheet, {60, 0, 0}), PickKinds::Any), id);
    EXPECT_EQ(pickObject(doc, sheet, screenOf(sheet, {0, 0, 0}), PickKinds::Any), -1);
    EXPECT_EQ(pickObject(doc, sheet, screenOf(sheet, {60, 0, 0}), PickKinds::Curves), -1);
}

TEST(PickHelpers, SegmentDistanceAndRectangleTouch) {
    EXPECT_DOUBLE_EQ(screenSegmentDistance({5, 4}, {0, 0}, {10, 0}), 4);
    EXPECT_DOUBLE_EQ(screenSegmentDistance({-3, 4}, {0, 0}, {10, 0}), 5);  // beyond the end
    EXPECT_DOUBLE_EQ(screenSegmentDistance({3, 4}, {0, 0}, {0, 0}), 5);    // a point
    const SelectRect r{0, 0, 10, 10};
    EXPECT_TRUE(segmentTouchesRect({-5, 5}, {15, 5}, r));   // crosses two sides
    EXPECT_TRUE(segmentTouchesRect({10, 10}, {20, 20}, r)); // an end on the corner
    EXPECT_FALSE(segmentTouchesRect({-5, -1}, {15, -1}, r));
    EXPECT_TRUE(segmentInSelectRect({1, 1}, {9, 9}, r, true));
    EXPECT_FALSE(segmentInSelectRect({1, 1}, {19, 9}, r, true));
    // The point of a segment nearest a ray crossing above its middle.
    const Vec3 p = segmentPointNearestRay({0, 0, 0}, {10, 0, 0}, {4, 5, 10}, {0, 0, -1});
    EXPECT_NEAR(p.x, 4, 1e-12);
}

}  // namespace
