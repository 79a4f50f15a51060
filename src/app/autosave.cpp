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

}  // namespace

bool autosaveCheck(double now) {
    if (!instanceSlotLocked() || recoveryOfferOpen() || recoveryDeferred() || project_detail::templateDesign())
        return false;
    AutosaveState& a = autosave();
    if (changeCounter() == a.lastCounter || now - a.lastTime < 60.0) return false;
    a.lastTime = now;
    a.lastCounter = changeCounter();
    if (!activeSpace().modified && !storedSpace().modified) return false;
    const Document& model = project_detail::modelSpace().document;
    const Document& sheets = project_detail::sheetsSpace().document;
    // Failures are silent: the next change and minute try again.
    return writeFileAtomic(recoveryFile(false), writeObj(model, ObjWriteOptions{})) &&
           writeFileAtomic(recoveryFile(true), writeDocumentSvg(sheets));
}

void resetAutosaveForTests() { autosave() = AutosaveState{}; }
