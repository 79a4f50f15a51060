#include "app/project/autosave.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/project/instance_slot.h"
#include "app/project/project_commands_internal.h"
#include "app/project/recovery.h"
#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_writer.h"
#include "platform/files.h"
#include "workspace/spaces.h"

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

double autosavePeriod() {
    // The window checks cannot wait a real minute for each autosave; they set
    // a shorter period. Anything but whole seconds from 1 to 3600 keeps the
    // minute.
    const char* text = std::getenv("FENDRO_AUTOGUARDADO_SEGUNDOS");
    if (!text) return 60.0;
    int seconds = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, seconds);
    if (ec != std::errc{} || ptr != end || seconds < 1 || seconds > 3600) return 60.0;
    return seconds;
}

bool autosaveCheck(double now) {
    if (autosaveOff()) return false;
    AutosaveState& a = autosave();
    if (changeCounter() == a.lastCounter || now - a.lastTime < autosavePeriod()) return false;
    a.lastTime = now;
    a.lastCounter = changeCounter();
    if (!activeSpace().modified && !storedSpace().modified) return false;
    const Document& model = project_detail::modelSpace().document;
    const Document& sheets = project_detail::sheetsSpace().document;
    // Failures are silent: the next change and minute try again.
    return writeFileAtomic(recoveryFile(false), writeObj(model, ObjWriteOptions{})) &&
           writeFileAtomic(recoveryFile(true), writeDocumentSvg(sheets));
}

double autosaveDueIn(double now) {
    if (autosaveOff()) return -1;
    const AutosaveState& a = autosave();
    if (changeCounter() == a.lastCounter) return -1;
    if (!activeSpace().modified && !storedSpace().modified) return -1;
    const double left = a.lastTime + autosavePeriod() - now;
    return left > 0 ? left : 0;
}

void resetAutosaveForTests() { autosave() = AutosaveState{}; }
