/*
 * Runs the divide and multiple-fillet tools the way a user would: curves are added and selected, a
 * tool is started, its options are pressed, and a typed number applies the result. Dividing either
 * places cross marks at the division points or replaces the curve with separate pieces, by a
 * number of parts or by a spacing. Filleting rounds or chamfers the corners of plane curves in
 * place, at every vertex or at the clicked ones. The checks read the status text, the undo count
 * and the document's objects, whose order shows which were added last. Refused values must leave
 * both the document and the undo count unchanged.
 */
#include "curve_tools_fixtures.h"

namespace {

using DivideToolTest = CurveToolsTest;

TEST_F(DivideToolTest, ALineInFourPartsGetsThreeCrossesOnTheCurrentLayer) {
    const int32_t line = addCurve({{0, 0, 0}, {100, 0, 0}}, false, "Línea");
    activeDocument().layers.push_back(Layer{});
    activeDocument().currentLayer = 1;
    select({line});
    Tool* t = start("Dividir");
    // Both options are pressed explicitly, so the result does not depend on which ones are current
    // when the tool starts.
    press("Partes");
    press("Marcas");
    EXPECT_FALSE(t->numberIsLength());
    // True means that the tool took the number, not that it divided anything: 1.5 is below the
    // minimum of 2, so only the status changes.
    EXPECT_EQ(number(1.5), true);
    EXPECT_EQ(statusText(), "Entre 2 y 10000 partes.");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(number(4));
    EXPECT_EQ(statusText(), "3 marcas en la capa actual.");
    // All six strokes make a single undo step.
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_EQ(countNamed("Marca"), 6);
    // Each cross: two strokes through the point, 0.012 × 100 along both
    // diagonals of the line's plane.
    for (int k = 0; k < 3; ++k) {
        // The line is object 0 and each cross adds two objects after it, so cross k is at 1 + 2k
        // and 2 + 2k: the last one, k = 2, at 5 and 6.
        const Object& a = *doc().objects[size_t(1 + 2 * k)];
        const Object& b = *doc().objects[size_t(2 + 2 * k)];
        const double x = 25.0 * (k + 1);
        EXPECT_EQ(a.layer, 1);
        expectNear(a.points[0], {x - 1.2, -1.2, 0});
        expectNear(a.points[1], {x + 1.2, 1.2, 0});
        expectNear(b.points[0], {x - 1.2, 1.2, 0});
        expectNear(b.points[1], {x + 1.2, -1.2, 0});
    }
    EXPECT_EQ(doc().find(line)->points.size(), 2u);
}

TEST_F(DivideToolTest, TwoPointFourPartsGiveOneMarkAndThePreviewShowsThePoints) {
    const int32_t line = addCurve({{0, 0, 0}, {10, 0, 0}}, false, "Línea");
    select({line});
    Tool* t = start("Dividir");
    press("Partes");
    press("Marcas");
    press("Distancia");
    EXPECT_TRUE(t->numberIsLength());
    EXPECT_EQ(t->prompt().rfind("Distancia entre puntos <", 0), 0u);
    press("Partes");
    // Emptied first, so that the markers counted below come from this drawPreview call.
    clearToolPreview(toolPreview());
    t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    EXPECT_GE(toolPreview().markers.size(), 1u);
    // 2.4 counts as two parts, which leaves one inner point at x = 5. The cross scales with the
    // line: 0.012 × 10 gives strokes reaching 0.12 to each side.
    EXPECT_TRUE(number(2.4));
    EXPECT_EQ(statusText(), "1 marcas en la capa actual.");
    EXPECT_EQ(countNamed("Marca"), 2);
    expectNear(doc().objects[1]->points[0], {5 - 0.12, -0.12, 0});
}

TEST_F(DivideToolTest, BySpacingALineSplitsIntoFourAndTooLongASpacingMakesNothing) {
    const int32_t line = addCurve({{0, 0, 0}, {100, 0, 0}}, false, "Línea");
    select({line});
    Tool* t = start("Dividir");
    press("Distancia");
    press("Partir");
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "La distancia debe ser mayor que 0.");
    EXPECT_TRUE(number(150));
    EXPECT_EQ(statusText(), "La distancia es mayor que la curva: no hay puntos.");
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(undoSteps(), 0u);
    // The refused 150 is still the value offered, and the tool waits for another one.
    EXPECT_EQ(t->prompt(), "Distancia entre puntos <150 mm>  ·  Intro para aceptar");
    // 100 / 25 gives cuts at 25, 50 and 75. The line's end, also a multiple of 25, must not
    // produce an empty fifth piece.
    EXPECT_TRUE(number(25));
    EXPECT_EQ(statusText(), "1 curva partida en 4 tramos.");
    EXPECT_EQ(doc().find(line), nullptr);
    ASSERT_EQ(doc().objects.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const Object& piece = *doc().objects[size_t(k)];
        EXPECT_EQ(piece.name, "Línea");
        expectNear(piece.points.front(), {25.0 * k, 0, 0});
        expectNear(piece.points.back(), {25.0 * (k + 1), 0, 0});
    }
}

TEST_F(DivideToolTest, AClosedCircleSplitsIntoFourQuarterArcs) {
    const int32_t circle = addCircle({0, 0, 0}, 10);
    select({circle});
    start("Dividir");
    press("Partes");
    press("Partir");
    EXPECT_TRUE(number(4));
    EXPECT_EQ(statusText(), "1 curva partida en 4 tramos.");
    EXPECT_EQ(doc().find(circle), nullptr);
    ASSERT_EQ(doc().objects.size(), 4u);
    // On a circle of radius 10, |x| + |y| is 10 only on an axis (at 45° it is about 14.14), so the
    // sum below pins the cuts to the four axis points.
    for (const auto& piece : doc().objects) {
        EXPECT_EQ(piece->name, "Arco");
        EXPECT_NEAR(curveLength(*piece), 2 * std::numbers::pi * 10 / 4, 1e-9);
        // Each quarter starts and ends on the circle's axes.
        for (const Vec3& end : {piece->points.front(), piece->points.back()})
            EXPECT_NEAR(std::fabs(end.x) + std::fabs(end.y), 10, 1e-9);
    }
}

TEST_F(DivideToolTest, ALockedCurveCountsButIsNotSplitAndACurveInSpaceKeepsItsLook) {
    const int32_t line = addCurve({{0, 0, 0}, {10, 0, 0}}, false, "Línea");
    Object space = newCurveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 10}}, false, "Polilínea 3D",
                                  activeDocument().currentLayer);
    space.lineWeight = 0.5;
    space.lineType = 1;
    space.hasColor = true;
    space.color = {200, 10, 20};
    const int32_t bent = activeDocument().add(std::move(space))->id;
    select({line, bent});
    start("Dividir");
    press("Partes");
    press("Partir");
    // The line's layer is locked while the tool waits.
    Document& d = activeDocument();
    d.layers.push_back(Layer{});
    d.layers.back().locked = true;
    // The object is changed by copying it and replacing it under the same id, so the tool's
    // selection still refers to it.
    Object moved = *d.find(line);
    moved.layer = 1;
    d.replace(line, moved);
    EXPECT_TRUE(number(3));
    // The count covers both selected curves, although the locked line stays whole, as the next two
    // checks show.
    EXPECT_EQ(statusText(), "2 curvas partidas en 3 tramos.");
    EXPECT_NE(d.find(line), nullptr);
    EXPECT_EQ(d.find(bent), nullptr);
    // Length 30 in three: cut at the two inner corners.
    ASSERT_EQ(countNamed("Curva"), 3);
    // The unsplit line is still object 0, so the three pieces are objects 1 to 3.
    const Object& first = *d.objects[1];
    ASSERT_EQ(first.points.size(), 2u);
    expectNear(first.points[1], {10, 0, 0});
    expectNear(d.objects[3]->points[0], {10, 10, 0});
    EXPECT_EQ(d.objects[3]->lineWeight, 0.5);
    EXPECT_EQ(d.objects[3]->lineType, 1);
    EXPECT_TRUE(d.objects[3]->hasColor);
    EXPECT_EQ(d.objects[3]->color.r, 200);
}

TEST_F(DivideToolTest, NoCurveInTheSelectionEndsTheTool) {
    // A lone point is no curve to divide.
    select({addCurve({{0, 0, 0}}, false, "Punto")});
    // The tool ends while being activated, so there is no active tool left to press options on.
    activateTool(findToolIndex("Dividir"));
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "No hay curvas en la selección.");
}

using FilletAllToolTest = CurveToolsTest;

TEST_F(FilletAllToolTest, EveryCornerOfARectangleRoundedKeepsItsId) {
    const int32_t rect = addCurve({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}}, true);
    select({rect});
    Tool* t = start("Empalme múltiple");
    press("Empalme");
    EXPECT_TRUE(number(-1));
    EXPECT_EQ(statusText(), "El valor debe ser mayor que 0.");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(number(5));
    EXPECT_EQ(statusText(), "Empalme aplicado.");
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(undoSteps(), 1u);
    // Unlike a split, which drops the original id, the fillet result is found under the
    // rectangle's own id.
    const auto o = doc().find(rect);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, "Polilínea");
    EXPECT_EQ(o->prim, PrimBulgePolyline);
    // Four sides each shorter by 2 × 5, four quarter circles of radius 5.
    EXPECT_NEAR(curveLength(*o), 300 - 40 + 2 * std::numbers::pi * 5, 1e-9);
    // Rounding removes only the corners; the shortened sides still touch x = 100 and y = 50, so
    // the bounds stay the same.
    EXPECT_NEAR(o->bounds.max.x, 100, 1e-9);
    EXPECT_NEAR(o->bounds.max.y, 50, 1e-9);
}

TEST_F(FilletAllToolTest, ClickedVerticesToggleAndOnlyTheirCurveIsChamfered) {
    const int32_t a = addCurve({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}, true);
    const int32_t b = addCurve({{0, 10, 0}, {10, 10, 0}, {10, 15, 0}}, false);
    // Kept to compare with the stored object at the end: an untouched curve must be the very same
    // object, not an equal copy.
    const auto bBefore = doc().find(b);
    select({a, b});
    Tool* t = start("Empalme múltiple");
    press("Chaflán");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    const std::string all = "clic en vértices para elegirlos (si no, todos)";
    EXPECT_NE(t->prompt().find(all), std::string::npos);
    std::vector<Vec3> snaps;
    t->extraSnapPoints(snaps);
    // Four vertices of the closed curve and three of the open one.
    EXPECT_EQ(snaps.size(), 7u);
    point({5, 2.5, 0});
    EXPECT_EQ(statusText(), "Haz clic sobre un vértice de las curvas elegidas.");
    // About 0.14 from the corner (10, 0), close enough to choose it; the click at (5, 2.5), the
    // middle of the rectangle, was too far from every vertex.
    point({10.1, 0.1, 0});
    EXPECT_NE(t->prompt().find("1 vértices elegidos"), std::string::npos);
    EXPECT_EQ(optionLabels().back(), "Todos los vértices");
    // A second click on the same vertex drops it. With none chosen, the tool is back to treating
    // all vertices.
    point({10, 0, 0});
    EXPECT_NE(t->prompt().find(all), std::string::npos);
    EXPECT_NE(optionLabels().back(), "Todos los vértices");
    // Chosen once more, because otherwise the number would chamfer every corner of both curves.
    point({10, 0, 0});
    EXPECT_TRUE(number(1));
    EXPECT_EQ(statusText(), "Chaflán aplicado.");
    // One corner cut: two sides shorter by 1, the cut √2 long.
    EXPECT_NEAR(curveLength(*doc().find(a)), 30 - 2 + std::sqrt(2.0), 1e-9);
    EXPECT_EQ(doc().find(b), bBefore);
}

TEST_F(FilletAllToolTest, NothingFitsKeepsTheToolAndOneSegmentIsRefused) {
    const int32_t rect = addCurve({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}, true);
    select({rect});
    Tool* t = start("Empalme múltiple");
    press("Empalme");
    // A radius of 60 cannot fit sides of 10 and 5, so the rectangle keeps its four points and the
    // tool stays active until it is cancelled.
    EXPECT_TRUE(number(60));
    EXPECT_FALSE(t->finished);
    EXPECT_FALSE(statusText().empty());
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(doc().find(rect)->points.size(), 4u);
    cancelTool();

    // A single segment has no corner between two sides, so the tool refuses it on activation,
    // before any value is asked.
    select({addCurve({{0, 0, 0}, {10, 0, 0}}, false, "Línea")});
    activateTool(findToolIndex("Empalme múltiple"));
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Hace falta una curva plana con al menos dos tramos (polilínea, rectángulo…).");
}

}  // namespace
