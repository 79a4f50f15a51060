#include "view/visibility.h"

#include "model/categories.h"
#include "model/document.h"
#include "model/model_hash.h"
#include "ui/status_line.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_registry.h"

namespace {

uint32_t& mask() {
    static uint32_t m = 0;
    return m;
}

// The visible copy of the model and the key it was built under.
struct VisibleCache {
    std::shared_ptr<const Document> copy;
    uint64_t key = 0;
};

VisibleCache& visibleCache() {
    static VisibleCache c;
    return c;
}

bool categoryHidden(const Object& obj) { return (mask() >> objectCategory(obj)) & 1u; }

const Document& modelDocumentOf(const Document& active, const Document* stored) {
    if (active.holdsSheets && stored && !stored->holdsSheets) return *stored;
    return active;
}

}  // namespace

uint32_t hiddenCategories() { return mask(); }

bool isShown(const Document& doc, const Object& obj) { return doc.isVisible(obj) && !categoryHidden(obj); }

bool isPickable(const Document& doc, const Object& obj) { return doc.isEditable(obj) && !categoryHidden(obj); }

bool setHiddenCategories(uint32_t newMask, Document& active, Document* stored) {
    newMask &= kAllCategoriesMask;
    if (newMask == mask()) return false;
    mask() = newMask;
    bool changed = active.deselectCategories(newMask) > 0;
    if (stored && stored != &active && stored->deselectCategories(newMask) > 0) changed = true;
    if (changed) tellToolSelectionChanged();
    return changed;
}

bool setHiddenCategories(uint32_t newMask) {
    return setHiddenCategories(newMask, activeDocument(), &storedSpace().document);
}

void showAllCategories() {
    if (mask() == 0) return;
    setHiddenCategories(0);
    setStatus("Todas las categorías a la vista.");
}

std::string hiddenCategoryList(bool forSheets) {
    std::string out;
    for (int32_t c = 0; c < kCategoryCount; ++c) {
        if (!((mask() >> c) & 1u)) continue;
        if (forSheets ? !isSheetCategory(c) : !isModelCategory(c)) continue;
        if (!out.empty()) out += ", ";
        out += categoryName(c);
    }
    return out;
}

bool dropHiddenFromSelection(Document& doc) { return mask() != 0 && doc.deselectCategories(mask()) > 0; }

std::shared_ptr<const Document> visibleDocument(const Document& active, const Document* stored) {
    const Document& model = modelDocumentOf(active, stored);
    VisibleCache& cache = visibleCache();
    if (mask() == 0) {
        // Nothing hidden: the model itself. The copy goes, so that it no
        // longer keeps deleted objects (and their GPU meshes) alive.
        cache.copy.reset();
        return std::shared_ptr<const Document>(std::shared_ptr<const Document>(), &model);
    }
    uint64_t key = modelChangeHash(model) * kHashPrime + mask();
    if (!cache.copy || key != cache.key) {
        // A new copy instead of overwriting the old one: holders of the old
        // pointer keep a document that does not change under them.
        cache.copy = std::make_shared<const Document>(filterByCategory(model, mask()));
        cache.key = key;
    }
    return cache.copy;
}

std::shared_ptr<const Document> visibleDocument() {
    return visibleDocument(activeDocument(), &storedSpace().document);
}
