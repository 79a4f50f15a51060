#include "tools/utilities/level_tool.h"

#include "sheets/viewport_window_data.h"
#include "real_tools_fixtures.h"

namespace {

class LevelToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        enterSheets();
        activeDocument().page.scale = 1;
        activeDocument().page.textHeight = 2.5;
        mode("Nivel");
    }
    void TearDown() override {
        // Back to the mode and the reference a fresh program starts with.
        mode("Nivel");
        start("Cota de nivel");
        pressOption("Referencia");
        number(0);
        ToolsTest::TearDown();
    }
    static void mode(const std::string& label) {
        std::unique_ptr<Tool> t = newLevelTool();
        std::vector<ToolOpt> opts;
        t->options(opts);
        for (ToolOpt& o : opts)
            if (o.label == label || o.label == "[" + label + "]") o.action();
    }
    // A 200 × 100 window with its lower-left corner at the origin of the
    // sheet, looking at the model's origin at 1:50: the frame's middle
    // (100, 50) shows the target.
    static int32_t window(int kind) {
        VpData vp;
        vp.kind = kind;
        vp.scale = 0.02;
        vp.distance = kind == 8 ? 5000 : 0;
        const Vec3 corner{0, 0, 0};
        return addViewportWindow(activeDocument(), vp, 200, 100, &corner);
    }
    static std::vector<std::string> names(size_t from) {
        std::vector<std::string> out;
        for (size_t i = from; i < doc().objects.size(); ++i) out.push_back(doc().objects[i]->name);
        return out;
    }
};

TEST_F(LevelToolTest, OutsideEveryWindowTheValueIsTypedIntoAPlainMark) {
    Tool* t = start("Cota de nivel");
    EXPECT_EQ(t->prompt(), "Punto de la cota de nivel (dentro de un alzado o sección, mide la altura real)");
    EXPECT_FALSE(number(5));  // no reference asked for: not the tool's
    point({300, 300, 0});
    EXPECT_EQ(t->prompt(), "Fuera de una ventana: escribe el valor (p. ej. +3,30) e Intro");
    EXPECT_TRUE(t->wantsRawText());
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    t->onText("+3,30");
    EXPECT_EQ(statusText(), "Cota de nivel +3,30.");
    EXPECT_EQ(names(0), (std::vector<std::string>{"Marca de nivel", "Marca de nivel", "Texto"}));
    ASSERT_EQ(doc().groups.size(), 1u);
    EXPECT_EQ(doc().groups[0].name, "Cota de nivel");
    for (const auto& o : doc().objects) EXPECT_EQ(o->groupId, doc().groups[0].id);
    // The triangle's apex on the point, its top 0.9 × 2.5 = 2.25 above.
    const Object& triangle = *doc().objects[0];
    EXPECT_TRUE(triangle.closed);
    expectNear(triangle.points[0], {300, 300, 0});
    expectNear(triangle.points[1], {300 - 1.35, 302.25, 0});
    EXPECT_EQ(doc().objects[2]->text.get(), "+3,30");
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(t->wantsRawText());

    // Coordinates: a cross and "X " before the text; 40 bytes at most,
    // never cutting a character.
    mode("Coordenada X");
    point({10, 300, 0});
    t->onText(std::string(39, 'a') + "ñ");
    EXPECT_EQ(doc().groups.back().name, "Cota de coordenada");
    EXPECT_EQ(names(3), (std::vector<std::string>{"Marca", "Marca", "Texto"}));
    EXPECT_EQ(doc().objects.back()->text.get(), "X " + std::string(39, 'a'));
    EXPECT_EQ(statusText(), "Coordenada " + std::string(39, 'a') + ".");
}

TEST_F(LevelToolTest, WindowsThatCannotMeasureTheAxisAddNothing) {
    window(0);  // a plan
    Tool* t = start("Cota de nivel");
    point({100, 50, 0});
    EXPECT_EQ(statusText(), "Esta vista no muestra alturas (es una planta): usa un alzado o una sección.");
    EXPECT_EQ(doc().objects.size(), 1u);
    EXPECT_FALSE(t->wantsRawText());

    resetSpaces(Document{});
    enterSheets();
    activeDocument().page.scale = 1;
    window(8);  // a perspective
    for (const char* m : {"Nivel", "Coordenada X"}) {
        mode(m);
        start("Cota de nivel");
        point({100, 50, 0});
        EXPECT_EQ(statusText(),
                  "En una perspectiva no se pueden medir coordenadas: usa un alzado, una sección o una planta.");
    }
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(LevelToolTest, ALiveMarkMeasuresTheModelAboveTheReference) {
    modelDocument().unit = 1000;  // the model in metres
    modelDocument().add(newCurveObject({{0, 0, 1000}, {500, 0, 1000}}, false, "Línea", activeDocument().currentLayer));
    window(1);  // a front elevation
    Tool* t = start("Cota de nivel");
    pressOption("Referencia");
    EXPECT_EQ(t->prompt(), "Nivel de referencia (en la unidad del modelo) y Intro");
    EXPECT_TRUE(number(1000));
    // The model point (0, 0, 1000) shows at (100, 50 + 1000 × 0.02).
    point({100, 70, 0});
    const Object& mark = *doc().objects.back();
    EXPECT_EQ(mark.name, "Cota de nivel");
    EXPECT_EQ(mark.annot, AnnotDimension);
    EXPECT_EQ(mark.text.get(), "±0.00");
    ASSERT_EQ(mark.extras->dimAnchors.size(), 9u);
    EXPECT_NE(mark.extras->dimAnchors[0], 0);
    EXPECT_EQ(mark.extras->dimAnchors[3], 0);
    EXPECT_EQ(mark.extras->dimAnchors[4], 0);
    EXPECT_EQ(mark.extras->dimAnchors[5], 100000);
    EXPECT_EQ(statusText(), "Cota de nivel ±0.00 (sigue al modelo: está sobre un vértice).");

    // 500 mm lower, off every vertex: −0.50 m, and it will not follow.
    point({120, 60, 0});
    EXPECT_EQ(doc().objects.back()->text.get(), "−0.50");
    EXPECT_EQ(statusText(), "Cota de nivel −0.50 (no está sobre un vértice del modelo: no se actualizará).");

    // The X coordinate through the same window reads the model's X.
    mode("Coordenada X");
    point({110, 60, 0});
    EXPECT_EQ(doc().objects.back()->text.get(), "X +0.50");
    EXPECT_EQ(doc().objects.back()->name, "Cota de coordenada");
    EXPECT_EQ(undoSteps(), 3u);
}

}  // namespace
