#pragma once

// The built-in help catalogue: thirteen sections that group the tools, one
// entry for each of the 121 tools (what it does, its steps, a tip) and nine
// general topics. Constant Spanish UTF-8 text compiled into the program;
// nothing of it is read from or written to a file. Also the folding of
// accents and capitals that the help search and the tool map search share.
//
// Each table is built on the first call of its accessor and never changes
// afterwards. Every text points to constant data. Main thread only.

#include <string>
#include <string_view>
#include <vector>

// One group of tools.
struct GlossarySection {
    const char* id;           // short ASCII key the entries point to
    const char* title;        // heading in the help window and its index
    const char* description;  // one or two sentences under the heading
};

// The help of one tool.
struct GlossaryEntry {
    const char* name;         // byte for byte the tool's registry name
    const char* section;      // id of its section
    int space;                // 1 model space only, 2 sheets only, 3 both
    const char* description;  // what the tool does
    const char* steps;        // one step per line, "\n" between them
    const char* tip;          // one extra hint; "" when there is none
};

// One general topic. Its text has one item per line: "- " begins a bullet,
// "## " a subheading, anything else is a paragraph.
struct HelpTopic {
    const char* id;
    const char* title;
    const char* text;
    bool afterSections;  // false: shown before the tool sections
};

// The tables, in the order the help window shows them.
const std::vector<GlossarySection>& glossarySections();
const std::vector<GlossaryEntry>& glossaryEntries();
const std::vector<HelpTopic>& helpTopics();

// The first entry whose name equals the text byte for byte (case and
// accents count), or null.
const GlossaryEntry* findGlossaryEntry(std::string_view name);

// The text with á é í ó ú ü ñ and their capitals turned into the plain
// lower-case letter and A–Z into a–z; every other byte (other accented
// letters such as À, a cut UTF-8 sequence) is copied unchanged. Never longer
// than the input.
std::string foldForSearch(std::string_view text);
