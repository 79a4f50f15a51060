/*
 * Runs the rotate and mirror tools on a selected line and checks the coordinates that result.
 * Rotation changes the selected object in place, whereas mirroring keeps it and appends a
 * reflected copy. Both work in the plane passed with the clicks, so the same steps in a front view
 * turn or reflect within XZ. The fixture adds and selects the line before a tool starts, and the
 * tests find it again by its id.
 */
#include "model/primitives.h"
#include "model/trimesh.h"
#include "real_tools_fixtures.h"

namespace {

class RotateMirrorTest : public ToolsTest {
protected:
    // The base set-up runs first, as the line goes into the active document. It is added directly
    // and not through a tool, so it leaves no undo step and a test can count from zero.
    void SetUp() override {
        ToolsTest::SetUp();
        Object o = newCurveObject({{10, 0, 0}, {20, 0, 0}}, false, "Línea", activeDocument().currentLayer);
        id = activeDocument().add(std::move(o))->id;
        activeDocument().selection = {id};
    }
    Vec3 pointOf(int i) const { return doc().find(id)->points[size_t(i)]; }
    // The front view's work plane: normal towards −Y.
    static Plane front() {
        Plane p;
        p.u = {1, 0, 0};
        p.v = {0, 0, 1};
        p.normal = {0, -1, 0};
        return p;
    }
    // Id of the fixture's line. Keeping the id and not a pointer means pointOf reads the object as
    // it is in the document at that moment, also after a tool or an undo.
    int32_t id = 0;
};

TEST_F(RotateMirrorTest, ATypedAngleTurnsCounterClockwiseAndFourHundredFiftyIsNinety) {
    struct Case {
        double degrees;
        Vec3 end;
    };
    // The far end starts at (20, 0, 0). A turn of 90° takes it to (0, 20, 0), -90° to (0, -20, 0),
    // and 450° = 360° + 90° lands where 90° does.
    for (const Case& c : {Case{90, {0, 20, 0}}, Case{-90, {0, -20, 0}}, Case{450, {0, 20, 0}}}) {
        SCOPED_TRACE(c.degrees);
        const size_t before = undoSteps();
        Tool* t = start("Rotar");
        EXPECT_EQ(t->prompt(), "Centro de rotación");
        // No lone number before the centre.
        EXPECT_FALSE(number(c.degrees));
        point({0, 0, 0});
        EXPECT_EQ(t->prompt(), "Punto de referencia  ·  o escribe el ángulo en grados");
        EXPECT_TRUE(number(c.degrees));
        EXPECT_TRUE(t->finished);
        expectNear(pointOf(1), c.end, 1e-9);
        EXPECT_EQ(undoSteps(), before + 1);
        EXPECT_EQ(doc().objects.size(), 1u);
        // Puts the line back on the X axis; without this the next angle would be added to the last
        // one.
        undo();
    }
}

TEST_F(RotateMirrorTest, TwoPointsGiveTheAngleBetweenTheirDirections) {
    Tool* t = start("Rotar");
    point({0, 0, 0});
    // A point on the centre is ignored.
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Punto de referencia  ·  o escribe el ángulo en grados");
    point({5, 0, 0});
    EXPECT_EQ(t->prompt(), "Segundo punto (ángulo final)");
    std::string readout;
    ASSERT_TRUE(t->cursorReadout({0, -3, 0}, Plane{}, readout));
    // From the reference direction +X to -Y the angle is shown as the signed short way, not as
    // 270°.
    EXPECT_EQ(readout, "-90°");
    ToolPreview preview;
    t->drawPreview({-1, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.ghostObjects.size(), 1u);
    expectNear(preview.ghostObjects[0].points[1], {-20, 0, 0}, 1e-9);
    // Only the direction from the centre counts: the reference is 5 away and this point 7, yet the
    // line turns by 180° and keeps its length, so x = 10 goes to -10.
    point({-7, 0, 0});
    EXPECT_TRUE(t->finished);
    expectNear(pointOf(0), {-10, 0, 0}, 1e-9);
}

TEST_F(RotateMirrorTest, TheCentreGivenInAFrontViewTurnsAboutItsNormal) {
    start("Rotar");
    point({0, 0, 0}, front());
    EXPECT_TRUE(number(90));
    // Counter-clockwise as the front view sees it: +X goes to +Z.
    expectNear(pointOf(1), {0, 0, 20}, 1e-9);
}

TEST_F(RotateMirrorTest, MirrorAddsAReflectedCopyAcrossTheAxis) {
    Tool* t = start("Simetría");
    EXPECT_EQ(t->prompt(), "Inicio del eje de simetría");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Final del eje de simetría");
    point({0, 0, 0});
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(t->prompt(), "Final del eje de simetría");
    ToolPreview preview;
    t->drawPreview({0, 5, 0}, Plane{}, preview);
    EXPECT_EQ(preview.polylines.size(), 1u);
    EXPECT_EQ(preview.ghostObjects.size(), 1u);
    point({0, 5, 0});
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 2u);
    expectNear(pointOf(1), {20, 0, 0});
    // The axis is the Y axis, so x changes sign and y stays.
    expectNear(doc().objects[1]->points[1], {-20, 0, 0});
    EXPECT_NE(doc().objects[1]->id, id);
    // The original stays selected, not the copy.
    EXPECT_EQ(doc().selection, std::vector<int32_t>{id});
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(RotateMirrorTest, AHorizontalAxisInAFrontViewMirrorsUpAndDown) {
    Document& d = activeDocument();
    // Replaces the selection, so the fixture's line is left out and the last object in the
    // document is the copy of this one.
    d.selection = {d.add(newCurveObject({{0, 0, 5}, {0, 0, 9}}, false, "Línea", activeDocument().currentLayer))->id};
    start("Simetría");
    point({0, 0, 0}, front());
    point({10, 0, 0}, front());
    // The axis runs along X in the front view, so the reflection changes the sign of z: 9 becomes
    // -9.
    expectNear(doc().objects.back()->points[1], {0, 0, -9});
}

TEST_F(RotateMirrorTest, AMirroredClosedSolidStaysClosedAndOutward) {
    Document& d = activeDocument();
    // A box of 3 × 2 × 2, so the volume expected below is 12.
    d.selection = {d.add(newMeshObject(boxMesh(Plane{}, {1, 1, 0}, {4, 3, 0}, 2), "Caja",
                                       activeDocument().currentLayer))->id};
    start("Simetría");
    point({0, 0, 0});
    point({0, 1, 0});
    const Object& copy = *doc().objects.back();
    // A reflection reverses the winding of triangles, so a copy that only moved its vertices would
    // have its faces pointing inward.
    EXPECT_TRUE(isClosedMesh(copy.mesh));
    EXPECT_NEAR(meshVolume(copy.mesh), 12, 1e-9);
    // The face nearest the axis was at x = 1 and is now the rightmost one, at x = -1.
    EXPECT_NEAR(copy.bounds.max.x, -1, 1e-9);
}

}  // namespace
