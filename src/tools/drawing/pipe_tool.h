#pragma once

// The pipe tool of the first tool set ("Tubería"): after a selection phase
// (curves, at least one) a tube of circular section is made along each
// curve, with one radius, a start and an end radius ("Radio inicial y
// final"), or radii at stations along the curve ("Varios radios a lo
// largo"). Radii are clicked (distance from the first curve's start) or
// typed. One undo step for all the pipes; a refusal says why and waits.

#include <memory>

#include "workspace/tool.h"

// A new pipe tool in its selection phase. Never null.
std::unique_ptr<Tool> newPipeTool();
