#pragma once

// The join tool of the first tool set ("Unir"): open curves of the
// selection that touch end to end (within 1e-4) become longer curves, exact
// lines and arcs when they share a plane, 3D point chains otherwise; two or
// more selected meshes become one mesh "Malla". Only the curves that took
// part in a join are replaced; the others stay as they are. One undo step
// for the whole run, none when nothing changes; one status sentence.

#include <memory>

#include "workspace/tool.h"

// A new join tool in its selection phase (any kind, at least two). Never
// null.
std::unique_ptr<Tool> newJoinTool();
