#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <numbers>

#include "model/planar_fill.h"

namespace {

using Loops = std::vector<std::vector<Vec3>>;

std::vector<Vec3> square(double x0, double y0, double s, double z = 0) {
    return {{x0, y0, z}, {x0 + s, y0, z}, {x0 + s, y0 + s, z}, {x0, y0 + s, z}};
}

// Sum of the triangles' area vectors.
Vec3 areaVector(const TriMesh& m) {
    Vec3 sum{0, 0, 0};
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        Vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
        sum += vecCross(b - a, c - a) * 0.5;
    }
    return sum;
}

// Total unsigned area, and whether every triangle faces the normal's side.
double facingArea(const TriMesh& m, Vec3 normal) {
    double total = 0;
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        Vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
        double d = vecDot(vecCross(b - a, c - a), normal) * 0.5;
        EXPECT_GT(d, 0) << "triangle " << t / 3 << " faces away";
        total += d;
    }
    return total;
}

// A figure-eight of n points; no point falls on the crossing at the origin.
std::vector<Vec3> figureEight(int n) {
    std::vector<Vec3> p;
    for (int i = 0; i < n; ++i) {
        double t = 2 * std::numbers::pi * (i + 0.5) / n;
        p.push_back({4 * std::sin(t), 4 * std::sin(t) * std::cos(t), 1});
    }
    return p;
}

TEST(PlanarRegions, NestedSquaresAlternateBetweenRegionsAndHoles) {
    Loops loops{square(0, 0, 10), square(2, 2, 6)};
    auto regions = findPlanarRegions(loops, 1e-5);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].loops, (std::vector<uint32_t>{0, 1}));
    // Both run counter-clockwise: the hole must be walked backwards.
    EXPECT_EQ(regions[0].reversed, (std::vector<uint8_t>{0, 1}));

    loops.push_back(square(4, 4, 2));
    regions = findPlanarRegions(loops, 1e-5);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].loops, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(regions[1].loops, (std::vector<uint32_t>{2}));

    std::string error = "untouched";
    TriMesh m = fillClosedCurves(loops, error);
    EXPECT_EQ(error, "untouched");
    EXPECT_NEAR(facingArea(m, {0, 0, 1}), 100 - 36 + 4, 1e-9);
    EXPECT_TRUE(m.seams.empty());
}

TEST(PlanarRegions, PlanesDecideTheGroups) {
    // Parallel planes 1 apart: two groups, each its own plane.
    auto apart = findPlanarRegions({square(0, 0, 2, 0), square(0, 0, 2, 1)}, 1e-5);
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_NEAR(apart[1].plane.origin.z, 1, 1e-12);
    // One plane, far apart: two regions of one group, sharing the first
    // loop's plane.
    auto far = findPlanarRegions({square(0, 0, 2), square(100, 0, 2)}, 1e-5);
    ASSERT_EQ(far.size(), 2u);
    EXPECT_EQ(far[1].loops, (std::vector<uint32_t>{1}));
    EXPECT_NEAR(far[1].plane.origin.x, far[0].plane.origin.x, 1e-12);
    // Degenerate and bent loops belong to no region.
    Loops odd{{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}};
    EXPECT_TRUE(findPlanarRegions(odd, 1e-5).empty());
}

TEST(PlanarRegions, ManyLoopsOnSeveralPlanesNestWithinTheirOwnPlane) {
    // A 20 × 20 grid of cells, each an outline, a hole and an island in the
    // hole, drawn on four planes with the loops of all planes interleaved:
    // the floor (inside one large frame), a parallel plane walked the other
    // way round, a plane 2 above the floor and a tilted plane.
    const Plane planes[] = {planeFrameFromNormal({0, 0, 0}, {0, 0, 1}), planeFrameFromNormal({0, 0, 1}, {0, 0, -1}),
                            planeFrameFromNormal({0, 0, 2}, {0, 0, 1}),
                            planeFrameFromNormal({0, 0, 5}, vecNormalize(Vec3{0, 1, 3}))};
    auto onPlane = [](const Plane& pl, double x0, double y0, double s) {
        std::vector<Vec3> loop;
        for (Vec3 p : square(x0, y0, s)) loop.push_back(pl.origin + pl.u * p.x + pl.v * p.y);
        return loop;
    };
    Loops loops;
    std::map<uint32_t, std::set<uint32_t>> expected;  // region's outline -> its holes
    uint32_t frame = 0;
    loops.push_back(onPlane(planes[0], -1, -1, 22));
    for (int cell = 0; cell < 400; ++cell) {
        double x = cell % 20, y = cell / 20;
        for (int p = 0; p < 4; ++p) {
            auto id = static_cast<uint32_t>(loops.size());
            loops.push_back(onPlane(planes[p], x, y, 0.9));
            loops.push_back(onPlane(planes[p], x + 0.2, y + 0.2, 0.5));
            loops.push_back(onPlane(planes[p], x + 0.35, y + 0.35, 0.2));
            if (p == 0) {
                expected[frame].insert(id);  // the outline is a hole in the frame
                expected[id + 1] = {id + 2};
            } else {
                expected[id] = {id + 1};
                expected[id + 2] = {};
            }
        }
    }
    std::map<uint32_t, std::set<uint32_t>> found;
    for (const PlanarRegion& r : findPlanarRegions(loops, 1e-5)) {
        ASSERT_FALSE(r.loops.empty());
        ASSERT_EQ(r.loops.size(), r.reversed.size());
        EXPECT_TRUE(found.emplace(r.loops[0], std::set<uint32_t>(r.loops.begin() + 1, r.loops.end())).second);
        // Holes follow their outline in the order of the loops.
        EXPECT_TRUE(std::is_sorted(r.loops.begin() + 1, r.loops.end()));
    }
    EXPECT_TRUE(found == expected) << found.size() << " regions, " << expected.size() << " expected";
}

TEST(PlanarRegions, TriangulationReferencesTheLoopsInWalkingOrder) {
    Loops loops{square(0, 0, 10), square(2, 2, 6)};
    auto regions = findPlanarRegions(loops, 1e-5);
    std::vector<LoopVertexRef> refs{{9, 9}};
    std::vector<int> starts, tris;
    ASSERT_TRUE(triangulatePlanarRegion(regions[0], loops, refs, starts, tris));
    EXPECT_EQ(starts, (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(refs[1], LoopVertexRef(0, 0));
    EXPECT_EQ(refs[5], LoopVertexRef(1, 3));  // the hole walked backwards
    EXPECT_EQ(tris.size(), 8u * 3);
    for (int i : tris) {
        EXPECT_GE(i, 1);
        EXPECT_LT(i, 9);
    }
    // A region naming a loop that does not exist appends nothing.
    PlanarRegion bad{regions[0].plane, {7}, {0}};
    std::vector<LoopVertexRef> none;
    std::vector<int> s2, t2;
    EXPECT_FALSE(triangulatePlanarRegion(bad, loops, none, s2, t2));
    EXPECT_TRUE(none.empty() && s2.empty() && t2.empty());
}

TEST(FillClosedCurves, FigureEightFillsBothLobes) {
    for (int n : {4, 4000}) {
        std::vector<Vec3> curve = n == 4 ? std::vector<Vec3>{{0, 0, 1}, {2, 2, 1}, {2, 0, 1}, {0, 2, 1}} : figureEight(n);
        std::string error;
        TriMesh m = fillClosedCurves({curve}, error);
        ASSERT_FALSE(m.triangles.empty()) << n << ": " << error;
        // The lobes turn opposite ways; each region is walked so that it
        // faces its plane's normal, and the unsigned area is both lobes'.
        Vec3 normal = vecNormalize(vecCross(m.vertices[m.triangles[1]] - m.vertices[m.triangles[0]],
                                            m.vertices[m.triangles[2]] - m.vertices[m.triangles[0]]));
        double expected = n == 4 ? 2.0 : 2 * 32.0 / 3;  // lobes of x = 4 sin t, y = 4 sin t cos t
        EXPECT_NEAR(facingArea(m, normal), expected, n == 4 ? 1e-12 : 0.01) << n;
    }
}

TEST(FillClosedCurves, LongCurvesAreNotSearchedForCrossings) {
    // Past 4,000 points the figure-eight is taken whole, and a crossing
    // outline cannot be filled.
    std::string error;
    TriMesh m = fillClosedCurves({figureEight(4001)}, error);
    EXPECT_TRUE(m.triangles.empty());
    EXPECT_EQ(error, "No se ha podido rellenar: las curvas no encierran ninguna superficie.");
}

TEST(FillClosedCurves, SpikesAndRepeatedPointsAreCleaned) {
    std::vector<Vec3> spiky{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    std::string error;
    TriMesh m = fillClosedCurves({spiky}, error);
    EXPECT_EQ(m.triangles.size(), 6u);
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_NEAR(areaVector(m).z, 1.0, 1e-12);
}

TEST(FillClosedCurves, CombOfSpikesLosesEveryTooth) {
    // Each tooth goes up and back down the same line; removing its tip
    // leaves the base point twice, which the cleaning merges.
    const int teeth = 3000;
    std::vector<Vec3> comb;
    for (int i = 0; i < teeth; ++i)
        for (Vec3 p : {Vec3{double(i), 0, 0}, Vec3{double(i), 1, 0}, Vec3{double(i), 0, 0}}) comb.push_back(p);
    for (Vec3 p : {Vec3{double(teeth), 0, 0}, Vec3{double(teeth), -1, 0}, Vec3{0, -1, 0}}) comb.push_back(p);
    std::string error;
    TriMesh m = fillClosedCurves({comb}, error);
    EXPECT_EQ(m.vertices.size(), static_cast<std::size_t>(teeth + 3)) << error;
    EXPECT_NEAR(vecLength(areaVector(m)), teeth, 1e-6);
    for (Vec3 p : m.vertices) EXPECT_LE(p.y, 0);
}

TEST(FillClosedCurves, FailuresSayWhy) {
    struct Case {
        const char* name;
        Loops curves;
        bool loopsOnly;
        const char* message;
    };
    std::vector<Vec3> bent{{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
    const Case cases[] = {
        {"no curve", {}, false, "Selecciona curvas cerradas."},
        {"no curve, loops", {}, true, "Selecciona curvas cerradas."},
        {"there and back", {{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}}, false,
         "No se ha podido rellenar: las curvas no encierran ninguna superficie."},
        {"bent loop", {bent}, true, "Las curvas deben ser planas."},
        {"bent loop without count", {bent}, false,
         "No se ha podido rellenar: las curvas no encierran ninguna superficie."},
    };
    for (const Case& c : cases) {
        std::string error = "previous";
        TriMesh m = c.loopsOnly ? fillClosedLoops(c.curves, error) : fillClosedCurves(c.curves, error);
        EXPECT_TRUE(m.triangles.empty()) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
    }
}

TEST(FillClosedCurves, NonPlanarCurvesAreSpannedWhenCounted) {
    std::vector<Vec3> bent{{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
    std::string error = "untouched";
    int count = 7;
    TriMesh m = fillClosedCurves({bent, square(5, 5, 1)}, error, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(error, "untouched");
    EXPECT_GT(m.triangles.size(), 2u * 3);
    // The flat square comes first, then the surface.
    EXPECT_EQ(m.vertices[0].x, 5);
}

}  // namespace
