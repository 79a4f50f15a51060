#pragma once

// "Texto 3D": letters as closed curves on the work plane of the model. A
// click gives the start of the first line's baseline, a typed line the
// text (Shift+Enter for another line), a number or Enter the letter
// height; each glyph contour becomes a curve "Letra", all in one new group,
// ready to be extruded into solid letters or engraved. The last letter
// height (50 mm at first) is kept for the whole run.

#include <memory>

#include "workspace/tool.h"

// A new tool. Never null.
std::unique_ptr<Tool> newText3DTool();

// The letter height in millimetres that the next tool offers for Enter.
double lastText3DHeight();
