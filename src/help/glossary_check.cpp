/*
 * Compares the tools with the help rows in both directions and logs what does not match. The
 * comparison returns its findings as lines of text and reads just the two lists it is given; a
 * thin wrapper feeds it the live tables and does the logging.
 */
#include "help/glossary_check.h"

#include <string_view>
#include <unordered_set>

#include "platform/log.h"

// Two passes, since each direction finds what the other cannot: the first goes from tools to rows,
// the second from rows back to tools. A name changed on one side alone thus gives two lines, one
// for the tool left without a row and one for the row left without a tool.
std::vector<std::string> glossaryMismatches(const std::vector<ToolEntry>& tools,
                                            const std::vector<GlossaryEntry>& entries) {
    std::vector<std::string> lines;
    for (const ToolEntry& t : tools) {
        const GlossaryEntry* entry = nullptr;
        // Stops at the first row of that name, the same one findGlossaryEntry would return, so the
        // spaces compared are those of the row a lookup shows.
        for (const GlossaryEntry& e : entries)
            if (t.name == e.name) {
                entry = &e;
                break;
            }
        // At most one line per tool, as the spaces can be compared only once a row is found. The
        // mask drops the higher bits: a tool whose spaces are 5 counts as 1 and agrees with a row
        // for model space.
        if (!entry)
            lines.push_back("Glosario: la herramienta «" + t.name + "» no tiene entrada");
        else if (entry->space != (t.spaces & 3))
            lines.push_back("Glosario: «" + t.name + "» está en otro espacio que el de su botón");
    }
    // The set holds views that borrow the names in tools, so it must not outlive that list. The
    // loop that fills it has to take each tool by reference: a view of a copy's name would dangle
    // after its turn.
    std::unordered_set<std::string_view> registered;
    for (const ToolEntry& t : tools) registered.insert(t.name);
    for (const GlossaryEntry& e : entries)
        if (!registered.count(e.name))
            lines.push_back(std::string("Glosario: la entrada «") + e.name + "» no es ninguna herramienta registrada");
    return lines;
}

void checkGlossary() {
    // The lines own their text, so logging them does not depend on the registry staying unchanged.
    // When both sides agree the loop has nothing to go through and the log gets no line, not even
    // one saying so.
    for (const std::string& line : glossaryMismatches(toolRegistry(), glossaryEntries())) appendLog(line);
}
