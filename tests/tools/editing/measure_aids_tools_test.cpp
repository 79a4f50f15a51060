// The measuring tools (distance, angle, area) and the drawing aids (work
// plane, clip plane) driven through the Tool interface as the shell drives
// them: they report in the status line and never touch the document.

#include "model/primitives.h"
#include "pointer_view_fixtures.h"
#include "tools/common/face_pick.h"
#include "tools/editing/area_tool.h"
#include "view/scene_frame.h"

namespace {

class MeasureAids : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        clearFacePickCache();
        clearClipPlane();
        savedPerspective = viewRecords()[kPerspectiveView];
        viewRecords()[kPerspectiveView].hasCustomPlane = false;
    }
    void TearDown() override {
        clearFacePickCache();
        clearClipPlane();
        viewRecords()[kPerspectiveView] = savedPerspective;
        PointerViewTest::TearDown();
    }
    static std::shared_ptr<const Object> addBox(Vec3 lo, double size) {
        Object o;
        o.isMesh = true;
        o.name = "Caja";
        o.prim = PrimBox;
        o.kind = ObjectKind::Box;
        o.controlPoints = std::vector<Vec3>{lo, {lo.x + size, lo.y + size, lo.z}};
        o.p0 = size;
        o.tessellate();
        return activeDocument().add(std::move(o));
    }
    static std::vector<std::string> optionLabels() {
        std::vector<ToolOpt> opts;
        if (Tool* t = activeTool()) t->options(opts);
        std::vector<std::string> out;
        for (const ToolOpt& o : opts) out.push_back(o.label);
        return out;
    }
    static void press(const std::string& label) {
        std::vector<ToolOpt> opts;
        activeTool()->options(opts);
        for (const ToolOpt& o : opts)
            if (o.label == label) return o.action();
        ADD_FAILURE() << "no option " << label;
    }
    // The tool has ended (the shell drops it at the end of the frame).
    static bool ended() { return !activeTool() || activeTool()->finished; }
    const Plane& workPlane() const { return viewRecords()[kPerspectiveView].customPlane; }
    View savedPerspective;
};

TEST_F(MeasureAids, DistanceGivesTheLengthAndItsComponentsInTheWorkUnit) {
    struct Case {
        double unit;
        Vec3 a, b;
        const char* text;
    };
    for (const Case& c : {Case{1, {1, 1, 0}, {4, 5, 0}, "Distancia: 5 mm   (en X 3  \u00b7  en Y 4  \u00b7  en Z 0)"},
                          Case{1000, {0, 0, 0}, {-900, 0, 1200}, "Distancia: 1.5 m   (en X 0.9  \u00b7  en Y 0  \u00b7  en Z 1.2)"},
                          Case{1, {2, 2, 2}, {2, 2, 2}, "Distancia: 0 mm   (en X 0  \u00b7  en Y 0  \u00b7  en Z 0)"}}) {
        activeDocument().unit = c.unit;
        Tool* t = start("Distancia");
        EXPECT_EQ(t->prompt(), "Primer punto de la medida");
        point(c.a);
        EXPECT_EQ(t->prompt(), "Segundo punto");
        Vec3 base;
        ASSERT_TRUE(t->basePoint(base));
        expectNear(base, c.a);
        point(c.b);
        EXPECT_EQ(statusText(), c.text);
        EXPECT_TRUE(ended());
    }
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(MeasureAids, AngleIsMeasuredInSpaceAndIgnoresPointsOnTheVertex) {
    struct Case {
        Vec3 b;
        const char* text;
    };
    for (const Case& c : {Case{{0, 7, 0}, "\u00c1ngulo: 90\u00b0"}, Case{{3, 0, 0}, "\u00c1ngulo: 0\u00b0"},
                          Case{{-2, 0, 0}, "\u00c1ngulo: 180\u00b0"}, Case{{1, 0, 1}, "\u00c1ngulo: 45\u00b0"}}) {
        Tool* t = start("\u00c1ngulo");
        EXPECT_EQ(t->prompt(), "V\u00e9rtice del \u00e1ngulo");
        point({0, 0, 0});
        point({0, 0, 0});  // on the vertex: ignored
        EXPECT_EQ(t->prompt(), "Punto en el primer lado");
        point({5, 0, 0});
        EXPECT_EQ(t->prompt(), "Punto en el segundo lado");
        point({0, 0, 0});
        ASSERT_EQ(activeTool(), t);
        point(c.b);
        EXPECT_EQ(statusText(), c.text);
        EXPECT_TRUE(ended());
    }
}

TEST_F(MeasureAids, AreaSumsClosedCurvesSurfacesAndSolidsOfTheSelection) {
    using Objects = std::vector<std::shared_ptr<const Object>>;
    auto square = [](double side) {
        return std::make_shared<const Object>(
            newCurveObject({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}}, true, "Rect\u00e1ngulo",
                           activeDocument().currentLayer));
    };
    auto open = std::make_shared<const Object>(newCurveObject({{0, 0, 0}, {5, 0, 0}}, false, "L\u00ednea",
                                                              activeDocument().currentLayer));
    EXPECT_EQ(areaReport({square(100)}), "\u00c1rea: 100 cm\u00b2   \u00b7   Per\u00edmetro: 400 mm");
    EXPECT_EQ(areaReport({square(1000)}), "\u00c1rea: 1 m\u00b2   \u00b7   Per\u00edmetro: 4000 mm");
    EXPECT_EQ(areaReport({square(5), open}), "\u00c1rea: 25 mm\u00b2   \u00b7   Per\u00edmetro: 20 mm");
    EXPECT_EQ(areaReport({open}), "No hay curvas cerradas ni superficies en la selecci\u00f3n.");
    EXPECT_EQ(areaReport(Objects{}), "No hay curvas cerradas ni superficies en la selecci\u00f3n.");

    // Started with a box selected: measured at once, nothing changed.
    const auto box = addBox({0, 0, 0}, 10);
    activeDocument().selection = {box->id};
    activateTool(findToolIndex("\u00c1rea"));
    EXPECT_EQ(statusText(), "\u00c1rea: 600 mm\u00b2   \u00b7   Volumen: 1 cm\u00b3");
    EXPECT_TRUE(ended());
    EXPECT_EQ(doc().objects.size(), 1u);
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(MeasureAids, WorkPlaneByThreePointsAndByAFace) {
    Tool* t = start("Plano de trabajo");
    EXPECT_TRUE(t->noSnap());
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"Por 3 puntos", "Universal"}));
    press("Por 3 puntos");
    EXPECT_FALSE(t->noSnap());
    EXPECT_EQ(t->prompt(), "Origen del plano de trabajo");
    point({1, 2, 3});
    point({11, 2, 3});
    point({21, 2, 3});  // in line: asked again
    EXPECT_EQ(t->prompt(), "Punto que marca el lado del eje Y");
    EXPECT_FALSE(viewRecords()[kPerspectiveView].hasCustomPlane);
    point({1, 12, 3});
    EXPECT_EQ(statusText(), "Plano de trabajo cambiado en la vista Perspectiva.");
    EXPECT_TRUE(ended());
    ASSERT_TRUE(viewRecords()[kPerspectiveView].hasCustomPlane);
    expectNear(workPlane().origin, {1, 2, 3});
    expectNear(workPlane().u, {1, 0, 0});
    expectNear(workPlane().v, {0, 1, 0});
    expectNear(workPlane().normal, {0, 0, 1});

    // Switching mode forgets the points given.
    t = start("Plano de trabajo");
    press("Por 3 puntos");
    point({0, 0, 0});
    point({10, 0, 0});
    press("Por cara");
    press("Por 3 puntos");
    EXPECT_EQ(t->prompt(), "Origen del plano de trabajo");

    // By face: the top of a box seen from above; nothing under the pointer
    // keeps the tool.
    addBox({0, 0, 0}, 10);
    t = start("Plano de trabajo");
    pointAt({30, 5, 0});
    t->onPoint({30, 5, 0}, Plane{});
    EXPECT_EQ(statusText(), "Ah\u00ed no hay ninguna cara.");
    EXPECT_EQ(activeTool(), t);
    pointAt({4, 6, 0});
    t->onPoint({0, 0, 0}, Plane{});
    EXPECT_TRUE(ended());
    expectNear(workPlane().origin, {4, 6, 10}, 1e-6);
    expectNear(workPlane().normal, {0, 0, 1});
    expectNear(workPlane().u, {1, 0, 0});
    expectNear(workPlane().v, {0, 1, 0});

    start("Plano de trabajo");
    press("Universal");
    EXPECT_EQ(statusText(), "Plano de trabajo universal.");
    EXPECT_FALSE(viewRecords()[kPerspectiveView].hasCustomPlane);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(MeasureAids, AFaceBehindTheViewerIsNotTaken) {
    // A box above the top view's camera range would be behind the ray's
    // start only for a perspective eye: put the pointer view in perspective
    // inside the box's hollow, looking down at a plate below and a plate
    // behind.
    View& v = viewRecords()[0];
    v.kind = ViewPerspective;
    v.target = {5, 5, 0};
    v.distance = 50;
    v.pitch = 1.5;
    v.yaw = 0;
    setupView(v, Box3{});
    // A wide plate above the eye only: behind the viewer's rays.
    addBox({-500, -500, v.eye.z + 10}, 1000);
    Tool* t = start("Plano de trabajo");
    const gfx::Vec2 centre{v.pane.x + v.pane.width / 2, v.pane.y + v.pane.height / 2};
    frameInput().mouseX = centre.x;
    frameInput().mouseY = centre.y;
    t->onPoint({0, 0, 0}, Plane{});
    EXPECT_EQ(statusText(), "Ah\u00ed no hay ninguna cara.");
    EXPECT_FALSE(viewRecords()[kPerspectiveView].hasCustomPlane);
}

TEST_F(MeasureAids, ClipPlaneKeepsTheClickedSideAndOffersItsRemoval) {
    Tool* t = start("Plano de corte");
    EXPECT_TRUE(optionLabels().empty());
    EXPECT_EQ(t->prompt(), "Inicio de la l\u00ednea de corte");
    point({0, 0, 0});
    point({0, 0, 0});  // on the start: ignored
    EXPECT_EQ(t->prompt(), "Final de la l\u00ednea de corte");
    point({0, 0, 25});  // along the work plane's normal: refused
    EXPECT_EQ(t->prompt(), "Final de la l\u00ednea de corte");
    EXPECT_FALSE(clipPlaneOn());
    point({10, 0, 0});
    EXPECT_EQ(t->prompt(), "Haz clic en el lado que quieres seguir viendo");
    point({3, 4, 0});
    EXPECT_EQ(statusText(), "Plano de corte activo. Se quita con la misma herramienta o en el men\u00fa Ver.");
    ASSERT_TRUE(clipPlaneOn());
    expectNear(clipPlane().normal, {0, 1, 0});
    expectNear(clipPlane().point, {0, 0, 0});
    EXPECT_TRUE(ended());

    // On a front work plane (normal -Y), a line along X: a vertical plane of
    // that plane, the click on the line itself keeps +c.
    const Plane front{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    t = start("Plano de corte");
    EXPECT_EQ(optionLabels(), std::vector<std::string>{"Quitar plano de corte"});
    point({0, 0, 0}, front);
    point({10, 0, 0}, front);
    point({5, 0, 0}, front);
    expectNear(clipPlane().normal, {0, 0, 1});

    start("Plano de corte");
    press("Quitar plano de corte");
    EXPECT_FALSE(clipPlaneOn());
    EXPECT_TRUE(ended());
    EXPECT_TRUE(doc().objects.empty());
}

}  // namespace
