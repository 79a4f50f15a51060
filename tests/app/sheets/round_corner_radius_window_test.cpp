#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "../window_test_support.h"
#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "sheets/viewport_window_data.h"
#include "solids/edge_prisms.h"

// The radius of a rounded inner corner dimensioned in the running program
// under Xvfb: a project whose model is an L bracket (its inner corner
// rounded to 5 mm) and whose sheet shows its elevation at 1:1 is opened;
// "DRA", a click on the rounded corner's arc in the window, and the text
// typed above and to the right of the corner, outside the material. The
// saved sheet's dimension reads "R 5" and points at the arc: its arrow's
// point lies on the rounded corner, not in the air on the far side of its
// centre.

namespace {

// The bracket's profile in the plane y = 0: 60 long, 50 high, 10 thick, the
// inner corner rounded about (15, 15) in twelve facets of 7.5°.
std::vector<Vec3> bracketProfile() {
    std::vector<Vec3> p{{0, 0, 0}, {60, 0, 0}, {60, 0, 10}};
    for (int i = 0; i <= 12; ++i) {
        const double a = (270 - 7.5 * i) * std::numbers::pi / 180;
        p.push_back({15 + 5 * std::cos(a), 0, 15 + 5 * std::sin(a)});
    }
    p.push_back({10, 0, 50});
    p.push_back({0, 0, 50});
    return p;
}

// The folder project "proyecto": the bracket 40 deep (y from −40 to 0), and
// its elevation at 1:1 in a window 130 × 120 whose lower left corner stands
// at (20, 160) on the sheet, the bracket's middle (30, 25) at its centre.
std::string writeProject(const ScratchDir& dir) {
    Document model;
    model.add(newMeshObject(extrudePolygon(bracketProfile(), {0, -40, 0}), "Escuadra", 0));
    Document sheets;
    sheets.holdsSheets = true;
    VpData vp;
    vp.kind = 1;
    vp.scale = 1;
    vp.target = {30, -20, 25};
    const Vec3 corner{20, 160, 0};
    addViewportWindow(sheets, vp, 130, 120, &corner);
    std::filesystem::create_directories(dir.file("proyecto"));
    writeWhole(dir.file("proyecto/proyecto.obj"), writeObj(model, ObjWriteOptions{}));
    const std::string svg = dir.file("proyecto/proyecto.svg");
    writeWhole(svg, writeDocumentSvg(sheets, &model));
    return svg;
}

// The numbers of the first radius dimension's data-cota ("3 x,y x,y x,y").
std::vector<double> radiusPoints(const std::string& svg) {
    std::vector<double> out;
    const size_t at = svg.find("data-cota=\"3 ");
    if (at == std::string::npos) return out;
    const char* p = svg.c_str() + at + 13;
    for (int i = 0; i < 6; ++i) {
        char* end = nullptr;
        out.push_back(std::strtod(p, &end));
        if (end == p) return {};
        p = end;
        while (*p == ',' || *p == ' ') ++p;
    }
    return out;
}

TEST(RoundCornerRadiusWindow, TheRadiusOfARoundedInnerCornerPointsAtItsArc) {
    ScratchDir dir;
    const std::string svg = writeProject(dir), log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(
        dir, layout, [](const ProgramLayout& l) { return l.has("ventana de l\u00e1mina 1") && l.has("\u00e1rea de vistas"); });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));

    // The window's frame on the screen gives the sheet's millimetre; the
    // corner's arc stands at (55 + x, 195 + z) on the sheet, its middle
    // (at 225° about the centre (70, 210)) picked.
    const WindowRect frame = layout.rect("ventana de l\u00e1mina 1");
    const double perMm = frame.width / 130.0;
    ASSERT_GT(perMm, 0.5);
    auto screenAt = [&](double x, double y) {
        return std::to_string(frame.screenX(int(std::lround((x - 20) * perMm)))) + " " +
               std::to_string(frame.screenY(int(std::lround((280 - y) * perMm))));
    };
    const double h = 5 / std::sqrt(2.0);
    const WindowRect area = layout.rect("\u00e1rea de vistas");
    run("mousemove " + std::to_string(area.centreX()) + " " + std::to_string(area.centreY()));
    ASSERT_TRUE(startTool(log, "dra", "Cota de radio")) << readWhole(log);
    pause(500);
    run("mousemove " + screenAt(70 - h, 210 - h));
    pause(800);
    run("click 1");
    pause(800);
    // The text above and to the right of the corner, in empty paper.
    typeLine("85,240");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "2"; }))
        << readWhole(log);
    run("key Escape");
    pause(300);
    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);

    const std::string saved = readWhole(svg);
    const std::vector<double> p = radiusPoints(saved);
    ASSERT_EQ(p.size(), 6u) << saved;
    EXPECT_NEAR(p[0], 70, 0.01);
    EXPECT_NEAR(p[1], 210, 0.01);
    // The arrow's point: 5 from the centre, on the quarter between 180° and
    // 270° that the rounded corner fills, across the centre from the text.
    const double dx = p[2] - 70, dy = p[3] - 210;
    EXPECT_NEAR(std::hypot(dx, dy), 5, 0.01);
    EXPECT_LT(dx, 0.01);
    EXPECT_LT(dy, 0.01);
    EXPECT_NEAR(p[4], 85, 0.01);
    EXPECT_NEAR(p[5], 240, 0.01);
    EXPECT_NE(saved.find(">R 5</text>"), std::string::npos);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
