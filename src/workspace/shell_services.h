#pragma once

// What tools, views and the shell's lower rooms stand on, in one include:
// the document the user works in, the status line, the UI scale and the
// frame's input record (the last three live in ui/), and new objects on the
// active document's current layer. An ordinary header of workspace/: the
// rooms below it include the ui/ headers themselves and never reach the
// shell.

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

// A curve object with those points on the active document's current layer,
// not yet added to any document.
inline Object newCurveObject(std::vector<Vec3> points, bool closed, std::string name) {
    return newCurveObject(std::move(points), closed, std::move(name), activeDocument().currentLayer);
}
// A mesh object (vertices, triangles and seams of mesh) on the active
// document's current layer, not yet added to any document.
inline Object newMeshObject(const TriMesh& mesh, std::string name) {
    return newMeshObject(mesh, std::move(name), activeDocument().currentLayer);
}
