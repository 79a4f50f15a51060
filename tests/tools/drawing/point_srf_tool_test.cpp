/*
 * Drives "Superficie por puntos", which turns clicked points into an outline and then into a
 * surface. With no mesh selected at the start, closing the outline creates a free surface at once.
 * With one selected, that mesh becomes the parent, and closing the outline leads to a choice
 * between extruding, overlaying and cutting a hole. Extrusions and holes change the parent under
 * its own id, while an overlay is added as a new object.
 */
#include "mesh/caps.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "real_tools_fixtures.h"

namespace {

class PointSrfTest : public ToolsTest {
protected:
    // Replaces the selection instead of adding to it, so the new object is the only candidate for
    // the parent when the tool starts.
    static int32_t addSelected(Object o) {
        int32_t id = activeDocument().add(std::move(o))->id;
        activeDocument().selection = {id};
        return id;
    }
    // A square of side 3 from (2, 2) at height z.
    static void squareAt(double z) {
        for (Vec3 p : {Vec3{2, 2, z}, Vec3{5, 2, z}, Vec3{5, 5, z}, Vec3{2, 5, z}}) point(p);
    }
    // Adds up the cross products of the triangles. The result points where the surface faces, and
    // for a flat, evenly oriented one its length is twice the area.
    static Vec3 facing(const TriMesh& m) {
        Vec3 sum{0, 0, 0};
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
            Vec3 a = m.vertices[size_t(m.triangles[i])];
            sum = sum + vecCross(m.vertices[size_t(m.triangles[i + 1])] - a, m.vertices[size_t(m.triangles[i + 2])] - a);
        }
        return sum;
    }
};

TEST_F(PointSrfTest, FourClicksAndEnterMakeASurfaceFacingUp) {
    Tool* t = start("Superficie por puntos");
    EXPECT_EQ(t->prompt(), "Puntos de la superficie  ·  el primero");
    // Clockwise seen from above: the surface still faces the work plane's
    // normal.
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{0, 10, 0}, Vec3{10, 10, 0}}) point(p);
    EXPECT_EQ(t->prompt(), "Siguiente punto  ·  Intro o clic derecho para cerrar la superficie");
    // The last point again is ignored.
    point({10, 10, 0});
    point({10, 0, 0});
    ToolPreview preview;
    t->drawPreview({5, -3, 0}, Plane{}, preview);
    // Five clicks were made, but the repeated one left no marker.
    EXPECT_EQ(preview.markers.size(), 4u);
    EXPECT_FALSE(preview.fillTriangles.empty());
    t->onEnter();
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(statusText(), "Superficie creada.");
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& s = *doc().objects[0];
    EXPECT_EQ(s.name, "Superficie");
    // Twice the area of 10 × 10, and positive although the points were clicked clockwise.
    EXPECT_NEAR(facing(s.mesh).z, 200, 1e-6);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(PointSrfTest, TheFillPreviewFollowsAThirdPointTakenBackAndPutElsewhere) {
    Tool* t = start("Superficie por puntos");
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{10, 10, 0}}) point(p);
    // The fill's box: the triangle of the clicked points.
    auto fillBox = [t] {
        ToolPreview preview;
        // The cursor at (50, 50, 0) lies far outside the points, so the box would show it if the
        // fill reached out to the cursor.
        t->drawPreview({50, 50, 0}, Plane{}, preview);
        Box3 box;
        for (const Vec3& p : preview.fillTriangles) expandBox(box, p);
        return box;
    };
    Box3 box = fillBox();
    ASSERT_FALSE(boxIsEmpty(box));
    expectNear(box.max, {10, 10, 0});
    pressOption("Deshacer punto");
    // The outline has three points again, as before the undo, so a fill refreshed only on a change
    // in their number would still show the old triangle. The new one reaches (10, 20, 0).
    point({0, 20, 0});
    box = fillBox();
    ASSERT_FALSE(boxIsEmpty(box));
    expectNear(box.min, {0, 0, 0});
    expectNear(box.max, {10, 20, 0});
}

TEST_F(PointSrfTest, TwoPointsAreNotEnoughAndAClickOnTheFirstCloses) {
    Tool* t = start("Superficie por puntos");
    point({0, 0, 0});
    point({10, 0, 0});
    EXPECT_EQ(t->prompt(), "Siguiente punto");
    // Enter is refused with two points, but these are kept: one more click makes the outline
    // valid.
    t->onEnter();
    EXPECT_EQ(statusText(), "Hacen falta al menos tres puntos.");
    EXPECT_FALSE(t->finished);
    point({10, 10, 0});
    std::vector<Vec3> snaps;
    t->extraSnapPoints(snaps);
    // A single snap point is offered at this stage, and the click on the outline's start that
    // follows closes it without Enter.
    ASSERT_EQ(snaps.size(), 1u);
    point({0, 0, 0});
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(doc().objects.size(), 1u);
}

TEST_F(PointSrfTest, CurvedSegmentsGiveTheSmoothOutline) {
    Tool* t = start("Superficie por puntos");
    // The label shows the current setting, straight segments; pressing it switches to curved ones.
    pressOption("Tramos: rectos");
    EXPECT_EQ(t->prompt(), "Puntos de la superficie curva  ·  el primero");
    squareAt(0);
    t->onEnter();
    const Object& s = *doc().objects[0];
    EXPECT_EQ(s.name, "Superficie curva");
    // The smooth curve bulges out past the square's sides.
    EXPECT_LT(s.bounds.min.x, 2 - 0.1);
    EXPECT_GT(s.bounds.max.y, 5 + 0.1);
}

TEST_F(PointSrfTest, OnABoxExtrudeAddsMaterialUnderTheBoxsId) {
    const int32_t box = addSelected(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), "Caja",
                                                  activeDocument().currentLayer));
    Tool* t = start("Superficie por puntos");
    EXPECT_EQ(t->prompt(), "Puntos de la superficie sobre «Caja»  ·  el primero");
    EXPECT_NE(t->snapSurface(), nullptr);
    // z = 10 is the top face of the box, so the outline lies on the parent's surface.
    squareAt(10);
    t->onEnter();
    // Closing the outline does not finish the tool here: it stops taking points and waits for one
    // of the options.
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_EQ(t->prompt(), "Perfil cerrado sobre «Caja»: elige Extruir, Superpuesta o Hueco");
    pressOption("Extruir");
    EXPECT_EQ(t->prompt(), "Altura de la extrusión: clic o escribe un número");
    Vec3 origin, direction;
    ASSERT_TRUE(t->heightAxis(origin, direction));
    // The height is measured along the outward direction of the top face.
    expectNear(direction, {0, 0, 1});
    EXPECT_TRUE(number(5));
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(statusText(), "Extrusión de 5 mm en «Caja».");
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& edited = *doc().find(box);
    // The extrusion adds 3 × 3 × 5 = 45 to the box's 1000.
    EXPECT_NEAR(meshVolume(edited.mesh), 1000 + 45, 1e-6);
    EXPECT_NEAR(edited.bounds.max.z, 15, 1e-9);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(PointSrfTest, AHoleRightThroughABox) {
    const int32_t box = addSelected(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), "Caja",
                                                  activeDocument().currentLayer));
    Tool* t = start("Superficie por puntos");
    squareAt(10);
    t->onEnter();
    pressOption("Hueco");
    EXPECT_EQ(t->prompt(), "Profundidad del hueco: clic o escribe un número");
    pressOption("Pasante");
    EXPECT_TRUE(t->finished);
    // The hole goes through the full height of 10 and removes 3 × 3 × 10 = 90.
    EXPECT_NEAR(meshVolume(doc().find(box)->mesh), 1000 - 90, 1e-6);
    // Finding the text at position 0 means that the status starts with it; the depth that follows
    // is left open.
    EXPECT_EQ(statusText().rfind("Hueco de ", 0), 0u);
}

TEST_F(PointSrfTest, AHoleInAFlatSurfaceReachesItsLinkedCopies) {
    Object flat = newMeshObject(rectangleSurface(Plane{}, {0, 0, 0}, {10, 10, 0}), "Plano",
                                activeDocument().currentLayer);
    // Set before the copy is made, so that both objects carry the same link.
    flat.linkId = 4;
    Object copy = flat;
    Mat4 shift;
    shift[3] = 20;
    copy.linkTransform = shift;
    // The vertices are moved by the same 20 as the transform says, so the copy's geometry and its
    // link transform agree.
    for (Vec3& v : copy.mesh.edit().vertices) v.x += 20;
    // Added without being selected: the cut has to reach it through the link alone.
    const int32_t copyId = activeDocument().add(std::move(copy))->id;
    const int32_t id = addSelected(std::move(flat));
    Tool* t = start("Superficie por puntos");
    squareAt(0);
    t->onEnter();
    pressOption("Hueco");
    // A flat surface has no depth to ask for, so choosing the option finishes the tool directly.
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(statusText(), "Hueco abierto en «Plano».");
    const Object& cut = *doc().find(id);
    // A plain rectangle is two triangles, 6 indices; the outline of a hole needs more.
    EXPECT_GT(cut.mesh->triangles.size(), 6u);
    const Object& follower = *doc().find(copyId);
    EXPECT_EQ(follower.mesh->triangles.size(), cut.mesh->triangles.size());
    // The copy received the new mesh in its own place, shifted by 20, and not on top of the
    // original.
    EXPECT_NEAR(follower.bounds.min.x, 20, 1e-9);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(PointSrfTest, AHoleInACurvedSurfaceIsRefusedAndTheChoiceStays) {
    // Half a cylinder of radius 10 about the X axis: open and curved.
    TriMesh shell = revolveProfile({{0, 0, 10}, {20, 0, 10}}, false, {0, 0, 0}, {1, 0, 0}, M_PI, 16);
    addSelected(newMeshObject(shell, "Bóveda", activeDocument().currentLayer));
    Tool* t = start("Superficie por puntos");
    // The third point also lies on the cylinder: for y = 3 its height is √(100 − 9) ≈ 9.5394.
    for (Vec3 p : {Vec3{5, 0, 10}, Vec3{10, 0, 10}, Vec3{10, 3, 9.539392014169456}}) point(p);
    t->onEnter();
    pressOption("Hueco");
    EXPECT_EQ(statusText(), "Solo se pueden hacer huecos en superficies planas.");
    EXPECT_FALSE(t->finished);
    // The refusal returns to the same choice with the outline intact, so another option can still
    // be picked.
    EXPECT_EQ(t->prompt(), "Perfil cerrado sobre «Bóveda»: elige Extruir, Superpuesta o Hueco");
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(PointSrfTest, WithoutTheParentTheOutlineBecomesAFreeSurface) {
    addSelected(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), "Caja", activeDocument().currentLayer));
    Tool* t = start("Superficie por puntos");
    point({2, 2, 10});
    // Releases the parent in the middle of the outline. The point already clicked still counts:
    // only two more follow before Enter succeeds.
    pressOption("Sin superficie madre");
    EXPECT_EQ(t->snapSurface(), nullptr);
    point({5, 2, 10});
    point({5, 5, 10});
    t->onEnter();
    EXPECT_TRUE(t->finished);
    // The box remains as it was counted, and the surface is a second object.
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(doc().objects.back()->name, "Superficie");
    EXPECT_EQ(doc().objects.back()->kind, ObjectKind::Surface);
}

TEST_F(PointSrfTest, OverlaidOnTheParentsLayer) {
    Object box = newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), "Caja", activeDocument().currentLayer);
    // Makes layer index 1 valid before the box that uses it is added.
    activeDocument().layers.resize(2);
    box.layer = 1;
    addSelected(std::move(box));
    Tool* t = start("Superficie por puntos");
    squareAt(10);
    t->onEnter();
    pressOption("Superpuesta");
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(statusText(), "Superficie superpuesta creada sobre «Caja».");
    EXPECT_EQ(doc().objects.back()->name, "Superficie superpuesta");
    // The overlay takes its layer from the parent box.
    EXPECT_EQ(doc().objects.back()->layer, 1);
}

}  // namespace
