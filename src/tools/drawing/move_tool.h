#pragma once

// The move and copy tools of the first tool set, and the drag of the
// selection in a view. After a selection phase (any kind, at least one
// object) the tool takes an origin and then a destination: "Mover" moves
// the objects by the difference and finishes; "Copiar" adds one shifted set
// of copies per destination, each its own undo step, until Enter. The work
// is done by transformObjects (tools/common/transform_objects.h).

#include <memory>

#include "model/vecmath.h"
#include "workspace/tool.h"

// A new "Mover" (copy false) or "Copiar" (copy true) tool in its selection
// phase. Never null.
std::unique_ptr<Tool> newMoveTool(bool copy);

// The move tool of a drag that began at `from` on an object: it holds the
// active document's editable selection (every kind), has left the
// selection phase, has its origin at `from`, takes the point where the
// button comes up as the destination, and is named "Mover". Null when
// nothing selected may be edited.
std::unique_ptr<Tool> newDragMoveTool(const Vec3& from);
