// The tools of paper-space editing that the registry offers by name.

#include "tools/paper/paper_tools.h"
#include "tools/paper/viewport_window_tool.h"
#include "workspace/tool_registry.h"

void registerPaperTools() {
    // A viewport window is placed on a sheet, among the annotation tools.
    pushToolEntry(ToolEntry{"Ventana de vista",
                            "Muestra el modelo a escala en la lámina (espacio papel); doble clic dentro para "
                            "trabajar en él",
                            93, 6, newViewportTool, kToolInSheets});
}
