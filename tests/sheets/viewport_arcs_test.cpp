#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/document.h"
#include "mesh/transformed_copy.h"
#include "model/polyline3d.h"
#include "model/primitives.h"
#include "model/sampling.h"
#include "sheets/viewport_arcs.h"
#include "sheets/viewport_projection.h"
#include "sheets/window_circle_dims.h"
#include "solid_fixtures.h"
#include "workspace/shell_services.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A window 100 × 100 at the origin of the sheet (centre (50, 50)) showing
// the model around target at the given scale.
Object window(int kind, Vec3 target, double scale, bool hidden = false) {
    Object w;
    w.annot = AnnotViewport;
    w.points = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    w.closed = true;
    w.extras.edit().vp.edit().kind = kind;
    w.extras.edit().vp.edit().target = target;
    w.extras.edit().vp.edit().scale = scale;
    w.extras.edit().vp.edit().showHidden = hidden;
    return w;
}

// The drilled plate of the fixtures (80 × 40 × 10, hole of radius 5 at
// (20, 20)) as the only object of a model.
Document drilledPlate() {
    Document model;
    model.add(newMeshObject(fixtures::plateWithHole(20, 20, 5), "Placa", activeDocument().currentLayer));
    return model;
}

std::vector<SheetArc> fullCircles(const ViewportDrawing& d) {
    std::vector<SheetArc> out;
    for (const SheetArc& a : d.arcs)
        if (a.full) out.push_back(a);
    return out;
}

}  // namespace

TEST(ViewportArcs, AHoleSeenEndOnIsOneCircleOfItsModelSizeAtEveryScale) {
    const Document model = drilledPlate();
    ASSERT_FALSE(model.objects.front()->mesh->triangles.empty());
    // Target (40, 20): the plate's middle lands on the frame's centre (50, 50).
    for (double scale : {1.0, 0.5}) {
        SCOPED_TRACE(scale);
        const ViewportDrawing* d = projectViewport(window(0, {40, 20, 5}, scale), model, 1, true);
        const std::vector<SheetArc> circles = fullCircles(*d);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(d->arcs.size(), 1u);
        const SheetArc& c = circles.front();
        EXPECT_NEAR(c.modelRadius, 5, 1e-9);
        EXPECT_NEAR(c.modelCentreX, 20, 1e-9);
        EXPECT_NEAR(c.modelCentreY, 20, 1e-9);
        EXPECT_NEAR(c.radius, 5 * scale, 1e-9);
        EXPECT_NEAR(c.centre.x, 50 - 20 * scale, 1e-9);
        EXPECT_NEAR(c.centre.y, 50, 1e-9);
        EXPECT_EQ(d->lineSets[c.lineSet].lineClass, LineVisible);
        // A facet's corner lies inside the circle's run, its centre does not.
        const SheetPolyline& pl = d->lineSets[c.lineSet].polylines[c.polyline];
        EXPECT_EQ(pl.points.size(), 48u);
        EXPECT_TRUE(insideSheetArc(c, pl.points[3]));
        EXPECT_FALSE(insideSheetArc(c, c.centre));
    }
    // With hidden lines the hole's bottom edge lies under its top edge: still
    // one circle of the same size wherever it is found.
    const ViewportDrawing* hidden = projectViewport(window(0, {40, 20, 5}, 1, true), model, 1, true);
    for (const SheetArc& a : hidden->arcs) {
        EXPECT_TRUE(a.full);
        EXPECT_NEAR(a.modelRadius, 5, 1e-9);
    }
}

TEST(ViewportArcs, AHoleSeenFromTheSideStaysLines) {
    const Document model = drilledPlate();
    for (int kind : {1, 2}) {
        const ViewportDrawing* d = projectViewport(window(kind, {40, 20, 5}, 1, true), model, 1, true);
        EXPECT_FALSE(d->empty);
        EXPECT_TRUE(d->arcs.empty()) << kind;
    }
}

TEST(ViewportArcs, ACylinderEndAndAQuarterArcKeepTheirCentresAndSweeps) {
    Document model;
    model.add(newMeshObject(cylinderMesh(Plane{}, {0, 0, 0}, 6, 12), "Cilindro", activeDocument().currentLayer));
    Object arc = newCurveObject({}, false, "Arco", activeDocument().currentLayer);
    arc.prim = PrimArc;
    arc.p0 = 8;
    arc.p1 = 0;
    arc.p2 = kPi / 2;
    Plane f;
    f.origin = {30, 0, 0};
    arc.frame = f;
    arc.tessellate();
    model.add(std::move(arc));

    const ViewportDrawing* d = projectViewport(window(0, {15, 0, 0}, 1), model, 1, true);
    ASSERT_EQ(d->arcs.size(), 2u);
    const SheetArc* circle = nullptr;
    const SheetArc* quarter = nullptr;
    for (const SheetArc& a : d->arcs) (a.full ? circle : quarter) = &a;
    ASSERT_TRUE(circle && quarter);
    EXPECT_NEAR(circle->modelRadius, 6, 1e-9);
    EXPECT_NEAR(circle->modelCentreX, 0, 1e-9);
    EXPECT_NEAR(quarter->modelRadius, 8, 1e-9);
    EXPECT_NEAR(quarter->modelCentreX, 30, 1e-9);
    EXPECT_NEAR(quarter->modelCentreY, 0, 1e-9);
    EXPECT_NEAR(quarter->sweep, kPi / 2, 1e-9);
    EXPECT_NEAR(std::remainder(quarter->startAngle, 2 * kPi), 0, 1e-9);
    // Its middle lies at 45°, on the sheet 15 left of the frame's centre.
    const Vec3 mid = sheetArcPoint(*quarter, 0.5);
    EXPECT_NEAR(mid.x, 50 + 15 + 8 * std::cos(kPi / 4), 1e-9);
    EXPECT_NEAR(mid.y, 50 + 8 * std::sin(kPi / 4), 1e-9);
    EXPECT_TRUE(onSheetArc(*quarter, sheetArcPoint(*quarter, 1)));
    EXPECT_FALSE(insideSheetArc(*quarter, sheetArcPoint(*quarter, 1)));
    EXPECT_FALSE(onSheetArc(*quarter, {50 + 15 - 8, 50, 0}));
}

// The view update frames a placed window anew (the plan goes up when the
// elevation above it shrinks): a diameter drawn on its hole goes with the
// frame and stays on the hole, where the circles are then found again.
TEST(ViewportArcs, ADiameterOnAWindowsHoleGoesWithTheWindowsMovedFrame) {
    const Document model = drilledPlate();
    Document sheets;
    sheets.holdsSheets = true;
    const int32_t w = sheets.add(window(0, {40, 20, 5}, 1))->id;
    // Ø 10 on the hole at (30, 50) on the sheet, as the diameter tool draws it.
    Object dim = newCurveObject({}, false, "Cota", activeDocument().currentLayer);
    dim.annot = AnnotDimension;
    dim.p0 = 5;
    dim.p2 = 1;
    dim.controlPoints = {{30, 50, 0}, {35, 50, 0}, {38, 56, 0}};
    dim.extras.edit().dimAnchors = std::vector<int32_t>{-w, -1, -1};
    const int32_t d = sheets.add(std::move(dim))->id;

    // The frame 15 up and the view's centre 2 to the right: the hole now
    // shows at (28, 65).
    const Object before = *sheets.find(w);
    Object after = before;
    for (Vec3& p : after.points) p.y += 15;
    after.extras.edit().vp.edit().target = {42, 20, 5};
    sheets.replace(w, after);
    EXPECT_EQ(carryWindowCircleDimensions(sheets, before, *sheets.find(w)), 1);
    const Object& carried = *sheets.find(d);
    EXPECT_NEAR(carried.controlPoints[0].x, 28, 1e-9);
    EXPECT_NEAR(carried.controlPoints[0].y, 65, 1e-9);
    EXPECT_NEAR(carried.controlPoints[1].x, 33, 1e-9);
    EXPECT_NEAR(carried.controlPoints[2].y, 71, 1e-9);
    EXPECT_EQ(carried.text, "\u00D8 10");
    // On its circle: nothing more to follow; carried again, nothing moves.
    EXPECT_EQ(followWindowCircleDimensions(sheets, model), 0);
    EXPECT_EQ(carryWindowCircleDimensions(sheets, *sheets.find(w), *sheets.find(w)), 0);
}

// The whole model moved 30 to the right and the view update centred the
// window on it again: the hole shows where it showed, and a diameter drawn
// on it stays there. (It was carried to the hole's old place in the model,
// 30 left of the hole, where no circle was found again, or where a smaller
// circle within its radius, the end of a rod standing there, took it.)
TEST(ViewportArcs, ADiameterStaysOnAHoleWhenTheWholeModelMovedAndTheViewFollowed) {
    for (bool rod : {false, true}) {
        SCOPED_TRACE(rod);
        Document model;
        const int32_t layer = activeDocument().currentLayer;
        model.add(transformedObject(newMeshObject(fixtures::plateWithHole(20, 20, 5), "Placa", layer),
                                    translationMatrix({30, 0, 0})));
        if (rod) model.add(newMeshObject(cylinderMesh(Plane{}, {23, 20, 0}, 3, 12), "Cilindro", layer));
        Document sheets;
        sheets.holdsSheets = true;
        const int32_t w = sheets.add(window(0, {40, 20, 5}, 1))->id;
        // Ø 10 on the hole at (30, 50) on the sheet, as the diameter tool
        // drew it before the model moved.
        Object dim = newCurveObject({}, false, "Cota", activeDocument().currentLayer);
        dim.annot = AnnotDimension;
        dim.p0 = 5;
        dim.p2 = 1;
        dim.controlPoints = {{30, 50, 0}, {35, 50, 0}, {38, 56, 0}};
        dim.extras.edit().dimAnchors = std::vector<int32_t>{-w, -1, -1};
        const int32_t d = sheets.add(std::move(dim))->id;

        const Object before = *sheets.find(w);
        Object after = before;
        after.extras.edit().vp.edit().target = {70, 20, 5};
        sheets.replace(w, after);
        carryWindowCircleDimensions(sheets, before, *sheets.find(w), &model);
        followWindowCircleDimensions(sheets, model);
        const Object& kept = *sheets.find(d);
        EXPECT_NEAR(kept.controlPoints[0].x, 30, 1e-9);
        EXPECT_NEAR(kept.controlPoints[0].y, 50, 1e-9);
        EXPECT_NEAR(kept.controlPoints[1].x, 35, 1e-9);
        EXPECT_NEAR(kept.controlPoints[2].y, 56, 1e-9);
        EXPECT_EQ(kept.text, "\u00D8 10");
    }
}

namespace {

// An 80 × 40 plate outline with corners rounded R 10 and a Ø 12 hole at
// (20, 10), 10 right of the centre of the front left corner's arc, both on
// z = 10, moved by shift.
Document roundedPlate(Vec3 shift) {
    std::vector<Vec3> outline;
    const Vec3 corners[4] = {{0, 0, 10}, {80, 0, 10}, {80, 40, 10}, {0, 40, 10}};
    for (int k = 0; k < 4; ++k) {
        const Vec3 c = corners[k], prev = corners[(k + 3) % 4], next = corners[(k + 1) % 4];
        std::vector<Vec3> arc;
        EXPECT_TRUE(cornerFilletPoints(c, vecNormalize(prev - c), vecNormalize(next - c), 10, false, arc));
        outline.insert(outline.end(), arc.begin(), arc.end());
    }
    Plane top;
    top.origin = {20, 10, 10};
    std::vector<Vec3> hole = circlePoints(top, top.origin, 6, 48);
    for (Vec3& p : outline) p += shift;
    for (Vec3& p : hole) p += shift;
    Document model;
    model.add(newCurveObject(outline, true, "Placa", activeDocument().currentLayer));
    model.add(newCurveObject(hole, true, "Agujero", activeDocument().currentLayer));
    return model;
}

}  // namespace

// The model moved 10 to the left (the hole's centre then lies where the
// centre of the plate's rounded corner lay, and the corner's 10 from there)
// and the sheet is shown again: an R 10 on that corner follows its own arc,
// of its own radius, and still reads R 10. (The hole took it: R 6.)
TEST(ViewportArcs, ARadiusKeepsItsOwnArcWhenAHoleOfAnotherRadiusLiesAsNear) {
    Document model = roundedPlate({0, 0, 0});
    Document sheets;
    sheets.holdsSheets = true;
    // At 1:2 the corner's centre (10, 10) shows at (35, 45), its arc 5 wide.
    const int32_t w = sheets.add(window(0, {40, 20, 10}, 0.5))->id;
    const ViewportDrawing* d = projectViewport(*sheets.find(w), model, 1, true);
    ASSERT_GE(d->arcs.size(), 5u);
    Object dim = newCurveObject({}, false, "Cota", activeDocument().currentLayer);
    dim.annot = AnnotDimension;
    dim.p0 = 3;
    dim.p2 = 0.5;
    const double k = 5 / std::sqrt(2.0);
    dim.controlPoints = {{35, 45, 0}, {35 - k, 45 - k, 0}, {35 - 2 * k, 45 - 2 * k, 0}};
    dim.extras.edit().dimAnchors = std::vector<int32_t>{-w, -1, -1};
    const int32_t id = sheets.add(std::move(dim))->id;
    ASSERT_EQ(sheets.find(id)->text, "R 10");
    EXPECT_EQ(followWindowCircleDimensions(sheets, model), 0);

    model = roundedPlate({-10, 0, 0});
    followWindowCircleDimensions(sheets, model);
    const Object& there = *sheets.find(id);
    EXPECT_NEAR(there.controlPoints[0].x, 30, 1e-6);
    EXPECT_NEAR(there.controlPoints[0].y, 45, 1e-6);
    EXPECT_NEAR(vecLength(there.controlPoints[1] - there.controlPoints[0]), 5, 1e-6);
    EXPECT_EQ(there.text, "R 10");
}

TEST(ViewportArcs, ARadiusOnAWindowsHoleFollowsTheHoleAndTheWindowsScale) {
    Document model = drilledPlate();
    const int32_t plate = model.objects.front()->id;
    Document sheets;
    sheets.holdsSheets = true;
    const int32_t w = sheets.add(window(0, {40, 20, 5}, 1))->id;
    // R 5 on the hole at (30, 50) on the sheet, as the radius tool draws it.
    Object dim = newCurveObject({}, false, "Cota", activeDocument().currentLayer);
    dim.annot = AnnotDimension;
    dim.p0 = 3;
    dim.p2 = 1;
    dim.controlPoints = {{30, 50, 0}, {35, 50, 0}, {38, 56, 0}};
    dim.extras.edit().dimAnchors = std::vector<int32_t>{-w, -1, -1};
    const int32_t d = sheets.add(std::move(dim))->id;
    EXPECT_EQ(followWindowCircleDimensions(sheets, model), 0);

    // The hole drilled 3 further along x: the dimension goes with it.
    Object moved = *model.find(plate);
    moved.mesh = fixtures::plateWithHole(23, 20, 5);
    model.replace(plate, std::move(moved));
    EXPECT_EQ(followWindowCircleDimensions(sheets, model), 1);
    const Object& there = *sheets.find(d);
    EXPECT_NEAR(there.controlPoints[0].x, 33, 1e-9);
    EXPECT_NEAR(there.controlPoints[0].y, 50, 1e-9);
    EXPECT_NEAR(there.controlPoints[2].x, 41, 1e-9);
    EXPECT_EQ(there.text, "R 5");

    // The window at 1:2: the circle is half as large on paper, the text
    // still reads the model's 5.
    Object half = *sheets.find(w);
    half.extras.edit().vp.edit().scale = 0.5;
    sheets.replace(w, std::move(half));
    EXPECT_EQ(followWindowCircleDimensions(sheets, model), 1);
    const Object& scaled = *sheets.find(d);
    EXPECT_NEAR(scaled.controlPoints[0].x, 50 - 17 * 0.5, 1e-9);
    EXPECT_NEAR(scaled.controlPoints[0].y, 50, 1e-9);
    EXPECT_NEAR(vecLength(scaled.controlPoints[1] - scaled.controlPoints[0]), 2.5, 1e-9);
    EXPECT_NEAR(scaled.p2, 0.5, 1e-12);
    EXPECT_EQ(scaled.text, "R 5");
    EXPECT_EQ(followWindowCircleDimensions(sheets, model), 0);
}
