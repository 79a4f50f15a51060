/*
 * Builds the rows of the five menu-bar menus from a MenuState, a snapshot of the program.
 * menuItems takes the snapshot with currentMenuState and passes it to buildMenuItems, which picks
 * a builder by number. Rows come from item for direct functions and from actionRow for registered
 * actions; except in the defaults menu, the state decides which rows appear, their wording, and
 * whether they are enabled or ticked. Labels and flags are fixed when the list is built, while an
 * action runs on the click, so a change shows at the next opening.
 */
#include "app/menus/menu_items.h"

#include "app/commands/export_commands.h"
#include "app/commands/selection_commands.h"
#include "app/commands/space_switch.h"
#include "app/commands/view_commands.h"
#include "app/commands/view_export.h"
#include "app/dialogs/keys_editor.h"
#include "app/input/dispatcher.h"
#include "app/menus/menu_appearance.h"
#include "app/menus/menu_bar.h"
#include "app/menus/menu_view.h"
#include "app/menus/toolbar_menus.h"
#include "app/project/project_commands.h"
#include "app/project/quit_check.h"
#include "app/settings/preferences_file.h"
#include "model/document.h"
#include "sheets/placed_windows.h"
#include "app/sheets/defaults_file_menu.h"
#include "ui/key_chords.h"
#include "ui/theme.h"
#include "update/update_settings.h"
#include "view/scene_frame.h"
#include "view/snap.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/actions.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"

namespace {

// An item; an empty action makes it disabled whatever `enabled` says.
MenuItem item(const std::string& label, std::function<void()> action, bool enabled = true,
              const std::string& shortcut = {}, bool ticked = false) {
    MenuItem m;
    m.label = label;
    // The action must be tested before the next line moves it away; tested afterwards it could be
    // empty and the row would come out disabled.
    m.enabled = enabled && bool(action);
    m.action = std::move(action);
    m.shortcut = shortcut;
    m.ticked = ticked;
    return m;
}

// shortcutOf may be unset in a state; the rows then carry no shortcut text.
std::string keyOf(const MenuState& s, const char* id) { return s.shortcutOf ? s.shortcutOf(id) : std::string(); }

// The row of a registered action: its menu label (unless the row words it
// for the moment), its shortcut text, enabled while the menu's state allows
// it and the action may run; a click runs it by its id. An id that nothing
// registered gives a disabled row labelled with the id.
MenuItem actionRow(const MenuState& s, const char* id, bool allowed = true, const std::string& label = {}) {
    const Action* a = findAction(id);
    std::string text = label;
    if (text.empty()) text = !a ? std::string(id) : a->menuLabel.empty() ? a->label : a->menuLabel;
    // The lambda holds its own copy of the id and no pointer to the action, so the click goes
    // through runAction by id.
    MenuItem m = item(text, a ? std::function<void()>([action = std::string(id)] { runAction(action); }) : nullptr,
                      allowed && actionAvailable(a), keyOf(s, id));
    m.actionId = id;
    return m;
}

std::vector<MenuItem> fileMenu(const MenuState& s) {
    // Rows given `free` are greyed while a template is being designed; the state does not hold
    // back those without it, such as importing DXF or quitting.
    const bool free = !s.designingTemplate;
    std::vector<MenuItem> out;
    out.push_back(actionRow(s, "nuevo", free));
    out.push_back(actionRow(s, "abrir", free));
    out.push_back(actionRow(s, "importar_obj", free));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "guardar", free));
    out.push_back(actionRow(s, "guardar_como", free));
    // The row offers the format not in use: form 1 gets the folder of several files, any other
    // value the .fendro file.
    out.push_back(item(s.saveForm == 1 ? "Guardar como archivos múltiples (carpeta)…" : "Guardar como .fendro…",
                       saveProjectOtherFormatCmd, free));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "importar_dxf"));
    // The model's own files wait for the 3D space; a greyed entry says so.
    const std::string modelOnly =
        "Solo en el espacio 3D: estás en las láminas; vuelve al modelo con el botón 3D de la barra superior.";
    out.push_back(actionRow(s, "importar_stl", !s.sheets));
    out.push_back(item("Exportar OBJ…", exportObjDialog, !s.sheets));
    out.push_back(item("Exportar STL…", exportStlDialog, !s.sheets));
    // The tooltip goes to the last three rows pushed so far, so the STL import and the OBJ and STL
    // exports must stay directly above. Here the list has 12 rows, and rows 9, 10 and 11 get the
    // text. A row added between them and this loop would shift it.
    if (s.sheets)
        for (size_t i = out.size() - 3; i < out.size(); ++i) out[i].tooltip = modelOnly;
    // Works in both spaces through the same function; only the wording follows the space.
    out.push_back(item(s.sheets ? "Exportar DXF de la lámina…" : "Exportar DXF del modelo (caras 3D)…", exportDxf));
    out.push_back(item("Exportar lista de piezas (CSV)…", exportPartsCsv, free));
    out.push_back(item("Exportar DXF del proyecto (modelo + láminas)…", exportProjectDxf, free));
    out.push_back(item("Exportar PDF de las láminas…", exportPdf, free));
    out.push_back(item("Exportar SVG de las láminas…", exportSheetsSvg, free));
    out.push_back(actionRow(s, "exportar_mapa"));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "lamina_nueva", free));
    out.push_back(actionRow(s, "duplicar_lamina", free && s.sheets));
    // The last sheet cannot be deleted from here: with a sheetCount of 1 the row is greyed even
    // while the sheets are shown.
    out.push_back(actionRow(s, "eliminar_lamina", free && s.sheets && s.sheetCount >= 2));
    out.push_back(menuSeparator());
    // The braces fill the hooks by position, so the order here must follow the order of the
    // struct's fields.
    const ViewExportHooks v{exportThreeViewsCmd, exportPlanViewCmd, exportElevationViewCmd, exportProfileViewCmd};
    out.push_back(item("Vistas: alzado, planta y perfil…", v.threeViews, free));
    out.push_back(item("Planta (vista superior)…", v.planView, free));
    out.push_back(item("Alzado (vista frontal)…", v.elevationView, free));
    out.push_back(item("Perfil (vista derecha)…", v.profileView, free));
    out.push_back(item("Sección…", startSectionTool, free));
    out.push_back(item("Corte…", startCutTool, free));
    // This row is left out, not greyed, without linked views, so the index of the rows after it
    // varies.
    if (s.hasGeneratedViews)
        out.push_back(actionRow(s, "actualizar_vistas"));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "salir"));
    return out;
}

std::vector<MenuItem> editMenu(const MenuState& s) {
    // `sel` is for commands that need at least one selected object; grouping asks for two by
    // itself.
    const bool sel = s.selectionCount > 0;
    std::vector<MenuItem> out;
    out.push_back(actionRow(s, "deshacer", s.canUndo));
    out.push_back(actionRow(s, "rehacer", s.canRedo));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "seleccionar_todo"));
    out.push_back(item("Seleccionar por categoría…", openCatSelectMenu));
    out.push_back(item("Deseleccionar", clearSelectionAction, true, "Esc"));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "eliminar", sel));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "agrupar", s.selectionCount >= 2));
    out.push_back(item("Hacer componente", makeComponentAction, sel));
    out.push_back(actionRow(s, "desagrupar", sel));
    // Opening and closing a group share one place in the menu. With a group open, the row closes
    // it and needs no selection.
    if (s.groupOpen)
        out.push_back(item("Cerrar el grupo abierto", closeGroupAction, true, "Esc"));
    else
        out.push_back(item("Abrir grupo (editar sus piezas)", openGroupForEdit, sel));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "llevar_curvas", sel,
                            s.sheets ? "Llevar las curvas al modelo 3D" : "Llevar las curvas a la lámina 2D"));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "traer_frente", sel));
    out.push_back(actionRow(s, "enviar_fondo", sel));
    out.push_back(actionRow(s, "ocultar", sel));
    out.push_back(actionRow(s, "aislar", sel));
    out.push_back(actionRow(s, "mostrar_todo"));
    out.push_back(item("Categorías a la vista…", openCatVisibilityMenu, true, {}, s.categoriesHidden));
    out.push_back(menuSeparator());
    out.push_back(item("Manipulador en pantalla (mover, girar, escalar)", toggleGizmo, true, {}, s.gizmo));
    return out;
}

std::vector<MenuItem> viewMenuBar(const MenuState& s) {
    std::vector<MenuItem> out;
    // The label names the space the click leads to, not the one shown now.
    out.push_back(actionRow(s, "espacio", true, s.sheets ? "Espacio 3D (modelo)" : "Espacio 2D (lámina)"));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "zoom_extension"));
    out.push_back(item("Zoom a la selección", [] { zoomExtents(false); }, s.selectionCount > 0));
    // The rows for views, display modes, work plane and clip plane are left out in the sheets
    // rather than greyed.
    if (!s.sheets) {
        out.push_back(item(s.anyViewMaximised ? "Mostrar todas las vistas" : "Maximizar la vista activa",
                           maximizeActiveViewAction));
        out.push_back(menuSeparator());
        // The position in this array is also the mode number handed to setViewDisplayMode and
        // compared with activeViewMode, so the labels must keep the order of the modes.
        const char* modes[3] = {"Alámbrico (vista activa)", "Sombreado (vista activa)", "Fantasma (vista activa)"};
        // The view is captured while the list is built, so a click changes the view that was
        // active then, even if another has become active since.
        const int view = viewSelection().activeView;
        for (int m = 0; m < 3; ++m)
            out.push_back(item(modes[m], [view, m] { setViewDisplayMode(view, m); }, true, {}, s.activeViewMode == m));
        out.push_back(menuSeparator());
        out.push_back(item("Guardar la vista actual…", saveViewAsk));
        out.push_back(item("Vistas guardadas", openSavedViewsMenu));
        out.push_back(menuSeparator());
        out.push_back(item("Plano de trabajo universal", worldWorkPlaneAction, s.customWorkPlane));
        out.push_back(item("Quitar el plano de corte", clearClipPlane, s.clipPlane));
    }
    out.push_back(menuSeparator());
    out.push_back(item("Tema…", themeMenu));
    out.push_back(item(s.sideButtonsOnTop ? "Botones de las barras laterales: arriba (clic: abajo)"
                                          : "Botones de las barras laterales: abajo (clic: arriba)",
                       toggleSideButtons));
    out.push_back(item("Color de resalte…", openAccentMenu));
    out.push_back(item("Tipo de letra…", openFontMenu));
    out.push_back(item("Fondo del espacio 3D…", [] { openBackgroundMenu(true); }, true, {}, s.custom3dBackground));
    out.push_back(item("Fondo de las láminas…", [] { openBackgroundMenu(false); }, true, {}, s.customSheetBackground));
    // Enabled as soon as either background is custom, since the command resets both.
    out.push_back(item("Restablecer los fondos predeterminados", resetBackgrounds,
                       s.custom3dBackground || s.customSheetBackground));
    out.push_back(menuSeparator());
    out.push_back(item("Barras de herramientas…", openToolbarsMenu));
    out.push_back(item("Alias y atajos de teclado…", openKeysEditor));
    out.push_back(item("Restablecer interfaz predeterminada", resetInterface));
    out.push_back(item("Restablecer alias y atajos oficiales…", confirmResetAliases));
    out.push_back(menuSeparator());
    out.push_back(item("Mostrar los grosores de línea", toggleLineWeights, true, {}, s.lineWeights));
    out.push_back(item("Transparencias de capas (solo pantalla)", toggleLayerTransparency, true, {}, s.layerTransparency));
    out.push_back(item("Grips al elegir un fendro (arrastrar sus puntos)", toggleGrips, true, {}, s.grips));
    // In toggleSnapAction 0 is the grid snap, 1 ortho and 2 the object snaps; each tick must read
    // the flag that belongs to its number.
    out.push_back(item("Forzado a la rejilla", [] { toggleSnapAction(0); }, true, {}, s.gridSnap));
    out.push_back(item("Orto", [] { toggleSnapAction(1); }, true, {}, s.ortho));
    out.push_back(item("Referencias a fendros", [] { toggleSnapAction(2); }, true, {}, s.objectSnaps));
    return out;
}

std::vector<MenuItem> defaultsMenu() {
    std::vector<MenuItem> out = prefsMenu();
    // Applies the rule of item to rows built elsewhere: one without an action is greyed, while a
    // separator keeps the flag it came with.
    for (MenuItem& m : out) m.enabled = m.enabled && (m.separator || bool(m.action));
    return out;
}

std::vector<MenuItem> helpMenu(const MenuState& s) {
    std::vector<MenuItem> out;
    out.push_back(actionRow(s, "ayuda"));
    out.push_back(actionRow(s, "mapa_herramientas"));
    out.push_back(menuSeparator());
    out.push_back(item("Avisarme cuando haya una versión nueva", toggleUpdateNotices, true, {}, s.updateNotices));
    out.push_back(actionRow(s, "buscar_actualizaciones"));
    out.push_back(menuSeparator());
    out.push_back(actionRow(s, "acerca_de"));
    return out;
}

}  // namespace

MenuState currentMenuState() {
    MenuState s;
    s.designingTemplate = templateDesignState().active;
    s.sheets = sheetsActive();
    const Document& doc = activeDocument();
    s.selectionCount = int(doc.selection.size());
    // Undo and redo look at the active space only; steps waiting in the other space do not enable
    // these rows.
    s.canUndo = !activeSpace().undoStack.empty();
    s.canRedo = !activeSpace().redoStack.empty();
    s.groupOpen = openGroupId() != 0;
    // The sheets are the active space while they are shown and the stored space while the model
    // is, so their pages and linked views can be read from either side.
    const Document& sheets = sheetsActive() ? activeSpace().document : storedSpace().document;
    // No pages counts as one sheet, so the count is at least 1 and deleting needs two entries in
    // `pages`.
    s.sheetCount = sheets.pages.empty() ? 1 : int(sheets.pages.size());
    s.hasGeneratedViews = sheetsHaveLinkedViews(sheets);
    s.saveForm = currentProjectForm();
    const ViewSelection& sel = viewSelection();
    s.anyViewMaximised = sel.maximisedView >= 0;
    // An active view outside the records leaves activeViewMode at its default instead of indexing
    // beyond them.
    if (sel.activeView >= 0 && sel.activeView < kViewRecordCount)
        s.activeViewMode = viewRecords()[size_t(sel.activeView)].displayMode;
    // Reads the perspective view's record whichever view is active, unlike the display mode above.
    s.customWorkPlane = viewRecords()[kPerspectiveView].hasCustomPlane;
    s.clipPlane = clipPlaneOn();
    s.categoriesHidden = hiddenCategories() != 0;
    const ShellSettings& st = shellSettings();
    s.gizmo = st.showGizmo;
    s.sideButtonsOnTop = st.sideButtonsOnTop;
    s.lineWeights = st.showLineWeights;
    s.layerTransparency = st.showTransparency;
    s.grips = st.showGrips;
    const SnapSettings& snap = snapSettings();
    s.gridSnap = snap.gridSnap;
    s.ortho = snap.ortho;
    s.objectSnaps = snap.objectSnaps;
    s.custom3dBackground = backgroundSettings().custom3d;
    s.customSheetBackground = backgroundSettings().customSheet;
    s.updateNotices = updateSettings().autoUpdateAllowed;
    // Called for each action row while a list is built, so a changed shortcut shows at the next
    // opening.
    s.shortcutOf = [](const std::string& id) { return actionShortcutText(id); };
    return s;
}

// The cases follow the order of menuBarTitles, from 0 for "Archivo" to 4 for "Ayuda", so moving or
// adding a title needs the same change here. Another number gives an empty list.
std::vector<MenuItem> buildMenuItems(int menu, const MenuState& state) {
    switch (menu) {
        case 0: return fileMenu(state);
        case 1: return editMenu(state);
        case 2: return viewMenuBar(state);
        case 3: return defaultsMenu();
        case 4: return helpMenu(state);
        default: return {};
    }
}

std::vector<MenuItem> menuItems(int menu) { return buildMenuItems(menu, currentMenuState()); }
