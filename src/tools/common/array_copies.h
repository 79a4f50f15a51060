#pragma once

// What the two array tools share: the plain copy of a source under one
// position, and the making of the sources into the members of a new array
// group (each source linked with a link set of its own when it had none).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/vecmath.h"

// The copy of source carried by m, ready for Document::add: no id, nothing
// of a generated sheet view (view id, anchors, generation key, retouched
// mark); it keeps the source's link set with m in its link transform and
// the source's group (the caller decides the copy's group).
Object arrayCopy(const Object& source, const Mat4& m);

// Adds a copy of every source under every matrix, position by position:
// into the array group arrayGroup marked as generated copies, or, with
// arrayGroup 0, each in the group that stands for its source's group in
// that position (a copying pass per matrix).
void addArrayCopies(Document& doc, const std::vector<std::shared_ptr<const Object>>& sources,
                    const std::vector<Mat4>& positions, int32_t arrayGroup);

// Whether any of the objects belongs to a group.
bool anyGrouped(const std::vector<std::shared_ptr<const Object>>& objects);

// The stored object with this id, first given a link set of its own
// (identity link transform) when it has none, so that copies made from it
// follow it. nullptr when the document no longer holds the id.
std::shared_ptr<const Object> linkedSource(Document& doc, int32_t id);

// Adds an array group named name to doc, puts every object into it and
// gives each one without a link set a new set of its own (identity link
// transform). Returns the group's id; objects is refreshed with the stored
// versions (vanished ones dropped).
int32_t makeArrayGroup(Document& doc, const std::string& name, std::vector<std::shared_ptr<const Object>>& objects);
