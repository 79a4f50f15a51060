#pragma once

// The loft tool of the first tool set ("Loft"): after a selection phase
// (curves, at least two, in the order of the sections) the surface through
// them is shown live, with the options "Suave" and "Tapar"; Enter adds it
// as "Loft" (one undo step) or says why it cannot be made. The sections
// stay.

#include <memory>

#include "workspace/tool.h"

// A new loft tool in its selection phase. Never null.
std::unique_ptr<Tool> newLoftTool();
