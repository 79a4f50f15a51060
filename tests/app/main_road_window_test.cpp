#include <gtest/gtest.h>

#include <string>

#include "window_test_support.h"

// The main road of the program, driven as a person drives it: a line typed
// by its alias and two clicks, undone and redone, the views fitted from the
// top bar, the line extruded by a typed distance, the sheets space, and a
// viewport window of the front view placed at 1:1 through its dialog.
//
// The 1280 × 760 window sits at (160, 120) on the 1600 × 1000 test screen at
// scale 1: the plan view ("Superior") covers x 160–674, y 190–502 and the
// front view ("Frontal") x 160–674, y 507–818.

namespace {

const std::vector<std::string> kTestEnv{"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1"};

struct Box {
    int x0, y0, x1, y1;
};
const Box kPlan{165, 220, 670, 500};
const Box kFront{165, 520, 670, 815};

void run(const std::string& command) { ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command; }
void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
// The pointer rests over the spot for a moment first, as a hand's would: the
// views take a click where the last frame saw the pointer.
void click(int x, int y) {
    run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
    pause(600);
    run("xdotool click 1");
}
// The pointer leaves the window, so no cursor marks or snap labels are drawn.
void moveAway() { run("xdotool mousemove 1590 990"); }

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

bool isAccent(Rgb c) { return c.r > 170 && c.g < 130 && c.b < 90; }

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
    RunningProgram program(dir, kTestEnv);
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");

    // The first frames, then the empty views with the pointer outside.
    ScreenImage idle, s;
    ASSERT_TRUE(waitForFirstFrames(shot));
    moveAway();
    pause(1500);
    ASSERT_TRUE(screenshot(shot) && idle.load(shot));
    // Nothing dark in the empty views: what turns dark later is the model.
    ASSERT_TRUE(darkRows(idle, kPlan, 150).empty() && darkRows(idle, kFront, 150).empty());
    run("xdotool windowfocus --sync " + std::to_string(window));

    // "L", Enter and two clicks in the plan view: one line, on the row of the
    // clicks (the grid snap moves it a few pixels at most).
    run("xdotool type --delay 80 l");
    pause(300);
    run("xdotool key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Línea", 30));
    click(300, 330);
    pause(1000);
    ASSERT_TRUE(clickUntil(520, 330, shot, [&](const ScreenImage& i) { return longestDarkRow(i, kPlan).second > 150; }));
    moveAway();
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return longestDarkRow(i, kPlan).second > 150; }));
    auto [lineRow, lineLength] = longestDarkRow(s, kPlan);
    EXPECT_NEAR(lineRow, 330, 12);
    EXPECT_NEAR(lineLength, 220, 30);
    ASSERT_EQ(darkRows(s, kPlan, 150).size(), 1u);

    // One undo step takes the whole line away; redo brings it back.
    run("xdotool key ctrl+z");
    EXPECT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return longestDarkRow(i, kPlan).second < 40; }));
    run("xdotool key ctrl+y");
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return longestDarkRow(i, kPlan).second > 150; }))
        << readWhole(log);

    // "Zoom extensión" on the top bar fits the views to the line: it grows
    // to most of the pane's width.
    click(485, 168);
    moveAway();
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return longestDarkRow(i, kPlan).second > 330; }));
    std::tie(lineRow, lineLength) = longestDarkRow(s, kPlan);

    // The line extruded 30 upwards: the front view shows two long edges.
    int front = int(darkRows(s, kFront, 150).size());
    EXPECT_EQ(front, 1);
    run("xdotool type --delay 80 ext");
    pause(300);
    run("xdotool key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Extruir", 30));
    click((kPlan.x0 + kPlan.x1) / 2, lineRow);
    pause(1500);
    run("xdotool key Return");
    pause(1500);
    run("xdotool type --delay 80 30");
    pause(300);
    run("xdotool key Return");
    moveAway();
    ASSERT_TRUE(
        waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return darkRows(i, kFront, 150).size() == 2; }));

    // "2D" on the top bar shows the sheet: white paper where the light grey
    // model views were.
    auto whitePixels = [](const ScreenImage& i) {
        int n = 0;
        for (int y = 260; y < 720; y += 2)
            for (int x = 340; x < 1000; x += 2) {
                Rgb c = i.at(x, y);
                if (c.r >= 252 && c.g >= 252 && c.b >= 252) ++n;
            }
        return n;
    };
    ASSERT_LT(whitePixels(s), 1000);
    click(229, 168);
    moveAway();
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return whitePixels(i) > 40000; }));

    // "VV", Enter, two corners, then the dialog: the front view ("Alzado"),
    // scale 1:1, "Crear".
    run("xdotool type --delay 80 vv");
    pause(300);
    run("xdotool key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Ventana de vista", 30));
    click(420, 320);
    pause(1000);
    click(800, 600);
    ASSERT_TRUE(waitForScreen(shot, s, 30, [](const ScreenImage& i) { return isAccent(i.at(1175, 593)); }))
        << "no dialog";
    EXPECT_TRUE(choosePill(652, 466, shot)) << "Alzado";
    EXPECT_TRUE(choosePill(723, 504, shot)) << "1:1";
    click(1175, 593);
    ASSERT_TRUE(waitForText(log, "Ventana «Alzado» a 1:1.", 30)) << readWhole(log);
    moveAway();

    // Inside the frame, the extruded face's two long edges in black, 30 mm
    // apart on the paper: the paper's 420 mm width gives the pixels per mm.
    const Box frame{470, 330, 790, 590};
    ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return darkRows(i, frame, 200).size() == 2; }));
    std::vector<int> edges = darkRows(s, frame, 200);
    int left = -1, right = -1;
    for (int x = 300; x < 1100; ++x) {
        Rgb c = s.at(x, 700);
        if (c.r >= 250 && c.g >= 250 && c.b >= 250) {
            if (left < 0) left = x;
            right = x;
        }
    }
    ASSERT_GT(right - left, 400);
    const double perMm = double(right - left + 1) / 420.0;
    EXPECT_NEAR(edges[1] - edges[0], 30 * perMm, 3.0);

    // Closing asks about the unsaved changes; "No guardar" quits.
    ASSERT_TRUE(sendWindowClose(window));
    ASSERT_TRUE(waitForScreen(shot, s, 30, [](const ScreenImage& i) { return isAccent(i.at(929, 547)); }));
    click(829, 547);
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
