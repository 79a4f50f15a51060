#pragma once

// The drill tool ("Taladro"): a click on a flat face of a closed solid, the
// diameter, the depth (0 through), then a circular, hexagonal or square
// hole is cut perpendicular to the face. The diameter, depth and shape last
// for the run of the program; a failed drill asks for the face again.

#include <memory>

#include "workspace/tool.h"

// A new drill tool waiting for the face. Never null.
std::unique_ptr<Tool> newDrillTool();
