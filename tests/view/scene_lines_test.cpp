// The line lists of the 3D pass: curve re-sampling per zoom level, dash
// patterns of a constant size on screen, silhouettes.

#include "view/scene_lines.h"

#include <gtest/gtest.h>

#include "gfx/recorder.h"
#include "scene_fixtures.h"

namespace {

using namespace scenefix;

struct SceneLines : ::testing::Test {
    ScaleOne scale;
    SceneLines() { gfx::useRecordingBackend(); }
    ~SceneLines() override { gfx::resetRecording(); }
};

std::vector<float> straight(std::size_t segments, double step) {
    std::vector<float> out;
    for (std::size_t i = 0; i < segments; ++i)
        out.insert(out.end(), {float(i * step), 0, 0, float((i + 1) * step), 0, 0});
    return out;
}

double totalLength(const std::vector<float>& lines) {
    double sum = 0;
    for (std::size_t i = 0; i + 5 < lines.size(); i += 6)
        sum += std::hypot(lines[i + 3] - lines[i], lines[i + 4] - lines[i + 1], lines[i + 5] - lines[i + 2]);
    return sum;
}

TEST_F(SceneLines, ZoomingResamplesACircleAndKeepsFourLevels) {
    auto c = viewfix::shared(circle(100));
    RenderRecord& rec = cachedMesh(c);
    std::size_t previous = 0;
    for (double s : {0.5, 1.0, 2.0, 4.0, 8.0}) {
        const std::vector<float>& lines = curveLinesForView(topView(s), *c, rec);
        // Finer zoom, more segments; chords within about 0.3 px.
        EXPECT_GT(lines.size(), previous) << s;
        previous = lines.size();
        const double chord = std::hypot(lines[3] - lines[0], lines[4] - lines[1]);
        const double sagitta = 100 - std::sqrt(100.0 * 100 - chord * chord / 4);
        EXPECT_LE(sagitta * s, 0.3 + 1e-6) << s;
    }
    ASSERT_EQ(rec.curveLevels.size(), kMaxCurveLevels);
    // The first level (scale 0.5: tolerance 0.6, level floor(log2 0.6) = −1)
    // went first; the newest is scale 8 (tolerance 0.0375, level −5).
    EXPECT_EQ(rec.curveLevels.front().level, -2);
    EXPECT_EQ(rec.curveLevels.back().level, -5);
    // The same zoom again re-samples nothing.
    const std::size_t levels = rec.curveLevels.size();
    curveLinesForView(topView(8.0), *c, rec);
    EXPECT_EQ(rec.curveLevels.size(), levels);
    // A plain point list draws its own edges.
    auto l = viewfix::shared(line({0, 0, 0}, {10, 0, 0}));
    RenderRecord& lr = cachedMesh(l);
    EXPECT_EQ(&curveLinesForView(topView(), *l, lr), &lr.edgeLines);
}

TEST_F(SceneLines, DashedCurveOfFortyThousandAndOneSegmentsIsDrawnContinuous) {
    Object obj = line({0, 0, 0}, {1, 0, 0});
    std::vector<float> out;
    const std::vector<float> huge = straight(kMaxDashSegments + 1, 1.0);
    buildDashLines(topView(), obj, 1, huge, out);
    EXPECT_EQ(out, huge);
    // At the limit itself the pattern is applied.
    const std::vector<float> limit = straight(kMaxDashSegments, 1.0);
    buildDashLines(topView(), obj, 1, limit, out);
    EXPECT_NE(out, limit);
}

TEST_F(SceneLines, DotsKeepTheirSizeOnScreenAndRunAcrossVertices) {
    Object obj = line({0, 0, 0}, {1, 0, 0});
    std::vector<float> out;
    // Dotted: 1.2 on, 4 off, in units of 1.3 px. At 2 px per mm a unit is
    // 0.65 mm: dots of 0.78 mm every 3.38 mm.
    const std::vector<float> lines = straight(10, 3.0);  // 30 mm in ten pieces
    buildDashLines(topView(2), obj, 3, lines, out);
    ASSERT_GE(out.size(), 6u);
    EXPECT_NEAR(out[3] - out[0], 0.78, 1e-6);
    // Total inked length: 8 whole periods of 3.38 mm (27.04 mm), then a
    // dot in the last 2.96 mm: 9 dots.
    EXPECT_NEAR(totalLength(out), 9 * 0.78, 1e-4);
    // Twice the zoom, half the size in millimetres.
    buildDashLines(topView(4), obj, 3, lines, out);
    EXPECT_NEAR(out[3] - out[0], 0.39, 1e-6);
    // Continuous and unknown types copy the lines.
    buildDashLines(topView(2), obj, 0, lines, out);
    EXPECT_EQ(out, lines);
}

TEST_F(SceneLines, SilhouettesAreFoldsBetweenFrontAndBackFaces) {
    // Two folds: one between a face turned to the viewer and one turned
    // away (seen from above), one between two faces both turned up.
    const float s = 0.7071068f;
    std::vector<float> folds = {0, 0, 0, 1, 0, 0, 0, s, s, 0, s, -s,   // up and down
                                5, 0, 0, 6, 0, 0, 0, s, s, 0, -s, s};  // both up
    std::vector<float> out;
    appendSilhouetteEdges(folds, topView(), out);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 1, 0, 0}));
    out.clear();
    appendSilhouetteEdges(std::vector<float>(11, 0.f), topView(), out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
