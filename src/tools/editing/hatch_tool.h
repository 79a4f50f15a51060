#pragma once

// The hatch tool of the second tool set ("Sombreado", sheets only): the
// user selects closed curves (those inside others become holes), picks the
// pattern and the spacing with the option buttons while the result shows
// live, and accepts with Enter. One hatch object (annotation kind hatch)
// holding copies of the curves' points is added to the active document
// after one undo checkpoint; it keeps no reference to the curves. A
// selection without any closed curve of three points or more ends the tool
// with "Hacen falta curvas cerradas. Usa Unir si el contorno está hecho de
// tramos sueltos." and adds nothing.

#include <memory>

#include "workspace/tool.h"

// The pattern and spacing of the last hatch, shared by every use of the
// tool while the program runs (never saved).
struct HatchSettings {
    int pattern = 1;       // 0 "Sólido", 1 "Rayado", 2 "Rayado inverso", 3 "Cruzado"
    double spacing = 2;    // between hatch lines, millimetres of paper
};
HatchSettings& hatchSettings();

// A new hatch tool, in its selection phase. Never null.
std::unique_ptr<Tool> newHatchTool();
