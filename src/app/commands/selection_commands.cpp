/*
 * Changes what is selected in the active document and acts on that selection: deleting, ordering,
 * grouping, hiding and isolating. A click's keys become a mode number, picked ids can be widened
 * to whole groups, and applySelection merges them into the document's selection. Several commands
 * then work on the pieces that editableSelection lets through and push undo before their first
 * change, answering with a status sentence when there is nothing to act on. The open group's id is
 * shared state: while it is set, expandToGroups treats that group's pieces one by one. Selecting,
 * opening a group and hiding categories push no undo.
 */
#include "app/commands/selection_commands.h"

#include <algorithm>
#include <cstdio>

#include "gfx/input.h"
#include "model/categories.h"
#include "model/document.h"
#include "model/number_format.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_registry.h"

namespace {

constexpr std::size_t kCategoryReportBytes = 220;

bool contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A layer index outside the list counts as unlocked, so such an object can still be deleted.
bool onLockedLayer(const Document& doc, const Object& o) {
    return o.layer >= 0 && std::size_t(o.layer) < doc.layers.size() && doc.layers[std::size_t(o.layer)].locked;
}

std::string countedFendros(int n) { return plural(n, " fendro", " fendros"); }

void tellTool() {
    tellToolSelectionChanged();
}

}  // namespace

// The group being edited from inside, 0 when none. Callers write it through the reference; it
// lives outside the document and lasts for the run.
std::int32_t& openGroupId() {
    static std::int32_t id = 0;
    return id;
}

std::vector<std::shared_ptr<const Object>> editableSelection(PickKinds kindFilter) {
    return editableSelection(activeDocument(), kindFilter, hiddenCategories());
}

// 0 replaces, 1 adds, 2 removes, 3 toggles. Ctrl wins over the tool: alone it gives 2, with Shift
// 2 + 1 = 3. Without Ctrl, Shift or a running tool gives 1, so clicks made for a tool add up
// instead of replacing each other.
int selectionClickMode(bool ctrl, bool shift, bool toolActive) {
    if (ctrl) return 2 + (shift ? 1 : 0);
    return shift || toolActive ? 1 : 0;
}

int selectionClickMode() {
    const bool ctrl = gfx::isKeyDown(gfx::kKeyLeftControl) || gfx::isKeyDown(gfx::kKeyRightControl);
    const bool shift = gfx::isKeyDown(gfx::kKeyLeftShift) || gfx::isKeyDown(gfx::kKeyRightShift);
    return selectionClickMode(ctrl, shift, activeTool() != nullptr);
}

const char* selectModeName(int mode) {
    switch (mode) {
        case 1: return "añadir";
        case 2: return "quitar";
        case 3: return "alternar";
        default: return "sustituir";
    }
}

// Builds a new list in order of first appearance, without duplicates or ids that no longer exist.
// With 5 and 6 shown in one closed group and 8 loose, {5, 8} becomes {5, 6, 8}.
void expandToGroups(std::vector<std::int32_t>& ids) {
    const Document& doc = activeDocument();
    std::vector<std::int32_t> out;
    auto keep = [&out](std::int32_t id) {
        if (!contains(out, id)) out.push_back(id);
    };
    for (std::int32_t id : ids) {
        std::shared_ptr<const Object> o = doc.find(id);
        if (!o) continue;
        // Loose objects and pieces of the open group stand for themselves.
        if (o->groupId == 0 || o->groupId == openGroupId()) {
            keep(id);
            continue;
        }
        for (const auto& piece : doc.objects)
            if (piece->groupId == o->groupId && isShown(doc, *piece)) keep(piece->id);
    }
    ids = std::move(out);
}

// With 1 and 2 selected and ids {2, 3}, mode 0 leaves {2, 3}, mode 1 {1, 2, 3}, mode 2 {1} and
// mode 3 {1, 3}. A mode outside 1 to 3 acts as 0. ids must not be the selection vector itself,
// which changes while ids is walked, and in mode 3 an id given twice is toggled twice.
void applySelection(const std::vector<std::int32_t>& ids, int mode) {
    std::vector<std::int32_t>& sel = activeDocument().selection;
    if (mode < 1 || mode > 3) sel.clear();
    for (std::int32_t id : ids) {
        auto at = std::find(sel.begin(), sel.end(), id);
        const bool selected = at != sel.end();
        if (mode == 2 || mode == 3) {
            if (selected) sel.erase(at);
            else if (mode == 3) sel.push_back(id);
        } else if (!selected) {
            sel.push_back(id);
        }
    }
    tellTool();
}

void selectAll() {
    Document& doc = activeDocument();
    doc.selection.clear();
    for (const auto& o : doc.objects)
        if (isPickable(doc, *o)) doc.selection.push_back(o->id);
}

void toggleCategoryVisibility(int category) {
    const std::string name = categoryName(category);
    if (name.empty()) return;
    // One bit per category: category 3 is 8, so a mask of 10 becomes 2 when it is shown again. The
    // name check comes first so that a number without a name is not used as a shift.
    const std::uint32_t bit = 1u << std::uint32_t(category);
    const std::uint32_t mask = hiddenCategories();
    if (mask & bit) {
        setHiddenCategories(mask & ~bit);
        setStatus(name + " a la vista.");
        return;
    }
    setHiddenCategories(mask | bit);
    setStatus(name + (isFeminineCategory(category) ? " ocultas" : " ocultos") +
              " en pantalla (no se pueden seleccionar ni enganchar; el archivo no cambia).");
}

void selectByCategory(int category, int mode) {
    const std::string name = categoryName(category);
    if (name.empty()) return;
    if ((hiddenCategories() >> std::uint32_t(category)) & 1u) {
        setStatus(name + ": la categoría está oculta; muéstrala para seleccionar.");
        return;
    }
    Document& doc = activeDocument();
    std::vector<std::int32_t> ids = idsByCategory(doc, 1u << std::uint32_t(category), 0);
    Tool* tool = activeTool();
    if (tool && tool->pickMode() == PickMode::Objects && tool->selectKinds() != PickKinds::Any) {
        // Remembers whether the category had any candidates before the tool's kinds narrow them,
        // so that a refusal by the tool is told apart from an empty category.
        const bool found = !ids.empty();
        const PickKinds kinds = tool->selectKinds();
        std::erase_if(ids, [&](std::int32_t id) {
            std::shared_ptr<const Object> o = doc.find(id);
            return !o || !admitsObject(kinds, *o);
        });
        if (found && ids.empty()) {
            setStatus("Esta herramienta no admite " + name + ".");
            return;
        }
    }
    if (ids.empty()) {
        setStatus("No hay " + name + " que se puedan seleccionar (visibles y en capas sin bloquear).");
        return;
    }
    // The ids go in without expandToGroups, so a grouped piece is selected alone; the report below
    // says how many such pieces there are.
    applySelection(ids, mode);
    int grouped = 0;
    for (std::int32_t id : ids)
        if (std::shared_ptr<const Object> o = doc.find(id); o && o->groupId != 0) ++grouped;
    char text[kCategoryReportBytes];
    const int n = int(ids.size()), s = int(doc.selection.size());
    if (grouped > 0)
        std::snprintf(text, sizeof text,
                      "%s: %d, %d de ellos dentro de grupos (solo esas piezas, sin el resto del grupo) (%s). "
                      "Selección: %d.",
                      name.c_str(), n, grouped, selectModeName(mode), s);
    else
        std::snprintf(text, sizeof text, "%s: %d (%s). Selección: %d.", name.c_str(), n, selectModeName(mode), s);
    setStatus(text);
}

void deleteSelection() {
    Document& doc = activeDocument();
    if (doc.selection.empty()) return;
    // Objects on layers locked after they were selected stay: a locked layer
    // promises that nothing on it changes.
    std::vector<std::int32_t> doomed;
    int kept = 0;
    // With 4 free, 5 on a locked layer and 9 already gone, doomed becomes {4} and kept 1.
    for (std::int32_t id : doc.selection) {
        std::shared_ptr<const Object> o = doc.find(id);
        if (!o || contains(doomed, id)) continue;
        if (onLockedLayer(doc, *o)) ++kept;
        else doomed.push_back(id);
    }
    const std::string keptText =
        kept == 1 ? "1 fendro no se ha borrado porque está en una capa bloqueada."
                  : countedFendros(kept) + " no se han borrado porque están en capas bloqueadas.";
    // Nothing to erase means no undo step, and a selection of locked objects stays as it is.
    if (doomed.empty()) {
        if (kept > 0) setStatus(keptText);
        else doc.selection.clear();  // only ids of objects already gone
        return;
    }
    pushUndo();
    for (std::int32_t id : doomed) activeDocument().erase(id);
    activeDocument().selection.clear();
    if (kept > 0) setStatus(keptText);
}

void setDrawOrder(bool toFront) {
    if (activeDocument().selection.empty()) {
        setStatus("Selecciona lo que quieras mover en el orden de dibujo.");
        return;
    }
    pushUndo();
    const int n = activeDocument().reorderSelection(toFront);
    if (n == 0) {
        setStatus("Ya estaba en ese sitio.");
        return;
    }
    setStatus(std::string(toFront ? "Traído al frente: " : "Enviado al fondo: ") + countedFendros(n) + ".");
}

void groupSelection(bool component) {
    const auto pieces = editableSelection(PickKinds::Any);
    // A group needs two pieces; a component can be made of one.
    if (!component && pieces.size() < 2) {
        setStatus("Selecciona al menos dos fendros para agruparlos.");
        return;
    }
    if (component && pieces.empty()) {
        setStatus("Selecciona los fendros que formarán el componente.");
        return;
    }
    pushUndo();
    Document& doc = activeDocument();
    const std::string name = (component ? "Componente " : "Grupo ") + std::to_string(doc.nextGroupId);
    const std::int32_t group = doc.addGroup(name, component);
    for (const auto& piece : pieces) {
        // A piece that already has a link keeps it. The linked copy still carries the old group
        // id, so it must be put in the document before setObjectGroup; the other way round it
        // would overwrite the new group.
        if (component && piece->linkId == 0) {
            Object linked = *piece;
            linked.linkId = doc.nextLinkId++;
            linked.linkTransform = Mat4{};
            doc.replace(piece->id, std::move(linked));
        }
        doc.setObjectGroup(piece->id, group);
    }
    if (component) setStatus(name + ": al copiarlo, sus copias cambian juntas cuando editas una pieza.");
    else setStatus(name + " creado. Clic en cualquiera de sus piezas lo selecciona entero.");
}

void ungroupSelection() {
    bool changed = false;
    for (const auto& piece : editableSelection(PickKinds::Any)) {
        if (piece->groupId == 0) continue;
        // Undo is pushed at the first grouped piece, so a selection with none takes no step and
        // several pieces share one.
        if (!changed) pushUndo();
        changed = true;
        activeDocument().setObjectGroup(piece->id, 0);
    }
    openGroupId() = 0;
    setStatus(changed ? "Grupo deshecho: las piezas quedan sueltas (las de un componente siguen vinculadas)."
                      : "La selección no está agrupada.");
}

void hideSelection() {
    const auto pieces = editableSelection(PickKinds::Any);
    if (pieces.empty()) {
        setStatus("Selecciona lo que quieras ocultar.");
        return;
    }
    pushUndo();
    Document& doc = activeDocument();
    for (const auto& piece : pieces) doc.setObjectHidden(piece->id, true);
    doc.selection.clear();
    if (pieces.size() == 1)
        setStatus("Fendro oculto. Edición → Mostrar todo (Ctrl+Mayús+H) lo vuelve a mostrar.");
    else
        setStatus("Ocultos " + std::to_string(pieces.size()) +
                  " fendros. Edición → Mostrar todo (Ctrl+Mayús+H) los vuelve a mostrar.");
}

void isolateSelection() {
    if (editableSelection(PickKinds::Any).empty()) {
        setStatus("Selecciona lo que quieras aislar.");
        return;
    }
    pushUndo();
    Document& doc = activeDocument();
    // The ids are collected before any object changes, so the object list is not altered while it
    // is walked. Objects already hidden are left out of the count, and selected ones stay visible
    // even when editableSelection would not pass them.
    std::vector<std::int32_t> others;
    for (const auto& o : doc.objects)
        if (!o->hidden && !doc.isSelected(o->id)) others.push_back(o->id);
    for (std::int32_t id : others) doc.setObjectHidden(id, true);
    if (others.size() == 1)
        setStatus("Aislado: se ha ocultado el otro fendro. Edición → Mostrar todo para volver.");
    else
        setStatus("Aislado: se han ocultado los otros " + std::to_string(others.size()) +
                  " fendros. Edición → Mostrar todo para volver.");
}

void showAllObjects() {
    std::vector<std::int32_t> hidden;
    // Only the objects' own hidden flag is looked at; hidden categories stay hidden.
    for (const auto& o : activeDocument().objects)
        if (o->hidden) hidden.push_back(o->id);
    if (hidden.empty()) {
        setStatus("No hay nada oculto.");
        return;
    }
    pushUndo();
    for (std::int32_t id : hidden) activeDocument().setObjectHidden(id, false);
    setStatus("Todo visible.");
}

void openGroupForEdit() {
    const auto pieces = editableSelection(PickKinds::Any);
    // The first editable piece decides which group opens, even if the selection spans several.
    if (pieces.empty() || pieces.front()->groupId == 0) {
        setStatus("Selecciona un grupo o componente para abrirlo.");
        return;
    }
    Document& doc = activeDocument();
    const std::int32_t group = pieces.front()->groupId;
    // The group's record may be missing; the sentence then falls back to a generic word.
    const Group* record = doc.findGroup(group);
    openGroupId() = group;
    doc.selection.clear();
    setStatus("Editando «" + (record ? record->name : std::string("grupo")) +
              "» por dentro: clic en una pieza la selecciona sola. Esc o Cerrar grupo para salir.");
}

void closeGroupAction() {
    openGroupId() = 0;
    activeDocument().selection.clear();
    setStatus("");
}

void groupAction() { groupSelection(false); }
void makeComponentAction() { groupSelection(true); }
void bringToFrontAction() { setDrawOrder(true); }
void sendToBackAction() { setDrawOrder(false); }
