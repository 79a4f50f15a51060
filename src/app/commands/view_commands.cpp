/*
 * Moves the cameras of the view records and keeps named copies of the perspective one in the
 * active document. Fitting goes through zoomExtents, which computes one box and applies it to each
 * pane wide enough. Restoring a saved view sets viewsUserPlaced, and zoomExtentsUnlessPlaced then
 * leaves the cameras alone; a direct zoomExtents call ignores that flag.
 */
#include "app/commands/view_commands.h"

#include "model/document.h"
#include "ui/widgets.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

void zoomExtents(bool all) {
    Document& doc = activeDocument();
    const bool onlySelection = !all && !doc.selection.empty();
    Box3 box = doc.bounds(onlySelection);
    if (sheetsActive() && !onlySelection) {
        // The whole sheet frame is always in view, in drawing units.
        const PageInfo& page = doc.page;
        // Paper millimetres become drawing units: at scale 0.01 a width of 420 mm spans 42000
        // units. A scale of zero or less counts as 1.
        const double f = page.scale > 0 ? 1.0 / page.scale : 1.0;
        expandBox(box, {0, 0, 0});
        expandBox(box, {page.paperWidth * f, page.paperHeight * f, 0});
    }
    for (View& v : viewRecords()) {
        if (v.pane.width < 4) continue;
        setupView(v, box);
        fitViewToBounds(v, box);
    }
}

void zoomExtentsUnlessPlaced() {
    if (!viewSelection().viewsUserPlaced) zoomExtents(true);
}

void switchToPage(int index) {
    Document& doc = activeDocument();
    // A document without a page list counts as having one sheet, so index 0 is its only valid one.
    const int count = doc.pages.empty() ? 1 : int(doc.pages.size());
    if (index == doc.activePage || index < 0 || index >= count) return;
    cancelTool();
    uiDropFieldEdits();
    doc.setActivePage(index);
    zoomExtents(true);
    // Last, so that it also clears whatever the steps above may have written.
    setStatus("");
}

void saveViewAsk() {
    askText("Guardar vista", "Nombre de la vista (Perspectiva) y pulsa Intro", commitSavedView);
}

void commitSavedView(const std::string& name) {
    const View& persp = viewRecords()[kPerspectiveView];
    Document& doc = activeDocument();
    SavedView* existing = nullptr;
    for (SavedView& s : doc.savedViews)
        if (s.name == name) existing = &s;
    // With several views of the same name the last one is updated, as the search does not stop at
    // the first. The list grows only when nothing was found, so existing never points into moved
    // storage.
    SavedView& target = existing ? *existing : doc.savedViews.emplace_back();
    target.name = name;
    target.target = persp.target;
    target.yaw = persp.yaw;
    target.pitch = persp.pitch;
    target.distance = persp.distance;
    markModified();
    if (existing)
        setStatus("Vista \u00ab" + name + "\u00bb actualizada.");
    else
        setStatus("Vista \u00ab" + name + "\u00bb guardada: est\u00e1 en Ver \u2192 Vistas guardadas.");
}

void restoreSavedViewAction(const SavedView& saved) {
    ViewSelection& sel = viewSelection();
    sel.viewsUserPlaced = true;
    View& persp = viewRecords()[kPerspectiveView];
    persp.target = saved.target;
    persp.yaw = saved.yaw;
    persp.pitch = saved.pitch;
    persp.distance = saved.distance;
    sel.activeView = kPerspectiveView;
    setStatus("Vista \u00ab" + saved.name + "\u00bb.");
}
