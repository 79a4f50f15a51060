#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../app/window_test_support.h"
#include "saved_model_support.h"

// A solid made and edited in the running program under Xvfb, by keys and
// clicks only: a rectangle drawn in the plan view ("REC" and two clicks),
// extruded 30 ("EXT", a click on it, Enter, 30), its top face pulled by a
// typed 10 ("P", a click on the face, 10), and the solid dragged aside with
// the mouse while no tool runs. Each step changes the screen and the model
// of the project saved with Ctrl+S (a stand-in for zenity gives the path);
// then Ctrl+Z takes the steps back one at a time.

namespace {

void mouseTo(int x, int y) { run("mousemove " + std::to_string(x) + " " + std::to_string(y)); }
// The pointer rests over the spot a moment first, as a hand's would.
void click(int x, int y) {
    mouseTo(x, y);
    pause(600);
    run("mousedown 1");
    pause(150);
    run("mouseup 1");
}
void typeLine(const std::string& text) {
    run("type --delay 80 '" + text + "'");
    pause(300);
    run("key Return");
}
// The pointer leaves the window, so no cursor marks or highlights are drawn.
void moveAway() { mouseTo(1590, 990); }

// The objects of the model of the project saved in the folder "proyecto"
// (or the archive proyecto.fendro), in the file's order.
std::vector<SavedObject> savedModel(const ScratchDir& dir) {
    const std::string folderObj = dir.file("proyecto/proyecto.obj");
    return readSavedModel(std::filesystem::exists(folderObj)
                              ? readWhole(folderObj)
                              : commandOutput("unzip -p '" + dir.file("proyecto.fendro") + "' modelo.obj"));
}

const SavedObject* findObject(const std::vector<SavedObject>& model, const std::string& name) {
    for (const SavedObject& o : model)
        if (o.name == name) return &o;
    return nullptr;
}

class SolidRoad : public ::testing::Test {
protected:
    // Ctrl+S until the saved model satisfies the test (a step's keys may
    // still be on their way); the model holds the last reading. A save is
    // seen in the model file's time: the status line (and so the log) does
    // not repeat a sentence that stands there already.
    template <class Test>
    bool saveUntil(Test test) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const auto before = modelFileTime();
            run("key ctrl+s");
            bool saved = false;
            for (int wait = 0; wait < 600 && !saved; ++wait) {
                pause(50);
                saved = modelFileTime() != before;
            }
            if (!saved) return false;
            pause(200);
            model = savedModel(dir);
            if (test(model)) return true;
            pause(1000);
        }
        return false;
    }
    std::filesystem::file_time_type modelFileTime() const {
        std::error_code ec;
        for (const char* name : {"proyecto/proyecto.obj", "proyecto.fendro"}) {
            auto t = std::filesystem::last_write_time(dir.file(name), ec);
            if (!ec) return t;
        }
        return {};
    }
    // The views as they are now, the pointer away.
    ScreenImage views() {
        moveAway();
        pause(1500);
        ScreenImage s;
        EXPECT_TRUE(screenshot(shot) && s.load(shot));
        return s;
    }
    int changed(const ScreenImage& a, const ScreenImage& b) const {
        return a.differing(b, area.screenX(), area.screenY(), area.screenX(area.width), area.screenY(area.height));
    }

    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png");
    WindowRect area;
    std::vector<SavedObject> model;
};

TEST_F(SolidRoad, ARectangleExtrudedPulledAndDraggedThenUndoneStepByStep) {
    const std::string answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    const std::string path =
        standInZenity(dir, "for a in \"$@\"; do [ \"$a\" = --question ] && exit 0; done\ncat '" + answer + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("vista 1"); });
    ASSERT_NE(window, 0u);
    const WindowRect plan = layout.rect("vista 0");
    area = layout.rect("área de vistas");
    run("windowfocus --sync " + std::to_string(window));
    ScreenImage before = views(), after;

    // "REC" and two corners in the plan view, 160 by 100 pixels apart.
    typeLine("rec");
    ASSERT_TRUE(waitForText(log, "Herramienta: Rectángulo", 30)) << readWhole(log);
    const int ax = plan.screenX(plan.width * 3 / 10), ay = plan.screenY(plan.height * 4 / 10);
    const int bx = ax + 160, by = ay + 100;
    click(ax, ay);
    pause(800);
    click(bx, by);
    ASSERT_TRUE(saveUntil([](const auto& m) { return findObject(m, "Rectángulo"); })) << readWhole(log);
    const SavedObject rect = *findObject(model, "Rectángulo");
    ASSERT_EQ(rect.points.size(), 4u);
    const double width = rect.max(0) - rect.min(0), depth = rect.max(1) - rect.min(1);
    ASSERT_GT(width, 1.0);
    ASSERT_GT(depth, 1.0);
    const double area2d = width * depth, mmPerPixel = width / 160;
    after = views();
    EXPECT_GT(changed(before, after), 200);
    before = after;

    // "EXT", a click on the rectangle's upper side, Enter and 30.
    typeLine("ext");
    ASSERT_TRUE(waitForText(log, "Herramienta: Extruir", 30)) << readWhole(log);
    // The side is where the image shows it: the dark row nearest the click.
    const int sideX = (ax + bx) / 2;
    int sideY = -1;
    for (int dy = 0; dy <= 12 && sideY < 0; ++dy)
        for (int y : {ay - dy, ay + dy}) {
            Rgb c = before.at(sideX, y);
            if (sideY < 0 && c.r >= 0 && c.r < 110 && c.g < 110 && c.b < 110) sideY = y;
        }
    ASSERT_GE(sideY, 0) << "the rectangle's side is not where it was drawn";
    ASSERT_TRUE(clickUntilText(sideX, sideY, dir.file("layout.txt"), "selección\t1")) << readWhole(log);
    pause(500);
    run("key Return");
    pause(1000);
    typeLine("30");
    ASSERT_TRUE(saveUntil([](const auto& m) { return findObject(m, "Extrusión"); })) << readWhole(log);
    const SavedObject* solid = findObject(model, "Extrusión");
    EXPECT_NEAR(solid->volume, area2d * 30, area2d * 30 * 1e-6);
    EXPECT_NEAR(solid->max(2), 30, 1e-9);
    after = views();
    EXPECT_GT(changed(before, after), 200);
    before = after;

    // "P", a click on the top face in the plan view, 10: the face rises to 40.
    typeLine("p");
    ASSERT_TRUE(waitForText(log, "Herramienta: Empujar y tirar", 30)) << readWhole(log);
    const int midX = (ax + bx) / 2, midY = (ay + by) / 2;
    const std::string pulled = "Cara desplazada 10 mm. Haz clic en otra cara o pulsa Esc.";
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt) {
        click(midX, midY);
        pause(1500);
        typeLine("10");
        done = waitForText(log, pulled, 15);
    }
    ASSERT_TRUE(done) << readWhole(log);
    run("key Escape");
    ASSERT_TRUE(saveUntil([](const auto& m) {
        const SavedObject* s = findObject(m, "Extrusión");
        return s && s->max(2) > 35;
    }));
    solid = findObject(model, "Extrusión");
    EXPECT_NEAR(solid->volume, area2d * 40, area2d * 40 * 1e-6);
    EXPECT_NEAR(solid->max(2), 40, 1e-9);
    const double solidLeft = solid->min(0);
    after = views();
    EXPECT_GT(changed(before, after), 200);
    before = after;

    // No tool: the solid pressed on in the plan view and dragged 150 pixels
    // to the right moves by about as much; the rectangle stays.
    // The press is away from the selection's gizmo, which stands at the
    // solid's centre (its square, arrows and rings take presses first).
    ASSERT_TRUE(waitForCount(log, "Cancelado.", 1, 30)) << readWhole(log);
    const int pressX = midX - 60, pressY = midY + 30;
    mouseTo(pressX, pressY);
    pause(800);
    run("mousedown 1");
    for (int step = 1; step <= 10; ++step) {
        pause(150);
        mouseTo(pressX + 15 * step, pressY);
    }
    pause(800);
    run("mouseup 1");
    ASSERT_TRUE(saveUntil([&](const auto& m) {
        const SavedObject* s = findObject(m, "Extrusión");
        return s && s->min(0) > solidLeft + 1e-6;
    })) << readWhole(log);
    solid = findObject(model, "Extrusión");
    EXPECT_NEAR(solid->min(0) - solidLeft, 150 * mmPerPixel, 15 * mmPerPixel);
    EXPECT_NEAR(solid->volume, area2d * 40, area2d * 40 * 1e-6);
    EXPECT_NEAR(findObject(model, "Rectángulo")->min(0), rect.min(0), 1e-9);
    after = views();
    EXPECT_GT(changed(before, after), 200);
    before = after;

    // Ctrl+Z four times: back in place, 30 high, no solid, nothing.
    struct Back {
        const char* what;
        std::function<bool(const std::vector<SavedObject>&)> holds;
    };
    const std::vector<Back> steps{
        {"the drag",
         [&](const auto& m) {
             const SavedObject* s = findObject(m, "Extrusión");
             return s && std::fabs(s->min(0) - solidLeft) < 1e-9 && s->max(2) > 35;
         }},
        {"the pull",
         [&](const auto& m) {
             const SavedObject* s = findObject(m, "Extrusión");
             return s && std::fabs(s->max(2) - 30) < 1e-9 && std::fabs(s->volume - area2d * 30) < area2d * 1e-4;
         }},
        {"the extrusion", [](const auto& m) { return !findObject(m, "Extrusión") && findObject(m, "Rectángulo"); }},
        {"the rectangle", [](const auto& m) { return m.empty(); }},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        run("key ctrl+z");
        ASSERT_TRUE(waitForCount(log, "Deshecho.", int(i) + 1, 30)) << readWhole(log);
        ASSERT_TRUE(saveUntil(steps[i].holds)) << readWhole(log);
        after = views();
        EXPECT_GT(changed(before, after), 200);
        before = after;
    }

    // Everything saved: the window closes without a question.
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

}  // namespace
