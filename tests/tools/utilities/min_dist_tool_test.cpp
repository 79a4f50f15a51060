/*
 * Runs the minimum distance tool on objects in a live document: boxes, a sampled circle and a mesh
 * with no geometry. The two objects reach the tool through the selection, either one at a time,
 * each followed by onSelectionChanged, or together before the tool starts. Results are read from
 * the status text, the prompt, the pick mode and the preview, and the document and its undo steps
 * show whether the line button added anything.
 */
#include "tools/utilities/min_dist_tool.h"

#include "solid_tools_fixtures.h"

namespace {

class MinDistToolTest : public SolidToolsTest {
protected:
    // A click on the object as the shell's picking gives it: the selection
    // gets the id and the tool hears of the change.
    static void pick(int32_t id) {
        // The id must be in the selection before the tool is told, since onSelectionChanged
        // carries no id of its own.
        activeDocument().selection.push_back(id);
        if (Tool* t = activeTool()) t->onSelectionChanged();
    }
    // The button exists only once a distance is known, so this is for use after both objects are
    // in. A failed ASSERT_EQ leaves only this helper, not the calling test, but it keeps opts[0]
    // from being read on an empty list.
    static void pressLine(Tool* t) {
        std::vector<ToolOpt> opts;
        t->options(opts);
        ASSERT_EQ(opts.size(), 1u);
        EXPECT_EQ(opts[0].label, "Dibujar la línea");
        opts[0].action();
    }
};

TEST_F(MinDistToolTest, TwoBoxesTenApartAndTheLineOfTheGap) {
    const auto a = addBox({0, 0, 0}, {10, 10, 0}, 10);
    const auto b = addBox({20, 0, 0}, {30, 10, 0}, 10);
    Tool* t = start("Distancia mínima");
    EXPECT_EQ(t->prompt(), "Selecciona el primer fendro (curva, superficie o sólido)");
    std::vector<ToolOpt> opts;
    t->options(opts);
    EXPECT_TRUE(opts.empty());
    pick(a->id);
    // The tool takes the id and empties the selection, so the next pick arrives alone.
    EXPECT_TRUE(doc().selection.empty());
    EXPECT_EQ(t->prompt(), "Selecciona el segundo fendro");
    pick(a->id);  // the first again: nothing yet
    EXPECT_EQ(t->prompt(), "Selecciona el segundo fendro");
    EXPECT_EQ(t->pickMode(), PickMode::Objects);
    pick(b->id);
    EXPECT_EQ(statusText(), "Distancia mínima entre los dos fendros: 10 mm.");
    EXPECT_EQ(t->prompt(), "Distancia mínima: 10 mm  ·  Intro para terminar");
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    clearToolPreview(toolPreview());
    t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    ASSERT_EQ(toolPreview().polylines.size(), 1u);
    EXPECT_EQ(toolPreview().markers.size(), 2u);
    pressLine(t);
    EXPECT_EQ(statusText(), "Línea de la distancia mínima añadida (10 mm).");
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 3u);
    const Object& line = *doc().objects[2];
    EXPECT_EQ(line.name, "Distancia mínima");
    EXPECT_FALSE(line.isMesh);
    EXPECT_FALSE(line.closed);
    ASSERT_EQ(line.points.size(), 2u);
    // The boxes face each other at x = 10 and x = 20, so the line runs from the first object
    // picked to the second and is 10 long.
    EXPECT_NEAR(vecLength(line.points[1] - line.points[0]), 10, 1e-9);
    EXPECT_NEAR(line.points[0].x, 10, 1e-9);
    EXPECT_NEAR(line.points[1].x, 20, 1e-9);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(MinDistToolTest, CrossingSolidsTouchAndTheButtonAddsNothing) {
    const auto a = addBox({0, 0, 0}, {10, 10, 0}, 10);
    // This box fills 5 to 15 on each axis and shares the cube from 5 to 10 with the first, hence a
    // distance of 0.
    const auto b = addBox({5, 5, 5}, {15, 15, 5}, 10);
    // Selected before the start: measured at once.
    select({a->id, b->id});
    Tool* t = start("Distancia mínima");
    EXPECT_EQ(statusText(), "Distancia mínima entre los dos fendros: 0 mm (se tocan o se cortan).");
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_TRUE(doc().selection.empty());
    // A line of length 0 is refused: the tool stays open, and only Enter ends it.
    pressLine(t);
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(undoSteps(), 0u);
    t->onEnter();
    EXPECT_TRUE(t->finished);
}

TEST_F(MinDistToolTest, ACircleIsMeasuredThroughItsSampledPoints) {
    Object circle;
    circle.name = "Círculo";
    circle.prim = PrimCircle;
    circle.p0 = 10;
    circle.tessellate();
    const auto c = activeDocument().add(std::move(circle));
    const auto box = addBox({15, -5, -5}, {20, 5, -5}, 10);
    select({c->id, box->id});
    start("Distancia mínima");
    ASSERT_EQ(statusText().rfind("Distancia mínima entre los dos fendros: ", 0), 0u);
    // The sampled circle stays within its tolerance of the true one.
    clearToolPreview(toolPreview());
    // The circle has radius 10 and the near face of the box is at x = 15, so the true gap is 5.
    // Chords run inside the circle and can only widen the gap, which is why 5 is the lower bound.
    // The upper bound adds about 0.003.
    activeTool()->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    ASSERT_EQ(toolPreview().markers.size(), 2u);
    const double d = vecLength(toolPreview().markers[1] - toolPreview().markers[0]);
    EXPECT_GE(d, 5 - 1e-9);
    EXPECT_LE(d, 5 + (std::sqrt(800.0) + 1) * 1e-4 + 1e-9);
}

TEST_F(MinDistToolTest, AnObjectWithoutGeometryStartsThePickingAgain) {
    const auto a = addBox({0, 0, 0}, {10, 10, 0}, 10);
    Object empty;
    empty.name = "Vacío";
    empty.isMesh = true;
    const auto e = activeDocument().add(std::move(empty));
    Tool* t = start("Distancia mínima");
    pick(a->id);
    pick(e->id);
    // The failed measurement drops the first object too, so both have to be picked again.
    EXPECT_EQ(statusText(), "Uno de los dos fendros no tiene geometría.");
    EXPECT_EQ(t->prompt(), "Selecciona el primer fendro (curva, superficie o sólido)");
    EXPECT_EQ(t->pickMode(), PickMode::Objects);
}

}  // namespace
