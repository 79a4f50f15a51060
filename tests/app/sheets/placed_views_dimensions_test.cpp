// The drawing of a part as a user makes it, through the tools: the three
// views of an 80 × 40 × 65 mm box put on the sheet at 1:1, dimensions drawn
// with "Cota" on the corners of the elevation, the window's scale changed
// to 1:2 from its scale menu, then the box made 10 mm longer and the views
// brought up to it with F5: the dimensions read the model's lengths at
// every scale, and the frames and the dimensions follow the model.

#include "sheet_tools_fixtures.h"
#include "model/primitives.h"
#include "sheets/placed_windows.h"
#include "app/sheets/dimension_anchors_shell.h"
#include "app/sheets/sheet_views_command.h"
#include "app/sheets/view_placement.h"
#include "tools/common/transform_objects.h"
#include "tools/tool_sets.h"
#include "workspace/tool_registry.h"

namespace {

class PlacedViewsDimensions : public SheetToolsTest {
protected:
    void SetUp() override {
        SheetToolsTest::SetUp();
        registerToolSets();
        boxId = modelDocument().add(sheetTestBox({0, 0, 0}, {80, 40, 65}))->id;
        placeModelViews(-1, false, 0);
        const std::vector<std::shared_ptr<const Object>> w = windows();
        if (w.size() == 3) elevation = w[0]->id, plan = w[1]->id, profile = w[2]->id;
    }
    void TearDown() override {
        cancelTool();
        SheetToolsTest::TearDown();
    }
    // "Cota" with two points and the line's place, as clicks.
    static int32_t dimension(Vec3 a, Vec3 b, Vec3 line) {
        activateTool(findToolIndex("Cota"));
        for (const Vec3 p : {a, b, line}) sendPointToTool(p, Plane{});
        cancelTool();
        return activeDocument().objects.back()->id;
    }
    static std::string text(int32_t id) { return activeDocument().find(id)->text.get(); }
    static Box3 frame(int32_t id) { return activeDocument().find(id)->bounds; }
    static void expectFrame(int32_t id, double x, double y, double width, double height) {
        const Box3 b = frame(id);
        EXPECT_NEAR(b.min.x, x, 1e-9) << id;
        EXPECT_NEAR(b.min.y, y, 1e-9) << id;
        EXPECT_NEAR(b.max.x - b.min.x, width, 1e-9) << id;
        EXPECT_NEAR(b.max.y - b.min.y, height, 1e-9) << id;
    }
    static void expectAt(int32_t id, size_t i, Vec3 p) {
        const Vec3 q = activeDocument().find(id)->controlPoints[i];
        EXPECT_NEAR(q.x, p.x, 1e-9) << id << " " << i;
        EXPECT_NEAR(q.y, p.y, 1e-9) << id << " " << i;
    }
    int32_t boxId = 0, elevation = 0, plan = 0, profile = 0;
};

TEST_F(PlacedViewsDimensions, DimensionsReadTheModelAtEveryScaleAndFollowTheViewsUpdate) {
    ASSERT_NE(profile, 0);
    ASSERT_EQ(activeDocument().find(elevation)->extras->vp->scale, 1);
    // At 1:1 the elevation is 92 × 77 with its top 15 mm under the A3's top
    // edge, centred on the box's middle (40, 20, 32.5): its bottom corners
    // are at (26, 211) and (106, 211), its top right corner at (106, 276).
    expectFrame(elevation, 20, 205, 92, 77);
    const int32_t base = dimension({26, 211, 0}, {106, 211, 0}, {66, 200, 0});
    const int32_t height = dimension({106, 211, 0}, {106, 276, 0}, {116, 243.5, 0});
    EXPECT_EQ(text(base), "80");
    EXPECT_EQ(text(height), "65");

    // 1:2 from the window's scale menu; the frame loop's step follows.
    editViewportData(elevation, [](VpData& d) { d.scale = 0.5; });
    resyncSheetDimensionsWhenChanged();
    expectAt(base, 0, {46, 227.25, 0});
    expectAt(base, 1, {86, 227.25, 0});
    EXPECT_EQ(text(base), "80");
    EXPECT_EQ(text(height), "65");
    // Back to 1:1 they read the same.
    editViewportData(elevation, [](VpData& d) { d.scale = 1; });
    resyncSheetDimensionsWhenChanged();
    EXPECT_EQ(text(base), "80");
    expectAt(base, 1, {106, 211, 0});
    editViewportData(elevation, [](VpData& d) { d.scale = 0.5; });
    resyncSheetDimensionsWhenChanged();

    // The box 10 mm longer, then F5: the elevation is framed again at 1:2
    // (57 × 44.5, its top left corner kept), the plan keeps its 28 mm under
    // it and the profile its 14 mm beside it at 1:1.
    Object longer = sheetTestBox({0, 0, 0}, {90, 40, 65});
    modelDocument().replace(boxId, std::move(longer));
    updateSheetViews();
    EXPECT_EQ(statusText(), "Vistas actualizadas con el modelo; 2 cotas se han puesto al d\u00eda.");
    expectFrame(elevation, 20, 237.5, 57, 44.5);
    expectFrame(plan, 20, 209.5 - 52, 102, 52);
    expectFrame(profile, 91, 282 - 77, 52, 77);
    // The elevation's middle is now (48.5, 259.75), showing (45, 20, 32.5).
    expectAt(base, 0, {26, 243.5, 0});
    expectAt(base, 1, {71, 243.5, 0});
    expectAt(height, 1, {71, 276, 0});
    EXPECT_EQ(text(base), "90");
    EXPECT_EQ(text(height), "65");
    EXPECT_FALSE(activeSpace().undoStack.empty());

    // Nothing more to do the second time.
    updateSheetViews();
    EXPECT_EQ(statusText(), "Vistas actualizadas con el modelo.");
    expectFrame(elevation, 20, 237.5, 57, 44.5);
}

// A centre line drawn with "Línea de eje" on the elevation stays on the
// part's feature when the box grows to the left and F5 frames the view
// again: the box's old middle (x = 40) moves 20 mm to the right on paper.
TEST_F(PlacedViewsDimensions, ACentreLineFollowsTheViewFramedAgain) {
    ASSERT_NE(profile, 0);
    // At 1:1 the elevation (20, 205)–(112, 282) shows the box's middle
    // (40, 20, 32.5) at (66, 243.5); the axis runs past its ends by 4 mm.
    activateTool(findToolIndex("L\u00ednea de eje"));
    for (const Vec3 p : {Vec3{66, 210, 0}, Vec3{66, 277, 0}}) sendPointToTool(p, Plane{});
    cancelTool();
    const std::shared_ptr<const Object> axis = activeDocument().objects.back();
    ASSERT_EQ(axis->kind, ObjectKind::AxisLine);
    // A line of the sheet beside the window stays where it is.
    const int32_t other = activeDocument().add(newCurveObject({{300, 10, 0}, {300, 50, 0}}, false, ObjectKind::AxisLine, 0))->id;

    modelDocument().replace(boxId, sheetTestBox({-20, 0, 0}, {80, 40, 65}));
    updateSheetViews();
    // The frame keeps its top left corner and is 112 wide; its middle (76,
    // 243.5) shows (30, 20, 32.5), so x = 40 is at 86.
    expectFrame(elevation, 20, 205, 112, 77);
    const std::vector<Vec3>& points = activeDocument().find(axis->id)->points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].x, 86, 1e-9);
    EXPECT_NEAR(points[0].y, 206, 1e-9);
    EXPECT_NEAR(points[1].x, 86, 1e-9);
    EXPECT_NEAR(points[1].y, 281, 1e-9);
    EXPECT_NEAR(activeDocument().find(other)->points[0].x, 300, 1e-9);
}

TEST_F(PlacedViewsDimensions, AWindowDrawnByHandKeepsItsFrame) {
    ASSERT_NE(profile, 0);
    const int32_t own = addViewportWindow(newVpData(0), 60, 50, Vec3{300, 40, 0});
    const int32_t placed = activeDocument().find(elevation)->extras->vp->placement;
    EXPECT_GT(placed, 0);
    EXPECT_EQ(activeDocument().find(plan)->extras->vp->placement, placed);
    EXPECT_EQ(activeDocument().find(own)->extras->vp->placement, 0);
    modelDocument().replace(boxId, sheetTestBox({0, 0, 0}, {80, 40, 165}));
    updateSheetViews();
    expectFrame(own, 300, 40, 60, 50);
    expectFrame(elevation, 20, 282 - 177, 92, 177);
    // A view placed later is a placing of its own.
    placeModelViews(0, false, 1);
    EXPECT_EQ(windows().back()->extras->vp->placement, placed + 1);
}

TEST_F(PlacedViewsDimensions, AQuickDimensionOnALineOfAViewReadsTheModelsLength) {
    ASSERT_NE(profile, 0);
    // "Acotación rápida" with one click beside a line of a view.
    auto quick = [](Vec3 click) {
        const size_t before = activeDocument().objects.size();
        activateTool(findToolIndex("Acotación rápida"));
        sendPointToTool(click, Plane{});
        cancelTool();
        return activeDocument().objects.size() > before ? activeDocument().objects.back()->id : 0;
    };
    // At 1:1 the elevation's bottom edge runs from (26, 211) to (106, 211):
    // a click 1 mm under it measures it 8 mm under it.
    const int32_t base = quick({66, 210, 0});
    ASSERT_NE(base, 0) << statusText();
    EXPECT_EQ(text(base), "80");
    expectAt(base, 0, {26, 211, 0});
    expectAt(base, 1, {106, 211, 0});
    EXPECT_NEAR(activeDocument().find(base)->controlPoints[2].y, 203, 1e-9);
    // At 1:2 its bottom edge runs from (46, 227.25) to (86, 227.25): the
    // dimension still reads the model's 80; the right edge, 65.
    editViewportData(elevation, [](VpData& d) { d.scale = 0.5; });
    resyncSheetDimensionsWhenChanged();
    const int32_t half = quick({60, 227.75, 0});
    ASSERT_NE(half, 0) << statusText();
    EXPECT_EQ(text(half), "80");
    const int32_t side = quick({86.5, 240, 0});
    ASSERT_NE(side, 0) << statusText();
    EXPECT_EQ(text(side), "65");
    // Inside the view, away from every line: nothing.
    EXPECT_EQ(quick({66, 245, 0}), 0);
    EXPECT_EQ(statusText(), "Haz clic sobre un tramo recto de una curva.");
}

// A hole drilled through the part with "Diferencia" leaves its dimensions
// on it: the box's length dimensioned on the elevation at 1:1, a cylinder
// of radius 8 through its middle subtracted in the model, F5: the length
// still reads 80 and names the drilled part. Its end face then moved 10 mm
// out, the vertices keeping their numbers as push and pull keeps them, and
// F5 again: the elevation (102 wide now, its top left corner kept) shows
// the part's middle (45, 20, 32.5) at (71, 243.5), so the length runs from
// (26, 211) to (116, 211) and reads 90.
TEST_F(PlacedViewsDimensions, ALengthDimensionStaysOnThePartAfterAHoleIsCutWithADifference) {
    ASSERT_NE(profile, 0);
    const int32_t base = dimension({26, 211, 0}, {106, 211, 0}, {66, 200, 0});
    ASSERT_EQ(text(base), "80");

    switchSpace(false);
    const int32_t cutter =
        activeDocument().add(newMeshObject(cylinderMesh(Plane{}, {40, 20, -5}, 8, 75), "Cilindro", 0))->id;
    activeDocument().selection = {boxId};
    activateTool(findToolIndex("Diferencia"));
    ASSERT_NE(activeTool(), nullptr);
    activeDocument().selection = {cutter};
    activeTool()->onEnter();
    ASSERT_EQ(statusText(), "Diferencia booleana realizada.");
    switchSpace(true);
    updateSheetViews();
    EXPECT_EQ(text(base), "80");
    const std::vector<int32_t>& anchors = activeDocument().find(base)->extras->dimAnchors;
    ASSERT_EQ(anchors.size(), 9u);
    EXPECT_EQ(anchors[1], boxId);
    EXPECT_EQ(anchors[4], boxId);

    ASSERT_NE(modelDocument().find(boxId), nullptr);
    Object longer = *modelDocument().find(boxId);
    for (Vec3& v : longer.mesh.edit().vertices)
        if (v.x == 80) v.x = 90;
    modelDocument().replace(boxId, std::move(longer));
    updateSheetViews();
    expectFrame(elevation, 20, 205, 102, 77);
    expectAt(base, 0, {26, 211, 0});
    expectAt(base, 1, {116, 211, 0});
    EXPECT_EQ(text(base), "90");
}

// A centre line follows its window's scale changed from the window's panel,
// as the window's dimensions do: at 1:1 the elevation's middle (66, 243.5)
// shows (40, 20, 32.5); a vertical axis at x = 46 (the model's x = 20)
// clicked from 210 to 277 runs 4 mm past them, from 206 to 281. At 1:2 the
// frame stays, so x = 20 is at 66 − 20 / 2 = 56 and the ends at
// 243.5 − 37.5 / 2 = 224.75 and 243.5 + 37.5 / 2 = 262.25; back at 1:1
// it is where it was drawn.
TEST_F(PlacedViewsDimensions, ACentreLineFollowsTheWindowsScaleChangedFromItsPanel) {
    ASSERT_NE(profile, 0);
    activateTool(findToolIndex("L\u00ednea de eje"));
    for (const Vec3 p : {Vec3{46, 210, 0}, Vec3{46, 277, 0}}) sendPointToTool(p, Plane{});
    cancelTool();
    const std::shared_ptr<const Object> axis = activeDocument().objects.back();
    ASSERT_EQ(axis->kind, ObjectKind::AxisLine);
    const std::vector<Vec3> drawn = axis->points;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(std::min(drawn[0].y, drawn[1].y), 206, 1e-9);
    EXPECT_NEAR(std::max(drawn[0].y, drawn[1].y), 281, 1e-9);
    const int32_t base = dimension({26, 211, 0}, {106, 211, 0}, {66, 200, 0});

    editViewportData(elevation, [](VpData& d) { d.scale = 0.5; });
    resyncSheetDimensionsWhenChanged();
    expectAt(base, 0, {46, 227.25, 0});
    const std::vector<Vec3>& half = activeDocument().find(axis->id)->points;
    ASSERT_EQ(half.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(half[i].x, 56, 1e-9) << i;
        EXPECT_NEAR(half[i].y, drawn[i].y < 243.5 ? 224.75 : 262.25, 1e-9) << i;
    }
    // One undo brings the scale and the line back together.
    undo();
    resyncSheetDimensionsWhenChanged();
    EXPECT_EQ(activeDocument().find(elevation)->extras->vp->scale, 1);
    EXPECT_NEAR(activeDocument().find(axis->id)->points[0].x, 46, 1e-9);
    editViewportData(elevation, [](VpData& d) { d.scale = 0.5; });
    editViewportData(elevation, [](VpData& d) { d.scale = 1; });
    const std::vector<Vec3>& back = activeDocument().find(axis->id)->points;
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(back[i].x, drawn[i].x, 1e-9) << i;
        EXPECT_NEAR(back[i].y, drawn[i].y, 1e-9) << i;
    }
}

// A window moved alone takes its drawing along: its dimensions follow, and
// so do the centre lines on it; a centre line moved with it moves once.
// The elevation moved by (10, −5): the base's corners go from (26, 211)
// and (106, 211) to (36, 206) and (116, 206), an axis at x = 46 (206 to
// 281) to x = 56 (201 to 276); an axis moved with the window (x = 86)
// lands at x = 96, not further.
TEST_F(PlacedViewsDimensions, CentreLinesGoWithAWindowMovedAloneAsItsDimensionsDo) {
    ASSERT_NE(profile, 0);
    auto axisAt = [](double x) {
        activateTool(findToolIndex("L\u00ednea de eje"));
        for (const Vec3 p : {Vec3{x, 210, 0}, Vec3{x, 277, 0}}) sendPointToTool(p, Plane{});
        cancelTool();
        return activeDocument().objects.back()->id;
    };
    const int32_t alone = axisAt(46), along = axisAt(86);
    const int32_t base = dimension({26, 211, 0}, {106, 211, 0}, {66, 200, 0});
    transformObjects({activeDocument().find(elevation), activeDocument().find(along)}, translationMatrix({10, -5, 0}),
                     false);
    resyncSheetDimensionsWhenChanged();
    expectAt(base, 0, {36, 206, 0});
    expectAt(base, 1, {116, 206, 0});
    for (const auto& [id, x] : {std::pair{alone, 56.0}, std::pair{along, 96.0}}) {
        const std::vector<Vec3>& points = activeDocument().find(id)->points;
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NEAR(points[0].x, x, 1e-9) << id;
        EXPECT_NEAR(points[1].x, x, 1e-9) << id;
        EXPECT_NEAR(std::min(points[0].y, points[1].y), 201, 1e-9) << id;
        EXPECT_NEAR(std::max(points[0].y, points[1].y), 276, 1e-9) << id;
    }
    EXPECT_EQ(text(base), "80");
}

}  // namespace
