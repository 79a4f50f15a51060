// The tool map's model: placing tools under their toolbars, gathering the
// variant families, and the problem lines of bad definitions.
#include <gtest/gtest.h>

#include "tool_map_fixtures.h"

namespace {

// Lists the tools in section order and leaves out their variants, so a variant wrongly placed as a
// tool of its own shows up in the comparison.
std::vector<std::string> names(const ToolMapSection& s) {
    std::vector<std::string> out;
    for (const ToolMapTool& t : s.tools) out.push_back(t.name);
    return out;
}

}  // namespace

TEST(ToolVariantNames, SevenFamiliesBaseFirst) {
    const auto& groups = toolVariantNames();
    ASSERT_EQ(groups.size(), 7u);
    const std::vector<std::pair<std::string, size_t>> expected{{"Línea", 2},      {"Arco", 10},  {"Círculo", 4},
                                                               {"Caja", 2},       {"Rectángulo", 3}, {"Elipse", 2},
                                                               {"Polígono", 3}};
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].base, expected[g].first);
        ASSERT_EQ(groups[g].names.size(), expected[g].second) << groups[g].base;
        // Position 0 holds the base itself, so a family of ten names has nine variants. Code that
        // walks the names has to allow for that.
        EXPECT_EQ(std::string(groups[g].names[0]), groups[g].base);
    }
    EXPECT_EQ(std::string(groups[1].names[9]), "Arco continuar");
    // Both calls return the same object, so references to the groups stay usable after the call.
    EXPECT_EQ(&toolVariantNames(), &groups);
}

TEST(CheckToolMap, NoEntriesGiveAnEmptyMap) {
    const ToolMap map = checkToolMap({}, nineTitles());
    EXPECT_TRUE(map.sections.empty());
    EXPECT_TRUE(map.problems.empty());
    EXPECT_EQ(map.count, 0);
}

TEST(CheckToolMap, ToolsGoUnderTheirToolbarAndVariantsUnderTheirBase) {
    const ToolMap map = checkToolMap(
        {mapEntry("Arco 3 puntos", 0, "A3P"), mapEntry("Mover", 4, "M"), mapEntry("Arco", 2, "A"),
         mapEntry("Línea", 0, "L"), mapEntry("Arco continuar", -1, ""), mapEntry("Línea longitud-ángulo", 9, "LLA")},
        nineTitles());
    EXPECT_TRUE(map.problems.empty());
    // Variants are counted too: three tools and three variants.
    EXPECT_EQ(map.count, 6);
    // "Editar curvas", "Sólidos" and the rest got nothing and are left out.
    ASSERT_EQ(map.sections.size(), 3u);
    // Sections follow the order of the titles, not of the entries: "Mover" was given before
    // "Línea" but its section comes last.
    EXPECT_EQ(map.sections[0].title, "Curvas");
    EXPECT_EQ(names(map.sections[0]), std::vector<std::string>{"Línea"});
    EXPECT_EQ(map.sections[1].title, "Superficies");
    EXPECT_EQ(names(map.sections[1]), std::vector<std::string>{"Arco"});
    EXPECT_EQ(map.sections[2].title, "Transformar");
    const ToolMapTool& arc = map.sections[1].tools[0];
    ASSERT_EQ(arc.variants.size(), 2u);
    EXPECT_EQ(arc.variants[0].name, "Arco 3 puntos");
    EXPECT_EQ(arc.variants[0].aliases, "A3P");
    EXPECT_EQ(arc.variants[0].section, 0);  // keeps its own fields
    EXPECT_EQ(arc.variants[1].name, "Arco continuar");
    EXPECT_EQ(map.sections[0].tools[0].variants[0].name, "Línea longitud-ángulo");
    EXPECT_EQ(arc.description, "Descripción de Arco");
}

TEST(CheckToolMap, EachProblemHasItsSentence) {
    struct Case {
        std::vector<ToolMapEntry> entries;
        std::vector<std::string> problems;
        int count;
    };
    // Each case gives entries, the expected sentences and how many tools are placed. A shared
    // alias is reported but both tools stay, while a nameless, repeated or homeless entry is not
    // counted. The nine titles allow sections 0 to 8, so 9 is already outside. Aliases are
    // compared without their star and without regard to ASCII case, which is why "l" and "L*"
    // clash.
    const std::vector<Case> cases{
        {{mapEntry("", 0)}, {"una herramienta sin nombre"}, 0},
        {{mapEntry("Línea", 0), mapEntry("Línea", 1)}, {"«Línea» está repetida"}, 1},
        {{mapEntry("Arco 3 puntos", 0)}, {"la variante «Arco 3 puntos» no tiene su herramienta base «Arco»"}, 0},
        {{mapEntry("Regla", 9)}, {"«Regla» no tiene sección ni es variante de otra"}, 0},
        {{mapEntry("Regla", -1)}, {"«Regla» no tiene sección ni es variante de otra"}, 0},
        {{mapEntry("Línea", 0, "l"), mapEntry("Polilínea", 0, "PL, L*")},
         {"el alias «L» es de «Línea» y de «Polilínea»"},
         2},
        // The alias is quoted as the second tool writes it; only ASCII
        // letters fold, so "Ñ" and "ñ" are two aliases.
        {{mapEntry("Línea", 0, "AB"), mapEntry("Polilínea", 0, "*ab, ñ"), mapEntry("Curva", 0, "Ñ")},
         {"el alias «ab» es de «Línea» y de «Polilínea»"},
         3},
        // A tool repeating its own alias is no problem.
        {{mapEntry("Línea", 0, "L, l,,  L*")}, {}, 1},
    };
    for (const Case& c : cases) {
        const ToolMap map = checkToolMap(c.entries, nineTitles());
        EXPECT_EQ(map.problems, c.problems) << (c.entries[0].name);
        EXPECT_EQ(map.count, c.count) << (c.entries[0].name);
    }
}

TEST(CheckToolMap, ProblemsComeInPassOrderAndFaultyToolsStayOut) {
    const ToolMap map = checkToolMap({mapEntry("Suelta", 12, "S"), mapEntry("Arco 3 puntos", 0, "A3P"),
                                      mapEntry("Estirar", 4, "s"), mapEntry(""), mapEntry("Caja centro", 3),
                                      mapEntry("Estirar", 4), mapEntry("Mover", 4, "M")},
                                     nineTitles());
    // The first three lines come from one pass over the entries in order. Variants without a base
    // follow, then tools without a section, so "Suelta" is reported last although it is the first
    // entry. Its alias still takes part in the clash with "Estirar", even though the tool itself
    // is left out.
    const std::vector<std::string> expected{
        "el alias «s» es de «Suelta» y de «Estirar»",
        "una herramienta sin nombre",
        "«Estirar» está repetida",
        "la variante «Arco 3 puntos» no tiene su herramienta base «Arco»",
        "la variante «Caja centro» no tiene su herramienta base «Caja»",
        "«Suelta» no tiene sección ni es variante de otra",
    };
    EXPECT_EQ(map.problems, expected);
    // "Estirar" and "Mover" remain. The alias clash does not exclude "Estirar", and its repetition
    // drops only the second entry.
    EXPECT_EQ(map.count, 2);
    ASSERT_EQ(map.sections.size(), 1u);
    EXPECT_EQ(names(map.sections[0]), (std::vector<std::string>{"Estirar", "Mover"}));
}

TEST(CheckToolMap, ARepeatedVariantIsAttachedOnce) {
    const ToolMap map = checkToolMap(
        {mapEntry("Caja", 3), mapEntry("Caja centro", 3, "CAC"), mapEntry("Caja centro", 9, "X")}, nineTitles());
    // The first entry wins and keeps CAC. The repeated one is dropped before its section 9 or its
    // alias X could matter, so it causes a single sentence.
    EXPECT_EQ(map.problems, std::vector<std::string>{"«Caja centro» está repetida"});
    ASSERT_EQ(map.sections.size(), 1u);
    ASSERT_EQ(map.sections[0].tools[0].variants.size(), 1u);
    EXPECT_EQ(map.sections[0].tools[0].variants[0].aliases, "CAC");
    EXPECT_EQ(map.count, 2);
}

TEST(CheckToolMap, ABaseWithoutASectionLeavesItsVariantsOut) {
    const ToolMap map = checkToolMap({mapEntry("Elipse", 11), mapEntry("Elipse por eje", 0)}, nineTitles());
    // The base exists as an entry but has no place in the map, so for its variant it counts as
    // missing. One wrong section number therefore yields two sentences, the variant's first.
    EXPECT_EQ(map.problems, (std::vector<std::string>{
                                "la variante «Elipse por eje» no tiene su herramienta base «Elipse»",
                                "«Elipse» no tiene sección ni es variante de otra"}));
    EXPECT_TRUE(map.sections.empty());
    EXPECT_EQ(map.count, 0);
}
