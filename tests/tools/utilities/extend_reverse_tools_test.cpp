/*
 * Drives the "Extender" and "Invertir" tools end to end and checks the resulting geometry, the
 * status text and the undo count. Extender is interactive: a test starts it, sets a limit or a
 * length, then sends clicks that act on whichever curve and end lie under the pointer. Invertir
 * acts on the selection as soon as it is activated, so select must come before activateTool and no
 * Enter follows. Status texts, prompts and option labels are compared character for character, so
 * a change of wording in a tool has to be made here too.
 */
#include "curve_tools_fixtures.h"
#include "model/trimesh.h"

namespace {

using ExtendToolTest = CurveToolsTest;

// Clicks over a point of the top view: the pointer there, and the tool
// given the point as the shell gives a click of a tool that takes no snaps.
void clickOver(Vec3 p) {
    // Screen position of p in the first view. A failed ASSERT leaves this helper but not the
    // calling test, which then goes on without the click.
    gfx::Vec2 s;
    ASSERT_TRUE(worldToScreen(viewRecords()[0], p, s));
    // The pointer is set before onPoint runs, so a pick by screen position and the point argument
    // describe the same click.
    frameInput().mouseX = s.x;
    frameInput().mouseY = s.y;
    if (Tool* t = activeTool()) t->onPoint(p, Plane{});
}

TEST_F(ExtendToolTest, EachEndGrowsToTheNearestCrossingUnderItsOwnUndoStep) {
    const int32_t line = addCurve({{0, 0, 0}, {10, 0, 0}}, false, "Línea");
    addCurve({{20, -5, 0}, {20, 5, 0}}, false, "Línea");
    addCurve({{-5, -5, 0}, {-5, 5, 0}}, false, "Línea");
    Tool* t = start("Extender");
    press("Hasta un límite");
    EXPECT_EQ(t->prompt(), "Clic junto al extremo que alargar hasta la curva más próxima  ·  Intro para terminar");
    EXPECT_TRUE(t->noSnap());
    // x 9 is near the end at x 10, so that end grows to the bound at x 20; the bound at x -5 is
    // left for the other end.
    clickOver({9, 0, 0});
    EXPECT_EQ(statusText(), "Curva extendida.");
    auto o = doc().find(line);
    ASSERT_NE(o, nullptr);
    expectNear(o->points.front(), {0, 0, 0});
    expectNear(o->points.back(), {20, 0, 0});
    // The line now runs from 0 to 20. A click at x 1 is near its start, which moves to x -5 while
    // the end made by the first click stays.
    clickOver({1, 0, 0});
    o = doc().find(line);
    expectNear(o->points.front(), {-5, 0, 0});
    expectNear(o->points.back(), {20, 0, 0});
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_FALSE(t->finished);
    // y 12 is clear of the three curves, which reach no further than y 5. A miss gives a hint and
    // leaves the tool running for another click.
    clickOver({5, 12, 0});
    EXPECT_EQ(statusText(), "Haz clic sobre una curva, cerca del extremo que quieres alargar.");
    t->onEnter();
    EXPECT_TRUE(t->finished);
}

TEST_F(ExtendToolTest, ByLengthTheSideGoesBySegmentsAndAnArcGrowsAlongItsCircle) {
    // The first segment is long: a click near its far end is still in the
    // first half of the segments, so the start grows.
    const int32_t poly = addCurve({{0, 0, 0}, {16, 0, 0}, {17, 1, 0}, {18, 0, 0}}, false);
    Tool* t = start("Extender");
    // number returns whether the tool took the value: zero and negative lengths are turned down,
    // and 2 shows up in both the prompt and the option label. Brackets mark the mode in force.
    EXPECT_FALSE(number(0));
    EXPECT_FALSE(number(-3));
    EXPECT_TRUE(number(2));
    EXPECT_EQ(t->prompt(), "Clic junto al extremo que alargar 2 mm  ·  escribe otra longitud  ·  Intro para terminar");
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"Hasta un límite", "[Longitud 2 mm]"}));
    // x 15 is about 0.94 of a segment along a curve of three, below the middle at 1.5, although by
    // length it is well past halfway (15 of about 18.8). The start therefore moves back 2, to x
    // -2.
    clickOver({15, 0, 0});
    EXPECT_EQ(statusText(), "Curva extendida.");
    auto o = doc().find(poly);
    expectNear(o->points.front(), {-2, 0, 0});
    expectNear(o->points.back(), {18, 0, 0});

    // A quarter circle of radius 10. The click at 1.4 rad is near the end at about 1.57 rad, and 2
    // mm more of arc is 0.2 rad more of sweep, with the start left at (10, 0, 0).
    const int32_t arc = addCircle({0, 0, 0}, 10, {0, 0, 1}, 0, std::numbers::pi / 2);
    clickOver({10 * std::cos(1.4), 10 * std::sin(1.4), 0});
    o = doc().find(arc);
    EXPECT_EQ(o->name, "Arco");
    EXPECT_NEAR(curveLength(*o), 10 * std::numbers::pi / 2 + 2, 1e-9);
    expectNear(o->points.front(), {10, 0, 0});
}

TEST_F(ExtendToolTest, AClosedCurveOrNoBoundaryChangesNothing) {
    const int32_t rect = addCurve({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}, true);
    Tool* t = start("Extender");
    press("Hasta un límite");
    clickOver({10, 2, 0});
    EXPECT_EQ(statusText(), "Una curva cerrada no tiene extremos que extender.");
    // Erased straight from the document, not by a tool, so the undo count stays 0. The new line is
    // then alone, with nothing to serve as a limit.
    activeDocument().erase(rect);
    addCurve({{0, 0, 0}, {10, 0, 0}}, false, "Línea");
    clickOver({9, 0, 0});
    EXPECT_EQ(statusText(), "La prolongación no corta ningún límite: no se cambia nada.");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(t->finished);
}

class ReverseToolTest : public CurveToolsTest {
protected:
    static std::shared_ptr<const Object> addBox() {
        Object o;
        o.isMesh = true;
        o.name = "Caja";
        o.prim = PrimBox;
        o.kind = ObjectKind::Box;
        // Two opposite base corners and a height of 10 in p0 give a volume of 1000. The fields
        // must be set before tessellate, which builds the mesh from them.
        o.controlPoints = std::vector<Vec3>{{0, 0, 0}, {10, 10, 0}};
        o.p0 = 10;
        o.tessellate();
        return activeDocument().add(std::move(o));
    }
};

TEST_F(ReverseToolTest, ABoxTurnsInsideOutWithAWarningAndBackWithout) {
    const auto box = addBox();
    select({box->id});
    activateTool(findToolIndex("Invertir"));
    EXPECT_EQ(statusText(),
              "Sentido invertido en 1 fendro. Atención: 1 sólido queda con volumen negativo (caras hacia dentro).");
    auto o = doc().find(box->id);
    // The box parameters have to go: tessellating from them again would bring back outward faces
    // and a volume of +1000.
    EXPECT_EQ(o->prim, PrimNone);
    EXPECT_NEAR(meshVolume(o->mesh.get()), -1000, 1e-9);
    // The same id now holds the inside-out solid. Reversing it makes the volume positive again, so
    // the status carries no warning this time.
    select({box->id});
    activateTool(findToolIndex("Invertir"));
    EXPECT_EQ(statusText(), "Sentido invertido en 1 fendro.");
    EXPECT_NEAR(meshVolume(doc().find(box->id)->mesh.get()), 1000, 1e-9);
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(ReverseToolTest, AHatchRunsItsLoopsTheOtherWay) {
    Object hatch = newCurveObject({}, false, "Sombreado", activeDocument().currentLayer);
    hatch.annot = AnnotHatch;
    hatch.extras.edit().hatchLoops = std::vector<std::vector<Vec3>>{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}};
    const int32_t h = activeDocument().add(std::move(hatch))->id;
    select({h});
    activateTool(findToolIndex("Invertir"));
    EXPECT_EQ(statusText(), "Sentido invertido en 1 fendro.");
    const auto& loop = doc().find(h)->extras->hatchLoops.get().at(0);
    ASSERT_EQ(loop.size(), 4u);
    // The corner order is simply read backwards: the last corner (0, 10, 0) comes first and the
    // old first corner ends up last.
    expectNear(loop[0], {0, 10, 0});
    expectNear(loop[3], {0, 0, 0});
}

TEST_F(ReverseToolTest, ATextAndADimensionStayButTheStepIsTaken) {
    Object text = newCurveObject({{0, 0, 0}}, false, "Texto", activeDocument().currentLayer);
    text.annot = AnnotText;
    text.text = std::string("Hola");
    const int32_t t = activeDocument().add(std::move(text))->id;
    Object dim = newCurveObject({}, false, "Cota", activeDocument().currentLayer);
    dim.annot = AnnotDimension;
    dim.controlPoints = std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {5, 5, 0}};
    const int32_t d = activeDocument().add(std::move(dim))->id;
    select({t, d});
    activateTool(findToolIndex("Invertir"));
    EXPECT_EQ(statusText(), "Sentido invertido en 0 fendros. 2 sin cambios (bloqueados o sin sentido).");
    // One undo step is counted even though neither object changed.
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(ReverseToolTest, CurvesRunTheOtherWayUnderTheirIds) {
    const int32_t line = addCurve({{0, 0, 0}, {10, 0, 0}}, false, "Línea");
    const int32_t circle = addCircle({0, 0, 0}, 5);
    const int32_t bent = addCurve({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 10}}, false);
    Object helix = newCurveObject({}, false, "Hélice", activeDocument().currentLayer);
    helix.prim = PrimHelix;
    helix.p0 = 5;
    helix.p1 = 20;
    helix.p2 = 2;
    helix.tessellate();
    // Copied before the move below, which leaves helix unfit to read.
    const std::vector<Vec3> helixPoints = helix.points;
    const int32_t h = activeDocument().add(std::move(helix))->id;
    select({line, circle, bent, h});
    activateTool(findToolIndex("Invertir"));
    EXPECT_EQ(statusText(), "Sentido invertido en 4 fendros.");
    expectNear(doc().find(line)->points.front(), {10, 0, 0});
    const auto c = doc().find(circle);
    EXPECT_EQ(c->name, "Polilínea");
    EXPECT_TRUE(c->closed);
    // The full circumference to 1e-9 shows that the polyline keeps true arcs; straight chords
    // between points on the circle would add up to less.
    EXPECT_NEAR(curveLength(*c), 2 * std::numbers::pi * 5, 1e-9);
    // Seen from +Z the circle turned counter-clockwise; now clockwise.
    double area = 0;
    // Shoelace sum, with the index wrapping round to close the loop. It gives twice the signed
    // area, which is enough because just the sign is tested: negative means clockwise seen from
    // +Z.
    for (size_t i = 0; i < c->points.size(); ++i) {
        const Vec3 a = c->points[i], b = c->points[(i + 1) % c->points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    EXPECT_LT(area, 0);
    const auto k = doc().find(bent);
    expectNear(k->points.front(), {10, 10, 10});
    expectNear(k->points.back(), {0, 0, 0});
    // A helix stays reversed even when drawn again: it keeps the points.
    auto r = doc().find(h);
    EXPECT_EQ(r->prim, PrimNone);
    ASSERT_EQ(r->points.size(), helixPoints.size());
    expectNear(r->points.front(), helixPoints.back());
    // Tessellates a copy, so the object in the document is not touched. With prim at PrimNone
    // there are no helix parameters left to rebuild the old direction from.
    Object again = *r;
    again.tessellate();
    expectNear(again.points.front(), helixPoints.back());
}

}  // namespace
