#include "tools/common/face_pick.h"

#include <gtest/gtest.h>

#include "mesh/mesh_query.h"
#include "mesh/triangle_ray_tree.h"
#include "model/document.h"
#include "solids_edit_fixtures.h"
#include "real_tools_fixtures.h"

namespace {

class FacePickTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        clearFacePickCache();
    }
    void TearDown() override {
        clearFacePickCache();
        ToolsTest::TearDown();
    }
};

TEST_F(FacePickTest, ABigMeshGivesTheFacesAndHitsAPlainSearchGives) {
    // 16 × 16 quads a face: 3,072 triangles, kept with a tree.
    const TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {10, 10, 10}, {16, 16, 16});
    Document& d = activeDocument();
    const auto object = d.add(newMeshObject(box, "Caja", activeDocument().currentLayer));
    for (int32_t t = 0; size_t(t) * 3 < box.triangles.size(); t += 97)
        EXPECT_EQ(flatFaceOfObject(*object, t), faceRegion(box, t)) << t;
    EXPECT_TRUE(flatFaceOfObject(*object, int32_t(box.triangles.size())).empty());

    FacePick pick;
    ASSERT_TRUE(pickFaceAlongRay(d, {3, 4, 50}, {0, 0, -2}, pick));
    EXPECT_EQ(pick.object, object);
    expectNear(pick.point, {3, 4, 10});
    expectNear(pick.normal, {0, 0, 1});
    EXPECT_EQ(faceRegion(box, pick.triangle).size(), 512u);
    // From below, the bottom face; beside the box, nothing.
    ASSERT_TRUE(pickFaceAlongRay(d, {3, 4, -5}, {0, 0, 1}, pick));
    expectNear(pick.normal, {0, 0, -1});
    EXPECT_FALSE(pickFaceAlongRay(d, {30, 4, 50}, {0, 0, -1}, pick));
}

// The first ray on a mesh tries every triangle and later ones go through
// its tree: both give what a plain search gives, ties to the lower
// triangle included, and so does the first ray after the mesh changed.
TEST_F(FacePickTest, TheFirstRayAndTheLaterOnesHitWhatAPlainSearchHits) {
    TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {10, 10, 10}, {16, 16, 16});
    Document& d = activeDocument();
    const int32_t id = d.add(newMeshObject(box, "Caja", activeDocument().currentLayer))->id;
    auto plain = [](const TriMesh& m, Vec3 o, Vec3 dir, int32_t& triangle, double& distance) {
        triangle = -1;
        for (int32_t t = 0; size_t(t) * 3 < m.triangles.size(); ++t) {
            double s = 0;
            if (rayHitsTriangle(m, t, o, dir, s) && (triangle < 0 || s < distance)) triangle = t, distance = s;
        }
        return triangle >= 0;
    };
    // Straight down onto grid corners and diagonals (ties between the
    // triangles that share them), and slanted rays.
    const std::vector<std::pair<Vec3, Vec3>> rays = {{{2.5, 2.5, 20}, {0, 0, -1}}, {{3.125, 4.375, 20}, {0, 0, -1}},
                                                     {{5, 5, -20}, {0, 0, 1}},     {{-10, 3, 7}, {1, 0.1, -0.05}},
                                                     {{30, 30, 30}, {-1, -1.1, -1.2}}, {{3, 4, 20}, {1, 0, 0}}};
    for (int round = 0; round < 2; ++round) {
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& [o, dir] : rays) {
                FacePick pick;
                int32_t triangle = -1;
                double distance = 0;
                const bool expected = plain(box, o, dir, triangle, distance);
                ASSERT_EQ(pickFaceAlongRay(d, o, dir, pick), expected) << round << " " << pass;
                if (!expected) continue;
                EXPECT_EQ(pick.triangle, triangle) << round << " " << pass;
                expectNear(pick.point, o + dir * distance);
            }
        // A changed mesh: the top lifted by 2 each round (the same
        // triangles, new positions); nothing kept of the mesh before may
        // answer.
        for (Vec3& v : box.vertices)
            if (v.z > 9.99) v.z += 2;
        Object edited = *d.find(id);
        edited.mesh = box;
        d.replace(id, std::move(edited));
    }
    FacePick pick;
    ASSERT_TRUE(pickFaceAlongRay(d, {3, 4, 50}, {0, 0, -1}, pick));
    expectNear(pick.point, {3, 4, 14});
}

TEST_F(FacePickTest, TheNearestObjectWinsAndOnATieTheEarlierOne) {
    Document& d = activeDocument();
    const auto low = d.add(newMeshObject(solids_fixtures::gridBox({0, 0, 0}, {10, 10, 10}, {1, 1, 1}), "Caja",
                                         activeDocument().currentLayer));
    const auto high = d.add(newMeshObject(solids_fixtures::gridBox({0, 0, 20}, {10, 10, 30}, {16, 16, 16}), "Caja",
                                          activeDocument().currentLayer));
    const auto twin = d.add(newMeshObject(solids_fixtures::gridBox({0, 0, 20}, {10, 10, 30}, {1, 1, 1}), "Caja",
                                          activeDocument().currentLayer));
    FacePick pick;
    ASSERT_TRUE(pickFaceAlongRay(d, {5, 5, 100}, {0, 0, -1}, pick));
    EXPECT_EQ(pick.object, high);
    ASSERT_TRUE(pickFaceAlongRay(d, {5, 5, -100}, {0, 0, 1}, pick));
    EXPECT_EQ(pick.object, low);
    d.setObjectHidden(high->id, true);
    ASSERT_TRUE(pickFaceAlongRay(d, {5, 5, 100}, {0, 0, -1}, pick));
    EXPECT_EQ(pick.object, twin);
}

}  // namespace
