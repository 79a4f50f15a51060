#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "mesh/triangulate.h"

namespace {

// Sum of the triangles' area vectors over the points.
Vec3 areaVector(const std::vector<Vec3>& pts, const std::vector<int32_t>& tris) {
    Vec3 sum{0, 0, 0};
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vec3 a = pts[tris[t]], b = pts[tris[t + 1]], c = pts[tris[t + 2]];
        sum += vecCross(b - a, c - a) * 0.5;
    }
    return sum;
}

TEST(TriangulatePolygon3d, TrianglesTurnLikeThePoints) {
    // An L in the plane x + z = 5, listed both ways round.
    std::vector<Vec3> l;
    for (Vec2 p : {Vec2{0, 0}, Vec2{4, 0}, Vec2{4, 1}, Vec2{1, 1}, Vec2{1, 3}, Vec2{0, 3}})
        l.push_back({p.x, p.y, 5 - p.x});
    for (bool reversed : {false, true}) {
        std::vector<Vec3> pts = l;
        if (reversed) std::reverse(pts.begin(), pts.end());
        std::vector<int32_t> tris{9, 9, 9};
        ASSERT_TRUE(tryTriangulatePolygon3d(pts, tris));
        ASSERT_EQ(tris.size(), 3u + 3 * 4);  // appended after what was there
        EXPECT_EQ(tris[0], 9);
        tris.erase(tris.begin(), tris.begin() + 3);
        const Vec3 area = areaVector(pts, tris), newell = polygonNormalArea(pts);
        EXPECT_NEAR(area.x, newell.x, 1e-9);
        EXPECT_NEAR(area.y, newell.y, 1e-9);
        EXPECT_NEAR(area.z, newell.z, 1e-9);
        EXPECT_NEAR(vecLength(area), 6 * std::sqrt(2.0), 1e-9);  // 6 in the plane, tilted by 45°
    }
    std::vector<int32_t> tris;
    EXPECT_TRUE(tryTriangulatePolygon3d({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, tris));
    EXPECT_EQ(tris.size(), 3u);
}

// Where triangulatePolygon3d falls back to a fan, this one reports failure.
TEST(TriangulatePolygon3d, RefusesWhatHasNoProperTriangles) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<Vec3>> cases = {
        {},
        {{0, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},                                     // on a line
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 0, 0}},               // on a line, back over itself
        {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}},                           // a bow tie
        {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 6, 0}, {2, -2, 0}},   // edges crossing
        {{0, 0, 0}, {1, 0, 0}, {inf, 1, 0}},
    };
    for (const auto& pts : cases) {
        std::vector<int32_t> tris{1, 2, 3};
        EXPECT_FALSE(tryTriangulatePolygon3d(pts, tris)) << pts.size() << " points";
        EXPECT_EQ(tris, (std::vector<int32_t>{1, 2, 3}));
    }
}

}  // namespace
