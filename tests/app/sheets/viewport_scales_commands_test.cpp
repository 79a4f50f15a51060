/*
 * Drives the scale commands of a sheet window against the fixture's single window, reading its
 * stored record and the undo stack after each call. Window edits are checked by id and by how many
 * undo steps they leave. The list of own scales lives in the defaults instead, so those tests look
 * at the list, the saved file and the menu built from it.
 */
#include "sheet_tools_fixtures.h"

#include "sheets/viewport_window_data.h"
#include "app/sheets/viewport_scales_commands.h"
#include "tools/paper/viewport_window_edit.h"

namespace {

using ViewportScalesCommands = SheetWithViewportTest;

TEST_F(ViewportScalesCommands, FittingTakesTheLargestScaleThatFitsAndCentres) {
    fitVpScale(windowId);
    EXPECT_EQ(record().scale, 0.05);
    EXPECT_EQ(record().target, (Vec3{500, 250, 150}));
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    // A window that is gone: nothing, no undo step.
    fitVpScale(windowId + 100);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(ViewportScalesCommands, ATypedScaleIsOneUndoStepAndABadOneIsRefused) {
    askWindowScale(windowId);
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->prompt(), "Escala de la ventana (p. ej. 1:75 o 2:1) y pulsa Intro");
    EXPECT_TRUE(applyWindowScaleText(windowId, "1:75"));
    EXPECT_DOUBLE_EQ(record().scale, 1.0 / 75);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    // A zero divisor is refused before an undo step is pushed, so the single undo below takes back
    // the 1:75 and lands on the fixture's 1:50.
    EXPECT_FALSE(applyWindowScaleText(windowId, "1:0"));
    EXPECT_EQ(statusText(), "No entiendo «1:0». Escribe la escala como 1:75 o 2:1.");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    undo();
    EXPECT_EQ(record().scale, 0.02);
}

TEST_F(ViewportScalesCommands, OwnScalesAreAddedAndRemovedWithTheFile) {
    EXPECT_TRUE(addCustomScale("1:75"));
    EXPECT_EQ(statusText(), "Escala 1:75 añadida: ya sale en la lista de escalas de las ventanas.");
    EXPECT_TRUE(addCustomScale("1:75"));
    EXPECT_EQ(defaults().customScales.size(), 2u);
    // 1/75 is written with 12 significant digits, once per entry, as equal scales are not merged.
    EXPECT_NE(readWhole(dir.file("predeterminados.cfg")).find("escalas=0.0133333333333 0.0133333333333\n"),
              std::string::npos);
    EXPECT_FALSE(addCustomScale("abc"));
    EXPECT_EQ(statusText(), "No entiendo «abc». Escribe la escala como 1:75 o 3:1.");
    std::vector<MenuItem> items = customScalesItems();
    // Two removal rows, a separator and the add row make 4. Removal goes by value, so running the
    // first row empties the list and leaves only the add row.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].label, "Quitar 1:75");
    EXPECT_TRUE(items[2].separator);
    EXPECT_EQ(items[3].label, "Añadir escala…");
    items[0].action();
    EXPECT_TRUE(defaults().customScales.empty());
    EXPECT_EQ(statusText(), "Escala 1:75 quitada de la lista.");
    ASSERT_EQ(customScalesItems().size(), 1u);
    customScalesMenu();
    EXPECT_EQ(popup.size(), 1u);
    EXPECT_EQ(popupX, 250);
    EXPECT_EQ(popupY, 28);
}

TEST_F(ViewportScalesCommands, AFullListOfOwnScalesRefusesOneMore) {
    // Filled directly, without the command, so no file exists yet and the check below shows that a
    // refusal saves nothing.
    defaults().customScales.assign(200, 0.5);
    EXPECT_FALSE(addCustomScale("1:75"));
    EXPECT_EQ(defaults().customScales.size(), 200u);
    EXPECT_EQ(statusText().find("Ya hay 200 escalas propias"), 0u) << statusText();
    EXPECT_EQ(statusText().find("añadida"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("predeterminados.cfg")));
    // 199 entries is the last size that still accepts one more.
    defaults().customScales.resize(199);
    EXPECT_TRUE(addCustomScale("1:75"));
    EXPECT_EQ(defaults().customScales.size(), 200u);
}

}  // namespace
