#include "tools/utilities/distribute_tool.h"

#include "../pointer_view_fixtures.h"

namespace {

class DistributeToolTest : public PointerViewTest {
protected:
    // A horizontal line from x = lo to x = hi at height y.
    int32_t span(double lo, double hi, double y = 0) { return addCurve({{lo, y, 0}, {hi, y, 0}}, false, "Línea"); }
    double lowX(int32_t id) { return doc().find(id)->bounds.min.x; }
    double highX(int32_t id) { return doc().find(id)->bounds.max.x; }
    Tool* startOn(std::vector<int32_t> ids) {
        activeDocument().selection = std::move(ids);
        return start("Distribuir");
    }
    // Presses the option with that label, shown plain or as the current one.
    static void press(const std::string& label) {
        std::vector<ToolOpt> opts;
        activeTool()->options(opts);
        for (ToolOpt& o : opts)
            if (o.label == label || o.label == "[" + label + "]") return o.action();
        ADD_FAILURE() << "no option " << label;
    }
    // The axis and the mode outlive a use of the tool: each test sets them.
    void axisXByCentres() {
        press("Eje X");
        press("Por centros");
    }
};

TEST_F(DistributeToolTest, CentresAndGapsWithinTheSelectionsOwnRange) {
    // Centres 0, 10 and 40 (spans 2 wide): the ends stay, the middle to 20.
    const int32_t a = span(-1, 1, 0), b = span(9, 11, 1), c = span(39, 41, 2);
    Tool* t = startOn({c, a, b});
    ASSERT_EQ(t->prompt().rfind("Intro: dentro", 0), 0u);
    axisXByCentres();
    EXPECT_EQ(t->prompt(), "Intro: dentro del rango de la selección  ·  o clic en el primer punto del rango");
    t->onEnter();
    EXPECT_EQ(statusText(), "3 fendros distribuidos con los centros a igual distancia.");
    EXPECT_NEAR(lowX(a), -1, 1e-12);
    EXPECT_NEAR(lowX(b), 19, 1e-12);
    EXPECT_NEAR(lowX(c), 39, 1e-12);
    EXPECT_NEAR(doc().find(b)->bounds.min.y, 1, 1e-12);  // moved along X only
    EXPECT_EQ(undoSteps(), 1u);

    // Extents [0, 10], [15, 35], [50, 60]: total 40 over 60, gaps of 10.
    resetSpaces(Document{});
    const int32_t p = span(0, 10), q = span(15, 35), r = span(50, 60);
    startOn({p, q, r});
    press("Por huecos");
    activeTool()->onEnter();
    EXPECT_EQ(statusText(), "3 fendros distribuidos con huecos iguales.");
    EXPECT_NEAR(lowX(q), 20, 1e-12);
    EXPECT_NEAR(highX(q), 40, 1e-12);
    EXPECT_NEAR(lowX(p), 0, 1e-12);
    EXPECT_NEAR(highX(r), 60, 1e-12);
    press("Por centros");
}

TEST_F(DistributeToolTest, AClickedRangeInEitherOrder) {
    for (bool reversed : {false, true}) {
        resetSpaces(Document{});
        const int32_t a = span(-1, 1), b = span(4, 6), c = span(29, 31);
        Tool* t = startOn({a, b, c});
        axisXByCentres();
        clickAt(reversed ? Vec3{100, 0, 0} : Vec3{0, 0, 0});
        EXPECT_EQ(t->prompt(), "Segundo punto del rango");
        Vec3 base;
        ASSERT_TRUE(t->basePoint(base));
        clickAt(reversed ? Vec3{0, 0, 0} : Vec3{100, 0, 0});
        EXPECT_TRUE(t->finished);
        // Centres onto 0, 50 and 100.
        EXPECT_NEAR(lowX(a), -1, 1e-12) << reversed;
        EXPECT_NEAR(lowX(b), 49, 1e-12) << reversed;
        EXPECT_NEAR(lowX(c), 99, 1e-12) << reversed;
    }
}

TEST_F(DistributeToolTest, ALockedObjectStaysButCountsInTheLayout) {
    activeDocument().layers.push_back(Layer{"Fija"});
    const int32_t a = span(-1, 1), b = span(2, 4), c = span(7, 9), d = span(29, 31);
    activeDocument().replace(c, [&] {
        Object o = *doc().find(c);
        o.layer = 1;
        return o;
    }());
    Tool* t = startOn({a, b, c, d});
    ASSERT_EQ(t->prompt().rfind("Intro: dentro", 0), 0u);
    axisXByCentres();
    activeDocument().layers[1].locked = true;
    t->onEnter();
    EXPECT_EQ(statusText(), "3 fendros distribuidos con los centros a igual distancia. 1 en capas bloqueadas: sin mover.");
    // Centres 0, 3, 8, 30 onto 0, 10, 20, 30: the locked one keeps 8.
    EXPECT_NEAR(lowX(b), 9, 1e-12);
    EXPECT_NEAR(lowX(c), 7, 1e-12);
    EXPECT_NEAR(lowX(d), 29, 1e-12);
}

TEST_F(DistributeToolTest, AnObjectWithoutABoxStaysAndTakesNoPart) {
    // Extents [0, 10], [15, 35], [50, 60] and an object without points (an
    // empty box): by gaps the middle goes to [20, 40], by centres (5, 25,
    // 55) to centre 30, as if the empty one were not selected.
    for (bool byGaps : {true, false}) {
        resetSpaces(Document{});
        const int32_t empty = activeDocument().add(Object{})->id;
        ASSERT_TRUE(boxIsEmpty(doc().find(empty)->bounds));
        const auto before = doc().find(empty);
        const int32_t p = span(0, 10), q = span(15, 35), r = span(50, 60);
        startOn({p, empty, q, r});
        press("Eje X");
        press(byGaps ? "Por huecos" : "Por centros");
        activeTool()->onEnter();
        EXPECT_EQ(statusText(), std::string("3 fendros distribuidos") +
                                    (byGaps ? " con huecos iguales." : " con los centros a igual distancia.") +
                                    " 1 sin tamaño: sin mover.");
        EXPECT_NEAR(lowX(p), 0, 1e-12) << byGaps;
        EXPECT_NEAR(lowX(q), 20, 1e-12) << byGaps;
        EXPECT_NEAR(highX(r), 60, 1e-12) << byGaps;
        EXPECT_EQ(doc().find(empty), before);
    }
}

TEST_F(DistributeToolTest, AxesFollowTheSpaceAndTheWorkPlane) {
    const int32_t a = span(0, 1), b = span(0, 1, 3), c = span(0, 1, 30);
    startOn({a, b, c});
    axisXByCentres();
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"[Eje X]", "Eje Y", "Eje Z", "[Por centros]", "Por huecos"}));
    press("Eje Y");
    activeTool()->onEnter();
    EXPECT_NEAR(doc().find(b)->bounds.min.y, 15, 1e-12);

    // In the sheets only X and Y are offered, and a Z left over from the
    // model reads as X.
    startOn({a, b, c});
    press("Eje Z");
    cancelTool();
    enterSheets();
    const int32_t p = span(0, 2), q = span(3, 5, 40), r = span(20, 22, 7);
    startOn({p, q, r});
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"Eje X", "Eje Y", "[Por centros]", "Por huecos"}));
    activeTool()->onEnter();
    EXPECT_NEAR(lowX(q), 10, 1e-12);
    EXPECT_NEAR(doc().find(q)->bounds.min.y, 40, 1e-12);
    startOn({p, q, r});
    press("Eje X");
    cancelTool();
}

TEST(DistributionMatrices, ThePreviewFollowsTheCursorAsTheRangesEnd) {
    std::vector<std::shared_ptr<const Object>> objects;
    for (double x : {0.0, 10.0, 20.0}) {
        Object o = newCurveObject({{x, 0, 0}, {x + 2, 0, 0}}, false, "Línea", activeDocument().currentLayer);
        o.recompute();
        objects.push_back(std::make_shared<const Object>(std::move(o)));
    }
    // Range 0 to the cursor at 41: centres onto 0, 20.5 and 41.
    const std::vector<Mat4> m = distributionMatrices(objects, {1, 0, 0}, false, true, {0, 5, 0}, {41, -3, 0});
    EXPECT_NEAR(m[0][3], -1, 1e-12);
    EXPECT_NEAR(m[1][3], 20.5 - 11, 1e-12);
    EXPECT_NEAR(m[2][3], 41 - 21, 1e-12);
    EXPECT_NEAR(m[1][7], 0, 1e-12);
}

}  // namespace
