#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../project_save_support.h"
#include "files/obj/obj_writer.h"
#include "model/document.h"
#include "model/primitives.h"
#include "workspace/shell_services.h"

// The selection gizmo and the chamfer tool in the running program under
// Xvfb, by keys and clicks only: a project of one box, written by the test,
// opened with Ctrl+O (a stand-in for zenity answers the dialogs); the box
// clicked in the plan view, its X arrow dragged to the right, Ctrl+Z; then
// "achaflanar aristas", a click on a top edge and 3. Each step is checked
// on the screen and in the model saved with Ctrl+S.

namespace {

using SavedSolid = SavedObject;

class EdgesAndGizmoWindow : public ::testing::Test {
protected:
    // Ctrl+S until the saved model is one box that passes the test; the
    // box holds the last reading.
    template <class Test>
    bool saveUntil(Test test) {
        writeWhole(answer, dir.file("proyecto.obj") + "\n");
        std::string text;
        return saveProjectUntil(dir, text, [&](const std::string& t) {
            const std::vector<SavedSolid> model = readSavedModel(t);
            if (model.size() != 1) return false;
            box = model[0];
            return test(box);
        });
    }
    // The plan view as it is now, the pointer away.
    ScreenImage planView() { return settledScreen(shot); }
    int changed(const ScreenImage& a, const ScreenImage& b) const {
        return a.differing(b, plan.screenX(), plan.screenY(), plan.screenX(plan.width), plan.screenY(plan.height));
    }
    bool waitForCount(const std::string& text, int n, double seconds) const {
        return ::waitForCount(log, text, n, seconds);
    }

    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    WindowRect plan;
    SavedSolid box;
};

TEST_F(EdgesAndGizmoWindow, TheGizmoMovesTheBoxUndoPutsItBackAndAnEdgeIsChamfered) {
    // The project: one box "Caja" of 40 × 30 × 20 at the origin.
    {
        Document doc;
        Object caja = newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {40, 30, 0}, 20), ObjectKind::Box,
                                    activeDocument().currentLayer);
        caja.prim = PrimBox;
        caja.controlPoints = std::vector<Vec3>{{0, 0, 0}, {40, 30, 0}};
        caja.p0 = 20;
        doc.add(std::move(caja));
        writeWhole(dir.file("caja.obj"), writeObj(doc, ObjWriteOptions{}));
    }
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 1")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    plan = layout.rect("vista 0");
    run("mousemove 700 400");
    const ScreenImage empty = planView();

    // Ctrl+O opens the project; the box shows in the plan view.
    writeWhole(answer, dir.file("caja.obj") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log, "Abierto: caja.obj", 60)) << readWhole(log);
    ScreenImage before;
    ASSERT_TRUE(waitForScreen(shot, before, 20, [&](const ScreenImage& s) { return changed(empty, s) > 100; }));

    // A click on the box in the plan view selects it; the gizmo appears.
    ASSERT_TRUE(clickUntilText(plan.centreX(), plan.centreY(), dir.file("layout.txt"), "selección\t1"))
        << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30,
                              [](const ProgramLayout& l) { return l.has("manipulador 0 Mover en X"); }));
    const WindowRect arrow = layout.rect("manipulador 0 Mover en X");
    before = planView();

    // The X arrow dragged 100 px to the right: the box moves right.
    const int ax = arrow.centreX(), ay = arrow.centreY();
    run("mousemove " + std::to_string(ax) + " " + std::to_string(ay));
    pause(800);
    run("mousedown 1");
    for (int step = 1; step <= 10; ++step) {
        pause(150);
        run("mousemove " + std::to_string(ax + 10 * step) + " " + std::to_string(ay));
    }
    pause(800);
    run("mouseup 1");
    ASSERT_TRUE(waitForText(log, "Movido ", 30)) << readWhole(log);
    ASSERT_TRUE(saveUntil([](const SavedSolid& b) { return b.min(0) > 1; })) << readWhole(log);
    const double moved = box.min(0);
    EXPECT_NEAR(box.min(1), 0, 1e-9);
    EXPECT_NEAR(box.volume, 24000, 1e-6);
    const ScreenImage movedView = planView();
    EXPECT_GT(changed(before, movedView), 200);

    // Ctrl+Z puts it back.
    run("key ctrl+z");
    ASSERT_TRUE(waitForCount("Deshecho.", 1, 30)) << readWhole(log);
    ASSERT_TRUE(saveUntil([](const SavedSolid& b) { return std::fabs(b.min(0)) < 1e-9; })) << readWhole(log);
    EXPECT_GT(changed(movedView, planView()), 200);

    // "achaflanar aristas", a click on the top edge along X at y = 0 (the
    // lowest line of the box in the plan view), 3 and Enter.
    run("key Escape");
    pause(500);
    run("type --delay 80 'achaflanar aristas'");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Herramienta: Achaflanar aristas", 30)) << readWhole(log);
    const ScreenImage tool = planView();
    // The box's front side: the lowest row of the pane that differs from
    // the empty view along a column through the box, a little right of
    // the gizmo's centre, where it stood.
    const int cx = layout.rect("manipulador 0").centreX() + 9;
    int edgeY = -1;
    for (int y = plan.screenY(30); y < plan.screenY(plan.height) - 2; ++y) {
        Rgb a = tool.at(cx, y), b = empty.at(cx, y);
        if (std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40) edgeY = y;
    }
    ASSERT_GT(edgeY, 0) << "the box's side is not in the plan view";
    const std::string chamfered = "Chaflán de 3 mm en 1 arista.";
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt) {
        click(cx, edgeY);
        pause(1000);
        run("type --delay 80 '3'");
        pause(300);
        run("key Return");
        done = waitForText(log, chamfered, 15);
    }
    ASSERT_TRUE(done) << readWhole(log);
    ASSERT_TRUE(saveUntil([](const SavedSolid& b) { return b.volume < 23999; })) << readWhole(log);
    EXPECT_EQ(box.name, "Sólido");
    EXPECT_NEAR(box.volume, 24000 - 4.5 * 40, 1e-3);
    const ScreenImage after = planView();
    EXPECT_GT(changed(tool, after), 40);
    std::filesystem::copy_file(shot, dir.file("chaflan.png"), std::filesystem::copy_options::overwrite_existing);
    if (const char* keep = std::getenv("FENDRO_KEEP_SHOT"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    EXPECT_GT(moved, 1);

    program.close();
}

}  // namespace
