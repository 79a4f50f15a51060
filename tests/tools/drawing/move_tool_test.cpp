/*
 * Checks that "Mover" shifts the selected objects, that "Copiar" adds shifted copies, and that a
 * drag can start a move with its origin already set. In each case the shift is the destination
 * minus the origin, and the selection must exist before points are taken. A move ends at its first
 * real destination, while copying goes on until Enter. The fixture offers two parallel lines, not
 * selected at first.
 */
#include "tools/drawing/move_tool.h"

#include "real_tools_fixtures.h"

namespace {

class MoveToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        Document& d = activeDocument();
        // Tests keep ids instead of pointers, because an edit may put another object in the place
        // of the old one.
        a = d.add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer))->id;
        b = d.add(newCurveObject({{0, 5, 0}, {10, 5, 0}}, false, "Línea", activeDocument().currentLayer))->id;
    }
    static size_t undoSteps() { return activeSpace().undoStack.size(); }
    // Looks the object up afresh on each call, so it reads the state after the latest move or
    // undo.
    static Vec3 firstPoint(int32_t id) { return doc().find(id)->points[0]; }
    int32_t a = 0, b = 0;
};

TEST_F(MoveToolTest, MoverTakesTheSelectionAnOriginAndADestination) {
    activeDocument().selection = {a};
    Tool* t = start("Mover");
    // The selection was there: straight to the points.
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    EXPECT_EQ(t->prompt(), "Punto de origen");
    Vec3 base;
    // There is no base point until the origin has been clicked.
    EXPECT_FALSE(t->basePoint(base));
    point({1, 1, 0});
    EXPECT_EQ(t->prompt(), "Punto de destino  ·  o escribe una distancia");
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {1, 1, 0});
    // The preview shows the selection where a click would put it.
    ToolPreview preview;
    t->drawPreview({4, 5, 0}, Plane{}, preview);
    ASSERT_EQ(preview.ghostObjects.size(), 1u);
    // (4, 5, 0) − (1, 1, 0) shifts the line's start from (0, 0, 0) to (3, 4, 0).
    expectNear(preview.ghostObjects[0].points[0], {3, 4, 0});
    // The origin again moves nothing.
    point({1, 1, 0});
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(t->finished);
    point({4, 5, 6});
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_EQ(doc().objects.size(), 2u);
    expectNear(firstPoint(a), {3, 4, 6});
    expectNear(firstPoint(b), {0, 5, 0});
    EXPECT_EQ(doc().selection, std::vector<int32_t>{a});
}

TEST_F(MoveToolTest, CopiarMakesOneSetAndOneUndoStepPerDestinationUntilEnter) {
    Tool* t = start("Copiar");
    EXPECT_EQ(t->pickMode(), PickMode::Objects);
    EXPECT_EQ(t->prompt(), "Selecciona los fendros a copiar  ·  Intro o clic derecho para continuar");
    activeDocument().selection = {a, b};
    // Confirms the selection; from here on clicks are read as points.
    t->onEnter();
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Punto de destino  ·  Intro para terminar");
    for (double x : {100.0, 200.0, 300.0}) point({x, 0, 0});
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(undoSteps(), 3u);
    // Two sources plus three sets of two copies.
    ASSERT_EQ(doc().objects.size(), 8u);
    // Each set is shifted from the same origin, copied from the sources.
    expectNear(doc().objects[6]->points[0], {300, 0, 0});
    // Sets are appended in order, so indexes 6 and 7 hold the third one. Shifting from the
    // previous copy instead of the source would give x = 600.
    expectNear(doc().objects[7]->points[0], {300, 5, 0});
    // The sources remain selected, not the copies.
    EXPECT_EQ(doc().selection, (std::vector<int32_t>{a, b}));
    t->onEnter();
    EXPECT_TRUE(t->finished);
    // One undo takes the last set only.
    undo();
    EXPECT_EQ(doc().objects.size(), 6u);
}

TEST_F(MoveToolTest, EnterBeforeAnyDestinationChangesNothing) {
    activeDocument().selection = {a};
    Tool* t = start("Copiar");
    point({0, 0, 0});
    t->onEnter();
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(doc().objects.size(), 2u);
}

TEST_F(MoveToolTest, ADragStartsAtTheOriginWithTheEditableSelectionAndTakesTheRelease) {
    // With nothing selected there is nothing to drag, so no tool is made.
    EXPECT_EQ(newDragMoveTool({0, 0, 0}), nullptr);
    activeDocument().selection = {a, b};
    std::unique_ptr<Tool> drag = newDragMoveTool({2, 0, 0});
    ASSERT_NE(drag, nullptr);
    // The raw pointer is taken before ownership passes to setActiveTool, which leaves `drag`
    // empty.
    Tool* t = drag.get();
    setActiveTool(std::move(drag));
    EXPECT_EQ(t->name, "Mover");
    EXPECT_TRUE(t->takesDragRelease());
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    EXPECT_EQ(t->prompt(), "Punto de destino  ·  o escribe una distancia");
    point({2, 20, 0});
    EXPECT_TRUE(t->finished);
    // The origin was (2, 0, 0), so releasing at (2, 20, 0) shifts by 20 in Y and not at all in X.
    expectNear(firstPoint(a), {0, 20, 0});
    expectNear(firstPoint(b), {0, 25, 0});
    EXPECT_EQ(undoSteps(), 1u);
    // A tool started by name takes no drag release.
    cancelTool();
    EXPECT_FALSE(start("Mover")->takesDragRelease());
}

}  // namespace
