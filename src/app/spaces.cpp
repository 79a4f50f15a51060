/*
 * Keeps the model and the sheets as an active and a stored space that trade places, each with its
 * own undo and redo stacks. Edits go to the active space: pushUndo saves the whole document before
 * a change, and stepHistory moves whole documents between the stacks. switchSpace is the full
 * change of space, with tools, views and hooks, while exchangeSpaces swaps just the records and
 * the flag. A reference from activeDocument() therefore shows the other space's document after an
 * exchange.
 */
#include "app/spaces.h"

#include "app/popup_menu.h"

#include <utility>

#include <cmath>

#include "app/shell_services.h"
#include "app/tool_registry.h"
#include "sheets/dimension_anchors.h"
#include "ui/widgets.h"
#include "view/view_camera.h"
#include "view/view_frame.h"
#include "view/window_layout.h"

namespace {

// sheetsActive must flip with every swap of active and stored, as it alone tells which one holds
// the model. Each fit flag asks for one zoom to the extents at the next entry into its space.
struct Spaces {
    SpaceState active;
    SpaceState stored;
    bool sheetsActive = false;
    std::uint32_t changeCounter = 0;
    int32_t workingWindow = 0;
    bool fitModelOnEntry = true;
    bool fitSheetsOnEntry = true;
    double viewUpdateSignature = 0;
};

Spaces& spaces() {
    static Spaces s;
    return s;
}

// Moves the newest snapshot of `from` into the active document, keeping the
// current document on `to`.
bool stepHistory(std::vector<Document>& from, std::vector<Document>& to, const char* message) {
    if (from.empty()) return false;
    cancelTool();
    SpaceState& space = activeSpace();
    // The current document is moved out before the snapshot is moved in. With undo stack A, B and
    // current C, an undo leaves A on the stack, B current and C on the redo stack.
    to.push_back(std::move(space.document));
    space.document = std::move(from.back());
    from.pop_back();
    markModified();
    setStatus(message);
    return true;
}

}  // namespace

Document& activeDocument() { return spaces().active.document; }

SpaceState& activeSpace() { return spaces().active; }
SpaceState& storedSpace() { return spaces().stored; }
bool sheetsActive() { return spaces().sheetsActive; }
Document& modelDocument() { return sheetsActive() ? storedSpace().document : activeSpace().document; }

void exchangeSpaces() {
    Spaces& s = spaces();
    std::swap(s.active, s.stored);
    s.sheetsActive = !s.sheetsActive;
}

std::uint32_t changeCounter() { return spaces().changeCounter; }

void markModified() {
    activeSpace().modified = true;
    // Undo and redo raise the counter as well, so it shows that something changed, not how far the
    // document is from its saved state.
    ++spaces().changeCounter;
}

void pushUndo() {
    SpaceState& space = activeSpace();
    // Copies the document as it stands, so callers must call this before they edit. Beyond the
    // limit the oldest snapshot goes.
    space.undoStack.push_back(space.document);
    if (space.undoStack.size() > kMaxUndoSnapshots) space.undoStack.erase(space.undoStack.begin());
    // The undone states no longer follow from the document once a new edit starts.
    space.redoStack.clear();
    markModified();
}

void undo() {
    SpaceState& space = activeSpace();
    stepHistory(space.undoStack, space.redoStack, "Deshecho.");
}

void redo() {
    SpaceState& space = activeSpace();
    stepHistory(space.redoStack, space.undoStack, "Rehecho.");
}

void resetSpaces(Document sheets) {
    Spaces& s = spaces();
    s.active = SpaceState{};
    s.stored = SpaceState{};
    // The model starts empty and active, with the given sheets stored. The change counter is not
    // reset.
    s.stored.document = std::move(sheets);
    s.sheetsActive = false;
    s.workingWindow = 0;
    s.fitModelOnEntry = true;
    s.fitSheetsOnEntry = true;
}

SpaceSwitchHooks& spaceSwitchHooks() {
    static SpaceSwitchHooks hooks;
    return hooks;
}

int32_t& workingWindowId() { return spaces().workingWindow; }

void setFitOnEntry() {
    spaces().fitModelOnEntry = true;
    spaces().fitSheetsOnEntry = true;
}

double& viewUpdateSignature() { return spaces().viewUpdateSignature; }

void switchSpace(bool toSheets) {
    Spaces& s = spaces();
    SpaceSwitchHooks& hooks = spaceSwitchHooks();
    ViewSelection& sel = viewSelection();
    if (toSheets == s.sheetsActive) {
        // Asking for the model while a window is worked through ends that
        // work: the ordinary model views come back.
        if (!toSheets && s.workingWindow != 0) {
            s.workingWindow = 0;
            sel.activeView = kPerspectiveView;
            layoutWindow();
        }
        return;
    }
    // Asked before anything is touched, so a refusal leaves tool, views and spaces as they were.
    if (!toSheets && hooks.designingTemplate && hooks.designingTemplate()) {
        setStatus("Estás diseñando una plantilla: guárdala o cancélala antes de ir al espacio 3D.");
        return;
    }
    // Remembered here because the id is cleared next and the message at the end still depends on
    // it.
    const bool wasWorking = s.workingWindow != 0;
    s.workingWindow = 0;
    cancelTool();
    closePopup();
    // TODO(connect: abandon the layer rename of the right panel)
    if (hooks.abandonLayerRename) hooks.abandonLayerRename();
    // Pending field edits are dropped while the space they belong to is still active.
    uiDropFieldEdits();
    // The views' choice belongs to the space being left.
    s.active.activeView = sel.activeView;
    s.active.maximisedView = sel.maximisedView;
    // From here on s.active is the space being entered, so the views had to be stored before this
    // call.
    exchangeSpaces();
    if (toSheets) {
        sel.activeView = kSheetView;
        sel.maximisedView = -1;
        layoutWindow();
        if (s.fitSheetsOnEntry) {
            s.fitSheetsOnEntry = false;
            if (hooks.zoomExtents) hooks.zoomExtents(true);
        }
        Document& sheets = s.active.document;
        const Document& model = s.stored.document;
        // The notice is for sheets that hold viewDefs, and a signature difference up to 1e-9
        // counts as no change.
        if (!sheets.viewDefs.empty() && std::fabs(model.modelSignature() - s.viewUpdateSignature) > 1e-9)
            setStatus("El modelo ha cambiado desde que se dibujaron las vistas antiguas: F5 para ponerlas al día "
                      "(las ventanas se ponen al día solas).");
        resyncSheetDimensions(sheets, model);
        if (wasWorking) setStatus("De vuelta en la lámina.");
    } else {
        // A stored view above 3 is replaced by the perspective view: 2 stays 2, 4 does not stay.
        sel.activeView = s.active.activeView > 3 ? kPerspectiveView : s.active.activeView;
        sel.maximisedView = s.active.maximisedView;
        layoutWindow();
        if (s.fitModelOnEntry) {
            s.fitModelOnEntry = false;
            if (hooks.zoomExtents) hooks.zoomExtents(true);
        }
    }
}

void goToModelSpace() { switchSpace(false); }
void goToSheetSpace() { switchSpace(true); }

void toggleSpace() {
    SpaceSwitchHooks& hooks = spaceSwitchHooks();
    // TODO(connect: leaveViewport)
    if (workingWindowId() != 0 && hooks.leaveViewport) {
        hooks.leaveViewport();
        return;
    }
    switchSpace(!sheetsActive());
}

namespace {

void startSectionOrCut(bool cut) {
    if (sheetsActive()) switchSpace(false);
    SpaceSwitchHooks& hooks = spaceSwitchHooks();
    // The space is tested again because switchSpace refuses while a template is being designed;
    // then no tool starts.
    if (sheetsActive() || !hooks.newSectionTool) return;
    // When the hook returns no tool, the active one is left alone.
    if (std::unique_ptr<Tool> tool = hooks.newSectionTool(cut)) setActiveTool(std::move(tool));
}

}  // namespace

void startSectionTool() { startSectionOrCut(false); }
void startCutTool() { startSectionOrCut(true); }
