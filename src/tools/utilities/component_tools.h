#pragma once

// Two tools of both spaces that work on one whole group (plain group,
// component or array). "Punto base" sets, or with Enter removes, the point
// by which the group is held when inserted; "Insertar componente" places a
// copy of the group with that point on each click, each copy a new group
// and its own undo step.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/object.h"
#include "workspace/tool.h"

// New tools taking the selection. Never null.
std::unique_ptr<Tool> newBasePointTool();
std::unique_ptr<Tool> newInsertComponentTool();

// The id of the one group the objects make up whole. 0, after saying why in
// the status line, when they carry different groups or none, or when the
// active document holds more members of the group than were given; 0 also
// for an empty list (silently).
std::int32_t wholeGroupOfSelection(const std::vector<std::shared_ptr<const Object>>& selected);
