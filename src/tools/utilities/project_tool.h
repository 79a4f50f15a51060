#pragma once

// The tools that carry selected curves onto a flat face of a mesh:
// "Proyectar curvas" adds the curves projected onto the clicked face and
// cut to it as new curves; "Grabar curvas" engraves closed curves into the
// face, so that they become edges dividing it into regions. The projection
// runs along the face's normal, vertically or along the work plane's
// normal (an option button; the choice lasts for the run of the program).

#include <memory>

#include "workspace/tool.h"

// A new tool taking the selected curves. Never null.
std::unique_ptr<Tool> newProjectCurvesTool();
std::unique_ptr<Tool> newEngraveCurvesTool();
