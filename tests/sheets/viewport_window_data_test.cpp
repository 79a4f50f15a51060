#include <gtest/gtest.h>

#include <cmath>

#include "model/document.h"
#include "sheet_fixtures.h"
#include "sheets/defaults_file.h"
#include "sheets/viewport_window_data.h"

namespace {

Document sheetsDocument(double scale = 1) {
    Document d;
    d.holdsSheets = true;
    d.page.scale = scale;
    return d;
}

void expectPoint(Vec3 p, Vec3 q) {
    EXPECT_NEAR(p.x, q.x, 1e-9);
    EXPECT_NEAR(p.y, q.y, 1e-9);
    EXPECT_NEAR(p.z, q.z, 1e-9);
}

TEST(ViewportWindowData, WindowsFillTheTopRowFromTheLeft) {
    Document sheets = sheetsDocument();
    expectPoint(findWindowPlace(sheets, 100, 80), {20, 202, 0});
    const int32_t first = addViewportWindow(sheets, VpData{}, 100, 80, nullptr);
    expectPoint(sheets.find(first)->points[0], {20, 202, 0});
    const int32_t second = addViewportWindow(sheets, VpData{}, 100, 80, nullptr);
    const auto w = sheets.find(second);
    expectPoint(w->points[0], {125, 202, 0});
    expectPoint(w->points[2], {225, 282, 0});
    EXPECT_TRUE(w->closed);
    EXPECT_EQ(w->annot, AnnotViewport);
    EXPECT_EQ(w->name, "Ventana");
    // One "Ventanas" layer, shared by both.
    ASSERT_EQ(sheets.layers.size(), 2u);
    EXPECT_EQ(sheets.layers[1].name, "Ventanas");
    EXPECT_EQ(sheets.layers[1].color.r, 120);
    EXPECT_EQ(w->layer, 1);
    EXPECT_EQ(sheets.find(first)->layer, 1);
}

TEST(ViewportWindowData, ANewWindowKeepsClearOfAScaleBarReachingPastItsFrame) {
    // A left profile at 1:1, 52 mm wide, at x 86: its bar of 50 mm starts
    // 4 mm plus the width of "E 1:1" (5 × 2.2 × 0.55) right of the frame's
    // left side, and its end value "50 mm" (1.6 high) is centred on the
    // bar's end: the title block reaches 86 + 10.05 + 50 + 3.52 = 149.57,
    // past the frame's right side at 138.
    Document sheets = sheetsDocument();
    VpData profile;
    profile.kind = 3;
    profile.scale = 1;
    const Vec3 corner{86, 210, 0};
    addViewportWindow(sheets, profile, 52, 72, &corner);
    // A section of the same size comes next, with a title of its own (name
    // and scale bar) that reaches 67 mm right of its corner: it fits neither
    // at the left (20 + 67 > 86 − 5) nor right after the profile's frame,
    // only 5 mm after the profile's title block, on the same row.
    VpData section;
    section.kind = 4;
    section.scale = 1;
    section.name = "Sección A-A'";
    const int32_t second = addViewportWindow(sheets, section, 52, 72, nullptr);
    expectPoint(sheets.find(second)->points[0], {155, 210, 0});
}

TEST(ViewportWindowData, PlacesScaleWithTheSheetAndFallBackToTheRight) {
    // Drawing scale 0.5: every margin doubles in sheet units.
    Document half = sheetsDocument(0.5);
    expectPoint(findWindowPlace(half, 100, 80), {40, 297 * 2 - 30 - 80, 0});
    // Taller than the paper less 46 mm: no row; x 15 on an empty sheet.
    Document sheets = sheetsDocument();
    expectPoint(findWindowPlace(sheets, 100, 260), {15, 297 - 15 - 260, 0});
    addViewportWindow(sheets, VpData{}, 100, 80, nullptr);
    expectPoint(findWindowPlace(sheets, 100, 260), {120 + 20, 297 - 15 - 260, 0});
    // A given corner is taken as it is; a layer "ventanas" does not count.
    sheets.layers.push_back(Layer{"ventanas"});
    const Vec3 corner{300, 10, 0};
    const int32_t id = addViewportWindow(sheets, VpData{}, 50, 40, &corner);
    expectPoint(sheets.find(id)->points[0], corner);
    EXPECT_EQ(sheets.layers[static_cast<size_t>(sheets.find(id)->layer)].name, "Ventanas");
}

TEST(ViewportWindowData, NewRecordsTakeTheDefaultsAndTheModel) {
    Defaults d;
    d.showTitle = false;
    d.scaleBarStyle = 2;
    Document model;
    const VpData plan = newVpData(0, model, VpCameraSeed{}, d);
    EXPECT_FALSE(plan.showTitle);
    EXPECT_TRUE(plan.showScale);
    EXPECT_EQ(plan.scaleBarStyle, 2);
    EXPECT_EQ(plan.scale, 0.02);
    EXPECT_EQ(newVpData(9, model, VpCameraSeed{}, d).cutHeight, 1000);
    model.add(fixtures::boxObject({0, 0, 0}, {3000, 4000, 3000}));
    EXPECT_EQ(newVpData(9, model, VpCameraSeed{}, d).cutHeight, 1100);
    Document low;
    low.add(fixtures::boxObject({0, 0, 0}, {10, 10, 1000}));
    EXPECT_EQ(newVpData(9, low, VpCameraSeed{}, d).cutHeight, 500);
    // Perspective: too near for a model of diagonal 5000 → 1.6 × 5000.
    Document flat;
    flat.add(fixtures::curveObject({{0, 0, 0}, {3000, 4000, 0}}, false));
    VpCameraSeed cam;
    cam.distance = 900;
    cam.yaw = 0.3;
    const VpData persp = newVpData(8, flat, cam, d);
    EXPECT_NEAR(persp.distance, 8000, 1e-9);
    EXPECT_EQ(persp.yaw, 0.3);
    const VpData axo = newVpData(7, flat, cam, d);
    expectPoint(axo.target, {1500, 2000, 0});
}

TEST(ViewportWindowData, ModelExtentFollowsTheView) {
    Document model;
    double w = 0, h = 0;
    Vec3 c;
    EXPECT_FALSE(viewportModelExtent(VpData{}, model, w, h, c));
    model.add(fixtures::boxObject({0, 0, 0}, {1000, 500, 300}));
    VpData plan;
    ASSERT_TRUE(viewportModelExtent(plan, model, w, h, c));
    EXPECT_NEAR(w, 1000, 1e-9);
    EXPECT_NEAR(h, 500, 1e-9);
    EXPECT_NEAR(c.x, 500, 1e-9);
    EXPECT_NEAR(c.y, 250, 1e-9);
    VpData front;
    front.kind = 1;
    ASSERT_TRUE(viewportModelExtent(front, model, w, h, c));
    EXPECT_NEAR(w, 1000, 1e-9);
    EXPECT_NEAR(h, 300, 1e-9);
    // A plan cut below the model shows nothing.
    VpData cut;
    cut.kind = 9;
    cut.cutHeight = -100;
    EXPECT_FALSE(viewportModelExtent(cut, model, w, h, c));
    cut.cutHeight = 100;
    ASSERT_TRUE(viewportModelExtent(cut, model, w, h, c));
    EXPECT_NEAR(w, 1000, 1e-6);
    // A perspective without a distance cannot be built.
    VpData persp;
    persp.kind = 8;
    EXPECT_FALSE(viewportModelExtent(persp, model, w, h, c));
    persp.distance = 5000;
    ASSERT_TRUE(viewportModelExtent(persp, model, w, h, c));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

}  // namespace
