#include "tools/utilities/callout_tool.h"

#include "sheets/viewport_projection.h"
#include "sheets/viewport_window_data.h"
#include "real_tools_fixtures.h"

namespace {

class CalloutToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        enterSheets();
        activeDocument().page.scale = 1;
        shape("Rectángulo");
    }
    void TearDown() override {
        shape("Rectángulo");
        ToolsTest::TearDown();
    }
    static void shape(const std::string& label) {
        std::unique_ptr<Tool> t = newCalloutTool();
        std::vector<ToolOpt> opts;
        t->options(opts);
        for (ToolOpt& o : opts)
            if (o.label == label || o.label == "[" + label + "]") o.action();
    }
    // A locked 200 × 100 plan window at 1:50 with its corner at the origin,
    // looking at the model origin (shown at the frame's middle, (100, 50)),
    // placed by the views command with a key plan of pieces not drawn.
    static int32_t window(int kind = 0) {
        VpData vp;
        vp.kind = kind;
        vp.scale = 0.02;
        vp.distance = kind == 8 ? 5000 : 0;
        vp.locked = true;
        vp.placement = 7;
        vp.keyPlan = {0, 0, 0, 0};
        const Vec3 corner{0, 0, 0};
        return addViewportWindow(activeDocument(), vp, 200, 100, &corner);
    }
    static std::vector<std::shared_ptr<const Object>> windows() {
        std::vector<std::shared_ptr<const Object>> out;
        for (const auto& o : doc().objects)
            if (o->annot == AnnotViewport) out.push_back(o);
        return out;
    }
    // The tool past its window and a 20 × 10 frame around (110, 55).
    static Tool* framed() {
        Tool* t = start("Detalle ampliado");
        point({120, 60, 0});
        point({100, 50, 0});
        point({120, 60, 0});
        return t;
    }
};

TEST_F(CalloutToolTest, AFrameInAWindowMakesAnEnlargedWindow) {
    window();
    Tool* t = framed();
    EXPECT_EQ(t->prompt(), "Etiqueta <Detalle 1>  ·  Intro para aceptar");
    EXPECT_TRUE(t->wantsRawText());
    t->onEnter();  // the proposed label
    EXPECT_EQ(t->prompt(),
              "Escala de la ampliación 1:20  ·  escribe otra (2:1, 1:5; 50 = 1:50) o Intro para aceptar");
    EXPECT_TRUE(number(10));
    EXPECT_EQ(statusText(), "«Detalle 1»: marco en la vista y ventana ampliada a 1:10. Muévela donde quieras.");
    EXPECT_TRUE(t->finished);
    const auto w = windows();
    ASSERT_EQ(w.size(), 2u);
    const VpData& made = *w[1]->extras->vp;
    EXPECT_DOUBLE_EQ(made.scale, 0.1);
    EXPECT_FALSE(made.locked);
    EXPECT_EQ(made.name, "Detalle 1");
    // A window of its own: outside the source's placing (the view update
    // would size it to the whole model) and without its key plan.
    EXPECT_EQ(made.placement, 0);
    EXPECT_TRUE(made.keyPlan.empty());
    // It names the window it enlarges, which the view update makes it follow.
    EXPECT_EQ(made.detailOf, w[0]->id);
    // The frame's middle (110, 55) shows the model point (500, 250).
    EXPECT_NEAR(made.target.x, 500, 1e-9);
    EXPECT_NEAR(made.target.y, 250, 1e-9);
    // 20 × 10 of paper at five times the scale.
    const Box3 frame = viewportFrameBox(*w[1]);
    EXPECT_NEAR(frame.max.x - frame.min.x, 100, 1e-9);
    EXPECT_NEAR(frame.max.y - frame.min.y, 50, 1e-9);
    ASSERT_EQ(doc().groups.size(), 1u);
    const Group& g = doc().groups.back();
    EXPECT_EQ(g.name.rfind("Marco de detalle «Detalle 1» #", 0), 0u);
    EXPECT_EQ(undoSteps(), 1u);

    // The next proposal counts the frame still on the sheet; without it, 1.
    t = framed();
    EXPECT_EQ(t->prompt(), "Etiqueta <Detalle 2>  ·  Intro para aceptar");
    cancelTool();
    for (const auto& o : std::vector<std::shared_ptr<const Object>>(doc().objects))
        if (o->groupId == g.id) activeDocument().erase(o->id);
    t = framed();
    EXPECT_EQ(t->prompt(), "Etiqueta <Detalle 1>  ·  Intro para aceptar");
    t->onText(std::string(59, 'x') + "ñ");
    EXPECT_TRUE(number(0.5));
    EXPECT_DOUBLE_EQ(windows().back()->extras->vp->scale, 0.5);
    EXPECT_EQ(windows().back()->extras->vp->name, std::string(59, 'x'));
}

TEST_F(CalloutToolTest, AScaleTypedAsRatioEnlargesOrReduces) {
    // "2:1" was read as 21 (1:21) while ":" was dropped; now the ratio is
    // the scale itself, an enlargement as well as a reduction.
    struct Case {
        const char* typed;
        double scale;
        const char* shown;
    };
    for (const Case& c : {Case{"2:1", 2, "2:1"}, Case{"5:1", 5, "5:1"}, Case{"1:5", 0.2, "1:5"}}) {
        SCOPED_TRACE(c.typed);
        window();
        Tool* t = framed();
        t->onEnter();
        setStatus("");
        parseTypedLine(c.typed);
        EXPECT_TRUE(t->finished);
        EXPECT_DOUBLE_EQ(windows().back()->extras->vp->scale, c.scale);
        EXPECT_NE(statusText().find(std::string("ventana ampliada a ") + c.shown + "."), std::string::npos)
            << statusText();
        cancelTool();
    }
    // A proposal above 1:1 shows as an enlargement, not as "1:0.5"; the
    // frame would fill 80 mm at 3.2:1, the standard scale below is 2:1.
    window();
    Tool* t = start("Detalle ampliado");
    point({120, 60, 0});
    point({100, 50, 0});
    point({100.5, 50.25, 0});
    t->onEnter();
    EXPECT_EQ(t->prompt().rfind("Escala de la ampliación 2:1  ·", 0), 0u) << t->prompt();
}

TEST_F(CalloutToolTest, WhereNoDetailCanBeMade) {
    Tool* t = start("Detalle ampliado");
    point({100, 50, 0});
    EXPECT_EQ(statusText(), "Ahí no hay ninguna ventana de vista.");
    EXPECT_EQ(t->prompt(), "Haz clic dentro de la ventana de vista que quieres detallar");
    window(8);
    point({100, 50, 0});
    EXPECT_EQ(statusText(), "Las perspectivas no admiten detalles ampliados: usa una planta, un alzado o una sección.");
    EXPECT_EQ(t->prompt(), "Haz clic dentro de la ventana de vista que quieres detallar");

    resetSpaces(Document{});
    enterSheets();
    activeDocument().page.scale = 1;
    window();
    t = start("Detalle ampliado");
    point({100, 50, 0});
    point({110, 50, 0});
    point({110, 60, 0});  // no width
    EXPECT_EQ(statusText(), "El marco no tiene área.");
    EXPECT_EQ(t->prompt(), "Esquina opuesta");
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(CalloutToolTest, ACircleFrameAndAWindowLargerThanTheSheet) {
    window();
    shape("Círculo");
    Tool* t = start("Detalle ampliado");
    point({100, 50, 0});
    EXPECT_EQ(t->prompt(), "Centro del círculo del detalle");
    point({100, 50, 0});
    point({130, 50, 0});  // radius 30: a 60 × 60 frame
    t->onEnter();
    // At 1:1 the frame would be 3000 mm square on a 420 × 297 sheet: 80 %
    // of the sheet's height.
    EXPECT_TRUE(number(1));
    const Box3 frame = viewportFrameBox(*windows().back());
    EXPECT_NEAR(frame.max.x - frame.min.x, 0.8 * 297, 1e-9);
    EXPECT_NEAR(frame.max.y - frame.min.y, 0.8 * 297, 1e-9);
    const std::vector<Vec3> ring = calloutFramePoints({100, 50, 0}, {130, 50, 0}, true);
    ASSERT_EQ(ring.size(), 48u);
    expectNear(ring[0], {130, 50, 0});
    expectNear(ring[12], {100, 80, 0}, 1e-9);
}

}  // namespace
