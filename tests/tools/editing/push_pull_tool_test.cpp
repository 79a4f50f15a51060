#include "tools/editing/push_pull_tool.h"

#include "model/primitives.h"
#include "tools/common/face_pick.h"
#include "pointer_view_fixtures.h"

namespace {

class PushPullToolTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        clearFacePickCache();
    }
    void TearDown() override {
        clearFacePickCache();
        PointerViewTest::TearDown();
    }
    static void pointAt(double x, double y) { PointerViewTest::pointAt({x, y, 0}); }
    // A parametric box of the box tool: base corners (0, 0, z) and
    // (10, 10, z), 10 high.
    static std::shared_ptr<const Object> addBox(double z, int layer = 0) {
        Object o;
        o.isMesh = true;
        o.name = "Caja";
        o.layer = layer;
        o.prim = PrimBox;
        o.kind = ObjectKind::Box;
        o.controlPoints = std::vector<Vec3>{{0, 0, z}, {10, 10, z}};
        o.p0 = 10;
        o.tessellate();
        return activeDocument().add(std::move(o));
    }
    // A click in state 0 takes the face under the pointer, not the point.
    static void click(Tool* t) { t->onPoint({0, 0, 0}, Plane{}); }
};

TEST_F(PushPullToolTest, ATypedTenInCentimetresPushesTheTopFaceAHundredMillimetresUp) {
    activeDocument().unit = 10;
    const auto box = addBox(0);
    Tool* t = start("Empujar y tirar");
    EXPECT_TRUE(t->noSnap());
    EXPECT_FALSE(number(10));
    pointAt(5, 5);
    click(t);
    EXPECT_EQ(t->prompt(), "Distancia: clic o escribe un número (positivo hacia fuera, negativo hacia dentro)");
    EXPECT_FALSE(t->noSnap());
    Vec3 origin, direction;
    ASSERT_TRUE(t->heightAxis(origin, direction));
    expectNear(origin, {5, 5, 10});
    expectNear(direction, {0, 0, 1});
    EXPECT_TRUE(number(10));
    EXPECT_EQ(statusText(), "Cara desplazada 10 cm. Haz clic en otra cara o pulsa Esc.");
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *doc().objects[0];
    EXPECT_EQ(o.id, box->id);
    EXPECT_EQ(o.prim, PrimNone);
    EXPECT_TRUE(o.controlPoints.empty());
    EXPECT_NEAR(o.bounds.max.z, 110, 1e-9);
    EXPECT_NEAR(meshVolume(o.mesh), 10 * 10 * 110, 1e-6);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    // The tool waits for the next face; Enter then ends it.
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(t->prompt(), "Haz clic en una cara plana de un sólido o de una superficie");
    t->onEnter();
    EXPECT_TRUE(t->finished);
}

TEST_F(PushPullToolTest, AClickedDistanceCountsOnlyAlongTheNormalAndARefusalKeepsTheFace) {
    addBox(0);
    Tool* t = start("Empujar y tirar");
    pointAt(5, 5);
    click(t);
    // The same height as the face: no distance; the face stays held.
    t->onPoint({20, 20, 10}, Plane{});
    EXPECT_EQ(statusText(), "La distancia es cero.");
    EXPECT_TRUE(activeSpace().undoStack.empty());
    EXPECT_FALSE(t->noSnap());
    // A point off the normal line: only its height counts; inwards here.
    t->onPoint({30, -4, 6}, Plane{});
    EXPECT_NEAR(doc().objects[0]->bounds.max.z, 6, 1e-9);
    // Enter with a face held drops it only.
    pointAt(5, 5);
    click(t);
    t->onEnter();
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(t->noSnap());
}

TEST_F(PushPullToolTest, HiddenObjectsAreNeverPickedAndLockedOnesAreRefused) {
    addBox(0);
    // A hidden box above, in front of the first one in the top view.
    activeDocument().setObjectHidden(addBox(20)->id, true);
    Tool* t = start("Empujar y tirar");
    pointAt(5, 5);
    // The hover highlights the whole top face of the lower box.
    ToolPreview preview;
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.fillTriangles.size(), 6u);
    for (const Vec3& p : preview.fillTriangles) EXPECT_NEAR(p.z, 10, 1e-9);
    ASSERT_EQ(preview.polylines.size(), 1u);
    EXPECT_EQ(preview.polylines[0].size(), 4u);

    // Nothing under the pointer.
    pointAt(50, 50);
    click(t);
    EXPECT_EQ(statusText(), "Ahí no hay ninguna cara.");

    Document& d = activeDocument();
    d.layers.push_back(Layer{});
    d.layers.back().locked = true;
    Object locked = *d.objects[0];
    locked.layer = 1;
    d.replace(locked.id, locked);
    pointAt(5, 5);
    click(t);
    EXPECT_EQ(statusText(), "Ese fendro está en una capa bloqueada.");
    EXPECT_TRUE(t->noSnap());
}

// Sheet dimensions name model vertices by their numbers, so a face pushed
// through the boolean (its neighbours slant) must leave every vertex with
// its number: the corners that stayed where they were, and the face's own
// corners at their new places (a frustum 10 × 10 at the base, 6 × 6 on
// top, 10 high, its top pushed up 5).
TEST_F(PushPullToolTest, AFacePushedThroughTheBooleanKeepsTheNumbersOfTheVertices) {
    Object o;
    o.isMesh = true;
    o.name = "Sólido";
    o.kind = ObjectKind::Solid;
    o.mesh.edit().vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                              {2, 2, 10}, {8, 2, 10}, {8, 8, 10}, {2, 8, 10}};
    o.mesh.edit().triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                               1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    const std::vector<Vec3> before = o.mesh.get().vertices;
    activeDocument().add(std::move(o));
    Tool* t = start("Empujar y tirar");
    pointAt(5, 5);
    click(t);
    EXPECT_TRUE(number(5));
    ASSERT_EQ(statusText(), "Cara desplazada 5 mm (con una booleana). Haz clic en otra cara o pulsa Esc.");
    const TriMesh& after = doc().objects[0]->mesh.get();
    ASSERT_GE(after.vertices.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const Vec3 expected = before[i] + Vec3{0, 0, before[i].z > 5 ? 5.0 : 0.0};
        expectNear(after.vertices[i], expected);
    }
    EXPECT_NEAR(meshVolume(after), 10.0 / 3 * (100 + 36 + 60) + 36 * 5, 1e-6);
}

}  // namespace
