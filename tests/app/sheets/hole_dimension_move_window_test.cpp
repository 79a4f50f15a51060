#include <gtest/gtest.h>

#include <string>

#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "model/primitives.h"
#include "solid_fixtures.h"
#include "window_test_support.h"

// A hole's diameter dimension in the running program under Xvfb when the
// whole part moves: a project whose sheet holds a placed plan of a drilled
// plate at 1:1 and a Ø 10 dimension drawn on its hole is opened; the plate
// is moved 30 mm by typing ("M", 0,0,0 then 30,0,0), the views are updated
// with F5 (the plan is centred on the plate again, so the hole shows where
// it showed) and the project saved: the dimension is still on the hole
// (it was left 30 mm beside it, on no circle).

namespace {

// The plate (80 × 40 × 10, hole of radius 5 at (20, 20)) in the model; on
// the sheet its plan at 1:1, placed (the view update frames it), with its
// frame as the update makes it (92 × 52, the drawing and 6 mm each side)
// from (20, 20), and the Ø 10 on the hole, which shows at (46, 46).
std::string writeProject(const ScratchDir& dir) {
    Document model;
    model.add(newMeshObject(fixtures::plateWithHole(20, 20, 5), "Placa", 0));
    Document sheets;
    sheets.holdsSheets = true;
    Object plan;
    plan.annot = AnnotViewport;
    plan.name = "Ventana";
    plan.points = {{20, 20, 0}, {112, 20, 0}, {112, 72, 0}, {20, 72, 0}};
    plan.closed = true;
    VpData& vp = plan.extras.edit().vp.edit();
    vp.kind = 0;
    vp.target = {40, 20, 5};
    vp.scale = 1;
    vp.placement = 1;
    const int32_t w = sheets.add(std::move(plan))->id;
    Object dim = newCurveObject({}, false, "Cota", 0);
    dim.annot = AnnotDimension;
    dim.p0 = 5;
    dim.p2 = 1;
    dim.controlPoints = {{46, 46, 0}, {51, 46, 0}, {60, 56, 0}};
    dim.extras.edit().dimAnchors = std::vector<int32_t>{-w, -1, -1};
    sheets.add(std::move(dim));
    std::filesystem::create_directories(dir.file("placa"));
    writeWhole(dir.file("placa/placa.obj"), writeObj(model, ObjWriteOptions{}));
    const std::string svg = dir.file("placa/placa.svg");
    writeWhole(svg, writeDocumentSvg(sheets, &model));
    return svg;
}

// Clicks the middle of the item the layout names; false when it has none.
bool clickNamed(const ProgramLayout& layout, const std::string& name) {
    const WindowRect r = layout.rect(name);
    return !r.empty() && click(r.centreX(), r.centreY());
}

TEST(HoleDimensionMoveWindow, ADiameterStaysOnItsHoleWhenThePartMovesAndTheViewsAreUpdated) {
    ScratchDir dir;
    const std::string svg = writeProject(dir);
    const std::string log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(
        dir, layout, [](const ProgramLayout& l) { return l.has("botón 3D") && l.text("espacio") == "láminas"; });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));

    // The plate moved 30 mm along x in the model.
    ASSERT_TRUE(clickNamed(layout, "botón 3D"));
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("espacio") == "modelo"; }));
    const WindowRect area = layout.rect("área de vistas");
    run("mousemove " + std::to_string(area.centreX()) + " " + std::to_string(area.centreY()));
    pause(500);
    run("key ctrl+a");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("selección") == "1"; }));
    ASSERT_TRUE(startTool(log, "M", "Mover")) << readWhole(log);
    typeLine("0,0,0");
    pause(500);
    typeLine("30,0,0");
    pause(1000);

    // Back on the sheet: F5, then Ctrl+S.
    ASSERT_TRUE(clickNamed(layout, "botón 2D"));
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("espacio") == "láminas"; }));
    run("mousemove " + std::to_string(area.centreX()) + " " + std::to_string(area.centreY()));
    pause(500);
    run("key F5");
    ASSERT_TRUE(waitForText(log, "Vistas actualizadas con el modelo", 30)) << readWhole(log);
    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);

    // The plan's centre and the dimension's centre as saved: the plate's
    // middle moved to (70, 20), the hole to (50, 20), which shows 20 left of
    // the frame's centre.
    writeWhole(dir.file("cota.py"), R"PY(
import re, sys
s = open(sys.argv[1], encoding="utf-8").read()
vp = re.search(r'data-ventana="([^"]*)" data-rect="([^"]*)"', s)
kind, tx, ty = vp.group(1).split()[:3]
(x0, y0), (x1, y1) = [map(float, p.split(",")) for p in vp.group(2).split()]
dim = re.search(r'data-cota="5 ([^ ]*)', s).group(1).split(",")
print("target %g %g" % (float(tx), float(ty)))
print("hole %g %g" % ((x0 + x1) / 2 + 50 - float(tx), (y0 + y1) / 2 + 20 - float(ty)))
print("dim %g %g" % (float(dim[0]), float(dim[1])))
)PY");
    const std::string read = commandOutput("/usr/bin/python3 '" + dir.file("cota.py") + "' '" + svg + "' 2>&1");
    EXPECT_EQ(read,
              "target 70 20\n"
              "hole 46 46\n"
              "dim 46 46\n")
        << readWhole(log);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
