#pragma once

// Two small tools of both spaces. "Igualar propiedades" copies the display
// properties of one source object (layer, own colour, line weight, line
// type, and for texts and dimensions their text settings) onto the targets
// selected next; six switches, on by default and kept for the run of the
// program, choose what is copied. "Editar imagen" only selects a reference
// image, so that the ordinary tools and the properties panel act on it.

#include <memory>

#include "workspace/tool.h"

// New tools. Never null.
std::unique_ptr<Tool> newMatchPropsTool();
std::unique_ptr<Tool> newImageEditTool();
