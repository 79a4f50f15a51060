#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "../app/window_test_support.h"
#include "project_save_support.h"
#include "saved_sheets_support.h"

// A part and its drawing made in the running program under Xvfb as a new
// user makes them, by names, keys and clicks: an L-shaped bracket typed as
// a closed polyline (0,0 80,0 80,10 10,10 10,60 0,60) in the plan and
// extruded 40; its inner corner edge, picked in the front view, rounded
// with "RA" 5 and the mesh checked; an 8 mm hole drilled through the foot
// at the typed centre 60,5. Then the sheet with "Archivo → Vistas: alzado,
// planta y perfil…": "COT" on the elevation's 80 mm base and 40 mm height,
// "DDI" on the hole in the plan, the elevation's scale changed to 1:2 in
// its panel; the bracket's top pulled up 10 mm and F5. The saved model and
// sheets say where the hole is, what the dimensions read and where the
// windows stand.

namespace {

// The scale of the first window of the sheets file; 0 when there is none.
double firstWindowScale(const std::string& svg) {
    const size_t at = svg.find("data-ventana=\"");
    if (at == std::string::npos) return 0;
    const char* p = svg.c_str() + at + 14;
    double value = 0;
    for (int i = 0; i < 5; ++i) {
        char* end = nullptr;
        value = std::strtod(p, &end);
        if (end == p) return 0;
        p = end;
    }
    return value;
}

// The scale of "… a 1:2, alineados." (or "2:1") in the log; 0 when absent.
double placedScale(const std::string& log) {
    const std::string head = "Alzado, planta y perfil a ";
    const size_t at = log.rfind(head);
    if (at == std::string::npos) return 0;
    double a = 0, b = 0;
    if (std::sscanf(log.c_str() + at + head.size(), "%lf:%lf", &a, &b) != 2 || !(b > 0)) return 0;
    return a / b;
}

// Where a model point of a side view lands on the screen: the pane's pixel
// of the model's origin and the pixels per millimetre, measured from the
// part's drawing.
struct PaneMap {
    double originX = 0, originY = 0, perMm = 0;
    int x(double u) const { return int(std::lround(originX + u * perMm)); }
    int y(double v) const { return int(std::lround(originY - v * perMm)); }
};

// The map of a pane from the box of pixels that changed when the part
// appeared, which spans u0…u1 across and v0…v1 up in the view's plane.
PaneMap mapFromBox(const ChangedBox& box, double u0, double u1, double v0, double v1) {
    PaneMap m;
    m.perMm = (double(box.width()) / (u1 - u0) + double(box.height()) / (v1 - v0)) / 2;
    m.originX = box.x0 - u0 * m.perMm;
    m.originY = box.y1 + v0 * m.perMm;
    return m;
}

// The box of the pixels of the pane that differ between the two screens.
ChangedBox changedIn(const ScreenImage& before, const ScreenImage& after, const WindowRect& pane) {
    const int x0 = pane.screenX(), y0 = pane.screenY(), x1 = pane.screenX(pane.width), y1 = pane.screenY(pane.height);
    ChangedBox box{x1, y1, x0, y0};
    // The pane's title (bold while the view is the active one) stays out.
    for (int y = y0 + 30; y < y1 - 2; ++y)
        for (int x = x0 + 2; x < x1 - 2; ++x)
            if (after.differing(before, x, y, x + 1, y + 1) > 0) {
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            }
    return box;
}

TEST(BracketDrawingWindow, AnLBracketDrilledRoundedDimensionedAndGrownKeepsItsDrawingTrue) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt"), shot = dir.file("shot.png");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 1")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0"), front = layout.rect("vista 1");
    const ScreenImage empty = settledScreen(shot);

    // The L typed with the pointer on the plan: "PL", six corners and the
    // first again, which closes it; all selected and extruded 40.
    ASSERT_NO_FATAL_FAILURE(typeTheLBracket(dir, layout, log));

    // The part lies in the plan, 80 × 60, and stands 80 × 40 in the front
    // view: the boxes of the pixels that changed since the empty start,
    // which tell where the front view's edges are.
    const ScreenImage drawn = settledScreen(shot);
    const ChangedBox planBox = changedIn(empty, drawn, plan), frontBox = changedIn(empty, drawn, front);
    ASSERT_GT(planBox.width(), 60) << "the bracket does not show in the plan";
    ASSERT_GT(frontBox.width(), 60) << "the bracket does not show in the front view";
    const PaneMap frontMap = mapFromBox(frontBox, 0, 80, 0, 40);
    EXPECT_NEAR(double(planBox.height()) / planBox.width(), 0.75, 0.05);
    EXPECT_NEAR(double(frontBox.height()) / frontBox.width(), 0.5, 0.05);

    // "RA": the inner corner edge (x = y = 10, upright) is the line x = 10
    // of the front view (drawn as wires; it is nearer than the outer corner
    // behind it), clicked halfway up; then the radius 5.
    ASSERT_NO_FATAL_FAILURE(roundTheInnerEdgeAndDrillTheFoot(layout, log, frontMap.x(10), frontMap.y(20)));

    // The mesh check on the solid.
    run("key ctrl+a");
    pause(500);
    ASSERT_TRUE(startTool(log, "CM", "Comprobar malla")) << readWhole(log);
    ASSERT_TRUE(waitForText(log, "\u00bb: Malla correcta: cerrada, orientada y sin defectos", 30)) << readWhole(log);
    run("key Return");
    run("key Escape");

    // Saved: one solid, its box exactly the bracket's, the hole's rims
    // round the typed centre at the top and the bottom.
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    {
        const std::vector<SavedObject> saved = readSavedModel(model);
        const SavedObject* solid = onlySolid(saved);
        ASSERT_NE(solid, nullptr) << model.substr(0, 400);
        EXPECT_EQ(solid->min(0), 0);
        EXPECT_EQ(solid->max(0), 80);
        EXPECT_EQ(solid->min(1), 0);
        EXPECT_EQ(solid->max(1), 60);
        EXPECT_EQ(solid->min(2), 0);
        EXPECT_EQ(solid->max(2), 40);
        // The L (1300 mm² by 40), less the 48-sided hole, plus the fillet's
        // material: more than nothing, less than the whole 5 × 5 corner.
        const double hole = 0.5 * 48 * 16 * std::sin(2 * std::numbers::pi / 48) * 40;
        EXPECT_GT(solid->volume, 1300 * 40 - hole + 1);
        EXPECT_LT(solid->volume, 1300 * 40 - hole + 25 * 40);
        // The inner corner is gone: its edge became an arc of radius 5
        // round (15, 15), on the bottom and the top faces alike.
        for (double z : {0.0, 40.0}) {
            int corner = 0, arc = 0;
            for (const auto& p : solid->points) {
                if (std::fabs(p[2] - z) > 1e-9) continue;
                if (std::hypot(p[0] - 10, p[1] - 10) < 1e-6) ++corner;
                if (p[0] < 15 - 1e-6 && p[1] < 15 - 1e-6 && std::fabs(std::hypot(p[0] - 15, p[1] - 15) - 5) < 1e-6)
                    ++arc;
            }
            EXPECT_EQ(corner, 0) << "z = " << z;
            EXPECT_GE(arc, 1) << "z = " << z;
        }
        for (double z : {0.0, 40.0}) {
            double sx = 0, sy = 0;
            int rim = 0;
            for (const auto& p : solid->points)
                if (std::fabs(p[2] - z) < 1e-9 && std::fabs(std::hypot(p[0] - 60, p[1] - 5) - 4) < 1e-6) {
                    sx += p[0], sy += p[1];
                    ++rim;
                }
            ASSERT_GE(rim, 48) << "z = " << z;
            EXPECT_NEAR(sx / rim, 60, 1e-6) << "z = " << z;
            EXPECT_NEAR(sy / rim, 5, 1e-6) << "z = " << z;
        }
    }

    // The three views on the sheet.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Vistas: alzado, planta y perfil\u2026"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("di\u00e1logo bot\u00f3n Aceptar"); }));
    const WindowRect accept = layout.rect("di\u00e1logo bot\u00f3n Aceptar");
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log, ", alineados.")) << readWhole(log);
    const double s = placedScale(readWhole(log));
    ASSERT_GT(s, 0) << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "l\u00e1minas" && l.namesStartingWith("ventana de l\u00e1mina ").size() == 3;
    }));

    // The elevation is the first window, the part's drawing 6 mm inside its
    // frame (80·s + 12 mm of paper wide); the plan is the second.
    const WindowRect elevation = layout.rect("ventana de l\u00e1mina 1");
    const WindowRect planWindow = layout.rect("ventana de l\u00e1mina 2");
    const double perMm = elevation.width / (80 * s + 12);
    ASSERT_GT(perMm, 0.5);
    const int margin = int(std::lround(6 * perMm));
    const int left = elevation.screenX(margin), right = elevation.screenX(elevation.width - margin);
    const int bottom = elevation.screenY(elevation.height - margin), top = elevation.screenY(margin);

    // "COT" on the bottom corners (the 80 mm base), its line under them;
    // then on the right side (the 40 mm height), its line to the right.
    auto dimension = [&](int ax, int ay, int bx, int by, int lx, int ly, const std::string& count) {
        ASSERT_TRUE(startTool(log, "COT", "Cota")) << readWhole(log);
        pause(500);
        ASSERT_TRUE(click(ax, ay));
        pause(600);
        ASSERT_TRUE(click(bx, by));
        pause(600);
        ASSERT_TRUE(click(lx, ly));
        ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) { return l.text("fendros") == count; }))
            << readWhole(dir.file("layout.txt"));
        run("key Escape");
        pause(300);
    };
    ASSERT_NO_FATAL_FAILURE(
        dimension(left, bottom, right, bottom, (2 * left + 3 * right) / 5, bottom + 3 * margin / 2, "4"));
    ASSERT_NO_FATAL_FAILURE(dimension(right, bottom, right, top, right + 2 * margin, (top + bottom) / 2, "5"));

    // "DDI" on the hole's outline in the plan window (its rightmost point,
    // (64, 5) of the model; the plan's top edge is y = 60), a click for the
    // text to the right.
    const double planCx = 6 + 60 * s, planCy = 6 + (60 - 5) * s;
    const int cx = planWindow.screenX(int(std::lround(planCx * perMm)));
    const int cy = planWindow.screenY(int(std::lround(planCy * perMm)));
    const int radius = int(std::lround(4 * s * perMm));
    ASSERT_TRUE(startTool(log, "DDI", "Cota de di\u00e1metro")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(click(cx + radius, cy));
    pause(800);
    EXPECT_EQ(countIn(log, "Eso no es un c\u00edrculo ni un arco."), 0) << readWhole(log);
    ASSERT_TRUE(click(cx + radius + int(std::lround(20 * perMm)), cy - int(std::lround(10 * perMm))));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "6"; }))
        << readWhole(log);
    run("key Escape");
    pause(300);

    ASSERT_TRUE(saveNthProject(dir, answer, 2, model)) << readWhole(log);
    EXPECT_EQ(dimensionTexts(savedProjectSheets(dir)), (std::vector<std::string>{"80", "40", "\u00D8 8"}))
        << savedProjectSheets(dir);
    // The diameter's first point is the hole's centre, 6 + 60·s mm right of
    // the plan's frame and 6 + 5·s mm above its bottom.
    auto expectDiameterOnTheHole = [&](const char* when) {
        const std::string svg = savedProjectSheets(dir);
        const std::vector<std::vector<double>> frames = windowFrames(svg);
        const std::vector<double> d = dimensionNumbers(svg, 2);
        ASSERT_EQ(frames.size(), 3u) << when;
        ASSERT_GE(d.size(), 7u) << when;
        EXPECT_NEAR(d[1], frames[1][0] + 6 + 60 * s, 1e-6) << when;
        EXPECT_NEAR(d[2], frames[1][1] + 6 + 5 * s, 1e-6) << when;
        // The second point lies on the hole's outline, 4·s mm from it (the
        // file keeps a point's coordinates to a few decimals).
        EXPECT_NEAR(std::hypot(d[3] - d[1], d[4] - d[2]), 4 * s, 1e-4) << when;
    };
    ASSERT_NO_FATAL_FAILURE(expectDiameterOnTheHole("drawn"));
    // Saved again until the sheets file passes the test (the log does not
    // repeat a line, so the file's time tells a save).
    auto saveSheetsUntil = [&](auto test) {
        return saveProjectUntil(dir, model, [&](const std::string&) { return test(savedProjectSheets(dir)); });
    };

    // The elevation selected by its frame, its scale 1:2 from the panel:
    // the dimensions still read the model.
    run("key Escape");
    ASSERT_TRUE(clickUntilText(elevation.screenX(0), elevation.centreY(), dir.file("layout.txt"), "selecci\u00f3n\t1"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("panel fila Escala"); }));
    const WindowRect scaleRow = layout.rect("panel fila Escala");
    ASSERT_TRUE(click(scaleRow.centreX(), scaleRow.centreY()));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("entrada 1:2"); }));
    const WindowRect half = layout.rect("entrada 1:2");
    ASSERT_TRUE(click(half.screenX(40), half.centreY()));
    pause(1000);
    ASSERT_TRUE(saveSheetsUntil([](const std::string& svg) { return firstWindowScale(svg) == 0.5; })) << readWhole(log);
    EXPECT_EQ(dimensionTexts(savedProjectSheets(dir)), (std::vector<std::string>{"80", "40", "\u00D8 8"}))
        << savedProjectSheets(dir);
    ASSERT_NO_FATAL_FAILURE(expectDiameterOnTheHole("at 1:2"));

    // In 3D the bracket's top pulled up 10 mm: "P", a click on the foot's
    // top in the plan (at 30,5), 10.
    run("key Escape");
    const WindowRect model3d = layout.rect("bot\u00f3n 3D");
    ASSERT_TRUE(clickUntilText(model3d.centreX(), model3d.centreY(), dir.file("layout.txt"), "espacio\tmodelo"));
    // The views may have moved meanwhile: "Zoom extensión" centres the plan
    // on the part's 80 × 60 box and fits it with a quarter to spare.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1000);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 0"); }));
    const WindowRect planNow = layout.rect("vista 0");
    PaneMap fitted;
    fitted.perMm = std::min(planNow.height / (60 * 1.25), planNow.width / (80 * 1.25));
    fitted.originX = planNow.screenX() + planNow.width / 2.0 - 40 * fitted.perMm;
    fitted.originY = planNow.screenY() + planNow.height / 2.0 + 30 * fitted.perMm;
    ASSERT_TRUE(pushFaceAt(log, fitted.x(30), fitted.y(5), "10")) << readWhole(log);

    // Back on the sheet, F5: the views and the dimensions follow the model.
    const WindowRect paper = layout.rect("bot\u00f3n 2D");
    ASSERT_TRUE(clickUntilText(paper.centreX(), paper.centreY(), dir.file("layout.txt"), "espacio\tl\u00e1minas"));
    pause(500);
    run("key F5");
    ASSERT_TRUE(waitForText(log, "Vistas actualizadas con el modelo", 30)) << readWhole(log);
    EXPECT_EQ(readWhole(log).find("Esta l\u00e1mina no tiene vistas vinculadas"), std::string::npos) << readWhole(log);
    ASSERT_TRUE(saveSheetsUntil([](const std::string& svg) {
        return dimensionTexts(svg) == std::vector<std::string>{"80", "50", "\u00D8 8"};
    })) << savedProjectSheets(dir);
    {
        const std::vector<SavedObject> grown = readSavedModel(model);
        const SavedObject* solid = onlySolid(grown);
        ASSERT_NE(solid, nullptr);
        EXPECT_EQ(solid->max(2), 50);
        EXPECT_EQ(solid->min(2), 0);
    }
    // The frames: the elevation 80 × 50 at 1:2 and the plan 80 × 60 at the
    // placed scale, 6 mm around each; the profile 60 × 50 at that scale.
    const std::vector<std::vector<double>> frames = windowFrames(savedProjectSheets(dir));
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(expectDiameterOnTheHole("after F5"));
    EXPECT_NEAR(frames[0][2] - frames[0][0], 40 + 12, 1e-6);
    EXPECT_NEAR(frames[0][3] - frames[0][1], 25 + 12, 1e-6);
    EXPECT_NEAR(frames[1][2] - frames[1][0], 80 * s + 12, 1e-6);
    EXPECT_NEAR(frames[1][3] - frames[1][1], 60 * s + 12, 1e-6);
    EXPECT_NEAR(frames[2][2] - frames[2][0], 60 * s + 12, 1e-6);
    EXPECT_NEAR(frames[2][3] - frames[2][1], 50 * s + 12, 1e-6);

    // A picture of the finished sheet for a person to look at, when asked.
    if (const char* keep = std::getenv("FENDRO_KEEP_SHEET_SHOT")) {
        settledScreen(shot);
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
    program.close();
}

}  // namespace
