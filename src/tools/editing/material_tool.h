#pragma once

// The add and remove material tools ("Añadir material", "Quitar material"):
// closed profiles drawn on a flat face of a closed solid are extruded by a
// height or depth (clicked along the face normal or typed) and united with
// the solid or cut out of it. On success the solid is replaced and the
// profiles that went into the operation are erased, as one undo step, and
// the tool ends; a refusal of the mesh operation is reported and the tool
// waits for another depth.

#include <memory>

#include "workspace/tool.h"

// A new tool that adds (add true) or removes material, in its selection
// phase. Never null.
std::unique_ptr<Tool> newMaterialTool(bool add);
