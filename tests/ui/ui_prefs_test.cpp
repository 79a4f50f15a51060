/*
 * Tests the preferences text in both directions, reading it into a UiPrefs record with a count of
 * invalid data and writing the record back, along with the toolbar arrangement and the small text
 * helpers. Invalid data is dropped and counted while the rest of the text still takes effect.
 * Writing leaves out whatever equals the defaults, so an untouched record gives an empty text.
 * Toolbars are referred to by their index in the table of names, and each one holds its side and
 * its place there.
 */
#include <gtest/gtest.h>

#include "ui_test_prefs.h"

namespace {

class UiPrefsReading : public MenuPrefsTest {
protected:
    // Reads the text into a fresh record; returns the invalid count.
    int read(const std::string& text) { return readUiPrefs(text, prefs, actionList(), barNames(), alt); }
    // Used again by each read within a test; a read must replace what the previous one left, or
    // the rows of a table would affect each other.
    UiPrefs prefs;
    // Starts at a value that no count can have, so a test can see that the read sets it.
    int alt = -1;
};

TEST_F(UiPrefsReading, AnEmptyFileGivesTheDefaults) {
    EXPECT_EQ(read(""), 0);
    EXPECT_EQ(alt, 0);
    EXPECT_EQ(prefs.bars.size(), 9u);
    EXPECT_TRUE(prefs.shortcutOverrides.empty());
    EXPECT_EQ(writeUiPrefs(prefs, barNames()), "");
}

TEST_F(UiPrefsReading, CountsOfInvalidData) {
    struct Case {
        std::string text;
        int invalid;
    } cases[] = {
        {"alias=LI|Línea\n", 0},
        {"alias=LI|Línea|x\n", 1},
        {"alias=PL|Línea\n", 1},
        {"alias=LI|Línea\nalias=li|Caja\n", 1},
        {"alias_quitado=l\n", 0},
        {"alias_quitado=L\nalias_quitado=L\n", 1},
        {"alias_quitado=ZZ\n", 1},
        {"alias=Q|Línea\nalias_quitado=Q\n", 1},
        {"atajo=guardar|F2\n", 0},
        {"atajo=guardar|\n", 0},
        {"atajo=nada|F2\n", 1},
        {"atajo=guardar\n", 1},
        {"atajo=guardar|F2\natajo=guardar|F3\n", 1},
        {"atajo=guardar|F2;F3;F4\n", 1},
        {"atajo=guardar|F2;Cmd+S\n", 1},
        {"atajo=guardar|Ctrl+N\n", 1},  // held by "nuevo", earlier in the list
        {"barra=Medir\n", 5 + 8},        // five pieces missing, eight bars not named
        {"barra=Medir|abajo|0|grande|si|-\nbarra=Medir|abajo|0|grande|si|-\n", 1 + 8},
        {"barra=Nada|abajo|0|grande|si|-\n", 1},
        {"barra=Medir|abajo|-1|grande|si|-\n", 1 + 8},
        {"fondo3d=auto\nfondo2d=\n", 0},
        {"fondo3d=40,44,52x\n", 1},
        {"fondo3d=40,44,52   \n", 0},
        {"fondo2d=256,0,0\n", 1},
        {"tema=oscuro\nsin igual\n", 0},
        {"alias=" + std::string(5000, 'A') + "|Línea\n", 0},
    };
    // Unknown keys, lines without an equals sign and the 5000-letter alias line are skipped
    // without being counted. Unnamed bars count only once a known bar has been named: a line for
    // Medir adds 8, while one for the unknown Nada adds just itself.
    for (const Case& c : cases) EXPECT_EQ(read(c.text), c.invalid) << c.text;
}

TEST_F(UiPrefsReading, KeptLinesInEffect) {
    EXPECT_EQ(read("  alias=li|Línea\r\nalias_quitado=PL\natajo=herramienta:Caja|f2\natajo=abrir|\n"
                   "fondo3d= 40, 44,52\nfondo2d=1,2,3\n"),
              0);
    ASSERT_EQ(prefs.userAliases.size(), 1u);
    EXPECT_EQ(prefs.userAliases[0].alias, "LI");
    EXPECT_EQ(prefs.removedAliases, std::vector<std::string>{"PL"});
    // Key code 291 with no modifiers is F2, typed in small letters in the file.
    EXPECT_EQ(actionChords("herramienta:Caja", actionList(), prefs.shortcutOverrides),
              std::vector<KeyChord>{makeChord(291, 0)});
    // An empty chord list is a valid override: it leaves the action without a shortcut instead of
    // giving back the default.
    EXPECT_TRUE(actionChords("abrir", actionList(), prefs.shortcutOverrides).empty());
    EXPECT_TRUE(prefs.backgrounds.custom3d);
    EXPECT_EQ(prefs.backgrounds.color3d, (Color3{40, 44, 52}));
    EXPECT_EQ(prefs.backgrounds.colorSheets, (Color3{1, 2, 3}));
    // The text comes back in a normal form: li is now LI, f2 is F2, the stray blanks are gone, and
    // removed aliases come before added ones whatever their order in the file.
    EXPECT_EQ(writeUiPrefs(prefs, barNames()),
              // Shortcuts come back in the order of the action list.
              "alias_quitado=PL\nalias=LI|Línea\natajo=abrir|\natajo=herramienta:Caja|F2\n"
              "fondo3d=40,44,52\nfondo2d=1,2,3\n");
}

TEST_F(UiPrefsReading, AChordTakenByAnEarlierActionIsDropped) {
    // The one invalid item is not in the text: it is the default chord of "guardar", which clashes
    // with the new one.
    EXPECT_EQ(read("atajo=nuevo|Ctrl+S\n"), 1);
    // "nuevo" keeps Ctrl+S; "guardar" loses its default and has no chord left.
    EXPECT_EQ(actionChords("nuevo", actionList(), prefs.shortcutOverrides), std::vector<KeyChord>{makeChord('S', kModCtrl)});
    EXPECT_TRUE(actionChords("guardar", actionList(), prefs.shortcutOverrides).empty());
}

TEST_F(UiPrefsReading, ToolbarsNamedAndUnnamed) {
    // The seven are the bars not named, 9 − 2. The empty order in the Curvas line reads as 0, and
    // the x after its colour isn't counted either.
    EXPECT_EQ(read("barra=Medir|abajo|0|grande|si|-\nbarra=Curvas|abajo||compacto|no|10,20,30,x\n"), 7);
    const BarState& medir = prefs.bars[7];
    EXPECT_EQ(medir.side, kDockBottom);
    EXPECT_EQ(medir.size, 2);
    const BarState& curvas = prefs.bars[0];
    EXPECT_EQ(curvas.side, kDockBottom);
    EXPECT_FALSE(curvas.visible);
    EXPECT_TRUE(curvas.hasColor);
    EXPECT_EQ(curvas.color, (Color3{10, 20, 30}));
    // Curvas (order 0) comes before Medir (order 0, later in the table);
    // the unnamed bars follow on the left in table order.
    EXPECT_EQ(barsOnSide(prefs.bars, kDockBottom), (std::vector<int>{0, 7}));
    EXPECT_EQ(barsOnSide(prefs.bars, kDockLeft), (std::vector<int>{1, 2, 3, 4, 5, 6, 8}));
    std::string written = writeUiPrefs(prefs, barNames());
    // Places are numbered afresh on each side: both bars asked for 0, so Medir is written as 1.
    // Ayudas, index 8, is the seventh bar on the left, hence 6.
    EXPECT_NE(written.find("barra=Curvas|abajo|0|compacto|no|10,20,30\n"), std::string::npos) << written;
    EXPECT_NE(written.find("barra=Medir|abajo|1|grande|si|-\n"), std::string::npos) << written;
    EXPECT_NE(written.find("barra=Ayudas|izquierda|6|normal|si|-\n"), std::string::npos) << written;
    // Written and read again: the same record, with nothing invalid.
    EXPECT_EQ(read(written), 0);
    EXPECT_EQ(writeUiPrefs(prefs, barNames()), written);
}

TEST_F(UiPrefsReading, OnlyTheFirstHundredThousandLinesCount) {
    // This many line breaks make the setting the first line past the limit, where it is ignored
    // without being counted. Taking one away makes it the last line that is read.
    std::string text(kMaxPreferenceLines, '\n');
    EXPECT_EQ(read(text + "fondo3d=1,2,3\n"), 0);
    EXPECT_FALSE(prefs.backgrounds.custom3d);
    text.pop_back();
    EXPECT_EQ(read(text + "fondo3d=1,2,3\n"), 0);
    EXPECT_TRUE(prefs.backgrounds.custom3d);
}

TEST(ToolbarArrangement, PlacingAndMoving) {
    std::vector<BarState> bars = defaultBars(barNames());
    EXPECT_FALSE(placeBar(bars, 8, kDockLeft, -1));  // already the last on the left
    // The last argument is the bar to stand in front of, not a position; −1 means the end of the
    // side. The result says whether anything moved.
    EXPECT_TRUE(placeBar(bars, 8, kDockLeft, 0));
    EXPECT_EQ(barsOnSide(bars, kDockLeft), (std::vector<int>{8, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(placeBar(bars, 8, kDockLeft, 0));
    // Refused: there is no side 4, and below, a bar can't stand in front of itself.
    EXPECT_FALSE(placeBar(bars, 8, 4, -1));
    EXPECT_FALSE(placeBar(bars, 2, kDockLeft, 2));
    EXPECT_TRUE(placeBar(bars, 2, kDockTop, 5));  // 5 is on another side: appended
    EXPECT_EQ(barsOnSide(bars, kDockTop), std::vector<int>{2});
    EXPECT_EQ(barsOnSide(bars, kDockLeft), (std::vector<int>{8, 0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(bars[7].order, 7);  // the gap on the old side is closed

    setBarSide(bars, 0, kDockTop);
    EXPECT_EQ(barsOnSide(bars, kDockTop), (std::vector<int>{2, 0}));
    // A step of −1 moves the bar one place towards the start; repeated at the start, it changes
    // nothing.
    moveBarInZone(bars, 0, -1);
    EXPECT_EQ(barsOnSide(bars, kDockTop), (std::vector<int>{0, 2}));
    moveBarInZone(bars, 0, -1);
    EXPECT_EQ(barsOnSide(bars, kDockTop), (std::vector<int>{0, 2}));
    // Back to the default arrangement: no toolbar line is written.
    UiPrefs p;
    p.bars = defaultBars(barNames());
    setBarSide(p.bars, 0, kDockTop);
    EXPECT_NE(writeUiPrefs(p, barNames()), "");
    // Placed in front of bar 1, bar 0 is first on the left again, as in the defaults.
    EXPECT_TRUE(placeBar(p.bars, 0, kDockLeft, 1));
    EXPECT_EQ(writeUiPrefs(p, barNames()), "");
}

TEST(PreferenceText, TrimAndSplit) {
    EXPECT_EQ(trimBlanks(" \tclave=valor \t\r\n"), "clave=valor");
    EXPECT_EQ(splitFields("a||b|", '|'), (std::vector<std::string_view>{"a", "", "b", ""}));
    // The number of fields is the number of separators plus one, so even an empty text gives one
    // empty field.
    EXPECT_EQ(splitFields("", '|'), std::vector<std::string_view>{""});
    int v[3] = {};
    bool rest = false;
    // Blanks and a sign may come before a number. The flag tells that text was left over after the
    // last number, here the x.
    EXPECT_EQ(readCommaInts(" 1,\t-2,+3 x", 3, v, rest), 3);
    EXPECT_TRUE(rest);
    EXPECT_EQ(v[1], -2);
    // A blank before the comma ends the list, so only the 1 is read.
    EXPECT_EQ(readCommaInts("1 ,2", 3, v, rest), 1);
    // The second number doesn't fit in an int, so reading stops at it and the count stays at 1.
    EXPECT_EQ(readCommaInts("1,99999999999", 3, v, rest), 1);
}

}  // namespace
