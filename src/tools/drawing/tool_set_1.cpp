// The first tool set: drawing and modelling. Every tool name of the set is
// appended here with its description, icon, group and spaces; the classes
// live in their own files and are reached only through these factories.
// Entries whose tool has not been built yet carry no factory (see
// tool_sets.h).

#include <functional>
#include <memory>

#include "tools/drawing/arc_tool.h"
#include "tools/drawing/bool_tool.h"
#include "tools/drawing/box_tool.h"
#include "tools/drawing/circle_tool.h"
#include "tools/drawing/coil_tool.h"
#include "tools/drawing/delete_tool.h"
#include "tools/drawing/ellipse_tool.h"
#include "tools/drawing/explode_tool.h"
#include "tools/drawing/extrude_tool.h"
#include "tools/drawing/join_tool.h"
#include "tools/drawing/line_tool.h"
#include "tools/drawing/loft_tool.h"
#include "tools/drawing/mirror_tool.h"
#include "tools/drawing/move_tool.h"
#include "tools/drawing/pipe_tool.h"
#include "tools/drawing/planar_tool.h"
#include "tools/drawing/point_srf_tool.h"
#include "tools/drawing/poly_tool.h"
#include "tools/drawing/polygon_tool.h"
#include "tools/drawing/rect_tool.h"
#include "tools/drawing/revolve_tool.h"
#include "tools/drawing/rotate_tool.h"
#include "tools/drawing/round_tool.h"
#include "tools/drawing/scale_tool.h"
#include "tools/drawing/sweep_tool.h"
#include "tools/drawing/tool_set_1.h"
#include "workspace/tool_registry.h"

namespace {

using ToolFactory = std::function<std::unique_ptr<Tool>()>;

// Category 0 basic curves, 1 surfaces, 2 solids, 3 transforms, 4 editing:
// the toolbar group and the spaces each category gets.
constexpr int kCategoryGroup[5] = {0, 2, 3, 4, 5};
// Read with the same index as the table above, so both must keep the same order of categories.
constexpr int kCategorySpaces[5] = {3, 1, 1, 3, 3};

// The alternative construction methods of a basic tool sort behind every
// other group and work in both spaces.
constexpr int kVariantGroup = 9;

// The order of arguments here is not that of ToolEntry, which takes the factory before the spaces.
// The entry is filled by position, so a change to either order must be matched in this call.
void addEntry(const char* name, const char* description, int icon, int group, int spaces, ToolFactory factory) {
    pushToolEntry(ToolEntry{name, description, icon, group, std::move(factory), spaces});
}

// The category must be 0 to 4, as it indexes both tables directly. Category 3, for example, gives
// group 4 and spaces 3.
void addTool(const char* name, const char* description, int icon, int category, ToolFactory factory) {
    addEntry(name, description, icon, kCategoryGroup[category], kCategorySpaces[category], std::move(factory));
}

// Takes no category: the group and the spaces are the same for each variant added here. A variant
// limited to one space has to go through addEntry.
void addToolVariant(const char* name, const char* description, int icon, ToolFactory factory) {
    addEntry(name, description, icon, kVariantGroup, kToolInModel | kToolInSheets, std::move(factory));
}

// The arc methods by number: 0 is "Arco" itself, 1 to 9 its variants.
constexpr const char* kArcNames[10] = {"Arco",
                                       "Arco 3 puntos",
                                       "Arco inicio-centro-final",
                                       "Arco inicio-centro-ángulo",
                                       "Arco inicio-final-radio",
                                       "Arco inicio-final-ángulo",
                                       "Arco inicio-final-dirección",
                                       "Arco inicio-centro-cuerda",
                                       "Arco centro-inicio-cuerda",
                                       "Arco continuar"};
// Matched to kArcNames by position, so a new method needs an entry in both arrays and a higher
// limit in the loop that registers the variants.
constexpr int kArcIcons[10] = {14, 125, 126, 127, 128, 129, 130, 131, 132, 133};
// One text serves all nine variants, since their names already tell the order of the points.
constexpr const char* kArcVariantDescription =
    "Arco dibujado por otro método: elige los puntos en el orden que indica su nombre";

}  // namespace

// No tool is built here: each entry stores a lambda, and its tool is made when that lambda runs.
// The lambdas hold no reference to anything local, so they stay valid after this function returns.
void registerTools() {
    // Curves. The factories of PolyTool, RectTool, CircleTool, ArcTool,
    // EllipseTool, PolygonTool and CoilTool come with those tools.
    addTool("Línea", "Segmento entre dos puntos", 10, 0, [] { return newLineTool(kLineByTwoPoints); });
    // This entry and the next share one factory: false gives straight segments, true the smooth
    // curve through the points.
    addTool("Polilínea", "Tramos rectos encadenados", 11, 0, [] { return newPolyTool(false); });
    addTool("Curva", "Curva suave que pasa por los puntos", 17, 0, [] { return newPolyTool(true); });
    // The second argument is false for an outline. "Plano" passes true with the same corner method
    // to get a surface.
    addTool("Rectángulo", "Rectángulo por dos esquinas", 12, 0,
            [] { return newRectTool(kRectByCorners, false); });
    addTool("Círculo", "Círculo por centro y radio", 13, 0, [] { return newCircleTool(kCircleByRadius); });
    // Method 0 goes through addTool and so lands in group 0 with the basic curves, while the loop
    // below puts the other methods in the variants' group.
    addTool("Arco", "Arco por centro, inicio y ángulo", kArcIcons[0], 0, [] { return newArcTool(0); });
    // Starts at 1 because method 0 is registered just above. The number is captured by value,
    // since the loop variable is gone when the factory runs. Method 4, for example, gets the name
    // "Arco inicio-final-radio", icon 128 and newArcTool(4).
    for (int method = 1; method <= 9; ++method)
        addToolVariant(kArcNames[method], kArcVariantDescription, kArcIcons[method],
                       [method] { return newArcTool(method); });
    addToolVariant("Línea longitud-ángulo", "Línea por inicio, ángulo y longitud", 142,
                   [] { return newLineTool(kLineByLengthAngle); });
    // The three circle variants differ from "Círculo" only in the constant given to newCircleTool,
    // so a change to that factory reaches all four entries.
    addToolVariant("Círculo centro-diámetro", "Círculo por centro y diámetro", 134,
                   [] { return newCircleTool(kCircleByDiameter); });
    addToolVariant("Círculo 2 puntos", "Círculo por los dos extremos de un diámetro", 135,
                   [] { return newCircleTool(kCircleByTwoPoints); });
    addToolVariant("Círculo 3 puntos", "Círculo que pasa por tres puntos", 136,
                   [] { return newCircleTool(kCircleByThreePoints); });
    // A solid's variant: the model space only.
    addEntry("Caja centro", "Caja por el centro de la base, una esquina y la altura", 143, kVariantGroup,
             kToolInModel, [] { return newBoxTool(kBoxByCentre); });
    // Both rectangle variants pass false as the second argument, so they draw outlines like
    // "Rectángulo" and have no surface counterpart in this set.
    addToolVariant("Rectángulo centro", "Rectángulo por centro y una esquina", 137,
                   [] { return newRectTool(kRectByCentre, false); });
    addToolVariant("Rectángulo 3 puntos", "Rectángulo inclinado: un lado y el ancho", 138,
                   [] { return newRectTool(kRectBySide, false); });
    addToolVariant("Elipse por eje", "Elipse por los extremos de un eje y la mitad del otro", 139,
                   [] { return newEllipseTool(kEllipseByAxis); });
    // The click after the centre marks the middle of a side here, whereas "Polígono" uses
    // kPolygonByVertex with the same factory.
    addToolVariant("Polígono circunscrito", "Polígono regular por el centro y el punto medio de un lado", 140,
                   [] { return newPolygonTool(kPolygonByApothem); });
    addToolVariant("Polígono por arista", "Polígono regular por los dos extremos de un lado", 141,
                   [] { return newPolygonTool(kPolygonByEdge); });
    // Back to basic tools: this entry and the next get group 0 from their category, although they
    // are pushed after the variants of group 9.
    addTool("Elipse", "Elipse por centro y dos ejes", 15, 0, [] { return newEllipseTool(kEllipseByCentre); });
    addTool("Polígono", "Polígono regular", 16, 0, [] { return newPolygonTool(kPolygonByVertex); });
    // False asks newCoilTool for the spiral, which as a basic curve is offered on the sheets too;
    // "Hélice" passes true and is limited to the model space.
    addTool("Espiral", "Espiral plana por centro, radio exterior y vueltas (en 3D, también hélice)", 97, 0,
            [] { return newCoilTool(false); });
    // A helix needs depth: the model space only, among the basic curves.
    addEntry("Hélice", "Hélice por punto base, radio, altura (o paso) y vueltas", 98, 0, kToolInModel,
             [] { return newCoilTool(true); });

    // Surfaces.
    addTool("Plano", "Superficie rectangular por dos esquinas", 18, 1, [] { return newRectTool(kRectByCorners, true); });
    addTool("Superficie plana", "Rellena curvas cerradas y planas (detecta huecos)", 19, 1,
            [] { return newPlanarTool(); });
    addTool("Superficie por puntos",
            "Contorno de puntos (rectos o curva); Intro la cierra. Con una superficie seleccionada, se dibuja "
            "sobre ella",
            82, 1, [] { return newPointSrfTool(); });
    addTool("Extruir", "Extruye curvas; las cerradas dan un sólido", 20, 1, [] { return newExtrudeTool(); });
    addTool("Revolución", "Gira un perfil alrededor de un eje", 21, 1, [] { return newRevolveTool(); });
    addTool("Loft", "Superficie a través de varias curvas", 22, 1, [] { return newLoftTool(); });
    // The factory takes no curves. A rail or profiles already selected are picked up when the tool
    // starts, not when it is made.
    addTool("Barrido", "Desplaza un perfil a lo largo de un carril", 23, 1, [] { return newSweepTool(); });
    addTool("Tubería", "Tubo de sección circular siguiendo una curva", 24, 1, [] { return newPipeTool(); });

    // Solids.
    addTool("Caja", "Caja por base y altura", 25, 2, [] { return newBoxTool(kBoxByCorners); });
    // Sphere, cylinder, cone and torus share newRoundTool, and the constant alone tells which one
    // is drawn.
    addTool("Esfera", "Esfera por centro y radio", 26, 2, [] { return newRoundTool(kRoundSphere); });
    addTool("Cilindro", "Cilindro por centro, radio y altura", 27, 2,
            [] { return newRoundTool(kRoundCylinder); });
    addTool("Cono", "Cono por centro, radio y altura", 28, 2, [] { return newRoundTool(kRoundCone); });
    addTool("Toroide", "Toroide por centro y dos radios", 29, 2, [] { return newRoundTool(kRoundTorus); });
    // The three boolean entries likewise share one factory, with the operation as its argument.
    addTool("Unión", "Unión booleana de sólidos", 30, 2, [] { return newBoolTool(kBoolUnion); });
    addTool("Diferencia", "Resta unos sólidos de otros", 31, 2, [] { return newBoolTool(kBoolDifference); });
    addTool("Intersección", "Volumen común de varios sólidos", 32, 2,
            [] { return newBoolTool(kBoolIntersection); });
    addTool("Tapar", "Cierra las aberturas planas de una malla", 33, 2, [] { return newCapTool(); });

    // Transforms.
    addTool("Mover", "Mueve los fendros seleccionados", 34, 3, [] { return newMoveTool(false); });
    addTool("Copiar", "Copia los fendros seleccionados", 35, 3, [] { return newMoveTool(true); });
    addTool("Rotar", "Rota alrededor de un punto", 36, 3, [] { return newRotateTool(); });
    // Factor, reference and axes are modes inside one tool, so the factory needs no argument and
    // there are no variant entries for them.
    addTool("Escalar", "Escala desde un punto: por factor, por referencia (R) o por ejes (E)", 37, 3,
            [] { return newScaleTool(); });
    addTool("Simetría", "Copia reflejada respecto a un eje", 38, 3, [] { return newMirrorTool(); });

    // Editing.
    addTool("Unir", "Une curvas por sus extremos o varias mallas en una", 39, 4, [] { return newJoinTool(); });
    addTool("Descomponer", "Separa curvas en tramos y sólidos en caras", 40, 4, [] { return newExplodeTool(); });
    addTool("Eliminar", "Elimina la selección (Supr)", 41, 4, [] { return newDeleteTool(); });

    // The section and cut tool is not registered: the menus and the top bar
    // create it when they start it.

}
