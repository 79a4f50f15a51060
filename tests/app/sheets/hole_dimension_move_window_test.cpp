#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_writer.h"
#include "mesh/extrude.h"
#include "model/document.h"
#include "model/polyline3d.h"
#include "model/primitives.h"
#include "sheets/dimension_anchors.h"
#include "solid_fixtures.h"
#include "window_test_support.h"

// A hole's diameter dimension in the running program under Xvfb when the
// whole part moves: a project whose sheet holds a placed plan of a drilled
// plate at 1:1 and a Ø 10 dimension drawn on its hole is opened; the plate
// is moved 30 mm by typing ("M", 0,0,0 then 30,0,0), the views are updated
// with F5 (the plan is centred on the plate again, so the hole shows where
// it showed) and the project saved: the dimension is still on the hole
// (it was left 30 mm beside it, on no circle). The same with a plate whose
// corners are rounded, drawn at 1:2 and moved 10 mm: a dimension from its
// edge to the hole's centre still reads 20 on the hole (it read 10), and
// an R 10 on a rounded corner stays on that corner (the hole took it as
// the sheet was shown again, and it read R 6).

namespace {

// The plan window placed from (20, 20) to (x1, y1) on the sheet, looking at
// the model point (40, 20, 5) at the scale, as the view update frames it;
// returns its id.
int32_t addPlacedPlan(Document& sheets, double x1, double y1, double scale) {
    Object plan;
    plan.annot = AnnotViewport;
    plan.name = "Ventana";
    plan.points = {{20, 20, 0}, {x1, 20, 0}, {x1, y1, 0}, {20, y1, 0}};
    plan.closed = true;
    VpData& vp = plan.extras.edit().vp.edit();
    vp.kind = 0;
    vp.target = {40, 20, 5};
    vp.scale = scale;
    vp.placement = 1;
    return sheets.add(std::move(plan))->id;
}

// The project "placa" written as a folder; returns the sheets file's path.
std::string writePlateProject(const ScratchDir& dir, const Document& model, const Document& sheets) {
    std::filesystem::create_directories(dir.file("placa"));
    writeWhole(dir.file("placa/placa.obj"), writeObj(model, ObjWriteOptions{}));
    const std::string svg = dir.file("placa/placa.svg");
    writeWhole(svg, writeDocumentSvg(sheets, &model));
    return svg;
}

// The plate (80 × 40 × 10, hole of radius 5 at (20, 20)) in the model; on
// the sheet its plan at 1:1, placed (the view update frames it), with its
// frame as the update makes it (92 × 52, the drawing and 6 mm each side)
// from (20, 20), and the Ø 10 on the hole, which shows at (46, 46).
std::string writeProject(const ScratchDir& dir) {
    Document model;
    model.add(newMeshObject(fixtures::plateWithHole(20, 20, 5), "Placa", 0));
    Document sheets;
    sheets.holdsSheets = true;
    const int32_t w = addPlacedPlan(sheets, 112, 72, 1);
    Object dim = newCurveObject({}, false, "Cota", 0);
    dim.annot = AnnotDimension;
    dim.p0 = 5;
    dim.p2 = 1;
    dim.controlPoints = {{46, 46, 0}, {51, 46, 0}, {60, 56, 0}};
    dim.extras.edit().dimAnchors = std::vector<int32_t>{-w, -1, -1};
    sheets.add(std::move(dim));
    return writePlateProject(dir, model, sheets);
}

// The plate 80 × 40 × 10 from the origin with its corners rounded R 10 and
// a Ø 12 hole at (20, 10) in the model; on the sheet its plan at 1:2,
// placed, framed as the update frames it (52 × 32, the drawing and 6 mm
// each side) from (20, 20): the front left corner's arc, centred at
// (10, 10), shows round (31, 31), the hole's centre at (36, 31) and the
// left edge's end (0, 10) at (26, 31). A horizontal dimension from that
// end to the hole's centre (20) and an R 10 on the corner.
std::string writeRoundedProject(const ScratchDir& dir) {
    std::vector<Vec3> outline;
    const Vec3 corners[4] = {{0, 0, 0}, {80, 0, 0}, {80, 40, 0}, {0, 40, 0}};
    for (int k = 0; k < 4; ++k) {
        const Vec3 c = corners[k], prev = corners[(k + 3) % 4], next = corners[(k + 1) % 4];
        std::vector<Vec3> arc;
        cornerFilletPoints(c, vecNormalize(prev - c), vecNormalize(next - c), 10, false, arc);
        outline.insert(outline.end(), arc.begin(), arc.end());
    }
    std::string msg;
    const TriMesh slab = extrudeCurves({outline}, {true}, {0, 0, 10}, true, msg);
    Plane top;
    top.origin = {20, 10, 10};
    TriMesh plate;
    if (!addRemoveMaterial(slab, {circlePoints(top, top.origin, 6, 48)}, {0, 0, 1}, 200, false, plate, msg)) return {};
    Document model;
    model.add(newMeshObject(plate, "Placa", 0));
    Document sheets;
    sheets.holdsSheets = true;
    const int32_t w = addPlacedPlan(sheets, 72, 52, 0.5);
    Object length = newCurveObject({}, false, "Cota", 0);
    length.annot = AnnotDimension;
    length.p0 = 0;
    length.controlPoints = {{26, 31, 0}, {36, 31, 0}, {31, 22, 0}};
    computeDimensionAnchors(length, sheets, model);
    if (length.extras->dimAnchors->size() != 9 || length.extras->dimAnchors[4] != -1) return {};
    sheets.add(std::move(length));
    Object radius = newCurveObject({}, false, "Cota", 0);
    radius.annot = AnnotDimension;
    radius.p0 = 3;
    radius.p2 = 0.5;
    const double k = 5 / std::sqrt(2.0);
    radius.controlPoints = {{31, 31, 0}, {31 - k, 31 - k, 0}, {31 - 2 * k, 31 - 2 * k, 0}};
    radius.extras.edit().dimAnchors = std::vector<int32_t>{-w, -1, -1};
    sheets.add(std::move(radius));
    return writePlateProject(dir, model, sheets);
}

// Clicks the middle of the item the layout names; false when it has none.
bool clickNamed(const ProgramLayout& layout, const std::string& name) {
    const WindowRect r = layout.rect(name);
    return !r.empty() && click(r.centreX(), r.centreY());
}

// Starts the program on the project, moves the plate in the model by
// typing ("M", 0,0,0 then to), goes back to the sheet, updates the views
// with F5 and saves the project. The program's main window into window.
void moveThePlateAndUpdate(const ScratchDir& dir, const std::string& to, RunningProgram& program, unsigned long& window) {
    const std::string log = dir.file("Fendro.log");
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    window = waitForProgramReady(
        dir, layout, [](const ProgramLayout& l) { return l.has("botón 3D") && l.text("espacio") == "láminas"; });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));

    // The plate moved in the model.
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
    typeLine(to);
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
}

TEST(HoleDimensionMoveWindow, ADiameterStaysOnItsHoleWhenThePartMovesAndTheViewsAreUpdated) {
    ScratchDir dir;
    const std::string svg = writeProject(dir);
    const std::string log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir), {svg});
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(moveThePlateAndUpdate(dir, "30,0,0", program, window));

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

TEST(HoleDimensionMoveWindow, EdgeToHoleAndCornerDimensionsFollowARoundedPlateMovedAtHalfScale) {
    ScratchDir dir;
    const std::string svg = writeRoundedProject(dir);
    ASSERT_FALSE(svg.empty());
    const std::string log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir), {svg});
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(moveThePlateAndUpdate(dir, "-10,0,0", program, window));

    // As saved: the plan centred on the plate's middle, now (30, 20); each
    // dimension's points less their places on paper at 1:2 (the edge's end
    // now at (-10, 10), the hole's centre at (10, 10), the corner's centre
    // at (0, 10)), and what each reads (paper length over its factor).
    writeWhole(dir.file("cotas.py"), R"PY(
import math, re, sys
s = open(sys.argv[1], encoding="utf-8").read()
vp = re.search(r'data-ventana="([^"]*)" data-rect="([^"]*)"', s)
kind, tx, ty = vp.group(1).split()[:3]
tx, ty = float(tx), float(ty)
(x0, y0), (x1, y1) = [map(float, p.split(",")) for p in vp.group(2).split()]
cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
def paper(x, y):
    return cx + (x - tx) * 0.5, cy + (y - ty) * 0.5
def r(v):
    return round(v, 3) + 0.0
print("target %g %g" % (tx, ty))
for g in re.findall(r'<g[^>]*data-cota="[^"]*"[^>]*>', s):
    kind, *pts = re.search(r'data-cota="([^"]*)"', g).group(1).split()
    pts = [tuple(map(float, p.split(",")[:2])) for p in pts]
    f = re.search(r'data-factor="([^"]*)"', g)
    f = float(f.group(1)) if f else 1.0
    if kind == "0":
        (ax, ay), (bx, by) = paper(-10, 10), paper(10, 10)
        print("length %g at %g %g %g %g" % (r(abs(pts[1][0] - pts[0][0]) / f), r(pts[0][0] - ax), r(pts[0][1] - ay),
                                            r(pts[1][0] - bx), r(pts[1][1] - by)))
    else:
        ax, ay = paper(0, 10)
        print("radius %g at %g %g" % (r(math.dist(pts[0], pts[1]) / f), r(pts[0][0] - ax), r(pts[0][1] - ay)))
)PY");
    const std::string read = commandOutput("/usr/bin/python3 '" + dir.file("cotas.py") + "' '" + svg + "' 2>&1");
    EXPECT_EQ(read,
              "target 30 20\n"
              "length 20 at 0 0 0 0\n"
              "radius 10 at 0 0\n")
        << readWhole(log);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
