#pragma once

// The thicken tool "Espesor": after a selection of surfaces it shows them
// thickened as a live preview and, on Enter or a typed thickness, replaces
// each open surface by the closed solid "Sólido" of that thickness (a
// negative one on the other side; with "Ambos lados" centred on the
// surface), all as one undo step. Closed solids in the selection are left
// alone. The last thickness lasts for the whole run.

#include <memory>

#include "workspace/tool.h"

// A new thicken tool in its selection phase. Never null.
std::unique_ptr<Tool> newThickenTool();

// The thickness of the thicken tool in millimetres (2 at start, never
// saved).
double& thickenThickness();
