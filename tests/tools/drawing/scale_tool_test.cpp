/*
 * Scales a selected line in three ways and checks where its far end lands: by one factor, by a
 * known length against a new one, and by separate factors for each axis. The fixture adds and
 * selects that line, and a helper starts the tool with its base point at the origin, so a factor
 * simply multiplies the coordinates. Input arrives as picked points, as numbers or as typed text,
 * and the mode the tool is in decides how it is read. Prompt, status text and undo count show
 * whether an input was taken or refused. The parser that splits typed axis factors is also checked
 * directly, without a tool.
 */
#include "tools/drawing/scale_tool.h"

#include "model/document.h"
#include "real_tools_fixtures.h"

namespace {

class ScaleToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        // The far end {10, 0, 4} has different X and Z values, so uneven factors on those axes can
        // be told apart. Its Y is 0, so this point cannot show a factor on Y.
        id = activeDocument().add(newCurveObject({{0, 0, 0}, {10, 0, 4}}, false, "Línea",
                                                 activeDocument().currentLayer))->id;
        activeDocument().selection = {id};
    }
    // Looks the line up by id on each call, so it reads what the document holds now, after an edit
    // or an undo. The line must still exist.
    Vec3 end() const { return doc().find(id)->points[1]; }
    // Starts "Escalar" with its base point at the origin.
    static Tool* startAtOrigin() {
        Tool* t = start("Escalar");
        EXPECT_EQ(t->prompt(), "Punto base de la escala");
        point({0, 0, 0});
        return t;
    }
    static int32_t addCircle(double r) {
        Object o = newCurveObject({}, false, "Círculo", activeDocument().currentLayer);
        o.prim = PrimCircle;
        o.p0 = r;
        // The object is created without points, so its kind and radius have to be set before the
        // outline is computed from them.
        o.tessellate();
        return activeDocument().add(std::move(o))->id;
    }
    int32_t id = 0;
};

TEST_F(ScaleToolTest, ATypedFactorScalesAboutTheBaseAndItsSignIsDropped) {
    for (double f : {2.0, -2.0}) {
        SCOPED_TRACE(f);
        Tool* t = startAtOrigin();
        EXPECT_EQ(t->prompt(), "Punto de referencia  ·  o escribe el factor de escala");
        EXPECT_TRUE(number(f));
        EXPECT_TRUE(t->finished);
        expectNear(end(), {20, 0, 8});
        EXPECT_EQ(statusText(), "Escala × 2.");
        // Brings the line back to {10, 0, 4} for the second pass. Without it, −2 would start from
        // {20, 0, 8}; it also leaves the undo count at 0 for the check after the loop.
        undo();
    }
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(ScaleToolTest, AFactorTypedAsRatioScalesByIt) {
    Tool* t = startAtOrigin();
    setStatus("");
    // The ratio is 1 / 2 = 0.5, so {10, 0, 4} becomes {5, 0, 2}.
    parseTypedLine("1:2");
    EXPECT_TRUE(t->finished);
    expectNear(end(), {5, 0, 2});
}

TEST_F(ScaleToolTest, AnOutrageousFactorIsRefusedAndTheToolWaits) {
    Tool* t = startAtOrigin();
    // The number counts as handled even though 20000 is above the limit of 10 000. The refusal
    // shows in the status text, and the tool stays open for another value.
    EXPECT_TRUE(number(20000));
    EXPECT_EQ(statusText(), "El factor de escala es desmesurado (entre 0,0001 y 10 000).");
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(undoSteps(), 0u);
    expectNear(end(), {10, 0, 4});
}

TEST_F(ScaleToolTest, TwoPointsGiveTheRatioOfTheirDistancesFromTheBase) {
    Tool* t = startAtOrigin();
    // A reference point on the base has distance 0, which cannot serve as divisor. It is ignored
    // and the same prompt stays.
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Punto de referencia  ·  o escribe el factor de escala");
    point({4, 0, 0});
    EXPECT_EQ(t->prompt(), "Segundo punto (tamaño final)");
    std::string readout;
    // The reference distance is 4 and the cursor is 6 from the base, so the readout is 6 / 4 =
    // 1.5. Only distances count; the two directions differ here.
    ASSERT_TRUE(t->cursorReadout({0, 6, 0}, Plane{}, readout));
    EXPECT_EQ(readout, "× 1.5");
    // 2 / 4 = 0.5 halves the line.
    point({0, 2, 0});
    EXPECT_TRUE(t->finished);
    expectNear(end(), {5, 0, 2});
}

TEST_F(ScaleToolTest, ByReferenceInCentimetresFiftyThenAHundredDoubles) {
    activeDocument().unit = 10;
    Tool* t = startAtOrigin();
    typeLine("R");
    EXPECT_EQ(statusText(), "Escala por referencia: indica la longitud actual y la nueva.");
    EXPECT_EQ(t->prompt(), "Referencia: primer punto de la longitud conocida  ·  o escribe esa longitud");
    // A length that is not above 0 is answered with a message and the step does not advance, so
    // the 50 that follows is still taken as the current length.
    EXPECT_TRUE(number(-1));
    EXPECT_EQ(statusText(), "La longitud tiene que ser un número mayor que 0.");
    EXPECT_TRUE(number(50));
    EXPECT_EQ(t->prompt(), "Nueva longitud: marca un punto (con vista previa)  ·  o escribe la longitud");
    // The factor is 100 / 50 = 2. Both lengths are in the same unit, so the unit cancels out and
    // shows only in the message.
    EXPECT_TRUE(number(100));
    EXPECT_TRUE(t->finished);
    expectNear(end(), {20, 0, 8});
    EXPECT_EQ(statusText(), "Escala por referencia: 50 cm → 100 cm (× 2).");
}

TEST_F(ScaleToolTest, AReferenceOfZeroLengthWaitsForAnotherPoint) {
    Tool* t = startAtOrigin();
    std::vector<ToolOpt> opts;
    t->options(opts);
    ASSERT_EQ(opts.size(), 2u);
    EXPECT_EQ(opts[0].label, "Ejes (E)");
    EXPECT_EQ(opts[1].label, "Referencia (R)");
    opts[1].action();
    EXPECT_TRUE(t->acceptsDragPoints());
    point({1, 1, 0});
    // The same point twice gives length 0. The first point is kept and only the second is asked
    // again, so the next click at {1, 5, 0} gives 5 − 1 = 4.
    point({1, 1, 0});
    EXPECT_EQ(statusText(), "La longitud de referencia es 0: marca otro punto o escribe la longitud.");
    EXPECT_EQ(t->prompt(), "Referencia: segundo punto  ·  o escribe la longitud");
    point({1, 5, 0});
    // The new length is measured from the picked start: 12 / 4 = × 3.
    point({1, 13, 0});
    EXPECT_TRUE(t->finished);
    // The scaling is still about the base point at the origin, not about the reference point {1,
    // 1, 0}: 3 × {10, 0, 4} = {30, 0, 12}.
    expectNear(end(), {30, 0, 12});
}

TEST_F(ScaleToolTest, ByAxesACircleInXYBecomesAnEllipse) {
    activeDocument().selection.push_back(addCircle(5));
    Tool* t = startAtOrigin();
    typeLine("e");
    EXPECT_EQ(statusText(), "Escala por ejes: escribe los factores.");
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_TRUE(t->wantsRawText());
    EXPECT_EQ(t->prompt(),
              "Factores X, Y y Z, p. ej. «2 1 0.5» (o «2;1;0,5»); un solo número escala igual  ·  Intro aplica");
    // The preview follows the factors being typed.
    commandText() = "2 1 0.5";
    ToolPreview preview;
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.ghostObjects.size(), 2u);
    // The ghosts follow the selection order, so the first is the line: {10 × 2, 0 × 1, 4 × 0.5}.
    expectNear(preview.ghostObjects[0].points[1], {20, 0, 2});
    // With no text, neither the empty line nor Enter applies anything. The axis mode stays on, so
    // the next line is still read as factors.
    typeLine("");
    t->onEnter();
    EXPECT_EQ(statusText(), "Escribe los factores (por ejemplo 2 1 0.5) y pulsa Intro.");
    typeLine("2 1 0.5");
    // Accepted factors end the tool at once, so t is not used from here on.
    EXPECT_EQ(activeTool(), nullptr);
    expectNear(end(), {20, 0, 2});
    EXPECT_EQ(statusText(), "Escala X × 2, Y × 1, Z × 0.5. 1 círculo pasa a elipse.");
    // The circle was added after the line and therefore has index 1. Factors 2 and 1 stretch its
    // radius 5 to half axes of 10 and 5.
    EXPECT_EQ(doc().objects[1]->prim, PrimEllipse);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(ScaleToolTest, ByAxesRefusesBadTextZeroFactorsAndLinkedCopies) {
    Tool* t = startAtOrigin();
    typeLine("E");
    // The first E switches to the axis mode. There, raw text is read as factors, so the second E
    // is refused as unreadable.
    typeLine("E");
    EXPECT_EQ(statusText(),
              "No entiendo «E»: escribe uno, dos o tres factores separados por espacios o «;» (por ejemplo 2 1 0.5).");
    typeLine("2;0;1");
    EXPECT_EQ(statusText(), "Ningún factor puede ser 0 (aplastaría el fendro). Usa 1 para no cambiar ese eje.");
    EXPECT_FALSE(t->finished);
    cancelTool();
    // Gives the line a link id under its old id. The axis mode refuses such an object, while one
    // factor for the whole object is still accepted below.
    Object linked = *doc().find(id);
    linked.linkId = 5;
    activeDocument().replace(id, linked);
    t = startAtOrigin();
    typeLine("ejes");
    typeLine("2 1 1");
    // rfind with position 0 tests only whether the text starts this way; the rest of the message
    // is left open.
    EXPECT_EQ(statusText().rfind("No se escala por ejes: «Línea»", 0), 0u) << statusText();
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(undoSteps(), 0u);
    expectNear(end(), {10, 0, 4});
    // The same factor in the factor mode scales it.
    typeLine("referencia");
    std::vector<ToolOpt> opts;
    t->options(opts);
    ASSERT_EQ(opts[0].label, "Volver al factor");
    // Going back to the factor keeps the base point, so the number typed next scales about the
    // origin again.
    opts[0].action();
    EXPECT_TRUE(number(2));
    expectNear(end(), {20, 0, 8});
}

TEST_F(ScaleToolTest, OnTheSheetsTheAxesLeaveZAlone) {
    enterSheets();
    Document& d = activeDocument();
    const int32_t line = d.add(newCurveObject({{0, 0, 0}, {10, 10, 0}}, false, "Línea",
                                              activeDocument().currentLayer))->id;
    d.selection = {line};
    Tool* t = startAtOrigin();
    typeLine("e");
    EXPECT_EQ(t->prompt(), "Factores X e Y, p. ej. «2 0.5» (o «2;0,5»); un solo número escala igual  ·  Intro aplica");
    // On the sheets the third factor is read but dropped: {10 × 2, 10 × 0.5} gives {20, 5}, and
    // the message names X and Y only.
    typeLine("2 0.5 3");
    EXPECT_EQ(statusText(), "Escala X × 2, Y × 0.5.");
    expectNear(doc().find(line)->points[1], {20, 5, 0});
}

TEST(ParseFactorList, SeparatorsAndDecimalMarks) {
    struct Case {
        const char* text;
        bool sheets;
        bool ok;
        double x, y, z;
    };
    // One number fills X, Y and Z; two leave Z at 1. A comma is a decimal mark when a semicolon or
    // tab already separates the numbers, so «2;0,5» is 2 and 0.5, but in «2,5» it is the separator
    // and gives 2 and 5. With sheets set, a third factor is replaced by 1.
    const Case cases[] = {
        {"2 0.5", false, true, 2, 0.5, 1},     {"2;0,5", false, true, 2, 0.5, 1},
        {"2\t0,5", false, true, 2, 0.5, 1},    {"2,5", false, true, 2, 5, 1},
        {"3", false, true, 3, 3, 3},           {"2 1 0.5", false, true, 2, 1, 0.5},
        {"2 1 0.5", true, true, 2, 1, 1},      {"  1.5   2 ", false, true, 1.5, 2, 1},
        {"1 2 3 4", false, false, 0, 0, 0},    {"", false, false, 0, 0, 0},
        {"2 x", false, false, 0, 0, 0},        {";;", false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects −7, so finding it again after a failed parse shows that the first output
        // was left untouched.
        double f[3] = {-7, -7, -7};
        EXPECT_EQ(parseFactorList(c.text, c.sheets, f), c.ok);
        if (!c.ok) {
            EXPECT_EQ(f[0], -7);
            continue;
        }
        EXPECT_DOUBLE_EQ(f[0], c.x);
        EXPECT_DOUBLE_EQ(f[1], c.y);
        EXPECT_DOUBLE_EQ(f[2], c.z);
    }
}

}  // namespace
