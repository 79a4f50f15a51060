#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "mesh/mesh_report.h"
#include "model/primitives.h"
#include "solids/twist.h"
#include "solids_edit_fixtures.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// A bar 2 × 4 across, from z = 0 to 10, centred on the z axis.
TriMesh bar() { return boxMesh(Plane{}, {-1, -2, 0}, {1, 2, 0}, 10); }

bool hasVertexAt(const TriMesh& m, Vec3 p) {
    return vecDistance(m.vertices[solids_fixtures::vertexAt(m, p)], p) < 1e-9;
}

struct Twist {
    bool ok = false;
    TriMesh out;
    std::string msg;
    bool limit = false;
};

Twist twist(const TriMesh& in, double angle, bool hasRange = false, double from = 0, double to = 0,
            int64_t maxTriangles = 20000, Vec3 dir = {0, 0, 1}) {
    Twist t;
    t.ok = twistMesh(in, {0, 0, 0}, dir, angle, hasRange, from, to, maxTriangles, t.out, t.msg, &t.limit, 10);
    return t;
}

TEST(Twist, Refusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TriMesh square;  // flat, across the axis
    square.vertices = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
    square.triangles = {0, 1, 2, 0, 2, 3};
    struct Case {
        TriMesh in;
        double angle;
        Vec3 dir;
        const char* msg;
    };
    const Case cases[] = {
        {TriMesh{}, 1, {0, 0, 1}, "La malla está vacía."},
        {bar(), 1, {0, 0, 0}, "Eje no válido."},
        {bar(), 1, {nan, 0, 1}, "Eje no válido."},
        {bar(), 36001 * kDeg, {0, 0, 1}, "Ángulo no válido."},
        {bar(), nan, {0, 0, 1}, "Ángulo no válido."},
        {bar(), 0, {0, 0, 1}, "Con un ángulo de 0° no cambia nada."},
        {bar(), 1e-13, {0, 0, 1}, "Con un ángulo de 0° no cambia nada."},
        {square, 1, {0, 0, 1}, "La pieza no tiene longitud a lo largo del eje."},
    };
    for (const Case& c : cases) {
        Twist t;
        t.out.vertices = {{7, 7, 7}};
        t.limit = true;
        EXPECT_FALSE(twistMesh(c.in, {0, 0, 0}, c.dir, c.angle, false, 0, 0, 20000, t.out, t.msg, &t.limit, 10));
        EXPECT_EQ(t.msg, c.msg);
        EXPECT_EQ(t.out.vertices.size(), 1u);  // untouched
        EXPECT_FALSE(t.limit);
    }
    // The flat square twists when a range along the axis is given.
    EXPECT_TRUE(twist(square, 1, true, 0, 5).ok);
    // 36000° is the largest angle accepted.
    EXPECT_TRUE(twist(bar(), 36000 * kDeg, false, 0, 0, 2000).ok);
}

TEST(Twist, StepCount) {
    EXPECT_EQ(twistStepCount(90 * kDeg, 10), 9);
    EXPECT_EQ(twistStepCount(-90 * kDeg, 10), 9);
    EXPECT_EQ(twistStepCount(5 * kDeg, 10), 1);
    EXPECT_EQ(twistStepCount(95 * kDeg, 30), 4);
    EXPECT_EQ(twistStepCount(90 * kDeg, 0.5), 90);  // a step not above 1 counts whole degrees
}

TEST(Twist, WholeBarTurnsByTheFullAngleAtItsTop) {
    for (double sign : {1.0, -1.0}) {
        Twist t = twist(bar(), sign * 90 * kDeg);
        ASSERT_TRUE(t.ok) << t.msg;
        EXPECT_GT(t.out.triangles.size(), bar().triangles.size());  // refined along the turn
        EXPECT_TRUE(hasVertexAt(t.out, {1, 2, 0}));                  // the bottom stays
        // Counter-clockwise seen from above for a positive angle: (1, 2) goes to (−2, 1).
        EXPECT_TRUE(hasVertexAt(t.out, {-2 * sign, sign, 10}));
        EXPECT_TRUE(hasVertexAt(t.out, {2 * sign, -sign, 10}));
        // The turn grows evenly with height (halfway up it is half the angle):
        // every vertex turned back by sign · 90° · z / 10 lies on the bar's
        // side faces, or within its section on the two ends.
        int between = 0;
        for (Vec3 p : t.out.vertices) {
            ASSERT_GE(p.z, -1e-12);
            ASSERT_LE(p.z, 10 + 1e-12);
            const double back = -sign * 90 * kDeg * p.z / 10;
            const double x = p.x * std::cos(back) - p.y * std::sin(back);
            const double y = p.x * std::sin(back) + p.y * std::cos(back);
            const double outside = std::max(std::fabs(x) - 1, std::fabs(y) - 2);
            if (p.z < 1e-9 || p.z > 10 - 1e-9) {
                EXPECT_LE(outside, 1e-9) << p.x << ", " << p.y << ", " << p.z;
            } else {
                EXPECT_NEAR(outside, 0, 1e-9) << p.x << ", " << p.y << ", " << p.z;
                between += p.z > 2.5 && p.z < 7.5;
            }
        }
        EXPECT_GE(between, 8);  // the middle of the bar has vertices to check
        const MeshReport r = analyzeMesh(t.out, 0);
        EXPECT_TRUE(r.closedSolid);
        EXPECT_FALSE(r.inward);
        EXPECT_NEAR(meshVolume(t.out), 80, 1.0);  // twisting keeps the cross-section's area
    }
}

TEST(Twist, RangeLeavesTheStartAndTurnsTheEndRigidly) {
    Twist t = twist(bar(), 90 * kDeg, true, 4, 6);
    ASSERT_TRUE(t.ok) << t.msg;
    for (Vec3 p : t.out.vertices) {
        if (p.z <= 4) {
            EXPECT_LE(std::fabs(p.x), 1 + 1e-12);
            EXPECT_LE(std::fabs(p.y), 2 + 1e-12);
        } else if (p.z >= 6) {
            // Turned back by 90°, every vertex lies within the original bar.
            EXPECT_LE(std::fabs(p.y), 1 + 1e-9);
            EXPECT_LE(std::fabs(p.x), 2 + 1e-9);
        }
    }
    EXPECT_TRUE(hasVertexAt(t.out, {1, 2, 0}));
    EXPECT_TRUE(hasVertexAt(t.out, {-2, 1, 10}));
}

TEST(Twist, TriangleLimitStopsRefinementButNotTheTurn) {
    Twist t = twist(bar(), 90 * kDeg, false, 0, 0, 5);
    ASSERT_TRUE(t.ok) << t.msg;
    EXPECT_TRUE(t.limit);
    EXPECT_EQ(t.out.triangles.size(), bar().triangles.size());
    EXPECT_TRUE(hasVertexAt(t.out, {-2, 1, 10}));

    Twist roomy = twist(bar(), 90 * kDeg);
    EXPECT_FALSE(roomy.limit);
}

}  // namespace
