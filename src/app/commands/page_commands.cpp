/*
 * Edits the list of sheets in the sheets document: adding, renaming, moving, duplicating and
 * deleting whole sheets. A request starts from a tab's popup menu or a command, may wait on a text
 * prompt or a confirmation, and ends in a step that switches to the sheets space, checks that it
 * is really shown, pushes undo and only then changes the document. Waiting steps carry just the
 * sheet's index, so it is checked again when they run.
 */
#include "app/commands/page_commands.h"

#include "app/commands/space_switch.h"
#include "app/commands/view_commands.h"
#include "app/dialogs/modal_dialog.h"
#include "model/document.h"
#include "sheets/page_duplicate.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

namespace {

// The sheets document, whichever space is shown.
Document& sheetsDocument() { return sheetsActive() ? activeSpace().document : storedSpace().document; }

bool validPage(int index) { return index >= 0 && index < pageCount(sheetsDocument()); }

// The current sheet's objects live in doc.objects, those of the others in their entry of
// doc.pages; without a list, doc.objects is the one sheet. The index must already be valid.
bool pageHoldsObjects(const Document& doc, int index) {
    if (index == doc.activePage || doc.pages.empty()) return !doc.objects.empty();
    return !doc.pages[size_t(index)].objects.empty();
}

// Edits of the sheets as wholes are made in the sheets space.
void enterSheets() {
    if (!sheetsActive()) switchSpace(true);
}

// Reached directly or from the confirmation's button, by when the sheets may have changed, so the
// index and the two-sheet minimum are checked again before undo is pushed.
void erasePageNow(int index) {
    enterSheets();
    if (!sheetsActive() || !validPage(index) || pageCount(activeDocument()) < 2) return;
    cancelTool();
    pushUndo();
    Document& doc = activeDocument();
    // Copied before the erase, since the status line names the sheet afterwards.
    const std::string name = doc.pageName(index);
    doc.erasePage(index);
    zoomExtents(true);
    setStatus("Lámina «" + name + "» eliminada (Ctrl+Z la recupera).");
}

}  // namespace

// An empty list still means one sheet, so the count is at least 1 and index 0 is valid.
int pageCount(const Document& sheets) { return sheets.pages.empty() ? 1 : int(sheets.pages.size()); }

void newPage() {
    enterSheets();
    if (!sheetsActive()) return;
    cancelTool();
    pushUndo();
    Document& doc = activeDocument();
    doc.addPage("");
    zoomExtents(true);
    setStatus("Lámina nueva (" + doc.pageName(doc.activePage) +
              "): mismo formato y cajetín. Las pestañas de abajo cambian de lámina; el PDF las lleva todas.");
}

void renamePage(int index) {
    if (!validPage(index)) return;
    askText("Renombrar lámina", "Nombre de la lámina «" + sheetsDocument().pageName(index) + "» y pulsa Intro",
            [index](const std::string& text) { commitPageRename(index, text); });
}

void commitPageRename(int index, const std::string& text) {
    enterSheets();
    if (!sheetsActive() || !validPage(index)) return;
    pushUndo();
    Document& doc = activeDocument();
    // The current sheet is named through doc.page, another one through its list entry.
    if (index == doc.activePage || doc.pages.empty())
        doc.page.name = text;
    else
        doc.pages[size_t(index)].info.name = text;
}

void movePage(int index, int delta) {
    const int target = index + delta;
    // With three sheets, moving index 2 by +1 gives target 3, which is refused before any space
    // switch or undo step.
    if (!validPage(index) || !validPage(target) || target == index) return;
    enterSheets();
    if (!sheetsActive()) return;
    pushUndo();
    activeDocument().movePage(index, target);
}

void deletePage(int index) {
    if (!validPage(index)) return;
    const Document& doc = sheetsDocument();
    if (pageCount(doc) < 2) {
        setStatus("Es la única lámina del archivo.");
        return;
    }
    if (!pageHoldsObjects(doc, index)) {
        erasePageNow(index);
        return;
    }
    openModal("Eliminar lámina", "¿Eliminar «" + doc.pageName(index) + "» con todo lo que tiene dibujado?",
              {"Cancelar", "Eliminar"}, [index](int button, const std::vector<Modal::Row>&) {
                  if (button == 1) erasePageNow(index);
              });
}

void deleteActivePage() { deletePage(sheetsDocument().activePage); }

void duplicatePage() {
    enterSheets();
    if (!sheetsActive()) return;
    cancelTool();
    pushUndo();
    const std::string name = duplicateCurrentPage(activeDocument());
    zoomExtents(true);
    setStatus("Lámina duplicada: " + name + ".");
}

std::vector<MenuItem> pageMenuItems(int index) {
    const int count = pageCount(sheetsDocument());
    std::vector<MenuItem> items;
    items.push_back(menuEntry("Renombrar…", [index] { renamePage(index); }, true, false, "doble clic"));
    // duplicatePage copies the current sheet, so the tab's sheet is opened first.
    items.push_back(menuEntry("Duplicar", [index] {
        switchToPage(index);
        duplicatePage();
    }));
    items.push_back(menuEntry("Lámina nueva", [] { newPage(); }));
    items.push_back(menuSeparator());
    items.push_back(menuEntry("Mover a la izquierda", [index] { movePage(index, -1); }, index > 0));
    items.push_back(menuEntry("Mover a la derecha", [index] { movePage(index, 1); }, index + 1 < count));
    items.push_back(menuSeparator());
    items.push_back(menuEntry("Eliminar la lámina", [index] { deletePage(index); }, count > 1));
    return items;
}

void pageMenu(int index, gfx::Vec2 at) {
    if (!validPage(index)) return;
    openPopup(at, pageMenuItems(index));
}
