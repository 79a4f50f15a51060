/*
 * Runs the entries of the defaults menu by calling their actions directly, with no window. An
 * action either changes defaults() at once or fills popup with a list whose items are then run the
 * same way. Changes are checked in memory and in predeterminados.cfg in the test's folder. The
 * last test goes the other way, from a file written by hand to the layers and page of the
 * documents.
 */
#include "sheet_tools_fixtures.h"

#include "app/sheets/sheet_templates.h"

namespace {

using DefaultsMenu = SheetToolsTest;

// The pointer leads into the list passed in, so it holds only until that list is refilled. An
// absent label gives null, which callers dereference unchecked: labels must match to the letter,
// "…" included.
const MenuItem* find(const std::vector<MenuItem>& items, const std::string& label) {
    for (const MenuItem& i : items)
        if (i.label == label) return &i;
    return nullptr;
}

TEST_F(DefaultsMenu, TheMenuListsItsItemsWithTheSaveFormTicked) {
    setTemplateDirForTests(dir.file("plantillas/"));
    std::vector<MenuItem> items = prefsMenu();
    // The checks go by position, so an added or moved entry shifts them: separators at 3 and 9,
    // the two save forms at 10 and 11.
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[0].label, "Nueva plantilla de lámina…");
    EXPECT_TRUE(items[0].enabled);
    EXPECT_FALSE(items[1].enabled);  // no template to edit
    EXPECT_TRUE(items[3].separator);
    EXPECT_TRUE(items[9].separator);
    EXPECT_TRUE(items[10].ticked);
    EXPECT_FALSE(items[11].ticked);
    items[11].action();
    EXPECT_EQ(defaults().saveSingleFile, 1);
    EXPECT_EQ(statusText(), "Guardar crea un solo archivo .fendro. «Guardar como archivos múltiples» sigue en Archivo.");
    // The newline on each side makes the match a whole line, not part of a longer key or value.
    EXPECT_NE(readWhole(dir.file("predeterminados.cfg")).find("\nguardar=fendro\n"), std::string::npos);
    // The next start keeps the choice.
    defaults() = Defaults{};
    // The defaults were reset just above, so the 1 can only come from the file.
    ASSERT_TRUE(readDefaults());
    EXPECT_EQ(defaults().saveSingleFile, 1);
    // The folder is read again each time the menu opens: a template
    // written since can be edited and deleted.
    SheetTemplate marco;
    marco.name = "Marco";
    marco.width = 420;
    marco.height = 297;
    std::string message;
    ASSERT_TRUE(writeTemplateToFolder(marco, "", message)) << message;
    items = prefsMenu();
    EXPECT_TRUE(items[1].enabled);
    EXPECT_TRUE(items[2].enabled);
    // While a template is designed the template items are disabled.
    templateDesignState().active = true;
    items = prefsMenu();
    EXPECT_FALSE(items[0].enabled);
    EXPECT_FALSE(items[2].enabled);
    setTemplateDirForTests("");
    loadTemplates();
}

TEST_F(DefaultsMenu, PopupsChangeTheDefaultsSilently) {
    const std::vector<MenuItem> menu = prefsMenu();
    find(menu, "Capas nuevas: grosor y tipo de línea…")->action();
    // Seven weights (0 to 6), a separator at 7, then four line types from 8.
    ASSERT_EQ(popup.size(), 12u);
    EXPECT_EQ(popup[2].label, "0.25 mm");
    EXPECT_TRUE(popup[2].ticked);
    EXPECT_TRUE(popup[7].separator);
    EXPECT_TRUE(popup[8].ticked);  // "Continua"
    popup[4].action();             // 0.5 mm
    // Picked from the same list as the weight: running one item must leave the others usable.
    find(popup, "Trazos")->action();
    EXPECT_EQ(defaults().layerWeight, 0.5);
    EXPECT_EQ(defaults().layerLineType, 1);
    EXPECT_EQ(statusText(), "");
    find(menu, "Altura de texto de las láminas nuevas…")->action();
    ASSERT_EQ(popup.size(), 5u);
    EXPECT_EQ(popup[0].label, "1.8 mm");
    EXPECT_TRUE(popup[2].ticked);
    popup[4].action();
    EXPECT_EQ(defaults().textHeight, 7);
    find(menu, "Rótulos de las ventanas nuevas…")->action();
    find(popup, "Norte (en las plantas)")->action();
    EXPECT_FALSE(defaults().showNorth);
    find(menu, "Escala gráfica de las ventanas nuevas…")->action();
    find(popup, "Regla doble")->action();
    EXPECT_EQ(defaults().scaleBarStyle, 2);
    // A weight read from the file that is not listed ticks nothing.
    defaults().layerWeight = 0.3;
    // Only weights have "mm" in their label; a line type may still be ticked.
    for (const MenuItem& i : layerStyleItems())
        if (i.label.find("mm") != std::string::npos) {
            EXPECT_FALSE(i.ticked) << i.label;
        }
    // Every change went to the file.
    Defaults back;
    // Parsed into a fresh Defaults, so values still in memory cannot hide a missing write.
    parseDefaultsText(readWhole(dir.file("predeterminados.cfg")), back);
    EXPECT_EQ(back.textHeight, 7);
    EXPECT_FALSE(back.showNorth);
    EXPECT_EQ(back.scaleBarStyle, 2);
}

TEST_F(DefaultsMenu, NewDocumentsTakeTheDefaults) {
    // The second texto is not finite: it must be ignored and leave the earlier 5 standing.
    writeWhole(dir.file("predeterminados.cfg"), "grosor_capa=0.7\ntrazo_capa=3\ntexto=5\ntexto=inf\n");
    loadTemplatesAndDefaults();
    EXPECT_EQ(activeDocument().layers[0].lineWeight, 0.7);
    EXPECT_EQ(activeDocument().layers[0].lineType, 3);
    EXPECT_EQ(storedSpace().document.page.textHeight, 5);
    EXPECT_EQ(storedSpace().document.layers[0].lineWeight, 0.7);
}

}  // namespace
