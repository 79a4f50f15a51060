// The right panel drawn on the recording back end in a 1280 × 760 window:
// the tabs and sections it shows, clicks on its header and rows, and the
// properties it gives a selection.

#include <gtest/gtest.h>

#include "app/dialogs/popup_menu.h"
#include "app/panel/panel_layers.h"
#include "app/panel/right_panel.h"
#include "app/panel/right_panel_layout.h"
#include "bars_fixtures.h"

namespace {

class RightPanelDraw : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        rightPanelState() = RightPanelState{};
        abandonLayerRename();
        closePopup();
    }
    void TearDown() override {
        closePopup();
        abandonLayerRename();
        BarsTest::TearDown();
    }
    // One frame of the panel with the mouse at (x, y).
    void draw(float x = 0, float y = 0, bool press = false) {
        frame(x, y, press);
        rec->clearCalls();
        drawRightPanel();
    }
    // The first layer row's top: below the tab strip.
    float firstRowTop() const { return currentPanelFrame().contentTop + 10 + 32; }
};

TEST_F(RightPanelDraw, TheTabsTheLayerListAndAnEmptySelectionShow) {
    draw();
    for (const char* text : {"Capas", "Fendros", "Medidas", "Capa 01", "Propiedades", "Sin selecci\u00f3n",
                             "0 fendros en el modelo"})
        EXPECT_TRUE(drew(text)) << text;
    const PanelFrame f = currentPanelFrame();
    EXPECT_EQ(f.x0, 1280 - 250);
}

TEST_F(RightPanelDraw, TheHeaderButtonAddsALayerAndARowClickMakesItCurrent) {
    const PanelFrame f = currentPanelFrame();
    const float by = f.contentTop + 10 + 13;
    draw(f.x0 + f.width - 66 + 13, by, true);
    ASSERT_EQ(activeDocument().layers.size(), 2u);
    EXPECT_EQ(activeDocument().currentLayer, 1);
    draw();
    EXPECT_TRUE(drew("Capa 02"));

    // A click on the first row's name makes it current, without an undo step.
    const size_t steps = activeSpace().undoStack.size();
    draw(f.x0 + 80, firstRowTop() + 14, true);
    EXPECT_EQ(activeDocument().currentLayer, 0);
    EXPECT_EQ(activeSpace().undoStack.size(), steps);

    // The eye of the second row hides that layer (one undo step).
    const LayerRowBoxes r = layerRowBoxes(f, firstRowTop() + 28);
    draw(r.eye.x + 5, r.eye.y + 5, true);
    EXPECT_FALSE(activeDocument().layers[1].visible);
    EXPECT_EQ(activeSpace().undoStack.size(), steps + 1);
}

TEST_F(RightPanelDraw, ADoubleClickRenamesAndAPressLeftOfThePanelCommits) {
    const PanelFrame f = currentPanelFrame();
    frame(f.x0 + 80, firstRowTop() + 14, true);
    frameInput().doubleClick = true;
    drawRightPanel();
    ASSERT_EQ(layerRename().layer, 0);
    layerRenameKeys({}, {'P', 'B'});
    frame(200, 300, true);
    rightPanelPressOutside();
    EXPECT_EQ(activeDocument().layers[0].name, "PB");
    EXPECT_EQ(layerRename().layer, -1);
}

TEST_F(RightPanelDraw, TwoObjectsOnTwoLayersShowVariousLayersAndTheirSize) {
    Document& doc = activeDocument();
    doc.layers.push_back(Layer{"B"});
    Object a = testCurve();
    Object b = testCurve();
    b.layer = 1;
    b.points = {{0, 0, 0}, {0, 20, 0}};
    doc.selection = {doc.add(a)->id, doc.add(b)->id};
    draw();
    EXPECT_TRUE(drew("2 fendros"));
    EXPECT_TRUE(drew("(varias)"));
    EXPECT_TRUE(drew("X  10 mm"));
    EXPECT_TRUE(drew("Y  20 mm"));
}

TEST_F(RightPanelDraw, OneLineShowsItsLengthInANumberField) {
    Document& doc = activeDocument();
    Object a = testCurve();
    a.name = "L\u00ednea";
    doc.selection = {doc.add(a)->id};
    draw();
    EXPECT_TRUE(drew("L\u00ednea \u00b7 abierta"));
    EXPECT_TRUE(drew("Longitud"));
    EXPECT_TRUE(drew("Por capa (0.25 mm)"));
}

TEST_F(RightPanelDraw, TheOtherTabsShowTheirLists) {
    rightPanelState().tab = 1;
    draw();
    EXPECT_TRUE(drew("El documento est\u00e1 vac\u00edo."));
    rightPanelState().tab = 2;
    activeDocument().measures.push_back({"ancho", 40});
    draw();
    EXPECT_TRUE(drew("ancho"));
}

TEST_F(RightPanelDraw, ACollapsedPanelDrawsNothing) {
    viewSelection().rightPanelCollapsed = true;
    draw();
    EXPECT_FALSE(drew("Capas"));
}

}  // namespace
