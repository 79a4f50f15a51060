#pragma once

// Two one-click dimension tools of the sheets. "Cota de línea base"
// measures from one origin to each following point and stacks the
// dimension lines at a fixed spacing, all in one group "Cotas en línea
// base". "Acotación rápida" adds the aligned dimension of the straight
// segment of a curve clicked, or of a line of a view that a viewport window
// shows (reading the model's length), on the side of the click. The spacing and
// the direction of the baseline last for the run of the program.

#include <memory>

#include "workspace/tool.h"

// New tools. Never null.
std::unique_ptr<Tool> newBaselineDimTool();
std::unique_ptr<Tool> newQuickDimTool();
