/*
 * Gathers the shell's state into one layout input, lays the window out from it, then prepares the
 * cameras of the panes. Within a frame layoutWindow comes before setupPaneViews, because the
 * cameras are computed for the pane rectangles. Toolbars, the update notice and the viewport work
 * view come in through static hooks, each an empty function until somebody assigns it.
 */
#include "view/view_frame.h"

#include "gfx/window.h"
#include "model/document.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"

std::function<void(LayoutInput&)>& toolbarLayoutHook() {
    static std::function<void(LayoutInput&)> hook;
    return hook;
}

std::function<bool()>& updateNoticeHook() {
    static std::function<bool()> hook;
    return hook;
}

LayoutInput currentLayoutInput() {
    LayoutInput in;
    gfx::Size size = gfx::windowSize();
    in.width = size.width;
    in.height = size.height;
    in.scale = uiScale();
    in.sheetsSpace = activeDocument().holdsSheets;
    const ShellSettings& s = shellSettings();
    in.sideButtonsOnTop = s.sideButtonsOnTop;
    in.paneCount = s.viewLayout.paneCount;
    in.splitX = s.viewLayout.splitX;
    in.splitY = s.viewLayout.splitY;
    in.smallFontSize = float(uiFontSmall().baseSize);
    // Size, scale, space and split are already filled in for the hook to read; the fields assigned
    // below overwrite whatever it puts there.
    if (toolbarLayoutHook()) toolbarLayoutHook()(in);
    in.designingTemplate = templateDesignState().active;
    in.updateOffered = updateNoticeHook() && updateNoticeHook()();
    in.workingInViewport = workingWindowId() != 0;
    in.setupViewportWorkView = viewportWorkLayoutHook();
    return in;
}

std::function<bool(gfx::Rect)>& viewportWorkLayoutHook() {
    static std::function<bool(gfx::Rect)> hook;
    return hook;
}

void layoutWindow() {
    layoutScreen(currentLayoutInput(), windowLayout(), viewSelection(), viewRecords());
    ViewSelection& sel = viewSelection();
    // An index outside the records, such as a negative one, leaves the active view alone.
    if (sel.maximisedView >= 0 && sel.maximisedView < kViewRecordCount) sel.activeView = sel.maximisedView;
}

void setupPaneViews(const Box3& sceneBox) {
    // A narrower pane is skipped, so its record keeps the axes and matrices of its last setup.
    for (View& v : viewRecords())
        if (v.pane.width >= 4) setupView(v, sceneBox);
}

void startViewRecords() {
    giveViewRecordsRoles(shellSettings().viewLayout.paneKinds);
    viewRecords()[kPerspectiveView].target = {0, 0, 0};
}

gfx::Rect viewLabelRect(const View& v) {
    return viewLabelRect(v, uiScale(), uiTextWidth(v.label ? v.label : "", uiFontBold()));
}
