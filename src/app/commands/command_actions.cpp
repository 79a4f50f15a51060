/*
 * Fills one table with the shell's commands and passes it row by row to the action registry.
 * Nothing runs here: each row carries the function or lambda to call later, together with its
 * default chords, the spaces it belongs to and the condition for running it. The small lambdas
 * ahead of the table cover the cases a plain function does not, namely a condition on the active
 * tool and a space switch that depends on viewport work.
 */
#include "app/commands/command_actions.h"

#include "app/commands/import_commands.h"
#include "app/commands/page_commands.h"
#include "app/commands/selection_commands.h"
#include "app/commands/space_switch.h"
#include "app/commands/view_commands.h"
#include "app/commands/viewport_work.h"
#include "app/dialogs/update_notice.h"
#include "app/settings/version.h"
#include "help/help_window.h"
#include "help/tool_map_export.h"
#include "help/tool_map_window.h"
#include "workspace/actions.h"
#include "workspace/spaces.h"

void registerCommandActions() {
    // Both helpers give a single chord; a row may list several. Redo, for example, holds ctrl('Y')
    // and ctrlShift('Z'), and either one belongs to the same action.
    auto ctrl = [](char c) { return makeChord(c, kModCtrl); };
    auto ctrlShift = [](char c) { return makeChord(c, kModCtrl | kModShift); };
    // The two space flags are bits, so a row for both spaces carries their union. The STL import
    // carries the model bit alone, and duplicating or deleting a sheet the sheets bit alone.
    const std::int32_t both = kToolInModel | kToolInSheets;
    const std::int32_t model = kToolInModel;
    // A selection tool in its selection phase takes "select all" too.
    auto noToolOrPicking = [] {
        // The row for "seleccionar_todo" leaves its waits-for-no-tool flag false, because that
        // flag would also shut out a tool that is picking objects; this condition draws the finer
        // line. The null test must stay first, as pickMode() is called through the pointer.
        Tool* tool = activeTool();
        return !tool || tool->pickMode() == PickMode::Objects;
    };
    // "espacio" while a viewport window is worked through ends that work.
    auto spaceSwitch = [] {
        if (workingInViewport())
            leaveViewport();
        else
            toggleSpace();
    };
    // id, label, menu label, default chords, spaces, waits for no tool, condition, run.
    const Action rows[] = {
        {"deshacer", "Deshacer", "", {ctrl('Z')}, both, false, {}, undo},
        {"rehacer", "Rehacer", "", {ctrl('Y'), ctrlShift('Z')}, both, false, {}, redo},
        {"seleccionar_todo", "Seleccionar todo", "", {ctrl('A')}, both, false, noToolOrPicking, selectAll},
        {"eliminar", "Eliminar la selección", "Eliminar", {makeChord(261, 0)}, both, true, {}, deleteSelection},
        {"zoom_extension", "Zoom extensión", "", {}, both, false, {}, [] { zoomExtents(true); }},
        {"espacio", "Cambiar entre espacio 3D y 2D", "", {}, both, false, {}, spaceSwitch},
        {"agrupar", "Agrupar", "", {ctrl('G')}, both, true, {}, groupAction},
        {"desagrupar", "Desagrupar", "", {ctrlShift('G')}, both, true, {}, ungroupSelection},
        {"ocultar", "Ocultar la selección", "", {ctrl('H')}, both, true, {}, hideSelection},
        {"mostrar_todo", "Mostrar todo", "", {ctrlShift('H')}, both, true, {}, showAllObjects},
        {"aislar", "Aislar la selección", "", {ctrl('I')}, both, true, {}, isolateSelection},
        {"traer_frente", "Traer al frente (orden de dibujo)", "Traer al frente", {}, both, true, {},
         bringToFrontAction},
        {"enviar_fondo", "Enviar al fondo (orden de dibujo)", "Enviar al fondo", {}, both, true, {},
         sendToBackAction},
        {"importar_obj", "Importar OBJ en el modelo", "Importar OBJ en el modelo…", {}, both, false, {},
         importObjDialog},
        {"importar_dxf", "Importar DXF", "Importar DXF…", {}, both, false, {}, importDxfDialog},
        {"importar_stl", "Importar STL", "Importar STL…", {}, model, false, {}, importStlDialog},
        {"lamina_nueva", "Lámina nueva", "", {}, both, false, {}, newPage},
        {"duplicar_lamina", "Duplicar la lámina", "", {}, kToolInSheets, false, {}, duplicatePage},
        {"eliminar_lamina", "Eliminar la lámina", "", {}, kToolInSheets, false, {}, deleteActivePage},
        {"ayuda", "Cómo se usa", "Cómo se usa…", {}, both, false, {}, openGlossary},
        {"mapa_herramientas", "Mapa de herramientas", "Mapa de herramientas…", {}, both, false, {}, openMapa},
        {"exportar_mapa", "Exportar mapa de herramientas", "Exportar mapa de herramientas…", {}, both, false, {},
         [] { exportMapaDialog(fendroVersion()); }},
        {"buscar_actualizaciones", "Buscar actualizaciones ahora", "Buscar actualizaciones ahora…", {}, both,
         false, {}, startManualUpdateCheck},
        {"acerca_de", "Acerca de Fendro", "", {}, both, false, {}, showAbout},
    };
    // Registration follows the order of the table.
    for (const Action& a : rows) registerAction(a);
}
