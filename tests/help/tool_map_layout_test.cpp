// The tool map's layout: columns by paper width, cell heights, name sizes,
// variant lines, page breaks with their headers and the footer. Expected
// positions are worked out by hand from the layout's rules (mm, y down).
#include <gtest/gtest.h>

#include "help/tool_map_layout.h"
#include "tool_map_fixtures.h"

namespace {

// The pointers refer to primitives inside the page and keep its order, so on a sheet with one
// section the first 'R' is the title's rule and the last is the footer's. The page has to outlive
// the result.
std::vector<const MapPrim*> ofKind(const MapPage& page, char kind) {
    std::vector<const MapPrim*> out;
    for (const MapPrim& p : page)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

// Compares whole texts byte for byte and returns the first match. A missing text gives nullptr, so
// callers assert on the result before they read a position from it.
const MapPrim* textOf(const MapPage& page, const std::string& text) {
    for (const MapPrim& p : page)
        if (p.kind == 'T' && p.text == text) return &p;
    return nullptr;
}

// Version and date both appear in the subtitle and in the footer. The empty-map test also uses a
// default ToolMapStyle, to see how those lines read when both are blank.
ToolMapStyle styled() {
    ToolMapStyle s;
    s.version = "0.8";
    s.date = "7 dic 2025";
    return s;
}

}  // namespace

TEST(FormatMapNumber, PrintsThreeDecimalsAtMost) {
    // Trailing zeros go, so 297 mm in points, 841.8897, prints as 841.89 and not 841.890. A
    // negative value that rounds to zero must lose its sign as well, and NaN or infinity becomes
    // "0" because neither has a numeric form that a PDF could hold.
    const std::vector<std::pair<double, std::string>> cases{
        {14, "14"},     {3.4, "3.4"},         {841.8897, "841.89"}, {0.70866, "0.709"}, {-0.0001, "0"},
        {-0.0, "0"},    {0, "0"},             {100, "100"},         {-3.25, "-3.25"},   {1190.5511811, "1190.551"},
        {0.0005, "0.001"}, {2.0004, "2"},     {std::nan(""), "0"},  {HUGE_VAL, "0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatMapNumber(value), text) << value;
}

// In UTF-8 "Línea" takes six bytes and "«…»" seven. Widths are estimated per character, so a byte
// count would make accented names shrink or wrap too early.
TEST(MapTextChars, CountsCharactersNotBytes) {
    EXPECT_EQ(mapTextChars(""), 0);
    EXPECT_EQ(mapTextChars("Línea"), 5);
    EXPECT_EQ(mapTextChars("«…»"), 3);
}

TEST(LayoutToolMap, AnEmptyMapIsTitleSubtitleAndFooter) {
    // A page height of 0 asks for one continuous sheet that ends where its content ends, here at
    // 45 mm.
    const auto pages = layoutToolMap(ToolMap{}, styled(), 420, 0);
    ASSERT_EQ(pages.size(), 1u);
    const MapPage& p = pages[0];
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].text, "Mapa de herramientas de Fendro");
    EXPECT_EQ(p[0].x, 14);
    EXPECT_EQ(p[0].y, 22);
    EXPECT_EQ(p[0].size, 9);
    EXPECT_EQ(p[0].bold, 1);
    EXPECT_EQ(p[1].text, "Fendro 0.8  ·  7 dic 2025  ·  0 herramientas  ·  los alias propios llevan *  ·  3D / 2D: "
                         "solo en ese espacio");
    EXPECT_EQ(p[1].y, 28);
    EXPECT_EQ(p[1].role, 2);
    // Footer of the single sheet: F = 36 + 9.
    EXPECT_EQ(p[2].kind, 'R');
    EXPECT_EQ(p[2].y, 37);
    // The right margin equals the left one: 420 - 14 = 406.
    EXPECT_EQ(p[2].x2, 406);
    EXPECT_EQ(p[3].text, "Fendro 0.8 — Mapa de herramientas — 7 dic 2025");
    EXPECT_EQ(p[3].y, 41.5);
    EXPECT_EQ(p[4].kind, 'H');
    // The 'H' primitive carries the height of the continuous sheet in its y. It comes last, which
    // lets other tests read the height from page.back().
    EXPECT_EQ(p[4].y, 45);
    EXPECT_EQ(p[4].x, 0);

    // Without a date, and paged: the footer at the page's foot, no 'H', no
    // page number on a single page.
    const auto paged = layoutToolMap(ToolMap{}, ToolMapStyle{}, 297, 210);
    ASSERT_EQ(paged.size(), 1u);
    ASSERT_EQ(paged[0].size(), 4u);
    // An empty version leaves its surrounding blanks in place, hence three blanks before the dot
    // here and two before the dash in the footer. The date goes together with its separator.
    EXPECT_EQ(paged[0][1].text, "Fendro   ·  0 herramientas  ·  los alias propios llevan *  ·  3D / 2D: solo en ese "
                                "espacio");
    EXPECT_EQ(paged[0][3].text, "Fendro  — Mapa de herramientas");
    // The footer text stands 3.5 mm above the sheet's end in both modes: 210 - 3.5 here, 45 - 3.5
    // above.
    EXPECT_EQ(paged[0][3].y, 206.5);
}

TEST(LayoutToolMap, ColumnsFollowThePaperWidth) {
    struct Case {
        double width;
        std::vector<double> xs;
    };
    // Margins take 28 mm and the columns share the rest equally: 392 / 7 = 56 at 420, 269 / 4 =
    // 67.25 at 297. A width of 83.9 leaves 55.9 mm, and a negative width leaves nothing, yet both
    // still get one column.
    const std::vector<Case> cases{
        {420, {14, 70, 126, 182, 238, 294, 350}},
        {297, {14, 81.25, 148.5, 215.75}},
        {83.9, {14}},
        {-5, {14}},
    };
    for (const Case& c : cases) {
        const auto pages = layoutToolMap(plainSection(9), styled(), c.width, 0);
        const auto icons = ofKind(pages[0], 'I');
        ASSERT_EQ(icons.size(), 9u);
        const size_t cols = c.xs.size();
        // Cells fill row by row. With seven columns, icon 7 returns to x = 14 in the second row,
        // at 46.5 + 16.5 = 63.
        for (size_t i = 0; i < icons.size(); ++i) {
            EXPECT_DOUBLE_EQ(icons[i]->x, c.xs[i % cols]) << c.width << " " << i;
            // Rows of plain cells: 13 mm plus the 3.5 mm gap, below the
            // section title's 10 mm from 36.
            EXPECT_DOUBLE_EQ(icons[i]->y, 46.5 + 16.5 * double(i / cols)) << c.width << " " << i;
            EXPECT_EQ(icons[i]->size, 11);
            EXPECT_EQ(icons[i]->icon, int(i) + 1);
        }
    }
}

TEST(LayoutToolMap, ASectionIsTitleRuleAndCells) {
    const auto pages = layoutToolMap(plainSection(8), styled(), 420, 0);
    const MapPage& p = pages[0];
    const MapPrim* title = textOf(p, "Curvas");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 14);
    // Offsets count from the section's top at 36: title baseline +5, rule +7, first cells +10.
    EXPECT_EQ(title->y, 41);
    EXPECT_EQ(title->size, 5.2);
    EXPECT_EQ(title->role, 1);
    const auto rules = ofKind(p, 'R');
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->y, 43);
    EXPECT_EQ(rules[0]->y2, 43);
    EXPECT_EQ(rules[0]->role, 1);
    // With seven columns the eighth tool opens the second row, so its name stands 14 mm right of
    // the margin, beside the icon, and its cell starts at 46 + 16.5 = 62.5.
    const MapPrim* name = textOf(p, "Herramienta 8");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 28);
    EXPECT_DOUBLE_EQ(name->y, 62.5 + 4.2);
    EXPECT_DOUBLE_EQ(name->size, 3.4);
    // Two rows, the section's 3 mm, then the footer: 36 + 10 + 33 + 3 + 9.
    EXPECT_DOUBLE_EQ(p.back().y, 91);
    EXPECT_DOUBLE_EQ(rules[1]->y, 83);
}

TEST(LayoutToolMap, AliasLineCarriesTheSpaceTag) {
    // The fourth argument selects the tag: 1 gives "3D", 2 gives "2D" and 3 gives none. "Dos" has
    // a tag but no alias, so no separator is written, and "Tres" has neither and therefore gets no
    // line at all.
    const ToolMap map = checkToolMap({mapEntry("Uno", 0, "U, UU*", 1), mapEntry("Dos", 0, "", 2),
                                      mapEntry("Tres", 0, "", 3), mapEntry("Cuatro", 0, "C", 3)},
                                     {"Curvas"});
    const MapPage page = layoutToolMap(map, styled(), 420, 0)[0];
    std::vector<std::string> lines;
    for (const MapPrim& p : page)
        if (p.kind == 'T' && p.size == 2.9) {
            lines.push_back(p.text);
            EXPECT_EQ(p.role, 1);
            EXPECT_DOUBLE_EQ(p.y, 46 + 8.2);
        }
    EXPECT_EQ(lines, (std::vector<std::string>{"U, UU*  ·  3D", "2D", "C"}));
}

TEST(LayoutToolMap, LongNamesShrinkByTenthsDownTo24) {
    // A3: 40 mm of room; 21 bold characters at 3.4 take 39.98 mm.
    const struct {
        int chars;
        // A bold character counts as 0.56 of the size. For 22 characters, 3.3 needs 40.66 mm and
        // 3.2 needs 39.42, so 3.2 is taken. Sixty characters would still overflow at 2.4, but the
        // size stops there.
        double size;
    } cases[] = {{21, 3.4}, {22, 3.2}, {25, 2.8}, {60, 2.4}};
    for (const auto& c : cases) {
        const std::string name(size_t(c.chars), 'x');
        const ToolMap map = checkToolMap({mapEntry(name, 0)}, {"S"});
        // The page is copied out of the temporary result. Binding a reference to element 0 instead
        // would leave t pointing into a destroyed vector.
        const MapPage page = layoutToolMap(map, styled(), 420, 0)[0];
        const MapPrim* t = textOf(page, name);
        ASSERT_NE(t, nullptr);
        // Tenths have no exact binary form, so the size is compared with a tolerance. The next
        // check makes sure that any such residue disappears when the number is printed.
        EXPECT_NEAR(t->size, c.size, 1e-9) << c.chars;
        EXPECT_EQ(formatMapNumber(t->size), formatMapNumber(c.size));
    }
}

TEST(LayoutToolMap, VariantLinesWrapAndStopAtThree) {
    std::vector<ToolMapEntry> entries;
    // Group 1 is the "Arco" family, whose ten names give one base cell and nine variants. They are
    // listed by name in the expected lines, which makes the text long enough to be cut.
    for (const char* n : toolVariantNames()[1].names) entries.push_back(mapEntry(n, 0));
    entries.push_back(mapEntry("Caja", 0));
    entries.push_back(mapEntry("Caja centro", 0, "CAC, CC"));
    const ToolMap map = checkToolMap(entries, {"Curvas"});
    const MapPage page = layoutToolMap(map, styled(), 420, 0)[0];
    std::vector<const MapPrim*> lines;
    for (const MapPrim& p : page)
        if (p.kind == 'T' && p.size == 2.4) lines.push_back(&p);
    // At A3 a line holds 32 characters of 2.4 × 0.52 mm.
    ASSERT_EQ(lines.size(), 4u);
    // This line is exactly 32 characters long. The next word would not fit, so it wraps whole, and
    // the ellipsis on the third line stands for the variants left out.
    EXPECT_EQ(lines[0]->text, "9 variantes: Arco 3 puntos, Arco");
    EXPECT_EQ(lines[1]->text, "inicio-centro-final, Arco");
    EXPECT_EQ(lines[2]->text, "inicio-centro-ángulo, Arco …");
    // Only the first alias, CAC, represents the variant. CC is not listed.
    EXPECT_EQ(lines[3]->text, "1 variante: CAC");
    EXPECT_DOUBLE_EQ(lines[0]->y, 46 + 12);
    EXPECT_DOUBLE_EQ(lines[2]->y, 46 + 12 + 5.8);
    // "Caja" is the second cell: margin 14, one column of 56, then the 14 mm taken by the icon.
    EXPECT_EQ(lines[3]->x, 14 + 56 + 14);
    EXPECT_EQ(lines[0]->role, 2);
    // The row takes the tallest cell: 3 × 2.9 + 9.2, plus 3.5.
    EXPECT_NEAR(page.back().y, 46 + 21.4 + 3 + 9, 1e-9);
}

TEST(LayoutToolMap, AVariantWithoutAliasesIsListedByName) {
    const ToolMap map =
        checkToolMap({mapEntry("Círculo", 0, "C"), mapEntry("Círculo 2 puntos", 0, ""),
                      mapEntry("Círculo 3 puntos", 0, "C3P")},
                     {"Curvas"});
    const MapPage page = layoutToolMap(map, styled(), 297, 210)[0];
    // The two forms mix in one line: a variant with an alias shows the alias, one without shows
    // its full name.
    EXPECT_NE(textOf(page, "2 variantes: Círculo 2 puntos, C3P"), nullptr);
}

TEST(LayoutToolMap, ARowThatDoesNotFitGoesOnWithAContinuationHeader) {
    // A4: bottom limit 187; rows of 16.5 mm from 46 fit eight times.
    const auto pages = layoutToolMap(plainSection(36, "Editar"), styled(), 297, 210);
    // Eight rows end at 46 + 8 × 16.5 = 178 and a ninth would end at 194.5, past 187. Four columns
    // therefore put 32 tools on the first page and leave 4 for the second.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(ofKind(pages[0], 'I').size(), 32u);
    const auto second = ofKind(pages[1], 'I');
    ASSERT_EQ(second.size(), 4u);
    // The continuation header takes 10 mm from the top margin at 14, so cells resume at 24 and the
    // icon sits 0.5 mm lower.
    EXPECT_EQ(second[0]->y, 24.5);
    const MapPrim* header = textOf(pages[1], "Editar (continuación)");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->y, 19);
    EXPECT_EQ(header->size, 4.2);
    EXPECT_EQ(header->bold, 1);
    const auto rules = ofKind(pages[1], 'R');
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->y, 21);
    EXPECT_EQ(rules[1]->y, 202);  // the footer
    for (int i = 0; i < 2; ++i) {
        const std::string number = "página " + std::to_string(i + 1) + " de 2";
        const MapPrim* n = textOf(pages[size_t(i)], number);
        ASSERT_NE(n, nullptr) << number;
        EXPECT_TRUE(n->alignRight);
        // For right-aligned text x is the end of the line, here the right margin at 297 - 14.
        EXPECT_EQ(n->x, 283);
        EXPECT_EQ(n->y, 206.5);
    }
    // Pages of fixed height carry no 'H', as their height is already given.
    EXPECT_EQ(ofKind(pages[0], 'H').size(), 0u);
}

TEST(LayoutToolMap, ASectionTitleMovesWhenLessThan27mmRemain) {
    struct Case {
        int firstTools;  // four to a row at A4
        size_t pages;
        double titleY;
    };
    // After 7 rows the next title would start at 164.5 (+27 > 187); after 6
    // at 148.
    for (const Case& c : {Case{28, 2, 19}, Case{24, 1, 153}}) {
        std::vector<ToolMapEntry> entries;
        for (int i = 0; i < c.firstTools; ++i) entries.push_back(mapEntry("A" + std::to_string(i), 0));
        entries.push_back(mapEntry("B", 1));
        const auto pages = layoutToolMap(checkToolMap(entries, {"Uno", "Dos"}), styled(), 297, 210);
        ASSERT_EQ(pages.size(), c.pages) << c.firstTools;
        const MapPrim* title = textOf(pages.back(), "Dos");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->y, c.titleY);
        // Page 1 exists only in the first case, so the index must stay behind this check.
        if (c.pages == 2) {
            EXPECT_EQ(ofKind(pages[1], 'I')[0]->y, 24.5);
        }
    }
}

TEST(LayoutToolMap, ARowMayLeaveItsSectionTitleBehind) {
    // Pages 116 mm high (bottom limit 93), one column of 72 mm: after one
    // row of "Uno" the title "Dos" still fits at 65.5 (+27), but its row of
    // two variant lines (18.5 mm) does not.
    std::vector<ToolMapEntry> entries{mapEntry("A", 0), mapEntry("Polígono", 1),
                                      mapEntry("Polígono circunscrito", 1, ""), mapEntry("Polígono por arista", 1, "")};
    const auto pages = layoutToolMap(checkToolMap(entries, {"Uno", "Dos"}), styled(), 100, 116);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_NE(textOf(pages[0], "Dos"), nullptr);
    // The cells of "Dos" start at 75.5. Their row ends at 94 with its 3.5 mm gap, beyond 93, but
    // would end at 90.5 without it, so the gap counts when a row is tested for room.
    EXPECT_EQ(textOf(pages[0], "Dos")->y, 70.5);
    EXPECT_NE(textOf(pages[1], "Dos (continuación)"), nullptr);
    EXPECT_NE(textOf(pages[1], "Polígono"), nullptr);
}
