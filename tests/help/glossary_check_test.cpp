#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/glossary.h"
#include "help/glossary_check.h"
#include "tools/tool_sets.h"
#include "workspace/tool_registry.h"

namespace {

ToolEntry tool(const std::string& name, int spaces) {
    ToolEntry e;
    e.name = name;
    e.spaces = spaces;
    return e;
}

TEST(GlossaryCheck, MatchingRegistryAndCatalogueLogNothing) {
    const std::vector<ToolEntry> tools = {tool("Línea", 1), tool("Texto", 3)};
    const std::vector<GlossaryEntry> entries = {{"Línea", "curvas", 1, "", "", ""}, {"Texto", "anotar", 3, "", "", ""}};
    EXPECT_TRUE(glossaryMismatches(tools, entries).empty());
}

TEST(GlossaryCheck, MismatchesComeToolsFirstThenEntries) {
    // A tool for both spaces whose entry says model only: one line. A tool
    // renamed in the registry: a missing entry in the first pass and an
    // orphan entry in the second. Bits above the two spaces do not count;
    // names are compared byte for byte, so "linea" is not "Línea".
    const std::vector<ToolEntry> tools = {tool("Cota", 3), tool("Círculo 2", 1), tool("Arco", 1 | 4),
                                          tool("linea", 1)};
    const std::vector<GlossaryEntry> entries = {{"Cota", "anotar", 1, "", "", ""},
                                                {"Círculo", "arcos", 1, "", "", ""},
                                                {"Arco", "arcos", 1, "", "", ""},
                                                {"Línea", "curvas", 1, "", "", ""}};
    const std::vector<std::string> expected = {
        "Glosario: «Cota» está en otro espacio que el de su botón",
        "Glosario: la herramienta «Círculo 2» no tiene entrada",
        "Glosario: la herramienta «linea» no tiene entrada",
        "Glosario: la entrada «Círculo» no es ninguna herramienta registrada",
        "Glosario: la entrada «Línea» no es ninguna herramienta registrada",
    };
    EXPECT_EQ(glossaryMismatches(tools, entries), expected);
}

TEST(GlossaryCheck, TheProgramsRegistryMatchesItsHelp) {
    toolRegistry().clear();
    registerToolSets();
    for (const std::string& line : glossaryMismatches(toolRegistry(), glossaryEntries())) ADD_FAILURE() << line;
    toolRegistry().clear();
}

}  // namespace
