/*
 * Turns the flat list of registered tools into sections of base tools with their variants, and
 * collects inconsistencies as lines of Spanish text. checkToolMap goes over the entries three
 * times: the first pass filters names, compares aliases and places base tools, the second hangs
 * variants under the bases placed by then, and the third reports tools that found no place. The
 * family table of toolVariantNames decides what counts as a variant, and toolMapVariantsText later
 * words a placed tool's variants for display.
 */
#include "help/tool_map.h"

#include <map>
#include <set>
#include <utility>

const std::vector<ToolVariantGroup>& toolVariantNames() {
    // The base must stand first in its list, because checkToolMap skips index 0 when it collects
    // variants. Names are matched byte for byte with the entry names, accents included.
    static const std::vector<ToolVariantGroup> groups{
        {"Línea", {"Línea", "Línea longitud-ángulo"}},
        {"Arco",
         {"Arco", "Arco 3 puntos", "Arco inicio-centro-final", "Arco inicio-centro-ángulo", "Arco inicio-final-radio",
          "Arco inicio-final-ángulo", "Arco inicio-final-dirección", "Arco inicio-centro-cuerda",
          "Arco centro-inicio-cuerda", "Arco continuar"}},
        {"Círculo", {"Círculo", "Círculo centro-diámetro", "Círculo 2 puntos", "Círculo 3 puntos"}},
        {"Caja", {"Caja", "Caja centro"}},
        {"Rectángulo", {"Rectángulo", "Rectángulo centro", "Rectángulo 3 puntos"}},
        {"Elipse", {"Elipse", "Elipse por eje"}},
        {"Polígono", {"Polígono", "Polígono circunscrito", "Polígono por arista"}},
    };
    return groups;
}

namespace {

// The words of an aliases text: cut at blanks and commas, the own-alias star
// dropped wherever it stands, empty words skipped.
std::vector<std::string> aliasWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == ',') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is cleared before the next word
            // starts. "L, LI*" gives "L" and "LI".
            word.clear();
        } else if (c != '*') {
            word += c;
        }
    }
    // The last word has no separator after it and is pushed here.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Aliases compare case-insensitively for the ASCII letters only.
std::string aliasKey(std::string word) {
    // The bytes of accented UTF-8 letters lie outside a–z and stay as they are.
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return word;
}

}  // namespace

ToolMap checkToolMap(const std::vector<ToolMapEntry>& entries, const std::vector<std::string>& sectionTitles) {
    ToolMap map;
    const auto& groups = toolVariantNames();
    // Variant name to the index of its family; base names are absent, so a base is placed like a
    // tool without a family.
    std::map<std::string, size_t> variantGroup;
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i = 1; i < groups[g].names.size(); ++i) variantGroup.emplace(groups[g].names[i], g);
    const auto isVariant = [&](const std::string& name) { return variantGroup.count(name) > 0; };
    // The sign is tested before the cast, since a negative section would turn into a huge index.
    const auto inSection = [&](int section) { return section >= 0 && size_t(section) < sectionTitles.size(); };

    std::vector<std::vector<ToolMapTool>> placed(sectionTitles.size());
    // Where each base tool sits, as section and position. Indices stay valid while the vectors
    // grow, which pointers to the tools would not.
    std::map<std::string, std::pair<size_t, size_t>> placedAt;
    std::set<std::string> seen;
    std::map<std::string, std::string> aliasOwner;
    // Entries of a repeated name take no part after the first pass, so a
    // repeated variant is neither attached twice nor counted twice.
    std::vector<bool> first(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        const ToolMapEntry& e = entries[i];
        if (e.name.empty()) {
            map.problems.push_back("una herramienta sin nombre");
            continue;
        }
        if (!seen.insert(e.name).second) {
            map.problems.push_back("«" + e.name + "» está repetida");
            continue;
        }
        first[i] = true;
        for (const std::string& word : aliasWords(e.aliases)) {
            // emplace keeps the first owner. A tool that lists one alias twice, even in different
            // case, is its own owner and raises no problem.
            const auto [owner, fresh] = aliasOwner.emplace(aliasKey(word), e.name);
            if (!fresh && owner->second != e.name)
                map.problems.push_back("el alias «" + word + "» es de «" + owner->second + "» y de «" + e.name + "»");
        }
        if (inSection(e.section) && !isVariant(e.name)) {
            auto& tools = placed[size_t(e.section)];
            ToolMapTool tool;
            // Copies just the entry part of the tool; its variants start empty and are filled by
            // the second pass.
            static_cast<ToolMapEntry&>(tool) = e;
            tools.push_back(std::move(tool));
            placedAt[e.name] = {size_t(e.section), tools.size() - 1};
            ++map.count;
        }
    }
    // A second pass is needed because a variant may come before its base in the registry. Walking
    // the entries in order also keeps the variants in registry order.
    for (size_t i = 0; i < entries.size(); ++i) {
        const ToolMapEntry& e = entries[i];
        const auto v = first[i] ? variantGroup.find(e.name) : variantGroup.end();
        if (v == variantGroup.end()) continue;
        const std::string base = groups[v->second].base;
        const auto at = placedAt.find(base);
        // The base is missing from the entries, or its section lies outside the titles, so there
        // is no tool to attach to.
        if (at == placedAt.end()) {
            map.problems.push_back("la variante «" + e.name + "» no tiene su herramienta base «" + base + "»");
            continue;
        }
        placed[at->second.first][at->second.second].variants.push_back(e);
        ++map.count;
    }
    // Runs last, so these lines follow the ones about names, aliases and missing bases.
    for (size_t i = 0; i < entries.size(); ++i)
        if (first[i] && !isVariant(entries[i].name) && !inSection(entries[i].section))
            map.problems.push_back("«" + entries[i].name + "» no tiene sección ni es variante de otra");
    for (size_t s = 0; s < placed.size(); ++s)
        if (!placed[s].empty()) map.sections.push_back({sectionTitles[s], std::move(placed[s])});
    return map;
}

std::string toolMapVariantsText(const ToolMapTool& tool) {
    if (tool.variants.empty()) return {};
    std::string s = std::to_string(tool.variants.size()) + (tool.variants.size() == 1 ? " variante: " : " variantes: ");
    for (size_t i = 0; i < tool.variants.size(); ++i) {
        const ToolMapEntry& v = tool.variants[i];
        // Without a comma find returns npos and substr keeps the whole text. "C2P, DOS*" gives
        // "C2P"; the star of an own alias stays when that alias comes first.
        const std::string first = v.aliases.substr(0, v.aliases.find(','));
        s += (i ? ", " : "") + (first.empty() ? v.name : first);
    }
    return s;
}
