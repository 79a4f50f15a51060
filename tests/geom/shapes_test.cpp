/*
 * Checks the construction of circles, rectangles and regular polygons in a plane. Most tests use a
 * plane tilted against the world axes, so a result that confused world and plane coordinates would
 * fail; expected points are written in plane coordinates and converted with planePoint. Winding is
 * checked the other way round, by projecting the corners and taking the signed area. The polygon
 * functions refuse by returning an empty list, while the circle function returns false with a
 * message and leaves its outputs alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geom/shapes.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The two directions have dot product -1 + 1 + 0 = 0, so after normalising they form a
// right-handed orthonormal frame with their cross product. The origin is away from zero so that a
// forgotten offset shows up.
Plane tiltedPlane() {
    Plane p;
    p.origin = {1, 2, 3};
    p.u = vecNormalize({1, 1, 0});
    p.v = vecNormalize({-1, 1, 1});
    p.normal = vecCross(p.u, p.v);
    return p;
}

// Projects the points to plane coordinates; their height along the normal is lost, so callers
// check it separately.
std::vector<Vec2> inPlane(const Plane& pl, const std::vector<Vec3>& pts) {
    std::vector<Vec2> out;
    for (Vec3 p : pts) out.push_back(planeCoords(pl, p));
    return out;
}

// Every side equally long and the polygon counter-clockwise in the plane.
void expectRegularCcw(const Plane& pl, const std::vector<Vec3>& pts, double side) {
    // The modulo closes the polygon by comparing the last corner with the first.
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_NEAR(vecDistance(pts[i], pts[(i + 1) % pts.size()]), side, 1e-9 * (1 + side));
    // A positive signed area means counter-clockwise in the u, v axes of the plane; equal sides
    // alone would not reveal a reversed order.
    EXPECT_GT(polygonArea2d(inPlane(pl, pts)), 0);
}

}  // namespace

TEST(Shapes, CircleThroughThreePoints) {
    const Plane pl = tiltedPlane();
    Vec3 centre;
    double radius = 0;
    std::string msg = "intacto";
    // The second point is lifted by 4 along the normal. The expected circle, radius 3 about the
    // origin of the plane, appears only if the points are projected first.
    ASSERT_TRUE(circleThreePoints(pl, planePoint(pl, {3, 0}), planePoint(pl, {0, 3}) + pl.normal * 4,
                                  planePoint(pl, {-3, 0}), centre, radius, msg));
    expectNear(centre, pl.origin);
    EXPECT_NEAR(radius, 3, 1e-12);
    EXPECT_EQ(msg, "intacto");

    // Whatever the reason, one message, and the outputs stay as they were.
    Plane broken = pl;
    // Without a second axis the plane cannot tell its points apart in that direction, so even
    // three well-placed points define no circle.
    broken.v = {0, 0, 0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Plane plane;
        Vec3 a, b, c;
    };
    const Case cases[] = {
        {pl, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}},   // collinear
        {pl, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}},   // coincident
        {pl, {nan, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {broken, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The sevens are compared exactly afterwards, so even a partial write to the outputs
        // before a refusal is caught.
        Vec3 cOut{7, 7, 7};
        double rOut = 7;
        std::string m;
        EXPECT_FALSE(circleThreePoints(c.plane, c.a, c.b, c.c, cOut, rOut, m));
        EXPECT_EQ(m, "Los tres puntos están en línea recta o coinciden: no definen un círculo.");
        EXPECT_EQ(cOut, (Vec3{7, 7, 7}));
        EXPECT_EQ(rOut, 7);
    }
}

TEST(Shapes, RectangleFromSide) {
    const Plane pl = tiltedPlane();
    Vec3 p1 = planePoint(pl, {0, 0}) + pl.normal * 2, p2 = planePoint(pl, {4, 0}) + pl.normal * 2;
    std::vector<Vec3> left = rectangleFromSide(pl, p1, p2, 3);
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[0], p1);  // kept at its height
    EXPECT_EQ(left[1], p2);
    expectNear(left[2], p2 + pl.v * 3);
    expectNear(left[3], p1 + pl.v * 3);
    // The sign of the depth picks the side: positive goes along v, negative against it. The base
    // keeps its direction, so the negative case winds clockwise and its area is -12.
    std::vector<Vec3> right = rectangleFromSide(pl, p1, p2, -3);
    ASSERT_EQ(right.size(), 4u);
    expectNear(right[2], p2 - pl.v * 3);
    EXPECT_NEAR(polygonArea2d(inPlane(pl, left)), 12, 1e-9);
    EXPECT_NEAR(polygonArea2d(inPlane(pl, right)), -12, 1e-9);

    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(rectangleFromSide(pl, p1, p1 + pl.normal * 5, 3).empty());  // side along the normal
    EXPECT_TRUE(rectangleFromSide(pl, p1, p2, 0).empty());
    // A depth this small is treated as zero and refused, not turned into a sliver.
    EXPECT_TRUE(rectangleFromSide(pl, p1, p2, 1e-13).empty());
    EXPECT_TRUE(rectangleFromSide(pl, p1, p2, inf).empty());
    EXPECT_TRUE(rectangleFromSide(pl, p1, {inf, 0, 0}, 1).empty());
}

TEST(Shapes, CircumscribedHexagon) {
    const Plane pl = tiltedPlane();
    Vec3 c = planePoint(pl, {2, 1}), m = planePoint(pl, {3, 1});
    std::vector<Vec3> hex = regularPolygonCircumscribed(pl, c, m, 6);
    ASSERT_EQ(hex.size(), 6u);
    // The distance from c to m is the apothem, 1 here, so the corners lie at 1 / cos(30°), about
    // 1.1547.
    const double R = 1 / std::cos(kPi / 6);
    for (Vec3 p : hex) EXPECT_NEAR(vecDistance(p, c), R, 1e-12);
    // The given point is the midpoint of the side from vertex 0 to vertex 1,
    // so the two vertices are symmetric about the line from the centre.
    expectNear((hex[0] + hex[1]) * 0.5, m);
    // In a regular hexagon the side equals the circumradius, so R also serves as the expected
    // side.
    expectRegularCcw(pl, hex, R);

    // The centre keeps its height above the plane.
    std::vector<Vec3> lifted = regularPolygonCircumscribed(pl, c + pl.normal * 5, m, 6);
    ASSERT_EQ(lifted.size(), 6u);
    // m is still at height 0, so the 5 can only come from the centre.
    EXPECT_NEAR(vecDot(lifted[3] - pl.origin, pl.normal), 5, 1e-12);

    EXPECT_TRUE(regularPolygonCircumscribed(pl, c, c + pl.normal, 6).empty());  // no apothem in the plane
}

TEST(Shapes, PolygonByEdgeLiesLeftOfTheEdge) {
    const Plane pl = tiltedPlane();
    Vec3 a = planePoint(pl, {0, 0}), b = planePoint(pl, {2, 0});
    std::vector<Vec3> sq = regularPolygonByEdge(pl, a, b + pl.normal * 3, 4);  // b is projected
    ASSERT_EQ(sq.size(), 4u);
    expectNear(sq[0], a);
    expectNear(sq[1], b);
    // With the edge running from (0, 0) to (2, 0), left is the positive v side, so the square
    // continues to (2, 2) and (0, 2).
    expectNear(sq[2], planePoint(pl, {2, 2}));
    expectNear(sq[3], planePoint(pl, {0, 2}));

    std::vector<Vec3> swapped = regularPolygonByEdge(pl, b, a, 4);  // the mirror across the edge
    ASSERT_EQ(swapped.size(), 4u);
    expectNear(swapped[2], planePoint(pl, {0, -2}));
    expectRegularCcw(pl, swapped, 2);

    std::vector<Vec3> tri = regularPolygonByEdge(pl, a, b, 3);
    ASSERT_EQ(tri.size(), 3u);
    // The apex is above the middle of the edge, at the height of an equilateral triangle of side
    // 2, which is the square root of 3.
    expectNear(tri[2], planePoint(pl, {1, std::sqrt(3.0)}));
    EXPECT_TRUE(regularPolygonByEdge(pl, a, a + pl.normal, 5).empty());
}

TEST(Shapes, ResultsThatOverflowAreRefused) {
    // Finite input whose shape does not fit in doubles gives no shape rather
    // than corners at infinity.
    const Plane pl;
    const double big = 1e308;
    // The far corners would be at y = 2e308, beyond the largest double, about 1.8e308, although
    // each input is finite.
    EXPECT_TRUE(rectangleFromSide(pl, {0, big, 0}, {1, big, 0}, big).empty());
    // For a triangle the circumradius is the apothem over cos(60°), hence 2e308, which overflows
    // too.
    EXPECT_TRUE(regularPolygonCircumscribed(pl, {0, 0, 0}, {big, 0, 0}, 3).empty());
    EXPECT_TRUE(regularPolygonByEdge(pl, {0, 0, 0}, {big, 0, 0}, 1000).empty());
    // Just inside the range they are still built.
    EXPECT_EQ(rectangleFromSide(pl, {0, 1e300, 0}, {1, 1e300, 0}, 1e300).size(), 4u);
    // With 1000 sides the circumradius is about 159 times the edge, so roughly 1.6e302 still fits;
    // the same ratio makes an edge of 1e308 overflow above.
    EXPECT_EQ(regularPolygonByEdge(pl, {0, 0, 0}, {1e300, 0, 0}, 1000).size(), 1000u);
}

TEST(Shapes, SideCountLimits) {
    const Plane pl;
    Vec3 a{0, 0, 0}, b{1, 0, 0};
    // Values just outside both limits, plus a huge count that must be refused before space for
    // that many corners is requested.
    for (int n : {-1, 0, 2, 1001, 1 << 30}) {
        EXPECT_TRUE(regularPolygonCircumscribed(pl, a, b, n).empty()) << n;
        EXPECT_TRUE(regularPolygonByEdge(pl, a, b, n).empty()) << n;
    }
    for (int n : {3, 1000}) {
        std::vector<Vec3> c = regularPolygonCircumscribed(pl, a, b, n);
        std::vector<Vec3> e = regularPolygonByEdge(pl, a, b, n);
        EXPECT_EQ(c.size(), size_t(n));
        ASSERT_EQ(e.size(), size_t(n));
        expectRegularCcw(pl, e, 1);
        // Holds for 1000 sides as well, so the given edge is kept and not drowned by rounding over
        // many corners.
        expectNear(e[1], b);
    }
}
