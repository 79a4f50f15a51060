/*
 * Checks the grid array and the polar array, from the prompts through to the objects, links and
 * groups they leave in the document. Both tools take the selected objects, ask for counts and
 * distances or angles with a default that Enter accepts, and make the copies in one undo step. In
 * the usual case the copies are linked to their source and share a group holding the rule, so the
 * array can be changed later. Grouped sources in a grid, or very many polar copies, give plain
 * copies instead. The choice between plane and world axes outlives a tool, so the fixture resets
 * it around each test.
 */
#include "tools/editing/array_tool.h"
#include "tools/editing/polar_tool.h"

#include <cmath>

#include "model/primitives.h"
#include "pointer_view_fixtures.h"

namespace {

constexpr double kPi = 3.141592653589793;

class ArrayToolsTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        arrayWorldAxes() = false;
    }
    void TearDown() override {
        arrayWorldAxes() = false;
        PointerViewTest::TearDown();
    }
    // A 100 × 60 × 20 box with a corner at the origin.
    static int32_t addBox() {
        return activeDocument().add(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {100, 60, 0}, 20), "Caja",
                                                  activeDocument().currentLayer))->id;
    }
    static int32_t addSegment(Vec3 a, Vec3 b) { return addCurve({a, b}, false, "Línea"); }
    // The label has to match in full, including its state or brackets. An unknown label is
    // reported as a failure, but the test runs on.
    static void pressOption(Tool* t, const std::string& label) {
        std::vector<ToolOpt> opts;
        t->options(opts);
        for (ToolOpt& o : opts)
            if (o.label == label) return o.action();
        ADD_FAILURE() << "no option " << label;
    }
    static size_t undoSteps() { return activeSpace().undoStack.size(); }
};

TEST_F(ArrayToolsTest, ABoxInPlanGetsDefaultsFromItsSizeAndMakesALiveLinkedArray) {
    const int32_t box = addBox();
    activeDocument().selection = {box};
    Tool* t = start("Matriz");
    EXPECT_EQ(t->prompt(), "Número de elementos en X del plano (X) <2>  ·  Intro para aceptar");
    // A count is a plain number, whereas the spacing asked later is a length; the tool reports
    // which one it is waiting for.
    EXPECT_FALSE(t->numberIsLength());
    EXPECT_TRUE(number(3));
    EXPECT_EQ(t->prompt(), "Número de elementos en Y del plano (Y) <1>  ·  Intro para aceptar");
    t->onEnter();
    EXPECT_EQ(t->prompt(), "Número de elementos en Z del plano (Z (vertical)) <1>  ·  Intro para aceptar");
    t->onEnter();
    // The spacings of axes with one element are not asked.
    EXPECT_EQ(t->prompt(), "Separación en X del plano (X) <150>  ·  Intro para aceptar");
    EXPECT_TRUE(t->numberIsLength());
    ToolPreview preview;
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    // The ghosts are the new copies only: 3 × 1 × 1 positions less the original.
    EXPECT_EQ(preview.ghostObjects.size(), 2u);
    t->onEnter();
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_EQ(doc().objects.size(), 3u);
    ASSERT_EQ(doc().groups.size(), 1u);
    const Group& g = doc().groups[0];
    EXPECT_EQ(g.name, "Matriz 3×1");
    EXPECT_TRUE(g.isArray);
    EXPECT_EQ(g.rule->counts, (std::array<int32_t, 3>{3, 1, 1}));
    // The default spacing is 1.5 times the size of the selection: 100, 60 and 20 give 150, 90 and
    // 30. The rule also keeps the spacings that were not asked, as they matter once a count is
    // raised.
    EXPECT_EQ(g.rule->spacing[0], 150);
    EXPECT_EQ(g.rule->spacing[1], 90);
    EXPECT_EQ(g.rule->spacing[2], 30);
    const Object& source = *doc().objects[0];
    EXPECT_NE(source.linkId, 0);
    EXPECT_FALSE(source.extras->isCopy);
    for (size_t i = 1; i < 3; ++i) {
        const Object& c = *doc().objects[i];
        EXPECT_EQ(c.groupId, g.id);
        EXPECT_TRUE(c.extras->isCopy);
        // Source and copies share one link id, and only the isCopy flag tells them apart.
        EXPECT_EQ(c.linkId, source.linkId);
        EXPECT_NEAR(c.bounds.min.x, 150.0 * double(i), 1e-9);
        // Entry 3 of the transform is the shift in X, so each copy records its offset from the
        // source.
        EXPECT_NEAR(c.linkTransform.get()[3], 150.0 * double(i), 1e-9);
    }
    EXPECT_EQ(doc().selection, std::vector<int32_t>{box});
    EXPECT_EQ(statusText(),
              "Matriz creada. Al seleccionarla puedes cambiar a la derecha el número de elementos y la separación.");
}

TEST_F(ArrayToolsTest, TooManyCopiesChangeNothingAndCountsAreClamped) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(addSegment({double(i), 0, 0}, {double(i), 1, 0}));
    activeDocument().selection = ids;
    Tool* t = start("Matriz");
    EXPECT_TRUE(number(10));
    EXPECT_TRUE(number(10));
    EXPECT_TRUE(number(10));
    // Three counts above 1 mean three spacings to accept. The limit is applied at the end: 10 × 10
    // × 10 positions less the original, times 5 objects, is 4995 copies, above 4000.
    t->onEnter();
    t->onEnter();
    t->onEnter();
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(statusText(), "Demasiadas copias (máximo 4000).");
    EXPECT_EQ(doc().objects.size(), 5u);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(doc().groups.empty());

    cancelTool();
    t = start("Matriz");
    EXPECT_TRUE(number(500));
    EXPECT_EQ(t->prompt().rfind("Número de elementos en Y", 0), 0u);
    // Counts below 1 are taken as 1, so −3 and 0 each move on to the next step.
    EXPECT_TRUE(number(-3));
    EXPECT_TRUE(number(0));
    // 200 × 1 × 1: only the X spacing is asked.
    EXPECT_EQ(t->prompt().rfind("Separación en X", 0), 0u);
}

TEST_F(ArrayToolsTest, WorldAxesButtonResetsTheSpacingsAndGroupedObjectsMakePlainCopies) {
    const int32_t a = addSegment({0, 0, 0}, {10, 0, 0}), b = addSegment({0, 5, 0}, {4, 5, 0});
    Document& d = activeDocument();
    // Only one of the two objects is in a group, which lets the test compare how each kind is
    // copied.
    const int32_t g = d.addGroup("Grupo", false);
    d.setObjectGroup(a, g);
    d.selection = {a, b};
    Tool* t = start("Matriz");
    EXPECT_TRUE(number(2));
    EXPECT_TRUE(number(2));
    EXPECT_TRUE(number(1));
    // This is the X spacing. It is lost again when the axes are switched below.
    EXPECT_TRUE(number(77));
    EXPECT_EQ(t->prompt(), "Separación en Y del plano (Y) <8>  ·  Intro para aceptar");
    pressOption(t, "Ejes del mundo");
    EXPECT_TRUE(arrayWorldAxes());
    // The step stays; the typed spacing is back to its default.
    EXPECT_EQ(t->prompt(), "Separación en Y del mundo <8>  ·  Intro para aceptar");
    std::vector<ToolOpt> opts;
    t->options(opts);
    ASSERT_EQ(opts.size(), 2u);
    EXPECT_EQ(opts[0].label, "Ejes del plano");
    EXPECT_EQ(opts[1].label, "[Ejes del mundo]");
    EXPECT_TRUE(number(40));
    EXPECT_TRUE(t->finished);
    // Three positions of two objects; the X spacing is the default 15.
    ASSERT_EQ(doc().objects.size(), 8u);
    // Copies are added position by position, both objects each time. Indices 2 and 3 are shifted
    // by 15 in X, 4 and 5 by 40 in Y, so the odd ones are copies of b, which starts at {0, 5, 0}.
    expectNear(doc().objects[3]->points[0], {15, 5, 0});
    expectNear(doc().objects[5]->points[0], {0, 45, 0});
    // Each position gives the grouped source's copy a new group of its own,
    // the other copy none; no array group and no message.
    EXPECT_EQ(doc().groups.size(), 4u);
    EXPECT_NE(doc().objects[2]->groupId, g);
    EXPECT_NE(doc().objects[2]->groupId, 0);
    EXPECT_NE(doc().objects[4]->groupId, doc().objects[2]->groupId);
    EXPECT_EQ(doc().objects[3]->groupId, 0);
    EXPECT_FALSE(doc().objects[2]->extras->isCopy);
    EXPECT_EQ(statusText(), "");
}

TEST_F(ArrayToolsTest, PolarDefaultsMakeFiveCopiesSixtyDegreesApartAsALiveArray) {
    const int32_t a = addSegment({10, 0, 0}, {20, 0, 0});
    activeDocument().selection = {a};
    Tool* t = start("Matriz polar");
    EXPECT_EQ(t->prompt(), "Centro de la matriz polar");
    EXPECT_FALSE(number(5));
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Número de elementos <6>  ·  Intro para aceptar");
    t->onEnter();
    EXPECT_EQ(t->prompt(), "Ángulo a cubrir <360>  ·  Intro para aceptar");
    t->onEnter();
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 6u);
    ASSERT_EQ(doc().groups.size(), 1u);
    EXPECT_EQ(doc().groups[0].name, "Matriz polar 6");
    EXPECT_EQ(doc().groups[0].rule->arrayKind, 1);
    EXPECT_EQ(doc().selection.size(), 6u);
    for (size_t i = 1; i < 6; ++i) {
        // Over a full turn the angle is divided by the number of elements, 360 / 6 = 60°. Dividing
        // by 5 would put the last copy on top of the source.
        const double angle = kPi / 3 * double(i);
        expectNear(doc().objects[i]->points[0], {10 * std::cos(angle), 10 * std::sin(angle), 0}, 1e-9);
    }
    EXPECT_EQ(statusText(),
              "Matriz polar creada. Al seleccionarla puedes cambiar a la derecha el número, el ángulo y el avance.");
}

TEST_F(ArrayToolsTest, PolarFourOverNinetyAndHelicalRise) {
    const int32_t a = addSegment({10, 0, 0}, {20, 0, 0});
    activeDocument().selection = {a};
    Tool* t = start("Matriz polar");
    point({0, 0, 0});
    EXPECT_TRUE(number(4));
    EXPECT_TRUE(number(90));
    ASSERT_EQ(doc().objects.size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        // Over less than a full turn the last element sits at the end of the angle, so there is
        // one gap fewer than elements: 90 / (4 − 1) = 30°.
        const double angle = kPi / 6 * double(i);
        expectNear(doc().objects[i]->points[0], {10 * std::cos(angle), 10 * std::sin(angle), 0}, 1e-9);
    }
    cancelTool();
    // Removes the three copies, so that the count of 720 below starts from the source alone.
    undo();
    activeDocument().selection = {a};
    t = start("Matriz polar");
    // The rise is asked only when this is switched on, and it has to be done early: by the last
    // step the tool offers no options.
    pressOption(t, "Avance helicoidal: no");
    point({0, 0, 0});
    EXPECT_TRUE(number(1000));
    EXPECT_EQ(t->prompt(), "Ángulo a cubrir <360>  ·  Intro para aceptar");
    EXPECT_TRUE(number(400));
    EXPECT_EQ(t->prompt(), "Avance por copia a lo largo del eje <0 mm>  ·  Intro para aceptar");
    std::vector<ToolOpt> opts;
    t->options(opts);
    EXPECT_TRUE(opts.empty());
    EXPECT_TRUE(number(100));
    // 720 elements over a full turn, each climbing 100.
    ASSERT_EQ(doc().objects.size(), 720u);
    // The last element is the 719th copy, and 719 × 100 = 71900.
    EXPECT_NEAR(doc().objects[719]->points[0].z, 71900, 1e-6);
}

TEST_F(ArrayToolsTest, PolarBeyondFourThousandCopiesMakesPlainCopiesWithoutGroup) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(addSegment({10, double(i), 0}, {20, double(i), 0}));
    activeDocument().selection = ids;
    Tool* t = start("Matriz polar");
    point({0, 0, 0});
    EXPECT_TRUE(number(720));
    EXPECT_TRUE(number(360));
    EXPECT_TRUE(t->finished);
    // 719 new positions of 10 objects make 7190 copies. Unlike the grid array, which refuses above
    // 4000, the polar array still makes them, but without links to a group or a message, and the
    // sources stay selected.
    EXPECT_EQ(doc().objects.size(), 10u + 7190u);
    EXPECT_TRUE(doc().groups.empty());
    EXPECT_EQ(doc().selection, ids);
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(undoSteps(), 1u);
}

}  // namespace
