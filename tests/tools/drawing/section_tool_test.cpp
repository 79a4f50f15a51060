/*
 * Checks the tool that draws a section line and hands it to an export hook. The fixture puts a
 * recorder in place of the hook, so the tests can compare the start, end, normal and side that
 * were passed. Two clicks give the line; a plain section then exports with side 0, while a cut
 * waits for a third click that picks the viewing side. The sign rule for that side is also tested
 * on its own.
 */
#include "tools/drawing/section_tool.h"

#include "real_tools_fixtures.h"

namespace {

// One call of the section export as the tool made it.
struct ExportCall {
    Vec3 start, end, normal;
    int side = 99;
    // True if the tool had ended, or was no longer active, when the hook was called.
    bool toolFinished = false;
};

class SectionToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        sectionExportHook() = [this](const Vec3& s, const Vec3& e, const Vec3& n, int side) {
            // The state is read inside the hook because the tests need to know that the tool ends
            // before the export runs; afterwards the order could no longer be seen.
            Tool* t = activeTool();
            calls.push_back({s, e, n, side, t == nullptr || t->finished});
        };
    }
    void TearDown() override {
        // The recorder captures this fixture, so it has to be removed before the fixture is
        // destroyed, or a later export would write into a dead object.
        sectionExportHook() = nullptr;
        ToolsTest::TearDown();
    }

    static Tool* begin(bool cut) {
        setActiveTool(newSectionTool(cut));
        return activeTool();
    }

    std::vector<ExportCall> calls;
};

TEST_F(SectionToolTest, SectionEndsAfterTwoPointsWithSideZero) {
    Tool* t = begin(false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Sección");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    EXPECT_EQ(t->prompt(),
              "Inicio de la línea de corte  ·  en planta para cortes verticales; en alzado para horizontales");
    Vec3 base;
    // Before the first click there is no point to measure from.
    EXPECT_FALSE(t->basePoint(base));
    point({1, 2, 0});
    EXPECT_EQ(t->prompt(), "Final de la línea de corte");
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {1, 2, 0});
    // A second click on the start is ignored.
    point({1, 2, 0});
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(t->prompt(), "Final de la línea de corte");
    EXPECT_TRUE(calls.empty());
    // Typed numbers are left to the shell.
    EXPECT_FALSE(number(5));
    point({11, 2, 0});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(t->finished);
    EXPECT_TRUE(calls[0].toolFinished);
    expectNear(calls[0].start, {1, 2, 0});
    expectNear(calls[0].end, {11, 2, 0});
    expectNear(calls[0].normal, {0, 0, 1});
    EXPECT_EQ(calls[0].side, 0);
    // Nothing in the document changed and no undo step was taken.
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(SectionToolTest, CutAsksForTheSideAndTicksFollowTheCursor) {
    // A line along +X in plan: normal × direction is +Y, so the +Y side is +1.
    Tool* t = begin(true);
    EXPECT_EQ(t->name, "Corte");
    point({0, 0, 0});
    ToolPreview preview;
    // After one click the preview is a single line from the start to the cursor.
    t->drawPreview({3, 4, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    expectNear(preview.polylines[0][1], {3, 4, 0});
    point({10, 0, 0});
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(t->prompt(), "Haz clic en el lado hacia el que se mira");
    Vec3 base;
    // The side step measures nothing from an earlier point, so it offers no base point.
    EXPECT_FALSE(t->basePoint(base));

    // The ticks are 0.12 × 10 = 1.2 long, towards the cursor's side.
    for (double y : {5.0, -5.0}) {
        ToolPreview p;
        t->drawPreview({4, y, 0}, Plane{}, p);
        // Index 0 is the cut line, 1 and 2 are the ticks at its start and end.
        ASSERT_EQ(p.polylines.size(), 3u);
        expectNear(p.polylines[0][0], {0, 0, 0});
        expectNear(p.polylines[0][1], {10, 0, 0});
        double tip = y > 0 ? 1.2 : -1.2;
        expectNear(p.polylines[1][1], {0, tip, 0});
        expectNear(p.polylines[2][1], {10, tip, 0});
    }
    // Below a line along +X, so the side is −1; the distance from the line does not matter.
    point({5, -3, 0});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].side, -1);
    EXPECT_TRUE(calls[0].toolFinished);
}

TEST(SectionSide, SignOfNormalCrossDirection) {
    struct Case {
        Vec3 start, end, normal, point;
        int side;
    };
    // The side is the sign of (normal × direction) · (point − start). In the second row {0, 0, 1}
    // × {10, 0, 0} = {0, 10, 0}, and its product with {5, −1, 0} is −10, hence −1. Where the
    // product is 0, as on the line or with no usable direction, the result is +1, so a cut still
    // gets a side.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {5, 1, 0}, 1},
        {{0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {5, -1, 0}, -1},
        {{0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {5, 0, 0}, 1},     // on the line
        {{0, 0, 0}, {0, 10, 0}, {0, 0, 1}, {-1, 5, 0}, 1},    // z × y = −x
        {{0, 0, 0}, {10, 0, 0}, {0, -1, 0}, {5, 0, 2}, 1},    // elevation: −y × x = +z
        {{0, 0, 0}, {0, 0, 10}, {0, 0, 1}, {5, 5, 5}, 1},     // line along the normal
        {{1, 1, 1}, {1, 1, 1}, {0, 0, 1}, {5, -5, 0}, 1},     // no length
    };
    for (const Case& c : cases) EXPECT_EQ(sectionSide(c.start, c.end, c.normal, c.point), c.side);
}

TEST_F(SectionToolTest, WithoutExportTheToolSaysSoAndEnds) {
    // Removes the recorder set up by the fixture. With no hook to call, the second click ends the
    // tool with a message.
    sectionExportHook() = nullptr;
    Tool* t = begin(false);
    point({0, 0, 0});
    point({0, 5, 0});
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(statusText(), "La exportación de secciones no está disponible.");
}

}  // namespace
