// The top bar of the running program under Xvfb: the space switch answers
// clicks and shows the space in force, and undo and redo are drawn disabled
// while there is nothing to undo.

#include <gtest/gtest.h>

#include <string>

#include "ui/theme.h"
#include "window_test_support.h"

namespace {


// The 1280 × 760 window sits centred on the 1600 × 1000 test screen.
constexpr int kLeft = 160, kTop = 120;
// At scale 1 the bar's buttons start 33 pixels down (menu bar 28, then 5);
// the switch's segments are 40 wide from x 10 and 50, their tops at 37.
constexpr int kSegmentTop = 37;
constexpr int kThreeD = 10, kTwoD = 50;

Rgb rgbOf(gfx::Color c) { return {c.r, c.g, c.b}; }

// The darkest grey level (0 … 1) inside a rectangle of the screenshot.
double darkest(const std::string& shot, int x, int y, int w, int h) {
    std::string out = commandOutput("/usr/bin/convert '" + shot + "' -crop " + std::to_string(w) + "x" +
                                    std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                                    " +repage -colorspace Gray -format '%[fx:minima]' info: 2>&1");
    return std::stod(out);
}


// Takes screenshots until the pixel shows the colour (the program draws a
// few frames after each event).
bool waitForPixel(const std::string& shot, int x, int y, Rgb want) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (screenshot(shot) && pixelAt(shot, x, y) == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class TopBarWindow : public ::testing::Test {
protected:
    void SetUp() override {
        buildTheme(false);
        program = std::make_unique<RunningProgram>(dir, windowTestEnv(dir));
        ASSERT_TRUE(program->started());
        window = findFendroWindow(60);
        ASSERT_NE(window, 0u) << "no Fendro window appeared";
        shot = dir.file("shot.png");
        // The first frame: the 3D segment is filled with the panel colour.
        ASSERT_TRUE(waitForPixel(shot, kLeft + kThreeD + 3, kTop + kSegmentTop + 3, rgbOf(theme().panel)));
    }
    void TearDown() override {
        if (window) sendWindowClose(window);
        if (program) program->waitExit(30);
    }
    ScratchDir dir;
    std::unique_ptr<RunningProgram> program;
    unsigned long window = 0;
    std::string shot;
};

TEST_F(TopBarWindow, TheSwitchGoesToTheSheetsAndBack) {
    const Rgb panel = rgbOf(theme().panel), box = rgbOf(theme().hover);
    const int y = kTop + kSegmentTop + 3;
    EXPECT_EQ(pixelAt(shot, kLeft + kTwoD + 3, y), box);

    ASSERT_TRUE(click(kLeft + kTwoD + 20, kTop + kSegmentTop + 12));
    EXPECT_TRUE(waitForPixel(shot, kLeft + kTwoD + 3, y, panel)) << "2D not highlighted";
    EXPECT_EQ(pixelAt(shot, kLeft + kThreeD + 3, y), box);

    // The second click comes after the sheets' first frames have settled,
    // as a person's would.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(click(kLeft + kThreeD + 20, kTop + kSegmentTop + 12));
    EXPECT_TRUE(waitForPixel(shot, kLeft + kThreeD + 3, y, panel)) << "3D not highlighted again";
    EXPECT_EQ(pixelAt(shot, kLeft + kTwoD + 3, y), box);
}

TEST_F(TopBarWindow, UndoAndRedoAreDisabledWithEmptyStacks) {
    // Buttons from x 112, 34 apart: Nuevo, Abrir, Guardar; after a divider
    // (14) Deshacer at 228 and Rehacer at 262; after another, zoom extents
    // (always usable) at 310. Their icons are 22 pixels, centred in 32.
    const int iconTop = kTop + 33 + 5;
    const double zoom = darkest(shot, kLeft + 310 + 5, iconTop, 22, 22);
    const double undoIcon = darkest(shot, kLeft + 228 + 5, iconTop, 22, 22);
    const double redoIcon = darkest(shot, kLeft + 262 + 5, iconTop, 22, 22);
    // A usable icon is drawn in the text colour; a disabled one is faint.
    EXPECT_LT(zoom, 0.35);
    EXPECT_GT(undoIcon, zoom + 0.25);
    EXPECT_GT(redoIcon, zoom + 0.25);

    // Clicking undo with nothing to undo changes nothing and says nothing.
    ASSERT_TRUE(click(kLeft + 228 + 16, kTop + 33 + 16));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(readWhole(dir.file("Fendro.log")).find("Deshecho."), std::string::npos);
}

// Enable once the views are drawn (the scene and the sheet): switching to
// the sheets then changes the pixels of the view area itself.
TEST_F(TopBarWindow, TheViewAreaChangesWithTheSpace) {
    // The middle of the first model pane, inside the view area in both spaces.
    ProgramLayout layout;
    ASSERT_TRUE(waitForLayout(dir, layout, 60, [](const ProgramLayout& l) { return l.has("vista 0"); }));
    const int x = layout.rect("vista 0").centreX(), y = layout.rect("vista 0").centreY();
    Rgb before = pixelAt(shot, x, y);
    ASSERT_TRUE(click(kLeft + kTwoD + 20, kTop + kSegmentTop + 12));
    ASSERT_TRUE(waitForPixel(shot, kLeft + kTwoD + 3, kTop + kSegmentTop + 3, rgbOf(theme().panel)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(screenshot(shot));
    EXPECT_NE(pixelAt(shot, x, y), before);
}

}  // namespace
