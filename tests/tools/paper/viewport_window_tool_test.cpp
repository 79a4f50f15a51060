/*
 * Drives the tool that places a view window on a sheet: two corner clicks raise a dialog, and its
 * answer adds an AnnotViewport object to the active document. The fixture switches space before
 * setting the tool, so the windows are looked for in activeDocument() while the box to be framed
 * goes into modelDocument(). Each creation edits a copy of the dialog's rows and hands it back
 * through dialogAnswer with a button index. The choices outlive the tool that made them, so the
 * order of creations within a test matters.
 */
#include "sheet_tools_fixtures.h"

#include "sheets/viewport_scales.h"
#include "tools/paper/viewport_window_edit.h"
#include "workspace/tool_preview.h"
#include "app/commands/space_switch.h"

namespace {

class ViewportTool : public SheetToolsTest {
protected:
    void SetUp() override {
        SheetToolsTest::SetUp();
        switchSpace(true);
        setActiveTool(newViewportTool());
    }
    // The points come in at height 5 although the tests expect the base point and the frame at z =
    // 0, so the tool has to flatten them.
    void click(double x, double y) { sendPointToTool({x, y, 5}, Plane{}); }
    // The two corners, then "Crear" with the given rows.
    void create(double x0, double y0, double x1, double y1, int view, int scale, int hidden) {
        click(x0, y0);
        click(x1, y1);
        // A failure here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(dialogAnswer);
        std::vector<ViewportDialogRow> rows = dialog.rows;
        rows[0].selected = view;
        rows[1].selected = scale;
        rows[2].selected = hidden;
        // 1 is the position of "Crear" in the buttons, after "Cancelar" at 0.
        dialogAnswer(1, rows);
    }
    std::shared_ptr<const Object> lastWindow() const {
        const Document& d = activeDocument();
        // Searched from the back, so the newest window is found first, and after an undo the one
        // before it.
        for (auto it = d.objects.rbegin(); it != d.objects.rend(); ++it)
            if ((*it)->annot == AnnotViewport) return *it;
        return nullptr;
    }
};

TEST_F(ViewportTool, TwoCornersOpenTheDialogWithTheRememberedChoices) {
    Tool* tool = activeTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->pickMode(), PickMode::Points);
    EXPECT_EQ(tool->prompt(), "Primera esquina de la ventana de vista");
    click(120, 40);
    EXPECT_EQ(tool->prompt(), "Esquina opuesta de la ventana");
    Vec3 base;
    ASSERT_TRUE(tool->basePoint(base));
    EXPECT_EQ(base, (Vec3{120, 40, 0}));
    ToolPreview preview;
    tool->drawPreview({20, 140, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    // The outline starts at the clicked corner and runs along x first, whichever way the pointer
    // lies.
    EXPECT_EQ(preview.polylines[0],
              (std::vector<Vec3>{{120, 40, 0}, {20, 40, 0}, {20, 140, 0}, {120, 140, 0}}));
    EXPECT_EQ(preview.closedFlags[0], 1);
    // The same corner again, or one that differs only in x: ignored.
    click(120, 40);
    click(200, 40);
    EXPECT_FALSE(dialogAnswer);
    EXPECT_FALSE(tool->finished);
    click(20, 140);
    EXPECT_TRUE(tool->finished);
    ASSERT_TRUE(dialogAnswer);
    EXPECT_EQ(dialog.title, "Ventana de vista");
    EXPECT_EQ(dialog.buttons, (std::vector<std::string>{"Cancelar", "Crear"}));
    ASSERT_EQ(dialog.rows.size(), 3u);
    EXPECT_EQ(dialog.rows[0].options,
              (std::vector<std::string>{"Planta", "Planta (corte)", "Alzado", "Alzado posterior", "Perfil derecho",
                                        "Perfil izquierdo", "Axonometría", "Perspectiva"}));
    EXPECT_EQ(dialog.rows[1].options.size(), 15u);
    EXPECT_EQ(dialog.rows[1].options[0], "Ajustar al marco");
    EXPECT_EQ(dialog.rows[1].options[1], "10:1");
    EXPECT_EQ(dialog.rows[2].options, (std::vector<std::string>{"No dibujar", "A trazos"}));
    // Cancelling creates nothing.
    dialogAnswer(0, dialog.rows);
    EXPECT_EQ(lastWindow(), nullptr);
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

// The 100 × 80 frame leaves 90 × 72 for the box: at 1:10 it would be 100 wide, too much, and at
// 1:20 it is 50 × 25. The target is half the box, (500, 250).
TEST_F(ViewportTool, CreateFramesTheModelAtTheFittedScale) {
    modelDocument().add(sheetTestBox());
    // Corners given right to left and top to bottom: the same frame.
    create(120, 282, 20, 202, 0, 0, 1);
    const auto w = lastWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->points[0], (Vec3{20, 202, 0}));
    EXPECT_EQ(w->points[2], (Vec3{120, 282, 0}));
    // 1000 × 500 in 90 × 72 mm: 1:20, centred on the box.
    EXPECT_EQ(w->extras->vp->scale, 0.05);
    EXPECT_EQ(w->extras->vp->target.x, 500);
    EXPECT_EQ(w->extras->vp->target.y, 250);
    EXPECT_TRUE(w->extras->vp->showHidden);
    EXPECT_EQ(statusText(), "Ventana «Planta» a 1:20. Doble clic dentro para trabajar en el modelo desde ella; sus "
                            "propiedades, a la derecha.");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_TRUE(activeDocument().selection.empty());
    // The next dialog opens with these choices.
    setActiveTool(newViewportTool());
    click(200, 100);
    click(300, 180);
    EXPECT_EQ(dialog.rows[2].selected, 1);
    // A listed scale is taken as it is; undo removes the window.
    std::vector<ViewportDialogRow> rows = dialog.rows;
    rows[0].selected = 2;  // "Alzado"
    rows[1].selected = 10; // 1:50
    dialogAnswer(1, rows);
    // The row picked is not the kind stored: row 2 gives kind 1 here, and row 7 gives kind 8 for
    // the perspective.
    EXPECT_EQ(lastWindow()->extras->vp->kind, 1);
    EXPECT_EQ(lastWindow()->extras->vp->scale, 0.02);
    undo();
    EXPECT_EQ(lastWindow()->extras->vp->kind, 0);
}

TEST_F(ViewportTool, AnEmptyModelGetsTheLargestScaleAndASecondMessage) {
    create(20, 20, 120, 100, 0, 0, 0);
    EXPECT_EQ(lastWindow()->extras->vp->scale, 10);
    EXPECT_EQ(statusText(), "Ventana creada. El modelo está vacío: lo que dibujes en el espacio 3D aparecerá dentro.");
}

TEST_F(ViewportTool, APerspectiveKeepsThePaneTargetAndHasNoScaleInItsMessage) {
    modelDocument().add(sheetTestBox());
    // Set before the window is created, since its target is taken from this record.
    viewRecords()[kPerspectiveView].target = {7, 8, 9};
    viewRecords()[kPerspectiveView].distance = 900;
    create(20, 20, 120, 100, 7, 0, 0);
    EXPECT_EQ(lastWindow()->extras->vp->kind, 8);
    EXPECT_EQ(lastWindow()->extras->vp->target, (Vec3{7, 8, 9}));
    // rfind from position 0 matches only at the start, so no scale can stand between the name and
    // the full stop.
    EXPECT_EQ(statusText().rfind("Ventana «Perspectiva». Doble clic", 0), 0u);
    viewRecords()[kPerspectiveView] = View{};
}

TEST_F(ViewportTool, ARememberedScaleBeyondAShorterListFallsBack) {
    // The extra scale makes sixteen options and falls in order of size, so the last one, 0.001,
    // moves from index 14 to 15.
    defaults().customScales = {1.0 / 75};
    create(20, 20, 120, 100, 0, 15, 0);
    EXPECT_EQ(viewportChoices().scale, 15);
    EXPECT_NEAR(lastWindow()->extras->vp->scale, 0.001, 1e-15);
    // Back to fifteen options, the remembered 15 is past the end, and the next dialog opens on row
    // 0, "Ajustar al marco".
    defaults().customScales.clear();
    setActiveTool(newViewportTool());
    click(200, 100);
    click(300, 180);
    EXPECT_EQ(dialog.rows[1].selected, 0);
}

}  // namespace
