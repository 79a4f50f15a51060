#pragma once

// The shell tool ("Vaciar"): hollows one closed solid into walls of a
// thickness; the faces clicked stay open (a second click closes a face
// again), and with none the solid keeps a closed hollow inside. A typed
// thickness runs at once; Enter runs with the last one. The thickness lasts
// for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new shell tool taking the selection. Never null.
std::unique_ptr<Tool> newShellTool();
