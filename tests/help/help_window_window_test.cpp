// The help window of the running program under Xvfb, driven as a person
// drives it: "Ayuda → Cómo se usa…" shows it over the program; a click in
// its search field and "linea" filter the tools; Escape leaves the field,
// typed letters and Enter then start no tool, and a second Escape closes
// the window; the shell then works as before (a line drawn by its alias
// and two clicks), and the window opens again at the top of the full help.
//
// Every spot comes from the program's layout file: the window's box, its
// search field and the chips of its index, with its state ("ayuda",
// "ayuda filtro", "ayuda campo", "ayuda encabezado", "ayuda
// desplazamiento") and the number of objects of the document ("fendros").

#include <gtest/gtest.h>

#include <string>

#include "../app/window_test_support.h"

namespace {

void moveAway() { run("mousemove 1590 990"); }
bool isAccent(Rgb c) { return c.r > 170 && c.g < 130 && c.b < 90; }
void click(int x, int y) {
    run("mousemove " + std::to_string(x) + " " + std::to_string(y));
    pause(600);
    run("click 1");
}

// Opens the help window from its menu (a few tries, as a person would).
bool openHelp(const ScratchDir& dir, ProgramLayout& layout) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!chooseMenuEntry(dir, layout, "Ayuda", "Cómo se usa…")) continue;
        if (waitForLayout(dir, layout, 10, [](const ProgramLayout& l) { return l.text("ayuda") == "abierta"; }))
            return true;
    }
    return false;
}

// The dark pixels of the longest dark row of the box.
int longestDarkRun(const ScreenImage& s, int x0, int y0, int x1, int y1) {
    int best = 0;
    for (int y = y0; y < y1; ++y) best = std::max(best, s.darkInRow(y, x0, x1));
    return best;
}

TEST(HelpWindowWindow, SearchCloseAndTheShellAgain) {
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log"), file = dir.file("layout.txt");
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(
        dir, layout, [](const ProgramLayout& l) { return l.has("título Ayuda") && l.has("vista 0"); });
    ASSERT_NE(window, 0u);
    const WindowRect plan = layout.rect("vista 0");
    EXPECT_EQ(layout.text("ayuda"), "cerrada");
    EXPECT_EQ(layout.text("fendros"), "0");
    moveAway();
    pause(1000);
    ScreenImage before, s;
    ASSERT_TRUE(screenshot(shot) && before.load(shot));

    // The menu entry opens the window: a box of 1100 × 730 at (90, 15) in
    // the panel colour over the dimmed program.
    ASSERT_TRUE(openHelp(dir, layout)) << readWhole(file);
    const WindowRect box = layout.rect("ayuda caja");
    EXPECT_EQ(box.x, 90);
    EXPECT_EQ(box.y, 15);
    EXPECT_EQ(box.width, 1100);
    EXPECT_EQ(box.height, 730);
    EXPECT_EQ(layout.text("ayuda encabezado"), "La barra de comandos");
    EXPECT_TRUE(layout.has("ayuda índice Sólidos"));
    // On the screen: "Cerrar" in the accent colour where the status line
    // was, and the program around the box dimmed.
    const WindowRect close{box.x + box.width - 26 - 92, box.y + box.height - 52 + 8, 92, 32};
    const int spotX = kWindowLeft + 1250, spotY = kWindowTop + 500;
    moveAway();
    ASSERT_FALSE(isAccent(before.at(close.centreX(), close.centreY())));
    EXPECT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) {
        const Rgb was = before.at(spotX, spotY), now = i.at(spotX, spotY);
        return isAccent(i.at(close.centreX(), close.centreY())) && now.r + now.g + now.b + 30 < was.r + was.g + was.b;
    }));

    // A click in the search field, then "linea": the results start under
    // the heading "Curvas".
    const WindowRect field = layout.rect("ayuda buscar");
    ASSERT_FALSE(field.empty());
    ASSERT_TRUE(clickUntilText(field.centreX(), field.centreY(), file, "ayuda campo\tactivo"));
    run("type --delay 80 linea");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("ayuda filtro") == "linea" && l.text("ayuda encabezado") == "Curvas";
    })) << readWhole(file);
    EXPECT_FALSE(layout.has("ayuda índice Sólidos"));

    // Escape only leaves the field: the window stays with its search.
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("ayuda campo") == "inactivo" && l.text("ayuda") == "abierta";
    }));
    EXPECT_EQ(layout.text("ayuda filtro"), "linea");

    // Typed letters and Enter reach nothing: no tool starts.
    run("type --delay 80 l");
    pause(300);
    run("key Return");
    pause(1500);
    ASSERT_TRUE(layout.load(file));
    EXPECT_EQ(layout.text("ayuda"), "abierta");
    EXPECT_EQ(layout.text("ayuda filtro"), "linea");
    EXPECT_EQ(readWhole(log).find("Herramienta:"), std::string::npos);

    // A second Escape closes the window.
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("ayuda") == "cerrada"; }));

    // The shell works again: "l", Enter and two clicks in the plan view
    // make one line, in the document and on the screen.
    run("windowfocus --sync " + std::to_string(window));
    run("type --delay 80 l");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Línea", 30)) << readWhole(log);
    const int row = plan.screenY(140), left = plan.centreX() - 110;
    click(left, row);
    pause(1000);
    ASSERT_TRUE(clickUntilText(left + 220, row, file, "fendros\t1")) << readWhole(log);
    moveAway();
    const int x0 = plan.screenX(5), x1 = plan.screenX(plan.width - 4);
    EXPECT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) {
        return longestDarkRun(i, x0, row - 12, x1, row + 12) > 150;
    }));

    // Opened again, the window starts at the top of the full help.
    ASSERT_TRUE(openHelp(dir, layout)) << readWhole(file);
    EXPECT_EQ(layout.text("ayuda filtro"), "");
    EXPECT_EQ(layout.text("ayuda desplazamiento"), "0");
    EXPECT_EQ(layout.text("ayuda encabezado"), "La barra de comandos");
    const WindowRect solids = layout.rect("ayuda índice Sólidos");
    ASSERT_FALSE(solids.empty());

    // Its index chip "Sólidos" jumps down to the section.
    ASSERT_TRUE(clickUntil(solids.centreX(), solids.centreY(), shot, [&](const ScreenImage&) {
        return layout.load(file) && std::atoi(layout.text("ayuda desplazamiento").c_str()) > 1000;
    })) << readWhole(file);
    EXPECT_FALSE(layout.has("ayuda índice Sólidos"));
}

}  // namespace
