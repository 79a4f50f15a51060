#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "mesh/plane_split.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solid_fixtures.h"

namespace {

TriMesh box(Vec3 lo, Vec3 hi) { return boxMesh(Plane{}, lo, {hi.x, hi.y, lo.z}, hi.z - lo.z); }

// The solid as the boolean bridge hands it over: welded and outward.
TriMesh accepted(const TriMesh& mesh) {
    Solid s;
    EXPECT_TRUE(manifoldFromMesh(mesh, s));
    return s.mesh;
}

struct Halves {
    bool ok = false;
    TriMesh front, back;
};

Halves split(const TriMesh& solid, Vec3 normal, double offset) {
    Halves h;
    h.ok = splitByPlane(solid, vecNormalize(normal), offset, h.front, h.back);
    return h;
}

// Both halves closed, outward, on their own side of the plane, and adding
// up to the solid.
void expectHalves(const Halves& h, const TriMesh& solid, Vec3 normal, double offset) {
    ASSERT_TRUE(h.ok);
    const Vec3 n = vecNormalize(normal);
    const double tol = 1e-9 * std::fabs(meshVolume(solid));
    for (const TriMesh* part : {&h.front, &h.back}) {
        ASSERT_TRUE(isClosedMesh(*part));
        EXPECT_GT(meshVolume(*part), 0);
    }
    for (const Vec3& v : h.front.vertices) EXPECT_GE(vecDot(v, n) - offset, -1e-9);
    for (const Vec3& v : h.back.vertices) EXPECT_LE(vecDot(v, n) - offset, 1e-9);
    EXPECT_NEAR(meshVolume(h.front) + meshVolume(h.back), meshVolume(solid), tol);
}

}  // namespace

TEST(PlaneSplit, BoxesSpheresAndStarsAgreeWithTheExactCut) {
    struct Case {
        TriMesh solid;
        Vec3 normal;
        double offset;
    };
    const std::vector<Case> cases = {
        {accepted(box({0, 0, 0}, {100, 60, 40})), {1, 0, 0}, 50},            // across four faces
        {accepted(box({0, 0, 0}, {10, 10, 10})), {1, 1, 1}, 10},             // through two corners
        {accepted(sphereMesh(Plane{}, {0, 0, 0}, 5)), {0, 0, 1}, 0},         // along a ring of vertices
        {accepted(sphereMesh(Plane{}, {0, 0, 0}, 5)), {1, 0.2, 0.1}, 0.3},   // anywhere
        {accepted(fixtures::starPrism(6)), {0.3, -0.2, 1}, 12},               // an outline of several turns
        {accepted(fixtures::starPrism(6)), {1, 0, 0}, 35},                    // cuts off two tips apart
    };
    for (const Case& c : cases) {
        const Halves h = split(c.solid, c.normal, c.offset);
        expectHalves(h, c.solid, c.normal, c.offset);
        // The exact cut gives the same front half.
        TriMesh exact;
        const Vec3 n = vecNormalize(c.normal);
        ASSERT_EQ(engineTrimByPlane(c.solid, n, c.offset, exact), EngineStatus::Done);
        EXPECT_NEAR(meshVolume(h.front), meshVolume(exact), 1e-9 * meshVolume(c.solid));
    }
}

TEST(PlaneSplit, RandomPlanesThroughATorus) {
    std::vector<Vec3> profile;
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        profile.push_back({50 + 15 * std::cos(a), 0, 15 * std::sin(a)});
    }
    const TriMesh torus = accepted(revolveProfile(profile, true, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, 40));
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    int missed = 0;
    for (int i = 0; i < 30; ++i) {
        const Vec3 n = {unit(rng), unit(rng), unit(rng)};
        const double offset = 30 * unit(rng) * vecLength(n);
        const Halves h = split(torus, n, offset);
        ASSERT_TRUE(h.ok) << i;
        // An empty half is right only when the whole torus lies on the
        // other side of the plane; then the other half is all of it.
        const Vec3 u = vecNormalize(n);
        size_t above = 0;
        for (const Vec3& v : torus.vertices) above += vecDot(v, u) > offset;
        if (h.front.triangles.empty() || h.back.triangles.empty()) {
            EXPECT_EQ(above, h.front.triangles.empty() ? 0u : torus.vertices.size()) << i;
            const TriMesh& whole = h.front.triangles.empty() ? h.back : h.front;
            EXPECT_NEAR(meshVolume(whole), meshVolume(torus), 1e-9 * meshVolume(torus)) << i;
            ++missed;
            continue;
        }
        expectHalves(h, torus, n, offset);
    }
    // The planes are spread so that most of them cut the torus.
    EXPECT_LT(missed, 10);
}

TEST(PlaneSplit, MissesAndRefusals) {
    const TriMesh cube = accepted(box({0, 0, 0}, {1, 1, 1}));
    // A plane beside the solid, or touching it at a corner, leaves one half empty.
    for (double offset : {5.0, std::sqrt(3.0)}) {
        const Halves h = split(cube, {1, 1, 1}, offset);
        ASSERT_TRUE(h.ok);
        EXPECT_TRUE(h.front.triangles.empty());
        EXPECT_NEAR(meshVolume(h.back), 1, 1e-12);
    }
    // A face lying in the plane is left to the exact cut, and so are
    // coordinates that are not finite; the halves stay untouched.
    TriMesh front = box({0, 0, 0}, {2, 2, 2}), back = front;
    EXPECT_FALSE(splitByPlane(cube, {0, 0, 1}, 1, front, back));
    EXPECT_FALSE(splitByPlane(cube, {0, 0, 1}, NAN, front, back));
    EXPECT_NEAR(meshVolume(front), 8, 1e-12);
    EXPECT_NEAR(meshVolume(back), 8, 1e-12);
}
