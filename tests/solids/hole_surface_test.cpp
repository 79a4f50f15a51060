/*
 * Cuts profiles out of flat open surfaces with openHole and checks the remaining area, the number
 * of free outlines and the facing. The output of one cut serves as input to the next, so earlier
 * holes must survive. Refusals cover solids, surfaces that are not flat and profiles that do not
 * fit, and they must leave the output untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "face_fixtures.h"
#include "mesh/mesh_query.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solids/hole_surface.h"

namespace {

using face_fixtures::circle;
using face_fixtures::gonArea;
using face_fixtures::meshArea;

// A flat 10 × 6 rectangle of two triangles on z = 0, facing up or down.
TriMesh rectangle(bool up) {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}};
    // Swapping the last two corners of a triangle turns its normal over, so the same rectangle
    // faces down.
    m.triangles = up ? std::vector<int32_t>{0, 1, 2, 0, 2, 3} : std::vector<int32_t>{0, 2, 1, 0, 3, 2};
    return m;
}

// Every triangle's unit normal is (0, 0, z).
void expectFacing(const TriMesh& m, double z) {
    // Checks the triangles one by one, since a single flipped one would leave the area and the
    // outline count unchanged.
    for (size_t t = 0; 3 * t + 2 < m.triangles.size(); ++t)
        EXPECT_NEAR(vecNormalize(triangleNormal(m, static_cast<int32_t>(t))).z, z, 1e-12) << "triangle " << t;
}

TEST(OpenHole, ACircleInsideARectangleBecomesAHole) {
    for (bool up : {true, false}) {
        const TriMesh rect = rectangle(up);
        TriMesh out;
        std::string msg;
        ASSERT_TRUE(openHole(rect, {circle({5, 3, 0}, 2, 32)}, out, msg)) << msg;
        EXPECT_NEAR(meshArea(out), 60 - gonArea(2, 32), 1e-9);
        // The two loops are the rectangle's outline and the rim of the new hole; the next cut adds
        // a third.
        EXPECT_EQ(openEdgeLoops(out).size(), 2u);
        expectFacing(out, up ? 1 : -1);

        // A second hole keeps the first.
        TriMesh twice;
        // The first hole ends at x = 7 and the new one spans 7.5 to 9.5, so it clears both that
        // hole and the edge at x = 10 by 0.5.
        ASSERT_TRUE(openHole(out, {circle({8.5, 3, 0}, 1, 16)}, twice, msg)) << msg;
        EXPECT_NEAR(meshArea(twice), 60 - gonArea(2, 32) - gonArea(1, 16), 1e-9);
        EXPECT_EQ(openEdgeLoops(twice).size(), 3u);
        expectFacing(twice, up ? 1 : -1);
    }
}

TEST(OpenHole, Refusals) {
    const TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    // A surface bent along x = 5: its outline is not flat.
    TriMesh bent;
    bent.vertices = {{0, 0, 0}, {5, 0, 0}, {5, 6, 0}, {0, 6, 0}, {10, 0, 3}, {10, 6, 3}};
    // The profile tried on this surface spans x = 1.5 to 3.5, wholly on the flat half, and is
    // still refused: the surface must be flat throughout.
    bent.triangles = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2};
    // A dome with a flat rim: the outline is a flat square, the middle
    // vertex stands 2 above it.
    TriMesh dome;
    dome.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 2}};
    // Checking the outline alone would accept the dome, so the inner vertex has to be tested
    // against the plane too.
    dome.triangles = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    const TriMesh rect = rectangle(true);
    const std::string inside = "El perfil tiene que estar dentro de la superficie.";
    struct Case {
        const TriMesh* surface;
        std::vector<Vec3> profile;
        std::string msg;
    } cases[] = {
        {&box, circle({5, 5, 10}, 2, 16), "La superficie no tiene contorno libre (es un sólido): usa Quitar material."},
        {&bent, circle({2.5, 3, 0}, 1, 16), "Solo se pueden hacer huecos en superficies planas."},
        {&dome, circle({5, 5, 0}, 1, 16), "Solo se pueden hacer huecos en superficies planas."},
        {&rect, circle({20, 3, 0}, 1, 16), inside},     // beside the surface
        {&rect, circle({9.5, 3, 0}, 1, 16), inside},    // across its outline
        {&rect, circle({5, 3, 1}, 1, 16), inside},      // above its plane
    };
    for (const Case& c : cases) {
        TriMesh out;
        out.vertices = {{7, 7, 7}};
        std::string msg;
        EXPECT_FALSE(openHole(*c.surface, {c.profile}, out, msg));
        EXPECT_EQ(msg, c.msg);
        EXPECT_EQ(out.vertices.size(), 1u) << "the output is written only on success";
    }
}

TEST(OpenHole, CrossingProfilesAreRefused) {
    const TriMesh rect = rectangle(true);
    TriMesh out;
    std::string msg;
    // Each circle fits in the rectangle by itself, but they overlap between x = 4.5 and 5.5. The
    // refusal uses the same message as a profile outside the surface.
    EXPECT_FALSE(openHole(rect, {circle({4, 3, 0}, 1.5, 16), circle({6, 3, 0}, 1.5, 16)}, out, msg));
    EXPECT_EQ(msg, "El perfil tiene que estar dentro de la superficie.");
    EXPECT_TRUE(out.vertices.empty());
}

}  // namespace
