/*
 * Feeds points, typed values and the Ctrl key to the arc tools and checks the arc or circle each
 * method leaves in the document. An arc is read back as radius, start angle and signed sweep in
 * p0, p1 and p2, in radians, with counter-clockwise positive. A full turn is stored as a circle
 * instead. Key state and the menu hook are global, so the fixture resets them after each test.
 */
#include "tools/drawing/arc_tool.h"

#include "gfx/input.h"
#include "tools/common/tool_menu.h"
#include "real_tools_fixtures.h"

namespace {

constexpr double kPi = 3.141592653589793;

class ArcToolTest : public ToolsTest {
protected:
    void TearDown() override {
        gfx::detail::resetInput();
        // The hook set by the menu test captures a local vector by reference, so it must not
        // outlive that test.
        toolMenuHook() = nullptr;
        ToolsTest::TearDown();
    }
    // Sends a press without a release: Ctrl stays down until resetInput().
    static void holdCtrl() { gfx::detail::dispatchKey(gfx::kKeyLeftControl, 0, gfx::kPress, gfx::kModControl); }

    // The one arc of the document: centre, radius, start angle and sweep.
    static void expectArc(Vec3 centre, double radius, double start, double sweep) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(doc().objects.size(), 1u);
        const Object& o = *doc().objects.back();
        EXPECT_EQ(o.name, "Arco");
        EXPECT_EQ(o.prim, PrimArc);
        EXPECT_FALSE(o.closed);
        expectNear(o.frame->origin, centre, 1e-9);
        EXPECT_NEAR(o.p0, radius, 1e-9);
        EXPECT_NEAR(o.p1, start, 1e-9);
        EXPECT_NEAR(o.p2, sweep, 1e-9);
        EXPECT_GE(o.points.size(), 3u);
    }
};

TEST_F(ArcToolTest, CentreStartAndTypedAngle) {
    struct Case {
        double typed;
        int objects;
        double sweep;  // 0 for the circle
    };
    // -90 turns clockwise, 400 is past a full turn and closes into a circle, and 0 gives no arc at
    // all.
    const Case cases[] = {{90, 1, kPi / 2}, {-90, 1, -kPi / 2}, {400, 1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case needs an empty document and undo stack, since the counts below are absolute.
        resetSpaces(Document{});
        Tool* t = start("Arco");
        EXPECT_EQ(t->prompt(), "Centro del arco");
        point({1, 1, 0});
        EXPECT_EQ(t->prompt(), "Inicio del arco");
        point({11, 1, 0});
        EXPECT_EQ(t->prompt(), "Final del arco  ·  o escribe el ángulo en grados");
        // The angle is typed as it is, not as a length.
        EXPECT_FALSE(t->numberIsLength());
        EXPECT_TRUE(number(c.typed));
        ASSERT_EQ(int(doc().objects.size()), c.objects);
        // A refused angle leaves the tool running, so the count of objects also tells whether it
        // has finished.
        EXPECT_EQ(t->finished, c.objects == 1);
        EXPECT_EQ(activeSpace().undoStack.size(), size_t(c.objects));
        if (c.objects == 0) continue;
        if (c.sweep == 0) {
            const Object& o = *lastObject();
            EXPECT_EQ(o.name, "Círculo");
            EXPECT_EQ(o.kind, ObjectKind::Circle);
            EXPECT_EQ(o.prim, PrimCircle);
            EXPECT_TRUE(o.closed);
            EXPECT_NEAR(o.p0, 10, 1e-9);
        } else {
            expectArc({1, 1, 0}, 10, 0, c.sweep);
        }
        cancelTool();
    }
}

TEST_F(ArcToolTest, WindingTheCursorOnceAroundMakesACircle) {
    Tool* t = start("Arco");
    point({0, 0, 0});
    point({5, 0, 0});
    ToolPreview& preview = toolPreview();
    std::string readout;
    // A quarter turn at a time, counter-clockwise.
    const Vec3 path[] = {{0, 5, 0}, {-5, 0, 0}, {0, -5, 0}};
    for (Vec3 p : path) {
        // Drawing the preview has a lasting effect: the tool follows the cursor from call to call
        // and adds up the turn. Without these steps an end point equal to the start would not tell
        // a full circle from no arc.
        clearToolPreview(preview);
        t->drawPreview(p, Plane{}, preview);
    }
    ASSERT_TRUE(t->cursorReadout({0, -5, 0}, Plane{}, readout));
    // The position alone could also mean -90°; the sum of three quarter turns makes it 270°.
    EXPECT_EQ(readout, "R 5 mm   270°");
    point({5, 0, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    EXPECT_EQ(lastObject()->prim, PrimCircle);
}

TEST_F(ArcToolTest, ThreeCollinearPointsReportAndWait) {
    Tool* t = start("Arco 3 puntos");
    point({0, 0, 0});
    point({0, 0, 0});
    EXPECT_EQ(statusText(), "El segundo punto coincide con el primero.");
    // The repeated point was not taken, so this one is still the second.
    point({5, 0, 0});
    point({10, 0, 0});
    EXPECT_FALSE(statusText().empty());
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_TRUE(activeSpace().undoStack.empty());
    // A third point off the line builds the arc.
    point({10, 10, 0});
    // The collinear point was dropped and the first two were kept, so one more point is enough.
    ASSERT_EQ(doc().objects.size(), 1u);
    EXPECT_TRUE(t->finished);
}

TEST_F(ArcToolTest, CtrlChoosesTheLargerArcOrTheClockwiseSense) {
    // Start (0,0), end (10,0), radius 10: the short arc turns 60°.
    start("Arco inicio-final-radio");
    point({0, 0, 0});
    point({10, 0, 0});
    holdCtrl();
    point({10, 0, 0});  // 10 from the start
    ASSERT_EQ(doc().objects.size(), 1u);
    // Chord and radius are both 10, an equilateral triangle, so the larger arc is 360° - 60° =
    // 300°. The sign is left open here.
    EXPECT_NEAR(std::fabs(lastObject()->p2), 2 * kPi - kPi / 3, 1e-9);
    // Ctrl is released so that the next tool takes its first points without it.
    gfx::detail::resetInput();

    resetSpaces(Document{});
    start("Arco inicio-centro-final");
    point({10, 0, 0});
    point({0, 0, 0});
    holdCtrl();
    point({0, 10, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    // From 0° to 90° the usual sweep is +90°; clockwise it is 90° - 360° = -270°.
    EXPECT_NEAR(lastObject()->p2, -3 * kPi / 2, 1e-9);
}

TEST_F(ArcToolTest, TypedRadiusFollowsTheWorkUnit) {
    activeDocument().unit = 10;  // cm
    Tool* t = start("Arco inicio-final-radio");
    point({0, 0, 0});
    point({60, 0, 0});
    EXPECT_TRUE(t->numberIsLength());
    EXPECT_TRUE(number(5));
    ASSERT_EQ(doc().objects.size(), 1u);
    // Typed values are in the work unit, points in millimetres: 5 cm is 50 mm. Half the chord is
    // 30, so this radius can reach both ends.
    EXPECT_NEAR(lastObject()->p0, 50, 1e-9);
}

TEST_F(ArcToolTest, ContinuingNeedsALastCurveAndLeavesTangentToIt) {
    // Nothing to continue from: the tool ends as it starts.
    activateTool(findToolIndex("Arco continuar"));
    EXPECT_EQ(statusText(), "No hay nada de lo que continuar.");
    EXPECT_EQ(activeTool(), nullptr);

    start("Línea");
    point({0, 0, 0});
    point({10, 0, 0});
    Tool* t = start("Arco continuar");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->prompt(), "Final del arco (sale tangente a lo anterior)");
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {10, 0, 0});
    // Leaving along +X and ending at (20,10): a quarter circle about (10,10).
    point({20, 10, 0});
    ASSERT_EQ(doc().objects.size(), 2u);
    const Object& arc = *lastObject();
    EXPECT_EQ(arc.prim, PrimArc);
    expectNear(arc.points.front(), {10, 0, 0}, 1e-9);
    expectNear(arc.points.back(), {20, 10, 0}, 1e-9);
    EXPECT_NEAR(arc.p0, 10, 1e-9);
    // The arc runs from -90° to 0° about its centre, so the sweep is positive.
    EXPECT_NEAR(arc.p2, kPi / 2, 1e-9);
}

TEST_F(ArcToolTest, TheMethodMenuRestartsTheInput) {
    std::vector<ToolMenuEntry> menu;
    // Catches the entries instead of opening a menu, so the test can run their actions itself.
    toolMenuHook() = [&menu](std::vector<ToolMenuEntry> entries) { menu = std::move(entries); };
    Tool* t = start("Arco");
    point({3, 3, 0});
    std::vector<ToolOpt> opts;
    t->options(opts);
    ASSERT_EQ(opts.size(), 1u);
    EXPECT_EQ(opts[0].label, "Método: Centro, inicio, final…");
    // This fills the menu through the hook; before it the vector is empty.
    opts[0].action();
    ASSERT_EQ(menu.size(), 10u);
    EXPECT_TRUE(menu[0].ticked);
    EXPECT_EQ(menu[1].label, "3 puntos");
    EXPECT_EQ(menu[9].label, "Continuar");
    menu[1].action();
    EXPECT_EQ(t->prompt(), "Inicio del arco (3 puntos)");
    EXPECT_EQ(t->name, "Arco");
    // The centre given before is gone: three new points make the arc.
    point({0, 0, 0});
    point({5, 5, 0});
    point({10, 0, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    // Three points at distance 5 from (5,0). Had the old centre been kept, the first new point
    // would have counted as the second input.
    expectNear(lastObject()->frame->origin, {5, 0, 0}, 1e-9);
}

}  // namespace
