/*
 * Builds item lists whose rows carry lambdas with captured indices, and implements the commands
 * that those rows and the main menus run. The builders read the view records, view selection,
 * shell settings and active document once, so ticks and enabled states are a snapshot, while the
 * commands fetch the same shared state again when a row is chosen. Commands that change the stored
 * pane layout end with saveConfig; display mode, maximising and snaps are changed without saving.
 */
#include "app/menus/menu_view.h"
#include "app/settings/preferences_file.h"

#include <string>

#include "app/commands/selection_commands.h"
#include "app/commands/view_commands.h"
#include "app/menus/menu_bar.h"
#include "app/menus/menu_items.h"
#include "model/categories.h"
#include "model/document.h"
#include "view/snap.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/actions.h"
#include "workspace/spaces.h"

namespace {

// Must run on the int before the cast to size_t: -1 would otherwise become a huge index into the
// view records.
bool validView(int v) { return v >= 0 && v < kViewRecordCount; }

}  // namespace

std::vector<MenuItem> viewMenu(int v) {
    std::vector<MenuItem> out;
    if (!validView(v)) return out;
    const View& view = viewRecords()[size_t(v)];
    if (view.isSheet) {
        out.push_back(menuEntry("Encuadrar la lámina", [] { zoomExtents(true); }));
        return out;
    }
    // The position in this array is the displayMode value itself, so reordering the names would
    // change what each row sets.
    const char* modes[3] = {"Alámbrico", "Sombreado", "Fantasma"};
    for (int m = 0; m < 3; ++m)
        out.push_back(menuEntry(modes[m], [v, m] { setViewDisplayMode(v, m); }, true, view.displayMode == m));
    out.push_back(menuSeparator());
    const bool maximised = viewSelection().maximisedView == v;
    out.push_back(menuEntry(maximised ? "Restaurar las vistas" : "Maximizar", [v] { toggleMaximizedView(v); }, true, false,
                        "doble clic"));
    if (view.kind != ViewPerspective) {
        out.push_back(menuSeparator());
        // Directions are offered for non-perspective views only. Panes 0 to 2 can choose one; for
        // a later view the rows are disabled but still tick its current direction.
        const std::pair<int, const char*> kinds[5] = {
            {ViewTop, "Superior"}, {ViewFront, "Frontal"}, {ViewRight, "Derecha"}, {ViewBack, "Trasera"}, {ViewLeft, "Izquierda"}};
        // The init-capture k copies the kind, because a structured binding could not be captured
        // by plain name before C++20.
        for (const auto& [kind, name] : kinds)
            out.push_back(menuEntry(std::string("Vista ") + name, [v, k = kind] { setPaneKindCmd(v, k); }, v < 3,
                                view.kind == kind));
    }
    out.push_back(menuSeparator());
    const int count = shellSettings().viewLayout.paneCount;
    // No count is ticked while a pane is maximised, even if paneCount is 4; choosing 4 then brings
    // the panes back through setViewCount. Passing v makes "1 vista" keep the pane whose menu this
    // is.
    for (int n = 1; n <= 4; ++n)
        out.push_back(menuEntry(std::to_string(n) + (n == 1 ? " vista" : " vistas"), [n, v] { setViewCount(n, v); }, true,
                            count == n && viewSelection().maximisedView < 0));
    out.push_back(menuEntry("Divisores al centro", centerDividers));
    out.push_back(menuEntry("Zoom extensión", [] { runAction("zoom_extension"); }, true, false,
                            actionShortcutText("zoom_extension")));
    return out;
}

std::vector<MenuItem> savedViewsMenu() {
    std::vector<MenuItem> out;
    const Document& doc = activeDocument();
    for (size_t i = 0; i < doc.savedViews.size(); ++i) {
        // The row owns its own copy of the view, so it stays usable if savedViews is cleared or
        // reallocated while the menu is open.
        SavedView copy = doc.savedViews[i];
        out.push_back(menuEntry(copy.name, [copy] { restoreSavedViewAction(copy); }));
    }
    if (doc.savedViews.empty()) out.push_back(menuEntry("(no hay vistas guardadas)", nullptr, false));
    out.push_back(menuSeparator());
    out.push_back(menuEntry("Borrar las vistas guardadas", clearSavedViews, !doc.savedViews.empty()));
    return out;
}

std::vector<MenuItem> catVisibilityMenu() {
    std::vector<MenuItem> out;
    const bool sheets = sheetsActive();
    const auto counts = countByCategory(activeDocument(), false);
    const auto modelCounts = countByCategory(modelDocument(), false);
    const uint32_t hidden = hiddenCategories();
    for (int c = 0; c < int(kCategoryCount); ++c) {
        const bool inSheets = isSheetCategory(c), inModel = isModelCategory(c);
        // In the sheets space both sheet and model categories are listed; in the model space only
        // model categories are.
        if (sheets ? !(inSheets || inModel) : !inModel) continue;
        std::string label = categoryName(c);
        int64_t count = counts[size_t(c)];
        // A category that belongs only to the model takes its count from the model document: with
        // 12 such objects there and none on the sheet, the row shows 12. A category of both kinds
        // keeps the active document's count and a plain label.
        if (sheets && !inSheets) {
            label += " (modelo, en las ventanas)";
            count = modelCounts[size_t(c)];
        }
        // Each category owns one bit of the 32-bit mask, so its index must stay below 32. A set
        // bit means hidden, hence the tick on a clear bit.
        const uint32_t bit = 1u << c;
        out.push_back(menuEntry(label, [c] { toggleCategoryVisibility(c); }, true, (hidden & bit) == 0,
                                std::to_string(count)));
    }
    out.push_back(menuSeparator());
    out.push_back(menuEntry("Mostrar todas", showAllCategories, hidden != 0));
    return out;
}

std::vector<MenuItem> catSelectMenu() {
    std::vector<MenuItem> out;
    const bool sheets = sheetsActive();
    const auto counts = countByCategory(activeDocument(), false);
    const uint32_t hidden = hiddenCategories();
    for (int c = 0; c < int(kCategoryCount); ++c) {
        // Narrower than the visibility list: in the sheets space, categories that belong only to
        // the model are left out.
        if (sheets ? !isSheetCategory(c) : !isModelCategory(c)) continue;
        const bool isHidden = (hidden >> c) & 1u;
        const int64_t count = counts[size_t(c)];
        // An empty or hidden category cannot be chosen, and a hidden one shows "oculta" instead of
        // its count. selectionClickMode is read when the row is chosen, not when the list is
        // built.
        out.push_back(menuEntry(categoryName(c), [c] { selectByCategory(c, selectionClickMode()); }, count > 0 && !isHidden,
                            false, isHidden ? std::string("oculta") : std::to_string(count)));
    }
    return out;
}

void openViewMenuAt(int view, gfx::Vec2 at) {
    openPopup(at, viewMenu(view));
    viewSelection().labelMenuView = view;
}

void setViewDisplayMode(int view, int mode) {
    if (!validView(view) || mode < 0 || mode > 2) return;
    viewRecords()[size_t(view)].displayMode = mode;
}

void toggleMaximizedView(int view) {
    if (!validView(view)) return;
    ViewSelection& sel = viewSelection();
    // With pane 2 maximised, calling this for 2 gives -1 and leaves activeView alone; calling it
    // for 1 maximises and activates 1.
    sel.maximisedView = sel.maximisedView == view ? -1 : view;
    if (sel.maximisedView >= 0) sel.activeView = view;
}

void setPaneKindCmd(int view, int kind) {
    // The settings are written only once setPaneKind accepts, so a refused view or kind neither
    // indexes paneKinds nor gets saved.
    if (!setPaneKind(view, kind)) return;
    shellSettings().viewLayout.paneKinds[size_t(view)] = kind;
    saveConfig();
}

void setViewCount(int n, int view) {
    if (n < 1 || n > 4) return;
    ViewSelection& sel = viewSelection();
    // A maximised pane would hide the new count, so it is released first. A view outside 0 to 3
    // still changes the count but leaves activeView as it was.
    sel.maximisedView = -1;
    shellSettings().viewLayout.paneCount = n;
    if (n == 1 && view >= 0 && view < 4) sel.activeView = view;
    saveConfig();
}

void centerDividers() {
    shellSettings().viewLayout.splitX = 0.5;
    shellSettings().viewLayout.splitY = 0.5;
    saveConfig();
}

void clearSavedViews() {
    Document& doc = activeDocument();
    // Returning early keeps a document without saved views from being marked modified.
    if (doc.savedViews.empty()) return;
    doc.savedViews.clear();
    markModified();
}

void clearSelectionAction() { activeDocument().selection.clear(); }

// Unlike toggleMaximizedView, this restores whichever pane is maximised, even if it is not the
// active one.
void maximizeActiveViewAction() {
    ViewSelection& sel = viewSelection();
    if (sel.maximisedView < 0)
        sel.maximisedView = sel.activeView;
    else
        sel.maximisedView = -1;
}

void worldWorkPlaneAction() { viewRecords()[kPerspectiveView].hasCustomPlane = false; }

void toggleSnapAction(int which) {
    SnapSettings& s = snapSettings();
    if (which == 0) s.gridSnap = !s.gridSnap;
    if (which == 1) s.ortho = !s.ortho;
    if (which == 2) s.objectSnaps = !s.objectSnaps;
}
