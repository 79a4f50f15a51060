// The fifth tool set: dimensioning, mesh repair and curve utilities. Every
// tool name of the set is appended here with its description, icon, group
// and spaces; the classes live in their own files and are reached only
// through these factories. Entries whose tool has not been built yet carry
// no factory (see tools/tool_sets.h).

#include "tools/utilities/tool_set_5.h"

#include <functional>
#include <memory>

#include "tools/utilities/axis_line_tool.h"
#include "tools/utilities/callout_tool.h"
#include "tools/utilities/check_mesh_tool.h"
#include "tools/utilities/component_tools.h"
#include "tools/utilities/distribute_tool.h"
#include "tools/utilities/divide_tool.h"
#include "tools/utilities/drill_tool.h"
#include "tools/utilities/extend_tool.h"
#include "tools/utilities/fence_trim_tool.h"
#include "tools/utilities/fillet_all_tool.h"
#include "tools/utilities/flatten_tool.h"
#include "tools/utilities/leader_tool.h"
#include "tools/utilities/level_tool.h"
#include "tools/utilities/match_props_tool.h"
#include "tools/utilities/min_dist_tool.h"
#include "tools/utilities/path_array_tool.h"
#include "tools/utilities/project_tool.h"
#include "tools/utilities/quick_dims_tool.h"
#include "tools/utilities/repair_tool.h"
#include "tools/utilities/reverse_tool.h"
#include "tools/utilities/shell_tool.h"
#include "tools/utilities/slice_tool.h"
#include "tools/utilities/stitch_tool.h"
#include "tools/utilities/stretch_tool.h"
#include "tools/utilities/table_tool.h"
#include "tools/utilities/tween_tool.h"
#include "tools/utilities/twist_tool.h"
#include "workspace/tool_registry.h"

namespace {

using ToolFactory = std::function<std::unique_ptr<Tool>()>;

// Spaces of an entry: the 3D model only, the sheets only, or both.
constexpr int kModel = kToolInModel, kSheets = kToolInSheets, kBoth = kToolInModel | kToolInSheets;

// The arguments come in another order than the fields of ToolEntry: here the spaces precede the
// factory, there they follow it. The initialiser is positional, so a change to the order of the
// fields in ToolEntry must be repeated here.
void addTool5(const char* name, const char* description, int icon, int group, int spaces, ToolFactory factory) {
    pushToolEntry(ToolEntry{name, description, icon, group, std::move(factory), spaces});
}

}  // namespace

// Entries are appended in the order of the calls. The icon numbers 99 to 123 and 144 to 149 are
// each used once, so a new entry needs a number outside both ranges. Factories are passed by name,
// without calling them: registering builds no tool.
void registerTools5() {
    // The only entry of group 8. The group number doesn't depend on the position in this list, so
    // entries of one group need not stand together.
    addTool5("Editar imagen", "Elige una imagen de referencia (después se trata como cualquier fendro)", 99, 8, kBoth,
             newImageEditTool);
    addTool5("Igualar propiedades",
             "Copia capa, color, grosor y tipo de línea (y estilo de texto o cota) de un fendro a otros", 100, 5, kBoth,
             newMatchPropsTool);
    addTool5("Extender", "Alarga una curva hasta otra o una longitud (los arcos siguen siendo arcos)", 101, 1, kBoth,
             newExtendTool);
    addTool5("Dividir", "Marca o parte una curva en partes iguales o cada cierta distancia", 102, 1, kBoth, newDivideTool);
    addTool5("Empalme múltiple", "Empalme o chaflán en varios vértices o en todo el contorno a la vez", 103, 1, kBoth,
             newFilletAllTool);
    addTool5("Invertir", "Invierte el sentido de curvas o la normal de superficies y sólidos", 104, 1, kBoth, newReverseTool);
    addTool5("Distribuir", "Reparte fendros con los centros o los huecos a igual distancia", 105, 4, kBoth,
             newDistributeTool);
    // Icons 144 to 146 interrupt the sequence here, and 106 follows them. The icon is given
    // explicitly and not derived from the position, so moving an entry leaves its icon unchanged.
    addTool5("Estirar", "Mueve los vértices que entran en una ventana cruzada y deja fijos los demás", 144, 4, kBoth,
             newStretchTool);
    // This entry and the next one belong together: the base point fixed here is the point that the
    // inserting tool places where the user clicks.
    addTool5("Punto base", "Fija el punto por el que se agarra un grupo o componente al insertarlo", 145, 4, kBoth,
             newBasePointTool);
    addTool5("Insertar componente", "Copia un componente colocando su punto base donde marques", 146, 4, kBoth,
             newInsertComponentTool);
    addTool5("Recortar con cerca", "Recorta de una vez todos los tramos que cruza una línea", 106, 1, kBoth,
             newFenceTrimTool);
    addTool5("Aplanar", "Proyecta curvas o mallas sobre el plano de trabajo, Z = 0 o un plano por tres puntos", 107, 1,
             kBoth, newFlattenTool);
    // From here on some entries are for the model only. All the entries of group 3 are, and
    // outside that group only the two mesh tools of group 7, checking and repairing, share the
    // restriction.
    addTool5("Vaciar", "Deja paredes de un grosor en un sólido convexo, con caras abiertas si se eligen", 108, 3,
             kModel, newShellTool);
    addTool5("Taladro", "Agujero circular o poligonal, pasante o ciego, perpendicular a una cara", 109, 3, kModel,
             newDrillTool);
    addTool5("Partir sólido", "Divide un sólido en dos piezas con un plano", 110, 3, kModel, newSliceTool);
    addTool5("Coser", "Une caras o superficies sueltas en un sólido cerrado", 111, 3, kModel, newStitchTool);
    addTool5("Comprobar malla", "Diagnóstico: aristas abiertas, caras invertidas, triángulos degenerados…", 112, 7,
             kModel, newCheckMeshTool);
    addTool5("Matriz sobre curva", "Copias repartidas a lo largo de una curva, con orientación fija o tangente", 114,
             4, kBoth, newPathArrayTool);
    // The tool filters its selection to meshes, so it has nothing to work on in a drawing made of
    // curves alone. The twisted piece stays in the document as a free mesh.
    addTool5("Torsión", "Tuerce sólidos y superficies alrededor de un eje", 115, 3, kModel, newTwistTool);
    // The only entry of group 0. The arcs survive only when both curves have the same structure;
    // otherwise the tool makes polylines and says so in its status message.
    addTool5("Curvas intermedias", "Curvas repartidas entre dos curvas (los arcos se conservan si se puede)", 116, 0,
             kBoth, newTweenTool);
    // The first of seven entries in a row for the sheets only. They make up the whole of group 6,
    // and no entry outside that group is limited to the sheets.
    addTool5("Cota de nivel", "Cota de nivel (altura) o de coordenada X/Y; dentro de una ventana mide el modelo", 117,
             6, kSheets, newLevelTool);
    addTool5("Cota de línea base", "Cotas acumuladas desde un origen, apiladas", 118, 6, kSheets,
             newBaselineDimTool);
    addTool5("Acotación rápida", "Clic en un tramo recto: su cota alineada", 119, 6, kSheets, newQuickDimTool);
    addTool5("Línea de eje", "Eje o línea de simetría (trazo y punto) en la capa Ejes", 120, 6, kSheets,
             newAxisLineTool);
    // The tool takes its measures from the page's text height and the paper to model factor, which
    // is why it is offered on the sheets and not in the model.
    addTool5("Tabla", "Tabla sencilla de texto (columnas con «;»)", 121, 6, kSheets, newTableTool);
    addTool5("Directriz", "Nota con flecha que señala un punto", 122, 6, kSheets, newLeaderTool);
    addTool5("Detalle ampliado", "Marco con etiqueta en una vista y su ventana ampliada", 123, 6, kSheets,
             newCalloutTool);
    addTool5("Proyectar curvas",
             "Proyecta curvas sobre una cara plana (según su normal, en vertical o según el plano de trabajo)", 147, 3,
             kModel, newProjectCurvesTool);
    addTool5("Grabar curvas",
             "Divide una cara plana con curvas cerradas dibujadas dentro de ella (la línea queda como arista)", 148, 3,
             kModel, newEngraveCurvesTool);
    // The two pieces of the description are joined into one string by the compiler. The blank
    // after "(con" has to stay inside the first piece, or the words would run together.
    addTool5("Reparar malla",
             "Corrige vértices duplicados, triángulos degenerados, caras invertidas y huecos planos pequeños (con "
             "cuenta previa)",
             149, 7, kModel, newRepairTool);
    // Takes icon 113, the number passed over between the mesh check (112) and the path array
    // (114). Unlike the other two entries of group 7 it is offered in both spaces, since it also
    // measures between curves.
    addTool5("Distancia mínima", "Separación real entre dos curvas, superficies o sólidos", 113, 7, kBoth, newMinDistTool);
}
