#include <gtest/gtest.h>

#include <string>

#include "window_test_support.h"

// A table placed on a sheet as a person places it: "2D" on the top bar, the
// tool typed by name, a click for the corner, the rows typed with
// Shift+Enter between them; then one Ctrl+Z takes the whole table away.
// Then a leader: its tool typed by name, three clicks (the arrow's point,
// an elbow, the text's place) and a note of two lines.

namespace {

void moveAway() { run("mousemove 1590 990"); }

// Dark pixels in a box of the screen: the table's lines and letters are
// near black on the white paper.
int inkNear(const ScreenImage& s, int x0, int y0, int x1, int y1) { return s.darkInBox(x0, y0, x1, y1); }

TEST(TableWindow, TypedTableAndLeaderOnTheSheet) {
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("botón 2D"); });
    ASSERT_NE(window, 0u);

    // "2D" shows the sheet.
    const WindowRect twoD = layout.rect("botón 2D");
    ASSERT_TRUE(clickUntilText(twoD.centreX(), twoD.centreY(), dir.file("layout.txt"), "espacio\tláminas"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 4"); }));
    const WindowRect sheet = layout.rect("vista 4");
    moveAway();
    run("windowfocus --sync " + std::to_string(window));

    // A corner well inside the paper, left of and above the pane's middle.
    const int cx = sheet.screenX(sheet.width * 3 / 10), cy = sheet.screenY(sheet.height * 3 / 10);
    const int x0 = cx - 4, y0 = cy - 4, x1 = cx + 160, y1 = cy + 90;
    ScreenImage before, s;
    pause(1000);
    ASSERT_TRUE(screenshot(shot) && before.load(shot));
    const int blank = inkNear(before, x0, y0, x1, y1);
    // What the sheet holds before: the layout counts the objects of the
    // document in force.
    ASSERT_TRUE(waitForLayout(dir, layout));
    const std::string held = layout.text("fendros");
    ASSERT_FALSE(held.empty());

    run("type --delay 80 tabla");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Tabla", 30)) << readWhole(log);
    run("mousemove " + std::to_string(cx) + " " + std::to_string(cy));
    pause(600);
    run("click 1");
    pause(1000);
    run("type --delay 80 'a;b'");
    pause(300);
    run("key shift+Return");
    pause(300);
    run("type --delay 80 'c;d;e'");
    pause(300);
    run("key Return");
    ASSERT_TRUE(
        waitForText(log, "Tabla de 2 \u00D7 3 (grupo de líneas y textos; no se edita como tabla).", 30))
        << readWhole(log);

    // The frame, its inner lines and five letters show on the paper below
    // and right of the corner.
    moveAway();
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return inkNear(i, x0, y0, x1, y1) > blank + 80; }))
        << blank << " → " << inkNear(s, x0, y0, x1, y1);
    const int drawn = inkNear(s, x0, y0, x1, y1);
    ASSERT_TRUE(waitForLayout(dir, layout));
    const int table = std::stoi(layout.text("fendros")) - std::stoi(held);
    EXPECT_GT(table, 0);

    // One undo step takes all of it away: the sheet holds what it held.
    run("key ctrl+z");
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) { return l.text("fendros") == held; }))
        << held << " before the table, " << layout.text("fendros") << " after the undo";
    EXPECT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return inkNear(i, x0, y0, x1, y1) <= blank + 10; }))
        << blank << " / " << drawn << " → " << inkNear(s, x0, y0, x1, y1);

    run("type --delay 80 directriz");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Directriz", 30)) << readWhole(log);
    for (auto [x, y] : {std::pair{cx, cy + 80}, std::pair{cx + 50, cy + 30}, std::pair{cx + 90, cy + 30}}) {
        run("mousemove " + std::to_string(x) + " " + std::to_string(y));
        pause(600);
        run("click 1");
        pause(800);
    }
    run("type --delay 80 'Muro'");
    pause(300);
    run("key shift+Return");
    pause(300);
    run("type --delay 80 'de carga'");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Directriz creada.", 30)) << readWhole(log);
    // The layout file is rewritten on the frame after the leader is made:
    // wait for the count rather than read the file the log line raced.
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) {
      return std::stoi(l.text("fendros")) > std::stoi(held);
    })) << held << " before the leader, " << layout.text("fendros") << " after";
    moveAway();
    EXPECT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return inkNear(i, x0, y0, x1, y1) > blank + 60; }))
        << blank << " → " << inkNear(s, x0, y0, x1, y1);
}

}  // namespace
