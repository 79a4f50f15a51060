#include "view/sheet_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <cmath>

#include "gfx/recorder.h"
#include "model/object.h"
#include "ui/ui_fonts.h"
#include "view/render_cache.h"
#include "view/view_camera.h"
#include "view_fixtures.h"

namespace {

// A sheet view of 800 × 600 pixels, one pixel per drawing unit, the sheet's
// origin at the pane's centre.
View sheetView(double scale = 1) {
    View v;
    v.isSheet = true;
    v.pane = {0, 0, 800, 600};
    v.scale = scale;
    return v;
}

struct Run {
    std::vector<std::pair<float, float>> pts;
};

std::vector<Run> runsOf(const std::vector<float>& pts, const std::vector<int32_t>& runs) {
    std::vector<Run> out;
    for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
        Run run;
        for (int i = runs[r]; i < runs[r + 1]; ++i) run.pts.push_back({pts[2 * i], pts[2 * i + 1]});
        out.push_back(run);
    }
    return out;
}

TEST(DashPolyline, TrazosAtWeightPointOneUsesTheMinimumScale) {
    // Weight 0.1 mm is drawn at the 0.18 mm scale: dash 8 × 0.18 = 1.44, gap
    // 5 × 0.18 = 0.9.
    EXPECT_DOUBLE_EQ(dashScaleFor(1, 0.1), 0.18);
    EXPECT_FLOAT_EQ(objectWidth(sheetView(), 1, 0.1), 1.0f);
    std::vector<float> pts;
    std::vector<int32_t> runs;
    dashPolyline({{0, 0, 0}, {10, 0, 0}}, false, 1, dashScaleFor(1, 0.1), pts, runs);
    auto r = runsOf(pts, runs);
    // Dashes start every 2.34 along 10 units: 0, 2.34, 4.68, 7.02, 9.36 (cut).
    ASSERT_EQ(r.size(), 5u);
    EXPECT_NEAR(r[0].pts.front().first, 0, 1e-6);
    EXPECT_NEAR(r[0].pts.back().first, 1.44, 1e-5);
    EXPECT_NEAR(r[1].pts.front().first, 2.34, 1e-5);
    EXPECT_NEAR(r[1].pts.back().first, 3.78, 1e-5);
    EXPECT_NEAR(r[4].pts.back().first, 10, 1e-5);
}

TEST(DashPolyline, ADashBendsRoundACornerAsOneRun) {
    // Dash 8, gap 5 at scale 1: the first dash runs 1 along x and 7 up; the
    // next ones start at y = 12 and y = 25 (cut at 30).
    std::vector<float> pts;
    std::vector<int32_t> runs;
    int n = dashPolyline({{0, 0, 0}, {1, 0, 0}, {1, 30, 0}}, false, 1, 1, pts, runs);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(runs, (std::vector<int32_t>{0, 3, 5, 7}));
    auto r = runsOf(pts, runs);
    ASSERT_EQ(r[0].pts.size(), 3u);
    EXPECT_NEAR(r[0].pts[1].first, 1, 1e-6);
    EXPECT_NEAR(r[0].pts[2].second, 7, 1e-6);
    EXPECT_NEAR(r[1].pts[0].second, 12, 1e-6);
    EXPECT_NEAR(r[1].pts[1].second, 20, 1e-6);
    EXPECT_NEAR(r[2].pts[0].second, 25, 1e-6);
    EXPECT_NEAR(r[2].pts[1].second, 30, 1e-6);
}

TEST(DashPolyline, ContinuousRunsAndDegenerateInput) {
    std::vector<float> pts;
    std::vector<int32_t> runs;
    std::vector<Vec3> square{{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}};
    // Closed: back to the first point; open: not.
    EXPECT_EQ(dashPolyline(square, true, 0, 1, pts, runs), 5);
    EXPECT_EQ(runs, (std::vector<int32_t>{0, 5}));
    EXPECT_FLOAT_EQ(pts[8], 0);
    EXPECT_FLOAT_EQ(pts[9], 0);
    EXPECT_EQ(dashPolyline(square, false, 0, 1, pts, runs), 4);
    // A dash scale of 0 is continuous too.
    EXPECT_EQ(dashPolyline(square, false, 2, 0, pts, runs), 4);
    // One point: no points, runs [0].
    EXPECT_EQ(dashPolyline({{1, 1, 0}}, false, 1, 1, pts, runs), 0);
    EXPECT_EQ(runs, (std::vector<int32_t>{0}));
    EXPECT_TRUE(pts.empty());
    // A repeated point is skipped: the same dashes as without it.
    std::vector<float> a, b;
    std::vector<int32_t> ra, rb;
    dashPolyline({{0, 0, 0}, {0, 0, 0}, {30, 0, 0}}, false, 2, 1, a, ra);
    dashPolyline({{0, 0, 0}, {30, 0, 0}}, false, 2, 1, b, rb);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ra, rb);
}

TEST(DashPolyline, AHugeDottedLineFallsBackToOneContinuousRun) {
    std::vector<float> pts;
    std::vector<int32_t> runs;
    // 1e12 units dotted at 0.18: about 10^12 dots, never built.
    EXPECT_EQ(dashPolyline({{0, 0, 0}, {1e12, 0, 0}}, false, 3, 0.18, pts, runs), 2);
    EXPECT_EQ(runs, (std::vector<int32_t>{0, 2}));
    // Just under the cap it is still dashed: 5,000 periods of 13 units make
    // 10,000 pieces.
    dashPolyline({{0, 0, 0}, {65000, 0, 0}}, false, 1, 1, pts, runs);
    EXPECT_EQ(runs.size(), 5001u);
    // Not a number: continuous, nothing loops.
    EXPECT_EQ(dashPolyline({{0, 0, 0}, {NAN, 0, 0}}, false, 1, 1, pts, runs), 2);
}

TEST(DashPatterns, TableOfLineTypes) {
    EXPECT_TRUE(dashPattern(0).empty());
    EXPECT_EQ(dashPattern(1), (std::vector<double>{8, 5}));
    EXPECT_EQ(dashPattern(2), (std::vector<double>{14, 4, 1.5, 4}));
    EXPECT_EQ(dashPattern(3), (std::vector<double>{1.2, 4}));
    EXPECT_EQ(dashPattern(7), dashPattern(3));
}

// The recording back end and the UI fonts (their glyph records) for the
// drawing calls.
struct SheetDrawFixture : ::testing::Test {
    gfx::Recorder* rec = nullptr;
    SheetDrawFixture() {
        rec = &gfx::useRecordingBackend(800, 600);
        loadDefaultFonts();
        rec->clearCalls();
    }
    ~SheetDrawFixture() override {
        releaseUiFonts();
        purgeMeshCache();
        gfx::resetRecording();
    }
    std::size_t count(const std::string& name) const { return rec->find(name).size(); }
};

TEST_F(SheetDrawFixture, SheetPointsMapToThePane) {
    View v = sheetView(2);
    v.target = {10, 5, 0};
    gfx::Vec2 s = sheetToScreen(v, 20, 15);
    EXPECT_FLOAT_EQ(s.x, 400 + 20);
    EXPECT_FLOAT_EQ(s.y, 300 - 20);
}

TEST_F(SheetDrawFixture, TextUnderThreePixelsIsAFaintLine) {
    View v = sheetView();
    drawSheetText(v, "Hola", 0, 0, 0, 2.9, {10, 20, 30, 255});
    EXPECT_EQ(count("drawText"), 0u);
    auto lines = rec->find("drawThickLine");
    ASSERT_EQ(lines.size(), 1u);
    // From (400, 300), 0.55 × 2.9 × 4 bytes long, 1 px wide, alpha 120.
    EXPECT_NEAR(lines[0].args[2] - lines[0].args[0], 0.55 * 2.9 * 4, 1e-4);
    EXPECT_DOUBLE_EQ(lines[0].args[4], 1);
    EXPECT_DOUBLE_EQ(lines[0].args[8], 120);
    rec->clearCalls();
    drawSheetText(v, "Hola", 0, 0, 0, 3, {10, 20, 30, 255});
    EXPECT_EQ(count("drawText"), 1u);
    EXPECT_EQ(count("drawThickLine"), 0u);
}

TEST_F(SheetDrawFixture, SolidHatchOpacityGivesTheFillAlpha) {
    struct Case {
        double opacity;
        double alpha;
    };
    for (Case c : {Case{0.5, 127}, Case{0, 63}, Case{-1, 63}, Case{1, 255}, Case{3, 255}}) {
        Object h;
        h.annot = AnnotHatch;
        h.extras.edit().hatchPattern = 0;
        h.p1 = c.opacity;
        h.extras.edit().hatchLoops = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}};
        h.recompute();
        rec->clearCalls();
        drawSheetObject(sheetView(), h, 0.25, 0, {0, 0, 255, 255}, 1, nullptr);
        auto tris = rec->find("fillTriangle");
        ASSERT_FALSE(tris.empty()) << c.opacity;
        EXPECT_DOUBLE_EQ(tris[0].args[9], c.alpha) << c.opacity;
    }
}

// Checks what the filled triangles cover: every point of a grid around the
// polyline that lies well within half the width of it (round caps and joins
// included) is covered, and no point well beyond half the width is. The
// discs are polygons inscribed in the circle, hence the margins.
void expectStroke(const gfx::Recorder& rec, std::vector<gfx::Vec2> line, float width, float step) {
    std::vector<std::array<gfx::Vec2, 3>> tris;
    for (const gfx::RecordedCall& c : rec.find("fillTriangle"))
        tris.push_back({gfx::Vec2{float(c.args[0]), float(c.args[1])}, gfx::Vec2{float(c.args[2]), float(c.args[3])},
                        gfx::Vec2{float(c.args[4]), float(c.args[5])}});
    auto covered = [&](double x, double y) {
        for (const auto& t : tris) {
            double sign[3];
            for (int i = 0; i < 3; ++i) {
                const gfx::Vec2 a = t[size_t(i)], b = t[size_t((i + 1) % 3)];
                sign[i] = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            }
            if ((sign[0] >= 0 && sign[1] >= 0 && sign[2] >= 0) || (sign[0] <= 0 && sign[1] <= 0 && sign[2] <= 0))
                return true;
        }
        return false;
    };
    auto distance = [&](double x, double y) {
        double best = 1e300;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const double dx = line[i + 1].x - line[i].x, dy = line[i + 1].y - line[i].y, len2 = dx * dx + dy * dy;
            const double t = len2 > 0 ? std::clamp(((x - line[i].x) * dx + (y - line[i].y) * dy) / len2, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(x - line[i].x - t * dx, y - line[i].y - t * dy));
        }
        return best;
    };
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (gfx::Vec2 p : line) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const double r = width / 2.0;
    int inside = 0;
    for (double y = y0 - width; y <= y1 + width; y += step)
        for (double x = x0 - width; x <= x1 + width; x += step) {
            const double d = distance(x, y);
            if (d < 0.85 * r) {
                ++inside;
                EXPECT_TRUE(covered(x, y)) << "a hole at " << x << ", " << y;
            } else if (d > 1.05 * r) {
                EXPECT_FALSE(covered(x, y)) << "ink beyond the stroke at " << x << ", " << y;
            }
        }
    EXPECT_GT(inside, 20);
}

TEST_F(SheetDrawFixture, ThinLinesUseTheLinePrimitiveAndWideOnesGetRoundCaps) {
    View v = sheetView();
    drawSheetLine(v, {0, 0, 0}, {50, 0, 0}, 1.4f, gfx::kBlack);
    EXPECT_EQ(count("drawThickLine"), 1u);
    EXPECT_EQ(count("fillTriangle"), 0u);
    rec->clearCalls();
    drawSheetLine(v, {0, 0, 0}, {50, 0, 0}, 1.5f, gfx::kBlack);
    EXPECT_EQ(count("drawThickLine"), 0u);
    // The stroke with its round caps, nothing more.
    expectStroke(*rec, {sheetToScreen(v, 0, 0), sheetToScreen(v, 50, 0)}, 1.5f, 0.05f);
    rec->clearCalls();
    // Nothing for a zero length.
    drawSheetLine(v, {3, 3, 0}, {3, 3, 0}, 1, gfx::kBlack);
    EXPECT_EQ(count("drawThickLine"), 0u);
    EXPECT_EQ(count("fillTriangle"), 0u);
}

TEST_F(SheetDrawFixture, ThickPolylineJoinsGentleAndSharpBendsWithoutGaps) {
    for (const std::vector<gfx::Vec2>& line : {std::vector<gfx::Vec2>{{0, 0}, {100, 0}, {200, 5}},
                                               std::vector<gfx::Vec2>{{0, 0}, {100, 0}, {100, 100}},
                                               std::vector<gfx::Vec2>{{0, 0}, {100, 0}, {0, 8}}}) {
        rec->clearCalls();
        drawThickPolyline(line.data(), int(line.size()), 10, gfx::kBlack);
        expectStroke(*rec, line, 10, 0.5f);
    }
    rec->clearCalls();
    gfx::Vec2 one[1] = {{0, 0}};
    drawThickPolyline(one, 1, 10, gfx::kBlack);
    EXPECT_EQ(count("fillTriangle"), 0u);
}

TEST_F(SheetDrawFixture, CurvesKeepTheirDashesInTheRenderRecord) {
    auto curve = viewfix::shared(viewfix::curveObject({{0, 0, 0}, {100, 0, 0}}));
    RenderRecord& r = cachedMesh(curve);
    drawSheetObject(sheetView(), *curve, 0.5, 1, gfx::kBlack, 1, &r);
    // Dash scale 0.5: dashes of 4 every 6.5 along 100 units.
    EXPECT_DOUBLE_EQ(r.sheetKey, 1000 + 0.5);
    EXPECT_EQ(r.sheetRuns.size(), 16u + 1u);
    drawSheetObject(sheetView(), *curve, 0.5, 0, gfx::kBlack, 1, &r);
    EXPECT_DOUBLE_EQ(r.sheetKey, 0.5);
    EXPECT_EQ(r.sheetRuns, (std::vector<int32_t>{0, 2}));
}

TEST_F(SheetDrawFixture, TextLinesStepDownAlongTheirDirection) {
    Object t;
    t.annot = AnnotText;
    t.text = "uno\ndos";
    t.textHeight = 10;
    t.controlPoints = {{0, 0, 0}};
    t.recompute();
    drawSheetObject(sheetView(), t, 0.25, 0, gfx::kBlack, 1, nullptr);
    auto texts = rec->find("drawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "uno");
    EXPECT_EQ(texts[1].text, "dos");
}

// A text's width factor widens its characters on the screen (negative:
// mirrored); a text too small to read shows its run as long as it is.
TEST_F(SheetDrawFixture, TextsDrawWithTheirWidthFactor) {
    for (double factor : {0.7, 1.5, -1.0}) {
        SCOPED_TRACE(factor);
        rec->clearCalls();
        Object t;
        t.annot = AnnotText;
        t.text = "Hola";
        t.textHeight = 10;
        t.controlPoints = {{0, 0, 0}};
        t.extras.edit().widthFactor = factor;
        t.recompute();
        drawSheetObject(sheetView(), t, 0.25, 0, gfx::kBlack, 1, nullptr);
        auto texts = rec->find("drawText");
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_GE(texts[0].args.size(), 12u);
        EXPECT_FLOAT_EQ(float(texts[0].args[11]), float(factor));
    }
    rec->clearCalls();
    drawSheetText(sheetView(), "Hola", 0, 0, 0, 2.9, {10, 20, 30, 255}, false, -2);
    auto lines = rec->find("drawThickLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].args[2] - lines[0].args[0], -2 * 0.55 * 2.9 * 4, 1e-4);
}

}  // namespace
