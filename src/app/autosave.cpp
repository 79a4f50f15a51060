/*
 * Writes the model and the sheets to their recovery files, at most one attempt a minute and only
 * after a change. autosaveCheck makes the attempt, and autosaveDueIn works out from the same state
 * and conditions how long remains, so a condition changed in one must change in the other.
 */
#include "app/autosave.h"

#include <cstdint>

#include "app/instance_slot.h"
#include "app/project_commands_internal.h"
#include "app/recovery.h"
#include "app/spaces.h"
#include "files/obj_writer.h"
#include "files/sheets_svg_writer.h"
#include "platform/files.h"

namespace {

struct AutosaveState {
    double lastTime = 0;
    std::uint32_t lastCounter = 0;
};

AutosaveState& autosave() {
    static AutosaveState state;
    return state;
}

// No slot of our own, the recovery offer open or put off, or a template
// being designed: nothing is autosaved.
bool autosaveOff() {
    return !instanceSlotLocked() || recoveryOfferOpen() || recoveryDeferred() || project_detail::templateDesign();
}

}  // namespace

bool autosaveCheck(double now) {
    if (autosaveOff()) return false;
    AutosaveState& a = autosave();
    if (changeCounter() == a.lastCounter || now - a.lastTime < 60.0) return false;
    a.lastTime = now;
    // Recorded before the modified test and the writes, so a change that leaves both spaces
    // unmodified is used up too.
    a.lastCounter = changeCounter();
    if (!activeSpace().modified && !storedSpace().modified) return false;
    const Document& model = project_detail::modelSpace().document;
    const Document& sheets = project_detail::sheetsSpace().document;
    // Failures are silent: the next change and minute try again.
    return writeFileAtomic(recoveryFile(false), writeObj(model, ObjWriteOptions{})) &&
           writeFileAtomic(recoveryFile(true), writeDocumentSvg(sheets));
}

// Returns -1 when nothing is due and 0 when the minute is over: a last attempt at 100 gives 30 at
// time 130.
double autosaveDueIn(double now) {
    if (autosaveOff()) return -1;
    const AutosaveState& a = autosave();
    if (changeCounter() == a.lastCounter) return -1;
    if (!activeSpace().modified && !storedSpace().modified) return -1;
    const double left = a.lastTime + 60.0 - now;
    return left > 0 ? left : 0;
}

void resetAutosaveForTests() { autosave() = AutosaveState{}; }
