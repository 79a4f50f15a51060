#pragma once

// One affine transform of a list of objects of the active document as one
// undo step, moving them in place or adding transformed copies, and the
// group bookkeeping of one copying pass. Every transform tool (move, copy,
// rotate, scale, mirror, orient) ends here, and the arrays take their
// copies' groups from remapCopyGroup, so that what a transform keeps and
// drops (ids, groups and their base points, links, generated sheet views)
// is decided once. Nothing is refused and no message is shown: callers
// check their input and write their own sentences. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/object.h"
#include "model/vecmath.h"

// One pass of copying: one matrix applied to a whole list. Each source
// group met in the pass gets one new group, so every copy position has
// groups of its own; make a new pass (with an empty map) for every matrix.
struct CopyPass {
    // Source group id → the id of the group made for it in this pass.
    std::map<std::int32_t, std::int32_t> groupMap;
    // The sources of the pass; null carries no group base point.
    const std::vector<std::shared_ptr<const Object>>* objects = nullptr;
    // The matrix of the pass; null carries no group base point.
    const Mat4* matrix = nullptr;
};

// Takes one undo checkpoint (always, also for an empty list), then:
// copy false: carries the base point of every group wholly in the list,
// replaces each object by its transformed self under its id (objects no
// longer in the document are skipped), and in the sheets space lets
// generated views moved whole by a translation follow;
// copy true: adds a transformed copy of each object, with a new id, the
// group of remapCopyGroup, and nothing of a generated sheet view (no view
// id, anchors, generation key or retouched mark). The selection is not
// touched: moved objects keep their ids, copies are not selected.
void transformObjects(const std::vector<std::shared_ptr<const Object>>& objects, const Mat4& matrix, bool copy);

// Gives the copy being built (not yet in the document) the group that
// stands, in this pass, for its source's group: none for none; the group
// already made in the pass; or a new group of the active document named and
// flagged as the source group (a plain "Grupo" when that record is missing),
// with the source's base point carried by the pass's matrix when the pass
// copies the whole group.
void remapCopyGroup(CopyPass& pass, Object& copy);
