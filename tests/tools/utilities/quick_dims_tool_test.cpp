/*
 * Checks two dimension tools on a sheet at scale 1. The baseline tool takes an origin and then
 * stacks one dimension for each further point, all in one group; the quick tool makes a dimension
 * from a single click on a straight side. Orientation and spacing are kept between tools, so the
 * fixture resets them before and after each test. The tests mostly compare controlPoints[2], which
 * places the dimension line.
 */
#include "tools/utilities/quick_dims_tool.h"

#include "../pointer_view_fixtures.h"
#include "geom/curve_object.h"

namespace {

class QuickDimsTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        enterSheets();
        activeDocument().page.scale = 1;
        horizontal();
    }
    // The baseline test leaves vertical orientation and a spacing of 12 behind; both are put back
    // here, the spacing by typing 8 into a newly started tool.
    void TearDown() override {
        horizontal();
        start("Cota de línea base");
        number(8);
        PointerViewTest::TearDown();
    }
    // The tool made here is never started: pressing its first option is enough, because the
    // orientation is shared by later tools. It has to stay alive until the action has run.
    static void horizontal() {
        std::unique_ptr<Tool> t = newBaselineDimTool();
        std::vector<ToolOpt> opts;
        t->options(opts);
        opts[0].action();
    }
    // The dimensions come in document order, so the last one is the newest.
    static std::vector<std::shared_ptr<const Object>> dimensions() {
        std::vector<std::shared_ptr<const Object>> out;
        for (const auto& o : doc().objects)
            if (o->annot == AnnotDimension) out.push_back(o);
        return out;
    }
};

TEST_F(QuickDimsTest, BaselineDimensionsStackOneSpacingApart) {
    Tool* t = start("Cota de línea base");
    EXPECT_EQ(t->prompt(), "Origen de la línea base");
    EXPECT_FALSE(t->numberIsLength());
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(),
              "Siguiente punto (cota acumulada desde el origen)  ·  separación 8 mm  ·  Intro para terminar");
    point({0, 0, 0});  // the origin again: ignored
    point({50, 0, 0});
    point({100, 20, 0});
    const auto dims = dimensions();
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(dims[0]->p0, 0);
    // The line lies above the higher of the origin and the clicked point, by one spacing for each
    // dimension so far: 0 + 1 × 8 = 8 here, and 20 + 2 × 8 = 36 for the second.
    expectNear(dims[0]->controlPoints[2], {50, 8, 0});
    expectNear(dims[1]->controlPoints[1], {100, 20, 0});
    expectNear(dims[1]->controlPoints[2], {100, 36, 0});
    ASSERT_EQ(doc().groups.size(), 1u);
    EXPECT_EQ(doc().groups[0].name, "Cotas en línea base");
    EXPECT_EQ(dims[0]->groupId, doc().groups[0].id);
    EXPECT_EQ(dims[1]->groupId, doc().groups[0].id);
    // Each dimension is its own undo step, although both share one group.
    EXPECT_EQ(undoSteps(), 2u);

    // Spacings outside 0 … 200 are not the tool's; 12 is.
    for (double bad : {0.0, -5.0, 250.0}) EXPECT_FALSE(t->onNumber(bad)) << bad;
    EXPECT_TRUE(t->onNumber(12));
    EXPECT_NE(t->prompt().find("separación 12 mm"), std::string::npos);

    // Vertical: the third lies 3 spacings right of the right-most point.
    pressOption("Verticales");
    point({30, 50, 0});
    // Only the origin and the new point count: the larger x is 30, not the 100 of the earlier
    // point, which gives 30 + 36 = 66.
    expectNear(dimensions().back()->controlPoints[2], {30 + 3 * 12, 50, 0});
    EXPECT_EQ(dimensions().back()->p0, 1);
}

TEST_F(QuickDimsTest, AQuickDimensionMeasuresTheClickedSideOnTheClicksSide) {
    // A closed 20 × 10 rectangle: the click on its closing side (x = 0).
    addCurve({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}}, true);
    Tool* t = start("Acotación rápida");
    EXPECT_TRUE(t->noSnap());
    clickAt({0.1, 5, 0});  // inside, right of the side running down
    ASSERT_EQ(dimensions().size(), 1u);
    const Object& d = *dimensions()[0];
    EXPECT_EQ(d.p0, 2);
    expectNear(d.controlPoints[0], {0, 10, 0});
    expectNear(d.controlPoints[1], {0, 0, 0});
    // The side's middle (0, 5) is moved 8 to the right, the side on which the click fell.
    expectNear(d.controlPoints[2], {8, 5, 0});
    EXPECT_EQ(undoSteps(), 1u);

    // The bottom side clicked from above and from below.
    clickAt({10, 0.1, 0});
    expectNear(dimensions().back()->controlPoints[2], {10, 8, 0});
    clickAt({10, -0.1, 0});
    expectNear(dimensions().back()->controlPoints[2], {10, -8, 0});

    clickAt({10, 20, 0});
    EXPECT_EQ(statusText(), "Haz clic sobre un tramo recto de una curva.");
}

TEST_F(QuickDimsTest, AnArcSegmentIsForTheRadiusTools) {
    Polyline2 pl;
    pl.points = {{0, 0}, {10, 0}, {10, 10}};
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180°. The arc has its
    // centre at (10, 5) and radius 5, and its outermost point is (15, 5), where the click lands.
    pl.bulges = {0, 1};  // a half circle from (10, 0) to (10, 10)
    Object tmpl = newCurveObject({}, false, "Polilínea", activeDocument().currentLayer);
    activeDocument().add(objectFromPolyline2(tmpl, Plane{}, pl));
    start("Acotación rápida");
    clickAt({15, 5, 0});
    EXPECT_EQ(statusText(), "Ese tramo es un arco: usa la cota de radio o de diámetro.");
    EXPECT_TRUE(dimensions().empty());
    // The straight segment of the same polyline still takes a dimension, so the refusal is for the
    // segment and not the whole curve.
    clickAt({5, 0.1, 0});
    ASSERT_EQ(dimensions().size(), 1u);
    expectNear(dimensions()[0]->controlPoints[1], {10, 0, 0});
}

}  // namespace
