// The tools of paper-space editing that the registry offers by name.

#include "app/tool_registry.h"
#include "tools/tool_sets.h"
#include "tools/viewport_window_tool.h"

void registerPaperTools() {
    // A viewport window is placed on a sheet, among the annotation tools.
    pushToolEntry(ToolEntry{"Ventana de vista",
                            "Muestra el modelo a escala en la lámina (espacio papel); doble clic dentro para "
                            "trabajar en él",
                            93, 6, newViewportTool, kToolInSheets});
}
