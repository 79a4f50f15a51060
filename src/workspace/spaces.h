#pragma once

// The two spaces of the program, the 3D model and the 2D sheets, each with
// its document, its undo and redo history of whole-document snapshots, its
// file path, its modified flag and its view choice; one of them is active
// (activeDocument() is its document), the other waits in the stored record.
// Also the change counter that the autosave watches. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/document.h"

struct SpaceState {
    Document document;
    std::vector<Document> undoStack;  // oldest first
    std::vector<Document> redoStack;  // oldest first
    // Beside each undo and redo snapshot, the mark of the joint step it
    // belongs to (one user action that changed both spaces), 0 for a step
    // of this space alone. A list whose length differs from its stack's
    // (the stack was changed directly) counts as marking nothing.
    std::vector<std::uint32_t> undoJoints;
    std::vector<std::uint32_t> redoJoints;
    std::string filePath;
    bool modified = false;
    // The view choice of the space (view record indices); kept here only
    // while the space is stored, the views hold it while it is shown.
    int activeView = 0;
    int maximisedView = -1;
};

// Snapshots kept by pushUndo.
inline constexpr size_t kMaxUndoSnapshots = 80;

// The shown space (its document is activeDocument()) and the other one.
// Both records live for the whole run; exchanging the spaces swaps their
// contents, so references to them stay valid.
SpaceState& activeSpace();
SpaceState& storedSpace();
// True while the sheets are the active space; false at start.
bool sheetsActive();
// The model's document, whichever space is shown.
Document& modelDocument();

// Swaps the whole active space with the stored one (document, histories,
// path, modified flag, view choice) and flips sheetsActive(). The caller
// (the space switch) cancels the tool and hands over the views' choice.
void exchangeSpaces();

// Switching between the spaces (switchSpace, toggleSpace and the menu
// actions) is the shell's: app/commands/space_switch.h.

// The id of the viewport window being worked through; 0 for none.
int32_t& workingWindowId();
// Whether the next entry into the sheets (true) or the model space (false)
// fits its views; the space switch clears it when it has fitted them.
bool& fitOnEntry(bool sheets);
// Sets both spaces' fit-on-entry flags: start-up and newly installed
// documents do, so that the next entry into each space fits its views.
void setFitOnEntry();
// The model's Document::modelSignature when the generated sheet views were
// last brought up to date.
double& viewUpdateSignature();

// Advanced by every change to a document the user would lose: each
// pushUndo, undo and redo, and every change made through markModified().
// The autosave compares it with the value of its last run.
std::uint32_t changeCounter();
// Sets the active space's modified flag and advances the change counter:
// edits that take no undo snapshot (committing a saved view) go through it
// so the recovery files see them.
void markModified();

// Before every change to the active document, once per user action: the
// current document becomes the newest undo snapshot (the oldest beyond 80
// is dropped), the redo history is emptied, and the space is marked
// modified.
void pushUndo();
// Restores the newest undo snapshot, keeping the current document for
// redo; cancels the running tool first and shows "Deshecho.". When that
// snapshot belongs to a joint step (pushJointUndo) and the stored space's
// newest undo snapshot is of the same step, the stored space steps back
// too. Nothing, and no message, when there is nothing to undo.
void undo();
// The mirror image of undo; shows "Rehecho.".
void redo();

// Puts both spaces back to their state at start (empty model active, the
// given sheets document stored, no history, no paths, not modified, both
// fit-on-entry flags set, no window worked through).
// Start-up and tests use it.
void resetSpaces(Document sheets);
