/*
 * Runs the axis tool on a sheet with clicks at given points and checks what it leaves in the
 * document. The fixture sets the page scale to 1 and turns the extension switch through the tool's
 * own options, so the expected end points do not depend on how the switch stood before. One test
 * keeps a single tool running through several axes while the switch, the layer's lock and the page
 * scale change; the other looks at the preview before and after the first point.
 */
#include "tools/utilities/axis_line_tool.h"

#include "real_tools_fixtures.h"

namespace {

class AxisLineToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        enterSheets();
        activeDocument().page.scale = 1;
    }
    // Presses the extension switch of the active tool until it reads `on`.
    static void extend(bool on) {
        // The second pass reads the label that the first pass's press left. A switch that already
        // reads right is not pressed at all.
        for (int k = 0; k < 2; ++k) {
            std::vector<ToolOpt> opts;
            activeTool()->options(opts);
            ASSERT_EQ(opts.size(), 1u);
            if (opts[0].label == (on ? "Prolongar ✓" : "Prolongar ✗")) return;
            opts[0].action();
        }
        ADD_FAILURE() << "the switch does not turn";
    }
    static int axisLayers() {
        int n = 0;
        for (const Layer& l : doc().layers) n += l.name == "Ejes";
        return n;
    }
};

TEST_F(AxisLineToolTest, TheFirstAxisMakesTheLayerAndRunsPastBothPoints) {
    activeDocument().layers.push_back(Layer{"ejes"});  // another name
    // Counted with the lower-case layer already in, so the one extra layer expected below shows
    // that the name is matched with its case.
    const size_t layersBefore = doc().layers.size();
    const int32_t current = doc().currentLayer;
    Tool* t = start("Línea de eje");
    extend(true);
    EXPECT_EQ(t->prompt(), "Primer punto del eje (capa «Ejes», trazo y punto)");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Segundo punto del eje");
    point({1e-10, 0, 0});  // the same point: ignored
    EXPECT_EQ(undoSteps(), 0u);
    point({100, 0, 0});
    EXPECT_EQ(statusText(), "Eje dibujado en la capa «Ejes».");
    ASSERT_EQ(doc().layers.size(), layersBefore + 1);
    const Layer& ejes = doc().layers.back();
    EXPECT_EQ(ejes.name, "Ejes");
    EXPECT_EQ(ejes.color.r, 170);
    EXPECT_EQ(ejes.color.g, 40);
    EXPECT_EQ(ejes.color.b, 40);
    EXPECT_DOUBLE_EQ(ejes.lineWeight, 0.18);
    EXPECT_EQ(ejes.lineType, 2);
    EXPECT_TRUE(ejes.visible);
    EXPECT_FALSE(ejes.locked);
    EXPECT_FALSE(ejes.construction);
    EXPECT_EQ(doc().currentLayer, current);
    const Object& axis = *lastObject();
    EXPECT_EQ(axis.name, "Eje");
    // An object's layer is an index, and the new layer was appended, so its index is the old
    // count.
    EXPECT_EQ(axis.layer, int32_t(layersBefore));
    EXPECT_FALSE(axis.hasColor);
    EXPECT_LT(axis.lineType, 0);
    EXPECT_LT(axis.lineWeight, 0);
    ASSERT_EQ(axis.points.size(), 2u);
    expectNear(axis.points[0], {-4, 0, 0});
    expectNear(axis.points[1], {104, 0, 0});
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(t->finished);

    // The next axis starts afresh and reuses the layer, even locked; without
    // the extension it ends at the clicked points. At 1:2 the 4 paper mm are
    // 8 of the model.
    activeDocument().layers.back().locked = true;
    extend(false);
    point({0, 10, 0});
    point({0, 60, 0});
    expectNear(lastObject()->points[0], {0, 10, 0});
    expectNear(lastObject()->points[1], {0, 60, 0});
    extend(true);
    activeDocument().page.scale = 0.5;
    point({0, 0, 0});
    point({0, 0, 0});
    // From the origin this is a length of 5 along (0.6, 0.8); 8 past each end is (4.8, 6.4), which
    // gives (-4.8, -6.4) and (7.8, 10.4).
    point({3, 4, 0});
    expectNear(lastObject()->points[0], {-4.8, -6.4, 0});
    expectNear(lastObject()->points[1], {7.8, 10.4, 0});
    EXPECT_EQ(axisLayers(), 1);
    EXPECT_EQ(lastObject()->layer, int32_t(layersBefore));
    t->onEnter();
    EXPECT_TRUE(t->finished);
}

TEST_F(AxisLineToolTest, ThePreviewIsTheLineAClickWouldMake) {
    Tool* t = start("Línea de eje");
    extend(true);
    ToolPreview preview;
    t->drawPreview({50, 0, 0}, Plane{}, preview);
    EXPECT_TRUE(preview.polylines.empty());
    point({0, 0, 0});
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    t->drawPreview({50, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    ASSERT_EQ(preview.polylines[0].size(), 2u);
    expectNear(preview.polylines[0][0], {-4, 0, 0});
    expectNear(preview.polylines[0][1], {54, 0, 0});
    EXPECT_EQ(preview.closedFlags[0], 0);
}

}  // namespace
