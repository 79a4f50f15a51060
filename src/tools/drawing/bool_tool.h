#pragma once

// The boolean tools of the first tool set: "Unión", "Diferencia" and
// "Intersección" of closed solids. Union and intersection take two or more
// selected meshes; a difference takes first the solids to subtract from,
// then the solids that are subtracted. The result, one mesh named "Sólido"
// with the first solid's layer, colour and link, replaces every solid that
// took part as one undo step and becomes the selection. It takes the first
// solid's id, place in the drawing order and group, and that solid's
// vertices still there keep their numbers: sheet dimensions measuring the
// part go on following it. Sheet dimensions measuring another piece name
// the result's vertex at the same place where there is one (the sheets then
// change in the same undo step). A refused piece or a failed combination
// says why in the status line and changes nothing.

#include <memory>

#include "workspace/tool.h"

inline constexpr int kBoolUnion = 0;
inline constexpr int kBoolDifference = 1;
inline constexpr int kBoolIntersection = 2;

// A new boolean tool for the operation (another value counts as
// intersection). Never null.
std::unique_ptr<Tool> newBoolTool(int operation);
