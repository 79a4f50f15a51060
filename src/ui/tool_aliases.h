#pragma once

// Tool aliases: the official short names of the tools ("L" for Línea), the
// user's own aliases and the official ones the user took away, the lookup of
// a typed word, the validation of a new alias and the rebuild of the alias
// and action tables from the registered tools at start-up. Main thread only.

#include <string>
#include <string_view>
#include <vector>

struct UiPrefs;

// A tool's name exactly as registered and its official aliases, already
// folded (capital letters and digits), in order.
struct AliasDef {
    std::string name;
    std::vector<std::string> aliases;
};

// The 121 rows of official aliases, whether or not their tools exist.
const std::vector<AliasDef>& defaultAliasTable();

// The rows in use: one per registered tool in registry order, with the
// official aliases the default table gives its name (none when it has no row).
std::vector<AliasDef>& aliasTable();
// The registered tools of group 9 (variants reached from a toolbar palette).
std::vector<std::string>& variantToolNames();

// A registered tool as the alias tables need it.
struct ToolListing {
    std::string name;
    int group = 0;
};

// The row of aliasTable() with exactly that name, or null.
const AliasDef* findAliasDef(std::string_view toolName);

// The tool a folded alias stands for: the user's aliases first, then the
// official aliases not removed by the user; "" when none.
std::string toolOfAlias(std::string_view foldedAlias, const UiPrefs& prefs);

// The tool a typed word means: an alias, or the tool's name typed without
// accents or capitals ("linea" → "Línea"); "" when none.
std::string resolveToolName(std::string_view typed);

// True when the typed words followed by a blank begin the longer name of a
// tool that is not a variant ("superficie" → "Superficie plana").
bool startsLongerToolName(std::string_view typed);

// "" when the alias may be added to the tool, else the sentence
// ("Escribe el alias.", "«PL» ya es el alias de Polilínea.", …). The alias is
// shown folded in the messages.
std::string checkAlias(std::string_view typed, std::string_view toolName, const UiPrefs& prefs);

// The official aliases of the tool not removed by the user / the user's own.
std::vector<std::string> officialAliasesOf(std::string_view toolName);
std::vector<std::string> ownAliasesOf(std::string_view toolName);
// Both joined by ", "; "" when the tool has none.
std::string aliasesText(std::string_view toolName);

struct AliasChange {
    std::string message;
    bool isError = false;
    bool changed = false;  // the preferences changed: the caller saves them
};

// Replaces every alias of the tool by the words typed (cut at blanks, commas
// and semicolons). All or nothing: the first refused word gives "No se ha
// cambiado: " + the refusal as an error and nothing changes. On success the
// preferences change (`changed`: the caller saves them) and the message
// lists the tool's aliases
// ("Línea: L, LI." or "Línea: sin alias (se puede escribir su nombre).").
// An unknown tool changes nothing and gives an empty message.
AliasChange setToolAliases(std::string_view toolName, std::string_view typed);

// Rebuilds the alias table, the variant names and the action list from the
// registered tools, then reads the user's alias, shortcut, toolbar and
// background lines of the preferences text into uiPrefs(). Logs each tool
// without an official alias; when lines were invalid, logs their count and
// shows one of two status sentences. Returns the number of invalid data.
int rebuildAliases(const std::string& preferencesText, const std::vector<ToolListing>& tools);
