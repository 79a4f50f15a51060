#include "app/sheets/sheet_actions.h"

#include "app/sheets/carry_curves.h"
#include "app/sheets/sheet_views_command.h"
#include "workspace/actions.h"

void registerSheetActions() {
    const std::int32_t both = kToolInModel | kToolInSheets;
    // id, label, menu label, default chords, spaces, waits for no tool, condition, run.
    const Action rows[] = {
        {"actualizar_vistas", "Actualizar las vistas antiguas", "", {makeChord(294, 0)}, both, true, {},
         updateSheetViews},
        {"llevar_curvas", "Llevar las curvas a la otra vista", "", {}, both, false, {}, carryCurves},
    };
    for (const Action& a : rows) registerAction(a);
}
