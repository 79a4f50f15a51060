#pragma once

// The orient tool "Orientar por puntos": after a selection (any kind, at
// least one object) it takes pairs of points, a reference point on the
// objects and the point where it must go, for one, two or three pairs. The
// third pair places at once; with one or two pairs Enter places. The
// placement moves and turns (optionally also scales by the ratio of the
// first two distances) the objects or, with "Copiar", placed copies, as one
// undo step through transformObjects. A pair that cannot place is reported
// and asked again.

#include <memory>

#include "workspace/tool.h"

// A new orient tool in its selection phase. Never null.
std::unique_ptr<Tool> newOrientTool();
