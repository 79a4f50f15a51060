#include <gtest/gtest.h>

#include <string>

#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "sheets/viewport_window_data.h"
#include "window_test_support.h"

// The sheets in the running program under Xvfb, by keys and clicks only: a
// project whose sheet holds a plan window of a square is opened; a double
// click inside the window works in the model through it, a middle-button
// drag pans it and Escape returns to the sheet, which stays where it was
// on the screen while the window shows the panned model (screenshots), and
// the saved sheets hold the window's new target at the old scale. The tab
// bar's new-sheet button adds a second, current sheet, and Ctrl+Z takes it
// away again. The program's layout file says where the windows, tabs and
// buttons are and which sheet is current.

namespace {

void moveAway() { run("mousemove 1590 990"); }

constexpr double kTargetX = 1000, kTargetY = 1000;

// A folder project "proyecto": a 2000 mm square with its diagonals in the
// model, and on the sheet (A3 at 1:1) a plan window "Planta" at 1:50 of
// 200 × 150 mm looking at the square's centre. Returns the sheets file.
std::string writeProject(const ScratchDir& dir) {
    Document model;
    const Vec3 a{0, 0, 0}, b{2000, 0, 0}, c{2000, 2000, 0}, d{0, 2000, 0};
    for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}, std::pair{a, c},
                               std::pair{b, d}}) {
        Object line;
        line.name = "Línea";
        line.points = {p, q};
        model.add(line);
    }
    Document sheets;
    sheets.holdsSheets = true;
    sheets.page.name = "Planta baja";
    VpData vp;
    vp.name = "Planta";
    vp.target = {kTargetX, kTargetY, 0};
    vp.scale = 0.02;
    vp.showTitle = vp.showScale = vp.showNorth = false;
    Vec3 corner{40, 60, 0};
    addViewportWindow(sheets, vp, 200, 150, &corner);
    std::filesystem::create_directories(dir.file("proyecto"));
    writeWhole(dir.file("proyecto/proyecto.obj"), writeObj(model, ObjWriteOptions{}));
    const std::string svg = dir.file("proyecto/proyecto.svg");
    writeWhole(svg, writeDocumentSvg(sheets, &model));
    return svg;
}

// The saved sheets' first viewport window.
VpData savedWindow(const std::string& svg) {
    Document sheets;
    sheets.holdsSheets = true;
    std::string message;
    EXPECT_TRUE(readDocumentSvg(readWhole(svg), sheets, message)) << message;
    for (const auto& o : sheets.objects)
        if (o->annot == AnnotViewport) return o->extras->vp;
    ADD_FAILURE() << "no window in the saved sheets";
    return {};
}

// The first "ventana de lámina <id>" of the layout: its id and rectangle.
std::pair<int, WindowRect> firstSheetWindow(const ProgramLayout& layout) {
    const std::vector<std::string> names = layout.namesStartingWith("ventana de lámina ");
    if (names.empty()) return {0, {}};
    return {std::stoi(names[0].substr(std::string("ventana de lámina ").size())), layout.rect(names[0])};
}

// The mean column of the dark pixels inside the box (the model's lines are
// near black on the white paper), and how many there are.
std::pair<double, int> darkCentre(const ScreenImage& s, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb c = s.at(x, y);
            if (c.r >= 0 && c.r < 110 && c.g < 110 && c.b < 110) {
                sum += x;
                ++n;
            }
        }
    return {n ? sum / n : -1, n};
}

TEST(SheetsWindow, WorkingThroughAWindowPansItAndTheSheetStaysInPlace) {
    ScratchDir dir;
    const std::string svg = writeProject(dir);
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(dir, layout, [](const ProgramLayout& l) {
        return l.text("espacio") == "láminas" && !l.namesStartingWith("ventana de lámina ").empty();
    });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));
    auto [id, frame] = firstSheetWindow(layout);
    ASSERT_GT(frame.width, 100);
    const WindowRect sheetPane = layout.rect("vista 4");

    // The sheet before: the square in the middle of the window's frame.
    moveAway();
    pause(1500);
    ScreenImage before, after;
    ASSERT_TRUE(screenshot(shot) && before.load(shot));
    const int fx0 = frame.screenX(4), fy0 = frame.screenY(4), fx1 = frame.screenX(frame.width - 4),
              fy1 = frame.screenY(frame.height - 4);
    const auto [centreBefore, inkBefore] = darkCentre(before, fx0, fy0, fx1, fy1);
    ASSERT_GT(inkBefore, 100);
    EXPECT_NEAR(centreBefore, frame.centreX(), 12);

    // A double click inside the window works through it.
    run("mousemove " + std::to_string(frame.centreX() + 30) + " " + std::to_string(frame.centreY() + 20));
    pause(600);
    run("click --repeat 2 --delay 90 1");
    // Structured bindings are captured by copy, as clang 14 wants.
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [&, id = id](const ProgramLayout& l) {
        return l.text("ventana trabajada") == std::to_string(id) && l.has("vista 5");
    })) << readWhole(log);
    EXPECT_TRUE(waitForText(log, "Trabajando en el modelo desde la ventana «Planta».", 10));
    // The model is shown exactly over the window's frame.
    const WindowRect work = layout.rect("vista 5");
    EXPECT_NEAR(work.x, frame.x, 2);
    EXPECT_NEAR(work.y, frame.y, 2);
    EXPECT_NEAR(work.width, frame.width, 2);

    // A middle-button drag of 80 pixels to the right pans the model.
    run("mousedown 2");
    for (int step = 0; step < 8; ++step) {
        run("mousemove_relative -- 10 0");
        pause(80);
    }
    pause(300);
    run("mouseup 2");
    pause(500);

    // Escape returns to the sheet.
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 20,
                              [](const ProgramLayout& l) { return l.text("ventana trabajada") == "0" && l.text("espacio") == "láminas"; }))
        << readWhole(log);
    EXPECT_TRUE(waitForText(log, "De vuelta en la lámina.", 10));
    // The sheet is back at the same place: the window's frame too.
    const auto [idAfter, frameAfter] = firstSheetWindow(layout);
    EXPECT_EQ(idAfter, id);
    EXPECT_NEAR(frameAfter.x, frame.x, 2);
    EXPECT_NEAR(frameAfter.y, frame.y, 2);
    EXPECT_EQ(layout.rect("vista 4").height, sheetPane.height);
    moveAway();
    // The picture outside the window is as before; inside, the square moved
    // right by the drag.
    ASSERT_TRUE(waitForScreen(shot, after, 20, [&, centreBefore = centreBefore](const ScreenImage& s) {
        return std::abs(darkCentre(s, fx0, fy0, fx1, fy1).first - (centreBefore + 80)) < 12;
    })) << "ink centre before " << centreBefore << ", after " << darkCentre(after, fx0, fy0, fx1, fy1).first;
    const int outside = after.differing(before, sheetPane.screenX(), sheetPane.screenY(), sheetPane.screenX(sheetPane.width),
                                        frame.screenY(-10)) +
                        after.differing(before, sheetPane.screenX(), frame.screenY(frame.height + 30),
                                        sheetPane.screenX(sheetPane.width), sheetPane.screenY(sheetPane.height));
    EXPECT_LT(outside, 50);

    // Saved: the window looks elsewhere at the same scale.
    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);
    const VpData vp = savedWindow(svg);
    EXPECT_EQ(vp.scale, 0.02);
    EXPECT_LT(vp.target.x, kTargetX - 500);
    EXPECT_NEAR(vp.target.y, kTargetY, 200);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

TEST(SheetsWindow, TheNewSheetButtonAddsACurrentTabAndUndoTakesItAway) {
    ScratchDir dir;
    const std::string svg = writeProject(dir);
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("botón lámina nueva"); });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));
    EXPECT_EQ(layout.text("láminas"), "1");
    EXPECT_FALSE(layout.has("pestaña 2"));
    const WindowRect tabs = layout.rect("pestañas");
    moveAway();
    pause(1500);
    ScreenImage before, now;
    ASSERT_TRUE(screenshot(shot) && before.load(shot));

    // The button adds "Lámina 2" after the current one, and it is current.
    const WindowRect button = layout.rect("botón lámina nueva");
    ASSERT_TRUE(clickUntilText(button.centreX(), button.centreY(), dir.file("layout.txt"), "láminas\t2"))
        << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 10, [](const ProgramLayout& l) { return l.has("pestaña 2"); }));
    EXPECT_EQ(layout.text("lámina actual"), "2");
    // The pointer rests on an empty stretch of the top bar, so the button's
    // tooltip goes.
    run("mousemove 1000 168");
    ASSERT_TRUE(waitForScreen(shot, now, 20, [&](const ScreenImage& s) {
        return s.differing(before, tabs.screenX(), tabs.screenY(), tabs.screenX(tabs.width), tabs.screenY(tabs.height)) > 100;
    }));

    // Ctrl+Z takes it away: one tab, the first current, the bar as before.
    run("key ctrl+z");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("láminas") == "1"; }))
        << readWhole(log);
    EXPECT_EQ(layout.text("lámina actual"), "1");
    EXPECT_FALSE(layout.has("pestaña 2"));
    EXPECT_TRUE(waitForScreen(shot, now, 20, [&](const ScreenImage& s) {
        return s.differing(before, tabs.screenX(), tabs.screenY(), tabs.screenX(tabs.width), tabs.screenY(tabs.height)) < 10;
    })) << now.differing(before, tabs.screenX(), tabs.screenY(), tabs.screenX(tabs.width), tabs.screenY(tabs.height));

    // Saved, the window closes without a question; the saved sheets are one.
    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);
    Document saved;
    saved.holdsSheets = true;
    std::string message;
    ASSERT_TRUE(readDocumentSvg(readWhole(svg), saved, message)) << message;
    EXPECT_TRUE(saved.pages.empty());
    EXPECT_EQ(saved.page.name, "Planta baja");
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

}  // namespace
