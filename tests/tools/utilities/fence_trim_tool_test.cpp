#include "tools/utilities/fence_trim_tool.h"

#include "../real_tools_fixtures.h"

namespace {

class FenceTrimToolTest : public ToolsTest {
protected:
    static int32_t addLine(Vec3 a, Vec3 b, int layer = 0) {
        Object o = newCurveObject({a, b}, false, "Línea", activeDocument().currentLayer);
        o.layer = layer;
        return activeDocument().add(std::move(o))->id;
    }
    static int addLayer(bool locked) {
        Document& d = activeDocument();
        d.layers.push_back(Layer{});
        d.layers.back().name = "Capa " + std::to_string(d.layers.size());
        d.layers.back().locked = locked;
        return int(d.layers.size()) - 1;
    }
    static void fence(std::vector<Vec3> points) {
        for (const Vec3& p : points) point(p);
    }
    // Enter, and the finished tool dropped as the frame loop does.
    static void enter() {
        if (Tool* t = activeTool()) t->onEnter();
        dropFinishedTool();
    }
    static std::shared_ptr<const Object> named(const std::string& name, size_t nth = 0) {
        for (const auto& o : doc().objects)
            if (o->name == name && nth-- == 0) return o;
        return nullptr;
    }
};

TEST_F(FenceTrimToolTest, AMiddleSpanGoesAndTheTwoPartsKeepTheLinesLook) {
    const int layer = addLayer(false);
    Object line = newCurveObject({{0, 0, 0}, {100, 0, 0}}, false, "Línea", activeDocument().currentLayer);
    line.layer = layer;
    line.hasColor = true;
    line.color = Color3{10, 120, 230};
    line.lineWeight = 0.5;
    line.lineType = 2;
    line.groupId = activeDocument().addGroup("G", false);
    const int32_t id = activeDocument().add(line)->id;
    // Two bounds, one of them on a locked layer: locked curves still cut.
    addLine({30, -10, 0}, {30, 10, 0});
    addLine({70, -10, 0}, {70, 10, 0}, addLayer(true));
    Tool* t = start("Recortar con cerca");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    EXPECT_EQ(t->prompt(), "Primer punto de la cerca (línea que cruza los tramos que sobran)");
    Vec3 base;
    EXPECT_FALSE(t->basePoint(base));
    point({50, -5, 0});
    EXPECT_EQ(t->prompt(), "Siguiente punto de la cerca  ·  Intro para recortar  ·  Esc para cancelar");
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {50, -5, 0});

    // With the pointer as the next point the middle span shows in the
    // warning colour, with a marker on it.
    clearToolPreview(toolPreview());
    t->drawPreview({50, 5, 0}, Plane{}, toolPreview());
    const ToolPreview& p = toolPreview();
    ASSERT_EQ(p.polylines.size(), 2u);
    EXPECT_EQ(p.polylines[0].size(), 2u);
    EXPECT_EQ(p.closedFlags[0], 0);
    EXPECT_TRUE(p.warnFlags.empty() || p.warnFlags[0] == 0);
    ASSERT_EQ(p.polylines[1].size(), 2u);
    expectNear(p.polylines[1][0], {30, 0, 0});
    expectNear(p.polylines[1][1], {70, 0, 0});
    ASSERT_EQ(p.warnFlags.size(), 2u);
    EXPECT_EQ(p.warnFlags[1], 1);
    ASSERT_EQ(p.markers.size(), 1u);
    expectNear(p.markers[0], {70, 0, 0});
    EXPECT_EQ(doc().objects.size(), 3u);

    point({50, 5, 0});
    enter();
    EXPECT_EQ(statusText(), "Recortada 1 curva.");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(doc().find(id), nullptr);
    ASSERT_EQ(doc().objects.size(), 4u);
    const Object& left = *doc().objects[2];
    const Object& right = *doc().objects[3];
    ASSERT_EQ(left.points.size(), 2u);
    ASSERT_EQ(right.points.size(), 2u);
    expectNear(left.points[0], {0, 0, 0});
    expectNear(left.points[1], {30, 0, 0});
    expectNear(right.points[0], {70, 0, 0});
    expectNear(right.points[1], {100, 0, 0});
    for (const Object* o : {&left, &right}) {
        EXPECT_EQ(o->name, "Línea");
        EXPECT_EQ(o->layer, layer);
        EXPECT_TRUE(o->hasColor);
        EXPECT_EQ(o->color.b, 230);
        EXPECT_EQ(o->lineWeight, 0.5);
        EXPECT_EQ(o->lineType, 2);
        EXPECT_EQ(o->groupId, line.groupId);
    }
}

TEST_F(FenceTrimToolTest, ADanglingEndGoesAndThePartLeftKeepsTheId) {
    const int32_t id = addLine({0, 0, 0}, {100, 0, 0});
    addLine({30, -10, 0}, {30, 10, 0});
    start("Recortar con cerca");
    fence({{60, -5, 0}, {60, 5, 0}});
    enter();
    EXPECT_EQ(statusText(), "Recortada 1 curva.");
    ASSERT_EQ(doc().objects.size(), 2u);
    const auto kept = doc().find(id);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->points.size(), 2u);
    expectNear(kept->points[0], {0, 0, 0});
    expectNear(kept->points[1], {30, 0, 0});
}

TEST_F(FenceTrimToolTest, TheNearestBoundsOnEitherSideDecideTheSpan) {
    // Bounds across a line at x 90, 10, 70 and 20 (not in order) and an
    // arc about (40, -3) of radius 5 that crosses it at x 36 and 44.
    const int32_t id = addLine({0, 0, 0}, {100, 0, 0});
    for (double x : {90.0, 10.0, 70.0, 20.0}) addLine({x, -10, 0}, {x, 10, 0});
    Object arc;
    arc.prim = PrimArc;
    arc.frame = Plane{{40, -3, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    arc.p0 = 5;
    arc.p1 = 0;
    arc.p2 = std::numbers::pi;
    arc.tessellate();
    activeDocument().add(std::move(arc));
    start("Recortar con cerca");
    // Across the line at x 50, over the bounds, and across it at x 5.
    fence({{50, -5, 0}, {50, 15, 0}, {5, 15, 0}, {5, -5, 0}});
    enter();
    EXPECT_EQ(statusText(), "Recortada 1 curva.");
    // 44 to 70 and 0 to 10 go; 70 to 100 and 10 to 44 are new lines.
    EXPECT_EQ(doc().find(id), nullptr);
    ASSERT_EQ(doc().objects.size(), 7u);
    const Object& first = *doc().objects[5];
    const Object& second = *doc().objects[6];
    expectNear(first.points[0], {70, 0, 0}, 1e-6);
    expectNear(first.points[1], {100, 0, 0}, 1e-6);
    expectNear(second.points[0], {10, 0, 0}, 1e-6);
    expectNear(second.points[1], {44, 0, 0}, 1e-6);
}

TEST_F(FenceTrimToolTest, ASideOfARectangleOpensItBetweenTheNearestCrossings) {
    const int32_t id = activeDocument()
                           .add(newCurveObject({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}}, true, "Rectángulo",
                                               activeDocument().currentLayer))
                           ->id;
    addLine({30, -10, 0}, {30, 60, 0});
    addLine({70, -10, 0}, {70, 60, 0});
    start("Recortar con cerca");
    fence({{50, -5, 0}, {50, 5, 0}});
    enter();
    EXPECT_EQ(statusText(), "Recortada 1 curva.");
    const auto kept = doc().find(id);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->name, "Polilínea");
    EXPECT_FALSE(kept->closed);
    const std::vector<Vec3> expected{{70, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}, {0, 0, 0}, {30, 0, 0}};
    ASSERT_EQ(kept->points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) expectNear(kept->points[i], expected[i]);
}

TEST_F(FenceTrimToolTest, ASpanCrossedTwiceGoesOnceAndTwoCurvesAreCounted) {
    const int32_t a = addLine({0, 0, 0}, {100, 0, 0});
    const int32_t b = addLine({0, 20, 0}, {100, 20, 0});
    // Short bounds that the fence's middle stretch (at y 10) passes over.
    addLine({30, -3, 0}, {30, 3, 0});
    addLine({70, -3, 0}, {70, 3, 0});
    addLine({30, 17, 0}, {30, 23, 0});
    start("Recortar con cerca");
    // Down and up across a's middle span (three crossings), over the
    // bounds and across b beyond its bound.
    fence({{50, -5, 0}, {55, 5, 0}, {60, -5, 0}, {60, 10, 0}, {80, 10, 0}, {80, 25, 0}});
    enter();
    EXPECT_EQ(statusText(), "Recortadas 2 curvas.");
    EXPECT_EQ(doc().find(a), nullptr);
    // a: its two ends as new lines; b: the part up to its bound, same id.
    const auto kept = doc().find(b);
    ASSERT_NE(kept, nullptr);
    expectNear(kept->points[0], {0, 20, 0});
    expectNear(kept->points[1], {30, 20, 0});
    ASSERT_EQ(doc().objects.size(), 6u);
    expectNear(doc().objects[4]->points[1], {30, 0, 0});
    expectNear(doc().objects[5]->points[0], {70, 0, 0});
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(FenceTrimToolTest, AFenceOfOnePointEndsTheToolWithoutAChange) {
    addLine({0, 0, 0}, {100, 0, 0});
    addLine({30, -10, 0}, {30, 10, 0});
    start("Recortar con cerca");
    // Two clicks on the same point give one fence point.
    fence({{50, -5, 0}, {50, -5, 0}});
    enter();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(doc().objects.size(), 2u);
}

TEST_F(FenceTrimToolTest, UnboundedSpansTrimNothingAndEmptyTheFence) {
    addLine({0, 0, 0}, {100, 0, 0});
    // A curve on a locked layer is crossed but never trimmed.
    addLine({0, 10, 0}, {100, 10, 0}, addLayer(true));
    addLine({30, 5, 0}, {30, 15, 0});
    Tool* t = start("Recortar con cerca");
    fence({{50, -5, 0}, {50, 12, 0}});
    enter();
    EXPECT_EQ(statusText(), "La cerca no cruza ningún tramo limitado por otras curvas.");
    EXPECT_EQ(activeTool(), t);
    EXPECT_EQ(t->prompt(), "Primer punto de la cerca (línea que cruza los tramos que sobran)");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(doc().objects.size(), 3u);
}

TEST_F(FenceTrimToolTest, TheFiveHundredAndFirstPointIsIgnored) {
    Tool* t = start("Recortar con cerca");
    for (int i = 0; i < 501; ++i) point({double(i), double(i % 2), 0});
    Vec3 last;
    ASSERT_TRUE(t->basePoint(last));
    expectNear(last, {499, 1, 0});
}

}  // namespace

TEST_F(FenceTrimToolTest, InADenseGridEachCrossedLineLosesOnlyItsOwnCell) {
    // 30 lines across and 30 down, half a unit off the whole numbers, and a
    // fence along y = x - 0.2: it crosses the line at y = i + 0.5 at
    // x = i + 0.7, between the lines down at i + 0.5 and i + 1.5 (the last
    // one's end at 30), and the line at x = j + 0.5 at y = j + 0.3, between
    // the lines across at j - 0.5 (the first one's end at 0) and j + 0.5.
    constexpr int n = 30;
    for (int i = 0; i < n; ++i) {
        addLine({0, i + 0.5, 0}, {n, i + 0.5, 0});
        addLine({i + 0.5, 0, 0}, {i + 0.5, n, 0});
    }
    const std::vector<FenceTrimItem> items = computeFenceTrims({{0.2, 0, 0}, {n + 0.2, n, 0}});
    ASSERT_EQ(items.size(), size_t(2 * n));
    for (const FenceTrimItem& item : items) {
        ASSERT_EQ(item.removed.size(), 1u);
        const Polyline2& span = item.removed[0];
        Vec3 a = planePoint(item.plane, span.points.front()), b = planePoint(item.plane, span.points.back());
        const Vec3 start = item.curve->points[0];
        const bool across = start.x == 0;
        const int k = int(std::floor(across ? start.y : start.x));
        // The ends in increasing order along the line.
        if ((across ? a.x : a.y) > (across ? b.x : b.y)) std::swap(a, b);
        if (across) {
            expectNear(a, {k + 0.5, k + 0.5, 0}, 1e-9);
            expectNear(b, {std::min(k + 1.5, double(n)), k + 0.5, 0}, 1e-9);
        } else {
            expectNear(a, {k + 0.5, std::max(k - 0.5, 0.0), 0}, 1e-9);
            expectNear(b, {k + 0.5, k + 0.5, 0}, 1e-9);
        }
    }
}

namespace {

// The index of fence segments gives every curve the cuts the whole fence
// gives: the same curves trimmed, the same pieces and removed spans in the
// same order, bit for bit, for lines, polylines, arcs, closed curves, a
// curve on another plane and a fence with a repeated point; and a fence off
// the plane of the curves, which the index leaves to the whole fence.
TEST_F(FenceTrimToolTest, TheFenceIndexCutsAsTheWholeFenceDoes) {
    Document& d = activeDocument();
    for (int i = 0; i < 12; ++i) {
        addLine({0, 2.0 + 4 * i, 0}, {50, 2.0 + 4 * i, 0});
        addLine({2.0 + 4 * i, 0, 0}, {2.0 + 4 * i, 50, 0});
    }
    std::vector<Vec3> zigzag;
    for (int i = 0; i <= 40; ++i) zigzag.push_back({1.25 * i, i % 2 ? 30.0 : 20.0, 0});
    d.add(newCurveObject(zigzag, false, "Polilínea", activeDocument().currentLayer));
    d.add(newCurveObject({{5, 5, 0}, {45, 5, 0}, {45, 45, 0}, {5, 45, 0}}, true, "Polilínea",
                         activeDocument().currentLayer));
    Object circle = newCurveObject({}, true, "Círculo", activeDocument().currentLayer);
    circle.prim = PrimCircle;
    Plane centre;
    centre.origin = {25, 25, 0};
    circle.frame = centre;
    circle.p0 = 13;
    circle.tessellate();
    d.add(std::move(circle));
    Object bulges = newCurveObject({}, false, "Polilínea", activeDocument().currentLayer);
    bulges.prim = PrimBulgePolyline;
    bulges.controlPoints = std::vector<Vec3>{{3, 40, 0}, {20, 47, 0}, {40, 38, 0}, {48, 47, 0}};
    bulges.bulges = {0.4, -0.3, 0};
    bulges.tessellate();
    d.add(std::move(bulges));
    addLine({0, 10, 5}, {50, 40, 5});  // above the others

    std::vector<Vec3> fence;
    for (int k = 0; k < 60; ++k) fence.push_back({1 + 0.8 * k, 1 + 0.8 * k + (k % 2 ? 3 : -3), 0});
    fence.insert(fence.begin() + 30, fence[30]);  // a repeated point
    std::vector<Vec3> tilted = fence;
    for (Vec3& p : tilted) p.z = 0.1 * p.x;
    std::vector<Vec3> raised = fence;
    for (Vec3& p : raised) p.z = 5;
    for (const auto* f : {&fence, &tilted, &raised}) {
        const std::vector<FenceTrimItem> fast = computeFenceTrims(*f), plain = computeFenceTrims(*f, FenceSearch::Plain);
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t i = 0; i < fast.size(); ++i) {
            EXPECT_EQ(fast[i].curve, plain[i].curve) << i;
            auto same = [&](const std::vector<Polyline2>& a, const std::vector<Polyline2>& b) {
                ASSERT_EQ(a.size(), b.size()) << i;
                for (size_t k = 0; k < a.size(); ++k) {
                    EXPECT_EQ(a[k].points, b[k].points) << i << " " << k;
                    EXPECT_EQ(a[k].bulges, b[k].bulges) << i << " " << k;
                    EXPECT_EQ(a[k].closed, b[k].closed) << i << " " << k;
                }
            };
            same(fast[i].pieces, plain[i].pieces);
            same(fast[i].removed, plain[i].removed);
        }
    }
    // The flat fence trims most of the drawing.
    EXPECT_GE(computeFenceTrims(fence).size(), 24u);
}

}  // namespace
