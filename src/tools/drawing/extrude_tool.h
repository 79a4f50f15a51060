#pragma once

// The extrude tool ("Extruir"): takes a selection of curves, then a distance
// (a click measured along the extrusion direction, or a typed length), and
// adds one mesh object "Extrusión": side walls for open curves, closed
// capped solids for closed planar curves while "Tapar" is on, symmetric
// about the curves while "Ambos lados" is on. A failed extrusion shows the
// kernel's sentence ("La distancia de extrusión es cero.", "No hay curvas
// válidas para extruir.") and leaves the tool waiting for another distance.

#include <memory>

#include "workspace/tool.h"

// A new extrude tool in its selection phase (curves only, at least one,
// prompt "Selecciona las curvas a extruir"). Never null.
std::unique_ptr<Tool> newExtrudeTool();
