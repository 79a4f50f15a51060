#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "files/obj/obj_import.h"
#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_writer.h"
#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "sheet_fixtures.h"
#include "sheets/dimension_anchors.h"
#include "sheets/viewport_window_data.h"
#include "sheets/window_circle_dims.h"

namespace {

// A 1000 × 500 × 300 box in the model and a 1:50 plan window of 100 × 80 at
// (20, 202) looking at (500, 250): model (x, y) lands on the sheet at
// (70 + (x − 500)·0.02, 242 + (y − 250)·0.02), so the box's front corners
// (0, 0) and (1000, 0) land on (60, 237) and (80, 237).
class DimensionAnchors : public ::testing::Test {
protected:
    void SetUp() override {
        boxId = model.add(fixtures::boxObject({0, 0, 0}, {1000, 500, 300}))->id;
        sheets.holdsSheets = true;
        VpData plan;
        plan.scale = 0.02;
        plan.target = {500, 250, 0};
        const Vec3 corner{20, 202, 0};
        windowId = addViewportWindow(sheets, plan, 100, 80, &corner);
    }
    // A horizontal dimension between two sheet points, its line 7 below.
    static Object dimension(Vec3 a, Vec3 b) {
        Object d;
        d.name = "Cota";
        d.annot = AnnotDimension;
        d.p0 = 0;
        d.controlPoints = {a, b, {(a.x + b.x) / 2, a.y - 7, 0}};
        return d;
    }
    int32_t addAnchored(Vec3 a, Vec3 b) {
        Object d = dimension(a, b);
        computeDimensionAnchors(d, sheets, model);
        return sheets.add(std::move(d))->id;
    }
    Document model, sheets;
    int32_t boxId = 0, windowId = 0;
};

TEST_F(DimensionAnchors, TwoBoxCornersInAPlanWindowGetTwoWindowAnchors) {
    const int32_t id = addAnchored({60, 237, 0}, {80, 237, 0});
    const auto d = sheets.find(id);
    EXPECT_EQ(d->extras->dimAnchors, (std::vector<int32_t>{-windowId, boxId, 0, -windowId, boxId, 1, 0, 0, 0}));
    // The model's unit factor × 0.02 ÷ the drawing scale: the text shows model mm.
    EXPECT_DOUBLE_EQ(d->p2, 0.02);
    EXPECT_EQ(d->text, "1000");
}

TEST_F(DimensionAnchors, StretchingTheModelMovesTheAnchoredPoints) {
    const int32_t id = addAnchored({60, 237, 0}, {80, 237, 0});
    Object longer = fixtures::boxObject({0, 0, 0}, {2000, 500, 300});
    model.replace(boxId, longer);
    EXPECT_EQ(resyncSheetDimensions(sheets, model), 1);
    const auto d = sheets.find(id);
    EXPECT_NEAR(d->controlPoints[0].x, 60, 1e-9);
    EXPECT_NEAR(d->controlPoints[1].x, 100, 1e-9);
    // The line position moves by half of the summed displacement (20).
    EXPECT_NEAR(d->controlPoints[2].x, 80, 1e-9);
    EXPECT_NEAR(d->controlPoints[2].y, 230, 1e-9);
    EXPECT_EQ(d->text, "2000");
    // Nothing more to do the second time.
    EXPECT_EQ(resyncSheetDimensions(sheets, model), 0);
    // Panning the window moves the dimension with it.
    Object panned = *sheets.find(windowId);
    panned.extras.edit().vp.edit().target.x += 100;
    sheets.replace(windowId, panned);
    EXPECT_EQ(resyncSheetDimensions(sheets, model), 1);
    EXPECT_NEAR(sheets.find(id)->controlPoints[0].x, 58, 1e-9);
}

TEST_F(DimensionAnchors, ANewWindowScaleKeepsTheDimensionReadingModelLengths) {
    // The 1000 mm front edge, seen at 1:50, then at 1:100, 1:20 and 1:1: it
    // always reads 1000 while its paper length is 1000 × the scale.
    const int32_t id = addAnchored({60, 237, 0}, {80, 237, 0});
    for (const double scale : {0.01, 0.05, 1.0}) {
        Object w = *sheets.find(windowId);
        w.extras.edit().vp.edit().scale = scale;
        sheets.replace(windowId, w);
        EXPECT_EQ(resyncSheetDimensions(sheets, model), 1) << scale;
        const auto d = sheets.find(id);
        EXPECT_NEAR(d->controlPoints[1].x - d->controlPoints[0].x, 1000 * scale, 1e-9) << scale;
        EXPECT_DOUBLE_EQ(d->p2, scale);
        EXPECT_EQ(d->text, "1000") << scale;
    }
    // On a sheet drawn at 1:2 (sheet units are 2 paper mm) it still reads 1000.
    sheets.page.scale = 0.5;
    EXPECT_EQ(resyncSheetDimensions(sheets, model), 1);
    EXPECT_EQ(sheets.find(id)->text, "1000");
}

TEST_F(DimensionAnchors, PointsAwayFromTheModelOrInAxonometryStayPlain) {
    // Empty paper inside the window: no vertex there.
    const int32_t plain = addAnchored({65, 250, 0}, {75, 250, 0});
    EXPECT_TRUE(sheets.find(plain)->extras->dimAnchors.empty());
    EXPECT_EQ(sheets.find(plain)->p2, 0);
    // Outside every frame.
    EXPECT_TRUE(sheets.find(addAnchored({300, 100, 0}, {320, 100, 0}))->extras->dimAnchors.empty());
    // The same corners seen through an axonometric window only.
    Object axo = *sheets.find(windowId);
    axo.extras.edit().vp.edit().kind = 7;
    sheets.replace(windowId, axo);
    EXPECT_TRUE(sheets.find(addAnchored({60, 237, 0}, {80, 237, 0}))->extras->dimAnchors.empty());
}

// Two round holes' rims (48-gons of radius 100 on the box's top, centres
// (300, 250) and (700, 250)) seen end-on in the plan window: their centres
// land on (66, 242) and (74, 242), on no model vertex.
class WindowPointAnchors : public DimensionAnchors {
protected:
    void SetUp() override {
        DimensionAnchors::SetUp();
        for (double cx : {300.0, 700.0}) {
            std::vector<Vec3> rim;
            for (int k = 0; k < 48; ++k) {
                const double a = 2 * std::numbers::pi * k / 48;
                rim.push_back({cx + 100 * std::cos(a), 250 + 100 * std::sin(a), 300});
            }
            model.add(fixtures::curveObject(rim, true));
        }
    }
};

TEST_F(WindowPointAnchors, PointsOfTheDrawingOnNoVertexMeasureTheModel) {
    // {first point, second point, model length, anchors of the first point}:
    // between the holes' centres (the bolt circle's 400), and from the front
    // edge's middle (500, 0) to its corner (1000, 0).
    struct Case {
        Vec3 a, b;
        const char* text;
        bool secondOnVertex;
    };
    for (const Case& c : {Case{{66, 242, 0}, {74, 242, 0}, "400", false}, Case{{70, 237, 0}, {80, 237, 0}, "500", true}}) {
        const int32_t id = addAnchored(c.a, c.b);
        const auto d = sheets.find(id);
        ASSERT_EQ(d->extras->dimAnchors.size(), 9u) << c.text;
        const std::vector<int32_t> first(d->extras->dimAnchors->begin(), d->extras->dimAnchors->begin() + 3);
        EXPECT_EQ(first, (std::vector<int32_t>{-windowId, -1, -1})) << c.text;
        EXPECT_EQ(d->extras->dimAnchors[3], -windowId) << c.text;
        EXPECT_EQ(d->extras->dimAnchors[4] == boxId, c.secondOnVertex) << c.text;
        EXPECT_DOUBLE_EQ(d->p2, 0.02) << c.text;
        EXPECT_EQ(d->text, c.text);
    }
}

TEST_F(WindowPointAnchors, TheCentresKeepTheirPlacesInTheViewAsTheWindowChanges) {
    const int32_t id = addAnchored({66, 242, 0}, {74, 242, 0});
    // At 1:100 the centres stand 4 mm apart about the frame's centre (70, 242)
    // and the dimension still reads 400.
    Object w = *sheets.find(windowId);
    w.extras.edit().vp.edit().scale = 0.01;
    sheets.replace(windowId, w);
    EXPECT_EQ(resyncSheetDimensions(sheets, model), 1);
    auto d = sheets.find(id);
    EXPECT_NEAR(d->controlPoints[0].x, 68, 1e-9);
    EXPECT_NEAR(d->controlPoints[1].x, 72, 1e-9);
    EXPECT_NEAR(d->controlPoints[2].y, 235, 1e-9);
    EXPECT_DOUBLE_EQ(d->p2, 0.01);
    EXPECT_EQ(d->text, "400");
    EXPECT_EQ(resyncSheetDimensions(sheets, model), 0);
    // The frame moved 10 right and 5 down (the view with it) and back at
    // 1:50: the points go along, the line's place too.
    const Object before = *sheets.find(windowId);
    Object after = before;
    for (Vec3& p : after.points) p += Vec3{10, -5, 0};
    after.extras.edit().vp.edit().scale = 0.02;
    EXPECT_EQ(carryWindowCircleDimensions(sheets, before, after), 1);
    sheets.replace(windowId, after);
    d = sheets.find(id);
    EXPECT_NEAR(d->controlPoints[0].x, 76, 1e-9);
    EXPECT_NEAR(d->controlPoints[1].x, 84, 1e-9);
    EXPECT_NEAR(d->controlPoints[0].y, 237, 1e-9);
    EXPECT_NEAR(d->controlPoints[2].y, 237 - 14, 1e-9);
    EXPECT_DOUBLE_EQ(d->p2, 0.02);
    EXPECT_EQ(d->text, "400");
    EXPECT_EQ(resyncSheetDimensions(sheets, model), 0);
}

// The whole model moved 500 to the right and the view update centred the
// window on it again: a dimension from the box's front left corner to the
// first hole's centre shows where it showed and still reads 300. (The
// centre was carried to its old place in the model, 10 left of the hole,
// and the dimension read 200.)
TEST_F(WindowPointAnchors, ACentreFollowsThePartWhenTheWholeModelMovedAndTheViewFollowed) {
    Object d = dimension({60, 237, 0}, {66, 242, 0});
    computeDimensionAnchors(d, sheets, model);
    ASSERT_EQ(d.extras->dimAnchors->size(), 9u);
    EXPECT_EQ(d.extras->dimAnchors[1], boxId);
    EXPECT_EQ(d.extras->dimAnchors[4], -1);
    const int32_t id = sheets.add(std::move(d))->id;
    ASSERT_EQ(sheets.find(id)->text, "300");

    for (const std::shared_ptr<const Object>& o : std::vector<std::shared_ptr<const Object>>(model.objects))
        model.replace(o->id, transformedObject(*o, translationMatrix({500, 0, 0})));
    // The sheet shown again: the corner goes with the box, the centre stays.
    resyncSheetDimensions(sheets, model);
    const Object before = *sheets.find(windowId);
    Object after = before;
    after.extras.edit().vp.edit().target.x += 500;
    carryWindowCircleDimensions(sheets, before, after, &model);
    sheets.replace(windowId, after);
    resyncSheetDimensions(sheets, model);
    const auto moved = sheets.find(id);
    EXPECT_NEAR(moved->controlPoints[0].x, 60, 1e-9);
    EXPECT_NEAR(moved->controlPoints[0].y, 237, 1e-9);
    EXPECT_NEAR(moved->controlPoints[1].x, 66, 1e-9);
    EXPECT_NEAR(moved->controlPoints[1].y, 242, 1e-9);
    EXPECT_EQ(moved->text, "300");
    // Carried again as it is, nothing moves.
    EXPECT_EQ(carryWindowCircleDimensions(sheets, after, after, &model), 0);
}

TEST_F(DimensionAnchors, ReopeningTheSavedModelMovesNoDimension) {
    // Another object first, so the box's id is not simply the first one.
    model.erase(boxId);
    model.add(fixtures::curveObject({{-50, 0, 0}, {-40, 0, 0}}, false));
    boxId = model.add(fixtures::boxObject({0, 0, 0}, {1000, 500, 300}))->id;
    const int32_t id = addAnchored({60, 237, 0}, {80, 237, 0});
    ASSERT_EQ(sheets.find(id)->extras->dimAnchors.size(), 9u);
    const std::vector<Vec3> before = sheets.find(id)->controlPoints;

    Document reopened;
    const ObjReadOutcome read = readObj(writeObj(model, ObjWriteOptions{}), reopened, false);
    ASSERT_TRUE(read.done()) << statusText(read);
    ASSERT_TRUE(reopened.find(boxId));
    EXPECT_EQ(resyncSheetDimensions(sheets, reopened), 0);
    EXPECT_EQ(sheets.find(id)->controlPoints, before);
    // The sheets file keeps the anchors and the ids they name.
    const std::string svg = writeDocumentSvg(sheets);
    EXPECT_NE(svg.find("data-anclas=\"" + std::to_string(-windowId) + " " + std::to_string(boxId) + " 0 "),
              std::string::npos);
    EXPECT_NE(svg.find("data-id=\"" + std::to_string(windowId) + "\""), std::string::npos);
}

// The box went into a solid of id 900 (a boolean kept another piece's id):
// its vertices (1000, 0, 0) and (0, 0, 0) are the solid's 0 and 2 (the
// latter 1e-9 off); a dimension measuring them names the solid's vertices,
// on the current sheet and on another, once applied; a dry run only
// counts. A dimension on a vertex the solid lacks ((1000, 500, 0)) keeps
// its anchor there.
TEST_F(DimensionAnchors, DimensionsOnAPieceThatWentIntoAnotherSolidNameItsVertices) {
    const int32_t front = addAnchored({60, 237, 0}, {80, 237, 0});
    const int32_t side = addAnchored({80, 237, 0}, {80, 247, 0});
    const std::vector<int32_t> sideAnchors = sheets.find(side)->extras->dimAnchors;
    ASSERT_EQ(sideAnchors, (std::vector<int32_t>{-windowId, boxId, 1, -windowId, boxId, 3, 0, 0, 0}));
    const std::vector<std::shared_ptr<const Object>> gone = {model.find(boxId)};
    const std::vector<Vec3> solid = {{1000, 0, 0}, {400, 400, 400}, {1e-9, 0, 0}};

    EXPECT_EQ(reanchorDimensions(sheets, gone, 900, solid, 1e-6, false), 2);
    EXPECT_EQ(sheets.find(front)->extras->dimAnchors,
              (std::vector<int32_t>{-windowId, boxId, 0, -windowId, boxId, 1, 0, 0, 0}));
    EXPECT_EQ(reanchorDimensions(sheets, gone, 900, solid, 1e-6, true), 2);
    EXPECT_EQ(sheets.find(front)->extras->dimAnchors, (std::vector<int32_t>{-windowId, 900, 2, -windowId, 900, 0, 0, 0, 0}));
    EXPECT_EQ(sheets.find(side)->extras->dimAnchors, (std::vector<int32_t>{-windowId, 900, 0, -windowId, boxId, 3, 0, 0, 0}));

    // On a sheet that is not the current one.
    const int32_t later = addAnchored({60, 237, 0}, {80, 237, 0});
    sheets.addPage("Segunda");
    ASSERT_EQ(sheets.find(later), nullptr);
    EXPECT_EQ(reanchorDimensions(sheets, gone, 901, solid, 1e-6, true), 1);
    sheets.setActivePage(0);
    ASSERT_NE(sheets.find(later), nullptr);
    EXPECT_EQ(sheets.find(later)->extras->dimAnchors, (std::vector<int32_t>{-windowId, 901, 2, -windowId, 901, 0, 0, 0, 0}));
}

TEST_F(DimensionAnchors, AViewMovedWholeCarriesItsOrigin) {
    ViewDef def;
    def.id = 1;
    def.scale = 0.02;
    sheets.viewDefs.push_back(def);
    std::vector<std::shared_ptr<const Object>> lines;
    for (int i = 0; i < 2; ++i) {
        Object line = fixtures::curveObject({{0, double(i), 0}, {10, double(i), 0}}, false);
        line.extras.edit().viewId = 1;
        line.extras.edit().genKey = 100 + i;
        sheets.regenerating = true;
        lines.push_back(sheets.add(line));
        sheets.regenerating = false;
    }
    // The move replaced both lines (now marked retouched) before the call.
    Mat4 move;
    move[3] = 5;
    move[7] = -3;
    std::vector<std::shared_ptr<const Object>> moved;
    for (const auto& l : lines) {
        Object copy = *l;
        for (Vec3& p : copy.points) p = affinePoint(move, p);
        sheets.replace(copy.id, copy);
        moved.push_back(sheets.find(copy.id));
    }
    ASSERT_TRUE(moved[0]->extras->retouched);
    // Only part of the view: nothing.
    moveGeneratedViews(sheets, {moved[0]}, move);
    EXPECT_EQ(sheets.viewDefs[0].offsetX, 0);
    // A rotation: nothing.
    moveGeneratedViews(sheets, moved, axisRotationMatrix({0, 0, 0}, {0, 0, 1}, 0.5));
    EXPECT_EQ(sheets.viewDefs[0].offsetX, 0);
    moveGeneratedViews(sheets, moved, move);
    EXPECT_EQ(sheets.viewDefs[0].offsetX, 5);
    EXPECT_EQ(sheets.viewDefs[0].offsetY, -3);
    for (const auto& l : moved) EXPECT_FALSE(sheets.find(l->id)->extras->retouched);
}

TEST_F(DimensionAnchors, TheWatchValueMovesWithTheModelAndTheWindows) {
    const uint64_t start = sheetDimensionWatch(sheets, model);
    EXPECT_EQ(sheetDimensionWatch(sheets, model), start);
    Object w = *sheets.find(windowId);
    sheets.replace(windowId, w);
    const uint64_t afterWindow = sheetDimensionWatch(sheets, model);
    EXPECT_NE(afterWindow, start);
    model.add(fixtures::curveObject({{0, 0, 0}, {1, 0, 0}}, false));
    EXPECT_NE(sheetDimensionWatch(sheets, model), afterWindow);
}

}  // namespace
