#pragma once

// The shell's one table of commands. Every command a key chord, a menu row
// or a toolbar button can start is an action registered here by the room
// that owns it (at start-up, as the tool sets register their tools); the
// dispatcher maps chords to action ids, the menus name action ids and take
// their label, shortcut text and enabled state from here, and the bars run
// ids. Tools are actions too: "herramienta:" and the tool's name reaches the
// tool registry. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/key_chords.h"
#include "workspace/tool_registry.h"

struct Action {
    std::string id;         // the word a keys file stores ("guardar"); unique
    std::string label;      // the keys editor's and the help's label
    std::string menuLabel;  // the menu row's label; "" for `label`
    std::vector<KeyChord> defaultChords;
    // The spaces it works in (kToolInModel, kToolInSheets).
    std::int32_t spaces = kToolInModel | kToolInSheets;
    // It edits the selection or the document, so it waits until no tool runs.
    bool needsNoTool = false;
    // Further conditions; empty: none.
    std::function<bool()> enabled;
    std::function<void()> run;
};

// Adds the action, or replaces the one registered with the same id. Its id,
// label and default chords join the action list that the keys file, the
// keys editor and the help read (ui/key_chords.h), so a chord saved for the
// id keeps meaning this action.
void registerAction(Action action);

// The registered action with that id; for a tool's id ("herramienta:Línea")
// an action made from its registry entry. Null when nothing has that id.
const Action* findAction(std::string_view id);

// Every registered action, in registration order (tools not included).
const std::vector<Action>& registeredActions();

// Forgets every registered action and the rows they added to the action
// list (tests).
void clearActions();

// Whether the action may run now: the active space is one of its spaces,
// no tool runs when it needs none, and its own condition holds. False for
// null.
bool actionAvailable(const Action* action);

// Runs the action with that id when it is available; a tool's id starts
// the tool in the space it works in (saying where it works otherwise).
// True when something ran; an unknown id or a refused action does nothing.
bool runAction(std::string_view id);

// The texts of the chords in force for the id joined with " / "; "" when
// it has none or the id is unknown.
std::string actionShortcutText(std::string_view id);
// The label, followed by "  (" + shortcut text + ")" when there is one.
std::string labelWithShortcut(const std::string& label, std::string_view id);
