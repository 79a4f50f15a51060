#pragma once

// The area tool of the second tool set ("Área"): the area of the selected
// closed curves, surfaces and solids, the perimeter of the curves and the
// volume of the closed solids, in the status line. Runs at once when started
// with a selection, else when the selection ends with Enter; changes
// nothing and always ends. A selection without any such object says "No hay
// curvas cerradas ni superficies en la selección.".

#include <memory>
#include <string>
#include <vector>

#include "model/object.h"
#include "workspace/tool.h"

// A new area tool. Never null.
std::unique_ptr<Tool> newAreaTool();

// The status sentence for the objects given, in the order given (open
// curves and annotations are skipped).
std::string areaReport(const std::vector<std::shared_ptr<const Object>>& objects);
