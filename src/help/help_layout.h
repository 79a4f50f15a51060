#pragma once

// The column of the help window: the catalogue laid out for one content
// width and one search text as a list of rows with their kinds, positions
// and texts, the anchors the index jumps to and the content height. Built
// again only when the width, the UI scale or the search changes; drawing,
// scrolling and input belong to the window (help_window.h).
//
// Sizes are base pixels turned into whole pixels one by one with uiPx, and
// texts are measured in the UI fonts (the regular, semibold and small
// fonts of ui_fonts.h), so the fonts must be loaded for real widths. The
// aliases and shortcuts are read at the moment of the build. Main thread
// only.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "help/glossary.h"

enum class HelpItemKind {
    Heading,       // title of a section or topic; its label holds the anchor key
    Subheading,    // a "## " line of a topic
    Paragraph,     // wrapped text
    Bullet,        // wrapped text after a dot
    Rule,          // a thin horizontal line
    ToolHeading,   // tool name, alias chips, space badge
    Step,          // one numbered step of a tool
    Tip,           // the tool's tip after the label "Truco"
    Index,         // the chips of the index
    ShortcutGrid,  // the table of current keyboard shortcuts
    Caption,       // "Cómo se usa" above a tool's steps
    NoMatch,       // the line that says nothing matched the search
};

struct HelpItem {
    HelpItemKind kind = HelpItemKind::Paragraph;
    float y = 0;       // top of the row from the top of the content
    float height = 0;
    float indent = 0;  // left indent of the text; the column count of a ShortcutGrid
    std::vector<std::string> lines;  // wrapped lines of Paragraph, Bullet, Step and Tip
    std::vector<std::string> chips;  // alias texts of ToolHeading; titles of Index
    std::vector<std::string> keys;   // anchor keys of Index, one per title
    std::string text;   // title, tool name or caption line
    std::string label;  // anchor key of Heading, space badge of ToolHeading, number of Step
    std::vector<std::pair<std::string, std::string>> pairs;  // ShortcutGrid: shortcut, action
};

// Where the index jumps: "s:" + a topic id or "g:" + a section id, and the
// y of its heading row.
struct HelpAnchor {
    std::string key;
    float y = 0;
};

// The builder of one column.
struct HelpLayout {
    float width = 0;  // content width in pixels
    float y = 0;      // running y
    std::vector<HelpItem> items;
    std::vector<HelpAnchor> anchors;

    // Appends a row of that kind and height at the running y and moves the
    // running y past it; returns the row for the caller to fill (valid until
    // the next row is added).
    HelpItem& addItem(HelpItemKind kind, float height);
    // Appends a row of the text wrapped to the width less the indent (less
    // 16 px more for a bullet), 21 px per line, then 5 px of space; returns
    // the new running y.
    float addWrapped(std::string_view text, HelpItemKind kind, float indent);
};

// The whole column as the window keeps it.
struct HelpColumn {
    std::vector<HelpItem> items;
    std::vector<HelpAnchor> anchors;
    float contentHeight = 0;
};

// The text broken at "\n" and between words so that each line fits the
// width in the regular font. Every paragraph gives at least one line (an
// empty one for an empty paragraph); a word wider than the width stands
// alone on its line, unbroken.
std::vector<std::string> wrapText(std::string_view text, float maxWidth);

// The tool's official aliases not removed by the user, then the user's own
// aliases of it each followed by "*".
std::vector<std::string> aliasTextsOf(std::string_view toolName);

// Where a chip of a row of chips goes: its left edge from the content's
// left, its row (0 the first) and its width.
struct ChipPlace {
    float x = 0;
    int row = 0;
    float width = 0;
};
// The alias chips of a tool heading: the first 14 px right of the name (in
// the semibold font), each 14 px wider than its text (small font) and 6 px
// from the next; a chip that would end within 70 px of the right edge, and
// is not the first chip, starts a new row 2 px from the left.
std::vector<ChipPlace> aliasChipPlaces(std::string_view toolName, const std::vector<std::string>& chips,
                                       float width);
// The index chips: 26 px wider than their titles (small font), 6 px apart;
// a chip that would pass the width starts a new row unless it is the first
// of its row.
std::vector<ChipPlace> indexChipPlaces(const std::vector<std::string>& titles, float width);

// The rows of one tool: its heading with alias chips and space badge, the
// description, "Cómo se usa" with the numbered steps, the tip and a rule.
void layoutEntry(HelpLayout& layout, const GlossaryEntry& entry);
// The rows of one topic after its anchor; the topic "atajos" also gets the
// table of the shortcuts in force, when any action has one.
void layoutTopic(HelpLayout& layout, const HelpTopic& topic);

// The column for a search text at a content width. Blanks at the end of the
// search do not count; with nothing left the column is the full help (index,
// topics, sections with their tools, closing topics). Otherwise it holds the
// tools whose folded name or alias contains the folded search, under their
// sections' headings, or one line saying that nothing matches.
HelpColumn searchGlossary(std::string_view search, float width);
