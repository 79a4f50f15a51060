#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../app/window_test_support.h"
#include "project_save_support.h"
#include "saved_sheets_support.h"

// A round flange and its drawing made in the running program under Xvfb by
// names, keys and clicks: a disc Ø120 × 15 (a circle of radius 60 typed and
// extruded), a boss Ø60 standing on it to 40 ("CIL" typed), four Ø10 holes
// drilled on the Ø90 bolt circle ("TAL" at the typed centres). On the sheet
// with "Archivo → Vistas: alzado, planta y perfil…" at 1:2, "COT" from the
// left hole's centre to the right one's in the plan: the bolt circle, which
// reads 90 (model millimetres), not the 45 the paper measures. The boss is
// then pulled up 10 mm and F5 lays the windows out again: the plan moves
// down and the dimension goes with it, still on the holes' centres.

namespace {

// The kind, points and text of the one dimension of the saved sheets: the
// points as x, y pairs.
struct SavedDimension {
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

SavedDimension onlyDimension(const std::string& svg) {
    return {dimensionNumbers(svg, 0), dimensionTexts(svg)};
}

// The disc: "C" at 0,0 with radius 60, extruded 15. The boss: "CIL" on
// 0,0,15, radius 30, 25 high. All typed with the pointer on the plan; the
// layout then counts three objects. Checks each step (call it through
// ASSERT_NO_FATAL_FAILURE).
void typeDiscAndBoss(const ScratchDir& dir, ProgramLayout& layout, const std::string& log, const WindowRect& plan) {
    run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
    pause(300);
    ASSERT_TRUE(startTool(log, "C", "C\u00edrculo")) << readWhole(log);
    typeLine("0,0");
    pause(300);
    typeLine("60");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);
    run("key Escape");
    ASSERT_NO_FATAL_FAILURE(extrudeTheOutline(dir, layout, log, "15"));
    run("key Escape");
    run("key Escape");
    ASSERT_NO_FATAL_FAILURE(typeCylinder(dir, layout, log, "0,0,15", "30", "25", "3"));
}

TEST(FlangeDrawingWindow, TheBoltCircleMeasuredBetweenHoleCentresInThePlanReadsTheModelAndFollowsIt) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");

    ASSERT_NO_FATAL_FAILURE(typeDiscAndBoss(dir, layout, log, plan));

    // The four holes: "TAL" at each centre of the bolt circle, Ø10, through.
    int drilled = 0;
    for (const char* centre : {"45,0", "-45,0", "0,45", "0,-45"}) {
        ASSERT_TRUE(startTool(log, "TAL", "Taladro")) << readWhole(log);
        typeLine(centre);
        pause(800);
        typeLine("10");
        pause(800);
        run("key Return");
        ASSERT_TRUE(waitForCount(log, "Taladro de 10 mm, pasante.", ++drilled, 60)) << readWhole(log);
        run("key Escape");
        pause(300);
    }

    // The three views at 1:2.
    ASSERT_NO_FATAL_FAILURE(
        placeTheThreeViews(dir, layout, log, "Escala: 1:2", "Alzado, planta y perfil a 1:2, alineados."));
    const std::string objectsOnSheet = layout.text("fendros");

    // The wheel over the plan's window brings the sheet closer, as a hand
    // would before picking small holes.
    const WindowRect small = layout.rect("ventana de l\u00e1mina 2");
    run("mousemove " + std::to_string(small.centreX()) + " " + std::to_string(small.centreY()));
    pause(300);
    for (int notch = 0; notch < 6; ++notch) {
        run("click 4");
        pause(150);
    }
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) {
        return l.rect("ventana de l\u00e1mina 2").width > 2 * small.width;
    }));
    pause(500);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("ventana de l\u00e1mina 2"); }));

    // The plan's frame holds the 120 mm disc at 1:2 with 6 mm around it; its
    // middle is the disc's centre. "COT" on the left hole's centre, the
    // right one's and a spot below for the line.
    const WindowRect planWindow = layout.rect("ventana de l\u00e1mina 2");
    const double perMm = planWindow.width / (120 * 0.5 + 12);
    ASSERT_GT(perMm, 2);
    const int cx = planWindow.centreX(), cy = planWindow.centreY();
    const int offset = int(std::lround(45 * 0.5 * perMm));
    ASSERT_TRUE(startTool(log, "COT", "Cota")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(click(cx - offset, cy));
    pause(600);
    ASSERT_TRUE(click(cx + offset, cy));
    pause(600);
    ASSERT_TRUE(click(cx, cy + int(std::lround(40 * perMm))));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) {
        return l.text("fendros") == std::to_string(std::stoi(objectsOnSheet) + 1);
    })) << readWhole(dir.file("layout.txt"));
    run("key Escape");
    pause(300);

    // Saved: the dimension reads the bolt circle, 90, and stands on the
    // holes' centres, 22.5 mm of paper either side of the plan's middle.
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    auto expectOnTheCentres = [&](const char* when) {
        const std::string svg = savedProjectSheets(dir);
        const SavedDimension d = onlyDimension(svg);
        const std::vector<std::vector<double>> frames = windowFrames(svg);
        ASSERT_EQ(d.texts, std::vector<std::string>{"90"}) << when << "\n" << svg;
        ASSERT_EQ(frames.size(), 3u) << when;
        ASSERT_GE(d.numbers.size(), 5u) << when;
        const double midX = (frames[1][0] + frames[1][2]) / 2, midY = (frames[1][1] + frames[1][3]) / 2;
        EXPECT_NEAR(d.numbers[1], midX - 22.5, 1e-4) << when;
        EXPECT_NEAR(d.numbers[2], midY, 1e-4) << when;
        EXPECT_NEAR(d.numbers[3], midX + 22.5, 1e-4) << when;
        EXPECT_NEAR(d.numbers[4], midY, 1e-4) << when;
    };
    ASSERT_NO_FATAL_FAILURE(expectOnTheCentres("drawn"));
    const std::vector<std::vector<double>> framesBefore = windowFrames(savedProjectSheets(dir));

    // In 3D the boss's top pulled up 10 mm: "P", a click on it in the plan
    // after "Zoom extensión" (the 120 mm disc fitted with a quarter to
    // spare, centred), 10.
    const WindowRect model3d = layout.rect("bot\u00f3n 3D");
    ASSERT_TRUE(clickUntilText(model3d.centreX(), model3d.centreY(), dir.file("layout.txt"), "espacio\tmodelo"));
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1000);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 0"); }));
    const WindowRect planNow = layout.rect("vista 0");
    const double paneMm = std::min(planNow.height, planNow.width) / (120 * 1.25);
    const int bossX = planNow.screenX() + planNow.width / 2;
    const int bossY = int(std::lround(planNow.screenY() + planNow.height / 2.0 - 22 * paneMm));
    ASSERT_TRUE(pushFaceAt(log, bossX, bossY, "10")) << readWhole(log);

    // Back on the sheet, F5: the elevation grows 5 mm and the plan under it
    // moves down; the dimension goes along and still reads 90.
    const WindowRect paper = layout.rect("bot\u00f3n 2D");
    ASSERT_TRUE(clickUntilText(paper.centreX(), paper.centreY(), dir.file("layout.txt"), "espacio\tl\u00e1minas"));
    pause(500);
    run("key F5");
    ASSERT_TRUE(waitForText(log, "Vistas actualizadas con el modelo", 30)) << readWhole(log);
    ASSERT_TRUE(saveProjectUntil(dir, model, [&](const std::string&) {
        const std::vector<std::vector<double>> frames = windowFrames(savedProjectSheets(dir));
        return frames.size() == 3 && std::fabs((frames[0][3] - frames[0][1]) - (framesBefore[0][3] - framesBefore[0][1]) - 5) < 1e-6;
    })) << savedProjectSheets(dir);
    const std::vector<std::vector<double>> framesAfter = windowFrames(savedProjectSheets(dir));
    EXPECT_GT(std::fabs(framesAfter[1][1] - framesBefore[1][1]), 1) << "the plan did not move";
    ASSERT_NO_FATAL_FAILURE(expectOnTheCentres("after F5"));
    program.close();
}

// A flange's boss chamfered, saved, opened again and pulled up, as a user
// changes a part the next day: the disc and the boss united with Ctrl+A
// and "UNI", the bore drilled, the boss's top edge picked in the front view
// and chamfered 2 mm ("ACH"); saved and opened again (the model file keeps
// six decimals); the boss's top pulled up 10 mm ("P": its neighbours slant,
// so a prism is united). "CM" then finds the mesh clean: no sliver edges
// beside the top's corners.
TEST(FlangeDrawingWindow, AChamferedBossOpenedAgainAndPulledUpChecksClean) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");

    ASSERT_NO_FATAL_FAILURE(typeDiscAndBoss(dir, layout, log, plan));
    run("key ctrl+a");
    pause(500);
    ASSERT_TRUE(startTool(log, "UNI", "Uni\u00f3n")) << readWhole(log);
    ASSERT_TRUE(waitForText(log, "Uni\u00f3n booleana realizada.", 60)) << readWhole(log);
    run("key Escape");
    ASSERT_TRUE(startTool(log, "TAL", "Taladro")) << readWhole(log);
    typeLine("0,0");
    pause(800);
    typeLine("30");
    pause(800);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Taladro de 30 mm, pasante.", 60)) << readWhole(log);
    run("key Escape");

    // "Zoom extensión" fits each view to the part with a quarter to spare,
    // centred: the front view shows x −60 … 60 and z 0 … 40 about (0, 20),
    // the plan x and y −60 … 60 about the origin.
    auto fitted = [&](const std::string& pane, double width, double height) {
        const WindowRect r = layout.rect(pane);
        return std::min(r.height / (height * 1.25), r.width / (width * 1.25));
    };
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1000);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 1"); }));
    const WindowRect front = layout.rect("vista 1");
    const double frontMm = fitted("vista 1", 120, 40);
    ASSERT_TRUE(startTool(log, "ACH", "Achaflanar aristas")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(click(int(std::lround(front.screenX() + front.width / 2.0 - 25 * frontMm)),
                      int(std::lround(front.screenY() + front.height / 2.0 - 20 * frontMm))));
    ASSERT_TRUE(waitForText(log, "Borde curvo elegido", 30)) << readWhole(log);
    typeLine("2");
    ASSERT_TRUE(waitForText(log, "Chafl\u00e1n de 2 mm en 1 arista.", 60)) << readWhole(log);
    run("key Escape");

    // Saved and opened again.
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    writeWhole(answer, dir.file("proyecto/proyecto.obj") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log, "Proyecto \u00abproyecto\u00bb: modelo y l\u00e1minas.", 30)) << readWhole(log);

    // The boss's top (the ring between the bore and the chamfer) pulled up
    // 10 mm: "P" and a click at (0, 22) in the fitted plan.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1000);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 0"); }));
    const WindowRect planNow = layout.rect("vista 0");
    const double planMm = fitted("vista 0", 120, 120);
    ASSERT_TRUE(startTool(log, "P", "Empujar y tirar")) << readWhole(log);
    bool pulled = false;
    for (int attempt = 0; attempt < 3 && !pulled; ++attempt) {
        ASSERT_TRUE(click(planNow.centreX(), int(std::lround(planNow.screenY() + planNow.height / 2.0 - 22 * planMm))));
        pause(1500);
        typeLine("10");
        pulled = waitForText(log, "Cara desplazada 10 mm (con una booleana).", 30);
    }
    ASSERT_TRUE(pulled) << readWhole(log);
    run("key Escape");

    // The mesh check on the solid.
    run("key ctrl+a");
    pause(500);
    ASSERT_TRUE(startTool(log, "CM", "Comprobar malla")) << readWhole(log);
    ASSERT_TRUE(waitForText(log, "\u00abS\u00f3lido\u00bb: ", 30)) << readWhole(log);
    pause(1000);
    EXPECT_EQ(readWhole(log).find("aristas muy cortas"), std::string::npos) << readWhole(log);
    EXPECT_EQ(readWhole(log).find("arista muy corta"), std::string::npos) << readWhole(log);
    EXPECT_NE(readWhole(log).find("\u00bb: Malla correcta: cerrada, orientada y sin defectos"), std::string::npos)
        << readWhole(log);
    run("key Return");
    run("key Escape");
    // Saved again (into the opened project), so that closing asks nothing.
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, "Proyecto guardado", 2, 30)) << readWhole(log);
    program.close();
}

}  // namespace
