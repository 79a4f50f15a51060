#include "app/sheets/carry_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../tools/real_tools_fixtures.h"

// Carrying curves between the sheet and the model: what lands in the other
// space, on which layer, with which message, and how one undo there takes
// it back.

namespace {

Object circleOn(const Plane& plane, Vec3 centre, double radius) {
    Object c = newCurveObject({}, true, "Círculo", activeDocument().currentLayer);
    c.prim = PrimCircle;
    Plane frame = plane;
    frame.origin = centre;
    c.frame = frame;
    c.p0 = radius;
    c.tessellate();
    return c;
}

class CarryCurvesTest : public ToolsTest {
protected:
    // Adds the object to the active document on the layer and selects it.
    int32_t addSelected(Object o, int32_t layer = 0) {
        o.layer = layer;
        const int32_t id = activeDocument().add(std::move(o))->id;
        activeDocument().selection.push_back(id);
        return id;
    }
    static const Document& target() { return storedSpace().document; }
};

TEST_F(CarryCurvesTest, ASheetCircleLandsInTheModelAtTheSameCoordinatesOnALayerOfItsName) {
    enterSheets();
    Document& sheet = activeDocument();
    sheet.layers.push_back(Layer{"Planta baja", {200, 10, 10}, true, false, 0.5, 1, false, 80});
    addSelected(circleOn(Plane{}, {30, 40, 0}, 12), 1);
    const size_t sheetUndo = undoSteps();

    carryCurves();

    EXPECT_EQ(statusText(), "1 curva llevada al modelo 3D (en el plano XY). Cambia al espacio 3D para verla.");
    const Document& model = target();
    ASSERT_EQ(model.objects.size(), 1u);
    const Object& c = *model.objects[0];
    EXPECT_EQ(c.prim, PrimCircle);
    EXPECT_DOUBLE_EQ(c.p0, 12);
    expectNear(c.frame->origin, {30, 40, 0});
    expectNear(c.frame->normal, {0, 0, 1});
    for (const Vec3& p : c.points) EXPECT_NEAR(std::hypot(p.x - 30, p.y - 40), 12, 1e-9);
    // The layer was made in the model as a copy of the sheet's.
    ASSERT_EQ(model.layers.size(), 2u);
    EXPECT_EQ(c.layer, 1);
    EXPECT_EQ(model.layers[1].name, "Planta baja");
    EXPECT_EQ(model.layers[1].color, (Color3{200, 10, 10}));
    EXPECT_EQ(model.layers[1].opacity, 80);
    // One undo step in the model; the sheet and its selection unchanged.
    EXPECT_EQ(storedSpace().undoStack.size(), 1u);
    EXPECT_TRUE(storedSpace().modified);
    EXPECT_EQ(undoSteps(), sheetUndo);
    EXPECT_EQ(activeDocument().objects.size(), 1u);
    EXPECT_EQ(activeDocument().selection.size(), 1u);

    // Again: the layer of that name (the last of two) is used, none is added.
    storedSpace().document.layers.push_back(Layer{"Planta baja"});
    carryCurves();
    EXPECT_EQ(target().layers.size(), 3u);
    EXPECT_EQ(target().objects.back()->layer, 2);
}

TEST_F(CarryCurvesTest, AVerticalModelLineAloneCarriesNothingAndAddsNoLayer) {
    activeDocument().layers.push_back(Layer{"Pilares"});
    addSelected(newCurveObject({{5, 5, 0}, {5, 5, 300}}, false, "Línea", activeDocument().currentLayer), 1);
    const size_t layers = target().layers.size();
    carryCurves();
    EXPECT_EQ(statusText(),
              "No se ha llevado nada: vistas en planta, las curvas seleccionadas se quedan en un punto (son verticales).");
    EXPECT_TRUE(target().objects.empty());
    EXPECT_EQ(target().layers.size(), layers);
    EXPECT_TRUE(storedSpace().undoStack.empty());
    EXPECT_FALSE(storedSpace().modified);
}

TEST_F(CarryCurvesTest, ThreeModelCurvesGoFlatOntoTheSheetAndOneUndoThereRemovesThem) {
    storedSpace().document.page.scale = 0.5;
    Plane upright;  // the XZ plane: seen in plan the circle is a segment
    upright.u = {1, 0, 0};
    upright.v = {0, 0, 1};
    upright.normal = {0, -1, 0};
    addSelected(circleOn(upright, {100, 50, 20}, 10));
    addSelected(circleOn(Plane{}, {0, 0, 70}, 5));
    addSelected(newCurveObject({{0, 0, 10}, {40, 0, 20}, {40, 30, 30}}, false, "Polilínea",
                               activeDocument().currentLayer));

    carryCurves();

    EXPECT_EQ(statusText(), "3 curvas llevadas a la lámina, vista en planta. Cambia al espacio 2D para verlas.");
    const Document& sheet = target();
    ASSERT_EQ(sheet.objects.size(), 3u);
    // The upright circle is a plain polyline along its trace in plan.
    const Object& trace = *sheet.objects[0];
    EXPECT_EQ(trace.prim, PrimNone);
    for (const Vec3& p : trace.points) {
        EXPECT_NEAR(p.y, 50, 1e-9);
        EXPECT_NEAR(p.z, 0, 1e-12);
        EXPECT_LE(std::fabs(p.x - 100), 10 + 1e-9);
    }
    // The level circle stays a circle, brought down to the paper.
    const Object& level = *sheet.objects[1];
    EXPECT_EQ(level.prim, PrimCircle);
    expectNear(level.frame->origin, {0, 0, 0});
    for (const Vec3& p : level.points) EXPECT_NEAR(p.z, 0, 1e-12);
    const Object& poly = *sheet.objects[2];
    ASSERT_EQ(poly.points.size(), 3u);
    expectNear(poly.points[2], {40, 30, 0});
    for (const auto& o : sheet.objects) EXPECT_DOUBLE_EQ(o->extras->annotScale, 2);

    exchangeSpaces();
    undo();
    EXPECT_TRUE(activeDocument().objects.empty());
}

TEST_F(CarryCurvesTest, WithoutPlainCurvesSelectedItSaysWhatToSelect) {
    Object text;
    text.annot = AnnotText;
    text.text = "Nota";
    addSelected(std::move(text));
    carryCurves();
    EXPECT_EQ(statusText(), "Selecciona las curvas del modelo que quieres llevar a la lámina.");
    enterSheets();
    carryCurves();
    EXPECT_EQ(statusText(), "Selecciona las curvas de la lámina que quieres llevar al modelo.");
    EXPECT_TRUE(target().objects.size() == 1u && storedSpace().undoStack.empty());
}

}  // namespace
