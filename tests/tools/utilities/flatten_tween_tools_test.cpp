/*
 * Checks two tools that make geometry from a selection: "Aplanar" projects objects onto a plane,
 * as copies or in place, and "Curvas intermedias" builds curves between two others. The usual path
 * is to select, start the tool, set its options, look at the preview and press Enter, which
 * commits the result. Selection comes first because the tools work on what is selected when they
 * start. New objects are appended to the document, so tests find them by index after the sources.
 * Previews go into one shared ToolPreview, which has to be cleared before every draw that is going
 * to be counted or compared.
 */
#include "curve_tools_fixtures.h"
#include "geom/flatten.h"
#include "tools/common/curve_preview.h"
#include "workspace/tool_preview.h"

namespace {

class FlattenToolTest : public CurveToolsTest {
protected:
    // The flatten tool on the selection with a target, no tolerance and
    // copies or replacement.
    static Tool* startFlatten(const std::string& target, bool replace) {
        // Target, tolerance and output mode are all set explicitly, so a test does not depend on
        // the state the options start in.
        Tool* t = start("Aplanar");
        press(target);
        pressOption("Tolerancia");
        EXPECT_TRUE(number(0));
        // The last label shows the present mode and pressing it switches to the other one. It is
        // pressed just when it differs from the wanted mode; an unconditional press would undo a
        // setting that was already right.
        if ((optionLabels().back() == "Reemplazar ✓") != replace) press(optionLabels().back());
        return t;
    }
};

TEST_F(FlattenToolTest, ThreeCurvesBecomeCopiesOnTheGroundAndTheSourcesStay) {
    const int32_t a = addCurve({{0, 0, 5}, {10, 0, 7}}, false, "Línea");
    const int32_t b = addCurve({{0, 5, 3}, {10, 5, 3}, {10, 9, 3}}, false);
    const int32_t c = addCurve({{0, 10, 1}, {5, 12, 4}, {8, 10, 9}}, true);
    select({a, b, c});
    Tool* t = startFlatten("Z = 0", false);
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_EQ(t->prompt(), "Intro para aplanar  ·  opciones a la derecha");
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"Plano de trabajo", "[Z = 0]", "3 puntos", "Tolerancia —",
                                                        "Copias ✓"}));
    // Cleared first so that the count of 3 comes from this draw alone. The preview shows the
    // flattened curves before anything is added to the document.
    clearToolPreview(toolPreview());
    t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    EXPECT_EQ(toolPreview().polylines.size(), 3u);
    t->onEnter();
    EXPECT_EQ(statusText(), "3 copias aplanadas.");
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_EQ(doc().objects.size(), 6u);
    EXPECT_NEAR(doc().find(a)->points[0].z, 5, 1e-12);
    // Copies follow the three sources in selection order, so copy k sits at index 3 + k.
    // Projection onto Z = 0 keeps x and y, so (10, 0, 7) becomes (10, 0, 0).
    for (int k = 0; k < 3; ++k) {
        const Object& src = *doc().objects[size_t(k)];
        const Object& flat = *doc().objects[size_t(3 + k)];
        EXPECT_NE(flat.id, src.id);
        EXPECT_EQ(flat.name, src.name);
        ASSERT_EQ(flat.points.size(), src.points.size());
        for (size_t i = 0; i < src.points.size(); ++i) expectNear(flat.points[i], {src.points[i].x, src.points[i].y, 0});
    }
}

TEST_F(FlattenToolTest, AVerticalCircleTurnsIntoAPolylineAndALevelOneStaysACircle) {
    // The normal lies along Y, so the circle stands upright and projects onto the ground as a flat
    // stretch from x -5 to x 5. That is no circle, hence PrimNone and a width of 10.
    const int32_t upright = addCircle({0, 0, 10}, 5, {0, 1, 0});
    const int32_t level = addCircle({20, 0, 10}, 5);
    select({upright, level});
    startFlatten("Z = 0", false);
    activeTool()->onEnter();
    EXPECT_EQ(statusText(),
              "2 copias aplanadas. 1 curvas (arcos, círculos…) pasan a polilínea: su plano no es paralelo al de destino.");
    const Object& flatUpright = *doc().objects[2];
    const Object& flatLevel = *doc().objects[3];
    EXPECT_EQ(flatUpright.prim, PrimNone);
    EXPECT_NEAR(flatUpright.bounds.max.x - flatUpright.bounds.min.x, 10, 1e-6);
    EXPECT_NEAR(flatUpright.bounds.max.z, 0, 1e-9);
    // This circle's plane is parallel to the target, so it keeps its primitive and just its centre
    // drops from z 10 to 0.
    EXPECT_EQ(flatLevel.prim, PrimCircle);
    expectNear(flatLevel.frame->origin, {20, 0, 0});
}

TEST_F(FlattenToolTest, ThreePointsInALineDefineNoPlaneAndAnotherTargetForgetsThem) {
    const int32_t a = addCurve({{0, 0, 5}, {10, 0, 7}}, false, "Línea");
    select({a});
    Tool* t = startFlatten("3 puntos", false);
    EXPECT_EQ(t->prompt(), "Punto 1 de 3 del plano");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    point({0, 0, 0});
    point({1, 1, 0});
    // Enter with two points given is answered with the same message as three points in a line, and
    // the tool goes on waiting for the third.
    t->onEnter();
    EXPECT_EQ(statusText(), "Los tres puntos están alineados: no definen un plano.");
    EXPECT_EQ(t->prompt(), "Punto 3 de 3 del plano");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    // (0, 0, 0), (1, 1, 0) and (2, 2, 0) give a zero cross product and so no normal. The pick is
    // complete, which is why the mode changes, but Enter still refuses and leaves the tool open
    // with no undo step.
    point({2, 2, 0});
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    t->onEnter();
    EXPECT_EQ(statusText(), "Los tres puntos están alineados: no definen un plano.");
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(undoSteps(), 0u);
    press("Z = 0");
    // Redraws on every call and returns the single previewed line, or an empty one if there is any
    // other number of lines, so the size assertion stops the test before an element is read.
    auto previewLine = [&] {
        clearToolPreview(toolPreview());
        t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
        return toolPreview().polylines.size() == 1 ? toolPreview().polylines[0] : std::vector<Vec3>{};
    };
    ASSERT_EQ(previewLine().size(), 2u);
    expectNear(previewLine()[1], {10, 0, 0});
    // Going to Z = 0 and back dropped the three aligned points: the prompt asks for point 1 again.
    press("3 puntos");
    EXPECT_EQ(t->prompt(), "Punto 1 de 3 del plano");
    // A plane through three points: x = 0; the preview follows it.
    point({0, 0, 0});
    point({0, 1, 0});
    point({0, 0, 1});
    ASSERT_EQ(previewLine().size(), 2u);
    // The normal of this plane is the X axis, so the line's end (10, 0, 7) loses its x and lands
    // on (0, 0, 7).
    expectNear(previewLine()[1], {0, 0, 7});
    t->onEnter();
    EXPECT_EQ(statusText(), "1 copias aplanadas.");
    expectNear(doc().objects[1]->points[1], {0, 0, 7});
}

TEST_F(FlattenToolTest, InPlaceAComponentPieceTakesItsCopiesAlong) {
    Object piece = newCurveObject({{0, 0, 5}, {10, 0, 9}}, false, "Línea", activeDocument().currentLayer);
    piece.linkId = 7;
    Object copy = newCurveObject({{0, 50, 5}, {10, 50, 9}}, false, "Línea", activeDocument().currentLayer);
    copy.linkId = 7;
    Mat4 shift;
    // Element 7 of a row-major 4x4 matrix is the y translation. It has to agree with the points
    // above, where the copy is the piece moved by 50 in y.
    shift[7] = 50;
    copy.linkTransform = shift;
    const int32_t p = activeDocument().add(std::move(piece))->id;
    const int32_t c = activeDocument().add(std::move(copy))->id;
    // The piece alone is selected, and the status counts one object, yet the linked copy must
    // change as well: the flattened piece moved by 50 gives (0, 50, 0) and (10, 50, 0).
    select({p});
    startFlatten("Z = 0", true);
    EXPECT_EQ(optionLabels().back(), "Reemplazar ✓");
    activeTool()->onEnter();
    EXPECT_EQ(statusText(), "1 fendros aplanados.");
    ASSERT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(doc().find(p)->linkId, 7);
    expectNear(doc().find(p)->points[1], {10, 0, 0});
    expectNear(doc().find(c)->points[0], {0, 50, 0});
    expectNear(doc().find(c)->points[1], {10, 50, 0});
}

TEST_F(FlattenToolTest, InPlaceASourceLockedMeanwhileGetsACopy) {
    const int32_t a = addCurve({{0, 0, 5}, {10, 0, 9}}, false, "Línea");
    const int32_t b = addCurve({{0, 5, 5}, {10, 5, 9}}, false, "Línea");
    select({a, b});
    startFlatten("Z = 0", true);
    Document& d = activeDocument();
    d.layers.push_back(Layer{});
    d.layers.back().locked = true;
    // The object is changed through a copy and put back with replace, under the same id, after the
    // tool has already taken its selection.
    Object moved = *d.find(b);
    // Index 1 is the locked layer just added, which relies on the document starting with a single
    // layer.
    moved.layer = 1;
    d.replace(b, moved);
    // Layers are therefore judged at Enter, not at the start: a is replaced in place, while b
    // keeps its heights and its flattened form is added as a new object. Both count in the status.
    activeTool()->onEnter();
    EXPECT_EQ(statusText(), "2 fendros aplanados.");
    ASSERT_EQ(d.objects.size(), 3u);
    expectNear(d.find(a)->points[1], {10, 0, 0});
    expectNear(d.find(b)->points[1], {10, 5, 9});
    expectNear(d.objects[2]->points[1], {10, 5, 0});
    EXPECT_NE(d.objects[2]->id, b);
}

TEST_F(FlattenToolTest, WithAToleranceOnlyNearVerticesMoveAndTextsAreLeftOut) {
    TriMesh m;
    // Heights 3, -4 and 20 against a tolerance of 5: the distance counts on both sides of the
    // plane, so the first two drop to 0 and the third stays at 20.
    m.vertices = {{0, 0, 3}, {10, 0, -4}, {0, 10, 20}};
    m.triangles = {0, 1, 2};
    const int32_t mesh = activeDocument().add(newMeshObject(m, "Superficie", activeDocument().currentLayer))->id;
    Object text = newCurveObject({{0, 0, 0}}, false, "Texto", activeDocument().currentLayer);
    text.annot = AnnotText;
    text.text = std::string("Hola");
    const int32_t t = activeDocument().add(std::move(text))->id;
    select({mesh, t});
    Tool* tool = startFlatten("Z = 0", false);
    // startFlatten left the tolerance at 0, which means no limit, so it is opened again here. A
    // negative value is refused and 5 is taken.
    pressOption("Tolerancia");
    EXPECT_EQ(tool->prompt(),
              "Tolerancia: solo se aplana lo que esté a menos de esta distancia del plano (0 = todo)");
    EXPECT_FALSE(number(-1));
    EXPECT_TRUE(number(5));
    EXPECT_EQ(optionLabels()[3], "Tolerancia 5 mm");
    tool->onEnter();
    // Two objects were selected but one copy is reported: the text is skipped without stopping the
    // mesh.
    EXPECT_EQ(statusText(), "1 copias aplanadas.");
    const TriMesh& flat = doc().objects.back()->mesh.get();
    ASSERT_EQ(flat.vertices.size(), 3u);
    expectNear(flat.vertices[0], {0, 0, 0});
    expectNear(flat.vertices[1], {10, 0, 0});
    expectNear(flat.vertices[2], {0, 10, 20});
}

// What the preview must show for the selection flattened onto the plane
// through at with that normal: each object flattened on its own, in
// selection order, meshes as ghosts and curves as lines.
void expectPreviewOf(const std::vector<int32_t>& ids, Vec3 at, Vec3 normal) {
    ToolPreview want;
    std::vector<const Object*> ghosts;
    // Sized once, before the loop, because ghosts keeps pointers into it; a vector that grew while
    // being filled could move its elements and leave them dangling.
    std::vector<Object> flats(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        std::string msg;
        // Tolerance 0 matches what startFlatten sets. The expected objects are computed one by
        // one, independently of how the tool shares out its work.
        ASSERT_TRUE(flattenToPlane(*activeDocument().find(ids[i]), at, normal, 0, flats[i], nullptr, msg)) << msg;
        // Meshes of 20,000 triangles and more are left out of the preview.
        if (flats[i].isMesh && flats[i].mesh->triangles.size() < 60000)
            ghosts.push_back(&flats[i]);
        else if (!flats[i].isMesh)
            pushCurvePreview(want, flats[i]);
    }
    clearToolPreview(toolPreview());
    activeTool()->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    const ToolPreview& got = toolPreview();
    // Compared for exact equality, with no tolerance, so the preview has to give the very same
    // numbers as flattening each object by itself.
    EXPECT_EQ(got.polylines, want.polylines);
    EXPECT_EQ(got.closedFlags, want.closedFlags);
    // The sizes must agree before the loop, which indexes ghosts with a counter that follows the
    // preview's own order.
    ASSERT_EQ(got.ghostObjects.size(), ghosts.size());
    size_t i = 0;
    for (const Object& ghost : got.ghostObjects) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ghost.mesh->vertices, ghosts[i]->mesh->vertices);
        EXPECT_EQ(ghost.mesh->triangles, ghosts[i]->mesh->triangles);
        EXPECT_EQ(ghost.extras->featureEdges.get(), ghosts[i]->extras->featureEdges.get());
        ++i;
    }
}

// Twenty spheres (enough work to share among threads) between tilted
// circles, a polyline and a surface too large for the preview: after every
// move of the plane by three points the preview is the selection flattened
// onto the new plane, object by object, and moving back gives the first one
// again.
TEST_F(FlattenToolTest, ThePreviewFollowsEveryPlaneMoveObjectByObject) {
    std::vector<int32_t> ids;
    for (int k = 0; k < 20; ++k) {
        Object sphere;
        sphere.isMesh = true;
        sphere.name = "Esfera";
        sphere.prim = PrimSphere;
        Plane f;
        f.origin = {30.0 * k, 100, 40.0 + k};
        sphere.frame = f;
        sphere.p0 = 10;
        sphere.tessellate();
        ids.push_back(activeDocument().add(std::move(sphere))->id);
        // Spheres and tilted circles alternate, so ghosts and lines are mixed in the selection and
        // a mix-up of order shows in the comparison.
        ids.push_back(addCircle({30.0 * k, 0, 50}, 10, {1, 0, 1}));
    }
    ids.push_back(addCurve({{0, 0, 5}, {10, 3, 7}, {20, -4, 9}}, false));
    // A wavy surface of exactly 20,000 triangles: too large to show.
    TriMesh wavy;
    for (int j = 0; j <= 100; ++j)
        for (int i = 0; i <= 100; ++i)
            wavy.vertices.push_back({double(i), double(j), std::sin(0.1 * i) * std::cos(0.1 * j)});
    // 100 x 100 cells of two triangles make 20,000, or 60,000 indices. The preview limit is
    // strict, so this mesh is exactly the smallest one left out.
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i) {
            // A row has 101 vertices, so a + 1 is the next in the row, a + 101 the one in the next
            // row and a + 102 the corner diagonally across. The first cell gives triangles 0, 1,
            // 102 and 0, 102, 101.
            const int a = j * 101 + i;
            wavy.triangles.insert(wavy.triangles.end(), {a, a + 1, a + 102, a, a + 102, a + 101});
        }
    // Placed between the third sphere and its circle rather than at the end, so that objects after
    // the skipped one must still match their own results.
    ids.insert(ids.begin() + 5, activeDocument().add(newMeshObject(wavy, "Superficie", activeDocument().currentLayer))->id);
    select(ids);
    startFlatten("3 puntos", false);
    struct Move {
        Vec3 a, b, c;
    };
    // The third move repeats the first, which catches results left over from the second plane.
    const std::vector<Move> moves = {{{0, 0, 0}, {100, 0, 0}, {0, 98, 20}},
                                     {{5, 5, 5}, {100, 10, 0}, {3, 90, 40}},
                                     {{0, 0, 0}, {100, 0, 0}, {0, 98, 20}}};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.c.z);
        // Starts a new pick of three points in the same running tool, which already has a complete
        // set after the previous move.
        press("3 puntos");
        point(m.a);
        point(m.b);
        point(m.c);
        // The normal is passed at its raw length, not as a unit vector; the first move gives (0,
        // -2000, 9800).
        expectPreviewOf(ids, m.a, vecCross(m.b - m.a, m.c - m.a));
    }
}

class TweenToolTest : public CurveToolsTest {};

TEST_F(TweenToolTest, ThreeLinesBetweenTwoParallelLinesOnTheSecondCurvesLayer) {
    activeDocument().layers.push_back(Layer{});
    activeDocument().layers.push_back(Layer{});
    Object first = newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer);
    first.layer = 1;
    Object second = newCurveObject({{0, 12, 0}, {10, 12, 0}}, false, "Línea", activeDocument().currentLayer);
    second.layer = 2;
    const int32_t a = activeDocument().add(std::move(first))->id;
    const int32_t b = activeDocument().add(std::move(second))->id;
    const int32_t extra = addCurve({{0, 30, 0}, {10, 30, 0}}, false, "Línea");
    // Three curves are selected but the first two set the result: the lines come out between y 0
    // and y 12, unaffected by the one at y 30.
    select({a, b, extra});
    Tool* t = start("Curvas intermedias");
    press("Capa de la 2.ª");
    EXPECT_FALSE(t->numberIsLength());
    // Unlike the flatten tool's lengths, a count out of range is taken as handled input (true) and
    // answered with a message. The accepted range is 1 to 1000.
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "Entre 1 y 1000 curvas.");
    EXPECT_TRUE(number(1001));
    EXPECT_EQ(statusText(), "Entre 1 y 1000 curvas.");
    // A fractional count becomes a whole one: 2.5 shows as 3 in the prompt.
    EXPECT_TRUE(number(2.5));
    EXPECT_EQ(t->prompt(), "Número de curvas intermedias <3>  ·  Intro para crear");
    EXPECT_EQ(undoSteps(), 0u);
    t->onEnter();
    EXPECT_EQ(statusText(), "3 curvas intermedias.");
    ASSERT_EQ(doc().objects.size(), 6u);
    for (int k = 0; k < 3; ++k) {
        const Object& c = *doc().objects[size_t(3 + k)];
        EXPECT_EQ(c.layer, 2);
        // Three curves split the gap of 12 into four equal parts, at y 3, 6 and 9.
        expectNear(c.points.front(), {0, 3.0 * (k + 1), 0});
        expectNear(c.points.back(), {10, 3.0 * (k + 1), 0});
    }
}

TEST_F(TweenToolTest, FiveHundredAreMadeButTheViewsShowAHundred) {
    const int32_t a = addCircle({0, 0, 0}, 10);
    const int32_t b = addCircle({0, 0, 0}, 20);
    select({a, b});
    Tool* t = start("Curvas intermedias");
    press("Capa actual");
    auto shown = [&] {
        clearToolPreview(toolPreview());
        t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
        return toolPreview().polylines.size();
    };
    EXPECT_TRUE(number(7));
    EXPECT_EQ(shown(), 7u);
    // The cap applies to the preview alone: 100 curves are drawn, but Enter adds all 500, which
    // with the two sources makes 502 objects.
    EXPECT_TRUE(number(500));
    EXPECT_EQ(shown(), 100u);
    t->onEnter();
    EXPECT_EQ(statusText(), "500 curvas intermedias.");
    EXPECT_EQ(doc().objects.size(), 502u);
}

TEST_F(TweenToolTest, ConcentricCirclesGiveACircleHalfwayAndOpenWithClosedIsRefused) {
    const int32_t a = addCircle({0, 0, 0}, 10);
    const int32_t b = addCircle({0, 0, 0}, 20);
    select({a, b});
    Tool* t = start("Curvas intermedias");
    EXPECT_TRUE(number(1));
    t->onEnter();
    EXPECT_EQ(statusText(), "1 curvas intermedias.");
    const Object& mid = *doc().objects.back();
    EXPECT_EQ(mid.prim, PrimCircle);
    // Halfway between radii 10 and 20 is 15, and the result is a real circle rather than a
    // polyline.
    EXPECT_NEAR(mid.p0, 15, 1e-9);

    const int32_t open = addCurve({{0, 0, 0}, {10, 0, 0}}, false, "Línea");
    select({a, open});
    t = start("Curvas intermedias");
    // The mismatch is reported at Enter. The tool stays open, and the undo count remains at the
    // one step of the first run.
    t->onEnter();
    EXPECT_EQ(statusText(), "Las dos curvas deben ser abiertas o las dos cerradas.");
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(TweenToolTest, ARectangleAndACircleGoAsPolylines) {
    const int32_t rect = addCurve({{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}}, true);
    // Four straight sides against a circle have no matching structure, so the curves between them
    // are plain polylines, still closed like both sources.
    const int32_t circle = addCircle({0, 0, 0}, 5);
    select({rect, circle});
    Tool* t = start("Curvas intermedias");
    EXPECT_TRUE(number(2));
    t->onEnter();
    EXPECT_EQ(statusText(), "2 curvas intermedias. Las curvas no tienen la misma estructura: van como polilíneas.");
    EXPECT_EQ(doc().objects.back()->prim, PrimNone);
    EXPECT_TRUE(doc().objects.back()->closed);
}

}  // namespace
