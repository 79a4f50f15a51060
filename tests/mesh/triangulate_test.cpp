#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "mesh/triangulate.h"

namespace {

using Polygons = std::vector<std::vector<Vec2>>;

std::vector<Vec2> flat(const Polygons& polys) {
    std::vector<Vec2> all;
    for (const auto& p : polys) all.insert(all.end(), p.begin(), p.end());
    return all;
}

double signedArea(Vec2 a, Vec2 b, Vec2 c) { return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)); }

// Even-odd: inside when an odd number of polygons contains the point.
bool insideRegion(const Polygons& polys, Vec2 p) {
    int count = 0;
    for (const auto& poly : polys) count += pointInPolygon(poly, p) ? 1 : 0;
    return count % 2 == 1;
}

// Checks the triangulator's promises on a result and returns its total area:
// indices in range, every triangle counter-clockwise and inside the region.
double checkTriangles(const Polygons& polys, const std::vector<int32_t>& tris) {
    std::vector<Vec2> v = flat(polys);
    EXPECT_EQ(tris.size() % 3, 0u);
    double total = 0;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(tris[t + k], 0);
            EXPECT_LT(tris[t + k], static_cast<int32_t>(v.size()));
        }
        Vec2 a = v[tris[t]], b = v[tris[t + 1]], c = v[tris[t + 2]];
        double area = signedArea(a, b, c);
        EXPECT_GT(area, 0) << "triangle " << t / 3 << " is not counter-clockwise";
        EXPECT_TRUE(insideRegion(polys, (a + b + c) / 3.0)) << "triangle " << t / 3 << " lies outside";
        total += area;
    }
    return total;
}

double regionArea(const Polygons& polys) {
    // For nested, non-crossing polygons under even-odd: alternate by depth.
    double total = 0;
    for (std::size_t i = 0; i < polys.size(); ++i) {
        int depth = 0;
        for (std::size_t j = 0; j < polys.size(); ++j)
            if (j != i && pointInPolygon(polys[j], polys[i][0]) && !pointInPolygon(polys[i], polys[j][0])) ++depth;
        total += (depth % 2 == 0 ? 1 : -1) * std::fabs(polygonArea2d(polys[i]));
    }
    return total;
}

std::vector<Vec2> square(double x0, double y0, double s, bool ccw = true) {
    std::vector<Vec2> p{{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}};
    if (!ccw) std::reverse(p.begin(), p.end());
    return p;
}

TEST(Triangulate, SquareWithHoleCoversTheRingOnly) {
    for (bool holeCcw : {false, true}) {
        Polygons polys{square(0, 0, 10), square(3, 3, 4, holeCcw)};
        std::vector<int32_t> tris;
        ASSERT_TRUE(triangulatePolygons(polys, tris));
        EXPECT_EQ(tris.size(), 8u * 3);  // n + 2·holes − 2 for a simple ring
        EXPECT_NEAR(checkTriangles(polys, tris), 84.0, 1e-9);
    }
}

TEST(Triangulate, IslandInsideAHoleIsFilledAgain) {
    Polygons polys{square(0, 0, 10), square(2, 2, 6, false), square(4, 4, 2)};
    std::vector<int32_t> tris;
    ASSERT_TRUE(triangulatePolygons(polys, tris));
    EXPECT_NEAR(checkTriangles(polys, tris), 100 - 36 + 4, 1e-9);
}

TEST(Triangulate, ConcaveCombStaysInside) {
    Polygons polys(1);
    // A comb with five deep teeth.
    for (int i = 0; i < 5; ++i) {
        polys[0].push_back({2.0 * i, 0});
        polys[0].push_back({2.0 * i + 1, 0});
        polys[0].push_back({2.0 * i + 1, 9});
        polys[0].push_back({2.0 * i + 2, 9});
    }
    polys[0].push_back({10, 10});
    polys[0].push_back({0, 10});
    std::vector<int32_t> tris;
    ASSERT_TRUE(triangulatePolygons(polys, tris));
    EXPECT_NEAR(checkTriangles(polys, tris), std::fabs(polygonArea2d(polys[0])), 1e-9);
    EXPECT_EQ(tris.size() / 3, polys[0].size() - 2);
}

TEST(Triangulate, ClockwiseOuterGivesCounterClockwiseTriangles) {
    Polygons polys{square(0, 0, 2, false)};
    std::vector<int32_t> tris;
    ASSERT_TRUE(triangulatePolygons(polys, tris));
    EXPECT_NEAR(checkTriangles(polys, tris), 4.0, 1e-12);
}

TEST(Triangulate, HoleTouchingTheOuterCornerSharesIt) {
    // The hole's first vertex is the outer square's corner.
    Polygons polys{square(0, 0, 10), {{0, 0}, {4, 6}, {6, 4}}};
    std::vector<int32_t> tris;
    ASSERT_TRUE(triangulatePolygons(polys, tris));
    EXPECT_NEAR(checkTriangles(polys, tris), 100 - 10, 1e-9);
}

TEST(Triangulate, RefusesCrossingAndBrokenInputWithoutThrowing) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Polygons polys;
    };
    const Case cases[] = {
        {"bow tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}},
        {"hole crossing the outline", {square(0, 0, 10), square(8, 3, 4, false)}},
        {"shared edge", {square(0, 0, 10), {{0, 0}, {10, 0}, {5, 3}}}},
        {"spike back over its own edge", {{{0, 0}, {2, 0}, {1, 0}, {1, 1}}}},
        {"NaN coordinate", {{{0, 0}, {1, 0}, {nan, 1}}}},
        {"infinite coordinate", {{{0, 0}, {1, 0}, {1, std::numeric_limits<double>::infinity()}}}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> tris{7, 7, 7};
        EXPECT_FALSE(triangulatePolygons(c.polys, tris)) << c.name;
        EXPECT_EQ(tris, (std::vector<int32_t>{7, 7, 7})) << c.name << ": nothing may be appended";
    }
}

TEST(Triangulate, RegionWithoutAreaGivesNothing) {
    const Polygons cases[] = {{}, {{{0, 0}, {1, 1}}}, {{{1, 1}, {1, 1}, {1, 1}}}};
    for (const Polygons& polys : cases) {
        std::vector<int32_t> tris;
        EXPECT_TRUE(triangulatePolygons(polys, tris));
        EXPECT_TRUE(tris.empty());
    }
    // Three points on a line: the closing edge runs back over the other two,
    // which is an overlap, refused like a crossing.
    std::vector<int32_t> tris;
    EXPECT_FALSE(triangulatePolygons({{{0, 0}, {1, 0}, {2, 0}}}, tris));
    EXPECT_TRUE(tris.empty());
}

// Long runs of collinear vertices, where the first points given all lie on
// one line; with a coincident first vertex and a hole whose first vertex
// sits on the outline's corner too.
TEST(Triangulate, LongStraightRunsAreTriangulated) {
    const int n = 3000;
    std::vector<Vec2> run;  // along y = 0, then up to a roof
    for (int i = 0; i <= n; ++i) run.push_back({double(i), 0});
    run.push_back({double(n), 1});
    run.push_back({0, 1});
    std::vector<Vec2> twin = run;  // a repeated first vertex
    twin.insert(twin.begin(), twin.front());
    std::vector<Vec2> apex = run;  // a triangle: only its last vertex is off the line
    apex.pop_back();
    apex.back() = {n / 2.0, 5};
    const Polygons cases[] = {{run}, {twin}, {apex}, {run, {{0, 0}, {1, 0.5}, {2, 0.5}}}};
    for (const Polygons& polys : cases) {
        std::vector<int32_t> tris;
        ASSERT_TRUE(triangulatePolygons(polys, tris));
        double expected = regionArea(polys);
        EXPECT_NEAR(checkTriangles(polys, tris), expected, 1e-9 * expected);
    }
}

// A star-shaped polygon around c: random radii at increasing angles, so it
// never crosses itself.
std::vector<Vec2> randomStar(std::mt19937& rng, Vec2 c, double rmin, double rmax, int n) {
    std::uniform_real_distribution<double> radius(rmin, rmax);
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * std::numbers::pi * i / n;
        double r = radius(rng);
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

// Random simple polygons with random holes: never a failure, always the
// region's area, every triangle inside and counter-clockwise.
TEST(Triangulate, RandomPolygonsWithHolesKeepTheirArea) {
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> sides(3, 60);
    std::uniform_int_distribution<int> holeCount(0, 12);
    std::bernoulli_distribution coin(0.5);
    for (int round = 0; round < 300; ++round) {
        Polygons polys{randomStar(rng, {0, 0}, 50, 100, sides(rng))};
        // Holes sit in distinct cells of a 6 × 6 grid well inside radius 50.
        std::vector<int> cells(36);
        for (int i = 0; i < 36; ++i) cells[i] = i;
        std::shuffle(cells.begin(), cells.end(), rng);
        int holes = holeCount(rng);
        for (int h = 0; h < holes; ++h) {
            Vec2 c{-25.0 + 10 * (cells[h] % 6), -25.0 + 10 * (cells[h] / 6)};
            auto hole = randomStar(rng, c, 1, 4.5, sides(rng));
            if (coin(rng)) std::reverse(hole.begin(), hole.end());
            polys.push_back(hole);
        }
        std::vector<int32_t> tris;
        ASSERT_TRUE(triangulatePolygons(polys, tris)) << "round " << round;
        double expected = regionArea(polys);
        EXPECT_NEAR(checkTriangles(polys, tris), expected, 1e-9 * expected) << "round " << round;
    }
}

}  // namespace
