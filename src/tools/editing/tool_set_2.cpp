// The second tool set: curve and solid editing, arrays and placement, links,
// annotation, measuring and drawing aids. Every entry carries its own group
// and spaces; the classes live in their own files and are reached only
// through these factories. Entries whose tool has not been built yet carry
// no factory (see tool_sets.h).

#include <functional>
#include <memory>

#include "tools/editing/align_tool.h"
#include "tools/editing/angle_dim_tool.h"
#include "tools/editing/angle_tool.h"
#include "tools/editing/area_tool.h"
#include "tools/editing/array_tool.h"
#include "tools/editing/clip_plane_tool.h"
#include "tools/editing/dim_tool.h"
#include "tools/editing/distance_tool.h"
#include "tools/editing/fillet_tool.h"
#include "tools/editing/hatch_tool.h"
#include "tools/editing/image_tool.h"
#include "tools/editing/link_tool.h"
#include "tools/editing/material_tool.h"
#include "tools/editing/offset_tool.h"
#include "tools/editing/orient_tool.h"
#include "tools/editing/point_edit_tool.h"
#include "tools/editing/polar_tool.h"
#include "tools/editing/push_pull_tool.h"
#include "tools/editing/rad_dim_tool.h"
#include "tools/editing/split_tool.h"
#include "tools/editing/text_tool.h"
#include "tools/editing/thicken_tool.h"
#include "tools/editing/tool_set_2.h"
#include "tools/editing/trim_tool.h"
#include "tools/editing/work_plane_tool.h"
#include "workspace/tool_registry.h"

namespace {

using ToolFactory = std::function<std::unique_ptr<Tool>()>;

// Toolbar groups of this set.
enum Group2 : int {
    // A plain enum, so that its values convert to the int group of addTool2 without a cast.
    kEditCurves = 1,
    kSurfaces = 2,
    kSolids = 3,
    kTransform = 4,
    kEdit = 5,
    kAnnotate = 6,
    kMeasure = 7,
    kAids = 8,
};

// The spaces are bit flags: kBoth joins the two with a bitwise or, so an entry is offered in
// either space.
constexpr int kModel = kToolInModel, kSheets = kToolInSheets, kBoth = kToolInModel | kToolInSheets;

// The last two arguments change places on the way: ToolEntry takes the factory before the spaces.
// The factory is moved, being a std::function that need not be copied.
void addTool2(const char* name, const char* description, int icon, int group, int spaces, ToolFactory factory) {
    pushToolEntry(ToolEntry{name, description, icon, group, std::move(factory), spaces});
}

}  // namespace

// Pushes the entries one by one in the order written here. No tool is built at this point: each
// lambda makes a fresh one when it is called, so no state passes from one use to the next through
// the entry.
void registerTools2() {
    addTool2("Recortar", "Quita el tramo de curva entre otras curvas", 52, kEditCurves, kBoth,
             [] { return newTrimTool(); });
    addTool2("Partir", "Divide una curva en un punto", 53, kEditCurves, kBoth, [] { return newSplitTool(); });
    // Shares its factory with the chamfer entry below; false rounds the corner, true cuts it
    // straight.
    addTool2("Empalme", "Redondea la esquina entre dos tramos (rectos o arcos)", 54, kEditCurves, kBoth,
             [] { return newFilletTool(false); });
    addTool2("Chaflán", "Corta la esquina entre dos tramos (rectos o arcos)", 55, kEditCurves, kBoth,
             [] { return newFilletTool(true); });
    addTool2("Desfase", "Copia paralela a una distancia", 56, kEditCurves, kBoth, [] { return newOffsetTool(); });
    // Offered in both spaces because it also edits curves, unlike the entries for surfaces and
    // solids that follow, which are limited to the model.
    addTool2("Editar puntos",
             "Mueve los puntos de una curva o los vértices de una superficie o un sólido (la punta de un cono…)", 57,
             kEditCurves, kBoth, [] { return newPointEditTool(); });
    addTool2("Espesor", "Convierte una superficie en un sólido con grosor", 58, kSurfaces, kModel,
             [] { return newThickenTool(); });
    // The icon numbers do not follow the order of the list (77, 80 and 81 stand between 58 and
    // 59), so an entry that is moved must take its own number along.
    addTool2("Empujar y tirar", "Mueve una cara plana a lo largo de su normal", 77, kSolids, kModel,
             [] { return newPushPullTool(); });
    // Adding and removing material are one tool: true joins the extruded profiles to the solid,
    // and false in the next entry takes them away.
    addTool2("Añadir material", "Extruye perfiles dibujados sobre una cara y los suma al sólido", 80, kSolids,
             kModel, [] { return newMaterialTool(true); });
    addTool2("Quitar material", "Vacía el sólido con perfiles dibujados sobre una cara (cajeados, taladros)", 81,
             kSolids, kModel, [] { return newMaterialTool(false); });
    // From here to the linked copies the entries work in both spaces, since they place whole
    // objects.
    addTool2("Matriz", "Copias en filas y columnas", 59, kTransform, kBoth, [] { return newArrayTool(); });
    addTool2("Matriz polar", "Copias alrededor de un centro", 60, kTransform, kBoth,
             [] { return newPolarTool(); });
    addTool2("Alinear", "Alinea fendros por un lado o por el centro", 61, kTransform, kBoth,
             [] { return newAlignTool(); });
    addTool2("Orientar por puntos", "Coloca fendros con 1 a 3 pares de puntos (referencia y destino)", 124,
             kTransform, kBoth, [] { return newOrientTool(); });
    addTool2("Vincular", "Copias vinculadas: al editar una cambian todas", 62, kEdit, kBoth,
             [] { return newLinkTool(); });
    // Limited to sheets, like the other annotation entries: the tool takes its text height from
    // the page of the active document.
    addTool2("Texto", "Texto de una línea", 69, kAnnotate, kSheets, [] { return newTextTool(); });
    // False gives the horizontal or vertical dimension, true in the next entry the one parallel to
    // its two points.
    addTool2("Cota", "Cota horizontal o vertical (también en cadena)", 70, kAnnotate, kSheets,
             [] { return newDimTool(false); });
    addTool2("Cota alineada", "Cota paralela a los dos puntos", 71, kAnnotate, kSheets,
             [] { return newDimTool(true); });
    // The flag means diameter: false here for the radius, true in the next entry, with the rest of
    // the tool shared.
    addTool2("Cota de radio", "Radio de un círculo o un arco", 72, kAnnotate, kSheets,
             [] { return newRadDimTool(false); });
    addTool2("Cota de diámetro", "Diámetro de un círculo o un arco", 78, kAnnotate, kSheets,
             [] { return newRadDimTool(true); });
    addTool2("Cota angular", "Ángulo entre dos lados, por su vértice", 79, kAnnotate, kSheets,
             [] { return newAngleDimTool(); });
    addTool2("Sombreado", "Relleno o rayado de un contorno cerrado", 73, kAnnotate, kSheets,
             [] { return newHatchTool(); });
    // The three measuring entries serve both spaces, while the dimensions above, which add objects
    // to a sheet, do not.
    addTool2("Distancia", "Mide entre dos puntos", 63, kMeasure, kBoth, [] { return newDistanceTool(); });
    addTool2("Ángulo", "Mide un ángulo por tres puntos", 64, kMeasure, kBoth, [] { return newAngleTool(); });
    addTool2("Área", "Área, perímetro y volumen de la selección", 65, kMeasure, kBoth,
             [] { return newAreaTool(); });
    // This and the clipping plane are limited to the model; the reference image after them is the
    // one drawing aid also offered in sheets.
    addTool2("Plano de trabajo", "Dibuja sobre una cara o un plano propio", 66, kAids, kModel,
             [] { return newWorkPlaneTool(); });
    addTool2("Plano de corte", "Corta la vista para ver el interior", 67, kAids, kModel,
             [] { return newClipPlaneTool(); });
    // The function itself serves as the factory, which works as long as it can be called without
    // arguments. Should it gain a parameter, even one with a default, it needs a lambda like the
    // others, because a stored function does not carry default arguments.
    addTool2("Imagen", "Imagen de referencia para calcar", 68, kAids, kBoth, newImageTool);
}
