#include <gtest/gtest.h>

#include <string>

#include "window_test_support.h"

// The main road of the program, driven as a person drives it: a line typed
// by its alias and two clicks, undone and redone, the views fitted from the
// top bar, the line extruded by a typed distance, the sheets space, and a
// viewport window of the front view placed at 1:1 through its dialog.
//
// The panes and the sheet are where the program's layout file says they
// are: the plan view ("Superior") is record 0, top left; the front view
// ("Frontal") record 1, below it; the sheet record 4.

namespace {


struct Box {
    int x0, y0, x1, y1;
};

// A pane on the screen, without its label row and its edges.
Box paneBox(const WindowRect& pane) {
    return {pane.screenX(5), pane.screenY(30), pane.screenX(pane.width - 4), pane.screenY(pane.height - 3)};
}

// The pointer leaves the window, so no cursor marks or snap labels are drawn.
void moveAway() { run("mousemove 1590 990"); }

// The rows of the box holding at least `minRun` dark pixels (the model's and
// the sheet's lines are near black; grid, axes and backgrounds are light or
// coloured), grouped: the first row of each group of adjacent rows.
std::vector<int> darkRows(const ScreenImage& s, Box b, int minRun) {
    std::vector<int> rows;
    int last = -10;
    for (int y = b.y0; y < b.y1; ++y) {
        if (s.darkInRow(y, b.x0, b.x1) < minRun) continue;
        if (y > last + 1) rows.push_back(y);
        last = y;
    }
    return rows;
}

// The row of the box with the most dark pixels: {row, count}.
std::pair<int, int> longestDarkRow(const ScreenImage& s, Box b) {
    std::pair<int, int> best{-1, 0};
    for (int y = b.y0; y < b.y1; ++y) {
        int n = s.darkInRow(y, b.x0, b.x1);
        if (n > best.second) best = {y, n};
    }
    return best;
}

// Clicks a pill of a dialog until it shows chosen: tinted in the accent
// colour around its middle. A click in the first frames of a dialog may come
// before it takes the pointer; a person would click again.
bool choosePill(int x, int y, const std::string& shot) {
    auto tinted = [x, y](const ScreenImage& i) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -16; dx <= 16; ++dx) {
                Rgb c = i.at(x + dx, y + dy);
                if (c.r > 200 && c.r - c.b > 40) return true;
            }
        return false;
    };
    ScreenImage s;
    for (int attempt = 0; attempt < 3; ++attempt) {
        click(x, y);
        if (waitForScreen(shot, s, 10, tinted)) return true;
    }
    return false;
}

TEST(MainRoadWindow, ALineExtrudedShowsOnASheetThroughAWindowAtFullSize) {
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");

    // The first frames, then the empty views with the pointer outside.
    ScreenImage idle, s;
    ProgramLayout layout;
    unsigned long window = waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("vista 1"); });
    ASSERT_NE(window, 0u);
    const WindowRect planPane = layout.rect("vista 0");
    const Box kPlan = paneBox(planPane), kFront = paneBox(layout.rect("vista 1"));
    const WindowRect modelArea = layout.rect("área de vistas");
    moveAway();
    pause(1500);
    ASSERT_TRUE(screenshot(shot) && idle.load(shot));
    // Nothing dark in the empty views: what turns dark later is the model.
    ASSERT_TRUE(darkRows(idle, kPlan, 150).empty() && darkRows(idle, kFront, 150).empty());
    run("windowfocus --sync " + std::to_string(window));

    // "L", Enter and two clicks in the plan view: one line, on the row of the
    // clicks (the grid snap moves it a few pixels at most).
    run("type --delay 80 l");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Línea", 30));
    // The clicks 220 apart, 140 below the pane's top, about its middle.
    const int clickRow = planPane.screenY(140), clickLeft = planPane.centreX() - 110;
    click(clickLeft, clickRow);
    pause(1000);
    ASSERT_TRUE(clickUntil(clickLeft + 220, clickRow, shot,
                           [&](const ScreenImage& i) { return longestDarkRow(i, kPlan).second > 150; }));
    moveAway();
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return longestDarkRow(i, kPlan).second > 150; }));
    auto [lineRow, lineLength] = longestDarkRow(s, kPlan);
    EXPECT_NEAR(lineRow, clickRow, 12);
    EXPECT_NEAR(lineLength, 220, 30);
    ASSERT_EQ(darkRows(s, kPlan, 150).size(), 1u);

    // One undo step takes the whole line away; redo brings it back. The
    // layout counts the document's objects.
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }));
    run("key ctrl+z");
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "0"; }));
    EXPECT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return longestDarkRow(i, kPlan).second < 40; }));
    run("key ctrl+y");
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }));
    // The pointer moves over an empty stretch of the top bar meanwhile, so
    // that frames keep coming on a slow machine.
    int nudge = 0;
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) {
        run("mousemove " + std::to_string(1000 + (nudge++ % 2) * 4) + " 168");
        return longestDarkRow(i, kPlan).second > 150;
    })) << readWhole(log);
    moveAway();

    // "Zoom extensión" on the top bar fits the views to the line: it grows
    // to most of the pane's width.
    ASSERT_TRUE(layout.has("botón Zoom extensión"));
    click(layout.rect("botón Zoom extensión").centreX(), layout.rect("botón Zoom extensión").centreY());
    moveAway();
    // (It grows by a good margin: the clicks left it about 220 long.)
    const int fitted = std::max((kPlan.x1 - kPlan.x0) * 7 / 10, lineLength + 40);
    // The views glide to their new framing: the line is measured once two
    // screenshots in a row show it alike, the pointer moving meanwhile over
    // an empty stretch of the top bar so that frames keep coming.
    std::pair<int, int> previous{-1, -1};
    int jiggle = 0;
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) {
        const auto now = longestDarkRow(i, kPlan);
        const bool settled = now.second > fitted && now == previous;
        previous = now;
        run("mousemove " + std::to_string(1000 + (jiggle++ % 2) * 4) + " 168");
        return settled;
    }));
    moveAway();
    std::tie(lineRow, lineLength) = longestDarkRow(s, kPlan);

    // The line extruded 30 upwards: the front view shows two long edges.
    int front = int(darkRows(s, kFront, 150).size());
    EXPECT_EQ(front, 1);
    run("type --delay 80 ext");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Extruir", 30));
    // A click on the line, a quarter from its right end (clear of the axes
    // through the origin), until the program says it is selected.
    int lineLeft = -1, lineRight = -1;
    for (int x = kPlan.x0; x < kPlan.x1; ++x) {
        Rgb c = s.at(x, lineRow);
        if (c.r >= 0 && c.r < 110 && c.g < 110 && c.b < 110) {
            if (lineLeft < 0) lineLeft = x;
            lineRight = x;
        }
    }
    ASSERT_GT(lineRight - lineLeft, 100);
    ASSERT_TRUE(clickUntilText(lineRight - (lineRight - lineLeft) / 4, lineRow, dir.file("layout.txt"), "selección\t1"))
        << readWhole(log);
    pause(500);
    run("key Return");
    pause(1500);
    run("type --delay 80 30");
    pause(300);
    run("key Return");
    moveAway();
    ASSERT_TRUE(
        waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return darkRows(i, kFront, 150).size() == 2; }))
        << readWhole(log);

    // "2D" on the top bar shows the sheet: white paper where the light grey
    // model views were.
    auto whitePixels = [](const ScreenImage& i, const WindowRect& r) {
        int n = 0;
        for (int y = r.screenY(30); y < r.screenY(r.height); y += 2)
            for (int x = r.screenX(); x < r.screenX(r.width); x += 2) {
                Rgb c = i.at(x, y);
                if (c.r >= 252 && c.g >= 252 && c.b >= 252) ++n;
            }
        return n;
    };
    ASSERT_LT(whitePixels(s, modelArea), 1000);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("botón 2D"); }));
    click(layout.rect("botón 2D").centreX(), layout.rect("botón 2D").centreY());
    moveAway();
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 4"); }));
    const WindowRect sheet = layout.rect("vista 4");
    // The paper fills a good part of the sheet's pane (a sample every 2
    // pixels each way: a quarter of the pixels).
    const int paperSamples = sheet.width * sheet.height / 4 / 3;
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return whitePixels(i, sheet) > paperSamples; }));
    // The paper's edges: the white along a few rows and columns of the pane
    // (the sheet's grid lines cross some of them).
    auto isWhite = [&](int x, int y) {
        Rgb c = s.at(x, y);
        return c.r >= 250 && c.g >= 250 && c.b >= 250;
    };
    int paperLeft = 1 << 20, paperRight = -1, paperTop = 1 << 20, paperBottom = -1;
    for (int f : {3, 5, 7}) {
        const int y = sheet.screenY(sheet.height * f / 10), x = sheet.screenX(sheet.width * f / 10);
        for (int k = 0; k < sheet.width; ++k)
            if (isWhite(sheet.screenX(k), y)) {
                paperLeft = std::min(paperLeft, sheet.screenX(k));
                paperRight = std::max(paperRight, sheet.screenX(k));
            }
        for (int k = 0; k < sheet.height; ++k)
            if (isWhite(x, sheet.screenY(k))) {
                paperTop = std::min(paperTop, sheet.screenY(k));
                paperBottom = std::max(paperBottom, sheet.screenY(k));
            }
    }
    const int paperWidth = paperRight - paperLeft + 1, paperHeight = paperBottom - paperTop + 1;
    ASSERT_GT(paperWidth, 400);
    const double perMm = double(paperWidth) / 420.0;

    // "VV", Enter, two corners on the paper, then the dialog: the front view
    // ("Alzado"), scale 1:1, "Crear".
    run("type --delay 80 vv");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Ventana de vista", 30));
    const Box corners{paperLeft + paperWidth / 10, paperTop + paperHeight / 6, paperLeft + paperWidth * 7 / 10,
                      paperTop + paperHeight * 4 / 5};
    click(corners.x0, corners.y0);
    pause(1000);
    ASSERT_TRUE(clickUntil(corners.x1, corners.y1, shot, [&](const ScreenImage&) {
        return waitForLayout(dir, layout, 1, [](const ProgramLayout& l) { return l.has("diálogo botón Crear"); });
    })) << "no dialog " << paperLeft << "," << paperTop << " " << paperWidth << "x" << paperHeight << "\n"
        << readWhole(log);
    ASSERT_TRUE(layout.has("diálogo opción Vista: Alzado") && layout.has("diálogo opción Escala: 1:1"));
    const WindowRect frontPill = layout.rect("diálogo opción Vista: Alzado");
    const WindowRect fullSize = layout.rect("diálogo opción Escala: 1:1");
    const WindowRect create = layout.rect("diálogo botón Crear");
    EXPECT_TRUE(choosePill(frontPill.centreX(), frontPill.centreY(), shot)) << "Alzado";
    EXPECT_TRUE(choosePill(fullSize.centreX(), fullSize.centreY(), shot)) << "1:1";
    click(create.centreX(), create.centreY());
    ASSERT_TRUE(waitForText(log, "Ventana «Alzado» a 1:1.", 30)) << readWhole(log);
    moveAway();

    // Inside the frame, the extruded face's two long edges in black, 30 mm
    // apart on the paper: the paper's 420 mm width gives the pixels per mm.
    const Box frame{corners.x0 + 10, corners.y0 + 10, corners.x1 - 10, corners.y1 - 10};
    const int edgeRun = (frame.x1 - frame.x0) / 3;
    ASSERT_TRUE(
        waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return darkRows(i, frame, edgeRun).size() == 2; }))
        << "frame " << frame.x0 << "," << frame.y0 << " " << frame.x1 << "," << frame.y1;
    std::vector<int> edges = darkRows(s, frame, edgeRun);
    EXPECT_NEAR(edges[1] - edges[0], 30 * perMm, 3.0);

    // Ctrl+Q asks about the unsaved changes, as closing the window does;
    // "No guardar" quits.
    run("key ctrl+q");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("diálogo botón No guardar"); }));
    click(layout.rect("diálogo botón No guardar").centreX(), layout.rect("diálogo botón No guardar").centreY());
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
