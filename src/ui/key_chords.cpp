/*
 * Converts keyboard shortcuts between packed key-and-modifier values and text, decides which of
 * them an action may take, and keeps the user's choices as overrides apart from the defaults.
 * actionTable lists the commands and then the tools; lookups go through actionChords, which
 * prefers an override to the default. assignShortcut ties this together: it checks the chord,
 * looks for another holder and only then writes. The command rows and the action list are single
 * shared objects handed out by reference without a lock.
 */
#include "ui/key_chords.h"

#include <algorithm>

namespace {

constexpr std::int32_t kKeyDelete = 261;
constexpr std::int32_t kKeyF1 = 290, kKeyF12 = 301;

// The base capital of a two-byte UTF-8 letter C3 xx, or 0. Small and capital
// letters differ only in bit 0x20 of the second byte.
char foldedLatinLetter(unsigned char second) {
    // Clearing bit 0x20 merges both cases: é is C3 A9, A9 becomes 89, and the result is 'E'.
    switch (second & 0xDF) {
        case 0x80: case 0x81: case 0x82: case 0x84: return 'A';
        case 0x87: return 'C';
        case 0x88: case 0x89: case 0x8A: case 0x8B: return 'E';
        case 0x8C: case 0x8D: case 0x8E: case 0x8F: return 'I';
        case 0x91: return 'N';
        case 0x92: case 0x93: case 0x94: case 0x96: return 'O';
        case 0x99: case 0x9A: case 0x9B: case 0x9C: return 'U';
        default: return 0;
    }
}

// These key codes equal the ASCII capitals and digits, which lets chordText print the code
// directly as a character.
bool isLetterOrDigitKey(std::int32_t key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

const KeyName* findKeyName(std::int32_t key) {
    for (const KeyName& k : keyNameTable())
        if (k.code == key) return &k;
    return nullptr;
}

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

const char* const kAltMessage =
    "Alt no se usa en los atajos: en Windows abre el menú de la ventana, Alt+Mayús cambia el idioma del teclado "
    "y AltGr es Ctrl+Alt. Usa Ctrl, Ctrl+Mayús o una tecla F.";

}  // namespace

// One table serves three uses: chordText prints its names, parseChord reads them, and checkChord
// refuses keys other than letters and digits that are not in it. A new row therefore makes its key
// usable in all three.
const std::vector<KeyName>& keyNameTable() {
    static const std::vector<KeyName> table{
        {261, "Supr"}, {260, "Insert"}, {268, "Inicio"}, {269, "Fin"}, {266, "RePág"}, {267, "AvPág"},
        {290, "F1"},   {291, "F2"},     {292, "F3"},     {293, "F4"},  {294, "F5"},    {295, "F6"},
        {296, "F7"},   {297, "F8"},     {298, "F9"},     {299, "F10"}, {300, "F11"},   {301, "F12"},
    };
    return table;
}

std::string foldToBaseCapitals(std::string_view text, bool keepBlanks) {
    std::string out;
    bool blankPending = false;
    auto emit = [&](char c) {
        // A blank is written only once a further character follows, so runs shrink to one and
        // blanks at either end vanish. With keepBlanks, " zoom--extensión " becomes "ZOOM
        // EXTENSION"; without it, "ZOOMEXTENSION".
        if (blankPending && !out.empty()) out += ' ';
        blankPending = false;
        out += c;
    };
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == 0xC3 && i + 1 < text.size()) {
            if (char base = foldedLatinLetter(static_cast<unsigned char>(text[i + 1]))) {
                emit(base);
                i += 2;
                continue;
            }
        }
        // Bytes from 0x80 up that did not form a known letter are dropped one at a time, so an
        // unlisted character leaves no trace in the result.
        ++i;
        if (b == ' ' || b == '\t' || b == '-' || b == '_')
            blankPending = keepBlanks;
        else if (b >= 0x80)
            continue;
        else
            emit(b >= 'a' && b <= 'z' ? char(b - 'a' + 'A') : char(b));
    }
    return out;
}

std::string chordText(KeyChord chord) {
    std::int32_t key = chordKey(chord), mods = chordMods(chord);
    if (key == 0) return {};
    std::string out;
    // The order is fixed, so equal chords always give equal text. The "?" written for an unnamed
    // key is not accepted by parseChord.
    if (mods & kModCtrl) out += "Ctrl+";
    if (mods & kModAlt) out += "Alt+";
    if (mods & kModShift) out += "Mayús+";
    if (isLetterOrDigitKey(key))
        out += char(key);
    else if (const KeyName* k = findKeyName(key))
        out += k->name;
    else
        out += "?";
    return out;
}

bool parseChord(std::string_view text, KeyChord& chord) {
    // Set to 0 first, so a failed parse never leaves an earlier chord in the caller's variable.
    chord = 0;
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t plus = text.find('+', start);
        // Pushed before the end test, so even an empty text yields one part and parts.back() below
        // is valid. "Ctrl+" yields an empty last part, which matches no key and fails.
        parts.push_back(trimSpaces(text.substr(start, plus == std::string_view::npos ? text.npos : plus - start)));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    std::int32_t mods = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        // Folding makes case and accents irrelevant: "mayús" and "MAYUS" both match. Alt is
        // accepted as a word here; whether it may be used is left to checkChord.
        std::string word = foldToBaseCapitals(parts[i], false);
        if (word == "CTRL" || word == "CONTROL")
            mods |= kModCtrl;
        else if (word == "ALT")
            mods |= kModAlt;
        else if (word == "MAYUS" || word == "SHIFT")
            mods |= kModShift;
        else
            return false;
    }
    std::string_view last = parts.back();
    std::int32_t key = 0;
    char c = last.size() == 1 ? last[0] : '\0';
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        key = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    } else {
        std::string folded = foldToBaseCapitals(last, false);
        for (const KeyName& k : keyNameTable())
            if (!folded.empty() && foldToBaseCapitals(k.name, false) == folded) {
                key = k.code;
                break;
            }
    }
    if (key == 0) return false;
    chord = makeChord(key, mods);
    return true;
}

std::string checkChord(KeyChord chord, const std::vector<KeyChord>& allowed) {
    // An empty result means accepted. The allowed list comes before the rules, so an action can
    // take back a default they would refuse: plain Supr fails the last rule but is the default of
    // "eliminar".
    if (std::find(allowed.begin(), allowed.end(), chord) != allowed.end()) return {};
    std::int32_t key = chordKey(chord), mods = chordMods(chord);
    if (isLetterOrDigitKey(key)) {
        if (mods & kModAlt) return kAltMessage;
        if (mods & kModCtrl) return {};
        return "Las letras y los números sin Ctrl sirven para escribir medidas y alias: usa Ctrl o Ctrl+Mayús.";
    }
    if (!findKeyName(key))
        return "Esa tecla no puede formar parte de un atajo (Esc, Intro, Espacio y las flechas están reservadas).";
    if (mods & kModAlt) return kAltMessage;
    // Function keys pass alone or with Shift, while the other named keys need Ctrl. Alt has been
    // ruled out by this point.
    if ((key >= kKeyF1 && key <= kKeyF12) || (mods & kModCtrl)) return {};
    return "Esa tecla necesita Ctrl o Ctrl+Mayús (o usa una tecla F).";
}

// The prefix keeps a tool from sharing an id with a built-in command of the same name.
std::string toolActionId(std::string_view toolName) { return "herramienta:" + std::string(toolName); }

namespace {

// The fixed commands as a keys file has always named them, in order.
std::vector<ActionDef> defaultCommandRows() {
    auto ctrl = [](char c) { return makeChord(c, kModCtrl); };
    auto ctrlShift = [](char c) { return makeChord(c, kModCtrl | kModShift); };
    // An empty chord list means no default; such a command can still be given a shortcut. The
    // first field is the id that overrides are matched by, so renaming one cuts it off from
    // overrides already stored.
    return {
        {"nuevo", "Proyecto nuevo", {ctrl('N')}},
        {"abrir", "Abrir", {ctrl('O')}},
        {"guardar", "Guardar", {ctrl('S')}},
        {"guardar_como", "Guardar como", {ctrlShift('S')}},
        {"deshacer", "Deshacer", {ctrl('Z')}},
        {"rehacer", "Rehacer", {ctrl('Y'), ctrlShift('Z')}},
        {"seleccionar_todo", "Seleccionar todo", {ctrl('A')}},
        {"eliminar", "Eliminar la selección", {makeChord(kKeyDelete, 0)}},
        {"zoom_extension", "Zoom extensión", {}},
        {"espacio", "Cambiar entre espacio 3D y 2D", {}},
        {"actualizar_vistas", "Actualizar las vistas antiguas", {makeChord(294, 0)}},
        {"agrupar", "Agrupar", {ctrl('G')}},
        {"desagrupar", "Desagrupar", {ctrlShift('G')}},
        {"ocultar", "Ocultar la selección", {ctrl('H')}},
        {"mostrar_todo", "Mostrar todo", {ctrlShift('H')}},
        {"aislar", "Aislar la selección", {ctrl('I')}},
        {"traer_frente", "Traer al frente (orden de dibujo)", {}},
        {"enviar_fondo", "Enviar al fondo (orden de dibujo)", {}},
        // Quitting from the keyboard, as desktop programs on this system do;
        // it goes through the same check as closing the window.
        {"salir", "Salir", {ctrl('Q')}},
    };
}

}  // namespace

std::vector<ActionDef>& commandActionRows() {
    static std::vector<ActionDef> rows = defaultCommandRows();
    return rows;
}

// A known id is replaced in place and keeps its position; a new one goes to the end. Appending can
// move the rows in memory, so pointers to single rows must not be kept across this call.
void setCommandActionRow(ActionDef row) {
    for (ActionDef& r : commandActionRows())
        if (r.id == row.id) {
            r = std::move(row);
            return;
        }
    commandActionRows().push_back(std::move(row));
}

// Assigns into the existing vector, so references to the list itself stay valid although its rows
// are replaced.
void resetCommandActionRows() { commandActionRows() = defaultCommandRows(); }

std::vector<ActionDef> actionTable(const std::vector<std::string>& toolNames) {
    std::vector<ActionDef> table = commandActionRows();
    // Tools get no default chords, so they respond to a shortcut only through an override.
    for (const std::string& name : toolNames) table.push_back({toolActionId(name), name, {}});
    return table;
}

std::vector<ActionDef>& actionList() {
    static std::vector<ActionDef> list;
    return list;
}

std::vector<KeyChord> actionChords(std::string_view id, const std::vector<ActionDef>& actions,
                                   const std::vector<ShortcutOverride>& overrides) {
    // An override replaces the whole default list, even when it is empty, which is how a removed
    // shortcut stays removed. An id found in neither list gives no chords.
    for (const ShortcutOverride& o : overrides)
        if (o.actionId == id) return o.chords;
    for (const ActionDef& a : actions)
        if (a.id == id) return a.defaultChords;
    return {};
}

std::string actionOfChord(KeyChord chord, std::string_view skipId, const std::vector<ActionDef>& actions,
                          const std::vector<ShortcutOverride>& overrides) {
    for (const ActionDef& a : actions) {
        // Skipping the action being edited lets it be given a chord it already holds without
        // conflicting with itself.
        if (a.id == skipId) continue;
        // Goes through the overrides, so a default the user has replaced counts as free: once
        // "rehacer" is set to Ctrl+Y alone, Ctrl+Mayús+Z can go to another action.
        std::vector<KeyChord> chords = actionChords(a.id, actions, overrides);
        if (std::find(chords.begin(), chords.end(), chord) != chords.end()) return a.label;
    }
    return {};
}

void setShortcutOverride(std::string_view id, const std::vector<KeyChord>& chords,
                         std::vector<ShortcutOverride>& overrides) {
    // Updating in place keeps one entry per id, which matters because actionChords stops at the
    // first match.
    for (ShortcutOverride& o : overrides)
        if (o.actionId == id) {
            o.chords = chords;
            return;
        }
    overrides.push_back({std::string(id), chords});
}

void clearShortcut(std::string_view id, std::vector<ShortcutOverride>& overrides) {
    // Stores an empty list instead of erasing the entry, since erasing it would bring the defaults
    // back.
    setShortcutOverride(id, {}, overrides);
}

std::string assignShortcut(std::string_view id, KeyChord chord, const std::vector<ActionDef>& actions,
                           std::vector<ShortcutOverride>& overrides) {
    const ActionDef* action = nullptr;
    for (const ActionDef& a : actions)
        if (a.id == id) {
            action = &a;
            break;
        }
    if (!action) return "Esa acción no existe.";
    // An empty return means success; on a refusal the overrides are left unchanged because both
    // checks run before the write.
    std::string refusal = checkChord(chord, action->defaultChords);
    if (!refusal.empty()) return refusal;
    std::string holder = actionOfChord(chord, id, actions, overrides);
    if (!holder.empty()) return chordText(chord) + " ya es el atajo de «" + holder + "». Quítaselo antes.";
    // The new chord replaces all the action's chords, not just one of them.
    setShortcutOverride(id, {chord}, overrides);
    // When the chord is the sole default the override says nothing new and is dropped, so the
    // action follows its default again. With two defaults it has to stay: giving "rehacer" Ctrl+Y
    // and dropping the entry would also restore Ctrl+Mayús+Z.
    if (action->defaultChords.size() == 1 && action->defaultChords[0] == chord)
        std::erase_if(overrides, [&](const ShortcutOverride& o) { return o.actionId == id; });
    return {};
}

std::string shortcutListText(std::string_view id, const std::vector<ActionDef>& actions,
                             const std::vector<ShortcutOverride>& overrides, std::string_view separator) {
    std::string out;
    for (KeyChord c : actionChords(id, actions, overrides)) {
        // For "rehacer" with its defaults and the separator ", " this gives "Ctrl+Y,
        // Ctrl+Mayús+Z"; an action without chords gives an empty text.
        if (!out.empty()) out += separator;
        out += chordText(c);
    }
    return out;
}
