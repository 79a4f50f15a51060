#pragma once

// The stretch tool ("Estirar"): a window dragged on the screen (or two
// clicks), then a base point and a destination. A crossing window (drawn
// right to left) moves the points inside it and leaves the rest, so what it
// crosses is stretched; a window drawn left to right moves only the objects
// wholly inside. One undo step for the whole stretch.

#include <memory>

#include "workspace/tool.h"

// A new stretch tool. Never null.
std::unique_ptr<Tool> newStretchTool();
