#pragma once

// "Texto a curvas": the selected texts of the sheet become the closed
// outlines of their letters, one group of curves per text, in the text's
// layer and colour, at its place, height and rotation; the texts go. One
// undo step for the whole run.

#include <memory>

#include "workspace/tool.h"

// A new tool. Never null.
std::unique_ptr<Tool> newTextToCurvesTool();
