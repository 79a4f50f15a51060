// The right panel of the running program under Xvfb: it shows the layer
// list, a click on "Nueva capa" adds a row, a line drawn with typed points
// and selected shows its properties, and a length typed into the panel
// changes the line in the views.

#include <gtest/gtest.h>

#include <string>

#include "model/layer_palette.h"
#include "ui/theme.h"
#include "window_test_support.h"

namespace {


// The 1280 × 760 window sits at (160, 120) on the 1600 × 1000 test screen.
// At scale 1 the panel is the 250 pixels at the right (x0 = 1030) from
// y 70 (menu bar 28 and top bar 42) down; with the side buttons on top its
// content starts at 104, the first layer row at 146, rows 28 high.
constexpr int kLeft = 160, kTop = 120;
constexpr int kPanelX = 1030, kFirstRow = 146;

Rgb rgbOf(gfx::Color c) { return {c.r, c.g, c.b}; }
Rgb rgbOf(Color3 c) { return {c.r, c.g, c.b}; }

// A click at a spot of the window, held a moment as a person's click is.
void clickAt(int x, int y) { EXPECT_TRUE(click(kLeft + x, kTop + y, 150)) << x << ", " << y; }

// Takes screenshots until the window pixel shows the colour.
bool waitForPixel(const std::string& shot, int x, int y, Rgb want) {
    Rgb last;
    for (int attempt = 0; attempt < 60; ++attempt) {
        if (screenshot(shot) && (last = pixelAt(shot, kLeft + x, kTop + y)) == want) return true;
        pause(300);
    }
    std::fprintf(stderr, "pixel %d,%d is %d,%d,%d, not %d,%d,%d\n", x, y, last.r, last.g, last.b, want.r, want.g,
                 want.b);
    return false;
}

// Types a line of text and confirms it, each with time for the frames.
void typeLine(const std::string& text, unsigned long window) {
    run("windowfocus --sync " + std::to_string(window));
    run("type --delay 100 '" + text + "'");
    pause(700);
    run("key --delay 100 Return");
    pause(1000);
}

TEST(RightPanelWindow, LayersSelectionAndATypedLength) {
    buildTheme(false);
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    const unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u) << "no Fendro window appeared";
    const std::string shot = dir.file("shot.png");

    // The panel is drawn: its background beside the layer list, and the
    // first layer's dark swatch.
    ASSERT_TRUE(waitForPixel(shot, kPanelX + 37, kFirstRow + 14, rgbOf(layerPalette()[0])));
    EXPECT_EQ(pixelAt(shot, kLeft + kPanelX + 5, kTop + 400), rgbOf(theme().panel));

    // "Nueva capa" (the header button 66 from the right edge) adds a row
    // whose swatch takes the fifth palette colour.
    clickAt(kPanelX + 250 - 66 + 13, 104 + 10 + 13);
    EXPECT_TRUE(waitForPixel(shot, kPanelX + 37, kFirstRow + 28 + 14, rgbOf(layerPalette()[4])))
        << "no second layer row";

    // A line typed point by point, then selected: the properties show the
    // "Capa" drop-down box (control colour) where an empty selection leaves
    // the panel's background. With two layers the properties begin at 270:
    // "Tipo" 28 high, then the "Capa" box from 298.
    const int capaY = 311, boxX = 1200;
    ASSERT_TRUE(screenshot(shot));
    EXPECT_EQ(pixelAt(shot, kLeft + boxX, kTop + capaY), rgbOf(theme().panel));
    // The top view (record 0) is where the program's layout says; the
    // pointer rests in it, so typed points lie in its plane.
    ProgramLayout layout;
    ASSERT_TRUE(waitForLayout(dir, layout, 60, [](const ProgramLayout& l) { return l.has("vista 0"); }));
    const WindowRect top = layout.rect("vista 0");
    run("mousemove " + std::to_string(top.centreX()) + " " + std::to_string(top.centreY()));
    typeLine("l", window);
    typeLine("0,0,0", window);
    typeLine("100,0,0", window);
    const std::string drawn = dir.file("drawn.png");
    pause(1000);
    // A click on the line in the top view: it runs from the origin, the
    // pane's middle, 100 mm to the right (well over 30 pixels).
    clickAt(top.x + top.width / 2 + 30, top.y + top.height / 2);
    EXPECT_TRUE(waitForPixel(shot, boxX, capaY, rgbOf(theme().control))) << "no properties for the selection";
    ASSERT_TRUE(screenshot(drawn));

    // "Longitud" is the sixth row (from 425): typing 2000 there makes the
    // line twenty times longer, which the top-left view shows.
    clickAt(1200, 437);
    pause(1000);
    typeLine("2000", window);
    // The line now runs from its old end (30 pixels right of the middle) past
    // the pane's right edge: at least half of that new stretch must change.
    const long wanted = std::max(20, (top.width / 2 - 30) / 2);
    std::string changed = dir.file("changed.png");
    long diff = -1;
    for (int attempt = 0; attempt < 100 && diff <= wanted; ++attempt) {
        pause(100);
        if (screenshot(changed))
            diff = regionDifference(drawn, changed, top.screenX(), top.screenY(30), top.width, top.height - 30, dir.path());
    }
    EXPECT_GT(diff, wanted) << "the views did not change with the typed length";

    // The unsaved-changes question may come; the test ends the program.
    sendWindowClose(window);
}

}  // namespace
