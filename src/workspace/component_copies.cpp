#include "workspace/component_copies.h"

#include <memory>
#include <vector>

#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "workspace/shell_services.h"

void syncComponentCopies(std::int32_t id) {
    Document& doc = activeDocument();
    const std::shared_ptr<const Object> edited = doc.find(id);
    if (!edited || edited->linkId == 0) return;
    const Mat4 undoEdited = inverseAffine(edited->linkTransform);
    // The copies are found first: replacing them changes the object list.
    std::vector<std::shared_ptr<const Object>> copies;
    for (const auto& o : doc.objects)
        if (o->linkId == edited->linkId && o->id != id) copies.push_back(o);
    for (const auto& copy : copies) {
        Object placed = transformedObject(*edited, matMul(copy->linkTransform, undoEdited));
        placed.id = copy->id;
        placed.groupId = copy->groupId;
        placed.hidden = copy->hidden;
        placed.extras.edit().isCopy = copy->extras->isCopy;
        placed.extras.edit().viewId = copy->extras->viewId;
        placed.layer = copy->layer;
        placed.hasColor = copy->hasColor;
        placed.color = copy->color;
        // A section copy keeps its own key plan (or none), and a detail
        // copy its own source (or none): the edited window's stay its own.
        if (placed.annot == AnnotViewport && placed.extras->vp->keyPlan != copy->extras->vp->keyPlan)
            placed.extras.edit().vp.edit().keyPlan = copy->extras->vp->keyPlan;
        if (placed.annot == AnnotViewport && placed.extras->vp->detailOf != copy->extras->vp->detailOf)
            placed.extras.edit().vp.edit().detailOf = copy->extras->vp->detailOf;
        doc.replace(copy->id, std::move(placed));
    }
}
