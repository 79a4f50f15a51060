/*
 * Drives the "Estirar" tool through its steps: a window, a base point and a destination. Vertices
 * inside the window move by the difference between the two points; an object wholly inside moves
 * entire. Dragging the window from right to left also takes objects it only crosses, while left to
 * right takes whole ones only. The window can be dragged or given by two clicks, and objects on a
 * locked layer are counted but left as they are.
 */
#include "tools/utilities/stretch_tool.h"

#include "../pointer_view_fixtures.h"

namespace {

// The top view of the fixture shows the model point (x, y) at the window
// pixel (200 + 10 (x − 10), 150 − 10 (y − 5)).
class StretchToolTest : public PointerViewTest {
protected:
    // A window given as model corners, dragged from a to b.
    static void drag(Vec3 a, Vec3 b) {
        // Pixels grow downwards while the model's y grows upwards, so the corners are sorted
        // before making the rectangle. From (22, −2) to (18, 2) the pixels are (320, 220) and
        // (280, 180): a rectangle at (280, 180), 40 on a side.
        gfx::Vec2 sa, sb;
        ASSERT_TRUE(worldToScreen(viewRecords()[0], a, sa));
        ASSERT_TRUE(worldToScreen(viewRecords()[0], b, sb));
        const gfx::Rect r{std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::fabs(sb.x - sa.x), std::fabs(sb.y - sa.y)};
        // The sorted rectangle no longer tells the direction of the drag, so it is passed apart: a
        // start to the right of the end means crossing.
        activeTool()->onBox(viewRecords()[0], r, sa.x > sb.x, 0);
    }
    // Looks the object up by id at each call, so a test reads its state after the change. The id
    // must exist, since the result is used unchecked.
    const Object& obj(int32_t id) { return *doc().find(id); }
};

TEST_F(StretchToolTest, ACrossingWindowOverALinesEndStretchesIt) {
    const int32_t line = addCurve({{0, 0, 0}, {20, 0, 0}}, false, "Línea");
    // Both ends of this short line lie inside the window, so it moves whole, while the long line
    // has only its end at x = 20 inside.
    const int32_t inside = addCurve({{19, 1, 0}, {19.5, 1, 0}}, false, "Línea");
    Tool* t = start("Estirar");
    EXPECT_TRUE(t->wantsBoxDrag());
    drag({22, -2, 0}, {18, 2, 0});  // right to left: crossing
    EXPECT_EQ(statusText(), "2 fendros en la ventana (cruzada).");
    EXPECT_EQ(t->prompt(), "Punto base del desplazamiento");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Punto de destino  ·  o escribe una distancia");
    point({0, 0, 0});  // no displacement: still waiting
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(undoSteps(), 0u);
    // The preview shows both objects, the stretched one and the moved one, before the document
    // changes.
    ToolPreview preview;
    t->drawPreview({10, 0, 0}, Plane{}, preview);
    EXPECT_EQ(preview.ghostObjects.size(), 2u);
    point({10, 0, 0});
    EXPECT_EQ(statusText(), "Estirado: 1 fendro y 1 movido entero.");
    EXPECT_TRUE(t->finished);
    // The end outside the window stays put. The others move by 10 in x: 20 becomes 30 and 19
    // becomes 29.
    expectNear(obj(line).points[0], {0, 0, 0});
    expectNear(obj(line).points[1], {30, 0, 0});
    expectNear(obj(inside).points[0], {29, 1, 0});
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(StretchToolTest, AWindowDrawnLeftToRightTakesOnlyWholeObjects) {
    addCurve({{0, 0, 0}, {20, 0, 0}}, false, "Línea");
    Tool* t = start("Estirar");
    // Nearly the window of the crossing test, but drawn from the left: it holds one end of the
    // line, which is not enough. The tool then waits for another window.
    drag({18, 2, 0}, {22, -2, 0});
    EXPECT_EQ(statusText(), "No hay ningún fendro entero dentro de esa ventana (arrastra de derecha a izquierda "
                            "para estirar lo que cruza).");
    EXPECT_TRUE(t->wantsBoxDrag());
    drag({-2, 2, 0}, {22, -2, 0});
    EXPECT_EQ(statusText(), "1 fendro en la ventana (solo enteros).");
}

TEST_F(StretchToolTest, LockedObjectsAreCountedAndNeverChanged) {
    activeDocument().layers.push_back(Layer{"Fija"});
    const int32_t line = addCurve({{0, 0, 0}, {20, 0, 0}}, false, "Línea");
    Object locked = newCurveObject({{0, 2, 0}, {20, 2, 0}}, false, "Línea", activeDocument().currentLayer);
    // Index 1 is the layer just added, which supposes that the document starts with a single one.
    locked.layer = 1;
    const int32_t lockedId = activeDocument().add(std::move(locked))->id;
    activeDocument().layers[1].locked = true;
    start("Estirar");
    // The window reaches up to y = 3 and so holds the right ends of both lines, but only the
    // unlocked one is counted as taken.
    drag({22, -2, 0}, {18, 3, 0});
    EXPECT_EQ(statusText(), "1 fendro en la ventana (cruzada).");
    point({0, 0, 0});
    point({-5, 0, 0});
    EXPECT_EQ(statusText(), "Estirado: 1 fendro. 1 fendro oculto o bloqueado no se toca.");
    expectNear(obj(line).points[1], {15, 0, 0});
    expectNear(obj(lockedId).points[1], {20, 2, 0});

    // Only locked objects in the window: nothing to stretch, and said so.
    start("Estirar");
    // From y = 1 to y = 3 the window leaves out the free line at y = 0 and holds only the end of
    // the locked one.
    drag({22, 1, 0}, {18, 3, 0});
    EXPECT_EQ(statusText(), "No hay ningún vértice dentro de esa ventana. Hay 1 fendro oculto o bloqueado que se "
                            "saltan.");
}

TEST_F(StretchToolTest, TwoClicksMakeTheWindowUnlessItIsTooSmall) {
    const int32_t line = addCurve({{0, 0, 0}, {20, 0, 0}}, false, "Línea");
    Tool* t = start("Estirar");
    clickAt({22, 2, 0});
    EXPECT_EQ(t->prompt(),
              "Esquina opuesta de la ventana (de derecha a izquierda: cruzada; al revés: solo fendros enteros)");
    // The window is 40 pixels wide, but 0.1 in y is a single pixel. Only this second corner is
    // dropped: the next click closes the window from the first corner at (22, 2).
    clickAt({18, 1.9, 0});  // one pixel high
    EXPECT_EQ(statusText(), "La ventana es demasiado pequeña.");
    clickAt({18, -2, 0});
    EXPECT_EQ(statusText(), "1 fendro en la ventana (cruzada).");
    point({0, 0, 0});
    point({0, 5, 0});
    // The window took only the right end, so it alone rises by 5.
    expectNear(obj(line).points[1], {20, 5, 0});
}

}  // namespace
