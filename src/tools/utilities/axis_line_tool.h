#pragma once

// The axis line tool of the sheets ("Línea de eje"): two clicks draw an
// axis or symmetry line, by default 4 paper millimetres longer at each end,
// on the layer "Ejes", which it adds (dash-dot, dark red, 0.18 mm) when the
// sheet has no layer of exactly that name. The line's style comes from its
// layer. Whether the ends are prolonged lasts for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new axis line tool. Never null.
std::unique_ptr<Tool> newAxisLineTool();
