#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "help_fixtures.h"

namespace {

using Kind = HelpItemKind;

class HelpLayoutTest : public HelpTest {};

TEST_F(HelpLayoutTest, WrapsAtBlanksAndLineFeeds) {
    EXPECT_EQ(wrapText("", 100), std::vector<std::string>{""});
    EXPECT_EQ(wrapText("uno\n", 1000), (std::vector<std::string>{"uno", ""}));
    EXPECT_EQ(wrapText("uno  dos\n\ntres", 1000), (std::vector<std::string>{"uno dos", "", "tres"}));
    // The width of "uno dos" decides whether "dos" still fits on the line.
    const float both = uiTextWidth("uno dos", uiFont());
    EXPECT_EQ(wrapText("uno dos tres", both), (std::vector<std::string>{"uno dos", "tres"}));
    EXPECT_EQ(wrapText("uno dos tres", both - 1), (std::vector<std::string>{"uno", "dos", "tres"}));
    // A word wider than the column stays whole, alone on its line.
    const std::vector<std::string> lines = wrapText("a Superficiepormuchospuntos b", 60);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "Superficiepormuchospuntos", "b"}));
    EXPECT_GT(uiTextWidth(lines[1], uiFont()), 60);
}

TEST_F(HelpLayoutTest, OneToolRowByRow) {
    // "Arco continuar" at 1036 px: a heading with one chip, a one-line
    // description, the caption, one step, the tip and the closing rule.
    HelpLayout layout;
    layout.width = 1036;
    layoutEntry(layout, *findGlossaryEntry("Arco continuar"));
    struct Row {
        Kind kind;
        float y, height, indent;
    } expected[] = {
        {Kind::ToolHeading, 0, 26, 0}, {Kind::Paragraph, 29, 21, 2}, {Kind::Caption, 55, 20, 0},
        {Kind::Step, 75, 21, 22},      {Kind::Tip, 101, 21, 22},     {Kind::Rule, 134, 1, 0},
    };
    ASSERT_EQ(layout.items.size(), std::size(expected));
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.items[i].kind, expected[i].kind);
        EXPECT_EQ(layout.items[i].y, expected[i].y);
        EXPECT_EQ(layout.items[i].height, expected[i].height);
        EXPECT_EQ(layout.items[i].indent, expected[i].indent);
    }
    EXPECT_EQ(layout.y, 145);
    EXPECT_EQ(layout.items[0].text, "Arco continuar");
    EXPECT_EQ(layout.items[0].chips, std::vector<std::string>{"ACON"});
    EXPECT_EQ(layout.items[0].label, "3D y 2D");
    EXPECT_EQ(layout.items[2].text, "Cómo se usa");
    EXPECT_EQ(layout.items[3].label, "1.");
    EXPECT_EQ(layout.items[3].lines, std::vector<std::string>{"Marca solo el final."});
    EXPECT_EQ(layout.items[4].lines, std::vector<std::string>{"Sin un fendro anterior al que continuar, avisa."});
}

TEST_F(HelpLayoutTest, SizesAreRoundedOneByOneAtTheScale) {
    setUiScale(1.5f);
    HelpLayout layout;
    layout.width = 1500;
    layoutEntry(layout, *findGlossaryEntry("Arco continuar"));
    // 26 → 39, 3 → 5 (4.5 rounds up), 21 → 32, 5 → 8, 20 → 30, 2 → 3, 10 → 15, 1 → 2.
    ASSERT_EQ(layout.items.size(), 6u);
    EXPECT_EQ(layout.items[1].y, 39 + 5);
    EXPECT_EQ(layout.items[1].indent, 3);
    EXPECT_EQ(layout.items[2].y, 44 + 32 + 8);
    EXPECT_EQ(layout.items[3].y, 84 + 30);
    EXPECT_EQ(layout.items[3].indent, 33);
    EXPECT_EQ(layout.items[4].y, 114 + 32 + 3 + 5);
    EXPECT_EQ(layout.items[5].y, 154 + 32 + 3 + 15);
    EXPECT_EQ(layout.items[5].height, 2);
}

TEST_F(HelpLayoutTest, SpaceBadges) {
    HelpLayout layout;
    layout.width = 1036;
    for (const char* name : {"Caja", "Cota", "Mover"}) layoutEntry(layout, *findGlossaryEntry(name));
    std::vector<std::string> badges;
    for (const HelpItem& item : layout.items)
        if (item.kind == Kind::ToolHeading) badges.push_back(item.label);
    EXPECT_EQ(badges, (std::vector<std::string>{"3D", "2D", "3D y 2D"}));
}

TEST_F(HelpLayoutTest, SearchingLineFindsEveryNameThatContainsIt) {
    // Every folded name holding "linea" anywhere: also "Alinear" and "Cota
    // alineada", whose names contain it.
    const std::vector<std::string> expected = {"H:Curvas",   "R:",      "T:Línea", "T:Línea longitud-ángulo",
                                               "T:Polilínea", "H:Transformar", "R:", "T:Alinear",
                                               "H:Anotar",   "R:",      "T:Cota alineada", "T:Cota de línea base",
                                               "T:Línea de eje"};
    for (const char* search : {"linea", "Línea", "LINEA", "línea  "}) {
        SCOPED_TRACE(search);
        const HelpColumn column = searchGlossary(search, 1036);
        // Each tool ends with a rule of its own; the outline keeps only the
        // headings, the rules right under them and the tools.
        std::vector<std::string> got;
        for (const std::string& row : outline(column))
            if (row != "R:" || (!got.empty() && got.back()[0] == 'H')) got.push_back(row);
        EXPECT_EQ(got, expected);
        ASSERT_EQ(column.anchors.size(), 3u);
        EXPECT_EQ(column.anchors[0].key, "g:curvas");
        EXPECT_EQ(column.anchors[0].y, 14);
        EXPECT_EQ(column.anchors[2].key, "g:anotar");
        EXPECT_EQ(column.items.front().kind, Kind::Heading);
        EXPECT_EQ(column.contentHeight, column.items.back().y + column.items.back().height + 10 + 20);
    }
}

TEST_F(HelpLayoutTest, ALeadingBlankTakesPartInTheMatch) {
    const HelpColumn column = searchGlossary(" linea", 1036);
    std::vector<std::string> tools;
    for (const std::string& row : outline(column))
        if (row[0] == 'T') tools.push_back(row);
    EXPECT_EQ(tools, std::vector<std::string>{"T:Cota de línea base"});
}

TEST_F(HelpLayoutTest, AliasesAreSearchedAndOwnOnesCarryAStar) {
    // An alias typed "zz" is kept in capitals.
    uiPrefs().userAliases.push_back({"ZZ", "Empalme"});
    const HelpColumn found = searchGlossary("zz", 1036);
    EXPECT_EQ(outline(found), (std::vector<std::string>{"H:Editar curvas", "R:", "T:Empalme", "R:"}));
    EXPECT_EQ(firstOf(found, Kind::ToolHeading)->chips, (std::vector<std::string>{"F", "ZZ*"}));
    // The query keeps its star while the alias loses it.
    const HelpColumn none = searchGlossary("zz*", 1036);
    ASSERT_EQ(none.items.size(), 1u);
    EXPECT_EQ(none.items[0].kind, Kind::NoMatch);
    // An official alias the user removed is neither shown nor found.
    uiPrefs().removedAliases.push_back("F");
    EXPECT_EQ(firstOf(searchGlossary("zz", 1036), Kind::ToolHeading)->chips, std::vector<std::string>{"ZZ*"});
    EXPECT_EQ(outline(searchGlossary("ACON", 1036)).size(), 4u);
}

TEST_F(HelpLayoutTest, NothingMatches) {
    const HelpColumn column = searchGlossary("qqq", 1036);
    ASSERT_EQ(column.items.size(), 1u);
    EXPECT_EQ(column.items[0].kind, Kind::NoMatch);
    EXPECT_EQ(column.items[0].y, 0);
    EXPECT_EQ(column.items[0].height, 24);
    EXPECT_EQ(column.items[0].text,
              "Nada coincide con «qqq». Prueba con el nombre de la herramienta o con su alias.");
    EXPECT_TRUE(column.anchors.empty());
    EXPECT_EQ(column.contentHeight, 44);
    // The message repeats the search as typed, blanks and capitals kept.
    EXPECT_EQ(searchGlossary(" QQ ", 1036).items[0].text,
              "Nada coincide con « QQ ». Prueba con el nombre de la herramienta o con su alias.");
}

TEST_F(HelpLayoutTest, BlanksOnlyGiveTheFullHelp) {
    const HelpColumn blanks = searchGlossary("  \t ", 1036);
    const HelpColumn full = searchGlossary("", 1036);
    ASSERT_FALSE(full.items.empty());
    EXPECT_EQ(blanks.items.size(), full.items.size());
    EXPECT_EQ(blanks.contentHeight, full.contentHeight);
    EXPECT_EQ(full.items[0].kind, Kind::Index);
    EXPECT_EQ(full.items[0].y, 0);

    // Index: the four leading topics, the thirteen sections, the five
    // closing topics; anchors in that order of the column too.
    const HelpItem& index = full.items[0];
    ASSERT_EQ(index.chips.size(), 22u);
    EXPECT_EQ(index.chips[0], "La barra de comandos");
    EXPECT_EQ(index.keys[3], "s:referencias");
    EXPECT_EQ(index.keys[4], "g:curvas");
    EXPECT_EQ(index.keys[16], "g:ayudas");
    EXPECT_EQ(index.keys[21], "s:atajos");
    ASSERT_EQ(full.anchors.size(), 22u);
    for (std::size_t i = 0; i < 22; ++i) EXPECT_EQ(full.anchors[i].key, index.keys[i]);

    // Every tool once, in catalogue order.
    std::vector<std::string> tools;
    for (const std::string& row : outline(full))
        if (row[0] == 'T') tools.push_back(row.substr(2));
    ASSERT_EQ(tools.size(), 121u);
    for (std::size_t i = 0; i < tools.size(); ++i) EXPECT_EQ(tools[i], glossaryEntries()[i].name);

    // Each anchor stands at the top of its own heading row.
    for (const HelpAnchor& a : full.anchors) {
        bool found = false;
        for (const HelpItem& item : full.items)
            if (item.kind == Kind::Heading && item.label == a.key) found = item.y == a.y;
        EXPECT_TRUE(found) << a.key;
    }
}

TEST_F(HelpLayoutTest, IndexRowsPlaceTheFirstTopic) {
    // Wide enough for one row of chips: 30 + 6 + 14.
    EXPECT_EQ(searchGlossary("", 100000).anchors[0].y, 50);
    // So narrow that every chip stands on a row of its own.
    const HelpColumn narrow = searchGlossary("", 10);
    EXPECT_EQ(narrow.items[0].height, 22 * 30);
    EXPECT_EQ(narrow.anchors[0].y, 22 * 30 + 6 + 14);
}

TEST_F(HelpLayoutTest, ToolTopicsAndShortcutTable) {
    // A topic: anchor after 14 px, heading, then one row per line: bullets
    // wrapped 16 px narrower.
    HelpLayout layout;
    layout.width = 1036;
    layoutTopic(layout, helpTopics()[0]);
    ASSERT_EQ(layout.anchors.size(), 1u);
    EXPECT_EQ(layout.anchors[0].key, "s:comandos");
    EXPECT_EQ(layout.anchors[0].y, 14);
    ASSERT_GE(layout.items.size(), 7u);
    EXPECT_EQ(layout.items[0].kind, Kind::Heading);
    EXPECT_EQ(layout.items[1].kind, Kind::Paragraph);
    EXPECT_EQ(layout.items[1].y, 14 + 30 + 4);
    EXPECT_EQ(layout.items[2].kind, Kind::Bullet);
    EXPECT_EQ(layout.items[2].lines[0].rfind("Mayúsculas y minúsculas", 0), 0u);
    EXPECT_EQ(layout.items.size(), 7u);

    auto gridOf = [](float width) -> std::optional<HelpItem> {
        const HelpColumn column = searchGlossary("", width);
        const HelpItem* grid = firstOf(column, Kind::ShortcutGrid);
        return grid ? std::optional<HelpItem>(*grid) : std::nullopt;
    };
    // With the default shortcuts, wide: one column per 300 px.
    const std::optional<HelpItem> wide = gridOf(1036);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->indent, 3);
    const int pairs = int(wide->pairs.size());
    ASSERT_GT(pairs, 0);
    EXPECT_EQ(wide->height, 26 * ((pairs + 2) / 3));
    EXPECT_EQ(wide->pairs[0].first.empty(), false);
    // Below 300 px one column.
    const std::optional<HelpItem> narrow = gridOf(250);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->indent, 1);
    EXPECT_EQ(narrow->height, 26 * pairs);
    // No shortcut bound to any action: no table.
    for (const ActionDef& a : actionList()) clearShortcut(a.id, uiPrefs().shortcutOverrides);
    EXPECT_FALSE(gridOf(1036));
    // One user binding: one pair, its chord text and the action's label.
    setShortcutOverride(toolActionId("Línea"), {makeChord('L', kModCtrl | kModShift)}, uiPrefs().shortcutOverrides);
    const std::optional<HelpItem> one = gridOf(1036);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->pairs.size(), 1u);
    EXPECT_EQ(one->pairs[0].first, chordText(makeChord('L', kModCtrl | kModShift)));
    EXPECT_EQ(one->height, 26);
}

TEST_F(HelpLayoutTest, AliasChipsWrapBelowTheName) {
    uiPrefs().userAliases.push_back({"LL", "Línea"});
    // Roomy: both chips on the name's row.
    HelpLayout wide;
    wide.width = 1036;
    layoutEntry(wide, *findGlossaryEntry("Línea"));
    EXPECT_EQ(wide.items[0].height, 26);
    EXPECT_EQ(wide.items[0].chips, (std::vector<std::string>{"L", "LL*"}));
    // Narrow: the first chip stays after the name, the second starts a row.
    HelpLayout narrow;
    narrow.width = 100;
    layoutEntry(narrow, *findGlossaryEntry("Línea"));
    EXPECT_EQ(narrow.items[0].height, 52);
    const std::vector<ChipPlace> places = aliasChipPlaces("Línea", narrow.items[0].chips, 100);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].x, 14 + uiTextWidth("Línea", uiFontBold()));
    EXPECT_EQ(places[0].row, 0);
    EXPECT_EQ(places[1].x, 2);
    EXPECT_EQ(places[1].row, 1);
    EXPECT_EQ(places[1].width, 14 + uiTextWidth("LL*", uiFontSmall()));
}

}  // namespace
