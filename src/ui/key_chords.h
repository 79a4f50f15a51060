#pragma once

// Keyboard shortcuts: the chord value (a key with Ctrl, Shift and Alt), its
// text form in both directions, the rules that say which chords a user may
// bind, the action list with its default chords and the user's changes to
// it. Also the folding of typed words that tool aliases and key names share.
// Pure data and text, no window: main thread only, nothing here logs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A key with modifiers in one value: the key code (the window library's; A–Z
// 65–90, digits 48–57, the named keys of keyNameTable; 0 no key) in the low
// 32 bits, the modifier bits 1 Shift, 2 Ctrl, 4 Alt in the high 32 bits.
using KeyChord = std::uint64_t;

inline constexpr std::int32_t kModShift = 1, kModCtrl = 2, kModAlt = 4;

// The chord of a key and modifiers; only the three modifier bits are kept.
inline constexpr KeyChord makeChord(std::int32_t key, std::int32_t mods) {
    return (KeyChord(std::uint32_t(mods & 7)) << 32) | std::uint32_t(key);
}
inline constexpr std::int32_t chordKey(KeyChord c) { return std::int32_t(std::uint32_t(c & 0xffffffffu)); }
inline constexpr std::int32_t chordMods(KeyChord c) { return std::int32_t(c >> 32); }

// One named key that may take part in a chord.
struct KeyName {
    std::int32_t code;
    const char* name;
};
// Supr, Insert, Inicio, Fin, RePág, AvPág, F1 … F12, in that order.
const std::vector<KeyName>& keyNameTable();

// One row of the action list: a command word of the shell, or
// "herramienta:" and a tool name; the label shown for it; zero to two
// default chords.
struct ActionDef {
    std::string id;
    std::string label;
    std::vector<KeyChord> defaultChords;
};

// The user's chords for one action; an empty list means no shortcut at all.
struct ShortcutOverride {
    std::string actionId;
    std::vector<KeyChord> chords;
};

// The folded form of a typed word: the accented Spanish and French letters
// become their base capitals, a–z become capitals, other bytes of 0x80 and
// above are dropped, and runs of blanks, tabs, "-" and "_" become one blank
// (keepBlanks) or nothing, never leading or trailing. "Línea" → "LINEA";
// "Caja centro" → "CAJACENTRO", or "CAJA CENTRO" with blanks kept.
std::string foldToBaseCapitals(std::string_view text, bool keepBlanks);

// "Ctrl+", "Alt+", "Mayús+" as set, then the key: a letter or digit itself,
// a named key by its name, any other code "?". "" for key 0.
std::string chordText(KeyChord chord);

// Reads a chord as a user or chordText writes it ("ctrl+mayús+s",
// "CONTROL + SHIFT + S", "f5"). True when a key was recognised; on failure
// the chord has key 0. An unknown modifier word, an empty key part, a key
// that is not a letter, digit or named key fail.
bool parseChord(std::string_view text, KeyChord& chord);

// "" when the chord may be bound, else the sentence saying why not. Chords
// in `allowed` (the action's own defaults) are always accepted.
std::string checkChord(KeyChord chord, const std::vector<KeyChord>& allowed);

// "herramienta:" + the tool name.
std::string toolActionId(std::string_view toolName);

// The commands' rows of the action list: the nineteen a keys file has always
// named ("nuevo" … "salir", with their labels and default chords), then the
// commands registered since (workspace/actions.h), in order.
std::vector<ActionDef>& commandActionRows();
// Replaces the row with the same id, or appends it.
void setCommandActionRow(ActionDef row);
// Back to the nineteen rows alone (tests).
void resetCommandActionRows();

// The commands' rows followed by one row per tool name, in order.
std::vector<ActionDef> actionTable(const std::vector<std::string>& toolNames);

// The action list in use, rebuilt with the aliases at start-up.
std::vector<ActionDef>& actionList();

// The chords of an action: its override when it has one (possibly none),
// else its default chords, else none (an id that no row has).
std::vector<KeyChord> actionChords(std::string_view id, const std::vector<ActionDef>& actions,
                                   const std::vector<ShortcutOverride>& overrides);

// The label of the first action (other than skipId) whose chords contain
// the chord; "" when none.
std::string actionOfChord(KeyChord chord, std::string_view skipId, const std::vector<ActionDef>& actions,
                          const std::vector<ShortcutOverride>& overrides);

// Replaces the chords of the id's entry, or appends one.
void setShortcutOverride(std::string_view id, const std::vector<KeyChord>& chords,
                         std::vector<ShortcutOverride>& overrides);
// The action keeps no chord at all, even when it has defaults.
void clearShortcut(std::string_view id, std::vector<ShortcutOverride>& overrides);

// Makes the chord the only chord of the action. "" on success (an override
// equal to the action's single default chord is removed again); otherwise
// the sentence and nothing changes: "Esa acción no existe.", a checkChord
// refusal, or "Ctrl+O ya es el atajo de «Abrir». Quítaselo antes." when
// another action holds the chord. The caller saves the preferences.
std::string assignShortcut(std::string_view id, KeyChord chord, const std::vector<ActionDef>& actions,
                           std::vector<ShortcutOverride>& overrides);

// The chord texts of the action joined by the separator ("  ·  " unless
// another is given); "" without chords.
std::string shortcutListText(std::string_view id, const std::vector<ActionDef>& actions,
                             const std::vector<ShortcutOverride>& overrides,
                             std::string_view separator = "  ·  ");
