/*
 * Checks the spiral and helix tools by feeding them clicks, typed numbers and option buttons, then
 * reading the prompt, the status text and the curve added. What a typed number means depends on
 * the step: a radius, a height, a start radius or a signed count of turns. Choices such as turns,
 * sense, axis and start radius live in coilSettings(), shared by all uses of the tools, so they
 * carry over from one start to the next within a test.
 */
#include "tools/drawing/coil_tool.h"

#include "model/spiral.h"
#include "real_tools_fixtures.h"

namespace {

// Puts coilSettings() back to its defaults around each test. Without this, the 3 turns or the
// start radius of 0 that one test expects would depend on which test ran before.
class CoilToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        coilSettings() = CoilSettings{};
    }
    void TearDown() override {
        coilSettings() = CoilSettings{};
        ToolsTest::TearDown();
    }
    // Presses the option button with that label; fails when it is not shown.
    static void press(Tool* t, const std::string& label) {
        // The list is asked for anew at each press, since labels change with the state: "Dar el
        // paso" gives way to "Dar la altura".
        std::vector<ToolOpt> opts;
        t->options(opts);
        for (ToolOpt& o : opts)
            if (o.label == label) {
                o.action();
                return;
            }
        // ADD_FAILURE marks the test as failed but lets it run on, so later expectations may fail
        // as a consequence.
        ADD_FAILURE() << "no option " << label;
    }
    static std::vector<std::string> labels(Tool* t) {
        std::vector<ToolOpt> opts;
        t->options(opts);
        std::vector<std::string> out;
        for (ToolOpt& o : opts) out.push_back(o.label);
        return out;
    }
};

TEST_F(CoilToolTest, SpiralEndsAtTheClickedRadiusPoint) {
    Tool* t = start("Espiral");
    EXPECT_EQ(t->prompt(), "Centro de la espiral");
    point({0, 0, 0});
    // The click lies 50 from the centre, which sets the outer radius, and its direction fixes
    // where the curve ends.
    point({0, 50, 0});
    EXPECT_EQ(t->prompt(),
              "Vueltas: 3 vueltas, antihorario  ·  radio inicial 0 mm  ·  escribe las vueltas (negativas = horario); "
              "clic o Intro para terminar");
    t->onEnter();
    ASSERT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *lastObject();
    EXPECT_EQ(o.name, "Espiral");
    EXPECT_EQ(o.prim, PrimSpiral);
    SpiralParams p;
    ASSERT_TRUE(o.spiralParams(p));
    EXPECT_NEAR(p.startRadius, 0, 1e-12);
    EXPECT_NEAR(p.endRadius, 50, 1e-9);
    EXPECT_NEAR(p.turns, 3, 1e-12);
    expectNear(o.points.front(), {0, 0, 0}, 1e-9);
    expectNear(o.points.back(), {0, 50, 0}, 1e-6);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(CoilToolTest, TypedTurnsSetTheSenseAndLastToTheNextUse) {
    Tool* t = start("Espiral");
    point({0, 0, 0});
    EXPECT_TRUE(number(20));
    EXPECT_FALSE(t->numberIsLength());
    EXPECT_TRUE(number(-2));
    // The cut at 28 bytes falls before the "·" of the prompt, which takes more than one byte in
    // UTF-8.
    EXPECT_EQ(t->prompt().substr(0, 28), "Vueltas: 2 vueltas, horario ");
    std::string readout;
    ASSERT_TRUE(t->cursorReadout({1, 1, 0}, Plane{}, readout));
    EXPECT_EQ(readout, "2 vueltas, horario");
    // One value lies under the lower limit of 0.01 and one over the upper limit of 500. The status
    // is cleared on each pass so that the message must come from that value.
    for (double bad : {0.005, 600.0}) {
        setStatus("");
        EXPECT_TRUE(number(bad));
        EXPECT_EQ(statusText(), "Las vueltas van de 0.01 a 500.");
    }
    EXPECT_TRUE(number(0.5));
    EXPECT_TRUE(number(-2));
    t->onEnter();
    ASSERT_EQ(doc().objects.size(), 1u);
    // p2 holds the turns with their sign, negative for clockwise.
    EXPECT_NEAR(lastObject()->p2, -2, 1e-12);
    // The next use starts with 2 turns clockwise.
    Tool* u = start("Espiral");
    point({0, 0, 0});
    EXPECT_TRUE(number(10));
    EXPECT_EQ(u->prompt().substr(0, 28), "Vueltas: 2 vueltas, horario ");
    // One turn left: "-1 vuelta" refuses, the singular shows.
    EXPECT_TRUE(number(1));
    EXPECT_EQ(u->prompt().substr(0, 27), "Vueltas: 1 vuelta, antihora");
    // 1 − 1 would leave 0 turns, so the button keeps the setting at 1 and points to typing a
    // fraction instead.
    press(u, "-1 vuelta");
    EXPECT_EQ(statusText(), "Menos de una vuelta: escribe el número (p. ej. 0,5).");
    EXPECT_EQ(coilSettings().turns, 1);
    press(u, "+1 vuelta");
    EXPECT_EQ(coilSettings().turns, 2);
}

TEST_F(CoilToolTest, HelixHeightThenPitch) {
    Tool* t = start("Hélice");
    EXPECT_EQ(t->prompt(), "Punto base de la hélice (centro de la base)");
    point({0, 0, 0});
    EXPECT_TRUE(number(10));
    EXPECT_EQ(t->prompt(), "Altura  ·  marca un punto o escribe el valor (o elige Paso)");
    Vec3 origin, dir;
    ASSERT_TRUE(t->heightAxis(origin, dir));
    expectNear(dir, {0, 0, 1});
    t->onEnter();
    EXPECT_EQ(statusText(), "Marca la altura o escríbela (o el paso, con la opción Paso).");
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "La altura no puede ser 0: para una curva plana usa la opción Plana (espiral).");
    EXPECT_TRUE(number(100));
    // With the height given, the pitch follows from the turns: 100 / 4 = 25 mm.
    EXPECT_TRUE(number(4));
    EXPECT_NE(t->prompt().find("altura 100 mm, paso 25 mm"), std::string::npos) << t->prompt();
    press(t, "Dar el paso");
    EXPECT_NE(t->prompt().find("altura 100 mm, paso 25 mm"), std::string::npos) << t->prompt();
    // In pitch mode the total height follows the turns.
    EXPECT_TRUE(number(2));
    EXPECT_NE(t->prompt().find("altura 50 mm, paso 25 mm"), std::string::npos) << t->prompt();
    // Back to 4 turns, 25 · 4 = 100, before the height becomes the fixed value again.
    EXPECT_TRUE(number(4));
    press(t, "Dar la altura");
    EXPECT_NE(t->prompt().find("altura 100 mm"), std::string::npos) << t->prompt();
    point({5, 5, 5});  // a click finishes
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *lastObject();
    EXPECT_EQ(o.prim, PrimHelix);
    EXPECT_EQ(o.name, "Hélice");
    EXPECT_NEAR(o.p0, 10, 1e-12);
    EXPECT_NEAR(o.p1, 100, 1e-9);
    EXPECT_NEAR(o.p2, 4, 1e-12);
    // Without a clicked radius the start lies on the first perpendicular axis of Z.
    expectNear(o.points.front(), {0, 10, 0}, 1e-9);
    EXPECT_NEAR(o.points.back().z, 100, 1e-9);
}

TEST_F(CoilToolTest, HelixAlongWorldXWhateverThePlane) {
    Tool* t = start("Hélice");
    EXPECT_EQ(labels(t), (std::vector<std::string>{"Plana (espiral)", "Eje: plano de trabajo", "Sentido: antihorario"}));
    press(t, "Eje: plano de trabajo");
    EXPECT_EQ(coilSettings().helixAxis, 1);
    point({0, 0, 0});
    point({0, 0, 10});  // radius 10 from the X axis, start towards +Z
    // The height is 30, the x of the click; the straight distance from the base would be a little
    // more.
    point({30, 3, 4});  // only the part along X counts
    t->onEnter();
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *lastObject();
    expectNear(o.frame->normal, {1, 0, 0});
    expectNear(o.points.front(), {0, 0, 10}, 1e-9);
    EXPECT_NEAR(o.points.back().x, 30, 1e-9);
    EXPECT_NEAR(o.p1, 30, 1e-9);
}

TEST_F(CoilToolTest, SpiralStartRadiusEntry) {
    Tool* t = start("Espiral");
    point({0, 0, 0});
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "El radio tiene que ser mayor que 0.");
    EXPECT_TRUE(number(20));
    press(t, "Radio inicial…");
    EXPECT_EQ(t->prompt(), "Radio inicial  ·  escribe el valor (0 = desde el centro)");
    EXPECT_TRUE(t->numberIsLength());
    EXPECT_TRUE(number(-1));
    EXPECT_EQ(statusText(), "El radio inicial no puede ser negativo.");
    // The refused −1 left the entry open, so 30 is read as a start radius too and is measured
    // against the outer radius of 20.
    EXPECT_TRUE(number(30));
    EXPECT_EQ(statusText(), "El radio inicial tiene que ser menor que el exterior (20 mm).");
    EXPECT_EQ(coilSettings().startRadius, 0);
    press(t, "Radio inicial…");
    EXPECT_TRUE(number(5));
    EXPECT_NE(t->prompt().find("radio inicial 5 mm"), std::string::npos);
    t->onEnter();
    ASSERT_EQ(doc().objects.size(), 1u);
    EXPECT_NEAR(lastObject()->p0, 5, 1e-12);
    // A later outer radius not above the start radius starts at the centre.
    Tool* u = start("Espiral");
    // The start radius of 5 is still set from the first spiral, and an outer radius of 4 cannot
    // contain it.
    point({0, 0, 0});
    EXPECT_TRUE(number(4));
    EXPECT_EQ(statusText(), "El radio inicial (5 mm) no es menor que el exterior: la espiral empieza en el centro.");
    u->onEnter();
    EXPECT_NEAR(lastObject()->p0, 0, 1e-12);
}

TEST_F(CoilToolTest, OnTheSheetsOnlyTheSenseIsOffered) {
    enterSheets();
    Tool* t = start("Espiral");
    EXPECT_EQ(labels(t), (std::vector<std::string>{"Sentido: antihorario"}));
    // The helix tool stays in the tool table even while the sheets are active.
    EXPECT_EQ(findToolIndex("Hélice") >= 0, true);
}

}  // namespace
