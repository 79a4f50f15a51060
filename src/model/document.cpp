/*
 * Keeps the ordered list of constant objects behind a document and answers questions about it:
 * which ids are free, what is selected, what an object looks like and where the drawing ends.
 * Edits never touch a stored object; they build a new one, recompute its derived data and put its
 * pointer in the list. Free ids are found through a cached upper bound tied to the list it was
 * taken from, so a method that changes the list first asks whether the bound still fits and then
 * renews it. Colour, weight, line type and visibility fall back from the object to its layer.
 */
#include "model/document.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "model/id_gaps.h"

namespace {

constexpr int32_t kMaxId = std::numeric_limits<int32_t>::max();

// The selection sorted, for membership tests over the whole object list.
std::vector<int32_t> sortedIds(const std::vector<int32_t>& ids) {
    // Sorts a copy, so the order of the document's own selection stays as it was.
    std::vector<int32_t> s = ids;
    std::sort(s.begin(), s.end());
    return s;
}

// The ids must be in ascending order, as sortedIds leaves them, or the binary search misses
// entries.
bool contains(const std::vector<int32_t>& sorted, int32_t id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

}  // namespace

// --- object list -------------------------------------------------------------

bool Document::idBoundCurrent() const {
    // Only the storage address, the length and the last element are compared. A slot replaced in
    // the middle of the list goes unnoticed, which is sound only because its id stays the same.
    const Object* back = objects.empty() ? nullptr : objects.back().get();
    return idBound_.data == objects.data() && idBound_.size == objects.size() && idBound_.back == back;
}

int32_t Document::maxObjectId() {
    if (!idBoundCurrent()) {
        // Start from zero here, because the scan and keepIdBound only ever raise the value.
        idBound_.max = 0;
        for (const auto& o : objects) idBound_.max = std::max(idBound_.max, o->id);
        keepIdBound(0);
    }
    return idBound_.max;
}

// After the document's own change of the list: id joined it (0 for none);
// ids that left it may keep the bound high, which is harmless.
void Document::keepIdBound(int32_t id) {
    // Marks the bound as belonging to the list as it is now, so call it after the change and only
    // if the bound was current before it. Otherwise an outdated maximum would pass as valid.
    idBound_.data = objects.data();
    idBound_.size = objects.size();
    idBound_.back = objects.empty() ? nullptr : objects.back().get();
    idBound_.max = std::max(idBound_.max, id);
}

bool Document::idTaken(int32_t id) {
    // With a bound of 40, id 41 is free without a scan, while id 12 still has to be searched for
    // because the bound says nothing about gaps.
    if (id > maxObjectId()) return false;
    for (const auto& o : objects)
        if (o->id == id) return true;
    return false;
}

// The counter normally points past every id in use; after a damaged file (or
// before the counters were raised behind a reader) it may not, and handing
// out a taken id would make later edits hit the wrong object.
int32_t Document::takeFreshObjectId() {
    // Held in 64 bits so that the search can step past kMaxId without overflow; a counter of zero
    // or less starts from 1.
    int64_t c = std::max<int32_t>(nextObjectId, 1);
    if (idTaken(static_cast<int32_t>(c))) {
        // With the counter at 5 and ids 5, 6 and 8 in use, the search yields 7 and the counter
        // moves on to 8. The next call finds 8 taken and searches again.
        std::vector<int32_t> above;
        for (const auto& o : objects)
            if (o->id >= c) above.push_back(o->id);
        std::sort(above.begin(), above.end());
        c = firstFreeId(above, c);
    }
    if (c > kMaxId) {
        // The counter is exhausted: fall back to the lowest free id. There is
        // always one, as a document holds fewer objects than ids.
        std::vector<int32_t> all;
        all.reserve(objects.size());
        for (const auto& o : objects)
            if (o->id > 0) all.push_back(o->id);
        std::sort(all.begin(), all.end());
        c = firstFreeId(all, 1);
    }
    // The counter never moves back: a low id from the fallback leaves it alone. At kMaxId it stays
    // put, and once that id is in use the next call ends in the fallback.
    if (c >= nextObjectId) nextObjectId = c < kMaxId ? static_cast<int32_t>(c + 1) : kMaxId;
    return static_cast<int32_t>(c);
}

// An object that brings its own free id does not advance nextObjectId; takeFreshObjectId steps
// over that id when the counter reaches it.
std::shared_ptr<const Object> Document::add(Object obj) {
    // Readers bring the ids of the file; only an id that is missing, invalid
    // or already used gets a new one.
    if (obj.id <= 0 || idTaken(obj.id)) obj.id = takeFreshObjectId();
    if (obj.extras->viewId != 0 && obj.extras->genKey != 0 && !regenerating) obj.extras.edit().retouched = true;
    if (obj.layer < 0 || static_cast<size_t>(obj.layer) >= layers.size()) {
        // A current layer that names no layer would leave the object where
        // nobody can see or pick it; the first layer always exists.
        const bool currentValid = currentLayer >= 0 && static_cast<size_t>(currentLayer) < layers.size();
        obj.layer = currentValid ? currentLayer : 0;
    }
    // This has to happen before storing, since the stored object is constant.
    obj.recompute();
    maxObjectId();  // the bound must describe the list before it grows
    auto stored = std::make_shared<const Object>(std::move(obj));
    objects.push_back(stored);
    // The id is read from the stored object because obj has been moved from.
    keepIdBound(stored->id);
    return stored;
}

void Document::replace(int32_t id, Object obj) {
    int32_t i = indexOf(id);
    if (i < 0) return;
    // This refers to the object held by the slot, which may be destroyed once the slot is
    // overwritten, so everything taken from it is copied before that.
    const Object& old = *objects[static_cast<size_t>(i)];
    obj.id = id;
    // Group 0 means "keep the old group" here, so this method cannot take an object out of its
    // group; setObjectGroup does that.
    if (obj.groupId == 0) obj.groupId = old.groupId;
    obj.hidden = old.hidden;
    obj.extras.edit().isCopy = old.extras->isCopy;
    if (obj.extras->viewId == 0) obj.extras.edit().viewId = old.extras->viewId;
    if (obj.extras->viewId == old.extras->viewId && old.extras->genKey != 0) {
        // Without its key the edited piece would no longer be recognised as generated, and erase
        // could not record it as suppressed.
        if (obj.extras->genKey == 0) obj.extras.edit().genKey = old.extras->genKey;
        if (!regenerating) obj.extras.edit().retouched = true;
    }
    obj.recompute();
    // Asked before the slot changes, since replacing the last object alters the pointer the bound
    // is checked against. The id stays the same, so the old maximum still holds.
    const bool bounded = idBoundCurrent();
    objects[static_cast<size_t>(i)] = std::make_shared<const Object>(std::move(obj));
    if (bounded) keepIdBound(0);
}

void Document::erase(int32_t id) {
    int32_t i = indexOf(id);
    if (i >= 0) {
        const Object& o = *objects[static_cast<size_t>(i)];
        if (o.extras->viewId != 0 && o.extras->genKey != 0 && !regenerating) {
            for (ViewDef& vd : viewDefs) {
                if (vd.id != o.extras->viewId) continue;
                // Each key is listed once, even if the piece comes back and is deleted again.
                if (std::find(vd.suppressed.begin(), vd.suppressed.end(), o.extras->genKey) == vd.suppressed.end())
                    vd.suppressed.push_back(o.extras->genKey);
            }
        }
        const bool bounded = idBoundCurrent();
        objects.erase(objects.begin() + i);
        if (bounded) keepIdBound(0);
    }
    // A damaged selection may hold the id more than once: drop every copy.
    selection.erase(std::remove(selection.begin(), selection.end(), id), selection.end());
}

// The returned pointer keeps its object alive after a later replace or erase, but then shows the
// state before that edit.
std::shared_ptr<const Object> Document::find(int32_t id) const {
    for (const auto& o : objects)
        if (o->id == id) return o;
    return {};
}

// A linear search giving the first match; the index holds only until the list is reordered or
// shortened.
int32_t Document::indexOf(int32_t id) const {
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->id == id) return static_cast<int32_t>(i);
    return -1;
}

bool Document::isSelected(int32_t id) const {
    return std::find(selection.begin(), selection.end(), id) != selection.end();
}

// --- draw order --------------------------------------------------------------

int32_t Document::reorderSelection(bool toFront) {
    const std::vector<int32_t> sel = sortedIds(selection);
    std::vector<std::shared_ptr<const Object>> chosen, others;
    // Walking the object list rather than the selection keeps the drawing order: objects 1 2 3 4
    // with selection 4, 2 become 1 3 2 4 when brought to the front, and the result is 2.
    for (const auto& o : objects) (contains(sel, o->id) ? chosen : others).push_back(o);
    if (chosen.empty() || others.empty()) return 0;
    std::vector<std::shared_ptr<const Object>> order;
    order.reserve(objects.size());
    const auto& first = toFront ? others : chosen;
    const auto& second = toFront ? chosen : others;
    order.insert(order.end(), first.begin(), first.end());
    order.insert(order.end(), second.begin(), second.end());
    // Compared before the move below empties order; a selection already at the requested end gives
    // 0.
    bool moved = order != objects;
    const bool bounded = idBoundCurrent();
    objects = std::move(order);
    if (bounded) keepIdBound(0);
    return moved ? static_cast<int32_t>(chosen.size()) : 0;
}

// --- effective attributes ----------------------------------------------------

const Layer* Document::layerOf(const Object& obj) const {
    if (obj.layer < 0 || static_cast<size_t>(obj.layer) >= layers.size()) return nullptr;
    return &layers[static_cast<size_t>(obj.layer)];
}

Color3 Document::colorOf(const Object& obj) const {
    if (obj.hasColor) return obj.color;
    const Layer* l = layerOf(obj);
    return l ? l->color : Color3{34, 34, 34};
}

double Document::weightOf(const Object& obj) const {
    // Zero counts as the object's own weight; only a negative value defers to the layer.
    if (obj.lineWeight >= 0) return obj.lineWeight;
    const Layer* l = layerOf(obj);
    return l ? l->lineWeight : 0.25;
}

int32_t Document::lineTypeOf(const Object& obj) const {
    if (obj.lineType >= 0) return obj.lineType;
    const Layer* l = layerOf(obj);
    return l ? l->lineType : 0;
}

bool Document::isVisible(const Object& obj) const {
    const Layer* l = layerOf(obj);
    return !obj.hidden && l && l->visible;
}

bool Document::isEditable(const Object& obj) const {
    const Layer* l = layerOf(obj);
    // The layer pointer is not null here, because isVisible has already required an existing
    // layer.
    return isVisible(obj) && !l->locked;
}

bool Document::isPrintable(const Object& obj) const {
    const Layer* l = layerOf(obj);
    return isVisible(obj) && !l->construction;
}

Box3 Document::bounds(bool onlySelected) const {
    Box3 box;
    const std::vector<int32_t> sel = onlySelected ? sortedIds(selection) : std::vector<int32_t>{};
    for (const auto& o : objects) {
        // Objects with an empty box are skipped so that its corners do not stretch the result.
        if (!isVisible(*o) || boxIsEmpty(o->bounds)) continue;
        if (onlySelected && !contains(sel, o->id)) continue;
        expandBox(box, o->bounds.min);
        expandBox(box, o->bounds.max);
    }
    return box;
}

// --- sheets ------------------------------------------------------------------

std::string Document::pageName(int32_t index) const {
    std::string name;
    // The current sheet's name is in page, as its entry in pages is only a placeholder.
    if (index == activePage)
        name = page.name;
    else if (index >= 0 && static_cast<size_t>(index) < pages.size())
        name = pages[static_cast<size_t>(index)].info.name;
    if (!name.empty()) return name;
    // Widened before adding 1 so that the largest index does not overflow; index 2 gives "Lámina
    // 3".
    return "Lámina " + std::to_string(static_cast<int64_t>(index) + 1);
}

void Document::renumberPages() {
    page.number = activePage < kMaxId ? activePage + 1 : kMaxId;
    if (pages.empty()) {
        page.count = 1;
        return;
    }
    const int32_t count = static_cast<int32_t>(std::min<size_t>(pages.size(), kMaxId));
    for (size_t k = 0; k < pages.size(); ++k) {
        // The placeholder of the current sheet is numbered too, while page itself gets its number
        // from activePage above.
        pages[k].info.number = static_cast<int32_t>(std::min<size_t>(k + 1, kMaxId));
        pages[k].info.count = count;
    }
    page.count = count;
}

// --- new objects -------------------------------------------------------------

Object newCurveObject(std::vector<Vec3> points, bool closed, std::string name, int32_t layer) {
    // Derived data is not computed here; Document::add does that when the object is stored.
    Object o;
    o.points = std::move(points);
    o.closed = closed;
    o.name = std::move(name);
    o.layer = layer;
    return o;
}

Object newMeshObject(const TriMesh& mesh, std::string name, int32_t layer) {
    Object o;
    o.isMesh = true;
    o.mesh = mesh;
    o.name = std::move(name);
    o.layer = layer;
    return o;
}

Object newCurveObject(std::vector<Vec3> points, bool closed, ObjectKind kind, int32_t layer) {
    // The name is left empty at first and filled in from the kind by nameByKind.
    Object o = newCurveObject(std::move(points), closed, std::string(), layer);
    nameByKind(o, kind);
    return o;
}

Object newMeshObject(const TriMesh& mesh, ObjectKind kind, int32_t layer) {
    Object o = newMeshObject(mesh, std::string(), layer);
    nameByKind(o, kind);
    return o;
}
