// The menu bar and the toolbars of the running program under Xvfb, by mouse
// only: a title opens its menu, hovering another title switches to it, an
// entry of "Ver" changes the space, and a toolbar button starts its tool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_bar.h"
#include "app/shell_services.h"
#include "gfx/recorder.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/window_layout.h"
#include "window_test_support.h"

namespace {

const std::vector<std::string> kTestEnv{"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1"};

// The 1280 × 760 window sits centred on the 1600 × 1000 test screen.
constexpr int kLeft = 160, kTop = 120;
// The top bar's 2D segment (see the top bar's own window test).
constexpr int kTwoDX = 50 + 3, kSegmentY = 37 + 3;

Rgb rgbOf(gfx::Color c) { return {c.r, c.g, c.b}; }

bool mouseTo(int x, int y) {
    return std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)).c_str()) == 0;
}
bool click(int x, int y) { return mouseTo(x, y) && std::system("xdotool click 1") == 0; }

bool waitForPixel(const std::string& shot, int x, int y, Rgb want) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (screenshot(shot) && pixelAt(shot, x, y) == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class MenusWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The title rectangles as the program lays them out at scale 1.
        gfx::useRecordingBackend(1280, 760);
        setUiScale(1);
        loadDefaultFonts();
        std::vector<float> widths;
        for (const std::string& t : menuBarTitles()) widths.push_back(uiTextWidth(t, uiFont()));
        titles = menuBarTitleRects(widths, 1, 28);
        LayoutInput in;
        in.width = 1280;
        in.height = 760;
        in.smallFontSize = float(uiFontSmall().baseSize);
        in.sideBars[0] = {{4, 34}};
        WindowLayout layout;
        ViewSelection sel;
        std::array<View, kViewRecordCount> views;
        layoutScreen(in, layout, sel, views);
        // The first button of the first bar of the left column.
        firstTool = {10 + 17, int(layout.dockZones[0].y + 8 + float(uiFontSmall().baseSize) + 5 + 17)};
        releaseUiFonts();
        gfx::resetRecording();
        buildTheme(false);

        program = std::make_unique<RunningProgram>(dir, kTestEnv);
        ASSERT_TRUE(program->started());
        window = findFendroWindow(60);
        ASSERT_NE(window, 0u) << "no Fendro window appeared";
        shot = dir.file("shot.png");
        ASSERT_TRUE(waitForPixel(shot, kLeft + 13, kTop + 40, rgbOf(theme().panel)));
    }
    void TearDown() override {
        if (window) sendWindowClose(window);
        if (program) program->waitExit(30);
    }
    // A point inside a title, near its left edge (clear of the text).
    int titleX(int i) const { return kLeft + int(titles[size_t(i)].x) + 3; }
    int titleCentreX(int i) const { return kLeft + int(titles[size_t(i)].x + titles[size_t(i)].width / 2); }

    ScratchDir dir;
    std::unique_ptr<RunningProgram> program;
    unsigned long window = 0;
    std::string shot;
    std::vector<gfx::Rect> titles;
    std::pair<int, int> firstTool;
};

TEST_F(MenusWindow, TitlesOpenSwitchAndRunAnEntry) {
    const Rgb pressed = rgbOf(theme().active), panel = rgbOf(theme().panel);
    const int titleY = kTop + 6;
    // "Archivo" opens.
    ASSERT_TRUE(click(titleCentreX(0), kTop + 14));
    ASSERT_TRUE(waitForPixel(shot, titleX(0), titleY, pressed)) << "Archivo not open";
    // Moving over "Ver" switches to its menu.
    ASSERT_TRUE(mouseTo(titleCentreX(2), kTop + 14));
    ASSERT_TRUE(waitForPixel(shot, titleX(2), titleY, pressed)) << "Ver not opened by hovering";
    EXPECT_NE(pixelAt(shot, titleX(0), titleY), pressed);
    // Its first entry, "Espacio 2D (lámina)", a row of 27 five pixels below
    // the bar: the top bar's switch then shows the sheets.
    ASSERT_TRUE(click(titleX(2) + 30, kTop + 28 + 5 + 13));
    EXPECT_TRUE(waitForPixel(shot, kLeft + kTwoDX, kTop + kSegmentY, panel)) << "the sheets did not come";

    // Pressing the open title closes its menu.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(click(titleCentreX(1), kTop + 14));
    ASSERT_TRUE(waitForPixel(shot, titleX(1), titleY, pressed));
    ASSERT_TRUE(click(titleCentreX(1), kTop + 14));
    EXPECT_TRUE(waitForPixel(shot, titleX(1), titleY, rgbOf(theme().hover))) << "Edición still open";
}

TEST_F(MenusWindow, AToolbarButtonStartsItsTool) {
    ASSERT_TRUE(click(kLeft + firstTool.first, kTop + firstTool.second));
    EXPECT_TRUE(waitForText(dir.file("Fendro.log"), "Herramienta: ", 20));
    ASSERT_TRUE(screenshot(shot));
}

}  // namespace
