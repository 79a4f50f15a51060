#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "sheet_fixtures.h"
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
    for (const auto& t : tris) addOccluderTriangle(f, 0, 100, t[0], t[1], t[2], box, idx);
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
    // ⌊1.5·√n⌋ up to 150, then ⌊0.5·√n⌋ once that exceeds 150, at most 2000.
    const std::pair<size_t, int> rows[] = {{0, 8},         {10, 8},         {36, 9},          {100, 15},
                                           {10000, 150},   {40000, 150},    {90000, 150},     {90601, 150},
                                           {100000, 158},  {320000, 282},   {3996001, 999},   {4000000, 1000},
                                           {16000000, 2000}, {20000000, 2000}};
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

// A point on the far border of the occluders' box is tested against the
// triangles of the last column and row even where its column or row, as
// divided, rounds past the grid: 1.1 / (1.1 / 15) is a little above 15.
TEST(ViewFrame, FarBorderBelongsToTheLastCell) {
    std::vector<std::array<Vec3, 3>> tris = {{Vec3{0, 0, 10}, Vec3{1.1, 0, 10}, Vec3{1.1, 1.1, 10}},
                                             {Vec3{0, 0, 10}, Vec3{1.1, 1.1, 10}, Vec3{0, 1.1, 10}}};
    for (int i = 0; i < 98; ++i)  // small ones inside, so the grid has 15 cells a side
        tris.push_back({Vec3{0.1 + i * 0.009, 0.2, 20}, Vec3{0.105 + i * 0.009, 0.2, 20}, Vec3{0.1 + i * 0.009, 0.205, 20}});
    const OcclusionIndex idx = planIndex(tris);
    ASSERT_EQ(idx.g, 15);
    ASSERT_GT(1.1 / idx.cellWidth, 15.0);
    const double tol = 1e-6;
    EXPECT_TRUE(isOccluded(idx, 1.1, 0.55, 0, tol));   // the square's right side
    EXPECT_TRUE(isOccluded(idx, 0.55, 1.1, 0, tol));   // its top side
    EXPECT_TRUE(isOccluded(idx, 1.1, 1.1, 0, tol));    // its far corner
    int32_t hint = -1;
    EXPECT_TRUE(isOccluded(idx, 1.1, 0.55, 0, tol, hint));
    EXPECT_FALSE(isOccluded(idx, 1.1, 0.55, -20, tol));        // in front of it
    EXPECT_FALSE(isOccluded(idx, 1.1 + 1e-9, 0.55, 0, tol));   // just past the box
    EXPECT_FALSE(isOccluded(idx, 0.55, 1.1 + 1e-9, 0, tol));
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

namespace {

// Whether a point is hidden, by testing every triangle as the occlusion
// rules state it (box, barycentric weights of at least −1e-7, depth below
// the point's by more than the tolerance, in a cut only at or behind the
// plane), with no grid.
// The triangles are projected once per view (everyProjected), as a query
// of thousands of points over ten thousand triangles would otherwise spend
// its time projecting them again.
std::vector<ProjectedTriangle> everyProjected(const OcclusionIndex& idx) {
    std::vector<ProjectedTriangle> all;
    all.reserve(idx.triangles.size());
    for (size_t i = 0; i < idx.triangles.size(); ++i) all.push_back(projectedTriangle(idx, i));
    return all;
}

bool hiddenByAny(const OcclusionIndex& idx, const std::vector<ProjectedTriangle>& every, double x, double y, double z,
                 double tol) {
    for (const ProjectedTriangle& t : every) {
        if (x < t.minX || x > t.maxX || y < t.minY || y > t.maxY) continue;
        const double den = (t.y[1] - t.y[2]) * (t.x[0] - t.x[2]) + (t.x[2] - t.x[1]) * (t.y[0] - t.y[2]);
        if (std::fabs(den) < 1e-18) continue;
        const double l0 = ((t.y[1] - t.y[2]) * (x - t.x[2]) + (t.x[2] - t.x[1]) * (y - t.y[2])) / den;
        const double l1 = ((t.y[2] - t.y[0]) * (x - t.x[2]) + (t.x[0] - t.x[2]) * (y - t.y[2])) / den;
        const double l2 = 1 - l0 - l1;
        if (l0 < -1e-7 || l1 < -1e-7 || l2 < -1e-7) continue;
        const double d = l0 * t.z[0] + l1 * t.z[1] + l2 * t.z[2];
        if (d < z - tol && (!idx.cutActive || d >= idx.cutDepth - tol)) return true;
    }
    return false;
}

}  // namespace

namespace {

// Each split cell's sub-cells list, in the cell's order, only triangles of
// the cell, and together at least all of them.
void expectSplitsFollowTheirCells(const OcclusionIndex& idx) {
    if (idx.cellSplit.empty()) return;
    for (size_t c = 0; c + 1 < idx.cellStart.size(); ++c) {
        const int32_t split = idx.cellSplit[c];
        if (split < 0) continue;
        const OcclusionIndex::CellSplit& sp = idx.splits[static_cast<size_t>(split)];
        const std::vector<int32_t> cell(idx.cellEntries.begin() + static_cast<std::ptrdiff_t>(idx.cellStart[c]),
                                        idx.cellEntries.begin() + static_cast<std::ptrdiff_t>(idx.cellStart[c + 1]));
        // Where each triangle stands in its cell, so that a sub-cell's order
        // is checked in one pass rather than by a search per entry.
        std::unordered_map<int32_t, size_t> place;
        for (size_t i = 0; i < cell.size(); ++i) place.emplace(cell[i], i);
        size_t listed = 0;
        for (int32_t s = 0; s < sp.side * sp.side; ++s) {
            const uint64_t b = idx.splitStart[sp.firstStart + static_cast<size_t>(s)];
            const uint64_t e = idx.splitStart[sp.firstStart + static_cast<size_t>(s) + 1];
            size_t next = 0;  // the first place the sub-cell's next entry may stand at
            for (uint64_t k = b; k < e; ++k) {
                const auto at = place.find(idx.splitEntries[k]);
                ASSERT_NE(at, place.end()) << "cell " << c << " sub-cell " << s;
                ASSERT_GE(at->second, next) << "cell " << c << " sub-cell " << s;
                next = at->second + 1;
            }
            listed += e - b;
        }
        EXPECT_GE(listed, cell.size()) << "cell " << c;
    }
}

}  // namespace

// The grid gives the same answer as testing every triangle, in oblique
// views of a city of boxes (faces overlapping in depth, meeting at shared
// edges), orthographic and perspective, with and without a cut, on grids
// below and above 150 cells a side, and on a grid narrower than the
// occluders' box (an eye among the boxes). Points lie at corners, on edges and
// inside faces of the occluders and scattered over the view, at depths just
// in front of, on, within and beyond the tolerance of a face; with and
// without the hint of the last hiding triangle. And from a street among the
// boxes, where the cells around the vanishing point are split into
// sub-cells, with and without a cut.
TEST(ViewFrame, GridAnswersAsEveryTriangle) {
    struct Case {
        int nx, ny;
        bool perspective, cut;
        bool shared;        // the boxes' corners projected once, shared by their triangles
        int everyTriangle;  // the occluders whose points are queried
        int scattered;      // points scattered over the view
        bool closeEye = false;  // a perspective from among the boxes: a few triangles reach far
        bool fromAbove = false;  // a perspective from above the roofs looking down, the triangles clipped at
                                 // the near distance: the nearest reach far, the far ones crowd at the horizon
        bool crowded = false;    // cells so crowded that they are split into sub-cells
    };
    const Case cases[] = {{10, 10, false, false, false, 2, 2000}, {10, 10, true, false, false, 2, 2000},
                          {10, 10, false, true, false, 2, 2000},  {88, 88, false, false, false, 5003, 60},
                          {10, 10, false, false, true, 2, 2000},  {10, 10, true, true, true, 2, 2000},
                          {88, 88, false, false, true, 5003, 60},  {20, 20, true, false, true, 3, 2000, true},
                          {29, 29, true, false, false, 61, 300, false, true},
                          {29, 29, true, false, false, 401, 150, false, false, true},
                          {29, 29, true, true, false, 401, 150, false, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.nx << " × " << k.ny << (k.perspective ? " perspective" : "") << (k.fromAbove ? " from above" : "")
                                        << (k.cut ? " cut" : "") << (k.shared ? " shared" : ""));
        ViewFrame f = fixtures::orbitFrame(-0.9, 0.5);
        const double nearDist = k.perspective ? 0.001 : 0;
        if (k.perspective) {
            f.perspective = true;
            f.eye = k.closeEye ? Vec3{62.5, 62.5, 40} : Vec3{-200, 300, 250};
            f.depthAxis = vecNormalize(Vec3{75, 75, 15} - f.eye);
            f.xAxis = vecNormalize(vecCross(f.depthAxis, Vec3{0, 0, 1}));
            f.yAxis = vecCross(f.xAxis, f.depthAxis);
            f.focal = 500;
        }
        if (k.crowded) {
            // From a street among the boxes, looking along it: the far
            // boxes crowd around the vanishing point.
            f = fixtures::orbitFrame(0.3 + 3.14159265358979, -0.1);
            f.perspective = true;
            f.eye = {14 * 15.0 + 12.5, 14 * 15.0 + 12.5, 5};
            f.focal = 1;
        }
        if (k.fromAbove) {
            f = fixtures::orbitFrame(0.8, 0.9);
            f.perspective = true;
            f.eye = {14 * 15.0 + 12.5, 14 * 15.0 + 12.5, 60};
            f.focal = 1;
        }
        OcclusionIndex idx;
        ViewBox2 box;
        for (int i = 0; i < k.nx; ++i)
            for (int j = 0; j < k.ny; ++j) {
                const double h = 10 * (1 + ((i * 7 + j * 3) % 5) * 0.5);
                const TriMesh m = fixtures::axisBox({i * 15.0, j * 15.0, 0}, {i * 15.0 + 10, j * 15.0 + 10, h});
                if (k.shared) {
                    const int32_t base = static_cast<int32_t>(idx.points.size());
                    for (Vec3 v : m.vertices) idx.points.push_back(projectPoint(f, nearDist, v));
                    for (size_t t = 0; t < m.triangles.size(); t += 3)
                        addOccluderTriangle(idx, occluderAreaLimit(f, 1000), base + m.triangles[t],
                                            base + m.triangles[t + 1], base + m.triangles[t + 2], box);
                    continue;
                }
                for (size_t t = 0; t < m.triangles.size(); t += 3) {
                    // The part at or beyond the near distance, as a fan.
                    const Vec3 c[3] = {m.vertices[m.triangles[t]], m.vertices[m.triangles[t + 1]],
                                       m.vertices[m.triangles[t + 2]]};
                    Vec3 kept[4];
                    int count = 0;
                    for (int q = 0; q < 3; ++q) {
                        const Vec3 s = c[q], e = c[(q + 1) % 3];
                        const double vs = k.perspective ? vecDot(s - f.eye, f.depthAxis) - nearDist : 0;
                        const double ve = k.perspective ? vecDot(e - f.eye, f.depthAxis) - nearDist : 0;
                        if (vs >= 0) kept[count++] = s;
                        if ((vs < 0) != (ve < 0)) kept[count++] = s + (e - s) * (vs / (vs - ve));
                    }
                    for (int q = 2; q < count; ++q)
                        addOccluderTriangle(f, nearDist, 1000, kept[0], kept[q - 1], kept[q], box, idx);
                }
            }
        ASSERT_GT(idx.triangles.size(), 1000u);
        buildOcclusionIndex(idx);
        // The lists are the same filled on one thread or on several, each
        // in ascending skip depth, ties by index.
        for (unsigned threads : {1u, 3u}) {
            OcclusionIndex other = idx;
            buildOcclusionIndex(other, threads);
            EXPECT_EQ(other.cellStart, idx.cellStart) << threads;
            EXPECT_EQ(other.cellEntries, idx.cellEntries) << threads;
            EXPECT_EQ(other.largeTriangles, idx.largeTriangles) << threads;
            EXPECT_EQ(other.cellSplit, idx.cellSplit) << threads;
            EXPECT_EQ(other.splitStart, idx.splitStart) << threads;
            EXPECT_EQ(other.splitEntries, idx.splitEntries) << threads;
        }
        expectSplitsFollowTheirCells(idx);
        if (k.crowded) {
            EXPECT_FALSE(idx.splits.empty());
        }
        for (size_t c = 0; c + 1 < idx.cellStart.size(); ++c)
            for (uint64_t e = idx.cellStart[c] + 1; e < idx.cellStart[c + 1]; ++e) {
                const int32_t a = idx.cellEntries[e - 1], b = idx.cellEntries[e];
                const float da = idx.triangles[static_cast<size_t>(a)].skipDepth;
                const float db = idx.triangles[static_cast<size_t>(b)].skipDepth;
                ASSERT_TRUE(da < db || (da == db && a < b)) << "cell " << c;
            }
        if (k.nx > 80) {
            EXPECT_GT(idx.g, 150);
        }
        if (k.closeEye) {
            // The grid spans only where most triangles lie.
            EXPECT_GT(idx.originX - idx.boxMinX + idx.originY - idx.boxMinY, 0);
        }
        if (k.fromAbove) {
            // Below, the grid stops short of the nearest triangles; at the
            // top it reaches the far ones.
            EXPECT_GT(idx.originY, idx.boxMinY);
            EXPECT_NEAR(idx.originY + idx.g * idx.cellHeight, idx.farY, 1e-9 * (idx.farY - idx.boxMinY));
        }
        const double depthSpan = [&] {
            double lo = 1e300, hi = -1e300;
            for (const ViewPoint& p : idx.points) lo = std::min(lo, p.depth), hi = std::max(hi, p.depth);
            return hi - lo;
        }();
        const double tol = 1e-6 * depthSpan;
        if (k.cut) {
            idx.cutActive = true;
            idx.cutDepth = projectedTriangle(idx, idx.triangles.size() / 2).z[0];
        }

        std::vector<std::array<double, 3>> points;  // x, y and a depth on a face
        for (size_t i = 0; i < idx.triangles.size(); i += static_cast<size_t>(k.everyTriangle)) {
            const ProjectedTriangle t = projectedTriangle(idx, i);
            const double weights[][3] = {{1, 0, 0},     {0, 1, 0},         {0, 0, 1},     {0.5, 0.5, 0},
                                         {0, 0.5, 0.5}, {0.5, 0, 0.5},     {0.3, 0.7, 0}, {1.0 / 3, 1.0 / 3, 1.0 / 3},
                                         {0.2, 0.3, 0.5}, {-1e-8, 0.5, 0.5 + 1e-8}, {1 + 5e-8, -5e-8, 0},
                                         {0, 1 + 5e-8, -5e-8}, {-5e-8, 0, 1 + 5e-8}};
            for (const auto& w : weights)
                points.push_back({w[0] * t.x[0] + w[1] * t.x[1] + w[2] * t.x[2],
                                  w[0] * t.y[0] + w[1] * t.y[1] + w[2] * t.y[2],
                                  w[0] * t.z[0] + w[1] * t.z[1] + w[2] * t.z[2]});
        }
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> ux(box.minX, box.maxX), uy(box.minY, box.maxY), u(0, 1);
        for (int i = 0; i < k.scattered; ++i) {
            const ProjectedTriangle t = projectedTriangle(idx, rng() % idx.triangles.size());
            points.push_back({ux(rng), uy(rng), t.z[0] + (u(rng) - 0.5) * 0.2 * depthSpan});
        }
        const std::vector<ProjectedTriangle> every = everyProjected(idx);
        int hidden = 0, visible = 0;
        int32_t hint = -1;  // carried from point to point, as along an edge
        for (const auto& p : points)
            for (double dz : {-1.0, 0.0, 0.5, 1.0, 1.0 + 1e-9, 2.0, 1e4}) {
                const double z = p[2] + dz * tol;
                const bool expected = hiddenByAny(idx, every, p[0], p[1], z, tol);
                ASSERT_EQ(isOccluded(idx, p[0], p[1], z, tol), expected) << p[0] << ", " << p[1] << ", " << z;
                ASSERT_EQ(isOccluded(idx, p[0], p[1], z, tol, hint), expected) << p[0] << ", " << p[1] << ", " << z;
                ++(expected ? hidden : visible);
            }
        EXPECT_GT(hidden, 100);
        EXPECT_GT(visible, 100);
    }
}
