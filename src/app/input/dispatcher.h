#pragma once

// The keyboard of each frame: runCommand (declared in shell_services.h and
// called once per frame after the view area) gives the typed characters
// and key presses to whichever receiver has the focus (the modal dialog,
// the shortcut capture of the keys editor, a text field, the tool-map,
// help and keys-editor windows, a number field, a layer name being
// renamed, else the command line), edits the command line, runs Escape one
// step at a time, turns Enter and Space into runToolByName, and matches the
// key chords of the frame against the action list. Also the texts of
// shortcuts that menus and toolbars show. Main thread only.
//
// The services of parts that are not built here reach the dispatcher
// through DispatcherHooks; an empty hook makes its action do nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/input/input_hooks.h"

struct FrameInput;
struct ActionDef;

struct DispatcherHooks {
    // Receivers that take the whole keyboard while they are open.
    std::function<bool()> modalOpen;
    std::function<bool()> isCapturingShortcut;
    std::function<void(std::uint64_t chord)> captureShortcut;
    std::function<bool()> toolMapOpen;
    std::function<void()> closeToolMap;
    std::function<bool()> helpOpen;
    std::function<void()> closeHelp;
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
    // The actions of the shortcut table.
    std::function<void()> newProject;  // asks about unsaved work first
    std::function<void()> openDoc;
    std::function<void(bool saveAs)> saveProject;
    std::function<void()> selectAll;
    std::function<void()> deleteSelection;
    std::function<void(bool all)> zoomExtents;
    std::function<void()> switchSpace;
    std::function<void()> updateSheetViews;
    std::function<void()> groupSelection;
    std::function<void()> ungroupSelection;
    std::function<void()> hideSelection;
    std::function<void()> showAllObjects;
    std::function<void()> isolateSelection;
    std::function<void(bool toFront)> setDrawOrder;
};
DispatcherHooks& dispatcherHooks();

// runCommand with the key presses and characters given (tests; runCommand
// passes the frame's own). Characters and keys taken are removed from `in`.
void runCommandKeys(const std::vector<QueuedKey>& keys, FrameInput& in);

// One step of the Escape chain: close a popup; else release the angle lock
// ("Bloqueo de ángulo quitado.") or cancel the tool ("Cancelado."); else
// empty the command line; else empty the selection and the status line,
// or close an open group ("Grupo cerrado."), or leave the viewport window,
// or empty the status line.
void escapeStep();

// Runs the action with that id of the action list when its conditions
// hold; an unknown id or a refused action does nothing.
void runAction(const std::string& id);

// The texts of the chords in force for the action joined with " / "; ""
// when it has none.
std::string shortcutText(const ActionDef& action);
// The label, followed by "  (" + shortcutText + ")" when there is one.
std::string labelWithShortcut(const std::string& label, const ActionDef& action);

// Removes the last UTF-8 character of the text (nothing when empty).
void deleteLastChar(std::string& text);

// Appends a code point to the text as UTF-8 (code points beyond U+10FFFF
// and surrogates are dropped).
void appendUtf8(std::string& text, std::uint32_t codepoint);
