/*
 * Offsets the outline of a flat face and checks the 2D contours that come back, together with the
 * plane that carries them. A positive distance moves the outline into the material, so an outer
 * contour shrinks and a hole grows; a negative one does the reverse. Contours are told apart by
 * the sign of their area, and their points are mapped back to 3D through the returned plane before
 * being compared with the expected shape. Rounded outlines must return as arcs instead of many
 * short edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "face_fixtures.h"
#include "model/planar_fill.h"
#include "model/primitives.h"
#include "solids/face_contour_offset.h"
#include "solids_edit_fixtures.h"

namespace {

using face_fixtures::circle;
using solids_fixtures::triangleFacing;

// Signed area of the polygon through the points, positive when counter-clockwise. Bulges are
// ignored, so for a contour with arcs the value is that of its chords: good for the sign, not for
// the exact area.
double shoelace(const Polyline2& c) {
    double s = 0;
    for (size_t i = 0; i < c.points.size(); ++i) {
        const Vec2 a = c.points[i], b = c.points[(i + 1) % c.points.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return 0.5 * s;
}

// A bulge of zero marks a straight edge; the small threshold keeps rounding noise from counting as
// an arc.
bool hasArc(const Polyline2& c) {
    for (double b : c.bulges)
        if (std::fabs(b) > 1e-12) return true;
    return false;
}

// The 3D point of a contour vertex.
Vec3 at(const Plane& p, Vec2 q) { return planePoint(p, q); }

TEST(OffsetFaceContour, ABoxTopShrinksAndGrows) {
    const TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    const int32_t top = triangleFacing(box, {0, 0, 1});
    for (double d : {1.0, -1.0, 0.0}) {
        Plane plane;
        std::vector<Polyline2> contours;
        std::string msg;
        ASSERT_TRUE(offsetFaceContour(box, top, d, plane, contours, msg)) << msg;
        ASSERT_EQ(contours.size(), 1u);
        const Polyline2& c = contours[0];
        EXPECT_TRUE(c.closed);
        EXPECT_FALSE(hasArc(c));
        ASSERT_EQ(c.points.size(), 4u) << d;
        // Both sides move, so the width changes by twice the distance: 1 gives 8, −1 gives 12 and
        // 0 returns the outline at 10.
        const double side = 10 - 2 * d;
        EXPECT_NEAR(shoelace(c), side * side, 1e-9) << "counter-clockwise, side " << side;
        for (Vec2 q : c.points) {
            const Vec3 p = at(plane, q);
            EXPECT_NEAR(p.z, 10, 1e-12);
            // The plane's axes and the starting corner are left open, so corners are checked by
            // their distance from the centre (5, 5) and not by order.
            EXPECT_NEAR(std::fabs(p.x - 5), side / 2, 1e-9);
            EXPECT_NEAR(std::fabs(p.y - 5), side / 2, 1e-9);
        }
    }
}

TEST(OffsetFaceContour, ACylinderTopComesBackAsArcs) {
    const TriMesh cyl = solids_fixtures::ringedCylinder(5, 8, 64, 1);
    const int32_t top = triangleFacing(cyl, {0, 0, 1});
    Plane plane;
    std::vector<Polyline2> contours;
    std::string msg;
    ASSERT_TRUE(offsetFaceContour(cyl, top, 1, plane, contours, msg)) << msg;
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_TRUE(hasArc(contours[0]));
    // The top has 64 edges, so fewer than 10 points shows that they were merged into arcs.
    EXPECT_LT(contours[0].points.size(), 10u);
    // The tolerance tells a true arc from an offset polygon: moving the 64 straight edges in by 1
    // would put corners at 5 − 1/cos(π/64) ≈ 3.9988, not at 4.
    for (Vec2 q : contours[0].points) EXPECT_NEAR(vecLength(at(plane, q) - Vec3{0, 0, 8}), 4, 1e-6);
}

TEST(OffsetFaceContour, HolesGrowAndCloseUp) {
    // A flat square of side 20 with a round hole of radius 2 at its centre.
    std::string msg;
    std::vector<Vec3> outer = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    const TriMesh face = fillClosedLoops({outer, circle({10, 10, 0}, 2, 64)}, msg);
    ASSERT_FALSE(face.triangles.empty()) << msg;
    const int32_t t = triangleFacing(face, {0, 0, 1});
    ASSERT_GE(t, 0);
    Plane plane;
    std::vector<Polyline2> contours;
    // One call moves both outlines into the material: the square goes from 20 to 18 and the hole
    // from radius 2 to 3.
    ASSERT_TRUE(offsetFaceContour(face, t, 1, plane, contours, msg)) << msg;
    ASSERT_EQ(contours.size(), 2u);
    int holes = 0;
    for (const Polyline2& c : contours) {
        // Outer contours run counter-clockwise and holes clockwise, so the sign sorts them
        // whatever order they come in.
        if (shoelace(c) > 0) {
            EXPECT_NEAR(shoelace(c), 18 * 18, 1e-6);
            continue;
        }
        ++holes;
        EXPECT_TRUE(hasArc(c));
        for (Vec2 q : c.points) EXPECT_NEAR(vecLength(at(plane, q) - Vec3{10, 10, 0}), 3, 1e-6);
    }
    EXPECT_EQ(holes, 1);
    // Moved out by 3, the hole of radius 2 has closed up.
    ASSERT_TRUE(offsetFaceContour(face, t, -3, plane, contours, msg)) << msg;
    ASSERT_EQ(contours.size(), 1u);
    // A positive area also shows that the contour left is the outer one and not the hole.
    EXPECT_GT(shoelace(contours[0]), 20 * 20);
}

TEST(OffsetFaceContour, Refusals) {
    const TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    const int32_t top = triangleFacing(box, {0, 0, 1});
    struct Case {
        int32_t triangle;
        double d;
        std::string msg;
    } cases[] = {
        {-1, 1, "No hay cara."},
        {12, 1, "No hay cara."},
        {top, 6, "El desfase es demasiado grande para esa cara."},
        {top, std::nan(""), "El desfase no es válido."},
    };
    // With a distance of 6 the side would be 10 − 12 = −2, so nothing is left of the face. NaN
    // needs its own check because comparisons with it are false and would let it slip past a range
    // test.
    for (const Case& c : cases) {
        Plane plane;
        std::vector<Polyline2> contours;
        std::string msg;
        EXPECT_FALSE(offsetFaceContour(box, c.triangle, c.d, plane, contours, msg));
        EXPECT_EQ(msg, c.msg);
    }
}

}  // namespace
