#include "tools/drawing/bool_tool.h"

#include "mesh/caps.h"
#include "model/primitives.h"
#include "real_tools_fixtures.h"

namespace {

class BoolToolTest : public ToolsTest {
protected:
    // A box from corner (x, y, 0) of size s × s × s.
    static int32_t addBox(double x, double y, double s, const std::string& name = "Caja") {
        Object o = newMeshObject(boxMesh(Plane{}, {x, y, 0}, {x + s, y + s, 0}, s), name,
                                 activeDocument().currentLayer);
        return activeDocument().add(std::move(o))->id;
    }
    static void select(std::vector<int32_t> ids) { activeDocument().selection = std::move(ids); }
    // Starts the tool where it may end within its start.
    static void launch(const std::string& name) { activateTool(findToolIndex(name)); }
};

TEST_F(BoolToolTest, AUnionOfTwoOverlappingBoxesRunsAtStartAndOneUndoBringsThemBack) {
    Document& d = activeDocument();
    d.layers.push_back(Layer{});
    d.layers.back().name = "Muebles";
    Object first = newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), "Caja", activeDocument().currentLayer);
    first.layer = 1;
    first.hasColor = true;
    first.color = {200, 10, 20};
    const int32_t a = d.add(std::move(first))->id;
    const int32_t b = addBox(5, 5, 10);
    select({a, b});

    launch("Unión");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Unión booleana realizada.");
    ASSERT_EQ(d.objects.size(), 1u);
    const Object& solid = *d.objects[0];
    EXPECT_EQ(solid.name, "Sólido");
    EXPECT_EQ(solid.kind, ObjectKind::Solid);
    EXPECT_EQ(solid.layer, 1);
    EXPECT_TRUE(solid.hasColor);
    EXPECT_EQ(solid.color.r, 200);
    EXPECT_TRUE(solid.solidClosed);
    // Two boxes of 1000 sharing 5 × 5 × 10.
    EXPECT_NEAR(meshVolume(solid.mesh), 1750, 1e-6);
    EXPECT_EQ(d.selection, std::vector<int32_t>{solid.id});
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);

    undo();
    ASSERT_EQ(activeDocument().objects.size(), 2u);
    EXPECT_EQ(activeDocument().objects[0]->id, a);
    EXPECT_EQ(activeDocument().objects[1]->id, b);
}

TEST_F(BoolToolTest, AUnionWithOneSolidWaitsForMore) {
    select({addBox(0, 0, 10)});
    Tool* t = start("Unión");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pickMode(), PickMode::Objects);
    EXPECT_EQ(t->selectKinds(), PickKinds::Meshes);
    t->onEnter();
    EXPECT_EQ(statusText(), "Selecciona al menos dos sólidos.");
    EXPECT_EQ(activeTool(), t);
}

TEST_F(BoolToolTest, ADifferenceTakesItsFirstSetAtStartAndKeepsItInSight) {
    const int32_t big = addBox(0, 0, 10), small = addBox(8, 8, 4);
    select({big});
    Tool* t = start("Diferencia");
    EXPECT_EQ(t->prompt(), "Selecciona los sólidos que se restan  ·  Intro o clic derecho para aceptar");
    EXPECT_TRUE(doc().selection.empty());
    ToolPreview preview;
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.ghostObjects.size(), 1u);
    // The first set itself is no solid to subtract.
    select({big});
    t->onEnter();
    EXPECT_EQ(statusText(), "Selecciona los sólidos que se restan.");
    EXPECT_EQ(activeTool(), t);
    select({big, small});
    t->onEnter();
    EXPECT_EQ(statusText(), "Diferencia booleana realizada.");
    ASSERT_EQ(doc().objects.size(), 1u);
    // 1000 less the 2 × 2 × 4 corner the small box took.
    EXPECT_NEAR(meshVolume(doc().objects[0]->mesh), 1000 - 16, 1e-6);
}

TEST_F(BoolToolTest, RefusalsEndTheToolAndChangeNothing) {
    // Two disjoint solids have no common volume.
    const int32_t a = addBox(0, 0, 10), b = addBox(50, 0, 10);
    select({a, b});
    launch("Intersección");
    EXPECT_EQ(statusText(), "El resultado está vacío.");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_TRUE(activeSpace().undoStack.empty());

    // An open surface of four open edges, second of two.
    const int32_t plate =
        activeDocument().add(newMeshObject(rectangleSurface(Plane{}, {0, 0, 5}, {20, 20, 5}), "Plano",
                                           activeDocument().currentLayer))->id;
    select({a, plate});
    launch("Unión");
    EXPECT_EQ(statusText(), "Uno de los sólidos nº 2 no es un sólido cerrado (tiene 4 aristas abiertas): ciérralo con "
                            "Tapar o Coser antes de la operación.");
    EXPECT_EQ(doc().objects.size(), 3u);
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

}  // namespace
