/*
 * Keeps anchored sheet dimensions in step with the model: the frame step compares a watch value
 * with the last one seen and runs the re-attachment only when they differ.
 */
#include "app/sheets/dimension_anchors_shell.h"

#include <cstdint>

#include "model/document.h"
#include "sheets/dimension_anchors.h"
#include "sheets/window_circle_dims.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// The flag tells "nothing stored yet" from a stored 0, so the first check made in the sheets space
// always resyncs.
struct Watch {
    bool seen = false;
    uint64_t value = 0;
};

Watch& watch() {
    static Watch w;
    return w;
}

}  // namespace

void resyncSheetDimensions() {
    if (!sheetsActive()) return;
    resyncSheetDimensions(activeDocument(), modelDocument());
    followWindowCircleDimensions(activeDocument(), modelDocument());
}

void resyncSheetDimensionsWhenChanged() {
    if (!sheetsActive()) return;
    const uint64_t value = sheetDimensionWatch(activeDocument(), modelDocument());
    Watch& w = watch();
    if (w.seen && w.value == value) return;
    resyncSheetDimensions();
    // The re-attachment replaced dimensions only, not windows: the value
    // stays the one just computed.
    w.seen = true;
    w.value = value;
}
