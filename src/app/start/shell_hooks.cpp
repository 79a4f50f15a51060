#include "app/start/shell_hooks.h"
#include "app/bars/toolbar.h"
#include "view/view_frame.h"

#include <algorithm>

#include "app/bars/top_bar.h"
#include "app/commands/import_commands.h"
#include "app/commands/page_commands.h"
#include "app/commands/selection_commands.h"
#include "app/commands/space_switch.h"
#include "app/commands/view_commands.h"
#include "app/commands/viewport_work.h"
#include "app/dialogs/keys_editor.h"
#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "app/dialogs/update_notice.h"
#include "app/input/dispatcher.h"
#include "app/input/view_input.h"
#include "app/menus/menu_items.h"
#include "app/menus/menu_view.h"
#include "app/panel/panel_layers.h"
#include "app/project/project_commands.h"
#include "app/project/project_paths.h"
#include "app/settings/version.h"
#include "help/help_window.h"
#include "help/tool_map_export.h"
#include "help/tool_map_window.h"
#include "tools/detailing/selection_gizmo.h"
#include "ui/key_chords.h"
#include "view/draw_view.h"
#include "view/scene_frame.h"
#include "view/snap.h"
#include "view/viewport_windows.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"
#include "workspace/tool_registry.h"

void connectShellHooks() {
    toolbarLayoutHook() = addToolbarsToLayout;
    toolEndedHook() = clearTrackedPoints;
    ViewInputHooks& v = viewInputHooks();
    v.applySelection = [](const std::vector<int32_t>& picked) {
        std::vector<int32_t> ids = picked;
        expandToGroups(ids);
        applySelection(ids, selectionClickMode());
    };
    v.selectionClickMode = [] { return selectionClickMode(); };
    v.popupOpen = [] { return popupMenu().open; };
    v.closePopup = [] { closePopup(); };

    // The 3D pass draws the rubber band to the snapped cursor.
    // Reference images are found inside the project's folder.
    sceneHooks().projectFolder = [] { return currentProjectFolder(); };
    sceneHooks().snappedCursor = [](Vec3& point) {
        const SnappedCursor& c = snappedCursor();
        if (c.valid) point = c.point;
        return c.valid;
    };

    // The panes draw the 3D pass and the snapped cursor's overlays.
    DrawViewHooks& dv = drawViewHooks();
    dv.cursorOverlay = [](CursorOverlay& o) {
        const SnappedCursor& c = snappedCursor();
        o.cursorPointValid = c.valid;
        o.cursorPoint = c.point;
        o.cursorPlane = c.plane;
        o.snapKind = c.kind;
        o.tracking = snapSettings().tracking;
        o.trackedPoints = trackedPoints();
        const AlignmentGuides& g = alignmentGuides();
        o.alignmentGuides.assign(g.points.begin(), g.points.begin() + std::max(0, std::min(g.count, 2)));
    };
    // The selection's gizmo over each pane.
    dv.afterView = [](const View& view) { selectionGizmo(view); };

    // The project commands ask through the modal dialog, switch spaces and
    // import other formats.
    ProjectHooks& p = projectHooks();
    p.openModal = [](const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                     std::function<void(int)> onAnswer) {
        openModal(title, text, buttons, [onAnswer](int button, const std::vector<Modal::Row>&) {
            if (onAnswer) onAnswer(button);
        });
    };
    p.switchSpace = [](bool toSheets) {
        if (sheetsActive() != toSheets) switchSpace(toSheets);
    };
    p.importDxfFile = importDxfFile;
    p.importStlFile = importStlFile;
    p.importObjFile = importObjFile;
    v.openViewMenu = [](int view, gfx::Vec2 at) { openViewMenuAt(view, at); };

    // The layout's strip for an offered update.
    updateNoticeHook() = [] { return updateNoticeShown(); };

    // The tool map: its window from the help menu, its export from the file
    // menu and the window's button, its dialog through the modal dialog;
    // opening it closes the popup menu it was chosen from.
    toolMapWindowHooks().closePopup = [] { closePopup(); };
    toolMapExportHooks().openDialog = [](const std::string& title, const std::string& text,
                                         const std::vector<std::string>& buttons, const std::vector<MapDialogRow>& rows,
                                         std::function<void(int, const std::vector<MapDialogRow>&)> answer) {
        std::vector<Modal::Row> modalRows;
        for (const MapDialogRow& r : rows) modalRows.push_back(Modal::Row{r.label, r.choices, r.selected});
        openModal(title, text, buttons,
                  [answer](int button, const std::vector<Modal::Row>& chosen) {
                      std::vector<MapDialogRow> back;
                      for (const Modal::Row& r : chosen) back.push_back(MapDialogRow{r.label, r.choices, r.selected});
                      if (answer) answer(button, back);
                  },
                  modalRows);
    };

    DispatcherHooks& d = dispatcherHooks();
    d.modalOpen = [] { return modalOpen(); };
    d.isCapturingShortcut = [] { return isCapturingShortcut(); };
    d.captureShortcut = [](std::uint64_t chord) { captureShortcut(chordKey(chord), chordMods(chord)); };
    d.keysEditorOpen = [] { return isKeysEditorOpen(); };
    d.closeKeysEditor = [] { closeKeysEditor(); };
    // The help window: opened from the help menu; opening it closes the
    // popup menu it was chosen from.
    helpWindowHooks().closePopup = [] { closePopup(); };
    d.popupOpen = [] { return popupMenu().open; };
    d.closePopup = [] { closePopup(); };
    d.closeOpenGroup = [] {
        if (openGroupId() == 0) return false;
        openGroupId() = 0;
        return true;
    };
    // Typing into a layer's name in the right panel.
    d.layerRenameKeys = [](const std::vector<QueuedKey>& keys, const std::vector<std::uint32_t>& chars) {
        return layerRenameKeys(keys, chars);
    };
    spaceSwitchHooks().abandonLayerRename = [] { abandonLayerRename(); };
    // A bar being dragged takes the Escape that cancels its drag.
    d.toolbarDragging = [] { return toolbarDragged(); };

    // Working in the model through a viewport window: entered from the
    // sheet view and the window's panel, left by Escape, "espacio", the
    // "2D" switch, a double click outside it, new documents and quitting.
    d.workingInViewport = [] { return workingInViewport(); };
    d.leaveViewport = v.leaveViewport = p.leaveViewport = [] { leaveViewport(); };
    v.enterViewport = [](int32_t id) { enterViewport(id); };
    v.workViewportLocked = [] { return workViewportLocked(); };
    viewportWorkLayoutHook() = [](gfx::Rect area) { return setupViewportWorkView(area); };
}

void disconnectShellHooks() {
    toolbarLayoutHook() = nullptr;
    toolEndedHook() = nullptr;
    viewInputHooks() = {};
    sceneHooks().projectFolder = nullptr;
    sceneHooks().snappedCursor = nullptr;
    drawViewHooks() = {};
    ProjectHooks& p = projectHooks();
    p.openModal = nullptr;
    p.switchSpace = nullptr;
    p.importDxfFile = nullptr;
    p.importStlFile = nullptr;
    p.importObjFile = nullptr;
    p.leaveViewport = nullptr;
    updateNoticeHook() = nullptr;
    toolMapWindowHooks().closePopup = nullptr;
    toolMapExportHooks().openDialog = nullptr;
    dispatcherHooks() = {};
    helpWindowHooks().closePopup = nullptr;
    spaceSwitchHooks().abandonLayerRename = nullptr;
    viewportWorkLayoutHook() = nullptr;
}
