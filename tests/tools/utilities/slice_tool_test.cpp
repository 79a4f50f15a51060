/*
 * Cuts boxes with the "Partir sólido" tool in its three modes: by the work plane, by a line
 * through two points and by a clicked face. Each test selects the solids, starts the tool, sets
 * the mode and then gives the plane. A cut removes the originals and adds two closed pieces at the
 * end of the document, the one on the side the plane's normal points to coming first. A plane that
 * misses, or input that gives no plane, leaves the document unchanged.
 */
#include "tools/utilities/slice_tool.h"

#include "solid_tools_fixtures.h"

namespace {

// Sets the mode explicitly after each start, so that a test does not depend on the mode in which
// the tool opens.
class SliceToolTest : public SolidToolsTest {
protected:
    // The slice tool past its selection, in the mode of that button.
    static Tool* startInMode(const std::string& label) {
        Tool* t = start("Partir sólido");
        press(t, label);
        return t;
    }
    // Presses the option button of that label (current or not).
    static void press(Tool* t, const std::string& label) {
        // The current mode carries its label in brackets, so both spellings are compared. A label
        // that matches nothing presses nothing and raises no failure here; the checks of the test
        // have to catch it.
        std::vector<ToolOpt> opts;
        t->options(opts);
        for (const ToolOpt& o : opts)
            if (o.label == label || o.label == "[" + label + "]") o.action();
    }
    // A box centred on the origin, 10 on a side.
    static std::shared_ptr<const Object> centredBox() { return addBox({-5, -5, -5}, {5, 5, -5}, 10); }
};

TEST_F(SliceToolTest, EnterSplitsACentredBoxByTheTopViewsWorkPlane) {
    const auto box = centredBox();
    select({box->id});
    Tool* t = startInMode("Plano de trabajo");
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_EQ(t->prompt(), "Intro: partir por el plano de trabajo  ·  o elige otro modo a la derecha");
    std::vector<ToolOpt> opts;
    t->options(opts);
    ASSERT_EQ(opts.size(), 3u);
    EXPECT_EQ(opts[0].label, "[Plano de trabajo]");
    EXPECT_EQ(opts[1].label, "Dos puntos");
    // The preview is a square on z = 0 around the box.
    clearToolPreview(toolPreview());
    t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    ASSERT_EQ(toolPreview().polylines.size(), 1u);
    // The half side of the square is three quarters of the box's diagonal plus 1: the diagonal is
    // √300 ≈ 17.32, so e ≈ 13.99, well past the box's 5.
    const double e = 0.75 * std::sqrt(300.0) + 1;
    for (const Vec3& p : toolPreview().polylines[0]) {
        EXPECT_NEAR(p.z, 0, 1e-9);
        EXPECT_NEAR(std::fabs(p.x), e, 1e-9);
        EXPECT_NEAR(std::fabs(p.y), e, 1e-9);
    }
    t->onEnter();
    EXPECT_EQ(statusText(), "Sólido partido en dos piezas independientes (cerradas).");
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 2u);
    const Object& a = *doc().objects[0];
    const Object& b = *doc().objects[1];
    // Both halves are new objects with new ids and the name of a solid, not of the box, and each
    // holds half of the 1000.
    for (const Object* o : {&a, &b}) {
        EXPECT_EQ(o->name, "Sólido");
        EXPECT_EQ(o->kind, ObjectKind::Solid);
        EXPECT_TRUE(o->solidClosed);
        EXPECT_EQ(o->prim, PrimNone);
        EXPECT_NE(o->id, box->id);
        EXPECT_NEAR(volumeOf(*o), 500, 1e-6);
    }
    // The first piece lies above the plane and the second below it. The selection passes to both
    // in that same order.
    EXPECT_NEAR(a.bounds.min.z, 0, 1e-9);
    EXPECT_NEAR(b.bounds.max.z, 0, 1e-9);
    EXPECT_EQ(doc().selection, (std::vector<int32_t>{a.id, b.id}));
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SliceToolTest, APlaneThatMissesChangesNothingAndTheToolStays) {
    // This box stands from z = 1 to z = 11, wholly above the work plane.
    const auto box = addBox({-5, -5, 1}, {5, 5, 1}, 10);
    select({box->id});
    Tool* t = startInMode("Plano de trabajo");
    t->onEnter();
    EXPECT_EQ(statusText(), "El plano no corta el sólido: no se cambia nada.");
    EXPECT_FALSE(t->finished);
    ASSERT_EQ(doc().objects.size(), 1u);
    // Compares the pointers: the document must still hold the same object, not a rebuilt one.
    EXPECT_EQ(doc().objects[0], box);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(SliceToolTest, TwoSolidsOfAGroupGiveTwoObjectsInAll) {
    const auto a = addBox({-5, -5, -5}, {5, 5, -5}, 10);
    const auto b = addBox({0, -5, -5}, {10, 5, -5}, 10);
    select({a->id, b->id});
    Tool* t = startInMode("Plano de trabajo");
    t->onEnter();
    ASSERT_EQ(doc().objects.size(), 2u);
    // The boxes overlap between x = 0 and x = 5. Together they span 15 in x, so the pieces add up
    // to 1500 and not to the 2000 of two separate boxes: the overlap is counted once.
    EXPECT_NEAR(volumeOf(*doc().objects[0]) + volumeOf(*doc().objects[1]), 15 * 10 * 10, 1e-6);
}

TEST_F(SliceToolTest, TwoPointsCutAlongTheirLineAndEqualPointsAreRefused) {
    const auto box = centredBox();
    select({box->id});
    Tool* t = startInMode("Dos puntos");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    EXPECT_EQ(t->prompt(), "Primer punto de la línea de corte");
    point({1, -10, 0});
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {1, -10, 0});
    EXPECT_EQ(t->prompt(), "Segundo punto (el plano es perpendicular al plano de trabajo)");
    // The same point twice gives no direction for the line. Both points are dropped and the tool
    // asks for the first one again.
    point({1, -10, 0});
    EXPECT_EQ(statusText(), "Los dos puntos coinciden (o la línea es perpendicular al plano de trabajo).");
    EXPECT_EQ(t->prompt(), "Primer punto de la línea de corte");
    // Switching to the face mode after one point forgets it.
    point({1, -10, 0});
    // Changing mode discards the pending point, so basePoint() has nothing to report, and
    // returning to two points starts from the beginning.
    press(t, "Cara");
    EXPECT_FALSE(t->basePoint(base));
    press(t, "Dos puntos");
    point({1, -10, 0});
    point({1, 10, 0});
    // (0, 20, 0) × (0, 0, 1) points along +X: that side comes first.
    ASSERT_EQ(doc().objects.size(), 2u);
    EXPECT_NEAR(doc().objects[0]->bounds.min.x, 1, 1e-9);
    // The cut at x = 1 leaves 4 of the 10 mm on the +X side and 6 on the other, each over a
    // section of 100.
    EXPECT_NEAR(volumeOf(*doc().objects[0]), 400, 1e-6);
    EXPECT_NEAR(volumeOf(*doc().objects[1]), 600, 1e-6);
}

TEST_F(SliceToolTest, TheFaceOfAnotherObjectGivesThePlane) {
    const auto box = centredBox();
    // The step rises from z = −5 to z = 2, so its top face gives a plane that crosses the centred
    // box.
    const auto step = addBox({20, 0, -5}, {25, 5, -5}, 7);
    select({box->id});
    Tool* t = startInMode("Cara");
    EXPECT_TRUE(t->noSnap());
    // Nothing lies under this click: the tool asks for a face and goes on waiting.
    clickOver({-8, 15, 0});
    EXPECT_EQ(statusText(), "Haz clic sobre una cara.");
    clickOver({22, 2, 0});
    ASSERT_EQ(doc().objects.size(), 3u);
    // The step only lends its face and stays untouched. It moves to index 0 because the cut box is
    // removed and the pieces go to the end.
    EXPECT_EQ(doc().objects[0], step);
    // From z = 2 to z = 5 the upper piece is 3 high: 3 × 100 = 300.
    EXPECT_NEAR(volumeOf(*doc().objects[1]), 300, 1e-6);
    EXPECT_NEAR(doc().objects[1]->bounds.min.z, 2, 1e-9);
}

TEST_F(SliceToolTest, ASelectionOnALockedLayerIsRefused) {
    Document& d = activeDocument();
    d.layers.push_back(Layer{});
    const auto box = addBox({-5, -5, -5}, {5, 5, -5}, 10, int(d.layers.size()) - 1);
    select({box->id});
    // Locked only after the box is in the selection, so it is the tool that has to leave it out.
    d.layers.back().locked = true;
    // The locked box is not taken by the selection.
    Tool* t = start("Partir sólido");
    EXPECT_EQ(t->pickMode(), PickMode::Objects);
    // With no solid taken, the tool is still asking for objects, and Enter must not cut anything.
    t->onEnter();
    EXPECT_EQ(doc().objects.size(), 1u);
    EXPECT_EQ(undoSteps(), 0u);
}

}  // namespace
