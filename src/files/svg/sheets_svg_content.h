#pragma once

// The projected picture of the model inside a viewport window of a saved
// sheets SVG: what other SVG viewers show in the window. It is no part of
// the document (the sheets reader skips it) and is rebuilt from the model
// whenever the sheets are saved again.

#include "files/svg/sheets_svg_writer.h"

// Appends, at indent 8, the window's section fills (their hatch lines at
// +45°, 1.5 paper millimetres apart, as segment pairs), then one path per
// line set of its projection (the lines of one model layer and one line
// class, with the set's colour, width and dash pattern), then its title
// objects (name, scale text and bar, north arrow) in the colour 30,30,30.
// Writes nothing without a model in the context or for a window whose view
// cannot be projected. Never fails. Main thread only (the projection cache).
void writeViewportContentSvg(SvgWriteContext& ctx, const Object& window);
