// Connects the tools' dialogs and menus to the shell's modal dialog and
// popup menu. The tools reach those through hooks so that their tests can
// answer a dialog or read a menu without a window.

#include "app/start/tool_hooks.h"

#include "app/commands/view_export.h"
#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "app/input/dispatcher.h"
#include "app/menus/menu_items.h"
#include "tools/common/tool_menu.h"
#include "tools/drawing/section_tool.h"
#include "app/sheets/view_placement.h"
#include "tools/paper/viewport_window_tool.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_registry.h"

// The functions installed here capture nothing, so no hook can hold a stale reference, and a
// second call would merely assign the same ones again.
void connectToolHooks() {
    sectionExportHook() = [](const Vec3& a, const Vec3& b, const Vec3& n, int side) { exportSectionSvg(a, b, n, side); };
    viewPlacementHooks().placeModelViews = [](int32_t kind, bool hidden, double scale) {
        placeModelViews(kind, hidden, scale);
    };
    viewPlacementHooks().placeSectionView = [](Vec3 a, Vec3 b, Vec3 up, int32_t side, bool hidden, double scale) {
        placeSectionView(a, b, up, side, hidden, scale);
    };
    // Tool rows and modal rows are separate types: they are copied field by field on the way in
    // and rebuilt in the callback, so the tool reads the selections in its own type.
    viewportDialogHook() = [](const ViewportDialog& dialog, ViewportDialogAnswer answer) {
        std::vector<Modal::Row> rows;
        for (const ViewportDialogRow& r : dialog.rows) rows.push_back(Modal::Row{r.label, r.options, r.selected});
        // The answer is captured by copy, because the parameter is gone once this hook returns and
        // a button may be pressed later.
        openModal(dialog.title, dialog.text, dialog.buttons,
                  [answer](int button, const std::vector<Modal::Row>& chosen) {
                      std::vector<ViewportDialogRow> back;
                      for (const Modal::Row& r : chosen) back.push_back(ViewportDialogRow{r.label, r.choices, r.selected});
                      // The tool may give no answer function; the selections are then dropped.
                      if (answer) answer(button, back);
                  },
                  rows);
    };
    toolMenuHook() = [](std::vector<ToolMenuEntry> entries) {
        std::vector<MenuItem> menu;
        // The list is this hook's own, taken by value, so each action can be moved out of it.
        for (ToolMenuEntry& e : entries) menu.push_back(menuEntry(e.label, std::move(e.action), true, e.ticked));
        const FrameInput& in = frameInput();
        openPopup(gfx::Vec2{in.mouseX, in.mouseY}, menu);
    };
}
