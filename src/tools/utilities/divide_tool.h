#pragma once

// The divide tool ("Dividir"): divides the selected curves into equal parts
// or every so far along their length, and either marks each division point
// with a small cross ("Marca") on the current layer or splits the curves
// there. The views show the division points while the count or spacing is
// set. The mode, the count and the spacing last for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new divide tool taking the selection. Never null.
std::unique_ptr<Tool> newDivideTool();
