#pragma once

// The delete tool of the first tool set ("Eliminar"): the selected objects
// are erased as one undo step and the selection is cleared. No message.

#include <memory>

#include "workspace/tool.h"

// A new delete tool in its selection phase (any kind, at least one). Never
// null.
std::unique_ptr<Tool> newDeleteTool();
