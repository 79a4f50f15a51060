/*
 * Checks that preferences survive the trip between the program's settings and the text of the
 * preferences file. Those settings are process-wide, so the fixture puts them back before and
 * after each test and points saving at a file in a scratch folder. Most tests change the settings
 * directly, through commands or by reading text, then compare the whole text, composed in memory
 * or read from disk after a save, so key order and left-out defaults count too. The last test
 * works without the fixture and drives the reader and writer of the update settings alone.
 */
#include <gtest/gtest.h>

#include "app/settings/preferences_file.h"
#include "app/settings/startup_preferences.h"
#include "app_test_support.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_prefs.h"
#include "update/update_settings.h"
#include "workspace/shell_services.h"

namespace {

// Every preference back to its default, the file in a fresh folder.
class PreferencesFile : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        setPreferencesPath(path);
    }
    // Runs while dir still exists, since members are destroyed only after TearDown; later tests
    // inherit neither the settings nor the path.
    void TearDown() override {
        reset();
        setPreferencesPath("");
    }
    static void reset() {
        shellSettings() = ShellSettings{};
        updateSettings() = UpdateSettings{};
        // The toolbars start from the default arrangement, not an empty list; with it the text
        // holds no toolbar lines.
        uiPrefs() = UiPrefs{{}, {}, {}, defaultBars(barNames()), {}};
        setCyanotypeMode(false, false);
        // The default accent, which the tests expect back as "resalte=226,88,14".
        setAccentColor(Color3{226, 88, 14});
        buildTheme(false);
        aliasTable().clear();
        actionList().clear();
    }
    // Both reading passes of start-up over the text.
    static void readBack(const std::string& text) {
        // Keys absent from the text must show their defaults, not what an earlier readBack in the
        // same test left behind.
        reset();
        applyStartupPreferences(text, shellSettings());
        // These two names are the ones the alias and tool shortcut lines of the round-trip test
        // refer to.
        rebuildAliases(text, {{"Línea", 0}, {"Caja", 3}});
    }
    std::string current() const {
        return preferencesText(shellSettings(), accentColor(), updateSettings(), uiPrefs());
    }
    // Declared first because log and path are both initialised from it; it is also destroyed last.
    ScratchDir dir;
    LogToScratch log{dir};
    std::string path = dir.file("Fendro.cfg");
};

// Theme and accent are written even at their defaults; the other keys appear only once they
// differ.
TEST_F(PreferencesFile, DefaultsWriteOnlyThemeAndAccent) {
    EXPECT_EQ(current(), "tema=claro\nresalte=226,88,14\n");
    ASSERT_TRUE(saveConfig());
    EXPECT_EQ(readWhole(path), "tema=claro\nresalte=226,88,14\n");
}

// The reader accepts the spelled-out name and maps it to theme 3, but the writer has a single
// short form for that number.
TEST_F(PreferencesFile, TheNamedThemeIsWrittenInItsOwnForm) {
    applyStartupPreferences("tema=Cianotipo monocromo\n", shellSettings());
    EXPECT_EQ(shellSettings().themeNumber, 3);
    ASSERT_TRUE(saveConfig());
    EXPECT_EQ(readWhole(path), "tema=cianotipo-mono\nresalte=226,88,14\n");
}

TEST_F(PreferencesFile, EveryKeyInItsOrder) {
    ShellSettings& s = shellSettings();
    s.themeNumber = 1;
    s.fontRegularFile = "/fuentes/Serif.ttf";
    s.fontDisplayName = "Serif";
    s.systemGlyphs = false;
    s.showGizmo = s.sideButtonsOnTop = s.showLineWeights = s.showTransparency = s.showGrips = false;
    // Splits are written in thousandths, rounded: 0.3125 gives 312.5 and so 313, while 0.7 gives
    // 700.
    s.viewLayout = ViewLayout{2, 0.3125, 0.7, {5, 6, 0}};
    updateSettings() = UpdateSettings{true, "0.9", 1700000000};
    // One action can hold several chords, joined by ";" in the file; key 291 without modifiers is
    // written as F2.
    uiPrefs().shortcutOverrides.push_back({"guardar", {makeChord(291, 0), makeChord('S', kModCtrl | kModShift)}});
    uiPrefs().backgrounds.custom3d = true;
    uiPrefs().backgrounds.color3d = Color3{40, 44, 52};
    setAccentColor(Color3{1, 2, 3});
    const std::string expected =
        "tema=oscuro\nresalte=1,2,3\nfuente=/fuentes/Serif.ttf\nnegrita=\nfuentenombre=Serif\nletras=suaves\n"
        "manipulador=no\nbotoneslaterales=abajo\ngrosores=no\ntransparencias=no\ngrips=no\n"
        "actualizaciones=si\nactualizacion_descartada=0.9\nactualizacion_comprobada=1700000000\n"
        "vistas=2,313,700,5,6,0\natajo=guardar|F2;Ctrl+Mayús+S\nfondo3d=40,44,52\n";
    EXPECT_EQ(current(), expected);
}

TEST_F(PreferencesFile, WrittenAndReadBackTheSame) {
    // The lines already stand in the writer's order and each value differs from its default or is
    // always written, so reading and writing must give back the same bytes.
    const std::string text =
        "tema=cianotipo\nresalte=10,20,30\nmanipulador=no\ngrips=no\nactualizaciones=si\n"
        "vistas=3,250,600,6,1,2\nalias_quitado=CA\nalias=LI|Línea\natajo=herramienta:Caja|F2\n"
        "fondo2d=250,250,240\n";
    readBack(text);
    EXPECT_EQ(current(), text);
    EXPECT_EQ(log.text().find("no válidos"), std::string::npos) << log.text();
}

TEST_F(PreferencesFile, TheDefaultLayoutIsReadButNotWritten) {
    // Four panes split at the halves with kinds 0, 1, 2 equal a fresh ViewLayout, so no "vistas"
    // line comes back.
    readBack("vistas=4,500,500,0,1,2\n");
    EXPECT_EQ(current(), "tema=claro\nresalte=226,88,14\n");
    readBack("resalte=300,0,0\n");
    EXPECT_EQ(current(), "tema=claro\nresalte=44,0,0\n");
}

TEST_F(PreferencesFile, AFontPathWithALineBreakNeverSplitsALine) {
    ShellSettings& s = shellSettings();
    // A break in either path drops the whole font group: with a good regular path and a bad bold
    // one, the text is still just theme and accent.
    for (const char* bad : {"/fuentes/a\nmanipulador=no.ttf", "/fuentes/a\r.ttf"}) {
        s.fontRegularFile = bad;
        std::string text = current();
        EXPECT_EQ(text, "tema=claro\nresalte=226,88,14\n");
        s.fontRegularFile = "/fuentes/bien.ttf";
        s.fontBoldFile = bad;
        EXPECT_EQ(current(), text);
        s.fontBoldFile.clear();
    }
    s.fontRegularFile = "/fuentes/bien.ttf";
    // The display name is only a label, so its line break becomes a blank and the font lines stay.
    s.fontDisplayName = "Dos\nlíneas";
    EXPECT_EQ(current(), "tema=claro\nresalte=226,88,14\nfuente=/fuentes/bien.ttf\nnegrita=\nfuentenombre=Dos líneas\n");
}

TEST_F(PreferencesFile, AFailedWriteKeepsTheOldFile) {
    writeWhole(path, "tema=oscuro\n");
    // The folder "falta" was never created, so the write cannot succeed and saveConfig must report
    // it.
    setPreferencesPath(dir.file("falta/Fendro.cfg"));
    EXPECT_FALSE(saveConfig());
    EXPECT_EQ(readWhole(path), "tema=oscuro\n");
}

TEST_F(PreferencesFile, SettingsCommandsSaveAtOnce) {
    toggleGizmo();
    EXPECT_FALSE(shellSettings().showGizmo);
    EXPECT_NE(readWhole(path).find("manipulador=no\n"), std::string::npos);
    // The second toggle brings the gizmo back to its default, which is why "manipulador" is
    // missing from the text compared below.
    toggleGizmo();
    toggleGrips();
    toggleLineWeights();
    toggleLayerTransparency();
    toggleSideButtons();
    EXPECT_EQ(readWhole(path),
              "tema=claro\nresalte=226,88,14\nbotoneslaterales=abajo\ngrosores=no\ntransparencias=no\ngrips=no\n");
    // Update notices are off by default, so the first toggle turns them on and writes the key.
    toggleUpdateNotices();
    EXPECT_TRUE(updateSettings().autoUpdateAllowed);
    EXPECT_NE(readWhole(path).find("actualizaciones=si\n"), std::string::npos);
    EXPECT_EQ(statusText(), "Avisos de versión nueva activados: se comprobará al abrir Fendro o al volver a él (como "
                            "mucho una vez cada 24 horas).");
    toggleUpdateNotices();
    EXPECT_EQ(statusText(), "Avisos de versión nueva desactivados: Fendro no se conectará a internet.");
}

TEST_F(PreferencesFile, ResettingAliasesAndShortcuts) {
    uiPrefs().userAliases.push_back({"LI", "Línea"});
    uiPrefs().removedAliases.push_back("L");
    // An override without chords is still an entry in the list, and the reset has to remove it as
    // well.
    uiPrefs().shortcutOverrides.push_back({"guardar", {}});
    resetAliasesAndShortcuts(0);  // "Cancelar"
    EXPECT_EQ(uiPrefs().userAliases.size(), 1u);
    // Button 1 confirms: the three lists are emptied and the file is saved at once, without a
    // separate saveConfig.
    resetAliasesAndShortcuts(1);
    EXPECT_TRUE(uiPrefs().userAliases.empty() && uiPrefs().removedAliases.empty() &&
                uiPrefs().shortcutOverrides.empty());
    EXPECT_EQ(statusText(), "Alias y atajos oficiales restablecidos.");
    EXPECT_EQ(readWhole(path), "tema=claro\nresalte=226,88,14\n");
}

TEST(UpdateSettingsLines, ReadWithTheirChecks) {
    struct Case {
        const char* text;
        bool allowed;
        const char* dismissed;
        std::int64_t checked;
    } cases[] = {
        {"actualizaciones=si\nactualizacion_descartada=1.2.3\nactualizacion_comprobada=1000\n", true, "1.2.3", 1000},
        {"actualizaciones=Si\n", false, "", 0},
        {"actualizacion_descartada=1.2.x\n", false, "", 0},
        {"actualizacion_descartada=1..2\n", false, "", 0},
        {"actualizacion_comprobada=2001\n", false, "", 0},  // after now
        {"actualizacion_comprobada=0\n", false, "", 0},
        {"actualizacion_comprobada=0000000000001\n", false, "", 0},  // 13 digits
        {"actualizacion_comprobada=-5\n", false, "", 0},
    };
    for (const Case& c : cases) {
        // Starts from values that differ from the defaults, so a refused or missing line has to
        // show as a reset field and not as one left alone.
        UpdateSettings u{true, "9", 7};
        // 2000 plays the current time: a last check at 1000 is accepted, one at 2001 is not.
        loadUpdateSettings(c.text, 2000, u);
        EXPECT_EQ(u.autoUpdateAllowed, c.allowed) << c.text;
        EXPECT_EQ(u.dismissedVersion, c.dismissed) << c.text;
        EXPECT_EQ(u.lastCheckTime, c.checked) << c.text;
    }
    std::string out;
    // Written as it stands, this version would add a second line that turns notices on. The other
    // two fields are at their defaults and write nothing, so the output must be empty.
    saveUpdateSettings(UpdateSettings{false, "1.0\nactualizaciones=si", 0}, out);
    EXPECT_EQ(out, "");  // a version that is no version never becomes lines
}

}  // namespace
