/*
 * Runs the box tools from the first click to the finished solid and reads back the object left in
 * the document. Two clicks fix the base, then a typed number or a third click gives the height
 * along the plane's normal. The tests act on the shared active document, so a second run within
 * one test calls resetSpaces first; otherwise the object count of one would not hold.
 */
#include "tools/drawing/box_tool.h"

#include "model/trimesh.h"
#include "real_tools_fixtures.h"

namespace {

using BoxToolTest = ToolsTest;

TEST_F(BoxToolTest, CornersAndTypedHeight) {
    struct Case {
        double height;
        double zMin, zMax;
    };
    // The base is 10 × 20, so both signs of the height give 10 · 20 · 5 = 1000; only p0 and the z
    // range tell them apart.
    for (const Case& c : {Case{5, 0, 5}, Case{-5, -5, 0}}) {
        SCOPED_TRACE(c.height);
        resetSpaces(Document{});
        Tool* t = start("Caja");
        EXPECT_EQ(t->prompt(), "Primera esquina de la base");
        EXPECT_FALSE(number(3));  // not the tool's before the height
        point({0, 0, 0});
        EXPECT_EQ(t->prompt(), "Esquina opuesta de la base");
        EXPECT_FALSE(number(3));
        // On the line of the first corner along u or v: ignored.
        point({10, 0, 0});
        point({0, 20, 0});
        EXPECT_EQ(t->prompt(), "Esquina opuesta de la base");
        point({10, 20, 0});
        EXPECT_EQ(t->prompt(), "Altura  ·  marca un punto o escribe el valor");
        Vec3 origin, dir;
        ASSERT_TRUE(t->heightAxis(origin, dir));
        expectNear(origin, {10, 20, 0});
        expectNear(dir, {0, 0, 1});
        // The tool takes the 0 yet stays at the height step, so the next number can still finish
        // the box.
        EXPECT_TRUE(number(0));
        EXPECT_FALSE(t->finished);
        EXPECT_TRUE(number(c.height));
        ASSERT_TRUE(t->finished);
        ASSERT_EQ(doc().objects.size(), 1u);
        const Object& o = *lastObject();
        EXPECT_EQ(o.name, "Caja");
        EXPECT_EQ(o.kind, ObjectKind::Box);
        EXPECT_TRUE(o.isMesh);
        EXPECT_TRUE(o.solidClosed);
        EXPECT_NEAR(meshVolume(o.mesh), 1000, 1e-9);
        EXPECT_EQ(o.prim, PrimBox);
        expectNear(o.frame->normal, {0, 0, 1});
        ASSERT_EQ(o.controlPoints.size(), 2u);
        expectNear(o.controlPoints[0], {0, 0, 0});
        expectNear(o.controlPoints[1], {10, 20, 0});
        EXPECT_EQ(o.p0, c.height);
        expectNear(o.bounds.min, {0, 0, c.zMin});
        expectNear(o.bounds.max, {10, 20, c.zMax});
        EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    }
}

TEST_F(BoxToolTest, CentreModeAndATiltedPlane) {
    Tool* t = start("Caja centro");
    EXPECT_EQ(t->prompt(), "Centro de la base");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Una esquina de la base (el centro queda en medio)");
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {0, 0, 0});
    // The corner lies 5 from the centre along each axis, so the base runs from −5 to 5.
    point({5, 5, 0});
    point({9, 9, 7});  // the height of a point runs along the normal
    ASSERT_EQ(doc().objects.size(), 1u);
    expectNear(lastObject()->bounds.min, {-5, -5, 0});
    expectNear(lastObject()->bounds.max, {5, 5, 7});

    // The front plane: the base stands in XZ and the height runs along −Y.
    Plane front;
    // The axes are right-handed: u × v = (1, 0, 0) × (0, 0, 1) = (0, −1, 0), the normal set below.
    front.u = {1, 0, 0};
    front.v = {0, 0, 1};
    front.normal = {0, -1, 0};
    resetSpaces(Document{});
    start("Caja");
    point({0, 0, 0}, front);
    point({4, 0, 3}, front);
    EXPECT_TRUE(number(2));
    ASSERT_EQ(doc().objects.size(), 1u);
    expectNear(lastObject()->bounds.min, {0, -2, 0});
    expectNear(lastObject()->bounds.max, {4, 0, 3});
}

}  // namespace
