/*
 * Drives switchSpace and the commands built on it, and checks what survives when the model and
 * sheet spaces change places. The argument true asks for the sheets, false for the model.
 * activeDocument, activeSpace and viewSelection answer for the space in front, storedSpace for the
 * one put aside, and modelDocument reaches the model from either side. Because of that, the same
 * call means different data before and after a switch, and the order of steps inside a test
 * matters. The frame step tested at the end keeps sheet dimensions on the model without any
 * switch.
 */
#include "sheet_tools_fixtures.h"

#include "app/commands/space_switch.h"
#include "sheets/dimension_anchors.h"
#include "sheets/viewport_window_data.h"
#include "app/sheets/dimension_anchors_shell.h"
#include "view/view_camera.h"

namespace {

using SwitchSpace = SheetToolsTest;

TEST_F(SwitchSpace, TheSpacesExchangeWholeAndKeepTheirHistories) {
    pushUndo();
    // With the undo entry pushed first, this leaves the model with one entry and the modified
    // mark. Both must turn up in storedSpace after the switch, while the sheets come up
    // unmodified.
    const int32_t curve = activeDocument().add(testCurve())->id;
    setActiveTool(std::make_unique<PointTool>("A"));
    switchSpace(true);
    EXPECT_TRUE(sheetsActive());
    EXPECT_TRUE(activeDocument().holdsSheets);
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_TRUE(modelDocument().find(curve));
    EXPECT_FALSE(activeSpace().modified);
    EXPECT_EQ(storedSpace().undoStack.size(), 1u);
    EXPECT_TRUE(storedSpace().modified);
    switchSpace(false);
    EXPECT_FALSE(sheetsActive());
    // Undo continues with the last model edit.
    undo();
    EXPECT_FALSE(activeDocument().find(curve));
}

TEST_F(SwitchSpace, TheSheetViewOpensUnmaximisedAndTheModelViewsComeBack) {
    viewSelection().activeView = 3;
    viewSelection().maximisedView = 3;
    // The sheets' stored 2 differs from the model's 3, so a wrong source would show. Entering the
    // sheets ignores the 2, and the return brings back the 3.
    storedSpace().activeView = 2;
    storedSpace().maximisedView = 2;
    switchSpace(true);
    EXPECT_EQ(viewSelection().activeView, kSheetView);
    EXPECT_EQ(viewSelection().maximisedView, -1);
    switchSpace(false);
    EXPECT_EQ(viewSelection().activeView, 3);
    EXPECT_EQ(viewSelection().maximisedView, 3);
    // A stored index of 4 or 5 comes back as the perspective pane.
    switchSpace(true);
    // With the sheets in front, storedSpace is the model's, so this sets what the next return has
    // to convert.
    storedSpace().activeView = 5;
    storedSpace().maximisedView = -1;
    switchSpace(false);
    EXPECT_EQ(viewSelection().activeView, kPerspectiveView);
}

TEST_F(SwitchSpace, OnlyTheFirstEntryIntoEachSpaceFitsItsViews) {
    // Each space's fit-on-entry flag is cleared by the entry that fits it.
    switchSpace(true);
    // The argument names the space as in switchSpace, so here the sheets have been fitted and the
    // model still waits for its first entry.
    EXPECT_FALSE(fitOnEntry(true));
    EXPECT_TRUE(fitOnEntry(false));
    switchSpace(false);
    EXPECT_FALSE(fitOnEntry(false));
    switchSpace(true);
    switchSpace(false);
    EXPECT_FALSE(fitOnEntry(true));
    EXPECT_FALSE(fitOnEntry(false));
    setFitOnEntry();
    // The model's flag is up again, and entering the sheets must not spend it.
    switchSpace(true);
    EXPECT_FALSE(fitOnEntry(true));
    EXPECT_TRUE(fitOnEntry(false));
}

TEST_F(SwitchSpace, AskingForTheActiveSpaceChangesNothingButEndsTheWorkInAWindow) {
    setActiveTool(std::make_unique<PointTool>("A"));
    switchSpace(false);
    // A real switch drops the running tool; a request for the space already in front keeps it.
    EXPECT_NE(activeTool(), nullptr);
    // A nonzero id means the model is being worked on through that sheet window. Asking for the
    // model then resets the id to 0 and turns view 5 into the perspective one, without a fit.
    workingWindowId() = 7;
    viewSelection().activeView = 5;
    setFitOnEntry();
    switchSpace(false);
    EXPECT_TRUE(fitOnEntry(false));  // not fitted
    EXPECT_EQ(workingWindowId(), 0);
    EXPECT_EQ(viewSelection().activeView, kPerspectiveView);
    EXPECT_FALSE(sheetsActive());
}

TEST_F(SwitchSpace, TheModelIsRefusedWhileATemplateIsDesigned) {
    switchSpace(true);
    templateDesignState().active = true;
    setActiveTool(std::make_unique<PointTool>("A"));
    goToModelSpace();
    EXPECT_TRUE(sheetsActive());
    // The refusal comes before anything is touched, so the tool is still running as well.
    EXPECT_NE(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Estás diseñando una plantilla: guárdala o cancélala antes de ir al espacio 3D.");
}

TEST_F(SwitchSpace, EnteringTheSheetsWarnsOfOldViewsAndReattachesDimensions) {
    // The model changed after the views were drawn, but the sheet has none.
    const int32_t box = activeDocument().add(sheetTestBox())->id;
    viewUpdateSignature() = -5;
    switchSpace(true);
    EXPECT_EQ(statusText(), "");
    // With a view on the sheet the warning comes.
    activeDocument().viewDefs.push_back(ViewDef{});
    VpData plan;
    // The 100 by 80 window has its middle at (70, 242), which shows the model's (500, 250). The
    // numbers fit a scale of 1:50: the model's (1000, 0) lies at 70 + 500 / 50 = 80 and 242 - 250
    // / 50 = 237, the dimension's second point.
    plan.target = {500, 250, 0};
    const Vec3 corner{20, 202, 0};
    addViewportWindow(activeDocument(), plan, 100, 80, &corner);
    Object dim;
    dim.annot = AnnotDimension;
    dim.controlPoints = {{60, 237, 0}, {80, 237, 0}, {70, 230, 0}};
    // The anchors have to be taken while the box still has its first size, since they tie the
    // points to the places they lie on now.
    computeDimensionAnchors(dim, activeDocument(), modelDocument());
    const int32_t dimId = activeDocument().add(dim)->id;
    switchSpace(false);
    activeDocument().replace(box, sheetTestBox({0, 0, 0}, {2000, 500, 300}));
    switchSpace(true);
    EXPECT_EQ(statusText(), "El modelo ha cambiado desde que se dibujaron las vistas antiguas: F5 para ponerlas al "
                            "día (las ventanas se ponen al día solas).");
    // The box's far corner went to x = 2000, so on paper it is at 70 + 1500 / 50 = 100.
    EXPECT_NEAR(activeDocument().find(dimId)->controlPoints[1].x, 100, 1e-9);
    // Coming back from the work through a window says so.
    switchSpace(false);
    workingWindowId() = 3;
    switchSpace(true);
    EXPECT_EQ(statusText(), "De vuelta en la lámina.");
}

TEST_F(SwitchSpace, TheSpaceCommandLeavesAWindowOrSwitches) {
    toggleSpace();
    EXPECT_TRUE(sheetsActive());
    toggleSpace();
    EXPECT_FALSE(sheetsActive());
    // Working through a window: back to the sheet it lies on.
    workingWindowId() = 4;
    toggleSpace();
    // Both branches of the command end on the sheets from here, so the id back at 0 is what shows
    // that the window was left.
    EXPECT_EQ(workingWindowId(), 0);
    EXPECT_TRUE(sheetsActive());
}

TEST_F(SwitchSpace, SectionAndCutStartFromTheModel) {
    switchSpace(true);
    startCutTool();
    EXPECT_FALSE(sheetsActive());
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Corte");
    // This one starts with the model in front and the cut tool running, which it replaces.
    startSectionTool();
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Sección");
}

}  // namespace

namespace {

TEST_F(SwitchSpace, TheFrameStepReattachesOnlyWhenTheModelOrAWindowChanged) {
    const int32_t box = activeDocument().add(sheetTestBox())->id;
    switchSpace(true);
    VpData plan;
    plan.target = {500, 250, 0};
    const Vec3 corner{20, 202, 0};
    const int32_t window = addViewportWindow(activeDocument(), plan, 100, 80, &corner);
    Object dim;
    dim.annot = AnnotDimension;
    dim.controlPoints = {{60, 237, 0}, {80, 237, 0}, {70, 230, 0}};
    computeDimensionAnchors(dim, activeDocument(), modelDocument());
    const int32_t dimId = activeDocument().add(dim)->id;
    resyncSheetDimensionsWhenChanged();
    // The model changes behind the sheet: the next frame step follows it.
    modelDocument().replace(box, sheetTestBox({0, 0, 0}, {2000, 500, 300}));
    resyncSheetDimensionsWhenChanged();
    EXPECT_NEAR(activeDocument().find(dimId)->controlPoints[1].x, 100, 1e-9);
    // A point moved by hand stays while nothing else changes.
    Object moved = *activeDocument().find(dimId);
    moved.controlPoints.edit()[1].x = 90;
    activeDocument().replace(dimId, moved);
    // The sheet document did change, but only in the dimension itself, so the hand-made 90 is left
    // alone.
    resyncSheetDimensionsWhenChanged();
    EXPECT_NEAR(activeDocument().find(dimId)->controlPoints[1].x, 90, 1e-9);
    // An edit of the window moves it back onto the model.
    Object w = *activeDocument().find(window);
    // An identical copy is enough: the replacement itself counts as the edit, even with no value
    // changed.
    activeDocument().replace(window, w);
    resyncSheetDimensionsWhenChanged();
    EXPECT_NEAR(activeDocument().find(dimId)->controlPoints[1].x, 100, 1e-9);
}

}  // namespace
