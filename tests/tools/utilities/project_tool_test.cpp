/*
 * Covers two tools that share the same steps: one projects the selected curves onto a flat face,
 * the other engraves them into it. The curves are selected before the start, one button sets the
 * direction of projection, and a click on a face does the work. Projecting adds new curves and
 * leaves the solid alone, while engraving replaces the solid's mesh with one whose face is
 * divided. Refusals are checked to leave the tool open and the undo history empty.
 */
#include "tools/utilities/project_tool.h"

#include "solid_tools_fixtures.h"

namespace {

class ProjectToolTest : public SolidToolsTest {
protected:
    // A circle of radius r centred at c, in a plane parallel to XY.
    static int32_t addCircle(Vec3 c, double r) {
        // Only the origin of the frame is changed, so the default axes keep the circle parallel to
        // XY. The kind, radius and frame are set before tessellate, which makes the points from
        // them.
        Object o;
        o.name = "Círculo";
        o.prim = PrimCircle;
        o.p0 = r;
        Plane f;
        f.origin = c;
        o.frame = f;
        o.tessellate();
        return activeDocument().add(std::move(o))->id;
    }
    // Presses the direction button until it shows that direction.
    static void direction(Tool* t, const std::string& label) {
        // The button steps through three directions, so three looks are enough from any starting
        // one. The tests thus do not depend on which direction the tool shows first; a label that
        // never appears ends in FAIL.
        for (int i = 0; i < 3; ++i) {
            std::vector<ToolOpt> opts;
            t->options(opts);
            ASSERT_EQ(opts.size(), 1u);
            if (opts[0].label == "Dirección: " + label) return;
            opts[0].action();
        }
        FAIL() << label;
    }
};

TEST_F(ProjectToolTest, ACircleAboveABoxIsProjectedOntoItsTopFace) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    const int32_t circle = addCircle({5, 5, 20}, 3);
    select({circle});
    Tool* t = start("Proyectar curvas");
    direction(t, "normal de la cara");
    EXPECT_EQ(t->prompt(), "Haz clic en la cara plana donde proyectar (según su normal)");
    EXPECT_TRUE(t->noSnap());
    // Hovering alone must already show the result, so the preview is read before any click.
    pointAt({5, 5, 0});
    clearToolPreview(toolPreview());
    t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    // The square top face is filled with two triangles of three corners each.
    EXPECT_EQ(toolPreview().fillTriangles.size(), 2u * 3u);
    ASSERT_EQ(toolPreview().polylines.size(), 2u);  // the face's outline, the projected circle
    EXPECT_NEAR(toolPreview().polylines[1][0].z, 10, 1e-9);
    clickOver({5, 5, 0});
    EXPECT_EQ(statusText(), "1 curva proyectada sobre la cara (los arcos pasan a polilínea).");
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 3u);
    const Object& c = *doc().objects[2];
    EXPECT_EQ(c.name, "Curva proyectada");
    EXPECT_TRUE(c.closed);
    EXPECT_FALSE(c.isMesh);
    for (const Vec3& p : c.points) {
        EXPECT_NEAR(p.z, 10, 1e-9);
        // Seen from above the circle keeps its centre and radius; only z changes, from 20 to the
        // top face at 10. The tolerance leaves room for the sampling.
        EXPECT_NEAR(vecLength(p - Vec3{5, 5, 10}), 3, 1e-3);
    }
    EXPECT_EQ(doc().selection, std::vector<int32_t>{c.id});
    // This compares pointers, so it also fails if the box were replaced by an equal copy.
    EXPECT_EQ(doc().objects[0], box);  // the box is not changed
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(ProjectToolTest, ACurveThatMissesIsCountedAndTheDirectionButtonCycles) {
    addBox({0, 0, 0}, {10, 10, 0}, 10);
    const int32_t circle = addCircle({5, 5, 20}, 3);
    // This line runs from x = 50 to 60, far outside the box's 0 to 10, so no part of it can land
    // on the face.
    const int32_t away = activeDocument().add(newCurveObject({{50, 0, 20}, {60, 0, 20}}, false, "Línea",
                                                             activeDocument().currentLayer))->id;
    select({circle, away});
    Tool* t = start("Proyectar curvas");
    direction(t, "vertical (Z)");
    EXPECT_EQ(t->prompt(), "Haz clic en la cara plana donde proyectar (en vertical)");
    direction(t, "normal del plano de trabajo");
    EXPECT_EQ(t->prompt(), "Haz clic en la cara plana donde proyectar (según el plano de trabajo)");
    std::vector<ToolOpt> opts;
    t->options(opts);
    // One more press after the work plane direction wraps round to the face normal.
    opts[0].action();
    EXPECT_EQ(t->prompt(), "Haz clic en la cara plana donde proyectar (según su normal)");
    clickOver({5, 5, 0});
    // A curve that misses does not stop the others: the circle is still projected and the line is
    // only counted.
    EXPECT_EQ(statusText(),
              "1 curva proyectada sobre la cara (los arcos pasan a polilínea). 1 no toca la cara.");
}

TEST_F(ProjectToolTest, ARectangleEngravedIntoACajaDividesItsTopFace) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    const int32_t rect =
        activeDocument().add(newCurveObject({{3, 3, 10}, {7, 3, 10}, {7, 7, 10}, {3, 7, 10}}, true, "Rectángulo",
                                            activeDocument().currentLayer))->id;
    select({rect});
    Tool* t = start("Grabar curvas");
    direction(t, "normal de la cara");
    EXPECT_EQ(t->prompt(), "Haz clic en la cara plana donde grabar (según su normal)");
    // The point (1, 1) is on the top face but outside the rectangle from 3 to 7. The face is
    // divided into the 4 × 4 square inside the rectangle and the ring around it.
    clickOver({1, 1, 0});
    EXPECT_EQ(statusText().rfind("Curvas grabadas: la cara queda en 2 regiones", 0), 0u) << statusText();
    EXPECT_TRUE(t->finished);
    const Object& o = *doc().objects[0];
    // The solid keeps its id and its place in the list, but no longer counts as a primitive.
    // Engraving only divides the face, so the volume stays 10 × 10 × 10 = 1000.
    EXPECT_EQ(o.id, box->id);
    EXPECT_EQ(o.name, "Sólido");
    EXPECT_EQ(o.kind, ObjectKind::Solid);
    EXPECT_EQ(o.prim, PrimNone);
    EXPECT_TRUE(o.solidClosed);
    EXPECT_NEAR(volumeOf(o), 1000, 1e-6);
    EXPECT_EQ(undoSteps(), 1u);
}

// Engraving makes a free mesh of every primitive solid kind, as scaling
// does: a sphere or torus by kind (here over a box's mesh, whose flat top
// takes the engraving) becomes a "Sólido" like a box.
TEST_F(ProjectToolTest, EngravingMakesEveryPrimitiveKindASolid) {
    for (const ObjectKind kind : {ObjectKind::Sphere, ObjectKind::Torus}) {
        const std::string noun(kindNoun(kind));
        SCOPED_TRACE(noun);
        // The box is copied before it is erased, so the mesh survives. Clearing the id, primitive
        // and control points leaves a plain mesh that nameByKind can label as a sphere or a torus.
        Object o = *addBox({0, 0, 0}, {10, 10, 0}, 10);
        activeDocument().erase(o.id);
        o.id = 0;
        o.prim = PrimNone;
        o.controlPoints.clear();
        nameByKind(o, kind);
        const int32_t id = activeDocument().add(std::move(o))->id;
        const int32_t rect =
            activeDocument().add(newCurveObject({{3, 3, 10}, {7, 3, 10}, {7, 7, 10}, {3, 7, 10}}, true, "Rectángulo",
                                                activeDocument().currentLayer))->id;
        select({rect});
        Tool* t = start("Grabar curvas");
        direction(t, "normal de la cara");
        clickOver({1, 1, 0});
        EXPECT_TRUE(t->finished) << statusText();
        EXPECT_EQ(doc().find(id)->name, "Sólido");
        EXPECT_EQ(doc().find(id)->kind, ObjectKind::Solid);
        // Both objects are removed so that the next round's click at the same spot meets only its
        // own solid.
        activeDocument().erase(id);
        activeDocument().erase(rect);
    }
}

TEST_F(ProjectToolTest, AFaceOnALockedLayerIsNeverFound) {
    Document& d = activeDocument();
    d.layers.push_back(Layer{});
    d.layers.back().locked = true;
    // The layer just added is the last one, so its index is the layer count less one.
    addBox({0, 0, 0}, {10, 10, 0}, 10, int(d.layers.size()) - 1);
    const int32_t circle = addCircle({5, 5, 20}, 3);
    select({circle});
    // Both tools search for the face under the cursor, and both must pass over the locked box
    // although it lies right below the click.
    for (const char* name : {"Proyectar curvas", "Grabar curvas"}) {
        SCOPED_TRACE(name);
        Tool* t = start(name);
        clickOver({5, 5, 0});
        EXPECT_EQ(statusText(), "No hay ninguna cara bajo el cursor.");
        EXPECT_FALSE(t->finished);
    }
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(ProjectToolTest, AnOpenCurveCannotBeEngravedAndNothingChanges) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    // The line lies wholly on the top face, so being open is the only reason left to refuse it.
    const int32_t line = activeDocument().add(newCurveObject({{2, 2, 10}, {8, 8, 10}}, false, "Línea",
                                                             activeDocument().currentLayer))->id;
    select({line});
    Tool* t = start("Grabar curvas");
    clickOver({5, 5, 0});
    EXPECT_EQ(statusText().rfind("Grabar solo admite curvas cerradas", 0), 0u) << statusText();
    EXPECT_FALSE(t->finished);
    // The same pointer as before shows that the solid was not even rebuilt.
    EXPECT_EQ(doc().objects[0], box);
    EXPECT_EQ(undoSteps(), 0u);
}

}  // namespace
