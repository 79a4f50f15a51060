#include "tools/common/transform_objects.h"

#include <string>

#include "geom/array_ops.h"
#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "model/object_copy.h"
#include "sheets/dimension_anchors.h"
#include "sheets/window_axis_lines.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

void moveInPlace(const std::vector<std::shared_ptr<const Object>>& objects, const Mat4& matrix) {
    Document& doc = activeDocument();
    // Base points are judged on the document before anything moves.
    moveGroupBasePoints(doc, objects, matrix);
    // The centre lines on a moved window's drawing go with the drawing, as
    // its dimensions do; those moved themselves are put in place by the
    // loop below, from where they were.
    if (sheetsActive())
        for (const auto& object : objects)
            if (object && object->annot == AnnotViewport)
                carryWindowAxisLines(doc, *object, transformedObject(*object, matrix));
    for (const auto& object : objects) {
        if (!object) continue;
        // replace() keeps the id, group, hidden and copy flags, view and
        // generation key, and marks an edited generated piece retouched; an
        // id no longer in the document changes nothing.
        doc.replace(object->id, transformedObject(*object, matrix));
    }
    // Generated views moved whole by a translation follow their objects.
    if (sheetsActive()) moveGeneratedViews(doc, objects, matrix);
}

void addCopies(const std::vector<std::shared_ptr<const Object>>& objects, const Mat4& matrix) {
    Document& doc = activeDocument();
    CopyPass pass;
    pass.objects = &objects;
    pass.matrix = &matrix;
    std::map<std::int32_t, std::int32_t> copies;
    for (const auto& object : objects) {
        if (!object) continue;
        Object copy = transformedObject(*object, matrix);
        copy.id = 0;
        remapCopyGroup(pass, copy);
        detachFromGeneratedView(copy);
        copies[object->id] = doc.add(std::move(copy))->id;
    }
    // A copied section goes with the copy of its key plan, or with none.
    relinkCopiedWindows(doc, copies);
}

}  // namespace

void transformObjects(const std::vector<std::shared_ptr<const Object>>& objects, const Mat4& matrix, bool copy) {
    pushUndo();
    if (copy) {
        if (!objects.empty()) addCopies(objects, matrix);
    } else {
        moveInPlace(objects, matrix);
    }
}

void remapCopyGroup(CopyPass& pass, Object& copy) {
    const std::int32_t g = copy.groupId;
    if (g == 0) return;
    if (auto it = pass.groupMap.find(g); it != pass.groupMap.end()) {
        copy.groupId = it->second;
        return;
    }
    Document& doc = activeDocument();
    // The source record is copied out: adding a group may move the list.
    bool found = false, hasBase = false, component = false;
    std::string name = "Grupo";
    Vec3 base{0, 0, 0};
    if (const Group* source = doc.findGroup(g)) {
        found = true;
        name = source->name;
        component = source->isComponent;
        hasBase = source->hasBasePoint;
        base = source->basePoint;
    }
    // The base point goes with the copy only when the pass copies every
    // member of the group; counted once, before any copy of it is added.
    bool carryBase = false;
    if (found && hasBase && pass.objects && pass.matrix) {
        size_t inPass = 0, inDocument = 0;
        for (const auto& o : *pass.objects)
            if (o && o->groupId == g) ++inPass;
        for (const auto& o : doc.objects)
            if (o->groupId == g) ++inDocument;
        carryBase = inPass == inDocument;
    }
    const std::int32_t made = doc.addGroup(name, component);
    if (carryBase) {
        if (Group* group = doc.findGroup(made)) {
            group->hasBasePoint = true;
            group->basePoint = affinePoint(*pass.matrix, base);
        }
    }
    pass.groupMap[g] = made;
    copy.groupId = made;
}
