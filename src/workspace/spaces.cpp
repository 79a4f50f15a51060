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
    // The last mark given to a joint step of both spaces.
    std::uint32_t jointSteps = 0;
};

Spaces& spaces() {
    static Spaces s;
    return s;
}

struct History {
    std::vector<Document>& snapshots;
    std::vector<std::uint32_t>& joints;
};
History undoOf(SpaceState& s) { return {s.undoStack, s.undoJoints}; }
History redoOf(SpaceState& s) { return {s.redoStack, s.redoJoints}; }

// The joint-step mark of the newest snapshot; 0 when there is none or the
// marks no longer match the snapshots.
std::uint32_t newestJoint(const History& h) {
    if (h.snapshots.empty() || h.joints.size() != h.snapshots.size()) return 0;
    return h.joints.back();
}

// Marks that no longer match their snapshots are dropped: all read 0.
void realign(History h) {
    if (h.joints.size() != h.snapshots.size()) h.joints.assign(h.snapshots.size(), 0);
}

// Adds a snapshot with its mark, the oldest beyond the limit dropped.
void pushSnapshot(History h, Document doc, std::uint32_t joint) {
    realign(h);
    h.snapshots.push_back(std::move(doc));
    h.joints.push_back(joint);
    if (h.snapshots.size() > kMaxUndoSnapshots) {
        h.snapshots.erase(h.snapshots.begin());
        h.joints.erase(h.joints.begin());
    }
}

// Moves the newest snapshot of `from` into the space's document, keeping
// the current document on `to` with the same mark; returns that mark.
std::uint32_t stepSpace(SpaceState& space, History from, History to) {
    realign(from);
    const std::uint32_t joint = newestJoint(from);
    pushSnapshot(to, std::move(space.document), joint);
    space.document = std::move(from.snapshots.back());
    from.snapshots.pop_back();
    from.joints.pop_back();
    space.modified = true;
    return joint;
}

// One step of the active space's history (undo: from its undo to its redo
// list), and of the stored space's when its newest step is the same joint
// step.
bool stepHistory(History (*from)(SpaceState&), History (*to)(SpaceState&), const char* message) {
    SpaceState& space = activeSpace();
    if (from(space).snapshots.empty()) return false;
    cancelTool();
    const std::uint32_t joint = stepSpace(space, from(space), to(space));
    SpaceState& other = storedSpace();
    if (joint != 0 && newestJoint(from(other)) == joint) stepSpace(other, from(other), to(other));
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

namespace {

void checkpoint(SpaceState& space, std::uint32_t joint) {
    pushSnapshot(undoOf(space), space.document, joint);
    space.redoStack.clear();
    space.redoJoints.clear();
    space.modified = true;
    ++spaces().changeCounter;
}

}  // namespace

void pushUndoOf(SpaceState& space) { checkpoint(space, 0); }

void pushJointUndo() {
    const std::uint32_t joint = ++spaces().jointSteps;
    checkpoint(activeSpace(), joint);
    checkpoint(storedSpace(), joint);
}

void undo() { stepHistory(undoOf, redoOf, "Deshecho."); }

void redo() { stepHistory(redoOf, undoOf, "Rehecho."); }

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

int32_t& workingWindowId() { return spaces().workingWindow; }

void setFitOnEntry() {
    spaces().fitModelOnEntry = true;
    spaces().fitSheetsOnEntry = true;
}

double& viewUpdateSignature() { return spaces().viewUpdateSignature; }

bool& fitOnEntry(bool sheets) { return sheets ? spaces().fitSheetsOnEntry : spaces().fitModelOnEntry; }

