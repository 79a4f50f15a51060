#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "../../app/window_test_support.h"
#include "../saved_model_support.h"

// The drill in the running program under Xvfb, by keys and clicks only: a
// project of one 100 mm box, written by the test, is opened with Ctrl+O;
// "taladro", Enter, a click on the box's top face in the plan view, Enter
// (diameter 8) and Enter (through) drill a round hole that shows in the
// plan view and in the saved model; Ctrl+Z brings the whole box back. The
// slice tool, started from its toolbar button, cuts such a box in two.

namespace {

// A closed 100 mm cube from (0, 0, z0), its faces turned outward.
std::string cubeObj(int z0 = 0) {
    const std::string lo = std::to_string(z0), hi = std::to_string(z0 + 100);
    return "o Caja\n"
           "v 0 0 " + lo + "\nv 100 0 " + lo + "\nv 100 100 " + lo + "\nv 0 100 " + lo + "\n"
           "v 0 0 " + hi + "\nv 100 0 " + hi + "\nv 100 100 " + hi + "\nv 0 100 " + hi + "\n"
           "f 1 4 3\nf 1 3 2\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\n"
           "f 2 3 7\nf 2 7 6\nf 3 4 8\nf 3 8 7\nf 4 1 5\nf 4 5 8\n";
}

// The signed volume that the faces of each object ("o" line) of the OBJ
// text enclose, in file order, and the count of all faces.
std::vector<double> objectVolumes(const std::string& text, int& faces) {
    std::istringstream in(text);
    std::vector<std::array<double, 3>> v;
    std::vector<double> volumes;
    std::string line;
    faces = 0;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "o") {
            volumes.push_back(0);
        } else if (tag == "v") {
            std::array<double, 3> p{};
            ls >> p[0] >> p[1] >> p[2];
            v.push_back(p);
        } else if (tag == "f" && !volumes.empty()) {
            ++faces;
            std::vector<std::array<double, 3>> c;
            std::string ref;
            while (ls >> ref) {
                const long i = std::stol(ref.substr(0, ref.find('/')));
                if (i >= 1 && size_t(i) <= v.size()) c.push_back(v[size_t(i - 1)]);
            }
            for (size_t k = 1; k + 1 < c.size(); ++k) {
                const auto &a = c[0], &b = c[k], &d = c[k + 1];
                volumes.back() += (a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                                   a[2] * (b[0] * d[1] - b[1] * d[0])) /
                                  6;
            }
        }
    }
    return volumes;
}

double objVolume(const std::string& text, int& faces) {
    double sum = 0;
    for (double x : objectVolumes(text, faces)) sum += x;
    return sum;
}

// The model text of the newest saved project in the folder (a project
// folder, an archive or the opened file written again).
std::string newestModel(const ScratchDir& dir) {
    std::string best;
    std::filesystem::file_time_type bestTime{};
    for (const char* name : {"proyecto/proyecto.obj", "proyecto.fendro", "caja.obj", "caja/caja.obj"}) {
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(dir.file(name), ec);
        if (ec || (!best.empty() && t <= bestTime)) continue;
        bestTime = t;
        best = name;
    }
    if (best.empty()) return {};
    if (best == "proyecto.fendro") return commandOutput("unzip -p '" + dir.file(best) + "' modelo.obj");
    return readWhole(dir.file(best));
}


TEST(DrillWindow, ARoundHoleDrilledThroughABoxTopByKeysAndClicksThenUndone) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("caja.obj"), cubeObj());
    const std::string path =
        standInZenity(dir, "for a in \"$@\"; do [ \"$a\" = --question ] && exit 0; done\ncat '" + answer + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("vista 0"); });
    ASSERT_NE(window, 0u);
    const WindowRect plan = layout.rect("vista 0");
    run("windowfocus --sync " + std::to_string(window));
    run("mousemove 1590 990");
    pause(1000);
    ScreenImage empty, opened, drilled;
    ASSERT_TRUE(screenshot(shot) && empty.load(shot));

    // Ctrl+O with the one-box project: the box shows in the plan view.
    writeWhole(answer, dir.file("caja.obj") + "\n");
    run("key ctrl+o");
    const int x0 = plan.screenX(), y0 = plan.screenY(), x1 = plan.screenX(plan.width), y1 = plan.screenY(plan.height);
    ASSERT_TRUE(waitForScreen(shot, opened, 30,
                              [&](const ScreenImage& s) { return s.differing(empty, x0, y0, x1, y1) > 400; }))
        << readWhole(log);
    pause(1500);
    ASSERT_TRUE(screenshot(shot) && opened.load(shot));
    // The box's top face is the part of the plan view that changed.
    int bx0 = x1, by0 = y1, bx1 = x0, by1 = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb a = opened.at(x, y), b = empty.at(x, y);
            if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24) {
                bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
            }
        }
    ASSERT_GT(bx1 - bx0, 40) << "the box does not show in the plan view";
    ASSERT_GT(by1 - by0, 40) << "the box does not show in the plan view";
    const int cx = (bx0 + bx1) / 2, cy = (by0 + by1) / 2;

    // "taladro", Enter, a click on the top face, Enter, Enter.
    run("type --delay 80 taladro");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Taladro", 30)) << readWhole(log);
    ASSERT_TRUE(click(cx, cy));
    pause(1500);
    ASSERT_EQ(countIn(log, "Haz clic sobre una cara"), 0) << readWhole(log);
    // Enter keeps the diameter of 8 mm, Enter again drills through.
    run("key Return");
    pause(800);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Taladro de 8 mm, pasante.", 60)) << readWhole(log);

    // The hole shows in the plan view.
    run("mousemove 1590 990");
    EXPECT_TRUE(waitForScreen(shot, drilled, 20, [&](const ScreenImage& s) {
        return s.differing(opened, cx - 40, cy - 40, cx + 40, cy + 40) > 40;
    }));

    // Saved: the box has lost the 48-sided prism through its 100 mm.
    const double hole = 0.5 * 48 * 16 * std::sin(2 * std::numbers::pi / 48) * 100;
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, "Proyecto guardado", 1, 30)) << readWhole(log);
    pause(500);
    int faces = 0;
    EXPECT_NEAR(objVolume(newestModel(dir), faces), 1e6 - hole, 1e-3);
    EXPECT_GT(faces, 12);

    // Ctrl+Z: the whole box again, on the screen and in the file.
    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 1, 30)) << readWhole(log);
    ScreenImage undone;
    EXPECT_TRUE(waitForScreen(shot, undone, 20, [&](const ScreenImage& s) {
        return s.differing(opened, cx - 40, cy - 40, cx + 40, cy + 40) < 10;
    }));
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, "Proyecto guardado", 2, 30)) << readWhole(log);
    pause(500);
    EXPECT_NEAR(objVolume(newestModel(dir), faces), 1e6, 1e-3);
    EXPECT_EQ(faces, 12);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

// The slice in the running program: the box, standing across z = 0, is
// picked in the plan view with no tool running, the slice tool is started
// with its toolbar button and Enter cuts it by the plan's work plane into
// two closed halves; Ctrl+Z brings the box back.
TEST(SliceWindow, TheToolbarButtonCutsAPickedBoxInTwoByThePlansWorkPlane) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("caja.obj"), cubeObj(-50));
    const std::string path =
        standInZenity(dir, "for a in \"$@\"; do [ \"$a\" = --question ] && exit 0; done\ncat '" + answer + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("vista 0"); });
    ASSERT_NE(window, 0u);
    const WindowRect plan = layout.rect("vista 0");
    run("windowfocus --sync " + std::to_string(window));
    run("mousemove 1590 990");
    pause(1000);
    ScreenImage empty, opened;
    ASSERT_TRUE(screenshot(shot) && empty.load(shot));
    writeWhole(answer, dir.file("caja.obj") + "\n");
    run("key ctrl+o");
    const int x0 = plan.screenX(), y0 = plan.screenY(), x1 = plan.screenX(plan.width), y1 = plan.screenY(plan.height);
    ASSERT_TRUE(waitForScreen(shot, opened, 30,
                              [&](const ScreenImage& s) { return s.differing(empty, x0, y0, x1, y1) > 400; }))
        << readWhole(log);
    pause(1500);
    ASSERT_TRUE(screenshot(shot) && opened.load(shot));
    int bx0 = x1, by0 = y1, bx1 = x0, by1 = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb a = opened.at(x, y), b = empty.at(x, y);
            if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24) {
                bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
            }
        }
    ASSERT_GT(bx1 - bx0, 40) << "the box does not show in the plan view";

    // The box picked by a click on it, then the toolbar button.
    ASSERT_TRUE(clickUntilText((bx0 + bx1) / 2, (by0 + by1) / 2, dir.file("layout.txt"), "selección\t1"))
        << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30,
                              [](const ProgramLayout& l) { return l.has("herramienta Partir sólido"); }))
        << "no toolbar button for the slice tool";
    const WindowRect button = layout.rect("herramienta Partir sólido");
    ASSERT_TRUE(click(button.centreX(), button.centreY()));
    ASSERT_TRUE(waitForText(log, "Herramienta: Partir sólido", 30)) << readWhole(log);
    run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
    pause(800);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Sólido partido en dos piezas independientes (cerradas).", 60)) << readWhole(log);

    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, "Proyecto guardado", 1, 30)) << readWhole(log);
    pause(500);
    int faces = 0;
    const std::string model = newestModel(dir);
    const std::vector<double> halves = objectVolumes(model, faces);
    ASSERT_EQ(halves.size(), 2u) << model.substr(0, 400);
    EXPECT_NEAR(halves[0], 5e5, 1e-3);
    EXPECT_NEAR(halves[1], 5e5, 1e-3);
    EXPECT_EQ(countIn(dir.file("proyecto/proyecto.obj"), "o Sólido") + countIn(dir.file("caja.obj"), "o Sólido"), 2);

    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 1, 30)) << readWhole(log);
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, "Proyecto guardado", 2, 30)) << readWhole(log);
    pause(500);
    const std::vector<double> whole = objectVolumes(newestModel(dir), faces);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NEAR(whole[0], 1e6, 1e-3);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

}  // namespace
