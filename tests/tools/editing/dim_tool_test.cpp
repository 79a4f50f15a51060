/*
 * Runs the dimension tools against a real sheet document by feeding them points, Enter and option
 * presses, then reads back the objects they add. The first two points are the ones measured and
 * the third places the dimension line; they end up in that order in controlPoints. The type is in
 * p0: 0 horizontal, 1 vertical, 2 aligned. Chain mode is a setting shared by the tools, so it has
 * to be cleared around each test.
 */
#include "tools/editing/dim_tool.h"

#include "sheet_tools_fixtures.h"
#include "sheets/viewport_window_data.h"
#include "real_tools_fixtures.h"

namespace {

class DimToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        enterSheets();
        // The flag outlives the tool that set it. If it stayed on, the third point of a later test
        // would leave the tool waiting for more points instead of finishing it.
        dimChainMode() = false;
    }
    void TearDown() override {
        dimChainMode() = false;
        ToolsTest::TearDown();
    }
    static const Object& dimension(size_t i) { return *doc().objects.at(i); }
    // Presses the tool's single option, which flips chain mode. An ASSERT failing in here returns
    // from this helper alone, and the calling test goes on.
    static void pressChain() {
        std::vector<ToolOpt> opts;
        activeTool()->options(opts);
        ASSERT_EQ(opts.size(), 1u);
        opts[0].action();
    }
};

TEST_F(DimToolTest, PositionChoosesHorizontalOrVertical) {
    // A = (0, 0), B = (40, 20), midpoint (20, 10); ties give horizontal.
    struct Case {
        Vec3 position;
        int type;
    };
    // The offset from the midpoint decides. (60, 10) is 40 off in x and 0 in y, so vertical; (30,
    // 20) is 10 off in both, a tie; (31, 20) is 11 against 10, which tips it to vertical.
    for (Case c : {Case{{20, 30, 0}, 0}, Case{{60, 10, 0}, 1}, Case{{20, 10, 0}, 0}, Case{{30, 20, 0}, 0},
                   Case{{31, 20, 0}, 1}}) {
        SCOPED_TRACE(c.position.x);
        Tool* t = start("Cota");
        EXPECT_EQ(t->prompt(), "Primer punto de la cota");
        point({0, 0, 0});
        EXPECT_EQ(t->prompt(), "Segundo punto de la cota");
        point({40, 20, 0});
        EXPECT_EQ(t->prompt(), "Posición de la línea de cota");
        point(c.position);
        EXPECT_TRUE(t->finished);
        // Dimensions from earlier rounds stay in the document, so the newest one is the last.
        const Object& d = *doc().objects.back();
        EXPECT_EQ(d.name, "Cota");
        EXPECT_EQ(d.annot, AnnotDimension);
        EXPECT_EQ(d.p0, c.type);
        ASSERT_EQ(d.controlPoints.size(), 3u);
        expectNear(d.controlPoints[2], c.position);
        cancelTool();
    }
}

TEST_F(DimToolTest, DimensionTakesTheSheetStyleAndWorkUnit) {
    activeDocument().page.textHeight = 2.5;
    // A sheet scale of 0.25 is stored in the dimension as its reciprocal, 1 / 0.25 = 4.
    activeDocument().page.scale = 0.25;
    activeDocument().unit = 10;
    start("Cota alineada");
    point({0, 0, 0});
    point({30, 40, 0});
    point({0, 50, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& d = dimension(0);
    EXPECT_EQ(d.p0, 2);
    EXPECT_EQ(d.textHeight, 2.5);
    EXPECT_EQ(d.extras->annotScale, 4);
    EXPECT_EQ(d.p2, 10);
    EXPECT_TRUE(d.extras->dimText.empty());
    EXPECT_EQ(d.extras->decimals, -1);
    // 50 mm shown in centimetres.
    EXPECT_EQ(d.text, "5");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(DimToolTest, RepeatedPointsAreIgnoredAndEnterEnds) {
    Tool* t = start("Cota");
    point({5, 5, 0});
    // A second point equal to the first would measure nothing, so the tool keeps waiting with the
    // first point as its base.
    point({5, 5, 0});
    EXPECT_EQ(t->prompt(), "Segundo punto de la cota");
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {5, 5, 0});
    t->onEnter();
    EXPECT_TRUE(t->finished);
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(DimToolTest, ChainKeepsTheFirstTypeAndLineEachOneUndoStep) {
    Tool* t = start("Cota alineada");
    std::vector<ToolOpt> opts;
    t->options(opts);
    EXPECT_EQ(opts[0].label, "En cadena: no");
    pressChain();
    point({0, 0, 0});
    point({10, 0, 0});
    point({5, 8, 0});
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(t->prompt(), "Siguiente punto de la cadena  ·  Intro para terminar");
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {10, 0, 0});
    point({10, 0, 0});  // on the last point: ignored
    EXPECT_EQ(doc().objects.size(), 1u);
    // Once the line is placed, each further point ends a new dimension that starts at the previous
    // end. This click therefore measures (10, 0) to (10, 30) and does not move the line.
    point({10, 30, 0});  // far to the side
    point({25, 30, 0});
    ASSERT_EQ(doc().objects.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dimension(i).p0, 2);
        expectNear(dimension(i).controlPoints[2], {5, 8, 0});
    }
    expectNear(dimension(1).controlPoints[0], {10, 0, 0});
    expectNear(dimension(1).controlPoints[1], {10, 30, 0});
    expectNear(dimension(2).controlPoints[0], {10, 30, 0});
    // The ignored repeat left no undo step, and undoing once takes away just the last link.
    EXPECT_EQ(activeSpace().undoStack.size(), 3u);
    t->onEnter();
    EXPECT_TRUE(t->finished);
    undo();
    EXPECT_EQ(doc().objects.size(), 2u);
    // The mode stays for the next dimension tool.
    cancelTool();
    // The mode was switched on in the aligned tool, yet this other tool starts with it.
    Tool* again = start("Cota");
    opts.clear();
    again->options(opts);
    EXPECT_EQ(opts[0].label, "En cadena: sí");
}

TEST_F(DimToolTest, PreviewShowsTheDimensionAClickWouldAdd) {
    Tool* t = start("Cota");
    ToolPreview& preview = toolPreview();
    clearToolPreview(preview);
    t->drawPreview({1, 1, 0}, Plane{}, preview);
    EXPECT_TRUE(preview.polylines.empty() && preview.ghostObjects.empty());
    point({0, 0, 0});
    t->drawPreview({8, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    point({8, 0, 0});
    clearToolPreview(preview);
    // The midpoint is (4, 0), so the cursor is 26 off in x and 1 in y.
    t->drawPreview({30, 1, 0}, Plane{}, preview);
    ASSERT_EQ(preview.ghostObjects.size(), 1u);
    EXPECT_EQ(preview.ghostObjects[0].p0, 1);  // mostly beside: vertical
    EXPECT_FALSE(preview.ghostObjects[0].extras->segments.empty());
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_EQ(t->prompt(), "Posición de la línea de cota");
}

TEST_F(DimToolTest, AnchorsAreComputedBeforeTheDimensionIsAdded) {
    // The plan of a 1000 × 500 box through a window of 100 × 80 whose
    // top-left corner lies at (20, 202): the box's front edge shows at
    // y = 237 from x = 20 to 120, so (60, 237) and (80, 237) lie on it.
    modelDocument().add(sheetTestBox());
    VpData plan;
    plan.target = {500, 250, 0};
    const Vec3 corner{20, 202, 0};
    addViewportWindow(activeDocument(), plan, 100, 80, &corner);
    // Counted after the window is in place, so the difference is the dimension alone.
    const size_t before = doc().objects.size();
    start("Cota");
    point({60, 237, 0});
    point({80, 237, 0});
    point({70, 230, 0});
    ASSERT_EQ(doc().objects.size(), before + 1);
    const Object& made = *doc().objects.back();
    ASSERT_EQ(made.annot, AnnotDimension);
    EXPECT_GT(made.extras->dimAnchors.size(), 0u);
}

}  // namespace
