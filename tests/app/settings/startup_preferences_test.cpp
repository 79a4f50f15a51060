/*
 * Checks how start-up turns the text of the preferences file into settings, from the bottom up:
 * finding a key's value, parsing the view layout and the accent, then applying a whole text and
 * reading the file from disk. The parsers are tested alone and must leave their output untouched
 * when they refuse a value. The fixture tests also watch the log, because some bad values are
 * reported while others fall back silently. Theme and accent are process-wide, so the fixture
 * restores them after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/settings/startup_preferences.h"
#include "app_test_support.h"
#include "ui/theme.h"
#include "workspace/shell_settings.h"

namespace {

const char* const kBadLayout = "Fendro.cfg: reparto de vistas no válido; se usa el de fábrica";

TEST(ConfigValue, FindsTheFirstLineOfTheKey) {
    // "tema" appears twice and the first one wins. The carriage return and the blank after
    // "vistas" are cut from the values.
    std::string text = "tema=oscuro\r\nvistas=2,300,700,5,6,0 \r\ntema=claro\nfuente=\tx \n";
    EXPECT_EQ(configValue(text, "tema"), "oscuro");
    EXPECT_EQ(configValue(text, "vistas"), "2,300,700,5,6,0");
    EXPECT_EQ(configValue(text, "fuente"), "\tx");  // tabs stay
    EXPECT_EQ(configValue(text, "Tema"), "");       // case counts
    EXPECT_EQ(configValue(" tema=oscuro\n", "tema"), "");
    EXPECT_EQ(configValue("temas=oscuro\n", "tema"), "");
    EXPECT_EQ(configValue("resalte=1,2,3", "resalte"), "1,2,3");  // last line without a line feed
    EXPECT_EQ(configValue("", "tema"), "");
}

TEST(ViewLayoutValue, ValidAndInvalidValues) {
    ViewLayout layout;
    ASSERT_TRUE(parseViewLayout("2,300,700,5,6,0", layout));
    EXPECT_EQ(layout.paneCount, 2);
    // Splits are stored in thousandths, so 300 reads as 0.3.
    EXPECT_DOUBLE_EQ(layout.splitX, 0.3);
    EXPECT_DOUBLE_EQ(layout.splitY, 0.7);
    EXPECT_EQ(layout.paneKinds, (std::array<int, 3>{5, 6, 0}));
    EXPECT_STREQ(paneKindLabel(5), "Trasera");
    EXPECT_STREQ(paneKindLabel(6), "Izquierda");
    EXPECT_STREQ(paneKindLabel(0), "Superior");

    // Each text breaks one rule: trailing characters, a pane count outside 1 to 4, a split outside
    // its range (100 and 851 are refused), a kind not allowed in its place, a missing number, a
    // wrong separator, or a number too large.
    for (const char* bad : {"4,500,500,0,1,2x", "5,500,500,0,1,2", "0,500,500,0,1,2", "4,100,500,0,1,2",
                            "4,500,851,0,1,2", "4,500,500,3,1,2", "4,500,500,0,1", "4,500,500,0,1,2 ",
                            "4;500;500;0;1;2", "99999999999,500,500,0,1,2",
                            // One sign per number, as "%d" reads them.
                            "4,--500,500,0,1,2", "--9223372036854775808,500,500,0,1,2", "+-4,500,500,0,1,2"}) {
        ViewLayout untouched;
        EXPECT_FALSE(parseViewLayout(bad, untouched)) << bad;
        // A refused value must not leave a half-filled layout, even when its first numbers were
        // good.
        EXPECT_EQ(untouched, ViewLayout{}) << bad;
    }
    // 150 and 850 are accepted as splits, a single plus sign is allowed, and the three kinds may
    // repeat.
    EXPECT_TRUE(parseViewLayout("1, 150,+850,0,0,0", layout));  // blanks before a number are skipped
}

TEST(AccentValue, ThreeIntegersTakenModulo256) {
    Color3 c{1, 2, 3};
    ASSERT_TRUE(parseAccentValue("300,0,0", c));
    // 300 - 256 = 44. Below, -1 wraps round to 255 and 256 to 0.
    EXPECT_EQ(c, (Color3{44, 0, 0}));
    ASSERT_TRUE(parseAccentValue("-1,256,7", c));
    EXPECT_EQ(c, (Color3{255, 0, 7}));
    // One colour goes through all the refused texts, so a single channel written by any of them
    // would show at the end.
    Color3 kept{9, 9, 9};
    EXPECT_FALSE(parseAccentValue("10,20", kept));
    EXPECT_FALSE(parseAccentValue("rojo", kept));
    EXPECT_FALSE(parseAccentValue("--1,2,3", kept));
    EXPECT_FALSE(parseAccentValue("1,2,--9223372036854775808", kept));
    EXPECT_EQ(kept, (Color3{9, 9, 9}));
}

class StartupPreferences : public ::testing::Test {
protected:
    ScratchDir dir;
    LogToScratch log{dir};
    // Taken when the fixture is built, before the test body can change the accent.
    Color3 savedAccent = accentColor();
    void TearDown() override {
        setAccentColor(savedAccent);
        setCyanotypeMode(false, false);
        buildTheme(false);
    }
};

TEST_F(StartupPreferences, ReadsTheKeysThatExist) {
    ShellSettings s;
    applyStartupPreferences("vistas=2,300,700,5,6,0\r\nresalte=300,0,0\r\ngrips=no\r\nmanipulador=si\r\n"
                            "botoneslaterales=abajo\r\n",
                            s);
    EXPECT_EQ(s.viewLayout.paneCount, 2);
    EXPECT_DOUBLE_EQ(s.viewLayout.splitX, 0.3);
    EXPECT_DOUBLE_EQ(s.viewLayout.splitY, 0.7);
    EXPECT_EQ(s.viewLayout.paneKinds, (std::array<int, 3>{5, 6, 0}));
    EXPECT_EQ(accentColor(), (Color3{44, 0, 0}));
    EXPECT_FALSE(s.showGrips);
    EXPECT_TRUE(s.showGizmo);
    EXPECT_FALSE(s.sideButtonsOnTop);
    // The text has no key for line weights, so the default stays on.
    EXPECT_TRUE(s.showLineWeights);
    EXPECT_EQ(log.text(), "");  // nothing to complain about
}

TEST_F(StartupPreferences, EachMalformedLayoutIsLoggedAndTheFactoryOneKept) {
    int n = 0;
    for (const char* bad : {"4,500,500,0,1,2x", "5,500,500,0,1,2", "4,100,500,0,1,2", "4,500,500,3,1,2", "abc"}) {
        // Without a different line in between, the second identical complaint would be dropped and
        // the count below would fall short of 5.
        appendLog("caso " + std::to_string(++n));  // the log skips a repeated line
        ShellSettings s;
        applyStartupPreferences(std::string("vistas=") + bad + "\n", s);
        EXPECT_EQ(s.viewLayout, ViewLayout{}) << bad;
        EXPECT_EQ(lastLogText(), kBadLayout) << bad;
    }
    std::string text = log.text();
    size_t count = 0;
    // Counts how often the complaint occurs in the whole log: one for each of the five bad
    // layouts.
    for (size_t at = text.find(kBadLayout); at != std::string::npos; at = text.find(kBadLayout, at + 1)) ++count;
    EXPECT_EQ(count, 5u);
}

TEST_F(StartupPreferences, ThemeNames) {
    // The same settings pass through several texts, so each theme has to replace what the one
    // before it set.
    ShellSettings s;
    applyStartupPreferences("tema=oscuro\r\n", s);
    EXPECT_EQ(s.themeNumber, kThemeDark);
    EXPECT_TRUE(themeIsDark());

    applyStartupPreferences("tema=\n", s);  // empty: light, silently
    EXPECT_EQ(s.themeNumber, kThemeLight);
    EXPECT_FALSE(themeIsDark());
    EXPECT_EQ(log.text(), "");

    applyStartupPreferences("tema=cianotipo-mono\n", s);
    EXPECT_TRUE(cyanotypeMode());
    EXPECT_TRUE(monochromeMode());

    // An unknown name does not keep the current theme: it goes back to light, leaves the blueprint
    // mode set just above, and is logged.
    applyStartupPreferences("tema=purpura\n", s);
    EXPECT_EQ(s.themeNumber, kThemeLight);
    EXPECT_FALSE(cyanotypeMode());
    EXPECT_EQ(lastLogText(), "Fendro.cfg: tema desconocido; se usa el claro");

    ShellSettings fresh;
    applyStartupPreferences("  tema=oscuro\n", fresh);  // a key behind blanks is no key
    EXPECT_EQ(fresh.themeNumber, kThemeLight);
}

TEST_F(StartupPreferences, AHugeFileIsNotReadAtAll) {
    // The text starts non-empty to show that a failed read clears it.
    std::string path = dir.file("Fendro.cfg"), text = "x";
    EXPECT_FALSE(readPreferencesText(dir.file("no-existe.cfg"), text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(log.text(), "");  // a missing file is no news

    writeWhole(path, "tema=oscuro\r\n");
    ASSERT_TRUE(readPreferencesText(path, text));
    EXPECT_EQ(text, "tema=oscuro\r\n");

    // The theme line comes on top of the full limit, so the file is just over it. Its valid first
    // line is not used either.
    writeWhole(path, "tema=oscuro\n" + std::string(kMaxPreferencesBytes, '#'));
    EXPECT_FALSE(readPreferencesText(path, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(lastLogText(), "Fendro.cfg: archivo demasiado grande; se usan los ajustes de fábrica");
}

TEST_F(StartupPreferences, AnUnusableFontKeepsTheEmbeddedOnes) {
    ShellSettings s;
    applyStartupPreferences("fuente=" + dir.file("no-existe.otf") + "\nfuentenombre=Otra\n", s);
    EXPECT_EQ(s.fontRegularFile, "");
    // The display name is given up along with the font file, so the settings never show "Otra"
    // while the embedded font is in use.
    EXPECT_EQ(s.fontDisplayName, "Inter");
    EXPECT_EQ(log.text(), "");
}

}  // namespace
