/*
 * Checks how typed words lead to a tool: through the built-in alias table, the table that follows
 * the tool registry, and the user's own changes kept in the preferences. Those changes are of two
 * kinds, official aliases taken away and user aliases added, and name lookup takes both into
 * account. Most tests work on the one record that uiPrefs() returns, so the order of calls within
 * a test matters: a later change starts from what the earlier one left.
 */
#include <gtest/gtest.h>

#include "ui_test_prefs.h"

namespace {

using ToolAliases = MenuPrefsTest;

TEST(DefaultAliasTable, HoldsEveryOfficialRow) {
    const std::vector<AliasDef>& table = defaultAliasTable();
    ASSERT_EQ(table.size(), 121u);
    EXPECT_EQ(table.front().name, "Línea");
    EXPECT_EQ(table.back().name, "Caja centro");
    // Each official alias must already be in folded form: a row that folding would alter fails
    // here.
    for (const AliasDef& d : table)
        for (const std::string& a : d.aliases) EXPECT_EQ(foldToBaseCapitals(a, false), a) << d.name;
}

TEST_F(ToolAliases, TheTablesFollowTheRegistry) {
    ASSERT_EQ(aliasTable().size(), testToolListing().size());
    EXPECT_EQ(aliasTable()[0].aliases, (std::vector<std::string>{"L"}));
    EXPECT_TRUE(aliasTable().back().aliases.empty());
    EXPECT_EQ(variantToolNames(), std::vector<std::string>{"Caja centro"});
    // Nineteen fixed actions come first, then one per registered tool in registry order, so index
    // 19 is the first tool, Línea.
    ASSERT_EQ(actionList().size(), 19 + testToolListing().size());
    EXPECT_EQ(actionList()[19].id, "herramienta:Línea");
    EXPECT_NE(log.text().find("Herramienta sin alias oficial: Sin alias"), std::string::npos);
    EXPECT_EQ(log.text().find("Herramienta sin alias oficial: Línea"), std::string::npos);
}

TEST_F(ToolAliases, ResolvingTypedWords) {
    struct Case {
        const char* typed;
        const char* tool;
    } cases[] = {
        {"l", "Línea"},     {"L", "Línea"},         {" L ", "Línea"},      {"linea", "Línea"},
        {"LÍNEA", "Línea"}, {"s", "Estirar"},        {"caja centro", "Caja centro"}, {"hx", "Hélice"},
        {"", ""},           {"-", ""},               {"XYZ", ""},           {"pol", ""},  // Polígono is not registered
    };
    // Case, accents and surrounding blanks make no difference, and a full name works as well as an
    // alias. An unknown word gives an empty name rather than a near match.
    for (const Case& c : cases) EXPECT_EQ(resolveToolName(c.typed), c.tool) << c.typed;
}

TEST_F(ToolAliases, LongerNamesLeaveVariantsOut) {
    // The word must be a proper beginning of a name: "superficie" can still grow into "superficie
    // plana", but the complete name has nothing longer after it.
    EXPECT_TRUE(startsLongerToolName("superficie"));
    EXPECT_FALSE(startsLongerToolName("superficie plana"));
    EXPECT_FALSE(startsLongerToolName("caja"));  // only Caja centro, a variant
    EXPECT_FALSE(startsLongerToolName("  "));
}

TEST_F(ToolAliases, CheckingANewAlias) {
    struct Case {
        const char* alias;
        const char* tool;
        const char* message;
    } cases[] = {
        {"caja", "Esfera", "«CAJA» es el nombre de la herramienta Caja."},
        {"esfera", "Esfera", ""},
        {"1A", "Esfera", "Solo letras y números, y empezando por una letra."},
        {"ABCDEFGHIJKLMNOPQ", "Esfera", "Es demasiado largo: 16 letras como mucho."},
        {"ABCDEFGHIJKLMNOP", "Esfera", ""},
        {" - ", "Esfera", "Escribe el alias."},
        {"lí", "Línea", "«LI» ya es el alias de …"},
        {"pl", "Línea", "«PL» ya es el alias de Polilínea."},
        {"l", "Línea", "«L» ya es un alias de Línea."},
        {"zz", "Nada", "No existe la herramienta «Nada»."},
    };
    // LI has to belong to Caja before the loop, because the "lí" row folds to LI and must find it
    // taken. The other rows don't depend on it.
    uiPrefs().userAliases.push_back({"LI", "Caja"});
    for (const Case& c : cases) {
        std::string expected = c.message;
        if (expected == "«LI» ya es el alias de …") expected = "«LI» ya es el alias de Caja.";
        EXPECT_EQ(checkAlias(c.alias, c.tool, uiPrefs()), expected) << c.alias;
    }
}

TEST_F(ToolAliases, ReplacingAllAliasesOfATool) {
    // An empty list takes away the official alias by recording it as removed; the tool's name
    // still resolves.
    AliasChange r = setToolAliases("Línea", "");
    EXPECT_FALSE(r.isError);
    EXPECT_EQ(r.message, "Línea: sin alias (se puede escribir su nombre).");
    EXPECT_EQ(resolveToolName("l"), "");
    EXPECT_EQ(resolveToolName("linea"), "Línea");
    EXPECT_EQ(aliasesText("Línea"), "");
    EXPECT_EQ(uiPrefs().removedAliases, std::vector<std::string>{"L"});
    // The change is the caller's to save: what it would write holds it.
    EXPECT_TRUE(r.changed);
    EXPECT_NE(writeUiPrefs(uiPrefs(), barNames()).find("alias_quitado=L\n"), std::string::npos);

    // Semicolons, commas and blanks all separate words, and repeats after folding count once: li
    // and LI give a single LI. Naming L again also cancels its earlier removal.
    r = setToolAliases("Línea", "l; li,LI  lin");
    EXPECT_EQ(r.message, "Línea: L, LI, LIN.");
    EXPECT_TRUE(uiPrefs().removedAliases.empty());
    EXPECT_EQ(resolveToolName("lin"), "Línea");
}

TEST_F(ToolAliases, ARefusedWordChangesNothing) {
    setToolAliases("Línea", "L, LI");
    UiPrefs before = uiPrefs();
    // LI alone would be accepted, but PL belongs to another tool, so the whole list is refused.
    // The list also omits L, so a change applied halfway would show up in removedAliases.
    AliasChange r = setToolAliases("Línea", "LI, pl");
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.message, "No se ha cambiado: «PL» ya es el alias de Polilínea.");
    EXPECT_FALSE(r.changed);
    ASSERT_EQ(uiPrefs().userAliases.size(), before.userAliases.size());
    EXPECT_EQ(uiPrefs().userAliases[0].alias, "LI");
    EXPECT_EQ(uiPrefs().removedAliases, before.removedAliases);
    EXPECT_EQ(setToolAliases("Nada", "X").message, "");
}

TEST_F(ToolAliases, AUserAliasWinsOverARemovedOfficialOne) {
    // Polilínea must give up PL first; while it holds it, Línea's request is refused.
    setToolAliases("Polilínea", "");
    AliasChange r = setToolAliases("Línea", "L, PL");
    EXPECT_FALSE(r.isError) << r.message;
    EXPECT_EQ(resolveToolName("pl"), "Línea");
    EXPECT_EQ(aliasesText("Línea"), "L, PL");
    // L is official for Línea, so only PL counts as the user's own.
    EXPECT_EQ(ownAliasesOf("Línea"), std::vector<std::string>{"PL"});
    EXPECT_TRUE(officialAliasesOf("Polilínea").empty());
}

TEST_F(ToolAliases, InvalidLinesAreCountedAndReported) {
    std::string text = "alias=ZZ|Nada\natajo=guardar|Alt+F4\n";
    EXPECT_EQ(rebuildAliases(text, testToolListing()), 2);
    EXPECT_EQ(statusText(), "La configuración tenía datos no válidos (alias, atajos o barras): se han usado los "
                            "oficiales en su lugar.");
    EXPECT_NE(log.text().find("Fendro.cfg: 2 datos de alias, atajos o barras no válidos; se usan los oficiales"),
              std::string::npos);
    // With an Alt shortcut as the only invalid entry, the status explains that case; mixed with
    // another error, as above, it gives the general message.
    EXPECT_EQ(rebuildAliases("atajo=guardar|Alt+S\n", testToolListing()), 1);
    EXPECT_EQ(statusText(), "Los atajos con Alt ya no se usan (en Windows abren el menú o cambian el idioma del "
                            "teclado): vuelve a asignarlos con Ctrl, Ctrl+Mayús o una tecla F en Alias y atajos.");
}

}  // namespace
