// The top bar of the running program under Xvfb: the space switch answers
// clicks and shows the space in force, undo and redo are drawn disabled
// while there is nothing to undo, and a click on undo undoes a change. Buttons are found by name in the layout
// file the program writes.

#include <gtest/gtest.h>

#include <string>

#include "ui/theme.h"
#include "window_test_support.h"

namespace {

Rgb rgbOf(gfx::Color c) { return {c.r, c.g, c.b}; }

// The darkest grey level (0 … 1) inside a rectangle of the screenshot.
double darkest(const std::string& shot, const WindowRect& r, int inset) {
    std::string out = commandOutput("/usr/bin/convert '" + shot + "' -crop " + std::to_string(r.width - 2 * inset) +
                                    "x" + std::to_string(r.height - 2 * inset) + "+" +
                                    std::to_string(r.screenX(inset)) + "+" + std::to_string(r.screenY(inset)) +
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

void clickOn(const WindowRect& r) { ASSERT_TRUE(click(r.centreX(), r.centreY())); }

class TopBarWindow : public ::testing::Test {
protected:
    void SetUp() override {
        buildTheme(false);
        program = std::make_unique<RunningProgram>(dir, windowTestEnv(dir));
        ASSERT_TRUE(program->started());
        window = waitForProgramReady(dir, layout, [](const ProgramLayout& l) {
            return l.has("botón 2D") && l.has("botón Deshacer") && l.has("vista 0");
        });
        ASSERT_NE(window, 0u) << "no Fendro window, or no top bar in its layout";
        shot = dir.file("shot.png");
        threeD = layout.rect("botón 3D");
        twoD = layout.rect("botón 2D");
        // The first frame: the 3D segment is filled with the panel colour.
        ASSERT_TRUE(waitForPixel(shot, threeD.screenX(3), threeD.screenY(3), rgbOf(theme().panel)));
    }
    void TearDown() override {
        if (window) sendWindowClose(window);
        if (program) program->waitExit(30);
    }
    bool waitForSpace(const std::string& space) {
        return waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) { return l.text("espacio") == space; });
    }
    ScratchDir dir;
    std::unique_ptr<RunningProgram> program;
    ProgramLayout layout;
    unsigned long window = 0;
    std::string shot;
    WindowRect threeD, twoD;
};

TEST_F(TopBarWindow, TheSwitchGoesToTheSheetsAndBack) {
    const Rgb panel = rgbOf(theme().panel), box = rgbOf(theme().hover);
    EXPECT_EQ(pixelAt(shot, twoD.screenX(3), twoD.screenY(3)), box);
    EXPECT_EQ(layout.text("espacio"), "modelo");

    clickOn(twoD);
    EXPECT_TRUE(waitForSpace("láminas"));
    EXPECT_TRUE(waitForPixel(shot, twoD.screenX(3), twoD.screenY(3), panel)) << "2D not highlighted";
    EXPECT_EQ(pixelAt(shot, threeD.screenX(3), threeD.screenY(3)), box);

    // The second click comes after the sheets' first frames have settled,
    // as a person's would.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    clickOn(threeD);
    EXPECT_TRUE(waitForSpace("modelo"));
    EXPECT_TRUE(waitForPixel(shot, threeD.screenX(3), threeD.screenY(3), panel)) << "3D not highlighted again";
    EXPECT_EQ(pixelAt(shot, twoD.screenX(3), twoD.screenY(3)), box);
}

TEST_F(TopBarWindow, UndoAndRedoAreDisabledWithEmptyStacks) {
    // Icons are 22 pixels centred in their 32-pixel buttons: an inset of 5.
    ASSERT_TRUE(layout.has("botón Zoom extensión") && layout.has("botón Rehacer"));
    const WindowRect undoButton = layout.rect("botón Deshacer");
    const double zoom = darkest(shot, layout.rect("botón Zoom extensión"), 5);
    const double undoIcon = darkest(shot, undoButton, 5);
    const double redoIcon = darkest(shot, layout.rect("botón Rehacer"), 5);
    // A usable icon is drawn in the text colour; a disabled one is faint.
    EXPECT_LT(zoom, 0.35);
    EXPECT_GT(undoIcon, zoom + 0.25);
    EXPECT_GT(redoIcon, zoom + 0.25);

    // Clicking undo with nothing to undo changes nothing and says nothing.
    clickOn(undoButton);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(readWhole(dir.file("Fendro.log")).find("Deshecho."), std::string::npos);
    ASSERT_TRUE(waitForLayout(dir, layout));
    EXPECT_EQ(layout.text("fendros"), "0");

    // After a change the same click undoes it: the rectangle drawn by typing
    // is gone from the document the layout counts.
    const std::string log = dir.file("Fendro.log");
    ASSERT_NO_FATAL_FAILURE(typeRectangle(dir, layout, log));
    run("key Escape");
    clickOn(layout.rect("botón Deshacer"));
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "0"; }))
        << "the click on undo did not undo the rectangle\n" << readWhole(log);
}

// Switching to the sheets changes the pixels of the view area itself.
TEST_F(TopBarWindow, TheViewAreaChangesWithTheSpace) {
    // The middle of the first model pane, inside the view area in both spaces.
    const int x = layout.rect("vista 0").centreX(), y = layout.rect("vista 0").centreY();
    Rgb before = pixelAt(shot, x, y);
    clickOn(twoD);
    ASSERT_TRUE(waitForSpace("láminas"));
    ASSERT_TRUE(waitForPixel(shot, twoD.screenX(3), twoD.screenY(3), rgbOf(theme().panel)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(screenshot(shot));
    EXPECT_NE(pixelAt(shot, x, y), before);
}

}  // namespace
