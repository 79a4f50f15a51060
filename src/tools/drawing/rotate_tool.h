#pragma once

// The rotate tool of the first tool set ("Rotar"): after a selection phase
// (any kind, at least one), a centre, then either a reference point and a
// second point or a typed angle in degrees. The axis is the normal of the
// work plane the centre was given on; the turn is counter-clockwise about
// it for positive angles. The work is done by transformObjects (one undo
// step, ids kept).

#include <memory>

#include "workspace/tool.h"

// A new rotate tool in its selection phase. Never null.
std::unique_ptr<Tool> newRotateTool();
