#pragma once

// The tool map's model: every registered tool as the printed map and the map
// window show it, grouped by the toolbar it belongs to, with the tools of a
// variant family (the arcs in ten ways, the circles in four …) gathered under
// their base tool. checkToolMap builds the map from a flat list in registry
// order and reports every inconsistency of the definitions as a line of text;
// it never fails. Pure data, no drawing; main thread only.

#include <string>
#include <vector>

// One family of tools the map shows as one base tool with variants.
struct ToolVariantGroup {
    const char* base = "";
    // Every tool of the family, the base first.
    std::vector<const char*> names;
};

// The seven families (lines, arcs, circles, boxes, rectangles, ellipses,
// polygons), built on the first call and kept until the program ends. The
// toolbars' variant palettes read the same table.
const std::vector<ToolVariantGroup>& toolVariantNames();

// One tool as the map sees it, one per registry entry.
struct ToolMapEntry {
    std::string name;
    // The toolbar (registry group) it belongs to.
    int section = 0;
    // Icon number, 1 … 149.
    int icon = 0;
    // 1 only the 3D model, 2 only the sheets, 3 both.
    int spaces = 0;
    std::string description;
    // Official aliases, then the user's own ones each followed by "*", all
    // joined by ", "; empty when the tool has none.
    std::string aliases;
};

// A base tool placed in a section, with the registered tools of its family
// in registry order.
struct ToolMapTool : ToolMapEntry {
    std::vector<ToolMapEntry> variants;
};

struct ToolMapSection {
    std::string title;
    std::vector<ToolMapTool> tools;
};

struct ToolMap {
    // Only the sections that received a tool, in section order.
    std::vector<ToolMapSection> sections;
    // One line per problem, in the order found (callers log each after
    // "Mapa de herramientas: ").
    std::vector<std::string> problems;
    // Base tools placed plus variants attached.
    int count = 0;
};

// Builds the map from the entries (registry order) and the section titles
// indexed by section number. A nameless or repeated entry is left out, an
// alias held by two tools stays with the first, a variant goes under its base
// tool whatever its own section (and is left out when the base is not on the
// map), and a tool with a section outside the titles that is no variant is
// left out; each of these adds its problem line.
ToolMap checkToolMap(const std::vector<ToolMapEntry>& entries, const std::vector<std::string>& sectionTitles);

// The variants of a tool as the map lists them: "2 variantes: C2P, C3P",
// each variant by its first alias, or by its name when it has none; empty
// for a tool without variants.
std::string toolMapVariantsText(const ToolMapTool& tool);
