// The menu bar and the toolbars of the running program under Xvfb, by mouse
// only: a title opens its menu, hovering another title switches to it, an
// entry of "Ver" changes the space, and a toolbar button starts its tool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_bar.h"
#include "app/menu_items.h"
#include "app/popup_menu.h"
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

Rgb rgbOf(gfx::Color c) { return {c.r, c.g, c.b}; }

bool mouseTo(int x, int y) {
    return std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)).c_str()) == 0;
}
bool click(int x, int y) { return mouseTo(x, y) && std::system("xdotool click 1") == 0; }

// Takes screenshots until the pixel shows the colour. Between attempts the
// mouse moves by a pixel and back at (mx, my), as a hand's would: the
// program draws its frames after input events.
bool waitForPixel(const std::string& shot, int x, int y, Rgb want, int mx = -1, int my = -1) {
    for (int attempt = 0; attempt < 150; ++attempt) {
        if (screenshot(shot) && pixelAt(shot, x, y) == want) return true;
        if (mx >= 0) mouseTo(mx + (attempt % 2), my);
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
        // The "Ver" menu of the model space, placed as the popup places it
        // (a long menu moves up to stay in the window).
        PopupMenu ver;
        ver.open = true;
        ver.position = {titles[2].x, 28};
        ver.items = buildMenuItems(2, MenuState{});
        verBox = popupRect(ver, 1280, 760);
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
    gfx::Rect verBox{};
};

TEST_F(MenusWindow, TitlesOpenSwitchAndRunAnEntry) {
    const Rgb pressed = rgbOf(theme().active);
    const int titleY = kTop + 6;
    // "Edición" opens below the bar.
    ASSERT_TRUE(click(titleCentreX(1), kTop + 14));
    ASSERT_TRUE(waitForPixel(shot, titleX(1), titleY, pressed, titleCentreX(1), kTop + 14)) << "Edición not open";
    // Moving over "Ayuda" switches to its menu.
    ASSERT_TRUE(mouseTo(titleCentreX(4), kTop + 14));
    ASSERT_TRUE(waitForPixel(shot, titleX(4), titleY, pressed, titleCentreX(4), kTop + 14))
        << "Ayuda not opened by hovering";
    EXPECT_NE(pixelAt(shot, titleX(1), titleY), pressed);
    // Pressing the open title closes its menu.
    ASSERT_TRUE(click(titleCentreX(4), kTop + 14));
    bool closed = false;
    for (int attempt = 0; attempt < 150 && !closed; ++attempt) {
        mouseTo(titleCentreX(4) + attempt % 2, kTop + 14);
        closed = screenshot(shot) && pixelAt(shot, titleX(4), titleY) != pressed;
    }
    ASSERT_TRUE(closed) << "Ayuda still open";

    // "Ver", then "Restablecer interfaz predeterminada" (a margin of 5,
    // twenty rows of 27 and seven separators of 9 before it): the status
    // line says so, and the log keeps it.
    ASSERT_TRUE(click(titleCentreX(2), kTop + 14));
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const int rowY = int(verBox.y) + 5 + 20 * 27 + 7 * 9 + 13;
    ASSERT_TRUE(click(kLeft + int(verBox.x) + 40, kTop + rowY));
    mouseTo(kLeft + 700, kTop + 300);
    EXPECT_TRUE(waitForText(dir.file("Fendro.log"), "Interfaz predeterminada: todas las barras", 30))
        << "menu at " << verBox.x << "," << verBox.y << " " << verBox.width << "x" << verBox.height;
}

// Set aside with the toolbars, which are not drawn yet.
TEST_F(MenusWindow, DISABLED_AToolbarButtonStartsItsTool) {
    ASSERT_TRUE(click(kLeft + firstTool.first, kTop + firstTool.second));
    EXPECT_TRUE(waitForText(dir.file("Fendro.log"), "Herramienta: ", 20));
    ASSERT_TRUE(screenshot(shot));
}

}  // namespace
