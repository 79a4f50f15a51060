#pragma once

// The window "Alias y atajos de teclado": a modal table of the registered
// commands (the action list, ui/key_chords.h) and every tool, with their aliases and shortcuts. The user
// retypes a tool's aliases, binds a key combination to an action by
// clicking its shortcut cell and pressing the combination, removes a
// shortcut, and restores the official aliases or the default shortcuts.
// Every change is saved to the preferences file at once; a refusal is shown
// in red in the window's message line and changes nothing.
//
// The "Ver" menu opens it; the frame loop draws it every frame after the
// popup menu and before the modal dialog; the dispatcher hands key presses
// to captureShortcut while a capture is pending, and otherwise closes it on
// Escape. Its widgets react on input layer 2. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/types.h"
#include "gfx/window.h"

// The editor's state. The search text is kept when the window closes.
struct KeysEditorState {
    bool open = false;
    int scrollRow = 0;             // the first row shown
    std::string captureActionId;   // the action waiting for a combination ("" none)
    std::string message;           // shown above the buttons
    bool messageIsError = false;   // drawn in red
    std::string searchText;        // the committed text of the search field
    std::string layoutNotes;       // the shown shortcut cells, for the layout file ("atajo celda <id>")
};
KeysEditorState& keysEditorState();

// One row of the table: a header ("Acciones", "Herramientas") carries only
// its label; an action row's key is the action id, a tool row's the tool name.
struct KeysRow {
    std::string key;
    std::string label;
    bool isTool = false;
    bool isHeader = false;
};

// The rows for a search text, as the window lists them: the fixed actions
// whose folded label, or failing that folded shortcut text, contains the
// folded search; then the tools whose folded name or aliases contain it.
// A header left without rows is dropped; an empty search lists everything.
std::vector<KeysRow> keysEditorRows(const std::string& search);

// The menu item's action: opens the window at its first row with the
// opening hint as its message, closes the popup menu; the search is kept.
void openKeysEditor();
bool isKeysEditorOpen();
// True while the window is open and an action waits for a combination.
bool isCapturingShortcut();
// Drops the focus of the window's own text fields (without committing)
// and closes the window, ending any capture.
void closeKeysEditor();

// Takes one key press (the window library's key code and modifier bits)
// for the pending capture. False when there is none (the key is not
// taken). A modifier key alone is taken and the capture goes on; Escape
// ends it with "Sin cambios."; any other chord is assigned to the action
// (saved, "Guardar: Ctrl+S.") or refused in red with "No se ha cambiado: "
// and the reason, and the capture ends.
bool captureShortcut(std::int32_t key, std::int32_t mods);

// Draws the window and handles its mouse input; nothing while it is
// closed. The second form takes the window size and this frame's wheel
// movement (up positive) for tests.
void drawKeysEditor();
void drawKeysEditor(gfx::Size window, float wheel);

// The menu's "Restablecer alias y atajos oficiales…": asks in the modal
// dialog «Restablecer alias y atajos» ("Cancelar", "Restablecer"); the
// answer goes to resetAliasesAndShortcuts, which empties the user's aliases,
// removed aliases and shortcuts and saves. Nothing changes before the answer.
void confirmResetAliases();
