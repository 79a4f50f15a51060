#include <gtest/gtest.h>

#include <cmath>

#include "mesh/boolean_tidy.h"
#include "mesh/corner_imprint.h"
#include "model/primitives.h"
#include "model/trimesh.h"

namespace {

// The cube 0..2 on every axis: 8 corners, 12 triangles.
TriMesh cube() { return boxMesh(Plane{}, {0, 0, 0}, {2, 2, 0}, 2); }

TriMesh cornersAt(std::initializer_list<Vec3> points) {
    TriMesh m;
    m.vertices.assign(points.begin(), points.end());
    return m;
}

bool holdsPoint(const TriMesh& m, Vec3 p) {
    for (const Vec3& v : m.vertices)
        if (v.x == p.x && v.y == p.y && v.z == p.z) return true;
    return false;
}

constexpr double kTol = 4e-15;

}  // namespace

TEST(CornerImprint, CornersARoundingStepFromAnEdgeOrAFaceSplitIt) {
    // 1.9999999999999996 is 2 less one unit in the last place.
    const double below2 = std::nextafter(2.0, 0.0);
    struct Case {
        const char* name;
        Vec3 corner;
        size_t added, triangles;
    };
    const Case cases[] = {
        // On the edge y = z = 0, a rounding step above it: the edge's two
        // triangles become four.
        {"edge", {1, 1e-16, 0}, 1, 14},
        // Inside the top face, a rounding step below it, away from its
        // diagonal: its triangle becomes three.
        {"face", {0.3, 0.2, below2}, 1, 14},
        // Inside the cube, far from every face: nothing.
        {"inside", {1, 1, 1}, 0, 12},
        // At a corner, or a rounding step from one: the weld's case.
        {"corner", {0, 0, 0}, 0, 12},
        {"near a corner", {1e-16, 0, 0}, 0, 12},
        // Outside the cube, a thousandth off the face: nothing.
        {"off", {1, 1, 2.001}, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriMesh m = cube();
        EXPECT_EQ(imprintNearCorners(m, cornersAt({c.corner}), kTol), c.added);
        EXPECT_EQ(m.triangles.size() / 3, c.triangles);
        EXPECT_TRUE(isClosedManifoldMesh(m));
        EXPECT_NEAR(meshVolume(m), 8, 1e-14);
        EXPECT_EQ(holdsPoint(m, c.corner), c.added > 0 || c.corner.x == 0);
    }
}

TEST(CornerImprint, AnEdgeBetweenAddedCornersAcrossAFaceIsTurnedIntoIt) {
    // The top face of the cube is two triangles over one diagonal. Corners
    // a rounding step off the middles of two opposite sides of it, joined
    // by an edge of the other mesh: added on the sides, the segment between
    // them crosses one diagonal of that face once split, and an edge of the
    // face is turned to run along it.
    const double below2 = std::nextafter(2.0, 0.0);
    TriMesh other = cornersAt({{1, 0, below2}, {1, 2, below2}, {1, 1, 1}});
    other.triangles = {0, 1, 2};
    TriMesh m = cube();
    EXPECT_EQ(imprintNearCorners(m, other, kTol), 3u);  // two corners, one edge turned
    EXPECT_TRUE(isClosedManifoldMesh(m));
    EXPECT_NEAR(meshVolume(m), 8, 1e-14);
    bool joined = false;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = m.vertices[m.triangles[t + k]], b = m.vertices[m.triangles[t + (k + 1) % 3]];
            joined = joined || (a.x == 1 && b.x == 1 && a.z == below2 && b.z == below2);
        }
    EXPECT_TRUE(joined);
}
