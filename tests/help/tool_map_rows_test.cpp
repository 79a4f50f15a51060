// The tool map window's geometry and list rows: sizes at each icon step,
// sections left out by the search, and what a search matches.
#include <gtest/gtest.h>

#include "help/tool_map_rows.h"
#include "tool_map_fixtures.h"

namespace {

// ASCII capitals and "í" folded, enough for these cases.
std::string testFold(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // "í" takes two bytes, so two are compared and the second is skipped. Near the end substr
        // returns whatever is left, which simply does not match.
        if (text.substr(i, 2) == "í") {
            out += 'i';
            ++i;
        } else {
            // Adding 32 turns an ASCII capital into its small letter. Bytes of other accented
            // letters pass unchanged, so a search for them has to be typed exactly.
            out += text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] + 32) : text[i];
        }
    }
    return out;
}

ToolMap searchMap() {
    std::vector<ToolMapEntry> entries{mapEntry("Línea", 0, "L"),         mapEntry("Arco", 0, "A"),
                                      mapEntry("Arco 3 puntos", 0, "A3P"), mapEntry("Círculo", 0, "C"),
                                      mapEntry("Círculo 2 puntos", 0, ""),  mapEntry("Mover", 4, "M"),
                                      mapEntry("Copiar", 4, "CO")};
    // Index 5 is "Mover", so the order of the list above matters. The text is replaced before the
    // map is built and gives the search a word found in no name or alias.
    entries[5].description = "Desplaza los fendros elegidos.";
    return checkToolMap(entries, nineTitles());
}

// Flattens the rows into one list. Section titles get a "# " in front so that a title cannot be
// mistaken for a tool of the same name.
std::vector<std::string> shownNames(const ToolMapRows& r) {
    std::vector<std::string> out;
    for (const ToolMapRow& row : r.rows) {
        if (row.header) out.push_back("# " + row.title);
        for (const ToolMapCell& c : row.cells) out.push_back(c.tool->name);
    }
    return out;
}

}  // namespace

TEST(ToolMapGeometry, AtScaleOneIn1280By760) {
    const ToolMapGeometry g = toolMapGeometry({1280, 760}, 1, 40, 60);
    // The box is centred: (1280 - 1180) / 2 = 50 and (760 - 730) / 2 = 15.
    EXPECT_EQ(g.box.x, 50);
    EXPECT_EQ(g.box.y, 15);
    EXPECT_EQ(g.box.width, 1180);
    EXPECT_EQ(g.box.height, 730);
    EXPECT_EQ(g.list.y, 74);
    // The list fills the space down to the footer: 74 + 619 = 693.
    EXPECT_EQ(g.list.height, 619);
    EXPECT_EQ(g.listWidth, 1116);
    EXPECT_EQ(g.contentLeft, 76);
    EXPECT_EQ(g.searchField.x, 954);
    EXPECT_EQ(g.searchField.y, 30);
    // The field ends at 954 + 250 = 1204, the same right edge that the "Cerrar" button uses below.
    // The content's left edge at 76 mirrors it in a width of 1280.
    EXPECT_EQ(g.searchField.width, 250);
    EXPECT_EQ(g.plus.x, 914);
    EXPECT_EQ(g.minus.x, 880);
    EXPECT_EQ(g.footerTop, 693);
    // "Cerrar" at least 92 px, "Exportar…" at least 120, 8 px apart.
    EXPECT_EQ(g.close.x, 1204 - 92);
    EXPECT_EQ(g.close.y, 701);
    EXPECT_EQ(g.exportButton.x + g.exportButton.width, g.close.x - 8);
    EXPECT_EQ(g.exportButton.width, 120);
    // A small screen only makes the box smaller.
    const ToolMapGeometry small = toolMapGeometry({200, 150}, 2, 40, 60);
    // The box gives way and keeps 30 px free on either side, instead of running off a screen 200
    // px wide.
    EXPECT_EQ(small.box.width, 140);
    EXPECT_EQ(small.box.x, 30);
}

TEST(ToolMapRows, ColumnsAndCellsAtEachStep) {
    const ToolMap map = plainSection(13);
    const struct {
        int columns;
        float width, height;
        int icon;
    } steps[] = {{6, 186, 49.5f, 23}, {4, 279, 66, 30}, {3, 372, 85.8f, 39}, {2, 558, 112.2f, 51}};
    for (int step = 0; step < 4; ++step) {
        const ToolMapRows r = layoutToolMapRows(map, "", 1116, 1, step, testFold);
        EXPECT_EQ(r.columns, steps[step].columns) << step;
        EXPECT_FLOAT_EQ(r.cellWidth, steps[step].width) << step;
        EXPECT_FLOAT_EQ(r.cellHeight, steps[step].height) << step;
        EXPECT_EQ(mapIconSize(step, 1), steps[step].icon);
        // Division rounded up: 13 tools in 6 columns need (13 + 5) / 6 = 3 rows.
        const int cellRows = (13 + steps[step].columns - 1) / steps[step].columns;
        ASSERT_EQ(r.rows.size(), size_t(1 + cellRows)) << step;
        EXPECT_TRUE(r.rows[0].header);
        EXPECT_EQ(r.rows[0].height, 34);
        EXPECT_EQ(r.rows[1].y, 34);
        EXPECT_FLOAT_EQ(r.rows[2].y, 34 + steps[step].height);
        EXPECT_FLOAT_EQ(r.rows[1].cells[1].x, steps[step].width);
        // Below the last row come 12 px for the section and 10 px at the end of the list. Step 0
        // gives 34 + 3 × 49.5 + 22 = 204.5.
        EXPECT_FLOAT_EQ(r.contentHeight, 34 + cellRows * steps[step].height + 12 + 10) << step;
    }
    // At scale 2 the sizes are rounded before the factor.
    EXPECT_EQ(mapIconSize(0, 2), 45);
    // A step past the last one is held at the largest size.
    EXPECT_EQ(mapIconSize(9, 1), 51);
    const ToolMapRows narrow = layoutToolMapRows(map, "", 100, 1, 1, testFold);
    // The list is much narrower than one cell of this step, but the column count does not fall to
    // zero, which the row arithmetic could not divide by.
    EXPECT_EQ(narrow.columns, 1);
}

TEST(ToolMapRows, TheSearchKeepsSectionsWithAMatch) {
    const ToolMap map = searchMap();
    const struct {
        const char* search;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {"# Curvas", "Línea", "Arco", "Círculo", "# Transformar", "Mover", "Copiar"}},
        {"ARCO", {"# Curvas", "Arco"}},
        {"linea", {"# Curvas", "Línea"}},
        {"a3p", {"# Curvas", "Arco"}},                // a variant's alias
        {"2 puntos", {"# Curvas", "Círculo"}},        // a variant's name
        {"desplaza", {"# Transformar", "Mover"}},     // the description
        {"co", {"# Curvas", "Arco", "# Transformar", "Copiar"}},
        {"mover ", {}},                               // the blank takes part
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        // Both sides have to be folded: "ARCO" needs it in the search text, "linea" in the tool's
        // name. A match in a variant brings up its base tool, as variants have no cell of their
        // own.
        const ToolMapRows r = layoutToolMapRows(map, c.search, 1116, 1, 1, testFold);
        EXPECT_EQ(shownNames(r), c.shown) << c.search;
        if (c.shown.empty()) {
            // With no section left, only the 10 px at the end of the list remain.
            EXPECT_EQ(r.contentHeight, 10);
        }
    }
}

TEST(ToolMapRows, TheTooltipNamesEveryVariant) {
    const ToolMap map = searchMap();
    // Index 2 is "Círculo" because "Arco 3 puntos" has moved under "Arco" and no longer takes a
    // place in the section.
    const ToolMapTool& circle = map.sections[0].tools[2];
    ASSERT_EQ(circle.name, "Círculo");
    EXPECT_EQ(toolMapCellTooltip(circle),
              "Círculo  —  Descripción de Círculo  ·  Variantes: Círculo 2 puntos  ·  clic: ver cómo se usa");
    EXPECT_EQ(toolMapVariantsText(circle), "1 variante: Círculo 2 puntos");
    // A tool without variants drops that part together with its separator, rather than showing an
    // empty list.
    EXPECT_EQ(toolMapCellTooltip(map.sections[1].tools[0]),
              "Mover  —  Desplaza los fendros elegidos.  ·  clic: ver cómo se usa");
}
