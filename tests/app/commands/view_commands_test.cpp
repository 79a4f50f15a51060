/*
 * Checks the zoom, sheet-switching and saved-view commands through the state they leave in the
 * view records, the active document, the active tool and the status text. The tests prepare the
 * spaces and cameras first, call layout() where the visible pane changes, run the command and then
 * compare. For zooming, inPane projects world points with the resulting camera, so the checks hold
 * for the pane actually laid out, not for fixed scale values.
 */
#include "app/commands/view_commands.h"
#include "bars_fixtures.h"

namespace {

using ViewCommands = BarsTest;

// Whether the world point shows inside the view's pane.
bool inPane(View v, Vec3 p) {
    // The view is a by-value copy, so building its matrices leaves the record under test
    // untouched.
    setupView(v, Box3{});  // the matrices of the fitted camera
    gfx::Vec2 s;
    if (!worldToScreen(v, p, s)) return false;
    const gfx::Rect& r = v.pane;
    // The half-pixel margin keeps a point that lands on the pane's edge from failing through
    // rounding.
    return s.x >= r.x - 0.5f && s.x <= r.x + r.width + 0.5f && s.y >= r.y - 0.5f && s.y <= r.y + r.height + 0.5f;
}

// Two points suffice for zooming: the segment's bounds are the box with a and b as opposite
// corners.
Object boxCurve(Vec3 a, Vec3 b) {
    Object o;
    o.points = {a, b};
    return o;
}

TEST_F(ViewCommands, AnEmptySheetShowsItsWholePaperFrame) {
    resetSpaces(sheetsDocument());
    exchangeSpaces();
    activeDocument().page.scale = 0.02;  // 1:50: the frame is 21000 × 14850 drawing units
    layout();
    zoomExtents(true);
    const View& sheet = viewRecords()[kSheetView];
    EXPECT_TRUE(inPane(sheet, {0, 0, 0}));
    EXPECT_TRUE(inPane(sheet, {420 * 50, 297 * 50, 0}));
    EXPECT_FALSE(inPane(sheet, {420 * 100, 297 * 100, 0}));  // and it is not lost in the middle
}

TEST_F(ViewCommands, ZoomToSelectionFitsOnlyTheSelection) {
    Document& doc = activeDocument();
    const int32_t small = doc.add(boxCurve({0, 0, 0}, {10, 10, 0}))->id;
    doc.add(boxCurve({5000, 5000, 0}, {6000, 6000, 0}));
    doc.selection = {small};
    zoomExtents(false);
    const View& top = viewRecords()[0];
    EXPECT_TRUE(inPane(top, {10, 10, 0}));
    EXPECT_FALSE(inPane(top, {5000, 5000, 0}));
    zoomExtents(true);
    EXPECT_TRUE(inPane(top, {6000, 6000, 0}));
    // Nothing selected: zooming to the selection is zooming to everything.
    doc.selection.clear();
    // Disturbs the scale left by the fit above, so the last check does not rest on that earlier
    // call.
    viewRecords()[0].scale = 50;
    zoomExtents(false);
    EXPECT_TRUE(inPane(viewRecords()[0], {6000, 6000, 0}));
}

TEST_F(ViewCommands, OnlyAMaximisedPaneChanges) {
    activeDocument().add(boxCurve({0, 0, 0}, {100, 100, 100}));
    viewSelection().maximisedView = 1;
    layout();
    // 77 is a marker written after layout(); a view still holding it afterwards was not fitted.
    for (View& v : viewRecords()) v.scale = 77;
    zoomExtents(true);
    EXPECT_NE(viewRecords()[1].scale, 77);
    for (int i : {0, 2, 3, 4, 5}) EXPECT_EQ(viewRecords()[size_t(i)].scale, 77) << i;
}

TEST_F(ViewCommands, SwitchToPageIgnoresIndicesThatNameNoOtherSheet) {
    resetSpaces(sheetsDocument());
    exchangeSpaces();
    Document& doc = activeDocument();
    doc.addPage("Segunda");  // now two sheets, the second current
    ASSERT_EQ(doc.activePage, 1);
    registerTools({testEntry("Punto", 1, 3)});
    setActiveTool(std::make_unique<PointTool>("T"));
    setStatus("algo");
    // 1 is the current sheet, -1 lies before the first and 2 past the last of two. The tool and
    // status set above must survive, since a real switch, as to 0 below, drops both.
    for (int index : {1, -1, 2}) {
        switchToPage(index);
        EXPECT_NE(activeTool(), nullptr) << index;
        EXPECT_EQ(doc.activePage, 1);
    }
    EXPECT_EQ(statusText(), "algo");
    switchToPage(0);
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(doc.activePage, 0);
    EXPECT_EQ(statusText(), "");
}

TEST_F(ViewCommands, SavedViewsAreUpdatedByExactName) {
    View& persp = viewRecords()[kPerspectiveView];
    persp.target = {1, 2, 3};
    persp.yaw = 0.3;
    commitSavedView("Entrada");
    EXPECT_EQ(statusText(), "Vista «Entrada» guardada: está en Ver → Vistas guardadas.");
    EXPECT_TRUE(activeSpace().modified);
    // Saving a view marks the space as modified but adds no undo step.
    EXPECT_TRUE(activeSpace().undoStack.empty());
    persp.yaw = 0.7;
    commitSavedView("Entrada");
    EXPECT_EQ(statusText(), "Vista «Entrada» actualizada.");
    // The match is case-sensitive, so this adds a second view, while the first keeps its place and
    // takes the new yaw.
    commitSavedView("entrada");
    ASSERT_EQ(activeDocument().savedViews.size(), 2u);
    EXPECT_DOUBLE_EQ(activeDocument().savedViews[0].yaw, 0.7);
}

TEST_F(ViewCommands, RestoringASavedViewStopsTheRefitOnResize) {
    View& persp = viewRecords()[kPerspectiveView];
    persp.scale = 3;
    persp.displayMode = DisplayGhost;
    viewSelection().activeView = 0;
    SavedView saved;
    saved.name = "Patio";
    saved.target = {10, 20, 30};
    saved.yaw = 1.1;
    saved.pitch = 0.2;
    saved.distance = 4000;
    restoreSavedViewAction(saved);
    EXPECT_EQ(statusText(), "Vista «Patio».");
    EXPECT_EQ(viewSelection().activeView, kPerspectiveView);
    EXPECT_TRUE(viewSelection().viewsUserPlaced);
    EXPECT_DOUBLE_EQ(persp.distance, 4000);
    // Restoring takes over the camera position but leaves the pane's own scale and display mode.
    EXPECT_DOUBLE_EQ(persp.scale, 3);
    EXPECT_EQ(persp.displayMode, DisplayGhost);
    // Gives a refit something to fit, so an unchanged distance shows that viewsUserPlaced held it
    // back.
    activeDocument().add(boxCurve({0, 0, 0}, {100, 100, 100}));
    zoomExtentsUnlessPlaced();
    EXPECT_DOUBLE_EQ(persp.distance, 4000);
    EXPECT_EQ(persp.target.x, 10);
}

TEST_F(ViewCommands, SaveViewAskStartsTheQuestion) {
    saveViewAsk();
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->prompt(), "Nombre de la vista (Perspectiva) y pulsa Intro");
    // The typed text goes to the tool, which saves under that name.
    activeTool()->onText("Salón");
    EXPECT_EQ(activeDocument().savedViews.size(), 1u);
    EXPECT_EQ(statusText(), "Vista «Salón» guardada: está en Ver → Vistas guardadas.");
}

}  // namespace
