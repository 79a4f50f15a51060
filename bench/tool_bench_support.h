#pragma once

// What the tools' benchmarks set up before their frames: fresh spaces with
// the tools registered, view record 0 as the one pane under the pointer, a
// tool started by name and the pointer put over a model point.

#include <numbers>
#include <string>

#include "model/document.h"
#include "tools/common/face_pick.h"
#include "tools/tool_sets.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

// No tool running, the tools registered afresh, empty spaces and the face
// pick's cache emptied.
inline void freshToolSpaces() {
    cancelTool();
    toolRegistry().clear();
    registerToolSets();
    resetSpaces(Document{});
    clearFacePickCache();
}

// View record 0 made afresh as a pane of the size given at the window's
// corner, the view under the pointer: a plan, or seen from a corner (yaw
// 45°, pitch 0.6). Its camera is still to be set up.
inline View& benchPane(bool fromCorner = false, float width = 800, float height = 600) {
    View& v = viewRecords()[0];
    v = View{};
    v.kind = fromCorner ? ViewBasis : ViewTop;
    v.axonometric = fromCorner;
    v.yaw = std::numbers::pi / 4;
    v.pitch = 0.6;
    v.pane = {0, 0, width, height};
    viewSelection().hoveredView = 0;
    return v;
}

// benchPane, its camera fitted to the box.
inline View& benchView(const Box3& scene, bool fromCorner = false) {
    View& v = benchPane(fromCorner);
    setupView(v, scene);
    fitViewToBounds(v, scene);
    setupView(v, scene);
    return v;
}

// Starts the tool of that name; the running tool (null when none).
inline Tool* startTool(const std::string& name) {
    activateTool(findToolIndex(name));
    return activeTool();
}

// The pointer over the model point in view record 0.
inline void pointerOver(Vec3 p) {
    gfx::Vec2 s;
    worldToScreen(viewRecords()[0], p, s);
    frameInput().mouseX = s.x;
    frameInput().mouseY = s.y;
}
