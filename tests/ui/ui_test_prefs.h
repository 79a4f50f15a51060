#pragma once

// The menus' preference state of a test: the log and the preferences file
// sent into a fresh folder, the alias and action tables built from a small
// list of tools, and everything put back when the test ends.

#include "app/settings/startup_preferences.h"
#include "app_test_support.h"
#include "ui/key_chords.h"
#include "ui/tool_aliases.h"
#include "ui/ui_prefs.h"
#include "workspace/shell_services.h"

// Línea, Polilínea, Caja, Caja centro (a variant), Esfera, Superficie plana,
// Superficie por puntos, Estirar, Hélice, Espiral, and one tool without an
// official alias.
inline std::vector<ToolListing> testToolListing() {
    return {{"Línea", 0},          {"Polilínea", 0}, {"Caja", 3},    {"Caja centro", 9},
            {"Esfera", 3},         {"Superficie plana", 2},          {"Superficie por puntos", 2},
            {"Estirar", 4},        {"Hélice", 0},    {"Espiral", 0}, {"Sin alias", 5}};
}

class MenuPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPreferencesPath(dir.file("Fendro.cfg"));
        rebuildAliases("", testToolListing());
    }
    void TearDown() override {
        setPreferencesPath("");
        uiPrefs() = UiPrefs{{}, {}, {}, defaultBars(barNames()), {}};
        aliasTable().clear();
        variantToolNames().clear();
        actionList().clear();
    }
    ScratchDir dir;
    LogToScratch log{dir};
};
