#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "../project_save_support.h"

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

// The signed volume that the faces of each saved object enclose, in file
// order, and the count of all faces.
std::vector<double> objectVolumes(const std::string& text, int& faces) {
    std::vector<double> volumes;
    faces = 0;
    for (const SavedObject& o : readSavedModel(text)) {
        volumes.push_back(o.volume);
        faces += o.faces;
    }
    return volumes;
}

double objVolume(const std::string& text, int& faces) {
    double sum = 0;
    for (double x : objectVolumes(text, faces)) sum += x;
    return sum;
}

// The opened box, where a save may write it again.
const std::vector<std::string> kOpened{"caja.obj", "caja/caja.obj"};

TEST(DrillWindow, ARoundHoleDrilledThroughABoxTopByKeysAndClicksThenUndone) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("caja.obj"), cubeObj());
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");
    ScreenImage empty, opened, drilled;

    // Ctrl+O with the one-box project: the box shows in the plan view; its
    // top face is the part of the plan view that changed.
    ChangedBox box;
    ASSERT_TRUE(openAndFindBox(dir, answer, "caja.obj", plan, 400, empty, opened, box)) << readWhole(log);
    ASSERT_GT(box.width(), 40) << "the box does not show in the plan view";
    ASSERT_GT(box.height(), 40) << "the box does not show in the plan view";
    const int cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;

    // "taladro", Enter, a click on the top face, Enter, Enter.
    ASSERT_TRUE(startTool(log, "taladro", "Taladro")) << readWhole(log);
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
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model, kOpened)) << readWhole(log);
    int faces = 0;
    EXPECT_NEAR(objVolume(model, faces), 1e6 - hole, 1e-3);
    EXPECT_GT(faces, 12);

    // Ctrl+Z: the whole box again, on the screen and in the file.
    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 1, 30)) << readWhole(log);
    ScreenImage undone;
    EXPECT_TRUE(waitForScreen(shot, undone, 20, [&](const ScreenImage& s) {
        return s.differing(opened, cx - 40, cy - 40, cx + 40, cy + 40) < 10;
    }));
    ASSERT_TRUE(saveNthProject(dir, answer, 2, model, kOpened)) << readWhole(log);
    EXPECT_NEAR(objVolume(model, faces), 1e6, 1e-3);
    EXPECT_EQ(faces, 12);

    program.close();
}

// A hole at a typed centre: with the pointer resting over the plan view,
// "taladro", the centre typed as 30,40, the diameter 10 and the depth 20
// drill a blind hole down from the top face seen over that point; the saved
// model has the hole's bottom, 20 mm under the top, centred on (30, 40).
TEST(DrillWindow, AHoleAtATypedCentreLandsThereInTheSavedModel) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("caja.obj"), cubeObj());
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");
    ScreenImage empty, opened;
    ChangedBox box;
    ASSERT_TRUE(openAndFindBox(dir, answer, "caja.obj", plan, 400, empty, opened, box)) << readWhole(log);
    run("mousemove " + std::to_string(plan.screenX(20)) + " " + std::to_string(plan.screenY(20)));
    pause(500);

    ASSERT_TRUE(startTool(log, "taladro", "Taladro")) << readWhole(log);
    typeLine("30,40");
    pause(800);
    typeLine("10");
    pause(800);
    typeLine("20");
    ASSERT_TRUE(waitForText(log, "Taladro de 10 mm, 20 mm de profundidad.", 60)) << readWhole(log);

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model, kOpened)) << readWhole(log);
    const std::vector<SavedObject> saved = readSavedModel(model);
    ASSERT_EQ(saved.size(), 1u);
    const double pocket = 0.5 * 48 * 25 * std::sin(2 * std::numbers::pi / 48) * 20;
    EXPECT_NEAR(saved[0].volume, 1e6 - pocket, 1e-3);
    double sx = 0, sy = 0;
    int bottom = 0;
    // The bottom's rim: the points 20 mm down, 5 mm from the typed centre.
    for (const auto& p : saved[0].points)
        if (std::fabs(p[2] - 80) < 1e-6) {
            const double r = std::hypot(p[0] - 30, p[1] - 40);
            EXPECT_LE(r, 5 + 1e-6);
            if (std::fabs(r - 5) > 1e-6) continue;
            sx += p[0];
            sy += p[1];
            ++bottom;
        }
    ASSERT_GE(bottom, 48);
    EXPECT_NEAR(sx / bottom, 30, 1e-6);
    EXPECT_NEAR(sy / bottom, 40, 1e-6);
    program.close();
}

// The slice in the running program: the box, standing across z = 0, is
// picked in the plan view with no tool running, the slice tool is started
// with its toolbar button and Enter cuts it by the plan's work plane into
// two closed halves; Ctrl+Z brings the box back.
TEST(SliceWindow, TheToolbarButtonCutsAPickedBoxInTwoByThePlansWorkPlane) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("caja.obj"), cubeObj(-50));
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");
    ScreenImage empty, opened;
    ChangedBox box;
    ASSERT_TRUE(openAndFindBox(dir, answer, "caja.obj", plan, 400, empty, opened, box)) << readWhole(log);
    ASSERT_GT(box.width(), 40) << "the box does not show in the plan view";

    // The box picked by a click on it, then the toolbar button.
    ASSERT_TRUE(clickUntilText((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, dir.file("layout.txt"), "selección\t1"))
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

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model, kOpened)) << readWhole(log);
    int faces = 0;
    const std::vector<double> halves = objectVolumes(model, faces);
    ASSERT_EQ(halves.size(), 2u) << model.substr(0, 400);
    EXPECT_NEAR(halves[0], 5e5, 1e-3);
    EXPECT_NEAR(halves[1], 5e5, 1e-3);
    EXPECT_EQ(countIn(dir.file("proyecto/proyecto.obj"), "o Sólido") + countIn(dir.file("caja.obj"), "o Sólido"), 2);

    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 1, 30)) << readWhole(log);
    ASSERT_TRUE(saveNthProject(dir, answer, 2, model, kOpened)) << readWhole(log);
    const std::vector<double> whole = objectVolumes(model, faces);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NEAR(whole[0], 1e6, 1e-3);

    program.close();
}

}  // namespace
