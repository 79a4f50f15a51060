/*
 * Turns the help topics and glossary entries into one vertical column of positioned items, either
 * the full help with its index or the results of a search. searchGlossary is the way in: it folds
 * the query and picks layoutFullHelp or layoutSearch, which both end up in layoutEntry for the
 * tools. They share a HelpLayout whose y is a running cursor: adding an item places it at y and
 * moves y past it, and the gaps between items are added to y by hand, so the order of calls is the
 * order on the page. Headings also record anchors, under the same keys that the index chips carry.
 * Text is wrapped and chips are placed here with the UI fonts, because item heights depend on the
 * number of rows.
 */
#include "help/help_layout.h"

#include <algorithm>
#include <cstring>

#include "model/number_format.h"
#include "ui/key_chords.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"

namespace {

// Sizes in this layout go through here, so rows, gaps and indents follow the UI scale together. A
// raw number mixed in would drift from the rest when the scale changes.
float px(float base) { return float(uiPx(base)); }

// substr clamps the length, so a text shorter than the prefix compares unequal instead of reading
// past its end.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Any value other than 1 or 2 falls through to the badge for both spaces; the glossary tables
// write 3 for that.
const char* spaceBadge(int space) {
    if (space == 1) return "3D";
    if (space == 2) return "2D";
    return "3D y 2D";
}

// A row of wrapped lines without the space addWrapped leaves after it.
void addLines(HelpLayout& layout, HelpItemKind kind, std::vector<std::string> lines, float indent) {
    // The height is taken from the line count before the lines are moved away below. Three lines
    // give px(21) * 3, and no trailing gap is added, so callers choose their own spacing.
    HelpItem& item = layout.addItem(kind, px(21) * float(lines.size()));
    item.lines = std::move(lines);
    item.indent = indent;
}

// The key does double duty, as the anchor's key and as the heading's label. It must be built
// exactly like the matching entry of index.keys, "s:" plus a topic id or "g:" plus a section id;
// the prefixes keep a topic and a section with the same id apart.
void addHeading(HelpLayout& layout, const std::string& key, const char* title) {
    layout.y += px(14);
    // Recorded after the gap above and before the heading is added, so the anchor holds the y of
    // the heading itself.
    layout.anchors.push_back({key, layout.y});
    HelpItem& heading = layout.addItem(HelpItemKind::Heading, px(30));
    heading.text = title;
    heading.label = key;
    layout.y += px(4);
}

// The pairs of the shortcut table: every action of the list that has a
// shortcut, in list order.
std::vector<std::pair<std::string, std::string>> shortcutPairs() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const ActionDef& action : actionList()) {
        // The user's overrides go into the lookup, so the table shows the shortcuts now in force.
        // Several shortcuts of one action are joined with " / " into a single cell.
        std::string keys = shortcutListText(action.id, actionList(), uiPrefs().shortcutOverrides, " / ");
        if (!keys.empty()) pairs.emplace_back(std::move(keys), action.label);
    }
    return pairs;
}

// Used for the full help, where a section gets its heading and description even if no entry
// belongs to it. It walks the whole glossary and keeps the rows whose section id matches, so the
// entries of a section need not be adjacent in the tables.
void layoutSection(HelpLayout& layout, const GlossarySection& section) {
    addHeading(layout, std::string("g:") + section.id, section.title);
    layout.addWrapped(section.description, HelpItemKind::Paragraph, 0);
    layout.y += px(4);
    layout.addItem(HelpItemKind::Rule, px(1));
    layout.y += px(10);
    for (const GlossaryEntry& entry : glossaryEntries())
        if (std::strcmp(entry.section, section.id) == 0) layoutEntry(layout, entry);
}

// Expects a query that is already folded and not empty: the name and aliases are folded the same
// way before the substring test, and an empty query would be found in everything. A match anywhere
// counts, not just at the start.
bool entryMatches(const GlossaryEntry& entry, const std::string& query) {
    if (foldForSearch(entry.name).find(query) != std::string::npos) return true;
    for (const std::string& alias : aliasTextsOf(entry.name)) {
        std::string folded = foldForSearch(alias);
        // aliasTextsOf marks the user's own aliases with a final "*". The mark is dropped before
        // comparing, otherwise a search for "*" would list every tool that has an own alias.
        if (!folded.empty() && folded.back() == '*') folded.pop_back();
        if (folded.find(query) != std::string::npos) return true;
    }
    return false;
}

// Results keep the section order of the full help, but without the index, the topics or the
// section descriptions. Takes both forms of the search: the folded query for matching and the text
// as typed for the message shown when nothing is found.
void layoutSearch(HelpLayout& layout, std::string_view search, const std::string& query) {
    bool any = false;
    for (const GlossarySection& section : glossarySections()) {
        bool headed = false;
        for (const GlossaryEntry& entry : glossaryEntries()) {
            // The section test comes first, so names and aliases are folded only for entries of
            // the section at hand.
            if (std::strcmp(entry.section, section.id) != 0 || !entryMatches(entry, query)) continue;
            // The heading waits for the first match, so sections without results leave neither a
            // heading nor an anchor.
            if (!headed) {
                addHeading(layout, std::string("g:") + section.id, section.title);
                layout.addItem(HelpItemKind::Rule, px(1));
                layout.y += px(10);
                headed = true;
            }
            layoutEntry(layout, entry);
            any = true;
        }
    }
    if (any) return;
    HelpItem& caption = layout.addItem(HelpItemKind::NoMatch, px(24));
    // Quotes the search as typed, not the folded query, so users recognise their own text.
    caption.text = "Nada coincide con «" + std::string(search) +
                   "». Prueba con el nombre de la herramienta o con su alias.";
}

// The page runs through the topics without afterSections, then the glossary sections, then the
// topics with it. The index lists its chips in that same order, so the three loops that fill it
// and the three that lay out the page must be changed together.
void layoutFullHelp(HelpLayout& layout) {
    // Added with height 0 because its height is known only once the chips are collected and
    // placed. The reference is used until then, so no other item may be added before the height is
    // set.
    HelpItem& index = layout.addItem(HelpItemKind::Index, 0);
    for (const HelpTopic& topic : helpTopics())
        if (!topic.afterSections) {
            // chips and keys are parallel lists: each title pushed needs its key pushed at the
            // same position, or a chip would lead to another heading.
            index.chips.push_back(topic.title);
            index.keys.push_back(std::string("s:") + topic.id);
        }
    for (const GlossarySection& section : glossarySections()) {
        index.chips.push_back(section.title);
        index.keys.push_back(std::string("g:") + section.id);
    }
    for (const HelpTopic& topic : helpTopics())
        if (topic.afterSections) {
            index.chips.push_back(topic.title);
            index.keys.push_back(std::string("s:") + topic.id);
        }

    const std::vector<ChipPlace> places = indexChipPlaces(index.chips, layout.width);
    // Rows count from 0, so the last chip's row plus one is the number of rows: a last chip in row
    // 2 gives px(30) * 3. With no chips one row is still reserved.
    index.height = px(30) * float(places.empty() ? 1 : places.back().row + 1);
    // The cursor did not move when the index was added with height 0. It is set outright, not
    // increased, which relies on the index being the first item, at the top of the column.
    layout.y = index.height + px(6);

    for (const HelpTopic& topic : helpTopics())
        if (!topic.afterSections) layoutTopic(layout, topic);
    for (const GlossarySection& section : glossarySections()) layoutSection(layout, section);
    for (const HelpTopic& topic : helpTopics())
        if (topic.afterSections) layoutTopic(layout, topic);
}

}  // namespace

// Places the item at the cursor and moves the cursor past it. Callers fill in the remaining fields
// through the returned reference and should finish before adding another item, since growing the
// list may move its elements.
HelpItem& HelpLayout::addItem(HelpItemKind kind, float height) {
    HelpItem& item = items.emplace_back();
    item.kind = kind;
    item.y = y;
    item.height = height;
    y += height;
    return item;
}

// Bullets wrap px(16) narrower than other text, while the item stores the indent it was given
// without that allowance. Returns the cursor after the px(5) gap, not the bottom of the last line.
float HelpLayout::addWrapped(std::string_view text, HelpItemKind kind, float indent) {
    const float room = width - indent - (kind == HelpItemKind::Bullet ? px(16) : 0);
    addLines(*this, kind, wrapText(text, room), indent);
    y += px(5);
    return y;
}

// Greedy wrapping: words are added to the line until the next one would exceed maxWidth. Line
// breaks in the text are kept, and runs of spaces shrink to one: "a  b" yields the words "a", an
// empty one that is skipped, and "b", so the line reads "a b". Widths are measured with uiFont, so
// text drawn in another font may not fit the room given.
std::vector<std::string> wrapText(std::string_view text, float maxWidth) {
    const gfx::Font& font = uiFont();
    std::vector<std::string> lines;
    for (const std::string& paragraph : splitLines(std::string(text))) {
        std::string line;
        std::size_t start = 0;
        // Runs one step past the last character, so the end of the paragraph closes the final word
        // just as a space would.
        for (std::size_t i = 0; i <= paragraph.size(); ++i) {
            if (i < paragraph.size() && paragraph[i] != ' ') continue;
            const std::string_view word = std::string_view(paragraph).substr(start, i - start);
            start = i + 1;
            if (word.empty()) continue;
            std::string candidate = line.empty() ? std::string(word) : line + ' ' + std::string(word);
            // A word is moved down only if the line already holds something. A single word wider
            // than maxWidth therefore stays whole on its own line and sticks out, and no empty
            // line is put before it.
            if (!line.empty() && uiTextWidth(candidate, font) > maxWidth) {
                lines.push_back(std::move(line));
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
        }
        // Pushed even when empty, so a blank paragraph keeps its place as an empty line.
        lines.push_back(std::move(line));
    }
    return lines;
}

// Gives one place per alias chip, in the order of the chips. The first row starts after the tool's
// name, measured in bold, and later rows start near the left edge at px(2). layoutEntry reads the
// last place to learn how many rows the heading needs, so drawing has to use the same widths and
// fonts to stay inside that height.
std::vector<ChipPlace> aliasChipPlaces(std::string_view toolName, const std::vector<std::string>& chips,
                                      float width) {
    const float firstChip = px(14) + uiTextWidth(toolName, uiFontBold());
    std::vector<ChipPlace> places;
    float x = firstChip;
    int row = 0;
    for (const std::string& chip : chips) {
        const float chipWidth = px(14) + uiTextWidth(chip, uiFontSmall());
        // The last px(70) of the width stay free of chips on each row where this test applies. The
        // second condition keeps the first chip beside the name even when it does not fit there.
        if (x + chipWidth + px(6) > width - px(70) && x > firstChip) {
            ++row;
            x = px(2);
        }
        places.push_back({x, row, chipWidth});
        x += chipWidth + px(6);
    }
    return places;
}

// Flows the index chips from left to right. Taking px as one to one and a width of 100, titles
// measuring 34 and 24 give chips of 60 and 50: the first sits at x 0, and the second would run
// from 66 to 116, so it starts row 1 at x 0.
std::vector<ChipPlace> indexChipPlaces(const std::vector<std::string>& titles, float width) {
    std::vector<ChipPlace> places;
    float x = 0;
    int row = 0;
    for (const std::string& title : titles) {
        const float chipWidth = px(14) + uiTextWidth(title, uiFontSmall()) + px(12);
        // A chip wider than the whole column is still placed, at the start of a row; testing x > 0
        // avoids leaving an empty row before it.
        if (x + chipWidth > width && x > 0) {
            ++row;
            x = 0;
        }
        places.push_back({x, row, chipWidth});
        x += chipWidth + px(6);
    }
    return places;
}

// Official aliases come first, followed by the user's own with "*" appended. The same texts serve
// as chips on the tool heading and as search terms, so entryMatches has to know about the mark.
std::vector<std::string> aliasTextsOf(std::string_view toolName) {
    std::vector<std::string> texts = officialAliasesOf(toolName);
    for (std::string& own : ownAliasesOf(toolName)) texts.push_back(std::move(own) + "*");
    return texts;
}

// Lays out one tool: the heading with its alias chips, the description, the numbered steps, the
// tip and a closing rule. Steps and tip are left out when empty, and the rule is added in every
// case, so entries stay separated in both the full help and the search results.
void layoutEntry(HelpLayout& layout, const GlossaryEntry& entry) {
    std::vector<std::string> aliases = aliasTextsOf(entry.name);
    const std::vector<ChipPlace> places = aliasChipPlaces(entry.name, aliases, layout.width);
    // A tool without aliases has no places, yet its name still needs one row.
    const int rows = places.empty() ? 1 : places.back().row + 1;
    HelpItem& heading = layout.addItem(HelpItemKind::ToolHeading, px(26) * float(rows));
    heading.text = entry.name;
    // The aliases are moved only now, after their places have been worked out from them.
    heading.chips = std::move(aliases);
    heading.label = spaceBadge(entry.space);
    layout.y += px(3);
    layout.addWrapped(entry.description, HelpItemKind::Paragraph, px(2));

    std::vector<std::string> steps = splitLines(entry.steps);
    // Empty steps are removed before numbering, so a trailing newline or a blank line in the text
    // neither takes a number nor makes the caption appear on its own.
    std::erase_if(steps, [](const std::string& s) { return s.empty(); });
    if (!steps.empty()) {
        layout.addItem(HelpItemKind::Caption, px(20)).text = "Cómo se usa";
        int number = 1;
        for (const std::string& step : steps) {
            // The wrapping room leaves out the px(22) indent on the left and a further px(30).
            addLines(layout, HelpItemKind::Step, wrapText(step, layout.width - px(30) - px(22)), px(22));
            // addLines appends exactly one item and returns nothing, so the step just added is the
            // last one. A step that wraps over several lines is still one item with one number.
            layout.items.back().label = std::to_string(number++) + ".";
            layout.y += px(2);
        }
    }
    // Reads the first character, so the tip may be empty but must not be null.
    if (*entry.tip) {
        layout.y += px(3);
        addLines(layout, HelpItemKind::Tip, wrapText(entry.tip, layout.width - px(22) - px(64)), px(22));
        layout.y += px(2);
    }
    layout.y += px(10);
    layout.addItem(HelpItemKind::Rule, px(1));
    layout.y += px(10);
}

// Topic text uses a small line-based markup: "## " starts a subheading, "- " a bullet, and any
// other line is a paragraph of its own. Blank lines are skipped and add no space. The markers need
// their trailing space: "-x" is laid out as a paragraph.
void layoutTopic(HelpLayout& layout, const HelpTopic& topic) {
    addHeading(layout, std::string("s:") + topic.id, topic.title);
    for (const std::string& text : splitLines(topic.text)) {
        const std::string_view line = text;
        if (line.empty()) continue;
        if (startsWith(line, "## ")) {
            layout.y += px(6);
            // Subheadings are not wrapped: they take one row of fixed height, so their titles have
            // to be short enough for the column.
            layout.addItem(HelpItemKind::Subheading, px(24)).text = std::string(line.substr(3));
        } else if (startsWith(line, "- ")) {
            layout.addWrapped(line.substr(2), HelpItemKind::Bullet, 0);
        } else {
            layout.addWrapped(line, HelpItemKind::Paragraph, 0);
        }
    }
    // The topic with this id gets the table of current shortcuts after its text. Renaming the id
    // would drop the table without any error.
    if (std::strcmp(topic.id, "atajos") == 0) {
        std::vector<std::pair<std::string, std::string>> pairs = shortcutPairs();
        if (!pairs.empty()) {
            // At least one column, even when the page is narrower than px(300); otherwise the
            // division for the rows below would be by zero.
            const int columns = std::max(1, int(layout.width / px(300)));
            // Rounds up so that a partly filled last row gets its height: 7 pairs in 2 columns
            // give (7 + 2 - 1) / 2 = 4 rows.
            const int tableRows = (int(pairs.size()) + columns - 1) / columns;
            HelpItem& grid = layout.addItem(HelpItemKind::ShortcutGrid, px(26) * float(tableRows));
            grid.pairs = std::move(pairs);
            // For a ShortcutGrid, indent carries the number of columns and not a distance. The
            // code that draws the grid has to read it that way and split the pairs by the same
            // count, or the rows will not match the height reserved here.
            grid.indent = float(columns);
        }
    }
    layout.y += px(8);
}

// Builds the column afresh on each call, for the given width. Trailing spaces and tabs are cut
// from the folded query, so "caja " finds the same tools as "caja", and a search of nothing but
// blanks shows the full help.
HelpColumn searchGlossary(std::string_view search, float width) {
    HelpLayout layout;
    layout.width = width;
    std::string query = foldForSearch(search);
    while (!query.empty() && (query.back() == ' ' || query.back() == '\t')) query.pop_back();
    if (query.empty())
        layoutFullHelp(layout);
    else
        layoutSearch(layout, search, query);
    // The items and anchors are moved out of the local layout. The last value is the total height,
    // with px(20) of room left below the final item.
    return {std::move(layout.items), std::move(layout.anchors), layout.y + px(20)};
}
