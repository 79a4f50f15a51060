#include "tools/drawing/bool_tool.h"

#include <cmath>
#include <numbers>

#include "files/obj/obj_import.h"
#include "files/obj/obj_writer.h"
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

// The result is the first solid edited: a 10 mm box with a hole of radius 2
// drilled through its middle by a cylinder keeps the box's id, its place in
// the drawing order behind an unrelated box, and its eight corners under
// their old numbers (sheet dimensions name them so). Undo brings back both
// solids, redo the drilled box under the same id.
TEST_F(BoolToolTest, ADifferenceKeepsTheFirstSolidsIdPlaceAndCornerNumbers) {
    const int32_t other = addBox(50, 50, 5);
    const int32_t box = addBox(0, 0, 10);
    const std::vector<Vec3> corners = doc().find(box)->mesh->vertices;
    ASSERT_EQ(corners.size(), 8u);
    const int32_t cutter =
        activeDocument().add(newMeshObject(cylinderMesh(Plane{}, {5, 5, -1}, 2, 12), "Cilindro", activeDocument().currentLayer))->id;
    select({box});
    Tool* t = start("Diferencia");
    select({cutter});
    t->onEnter();
    ASSERT_EQ(statusText(), "Diferencia booleana realizada.");
    ASSERT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(doc().objects[0]->id, other);
    const Object& drilled = *doc().objects[1];
    EXPECT_EQ(drilled.id, box);
    EXPECT_EQ(drilled.kind, ObjectKind::Solid);
    EXPECT_EQ(doc().selection, std::vector<int32_t>{box});
    EXPECT_EQ(doc().find(cutter), nullptr);
    // 1000 less the 64-sided prism of radius 2 through the 10 mm height.
    EXPECT_NEAR(meshVolume(drilled.mesh), 1000 - 0.5 * 64 * 4 * std::sin(2 * std::numbers::pi / 64) * 10, 1e-6);
    ASSERT_GT(drilled.mesh->vertices.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(drilled.mesh->vertices[i].x, corners[i].x, 1e-9) << i;
        EXPECT_NEAR(drilled.mesh->vertices[i].y, corners[i].y, 1e-9) << i;
        EXPECT_NEAR(drilled.mesh->vertices[i].z, corners[i].z, 1e-9) << i;
    }

    // Saved and read back, the drilled box keeps its id and its numbering.
    Document reopened;
    ASSERT_TRUE(readObj(writeObj(doc(), ObjWriteOptions{}), reopened, false).done());
    ASSERT_NE(reopened.find(box), nullptr);
    EXPECT_EQ(reopened.find(box)->mesh->vertices.size(), drilled.mesh->vertices.size());
    for (size_t i = 0; i < 8 && i < reopened.find(box)->mesh->vertices.size(); ++i)
        EXPECT_NEAR(vecLength(reopened.find(box)->mesh->vertices[i] - corners[i]), 0, 1e-6) << i;

    undo();
    ASSERT_EQ(doc().objects.size(), 3u);
    EXPECT_EQ(doc().objects[1]->id, box);
    EXPECT_EQ(doc().objects[1]->mesh->vertices.size(), 8u);
    EXPECT_EQ(doc().objects[2]->id, cutter);
    redo();
    ASSERT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(doc().objects[1]->id, box);
    EXPECT_GT(doc().objects[1]->mesh->vertices.size(), 8u);
}

// A union or an intersection keeps the id of the solid picked first, even
// when it lies later in the drawing order, and that solid's corners still
// there keep their numbers: here the box at (0, 0) picked first, the one at
// (5, 0) lying behind it in the list; the union keeps the corners at x = 0,
// the intersection those at x = 10 (the box of 5 × 10 × 10 in common).
TEST_F(BoolToolTest, AUnionOrIntersectionKeepsTheIdOfTheSolidPickedFirst) {
    for (const char* name : {"Uni\u00f3n", "Intersecci\u00f3n"}) {
        for (const auto& o : std::vector(doc().objects)) activeDocument().erase(o->id);
        const int32_t second = addBox(5, 0, 10);
        const int32_t first = addBox(0, 0, 10);
        const std::vector<Vec3> corners = doc().find(first)->mesh->vertices;
        const bool union_ = std::string(name) == "Uni\u00f3n";
        select({first, second});
        launch(name);
        ASSERT_EQ(doc().objects.size(), 1u) << name;
        const Object& solid = *doc().objects[0];
        EXPECT_EQ(solid.id, first) << name;
        EXPECT_NEAR(meshVolume(solid.mesh), union_ ? 1500 : 500, 1e-6) << name;
        int kept = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            if (union_ != (corners[i].x == 0)) continue;
            ASSERT_LT(i, solid.mesh->vertices.size()) << name;
            EXPECT_EQ(solid.mesh->vertices[i], corners[i]) << name << " " << i;
            ++kept;
        }
        EXPECT_EQ(kept, 4) << name;
    }
}

// A sheet dimension measuring the second solid of a union (a block from
// (5, 2, 2) to (15, 8, 8) half inside the 10 mm box), at its corner
// (15, 8, 8) that the union keeps, names that corner of the result
// afterwards; the union and the new anchor are one step: undo in the model
// takes both back. Its other point, on the corner (5, 2, 2) inside the box,
// keeps its anchor.
TEST_F(BoolToolTest, ASheetDimensionOnTheSecondSolidNamesTheResultAfterAUnion) {
    Plane raised;
    raised.origin = {0, 0, 2};
    const int32_t first = addBox(0, 0, 10);
    const int32_t second =
        activeDocument()
            .add(newMeshObject(boxMesh(raised, {5, 2, 2}, {15, 8, 2}, 6), "Caja", activeDocument().currentLayer))
            ->id;
    const std::vector<Vec3>& corners = doc().find(second)->mesh->vertices;
    auto cornerAt = [&](Vec3 p) {
        for (size_t i = 0; i < corners.size(); ++i)
            if (corners[i] == p) return int32_t(i);
        return int32_t(-1);
    };
    const int32_t outer = cornerAt({15, 8, 8}), inner = cornerAt({5, 2, 2});
    ASSERT_GE(outer, 0);
    ASSERT_GE(inner, 0);
    Document& sheets = storedSpace().document;
    sheets.holdsSheets = true;
    Object dim;
    dim.annot = AnnotDimension;
    dim.controlPoints = std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {5, -5, 0}};
    dim.extras.edit().dimAnchors = std::vector<int32_t>{1, second, outer, 1, second, inner, 0, 0, 0};
    const int32_t dimId = sheets.add(std::move(dim))->id;

    select({first, second});
    launch("Uni\u00f3n");
    ASSERT_EQ(statusText(), "Uni\u00f3n booleana realizada.");
    const Object& solid = *doc().find(first);
    const std::vector<int32_t> anchors = sheets.find(dimId)->extras->dimAnchors;
    ASSERT_EQ(anchors.size(), 9u);
    EXPECT_EQ(anchors[1], first);
    ASSERT_GE(anchors[2], 0);
    ASSERT_LT(size_t(anchors[2]), solid.mesh->vertices.size());
    EXPECT_EQ(solid.mesh->vertices[size_t(anchors[2])], (Vec3{15, 8, 8}));
    EXPECT_EQ(anchors[4], second);
    EXPECT_EQ(anchors[5], inner);

    undo();
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(storedSpace().document.find(dimId)->extras->dimAnchors,
              (std::vector<int32_t>{1, second, outer, 1, second, inner, 0, 0, 0}));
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
