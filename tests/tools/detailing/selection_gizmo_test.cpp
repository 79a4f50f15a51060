#include "tools/detailing/selection_gizmo.h"

#include <numbers>

#include "detailing_fixtures.h"
#include "workspace/shell_settings.h"

namespace {

constexpr double kPi = std::numbers::pi;

class SelectionGizmoTest : public DetailingTest {
protected:
    void SetUp() override {
        DetailingTest::SetUp();
        boxId = addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
        activeDocument().selection = {boxId};
    }
    void TearDown() override {
        shellSettings().showGizmo = true;
        DetailingTest::TearDown();
    }
    static GizmoGeometry geometry() { return gizmoGeometry(activeDocument(), refresh()); }
    // The handle at an offset in pixels from the gizmo's centre.
    static int handleAt(const GizmoGeometry& g, float dx, float dy) {
        return gizmoHandleAt(g, {g.screenCentre.x + dx, g.screenCentre.y + dy});
    }
    int32_t boxId = 0;
};

TEST_F(SelectionGizmoTest, InPlanTheZArrowAndTheSideRingsAreHidden) {
    const GizmoGeometry g = geometry();
    ASSERT_TRUE(g.valid);
    expectNear(g.centre, {10, 5, 5});
    EXPECT_NEAR(g.pixelsPerUnit, 10, 1e-9);
    EXPECT_EQ(g.arrowShown, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(g.ringShown, (std::array<bool, 3>{false, false, true}));
    // 66 px to the right and up, the ring 48 px round, closed.
    EXPECT_NEAR(g.arrowTip[0].x - g.screenCentre.x, 66, 1e-3);
    EXPECT_NEAR(g.arrowTip[1].y - g.screenCentre.y, -66, 1e-3);
    ASSERT_EQ(g.ringPoints[2].size(), 49u);
    EXPECT_EQ(g.ringPoints[2].front().x, g.ringPoints[2].back().x);
    EXPECT_NEAR(g.ringRadius, 4.8, 1e-9);
    for (gfx::Vec2 p : g.ringPoints[2])
        EXPECT_NEAR(std::hypot(p.x - g.screenCentre.x, p.y - g.screenCentre.y), 48, 1e-3);
}

TEST_F(SelectionGizmoTest, TheHandleUnderTheCursor) {
    const GizmoGeometry g = geometry();
    ASSERT_TRUE(g.valid);
    struct Case {
        float dx, dy;
        int handle;
    };
    const Case cases[] = {
        {0, 0, 7},     {7, 0, 7},     {-7, 7, 7},     // the square, even where the X arrow is in reach
        {8, 0, 1},     {40, 5, 1},    {66, 0, 1},     // the X arrow past the square, up to its tip
        {0, -40, 2},   {5, -60, 2},                   // the Y arrow points up the screen
        {48, 0, 1},    {48, 5, 1},                    // where the arrow crosses the ring, the arrow wins
        {8, -5.5f, 0},                                // 12 px from the centre the arrow begins
        {34, -34, 6},  {-48, 0, 6},   {0, 52, 6},     // the Z ring within 5 px
        {0, 54, 0},    {-80, 0, 0},   {75, 0, 0},     // nothing
    };
    for (const Case& c : cases) EXPECT_EQ(handleAt(g, c.dx, c.dy), c.handle) << c.dx << ", " << c.dy;
    EXPECT_EQ(gizmoHandleAt(GizmoGeometry{}, g.screenCentre), 0);
}

TEST_F(SelectionGizmoTest, TheSameSizeInPixelsAtEveryZoom) {
    useTop({10, 5, 0}, 2.5);
    const GizmoGeometry g = geometry();
    ASSERT_TRUE(g.valid);
    EXPECT_NEAR(g.arrowTip[0].x - g.screenCentre.x, 66, 1e-3);
    EXPECT_NEAR(g.ringRadius, 48 / 2.5, 1e-9);
}

TEST_F(SelectionGizmoTest, AnOrbitingViewShowsEverythingAndAnEndOnAxisLosesItsArrow) {
    useOrbit({10, 5, 5}, 8, kPi / 4, 0.6, false);
    GizmoGeometry g = geometry();
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.arrowShown, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(g.ringShown, (std::array<bool, 3>{true, true, true}));
    // Looking along −X from the side: X seen end-on, its ring faces the
    // viewer; Z's and Y's rings are seen edge-on.
    useOrbit({10, 5, 5}, 8, 0, 0, false);
    g = geometry();
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.arrowShown, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(g.ringShown, (std::array<bool, 3>{true, false, false}));
}

TEST_F(SelectionGizmoTest, TheSheetViewHasTheFlatHandlesOnly) {
    enterSheets();
    const int32_t id = activeDocument().add(newCurveObject({{10, 10, 5}, {50, 30, 5}}, false, "Línea",
                                                           activeDocument().currentLayer))->id;
    activeDocument().selection = {id};
    View& sheet = viewRecords()[kSheetView];
    const View keep = sheet;
    sheet.isSheet = true;
    sheet.pane = {0, 0, 400, 300};
    sheet.target = {30, 20, 0};
    sheet.scale = 4;
    setupView(sheet, activeDocument().bounds(false));
    const GizmoGeometry g = gizmoGeometry(activeDocument(), sheet);
    sheet = keep;
    ASSERT_TRUE(g.valid);
    expectNear(g.centre, {30, 20, 0});
    EXPECT_EQ(g.arrowShown, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(g.ringShown, (std::array<bool, 3>{false, false, true}));
}

TEST_F(SelectionGizmoTest, NoGizmoWithoutAnEditableSelectionTheSwitchOrWhileAToolRuns) {
    const GizmoGeometry g = geometry();
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(hitGizmo(refresh(), g.screenCentre), 7);

    shellSettings().showGizmo = false;
    EXPECT_FALSE(gizmoActive());
    EXPECT_EQ(hitGizmo(refresh(), g.screenCentre), 0);
    shellSettings().showGizmo = true;

    start("Línea");
    EXPECT_EQ(hitGizmo(refresh(), g.screenCentre), 0);
    cancelTool();
    EXPECT_EQ(hitGizmo(refresh(), g.screenCentre), 7);

    // Only objects on a locked layer: no gizmo.
    Document& doc = activeDocument();
    doc.layers[size_t(object(boxId)->layer)].locked = true;
    EXPECT_FALSE(geometry().valid);
    EXPECT_EQ(hitGizmo(refresh(), g.screenCentre), 0);
    doc.layers[size_t(object(boxId)->layer)].locked = false;

    // A centre outside the pane: none in that view.
    useTop({200, 5, 0}, 10);
    EXPECT_FALSE(geometry().valid);
    doc.selection.clear();
    EXPECT_FALSE(gizmoActive());
}

TEST_F(SelectionGizmoTest, TheCentreOfSeveralObjectsAndTheNamesOfTheHandles) {
    const int32_t other = addBox({30, 0, 0}, {40, 10, 0}, 20, "Otra");
    activeDocument().selection = {other, boxId, 12345};
    GizmoSelection sel;
    ASSERT_TRUE(gizmoSelection(activeDocument(), sel));
    ASSERT_EQ(sel.objects.size(), 2u);
    EXPECT_EQ(sel.objects[0]->id, other);
    useTop({20, 5, 0}, 5);
    expectNear(geometry().centre, {20, 5, 10});
    EXPECT_STREQ(gizmoHandleName(1), "Mover en X");
    EXPECT_STREQ(gizmoHandleName(5), "Girar alrededor de Y");
    EXPECT_STREQ(gizmoHandleName(7), "Escalar");
    EXPECT_STREQ(gizmoHandleName(0), "");
}

}  // namespace
