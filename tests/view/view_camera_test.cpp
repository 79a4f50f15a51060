#include "view/view_camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kTan15 = 0.2679491924311227;

View paneView(int kind, float w = 1000, float h = 600) {
    View v;
    v.kind = kind;
    v.pane = {0, 0, w, h};
    return v;
}

void expectVec(Vec3 got, Vec3 want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

Box3 boxOf(Vec3 a, Vec3 b) {
    Box3 box;
    box.min = a;
    box.max = b;
    return box;
}

TEST(ViewCamera, GridStepIsTheSmallestPowerOfTenAtLeastNinePixels) {
    struct Case {
        double scale, step;
    } cases[] = {{1.2, 10}, {9, 1}, {0.5, 100}, {20, 1}, {0.05, 1000}};
    for (const Case& c : cases) {
        View v = paneView(ViewTop);
        v.scale = c.scale;
        EXPECT_DOUBLE_EQ(gridStep(v), c.step) << "scale " << c.scale;
    }
    // Perspective: pixels per millimetre at the target = h / (2 d tan 15°);
    // 600 / (2 · 900 · tan 15°) = 1.244 → 10.
    View p = paneView(ViewPerspective);
    EXPECT_DOUBLE_EQ(gridStep(p), 10);
    p.distance = 30;  // 37.3 px/mm → 9 / 37.3 = 0.24 → 1
    EXPECT_DOUBLE_EQ(gridStep(p), 1);
}

TEST(ViewCamera, FitOfAnEmptyBoxResetsTheCamera) {
    for (int kind : {ViewTop, ViewPerspective, ViewFront}) {
        View v = paneView(kind);
        v.target = {5, 6, 7};
        v.scale = 33;
        v.distance = 12;
        setupView(v, Box3{});
        fitViewToBounds(v, Box3{});
        expectVec(v.target, {0, 0, 0});
        EXPECT_DOUBLE_EQ(v.scale, 1.2);
        EXPECT_DOUBLE_EQ(v.distance, 900);
    }
}

TEST(ViewCamera, FitFramesTheBox) {
    // Top view, box 100 × 50 × 20 in a 1000 × 600 pane: height 50 → 600 /
    // 62.5 = 9.6, width 100 → 1000 / 125 = 8; the smaller wins.
    View v = paneView(ViewTop);
    Box3 box = boxOf({0, 0, 0}, {100, 50, 20});
    setupView(v, box);
    fitViewToBounds(v, box);
    expectVec(v.target, {50, 25, 10});
    EXPECT_NEAR(v.scale, 8, 1e-6);
    // Perspective: half the diagonal × 1.15 / sin 15°.
    View p = paneView(ViewPerspective);
    setupView(p, box);
    fitViewToBounds(p, box);
    EXPECT_NEAR(p.distance, 1.15 * (std::sqrt(100.0 * 100 + 50 * 50 + 20 * 20) / 2) / 0.25881904510252074, 1e-9);
    // A single point: distance 1 in perspective, the scale bound elsewhere.
    Box3 dot = boxOf({3, 3, 3}, {3, 3, 3});
    fitViewToBounds(p, dot);
    EXPECT_DOUBLE_EQ(p.distance, 1);
    fitViewToBounds(v, dot);
    EXPECT_DOUBLE_EQ(v.scale, 1e5);
}

TEST(ViewCamera, NewPerspectiveRecordWithAnEmptyScene) {
    View v = paneView(ViewPerspective);
    setupView(v, Box3{});
    expectVec(v.eye, {900 * std::cos(-0.9) * std::cos(0.5), 900 * std::sin(-0.9) * std::cos(0.5), 900 * std::sin(0.5)});
    EXPECT_DOUBLE_EQ(v.nearDist, 9);
    EXPECT_DOUBLE_EQ(v.farDist, 27000);
    // The target lands in the pane centre.
    gfx::Vec2 s;
    double depth = 0;
    ASSERT_TRUE(worldToScreen(v, {0, 0, 0}, s, &depth));
    EXPECT_NEAR(s.x, 500, 1e-3);
    EXPECT_NEAR(s.y, 300, 1e-3);
    EXPECT_GT(depth, -1);
    EXPECT_LT(depth, 1);
}

TEST(ViewCamera, PitchIsClampedBySetup) {
    for (double pitch : {2.0, -2.0}) {
        View v = paneView(ViewPerspective);
        v.pitch = pitch;
        setupView(v, Box3{});
        EXPECT_DOUBLE_EQ(v.pitch, pitch > 0 ? 1.55 : -1.55);
    }
    View v = paneView(ViewPerspective);
    orbitBy(v, {100, -50});
    EXPECT_DOUBLE_EQ(v.yaw, -0.9 - 0.8);
    EXPECT_DOUBLE_EQ(v.pitch, 0.5 - 0.4);
    View top = paneView(ViewTop);
    orbitBy(top, {100, 100});  // a fixed view does not orbit
    EXPECT_DOUBLE_EQ(top.yaw, -0.9);
}

TEST(ViewCamera, PointsOnOrBehindTheEyePlaneDoNotProject) {
    View v = paneView(ViewPerspective);
    setupView(v, Box3{});
    gfx::Vec2 s{7, 7};
    EXPECT_FALSE(worldToScreen(v, v.eye, s));
    EXPECT_FALSE(worldToScreen(v, v.eye + v.right * 50.0, s));   // on the eye plane
    EXPECT_FALSE(worldToScreen(v, v.eye - v.forward * 10.0, s)); // behind
    EXPECT_EQ(s.x, 7);
}

TEST(ViewCamera, OrthographicRaysCrossTheWholeScene) {
    View v = paneView(ViewFront);
    v.target = {10, 20, 30};
    v.scale = 2;
    Box3 box = boxOf({0, 0, 0}, {100, 100, 100});
    setupView(v, box);
    Vec3 o, d;
    screenRay(v, {500, 300}, o, d);
    expectVec(d, {0, 1, 0});
    expectVec(o, v.target - v.forward * v.farDist);
    // 100 pixels right and 50 up of the centre at 2 px/mm: 50 mm along
    // +x and 25 mm along +z.
    screenRay(v, {600, 250}, o, d);
    expectVec(o, Vec3{60, 20, 55} - v.forward * v.farDist);
    // And back: that point projects to that pixel.
    gfx::Vec2 s;
    ASSERT_TRUE(worldToScreen(v, {60, 0, 55}, s));
    EXPECT_NEAR(s.x, 600, 1e-3);
    EXPECT_NEAR(s.y, 250, 1e-3);
}

TEST(ViewCamera, PerspectiveRayThroughAPixelHitsWhatProjectsThere) {
    View v = paneView(ViewPerspective, 800, 500);
    v.target = {5, -3, 2};
    setupView(v, Box3{});
    Vec3 o, d;
    screenRay(v, {123, 456}, o, d);
    expectVec(o, v.eye);
    EXPECT_NEAR(vecLength(d), 1, 1e-12);
    gfx::Vec2 s;
    ASSERT_TRUE(worldToScreen(v, o + d * 700.0, s));
    EXPECT_NEAR(s.x, 123, 1e-2);
    EXPECT_NEAR(s.y, 456, 1e-2);
}

TEST(ViewCamera, ZoomKeepsTheCursorPointAndItsLimits) {
    View v = paneView(ViewTop);
    v.scale = 9e4;
    setupView(v, Box3{});
    gfx::Vec2 cursor{700, 100};
    Vec3 o, d;
    screenRay(v, cursor, o, d);
    Vec3 under{o.x, o.y, 0};
    zoomAt(v, cursor, 1.18);
    EXPECT_DOUBLE_EQ(v.scale, 1e5);
    setupView(v, Box3{});
    gfx::Vec2 s;
    ASSERT_TRUE(worldToScreen(v, under, s));
    EXPECT_NEAR(s.x, 700, 1e-3);
    EXPECT_NEAR(s.y, 100, 1e-3);

    View p = paneView(ViewPerspective);
    p.distance = 0.001;
    setupView(p, Box3{});
    zoomAt(p, {10, 10}, 1.18);
    EXPECT_DOUBLE_EQ(p.distance, 0.001);
    p.distance = 9e6;
    zoomAt(p, {500, 300}, 0.5);
    EXPECT_DOUBLE_EQ(p.distance, 1e7);
    zoomAt(p, {500, 300}, std::nan(""));  // ignored
    EXPECT_DOUBLE_EQ(p.distance, 1e7);
}

TEST(ViewCamera, PanFollowsTheMouse) {
    View v = paneView(ViewTop);
    v.scale = 2;
    setupView(v, Box3{});
    panBy(v, {10, 4});
    expectVec(v.target, {-5, 2, 0});
    View p = paneView(ViewPerspective);
    setupView(p, Box3{});
    panBy(p, {0, 600});  // one pane height = 2 · d · tan 15° along up
    expectVec(p.target, p.up * (2 * 900 * kTan15), 1e-9);
}

TEST(ViewCamera, OnePixelHighPaneUsesItsWidthAsAspect) {
    View v = paneView(ViewPerspective, 300, 1);
    setupView(v, Box3{});
    EXPECT_NEAR(v.projection[0], 1 / (300 * kTan15), 1e-15);
    EXPECT_NEAR(v.projection[5], 3.7320508075688776, 1e-15);
}

TEST(ViewCamera, WorkPlanesFaceTheViewer) {
    struct Case {
        int kind;
        Vec3 u, v, n;
    } cases[] = {
        {ViewTop, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {ViewFront, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {ViewRight, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {ViewBack, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {ViewLeft, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        View v = paneView(c.kind);
        setupView(v, Box3{});
        Plane pl = viewPlane(v);
        expectVec(pl.u, c.u);
        expectVec(pl.v, c.v);
        expectVec(pl.normal, c.n);
        expectVec(v.forward, -c.n);  // the normal points at the viewer
    }
    View p = paneView(ViewPerspective);
    p.hasCustomPlane = true;
    p.customPlane.origin = {1, 2, 3};
    EXPECT_EQ(viewPlane(p).origin, (Vec3{1, 2, 3}));
    p.isSheet = true;
    EXPECT_EQ(viewPlane(p).origin, (Vec3{0, 0, 0}));
    View b = paneView(ViewBasis);
    b.right = {0, 1, 0};
    b.up = {0, 0, 1};
    b.forward = {-1, 0, 0};
    b.planeOrigin = {4, 0, 0};
    setupView(b, Box3{});
    expectVec(b.right, {0, 1, 0});  // stored axes kept
    expectVec(viewPlane(b).normal, {1, 0, 0});
    expectVec(viewPlane(b).origin, {4, 0, 0});
}

TEST(ViewCamera, RecordsTakeTheirRoles) {
    giveViewRecordsRoles({5, 1, 42});
    auto& r = viewRecords();
    EXPECT_EQ(r[0].kind, ViewBack);
    EXPECT_STREQ(r[0].label, "Trasera");
    EXPECT_EQ(r[2].kind, ViewRight);  // 42 is no pane kind
    EXPECT_STREQ(r[2].label, "Derecha");
    EXPECT_STREQ(r[3].label, "Perspectiva");
    EXPECT_EQ(r[3].displayMode, DisplayShaded);
    EXPECT_TRUE(r[4].isSheet);
    EXPECT_STREQ(r[4].label, "Lámina");
    EXPECT_STREQ(r[5].label, "Ventana");
    EXPECT_TRUE(setPaneKind(0, ViewLeft));
    EXPECT_STREQ(r[0].label, "Izquierda");
    EXPECT_FALSE(setPaneKind(3, ViewTop));
    EXPECT_FALSE(setPaneKind(1, ViewPerspective));
    giveViewRecordsRoles({0, 1, 2});
}

}  // namespace

namespace {

// The front pane of the default four views in a 1280 × 760 window: 368
// pixels wide, so its centre, where x = 0 falls at scale 1.2, is a pixel
// edge (292 + 184 = 476).
View defaultFrontPane() {
    View v;
    v.kind = ViewFront;
    v.pane = {292, 385, 368, 313};
    setupView(v, Box3{});
    return v;
}

}  // namespace

TEST(ViewCamera, SegmentsAlongPixelRowsAndColumnsGoOntoPixelCentres) {
    struct Case {
        double ax, ay, bx, by;  // in
        double wax, way, wbx, wby;  // wanted
    };
    const Case cases[] = {
        // On pixel centres already: unchanged.
        {476.5, 511.5, 548.5, 511.5, 476.5, 511.5, 548.5, 511.5},
        // A vertical on a pixel edge takes the pixel after it; its ends keep y.
        {476, 511.5, 476, 541.5, 476.5, 511.5, 476.5, 541.5},
        // A rounding error short of the edge counts as on it.
        {475.99999, 500.2, 475.99999, 530.7, 476.5, 500.2, 476.5, 530.7},
        // A horizontal across a row, and one out of level by a rounding
        // error (within 1/64 px): both ends onto the row under their mean;
        // the same for an upright leaning by a rounding error.
        {10.3, 512.0, 90.8, 512.0, 10.3, 512.5, 90.8, 512.5},
        {10, 300.2, 90, 300.21, 10, 300.5, 90, 300.5},
        {476.01, 100.5, 476.0, 700.5, 476.5, 100.5, 476.5, 700.5},
        // A long shallow piece (of a large arc, say) less than a pixel out of
        // level keeps its slope, however little: onto one row, a run of them
        // would draw as level steps.
        {10, 300.2, 90, 300.9, 10, 300.2, 90, 300.9},
        {0.4, 300.2, 800.4, 300.7, 0.4, 300.2, 800.4, 300.7},
        {10, 300.2, 90, 300.22, 10, 300.2, 90, 300.22},
        {476.5, 100.5, 476.9, 700.5, 476.5, 100.5, 476.9, 700.5},
        // A slanted line stays as it is; so does a segment shorter than a
        // pixel both ways (the steps of a small circle), which would
        // otherwise shrink to a point and not be drawn.
        {10.2, 20.2, 40.7, 60.9, 10.2, 20.2, 40.7, 60.9},
        {5.2, 5.2, 5.7, 5.9, 5.2, 5.2, 5.7, 5.9},
        {100.1, 200.0, 100.7, 200.05, 100.1, 200.0, 100.7, 200.05},
    };
    for (const Case& c : cases) {
        double ax = c.ax, ay = c.ay, bx = c.bx, by = c.by;
        alignSegmentToPixelCentres(ax, ay, bx, by);
        EXPECT_DOUBLE_EQ(ax, c.wax) << c.ax << "," << c.ay << " – " << c.bx << "," << c.by;
        EXPECT_DOUBLE_EQ(ay, c.way) << c.ax << "," << c.ay << " – " << c.bx << "," << c.by;
        EXPECT_DOUBLE_EQ(bx, c.wbx) << c.ax << "," << c.ay << " – " << c.bx << "," << c.by;
        EXPECT_DOUBLE_EQ(by, c.wby) << c.ax << "," << c.ay << " – " << c.bx << "," << c.by;
    }
}

TEST(ViewCamera, AlignedChainsKeepTheirJoints) {
    // The default front pane at scale 1.2: x = 0 projects onto the pixel
    // edge 476, z = 25 onto the row centre 511.5, z = 0 onto 541.5.
    const View v = defaultFrontPane();
    auto screen = [&](Vec3 p) {
        gfx::Vec2 s;
        EXPECT_TRUE(worldToScreen(v, p, s));
        return s;
    };
    // The box's front face as a closed chain: each side goes onto pixel
    // centres as alone, and each corner takes the column of its upright
    // side and the row of its level one, so the sides still meet.
    std::vector<Vec3> box{{0, 0, 0}, {60, 0, 0}, {60, 0, 0}, {60, 0, 25}, {60, 0, 25}, {0, 0, 25}, {0, 0, 25}, {0, 0, 0}};
    alignSegmentsToPixels(v, box);
    const gfx::Vec2 corners[4] = {{476.5, 541.5}, {548.5, 541.5}, {548.5, 511.5}, {476.5, 511.5}};
    for (int i = 0; i < 4; ++i) {
        for (const Vec3& end : {box[2 * i], box[(2 * i + 7) % 8]}) {
            EXPECT_NEAR(screen(end).x, corners[i].x, 1e-3) << "corner " << i;
            EXPECT_NEAR(screen(end).y, corners[i].y, 1e-3) << "corner " << i;
        }
    }
    // A level step between two slanted ones (the top of a small circle):
    // the step goes onto the row centre and the slanted ones' ends at it go
    // with it, their far ends stay. Apart, each slanted step keeps its ends.
    const Vec3 p0{-5, 0, 18.3}, p1{0, 0, 20.2}, p2{5, 0, 20.2}, p3{10, 0, 18.3};
    std::vector<Vec3> top{p0, p1, p1, p2, p2, p3};
    alignSegmentsToPixels(v, top);
    const double row = std::floor(screen(p1).y) + 0.5;
    EXPECT_NEAR(screen(top[2]).y, row, 1e-3);
    EXPECT_NEAR(screen(top[3]).y, row, 1e-3);
    EXPECT_NEAR(vecDistance(top[1], top[2]), 0, 1e-9);
    EXPECT_NEAR(vecDistance(top[3], top[4]), 0, 1e-9);
    expectVec(top[0], p0);
    expectVec(top[5], p3);
    std::vector<Vec3> apart{p0, p1, p2, p3};
    alignSegmentsToPixels(v, apart);
    expectVec(apart[1], p1);
    expectVec(apart[2], p2);
    // A perspective view keeps its points; an odd last end is left.
    View persp = paneView(ViewPerspective);
    setupView(persp, Box3{});
    std::vector<Vec3> odd{{0.3, 0, 0}, {0.3, 0, 25}, {1, 2, 3}};
    alignSegmentsToPixels(persp, odd);
    expectVec(odd[0], {0.3, 0, 0});
    alignSegmentsToPixels(v, odd);
    expectVec(odd[2], {1, 2, 3});
}

TEST(ViewCamera, AShallowPolylineInAnOrthographicViewKeepsRisingPieceByPiece) {
    // Forty pieces 10 mm long rising 0.25 mm each in the default front pane
    // at scale 1.2: 12 px across and 0.3 px up per piece, never a pixel out
    // of level. Each drawn piece still rises (screen y runs down), and each
    // starts where the one before it ended.
    const View v = defaultFrontPane();
    double lastEnd = 0;
    for (int i = 0; i < 40; ++i) {
        Vec3 a{10.0 * i, 0, 5 + 0.25 * i}, b{10.0 * (i + 1), 0, 5 + 0.25 * (i + 1)};
        alignSegmentToPixels(v, a, b);
        gfx::Vec2 sa, sb;
        ASSERT_TRUE(worldToScreen(v, a, sa) && worldToScreen(v, b, sb));
        EXPECT_NEAR(sa.y - sb.y, 0.3, 1e-3) << "piece " << i;
        if (i > 0) EXPECT_NEAR(sa.y, lastEnd, 1e-3) << "piece " << i;
        lastEnd = sb.y;
    }
}

TEST(ViewCamera, EdgesOfAnOrthographicViewProjectOntoPixelCentresWithinHalfAPixel) {
    // The box 60 × 40 × 25 in the default front pane at scale 1.2: its left
    // edge x = 0 projects onto the pixel edge 476, its right edge onto 548,
    // its top z = 25 onto the row centre 541.5 − 30 = 511.5.
    const View v = defaultFrontPane();
    struct Case {
        Vec3 a, b;
        double x0, y0, x1, y1;  // the screen ends wanted
    } const cases[] = {
        {{0, 0, 0}, {0, 0, 25}, 476.5, 541.5, 476.5, 511.5},
        {{60, 0, 0}, {60, 0, 25}, 548.5, 541.5, 548.5, 511.5},
        {{0, 0, 25}, {60, 0, 25}, 476, 511.5, 548, 511.5},
        // An edge running away from the viewer stays a dot on a pixel centre.
        {{0, 0, 25}, {0, 40, 25}, 476.5, 511.5, 476.5, 511.5},
    };
    for (const Case& c : cases) {
        Vec3 a = c.a, b = c.b;
        alignSegmentToPixels(v, a, b);
        // The ends move within the view's plane only, and by half a pixel
        // at most.
        EXPECT_NEAR(a.y, c.a.y, 1e-12);
        EXPECT_NEAR(b.y, c.b.y, 1e-12);
        EXPECT_LE(vecDistance(a, c.a), 0.5 / v.scale + 1e-9);
        EXPECT_LE(vecDistance(b, c.b), 0.5 / v.scale + 1e-9);
        gfx::Vec2 sa, sb;
        ASSERT_TRUE(worldToScreen(v, a, sa) && worldToScreen(v, b, sb));
        EXPECT_NEAR(sa.x, c.x0, 1e-3);
        EXPECT_NEAR(sa.y, c.y0, 1e-3);
        EXPECT_NEAR(sb.x, c.x1, 1e-3);
        EXPECT_NEAR(sb.y, c.y1, 1e-3);
    }
    // A perspective view keeps its points.
    View p = paneView(ViewPerspective);
    setupView(p, Box3{});
    Vec3 a{0.3, 0, 0}, b{0.3, 0, 25};
    alignSegmentToPixels(p, a, b);
    expectVec(a, {0.3, 0, 0});
    expectVec(b, {0.3, 0, 25});
}
