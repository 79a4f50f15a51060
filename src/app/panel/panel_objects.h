#pragma once

// The "Fendros" tab of the right panel: the "Por categoría" block (each
// category with its count, an eye that hides or shows it on screen and a
// click that selects it) and the object list below it (filters by layer and
// by category, one row per group and per loose object, an eye per row, a
// click that selects). The rows are rebuilt from the document every frame;
// only the two filters and the scroll live between frames. Pure helpers
// build the rows and texts; the edits act on the active document. Main
// thread only.

#include <cstdint>
#include <string>
#include <vector>

struct Document;
struct PanelFrame;

// --- categories -------------------------------------------------------------------
struct CategoryRow {
    int32_t category = 0;
    int64_t count = 0;
    bool hidden = false;
    bool fromModel = false;  // the sheets' second block: model categories counted in the model
};
// The rows of the block: in the 3D space the model categories counted in
// the active document; in the sheets the sheet categories counted there,
// then the model-only ones (surfaces, extrusions, solids) counted in the
// model document. A category has a row only when it is hidden or counts
// more than 0.
std::vector<CategoryRow> categoryRows(const Document& active, const Document& model, bool sheets,
                                      uint32_t hiddenMask);
// The tooltips of a row's eye and of the row itself.
std::string categoryEyeTooltip(int32_t category, bool hidden);
std::string categoryRowTooltip(int32_t category, bool fromModel);
// Draws the block and advances y (title, "Mostrar todas" while anything is
// hidden, the rows, "Nada que clasificar todavía." when there is none, a
// separator).
void categorySection(const PanelFrame& f, float& y);

// --- object list --------------------------------------------------------------------
// At most this many rows: object rows are added while the list holds this
// many or fewer, so one more can still come; groups are never left out.
inline constexpr size_t kObjectListRowLimit = 3000;
struct ObjectListRow {
    int32_t groupId = 0;   // a group row; 0 for an object row
    int32_t objectId = 0;  // an object row's object
    int32_t memberCount = 0;
    std::string name;      // the group's or object's name, "Fendro" for an unnamed object
    std::string detail;    // "Componente · 3" / "Grupo · 3", or the object's layer
    bool hidden = false;   // the object, or every member, is hidden
    bool selected = false; // the object, or every member, is selected
};
// The list's filters and scroll: shared by both spaces, not saved.
struct ObjectListState {
    int32_t layerFilter = -1;  // a layer index, -1 all
    int32_t typeFilter = -1;   // a category 0 … 10, -1 all
    float scroll = 0;
};
ObjectListState& objectListState();
// The rows for those filters: the groups first, in the document's order,
// each listed when a member passes both filters (its counts and flags over
// all members); then the loose objects that pass, in drawing order, up to
// the limit.
std::vector<ObjectListRow> objectListRows(const Document& doc, int32_t layerFilter, int32_t typeFilter);
// The text of an empty list: "El documento está vacío." without filters,
// "Nada con ese filtro." with one.
std::string emptyObjectListText(int32_t layerFilter, int32_t typeFilter);
// The filter buttons' texts: "Capa: todas" / "Capa: Muros", "Tipo: todos" /
// "Tipo: Sólidos".
std::string layerFilterText(const Document& doc, int32_t layerFilter);
std::string typeFilterText(int32_t typeFilter);
// A click on a row that is not hidden: an object row takes that object, a
// group row the members that are shown, in drawing order, into the
// selection by the click's mode (0 in place of it, 1 added, 2 taken out,
// 3 toggled: selectionClickMode, so Shift adds as in the views). The
// running tool hears of it; no undo step. False, changing nothing, for a
// hidden row.
bool selectObjectListRow(const ObjectListRow& row, int mode = 0);
// The row's eye: one undo step that shows the object or every member when
// the row is hidden, else hides it or them (a partly hidden group is hidden
// whole).
void toggleObjectListRowHidden(const ObjectListRow& row);
// Draws the filters, the list and the hint line and advances y.
void objectList(const PanelFrame& f, float& y);

// The whole tab: the category block, then the list; returns the y below it.
float drawObjectsTab(const PanelFrame& f, float y);
