#pragma once

// The push and pull tool of the second tool set ("Empujar y tirar"): a
// click on a flat face of a solid or a surface (the whole coplanar region
// around the clicked triangle), then a distance along the face's normal,
// clicked or typed; the mesh is rebuilt by pushPullFace and the object,
// now a plain mesh, replaced under its id as one undo step. The tool then
// waits for the next face; while none is held the face under the mouse is
// highlighted. Enter drops a held face, or ends the tool.

#include <memory>

#include "workspace/tool.h"

// A new push and pull tool, no face held. Never null.
std::unique_ptr<Tool> newPushPullTool();
