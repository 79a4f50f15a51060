#include "solids/vertex_numbers.h"

#include <gtest/gtest.h>

namespace {

// The corners of every triangle, as positions.
std::vector<Vec3> cornerPositions(const TriMesh& m) {
    std::vector<Vec3> out;
    for (int32_t v : m.triangles) out.push_back(m.vertices[size_t(v)]);
    return out;
}

void expectSame(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(a[i].x, b[i].x) << i;
        EXPECT_DOUBLE_EQ(a[i].y, b[i].y) << i;
        EXPECT_DOUBLE_EQ(a[i].z, b[i].z) << i;
    }
}

// A result numbered backwards with one corner gone and one new: the three
// corners still there take their numbers back, the new one the number left
// free; triangles and seams keep their corners.
TEST(VertexNumbers, CornersStillThereTakeTheirNumbersBack) {
    TriMesh before;
    before.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    TriMesh after;
    after.vertices = {{0, 1, 0}, {5, 5, 5}, {1, 0, 0}, {0, 0, 1e-12}};
    after.triangles = {0, 1, 2, 2, 3, 0};
    after.seams = {1, 3};
    const std::vector<Vec3> corners = cornerPositions(after);
    keepVertexNumbers(before, after, {}, {0, 0, 0}, 1e-9);
    expectSame(after.vertices, {{0, 0, 1e-12}, {1, 0, 0}, {5, 5, 5}, {0, 1, 0}});
    expectSame(cornerPositions(after), corners);
    EXPECT_EQ(after.seams, (std::vector<int32_t>{2, 0}));
}

// A moved vertex looks for its new place, even when a vertex stands where
// it was (the root of a pulled face).
TEST(VertexNumbers, AMovedVertexFollowsItsShiftBeforeItsOldPlace) {
    TriMesh before;
    before.vertices = {{0, 0, 0}, {0, 0, 10}};
    TriMesh after;
    after.vertices = {{0, 0, 10}, {0, 0, 15}, {0, 0, 0}};
    after.triangles = {0, 1, 2};
    keepVertexNumbers(before, after, {false, true}, {0, 0, 5}, 1e-9);
    expectSame(after.vertices, {{0, 0, 0}, {0, 0, 15}, {0, 0, 10}});
    EXPECT_EQ(after.triangles, (std::vector<int32_t>{2, 1, 0}));
}

// A corner that is gone (the square's (10, 10), cut back to (10, 9)) leaves
// its number to the new vertex nearest it, not to the first new one in the
// list (the far (50, 50)), which takes the number after the old ones: a
// dimension that measured the corner moves to the nearest corner left.
TEST(VertexNumbers, AGoneCornersNumberGoesToTheNearestNewVertex) {
    TriMesh before;
    before.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    TriMesh after;
    after.vertices = {{0, 10, 0}, {50, 50, 0}, {0, 0, 0}, {10, 0, 0}, {10, 9, 0}};
    after.triangles = {2, 3, 4, 2, 4, 0, 4, 1, 0};
    const std::vector<Vec3> corners = cornerPositions(after);
    keepVertexNumbers(before, after, {}, {0, 0, 0}, 1e-9);
    expectSame(after.vertices, {{0, 0, 0}, {10, 0, 0}, {10, 9, 0}, {0, 10, 0}, {50, 50, 0}});
    expectSame(cornerPositions(after), corners);
}

}  // namespace
