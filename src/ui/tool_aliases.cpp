/*
 * Resolves what the user types to a tool and edits the aliases that make this possible. Lookups
 * combine the table of registered tools with two lists in uiPrefs(), the user's aliases and the
 * official ones taken away, while the default table itself stays constant. rebuildAliases has to
 * run first, because until then the table is empty and no name or alias is found. Typed text is
 * folded by foldToBaseCapitals before it is compared, and the stored aliases are expected in that
 * same form. Edits are tried on a copy of the two lists and reach uiPrefs() only when every word
 * has been accepted.
 */
#include "ui/tool_aliases.h"

#include <algorithm>

#include "platform/log.h"
#include "ui/key_chords.h"
#include "ui/ui_prefs.h"
#include "ui/status_line.h"

namespace {

// The comparison is exact, so alias lookups must pass a word that is already folded.
bool contains(const std::vector<std::string>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Expects a folded word: a lower-case or accented letter fails the test. "C2P" passes and "2P"
// does not, since the first character must be a letter.
bool isAliasWord(const std::string& a) {
    if (a.empty() || a[0] < 'A' || a[0] > 'Z') return false;
    return std::all_of(a.begin(), a.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// Folded words are ASCII, so their bytes are their letters.
constexpr size_t kMaxAliasLength = 16;

}  // namespace

// rebuildAliases matches these names to the registered tools byte for byte, accents included, so a
// renamed tool loses its aliases until its row is renamed too. New aliases must be written folded,
// as lookups compare them unchanged.
const std::vector<AliasDef>& defaultAliasTable() {
    static const std::vector<AliasDef> table{
        {"Línea", {"L"}},
        {"Polilínea", {"PL"}},
        {"Curva", {"SPL"}},
        {"Rectángulo", {"REC"}},
        {"Círculo", {"C"}},
        {"Arco", {"A"}},
        {"Elipse", {"EL"}},
        {"Polígono", {"POL"}},
        {"Espiral", {"ESP", "SPI"}},
        {"Hélice", {"HEL", "HX"}},
        {"Texto 3D", {"TX"}},
        {"Recortar", {"TR"}},
        {"Partir", {"BR"}},
        {"Empalme", {"F"}},
        {"Chaflán", {"CHA"}},
        {"Desfase", {"O"}},
        {"Editar puntos", {"PE"}},
        {"Plano", {"PLA"}},
        {"Superficie plana", {"SUP"}},
        {"Superficie por puntos", {"SPP"}},
        {"Extruir", {"EXT"}},
        {"Revolución", {"REV"}},
        {"Loft", {"LO"}},
        {"Barrido", {"BA"}},
        {"Tubería", {"TU"}},
        {"Espesor", {"ES"}},
        {"Sección como curvas", {"SEC"}},
        {"Caja", {"CA"}},
        {"Esfera", {"ESF"}},
        {"Cilindro", {"CIL"}},
        {"Cono", {"CON"}},
        {"Toroide", {"TOR"}},
        {"Unión", {"UNI"}},
        {"Diferencia", {"DIF"}},
        {"Intersección", {"INT"}},
        {"Tapar", {"TA"}},
        {"Empujar y tirar", {"P"}},
        {"Añadir material", {"AM"}},
        {"Quitar material", {"QM"}},
        {"Redondear aristas", {"RA"}},
        {"Achaflanar aristas", {"ACH"}},
        {"Desfase de cara", {"DC"}},
        {"Moldear", {"MO"}},
        {"Mover", {"M"}},
        {"Copiar", {"CO"}},
        {"Rotar", {"RO"}},
        {"Escalar", {"SC"}},
        {"Estirar", {"EST", "S"}},
        {"Punto base", {"PB"}},
        {"Insertar componente", {"INC"}},
        {"Simetría", {"MI"}},
        {"Matriz", {"AR"}},
        {"Matriz polar", {"AP"}},
        {"Alinear", {"AL"}},
        {"Unir", {"J"}},
        {"Descomponer", {"X"}},
        {"Eliminar", {"E"}},
        {"Vincular", {"VIN"}},
        {"Texto", {"T"}},
        {"Cota", {"COT"}},
        {"Cota alineada", {"DAL"}},
        {"Cota de radio", {"DRA"}},
        {"Cota de diámetro", {"DDI"}},
        {"Cota angular", {"DAN"}},
        {"Sombreado", {"H"}},
        {"Texto a curvas", {"TXC"}},
        {"Ventana de vista", {"VV", "MV"}},
        {"Distancia", {"DI"}},
        {"Ángulo", {"ANG"}},
        {"Área", {"AA"}},
        {"Plano de trabajo", {"PT"}},
        {"Plano de corte", {"PC"}},
        {"Imagen", {"IM"}},
        {"Editar imagen", {"EIM"}},
        {"Igualar propiedades", {"MA"}},
        {"Extender", {"EX"}},
        {"Dividir", {"DIV"}},
        {"Empalme múltiple", {"EMU"}},
        {"Invertir", {"INV"}},
        {"Distribuir", {"DIS"}},
        {"Recortar con cerca", {"RC"}},
        {"Aplanar", {"APL"}},
        {"Vaciar", {"VAC"}},
        {"Taladro", {"TAL"}},
        {"Partir sólido", {"PS"}},
        {"Coser", {"COS"}},
        {"Comprobar malla", {"CM"}},
        {"Proyectar curvas", {"PRY"}},
        {"Grabar curvas", {"GRB"}},
        {"Reparar malla", {"REP"}},
        {"Distancia mínima", {"DM"}},
        {"Matriz sobre curva", {"MC"}},
        {"Torsión", {"TW"}},
        {"Curvas intermedias", {"CI"}},
        {"Cota de nivel", {"NIV"}},
        {"Cota de línea base", {"DBA"}},
        {"Acotación rápida", {"QD"}},
        {"Línea de eje", {"EJE"}},
        {"Tabla", {"TAB"}},
        {"Directriz", {"DIR"}},
        {"Detalle ampliado", {"DET"}},
        {"Arco 3 puntos", {"A3P"}},
        {"Arco inicio-centro-final", {"ASCE"}},
        {"Arco inicio-centro-ángulo", {"ASCA"}},
        {"Arco inicio-final-radio", {"ASER"}},
        {"Arco inicio-final-ángulo", {"ASEA"}},
        {"Arco inicio-final-dirección", {"ASED"}},
        {"Arco inicio-centro-cuerda", {"ASCL"}},
        {"Arco centro-inicio-cuerda", {"ACSL"}},
        {"Arco continuar", {"ACON"}},
        {"Orientar por puntos", {"ORI"}},
        {"Círculo centro-diámetro", {"CDI"}},
        {"Círculo 2 puntos", {"C2P"}},
        {"Círculo 3 puntos", {"C3P"}},
        {"Rectángulo centro", {"RCE"}},
        {"Rectángulo 3 puntos", {"R3P"}},
        {"Elipse por eje", {"ELE"}},
        {"Polígono circunscrito", {"POC"}},
        {"Polígono por arista", {"POA"}},
        {"Línea longitud-ángulo", {"LLA"}},
        {"Caja centro", {"CAC"}},
    };
    return table;
}

// Callers get the table itself, not a copy. rebuildAliases clears and refills it, so pointers to
// its rows must not be kept across a rebuild.
std::vector<AliasDef>& aliasTable() {
    static std::vector<AliasDef> table;
    return table;
}

std::vector<std::string>& variantToolNames() {
    static std::vector<std::string> names;
    return names;
}

// The pointer refers to a row inside aliasTable() and is valid only until that table is next
// changed.
const AliasDef* findAliasDef(std::string_view toolName) {
    for (const AliasDef& d : aliasTable())
        if (d.name == toolName) return &d;
    return nullptr;
}

// The order of the three steps matters. If "L" is taken from Línea and given to Loft, it stands in
// both the removed list and the user's list; searching the user's list first gives Loft, where
// testing the removals first would give nothing.
std::string toolOfAlias(std::string_view foldedAlias, const UiPrefs& prefs) {
    for (const UserAlias& u : prefs.userAliases)
        if (u.alias == foldedAlias) return u.toolName;
    // The removed list holds bare words without their tool, so one entry hides that official alias
    // in every row.
    if (contains(prefs.removedAliases, foldedAlias)) return {};
    for (const AliasDef& d : aliasTable())
        if (contains(d.aliases, foldedAlias)) return d.name;
    return {};
}

std::string resolveToolName(std::string_view typed) {
    std::string folded = foldToBaseCapitals(typed, false);
    if (folded.empty()) return {};
    // Aliases win over names, so an alias spelled like another tool's name would hide that tool;
    // checkAlias refuses such words for this reason.
    std::string tool = toolOfAlias(folded, uiPrefs());
    if (!tool.empty()) return tool;
    for (const AliasDef& d : aliasTable())
        if (foldToBaseCapitals(d.name, false) == folded) return d.name;
    return {};
}

bool startsLongerToolName(std::string_view typed) {
    std::string words = foldToBaseCapitals(typed, true);
    if (words.empty()) return false;
    // The added blank makes the match end at a whole word: "superficie" becomes "SUPERFICIE " and
    // begins "SUPERFICIE PLANA", while "superfici" does not. It relies on the fold above keeping
    // the blanks between words.
    words += ' ';
    for (const AliasDef& d : aliasTable()) {
        if (contains(variantToolNames(), d.name)) continue;
        std::string name = foldToBaseCapitals(d.name, true);
        if (name.size() > words.size() && name.compare(0, words.size(), words) == 0) return true;
    }
    return false;
}

// The tests run from the form of the word to its conflicts, and the first failure decides the
// message. The preferences come as a parameter so that setToolAliases can test against its
// unfinished copy instead of uiPrefs().
std::string checkAlias(std::string_view typed, std::string_view toolName, const UiPrefs& prefs) {
    std::string a = foldToBaseCapitals(typed, false);
    if (a.empty()) return "Escribe el alias.";
    if (a.size() > kMaxAliasLength) return "Es demasiado largo: " + std::to_string(kMaxAliasLength) + " letras como mucho.";
    if (!isAliasWord(a)) return "Solo letras y números, y empezando por una letra.";
    if (!findAliasDef(toolName)) return "No existe la herramienta «" + std::string(toolName) + "».";
    std::string owner = toolOfAlias(a, prefs);
    if (owner == toolName) return "«" + a + "» ya es un alias de " + owner + ".";
    if (!owner.empty()) return "«" + a + "» ya es el alias de " + owner + ".";
    // A tool's own name is let through, since it leads to the same tool anyway. With Loft
    // registered, "loft" is refused for any other tool.
    for (const AliasDef& d : aliasTable())
        if (d.name != toolName && foldToBaseCapitals(d.name, false) == a)
            return "«" + a + "» es el nombre de la herramienta " + d.name + ".";
    return {};
}

// Gives an empty list for an unknown tool, and keeps the order of the table row.
std::vector<std::string> officialAliasesOf(std::string_view toolName) {
    std::vector<std::string> out;
    if (const AliasDef* d = findAliasDef(toolName))
        for (const std::string& a : d->aliases)
            if (!contains(uiPrefs().removedAliases, a)) out.push_back(a);
    return out;
}

std::vector<std::string> ownAliasesOf(std::string_view toolName) {
    std::vector<std::string> out;
    for (const UserAlias& u : uiPrefs().userAliases)
        if (u.toolName == toolName) out.push_back(u.alias);
    return out;
}

std::string aliasesText(std::string_view toolName) {
    std::string out;
    std::vector<std::string> all = officialAliasesOf(toolName);
    // ownAliasesOf returns a fresh vector, so moving its strings out leaves the preferences
    // intact.
    for (std::string& a : ownAliasesOf(toolName)) all.push_back(std::move(a));
    for (const std::string& a : all) out += (out.empty() ? "" : ", ") + a;
    return out;
}

AliasChange setToolAliases(std::string_view toolName, std::string_view typed) {
    const AliasDef* def = findAliasDef(toolName);
    if (!def) return {};
    // Only the two alias lists are filled in and later written back; the other members of this
    // copy keep their defaults and must not be stored.
    UiPrefs copy;
    copy.userAliases = uiPrefs().userAliases;
    copy.removedAliases = uiPrefs().removedAliases;
    // The tool's previous aliases go first, otherwise retyping one that is to be kept would be
    // refused as already belonging to this tool.
    std::erase_if(copy.userAliases, [&](const UserAlias& u) { return u.toolName == toolName; });
    std::erase_if(copy.removedAliases, [&](const std::string& a) { return contains(def->aliases, a); });

    std::vector<std::string> words;
    size_t start = 0;
    // The loop runs one step past the end so that the last word is cut as well. "L, LI" yields "L"
    // at the comma, an empty piece at the blank, which is dropped, and "LI" at the end. Repeated
    // words are kept once.
    for (size_t i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && typed[i] != ' ' && typed[i] != ',' && typed[i] != ';') continue;
        std::string w = foldToBaseCapitals(typed.substr(start, i - start), false);
        if (!w.empty() && !contains(words, w)) words.push_back(w);
        start = i + 1;
    }
    // The typed list is complete, so an official alias left out of it counts as removed. Typing
    // "LI" for Línea removes "L" and adds "LI"; typing nothing leaves the tool without aliases.
    for (const std::string& a : def->aliases)
        if (!contains(words, a)) copy.removedAliases.push_back(a);
    for (const std::string& w : words) {
        // Official words get no user entry: staying out of removedAliases is enough to keep them,
        // and checkAlias would refuse them as already taken.
        if (contains(def->aliases, w)) continue;
        std::string refusal = checkAlias(w, toolName, copy);
        // Returning here discards the copy, words accepted earlier in the loop included, and
        // leaves `changed` false.
        if (!refusal.empty()) return {"No se ha cambiado: " + refusal, true};
        copy.userAliases.push_back({w, std::string(toolName)});
    }
    // Both lists must be stored before aliasesText runs, because it reads uiPrefs() and would
    // otherwise report the old aliases.
    uiPrefs().userAliases = std::move(copy.userAliases);
    uiPrefs().removedAliases = std::move(copy.removedAliases);
    std::string list = aliasesText(toolName);
    return {std::string(toolName) + ": " + (list.empty() ? "sin alias (se puede escribir su nombre)" : list) + ".", false,
            true};
}

// The table and the action list are completed before the preferences are read, since readUiPrefs
// is handed the action list. Clearing the table and the variant names first lets the function run
// again without doubling rows.
int rebuildAliases(const std::string& preferencesText, const std::vector<ToolListing>& tools) {
    std::vector<AliasDef>& table = aliasTable();
    table.clear();
    for (const ToolListing& t : tools) {
        AliasDef row{t.name, {}};
        for (const AliasDef& d : defaultAliasTable())
            if (d.name == t.name) row.aliases.insert(row.aliases.end(), d.aliases.begin(), d.aliases.end());
        // A tool without official aliases still gets its row, so it can be called by its name and
        // given aliases by the user.
        if (row.aliases.empty()) appendLog("Herramienta sin alias oficial: " + t.name);
        table.push_back(std::move(row));
    }
    variantToolNames().clear();
    for (const ToolListing& t : tools)
        if (t.group == 9) variantToolNames().push_back(t.name);
    std::vector<std::string> names;
    for (const AliasDef& d : table) names.push_back(d.name);
    actionList() = actionTable(names);

    int altCount = 0;
    int invalid = readUiPrefs(preferencesText, uiPrefs(), actionList(), barNames(), altCount);
    if (invalid > 0) {
        appendLog("Fendro.cfg: " + std::to_string(invalid) +
                  " datos de alias, atajos o barras no válidos; se usan los oficiales");
        // The sentence about Alt appears only when it explains every invalid entry: 3 invalid with
        // 3 counted for Alt shows it, 3 with 2 shows the general one.
        setStatus(altCount == invalid
                      ? "Los atajos con Alt ya no se usan (en Windows abren el menú o cambian el idioma del teclado): "
                        "vuelve a asignarlos con Ctrl, Ctrl+Mayús o una tecla F en Alias y atajos."
                      : "La configuración tenía datos no válidos (alias, atajos o barras): se han usado los oficiales "
                        "en su lugar.");
    }
    return invalid;
}
