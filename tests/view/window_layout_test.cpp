/*
 * Checks the rectangles that layoutScreen computes for the bars, docks and view panes of a window,
 * and the small helpers that derive strips, toggles and labels from them. Each test changes the
 * input or the selection, runs the layout and compares the results with figures worked out by
 * hand. The layout, the selection and the views live in the fixture and are passed to each run
 * again, so a second run in a test starts from what the first one left. Some tests rely on this,
 * and the run may also change the active view.
 */
#include "view/window_layout.h"

#include <gtest/gtest.h>

namespace {

// At scale 1 the bars take 28 + 42 above and 34 + 28 below, the right panel
// 250: a window of 1250 × 732 leaves a view area of 1000 × 600 at (0, 70).
struct LayoutFixture : ::testing::Test {
    LayoutInput in;
    WindowLayout layout;
    ViewSelection sel;
    // Index 4 is the sheet's view and 0 to 3 are the model's. A view that is not on screen gets an
    // all-zero pane, which the tests use to check that it is hidden.
    std::array<View, kViewRecordCount> views{};

    LayoutFixture() {
        in.width = 1250;
        in.height = 732;
    }
    void run() { layoutScreen(in, layout, sel, views); }
};

// Uses EXPECT, not ASSERT, so one wrong edge still lets the other three be reported.
void expectRect(gfx::Rect got, gfx::Rect want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

TEST_F(LayoutFixture, FourPanesSplitTheAreaWithTwoPixelGaps) {
    run();
    expectRect(layout.viewArea, {0, 70, 1000, 600});
    expectRect(layout.paneArea, {0, 70, 1000, 600});
    // Each pane gets (1000 - 2) / 2 = 499 by (600 - 2) / 2 = 299, so the second column starts at
    // 499 + 2 = 501 and the second row at 70 + 299 + 2 = 371.
    expectRect(views[0].pane, {0, 70, 499, 299});
    expectRect(views[3].pane, {501, 70, 499, 299});
    expectRect(views[1].pane, {0, 371, 499, 299});
    expectRect(views[2].pane, {501, 371, 499, 299});
    expectRect(views[4].pane, {0, 0, 0, 0});
    EXPECT_EQ(sel.activeView, kPerspectiveView);
    EXPECT_FLOAT_EQ(layout.statusBarHeight, 28);
    expectRect(viewAreaRect(layout), {0, 70, 1000, 600});
}

TEST_F(LayoutFixture, FewerPanes) {
    in.paneCount = 2;
    sel.activeView = 1;  // its pane goes away: the perspective becomes active
    run();
    expectRect(views[0].pane, {0, 70, 499, 600});
    expectRect(views[3].pane, {501, 70, 499, 600});
    expectRect(views[1].pane, {0, 0, 0, 0});
    EXPECT_EQ(sel.activeView, kPerspectiveView);

    in.paneCount = 3;
    in.splitX = 0.9;  // kept within 0.85
    run();
    // The split falls at 1000 · 0.85 = 850 and the gap takes one pixel on either side: the left
    // column ends at 849 and the right one starts at 851.
    expectRect(views[0].pane, {0, 70, 849, 299});
    expectRect(views[1].pane, {0, 371, 849, 299});
    expectRect(views[3].pane, {851, 70, 149, 600});

    in.paneCount = 1;
    sel.activeView = 2;
    run();
    expectRect(views[2].pane, {0, 70, 1000, 600});
    expectRect(views[0].pane, {0, 0, 0, 0});
    // The sheet's view cannot fill the model's single pane, so view 3 takes it.
    sel.activeView = 4;
    run();
    expectRect(views[3].pane, {0, 70, 1000, 600});
}

TEST_F(LayoutFixture, MaximisedPaneTakesTheWholeArea) {
    // This run without a maximised pane gives paneArea the value that the last check expects to
    // find unchanged, although the window has since grown by 100.
    run();
    sel.maximisedView = 1;
    in.height = 832;
    run();
    expectRect(views[1].pane, {0, 70, 1000, 700});
    expectRect(views[0].pane, {0, 0, 0, 0});
    expectRect(layout.paneArea, {0, 70, 1000, 600});  // the last layout without one
}

TEST_F(LayoutFixture, SheetsSpaceShowsTheSheetAboveItsTabs) {
    in.sheetsSpace = true;
    run();
    // The tabs take 30 off the bottom of the 600: 570 is left for the sheet, and the tabs start at
    // 70 + 570 = 640.
    expectRect(views[4].pane, {0, 70, 1000, 570});
    expectRect(layout.pageTabsRect, {0, 640, 1000, 30});
    for (int i = 0; i < 4; ++i) expectRect(views[size_t(i)].pane, {0, 0, 0, 0});
    in.designingTemplate = true;
    run();
    expectRect(layout.modeBar, {0, 70, 1000, 34});
    // A template has a mode bar of 34 at the top and no tabs, so the sheet gets 600 - 34 = 566 and
    // the tab strip shrinks to zero height at the bottom edge.
    expectRect(views[4].pane, {0, 104, 1000, 566});
    expectRect(layout.pageTabsRect, {0, 670, 1000, 0});
}

TEST_F(LayoutFixture, ViewportWorkLaysOutItsOwnViews) {
    in.sheetsSpace = true;
    in.workingInViewport = true;
    gfx::Rect given{};
    bool ok = true;
    // Captures by reference, so the test can read the rectangle it was given and change the answer
    // between runs by setting ok.
    in.setupViewportWorkView = [&](gfx::Rect r) {
        given = r;
        return ok;
    };
    run();
    expectRect(given, {0, 104, 1000, 566});
    expectRect(views[4].pane, {0, 0, 0, 0});  // left to the viewport work
    expectRect(layout.pageTabsRect, {0, 0, 0, 0});
    ok = false;  // falls back to the sheet layout
    run();
    // The mode bar stays and the tabs return: 600 - 34 - 30 = 536.
    expectRect(views[4].pane, {0, 104, 1000, 536});
}

TEST_F(LayoutFixture, UpdateStripAndCollapsedSides) {
    in.updateOffered = true;
    sel.leftZoneCollapsed = true;
    sel.rightPanelCollapsed = true;
    run();
    // The offered update adds a strip of 30 to the usual 28.
    EXPECT_FLOAT_EQ(layout.statusBarHeight, 58);
    EXPECT_FLOAT_EQ(layout.leftZoneWidth, 34);
    EXPECT_FLOAT_EQ(layout.rightPanelWidth, 34);
    expectRect(layout.viewArea, {34, 70, 1250 - 68, 732 - 70 - 34 - 58});
    // The strip runs down to the window's bottom edge, 732 - 70 = 662, past the command line and
    // the status bar, unlike the view area.
    expectRect(collapsedStripRect(layout, sel, 0), {0, 70, 34, 662});
    expectRect(collapsedStripRect(layout, sel, 1), {1216, 70, 34, 662});
    expectRect(edgeToggleRect(layout, 0, true, 1), {4, 74, 26, 26});
    // The lower toggle sits level with the command line, inset by 4 in a strip of 34, which leaves
    // 34 - 2 · 4 = 26 for its side.
    expectRect(edgeToggleRect(layout, 1, false, 1), {1220, 732 - 58 - 34 + 4, 26, 26});
    sel.leftZoneCollapsed = false;
    run();
    expectRect(collapsedStripRect(layout, sel, 0), {0, 0, 0, 0});
}

TEST_F(LayoutFixture, SideZonesGrowColumnsUpToEight) {
    // zone height = 732 − 70 − 34 − 34 − 28 = 566 (the zone ends above the
    // command line and the status bar). A bar of 9 tools at 27 px: 8 + 8 +
    // 5 + 12 + 3 rows · 27 = 114 fits at 3 columns → width 20 + 3 · 27.
    in.smallFontSize = 12;
    in.sideBars[0] = {DockedBar{9, 27}};
    run();
    // One column would also fit, at 33 + 9 · 27 = 276 of 566, yet the bar gets three.
    EXPECT_EQ(layout.dockZones[kDockLeft].columns, 3);
    EXPECT_FLOAT_EQ(layout.leftZoneWidth, 101);
    EXPECT_FLOAT_EQ(layout.viewArea.x, 101);
    EXPECT_FLOAT_EQ(layout.viewArea.width, 1000 - 101);
    const DockZone& left = layout.dockZones[kDockLeft];
    expectRect({left.x, left.y, left.width, left.height}, {0, 104, 101, 566});
    // 50 tools: 3 columns need 17 rows (492 px) → fits; 70 tools need 24
    // rows (681) at 3, 18 (519) at 4.
    in.sideBars[0] = {DockedBar{70, 27}};
    run();
    EXPECT_EQ(layout.dockZones[kDockLeft].columns, 4);
    // 300 tools do not fit even at 8 columns: 8 is taken anyway.
    in.sideBars[1] = {DockedBar{300, 34}};
    run();
    EXPECT_EQ(layout.dockZones[kDockRight].columns, 8);
    EXPECT_FLOAT_EQ(layout.rightDockWidth, 20 + 8 * 34);
    // The right dock lies inside the right panel, so both widths come off: 250 for the panel and
    // 20 + 8 · 34 = 292 for the dock.
    EXPECT_FLOAT_EQ(layout.dockZones[kDockRight].x, 1250 - 250 - 292);
}

TEST_F(LayoutFixture, TopAndBottomBarsShareWhatIsLeft) {
    // room = 662 − 34 − 28 − 160 = 440; 300 + 300 are scaled to 220 + 220.
    in.topDockHeight = 300;
    in.bottomDockHeight = 300;
    run();
    EXPECT_FLOAT_EQ(layout.dockZones[kDockTop].height, 220);
    EXPECT_FLOAT_EQ(layout.dockZones[kDockBottom].y, 732 - 28 - 34 - 220);
    // The 160 held back from the room is what the view area keeps, from 70 + 220 = 290 down to the
    // bottom dock at 450.
    expectRect(layout.viewArea, {0, 290, 1000, 160});
}

TEST_F(LayoutFixture, SizesFollowTheScale) {
    in.scale = 1.5f;
    in.width = 2000;
    in.height = 1200;
    run();
    // The sizes are those at scale 1 times 1.5: 28, 42, 250 and 34 become 42, 63, 375 and 51.
    EXPECT_FLOAT_EQ(layout.menuBarHeight, 42);
    EXPECT_FLOAT_EQ(layout.topBarHeight, 63);
    EXPECT_FLOAT_EQ(layout.rightPanelWidth, 375);
    EXPECT_FLOAT_EQ(layout.commandLineHeight, 51);
    View v;
    v.pane = {100, 200, 10, 10};
    expectRect(viewLabelRect(v, 1.5f, 40), {109, 209, 85, 36});
}

}  // namespace
