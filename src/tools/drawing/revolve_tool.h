#pragma once

// The revolve tool of the first tool set ("Revolución"): after a selection
// phase (curves, at least one), the two ends of an axis and an angle in
// degrees (Enter: a full turn); each profile becomes one surface or solid
// "Revolución", all of them one undo step. The profiles stay.

#include <memory>

#include "workspace/tool.h"

// A new revolve tool in its selection phase. Never null.
std::unique_ptr<Tool> newRevolveTool();
