#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "window_test_support.h"

// A box typed on the command line shows every edge as one crisp dark line in
// the wire front and right views at their first zoom: the default four
// views put x = 0 on a pixel edge of the 368-pixel-wide lower panes, and the
// box's top edge on the last pixel row before one of the 64-pixel tiles of
// Mesa's software renderer (where a multisampled line used to be dropped).

namespace {

// The pixels of a column from y0 to y1 (exclusive) whose channels are all
// below 110: ink of dark lines.
int darkInColumn(const ScreenImage& s, int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += s.darkInRow(y, x, x + 1);
    return n;
}

// The box 60 × 40 × 25 from the origin, seen in a lower pane whose view
// looks at the origin at the first zoom, 1.2 pixels per millimetre: its
// width on screen is `across` millimetres. Checks the top and bottom edges
// are dark along the whole width in one row each, and the two upright edges
// dark along their height in one column each.
void expectCrispBox(const ScreenImage& s, const WindowRect& pane, double across, const std::string& name) {
    constexpr double kScale = 1.2;
    const double left = pane.x + pane.width / 2.0, base = pane.y + pane.height / 2.0;
    const double right = left + across * kScale, top = base - 25 * kScale;
    // A line between two pixels is drawn in the pixel after the edge.
    const int topRow = kWindowTop + int(std::floor(top)), baseRow = kWindowTop + int(std::floor(base));
    const int x0 = kWindowLeft + int(std::ceil(left)) + 2, x1 = kWindowLeft + int(std::floor(right)) - 2;
    EXPECT_EQ(s.darkInRow(topRow, x0, x1), x1 - x0) << name << ": the top edge";
    EXPECT_EQ(s.darkInRow(topRow - 1, x0, x1) + s.darkInRow(topRow + 1, x0, x1), 0) << name << ": beside the top edge";
    EXPECT_EQ(s.darkInRow(baseRow, x0, x1), x1 - x0) << name << ": the bottom edge";
    EXPECT_EQ(s.darkInRow(baseRow - 1, x0, x1), 0) << name << ": above the bottom edge";
    const int y0 = topRow + 2, y1 = baseRow - 1;
    for (double edge : {left, right}) {
        const int column = kWindowLeft + int(std::floor(edge));
        EXPECT_EQ(darkInColumn(s, column, y0, y1), y1 - y0) << name << ": the upright edge at " << edge;
        EXPECT_EQ(darkInColumn(s, column - 1, y0, y1) + darkInColumn(s, column + 1, y0, y1), 0)
            << name << ": beside the upright edge at " << edge;
    }
}

TEST(OrthoEdgesWindow, ATypedBoxShowsEveryEdgeCrispInTheFrontAndRightViews) {
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");
    ProgramLayout layout;
    ASSERT_NE(waitForProgramFocused(dir, layout, "vista 2"), 0u);
    const WindowRect plan = layout.rect("vista 0"), front = layout.rect("vista 1"), side = layout.rect("vista 2");
    ASSERT_FALSE(plan.empty() || front.empty() || side.empty());

    // A click in the plan view, then "CA" and the box's corner, opposite
    // corner and height typed.
    ASSERT_TRUE(click(plan.centreX(), plan.centreY()));
    pause(500);
    ASSERT_TRUE(startTool(log, "CA", "Caja")) << readWhole(log);
    for (const char* text : {"0,0,0", "60,40", "=5*5"}) {
        typeLine(text);
        pause(500);
    }
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);

    const ScreenImage s = settledScreen(shot);
    // The front view looks along +y (x to the right), the right view along
    // −x (y to the right).
    expectCrispBox(s, front, 60, "Frontal");
    expectCrispBox(s, side, 40, "Derecha");
}

// A line typed from (10, 0, 10) to (150, 0, 10.8) rises 0.96 px over its
// 168 px in the front view at the first zoom (1.2 px/mm): less than a pixel
// out of level, yet not level. Drawn with its slope, its left end lies on
// the row of z = 10 and its right end on the row above; put onto one row,
// it would show as a level line.
TEST(OrthoEdgesWindow, ALineLessThanAPixelOutOfLevelKeepsItsRise) {
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");
    ProgramLayout layout;
    ASSERT_NE(waitForProgramFocused(dir, layout, "vista 1"), 0u);
    const WindowRect plan = layout.rect("vista 0"), front = layout.rect("vista 1");
    ASSERT_FALSE(plan.empty() || front.empty());
    ASSERT_TRUE(click(plan.centreX(), plan.centreY()));
    pause(500);
    ASSERT_TRUE(startTool(log, "L", "L\u00ednea")) << readWhole(log);
    for (const char* text : {"10,0,10", "150,0,10.8"}) {
        typeLine(text);
        pause(500);
    }
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);

    // z = 10 falls on the centre of the row 12 px above the pane's middle
    // row; the right end 0.96 px higher, on the centre of the row above.
    const ScreenImage s = settledScreen(shot);
    const double middle = front.x + front.width / 2.0, base = front.y + front.height / 2.0;
    const int lowRow = kWindowTop + int(std::floor(base - 12)), highRow = lowRow - 1;
    const int leftX0 = kWindowLeft + int(std::ceil(middle + 17)), leftX1 = leftX0 + 20;
    const int rightX1 = kWindowLeft + int(std::floor(middle + 178)), rightX0 = rightX1 - 20;
    EXPECT_GT(s.darkInRow(lowRow, leftX0, leftX1), s.darkInRow(highRow, leftX0, leftX1)) << "the left end";
    EXPECT_GT(s.darkInRow(highRow, rightX0, rightX1), s.darkInRow(lowRow, rightX0, rightX1)) << "the right end";
    EXPECT_GE(s.darkInRow(lowRow, leftX0, leftX1), 15) << "the left end";
    EXPECT_GE(s.darkInRow(highRow, rightX0, rightX1), 15) << "the right end";
}

}  // namespace
