#pragma once

// What tools, views and the shell's lower rooms stand on, in one include:
// the document the user works in, the status line, the UI scale and the
// frame's input record (the last three live in ui/). An ordinary header of
// workspace/: the rooms below it include the ui/ headers themselves and
// never reach the shell. New objects take their layer from their caller
// (newCurveObject and newMeshObject of model/document.h).

#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "ui/input_record.h"
#include "ui/status_line.h"
#include "ui/ui_scale.h"

// The document the user is working in (the model or the sheets, whichever
// space is active), one record for the whole run (workspace/spaces.h).
Document& activeDocument();
