/*
 * Checks the editing of single points, first through the tool that moves them and then through the
 * grips drawn on selected objects. The tool tests select an object, click or box its points in the
 * top view and compare the geometry, the prompts and the undo steps. The grip tests ask which grip
 * lies under a cursor position, and read the drawn squares back from a recording backend. Both
 * halves rest on the view's mapping from millimetres to pixels, and on the shared document,
 * selection and settings.
 */
#include "tools/editing/point_edit_tool.h"

#include <algorithm>
#include <array>

#include "gfx/recorder.h"
#include "model/images.h"
#include "model/primitives.h"
#include "pointer_view_fixtures.h"
#include "view/point_grips.h"
#include "workspace/shell_settings.h"

namespace {

class PointEditTest : public PointerViewTest {
protected:
    static size_t undoSteps() { return activeSpace().undoStack.size(); }
    static const Object& object(int32_t id) { return *doc().find(id); }
    // With p1 = 10 the apex stands at z = 10 over the origin, where the apex test clicks.
    static int32_t addCone() {
        Object o;
        o.isMesh = true;
        o.name = "Cono";
        o.prim = PrimCone;
        o.kind = ObjectKind::Cone;
        o.p0 = 5;
        o.p1 = 10;
        o.tessellate();
        return activeDocument().add(std::move(o))->id;
    }
    // The image is 4 wide and 2 high from the origin, with corners 0 to 3 at (0, 0), (4, 0), (4,
    // 2) and (0, 2). The scaling and turning checks are worked out from these.
    static int32_t addImage() {
        Plane f;
        f.origin = {0, 0, 0};
        return activeDocument().add(makeImageObject("a.png", f, 4, 2, 1, 0))->id;
    }
};

TEST_F(PointEditTest, ACircleAloneIsEditedInTheProperties) {
    Object c = newCurveObject({}, true, "Círculo", activeDocument().currentLayer);
    c.prim = PrimCircle;
    c.p0 = 5;
    c.tessellate();
    activeDocument().selection = {activeDocument().add(std::move(c))->id};
    // Calls activateTool directly, because with only a circle selected the tool gives up at once
    // and leaves no active tool behind.
    activateTool(findToolIndex("Editar puntos"));
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Los círculos, arcos, elipses, espirales y hélices se editan con sus valores en Propiedades.");
}

TEST_F(PointEditTest, TheConeApexMovedLeavesAPlainMeshAndSaysSo) {
    const int32_t cone = addCone();
    activeDocument().selection = {cone};
    Tool* t = start("Editar puntos");
    EXPECT_EQ(t->prompt(),
              "Haz clic en un punto (o arrástralo) para moverlo; con un rectángulo, varios  ·  Intro para terminar");
    // Seen from the top the apex is over the base centre: the one nearer
    // to the eye, the apex, is taken.
    clickAt({0, 0, 10});
    EXPECT_EQ(t->prompt(),
              "Nueva posición del vértice (el resto del sólido se queda donde está)  ·  Ctrl: en vertical");
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {0, 0, 10});
    point({3, 0, 12});
    const Object& o = object(cone);
    // With the apex off the axis the cone's own values no longer describe the shape, so the object
    // must drop them and live on as a mesh. The new top at z = 12 shows that the vertex did move.
    EXPECT_EQ(o.prim, PrimNone);
    EXPECT_TRUE(o.controlPoints.empty());
    EXPECT_NEAR(o.bounds.max.z, 12, 1e-9);
    // rfind with start 0 can match only at the beginning, so this tests the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(statusText().rfind("Vértice movido", 0), 0u);
    EXPECT_EQ(undoSteps(), 1u);
    // One move does not end the tool: further points can be edited until Enter.
    EXPECT_FALSE(t->finished);
    t->onEnter();
    EXPECT_TRUE(t->finished);
}

TEST_F(PointEditTest, ABulgePolylinePointMovedOffItsPlaneLandsOnIt) {
    Object b = newCurveObject({}, false, "Polilínea", activeDocument().currentLayer);
    b.prim = PrimBulgePolyline;
    b.controlPoints = std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    // One bulge per segment: the first is curved, the second, with 0, is straight. An open
    // polyline of three points therefore has two, and moving a point must keep that count.
    b.bulges = std::vector<double>{0.5, 0};
    b.tessellate();
    const int32_t id = activeDocument().add(std::move(b))->id;
    activeDocument().selection = {id};
    Tool* t = start("Editar puntos");
    clickAt({10, 10, 0});
    EXPECT_EQ(t->prompt(), "Nueva posición del punto  ·  Ctrl: en vertical");
    // The target is 7 above the polyline's plane. Only x and y are kept, since all its points have
    // to share one plane.
    point({12, 14, 7});
    expectNear(object(id).controlPoints[2], {12, 14, 0});
    expectNear(object(id).points.back(), {12, 14, 0});
    EXPECT_EQ(object(id).bulges.size(), 2u);
}

TEST_F(PointEditTest, ADimensionPointGoesToZeroHeightAndLeavesTheModel) {
    Object d = newCurveObject({}, false, "Cota", activeDocument().currentLayer);
    d.annot = AnnotDimension;
    d.controlPoints = std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {5, 5, 0}};
    // Three numbers per control point, in the order of the points. Moving point 1 must set only
    // the second triple to zero and leave the first, 1, 7, 2, as it was.
    d.extras.edit().dimAnchors = std::vector<int32_t>{1, 7, 2, 1, 7, 3, 0, 0, 0};
    const int32_t id = activeDocument().add(std::move(d))->id;
    Object moved = object(id);
    // Works on a copy of the object, so the document stays unchanged and no tool is involved.
    ASSERT_TRUE(movePoint(moved, 1, {12, 1, 4}));
    expectNear(moved.controlPoints[1], {12, 1, 0});
    EXPECT_EQ(moved.extras->dimAnchors.get(), (std::vector<int32_t>{1, 7, 2, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PointEditTest, AnImageCornerScalesAboutTheOppositeCornerAndTheHandleTurnsIt) {
    const int32_t id = addImage();
    // The four corners, then the centre as index 4 and the turning handle as index 5.
    ASSERT_EQ(editablePoints(object(id)).size(), 6u);
    // Each case below edits a fresh copy taken from the document, so the results do not build on
    // one another.
    Object img = object(id);
    // Corner 0 to twice its distance from corner 2 (4, 2).
    ASSERT_TRUE(editImagePoint(img, 0, {-4, -2, 0}));
    EXPECT_EQ(img.id, id);
    // Corner 2 stays put. The diagonal from it grows from (-4, -2) to (-8, -4), a factor of 2,
    // which also takes corner 1 from (4, 0) to (4, -2) and corner 3 from (0, 2) to (-4, 2).
    expectNear(img.controlPoints[0], {-4, -2, 0});
    expectNear(img.controlPoints[1], {4, -2, 0});
    expectNear(img.controlPoints[2], {4, 2, 0});
    expectNear(img.controlPoints[3], {-4, 2, 0});
    // Nothing for a corner dragged onto its opposite.
    Object same = object(id);
    // The factor would be 0 and the image would shrink to a point, so the edit is refused.
    EXPECT_FALSE(editImagePoint(same, 0, {4, 2, 0}));
    // The handle (2, 2.36) turned a quarter to the left about the centre (2, 1).
    Object turned = object(id);
    ASSERT_TRUE(editImagePoint(turned, 5, {0.64, 1, 0}));
    // Corner 0 lies at (-2, -1) from the centre. A quarter turn to the left makes that (1, -2),
    // and added to (2, 1) it gives (3, -1).
    expectNear(turned.controlPoints[0], {3, -1, 0});
    // The centre moves it.
    Object moved = object(id);
    ASSERT_TRUE(editImagePoint(moved, 4, {12, 11, 0}));
    // The centre goes from (2, 1) to (12, 11), so every corner shifts by (10, 10).
    expectNear(moved.controlPoints[0], {10, 10, 0});
    // A box around the whole image moves it whole.
    activeDocument().selection = {id};
    Tool* t = start("Editar puntos");
    t->onBox(viewRecords()[0], gfx::Rect{0, 0, 400, 300}, false, 1);
    EXPECT_EQ(statusText(), "6 puntos elegidos.");
    point({0, 0, 0});
    point({1, 1, 0});
    // All six points are chosen, yet the image must shift just once by (1, 1), not once for each
    // point.
    expectNear(object(id).controlPoints[0], {1, 1, 0});
    expectNear(object(id).controlPoints[2], {5, 3, 0});
}

TEST_F(PointEditTest, ARectangleAroundOnePointHoldsItAndAroundSeveralMovesThemTogether) {
    const int32_t id = addCurve({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, false);
    activeDocument().selection = {id};
    Tool* t = start("Editar puntos");
    ASSERT_TRUE(t->wantsBoxDrag());
    const View& v = viewRecords()[0];
    gfx::Vec2 a, b;
    // Screen y grows downwards, so the world's upper left corner gives the rectangle's origin and
    // the lower right one a positive width and height. The box encloses only (10, 10).
    ASSERT_TRUE(worldToScreen(v, {9, 11, 0}, a));
    ASSERT_TRUE(worldToScreen(v, {11, 9, 0}, b));
    t->onBox(v, gfx::Rect{a.x, a.y, b.x - a.x, b.y - a.y}, false, 1);
    // One point: held at once.
    EXPECT_TRUE(t->acceptsDragPoints());
    EXPECT_FALSE(t->wantsBoxDrag());
    // A point already held needs no base point: this one click is its new position.
    point({10, 12, 0});
    expectNear(object(id).points[2], {10, 12, 0});
    // A box around the two right-hand points, then base and destination.
    ASSERT_TRUE(worldToScreen(v, {9, 13, 0}, a));
    // The box spans x 9 to 11 and y -1 to 13, and so takes (10, 0) and (10, 12), the latter
    // already moved above.
    ASSERT_TRUE(worldToScreen(v, {11, -1, 0}, b));
    t->onBox(v, gfx::Rect{a.x, a.y, b.x - a.x, b.y - a.y}, false, 1);
    EXPECT_EQ(statusText(), "2 puntos elegidos.");
    EXPECT_EQ(t->prompt(), "2 puntos: punto base del desplazamiento  ·  Intro para soltarlos");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Destino (o @x,y,z)  ·  Ctrl: en vertical  ·  Intro para soltarlos");
    point({5, 0, 0});
    EXPECT_EQ(statusText(), "2 puntos movidos.");
    // Base and destination differ by (5, 0, 0), which is added to both chosen points; the unchosen
    // ones stay.
    expectNear(object(id).points[1], {15, 0, 0});
    expectNear(object(id).points[2], {15, 12, 0});
    expectNear(object(id).points[0], {0, 0, 0});
    // One step for the single move and one for the pair, however many points moved together.
    EXPECT_EQ(undoSteps(), 2u);
    // Enter drops chosen points and keeps the tool; a second one ends it.
    t->onBox(v, gfx::Rect{a.x, a.y, b.x - a.x, b.y - a.y}, false, 1);
    // The box before this one finds nothing, as its two points now stand at x = 15. That must not
    // keep this box over the whole pane from choosing all four.
    t->onBox(v, gfx::Rect{0, 0, 400, 300}, false, 1);
    EXPECT_EQ(statusText(), "4 puntos elegidos.");
    t->onEnter();
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(t->wantsBoxDrag());
    t->onEnter();
    EXPECT_TRUE(t->finished);
}

TEST_F(PointEditTest, AClickAwayFromEveryPointSaysWhereToClick) {
    const int32_t id = addCurve({{0, 0, 0}, {10, 0, 0}}, false);
    activeDocument().selection = {id};
    Tool* t = start("Editar puntos");
    // About 7 mm from either end, some 70 pixels, and so on no marked point.
    clickAt({5, 5, 0});
    EXPECT_EQ(statusText(), "Haz clic sobre uno de los puntos marcados.");
    EXPECT_FALSE(t->acceptsDragPoints());
}

TEST_F(PointEditTest, AGripToolReleasedInPlaceEndsWithoutChange) {
    const int32_t id = addCurve({{0, 0, 0}, {10, 0, 0}}, false);
    activeDocument().selection = {id};
    // Index 2 is one past the last of the two points, and the next line uses an id the document
    // does not hold. Both give no tool.
    EXPECT_EQ(newPointEditTool(id, 2), nullptr);
    EXPECT_EQ(newPointEditTool(id + 1, 0), nullptr);
    // Made for a given grip, the tool holds its point from the start and so takes a position at
    // once, with no click to choose it.
    setActiveTool(newPointEditTool(id, 1));
    Tool* t = activeTool();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->acceptsDragPoints());
    // The point is let go exactly where it was: the tool ends, but no undo step may remain for a
    // move of nothing.
    point({10, 0, 0});
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(undoSteps(), 0u);
    cancelTool();
    setActiveTool(newPointEditTool(id, 1));
    point({10, 5, 0});
    // A tool made for one grip ends after its single move, unlike the one started by name, which
    // waits for Enter.
    EXPECT_TRUE(activeTool()->finished);
    expectNear(object(id).points[1], {10, 5, 0});
}

// --- grips ---------------------------------------------------------------

class PointGripsTest : public PointEditTest {
protected:
    void SetUp() override {
        PointEditTest::SetUp();
        // The settings outlive a single test, so the switch is set before and after each one; a
        // test that turns it off cannot affect the next.
        shellSettings().showGrips = true;
    }
    void TearDown() override {
        shellSettings().showGrips = true;
        PointEditTest::TearDown();
    }
    static bool hitAt(Vec3 p, int32_t& id, int& index) {
        gfx::Vec2 s;
        // Uses EXPECT because ASSERT can return only from a function without a result.
        EXPECT_TRUE(worldToScreen(viewRecords()[0], p, s));
        return hitPointGrip(viewRecords()[0], s, id, index);
    }
};

TEST_F(PointGripsTest, WhichObjectsShowGrips) {
    Document& d = activeDocument();
    const auto box = d.add(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), "Caja",
                                         activeDocument().currentLayer));
    EXPECT_TRUE(hasPointGrips(d, *box));
    EXPECT_EQ(editablePoints(*box).size(), 8u);
    std::vector<Vec3> many;
    // Makes 401 points, one more than an object may have to show grips. Dropping the last one
    // below leaves 400, which is still allowed.
    for (int i = 0; i < 401; ++i) many.push_back({double(i), 0, 0});
    EXPECT_FALSE(hasPointGrips(d, *d.find(addCurve(many, false))));
    many.pop_back();
    EXPECT_TRUE(hasPointGrips(d, *d.find(addCurve(many, false))));
    Object c = newCurveObject({}, true, "Círculo", activeDocument().currentLayer);
    c.prim = PrimCircle;
    c.p0 = 5;
    c.tessellate();
    EXPECT_FALSE(hasPointGrips(d, *d.add(std::move(c))));
    EXPECT_TRUE(hasPointGrips(d, *d.find(addImage())));
    d.layers.push_back(Layer{});
    // The new layer has index 1, which the line is put on below. An object on a locked layer
    // cannot be edited by its points, so it shows no grips.
    d.layers.back().locked = true;
    Object locked = newCurveObject({{0, 0, 0}, {1, 0, 0}}, false, "Línea", activeDocument().currentLayer);
    locked.layer = 1;
    EXPECT_FALSE(hasPointGrips(d, *d.add(std::move(locked))));
}

TEST_F(PointGripsTest, TheGateAndTheNearerOfTwoGrips) {
    const int32_t id = addCurve({{0, 0, 0}, {0.5, 0, 0}, {10, 0, 0}}, false);
    activeDocument().selection = {id};
    int32_t hitId = 0;
    int index = -1;
    // 0.5 mm is 5 pixels: the cursor 1 pixel from the second grip takes it.
    ASSERT_TRUE(hitAt({0.4, 0, 0}, hitId, index));
    EXPECT_EQ(hitId, id);
    EXPECT_EQ(index, 1);
    // One pixel from the first grip and four from the second: both are near, and the nearer wins.
    // At (5, 0, 0) the closest grip is 45 pixels away, so nothing is hit.
    ASSERT_TRUE(hitAt({0.1, 0, 0}, hitId, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(hitAt({5, 0, 0}, hitId, index));

    shellSettings().showGrips = false;
    EXPECT_FALSE(hitAt({0, 0, 0}, hitId, index));
    shellSettings().showGrips = true;
    // Grips also give way while another tool is running, so that its clicks are not taken for a
    // drag.
    start("Mover");
    EXPECT_FALSE(hitAt({0, 0, 0}, hitId, index));
    cancelTool();
    std::vector<int32_t> ids;
    // With the first curve this makes 31 selected objects, too many for grips; erasing one id
    // leaves 30, and they return. The new curves start at y = 1, and the curve with the grip at
    // the origin stays selected.
    for (int i = 0; i < 30; ++i) ids.push_back(addCurve({{0, double(i + 1), 0}, {1, double(i + 1), 0}}, false));
    ids.push_back(id);
    activeDocument().selection = ids;
    EXPECT_FALSE(hitAt({0, 0, 0}, hitId, index));
    ids.erase(ids.begin());
    activeDocument().selection = ids;
    EXPECT_TRUE(hitAt({0, 0, 0}, hitId, index));
}

// The rectangles the drawing filled, in order, whether one by one or many
// in one call: x, y, width and height of each.
std::vector<std::array<double, 4>> filledRects(const gfx::Recorder& rec) {
    std::vector<std::array<double, 4>> out;
    for (const gfx::RecordedCall& f : rec.calls) {
        if (f.depth != 0 || (f.name != "fillRect" && f.name != "fillRects")) continue;
        // A fillRect call is one rectangle, so the step covers all its numbers. A fillRects call
        // holds eight numbers for each rectangle, the first four being x, y, width and height: 16
        // numbers give the starts 0 and 8.
        const size_t step = f.name == "fillRect" ? f.args.size() : 8;
        for (size_t i = 0; i + 4 <= f.args.size(); i += step)
            out.push_back({f.args[i], f.args[i + 1], f.args[i + 2], f.args[i + 3]});
    }
    return out;
}

TEST_F(PointGripsTest, GripsAreSquaresOnePerSpotAndTheHoveredOneIsLargerWithATooltip) {
    const auto box = activeDocument().add(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), "Caja",
                                                        activeDocument().currentLayer));
    activeDocument().selection = {box->id};
    gfx::Recorder& rec = gfx::useRecordingBackend(400, 300);
    // The pointer 2 pixels from the corner (10, 10): over it.
    gfx::Vec2 corner;
    ASSERT_TRUE(worldToScreen(viewRecords()[0], {10, 10, 10}, corner));
    frameInput().mouseX = corner.x + 2;
    frameInput().mouseY = corner.y;
    frameInput().tooltip.clear();
    pointGrips(viewRecords()[0]);
    // Seen from the top the eight corners stand on four spots, two on each:
    // one square per spot, the hovered grip larger on its own.
    std::map<double, int> widths;
    for (const std::array<double, 4>& f : filledRects(rec)) ++widths[f[2]];
    // Each of the four spots has a square 8 wide with an inset 6 wide, and the hovered grip adds
    // one 10 wide. Drawing all eight corners would give counts of 8 instead of 4.
    EXPECT_EQ(widths, (std::map<double, int>{{6, 4}, {8, 4}, {10, 1}}));
    EXPECT_EQ(frameInput().tooltip, "Arrastra para mover el punto  ·  clic y escribe para dar la nueva posición");
    gfx::resetRecording();
    frameInput().tooltip.clear();
}

// The centres of the grips' squares drawn in the top view (the pointer
// away), sorted, and whether every square came with its white inset.
std::vector<gfx::Vec2> drawnGripCentres() {
    gfx::Recorder& rec = gfx::useRecordingBackend(400, 300);
    // Far outside the pane, so no grip is hovered and no larger square mixes with the ones
    // counted.
    frameInput().mouseX = -1000;
    frameInput().mouseY = -1000;
    pointGrips(viewRecords()[0]);
    std::vector<gfx::Vec2> centres;
    size_t insets = 0;
    for (const std::array<double, 4>& f : filledRects(rec)) {
        if (f[2] == 6) ++insets;
        // Half the width of 8 leads from the top left corner to the centre: a square at (196, 146)
        // stands for a grip at (200, 150).
        if (f[2] == 8) centres.push_back({float(f[0] + 4), float(f[1] + 4)});
    }
    EXPECT_EQ(insets, centres.size());
    gfx::resetRecording();
    // Sorted by x and then y, so the comparison does not depend on the order of drawing.
    // expectCentres sorts its expected list the same way.
    std::sort(centres.begin(), centres.end(), [](gfx::Vec2 a, gfx::Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return centres;
}

void expectCentres(const std::vector<gfx::Vec2>& got, std::vector<gfx::Vec2> want) {
    std::sort(want.begin(), want.end(), [](gfx::Vec2 a, gfx::Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // Stops here when the counts differ, because the loop below indexes both lists by the length
    // of the first.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << i;
    }
}

// Grips drawn frame after frame stand where the camera, the objects and the
// selection of that frame put them: x at 200 + 10 (x - target x), y at
// 150 - 10 (y - target y) in the 400 × 300 top view at 10 pixels a
// millimetre.
TEST_F(PointGripsTest, SquaresFollowTheCameraTheObjectsAndTheSelection) {
    const int32_t a = addCurve({{10, 5, 0}, {12, 5, 0}, {12, 8, 0}}, false);
    const int32_t b = addCurve({{0, 0, 0}, {1, 1, 0}}, false);
    Document& d = activeDocument();
    d.selection = {a};
    expectCentres(drawnGripCentres(), {{200, 150}, {220, 150}, {220, 120}});
    // The same frame once more with nothing changed: a repeated drawing must neither lose nor
    // double a grip.
    expectCentres(drawnGripCentres(), {{200, 150}, {220, 150}, {220, 120}});

    // Panned 2 mm along x: every grip 20 pixels to the left, and hit there.
    View& v = viewRecords()[0];
    v.target = {12, 5, 0};
    setupView(v, Box3{});
    expectCentres(drawnGripCentres(), {{180, 150}, {200, 150}, {200, 120}});
    int32_t id = 0;
    int index = -1;
    ASSERT_TRUE(hitPointGrip(v, {201, 121}, id, index));
    EXPECT_EQ(id, a);
    EXPECT_EQ(index, 2);
    // The cursor is where this grip stood before the pan, so a hit here would come from outdated
    // positions.
    EXPECT_FALSE(hitPointGrip(v, {221, 121}, id, index));

    // Zoomed to 20 pixels a millimetre, then the pane moved by (100, 50).
    v.scale = 20;
    setupView(v, Box3{});
    // With the target at (12, 5), the point (10, 5) goes to x = 200 + 20·(10 - 12) = 160, and (12,
    // 8) to y = 150 - 20·(8 - 5) = 90.
    expectCentres(drawnGripCentres(), {{160, 150}, {200, 150}, {200, 90}});
    v.pane = {100, 50, 400, 300};
    setupView(v, Box3{});
    // The pane's origin is simply added: (160, 150) becomes (260, 200).
    expectCentres(drawnGripCentres(), {{260, 200}, {300, 200}, {300, 140}});
    v.pane = {0, 0, 400, 300};
    v.scale = 10;
    setupView(v, Box3{});

    // The object edited: its last point moved to (13, 6).
    Object moved = *d.find(a);
    moved.points[2] = {13, 6, 0};
    // Replacing under the same id keeps the selection valid, so the next drawing has to pick up
    // the new point: x = 200 + 10·(13 - 12) = 210 and y = 150 - 10·(6 - 5) = 140.
    d.replace(a, std::move(moved));
    expectCentres(drawnGripCentres(), {{180, 150}, {200, 150}, {210, 140}});

    // A second object selected, then the first alone again.
    d.selection = {a, b};
    // The second curve's ends (0, 0) and (1, 1) fall at (80, 200) and (90, 190), next to the three
    // grips of the first.
    expectCentres(drawnGripCentres(), {{180, 150}, {200, 150}, {210, 140}, {80, 200}, {90, 190}});
    d.selection = {b};
    expectCentres(drawnGripCentres(), {{80, 200}, {90, 190}});

    // Its layer locked: no grips, nothing hit.
    d.layers[0].locked = true;
    expectCentres(drawnGripCentres(), {});
    EXPECT_FALSE(hitPointGrip(v, {80, 200}, id, index));
    d.layers[0].locked = false;
    expectCentres(drawnGripCentres(), {{80, 200}, {90, 190}});
}

}  // namespace
