#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "../pointer_view_fixtures.h"
#include "mesh/boolean.h"
#include "model/trimesh.h"
#include "tools/shaping/mold_tool.h"
#include "view/view_camera.h"
#include "view/window_layout.h"

// The mold tool driven as the shell drives it: onMouse every frame with the
// view, the pointer, the left button, Ctrl and the frame's duration coming
// from a record the test fills. The plan view spans 10 pixels a
// millimetre, so a zone of n pixels has a radius of n / 10 mm there.

namespace {

constexpr const char* kGoOn = ". Puedes seguir tirando, seleccionar más o pulsar Intro para terminar.";

// The weight of a vertex at u radii from the pressed point.
double raisedCosine(double u) { return u < 1 ? (1 + std::cos(std::numbers::pi * u)) / 2 : 0; }

// A flat grid at z = 0 facing +Z, of square cells of the step, without the
// cells whose centre the test rejects.
TriMesh plate(double x0, double y0, double x1, double y1, double step,
              std::function<bool(double, double)> skip = nullptr) {
    TriMesh m;
    const int nx = int(std::lround((x1 - x0) / step)), ny = int(std::lround((y1 - y0) / step));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) m.vertices.push_back({x0 + i * step, y0 + j * step, 0});
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            if (skip && skip(x0 + (i + 0.5) * step, y0 + (j + 0.5) * step)) continue;
            const int32_t a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, b, d, a, d, c});
        }
    return m;
}

struct Corner {
    Vec3 p;
    float w;
};

class MoldTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        savedPerspective = viewRecords()[kPerspectiveView];
        setMoldInputSource([this] { return input; });
    }
    void TearDown() override {
        setMoldInputSource({});
        viewRecords()[kPerspectiveView] = savedPerspective;
        PointerViewTest::TearDown();
    }

    // The perspective record looking down on (5, 5, 5) from the front left,
    // the view under the pointer from now on.
    void usePerspective() {
        View& v = viewRecords()[kPerspectiveView];
        v = View{};
        v.kind = ViewPerspective;
        v.pane = {0, 0, 400, 300};
        v.target = {5, 5, 5};
        v.distance = 80;
        v.yaw = -0.9;
        v.pitch = 0.5;
        setupView(v, Box3{});
        viewIndex = kPerspectiveView;
        viewSelection().hoveredView = kPerspectiveView;
    }

    View& view() { return viewRecords()[size_t(viewIndex)]; }
    void frame(double seconds = 0.1) {
        input.seconds = seconds;
        ASSERT_NE(activeTool(), nullptr);
        activeTool()->onMouse(view(), viewIndex);
        input.pressed = false;
    }
    void moveTo(Vec3 p) {
        gfx::Vec2 s;
        ASSERT_TRUE(worldToScreen(view(), p, s));
        input.x = s.x;
        input.y = s.y;
    }
    void press(Vec3 p, bool ctrl = false) {
        moveTo(p);
        input.pressed = input.down = true;
        input.ctrl = ctrl;
        frame();
    }
    // Keeps the button down for that many frames of the given duration.
    void hold(int frames, double seconds = 0.1) {
        for (int i = 0; i < frames; ++i) frame(seconds);
    }
    void release() {
        input.down = false;
        frame();
    }
    // A press held for that many tenths of a second, then released.
    void pressFor(Vec3 p, int tenths, bool ctrl = false) {
        press(p, ctrl);
        hold(tenths);
        release();
    }

    // The zone the tool draws: every corner of its shaded triangles.
    std::vector<Corner> zone() {
        ToolPreview preview;
        activeTool()->drawPreview({0, 0, 0}, Plane{}, preview);
        std::vector<Corner> corners;
        for (size_t i = 0; i < preview.weightTriangles.size(); ++i)
            corners.push_back({preview.weightTriangles[i], preview.triangleWeights[i]});
        return corners;
    }
    // The weight drawn at the corner nearest to the point.
    float weightNear(Vec3 p) {
        float w = -1;
        double best = 1e300;
        for (const Corner& c : zone())
            if (vecDistance(c.p, p) < best) best = vecDistance(c.p, p), w = c.w;
        return w;
    }
    // The arrow's shaft as drawn: its foot and its tip.
    bool arrow(Vec3& base, Vec3& tip) {
        ToolPreview preview;
        activeTool()->drawPreview({0, 0, 0}, Plane{}, preview);
        if (preview.polylines.empty() || preview.polylines[0].size() != 2) return false;
        base = preview.polylines[0][0];
        tip = preview.polylines[0][1];
        return true;
    }
    // Takes the arrow halfway up its shaft and drags it by the distance
    // along its direction, then lets go.
    void dragArrow(double amount) {
        Vec3 base, tip;
        ASSERT_TRUE(arrow(base, tip));
        const Vec3 grab = base + (tip - base) * 0.5;
        moveTo(grab);
        input.pressed = input.down = true;
        frame();
        moveTo(grab + vecNormalize(tip - base) * amount);
        frame();
        release();
    }
    void setSpeed(const std::string& label) {
        for (int i = 0; i < 3 && optionLabels().front() != label; ++i) pressOption("Crece");
        ASSERT_EQ(optionLabels().front(), label);
    }
    static int32_t addMesh(TriMesh mesh, const std::string& name = "Malla") {
        Object o;
        o.isMesh = true;
        o.name = name;
        o.mesh = std::move(mesh);
        return activeDocument().add(std::move(o))->id;
    }
    static int32_t addBox(Vec3 a, Vec3 b, double h) {
        Object o;
        o.isMesh = true;
        o.name = "Caja";
        o.prim = PrimBox;
        o.kind = ObjectKind::Box;
        o.controlPoints = std::vector<Vec3>{a, b};
        o.p0 = h;
        o.tessellate();
        return activeDocument().add(std::move(o))->id;
    }
    static double highest(int32_t id) {
        double z = -1e300;
        for (const Vec3& v : doc().find(id)->mesh.get().vertices) z = std::max(z, v.z);
        return z;
    }

    MoldInput input;
    int viewIndex = 0;
    View savedPerspective;
};

}  // namespace

TEST_F(MoldTest, RegisteredAmongTheSolidToolsAfterTheThirdSet) {
    const int i = findToolIndex("Moldear");
    ASSERT_GE(i, 0);
    const ToolEntry& e = toolRegistry()[size_t(i)];
    EXPECT_EQ(e.icon, 96);
    EXPECT_EQ(e.group, 3);
    EXPECT_EQ(e.spaces, 1);
    EXPECT_EQ(e.description,
              "Selección por presión: mantén pulsado sobre una superficie o un sólido y la zona crece en degradado; "
              "luego tira de la flecha para estirarla o meterla");
    EXPECT_LT(findToolIndex("Desfase de cara"), i);
    EXPECT_LT(i, findToolIndex("Proyectar curvas"));
    Tool* t = start("Moldear");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Moldear");
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_TRUE(t->capturesMouse());
    EXPECT_FALSE(t->keepsPolling());
    EXPECT_EQ(t->prompt(),
              "Mantén pulsado sobre una superficie o un sólido: cuanto más tiempo, más zona. Arrastra para abarcar "
              "más; con Ctrl, quita");
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"Crece: normal", "Dirección: la de la flecha"}));
    pressOption("Dirección");
    EXPECT_EQ(optionLabels()[1], "Dirección: cada punto (inflar)");
    pressOption("Dirección");
    t->onEnter();
    EXPECT_TRUE(t->finished);
}

TEST_F(MoldTest, TheZoneRadiusFollowsTheTimeHeldAndTheSpeed) {
    // Pressed at the middle of the plan view, (10, 5): the zone's weights
    // are the raised cosine of the distance over the radius.
    const Vec3 h{10, 5, 0};
    addMesh(plate(-90, -95, 110, 105, 10));
    struct Case {
        const char* speed;  // empty: the button is still held from the case before
        int frames;
        double frameSeconds;
        double pixels;
    } cases[] = {
        {"Crece: normal", 0, 0.1, 10},     // a short click
        {"Crece: normal", 20, 0.1, 210},   // two seconds
        {"Crece: normal", 4, 0.5, 50},     // slow frames count a tenth each
        {"Crece: despacio", 20, 0.1, 100},
        {"Crece: deprisa", 40, 0.1, 890},  // four seconds: almost the largest
        {"", 1, 0.1, 900},                 // the largest zone
        {"", 10, 0.1, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.speed) + " " + std::to_string(c.frames));
        if (*c.speed) {
            if (activeTool()) release();
            cancelTool();
            start("Moldear");
            setSpeed(c.speed);
            press(h);
        }
        EXPECT_TRUE(activeTool()->keepsPolling());
        hold(c.frames, c.frameSeconds);
        const double radius = c.pixels / 10;
        int wrong = 0, inner = 0, rim = 0;
        std::string first;
        for (const Corner& k : zone()) {
            const double d = vecDistance(k.p, h), want = raisedCosine(d / radius);
            if (std::fabs(k.w - want) > 2e-3 && wrong++ == 0)
                first = "at distance " + std::to_string(d) + ": " + std::to_string(k.w) + " for " + std::to_string(want);
            if (d < 0.3 * radius) ++inner;
            if (d > 0.85 * radius && d < radius && k.w > 0) ++rim;
        }
        EXPECT_EQ(wrong, 0) << first;
        EXPECT_GT(inner, 0);
        EXPECT_GT(rim, 0);
    }
    release();
    EXPECT_FALSE(activeTool()->keepsPolling());
    setSpeed("Crece: normal");
}

TEST_F(MoldTest, CtrlCutsAHoleAPlainPressFillsItAndOnlyConnectedPartsJoin) {
    start("Moldear");
    setSpeed("Crece: normal");
    // A U-shaped strip: two arms 1 mm apart, joined 10 mm away.
    addMesh(plate(0, 0, 12, 3, 0.25, [](double x, double y) { return x < 10 && y > 1 && y < 2; }));
    // 0.1 s at normal speed: 20 px, 2 mm. The other arm lies within 2 mm
    // but 16 mm away along the surface.
    pressFor({2, 0.5, 0}, 1);
    int reached = 0;
    for (const Corner& c : zone()) {
        if (c.p.y >= 2) {
            EXPECT_EQ(c.w, 0.0f) << c.p.x << " " << c.p.y;
        }
        if (c.p.y <= 1 && c.w > 0) ++reached;
    }
    EXPECT_GT(reached, 0);
    EXPECT_NEAR(weightNear({2, 0.5, 0}), 1.0, 1e-3);

    // A short Ctrl press (1 mm) in the middle: no weight there, and half of
    // it left 1 mm from the middle of the 2 mm zone.
    pressFor({2, 0.5, 0}, 0, true);
    EXPECT_LT(weightNear({2, 0.5, 0}), 1e-3);
    EXPECT_NEAR(weightNear({3, 0.5, 0}), raisedCosine(0.5), 2e-3);
    // A plain press there fills the hole again.
    pressFor({2, 0.5, 0}, 0);
    EXPECT_NEAR(weightNear({2, 0.5, 0}), 1.0, 1e-3);

    // The zone can be dropped.
    EXPECT_EQ(optionLabels().back(), "Quitar la selección");
    pressOption("Quitar la selección");
    EXPECT_EQ(optionLabels().size(), 2u);
    for (const Corner& c : zone()) EXPECT_EQ(c.w, 0.0f);
}

TEST_F(MoldTest, PullsByTheArrowAndByNumbersEachOneUndoStep) {
    const int32_t box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    addCurve({{-20, -20, 0}, {-10, -20, 0}}, false, "Línea");
    start("Moldear");
    const size_t steps = undoSteps();

    EXPECT_TRUE(number(3));
    EXPECT_EQ(statusText(), "Primero selecciona una zona manteniendo pulsado sobre la superficie.");
    // A press on the line in the plan view, away from every mesh.
    press({-15, -20, 0});
    release();
    EXPECT_EQ(statusText(), "Ahí no hay ninguna superficie ni ningún sólido.");
    EXPECT_EQ(undoSteps(), steps);

    usePerspective();

    // A zone on the middle of the top, then the arrow dragged 5 mm out.
    pressFor({5, 5, 10}, 3);
    Vec3 base, tip;
    ASSERT_TRUE(arrow(base, tip));
    expectNear(vecNormalize(tip - base), {0, 0, 1}, 1e-6);
    EXPECT_NEAR(base.z, 10, 1e-9);
    EXPECT_EQ(activeTool()->prompt(),
              "Arrastra la flecha para estirar o meter la zona (o escribe la distancia)  ·  Mantén pulsado para "
              "seleccionar más  ·  Intro termina");
    dragArrow(5);
    EXPECT_EQ(statusText(), std::string("Zona estirada 5 mm") + kGoOn);
    EXPECT_EQ(undoSteps(), steps + 1);
    std::shared_ptr<const Object> pulled = doc().find(box);
    EXPECT_EQ(pulled->prim, PrimNone);
    EXPECT_TRUE(pulled->controlPoints.empty());
    EXPECT_TRUE(isClosedMesh(pulled->mesh.get()));
    EXPECT_GT(highest(box), 14.9);
    EXPECT_LE(highest(box), 15 + 1e-3);
    // The arrow now stands on the moved zone, and a second drag pulls the
    // same zone further.
    ASSERT_TRUE(arrow(base, tip));
    EXPECT_GT(base.z, 14.9);
    dragArrow(2);
    EXPECT_EQ(statusText(), std::string("Zona estirada 2 mm") + kGoOn);
    EXPECT_EQ(undoSteps(), steps + 2);
    EXPECT_GT(highest(box), 16.9);
    EXPECT_LE(highest(box), 17 + 1e-3);

    // A typed −7 pushes the same zone back in.
    EXPECT_TRUE(number(-7));
    EXPECT_EQ(statusText(), std::string("Zona metida 7 mm") + kGoOn);
    EXPECT_EQ(undoSteps(), steps + 3);
    EXPECT_LT(highest(box), 10.5);

    // Undone three times: the parametric box again.
    undo();
    undo();
    undo();
    EXPECT_EQ(doc().find(box)->prim, PrimBox);
    EXPECT_NEAR(highest(box), 10, 1e-12);
}

TEST_F(MoldTest, TwoBoxesUnitedAlongAnEdgeStayClosed) {
    usePerspective();
    const int32_t a = addBox({0, 0, 0}, {10, 10, 0}, 10), b = addBox({10, 10, 0}, {20, 20, 0}, 10);
    TriMesh united;
    std::string message;
    ASSERT_TRUE(booleanSolids({&doc().find(a)->mesh.get()}, {&doc().find(b)->mesh.get()}, BoolUnion, united, message))
        << message;
    ASSERT_TRUE(isClosedMesh(united));
    // What a plain weld makes of it: the edge of four triangles opens it.
    TriMesh plain = united;
    weldVertices(plain, 1e-7);
    ASSERT_FALSE(isClosedMesh(plain));
    activeDocument().erase(a);
    activeDocument().erase(b);
    const int32_t id = addMesh(united, "Unión");

    start("Moldear");
    pressFor({3, 3, 10}, 2);
    EXPECT_TRUE(number(2));
    EXPECT_EQ(statusText(), std::string("Zona estirada 2 mm") + kGoOn);
    EXPECT_TRUE(isClosedMesh(doc().find(id)->mesh.get()));
    EXPECT_GT(highest(id), 11.9);
}

TEST_F(MoldTest, AnotherEditOfTheTargetDropsTheZone) {
    const int32_t id = addMesh(plate(0, 0, 20, 10, 1));
    start("Moldear");
    pressFor({10, 5, 0}, 2);
    ASSERT_FALSE(zone().empty());
    Object moved = *doc().find(id);
    activeDocument().replace(id, moved);
    EXPECT_TRUE(zone().empty());
    EXPECT_TRUE(number(1));
    EXPECT_EQ(statusText(), "Primero selecciona una zona manteniendo pulsado sobre la superficie.");
    // Once the object is gone, a press on empty space says so.
    activeDocument().erase(id);
    pressFor({10, 5, 0}, 0);
    EXPECT_EQ(statusText(), "Ahí no hay ninguna superficie ni ningún sólido.");
}
