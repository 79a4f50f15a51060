#pragma once

// The mesh check tool ("Comprobar malla"): a diagnosis that changes
// nothing. It examines every selected mesh, says in the status line what is
// wrong with each (or that all are correct) and marks where the defects lie
// in the views until Enter ends it.

#include <memory>

#include "workspace/tool.h"

// A new mesh check tool taking the selection. Never null.
std::unique_ptr<Tool> newCheckMeshTool();
