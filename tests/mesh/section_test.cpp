#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "mesh/section.h"
#include "model/primitives.h"

namespace {

TriMesh unitCube() { return boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1); }

double planarArea(const Polyline3& pl) {
    std::vector<Vec2> xy;
    for (Vec3 p : pl.points) xy.push_back({p.x, p.y});
    return polygonArea2d(xy);
}

bool onUnitSquareBoundary(Vec3 p) {
    auto at = [](double c, double v) { return std::fabs(c - v) < 1e-12; };
    return at(p.x, 0) || at(p.x, 1) || at(p.y, 0) || at(p.y, 1);
}

}  // namespace

TEST(Section, UnitCubeAtHalfHeightChainsIntoOneLoop) {
    std::vector<Segment3> segs;
    meshSectionSegments(unitCube(), {0, 0, 0.5}, {0, 0, 1}, segs);
    ASSERT_EQ(segs.size(), 8u);
    std::vector<Polyline3> chains = chainSegments(segs, 1e-9);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(chains[0].closed);
    ASSERT_EQ(chains[0].points.size(), 8u);
    for (Vec3 p : chains[0].points) {
        EXPECT_DOUBLE_EQ(p.z, 0.5);
        EXPECT_TRUE(onUnitSquareBoundary(p));
    }
    EXPECT_NEAR(std::fabs(planarArea(chains[0])), 1, 1e-12);

    // A normal of any length cuts the same way; the list grows, never clears.
    meshSectionSegments(unitCube(), {0, 0, 0.5}, {0, 0, -7}, segs);
    EXPECT_EQ(segs.size(), 16u);
}

TEST(Section, FacesInThePlaneAreReportedOnce) {
    // The top face lies in the plane: each side face reports its top edge
    // once (through its triangle whose third corner is below); triangles
    // touching the plane at a corner give nothing.
    std::vector<Segment3> segs;
    meshSectionSegments(unitCube(), {0, 0, 1}, {0, 0, 1}, segs);
    ASSERT_EQ(segs.size(), 4u);
    std::vector<Polyline3> chains = chainSegments(segs, 1e-9);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(chains[0].closed);
    EXPECT_EQ(chains[0].points.size(), 4u);

    segs.clear();
    meshSectionSegments(unitCube(), {0, 0, 3}, {0, 0, 1}, segs);  // misses
    meshSectionSegments(unitCube(), {0, 0, 0.5}, {0, 0, 0}, segs);  // no normal
    EXPECT_TRUE(segs.empty());
}

TEST(Section, SharedEdgesGiveIdenticalPointsOnACurvedMesh) {
    TriMesh sphere = sphereMesh(Plane{}, {1, 2, 3}, 5);
    std::vector<Segment3> segs;
    Vec3 n = vecNormalize({0.3, -0.2, 1});
    meshSectionSegments(sphere, {1, 2, 3.7}, n, segs);
    ASSERT_GT(segs.size(), 40u);
    // Exact matching is enough: a tolerance far below the coordinates' spacing.
    std::vector<Polyline3> chains = chainSegments(segs, 1e-13);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(chains[0].closed);
    EXPECT_EQ(chains[0].points.size(), segs.size());
}

TEST(Section, BrokenTrianglesAreSkipped) {
    TriMesh m = unitCube();
    m.triangles.push_back(0);
    m.triangles.push_back(99);
    m.triangles.push_back(-1);
    m.triangles.push_back(2);  // incomplete trailing group
    std::vector<Segment3> segs;
    meshSectionSegments(m, {0, 0, 0.5}, {0, 0, 1}, segs);
    EXPECT_EQ(segs.size(), 8u);
}

TEST(Section, CornerOnThePlaneIsCutExactly) {
    // Corner 1 lies on z = 0. Reached from corner 0, the plain interpolation
    // gives 0.2 + (0.9 - 0.2) * 1, which is not 0.9 in doubles.
    const Vec3 below{0.2, 0.1, -1}, on{0.9, 0.3, 0}, below2{1.3, 0.7, -1}, above{0.2, 0.1, 1};
    for (int rot = 0; rot < 3; ++rot) {
        TriMesh touch;  // touches the plane at that corner only
        touch.vertices = {below, on, below2};
        touch.triangles = {rot % 3, (rot + 1) % 3, (rot + 2) % 3};
        std::vector<Segment3> segs;
        meshSectionSegments(touch, {0, 0, 0}, {0, 0, 1}, segs);
        EXPECT_TRUE(segs.empty()) << rot;

        TriMesh across;  // crosses the plane through that corner
        across.vertices = {below, on, above};
        across.triangles = touch.triangles;
        meshSectionSegments(across, {0, 0, 0}, {0, 0, 1}, segs);
        ASSERT_EQ(segs.size(), 1u) << rot;
        EXPECT_TRUE(segs[0].start == on || segs[0].end == on) << rot;
    }
}

TEST(Section, HugeCoordinatesGiveFiniteCutPoints) {
    // The difference of the two ends overflows; the cut point itself does not.
    TriMesh m;
    m.vertices = {{-1e308, 0, -1}, {1e308, 0, 1}, {0, 0, 1}};
    m.triangles = {0, 1, 2};
    std::vector<Segment3> segs;
    meshSectionSegments(m, {0, 0, 0}, {0, 0, 1}, segs);
    ASSERT_EQ(segs.size(), 1u);
    for (Vec3 p : {segs[0].start, segs[0].end}) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_EQ(p.z, 0);
    }
    EXPECT_EQ(segs[0].start.x, 0);

    // A vertex at infinity gives no usable cut at all.
    m.vertices[1] = {std::numeric_limits<double>::infinity(), 0, 1};
    segs.clear();
    meshSectionSegments(m, {0, 0, 0}, {0, 0, 1}, segs);
    for (const Segment3& s : segs)
        for (Vec3 p : {s.start, s.end}) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(Section, ChainShapes) {
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, o{5, 5, 5}, d{6, 5, 5}, e{5, 6, 5}, f{5, 5, 6};
    struct Case {
        const char* what;
        std::vector<Segment3> segs;
        std::vector<std::vector<Vec3>> points;
        std::vector<bool> closed;
    };
    const Case cases[] = {
        {"triangle", {{a, b}, {b, c}, {c, a}}, {{a, b, c}}, {true}},
        {"open, reversed", {{a, b}, {b, c}}, {{c, b, a}}, {false}},
        {"back and forth", {{a, b}, {b, a}}, {{a, b, a}}, {false}},
        {"star", {{o, d}, {o, e}, {o, f}}, {{d, o, e}, {f, o}}, {false, false}},
        {"segments either way", {{b, a}, {b, c}, {a, c}}, {{b, a, c}}, {true}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& k : cases) {
        std::vector<Polyline3> chains = chainSegments(k.segs, 1e-9);
        ASSERT_EQ(chains.size(), k.points.size()) << k.what;
        for (size_t i = 0; i < chains.size(); ++i) {
            EXPECT_EQ(chains[i].closed, k.closed[i]) << k.what;
            ASSERT_EQ(chains[i].points.size(), k.points[i].size()) << k.what;
            for (size_t j = 0; j < chains[i].points.size(); ++j) EXPECT_EQ(chains[i].points[j], k.points[i][j]) << k.what;
        }
    }
}

TEST(Section, EndsMatchWithinTheToleranceAndKeepTheirCoordinates) {
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, bNear{1 + 3e-7, 2e-7, 0}, c{1.0123456, 1.0456789, 0};
    std::vector<Polyline3> chains = chainSegments({{a, b}, {bNear, c}}, 1e-6);
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_EQ(chains[0].points.size(), 3u);
    EXPECT_EQ(chains[0].points[0], c);  // not moved to the key grid
    EXPECT_EQ(chains[0].points[1], b);
    EXPECT_EQ(chainSegments({{a, b}, {bNear, c}}, 1e-9).size(), 2u);

    for (double tol : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(chainSegments({{a, b}}, tol).empty());
}

TEST(Section, PointKeys) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(pointKey({nan, 1e30, -1e30}, 1), (PointKey{0, 4000000000000000000, -4000000000000000000}));
    EXPECT_EQ(pointKey({0.5, -0.5, 2.4}, 1), (PointKey{1, -1, 2}));  // halves away from zero
    EXPECT_EQ(pointKey({1e-3, 2.5e-3, -1e-3}, 1e-3), (PointKey{1, 3, -1}));
}
