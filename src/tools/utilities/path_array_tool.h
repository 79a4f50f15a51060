#pragma once

// The array along a curve ("Matriz sobre curva"): copies the selection
// along a guide curve, a number of times over the whole curve or at a
// spacing, keeping the objects' orientation or turning with the curve.
// Ungrouped objects become a live array group the document regenerates
// (select it to change the number or spacing); a selection holding grouped
// objects gets plain copies, each position with its own groups. The
// settings last for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new array-along-a-curve tool taking the selection. Never null.
std::unique_ptr<Tool> newPathArrayTool();
