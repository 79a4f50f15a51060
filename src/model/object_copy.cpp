#include "model/object_copy.h"

#include <algorithm>
#include <climits>
#include <cstdint>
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

void relinkCopiedWindows(Document& doc, const std::map<int32_t, int32_t>& copies) {
    auto copyOf = [&copies](int32_t id) {
        auto it = id > 0 ? copies.find(id) : copies.end();
        return it == copies.end() ? 0 : it->second;
    };
    // New placement numbers start above every number of the sheet, the
    // copies' own (still their sources') included.
    int32_t highest = 0;
    for (const std::shared_ptr<const Object>& o : doc.objects)
        if (o && o->annot == AnnotViewport) highest = std::max(highest, o->extras->vp->placement);
    std::map<int32_t, int32_t> placements;  // a source's placement → its copies'
    for (const auto& [source, copyId] : copies) {
        const std::shared_ptr<const Object> copied = doc.find(copyId);
        if (!copied || copied->annot != AnnotViewport) continue;
        const VpData& vp = copied->extras->vp;
        if (vp.keyPlan.empty() && vp.placement <= 0 && vp.detailOf <= 0) continue;
        Object linked = *copied;
        VpData& edited = linked.extras.edit().vp.edit();
        if (!edited.keyPlan.empty()) {
            for (int32_t& id : edited.keyPlan) id = copyOf(id);
            if (edited.keyPlan[0] == 0) edited.keyPlan.clear();
        }
        // A detail copied with its source enlarges the source's copy; a
        // detail copied alone is a window of its own.
        if (edited.detailOf > 0) edited.detailOf = copyOf(edited.detailOf);
        if (edited.placement > 0) {
            auto [it, fresh] = placements.emplace(edited.placement, 0);
            // Past the largest number, a copy is placed by hand.
            if (fresh) it->second = highest < INT32_MAX ? ++highest : 0;
            edited.placement = it->second;
        }
        doc.replace(copyId, std::move(linked));
    }
}
