#pragma once

// Small builders for the tool map's tests: entries, the nine toolbar titles,
// a whole map of the program's tool names and the icon provider the program
// uses.

#include <string>
#include <vector>

#include "help/tool_map.h"
#include "help/tool_map_files.h"
#include "ui/icon_painter.h"
#include "ui/tool_aliases.h"

inline ToolMapEntry mapEntry(std::string name, int section = 0, std::string aliases = "", int spaces = 3, int icon = 1) {
    ToolMapEntry e;
    e.name = std::move(name);
    e.section = section;
    e.icon = icon;
    e.spaces = spaces;
    e.description = "Descripción de " + e.name;
    e.aliases = std::move(aliases);
    return e;
}

inline const std::vector<std::string>& nineTitles() {
    static const std::vector<std::string> titles{"Curvas", "Editar curvas", "Superficies", "Sólidos", "Transformar",
                                                 "Editar",  "Anotar",        "Medir",       "Ayudas"};
    return titles;
}

// A map of one section "Curvas" with n plain tools (no aliases, no variants,
// both spaces) named "Herramienta 1" … and icons 1, 2, ….
inline ToolMap plainSection(int n, const std::string& title = "Curvas") {
    std::vector<ToolMapEntry> entries;
    for (int i = 1; i <= n; ++i) entries.push_back(mapEntry("Herramienta " + std::to_string(i), 0, "", 3, i));
    return checkToolMap(entries, {title});
}

// Every row of the official alias table as a tool, spread over the nine
// sections, each space kind in turn, with a few own aliases (starred) and
// texts that need escaping in both file forms.
inline ToolMap programLikeMap() {
    std::vector<ToolMapEntry> entries;
    int i = 0;
    for (const AliasDef& def : defaultAliasTable()) {
        std::string aliases;
        for (const std::string& a : def.aliases) aliases += (aliases.empty() ? "" : ", ") + a;
        if (i % 17 == 0) aliases += (aliases.empty() ? "" : ", ") + std::string("Q") + std::to_string(i) + "*";
        entries.push_back(mapEntry(def.name, i % 9, aliases, 1 + i % 3, 1 + i % kIconCount));
        ++i;
    }
    entries.push_back(mapEntry("Cotas «A&B» <C> \"D\" (e) \\ f", 6, "", 2, 149));
    return checkToolMap(entries, nineTitles());
}

inline IconProvider programIcons() { return programIconProvider(); }

inline int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}
