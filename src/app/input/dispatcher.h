#pragma once

// The keyboard of each frame: runCommand (called once per frame after the
// view area) gives the typed characters
// and key presses to whichever receiver has the focus (the modal dialog,
// the shortcut capture of the keys editor, a text field, the tool-map,
// help and keys-editor windows, a number field, a layer name being
// renamed, else the command line), edits the command line, runs Escape one
// step at a time, turns Enter and Space into runToolByName, and matches the
// key chords of the frame against the action list and runs the action of
// the chord matched (workspace/actions.h). Main thread only.
//
// The help window and the tool map (help/) are asked directly; the
// receivers built above the dispatcher (dialogs, the keys editor, the
// panel) reach it through DispatcherHooks, and an empty hook stands for one
// that is not open.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/input/input_hooks.h"

struct FrameInput;

struct DispatcherHooks {
    // Receivers that take the whole keyboard while they are open.
    std::function<bool()> modalOpen;
    std::function<bool()> isCapturingShortcut;
    std::function<void(std::uint64_t chord)> captureShortcut;
    std::function<bool()> keysEditorOpen;
    std::function<void()> closeKeysEditor;
    // The in-place rename of a layer: true when one is under way and took
    // the frame's keys and characters.
    std::function<bool(const std::vector<QueuedKey>& keys, const std::vector<std::uint32_t>& chars)> layerRenameKeys;
    // Popup menus; a toolbar being dragged (Escape then belongs to it).
    std::function<bool()> popupOpen;
    std::function<void()> closePopup;
    std::function<bool()> toolbarDragging;
    // Groups and viewport windows for the end of the Escape chain: closing
    // an open group (false when none was open), working through a viewport
    // window and leaving it.
    std::function<bool()> closeOpenGroup;
    std::function<bool()> workingInViewport;
    std::function<void()> leaveViewport;
};
DispatcherHooks& dispatcherHooks();

// The shell's per-frame command routine: the frame's queued keys and
// frameInput()'s characters to the receivers above.
void runCommand();

// runCommand with the key presses and characters given (tests; runCommand
// passes the frame's own). Characters and keys taken are removed from `in`.
void runCommandKeys(const std::vector<QueuedKey>& keys, FrameInput& in);

// One step of the Escape chain: close a popup; else release the angle lock
// ("Bloqueo de ángulo quitado.") or cancel the tool ("Cancelado."); else
// empty the command line; else empty the selection and the status line,
// or close an open group ("Grupo cerrado."), or leave the viewport window,
// or empty the status line.
void escapeStep();

// Removes the last UTF-8 character of the text (nothing when empty).
void deleteLastChar(std::string& text);
