/*
 * Makes the members of an array, one position at a time: each source is copied, given its group
 * and added, and the id map gathered on the way then relinks the windows among that position's
 * copies. For copies that follow their sources, makeArrayGroup has to run first, because it hands
 * back the sources with the link sets that arrayCopy carries over.
 */
#include "tools/common/array_copies.h"

#include <map>
#include <utility>

#include "mesh/transformed_copy.h"
#include "model/object_copy.h"
#include "tools/common/transform_objects.h"

Object arrayCopy(const Object& source, const Mat4& m) {
    Object copy = transformedObject(source, m);
    copy.id = 0;
    detachFromGeneratedView(copy);
    return copy;
}

void addArrayCopies(Document& doc, const std::vector<std::shared_ptr<const Object>>& sources,
                    const std::vector<Mat4>& positions, int32_t arrayGroup) {
    for (const Mat4& m : positions) {
        CopyPass pass;
        pass.objects = &sources;
        pass.matrix = &m;
        // Source id to copy id, started anew for each matrix so that relinking never joins copies
        // from different positions.
        std::map<int32_t, int32_t> copies;
        for (const auto& source : sources) {
            if (!source) continue;
            Object copy = arrayCopy(*source, m);
            if (arrayGroup > 0) {
                copy.groupId = arrayGroup;
                copy.extras.edit().isCopy = true;
            } else {
                remapCopyGroup(pass, copy);
            }
            // The new id comes from what add returns, since arrayCopy leaves it at 0.
            copies[source->id] = doc.add(std::move(copy))->id;
        }
        // A section copied here goes with the copy of its key plan made at
        // the same position, or with none.
        relinkCopiedWindows(doc, copies);
    }
}

bool anyGrouped(const std::vector<std::shared_ptr<const Object>>& objects) {
    for (const auto& o : objects)
        if (o && o->groupId != 0) return true;
    return false;
}

std::shared_ptr<const Object> linkedSource(Document& doc, int32_t id) {
    std::shared_ptr<const Object> now = doc.find(id);
    if (!now || now->linkId != 0) return now;
    // Stored objects are const, so a changed copy replaces this one; `now` still holds the
    // unlinked version, hence the second find.
    Object linked = *now;
    linked.linkId = doc.nextLinkId++;
    linked.linkTransform = Mat4{};
    doc.replace(id, std::move(linked));
    return doc.find(id);
}

int32_t makeArrayGroup(Document& doc, const std::string& name, std::vector<std::shared_ptr<const Object>>& objects) {
    const int32_t group = doc.addGroup(name, false);
    if (Group* g = doc.findGroup(group)) g->isArray = true;
    std::vector<std::shared_ptr<const Object>> stored;
    for (const auto& o : objects) {
        if (!o || !doc.find(o->id)) continue;
        // The group is set first: linkedSource reads the object again by id, so the version it
        // stores keeps the group.
        doc.setObjectGroup(o->id, group);
        stored.push_back(linkedSource(doc, o->id));
    }
    objects = std::move(stored);
    return group;
}
