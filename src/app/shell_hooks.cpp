#include "app/shell_hooks.h"

#include "app/dispatcher.h"
#include "app/modal_dialog.h"
#include "app/popup_menu.h"
#include "app/selection_commands.h"
#include "app/spaces.h"
#include "app/view_input.h"

void connectShellHooks() {
    ViewInputHooks& v = viewInputHooks();
    v.applySelection = [](const std::vector<int32_t>& picked) {
        std::vector<int32_t> ids = picked;
        expandToGroups(ids);
        applySelection(ids, selectionClickMode());
    };
    v.selectionClickMode = [] { return selectionClickMode(); };
    v.popupOpen = [] { return popupMenu().open; };
    v.closePopup = [] { closePopup(); };

    DispatcherHooks& d = dispatcherHooks();
    d.modalOpen = [] { return modalOpen(); };
    d.popupOpen = [] { return popupMenu().open; };
    d.closePopup = [] { closePopup(); };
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
