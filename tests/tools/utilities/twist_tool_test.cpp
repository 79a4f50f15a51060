/*
 * Takes the twist tool through its steps on a selected piece: choice of span, two axis points (or
 * Enter for the work plane's normal), the angle and, with "Con límites", the two ends of the span.
 * The tests then look at the resulting mesh, the status text and the undo count. Pieces must be
 * added and selected before the tool starts. One test counts preview builds, and one makes the
 * twist fail.
 */
#include "tools/utilities/twist_tool.h"

#include "solid_tools_fixtures.h"

namespace {

class TwistToolTest : public SolidToolsTest {
protected:
    // Matches a label with or without square brackets, so the caller need not know which form the
    // tool shows at that moment. A label that matches nothing is passed over silently.
    static void press(Tool* t, const std::string& label) {
        std::vector<ToolOpt> opts;
        t->options(opts);
        for (const ToolOpt& o : opts)
            if (o.label == label || o.label == "[" + label + "]") o.action();
    }
    // The twist past its selection and axis: vertical through (cx, cy).
    static Tool* startAboutZ(double cx, double cy, const std::string& span) {
        // Needs a selection made beforehand. The tool it returns is waiting for the angle.
        Tool* t = start("Torsión");
        press(t, span);
        point({cx, cy, 0});
        t->onEnter();  // the top view's work plane: the Z axis
        return t;
    }
    static std::shared_ptr<const Object> addCylinder() {
        Object o;
        o.isMesh = true;
        o.name = "Cilindro";
        o.prim = PrimCylinder;
        o.kind = ObjectKind::Cylinder;
        o.p0 = 5;
        o.p1 = 20;
        // The mesh is built from the parameters before the object is added. The returned handle
        // keeps that object alive, so a test can still measure it after the twist.
        o.tessellate();
        return activeDocument().add(std::move(o));
    }
};

TEST_F(TwistToolTest, ACylinderTwistedNinetyDegreesBecomesAFreeMesh) {
    const auto cyl = addCylinder();
    select({cyl->id});
    Tool* t = start("Torsión");
    press(t, "Toda la pieza");
    EXPECT_EQ(t->prompt(), "Primer punto del eje de torsión");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Segundo punto del eje  ·  Intro: el eje es la normal del plano de trabajo");
    t->onEnter();
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_FALSE(t->numberIsLength());
    // number() returns true for a refused value too: the tool has taken the input, reports the
    // range and goes on waiting for an angle, which is why 90 works next.
    for (double bad : {0.0, 40000.0, -36001.0}) {
        EXPECT_TRUE(number(bad));
        EXPECT_EQ(statusText(), "El ángulo va de −36000° a 36000° (y no puede ser 0).");
    }
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(number(90));
    EXPECT_EQ(statusText(), "Torsión de 90° aplicada a 1 pieza (ahora malla libre).");
    EXPECT_TRUE(t->finished);
    const Object& o = *doc().objects[0];
    EXPECT_EQ(o.id, cyl->id);
    // The id survives, but the piece is no longer described by cylinder parameters.
    EXPECT_EQ(o.prim, PrimNone);
    EXPECT_TRUE(o.controlPoints.empty());
    // A cylinder turned about its own axis keeps its place and its volume.
    // (Only the chords between the turned rim points differ.)
    EXPECT_NEAR(volumeOf(o), volumeOf(*cyl), 1e-3 * volumeOf(*cyl));
    EXPECT_NEAR(o.bounds.max.z, 20, 1e-9);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(TwistToolTest, ThousandDegreesAndTwoClickedAxisPointsTwist) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    select({box->id});
    Tool* t = start("Torsión");
    press(t, "Toda la pieza");
    point({5, 5, 0});
    point({5, 5, 0});  // no length: ignored
    EXPECT_EQ(t->prompt(), "Segundo punto del eje  ·  Intro: el eje es la normal del plano de trabajo");
    // The axis points set only the line: this one lies far above the box, yet the full turn is
    // reached at the box's own top, z = 10.
    point({5, 5, 30});
    EXPECT_TRUE(number(1000));
    // (The fine twist may reach the triangle cap, which the status adds.)
    EXPECT_EQ(statusText().rfind("Torsión de 1000° aplicada a 1 pieza (ahora malla libre).", 0), 0u);
    const Object& o = *doc().objects[0];
    EXPECT_NEAR(o.bounds.min.z, 0, 1e-9);
    EXPECT_NEAR(o.bounds.max.z, 10, 1e-9);
    // The bottom face does not turn; the top has turned 1000° (280°).
    const TriMesh& m = o.mesh.get();
    bool bottomCorner = false;
    for (const Vec3& v : m.vertices)
        if (std::fabs(v.z) < 1e-9 && std::fabs(v.x) < 1e-9 && std::fabs(v.y) < 1e-9) bottomCorner = true;
    EXPECT_TRUE(bottomCorner);
    const double a = 1000 * std::numbers::pi / 180;
    // The corner (0, 0, 10) lies at (−5, −5) from the axis. Turned by 1000° = 2 · 360° + 280° it
    // comes to about (−0.79, 9.06, 10).
    const Vec3 top{5 + (-5) * std::cos(a) - (-5) * std::sin(a), 5 + (-5) * std::sin(a) + (-5) * std::cos(a), 10};
    bool topCorner = false;
    for (const Vec3& v : m.vertices)
        if (vecLength(v - top) < 1e-6) topCorner = true;
    EXPECT_TRUE(topCorner);
}

TEST_F(TwistToolTest, ASpanGivenTopToBottomIsOrderedAndTheTopTurnsFully) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    select({box->id});
    Tool* t = startAboutZ(5, 5, "Con límites");
    // With limits, the angle does not finish the tool; it leads on to the two ends of the span.
    EXPECT_TRUE(number(90));
    EXPECT_EQ(t->prompt(), "Inicio del tramo que se tuerce (antes, sin giro)");
    point({5, 5, 5});
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {5, 5, 5});
    // The same axial position twice gives an empty span. The first end is dropped as well, so the
    // tool asks for the start again, while the angle 90 is kept.
    point({5, 5, 5});
    EXPECT_EQ(statusText(), "El tramo no tiene longitud a lo largo del eje.");
    EXPECT_EQ(t->prompt(), "Inicio del tramo que se tuerce (antes, sin giro)");
    point({0, 0, 10});
    // Both ends lie off the axis and count only by their position along it, 10 and 5, which are
    // sorted into the span 5 to 10.
    point({9, 9, 5});
    EXPECT_EQ(statusText(), "Torsión de 90° aplicada a 1 pieza (ahora malla libre).");
    // Below z = 5 nothing turns: every vertex there stays on the box's sides.
    for (const Vec3& v : doc().objects[0]->mesh.get().vertices)
        if (v.z < 5 - 1e-9) {
            // A turned corner would stick out: it lies about 7.07 from the axis, so it can reach 5
            // + 7.07 = 12.07.
            EXPECT_GE(v.x, -1e-9);
            EXPECT_LE(v.x, 10 + 1e-9);
            EXPECT_GE(v.y, -1e-9);
            EXPECT_LE(v.y, 10 + 1e-9);
        }
    EXPECT_NEAR(doc().objects[0]->bounds.max.z, 10, 1e-9);
}

TEST_F(TwistToolTest, ThePreviewIsMadeAgainOnlyWhenItsKeyOrStepChanges) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    select({box->id});
    Tool* t = startAboutZ(5, 5, "Con límites");
    // Clearing first means the sizes checked below come from one frame alone.
    auto frame = [&](Vec3 cursor) {
        clearToolPreview(toolPreview());
        t->drawPreview(cursor, Plane{}, toolPreview());
    };
    // The counter runs on across tools, so only differences from this value are meaningful.
    const long before = twistPreviewBuilds();
    frame({1, 1, 0});
    ASSERT_EQ(toolPreview().ghostObjects.size(), 1u);
    ASSERT_EQ(toolPreview().polylines.size(), 1u);  // the axis
    frame({7, 2, 3});
    EXPECT_EQ(twistPreviewBuilds() - before, 1);  // the cursor does not matter at the angle
    EXPECT_TRUE(number(45));
    frame({7, 2, 3});
    // The height of the cursor changes from 3 to 9, but until the start of the span is placed it
    // does not enter the key.
    frame({7, 2, 9});
    EXPECT_EQ(twistPreviewBuilds() - before, 2);  // a new step, once
    point({5, 5, 0});
    frame({0, 0, 6});
    frame({3, 3, 6});  // the same axial coordinate
    EXPECT_EQ(twistPreviewBuilds() - before, 3);
    // With the start fixed at z = 0, the cursor's axial position acts as the other end; moving it
    // from 6 to 8 changes the key.
    frame({0, 0, 8});
    EXPECT_EQ(twistPreviewBuilds() - before, 4);
}

TEST_F(TwistToolTest, AFailedTwistKeepsTheDocumentAndAsksTheAngleAgain) {
    Object flat;
    flat.isMesh = true;
    flat.name = "Superficie";
    // A single triangle in the plane z = 0 has no extent along the Z axis, so there is nothing to
    // spread the turn over.
    flat.mesh = TriMesh{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {0, 1, 2}, {}};
    const auto piece = activeDocument().add(std::move(flat));
    select({piece->id});
    Tool* t = startAboutZ(0, 0, "Toda la pieza");
    EXPECT_TRUE(number(30));
    EXPECT_EQ(statusText(), "La pieza no tiene longitud a lo largo del eje.");
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    // Compares pointers: the document still holds the very same object, not an equal copy.
    EXPECT_EQ(doc().objects[0], piece);
    EXPECT_EQ(undoSteps(), 1u);
}

}  // namespace
