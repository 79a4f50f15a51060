#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/triangle_crossings.h"
#include "model/trimesh.h"
#include "solid_fixtures.h"
#include "solids_edit_fixtures.h"

namespace {

TriMesh meshOf(std::vector<Vec3> vertices, std::vector<int32_t> triangles) {
    TriMesh m;
    m.vertices = std::move(vertices);
    m.triangles = std::move(triangles);
    return m;
}

struct CrossCase {
    std::string name;
    TriMesh mesh;
    bool crosses;
};

// Small figures whose answer is plain from the drawing: pairs on a common
// edge, on a common corner, and apart, each way.
std::vector<CrossCase> smallCases() {
    const Vec3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, xy{1, 1, 0};
    return {
        // A unit square of two triangles: they share the diagonal only.
        {"flat square", meshOf({o, x, xy, y}, {0, 1, 2, 0, 2, 3}), false},
        // A kite: the second triangle on the other side of the diagonal.
        {"flat kite", meshOf({o, x, xy, {0.5, 0.9, 0}}, {0, 1, 2, 0, 2, 3}), false},
        // The second triangle folded flat back over the first.
        {"folded onto itself", meshOf({o, x, xy, {0.9, 0.2, 0}}, {0, 1, 2, 2, 0, 3}), true},
        // Bent along the edge: no fold.
        {"bent edge", meshOf({o, x, xy, {0, 1, 1}}, {0, 1, 2, 0, 2, 3}), false},
        // A common corner, the second lying in the plane over the first.
        {"corner overlap", meshOf({o, {2, 0, 0}, {0, 2, 0}, {2, 1, 0}, {1, 2, 0}}, {0, 1, 2, 0, 3, 4}), true},
        {"corner apart", meshOf({o, {2, 0, 0}, {0, 2, 0}, {-2, 1, 0}, {-1, -2, 0}}, {0, 1, 2, 0, 3, 4}), false},
        // A common corner, the second piercing the first's far edge region.
        {"corner pierce", meshOf({o, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}}, {0, 1, 2, 0, 3, 4}), true},
        // No common corner: one through the other, one touching the other's
        // face with a corner, and two parallel ones apart.
        {"pierce", meshOf({o, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}, {0.6, 0.4, 1}},
                          {0, 1, 2, 3, 4, 5}),
         true},
        {"corner on face", meshOf({o, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, 0}, {0.5, 0.5, 1}, {0.6, 0.4, 1}},
                                  {0, 1, 2, 3, 4, 5}),
         true},
        {"parallel apart", meshOf({o, x, y, {0, 0, 1e-9}, {1, 0, 1e-9}, {0, 1, 1e-9}}, {0, 1, 2, 3, 4, 5}), false},
        {"same plane overlap", meshOf({o, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, 0}, {3, 0.5, 0}, {0.5, 3, 0}},
                                      {0, 1, 2, 3, 4, 5}),
         true},
        {"same plane apart", meshOf({o, {2, 0, 0}, {0, 2, 0}, {1.1, 1.1, 0}, {3, 1.1, 0}, {1.1, 3, 0}},
                                    {0, 1, 2, 3, 4, 5}),
         false},
        // Corners on one line, and a corner repeated.
        {"flat triangle", meshOf({o, x, {2, 0, 0}}, {0, 1, 2}), true},
        {"repeated corner", meshOf({o, x, y}, {0, 1, 1}), true},
        {"index out of range", meshOf({o, x, y}, {0, 1, 3}), true},
    };
}

TEST(TriangleCrossings, SmallFiguresAnswerAsDrawn) {
    for (const CrossCase& c : smallCases()) EXPECT_EQ(trianglesCross(c.mesh), c.crosses) << c.name;
}

TEST(TriangleCrossings, OnlyThePairsListedAreLookedAt) {
    // Triangles 0 and 1 pierce each other; 2 lies far from both.
    const TriMesh m = meshOf({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}, {0.6, 0.4, 1},
                              {10, 10, 10}, {11, 10, 10}, {10, 11, 10}},
                             {0, 1, 2, 3, 4, 5, 6, 7, 8});
    const std::vector<uint32_t> both{1, 0}, one{0, 2};
    EXPECT_TRUE(trianglesCross(m, &both));
    EXPECT_FALSE(trianglesCross(m, &one));
    const std::vector<uint32_t> outside{0, 3};
    EXPECT_TRUE(trianglesCross(m, &outside));
}

// Large closed solids, checked on several threads: flat faces divided
// finely, a finely ringed cylinder whose columns lie in one plane each, and
// each spoiled by one corner pushed through the far side.
TEST(TriangleCrossings, LargeSolidsAndOneCornerPushedThrough) {
    TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {10, 10, 10}, {40, 40, 40});
    TriMesh cylinder = solids_fixtures::ringedCylinder(10, 100, 64, 200);
    TriMesh sphere = fixtures::coarseSphere({0, 0, 0}, 5, 128, 96);
    ASSERT_GT(box.triangles.size() / 3, 16384u);
    for (TriMesh* m : {&box, &cylinder, &sphere}) {
        EXPECT_FALSE(trianglesCross(*m));
        EXPECT_TRUE(engineAcceptsSolid(*m));
    }
    // A corner in the middle of the box's top moved below its bottom; a
    // corner of the cylinder's wall moved to the far side; the sphere's
    // north pole moved below its south pole.
    auto push = [](TriMesh& m, Vec3 from, Vec3 to) {
        for (Vec3& v : m.vertices)
            if (vecDistance(v, from) < 1e-9) {
                v = to;
                return true;
            }
        return false;
    };
    ASSERT_TRUE(push(box, {5, 5, 10}, {5, 5, -1}));
    ASSERT_TRUE(push(cylinder, {10, 0, 50}, {-12, 0, 50}));
    ASSERT_TRUE(push(sphere, {0, 0, 5}, {0, 0, -6}));
    for (TriMesh* m : {&box, &cylinder, &sphere}) {
        EXPECT_TRUE(trianglesCross(*m));
        EXPECT_FALSE(engineAcceptsSolid(*m));
    }
}

TEST(TriangleCrossings, TwoOverlappingBoxesInOneMeshCross) {
    TriMesh m = solids_fixtures::gridBox({0, 0, 0}, {2, 2, 2}, {2, 2, 2});
    appendMesh(m, solids_fixtures::gridBox({1, 1, 1}, {3, 3, 3}, {2, 2, 2}));
    EXPECT_TRUE(trianglesCross(m));
    // Apart, they do not (the shared check still sees two closed parts).
    TriMesh apart = solids_fixtures::gridBox({0, 0, 0}, {2, 2, 2}, {2, 2, 2});
    appendMesh(apart, solids_fixtures::gridBox({3, 3, 3}, {5, 5, 5}, {2, 2, 2}));
    EXPECT_FALSE(trianglesCross(apart));
    EXPECT_TRUE(engineAcceptsSolid(apart));
}

}  // namespace
