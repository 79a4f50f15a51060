// Object snaps and alignment tracking in a top view at UI scale 1 (the
// world point (x, y) at the pixel (400 + x, 300 − y), grid step 10).

#include "view/snap.h"

#include <gtest/gtest.h>

#include <utility>

#include "gfx/recorder.h"
#include "model/model_hash.h"
#include "view/pick.h"
#include "view/render_cache.h"
#include "scene_fixtures.h"
#include "sheets/viewport_projection.h"

namespace {

using namespace scenefix;

struct SnapTest : ::testing::Test {
    ScaleOne scale;
    Document doc;
    View view = topView();
    BaseTool tool;
    SnapContext ctx;
    Vec3 point;
    Plane plane;
    char kind = 0;

    SnapTest() {
        gfx::useRecordingBackend();
        snapSettings() = SnapSettings{};
        clearTrackedPoints();
        ctx.doc = &doc;
    }
    ~SnapTest() override {
        gfx::resetRecording();
        snapSettings() = SnapSettings{};
        clearTrackedPoints();
    }
    bool snap(gfx::Vec2 cursor) { return findSnap(ctx, view, cursor, point, plane, kind); }
    bool snapAt(Vec3 world, float dx = 0, float dy = 0) {
        gfx::Vec2 s = screenOf(view, world);
        return snap({s.x + dx, s.y + dy});
    }
};

void expectPoint(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
    EXPECT_NEAR(got.z, want.z, 1e-6);
}

// A drawing of many single lines (a DXF of tiny LINEs) is snapped to and
// picked without a render record for any of them: each would cost more
// than the line itself. The lines lie 10 apart, (x, 0)–(x + 6, 8) for x =
// 0, 10, …, 990, seen at 4 pixels a unit: one of 10 has its midpoint at
// (x + 3, 4), its ends at (x, 0) and (x + 6, 8), and its point a quarter
// along at (x + 1.5, 2).
TEST_F(SnapTest, ADrawingOfSingleLinesSnapsAndPicksWithoutARecordForAny) {
    view = topView(4);
    std::vector<int32_t> ids;
    for (int i = 0; i < 100; ++i) ids.push_back(doc.add(line({10.0 * i, 0, 0}, {10.0 * i + 6, 8, 0}))->id);
    ASSERT_TRUE(snapAt({33, 4, 0}, 2, 1));
    EXPECT_EQ(kind, 'm');
    expectPoint(point, {33, 4, 0});
    ASSERT_TRUE(snapAt({56, 8, 0}, -2, 2));
    EXPECT_EQ(kind, 'e');
    expectPoint(point, {56, 8, 0});
    snapSettings().snapEnd = snapSettings().snapMid = false;
    snapSettings().snapNear = true;
    ASSERT_TRUE(snapAt({71.5, 2, 0}));
    EXPECT_EQ(kind, 'n');
    expectPoint(point, {71.5, 2, 0});
    EXPECT_EQ(pickObject(doc, view, screenOf(view, {43, 4, 0}), PickKinds::Any), ids[4]);
    EXPECT_EQ(renderCacheSize(), 0u);
}

TEST_F(SnapTest, EndPointAtExactlyTenPixelsIsNotTaken) {
    doc.add(line({13, 7, 0}, {13, 100, 0}));
    // (13, 7) is 10 px from the cursor pixel of (7, −1): 6 right, 8 down.
    ASSERT_TRUE(snapAt({7, -1, 0}));
    EXPECT_EQ(kind, 0);
    expectPoint(point, {10, 0, 0});  // the grid instead
    ASSERT_TRUE(snapAt({7, -1, 0}, 0.5f, 0));
    EXPECT_EQ(kind, 'e');
    expectPoint(point, {13, 7, 0});
    EXPECT_STREQ(snapKindName(kind), "Fin");
}

TEST_F(SnapTest, FifthTrackedPointEvictsTheFirstAndRepeatsAreKeptOnce) {
    ctx.tool = &tool;
    for (double x : {0.0, 100.0, 200.0}) doc.add(line({x, 150, 0}, {x + 50, 150, 0}));
    const Vec3 ends[5] = {{0, 150, 0}, {50, 150, 0}, {100, 150, 0}, {150, 150, 0}, {200, 150, 0}};
    snapAt(ends[0]);
    snapAt(ends[0]);
    EXPECT_EQ(trackedPoints().size(), 1u);
    for (int i = 1; i < 5; ++i) {
        ASSERT_TRUE(snapAt(ends[i]));
        EXPECT_EQ(kind, 'e');
    }
    ASSERT_EQ(trackedPoints().size(), kMaxTrackedPoints);
    expectPoint(trackedPoints().front(), ends[1]);
    expectPoint(trackedPoints().back(), ends[4]);
    // Without a tool nothing is tracked.
    clearTrackedPoints();
    ctx.tool = nullptr;
    snapAt(ends[0]);
    EXPECT_TRUE(trackedPoints().empty());
}

TEST_F(SnapTest, PerspectiveRayMeetingThePlaneBehindTheEyeIsRefused) {
    view = perspectiveView(0.05);  // the top of the pane looks above the horizon
    ASSERT_LT(view.eye.z, 100);
    ASSERT_GT(view.eye.z, 0);
    EXPECT_FALSE(snap({400, 5}));
    EXPECT_TRUE(snap({400, 595}));  // below the horizon: in front
    // A tool that asks for no snapping still gets a point on the ray.
    ctx.tool = &tool;
    tool.skipSnaps = true;
    ASSERT_TRUE(snap({400, 5}));
    Vec3 o, d;
    screenRay(view, {400, 5}, o, d);
    expectPoint(point, o + d * view.distance);
}

TEST_F(SnapTest, ShiftInvertsTheOrthogonalLock) {
    ctx.tool = &tool;
    tool.hasBase = true;
    struct Case {
        bool ortho, shift;
        Vec3 expected;
    } cases[] = {
        {false, false, {30, 10, 0}},
        {false, true, {30, 0, 0}},
        {true, false, {30, 0, 0}},
        {true, true, {30, 10, 0}},
    };
    for (const Case& c : cases) {
        snapSettings().ortho = c.ortho;
        ctx.shiftHeld = c.shift;
        ASSERT_TRUE(snapAt({30, 10, 0}));
        expectPoint(point, c.expected);
        EXPECT_EQ(kind, 0);
    }
}

TEST_F(SnapTest, TwoAlignmentsGiveTheirCrossingWithTwoGuides) {
    ctx.tool = &tool;
    snapSettings().gridSnap = false;
    trackedPoints() = {{50, 0, 0}, {0, 80, 0}};
    // 2 px from the vertical through (50, 0), 3 px from the horizontal
    // through (0, 80).
    ASSERT_TRUE(snapAt({52, 83, 0}));
    EXPECT_EQ(kind, 'g');
    expectPoint(point, {50, 80, 0});
    ASSERT_EQ(alignmentGuides().count, 2);
    expectPoint(alignmentGuides().points[0], {0, 80, 0});  // along u first
    expectPoint(alignmentGuides().points[1], {50, 0, 0});
    // Far from both lines: no alignment, and the guides are cleared.
    ASSERT_TRUE(snapAt({30, 30, 0}));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(alignmentGuides().count, 0);
}

TEST_F(SnapTest, IntersectionAndItsLimits) {
    // Without the ends and midpoints (the midpoint of the first line is the
    // crossing itself).
    snapSettings().snapEnd = snapSettings().snapMid = false;
    doc.add(line({-100, 0, 0}, {100, 0, 0}));
    doc.add(line({0, -100, 0}, {0, 100, 0}));
    ASSERT_TRUE(snapAt({3, 4, 0}));
    EXPECT_EQ(kind, 'i');
    expectPoint(point, {0, 0, 0});
    // Consecutive segments of one polyline never count as a crossing.
    Document other;
    ctx.doc = &other;
    other.add(viewfix::curveObject({{-100, 0, 0}, {0, 0, 0}, {0, 100, 0}}));
    ASSERT_TRUE(snapAt({3, 4, 0}));
    EXPECT_NE(kind, 'i');
}

TEST_F(SnapTest, PerpendicularAndTangentNeedABasePoint) {
    doc.add(circle(50));
    snapSettings().snapEnd = snapSettings().snapMid = snapSettings().snapCentre = false;
    ctx.tool = &tool;
    // Without a base point, near the circle: no perpendicular or tangent.
    ASSERT_TRUE(snapAt({50, 3, 0}));
    EXPECT_EQ(kind, 0);
    // From (100, 0) the tangent points lie at 60° on the circle.
    tool.hasBase = true;
    tool.base = {100, 0, 0};
    const Vec3 tangent{25, 25 * std::sqrt(3.0), 0};
    ASSERT_TRUE(snapAt(tangent, 2, 1));
    EXPECT_EQ(kind, 't');
    expectPoint(point, tangent);
    // The nearest point of the circle seen from the base: perpendicular.
    ASSERT_TRUE(snapAt({50, 0, 0}, 1, 4));
    EXPECT_EQ(kind, 'P');
    expectPoint(point, {50, 0, 0});
    // A base point inside the circle gives no tangents.
    tool.base = {10, 0, 0};
    ASSERT_TRUE(snapAt(tangent, 2, 1));
    EXPECT_NE(kind, 't');
}

// The passes over the whole drawing a hover or a selection runs (snaps with
// a base point, picking, window selection, the render records, the model's
// change hash) read a circle's or an arc's points without keeping them in
// the object: a drawing of many circles stays as small as it was read.
TEST_F(SnapTest, PassesOverTheDrawingKeepNoCirclePoints) {
    // A curve of the given kind about the origin, its points made when read.
    auto addCurve = [&](int prim, double p0, double p1, double p2) {
        Object o;
        o.prim = prim;
        o.p0 = p0;
        o.p1 = p1;
        o.p2 = p2;
        o.tessellate();
        o.recompute();
        doc.add(std::move(o));
    };
    doc.add(circle(50));
    addCurve(PrimArc, 20, 0, 3);
    addCurve(PrimEllipse, 30, 10, 0);
    snapSettings().snapEnd = snapSettings().snapMid = snapSettings().snapCentre = false;
    ctx.tool = &tool;
    tool.hasBase = true;
    tool.base = {100, 0, 0};
    // The snap from the base still finds the circle's perpendicular point.
    ASSERT_TRUE(snapAt({50, 0, 0}, 1, 4));
    EXPECT_EQ(kind, 'P');
    expectPoint(point, {50, 0, 0});
    for (Vec3 at : {Vec3{20, 0, 0}, Vec3{0, 10, 0}, Vec3{-30, 0, 0}}) snapAt(at, 1, 1);
    EXPECT_NE(pickObject(doc, view, screenOf(view, {0, 50, 0}), PickKinds::Any), 0);
    std::vector<int32_t> picked;
    windowSelect(doc, view, SelectRect{300, 200, 200, 200}, true, PickKinds::Any, picked);
    EXPECT_EQ(picked.size(), 3u);
    for (const auto& o : doc.objects) {
        std::vector<SnapPoint> snaps;
        buildSnapPoints(*o, snaps);
        std::vector<float> lines, silhouettes;
        buildEdgeLines(*o, lines, silhouettes);
        EXPECT_GE(lines.size(), 6u * 16u);
        cachedMesh(o);
    }
    modelChangeHash(doc);
    for (const auto& o : doc.objects) {
        SCOPED_TRACE(o->prim);
        EXPECT_TRUE(o->points.madeOnDemand());
        EXPECT_FALSE(o->points.kept());
    }
}

TEST_F(SnapTest, AxisFromCtrlAndNoSnapTools) {
    ctx.tool = &tool;
    tool.hasBase = true;
    tool.base = {0, 0, 0};
    snapSettings().tracking = false;
    // Ctrl: along the plane's normal through the base point. A top view
    // looks along the axis, so the nearest point of the axis is the base.
    ctx.ctrlHeld = true;
    ASSERT_TRUE(snapAt({37, 12, 0}));
    expectPoint(point, {0, 0, 0});
    // The typed angle lock wins over nothing, and the grid rounds along it.
    ctx.ctrlHeld = false;
    ctx.angleLock = true;
    ctx.angleLockDir = {1, 0, 0};
    ASSERT_TRUE(snapAt({37, 12, 0}));
    expectPoint(point, {40, 0, 0});
    tool.skipSnaps = true;
    ASSERT_TRUE(snapAt({37, 12, 0}));
    expectPoint(point, {40, 0, 0});
}

TEST_F(SnapTest, SheetViewSnapsToTheLinesOfAViewportWindow) {
    Document model;
    model.add(boxBetween({0, 0, 0}, {30, 20, 10}));
    Object window;
    window.annot = AnnotViewport;
    window.points = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    window.closed = true;
    window.extras.edit().vp.edit().kind = 0;  // plan
    window.extras.edit().vp.edit().scale = 1;
    doc.holdsSheets = true;
    doc.add(window);
    view.isSheet = true;
    const ViewportDrawing* drawing = projectViewport(*doc.objects[0], model, 1, true);
    ASSERT_TRUE(drawing && !drawing->lineSets.empty() && !drawing->lineSets[0].polylines.empty());
    const Vec3 corner = drawing->lineSets[0].polylines[0].points[0];
    // Without the displayed model there is nothing to snap to.
    ASSERT_TRUE(snapAt(corner, 1, 1));
    EXPECT_NE(kind, 'e');
    ctx.visibleModel = &model;
    ASSERT_TRUE(snapAt(corner, 1, 1));
    EXPECT_EQ(kind, 'e');
    expectPoint(point, corner);
    clearViewportCache();
}

TEST(SnapKinds, Names) {
    const std::pair<char, const char*> names[] = {
        {'e', "Fin"},        {'m', "Medio"},         {'c', "Centro"},        {'q', "Cuadrante"},
        {'v', "Vértice"},    {'p', "Punto"},         {'i', "Intersección"},  {'P', "Perpendicular"},
        {'t', "Tangente"},   {'n', "Cerca"},         {'g', "Alineación"},    {'x', ""},
    };
    for (const auto& [k, name] : names) EXPECT_STREQ(snapKindName(k), name) << k;
}

}  // namespace
