#include "model/object_copy.h"

#include <memory>
#include <utility>
#include <vector>

#include "model/document.h"

void detachFromGeneratedView(Object& copy) {
    // Nothing is stored for an object whose extras hold only defaults.
    ObjectExtras* x = copy.extras.editIfStored();
    if (!x) return;
    x->viewId = 0;
    x->dimAnchors.clear();
    x->genKey = 0;
    x->retouched = false;
}

void relinkCopiedKeyPlans(Document& doc, const std::map<int32_t, int32_t>& copies) {
    auto copyOf = [&copies](int32_t id) {
        auto it = id > 0 ? copies.find(id) : copies.end();
        return it == copies.end() ? 0 : it->second;
    };
    for (const auto& [source, copyId] : copies) {
        const std::shared_ptr<const Object> copied = doc.find(copyId);
        if (!copied || copied->annot != AnnotViewport || copied->extras->vp->keyPlan.empty()) continue;
        Object linked = *copied;
        std::vector<int32_t>& link = linked.extras.edit().vp.edit().keyPlan;
        for (int32_t& id : link) id = copyOf(id);
        if (link[0] == 0) link.clear();
        doc.replace(copyId, std::move(linked));
    }
}
