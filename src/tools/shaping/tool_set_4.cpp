// The fourth tool set: shaping meshes by hand. Its one tool, "Moldear",
// lives in its own file and is reached only through this factory.

#include "tools/shaping/tool_set_4.h"

#include "tools/shaping/mold_tool.h"
#include "workspace/tool_registry.h"

void registerTools4() {
    pushToolEntry(ToolEntry{"Moldear",
                            "Selección por presión: mantén pulsado sobre una superficie o un sólido y la zona crece "
                            "en degradado; luego tira de la flecha para estirarla o meterla",
                            96, 3, [] { return newMoldTool(); }, kToolInModel});
}
