#include "tools/utilities/match_props_tool.h"

#include "../pointer_view_fixtures.h"
#include "model/images.h"
#include "tools/common/sheet_text.h"

namespace {

class MatchPropsToolTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        setAll(true);
    }
    void TearDown() override {
        setAll(true);
        PointerViewTest::TearDown();
    }
    // Turns every switch of a fresh tool on or off (the sheets show all six).
    static void setAll(bool on) {
        const bool wasSheets = sheetsActive();
        enterSheets();
        std::unique_ptr<Tool> t = newMatchPropsTool();
        std::vector<ToolOpt> opts;
        t->options(opts);
        EXPECT_EQ(opts.size(), 6u);
        for (ToolOpt& o : opts)
            if (o.label.ends_with(on ? " ✗" : " ✓")) o.action();
        if (!wasSheets) exchangeSpaces();
    }
    static int32_t styled(int32_t layer, Color3 color, double weight, int32_t type) {
        Object o = newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer);
        o.layer = layer;
        o.hasColor = true;
        o.color = color;
        o.lineWeight = weight;
        o.lineType = type;
        return activeDocument().add(std::move(o))->id;
    }
    static int32_t annotation(AnnotKind kind, double height) {
        Object o = kind == AnnotText ? makeTextObject({0, 0, 0}, "Hola", height) : Object{};
        if (kind == AnnotDimension) {
            o.name = "Cota";
            o.annot = AnnotDimension;
            o.controlPoints = std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {5, 5, 0}};
            o.textHeight = height;
        }
        return activeDocument().add(std::move(o))->id;
    }
    static const Object& obj(int32_t id) { return *doc().find(id); }
};

TEST_F(MatchPropsToolTest, OneSelectedObjectIsTheSourceAndItsStyleGoesToTheTargets) {
    activeDocument().layers.push_back(Layer{"Otra"});
    const int32_t src = styled(1, {200, 10, 20}, 0.5, 2);
    const int32_t a = styled(0, {1, 2, 3}, -1, -1);
    const int32_t b = styled(0, {1, 2, 3}, 0.13, 0);
    const std::string name = obj(a).name;
    activeDocument().selection = {src};
    Tool* t = start("Igualar propiedades");
    EXPECT_TRUE(doc().selection.empty());
    EXPECT_EQ(t->prompt(), "Selecciona los fendros de destino  ·  Intro o clic derecho para aplicar");
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"Capa ✓", "Color ✓", "Grosor ✓", "Tipo de línea ✓"}));

    // The source alone as a target is left out.
    activeDocument().selection = {src};
    t->onSelectionChanged();
    t->onEnter();
    EXPECT_EQ(statusText(), "Selecciona al menos un fendro de destino.");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(t->finished);

    activeDocument().selection = {a, src, b};
    t->onEnter();
    EXPECT_EQ(statusText(), "Propiedades igualadas en 2 fendros.");
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(undoSteps(), 1u);
    for (int32_t id : {a, b}) {
        EXPECT_EQ(obj(id).layer, 1);
        EXPECT_TRUE(obj(id).hasColor);
        EXPECT_EQ(obj(id).color.r, 200);
        EXPECT_EQ(obj(id).color.b, 20);
        EXPECT_DOUBLE_EQ(obj(id).lineWeight, 0.5);
        EXPECT_EQ(obj(id).lineType, 2);
        expectNear(obj(id).points[1], {10, 0, 0});
    }
    EXPECT_EQ(obj(a).name, name);
}

TEST_F(MatchPropsToolTest, TheFirstSelectionIsTheSourceAndLockedLayersAreSaid) {
    activeDocument().layers.push_back(Layer{"Bloqueada"});
    const int32_t src = styled(1, {9, 9, 9}, 0.35, 1);
    const int32_t a = styled(0, {1, 2, 3}, -1, -1);
    const int32_t locked = styled(1, {1, 2, 3}, -1, -1);
    Tool* t = start("Igualar propiedades");
    EXPECT_EQ(t->prompt(), "Selecciona el fendro de origen (uno)");
    activeDocument().selection = {a, src};
    t->onSelectionChanged();
    EXPECT_EQ(statusText(), "Origen: «Línea». Ahora los destinos.");
    EXPECT_TRUE(doc().selection.empty());
    activeDocument().layers[1].locked = true;
    activeDocument().selection = {a, locked};
    t->onEnter();
    EXPECT_EQ(statusText(),
              "Propiedades igualadas en 1 fendro. 1 en capas bloqueadas: sin cambios. La capa de origen está "
              "bloqueada: la capa no se ha cambiado.");
    EXPECT_EQ(obj(a).layer, 0);
    EXPECT_DOUBLE_EQ(obj(a).lineWeight, 0.35);
    EXPECT_DOUBLE_EQ(obj(locked).lineWeight, -1);
}

TEST_F(MatchPropsToolTest, TextSettingsGoOnlyBetweenTheSameKind) {
    enterSheets();
    const int32_t dimSrc = annotation(AnnotDimension, 5);
    Object d = obj(dimSrc);
    d.extras.edit().decimals = 3;
    d.extras.edit().decimalSep = ',';
    activeDocument().replace(dimSrc, d);
    const int32_t text = annotation(AnnotText, 2.5);
    const int32_t dim = annotation(AnnotDimension, 2.5);
    activeDocument().selection = {dimSrc};
    Tool* t = start("Igualar propiedades");
    EXPECT_EQ(optionLabels().size(), 6u);
    activeDocument().selection = {text, dim};
    t->onEnter();
    EXPECT_DOUBLE_EQ(obj(text).textHeight, 2.5);
    EXPECT_DOUBLE_EQ(obj(dim).textHeight, 5);
    EXPECT_EQ(obj(dim).extras->decimals, 3);
    EXPECT_EQ(obj(dim).extras->decimalSep, ',');
}

TEST_F(MatchPropsToolTest, WithEverySwitchOffTheTargetsAreStillCounted) {
    setAll(false);
    const int32_t src = styled(0, {9, 9, 9}, 0.35, 1);
    const int32_t a = styled(0, {1, 2, 3}, -1, -1);
    activeDocument().selection = {src};
    Tool* t = start("Igualar propiedades");
    activeDocument().selection = {a};
    t->onEnter();
    EXPECT_EQ(statusText(), "Propiedades igualadas en 1 fendro.");
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(obj(a).color.r, 1);
    EXPECT_DOUBLE_EQ(obj(a).lineWeight, -1);
}

constexpr const char* kChosen =
    "Imagen elegida. Muévela, escálala o bórrala con las herramientas de siempre; su transparencia, en Propiedades.";

TEST_F(MatchPropsToolTest, EditImageChoosesAReferenceImage) {
    const int32_t line = styled(0, {1, 2, 3}, -1, -1);
    activeDocument().selection = {line};
    activateTool(findToolIndex("Editar imagen"));
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "No hay imágenes de referencia en este espacio (Ayudas > Imagen).");

    Plane frame;
    frame.origin = {0, 0, 0};
    const int32_t image = activeDocument().add(makeImageObject("foto.png", frame, 20, 10, 0.5, 0))->id;
    Tool* t = start("Editar imagen");  // a line is selected: it waits
    EXPECT_EQ(t->prompt(), "Haz clic sobre una imagen de referencia para elegirla");
    clickAt({30, 25, 0});
    EXPECT_EQ(statusText(), "Ahí no hay ninguna imagen de referencia.");
    EXPECT_FALSE(t->finished);
    clickAt({10, 5, 0});
    EXPECT_EQ(statusText(), kChosen);
    EXPECT_EQ(doc().selection, std::vector<int32_t>{image});

    activateTool(findToolIndex("Editar imagen"));  // the image is selected
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), kChosen);
}

}  // namespace
