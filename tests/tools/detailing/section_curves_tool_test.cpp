#include <string>
#include <vector>

#include "../real_tools_fixtures.h"
#include "model/primitives.h"

namespace {

// A box 100 × 60 × 2000 from the origin, selected, and the section tool
// started on it: the tool is past its selection.
class SectionCurvesTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        boxId = activeDocument().add(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {100, 60, 0}, 2000), "Caja",
                                                   activeDocument().currentLayer))->id;
        activeDocument().selection = {boxId};
        tool = start("Sección como curvas");
    }
    static Box3 pointsBox(const Object& o) {
        Box3 b;
        for (const Vec3& p : o.points) expandBox(b, p);
        return b;
    }
    int32_t boxId = 0;
    Tool* tool = nullptr;
};

const std::string kAdvice = " (en la capa actual). Con ellas puedes extruir, hacer una superficie o llevarlas al 2D.";

TEST_F(SectionCurvesTest, ATypedHeightCutsHorizontally) {
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->pickMode(), PickMode::Points);
    EXPECT_EQ(tool->prompt(),
              "Primer punto de la línea de corte · o escribe una altura para un corte horizontal (p. ej. 1000)");
    ASSERT_TRUE(number(1000));
    EXPECT_EQ(statusText(), "1 curva de sección a 1000 mm de altura" + kAdvice);
    dropFinishedTool();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_EQ(doc().objects.size(), 2u);
    auto cut = lastObject();
    EXPECT_EQ(cut->name, "Sección");
    EXPECT_TRUE(cut->closed);
    EXPECT_FALSE(cut->isMesh);
    EXPECT_EQ(cut->groupId, 0);
    EXPECT_EQ(cut->layer, doc().currentLayer);
    EXPECT_EQ(doc().selection, std::vector<int32_t>{cut->id});
    const Box3 b = pointsBox(*cut);
    expectNear(b.min, {0, 0, 1000}, 1e-6);
    expectNear(b.max, {100, 60, 1000}, 1e-6);
    // The box itself is not changed.
    EXPECT_NEAR(meshVolume(doc().find(boxId)->mesh), 100 * 60 * 2000, 1e-6);
}

TEST_F(SectionCurvesTest, TwoPointsCutUprightAndTheSamePointTwiceIsRefused) {
    point({50, -10, 0});
    EXPECT_EQ(tool->prompt(), "Segundo punto de la línea de corte");
    Vec3 base;
    ASSERT_TRUE(tool->basePoint(base));
    expectNear(base, {50, -10, 0});
    // A point straight above the first one along the work plane's normal
    // gives no plane either.
    for (Vec3 p : {Vec3{50, -10, 0}, Vec3{50, -10, 30}}) {
        point(p);
        EXPECT_EQ(statusText(), "Los dos puntos coinciden.");
        EXPECT_EQ(tool->prompt(), "Segundo punto de la línea de corte");
    }
    EXPECT_EQ(undoSteps(), 0u);
    // The preview: the line and the upright part of the plane around it.
    ToolPreview preview;
    tool->drawPreview({50, 70, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 2u);
    EXPECT_EQ(preview.closedFlags[1], 1);
    const double o = 0.6 * std::sqrt(100.0 * 100 + 60 * 60 + 2000.0 * 2000);
    expectNear(preview.polylines[1][0], {50, -10, -o}, 1e-6);
    expectNear(preview.polylines[1][2], {50, 70, o}, 1e-6);

    point({50, 70, 0});
    EXPECT_EQ(statusText(), "1 curva de sección por la línea marcada" + kAdvice);
    // The plane x = 50 cuts the box into a 60 × 2000 rectangle.
    const Box3 b = pointsBox(*lastObject());
    expectNear(b.min, {50, 0, 0}, 1e-6);
    expectNear(b.max, {50, 60, 2000}, 1e-6);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SectionCurvesTest, APlaneThatMissesTakesNoUndoStep) {
    ASSERT_TRUE(number(2500));
    EXPECT_EQ(statusText(), "El plano no corta a la selección.");
    dropFinishedTool();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(doc().objects.size(), 1u);
}

TEST_F(SectionCurvesTest, OnlyMeshesAreTakenAndSeveralCurvesAreCounted) {
    cancelTool();
    // A second box beside the first and a curve, all selected.
    Document& d = activeDocument();
    const int32_t other = d.add(newMeshObject(boxMesh(Plane{}, {200, 0, 0}, {250, 50, 0}, 500), "Caja",
                                              activeDocument().currentLayer))->id;
    const int32_t curve = d.add(newCurveObject({{0, 0, 100}, {300, 0, 100}}, false, "Línea",
                                               activeDocument().currentLayer))->id;
    d.selection = {curve};
    tool = start("Sección como curvas");
    // The curve alone does not pass the tool's filter: it keeps selecting.
    EXPECT_EQ(tool->pickMode(), PickMode::Objects);
    d.selection = {curve, boxId, other};
    typeLine("");
    ASSERT_EQ(tool->pickMode(), PickMode::Points);
    ASSERT_TRUE(number(100));
    EXPECT_EQ(statusText(), "2 curvas de sección a 100 mm de altura" + kAdvice);
    EXPECT_EQ(d.selection.size(), 2u);
    for (int32_t id : d.selection) EXPECT_EQ(d.find(id)->name, "Sección");
}

}  // namespace
