#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../window_test_support.h"
#include "../../tools/project_save_support.h"
#include "../../tools/saved_sheets_support.h"

// A plate's length dimension in the running program under Xvfb when its end
// face is pulled with push and pull: a plate 120 × 60 × 10 with its corners
// rounded R 10 is typed in ("rec", "emu", "ext"), its three views put on
// the sheet at 1:2, its length dimensioned with "COT" on the elevation's
// bottom corners; then the flat end face (between the rounded corners) is
// pulled out 20 mm with "P", which unites a prism with the plate, and F5
// updates the sheet. The dimension reads 140: it measured vertices that
// the rebuilt mesh had numbered otherwise (it read 5.73).

namespace {

class PushedFaceDimensionWindow : public AnsweredProgramTest {};

TEST_F(PushedFaceDimensionWindow, ALengthDimensionFollowsAnEndFacePulledThroughTheBoolean) {
    ASSERT_TRUE(program.start(dir, answer, "vista 1"));

    // The rounded outline, typed with the pointer on the plan; "emu" rounds
    // its four corners R 10; extruded 10 high, the outline (still selected)
    // is deleted so that only the solid is seen by the views.
    const WindowRect plan = layout.rect("vista 0");
    run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
    pause(300);
    ASSERT_NO_FATAL_FAILURE(typeRectangle(dir, layout, log, "120,60"));
    ASSERT_TRUE(startTool(log, "emu", "Empalme m\u00faltiple")) << readWhole(log);
    run("key ctrl+a");
    pause(500);
    run("key Return");
    pause(500);
    typeLine("10");
    ASSERT_TRUE(waitForText(log, "Empalme aplicado.", 30)) << readWhole(log);
    run("key Escape");
    pause(300);
    ASSERT_NO_FATAL_FAILURE(extrudeTheOutline(dir, layout, log, "10"));
    pause(300);
    run("key Delete");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);

    // Its three views at 1:2: on the free A3 the elevation's frame runs from
    // (20, 265) to (92, 282), the plate's centre (60, 30, 5) in its middle.
    ASSERT_NO_FATAL_FAILURE(
        placeTheThreeViews(dir, layout, log, "Escala: 1:2", "Alzado, planta y perfil a 1:2, alineados."));

    // The length between the elevation's bottom corners, model (0, 0) and
    // (120, 0): paper (26, 271) and (86, 271), its line below them.
    ASSERT_TRUE(startTool(log, "cot", "Cota")) << readWhole(log);
    for (const std::string& point : {"26,271", "86,271", "56,262"}) {
        typeLine(point);
        pause(400);
    }
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    ASSERT_EQ(dimensionTexts(savedProjectSheets(dir)), (std::vector<std::string>{"120"})) << savedProjectSheets(dir);

    // In 3D, the end face in the middle of the right view pulled out 20 mm.
    run("key Escape");
    const WindowRect model3d = layout.rect("bot\u00f3n 3D");
    ASSERT_TRUE(clickUntilText(model3d.centreX(), model3d.centreY(), dir.file("layout.txt"), "espacio\tmodelo"));
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1000);
    const WindowRect right = layout.rect("vista 2");
    ASSERT_TRUE(startTool(log, "P", "Empujar y tirar")) << readWhole(log);
    bool pulled = false;
    for (int attempt = 0; attempt < 3 && !pulled; ++attempt) {
        ASSERT_TRUE(click(right.centreX(), right.centreY()));
        pause(1500);
        typeLine("20");
        pulled = waitForText(log, "Cara desplazada 20 mm (con una booleana).", 30);
    }
    ASSERT_TRUE(pulled) << readWhole(log);
    run("key Escape");

    // Back on the sheet, F5: the dimension measures the longer plate.
    const WindowRect paper = layout.rect("bot\u00f3n 2D");
    ASSERT_TRUE(clickUntilText(paper.centreX(), paper.centreY(), dir.file("layout.txt"), "espacio\tl\u00e1minas"));
    pause(500);
    run("key F5");
    ASSERT_TRUE(waitForText(log, "Vistas actualizadas con el modelo", 30)) << readWhole(log);
    ASSERT_TRUE(saveProjectUntil(dir, model, [&](const std::string&) {
        return dimensionTexts(savedProjectSheets(dir)) == std::vector<std::string>{"140"};
    })) << savedProjectSheets(dir);
    program.close();
}

}  // namespace
