#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "model/document.h"
#include "mesh/extrude.h"
#include "model/vecmath.h"
#include "sheet_fixtures.h"
#include "sheets/viewport_projection.h"

using fixtures::boxObject;
using fixtures::curveObject;

namespace {

// A window 100 × 100 at the origin of the sheet showing the model at 1:1
// around target.
Object window(int kind, Vec3 target, double scale = 1) {
    Object w;
    w.annot = AnnotViewport;
    w.points = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    w.closed = true;
    w.extras.edit().vp.edit().kind = kind;
    w.extras.edit().vp.edit().target = target;
    w.extras.edit().vp.edit().scale = scale;
    return w;
}

void expectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

size_t polylineCount(const ViewportDrawing& d, int cls) {
    size_t n = 0;
    for (const LineSet& s : d.lineSets)
        if (s.lineClass == cls) n += s.polylines.size();
    return n;
}

}  // namespace

TEST(ViewportProjection, LineWidths) {
    struct Row {
        double w;
        int cls;
        double width;
    };
    const Row rows[] = {{0.1, LineHidden, 0.09}, {0.1, LineSection, 0.35}, {1.5, LineSection, 2},
                        {0, LineVisible, 0.25},  {0.35, LineHidden, 0.175}, {0.35, LineSection, 0.7},
                        {-1, LineHidden, 0.125}, {0, LineSection, 0.5},     {0.5, LineVisible, 0.5}};
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(viewLineWidth(r.w, r.cls), r.width) << r.w << " " << r.cls;
}

TEST(ViewportProjection, Cameras) {
    ViewCamera cam;
    VpData vp;
    vp.kind = 6;
    ASSERT_TRUE(viewportCamera(vp, cam));
    expectVec(cam.frame.xAxis, {-1, 0, 0});
    expectVec(cam.frame.depthAxis, {0, -1, 0});

    vp.kind = 9;
    vp.cutHeight = 1200;
    ASSERT_TRUE(viewportCamera(vp, cam));
    EXPECT_EQ(cam.sectionMode, SectionCutView);
    expectVec(cam.planePoint, {0, 0, 1200});
    expectVec(cam.frame.depthAxis, {0, 0, -1});

    vp.kind = 4;
    vp.sectionStart = {0, 5, 0};
    vp.sectionEnd = {10, 5, 7};
    vp.sectionUp = {0, 0, 3};
    ASSERT_TRUE(viewportCamera(vp, cam));
    EXPECT_EQ(cam.sectionMode, SectionOnly);
    expectVec(cam.frame.depthAxis, {0, 1, 0});
    expectVec(cam.frame.xAxis, {1, 0, 0});
    expectVec(cam.frame.yAxis, {0, 0, 1});
    expectVec(cam.planePoint, {0, 5, 0});
    vp.kind = 5;
    vp.sectionSide = -1;
    ASSERT_TRUE(viewportCamera(vp, cam));
    EXPECT_EQ(cam.sectionMode, SectionCutView);
    expectVec(cam.frame.depthAxis, {0, -1, 0});
    expectVec(cam.frame.xAxis, {-1, 0, 0});
    vp.sectionEnd = {0, 5, 9};  // parallel to up
    EXPECT_FALSE(viewportCamera(vp, cam));

    vp = VpData{};
    vp.kind = 7;
    vp.yaw = 0;
    vp.pitch = 0;
    ASSERT_TRUE(viewportCamera(vp, cam));
    expectVec(cam.frame.depthAxis, {-1, 0, 0});
    expectVec(cam.frame.xAxis, {0, 1, 0});
    expectVec(cam.frame.yAxis, {0, 0, 1});
    vp.kind = 8;
    vp.distance = 0;
    EXPECT_FALSE(viewportCamera(vp, cam));
    vp.distance = 100;
    vp.target = {1, 2, 3};
    ASSERT_TRUE(viewportCamera(vp, cam));
    EXPECT_TRUE(cam.frame.perspective);
    expectVec(cam.frame.eye, {101, 2, 3});
    EXPECT_DOUBLE_EQ(cam.frame.focal, 2 + std::sqrt(3.0));
    vp.kind = 10;
    EXPECT_FALSE(viewportCamera(vp, cam));
}

TEST(ViewportProjection, ConversionsThroughAWindow) {
    Object w = window(0, {1000, 500, 0}, 0.02);
    Vec3 p;
    ASSERT_TRUE(vpModelToPaper(w, 1, {2000, 500, 30}, p));
    expectVec(p, {70, 50, 0});
    ASSERT_TRUE(vpModelToPaper(w, 0.5, {2000, 500, 30}, p));  // sheet drawn at 1:2: twice the units
    expectVec(p, {90, 50, 0});
    Vec3 m;
    ASSERT_TRUE(vpPaperToModel(w, 1, {70, 60, 0}, m));
    expectVec(m, {2000, 1000, 0});
    Vec3 d;
    ASSERT_TRUE(vpModelDirToPaper(w, {0, -3, 1}, d));
    expectVec(d, {0, -1, 0});
    EXPECT_FALSE(vpModelDirToPaper(w, {0, 0, 1}, d));  // along the view

    Object persp = window(8, {0, 0, 0});
    persp.extras.edit().vp.edit().yaw = 0;
    persp.extras.edit().vp.edit().pitch = 0;
    persp.extras.edit().vp.edit().distance = 10;  // eye at (10, 0, 0) looking along −x
    ASSERT_TRUE(vpModelToPaper(persp, 1, {0, 0, 0}, p));
    expectVec(p, {50, 50, 0});
    EXPECT_FALSE(vpModelToPaper(persp, 1, {10, 0, 0}, p));  // at the eye
    EXPECT_FALSE(vpModelToPaper(persp, 1, {20, 0, 0}, p));  // behind it
    EXPECT_FALSE(vpPaperToModel(persp, 1, {50, 50, 0}, m));
    EXPECT_FALSE(vpModelDirToPaper(persp, {0, 1, 0}, d));

    Object notWindow = w;
    notWindow.annot = AnnotText;
    EXPECT_FALSE(vpModelToPaper(notWindow, 1, {0, 0, 0}, p));
    EXPECT_TRUE(projectViewport(notWindow, Document{}, 1, true)->empty);
}

TEST(ViewportProjection, DrawingOfABoxInPlan) {
    Document model;
    model.layers[0].lineWeight = 0.35;
    model.add(boxObject({0, 0, 0}, {10, 10, 10}));
    model.add(curveObject({{0, 20, 0}, {10, 20, 0}, {20, 20, 0}, {30, 20, 0}}, false));
    model.add(curveObject({{0, 30, 0}, {10, 30, 0}, {20, 30, 0}, {20, 40, 0}, {0, 40, 0}}, true));
    model.add(curveObject({{2, 5, -5}, {8, 5, -5}}, false));  // under the box
    Object w = window(0, {15, 15, 0});
    w.extras.edit().vp.edit().showHidden = true;
    const ViewportDrawing* d = projectViewport(w, model, 1, true);
    ASSERT_FALSE(d->empty);
    // Hidden sets come first; the box's hidden bottom lies under its visible
    // top and is removed, so the hidden set keeps only the line under the box.
    ASSERT_FALSE(d->lineSets.empty());
    EXPECT_EQ(d->lineSets.front().lineClass, LineHidden);
    EXPECT_EQ(polylineCount(*d, LineHidden), 1u);
    // Visible: the box top as a closed square, the collinear curve as two
    // points, and the closed curve without its point in mid-side.
    const LineSet& vis = d->lineSets.back();
    EXPECT_EQ(vis.lineClass, LineVisible);
    EXPECT_DOUBLE_EQ(vis.width, 0.35);
    ASSERT_EQ(vis.polylines.size(), 3u);
    std::vector<size_t> sizes;
    for (const SheetPolyline& p : vis.polylines) sizes.push_back(p.points.size() * 10 + (p.closed ? 1 : 0));
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{20, 41, 41}));
    // Sheet position: model (0, 0) lands at 50 − 15.
    double minX = 1e300;
    for (const SheetPolyline& p : vis.polylines)
        for (Vec3 q : p.points) minX = std::min(minX, q.x);
    EXPECT_DOUBLE_EQ(minX, 35);
}

TEST(ViewportProjection, ClippingAndFills) {
    Document model;
    model.add(boxObject({0, 0, 0}, {100, 10, 10}));
    Object w = window(4, {50, 5, 5});  // a section across x at y = 5
    w.extras.edit().vp.edit().sectionStart = {-10, 5, 0};
    w.extras.edit().vp.edit().sectionEnd = {110, 5, 0};
    w.points = {{0, 0, 0}, {60, 0, 0}, {60, 100, 0}, {0, 100, 0}};  // frame narrower than the cut
    const ViewportDrawing* d = projectViewport(w, model, 1, true);
    ASSERT_EQ(d->fills.size(), 1u);
    ASSERT_EQ(d->fills[0].loops.size(), 1u);
    std::vector<Vec2> loop;
    for (Vec3 p : d->fills[0].loops[0]) {
        EXPECT_LE(p.x, 60 + 1e-9);
        loop.push_back({p.x, p.y});
    }
    // The model's x from 20 to 80 maps to 0 … 60 on the sheet: clipped at 60.
    EXPECT_NEAR(std::fabs(polygonArea2d(loop)), 60 * 10, 1e-6);
    for (const LineSet& s : d->lineSets) {
        EXPECT_EQ(s.lineClass, LineSection);
        for (const SheetPolyline& p : s.polylines)
            for (Vec3 q : p.points) EXPECT_LE(q.x, 60 + 1e-9);
    }
    const ViewportDrawing* whole = projectViewport(w, model, 1, false);
    ASSERT_EQ(whole->fills.size(), 1u);
    loop.clear();
    for (Vec3 p : whole->fills[0].loops[0]) loop.push_back({p.x, p.y});
    EXPECT_NEAR(std::fabs(polygonArea2d(loop)), 100 * 10, 1e-6);
}

TEST(ViewportProjection, Cache) {
    clearViewportCache();
    Document model;
    model.add(boxObject({0, 0, 0}, {10, 10, 10}));
    Object w = window(0, {5, 5, 0});
    const uint64_t runs = viewportProjectionRuns();
    const ViewportDrawing* first = projectViewport(w, model, 1, true);
    EXPECT_EQ(viewportProjectionRuns(), runs + 1);
    EXPECT_EQ(projectViewport(w, model, 1, true), first);
    // Title, frame, north, lock, bar style and name are not part of the key.
    Object dressed = w;
    dressed.extras.edit().vp.edit().showTitle = !w.extras->vp->showTitle;
    dressed.extras.edit().vp.edit().showFrame = !w.extras->vp->showFrame;
    dressed.extras.edit().vp.edit().showNorth = !w.extras->vp->showNorth;
    dressed.extras.edit().vp.edit().name = "Otra";
    EXPECT_EQ(projectViewport(dressed, model, 1, true), first);
    EXPECT_EQ(viewportProjectionRuns(), runs + 1);
    EXPECT_EQ(viewportCacheSize(), 1u);
    // The clip flag and the window's clip frame are.
    projectViewport(w, model, 1, false);
    EXPECT_EQ(viewportCacheSize(), 2u);
    Object moved = w;
    moved.points[2].x += 1;
    projectViewport(moved, model, 1, true);
    EXPECT_EQ(viewportCacheSize(), 3u);
    // So is any edit of the model, even one that keeps the address.
    Document edited = model;
    edited.replace(edited.objects[0]->id, *edited.objects[0]);
    projectViewport(w, edited, 1, true);
    EXPECT_EQ(viewportCacheSize(), 4u);
    EXPECT_EQ(viewportProjectionRuns(), runs + 4);

    // Filled to 49 entries, a miss clears it: one entry afterwards.
    for (int i = 0; viewportCacheSize() < 49; ++i) {
        Object other = w;
        other.extras.edit().vp.edit().target.x = 100 + i;
        projectViewport(other, model, 1, true);
    }
    Object last = w;
    last.extras.edit().vp.edit().target.x = -7;
    projectViewport(last, model, 1, true);
    EXPECT_EQ(viewportCacheSize(), 1u);
    clearViewportCache();
}

TEST(ViewportProjection, EmptyDrawings) {
    Document model;
    model.add(boxObject({0, 0, 0}, {10, 10, 10}));
    Object section = window(4, {0, 0, 0});
    section.extras.edit().vp.edit().sectionStart = {1, 1, 0};
    section.extras.edit().vp.edit().sectionEnd = {1, 1, 5};  // parallel to up
    EXPECT_TRUE(projectViewport(section, model, 1, true)->empty);
    Object persp = window(8, {0, 0, 0});
    persp.extras.edit().vp.edit().distance = 0;
    EXPECT_TRUE(projectViewport(persp, model, 1, true)->empty);
    EXPECT_TRUE(projectViewport(window(0, {0, 0, 0}), Document{}, 1, true)->empty);
    // A window whose model lies outside its frame is drawn, though empty.
    const ViewportDrawing* far = projectViewport(window(0, {5000, 0, 0}), model, 1, true);
    EXPECT_FALSE(far->empty);
    EXPECT_EQ(polylineCount(*far, LineVisible), 0u);
    // Hidden model layers are left out.
    Object w = window(0, {5, 5, 0});
    w.extras.edit().vp.edit().hiddenLayers = {"Capa 01"};
    EXPECT_TRUE(projectViewport(w, model, 1, true)->empty);
    clearViewportCache();
}

// A perspective window of a plate 40 × 40 × 10 with a through hole (a
// 16-gon), its eye 100 before the plate's middle, level with its top: a wall
// passing beside the eye, wholly outside the frame, changes nothing of the
// plate's drawing (its lines near the eye's plane reached hundreds of
// thousands of units out, and tolerances taken from that extent merged the
// hole's rim into a few long strokes and dropped hidden lines).
TEST(ViewportProjection, APerspectiveIsNotCoarsenedByLinesPassingBesideTheEye) {
    std::vector<Vec3> rim;
    for (int k = 0; k < 16; ++k) {
        const double a = 2 * std::numbers::pi * k / 16;
        rim.push_back({20 + 8 * std::cos(a), 20 + 8 * std::sin(a), 0});
    }
    std::string msg;
    Object plate;
    plate.isMesh = true;
    plate.mesh = extrudeCurves({{{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}}, rim}, {true, true}, {0, 0, 10}, true,
                               msg);
    ASSERT_FALSE(plate.mesh->triangles.empty()) << msg;
    Object w = window(8, {20, 20, 10});
    VpData& vp = w.extras.edit().vp.edit();
    vp.yaw = 0;
    vp.pitch = 0.05;
    vp.distance = 100;
    vp.showHidden = true;
    struct Drawn {
        size_t polylines = 0, points = 0;
        double length = 0;
    };
    auto drawn = [&](const Document& model, int cls) {
        Drawn d;
        for (const LineSet& s : projectViewport(w, model, 1, true)->lineSets) {
            if (s.lineClass != cls) continue;
            for (const auto& pl : s.polylines) {
                ++d.polylines;
                d.points += pl.points.size();
                for (size_t i = 1; i < pl.points.size(); ++i) d.length += vecDistance(pl.points[i], pl.points[i - 1]);
            }
        }
        return d;
    };
    Document alone;
    alone.add(plate);
    Document beside = alone;
    beside.add(boxObject({0, 60, 0}, {300, 61, 10}));  // x from the far side to 180 past the eye
    for (const int cls : {LineVisible, LineHidden}) {
        SCOPED_TRACE(cls);
        const Drawn a = drawn(alone, cls), b = drawn(beside, cls);
        EXPECT_GT(a.polylines, 0u);
        EXPECT_EQ(b.polylines, a.polylines);
        EXPECT_EQ(b.points, a.points);
        EXPECT_NEAR(b.length, a.length, 1e-6);
    }
    // The rim's sixteen sides are there: the visible polylines hold more
    // points than the outline's corners.
    EXPECT_GE(drawn(beside, LineVisible).points, 16u);
}

// A plate 40 × 40 × 10 with a through hole (an n-gon about (20, 20)) cut
// across its hole at half its height ("Planta (corte)"), without hidden
// lines. By hand: beyond the plane lies only the plate's lower half, whose
// bottom outline and bottom rim lie exactly under the cut's outline and the
// hole's loop; nothing of it is drawn as a visible line, whatever the hole
// (the cut meets its sides' triangles on their diagonals too, so the hole's
// loop has a point in the middle of each side that the rim has not).
TEST(ViewportProjection, ACutAcrossAHoleDrawsItsRimOnceAsTheCutsOutline) {
    for (const int sides : {16, 24, 48, 64})
        for (const double radius : {8.0, 6.5}) {
            std::vector<Vec3> rim;
            for (int k = 0; k < sides; ++k) {
                const double a = 2 * std::numbers::pi * k / sides;
                rim.push_back({20 + radius * std::cos(a), 20 + radius * std::sin(a), 0});
            }
            std::string msg;
            Object plate;
            plate.isMesh = true;
            plate.mesh = extrudeCurves({{{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}}, rim}, {true, true},
                                       {0, 0, 10}, true, msg);
            ASSERT_FALSE(plate.mesh->triangles.empty()) << msg;
            Document model;
            model.add(plate);
            Object w = window(9, {20, 20, 5});
            w.extras.edit().vp.edit().cutHeight = 5;
            const ViewportDrawing* d = projectViewport(w, model, 1, true);
            ASSERT_FALSE(d->empty);
            size_t visible = 0, sections = 0;
            for (const LineSet& s : d->lineSets) {
                if (s.lineClass == LineVisible) visible += s.polylines.size();
                if (s.lineClass == LineSection) sections += s.polylines.size();
            }
            EXPECT_EQ(visible, 0u) << sides << " sides, radius " << radius;
            EXPECT_EQ(sections, 2u) << sides << " sides, radius " << radius;
        }
}
