#pragma once

// The leader tool ("Directriz") of the sheets: the point the arrow points
// at, up to three optional elbows (Enter goes straight to the text), the
// text position, then the note (several lines with Shift+Enter). The result
// is one leader object on the current layer, one undo step; a note is kept
// to 10 lines of 200 characters, and the status line says when it was cut.
// The number of elbows and the arrow kind are option buttons whose choice
// lasts for the run.

#include <memory>

#include "model/annotation.h"
#include "workspace/tool.h"

// A new leader tool waiting for the arrow's point. Never null.
std::unique_ptr<Tool> newLeaderTool();

// The name of a head, as the tool's buttons and the properties panel show
// it: "Cerrada", "Abierta", "Oblicua", "Sin flecha" or "Punto".
const char* leaderArrowName(LeaderArrow head);
