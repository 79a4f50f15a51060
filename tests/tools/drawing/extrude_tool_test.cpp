/*
 * Extrudes selected curves by a typed or clicked distance and checks the mesh that is added as the
 * last object. Curves are selected before the start, or while the tool waits in its object-picking
 * step and then confirmed with Enter. Closed outlines give closed solids unless the caps are
 * switched off; open curves give walls only. The helpers write to the active document and its
 * selection, so loops that repeat a case reset the spaces to begin with an empty model.
 */
#include "tools/drawing/extrude_tool.h"

#include "model/trimesh.h"
#include "real_tools_fixtures.h"

namespace {

class ExtrudeToolTest : public ToolsTest {
protected:
    // Adds a curve to the model and selects it after the earlier ones.
    static int addSelected(std::vector<Vec3> points, bool closed) {
        Object o = newCurveObject(std::move(points), closed, "Curva", activeDocument().currentLayer);
        int id = activeDocument().add(std::move(o))->id;
        activeDocument().selection.push_back(id);
        return id;
    }
    static int addCircle(double r) {
        // The curve starts without points; tessellate() fills them in from prim and p0, so both
        // must be set before the call.
        Object o = newCurveObject({}, false, "Círculo", activeDocument().currentLayer);
        o.prim = PrimCircle;
        o.p0 = r;
        o.tessellate();
        int id = activeDocument().add(std::move(o))->id;
        activeDocument().selection.push_back(id);
        return id;
    }
    // Presses the option button whose label begins with the text.
    static void press(const std::string& label) {
        std::vector<ToolOpt> opts;
        activeTool()->options(opts);
        // Labels end in their current value, as in "Tapar: Sí", so callers pass only the start and
        // the match must lie at position 0.
        for (ToolOpt& o : opts)
            if (o.label.rfind(label, 0) == 0) {
                o.action();
                return;
            }
        ADD_FAILURE() << "no option " << label;
    }
    // The extrusion the tool added (the last object).
    static const Object& extrusion() {
        EXPECT_EQ(doc().objects.back()->name, "Extrusión");
        EXPECT_EQ(doc().objects.back()->kind, ObjectKind::Extrusion);
        return *doc().objects.back();
    }
};

// Lines that close an outline only together are joined first, as "Unir"
// joins them: the bracket's L drawn as six separate lines in any order and
// direction extrudes into one closed solid of 80·10·40 + 10·50·40 mm³, for
// a distance typed or given, upward from the lines' plane.
TEST_F(ExtrudeToolTest, LinesThatCloseAnOutlineExtrudeIntoASolid) {
    // Corners of the L in order; side i runs from corner i to corner i + 1, and side 5 closes back
    // to corner 0.
    const Vec3 l[6] = {{0, 0, 0}, {80, 0, 0}, {80, 10, 0}, {10, 10, 0}, {10, 60, 0}, {0, 60, 0}};
    // No side in this order touches the one added just before it, and the odd sides are drawn
    // backwards. Joining therefore has to search by end points and turn lines round, not just
    // chain them as they come.
    for (int i : {0, 3, 1, 5, 2, 4}) {
        if (i % 2) addSelected({l[(i + 1) % 6], l[i]}, false);
        else addSelected({l[i], l[(i + 1) % 6]}, false);
    }
    start("Extruir");
    EXPECT_TRUE(number(40));
    const Object& e = extrusion();
    EXPECT_TRUE(isClosedMesh(e.mesh));
    EXPECT_TRUE(e.solidClosed);
    EXPECT_NEAR(meshVolume(e.mesh), 80 * 10 * 40 + 10 * 50 * 40, 1e-6);
    expectNear(e.bounds.min, {0, 0, 0});
    expectNear(e.bounds.max, {80, 60, 40});
    EXPECT_EQ(statusText(), "");
    // The six lines stay as they were.
    EXPECT_EQ(doc().objects.size(), 7u);
    // Lines that do not close still give walls only.
    resetSpaces(Document{});
    // Two sides of a square share the corner (10, 0, 0) but leave the far ends apart, so there is
    // no outline to cap.
    addSelected({{0, 0, 0}, {10, 0, 0}}, false);
    addSelected({{10, 0, 0}, {10, 10, 0}}, false);
    start("Extruir");
    EXPECT_TRUE(number(5));
    EXPECT_FALSE(isClosedMesh(extrusion().mesh));
    EXPECT_NEAR(extrusion().bounds.max.z, 5, 1e-9);
}

TEST_F(ExtrudeToolTest, ClosedCircleBecomesAClosedSolid) {
    int circle = addCircle(5);
    Tool* t = start("Extruir");
    EXPECT_EQ(t->prompt(), "Distancia de extrusión  ·  marca un punto o escribe el valor");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    std::vector<ToolOpt> opts;
    t->options(opts);
    // The order matters here: the test for both sides reads its option as opts[1].
    ASSERT_EQ(opts.size(), 2u);
    EXPECT_EQ(opts[0].label, "Tapar: Sí");
    EXPECT_EQ(opts[1].label, "Ambos lados: No");
    EXPECT_TRUE(number(10));
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 2u);
    const Object& e = extrusion();
    EXPECT_TRUE(e.isMesh);
    EXPECT_TRUE(isClosedMesh(e.mesh));
    EXPECT_NEAR(e.bounds.min.z, 0, 1e-9);
    EXPECT_NEAR(e.bounds.max.z, 10, 1e-9);
    EXPECT_NEAR(e.bounds.max.x, 5, 1e-9);
    // The curve and the selection stay; one undo step.
    EXPECT_EQ(doc().objects.front()->id, circle);
    EXPECT_EQ(doc().selection, std::vector<int32_t>{circle});
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_TRUE(statusText().empty());
}

TEST_F(ExtrudeToolTest, BothSidesSpansTheDistanceEachWay) {
    addCircle(5);
    start("Extruir");
    press("Ambos lados");
    std::vector<ToolOpt> opts;
    activeTool()->options(opts);
    EXPECT_EQ(opts[1].label, "Ambos lados: Sí");
    // The distance applies to each side, so 10 gives a solid 20 high, from −10 to 10.
    EXPECT_TRUE(number(10));
    const Object& e = extrusion();
    EXPECT_TRUE(isClosedMesh(e.mesh));
    EXPECT_NEAR(e.bounds.min.z, -10, 1e-9);
    EXPECT_NEAR(e.bounds.max.z, 10, 1e-9);
}

TEST_F(ExtrudeToolTest, WithoutCapsACircleGivesAnOpenTube) {
    addCircle(5);
    start("Extruir");
    press("Tapar");
    EXPECT_TRUE(number(10));
    const Object& e = extrusion();
    EXPECT_FALSE(isClosedMesh(e.mesh));
    EXPECT_NEAR(e.bounds.max.z, 10, 1e-9);
}

TEST_F(ExtrudeToolTest, DistanceKeepsItsSignByClickOrTyping) {
    struct Case {
        bool typed;
        double value;
        double minZ, maxZ;
    };
    // A negative distance puts the solid below the curve's plane, and the curve's own plane at z =
    // 0 remains one end of it in each case.
    for (Case c : {Case{false, -4, -4, 0}, Case{true, -5, -5, 0}, Case{false, 7, 0, 7}}) {
        SCOPED_TRACE(c.value);
        cancelTool();
        resetSpaces(Document{});
        addCircle(2);
        Tool* t = start("Extruir");
        Vec3 origin, dir;
        ASSERT_TRUE(t->heightAxis(origin, dir));
        expectNear(dir, {0, 0, 1});
        if (c.typed)
            EXPECT_TRUE(number(c.value));
        else
            point({1, 1, c.value});  // measured along the direction only
        // For −4 the click is (1, 1, −4): the height is −4, not the distance of about 4.24 from
        // the origin.
        const Object& e = extrusion();
        EXPECT_NEAR(e.bounds.min.z, c.minZ, 1e-9);
        EXPECT_NEAR(e.bounds.max.z, c.maxZ, 1e-9);
    }
}

TEST_F(ExtrudeToolTest, AVerticalPlaneFacingYGoesTowardsMinusY) {
    std::vector<Vec3> rect{{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, {0, 0, 5}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        cancelTool();
        resetSpaces(Document{});
        std::vector<Vec3> pts = rect;
        // Reversing the points flips the normal their winding gives: (10, 0, 0) × (0, 0, 5) points
        // to −Y as listed, to +Y when reversed. Both must still extrude to y = −3, so the
        // direction cannot hang on how the outline was drawn.
        if (reversed) std::reverse(pts.begin(), pts.end());
        addSelected(pts, true);
        start("Extruir");
        EXPECT_TRUE(number(3));
        const Object& e = extrusion();
        EXPECT_TRUE(isClosedMesh(e.mesh));
        EXPECT_NEAR(e.bounds.min.y, -3, 1e-9);
        EXPECT_NEAR(e.bounds.max.y, 0, 1e-9);
    }
}

TEST_F(ExtrudeToolTest, AnOpenLineGivesOneRectangularSurface) {
    addSelected({{0, 0, 0}, {10, 0, 0}}, false);
    start("Extruir");
    // No planar curve: the active view's work plane (world XY) decides.
    EXPECT_TRUE(number(4));
    const Object& e = extrusion();
    EXPECT_FALSE(isClosedMesh(e.mesh));
    // One rectangle is two triangles of three indices each, 2 · 3 = 6.
    EXPECT_EQ(e.mesh->triangles.size(), 6u);
    EXPECT_NEAR(e.bounds.max.z, 4, 1e-9);
}

TEST_F(ExtrudeToolTest, DirectionFromTheFirstPlanarCurveBaseFromTheFirstCurve) {
    // A 3D polyline first, then a square in the plane x = 0 drawn facing −X.
    addSelected({{5, 5, 5}, {6, 5, 5}, {6, 6, 7}, {5, 7, 5}}, false);
    addSelected({{0, 0, 0}, {0, 0, 3}, {0, 3, 3}, {0, 3, 0}}, true);
    Tool* t = start("Extruir");
    Vec3 origin, dir;
    ASSERT_TRUE(t->heightAxis(origin, dir));
    // The first curve is not planar and so gives no direction, but its first point still serves as
    // the base from which the height is measured.
    expectNear(origin, {5, 5, 5});
    // The square's winding gives −X, since (0, 0, 3) × (0, 3, 0) = (−9, 0, 0); the tool turns it
    // round to +X.
    expectNear(dir, {1, 0, 0});
}

TEST_F(ExtrudeToolTest, NothingHappensForZeroOrUnusableCurves) {
    // A curve of a single point can be selected, so the tool starts, but it has no length to
    // extrude.
    addSelected({{0, 0, 0}}, false);
    Tool* t = start("Extruir");
    // A zero height makes nothing, and says why rather than wait in silence.
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "La altura de la extrusión tiene que ser mayor que 0.");
    EXPECT_TRUE(number(5));
    EXPECT_EQ(statusText(), "No hay curvas válidas para extruir.");
    // A failed distance leaves the tool at the same step, with no undo step recorded; the one
    // object counted below is the curve itself.
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(t->prompt(), "Distancia de extrusión  ·  marca un punto o escribe el valor");
    EXPECT_EQ(doc().objects.size(), 1u);
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(ExtrudeToolTest, SelectionFirstThenPreviewFollowsTheCursor) {
    Tool* t = start("Extruir");
    EXPECT_EQ(t->prompt(), "Selecciona las curvas a extruir  ·  Intro o clic derecho para continuar");
    EXPECT_EQ(t->pickMode(), PickMode::Objects);
    // While curves are still being picked a number is not the tool's, so it is left untaken.
    EXPECT_FALSE(number(5));
    addCircle(3);
    // The circle was added and selected after the start; Enter reads the selection as it is now
    // and moves on to the distance.
    t->onEnter();
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    ToolPreview& preview = toolPreview();
    // The preview is shared between tools, so it is emptied before its ghosts are counted.
    clearToolPreview(preview);
    // The cursor at z = 0 means a height of 0, which draws no ghost.
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    EXPECT_TRUE(preview.ghostObjects.empty());
    t->drawPreview({0, 0, 6}, Plane{}, preview);
    ASSERT_EQ(preview.ghostObjects.size(), 1u);
    EXPECT_NEAR(preview.ghostObjects[0].bounds.max.z, 6, 1e-9);
    // The ghost exists only in the preview; the document still holds just the circle.
    EXPECT_EQ(doc().objects.size(), 1u);
}

}  // namespace
