/*
 * Raises bosses on a 20 × 20 × 10 plate and cuts pockets and holes into it through
 * addRemoveMaterial, then judges most results by volume, height and rays rather than by their
 * triangles. In the calls that succeed the profiles lie on the top, z = 10, and the direction
 * points out of it: added material follows the direction, removed material goes against it. The
 * first test takes that direction from the triangle that triangleUnderProfile finds, a search the
 * last test checks alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "face_fixtures.h"
#include "mesh/mesh_query.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solids/material_add_remove.h"

namespace {

using face_fixtures::circle;
using face_fixtures::gonArea;

// 20 × 20 × 10 from the origin: volume 4000.
TriMesh plate() { return boxMesh(Plane{}, {0, 0, 0}, {20, 20, 0}, 10); }

double maxZ(const TriMesh& m) {
    double z = -1e300;
    for (Vec3 v : m.vertices) z = std::max(z, v.z);
    return z;
}

TEST(AddRemoveMaterial, BossPocketAndThroughHole) {
    const TriMesh box = plate();
    const std::vector<Vec3> disc = circle({10, 10, 10}, 3, 64);
    const int32_t under = triangleUnderProfile(box, disc);
    ASSERT_GE(under, 0);
    const Vec3 dir = vecNormalize(triangleNormal(box, under));
    EXPECT_NEAR(dir.z, 1, 1e-12);
    struct Case {
        bool add;
        double depth;
        double volume;
    } cases[] = {
        {true, 10, 4000 + gonArea(3, 64) * 10},   // a boss 10 high
        {false, 4, 4000 - gonArea(3, 64) * 4},    // a pocket 4 deep
        {false, 15, 4000 - gonArea(3, 64) * 10},  // past the bottom: a through hole
    };
    // One direction serves all three cases: the boss runs up to z = 20, the pocket down to z = 6.
    // Volumes count the polygon of 64 sides, about 28.23, not the circle's 28.27; over a depth of
    // 10 that gap is 0.45, far past the tolerance of about 0.004.
    for (const Case& c : cases) {
        TriMesh out;
        std::string msg;
        ASSERT_TRUE(addRemoveMaterial(box, {disc}, dir, c.depth, c.add, out, msg)) << msg;
        EXPECT_TRUE(isClosedMesh(out));
        EXPECT_NEAR(meshVolume(out), c.volume, 1e-6 * c.volume) << c.add << " " << c.depth;
        EXPECT_NEAR(maxZ(out), c.add ? 20 : 10, 1e-9);
        double dist = 0;
        Vec3 normal;
        // Only the through hole lets a ray along the axis pass.
        EXPECT_EQ(rayHitMesh(out, {10, 10, -5}, {0, 0, 1}, dist, normal), c.add || c.depth < 10);
    }
}

// A sheet dimension names the model vertices it measures by number: a
// second hole drilled or a boss added must leave every vertex of the plate
// with its first hole its number.
TEST(AddRemoveMaterial, ThePlatesVerticesKeepTheirNumbers) {
    TriMesh plateWithHole;
    std::string msg;
    // The circles around (5, 5) and (14, 14) are about 12.7 apart with radii 2 and 3, so the
    // second operation never meets the first hole.
    ASSERT_TRUE(addRemoveMaterial(plate(), {circle({5, 5, 10}, 2, 24)}, {0, 0, 1}, 20, false, plateWithHole, msg)) << msg;
    for (bool add : {false, true}) {
        TriMesh out;
        ASSERT_TRUE(addRemoveMaterial(plateWithHole, {circle({14, 14, 10}, 3, 32)}, {0, 0, 1}, add ? 5 : 20, add, out, msg))
            << msg;
        ASSERT_GT(out.vertices.size(), plateWithHole.vertices.size());
        size_t kept = 0;
        for (size_t i = 0; i < plateWithHole.vertices.size(); ++i) kept += out.vertices[i] == plateWithHole.vertices[i];
        EXPECT_EQ(kept, plateWithHole.vertices.size()) << (add ? "boss" : "hole");
    }
}

TEST(AddRemoveMaterial, TheDirectionsLengthDoesNotMatter) {
    const TriMesh box = plate();
    const std::vector<Vec3> disc = circle({10, 10, 10}, 3, 32);
    TriMesh a, b;
    std::string msg;
    // The depth is a length in model units: scaled by the direction, these two cuts would go 20
    // and 0.4 deep. The results are compared exactly, triangle order included.
    ASSERT_TRUE(addRemoveMaterial(box, {disc}, {0, 0, 5}, 4, false, a, msg)) << msg;
    ASSERT_TRUE(addRemoveMaterial(box, {disc}, {0, 0, 0.1}, 4, false, b, msg)) << msg;
    EXPECT_EQ(a.triangles, b.triangles);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (size_t i = 0; i < a.vertices.size(); ++i) EXPECT_EQ(a.vertices[i], b.vertices[i]);
}

TEST(AddRemoveMaterial, AProfileInsideAnotherMakesARing) {
    const TriMesh box = plate();
    TriMesh out;
    std::string msg;
    // The inner circle takes its area back out of the cut: (78.32 - 12.53) × 3 leaves a volume of
    // about 3802.64. Cutting the whole outer disc would leave about 3765.05.
    ASSERT_TRUE(addRemoveMaterial(box, {circle({10, 10, 10}, 5, 48), circle({10, 10, 10}, 2, 48)}, {0, 0, 1}, 3, false,
                                  out, msg))
        << msg;
    EXPECT_NEAR(meshVolume(out), 4000 - (gonArea(5, 48) - gonArea(2, 48)) * 3, 1e-5);
    // The core of the ring is left standing; the ring around it is 3 deep.
    double dist = 0;
    Vec3 normal;
    // On the axis the ray falls from z = 20 to the untouched top at z = 10. At x = 13.5 it is 3.5
    // from the axis, between radii 2 and 5, and reaches the floor at z = 7.
    ASSERT_TRUE(rayHitMesh(out, {10, 10, 20}, {0, 0, -1}, dist, normal));
    EXPECT_NEAR(dist, 10, 1e-9);
    ASSERT_TRUE(rayHitMesh(out, {13.5, 10, 20}, {0, 0, -1}, dist, normal));
    EXPECT_NEAR(dist, 13, 1e-9);
}

TEST(AddRemoveMaterial, Refusals) {
    const TriMesh box = plate();
    TriMesh open = box;
    open.triangles.resize(open.triangles.size() - 3);
    const std::vector<Vec3> disc = circle({10, 10, 10}, 3, 16);
    const std::string noPrism = "Los perfiles tienen que ser curvas cerradas y planas.";
    // NaN compares false with everything, so a test for depth <= 0 alone would accept the third
    // row.
    struct Case {
        const TriMesh* solid;
        std::vector<std::vector<Vec3>> profiles;
        Vec3 dir;
        double depth;
        std::string msg;
    } cases[] = {
        {&box, {disc}, {0, 0, 1}, 0, "La profundidad tiene que ser mayor que cero."},
        {&box, {disc}, {0, 0, 1}, -2, "La profundidad tiene que ser mayor que cero."},
        {&box, {disc}, {0, 0, 1}, std::nan(""), "La profundidad tiene que ser mayor que cero."},
        {&open, {disc}, {0, 0, 1}, 2, "El fendro no es un sólido cerrado."},
        {&box, {disc}, {0, 0, 0}, 2, noPrism},
        {&box, {{{1, 1, 10}, {2, 2, 10}}}, {0, 0, 1}, 2, noPrism},
    };
    for (const Case& c : cases) {
        TriMesh out;
        // A vertex put in beforehand shows whether a refusal writes to the output.
        out.vertices = {{7, 7, 7}};
        std::string msg;
        EXPECT_FALSE(addRemoveMaterial(*c.solid, c.profiles, c.dir, c.depth, false, out, msg));
        // Only the start is compared, so a message may go on after the expected text.
        EXPECT_EQ(msg.substr(0, c.msg.size()), c.msg);
        ASSERT_EQ(out.vertices.size(), 1u);  // untouched
    }
}

TEST(TriangleUnderProfile, FindsTheFaceTheProfileLiesOn) {
    // Diagonal 100: the tolerance is 1e-6 × 101.
    const TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {100 / std::sqrt(3.0), 100 / std::sqrt(3.0), 0}, 100 / std::sqrt(3.0));
    const double top = 100 / std::sqrt(3.0);
    EXPECT_LT(triangleUnderProfile(box, circle({20, 20, top + 1e-3}, 5, 16)), 0);
    const int32_t onTop = triangleUnderProfile(box, circle({20, 20, top}, 5, 16));
    ASSERT_GE(onTop, 0);
    EXPECT_NEAR(vecNormalize(triangleNormal(box, onTop)).z, 1, 1e-12);
    // The bottom faces away from a counter-clockwise profile, and is found.
    const int32_t onBottom = triangleUnderProfile(box, circle({20, 20, 0}, 5, 16));
    ASSERT_GE(onBottom, 0);
    EXPECT_NEAR(vecNormalize(triangleNormal(box, onBottom)).z, -1, 1e-12);
    EXPECT_EQ(triangleUnderProfile(box, {{1, 1, 0}, {2, 2, 0}}), -1);
    EXPECT_EQ(triangleUnderProfile(TriMesh{}, circle({20, 20, 0}, 5, 16)), -1);
    // A profile over both triangles of the top gives the lower index.
    int32_t first = -1;
    // The expected index comes from a plain scan for the first triangle facing up. The circle,
    // centred on the top with a radius of a third of its side, crosses the diagonal between its
    // two triangles.
    for (size_t t = 0; 3 * t + 2 < box.triangles.size() && first < 0; ++t)
        if (vecNormalize(triangleNormal(box, static_cast<int32_t>(t))).z > 0.5) first = static_cast<int32_t>(t);
    EXPECT_EQ(triangleUnderProfile(box, circle({top / 2, top / 2, top}, top / 3, 32)), first);
}

}  // namespace
