#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "mesh/quotient_kernel_check.h"
#include "model/trimesh.h"

namespace {

struct FaceCase {
    const char* name;
    Vec3 a, b, c;
    std::vector<std::pair<Vec3, Vec3>> segments;
};

}  // namespace

TEST(QuotientKernel, FaceTestsOnIntegersAgreeWithRationals) {
    // The cut's triangulation tests points against each other in the plane
    // of a face. Points where segments lying in the plane z = 0 cross a face
    // with an edge in that plane lie exactly on that edge's line (as where
    // two solids' rings lie in the same planes); a point at the fourth
    // corner of a unit square lies exactly on the circle through the other
    // three; the rest are general points with denominators of every kind.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<std::pair<Vec3, Vec3>> across;
    for (int k = 0; k < 4; ++k)
        across.push_back({{0.3 + 0.2 * unit(random), 0.2 + 0.2 * unit(random), -1 + 0.1 * unit(random)},
                          {0.3 + 0.2 * unit(random), 0.2 + 0.2 * unit(random), 1 + 0.1 * unit(random)}});
    const std::vector<FaceCase> cases = {
        {"ring line",
         {1, 0, 0},
         {0, 1, 0},
         {0.3, 0.2, 0.9},
         {{{0.1, 0.1, 0}, {0.9, 0.7, 0}},
          {{0.1, 0.3, 0}, {0.7, 0.9, 0}},
          {{0.2, 0.05, 0}, {0.95, 0.4, 0}},
          {{0.3, 0.3, 0}, {0.8, 0.45, 0}},
          {{0.4, 0.3, -1}, {0.3, 0.35, 1}}}},
        {"square corner",
         {0, 0, 0},
         {1, 0, 0},
         {0, 1, 0},
         {{{1, 1, -1}, {1, 1, 1}}, {{0.5, 0, -1}, {0.5, 0, 1}}, {{0.1, 0.7, -0.3}, {0.4, 0.1, 0.6}}}},
        {"tilted",
         {std::cos(0.3), std::sin(0.3), -0.2},
         {std::cos(1.9), std::sin(1.9), 0.1},
         {0.1, -0.2, 0.95},
         across},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QuotientTestTally tally = compareQuotientFaceTests(c.a, c.b, c.c, c.segments);
        EXPECT_GE(tally.tests, 300u);
        EXPECT_EQ(tally.disagreements, 0u);
        // The degenerate cases the shortcut exists for were met.
        if (c.segments.size() == across.size() && c.segments == across) continue;
        EXPECT_GT(tally.zeros, 0u);
    }
}
