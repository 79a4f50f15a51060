/*
 * Checks the on-screen handles that move, turn and scale the selected solid. Tests reach a handle
 * in two ways: frames of mouse input sent through the view area, or the drag tool built directly
 * for a handle number and made active. A value then comes from the pointer or from a typed number,
 * and the tests compare the resulting bounds, status text and change counter. The active document,
 * the snap settings and the view input are shared state, so the fixture sets them up and puts the
 * last two back.
 */
#include "tools/detailing/gizmo_tool.h"

#include "app/input/view_input.h"
#include "detailing_fixtures.h"
#include "mesh/transformed_copy.h"
#include "tools/detailing/selection_gizmo.h"
#include "view/snap.h"
#include "workspace/shell_settings.h"

namespace {

// Each test starts with one selected box of 20 × 10 × 10 at the origin, so the gizmo sits about
// its centre (10, 5, 5) and expected results can be worked out from there.
class GizmoToolTest : public DetailingTest {
protected:
    void SetUp() override {
        DetailingTest::SetUp();
        // Saved before any test switches gridSnap, because snapSettings() hands out the shared
        // settings themselves and a change would otherwise carry over into later tests.
        snaps = snapSettings();
        resetViewInput();
        boxId = addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
        activeDocument().selection = {boxId};
    }
    void TearDown() override {
        snapSettings() = snaps;
        resetViewInput();
        DetailingTest::TearDown();
    }
    // Worked out afresh from the current document and view on each call. A value kept from before
    // the box moved or the view changed no longer marks the gizmo, so tests call this again after
    // either.
    static gfx::Vec2 centre() { return gizmoGeometry(activeDocument(), refresh()).screenCentre; }
    static gfx::Vec2 offset(gfx::Vec2 p, float dx, float dy) { return {p.x + dx, p.y + dy}; }
    // One frame of the view area with the left button as given.
    static void frame(gfx::Vec2 mouse, bool pressed, bool down, bool released) {
        pointerAt(mouse);
        ViewAreaInput in;
        in.mouse = mouse;
        in.leftPressed = pressed;
        in.leftDown = down;
        in.leftReleased = released;
        // Cleared for every simulated frame, so that a click taken in one frame does not still
        // count as taken in the next.
        frameInput().clickTaken = false;
        handleViewArea(in);
    }
    // A press at one spot and the release at another, as the shell sees them.
    static void pressAndRelease(gfx::Vec2 press, gfx::Vec2 release) {
        // Three frames are needed: the press, a move with the button still held, and the release.
        // The middle one lets the drag be seen before the button goes up.
        frame(press, true, true, false);
        frame(release, false, true, false);
        frame(release, false, false, true);
    }
    // The drag tool of a handle pressed at that spot of view 0.
    static Tool* pressHandle(int handle, gfx::Vec2 at) {
        // gizmoToolAt receives no position, so the pointer has to be at the handle before the tool
        // is made; drag values are then measured from that spot.
        pointerAt(at);
        std::unique_ptr<Tool> tool = gizmoToolAt(handle, 0);
        EXPECT_TRUE(tool);
        if (!tool) return nullptr;
        setActiveTool(std::move(tool));
        return activeTool();
    }
    static Box3 boxOf(int32_t id) { return object(id)->bounds; }

    SnapSettings snaps;
    int32_t boxId = 0;
};

TEST_F(GizmoToolTest, AClickOnAnArrowWaitsForATypedLength) {
    const gfx::Vec2 c = centre();
    // A click (pressed and let go a few pixels apart) moves nothing yet.
    const auto before = changeCounter();
    // The 3 px between press and release stay within what counts as a click, so the tool remains
    // active and waits for a number instead of moving the box by 0.3 mm.
    pressAndRelease(offset(c, 40, 0), offset(c, 43, 0));
    Tool* tool = activeTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->name, "Mover en X");
    EXPECT_EQ(tool->prompt(), "Mover en X: arrastra o escribe la distancia (Esc cancela)");
    EXPECT_EQ(changeCounter(), before);
    expectNear(boxOf(boxId).min, {0, 0, 0});
    ASSERT_TRUE(number(10));
    EXPECT_EQ(statusText(), "Movido 10 mm.");
    // Exactly one change is counted for the whole move, which is why the single undo below brings
    // the box back to the origin.
    EXPECT_EQ(changeCounter(), before + 1);
    EXPECT_TRUE(toolEnded());
    expectNear(boxOf(boxId).min, {10, 0, 0});
    expectNear(boxOf(boxId).max, {30, 10, 10});
    undo();
    expectNear(boxOf(boxId).min, {0, 0, 0});
}

TEST_F(GizmoToolTest, DraggingAnArrowMovesByTheDistanceUnderTheMouse) {
    snapSettings().gridSnap = false;
    const gfx::Vec2 c = centre();
    // 100 px to the right at 10 px a millimetre.
    pressAndRelease(offset(c, 40, 0), offset(c, 140, 7));
    EXPECT_TRUE(toolEnded());
    EXPECT_EQ(statusText(), "Movido 10 mm.");
    expectNear(boxOf(boxId).min, {10, 0, 0}, 1e-6);
    // With "Forzado" the move keeps to the grid (1 mm here).
    snapSettings().gridSnap = true;
    // Screen y grows downwards, so this drags the Y arrow up by 33.4 px, or 3.34 mm, which the
    // grid rounds to 3. The 3 px sideways do not count. The centre is asked for again because the
    // first drag moved the box.
    pressAndRelease(offset(centre(), 0, -30), offset(centre(), 3, -63.4f));
    EXPECT_EQ(statusText(), "Movido 3 mm.");
    expectNear(boxOf(boxId).min, {10, 3, 0}, 1e-9);
}

TEST_F(GizmoToolTest, APressOnTheGizmoComesBeforeSelectingAndNotWhileAToolRuns) {
    const gfx::Vec2 c = centre();
    frame(offset(c, 0, 0), true, true, false);
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Escalar");
    frame(offset(c, 0, 0), false, false, true);
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->prompt(),
              "Escalar desde el centro: arrastra (derecha/arriba agranda) o escribe el factor (p. ej. 1.5)");
    cancelTool();
    start("Línea");
    // This spot is the X arrow, yet the running line tool must keep the press.
    frame(offset(c, 40, 0), true, true, false);
    frame(offset(c, 40, 0), false, false, true);
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea");
}

TEST_F(GizmoToolTest, TurningAboutAnAxisIsRightHanded) {
    Tool* tool = pressHandle(4, offset(centre(), 40, 0));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->name, "Girar alrededor de X");
    const Vec3 mid{10, 5, 5};
    // The matrix check settles the direction: a point 1 along Y from the centre must go to 1 along
    // Z. The bounds below cannot show it, since the section across X is a 10 × 10 square and looks
    // the same turned either way.
    expectNear(affinePoint(gizmoMatrix(*tool, 90), mid + Vec3{0, 1, 0}), mid + Vec3{0, 0, 1});
    const auto before = changeCounter();
    ASSERT_TRUE(number(90));
    EXPECT_EQ(statusText(), "Girado 90°.");
    EXPECT_EQ(changeCounter(), before + 1);
    // The 10 of the depth now stands along Z, the 10 of the height along −Y.
    expectNear(boxOf(boxId).min, {0, 0, 0}, 1e-9);
    expectNear(boxOf(boxId).max, {20, 10, 10}, 1e-9);
}

TEST_F(GizmoToolTest, CounterClockwiseIsPositiveSeenFromAboveNegativeFromBelow) {
    snapSettings().gridSnap = false;
    gfx::Vec2 c = centre();
    Tool* tool = pressHandle(6, offset(c, 40, 0));
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, 0, -40)), 90, 1e-6);
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, 40, 40)), -45, 1e-6);
    snapSettings().gridSnap = true;
    // The pointer stands at atan(37 / 40), about 42.8°, and the snap brings it to 45°.
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, 40, -37)), 45, 1e-9);
    snapSettings().gridSnap = false;
    cancelTool();

    // Looking up from below the same motion on screen turns the other way.
    useOrbit({10, 5, 5}, 8, 0.3, -1.2, true);
    c = centre();
    tool = pressHandle(6, offset(c, 40, 0));
    ASSERT_NE(tool, nullptr);
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, 0, -40)), -90, 1e-6);
}

// A factor of 1, 0 or below ends the tool without touching the document or the status line. The
// status is emptied first so that a message left from earlier cannot hide a new one.
TEST_F(GizmoToolTest, ScaleFactorsThatChangeNothingAreDropped) {
    const gfx::Vec2 c = centre();
    for (double f : {1.0, 0.0, -2.0}) {
        SCOPED_TRACE(f);
        Tool* tool = pressHandle(7, c);
        ASSERT_NE(tool, nullptr);
        const auto before = changeCounter();
        setStatus("");
        ASSERT_TRUE(number(f));
        EXPECT_TRUE(toolEnded());
        EXPECT_EQ(changeCounter(), before);
        EXPECT_EQ(statusText(), "");
        expectNear(boxOf(boxId).max, {20, 10, 10});
    }
    Tool* tool = pressHandle(7, c);
    ASSERT_TRUE(number(2));
    EXPECT_EQ(statusText(), "Escalado ×2.");
    // Scaling by 2 keeps the centre (10, 5, 5) fixed and doubles the half sizes 10, 5, 5 to 20,
    // 10, 10, which gives −10…30 in X and −5…15 in Y and Z.
    expectNear(boxOf(boxId).min, {-10, -5, -5}, 1e-9);
    expectNear(boxOf(boxId).max, {30, 15, 15}, 1e-9);
    (void)tool;
}

TEST_F(GizmoToolTest, ADraggedScaleNeverReachesZero) {
    const gfx::Vec2 c = centre();
    Tool* tool = pressHandle(7, c);
    snapSettings().gridSnap = false;
    // Right and up both enlarge, by 1 for every 140 px: 70 px give 1 + 70 / 140 = 1.5. Dragging
    // 1000 px left would give about −6.1, so the value is held at 0.02.
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, 70, 0)), 1.5, 1e-9);
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, 0, -140)), 2, 1e-9);
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, -1000, 0)), 0.02, 1e-12);
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, 0, 500)), 0.02, 1e-12);
    snapSettings().gridSnap = true;
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, -1000, 0)), 0.05, 1e-12);
    // With the grid on, 1 + 10 / 140 ≈ 1.071 rounds to 1.05, and the lower limit above becomes
    // 0.05.
    EXPECT_NEAR(gizmoDragValue(*tool, offset(c, 10, 0)), 1.05, 1e-12);
    std::string readout;
    EXPECT_TRUE(tool->cursorReadout({}, Plane{}, readout));
}

TEST_F(GizmoToolTest, LinkedCopiesOfAnEditedPieceAreSetAgain) {
    Document& doc = activeDocument();
    // A copy of the piece 100 to the right, linked to it.
    Object copy = *object(boxId);
    copy.id = 0;
    Mat4 shift;
    shift[3] = 100;
    copy = transformedObject(copy, shift);
    const int32_t copyId = doc.add(std::move(copy))->id;
    {
        Object piece = *object(boxId);
        // Objects are read as const, so the link is set on a copy that then replaces the stored
        // object under the same id.
        piece.linkId = 7;
        doc.replace(boxId, std::move(piece));
        Object c2 = *object(copyId);
        c2.linkId = 7;
        doc.replace(copyId, std::move(c2));
    }
    // Only the piece is selected, so any change to the copy must come through the link.
    doc.selection = {boxId};
    // Holding the old object keeps its address in use, so the pointer comparison below cannot be
    // fooled by a new object placed at the same address.
    const std::shared_ptr<const Object> before = object(copyId);
    Tool* tool = pressHandle(7, centre());
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(number(2));
    expectNear(boxOf(boxId).max, {30, 15, 15}, 1e-9);
    // The copy is placed again from the edited piece by its own link: the
    // scale went into the piece's placement, so the copy keeps its size
    // and place, as a fresh object.
    EXPECT_NE(object(copyId).get(), before.get());
    expectNear(boxOf(copyId).min, {100, 0, 0}, 1e-9);
    expectNear(boxOf(copyId).max, {120, 10, 10}, 1e-9);
}

TEST_F(GizmoToolTest, ThePreviewCarriesTheSelectionAndDrawsTheAxis) {
    snapSettings().gridSnap = false;
    const gfx::Vec2 c = centre();
    Tool* tool = pressHandle(1, offset(c, 40, 0));
    pointerAt(offset(c, 90, 0));
    ToolPreview preview;
    tool->drawPreview({}, Plane{}, preview);
    ASSERT_EQ(preview.ghostObjects.size(), 1u);
    // The pointer went from 40 to 90 px right of the centre, 50 px or 5 mm, so the ghost of the
    // box starts at x = 5.
    EXPECT_NEAR(preview.ghostObjects[0].bounds.min.x, 5, 1e-6);
    ASSERT_EQ(preview.polylines.size(), 1u);
    // The axis line reaches four box diagonals to the side of the centre: √600 ≈ 24.5, so h ≈ 98
    // and the line starts near x = −88.
    const double h = 4 * std::sqrt(20.0 * 20 + 10 * 10 + 10 * 10);
    expectNear(preview.polylines[0].front(), {10 - h, 5, 5}, 1e-9);
    std::string readout;
    ASSERT_TRUE(tool->cursorReadout({}, Plane{}, readout));
    EXPECT_EQ(readout, "5 mm");
}

}  // namespace
