/*
 * Checks the help catalogue's tables of sections, tool entries and topics, together with the
 * lookup by name and the folding used for search. The tests only read the tables, so they need no
 * fixture and can run in any order. allTexts flattens the three tables into pairs of origin and
 * text for the check against the fonts; the other tests index the tables or go through
 * findGlossaryEntry. Sizes, group counts and the number of empty tips are written out here, so
 * adding or removing a tool means changing several of these numbers together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/text.h"
#include "help/glossary.h"
#include "model/number_format.h"
#include "platform/utf8.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"

namespace {

// Every text of the catalogue with where it comes from.
struct NamedText {
    // Owned, because it is put together at run time, while the text below is a view into the
    // catalogue and copies nothing.
    std::string where;
    std::string_view text;
};

// The texts of one record share the same origin, so a failure names the section, entry or topic
// but not the field.
std::vector<NamedText> allTexts() {
    std::vector<NamedText> texts;
    for (const GlossarySection& s : glossarySections()) {
        texts.push_back({std::string("sección ") + s.id, s.title});
        texts.push_back({std::string("sección ") + s.id, s.description});
    }
    for (const GlossaryEntry& e : glossaryEntries()) {
        const std::string where = std::string("entrada ") + e.name;
        // An empty tip goes in as well; the loops over the result simply find nothing in it.
        for (const char* t : {e.name, e.description, e.steps, e.tip}) texts.push_back({where, t});
    }
    for (const HelpTopic& t : helpTopics()) {
        texts.push_back({std::string("tema ") + t.id, t.title});
        texts.push_back({std::string("tema ") + t.id, t.text});
    }
    return texts;
}

// False for an empty text, so an empty description or step fails too. The ellipsis is the single
// character U+2026, three bytes in UTF-8; three full stops pass through the first test.
bool endsAsSentence(std::string_view text) {
    return text.ends_with(".") || text.ends_with("…");
}

TEST(Glossary, TablesHaveTheirSizesAndOrder) {
    const std::vector<std::string> sectionIds = {"curvas",      "arcos",   "espiral",     "editarcurvas", "deformar",
                                                 "superficies", "solidos", "transformar", "editar",       "anotar",
                                                 "papel",       "medir",   "ayudas"};
    // ASSERT and not EXPECT: the loop below would index past the end of a shorter table.
    ASSERT_EQ(glossarySections().size(), 13u);
    for (std::size_t i = 0; i < sectionIds.size(); ++i) EXPECT_EQ(glossarySections()[i].id, sectionIds[i]);
    EXPECT_STREQ(glossarySections()[4].title, "Deformar: Editar puntos y Moldear");
    EXPECT_STREQ(glossarySections()[10].title, "Espacio papel (2D)");

    // 121 is the sum of groupSizes. If one changes without the other, the walk below stops short
    // of the table's end or runs past it.
    ASSERT_EQ(glossaryEntries().size(), 121u);
    // Entries come grouped by section, in section order, and each group has
    // the size of its table row.
    const std::vector<std::size_t> groupSizes = {18, 10, 2, 11, 2, 10, 23, 14, 5, 14, 2, 6, 4};
    // Runs on across the groups instead of starting again: "curvas" takes entries 0 to 17, "arcos"
    // 18 to 27, "espiral" 28 and 29.
    std::size_t at = 0;
    for (std::size_t s = 0; s < sectionIds.size(); ++s)
        for (std::size_t k = 0; k < groupSizes[s]; ++k, ++at)
            EXPECT_EQ(glossaryEntries()[at].section, sectionIds[s]) << glossaryEntries()[at].name;

    const std::vector<std::string> topicIds = {"comandos", "entrada",         "raton",     "referencias", "grosores",
                                               "proyecto", "predeterminados", "organizar", "atajos"};
    ASSERT_EQ(helpTopics().size(), 9u);
    for (std::size_t i = 0; i < topicIds.size(); ++i) {
        EXPECT_EQ(helpTopics()[i].id, topicIds[i]);
        // The first four topics stand before the sections and the other five after them, so a
        // topic put in among the first four moves this limit.
        EXPECT_EQ(helpTopics()[i].afterSections, i >= 4) << topicIds[i];
    }
    EXPECT_STREQ(helpTopics()[8].title, "Atajos de teclado");
}

TEST(Glossary, EntriesAreWellFormed) {
    std::set<std::string> ids;
    for (const GlossarySection& s : glossarySections()) ids.insert(s.id);
    std::set<std::string> names;
    int emptyTips = 0;
    for (const GlossaryEntry& e : glossaryEntries()) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(ids.count(e.section));
        // A mask of two bits: 1 is model, 2 is paper and 3 is both. Zero would be a tool that
        // belongs nowhere.
        EXPECT_TRUE(e.space == 1 || e.space == 2 || e.space == 3);
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(e.name).second) << "repeated name";
        EXPECT_TRUE(endsAsSentence(e.description));
        // Steps are one string with a line feed between them. An empty string fails whichever way
        // it splits: either there are no lines, or there is one empty line that does not end as a
        // sentence.
        const std::vector<std::string> steps = splitLines(e.steps);
        EXPECT_GE(steps.size(), 1u);
        EXPECT_LE(steps.size(), 4u);
        for (const std::string& step : steps) EXPECT_TRUE(endsAsSentence(step)) << step;
        if (*e.tip == 0) ++emptyTips;
        else EXPECT_TRUE(endsAsSentence(e.tip)) << e.tip;
    }
    // Tips may be empty, but their number is fixed, so a tip that gets lost or filled in shows up
    // here.
    EXPECT_EQ(emptyTips, 31);
}

TEST(Glossary, EntryNamesAreTheToolNamesOfTheAliasTable) {
    // The alias table has one row for every tool, by its exact name.
    std::set<std::string> tools;
    // Sets compare names without order or repeats, so a doubled row in the alias table passes.
    // Repeated entry names are caught in EntriesAreWellFormed.
    for (const AliasDef& d : defaultAliasTable()) tools.insert(d.name);
    std::set<std::string> entries;
    for (const GlossaryEntry& e : glossaryEntries()) entries.insert(e.name);
    EXPECT_EQ(entries, tools);
}

TEST(Glossary, SpacesFollowTheSections) {
    // The space of a group, and the tools that carry their own.
    const std::set<std::string> modelOnly = {"Texto 3D", "Hélice", "Moldear", "Comprobar malla", "Reparar malla",
                                             "Plano de trabajo", "Plano de corte"};
    for (const GlossaryEntry& e : glossaryEntries()) {
        const std::string section = e.section;
        // The last assignment that applies wins: both spaces by default, then model only, then
        // paper only. "Línea" in "curvas" stays at 3, while "Cota" in "anotar" ends at 2.
        int expected = 3;
        if (section == "superficies" || section == "solidos" || modelOnly.count(e.name)) expected = 1;
        if (section == "anotar" || section == "papel") expected = 2;
        EXPECT_EQ(e.space, expected) << e.name;
    }
}

TEST(Glossary, TellingRowsAreWordForWord) {
    struct Row {
        const char* name;
        const char* field;  // "d" description, "s" steps, "t" tip
        const char* text;
    } rows[] = {
        {"Línea", "d", "Dibuja un segmento recto entre dos puntos."},
        {"Línea", "s", "Marca el inicio.\nMarca el final, o escribe la longitud, «x,y», «@x,y» o «@longitud<ángulo»."},
        {"Línea", "t", "Con «<45» e Intro bloqueas la dirección; después, un número es la distancia. Orto (Mayús lo "
                       "invierte) fuerza horizontal o vertical."},
        {"Rectángulo centro", "t", ""},
        {"Hélice", "s", "Marca el punto base (centro de la base).\nMarca el radio (ahí empieza la hélice) o "
                        "escríbelo.\nMarca la altura o escríbela (con «Dar el paso» escribes el paso por "
                        "vuelta).\nEscribe las vueltas."},
        {"Cota de nivel", "t", "En una planta no hay alturas y en una perspectiva no se mide: avisa."},
        {"Arco continuar", "s", "Marca solo el final."},
        {"Moldear", "s", "Mantén pulsado sobre una superficie o un sólido: la zona crece mientras sigues "
                         "pulsando.\nMueve el ratón sin soltar para abarcar más (Ctrl quita zona).\nTira de la "
                         "flecha, o escribe la distancia («25», «-10») e Intro."},
    };
    for (const Row& r : rows) {
        const GlossaryEntry* e = findGlossaryEntry(r.name);
        // Must stop the test, since the next line reads through the pointer.
        ASSERT_NE(e, nullptr) << r.name;
        // Any letter other than d or s selects the tip.
        const char* got = *r.field == 'd' ? e->description : *r.field == 's' ? e->steps : e->tip;
        EXPECT_STREQ(got, r.text) << r.name;
    }
}

TEST(Glossary, EveryTextIsDrawableByTheUiFonts) {
    const std::vector<std::uint32_t>& drawable = uiCodepoints();
    const std::set<std::uint32_t> allowed(drawable.begin(), drawable.end());
    for (const NamedText& t : allTexts()) {
        // No step in the loop header: nextCodePoint moves pos past the bytes it reads, one for "l"
        // and two for "í".
        for (std::size_t pos = 0; pos < t.text.size();) {
            const std::uint32_t cp = nextCodePoint(t.text, pos);
            // Line feeds separate steps and topic lines; nothing else outside
            // the fonts' code points, nor malformed UTF-8 (U+FFFD).
            if (cp == '\n') continue;
            // The code point is printed in hexadecimal, so "ñ" would be reported as U+f1.
            EXPECT_TRUE(allowed.count(cp)) << t.where << ": U+" << std::hex << cp << " in «" << t.text << "»";
        }
        // Labels and typed input go between « and », never between quotes.
        EXPECT_EQ(t.text.find('"'), std::string_view::npos) << t.where;
    }
}

TEST(Glossary, FindTakesTheExactBytes) {
    EXPECT_EQ(findGlossaryEntry("linea"), nullptr);
    EXPECT_EQ(findGlossaryEntry("Línea "), nullptr);
    EXPECT_EQ(findGlossaryEntry(""), nullptr);
    // Compares addresses: the result points into the table itself and is not a copy.
    EXPECT_EQ(findGlossaryEntry("Línea"), &glossaryEntries()[0]);
    ASSERT_NE(findGlossaryEntry("Ventana de vista"), nullptr);
    EXPECT_STREQ(findGlossaryEntry("Ventana de vista")->section, "papel");
}

// Only ASCII capitals and the Spanish accented letters fold; other letters such as "À" or "ç" keep
// their bytes. Folding can shorten a text: the 12 bytes of "ÁÉÍÓÚÑ" become the 6 of "aeioun", so
// positions in the result do not match those in the input.
TEST(Glossary, FoldingForSearch) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"CÍRCULO", "circulo"},
        {"Añadir material", "anadir material"},
        {"Ü", "u"},
        {"À", "À"},
        {"çÈ", "çÈ"},
        {"", ""},
        {"ÁÉÍÓÚÑ áéíóúñ", "aeioun aeioun"},
        {"Zz09*«»", "zz09*«»"},
        {"Línea\xC3", "linea\xC3"},  // a lone lead byte at the end is copied
        {"\xC3", "\xC3"},
        {"a\xC3\xA1", "aa"},
    };
    for (const Case& c : cases) EXPECT_EQ(foldForSearch(c.in), c.out) << c.in;
}

}  // namespace
