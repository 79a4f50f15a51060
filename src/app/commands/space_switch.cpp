/*
 * Swaps which of the two documents is active and brings the panes, the tool and pending edits
 * along. switchSpace works in a fixed order: early returns first, then dropping what is tied to
 * the space being left, storing its view choice, exchanging the spaces, and last laying out and
 * fitting the panes. The section and cut starters switch to the model through it and check
 * afterwards whether the switch took place.
 */
#include "app/commands/space_switch.h"

#include <cmath>
#include <memory>

#include "app/commands/view_commands.h"
#include "app/commands/viewport_work.h"
#include "app/dialogs/popup_menu.h"
#include "sheets/dimension_anchors.h"
#include "tools/drawing/section_tool.h"
#include "ui/widgets.h"
#include "view/view_camera.h"
#include "view/view_frame.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"
#include "workspace/tool_registry.h"

SpaceSwitchHooks& spaceSwitchHooks() {
    static SpaceSwitchHooks hooks;
    return hooks;
}

void switchSpace(bool toSheets) {
    SpaceSwitchHooks& hooks = spaceSwitchHooks();
    ViewSelection& sel = viewSelection();
    if (toSheets == sheetsActive()) {
        // Asking for the model while a window is worked through ends that
        // work: the ordinary model views come back.
        if (!toSheets && workingWindowId() != 0) {
            workingWindowId() = 0;
            sel.activeView = kPerspectiveView;
            layoutWindow();
        }
        return;
    }
    if (!toSheets && templateDesignState().active) {
        setStatus("Estás diseñando una plantilla: guárdala o cancélala antes de ir al espacio 3D.");
        return;
    }
    // Read before the reset below, because the closing message on the sheets depends on it.
    const bool wasWorking = workingWindowId() != 0;
    workingWindowId() = 0;
    // The tool and the pending edits end before the exchange, while activeSpace() is still the
    // space they were started in.
    cancelTool();
    closePopup();
    if (hooks.abandonLayerRename) hooks.abandonLayerRename();
    uiDropFieldEdits();
    // The views' choice belongs to the space being left.
    activeSpace().activeView = sel.activeView;
    // Has to precede exchangeSpaces(): afterwards activeSpace() is the other space, and this would
    // overwrite that one's stored choice.
    activeSpace().maximisedView = sel.maximisedView;
    exchangeSpaces();
    if (toSheets) {
        sel.activeView = kSheetView;
        sel.maximisedView = -1;
        layoutWindow();
        // Comes after layoutWindow() because zoomExtents skips panes under 4 pixels wide, so it
        // needs the new sizes.
        if (fitOnEntry(true)) {
            fitOnEntry(true) = false;
            zoomExtents(true);
        }
        Document& sheets = activeSpace().document;
        const Document& model = storedSpace().document;
        if (!sheets.viewDefs.empty() && std::fabs(model.modelSignature() - viewUpdateSignature()) > 1e-9)
            setStatus("El modelo ha cambiado desde que se dibujaron las vistas antiguas: F5 para ponerlas al día "
                      "(las ventanas se ponen al día solas).");
        resyncSheetDimensions(sheets, model);
        if (wasWorking) setStatus("De vuelta en la lámina.");
    } else {
        // Stored indices up to 3 are kept; a higher one would not be a model pane.
        sel.activeView = activeSpace().activeView > 3 ? kPerspectiveView : activeSpace().activeView;
        sel.maximisedView = activeSpace().maximisedView;
        layoutWindow();
        if (fitOnEntry(false)) {
            fitOnEntry(false) = false;
            zoomExtents(true);
        }
    }
}

void goToModelSpace() { switchSpace(false); }
void goToSheetSpace() { switchSpace(true); }

void toggleSpace() {
    if (workingWindowId() != 0) {
        leaveViewport();
        return;
    }
    switchSpace(!sheetsActive());
}

namespace {

void startSectionOrCut(bool cut) {
    if (sheetsActive()) switchSpace(false);
    // The switch is refused while a template is being designed; its message then stays and no tool
    // starts.
    if (sheetsActive()) return;
    if (std::unique_ptr<Tool> tool = newSectionTool(cut)) setActiveTool(std::move(tool));
}

}  // namespace

void startSectionTool() { startSectionOrCut(false); }
void startCutTool() { startSectionOrCut(true); }
