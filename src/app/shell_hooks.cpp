/*
 * Fills the hook tables of view input, the 3D scene and the dispatcher with small functions that
 * forward to the shell's selection, popup, group and space commands. None of them captures
 * anything: each asks for the current state when it is called, so later changes of mode, popup or
 * cursor are seen without connecting again.
 */
#include "app/shell_hooks.h"

#include "app/dispatcher.h"
#include "app/modal_dialog.h"
#include "app/popup_menu.h"
#include "app/selection_commands.h"
#include "app/spaces.h"
#include "app/view_input.h"
#include "view/pick.h"
#include "view/scene_frame.h"
#include "view/snap.h"

void connectShellHooks() {
    ViewInputHooks& v = viewInputHooks();
    v.findSnap = [](View& view, int, gfx::Vec2 mouse) {
        SnappedCursor c;
        c.valid = findSnap(view, mouse, c.point, c.plane, c.kind);
        // Without a snap the kind is reset, so nothing left in it by the search reaches the
        // caller.
        if (!c.valid) c.kind = 0;
        return c;
    };
    v.pickObject = [](const View& view, gfx::Vec2 mouse, int kinds) { return pickObject(view, mouse, kinds); };
    v.windowSelect = [](const View& view, gfx::Rect box, bool crossing, int kinds) {
        std::vector<int32_t> ids;
        windowSelect(view, box, crossing, kinds, ids);
        return ids;
    };
    v.applySelection = [](const std::vector<int32_t>& picked) {
        // Works on a copy because expandToGroups changes the list. Groups are expanded before the
        // click mode is applied, so it acts on their members too.
        std::vector<int32_t> ids = picked;
        expandToGroups(ids);
        applySelection(ids, selectionClickMode());
    };
    v.selectionClickMode = [] { return selectionClickMode(); };
    v.popupOpen = [] { return popupMenu().open; };
    v.closePopup = [] { closePopup(); };

    // The 3D pass draws the rubber band to the snapped cursor.
    sceneHooks().snappedCursor = [](Vec3& point) {
        // The caller's point is overwritten just when the cursor is valid.
        const SnappedCursor& c = snappedCursor();
        if (c.valid) point = c.point;
        return c.valid;
    };

    DispatcherHooks& d = dispatcherHooks();
    d.modalOpen = [] { return modalOpen(); };
    d.popupOpen = [] { return popupMenu().open; };
    d.closePopup = [] { closePopup(); };
    // The result tells the caller whether a group was open and has now been closed.
    d.closeOpenGroup = [] {
        if (openGroupId() == 0) return false;
        openGroupId() = 0;
        return true;
    };
    d.selectAll = [] { selectAll(); };
    d.deleteSelection = [] { deleteSelection(); };
    d.switchSpace = [] { toggleSpace(); };
    d.groupSelection = [] { groupSelection(false); };
    d.ungroupSelection = [] { ungroupSelection(); };
    d.hideSelection = [] { hideSelection(); };
    d.showAllObjects = [] { showAllObjects(); };
    d.isolateSelection = [] { isolateSelection(); };
    d.setDrawOrder = [](bool toFront) { setDrawOrder(toFront); };
}
