#include "workspace/spaces.h"
#include "workspace/space_checkpoint.h"

#include <utility>

#include "workspace/shell_services.h"
#include "workspace/tool_registry.h"

namespace {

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
    ++spaces().changeCounter;
}

void pushUndo() { pushUndoOf(activeSpace()); }

void pushUndoOf(SpaceState& space) {
    space.undoStack.push_back(space.document);
    if (space.undoStack.size() > kMaxUndoSnapshots) space.undoStack.erase(space.undoStack.begin());
    space.redoStack.clear();
    space.modified = true;
    ++spaces().changeCounter;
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

bool& fitOnEntry(bool sheets) { return sheets ? spaces().fitSheetsOnEntry : spaces().fitModelOnEntry; }

