// The menu bar and the toolbars of the running program under Xvfb, by mouse
// only: a title opens its menu, hovering another title switches to it, an
// entry of "Ver" runs, a toolbar button starts its tool, and a bar dragged
// by its title to the top of the views docks there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/theme.h"
#include "window_test_support.h"

namespace {


Rgb rgbOf(gfx::Color c) { return {c.r, c.g, c.b}; }

bool mouseTo(int x, int y) { return xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

class MenusWindow : public ::testing::Test {
protected:
    void SetUp() override {
        buildTheme(false);
        program = std::make_unique<RunningProgram>(dir, windowTestEnv(dir));
        ASSERT_TRUE(program->started());
        window = findFendroWindow(60);
        ASSERT_NE(window, 0u) << "no Fendro window appeared";
        shot = dir.file("shot.png");
        ASSERT_TRUE(waitForFirstFrames(shot));
        ASSERT_TRUE(waitForLayout(dir, layout, 60, [](const ProgramLayout& l) {
            return l.has("título Ver") && l.has("herramienta Línea");
        })) << readWhole(dir.file("layout.txt"));
    }
    void TearDown() override {
        if (window) sendWindowClose(window);
        if (program) program->waitExit(30);
    }
    bool waitForMenu(const std::string& title, int mx, int my) {
        return ::waitForMenu(dir, layout, title, mx, my);
    }
    bool clickTitle(const std::string& title, bool closes = false) {
        return clickMenuTitle(dir, layout, title, closes);
    }

    ScratchDir dir;
    std::unique_ptr<RunningProgram> program;
    unsigned long window = 0;
    std::string shot;
    ProgramLayout layout;
};

TEST_F(MenusWindow, TitlesOpenSwitchAndRunAnEntry) {
    // "Edición" opens below the bar, its title drawn pressed.
    ASSERT_TRUE(clickTitle("Edición")) << "Edición not open";
    const WindowRect edicion = layout.rect("título Edición");
    ScreenImage image;
    int jiggle = 0;
    EXPECT_TRUE(waitForScreen(shot, image, 30, [&](const ScreenImage& i) {
        mouseTo(edicion.centreX() + jiggle++ % 2, edicion.centreY());
        return i.at(edicion.screenX(3), edicion.screenY(3)) == rgbOf(theme().active);
    })) << "Edición not drawn pressed";
    EXPECT_GT(layout.rect("menú").y, edicion.y);
    // Moving over "Ayuda" switches to its menu.
    const WindowRect ayuda = layout.rect("título Ayuda");
    ASSERT_TRUE(mouseTo(ayuda.centreX(), ayuda.centreY()));
    ASSERT_TRUE(waitForMenu("Ayuda", ayuda.centreX(), ayuda.centreY())) << "Ayuda not opened by hovering";
    // Pressing the open title closes its menu.
    ASSERT_TRUE(clickTitle("Ayuda", true)) << "Ayuda still open";

    // "Ver", then "Restablecer interfaz predeterminada": the status line
    // says so, and the log keeps it.
    ASSERT_TRUE(clickTitle("Ver"));
    const WindowRect entry = layout.rect("entrada Restablecer interfaz predeterminada");
    ASSERT_FALSE(entry.empty()) << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(mouseTo(entry.screenX(40), entry.centreY()));
    pause(600);
    ASSERT_TRUE(click(entry.screenX(40), entry.centreY()));
    mouseTo(kWindowLeft + 700, kWindowTop + 300);
    EXPECT_TRUE(waitForText(dir.file("Fendro.log"),
                            "Interfaz predeterminada: todas las barras a la izquierda, en su orden, tamaño normal y "
                            "sin color.",
                            30));
}

TEST_F(MenusWindow, AToolbarButtonStartsItsTool) {
    const WindowRect button = layout.rect("herramienta Línea");
    const WindowRect zone = layout.rect("zona 0");
    ASSERT_FALSE(button.empty());
    // The button lies in the left zone, beside the views.
    EXPECT_LT(button.x + button.width, zone.x + zone.width);
    EXPECT_LE(zone.x + zone.width, layout.rect("vista 0").x);
    EXPECT_TRUE(clickUntilText(button.centreX(), button.centreY(), dir.file("Fendro.log"), "Herramienta: Línea"));
}

TEST_F(MenusWindow, ABarDraggedByItsTitleDocksOnTop) {
    const WindowRect title = layout.rect("barra Medir");
    const WindowRect area = layout.rect("área de vistas");
    ASSERT_FALSE(title.empty());
    ASSERT_TRUE(layout.rect("zona 2").empty());
    // Pressed on the title, held while the pointer travels to just below the
    // top of the views (nearer the top than any other side), released there.
    const int x0 = title.screenX(30), y0 = title.centreY();
    const int x1 = area.centreX(), y1 = area.screenY(12);
    ASSERT_TRUE(mouseTo(x0, y0));
    pause(600);
    ASSERT_TRUE(xdotool("mousedown 1"));
    bool dragging = false;
    for (int step = 1; step <= 10 && !dragging; ++step) {
        mouseTo(x0 + (x1 - x0) * step / 10, y0 + (y1 - y0) * step / 10);
        pause(150);
    }
    for (int attempt = 0; attempt < 100 && !dragging; ++attempt) {
        mouseTo(x1 + attempt % 2, y1);
        dragging = layout.load(dir.file("layout.txt")) && layout.text("barra arrastrada") == "Medir";
        pause(100);
    }
    ASSERT_TRUE(xdotool("mouseup 1"));
    ASSERT_TRUE(dragging) << "the drag did not start";
    EXPECT_TRUE(waitForText(dir.file("Fendro.log"), "Barra «Medir» arriba.", 30));
    // The top zone now holds it (its grip drawn there, from the frame after
    // the drop); the views begin below it; it is saved.
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        const WindowRect top = l.rect("zona 2"), grip = l.rect("barra Medir");
        return !top.empty() && grip.y >= top.y && grip.y + grip.height <= top.y + top.height;
    })) << readWhole(dir.file("layout.txt"));
    EXPECT_GE(layout.rect("vista 0").y, layout.rect("zona 2").y + layout.rect("zona 2").height);
    EXPECT_TRUE(waitForText(dir.file("Fendro.cfg"), "barra=", 30));
}

}  // namespace
