/*
 * Takes the sphere, cylinder, cone and torus tools through their steps: a centre, a radius, and
 * for all but the sphere a second value. Either clicks or typed numbers can supply the values, and
 * zero is refused with a message while the step stays open. The finished solid keeps its
 * dimensions in p0 and p1, which are checked together with bounds and closedness. Signs matter
 * here: a radius loses its sign, while a height keeps it.
 */
#include "tools/drawing/round_tool.h"

#include "model/trimesh.h"
#include "real_tools_fixtures.h"

namespace {

using RoundToolTest = ToolsTest;

TEST_F(RoundToolTest, PromptsByKind) {
    struct Case {
        const char* tool;
        const char* step0;
        const char* step1;
        const char* step2;
    };
    // A null step2 marks a tool that finishes with its radius; the loop below uses it to choose
    // between checking for a finished solid and going on to the second value.
    const Case cases[] = {
        {"Esfera", "Centro de la esfera", "Radio  ·  marca un punto o escribe el valor", nullptr},
        {"Cilindro", "Centro de la base del cilindro", "Radio  ·  marca un punto o escribe el valor",
         "Altura  ·  marca un punto o escribe el valor"},
        {"Cono", "Centro de la base del cono", "Radio  ·  marca un punto o escribe el valor",
         "Altura  ·  marca un punto o escribe el valor"},
        {"Toroide", "Centro de el toroide", "Radio mayor  ·  punto o valor", "Radio del tubo  ·  punto o valor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        Tool* t = start(c.tool);
        EXPECT_EQ(t->prompt(), c.step0);
        // Before the centre there is no value to type, so the number is not taken.
        EXPECT_FALSE(number(4));
        point({0, 0, 0});
        EXPECT_EQ(t->prompt(), c.step1);
        point({0, 0, 0});  // on the centre: ignored
        EXPECT_EQ(t->prompt(), c.step1);
        EXPECT_TRUE(number(0));  // taken, refused with a sentence
        EXPECT_EQ(statusText(), "El radio tiene que ser mayor que 0.");
        EXPECT_EQ(t->prompt(), c.step1);
        EXPECT_TRUE(number(8));
        // The sphere is made at once; the others wait for their second value.
        EXPECT_EQ(t->finished, c.step2 == nullptr);
        if (c.step2) {
            EXPECT_EQ(t->prompt(), c.step2);
            EXPECT_TRUE(number(0));
            EXPECT_EQ(statusText(), std::string(c.tool) == "Toroide" ? "El radio del tubo tiene que ser mayor que 0."
                                                                     : "La altura tiene que ser mayor que 0.");
            EXPECT_FALSE(t->finished);
        }
        // Drops the tools still waiting for a second value. They leave nothing behind, which is
        // why the sphere is the one object found after the loop.
        cancelTool();
    }
    ASSERT_EQ(doc().objects.size(), 1u);
    EXPECT_EQ(lastObject()->name, "Esfera");
}

TEST_F(RoundToolTest, SphereWithANegativeTypedRadius) {
    start("Esfera");
    point({1, 2, 3});
    EXPECT_TRUE(number(-5));
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *lastObject();
    EXPECT_EQ(o.name, "Esfera");
    EXPECT_EQ(o.kind, ObjectKind::Sphere);
    EXPECT_EQ(o.prim, PrimSphere);
    // The sign of the typed radius is dropped: -5 gives 5, and the top of the sphere lies at z = 3
    // + 5 = 8.
    EXPECT_EQ(o.p0, 5);
    EXPECT_EQ(o.p1, 0);
    EXPECT_TRUE(o.solidClosed);
    expectNear(o.frame->origin, {1, 2, 3});
    EXPECT_NEAR(o.bounds.max.z, 8, 1e-9);
    bool centreSnap = false;
    // The solid may offer other snap points, so the centre is searched for by kind and position
    // instead of by index.
    for (const SnapPoint& s : o.snapPoints) centreSnap = centreSnap || (s.kind == 'c' && vecDistance(s.pos, {1, 2, 3}) < 1e-12);
    EXPECT_TRUE(centreSnap);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(RoundToolTest, CylinderBelowThePlaneAndConeByAPoint) {
    start("Cilindro");
    point({0, 0, 0});
    point({10, 0, 0});
    EXPECT_TRUE(number(-20));
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& cyl = *lastObject();
    EXPECT_EQ(cyl.prim, PrimCylinder);
    EXPECT_EQ(cyl.p0, 10);
    // The height keeps its sign, unlike a radius: -20 builds the cylinder downwards, with its base
    // at z = 0 as the top.
    EXPECT_EQ(cyl.p1, -20);
    EXPECT_NEAR(cyl.bounds.min.z, -20, 1e-9);
    EXPECT_NEAR(cyl.bounds.max.z, 0, 1e-9);
    EXPECT_TRUE(cyl.solidClosed);

    Tool* t = start("Cono");
    point({0, 0, 0});
    point({0, 6, 0});
    Vec3 origin, dir;
    ASSERT_TRUE(t->heightAxis(origin, dir));
    expectNear(dir, {0, 0, 1});
    // Only the part along the height axis counts, so the sideways offset of (3, 3) from the centre
    // is dropped and the height is 12.
    point({3, 3, 12});
    ASSERT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(lastObject()->name, "Cono");
    EXPECT_EQ(lastObject()->kind, ObjectKind::Cone);
    EXPECT_EQ(lastObject()->p1, 12);
    EXPECT_NEAR(lastObject()->bounds.max.z, 12, 1e-9);
}

TEST_F(RoundToolTest, TorusTubeIsKeptInsideTheMajorRadius) {
    Tool* t = start("Toroide");
    point({0, 0, 0});
    EXPECT_TRUE(number(10));
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    EXPECT_TRUE(number(12));
    ASSERT_EQ(doc().objects.size(), 1u);
    EXPECT_EQ(lastObject()->prim, PrimTorus);
    // A tube as thick as the major radius or thicker would make the torus cut through itself, so
    // the typed 12 is held just under 10.
    EXPECT_NEAR(lastObject()->p1, 9.99, 1e-12);
    EXPECT_TRUE(lastObject()->solidClosed);

    // A tube point inside the major circle gives the tube of one outside.
    for (double x : {7.0, 13.0}) {
        start("Toroide");
        point({0, 0, 0});
        point({10, 0, 0});
        point({x, 0, 0});
        // The tube radius is the distance to the major circle of radius 10, whichever side the
        // click is on: 10 - 7 and 13 - 10 both give 3.
        EXPECT_NEAR(lastObject()->p1, 3, 1e-12);
    }
}

}  // namespace
