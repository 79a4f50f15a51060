/*
 * Checks the lofting functions, which turn a list of section curves into a triangle mesh.
 * loftCurves takes the sections and the message by reference, so the tests look at three results:
 * the returned mesh, the sections as the call left them, and the message. Where a test needs the
 * same input twice, it copies or rebuilds the sections before the next call. The later tests
 * exercise the matching, resampling, skinning and length functions on their own. Triangle counts
 * are counts of indices, three per triangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "mesh/loft.h"
#include "model/trimesh.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using Sections = std::vector<std::vector<Vec3>>;

// The first point is not repeated at the end, so n points make n sides once the curve is treated
// as closed. They run counter-clockwise seen from above.
std::vector<Vec3> circle(double r, double z, int n) {
    std::vector<Vec3> pts;
    for (int i = 0; i < n; ++i) pts.push_back({r * std::cos(2 * kPi * i / n), r * std::sin(2 * kPi * i / n), z});
    return pts;
}

// The first corner stays on the z axis whatever the side, so squares of different sizes are not
// concentric and only the other three corners move.
std::vector<Vec3> square(double side, double z) { return {{0, 0, z}, {side, 0, z}, {side, side, z}, {0, side, z}}; }

// The square at height 10 listed from another corner and clockwise.
std::vector<Vec3> twistedSquare() { return {{10, 10, 10}, {10, 0, 10}, {0, 0, 10}, {0, 10, 10}}; }

}  // namespace

TEST(Loft, TwoSquaresLineUpAndCapIntoABox) {
    for (bool caps : {false, true}) {
        Sections s = {square(10, 0), twistedSquare()};
        // A non-empty start value shows that a successful loft leaves the message untouched, which
        // an empty string could not tell from clearing it.
        std::string msg = "antes";
        TriMesh m = loftCurves(s, {true, true}, false, caps, msg);
        EXPECT_EQ(msg, "antes");
        EXPECT_EQ(m.vertices.size(), 8u);
        // Corresponding points face each other: the walls are not twisted.
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(s[1][k] - s[0][k], (Vec3{0, 0, 10}));
        if (caps) {
            // Four walls of two triangles give 8 × 3 = 24 indices; two caps of two triangles add
            // 12.
            EXPECT_EQ(m.triangles.size(), 36u);
            EXPECT_TRUE(isClosedMesh(m));
            EXPECT_NEAR(meshVolume(m), 1000, 1e-9);
        } else {
            EXPECT_EQ(m.triangles.size(), 24u);
            EXPECT_FALSE(isClosedMesh(m));
        }
    }
}

TEST(Loft, ClosedResultFacesOutwardWhateverTheOrder) {
    // The sections run from top to bottom, the reverse of the box test, yet the signed volume must
    // still come out positive.
    Sections s = {circle(5, 10, 32), circle(3, 0, 32)};
    std::string msg;
    TriMesh m = loftCurves(s, {true, true}, false, true, msg);
    EXPECT_TRUE(msg.empty());
    EXPECT_TRUE(isClosedMesh(m));
    EXPECT_GT(meshVolume(m), 0);
}

TEST(Loft, SmoothLoftPassesThroughEverySection) {
    Sections s = {square(10, 0), square(14, 10), square(10, 20)};
    std::string msg;
    TriMesh m = loftCurves(s, {true, true, true}, true, false, msg);
    EXPECT_TRUE(msg.empty());
    // Each of the two spans is cut into 8 steps, giving 2 × 8 + 1 = 17 rows of 4 points. The 16
    // bands between rows hold 4 quads of 6 indices each.
    ASSERT_EQ(m.vertices.size(), 17u * 4);
    EXPECT_EQ(m.triangles.size(), 16u * 4 * 6);
    // Rows 0, 8 and 16 are the sections themselves, so row / 8 is the section index.
    for (size_t row : {0u, 8u, 16u})
        for (size_t k = 0; k < 4; ++k) {
            Vec3 d = m.vertices[row * 4 + k] - s[row / 8][k];
            EXPECT_NEAR(vecLength(d), 0, 1e-9);
        }
    // Bulges out between the sections, so the rows are not straight.
    EXPECT_GT(m.vertices[4 * 4 + 1].x, 12.001);

    Sections capped = {square(10, 0), square(14, 10), square(10, 20)};
    TriMesh solid = loftCurves(capped, {true, true, true}, true, true, msg);
    EXPECT_TRUE(isClosedMesh(solid));
    EXPECT_GT(meshVolume(solid), 10 * 10 * 20);
}

TEST(Loft, OpenLinesRunTheSameWay) {
    Sections s = {{{0, 0, 0}, {10, 0, 0}}, {{10, 5, 0}, {0, 5, 0}}};
    std::string msg;
    TriMesh m = loftCurves(s, {false, false}, false, true, msg);
    EXPECT_TRUE(msg.empty());  // caps only apply to closed sections
    // The second line was given from x = 10 to x = 0, so the call has reversed it in place.
    EXPECT_EQ(s[1].front(), (Vec3{0, 5, 0}));
    ASSERT_EQ(m.triangles.size(), 6u);
    double area = 0;
    for (size_t t = 0; t < 2; ++t) {
        Vec3 a = m.vertices[m.triangles[3 * t]], b = m.vertices[m.triangles[3 * t + 1]],
             c = m.vertices[m.triangles[3 * t + 2]];
        area += 0.5 * vecLength(vecCross(b - a, c - a));
    }
    EXPECT_NEAR(area, 50, 1e-9);
}

TEST(Loft, RefusesWithAMessageAndAnEmptyMesh) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Sections sections;
        std::vector<bool> closed;
        const char* message;
    };
    // Messages number curves from 1. Zero length covers both repeated points and a single point,
    // and a finite coordinate as large as 2e12 is refused just like NaN.
    const Case cases[] = {
        {{}, {}, "Selecciona al menos dos curvas."},
        {{square(1, 0)}, {true}, "Selecciona al menos dos curvas."},
        {{square(1, 0), {{0, 0, 1}, {1, 0, 1}}}, {true, false}, "Las curvas deben ser todas abiertas o todas cerradas."},
        {{square(1, 0), {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}},
         {true, true},
         "La curva 2 tiene longitud cero y no puede ser una sección."},
        {{{{1, 1, 1}}, square(1, 0)}, {true, true}, "La curva 1 tiene longitud cero y no puede ser una sección."},
        {{square(1, 0), {{0, 0, nan}, {1, 0, 1}, {1, 1, 1}}}, {true, true}, "La curva 2 tiene coordenadas no válidas."},
        {{square(1, 0), {{0, 0, 2e12}, {1, 0, 1}, {1, 1, 1}}}, {true, true}, "La curva 2 tiene coordenadas no válidas."},
    };
    for (const Case& c : cases) {
        Sections s = c.sections;
        std::string msg = "antes";
        TriMesh m = loftCurves(s, c.closed, false, true, msg);
        EXPECT_EQ(msg, c.message);
        EXPECT_TRUE(m.vertices.empty());
        EXPECT_TRUE(m.triangles.empty());
    }
}

TEST(Loft, UncappableEndsKeepTheBandAndSaySo) {
    // Saddle-shaped closed sections cannot be capped.
    std::vector<Vec3> saddle = {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}, {0, 10, 1}};
    std::vector<Vec3> upper = saddle;
    for (Vec3& p : upper) p.z += 10;
    Sections s = {saddle, upper};
    std::string msg;
    TriMesh m = loftCurves(s, {true, true}, false, true, msg);
    // Four quads of 6 indices: the walls alone, with no partial cap left behind.
    EXPECT_EQ(m.triangles.size(), 24u);
    EXPECT_FALSE(isClosedMesh(m));
    EXPECT_EQ(msg, "No se han podido tapar los extremos: la superficie queda abierta.");
}

TEST(Loft, RingThatClosesOnItselfGetsNoCaps) {
    // Circles around the z axis, the last one back on the first: a torus.
    auto section = [](double a) {
        std::vector<Vec3> pts;
        // The circle's x becomes the distance from a ring of radius 10 and its y the height, so
        // the radius runs from 8 to 12.
        for (Vec3 p : circle(2, 0, 12)) {
            double r = 10 + p.x;
            pts.push_back({r * std::cos(a), r * std::sin(a), p.y});
        }
        return pts;
    };
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        Sections s;
        // The remainder makes section 8 use angle 0 again, so it equals section 0 exactly instead
        // of differing by the rounding of cos and sin at a full turn.
        for (int k = 0; k <= 8; ++k) s.push_back(section(2 * kPi * (k % 8) / 8));
        Sections bare = s;
        std::string msg = "antes";
        TriMesh plain = loftCurves(bare, std::vector<bool>(9, true), smooth, false, msg);
        TriMesh capped = loftCurves(s, std::vector<bool>(9, true), smooth, true, msg);
        EXPECT_EQ(msg, "antes");
        EXPECT_TRUE(isClosedMesh(capped));
        // Asking for caps changes no triangle, and the message stays as it was because nothing
        // failed.
        EXPECT_EQ(capped.triangles, plain.triangles);
        EXPECT_GT(meshVolume(capped), 0);
        EXPECT_NEAR(meshVolume(capped), meshVolume(plain), 1e-9);
    }
}

TEST(Loft, TooLargeALoftLeavesTheSectionsAsGiven) {
    // Unequal counts are resampled to 48 points; so many smooth spans would
    // need more rows than any mesh may hold.
    Sections s;
    // Triangles and squares alternate to make the counts unequal. At 8 steps per span, 59,999
    // spans need 479,993 rows of 48 points, about 23 million.
    for (int k = 0; k < 60000; ++k) s.push_back(k % 2 ? square(1, k) : circle(1, k, 3));
    const Sections given = s;
    std::string msg;
    TriMesh m = loftCurves(s, std::vector<bool>(s.size(), true), true, true, msg);
    EXPECT_EQ(msg, "La superficie tendría demasiados puntos.");
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_EQ(s, given);
}

TEST(MatchSectionCurves, CommonCountFollowsTheLargestClamped) {
    struct Case {
        Sections sections;
        bool closed;
        int count;
    };
    // Equal counts are kept, so two squares stay at 4. Unequal ones take the largest count held
    // between 48 and 160: 64 stays, 200 drops to 160, and 5 with 7 rises to 48.
    const Case cases[] = {
        {{circle(5, 0, 64), square(4, 5)}, true, 64},
        {{circle(5, 0, 200), square(4, 5)}, true, 160},
        {{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
          {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}, {6, 1, 0}}},
         false,
         48},
        {{square(1, 0), square(1, 1)}, true, 4},
        {{}, true, 0},
    };
    for (const Case& c : cases) {
        Sections s = c.sections;
        EXPECT_EQ(matchSectionCurves(s, c.closed), c.count);
        for (const auto& section : s) EXPECT_EQ(section.size(), static_cast<size_t>(c.count));
    }
}

TEST(MatchSectionCurves, PointLikeSectionIsPaddedNotOverrun) {
    // The middle section has no length to space points along; resampling such a line gives back
    // just its 2 points, yet all 48 must exist here.
    Sections s = {circle(5, 0, 20), {{0, 0, 3}, {0, 0, 3}}, square(2, 6)};
    ASSERT_EQ(matchSectionCurves(s, true), 48);
    for (const auto& section : s) ASSERT_EQ(section.size(), 48u);
    for (Vec3 p : s[1]) EXPECT_EQ(p, (Vec3{0, 0, 3}));
}

TEST(ResampleByLength, EvenSpacingKeepsEnds) {
    // On an open line both ends count among the points, so 3 points over length 4 lie 2 apart.
    auto mid = resampleByLength({{0, 0, 0}, {4, 0, 0}}, false, 3);
    ASSERT_EQ(mid.size(), 3u);
    EXPECT_EQ(mid[1], (Vec3{2, 0, 0}));
    EXPECT_EQ(mid[2], (Vec3{4, 0, 0}));

    std::vector<Vec3> unit = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // On a closed line the start is not repeated: 4 points over a perimeter of 4 lie 1 apart,
    // right on the corners.
    auto corners = resampleByLength(unit, true, 4);
    ASSERT_EQ(corners.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(vecDistance(corners[i], unit[i]), 0, 1e-12);

    auto eight = resampleByLength(unit, true, 8);
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_NEAR(polylineLength(eight, true), 4, 1e-12);

    std::vector<Vec3> still = {{1, 1, 1}, {1, 1, 1}};
    EXPECT_EQ(resampleByLength(still, false, 5).size(), 2u);
    EXPECT_TRUE(resampleByLength(unit, true, 0).empty());
}

TEST(SkinSections, CountsAndMismatchedRings) {
    Sections rings = {square(1, 0), square(1, 1), square(1, 2)};
    struct Case {
        bool closed, wrap;
        size_t triangles;
    };
    // Three rings make 2 bands, or 3 when the last joins the first. An open ring has 3 sides
    // instead of 4. Wrapping reuses the first ring, so the vertices stay at 12.
    for (Case c : {Case{true, false, 2 * 4 * 6}, Case{false, false, 2 * 3 * 6}, Case{true, true, 3 * 4 * 6}}) {
        TriMesh m;
        skinSections(m, rings, c.closed, c.wrap);
        EXPECT_EQ(m.vertices.size(), 12u);
        EXPECT_EQ(m.triangles.size(), c.triangles);
    }
    TriMesh bad;
    // Rings of 4 points and 1 point cannot be paired, so nothing is added, not even the vertices
    // of the first ring.
    skinSections(bad, {square(1, 0), {{0, 0, 1}}}, true, false);
    EXPECT_TRUE(bad.vertices.empty());
    EXPECT_TRUE(bad.triangles.empty());
}

TEST(PolylineLength, OpenAndClosed) {
    // Three sides of 2 when open; closing adds the fourth.
    EXPECT_EQ(polylineLength(square(2, 0), false), 6);
    EXPECT_EQ(polylineLength(square(2, 0), true), 8);
    EXPECT_EQ(polylineLength({{1, 2, 3}}, true), 0);
}
