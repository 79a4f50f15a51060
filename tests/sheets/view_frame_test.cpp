#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sheets/view_frame.h"

namespace {

void expectVec(Vec3 a, Vec3 b) {
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);
    EXPECT_DOUBLE_EQ(a.z, b.z);
}

// An index over the given plan triangles (depth = −z), built.
OcclusionIndex planIndex(const std::vector<std::array<Vec3, 3>>& tris) {
    OcclusionIndex idx;
    ViewBox2 box;
    const ViewFrame f = viewAxes(0);
    for (const auto& t : tris) addOccluderTriangle(f, 0, 100, t[0], t[1], t[2], box, idx.triangles);
    buildOcclusionIndex(idx);
    return idx;
}

}  // namespace

TEST(ViewFrame, StandardAxes) {
    struct Row {
        int kind;
        Vec3 x, y, depth;
    };
    const Row rows[] = {
        {0, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  {1, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {2, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},  {3, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {-1, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}}, {7, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        const ViewFrame f = viewAxes(r.kind);
        expectVec(f.xAxis, r.x);
        expectVec(f.yAxis, r.y);
        expectVec(f.depthAxis, r.depth);
        EXPECT_FALSE(f.perspective);
        EXPECT_EQ(f.focal, 1.0);
    }
}

TEST(ViewFrame, GridSize) {
    const std::pair<size_t, int> rows[] = {{0, 8}, {10, 8}, {36, 9}, {100, 15}, {40000, 300}, {50000, 300}};
    for (auto [n, g] : rows) EXPECT_EQ(occlusionGridSize(n), g) << n;
}

TEST(ViewFrame, ProjectPoint) {
    ViewFrame f = viewAxes(1);
    const ViewPoint o = projectPoint(f, 0, {2, 5, 3});
    EXPECT_DOUBLE_EQ(o.x, 2);
    EXPECT_DOUBLE_EQ(o.y, 3);
    EXPECT_DOUBLE_EQ(o.depth, 5);

    f.perspective = true;
    f.eye = {0, -10, 0};
    f.focal = 2;
    const ViewPoint p = projectPoint(f, 0.5, {1, 0, 1});  // 10 in front of the eye
    EXPECT_DOUBLE_EQ(p.x, 0.2);
    EXPECT_DOUBLE_EQ(p.y, 0.2);
    EXPECT_DOUBLE_EQ(p.depth, -0.1);
    // Behind the eye: projected as if at the near distance.
    const ViewPoint q = projectPoint(f, 0.5, {1, -20, 1});
    EXPECT_DOUBLE_EQ(q.x, 4);
    EXPECT_DOUBLE_EQ(q.depth, -2);
}

TEST(ViewFrame, EdgeOnTrianglesHideNothing) {
    // A vertical face seen in plan projects to a line.
    const OcclusionIndex idx = planIndex({{Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{10, 0, 10}}});
    EXPECT_TRUE(idx.triangles.empty());
    EXPECT_FALSE(isOccluded(idx, 5, 0, 100, 1e-6));
}

TEST(ViewFrame, OcclusionQueries) {
    // Two triangles of a square at z = 10 (depth −10) over 0..10 × 0..10.
    const OcclusionIndex idx =
        planIndex({{Vec3{0, 0, 10}, Vec3{10, 0, 10}, Vec3{10, 10, 10}}, {Vec3{0, 0, 10}, Vec3{10, 10, 10}, Vec3{0, 10, 10}}});
    ASSERT_EQ(idx.triangles.size(), 2u);
    const double tol = 1e-6;
    EXPECT_TRUE(isOccluded(idx, 5, 5, 0, tol));            // below the square
    EXPECT_TRUE(isOccluded(idx, 5, 5, -10 + 1e-3, tol));   // just below
    EXPECT_FALSE(isOccluded(idx, 5, 5, -10 + 1e-7, tol));  // on it within the tolerance
    EXPECT_FALSE(isOccluded(idx, 5, 5, -20, tol));         // above
    EXPECT_TRUE(isOccluded(idx, 3, 3, 0, tol));            // on the shared diagonal
    // The far border of the grid box belongs to the last column and row.
    EXPECT_TRUE(isOccluded(idx, 10, 10, 0, tol));
    EXPECT_TRUE(isOccluded(idx, 10, 4, 0, tol));
    EXPECT_TRUE(isOccluded(idx, 0, 0, 0, tol));
    EXPECT_FALSE(isOccluded(idx, 10.5, 5, 0, tol));  // outside the grid
    EXPECT_FALSE(isOccluded(idx, NAN, 5, 0, tol));
}

TEST(ViewFrame, CutRegionsHideBehindTheCutFace) {
    OcclusionIndex idx;
    idx.cutActive = true;
    idx.cutDepth = 0;
    SectionRegion outer;
    outer.loops = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{4, 4}, {6, 4}, {6, 6}, {4, 6}}};
    outer.minX = 0, outer.maxX = 10, outer.minY = 0, outer.maxY = 10;
    idx.regions.push_back(outer);
    EXPECT_TRUE(isOccluded(idx, 2, 2, 1, 1e-6));   // behind the plane, inside one loop
    EXPECT_FALSE(isOccluded(idx, 5, 5, 1, 1e-6));  // inside the hole: two loops
    EXPECT_FALSE(isOccluded(idx, 2, 2, 0, 1e-6));  // on the plane
    EXPECT_FALSE(isOccluded(idx, 12, 2, 1, 1e-6));

    // In a cut, triangles in front of the plane hide nothing.
    OcclusionIndex cut = planIndex({{Vec3{0, 0, 10}, Vec3{10, 0, 10}, Vec3{0, 10, 10}}});
    cut.cutActive = true;
    cut.cutDepth = -5;  // plane at z = 5: the triangle at z = 10 is in front
    EXPECT_FALSE(isOccluded(cut, 2, 2, 0, 1e-6));
    cut.cutDepth = -12;
    EXPECT_TRUE(isOccluded(cut, 2, 2, 0, 1e-6));
}

// A sliver across the whole model enters about one cell per row and column
// it crosses, not every cell of its box.
TEST(ViewFrame, SliverEntersOnlyTheCellsItCrosses) {
    std::vector<std::array<Vec3, 3>> tris;
    tris.push_back({Vec3{0, 0, 10}, Vec3{1000, 1000, 10}, Vec3{1000, 999, 10}});
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j)
            tris.push_back({Vec3{i * 10.0, j * 10.0, 0}, Vec3{i * 10.0 + 1, j * 10.0, 0}, Vec3{i * 10.0, j * 10.0 + 1, 0}});
    const OcclusionIndex idx = planIndex(tris);
    ASSERT_EQ(idx.g, 150);
    const auto sliverCells = std::count(idx.cellEntries.begin(), idx.cellEntries.end(), 0);
    EXPECT_GE(sliverCells, 150);
    EXPECT_LE(sliverCells, 3 * 150);  // its box would take 22,500
    EXPECT_TRUE(idx.largeTriangles.empty());
    EXPECT_TRUE(isOccluded(idx, 500, 499.8, 100, 1e-6));
    EXPECT_FALSE(isOccluded(idx, 500, 498, -5, 1e-6));
}

// Many triangles over the whole model: entries stay within the budget, the
// rest are tested directly, and the answers do not change.
TEST(ViewFrame, EntriesStayWithinTheBudget) {
    std::vector<std::array<Vec3, 3>> tris;
    for (int k = 0; k < 400; ++k) {
        const double z = k;
        tris.push_back({Vec3{0, 0, z}, Vec3{1000, 0, z}, Vec3{1000, 1000, z}});
        tris.push_back({Vec3{0, 0, z}, Vec3{1000, 1000, z}, Vec3{0, 1000, z}});
    }
    const OcclusionIndex idx = planIndex(tris);
    EXPECT_LE(idx.cellEntries.size(), occlusionEntryBudget(idx.triangles.size(), idx.g));
    EXPECT_FALSE(idx.largeTriangles.empty());
    EXPECT_TRUE(isOccluded(idx, 500, 300, -100, 1e-6));   // under the top ones
    EXPECT_FALSE(isOccluded(idx, 500, 300, -500, 1e-6));  // above them all
    EXPECT_TRUE(isOccluded(idx, 1000, 1000, 0, 1e-6));
}
