#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "../project_save_support.h"

// The mold tool in the running program under Xvfb, by keys and the mouse
// only: a project of one sphere of radius 100 mm, written by the test, is
// opened with Ctrl+O; "moldear", Enter, the left button held for a second
// on the sphere near its outline in the plan view grows a zone there, and
// the arrow standing on it, dragged 40 px outwards, pulls the zone out: the
// outline grows on the screen and in the saved model. Ctrl+Z brings the
// round sphere back.

namespace {

constexpr double kRadius = 100;
// The opened sphere, where a save may write it again.
const std::vector<std::string> kOpened{"esfera.obj", "esfera/esfera.obj"};

// A closed sphere about the origin, its faces turned outward: poles and
// rings of 48 points.
std::string sphereObj() {
    const int rings = 24, around = 48;
    std::ostringstream out;
    out << "o Esfera\n";
    out << "v 0 0 " << kRadius << "\n";
    for (int i = 1; i < rings; ++i) {
        const double t = std::numbers::pi * i / rings;
        for (int j = 0; j < around; ++j) {
            const double f = 2 * std::numbers::pi * j / around;
            out << "v " << kRadius * std::sin(t) * std::cos(f) << " " << kRadius * std::sin(t) * std::sin(f) << " "
                << kRadius * std::cos(t) << "\n";
        }
    }
    out << "v 0 0 " << -kRadius << "\n";
    const int south = 2 + (rings - 1) * around;
    // OBJ numbers from 1: the north pole is 1, ring r (1…) point j is 2 + (r − 1)·around + j.
    auto at = [&](int r, int j) { return r == 0 ? 1 : r == rings ? south : 2 + (r - 1) * around + (j % around); };
    for (int r = 0; r < rings; ++r)
        for (int j = 0; j < around; ++j) {
            const int u0 = at(r, j), u1 = at(r, j + 1), l0 = at(r + 1, j), l1 = at(r + 1, j + 1);
            if (r != rings - 1) out << "f " << u0 << " " << l0 << " " << l1 << "\n";
            if (r != 0) out << "f " << u0 << " " << l1 << " " << u1 << "\n";
        }
    return out.str();
}

// The largest distance of a point of the saved sphere from its centre.
double farthestPoint(const std::vector<SavedObject>& objects) {
    double far = 0;
    for (const SavedObject& o : objects)
        for (const auto& p : o.points) far = std::max(far, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    return far;
}

}  // namespace

TEST(MoldWindow, HoldingOnASphereAndDraggingTheArrowPullsItsOutlineOutThenUndone) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("esfera.obj"), sphereObj());
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");
    ScreenImage empty, opened, pulled;

    // Ctrl+O with the sphere: it shows in the plan view as a disc.
    ChangedBox box;
    ASSERT_TRUE(openAndFindBox(dir, answer, "esfera.obj", plan, 400, empty, opened, box)) << readWhole(log);
    const int bx1 = box.x1, r = box.width() / 2, cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    ASSERT_GT(r, 40) << "the sphere does not show in the plan view";
    // The outline must have room to grow inside the view.
    ASSERT_LT(bx1 + 60, plan.screenX(plan.width));
    const double pixelsPerMm = r / kRadius;

    // "moldear", Enter; the button held for a second on the sphere just
    // inside its outline on the right.
    ASSERT_TRUE(startTool(log, "moldear", "Moldear")) << readWhole(log);
    const int px = cx + int(0.92 * r), py = cy;
    ASSERT_TRUE(click(px, py, 1000));
    pause(800);
    EXPECT_EQ(countIn(log, "Ahí no hay ninguna superficie"), 0) << readWhole(log);

    // The arrow leaves the zone outwards (to the right, about 60 px long
    // there): taken halfway and dragged 40 px further out.
    run("mousemove " + std::to_string(px + 28) + " " + std::to_string(py));
    pause(600);
    run("mousedown 1");
    pause(300);
    for (int step = 1; step <= 4; ++step) {
        run("mousemove " + std::to_string(px + 28 + 10 * step) + " " + std::to_string(py));
        pause(150);
    }
    pause(300);
    run("mouseup 1");
    ASSERT_TRUE(waitForText(log, "Zona estirada ", 30)) << readWhole(log);

    // Enter ends the tool; the outline now reaches beyond where it was.
    run("mousemove 1590 990");
    pause(300);
    run("key Return");
    pause(500);
    EXPECT_TRUE(waitForScreen(shot, pulled, 20, [&](const ScreenImage& s) {
        return s.differing(opened, bx1 + 3, cy - 30, bx1 + 60, cy + 30) > 10;
    }));
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model, kOpened)) << readWhole(log);
    std::vector<SavedObject> saved = readSavedModel(model);
    ASSERT_EQ(saved.size(), 1u);
    // Pulled by about 40 px along a normal that leans 23° from the plan.
    EXPECT_GT(farthestPoint(saved), kRadius + 0.5 * 40 / pixelsPerMm);
    EXPECT_GT(saved[0].volume, 4.0 / 3 * std::numbers::pi * std::pow(kRadius, 3) * 0.95);

    // Ctrl+Z: the round sphere again, on the screen and in the file.
    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 1, 30)) << readWhole(log);
    ScreenImage undone;
    EXPECT_TRUE(waitForScreen(shot, undone, 20, [&](const ScreenImage& s) {
        return s.differing(opened, bx1 + 3, cy - 30, bx1 + 60, cy + 30) < 5;
    }));
    ASSERT_TRUE(saveNthProject(dir, answer, 2, model, kOpened)) << readWhole(log);
    saved = readSavedModel(model);
    ASSERT_EQ(saved.size(), 1u);
    // As the file writes its coordinates.
    EXPECT_NEAR(farthestPoint(saved), kRadius, 1e-3);
    EXPECT_EQ(saved[0].faces, 2 * 48 * 23);

    program.close();
}

// The arrow dragged off the views and released over the right panel: the
// pull is applied on that frame, with the pointer still over the panel.
TEST(MoldWindow, AnArrowReleasedOverThePanelPullsAtOnce) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("esfera.obj"), sphereObj());
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    const WindowRect plan = program.layout.rect("vista 0");
    const WindowRect area = program.layout.rect("área de vistas");
    ASSERT_FALSE(area.empty());
    ScreenImage empty, opened;
    ChangedBox box;
    ASSERT_TRUE(openAndFindBox(dir, answer, "esfera.obj", plan, 400, empty, opened, box)) << readWhole(log);
    const int r = box.width() / 2, cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    ASSERT_GT(r, 40) << "the sphere does not show in the plan view";

    ASSERT_TRUE(startTool(log, "moldear", "Moldear")) << readWhole(log);
    const int px = cx + int(0.92 * r), py = cy;
    ASSERT_TRUE(click(px, py, 1000));
    pause(800);
    // The arrow taken halfway and dragged right, out of the views, onto the
    // middle of the right panel, and let go there.
    run("mousemove " + std::to_string(px + 28) + " " + std::to_string(py));
    pause(600);
    run("mousedown 1");
    pause(300);
    // Right of the view area: the right panel.
    const int qx = area.screenX(area.width) + 60;
    for (int step = 1; step <= 6; ++step) {
        run("mousemove " + std::to_string(px + 28 + (qx - px - 28) * step / 6) + " " + std::to_string(py));
        pause(150);
    }
    pause(300);
    run("mouseup 1");
    EXPECT_TRUE(waitForText(log, "Zona estirada ", 10)) << readWhole(log);

    // Saved: the sphere reaches beyond its radius.
    run("mousemove 1590 990");
    pause(300);
    run("key Return");
    pause(500);
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model, kOpened)) << readWhole(log);
    const std::vector<SavedObject> saved = readSavedModel(model);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_GT(farthestPoint(saved), kRadius + 1);
    program.close();
}
