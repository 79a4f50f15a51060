/*
 * Runs the tools that link, align and orient objects, and checks the positions, link numbers,
 * status texts, prompts and undo steps they leave. A test adds curves, puts their ids in the
 * document's selection, starts a tool by its Spanish name and then feeds it points, option presses
 * and Enter. Document, selection and active tool are state reached through free functions, so each
 * test sets the selection before it starts the tool that works on it.
 */
#include "tools/editing/align_tool.h"
#include "tools/editing/link_tool.h"
#include "tools/editing/orient_tool.h"

#include "pointer_view_fixtures.h"

namespace {

class PlacementToolsTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        viewSelection().activeView = 0;  // the top view: u is x, v is y
    }
    static int32_t addSquare(double x, double y, double size) {
        return addCurve({{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}}, true);
    }
    // Looks the id up anew on each call, so a check made after an edit reads the document's
    // present object. The id must exist, since the result of find is dereferenced unchecked.
    static const Object& object(int32_t id) { return *doc().find(id); }
    static size_t undoSteps() { return activeSpace().undoStack.size(); }
    // Starts a tool that does its work at once: it is gone afterwards.
    static void runOnce(const std::string& name) {
        activateTool(findToolIndex(name));
        EXPECT_EQ(activeTool(), nullptr) << name;
    }
    // Asks the tool for its options on each press, because a label can carry the current state, as
    // "Escala: no" does. The first match runs and ends the search; an unknown label fails the test
    // without stopping it.
    static void pressOption(Tool* t, const std::string& label) {
        std::vector<ToolOpt> opts;
        t->options(opts);
        for (ToolOpt& o : opts)
            if (o.label == label) return o.action();
        ADD_FAILURE() << "no option " << label;
    }
};

TEST_F(PlacementToolsTest, LinkGivesEachObjectItsOwnSetAndUnlinksOnlyWhenAllAreLinked) {
    const int32_t a = addSquare(0, 0, 10), b = addSquare(20, 0, 10);
    activeDocument().selection = {a, b};
    runOnce("Vincular");
    EXPECT_EQ(statusText(),
              "Vinculado. Las copias que hagas (Copiar, Matriz, Simetría) cambiarán a la vez al editar cualquiera.");
    EXPECT_NE(object(a).linkId, 0);
    EXPECT_NE(object(b).linkId, 0);
    // Selected together, the two squares still get different numbers: linking ties an object to
    // its later copies, not to its neighbours in the selection.
    EXPECT_NE(object(a).linkId, object(b).linkId);
    const int32_t linkA = object(a).linkId;

    // One linked and one not: the linked one keeps its set.
    const int32_t c = addSquare(40, 0, 10);
    activeDocument().selection = {a, c};
    runOnce("Vincular");
    EXPECT_EQ(object(a).linkId, linkA);
    EXPECT_NE(object(c).linkId, 0);

    // All three carry a link by now, so the same command takes its other branch and sets every
    // number back to 0.
    activeDocument().selection = {a, b, c};
    runOnce("Vincular");
    EXPECT_EQ(statusText(), "Fendros desvinculados: ya son independientes.");
    for (int32_t id : {a, b, c}) EXPECT_EQ(object(id).linkId, 0);
    EXPECT_EQ(undoSteps(), 3u);
}

TEST_F(PlacementToolsTest, MovingAPointOfOneLinkedCopyChangesAllFour) {
    const int32_t a = addCurve({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false);
    activeDocument().selection = {a};
    runOnce("Vincular");
    Tool* copy = start("Copiar");
    point({0, 0, 0});
    for (double x : {100.0, 200.0, 300.0}) point({x, 0, 0});
    copy->onEnter();
    cancelTool();
    ASSERT_EQ(doc().objects.size(), 4u);
    // Objects stand in the order they were added: the original, then the copies at 100, 200 and
    // 300.
    const int32_t third = doc().objects[2]->id;  // the copy at x + 200
    activeDocument().selection = {third};
    Tool* t = start("Editar puntos");
    clickAt({210, 10, 0});
    point({210, 30, 0});
    EXPECT_FALSE(t->finished);
    for (size_t i = 0; i < 4; ++i) {
        const Object& o = *doc().objects[i];
        // For i = 3 the moved point is expected at (310, 30, 0): each copy takes the edit in its
        // own place, and its first point stays.
        expectNear(o.points[2], {100.0 * double(i) + 10, 30, 0});
        expectNear(o.points[0], {100.0 * double(i), 0, 0});
    }
}

TEST_F(PlacementToolsTest, AlignButtonsLineUpTheBoxesAlongThePlaneAxes) {
    // The boxes span x 0 to 10, 25 to 29 and -8 to -2, and y 0 to 10, 7 to 11 and 30 to 36. The
    // common left edge is therefore -8 and the common top 36.
    const int32_t a = addSquare(0, 0, 10), b = addSquare(25, 7, 4), c = addSquare(-8, 30, 6);
    activeDocument().selection = {a, b, c};
    Tool* t = start("Alinear");
    EXPECT_EQ(t->prompt(), "Alinear: elige una opción a la derecha  ·  Intro para terminar");
    std::vector<ToolOpt> opts;
    t->options(opts);
    ASSERT_EQ(opts.size(), 6u);
    EXPECT_EQ(opts[0].label, "Izquierda");
    EXPECT_EQ(opts[5].label, "Arriba");
    pressOption(t, "Izquierda");
    for (int32_t id : {a, b, c}) EXPECT_NEAR(object(id).bounds.min.x, -8, 1e-9);
    pressOption(t, "Arriba");
    for (int32_t id : {a, b, c}) EXPECT_NEAR(object(id).bounds.max.y, 36, 1e-9);
    // The tops are all at 36, the lowest bottom at 26: middle 31.
    pressOption(t, "Medio");
    for (int32_t id : {a, b, c})
        EXPECT_NEAR((object(id).bounds.min.y + object(id).bounds.max.y) / 2, 31, 1e-9);
    // A second press moves nothing but is still a step.
    pressOption(t, "Medio");
    EXPECT_EQ(undoSteps(), 4u);
    t->onEnter();
    EXPECT_TRUE(t->finished);
    // Takes back only the second "Medio", which moved nothing, so the middles must still be at 31.
    undo();
    for (int32_t id : {a, b, c})
        EXPECT_NEAR((object(id).bounds.min.y + object(id).bounds.max.y) / 2, 31, 1e-9);
}

TEST_F(PlacementToolsTest, AlignNeedsTwoObjects) {
    const int32_t a = addSquare(0, 0, 10);
    activeDocument().selection = {a};
    Tool* t = start("Alinear");
    EXPECT_EQ(t->pickMode(), PickMode::Objects);
    t->onEnter();
    EXPECT_EQ(statusText(), "Hacen falta al menos 2");
}

TEST_F(PlacementToolsTest, OrientAsksAFailedPairAgainAndPlacesByTwoPairsWithScale) {
    const int32_t a = addCurve({{0, 0, 0}, {10, 0, 0}}, false);
    activeDocument().selection = {a};
    Tool* t = start("Orientar por puntos");
    EXPECT_EQ(t->prompt(), "Punto de referencia 1 (sobre el fendro)");
    t->onEnter();
    EXPECT_EQ(statusText(), "Falta el punto de destino.");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Punto de destino 1 (donde debe ir el punto 1 de referencia)");
    t->onEnter();
    EXPECT_EQ(statusText(), "Falta el punto de destino.");
    point({50, 50, 0});
    EXPECT_EQ(t->prompt(), "Punto de referencia 2  ·  Intro para colocar con 1 par");
    // Reference 2 on reference 1: the pair is dropped and asked again.
    point({0, 0, 0});
    // This destination differs from the first one at (50, 50), so the refusal comes from the
    // reference side alone.
    point({60, 50, 0});
    EXPECT_EQ(statusText(), "El primer y el segundo punto coinciden (en la referencia o en el destino).");
    EXPECT_EQ(t->prompt(), "Punto de referencia 2  ·  Intro para colocar con 1 par");
    EXPECT_EQ(undoSteps(), 0u);
    // The label shows the present state, so pressing it turns scaling on. The first pair, already
    // given, stays in force.
    pressOption(t, "Escala: no");
    point({10, 0, 0});
    // The second pair turns the segment upright and doubles it.
    point({50, 70, 0});
    EXPECT_EQ(t->prompt(), "Punto de referencia 3  ·  Intro para colocar con 2 pares");
    t->onEnter();
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(undoSteps(), 1u);
    // Pair 1 carries (0, 0) to (50, 50). The reference runs 10 along x and the destination 20
    // along y, a quarter turn with factor 2, so (10, 0) lands on (50, 70).
    expectNear(object(a).points[0], {50, 50, 0});
    expectNear(object(a).points[1], {50, 70, 0});
}

TEST_F(PlacementToolsTest, OrientWithCopyLeavesTheObjectAndAddsAPlacedCopy) {
    const int32_t a = addCurve({{0, 0, 0}, {10, 0, 0}}, false);
    activeDocument().selection = {a};
    Tool* t = start("Orientar por puntos");
    pressOption(t, "Copiar: no");
    point({0, 0, 0});
    point({5, 5, 5});
    t->onEnter();
    ASSERT_EQ(doc().objects.size(), 2u);
    expectNear(object(a).points[0], {0, 0, 0});
    // A single pair only shifts, here by (5, 5, 5), which takes the copy's end from (10, 0, 0) to
    // (15, 5, 5).
    expectNear(doc().objects[1]->points[1], {15, 5, 5});
}

}  // namespace
