#pragma once

// The split tool of the second tool set ("Partir"): a click on a curve cuts
// it in two there (a closed curve is opened there). Object snaps stay on, so
// the cut may fall on an end, a midpoint or a crossing; a snapped point off
// the curve cuts at the curve's point nearest the pointer. The pieces are
// new curves; each click is one undo step; the tool stays until Enter.

#include <memory>

#include "workspace/tool.h"

// A new split tool. Never null.
std::unique_ptr<Tool> newSplitTool();
