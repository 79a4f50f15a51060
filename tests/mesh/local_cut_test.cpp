#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "mesh/axis_plane_split.h"
#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solid_fixtures.h"

namespace {

TriMesh box(Vec3 lo, Vec3 hi) { return boxMesh(Plane{}, lo, {hi.x, hi.y, lo.z}, hi.z - lo.z); }

size_t triangleCount(const TriMesh& m) { return m.triangles.size() / 3; }

std::vector<char> allMarked(const TriMesh& m) { return std::vector<char>(triangleCount(m), 1); }

// The cut where the two solids meet, which must apply and give a closed
// mesh of the expected volume; first is where its new triangles start.
// With lean unset, the plain cut the lean one falls back on.
TriMesh cutWhereTheyMeet(const TriMesh& a, const TriMesh& b, int op, double volume, size_t& first, bool lean = true) {
    TriMesh out;
    std::vector<int32_t> border;
    EXPECT_TRUE(engineLocalCorefine(a, b, op, out, first, border, false, false, lean));
    EXPECT_TRUE(isClosedMesh(out));
    EXPECT_NEAR(meshVolume(out), volume, 1e-12);
    return out;
}

}  // namespace

TEST(AxisPlaneSplit, PlanesOfAxisSquareTriangles) {
    // A box 0..2 × 0..3 × 1..5 lies on x = 0, 2; y = 0, 3; z = 1, 5.
    const TriMesh b = box({0, 0, 1}, {2, 3, 5});
    const auto planes = axisPlanesOf(b, allMarked(b));
    EXPECT_EQ(planes[0], (std::vector<double>{0, 2}));
    EXPECT_EQ(planes[1], (std::vector<double>{0, 3}));
    EXPECT_EQ(planes[2], (std::vector<double>{1, 5}));
    // Unmarked triangles give no plane.
    EXPECT_TRUE(axisPlanesOf(b, std::vector<char>(triangleCount(b), 0))[2].empty());
}

TEST(AxisPlaneSplit, SidesOfACubeCutIntoBands) {
    // A cube of side 4 (two triangles a face) split at z = 1 and z = 3: each
    // of its 4 sides becomes 3 bands of 2 triangles (24), top and bottom stay
    // (4); each of the 4 upright edges gains 2 corners (8 + 8).
    const TriMesh cube = fixtures::voxelSolid({{0, 0, 0}}, 4);
    ASSERT_EQ(triangleCount(cube), 12u);
    TriMesh out;
    std::vector<char> marks;
    ASSERT_TRUE(splitWallsAtAxisPlanes(cube, allMarked(cube), {{{}, {}, {1, 3}}}, out, marks));
    EXPECT_EQ(triangleCount(out), 28u);
    EXPECT_EQ(out.vertices.size(), 16u);
    EXPECT_EQ(marks, std::vector<char>(28, 1));
    EXPECT_TRUE(isClosedMesh(out));
    EXPECT_EQ(meshVolume(out), 64);
    // The new corners lie on the cube's upright edges at the planes.
    for (size_t i = 8; i < out.vertices.size(); ++i) {
        const Vec3& p = out.vertices[i];
        EXPECT_TRUE(p.z == 1 || p.z == 3);
        EXPECT_TRUE((p.x == 0 || p.x == 4) && (p.y == 0 || p.y == 4));
    }
    // The old triangles keep their places.
    EXPECT_EQ(std::vector<Vec3>(out.vertices.begin(), out.vertices.begin() + 8), cube.vertices);
}

TEST(AxisPlaneSplit, LeavesWhatCannotBeSplitExactly) {
    const TriMesh cube = fixtures::voxelSolid({{0, 0, 0}}, 4);
    TriMesh out;
    std::vector<char> marks;
    // Planes on no side's span, or along no rail: nothing to split.
    EXPECT_FALSE(splitWallsAtAxisPlanes(cube, allMarked(cube), {{{}, {}, {0, 4, 7}}}, out, marks));
    // Only one side marked: its rails are shared with unmarked sides, which
    // would be left with corners they do not have.
    std::vector<char> oneSide(12, 0);
    for (size_t t = 0; t < 12; ++t) {
        bool onX0 = true;
        for (int k = 0; k < 3; ++k) onX0 = onX0 && cube.vertices[cube.triangles[3 * t + k]].x == 0;
        oneSide[t] = onX0;
    }
    EXPECT_FALSE(splitWallsAtAxisPlanes(cube, oneSide, {{{}, {}, {2}}}, out, marks));
    // A wall with a sloped bottom that a plane crosses: (0,0,0) (4,0,2)
    // (4,0,6) (0,0,6) closed as a wedge-shaped prism 4 deep. The plane z = 1
    // crosses the left rail but runs through the sloped bottom edge.
    TriMesh prism;
    prism.vertices = {{0, 0, 0}, {4, 0, 2}, {4, 0, 6}, {0, 0, 6}, {0, 4, 0}, {4, 4, 2}, {4, 4, 6}, {0, 4, 6}};
    prism.triangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 3, 7, 0, 7, 4,
                       1, 5, 6, 1, 6, 2, 3, 2, 6, 3, 6, 7, 0, 4, 5, 0, 5, 1};
    ASSERT_TRUE(isClosedMesh(prism));
    EXPECT_FALSE(splitWallsAtAxisPlanes(prism, allMarked(prism), {{{}, {}, {1}}}, out, marks));
    // z = 3 crosses both upright rails of the front and back walls above the
    // bottom: those split, and the walls x = 0 and x = 4 with them.
    ASSERT_TRUE(splitWallsAtAxisPlanes(prism, allMarked(prism), {{{}, {}, {3}}}, out, marks));
    EXPECT_TRUE(isClosedMesh(out));
    EXPECT_DOUBLE_EQ(meshVolume(out), meshVolume(prism));
    EXPECT_EQ(out.vertices.size(), 12u);
}

TEST(LocalCut, PostThroughSlabSplitAndCut) {
    // A post 4..6 × 4..6 × −3..5 through a slab 10 × 10 × 2: its walls are
    // split at the slab's faces before the cut (or not, in the plain cut).
    // Union 200 + 32 − 8, difference 200 − 8, intersection 8 (hand worked),
    // both by the cut where the solids meet and by the whole operation.
    const TriMesh slab = box({0, 0, 0}, {10, 10, 2});
    const TriMesh post = box({4, 4, -3}, {6, 6, 5});
    const double expected[3] = {224, 192, 8};
    for (int op : {BoolUnion, BoolDifference, BoolIntersection}) {
        SCOPED_TRACE(op);
        size_t first = 0;
        cutWhereTheyMeet(slab, post, op, expected[op], first);
        cutWhereTheyMeet(slab, post, op, expected[op], first, false);
        TriMesh result;
        std::string msg;
        ASSERT_TRUE(booleanSolids({&slab}, {&post}, op, result, msg)) << msg;
        EXPECT_TRUE(isClosedMesh(result));
        EXPECT_NEAR(meshVolume(result), expected[op], 1e-12);
    }
}

TEST(LocalCut, TrianglesOnlyNearTheToolComeWithTheNewOnes) {
    // A post 8..9 × 0.5..1.5 × −1..2 near one corner of a plate 10 × 10 × 1:
    // a plate face triangle whose box reaches over the post without meeting
    // it stays out of the exact cut, but comes among the new triangles (from
    // first on), so that its face is redone with the cut's. Union
    // 100 + 3 − 1, difference 100 − 1, intersection 1 (hand worked).
    const TriMesh plate = box({0, 0, 0}, {10, 10, 1});
    const TriMesh post = box({8, 0.5, -1}, {9, 1.5, 2});
    const double expected[3] = {102, 99, 1};
    for (int op : {BoolUnion, BoolDifference, BoolIntersection}) {
        SCOPED_TRACE(op);
        size_t first = 0;
        const TriMesh out = cutWhereTheyMeet(plate, post, op, expected[op], first);
        for (size_t t = 0; t < first && t < triangleCount(out); ++t) {
            // Only the plate's faces (its top and bottom) are asked about.
            const double z = out.vertices[out.triangles[3 * t]].z;
            bool flat = z == 0 || z == 1;
            for (int k = 1; k < 3; ++k) flat = flat && out.vertices[out.triangles[3 * t + k]].z == z;
            if (!flat) continue;
            bool apart = false;
            for (int d = 0; d < 3; ++d) {
                double lo = 1e300, hi = -1e300;
                for (int k = 0; k < 3; ++k) {
                    const Vec3& p = out.vertices[out.triangles[3 * t + k]];
                    const double c = d == 0 ? p.x : d == 1 ? p.y : p.z;
                    lo = std::min(lo, c);
                    hi = std::max(hi, c);
                }
                const double plo = d == 0 ? 8 : d == 1 ? 0.5 : -1, phi = d == 0 ? 9 : d == 1 ? 1.5 : 2;
                apart = apart || hi < plo || lo > phi;
            }
            EXPECT_TRUE(apart) << "triangle " << t << " near the post came through before " << first;
        }
    }
}
