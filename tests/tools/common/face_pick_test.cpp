#include "tools/common/face_pick.h"

#include <gtest/gtest.h>

#include "mesh/mesh_query.h"
#include "model/document.h"
#include "solids_edit_fixtures.h"
#include "tools_fixtures.h"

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
    const auto object = d.add(newMeshObject(box, "Caja"));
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

TEST_F(FacePickTest, TheNearestObjectWinsAndOnATieTheEarlierOne) {
    Document& d = activeDocument();
    const auto low = d.add(newMeshObject(solids_fixtures::gridBox({0, 0, 0}, {10, 10, 10}, {1, 1, 1}), "Caja"));
    const auto high = d.add(newMeshObject(solids_fixtures::gridBox({0, 0, 20}, {10, 10, 30}, {16, 16, 16}), "Caja"));
    const auto twin = d.add(newMeshObject(solids_fixtures::gridBox({0, 0, 20}, {10, 10, 30}, {1, 1, 1}), "Caja"));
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
