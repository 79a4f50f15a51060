/*
 * Cuts box and cylinder meshes with a plane and checks the 2D curves that come back: their number,
 * closure, points and bulges. Points are in the plane's own axes, so horizontal cuts can be
 * compared with world x and y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/primitives.h"
#include "solids/plane_section.h"

namespace {

Plane horizontalAt(double z) {
    Plane p;
    // Only the origin changes; the default axes keep section x and y equal to world x and y.
    p.origin = {0, 0, z};
    return p;
}

TEST(PlaneSection, BoxCutMidHeightGivesFourCorners) {
    const TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {10, 20, 0}, 10);
    const std::vector<Polyline2> curves = sectionCurves({&box}, horizontalAt(5));
    ASSERT_EQ(curves.size(), 1u);
    const Polyline2& c = curves[0];
    EXPECT_TRUE(c.closed);
    ASSERT_EQ(c.points.size(), 4u);  // the crossings of the side faces' diagonals are gone
    for (Vec2 p : c.points) {
        EXPECT_TRUE(std::fabs(p.x) < 1e-9 || std::fabs(p.x - 10) < 1e-9) << p.x;
        EXPECT_TRUE(std::fabs(p.y) < 1e-9 || std::fabs(p.y - 20) < 1e-9) << p.y;
    }
    for (double b : c.bulges) EXPECT_EQ(b, 0.0);
}

TEST(PlaneSection, CylinderCutAcrossItsAxisComesBackAsArcs) {
    const TriMesh cylinder = cylinderMesh(Plane{}, {0, 0, 0}, 5, 10);
    const std::vector<Polyline2> curves = sectionCurves({&cylinder}, horizontalAt(3));
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_TRUE(curves[0].closed);
    EXPECT_LT(curves[0].points.size(), 64u);
    int arcs = 0;
    // A bulge of zero is a straight segment, so this counts the curved ones.
    for (double b : curves[0].bulges) arcs += std::fabs(b) > 1e-12;
    EXPECT_GT(arcs, 0);
    for (Vec2 p : curves[0].points) EXPECT_NEAR(std::hypot(p.x, p.y), 5, 1e-9);
}

TEST(PlaneSection, MissesAndMeshOrder) {
    const TriMesh a = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    const TriMesh b = boxMesh(Plane{}, {20, 0, 0}, {30, 10, 0}, 10);
    // Both boxes end at z = 10, so a cut at 15 meets neither.
    EXPECT_TRUE(sectionCurves({&a, &b}, horizontalAt(15)).empty());
    EXPECT_TRUE(sectionCurves({}, horizontalAt(5)).empty());

    // A plane whose own axes differ from the world's: x along world y, y
    // along world z, cutting at x = 25 across b then a.
    Plane side;
    side.origin = {25, 0, 0};
    // u × v must equal the normal: (0,1,0) × (0,0,1) = (1,0,0).
    side.u = {0, 1, 0};
    side.v = {0, 0, 1};
    side.normal = {1, 0, 0};
    // x = 25 lies within b (20 to 30) but past a's end at 10, and the null entry adds no curve.
    EXPECT_EQ(sectionCurves({&a, nullptr, &b}, side).size(), 1u);
    Plane middle = horizontalAt(5);
    const std::vector<Polyline2> curves = sectionCurves({&b, &a}, middle);
    ASSERT_EQ(curves.size(), 2u);
    // Curves follow the order of the mesh list, so b's comes first.
    EXPECT_GE(curves[0].points[0].x, 20 - 1e-9);
    EXPECT_LE(curves[1].points[0].x, 10 + 1e-9);
}

}  // namespace
