/*
 * Exercises the hatch tool, which asks for no points: it takes its boundaries from the selection,
 * so the selection has to be set before the tool starts. The option buttons step through pattern
 * and spacing, the preview shows the hatch as a ghost object, and Enter adds it to the document.
 * The chosen settings are shared and carry over to the next hatch, which is why the fixture
 * restores the defaults before and after each test.
 */
#include "tools/editing/hatch_tool.h"

#include "model/polyline3d.h"
#include "real_tools_fixtures.h"

namespace {

class HatchToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        hatchSettings() = HatchSettings{};
        enterSheets();
    }
    void TearDown() override {
        hatchSettings() = HatchSettings{};
        ToolsTest::TearDown();
    }
    static int32_t addCurve(std::vector<Vec3> points, bool closed) {
        return activeDocument().add(newCurveObject(std::move(points), closed, "Polilínea",
                                                   activeDocument().currentLayer))->id;
    }
    static int32_t addSquare(double side) { return addCurve({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}}, true); }
    // Radius and frame must be set before tessellate(), which works out the outline from them; the
    // object starts with no points.
    static int32_t addCircle(Vec3 centre, double radius) {
        Object c = newCurveObject({}, true, "Círculo", activeDocument().currentLayer);
        c.prim = PrimCircle;
        c.p0 = radius;
        c.frame = Plane{centre, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        c.tessellate();
        return activeDocument().add(std::move(c))->id;
    }
    // Asks the tool for its options anew on each call, so the labels show the state after the
    // latest press.
    static std::vector<std::string> labels(Tool* t) {
        std::vector<ToolOpt> opts;
        t->options(opts);
        std::vector<std::string> out;
        for (ToolOpt& o : opts) out.push_back(o.label);
        return out;
    }
    // Index 0 is the pattern and 1 the spacing, which is absent for a solid fill; the bounds check
    // stops a press on a button that is not there.
    static void press(Tool* t, size_t index) {
        std::vector<ToolOpt> opts;
        t->options(opts);
        ASSERT_LT(index, opts.size());
        opts[index].action();
    }
};

TEST_F(HatchToolTest, TheFirstHatchIsLinesEveryTwoMillimetres) {
    const int32_t square = addSquare(100);
    activeDocument().selection = {square};
    Tool* t = start("Sombreado");
    EXPECT_EQ(t->prompt(), "Sombreado: elige el tipo a la derecha  ·  Intro para aceptar");
    EXPECT_EQ(labels(t), (std::vector<std::string>{"Tipo: Rayado", "Separación: 2 mm"}));
    ToolPreview& preview = toolPreview();
    clearToolPreview(preview);
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.ghostObjects.size(), 1u);
    // The ghost already carries its lines, although the document still holds only the square.
    EXPECT_FALSE(preview.ghostObjects[0].extras->segments.empty());
    EXPECT_EQ(doc().objects.size(), 1u);
    t->onEnter();
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 2u);
    const Object& h = *lastObject();
    EXPECT_EQ(h.name, "Sombreado");
    EXPECT_EQ(h.annot, AnnotHatch);
    EXPECT_EQ(h.extras->hatchPattern, 1);
    EXPECT_EQ(h.p0, 2);
    EXPECT_EQ(h.extras->annotScale, 1);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    // Moving the boundary afterwards leaves the hatch as it was.
    Object moved = *doc().find(square);
    for (Vec3& p : moved.points) p.x += 500;
    activeDocument().replace(square, moved);
    // The boundary now spans x = 500 to 600; a hatch that followed it would reach 600 instead of
    // staying near 100.
    EXPECT_LT(lastObject()->bounds.max.x, 101);
}

TEST_F(HatchToolTest, ACircleInsideARectangleIsAHole) {
    activeDocument().selection = {addSquare(100), addCircle({50, 50, 0}, 20)};
    Tool* t = start("Sombreado");
    press(t, 0);  // Rayado → Rayado inverso
    press(t, 0);  // → Cruzado
    press(t, 0);  // → Sólido: no spacing to choose
    EXPECT_EQ(labels(t), (std::vector<std::string>{"Tipo: Sólido"}));
    t->onEnter();
    ASSERT_EQ(doc().objects.size(), 3u);
    const Object& h = *lastObject();
    EXPECT_EQ(h.extras->hatchPattern, 0);
    // The fill covers the square less the 64-sided circle.
    const double circle = 0.5 * 64 * 20 * 20 * std::sin(2 * 3.141592653589793 / 64);
    // The polygon's area is about 1254.62, so about 8745.38 remains. A true circle would take
    // 1256.64, far outside the tolerance.
    EXPECT_NEAR(meshArea(h.mesh), 100 * 100 - circle, 1e-6);
    // The pattern chosen is the next hatch's, and its spacing comes back.
    Tool* u = start("Sombreado");
    EXPECT_EQ(labels(u), (std::vector<std::string>{"Tipo: Sólido"}));
    // The pattern after solid is the first one again, so the buttons form a ring.
    press(u, 0);
    EXPECT_EQ(labels(u), (std::vector<std::string>{"Tipo: Rayado", "Separación: 2 mm"}));
}

TEST_F(HatchToolTest, SpacingStepsAndOpenCurvesAreDropped) {
    activeDocument().selection = {addCurve({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false), addSquare(10)};
    Tool* t = start("Sombreado");
    std::vector<std::string> seen;
    // Five presses go once round the spacings, from 2 through 3, 5, 1 and 1.5 back to 2.
    for (int i = 0; i < 5; ++i) {
        press(t, 1);
        seen.push_back(labels(t)[1]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Separación: 3 mm", "Separación: 5 mm", "Separación: 1 mm",
                                              "Separación: 1.5 mm", "Separación: 2 mm"}));
    hatchSettings().spacing = 7;  // not a step: the button goes to 1.5
    press(t, 1);
    EXPECT_EQ(hatchSettings().spacing, 1.5);
    t->onEnter();
    ASSERT_EQ(doc().objects.size(), 3u);
    // The open curve is dropped silently.
    EXPECT_EQ(lastObject()->extras->hatchLoops.size(), 1u);
    EXPECT_EQ(lastObject()->p0, 1.5);
}

TEST_F(HatchToolTest, OnlyOpenCurvesEndTheToolWithoutAHatch) {
    activeDocument().selection = {addCurve({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false)};
    // The tool ends during its own activation, so there is no tool to hold on to, and the checks
    // read the active tool and the status text.
    activateTool(findToolIndex("Sombreado"));
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Hacen falta curvas cerradas. Usa Unir si el contorno está hecho de tramos sueltos.");
    EXPECT_EQ(doc().objects.size(), 1u);
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(HatchToolTest, TheScaleOfTheSheetScalesTheSpacing) {
    activeDocument().page.scale = 0.02;  // 1:50
    activeDocument().selection = {addSquare(1000)};
    Tool* t = start("Sombreado");
    t->onEnter();
    // The sheet's 0.02 is stored as 1 / 0.02 = 50, compared with a tolerance because 0.02 has no
    // exact binary form.
    EXPECT_NEAR(lastObject()->extras->annotScale, 50, 1e-12);
}

}  // namespace
