#include "tools/editing/angle_dim_tool.h"
#include "tools/editing/material_tool.h"
#include "tools/editing/rad_dim_tool.h"
#include "tools/editing/thicken_tool.h"

#include <cmath>
#include <numbers>

#include "model/primitives.h"
#include "pointer_view_fixtures.h"
#include "sheets/viewport_window_data.h"
#include "solid_fixtures.h"
#include "view/snap.h"
#include "workspace/spaces.h"

namespace {

class SolidToolsTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        thickenThickness() = 2;
    }
    void TearDown() override {
        thickenThickness() = 2;
        PointerViewTest::TearDown();
    }
    static size_t undoSteps() { return activeSpace().undoStack.size(); }
    // A 20 × 20 × 20 box with a corner at the origin.
    static int32_t addBox() {
        return activeDocument().add(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {20, 20, 0}, 20), "Caja",
                                                  activeDocument().currentLayer))->id;
    }
    // A flat open square surface of two triangles at height z.
    static int32_t addSurface(double z) {
        TriMesh m;
        m.vertices = {{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}};
        m.triangles = {0, 1, 2, 0, 2, 3};
        return activeDocument().add(newMeshObject(m, "Superficie", activeDocument().currentLayer))->id;
    }
    static void runOnce(const std::string& name) {
        activateTool(findToolIndex(name));
        EXPECT_EQ(activeTool(), nullptr) << name;
    }
};

TEST_F(SolidToolsTest, ThickenKeepsItsThicknessAndLeavesClosedSolidsAlone) {
    const int32_t box = addBox(), surface = addSurface(0);
    const auto boxBefore = doc().find(box);
    activeDocument().selection = {surface, box};
    Tool* t = start("Espesor");
    EXPECT_EQ(t->prompt(), "Espesor <2>  ·  Intro para aceptar o escribe el valor (negativo: hacia el otro lado)");
    ToolPreview preview;
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    EXPECT_EQ(preview.ghostObjects.size(), 1u);
    EXPECT_FALSE(number(0));
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(number(-5));
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(undoSteps(), 1u);
    const Object& s = *doc().find(surface);
    EXPECT_EQ(s.name, "Sólido");
    EXPECT_TRUE(s.solidClosed);
    EXPECT_NEAR(s.bounds.max.z - s.bounds.min.z, 5, 1e-9);
    EXPECT_EQ(doc().find(box), boxBefore);

    activeDocument().selection = {box};
    runOnce("Espesor");
    EXPECT_EQ(statusText(), "Lo seleccionado ya son sólidos cerrados; el espesor se aplica a superficies abiertas.");

    const int32_t other = addSurface(50);
    activeDocument().selection = {other};
    t = start("Espesor");
    EXPECT_EQ(t->prompt(), "Espesor <-5>  ·  Intro para aceptar o escribe el valor (negativo: hacia el otro lado)");
    std::vector<ToolOpt> opts;
    t->options(opts);
    ASSERT_EQ(opts.size(), 1u);
    EXPECT_EQ(opts[0].label, "Ambos lados: No");
    opts[0].action();
    t->onEnter();
    // Centred on the surface: 2.5 to each side.
    EXPECT_NEAR(doc().find(other)->bounds.min.z, 47.5, 1e-9);
    EXPECT_NEAR(doc().find(other)->bounds.max.z, 52.5, 1e-9);
}

TEST_F(SolidToolsTest, RemovingMaterialTakesTheDepthAsAMagnitudeAndErasesOnlyTheProfiles) {
    activeDocument().unit = 1;
    const int32_t box = addBox();
    const int32_t profile = addCurve({{5, 5, 20}, {15, 5, 20}, {15, 15, 20}, {5, 15, 20}}, true);
    const int32_t open = addCurve({{0, 0, 20}, {5, 0, 20}}, false, "Línea");
    activeDocument().selection = {profile, open};
    Tool* t = start("Quitar material");
    EXPECT_EQ(t->prompt(), "Profundidad del vaciado: clic o escribe un número");
    Vec3 origin, direction;
    ASSERT_TRUE(t->heightAxis(origin, direction));
    expectNear(origin, {10, 10, 20});
    EXPECT_NEAR(std::fabs(direction.z), 1, 1e-12);
    ToolPreview preview;
    t->drawPreview({0, 0, 25}, Plane{}, preview);
    // The moved profile and one line per corner.
    ASSERT_EQ(preview.polylines.size(), 5u);
    EXPECT_NEAR(preview.polylines[0][0].z, 20 - 5 * direction.z, 1e-9);
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "La profundidad tiene que ser mayor que cero.");
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(number(-5));
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(statusText(), "Material quitado: 5 mm.");
    const Object& solid = *doc().find(box);
    EXPECT_NEAR(meshVolume(solid.mesh), 20 * 20 * 20 - 10 * 10 * 5, 1e-6);
    EXPECT_EQ(doc().find(profile), nullptr);
    // The open line was never a profile: it stays.
    EXPECT_NE(doc().find(open), nullptr);
    undo();
    EXPECT_NE(doc().find(profile), nullptr);
    EXPECT_NEAR(meshVolume(doc().find(box)->mesh), 20 * 20 * 20, 1e-6);
}

TEST_F(SolidToolsTest, MaterialNeedsAClosedProfileOnAFace) {
    addBox();
    activeDocument().selection = {addCurve({{0, 0, 20}, {5, 0, 20}}, false, "Línea")};
    runOnce("Añadir material");
    EXPECT_EQ(statusText(), "Hacen falta curvas cerradas (rectángulos, círculos, polilíneas cerradas).");
    activeDocument().selection = {addCurve({{5, 5, 30}, {15, 5, 30}, {15, 15, 30}}, true)};
    runOnce("Añadir material");
    EXPECT_EQ(statusText(),
              "Los perfiles tienen que estar dibujados sobre una cara plana de un sólido (usa Plano de trabajo sobre "
              "la cara).");
}

// --- dimensions of circles and angles ---------------------------------------

class RadiusDimTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        enterSheets();
    }
    static int32_t addCircle(Vec3 centre, double r, int32_t viewId = 0) {
        Object c = newCurveObject({}, true, "Círculo", activeDocument().currentLayer);
        c.prim = PrimCircle;
        c.p0 = r;
        Plane f;
        f.origin = centre;
        c.frame = f;
        c.extras.edit().viewId = viewId;
        c.tessellate();
        return activeDocument().add(std::move(c))->id;
    }
};

TEST_F(RadiusDimTest, APolylineIsRefusedAndACircleGetsItsRadius) {
    addCurve({{0, 20, 0}, {20, 20, 0}}, false);
    addCircle({10, 5, 0}, 4);
    Tool* t = start("Cota de radio");
    EXPECT_EQ(t->prompt(), "Haz clic en un círculo o un arco");
    EXPECT_TRUE(t->noSnap());
    clickAt({10, 20, 0});
    EXPECT_EQ(statusText(), "Eso no es un círculo ni un arco.");
    clickAt({14, 5, 0});
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(t->prompt(), "Posición del texto de la cota");
}

TEST_F(RadiusDimTest, TextOnTheCentreTakesThePlaneAxisAndAViewCircleItsScale) {
    const int32_t plain = addCircle({10, 5, 0}, 4);
    Object d = radiusDimension(*doc().find(plain), {10, 5, 0}, false);
    EXPECT_EQ(d.annot, AnnotDimension);
    EXPECT_EQ(d.p0, 3);
    ASSERT_EQ(d.controlPoints.size(), 3u);
    expectNear(d.controlPoints[1], {14, 5, 0});
    EXPECT_EQ(d.p2, 1);
    EXPECT_TRUE(d.extras->dimAnchors.empty());
    Object dia = radiusDimension(*doc().find(plain), {10, 25, 0}, true);
    EXPECT_EQ(dia.p0, 5);
    expectNear(dia.controlPoints[1], {10, 9, 0});

    Document& sheet = activeDocument();
    sheet.page.scale = 0.5;
    ViewDef def;
    def.id = 7;
    def.scale = 0.02;
    sheet.viewDefs.push_back(def);
    const int32_t inView = addCircle({0, 0, 0}, 10, 7);
    Object v = radiusDimension(*doc().find(inView), {20, 0, 0}, false);
    EXPECT_NEAR(v.p2, 0.02 / 0.5, 1e-12);
    EXPECT_EQ(v.extras->dimAnchors.get(), (std::vector<int32_t>{7, -1, -1}));
}

// The radius of a rounded inner corner: a quarter arc (centre 15, 15, radius
// 5, from 180° to 270°) whose text stands outside the material, across the
// centre from the arc. The dimension points at the arc itself (the line runs
// through the centre, the arrow touches the arc from inside); a text towards
// which the arc lies keeps its side, and one with the arc on neither side
// points at the arc's nearer end. The same for an arc drawn on the sheet
// (either sign of sweep) and for the arc a window shows of a rounded edge.
TEST_F(RadiusDimTest, ARadiusPointsAtItsArcWhereverItsTextStands) {
    const Vec3 k{15, 15, 0};
    const double h = 5 / std::sqrt(2.0), pi = std::numbers::pi;
    const struct {
        Vec3 text, arcPoint;
    } rows[] = {
        // Across the centre: (15, 25) / |(15, 25)| taken back from the centre.
        {{30, 40, 0}, {15 - 5 * 15 / std::sqrt(850.0), 15 - 5 * 25 / std::sqrt(850.0), 0}},
        {{0, 0, 0}, {15 - h, 15 - h, 0}},      // towards the arc's middle
        {{30, 15, 0}, {10, 15, 0}},            // across to the arc's start
        {{14, 40, 0}, {10, 15, 0}},            // neither: the nearer end
        {{16, -20, 0}, {15, 10, 0}},           // below, just right: the end at 270°
    };
    auto arcObject = [&](double start, double sweep) {
        Object a = newCurveObject({}, false, "Arco", activeDocument().currentLayer);
        a.prim = PrimArc;
        a.p0 = 5;
        a.p1 = start;
        a.p2 = sweep;
        Plane f;
        f.origin = k;
        a.frame = f;
        a.tessellate();
        return a;
    };
    WindowArcHit hit;
    hit.windowId = 3;
    hit.windowScale = 1;
    hit.arc.centre = k;
    hit.arc.radius = 5;
    hit.arc.startAngle = pi;
    hit.arc.sweep = pi / 2;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.text.x) + ", " + std::to_string(r.text.y));
        for (const Object& arc : {arcObject(pi, pi / 2), arcObject(1.5 * pi, -pi / 2)}) {
            Object d = radiusDimension(arc, r.text, false);
            ASSERT_EQ(d.controlPoints.size(), 3u);
            expectNear(d.controlPoints[1], r.arcPoint);
        }
        Object w = windowArcDimension(hit, activeDocument(), modelDocument(), r.text, false);
        w.recompute();
        ASSERT_EQ(w.controlPoints.size(), 3u);
        expectNear(w.controlPoints[1], r.arcPoint);
        EXPECT_EQ(w.text, "R 5");
        // The arrow's two strokes run from the arc point along the line, on
        // the text's side of the arc.
        const auto& seg = w.extras->segments;
        ASSERT_GE(seg.size(), 6u);
        const bool across = vecDot(r.text - k, r.arcPoint - k) < 0;
        for (size_t i = 2; i < 6; i += 2) {
            expectNear(seg[i], r.arcPoint);
            EXPECT_EQ(vecLength(seg[i + 1] - k) < 5, across);
        }
    }
    // A whole circle keeps the point towards the text.
    Object c = windowArcDimension([&] {
        WindowArcHit full = hit;
        full.arc.full = true;
        full.arc.startAngle = 0;
        full.arc.sweep = 2 * pi;
        return full;
    }(), activeDocument(), modelDocument(), {30, 40, 0}, false);
    expectNear(c.controlPoints[1], {15 + 5 * 15 / std::sqrt(850.0), 15 + 5 * 25 / std::sqrt(850.0), 0});
}

// A plan window of a drilled plate on the sheet: the pointer view becomes
// the sheet view around the window's hole.
class WindowHoleDimTest : public RadiusDimTest {
protected:
    void SetUp() override {
        RadiusDimTest::SetUp();
        modelDocument().add(newMeshObject(fixtures::plateWithHole(20, 20, 5), "Placa", activeDocument().currentLayer));
        View& v = viewRecords()[0];
        v.isSheet = true;
        v.target = {40, 50, 0};
        setupView(v, Box3{});
    }
    // A plan window 100 × 100 with its lower left corner at the origin of
    // the sheet, the plate's middle (40, 20) at its centre (50, 50).
    static int32_t addPlanWindow(double scale) {
        VpData vp;
        vp.kind = 0;
        vp.scale = scale;
        vp.target = {40, 20, 5};
        const Vec3 corner{0, 0, 0};
        return addViewportWindow(activeDocument(), vp, 100, 100, &corner);
    }
    // The hole's centre on the sheet at that scale.
    static Vec3 holeCentre(double scale) { return {50 - 20 * scale, 50, 0}; }
    // From the centre of a hole of radius r (48 facets) to the middle of its
    // second facet, between its corners at 7.5° and 15°.
    static Vec3 facetMiddle(double r) {
        const double half = std::numbers::pi / 48, mid = std::numbers::pi / 16;
        return {r * std::cos(half) * std::cos(mid), r * std::cos(half) * std::sin(mid), 0};
    }
};

TEST_F(WindowHoleDimTest, TheHolesOutlineTakesARadiusAndADiameterOfTheModelSizeAtEveryScale) {
    struct Row {
        double scale;
        const char* tool;
        const char* text;
    };
    const Row rows[] = {{1, "Cota de radio", "R 5"}, {0.5, "Cota de radio", "R 5"},
                        {1, "Cota de diámetro", "Ø 10"}, {0.5, "Cota de diámetro", "Ø 10"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.tool) + " " + std::to_string(r.scale));
        const int32_t w = addPlanWindow(r.scale);
        const Vec3 k = holeCentre(r.scale);
        Tool* t = start(r.tool);
        // The middle of a facet of the hole's outline, between two of its 48 corners.
        clickAt(k + facetMiddle(5 * r.scale));
        const double rs = 5 * r.scale;
        EXPECT_EQ(statusText(), "");
        ASSERT_EQ(t->prompt(), "Posición del texto de la cota");
        EXPECT_FALSE(t->noSnap());
        clickAt(k + Vec3{8, 6, 0});
        EXPECT_TRUE(t->finished);
        const Object& d = *doc().objects.back();
        ASSERT_EQ(d.annot, AnnotDimension);
        EXPECT_EQ(d.text, r.text);
        ASSERT_EQ(d.controlPoints.size(), 3u);
        expectNear(d.controlPoints[0], k);
        EXPECT_NEAR(vecLength(d.controlPoints[1] - k), rs, 1e-9);
        EXPECT_EQ(d.extras->dimAnchors.get(), (std::vector<int32_t>{-w, -1, -1}));
        activeDocument().erase(w);
    }
}

TEST_F(WindowHoleDimTest, ATypedPointOnACircleTakesItWhereverThePointerRests) {
    // Typed coordinates reach the tool with the pointer resting elsewhere:
    // the circle is the one at the point typed, a sheet circle or a hole
    // that a window shows.
    addPlanWindow(1);
    addCircle({50, 40, 0}, 4);
    for (const Vec3 typed : {Vec3{54, 40, 0}, holeCentre(1) + facetMiddle(5)}) {
        SCOPED_TRACE(typed.x);
        Tool* t = start("Cota de diámetro");
        pointAt({56, 60, 0});
        t->onPoint(typed, Plane{});
        EXPECT_EQ(statusText(), "");
        ASSERT_EQ(t->prompt(), "Posición del texto de la cota");
        t->onPoint(typed + Vec3{8, 6, 0}, Plane{});
        ASSERT_TRUE(t->finished);
        EXPECT_EQ(doc().objects.back()->text, typed.x > 50 ? "Ø 8" : "Ø 10");
    }
    // Nothing at the point typed: refused, wherever the pointer rests.
    Tool* t = start("Cota de diámetro");
    pointAt({54, 40, 0});
    t->onPoint({56, 60, 0}, Plane{});
    EXPECT_EQ(statusText(), "Eso no es un círculo ni un arco.");
    EXPECT_EQ(t->prompt(), "Haz clic en un círculo o un arco");
}

TEST_F(WindowHoleDimTest, TheHoleOffersItsCentreAndNotTheMiddlesOfItsFacets) {
    addPlanWindow(1);
    SnapContext ctx;
    ctx.doc = &activeDocument();
    ctx.visibleModel = &modelDocument();
    const View& v = viewRecords()[0];
    auto snapAt = [&](Vec3 p, Vec3& out) {
        gfx::Vec2 s;
        EXPECT_TRUE(worldToScreen(v, p, s));
        Plane plane;
        char kind = 0;
        EXPECT_TRUE(findSnap(ctx, v, s, out, plane, kind));
        return kind;
    };
    Vec3 got;
    EXPECT_EQ(snapAt(holeCentre(1) + Vec3{0.2, 0.1, 0}, got), 'c');
    expectNear(got, holeCentre(1));
    EXPECT_STREQ(snapKindName('c'), "Centro");
    // The outline is a circle: its quadrant points, and nothing at the
    // middles (or corners) of its 48 facets.
    EXPECT_EQ(snapAt(holeCentre(1) + facetMiddle(5), got), 'q');
    expectNear(got, holeCentre(1) + Vec3{5, 0, 0});
    const double a = std::numbers::pi / 4 + std::numbers::pi / 48;  // a facet's middle
    EXPECT_EQ(snapAt(holeCentre(1) + Vec3{4.99 * std::cos(a), 4.99 * std::sin(a), 0}, got), 0);
}

TEST_F(RadiusDimTest, TheAngleToolIgnoresTheVertexClickedAgain) {
    Tool* t = start("Cota angular");
    EXPECT_EQ(t->prompt(), "Vértice del ángulo");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Punto del primer lado");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Punto del primer lado");
    point({10, 0, 0});
    point({10, 0, 0});  // the same side point twice is taken
    EXPECT_EQ(t->prompt(), "Posición del arco de cota");
    t->onEnter();
    EXPECT_FALSE(t->finished);
    point({5, 5, 0});
    EXPECT_TRUE(t->finished);
    const Object& d = *doc().objects.back();
    EXPECT_EQ(d.annot, AnnotDimension);
    EXPECT_EQ(d.p0, 4);
    ASSERT_EQ(d.controlPoints.size(), 4u);
    expectNear(d.controlPoints[2], {10, 0, 0});
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

}  // namespace
