/*
 * Checks the tool that makes a parallel copy of the selected curves, either through a clicked
 * point or at a typed distance on the clicked side. The fixture adds each curve to the document
 * and to the selection, so the tool finds its sources when it starts. Circles and arcs are judged
 * by the radius of the copy, lines by their end points. Refused input must leave the tool running
 * and the document as it was.
 */
#include "tools/editing/offset_tool.h"

#include <numbers>

#include "real_tools_fixtures.h"

namespace {

class OffsetToolTest : public ToolsTest {
protected:
    // Appends to the selection instead of replacing it, so two calls leave two curves selected for
    // one run of the tool.
    static int32_t add(Object o) {
        int32_t id = activeDocument().add(std::move(o))->id;
        activeDocument().selection.push_back(id);
        return id;
    }
    // Starts from an empty point list: the radius in p0 defines the circle, and tessellate makes
    // the drawn points from it before the object is added.
    static int32_t circle(double r) {
        Object o = newCurveObject({}, false, "Círculo", activeDocument().currentLayer);
        o.prim = PrimCircle;
        o.p0 = r;
        o.layer = 0;
        o.tessellate();
        return add(std::move(o));
    }
};

TEST_F(OffsetToolTest, ACircleOfRadiusTenThroughAClickOrAtATypedDistance) {
    circle(10);
    Tool* t = start("Desfase");
    EXPECT_EQ(t->prompt(), "Haz clic por donde debe pasar la copia  ·  o escribe la distancia");
    ToolPreview preview;
    t->drawPreview({0, 13, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    EXPECT_EQ(preview.closedFlags[0], 1);
    point({13, 0, 0});
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(doc().objects[1]->prim, PrimCircle);
    // The click lies 13 from the centre, and that distance becomes the copy's radius.
    EXPECT_DOUBLE_EQ(doc().objects[1]->p0, 13);
    EXPECT_EQ(undoSteps(), 1u);

    t = start("Desfase");
    EXPECT_FALSE(number(0));
    EXPECT_TRUE(number(4));
    EXPECT_EQ(t->prompt(), "Distancia = 4  ·  haz clic en el lado");
    // The click is about 2.24 from the centre, so inside, and the radius shrinks: 10 - 4 = 6. A
    // result of 9 would mean that the copy of radius 13 had been taken as the source.
    point({2, 1, 0});
    EXPECT_DOUBLE_EQ(doc().objects.back()->p0, 6);

    t = start("Desfase");
    EXPECT_TRUE(number(12));
    // Going 12 inwards from radius 10 would give -2. The tool refuses, stays open and adds neither
    // an object nor an undo step.
    point({2, 1, 0});
    EXPECT_EQ(statusText(), "No se ha podido calcular el desfase desde ese punto.");
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(doc().objects.size(), 3u);
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(OffsetToolTest, ACircleOrArcCopyPassesThroughAClickBetweenTwoSamples) {
    // The clicks lie at angles halfway between the points the curves are
    // drawn with, where the drawn chord runs inside the true curve.
    struct Case {
        int prim;
        double clickRadius, clickAngle;
    } cases[] = {
        {PrimCircle, 13, std::numbers::pi / 64},
        {PrimCircle, 7, 3 * std::numbers::pi / 64},
        {PrimArc, 13, std::numbers::pi / 64},
        {PrimArc, 8.5, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.prim) + " " + std::to_string(c.clickRadius));
        // Loops over a copy of the list, because erase changes the document's own list during the
        // loop.
        for (const auto& old : std::vector(doc().objects)) activeDocument().erase(old->id);
        activeDocument().selection.clear();
        Object o = newCurveObject({}, false, c.prim == PrimCircle ? "Círculo" : "Arco", activeDocument().currentLayer);
        o.prim = int16_t(c.prim);
        o.p0 = 10;
        o.p1 = 0;
        o.p2 = std::numbers::pi / 2;
        o.tessellate();
        const int32_t id = add(std::move(o));
        const Vec3 click{c.clickRadius * std::cos(c.clickAngle), c.clickRadius * std::sin(c.clickAngle), 0};
        // The click is clearly away from every drawn point of the source.
        double nearest = 1e300;
        for (Vec3 p : doc().find(id)->points) nearest = std::min(nearest, vecLength(p - click));
        // Were a drawn point on the click's own ray, nearest would equal the difference of the
        // radii, 3 for a click at 13. The margin proves that this case really tests a spot between
        // samples.
        ASSERT_GT(nearest, std::fabs(c.clickRadius - 10) + 1e-4);
        start("Desfase");
        point(click);
        ASSERT_EQ(doc().objects.size(), 2u);
        const Object& copy = *doc().objects.back();
        EXPECT_EQ(copy.prim, c.prim);
        // The tolerance tells the true curve from its chords. Halfway between samples π/32 apart
        // the chord lies at 10·cos(π/64), about 9.988, and measuring from it would give a radius
        // near 13.012 instead of 13.
        EXPECT_NEAR(copy.p0, c.clickRadius, 1e-9);
        expectNear(copy.frame->origin, {0, 0, 0});
    }
}

TEST_F(OffsetToolTest, ACircleCopyIsFreeOfTheSourcesViewLinkAndMeasure) {
    // Gives the source a value other than the default in each field checked below, so a field
    // carried over to the copy shows up.
    Object o = newCurveObject({}, false, "Círculo", activeDocument().currentLayer);
    o.prim = PrimCircle;
    o.p0 = 10;
    o.linkId = 3;
    o.extras.edit().viewId = 2;
    o.extras.edit().genKey = 0x1234;
    o.extras.edit().retouched = true;
    o.extras.edit().dimAnchors = std::vector<int32_t>{2, 1, 0};
    o.extras.edit().bindings = std::vector<MeasureBinding>{{0, "R"}};
    // A copy made by an array.
    const int32_t array = activeDocument().addGroup("Matriz", false);
    activeDocument().findGroup(array)->isArray = true;
    o.groupId = array;
    o.extras.edit().isCopy = true;
    o.tessellate();
    add(std::move(o));
    start("Desfase");
    EXPECT_TRUE(number(5));
    point({20, 0, 0});
    ASSERT_EQ(doc().objects.size(), 2u);
    const Object& copy = *doc().objects.back();
    EXPECT_EQ(copy.p0, 15);
    EXPECT_EQ(copy.linkId, 0);
    EXPECT_EQ(copy.extras->viewId, 0);
    EXPECT_EQ(copy.extras->genKey, 0u);
    EXPECT_FALSE(copy.extras->retouched);
    EXPECT_TRUE(copy.extras->dimAnchors.empty());
    EXPECT_TRUE(copy.extras->bindings.empty());
    EXPECT_EQ(copy.groupId, 0);
    EXPECT_FALSE(copy.extras->isCopy);
    // The source keeps all of it.
    const Object& source = *doc().objects.front();
    // Clearing the fields for the copy must not reach back into the source's extras.
    EXPECT_EQ(source.extras->genKey, 0x1234u);
    EXPECT_EQ(source.extras->bindings.size(), 1u);
}

TEST_F(OffsetToolTest, ALineCopyPassesThroughTheClick) {
    add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer));
    start("Desfase");
    point({4, -3, 0});
    const Object& copy = *doc().objects.back();
    ASSERT_EQ(copy.points.size(), 2u);
    // Only the distance across the line counts: the click at y = -3 shifts both ends by -3, and
    // its x of 4 plays no part.
    expectNear(copy.points[0], {0, -3, 0});
    expectNear(copy.points[1], {10, -3, 0});
}

TEST_F(OffsetToolTest, TwoCurvesEachTakeTheClicksSideAtTheTypedDistance) {
    add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer));
    add(newCurveObject({{0, 10, 0}, {10, 10, 0}}, false, "Línea", activeDocument().currentLayer));
    start("Desfase");
    EXPECT_TRUE(number(2));
    point({5, 5, 0});
    ASSERT_EQ(doc().objects.size(), 4u);
    // The click at y = 5 lies above the lower line and below the upper one, so they move towards
    // each other: 0 + 2 and 10 - 2.
    EXPECT_NEAR(doc().objects[2]->points[0].y, 2, 1e-9);
    EXPECT_NEAR(doc().objects[3]->points[0].y, 8, 1e-9);
}

TEST_F(OffsetToolTest, AClickOnTheCurveGivesNoCopy) {
    add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer));
    Tool* t = start("Desfase");
    // On the line itself the distance is 0 and there is no side to choose, so the tool reports it
    // and waits for another click.
    point({5, 0, 0});
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(statusText(), "No se ha podido calcular el desfase desde ese punto.");
}

TEST_F(OffsetToolTest, ACurveOffNoPlaneMovesInTheFallbackPlane) {
    auto curve = std::make_shared<const Object>(
        newCurveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 5}, {20, 10, -5}}, false, "Curva",
                       activeDocument().currentLayer));
    // The first three points lie in the plane z = y / 2, where the fourth would need z = 5 instead
    // of -5. With no plane of its own, the curve is offset in the Plane{} passed in: the first
    // segment runs along x, the click is on its +y side, and its start moves to (0, 1, 0).
    std::vector<Object> copies = offsetCopies({curve}, 1, {5, 3, 0}, Plane{});
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].name, "Curva");
    expectNear(copies[0].points[0], {0, 1, 0});
}

}  // namespace
