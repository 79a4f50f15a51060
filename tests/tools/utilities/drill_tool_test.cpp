#include "tools/utilities/drill_tool.h"

#include "model/primitives.h"
#include "solid_tools_fixtures.h"

namespace {

class DrillToolTest : public SolidToolsTest {
protected:
    // The drill at step 0 with the given shape button pressed.
    static Tool* startWithShape(const std::string& label) {
        Tool* t = start("Taladro");
        std::vector<ToolOpt> opts;
        t->options(opts);
        for (const ToolOpt& o : opts)
            if (o.label == label || o.label == "[" + label + "]") o.action();
        return t;
    }
    // A click over the model point: the shell snaps it onto the face of the
    // closed solid under the pointer (the tool's snap surface) and hands it
    // over with that face's plane; over no solid, the point on the work
    // plane.
    static void clickOver(Vec3 p) {
        pointAt(p);
        Tool* t = activeTool();
        if (!t) return;
        FacePick pick;
        if (t->snapSurface() && pickFaceUnderPointer(pick)) {
            Plane face;
            face.origin = pick.point;
            face.normal = pick.normal;
            t->onPoint(pick.point, face);
        } else {
            t->onPoint(p, Plane{});
        }
    }
    // The centre of the vertices of the solid that lie `depth` behind the
    // plane through centre with normal n, and within r of its axis: the
    // bottom of a blind hole drilled at centre.
    static Vec3 holeBottom(const Object& o, Vec3 centre, Vec3 n, double depth, double r) {
        Vec3 sum{0, 0, 0};
        int count = 0;
        for (Vec3 v : o.mesh.get().vertices) {
            const double along = vecDot(v - centre, n);
            const Vec3 across = v - centre - n * along;
            if (std::fabs(along + depth) < 1e-6 && vecLength(across) < r + 1e-6) {
                sum += v;
                ++count;
            }
        }
        return count ? sum / double(count) : Vec3{1e9, 1e9, 1e9};
    }
};

// The centre of the hole typed or snapped: two coordinates typed on the
// plan's work plane reach the face seen over them; three coordinates, or a
// snapped point, name the face they lie on, also a side face seen edge on.
TEST_F(DrillToolTest, TypedAndSnappedCentresPlaceTheHole) {
    struct Case {
        const char* typed;  // on the command line; empty: a snapped click at centre
        Vec3 centre, normal;
    };
    const Case cases[] = {
        {"3,4", {3, 4, 10}, {0, 0, 1}},
        {"3,4,10", {3, 4, 10}, {0, 0, 1}},
        {"10,6,7", {10, 6, 7}, {1, 0, 0}},
        {"6,0,2.5", {6, 0, 2.5}, {0, -1, 0}},
        {"", {7, 2, 10}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        resetSpaces(Document{});
        clearFacePickCache();
        addBox({0, 0, 0}, {10, 10, 0}, 10);
        Tool* t = startWithShape("Circular");
        // Snaps are on while the face is asked, off for the values.
        EXPECT_FALSE(t->noSnap());
        pointAt({8, 8, 0});
        if (*c.typed) {
            parseTypedLine(c.typed);
        } else {
            Plane face;
            face.origin = c.centre;
            face.normal = c.normal;
            t->onPoint(c.centre, face);
        }
        ASSERT_EQ(t->pickMode(), PickMode::TypedInput) << statusText();
        EXPECT_TRUE(t->noSnap());
        EXPECT_TRUE(number(2));
        EXPECT_TRUE(number(3));
        EXPECT_EQ(statusText(), "Taladro de 2 mm, 3 mm de profundidad.");
        const Object& o = *doc().objects[0];
        EXPECT_NEAR(volumeOf(o), 1000 - polygonArea(48, 1) * 3, 1e-6);
        expectNear(holeBottom(o, c.centre, c.normal, 3, 1), c.centre - c.normal * 3, 1e-9);
    }
}

TEST_F(DrillToolTest, ATypedCentreBesideEverySolidIsRefused) {
    addBox({0, 0, 0}, {10, 10, 0}, 10);
    Tool* t = startWithShape("Circular");
    parseTypedLine("20,20");
    EXPECT_EQ(statusText(), "Haz clic sobre una cara de un sólido cerrado.");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(DrillToolTest, DefaultsDrillARoundHoleThroughTheBoxTop) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    Tool* t = startWithShape("Circular");
    EXPECT_EQ(t->prompt(), "Clic en la cara plana del sólido donde va el taladro");
    EXPECT_FALSE(number(5));  // no number before the face
    clickOver({5, 5, 0});
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_TRUE(number(8));
    // The preview shows the outline on the face and its far end.
    clearToolPreview(toolPreview());
    t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    ASSERT_EQ(toolPreview().polylines.size(), 2u);
    EXPECT_EQ(toolPreview().polylines[0].size(), 48u);
    EXPECT_NEAR(toolPreview().polylines[0][0].z, 10, 1e-9);
    EXPECT_TRUE(number(-1));
    EXPECT_EQ(statusText(), "La profundidad no puede ser negativa (0 = pasante).");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "Taladro de 8 mm, pasante.");
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *doc().objects[0];
    EXPECT_EQ(o.id, box->id);
    EXPECT_EQ(o.prim, PrimNone);
    EXPECT_TRUE(o.controlPoints.empty());
    EXPECT_TRUE(o.solidClosed);
    EXPECT_NEAR(volumeOf(o), 1000 - polygonArea(48, 4) * 10, 1e-6);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(DrillToolTest, ThroughHolesAreOfferedAsPasante) {
    addBox({0, 0, 0}, {10, 10, 0}, 10);
    Tool* t = startWithShape("Circular");
    clickOver({5, 5, 0});
    EXPECT_TRUE(number(5));
    EXPECT_TRUE(number(0));
    Tool* next = start("Taladro");
    clickOver({2, 2, 0});
    EXPECT_EQ(next->prompt(), "Diámetro <5 mm>  ·  Intro para aceptar");
    next->onEnter();
    EXPECT_EQ(next->prompt(), "Profundidad <pasante>  ·  0 = pasante  ·  Intro para aceptar");
    (void)t;
}

TEST_F(DrillToolTest, HexagonAndSquareAreInscribedAndABlindDepthStopsShort) {
    struct Case {
        const char* shape;
        int sides;
        double diameter, depth;
        const char* status;
    };
    for (const Case& c : {Case{"Hexagonal", 6, 6, 0, "Taladro de 6 mm, pasante."},
                          Case{"Cuadrado", 4, 4, 3, "Taladro de 4 mm, 3 mm de profundidad."}}) {
        SCOPED_TRACE(c.shape);
        resetSpaces(Document{});
        addBox({0, 0, 0}, {10, 10, 0}, 10);
        Tool* t = startWithShape(c.shape);
        std::vector<ToolOpt> opts;
        t->options(opts);
        ASSERT_EQ(opts.size(), 3u);
        EXPECT_EQ(opts[c.sides == 6 ? 1 : 2].label, std::string("[") + c.shape + "]");
        EXPECT_EQ(opts[0].label, "Circular");
        clickOver({5, 5, 0});
        EXPECT_TRUE(number(c.diameter));
        EXPECT_TRUE(number(c.depth));
        EXPECT_EQ(statusText(), c.status);
        const double h = c.depth > 0 ? c.depth : 10;
        EXPECT_NEAR(volumeOf(*doc().objects[0]), 1000 - polygonArea(c.sides, c.diameter / 2) * h, 1e-6);
    }
}

TEST_F(DrillToolTest, AnInsideOutSolidIsStillDrilledInward) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    Object flipped = *box;
    TriMesh m = box->mesh.get();
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) std::swap(m.triangles[i + 1], m.triangles[i + 2]);
    flipped.mesh = m;
    flipped.prim = PrimNone;
    flipped.controlPoints.clear();
    activeDocument().replace(box->id, flipped);
    ASSERT_LT(volumeOf(*doc().objects[0]), 0);
    Tool* t = startWithShape("Cuadrado");
    clickOver({5, 5, 0});
    EXPECT_TRUE(number(2));
    EXPECT_TRUE(number(4));
    EXPECT_EQ(statusText(), "Taladro de 2 mm, 4 mm de profundidad.");
    // The pocket goes down from the top: the solid keeps its full height.
    const Object& o = *doc().objects[0];
    EXPECT_NEAR(o.bounds.max.z, 10, 1e-9);
    EXPECT_NEAR(std::fabs(volumeOf(o)), 1000 - 2 * 4, 1e-6);
    (void)t;
}

TEST_F(DrillToolTest, RefusalsKeepTheDocumentAndTheNextDrillOffersTheLastValues) {
    Document& d = activeDocument();
    d.layers.push_back(Layer{});
    d.layers.back().locked = true;
    addBox({20, 0, 0}, {25, 5, 0}, 5, int(d.layers.size()) - 1);
    addBox({0, 0, 0}, {10, 10, 0}, 10);
    Tool* t = startWithShape("Circular");
    clickOver({-5, 15, 0});
    EXPECT_EQ(statusText(), "Haz clic sobre una cara de un sólido cerrado.");
    clickOver({22, 2, 0});
    EXPECT_EQ(statusText(), "El sólido está en una capa bloqueada.");
    EXPECT_EQ(t->prompt(), "Clic en la cara plana del sólido donde va el taladro");
    clickOver({5, 5, 0});
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "El diámetro debe ser mayor que 0.");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(number(3));
    EXPECT_TRUE(number(2));
    EXPECT_EQ(statusText(), "Taladro de 3 mm, 2 mm de profundidad.");
    EXPECT_NEAR(volumeOf(*doc().objects[1]), 1000 - polygonArea(48, 1.5) * 2, 1e-6);
    // The next drill offers the values the last one left.
    Tool* next = start("Taladro");
    clickOver({5, 5, 0});
    EXPECT_EQ(next->prompt(), "Diámetro <3 mm>  ·  Intro para aceptar");
    next->onEnter();
    EXPECT_EQ(next->prompt(), "Profundidad <2 mm>  ·  0 = pasante  ·  Intro para aceptar");
    next->onEnter();
    EXPECT_TRUE(next->finished);
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(DrillToolTest, AFailedDrillSaysTheFaceMustBeFlatAndAsksTheFaceAgainWithItsValues) {
    // Two boxes overlapping in one closed mesh: it passes the click (closed)
    // but its faces cross, so the cut refuses it.
    TriMesh crossing = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    TriMesh second = boxMesh(Plane{}, {5, 5, 0}, {15, 15, 0}, 10);
    for (Vec3& p : second.vertices) p.z += 5;
    appendMesh(crossing, second);
    Object o;
    o.isMesh = true;
    o.name = "Cruzada";
    o.mesh = crossing;
    const auto bad = activeDocument().add(std::move(o));
    ASSERT_TRUE(bad->solidClosed);
    const auto good = addBox({30, 0, 0}, {40, 10, 0}, 10);

    Tool* t = startWithShape("Hexagonal");
    clickOver({2, 2, 0});
    ASSERT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_TRUE(number(3));
    EXPECT_TRUE(number(2));
    const std::string suffix = " (el taladro va sobre una cara plana)";
    const std::string status = statusText();
    ASSERT_GT(status.size(), suffix.size());
    EXPECT_EQ(status.substr(status.size() - suffix.size()), suffix) << status;
    // Nothing changed; the face is asked again.
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(doc().find(bad->id), bad);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    EXPECT_EQ(t->prompt(), "Clic en la cara plana del sólido donde va el taladro");
    EXPECT_FALSE(number(5));
    // The diameter, depth and shape of the failed attempt are offered.
    clickOver({35, 5, 0});
    EXPECT_EQ(t->prompt(), "Diámetro <3 mm>  ·  Intro para aceptar");
    t->onEnter();
    EXPECT_EQ(t->prompt(), "Profundidad <2 mm>  ·  0 = pasante  ·  Intro para aceptar");
    std::vector<ToolOpt> opts;
    t->options(opts);
    ASSERT_EQ(opts.size(), 3u);
    EXPECT_EQ(opts[1].label, "[Hexagonal]");
    t->onEnter();
    EXPECT_EQ(statusText(), "Taladro de 3 mm, 2 mm de profundidad.");
    EXPECT_TRUE(t->finished);
    EXPECT_NEAR(volumeOf(*doc().find(good->id)), 1000 - polygonArea(6, 1.5) * 2, 1e-6);
    EXPECT_EQ(undoSteps(), 1u);
}

}  // namespace
