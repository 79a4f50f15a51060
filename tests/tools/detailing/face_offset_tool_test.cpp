#include "tools/detailing/face_offset_tool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "detailing_fixtures.h"
#include "mesh/boolean.h"

namespace {

using FaceOffsetToolTest = DetailingTest;

const std::string kTooWide = "El desfase es demasiado grande para esa cara.";

// A box 100 × 100 × 50 from the origin, seen from above: its top face at
// z = 50 fills the middle of the plan view.
class FaceOffsetBox : public FaceOffsetToolTest {
protected:
    void SetUp() override {
        FaceOffsetToolTest::SetUp();
        useTop({50, 50, 0}, 2);
    }
    int32_t plainBox() { return addBox({0, 0, 0}, {100, 100, 0}, 50, "Caja"); }
    // The box with a square hole 20 × 20 through its middle: the top face
    // has an outer border and one hole.
    int32_t holedBox() {
        TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {100, 100, 0}, 50);
        TriMesh pin = boxMesh(Plane{}, {40, 40, -10}, {60, 60, -10}, 70);
        TriMesh holed;
        std::string msg;
        EXPECT_TRUE(booleanSolids({&box}, {&pin}, BoolDifference, holed, msg)) << msg;
        EXPECT_NEAR(meshVolume(holed), 500000 - 20000, 1e-6);
        return addSolid(holed, "Placa");
    }
    // The tool started with the top face clicked and the result button
    // pressed `presses` times.
    Tool* onTop(int presses = 0) {
        Tool* tool = start("Desfase de cara");
        clickAt({25, 50, 50});
        EXPECT_EQ(statusText(), "");
        for (int i = 0; i < presses; ++i) pressOption("Resultado: ");
        return tool;
    }
    static Box3 boundsOf(int32_t id) { return object(id)->bounds; }
    // An empty model, for the next case of a table.
    static void freshModel() {
        Document sheets;
        sheets.holdsSheets = true;
        resetSpaces(sheets);
    }
};

TEST_F(FaceOffsetBox, StepsPromptsAndTheResultButton) {
    plainBox();
    Tool* tool = start("Desfase de cara");
    EXPECT_EQ(tool->prompt(), "Haz clic en una cara plana de un sólido (marcos, tableros, cercos)");
    EXPECT_TRUE(tool->noSnap());
    EXPECT_EQ(optionLabels(), std::vector<std::string>{"Resultado: solo la curva"});
    // Nothing under the pointer: the tool keeps waiting for a face.
    clickAt({140, 50, 0});
    EXPECT_EQ(statusText(), "No hay ninguna cara bajo el cursor.");

    clickAt({25, 50, 50});
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(tool->prompt(),
              "Distancia del desfase: clic o escribe un número (hacia dentro de la cara; negativo, hacia fuera)");
    EXPECT_FALSE(tool->noSnap());
    // 25 mm from the left side of the face, inside it.
    std::string readout;
    ASSERT_TRUE(tool->cursorReadout({25, 50, 50}, Plane{}, readout));
    EXPECT_EQ(readout, "desfase 25 mm");
    pointerAt(screenOf({-10, 50, 50}));
    ASSERT_TRUE(tool->cursorReadout({-10, 50, 50}, Plane{}, readout));
    EXPECT_EQ(readout, "desfase -10 mm");
    for (const char* label : {"Resultado: rebaje del centro", "Resultado: marco en relieve", "Resultado: solo la curva",
                              "Resultado: rebaje del centro"}) {
        pressOption("Resultado: ");
        EXPECT_EQ(optionLabels(), std::vector<std::string>{label});
    }
    ASSERT_TRUE(number(20));
    EXPECT_EQ(tool->prompt(), "Profundidad del rebaje: clic o escribe un número");
    EXPECT_TRUE(optionLabels().empty());
    Vec3 origin, direction;
    ASSERT_TRUE(tool->heightAxis(origin, direction));
    expectNear(direction, {0, 0, 1});
    ASSERT_TRUE(tool->cursorReadout({25, 50, 43}, Plane{}, readout));
    EXPECT_EQ(readout, "profundidad 7 mm");
    const size_t steps = undoSteps();
    ASSERT_TRUE(number(0));
    EXPECT_EQ(statusText(), "La profundidad no puede ser cero.");
    EXPECT_FALSE(toolEnded());
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(FaceOffsetBox, AnOffsetWiderThanHalfTheFaceIsRefusedAndTheStepStays) {
    plainBox();
    Tool* tool = onTop();
    const std::string step1 = tool->prompt();
    for (double d : {50.5, 60.0, 200.0}) {
        SCOPED_TRACE(d);
        ASSERT_TRUE(number(d));
        EXPECT_EQ(statusText(), kTooWide);
        EXPECT_EQ(tool->prompt(), step1);
    }
    EXPECT_FALSE(toolEnded());
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(FaceOffsetBox, ARecessOfTheCentreAndARaisedFrameChangeTheVolumeByTheirArea) {
    struct Case {
        int presses;
        double offset, depth;
        const char* status;
        double volumeChange;
    };
    const Case cases[] = {
        // The centre inside 20 mm of the border, 60 × 60, 5 deep.
        {1, 20, 5, "Rebaje de 5 mm a 20 mm del borde.", -60 * 60 * 5},
        // A negative depth counts as positive.
        {1, 30, -8, "Rebaje de 8 mm a 30 mm del borde.", -40 * 40 * 8},
        // The ring between the border and 10 mm inside it, raised 4.
        {2, 10, 4, "Marco en relieve de 4 mm a 10 mm del borde.", (100 * 100 - 80 * 80) * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        freshModel();
        const int32_t id = plainBox();
        onTop(c.presses);
        ASSERT_TRUE(number(c.offset));
        ASSERT_TRUE(number(c.depth));
        EXPECT_EQ(statusText(), c.status);
        EXPECT_TRUE(toolEnded());
        EXPECT_EQ(undoSteps(), 1u);
        auto solid = object(id);
        ASSERT_TRUE(solid);
        EXPECT_EQ(solid->name, "Caja");
        EXPECT_EQ(solid->prim, 0);
        EXPECT_TRUE(solid->controlPoints.empty());
        EXPECT_TRUE(solid->solidClosed);
        EXPECT_NEAR(meshVolume(solid->mesh), 500000 + c.volumeChange, 1e-3);
        EXPECT_EQ(lastFaceOffsetDistance(), c.offset);
        EXPECT_EQ(lastFaceOffsetDepth(), std::fabs(c.depth));
    }
}

TEST_F(FaceOffsetBox, AFreshProgramOffersTwentyAndFive) {
    // The child runs this test alone in a new process of the test program,
    // so no earlier run has changed the values held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int32_t id = plainBox();
            onTop(1);
            typeLine("");
            typeLine("");
            const bool ok = statusText() == "Rebaje de 5 mm a 20 mm del borde." &&
                            std::fabs(meshVolume(object(id)->mesh) - (500000 - 60 * 60 * 5)) < 1e-3;
            std::fprintf(stderr, "%s\n", statusText().c_str());
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Rebaje de 5 mm a 20 mm del borde.");
}

TEST_F(FaceOffsetBox, EnterTakesTheLastDistanceAndDepth) {
    // One run leaves 15 and 3 behind; the next takes them with Enter.
    plainBox();
    onTop(1);
    ASSERT_TRUE(number(15));
    ASSERT_TRUE(number(3));
    ASSERT_TRUE(toolEnded());
    freshModel();
    const int32_t id = plainBox();
    onTop(1);
    typeLine("");
    typeLine("");
    EXPECT_EQ(statusText(), "Rebaje de 3 mm a 15 mm del borde.");
    EXPECT_NEAR(meshVolume(object(id)->mesh), 500000 - 70 * 70 * 3, 1e-3);
}

TEST_F(FaceOffsetBox, TheCurveOfOneBorderHasNoGroupAndAClickOutsideOffsetsOutwards) {
    plainBox();
    onTop();
    // A click 10 mm left of the face: the curve runs 10 mm outside it.
    clickAt({-10, 50, 50});
    EXPECT_EQ(statusText(), "Contorno desfasado -10 mm. Con «Quitar material» o «Empujar y tirar» haces el tablero o el "
                            "marco.");
    ASSERT_TRUE(toolEnded());
    auto curve = lastObject();
    ASSERT_TRUE(curve && !curve->isMesh);
    EXPECT_EQ(curve->groupId, 0);
    EXPECT_TRUE(curve->closed);
    EXPECT_EQ(curve->name, "Polilínea");
    EXPECT_EQ(doc().selection, std::vector<int32_t>{curve->id});
    expectNear(curve->bounds.min, {-10, -10, 50}, 1e-6);
    expectNear(curve->bounds.max, {110, 110, 50}, 1e-6);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(FaceOffsetBox, AFaceWithAHoleGivesTwoGroupedCurvesAndARecessOfTheRingOnly) {
    // Offset 10: the border shrinks to 10…90, the hole grows to 30…70 (the
    // sides meet where they cross).
    {
        holedBox();
        onTop();
        ASSERT_TRUE(number(10));
        ASSERT_TRUE(toolEnded());
        ASSERT_EQ(doc().selection.size(), 2u);
        const Group* group = nullptr;
        for (int32_t id : doc().selection) {
            auto c = object(id);
            ASSERT_TRUE(c);
            EXPECT_TRUE(c->closed);
            EXPECT_NE(c->groupId, 0);
            group = activeDocument().findGroup(c->groupId);
            EXPECT_EQ(object(doc().selection[0])->groupId, c->groupId);
        }
        ASSERT_TRUE(group);
        EXPECT_EQ(group->name, "Contorno desfasado");
        expectNear(boundsOf(doc().selection[0]).min, {10, 10, 50}, 1e-6);
        expectNear(boundsOf(doc().selection[0]).max, {90, 90, 50}, 1e-6);
        expectNear(boundsOf(doc().selection[1]).min, {30, 30, 50}, 1e-6);
        expectNear(boundsOf(doc().selection[1]).max, {70, 70, 50}, 1e-6);
    }
    struct Case {
        int presses;
        double volumeChange, tolerance;
    };
    // The recess cuts only the ring between the shrunk border and the
    // grown hole; the frame follows the border alone.
    for (const Case& c : {Case{1, -(80 * 80 - 40 * 40) * 5.0, 1e-3}, Case{2, (100 * 100 - 80 * 80) * 5.0, 1e-3}}) {
        SCOPED_TRACE(c.presses);
        freshModel();
        const int32_t id = holedBox();
        onTop(c.presses);
        ASSERT_TRUE(number(10));
        ASSERT_TRUE(number(5));
        ASSERT_TRUE(toolEnded()) << statusText();
        EXPECT_NEAR(meshVolume(object(id)->mesh), 480000 + c.volumeChange, c.tolerance);
        EXPECT_TRUE(object(id)->solidClosed);
    }
}

TEST_F(FaceOffsetBox, ARecessNeedsTheBorderEvenWhenTheHoleStillGrows) {
    // 55 mm: the border of the 100 mm face closes up, the hole does not.
    holedBox();
    Tool* tool = onTop(1);
    const std::string step1 = tool->prompt();
    ASSERT_TRUE(number(55));
    EXPECT_EQ(statusText(), kTooWide);
    EXPECT_EQ(tool->prompt(), step1);
    EXPECT_EQ(undoSteps(), 0u);
    // As a curve, the grown hole alone is drawn.
    pressOption("Resultado: ");
    pressOption("Resultado: ");
    ASSERT_TRUE(number(55));
    ASSERT_TRUE(toolEnded());
    auto curve = lastObject();
    ASSERT_TRUE(curve && !curve->isMesh);
    EXPECT_EQ(curve->groupId, 0);
    expectNear(curve->bounds.min, {-15, -15, 50}, 1e-6);
}

TEST_F(FaceOffsetBox, PreviewsShowTheFaceTheOffsetAndTheDepth) {
    plainBox();
    Tool* tool = start("Desfase de cara");
    pointerAt(screenOf({25, 50, 50}));
    ToolPreview preview;
    tool->drawPreview({25, 50, 50}, Plane{}, preview);
    // The two triangles of the top face and its border.
    EXPECT_EQ(preview.fillTriangles.size(), 6u);
    ASSERT_EQ(preview.polylines.size(), 1u);
    EXPECT_EQ(preview.polylines[0].size(), 4u);
    for (const Vec3& p : preview.fillTriangles) EXPECT_NEAR(p.z, 50, 1e-9);

    clickAt({25, 50, 50});
    pressOption("Resultado: ");
    clearToolPreview(preview);
    pointerAt(screenOf({30, 50, 50}));
    tool->drawPreview({30, 50, 50}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    Box3 box;
    for (const Vec3& p : preview.polylines[0]) expandBox(box, p);
    expectNear(box.min, {30, 30, 50}, 1e-6);
    expectNear(box.max, {70, 70, 50}, 1e-6);

    ASSERT_TRUE(number(30));
    clearToolPreview(preview);
    tool->drawPreview({30, 50, 46}, Plane{}, preview);
    // The profile and the profile moved 4 into the solid.
    ASSERT_EQ(preview.polylines.size(), 2u);
    for (const Vec3& p : preview.polylines[1]) EXPECT_NEAR(p.z, 46, 1e-9);
}

}  // namespace
