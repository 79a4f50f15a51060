#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../project_save_support.h"

// Four lines typed in the running program under Xvfb ("l" and two typed
// points each) close a 100 × 60 outline; all selected with Ctrl+A and
// extruded by a typed 40, they give one closed solid, as one closed
// rectangle would: the saved model holds it with its full volume, and
// "Tapar" on it finds nothing to cap.

namespace {

TEST(OutlineExtrudeWindow, FourLinesClosingAnOutlineExtrudeIntoASolid) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");
    run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
    pause(500);

    const char* corners[4] = {"0,0", "100,0", "100,60", "0,60"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(startTool(log, "l", "Línea")) << readWhole(log);
        pause(300);
        typeLine(corners[i]);
        pause(300);
        typeLine(corners[(i + 1) % 4]);
        const std::string count = std::to_string(i + 1);
        ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) { return l.text("fendros") == count; }))
            << readWhole(log);
    }
    run("key ctrl+a");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selección") == "4"; }));
    ASSERT_TRUE(startTool(log, "ext", "Extruir")) << readWhole(log);
    pause(500);
    typeLine("40");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "5"; }))
        << readWhole(log);

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    int solids = 0;
    for (const SavedObject& o : readSavedModel(model)) {
        if (o.faces == 0) continue;
        ++solids;
        EXPECT_NEAR(o.volume, 100 * 60 * 40, 1e-6);
        EXPECT_NEAR(o.min(2), 0, 1e-9);
        EXPECT_NEAR(o.max(2), 40, 1e-9);
    }
    EXPECT_EQ(solids, 1);

    // Nothing left open: "Tapar" on the extrusion caps nothing.
    run("key Escape");
    run("key ctrl+a");
    pause(500);
    ASSERT_TRUE(startTool(log, "ta", "Tapar")) << readWhole(log);
    EXPECT_TRUE(waitForText(log, "No hay aberturas planas que tapar.", 30)) << readWhole(log);
    program.close();
}

}  // namespace
