/*
 * Checks the mesh builders for boxes, spheres, cylinders, cones, tori and revolved profiles
 * through the meshes they return. Each test builds its own meshes and shares no state with the
 * others, so order does not matter. Exact vertex and triangle counts pin down the tessellation,
 * isClosedMesh tells solids from open sheets, and a positive meshVolume stands for triangles that
 * face outward. Degenerate profiles, step counts, angles and axes must give empty meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "model/primitives.h"

namespace {

constexpr double kPi = std::numbers::pi;

// An empty mesh passes too, so the callers' count checks are what rule that out.
bool allIndicesValid(const TriMesh& m) {
    if (m.triangles.size() % 3) return false;
    for (int32_t i : m.triangles)
        if (i < 0 || static_cast<size_t>(i) >= m.vertices.size()) return false;
    return true;
}

}  // namespace

TEST(Primitives, SolidsOfRevolutionCountsAndInvariants) {
    // A tilted, offset frame: the invariants must not depend on the world axes.
    Plane tilted = planeFrameFromNormal({3, -2, 1}, {1, 2, 3});
    struct Case {
        const char* name;
        TriMesh mesh;
        size_t vertices, triangles;
        double volume;  // of the smooth solid; the mesh is inscribed, so slightly less
        double rel;
    };
    Vec3 c{1, 2, 3};
    const double r = 2, h = 5, R = 4;
    // The counts agree with closure: a closed triangle mesh without holes has 2V − 4 triangles
    // (sphere 2 · 1106 − 4 = 2208) and a torus has 2V (2 · 1536 = 3072). The downward cylinder
    // expects the same positive volume as the upward one.
    Case cases[] = {
        {"sphere", sphereMesh(tilted, c, r), 1106, 2208, 4.0 / 3.0 * kPi * r * r * r, 0.01},
        {"cylinder", cylinderMesh(tilted, c, r, h), 130, 256, kPi * r * r * h, 0.005},
        {"cylinder down", cylinderMesh(tilted, c, r, -h), 130, 256, kPi * r * r * h, 0.005},
        {"cone", coneMesh(tilted, c, r, h), 66, 128, kPi * r * r * h / 3, 0.005},
        {"torus", torusMesh(tilted, c, R, 1), 1536, 3072, 2 * kPi * kPi * R * 1 * 1, 0.02},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.mesh.vertices.size(), k.vertices);
        EXPECT_EQ(k.mesh.triangles.size(), 3 * k.triangles);
        EXPECT_TRUE(allIndicesValid(k.mesh));
        EXPECT_TRUE(isClosedMesh(k.mesh));
        EXPECT_TRUE(k.mesh.seams.empty());
        double v = meshVolume(k.mesh);
        EXPECT_GT(v, 0);
        EXPECT_LT(v, k.volume);
        // Bounds the volume lost to flat facets: the sphere must keep 99 % of about 33.51, so at
        // least about 33.18.
        EXPECT_GT(v, k.volume * (1 - k.rel));
    }
}

TEST(Primitives, SpherePolesAreExact) {
    Plane p;
    TriMesh s = sphereMesh(p, {0, 0, 0}, 1);
    int poles = 0;
    for (const Vec3& v : s.vertices)
        if (v.x == 0 && v.y == 0 && std::fabs(v.z) == 1) ++poles;
    // The comparisons are exact, so a pole computed with a rounded sine would not count, and a
    // pole repeated for each meridian would count too often.
    EXPECT_EQ(poles, 2);
    EXPECT_LT(meshVolume(s), 4.0 / 3.0 * kPi);
}

TEST(Primitives, BoxWithNegativeHeightFacesOutward) {
    Plane p;
    for (double h : {2.0, -2.0}) {
        // A negative x extent mirrors the base and reverses its turn, as a negative height does
        // for the solid; all four combinations must still give +3 · 4 · 2 = 24.
        for (bool clockwise : {false, true}) {
            Vec3 a{0, 0, 0}, b = clockwise ? Vec3{-3, 4, 7} : Vec3{3, 4, 7};  // b's height is dropped
            TriMesh m = boxMesh(p, a, b, h);
            EXPECT_EQ(m.vertices.size(), 8u);
            EXPECT_EQ(m.triangles.size(), 36u);
            EXPECT_TRUE(isClosedMesh(m));
            EXPECT_NEAR(meshVolume(m), 24.0, 1e-12) << h << clockwise;
            for (const Vec3& v : m.vertices) EXPECT_TRUE(v.z == 0 || v.z == h);
        }
    }
}

TEST(Primitives, PartialRevolutionIsOpenAndKeepsOrientation) {
    std::vector<Vec3> seg{{1, 0, 0}, {1, 0, 1}};
    TriMesh m = revolveProfile(seg, false, {0, 0, 0}, {0, 0, 1}, kPi, 4);
    // Four steps of a half turn need 5 rings of 2 points, and the one profile segment gives 4 · 2
    // = 8 triangles.
    EXPECT_EQ(m.vertices.size(), 10u);
    EXPECT_EQ(m.triangles.size(), 24u);
    EXPECT_FALSE(isClosedMesh(m));
    // First triangle (a, b, c) as built: ring 0 point 0, ring 0 point 1, ring 1 point 1.
    EXPECT_EQ(m.triangles[0], 0);
    // Vertices are grouped by profile point, with its 5 ring positions in a row: index = point · 5
    // + ring, so point 1 starts at 5.
    EXPECT_EQ(m.triangles[1], 5);
    EXPECT_EQ(m.triangles[2], 6);
}

TEST(Primitives, FullTurnThreshold) {
    std::vector<Vec3> seg{{1, 0, 0}, {1, 0, 1}};
    TriMesh full = revolveProfile(seg, false, {0, 0, 0}, {0, 0, 1}, 2 * kPi - 1e-10, 8);
    EXPECT_EQ(full.vertices.size(), 16u);  // 8 rings, the last one is the first
    // 6.28 falls about 0.003 short of a full turn, too much to be joined up.
    TriMesh almost = revolveProfile(seg, false, {0, 0, 0}, {0, 0, 1}, 6.28, 8);
    EXPECT_EQ(almost.vertices.size(), 18u);  // 9 rings, open seam
}

TEST(Primitives, ProfilePointNearAxisSnapsToFoot) {
    std::vector<Vec3> tri{{1e-14, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    TriMesh cone = revolveProfile(tri, false, {0, 0, 0}, {0, 0, 1}, 2 * kPi, 16);
    // Both axis points collapse to one vertex each and only the middle one makes a ring: 1 + 16 +
    // 1 = 18. That also closes the solid although the profile is open.
    EXPECT_EQ(cone.vertices.size(), 18u);
    EXPECT_EQ(cone.vertices[0].x, 0);
    EXPECT_TRUE(isClosedMesh(cone));
    EXPECT_GT(meshVolume(cone), 0);
}

TEST(Primitives, DegenerateInputsGiveEmptyMeshes) {
    EXPECT_TRUE(revolveProfile({{1, 0, 0}}, false, {0, 0, 0}, {0, 0, 1}, kPi, 4).vertices.empty());
    EXPECT_TRUE(revolveProfile({{1, 0, 0}, {1, 0, 1}}, false, {0, 0, 0}, {0, 0, 1}, kPi, 0).vertices.empty());
    EXPECT_TRUE(revolveProfile({{1, 0, 0}, {1, 0, 1}}, false, {0, 0, 0}, {0, 0, 1}, NAN, 4).vertices.empty());
}

TEST(Primitives, RevolutionNeedsAnAxis) {
    // Turning about no axis leaves every ring on the profile: a sheet of
    // zero-area triangles rather than a solid.
    const std::vector<Vec3> square{{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}};
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Vec3 point, dir;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}}, Case{{0, 0, 0}, {NAN, 0, 1}}, Case{{0, 0, 0}, {0, 0, inf}},
                          Case{{NAN, 0, 0}, {0, 0, 1}}, Case{{0, inf, 0}, {0, 0, 1}}}) {
        // The full turn and the partial one are both tried, since they join their rings
        // differently.
        for (double angle : {2 * kPi, kPi}) {
            TriMesh m = revolveProfile(square, true, c.point, c.dir, angle, 8);
            EXPECT_TRUE(m.vertices.empty());
            EXPECT_TRUE(m.triangles.empty());
        }
    }
    // A direction of any length is an axis.
    TriMesh m = revolveProfile(square, true, {0, 0, 0}, {0, 0, 1e-200}, 2 * kPi, 8);
    // Squaring 1e-200 underflows to zero, so a plain squared-length test would take this valid
    // axis for a missing one.
    EXPECT_TRUE(isClosedMesh(m));
    EXPECT_GT(meshVolume(m), 0);
}

TEST(Primitives, TorusClosedProfileFacesOutward) {
    Plane p;
    TriMesh t = torusMesh(p, {0, 0, 0}, 10, 2);
    EXPECT_TRUE(isClosedMesh(t));
    EXPECT_GT(meshVolume(t), 0);
    // The tube stays within its bounds.
    for (const Vec3& v : t.vertices) {
        // Distance from the axis must stay within 10 ± 2, with 1e-9 for rounding.
        double rho = std::hypot(v.x, v.y);
        EXPECT_LE(rho, 12 + 1e-9);
        EXPECT_GE(rho, 8 - 1e-9);
        EXPECT_LE(std::fabs(v.z), 2 + 1e-9);
    }
}
