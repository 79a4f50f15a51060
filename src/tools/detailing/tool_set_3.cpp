// The third tool set: detailing and text. Every tool name of the set is
// appended here with its description, icon, group and spaces; the classes
// live in their own files and are reached only through these factories.
// The gizmo's drag tool belongs to the set too but is
// not registered: the selection gizmo creates it (gizmo_tool.h).

#include "tools/detailing/tool_set_3.h"

#include <functional>
#include <memory>

#include "tools/detailing/face_offset_tool.h"
#include "tools/detailing/round_edge_tool.h"
#include "tools/detailing/section_curves_tool.h"
#include "tools/detailing/text_3d_tool.h"
#include "tools/detailing/text_to_curves_tool.h"
#include "workspace/tool_registry.h"

namespace {

using ToolFactory = std::function<std::unique_ptr<Tool>()>;

constexpr int kModel = kToolInModel, kSheets = kToolInSheets;

void addTool3(const char* name, const char* description, int icon, int group, int spaces, ToolFactory factory) {
    pushToolEntry(ToolEntry{name, description, icon, group, std::move(factory), spaces});
}

}  // namespace

void registerTools3() {
    addTool3("Texto 3D", "Texto como curvas sobre el plano de trabajo (para extruir o grabar)", 90, 0, kModel,
             [] { return newText3DTool(); });
    addTool3("Sección como curvas", "Curvas del corte de los sólidos por un plano (o a una altura)", 88, 2, kModel,
             [] { return newSectionCurvesTool(); });
    addTool3("Redondear aristas", "Redondea aristas rectas entre caras planas de un sólido", 85, 3, kModel,
             [] { return newRoundEdgeTool(false); });
    addTool3("Achaflanar aristas", "Corta en chaflán aristas rectas entre caras planas de un sólido", 86, 3, kModel,
             [] { return newRoundEdgeTool(true); });
    addTool3("Desfase de cara", "Contorno de una cara desfasado: curva, rebaje del centro o marco en relieve", 87, 3,
             kModel, [] { return newFaceOffsetTool(); });
    addTool3("Texto a curvas", "Convierte textos de la lámina en curvas cerradas", 89, 6, kSheets,
             [] { return newTextToCurvesTool(); });
}
