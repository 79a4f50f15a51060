#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mesh/quotient_construction_check.h"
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
    // Each again with other terms for the same values: over negative
    // denominators (whose signs the integer forms must carry over) that
    // differ in their odd parts (which must be multiplied out).
    for (const FaceCase& c : cases)
        for (bool otherTerms : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (otherTerms ? " in other terms" : ""));
            const QuotientTestTally tally = compareQuotientFaceTests(c.a, c.b, c.c, c.segments, otherTerms);
            EXPECT_GE(tally.tests, 300u);
            EXPECT_EQ(tally.disagreements, 0u);
            // The degenerate cases the shortcut exists for were met.
            if (c.segments.size() == across.size() && c.segments == across) continue;
            EXPECT_GT(tally.zeros, 0u);
        }
}

TEST(QuotientKernel, PointsEqualByValueWhateverTheirTerms) {
    // Two points are the same when every coordinate has the same value:
    // the same terms, or terms with a common factor (odd, which the kernel
    // never takes out by itself), or both terms negated. Values worked out
    // by hand.
    struct Case {
        const char* name;
        QuotientPointTerms p, q;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"same terms", {{1, -5, 7}, {3, 9, 4}}, {{1, -5, 7}, {3, 9, 4}}, true},
        {"common odd factor", {{1, 2, 7}, {3, 5, 4}}, {{3, 2, 21}, {9, 5, 12}}, true},
        {"negated terms", {{1, -5, 0}, {3, 9, 1}}, {{-1, 5, 0}, {-3, -9, -7}}, true},
        {"zero over different denominators", {{0, 1, 1}, {1, 1, 1}}, {{0, 1, 1}, {5, 1, 1}}, true},
        {"last coordinate differs", {{1, 2, 7}, {3, 5, 4}}, {{1, 2, 8}, {3, 5, 4}}, false},
        {"first differs by its denominator", {{1, 2, 7}, {3, 5, 4}}, {{1, 2, 7}, {5, 5, 4}}, false},
        {"opposite signs", {{1, 2, 7}, {3, 5, 4}}, {{-1, 2, 7}, {3, 5, 4}}, false},
        {"same numerators, other terms", {{2, 2, 2}, {6, 6, 6}}, {{2, 2, 2}, {6, 6, 3}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exactPointsEqual(c.p, c.q), c.equal);
        EXPECT_EQ(exactPointsEqual(c.q, c.p), c.equal);
    }
}

TEST(QuotientKernel, ConstructionsOnIntegersAgreeWithRationals) {
    // The cut constructs the point where an edge's line meets a face's
    // plane, and a face's normal, on integers over one power of two. The
    // cases: doubles of very different sizes (a coordinate of a rounding
    // step beside ones near 1, so that the common power of two is far from
    // every point's own), negative ones, huge and tiny ones, a line through
    // a corner of the triangle and one crossing its plane at a point the
    // doubles cannot hold; each again with every coordinate a third of a
    // double, which the kernel's own way must construct.
    struct Case {
        const char* name;
        Vec3 a, b, c, from, to;
    };
    const double tiny = std::sin(3.141592653589793);  // about 1.2e-16
    const std::vector<Case> cases = {
        {"unit", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}},
        {"ring steps", {0.5, tiny, -0.25}, {-tiny, 0.75, -0.25}, {0.3, 0.2, 0.9}, {0.6, -tiny, -0.25}, {0.1, 0.4, 1}},
        {"negative", {-1.5, -2.25, 3}, {-0.125, 4, -1}, {2, -3, -0.5}, {-7, 1e-3, 0.2}, {5, -2, 0.3}},
        {"huge and tiny", {1e30, 0, 0}, {0, 1e-30, 0}, {0, 0, 1}, {1e-200, 1e-200, -1}, {3e15, 1e-250, 2}},
        {"through a corner", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<Case> all = cases;
    for (int k = 0; k < 40; ++k) {
        auto v = [&] { return Vec3{unit(random), unit(random) * 1e-3, unit(random) * 1e5}; };
        all.push_back({"random", v(), v(), v(), v(), v()});
    }
    size_t points = 0;
    for (const Case& c : all)
        for (bool thirds : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (thirds ? " in thirds" : ""));
            const QuotientConstructionTally tally = compareQuotientConstructions(c.a, c.b, c.c, c.from, c.to, thirds);
            EXPECT_EQ(tally.disagreements, 0u);
            points += tally.points;
        }
    // Every case but the parallel one crosses.
    EXPECT_EQ(points, 2 * (all.size() - 1));
}
