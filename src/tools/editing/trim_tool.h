#pragma once

// The trim tool of the second tool set ("Recortar"): a click on a curve
// removes the span under the pointer between the nearest places where the
// other shown curves cross it. What is left keeps the curve's id when it is
// one piece; several pieces become new curves. Each click is one undo step;
// the tool stays until Enter.

#include <memory>

#include "workspace/tool.h"

// A new trim tool. Never null.
std::unique_ptr<Tool> newTrimTool();
