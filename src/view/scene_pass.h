#pragma once

// The 3D scene pass: the model of the active document drawn into the pane of
// one model view, the perspective view or the view through a viewport
// window. In this order: reference images, the grid with its axis lines, the
// faces of meshes by the view's display mode (wire: none; shaded; ghost)
// with layer transparency and the clip plane, the edges and silhouettes of
// every object with line weights and line types, the active tool's preview
// lists and the rubber band from the tool's base point to the cursor.
// drawView calls it for every pane that is not the sheet view, inside the
// pane's scissor rectangle, and draws its 2D overlays afterwards.
//
// Everything goes through the graphics layer (render.h): immediate-mode
// batches and mesh drawing with explicit depth test, depth writes, culling,
// line width, viewport and shader; blending stays the default alpha
// blending. Lines are pulled in front of faces by a depth offset built into
// the projection (depthOffsetProjection), never by polygon offset. Main
// thread only; nothing is reported (what cannot be drawn is left out).

#include <string>
#include <vector>

#include "gfx/types.h"
#include "model/vecmath.h"

struct Document;
struct ToolPreview;
struct View;
struct ClipPlane;
class Tool;

// What one call draws; sceneInputs() gathers it from the running program,
// tests fill it by hand.
struct SceneInputs {
    const Document* doc = nullptr;           // the active document (required)
    const ToolPreview* preview = nullptr;    // the tool's preview lists, or none
    Tool* tool = nullptr;                    // the active tool, or none
    bool cursorValid = false;                // the snapped cursor of the view-area input
    Vec3 cursor{0, 0, 0};
    bool showLineWeights = true;
    bool showTransparency = true;
    const ClipPlane* clip = nullptr;         // none: no clip plane
    const std::vector<float>* cutLines = nullptr;  // where the clip plane cuts the meshes
    std::string imageFolder;                 // folder of the project's reference images
};
SceneInputs sceneInputs();

// Draws the scene into the view's pane. The view must have been set up this
// frame (setupView). Leaves: depth test off, depth writes on, back-face
// culling on, line width 1, the default shader, the projection it found,
// the identity model-view and the viewport over the whole render area.
void drawScene3D(const View& view);
void drawScene3D(const View& view, const SceneInputs& in);

// Flushes, loads the view's projection with every normalised depth moved by
// -delta (towards the viewer) as the projection matrix, and selects the
// model-view matrix again.
void depthOffsetProjection(const View& view, double delta);

// Emits a line list (six floats per segment) as lines in one colour; an
// empty list emits nothing.
void drawSegments(const std::vector<float>& lines, gfx::Color c);

// Each channel trunc(a + (b − a) × t); alpha 255.
gfx::Color lerpColor(gfx::Color a, gfx::Color b, double t);

// The source of the shader that cuts faces and edges at the clip plane: the
// default shader's work plus a discard of every fragment whose world
// position p gives dot((p, 1), clipPlane) < 0.
const char* clipVertexShaderSource();
const char* clipFragmentShaderSource();
