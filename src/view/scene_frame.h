#pragma once

// The per-frame state of the 3D scene that the frame loop prepares before
// the views are drawn: the box the 3D views must show (scene bounds), the
// shared clip plane of the 3D views and the lines where it cuts the shown
// meshes. Also the shell's state the scene reads but does not own, taken
// through hooks the shell connects. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "model/vecmath.h"

struct Document;
struct ToolPreview;

// The clip plane of the 3D views: what lies on the side of the plane
// opposite to the normal is cut away. View state only: never stored in a
// document, never undone.
struct ClipPlane {
    bool active = false;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 1};  // unit
};
const ClipPlane& clipPlane();
// Turns the clip plane on through the point with the normal (normalised
// here). A normal that is not finite or not longer than 1e-300 turns it off
// instead, since such a plane would cut nothing or everything.
void setClipPlane(Vec3 point, Vec3 normal);
// Turns it off.
void clearClipPlane();
bool clipPlaneOn();

// The shell's state that the scene reads. Until the shell connects them
// each gives nothing.
struct SceneHooks {
    // The snapped cursor of the view-area input: true with the point when
    // it is valid.
    std::function<bool(Vec3&)> snappedCursor;
    // The folder of the open project, against which reference images are
    // read (empty: the current folder).
    std::function<std::string()> projectFolder;
};
SceneHooks& sceneHooks();
// The hooks' answers, or none.
bool sceneCursor(Vec3& point);
std::string sceneProjectFolder();

// The bounds of what the 3D views show this frame and the clip plane's cut
// lines (six floats per segment), as the last updateSceneFrame left them.
const Box3& sceneBounds();
const std::vector<float>& clipCutLines();

// The box of the document's shown objects grown by every point of the
// preview polylines, the bounds of every preview ghost object and the
// snapped cursor when there is one.
Box3 computeSceneBounds(const Document& doc, const ToolPreview& preview, const Vec3* cursor);
// Replaces out with the segments where the clip plane cuts the meshes of
// the document that are visible and of a shown category; empty when the
// plane is off or the sheets are the active space.
void computeClipCutLines(const Document& doc, const ClipPlane& clip, bool sheetsSpace, std::vector<float>& out);

// The frame loop's step: scene bounds and cut lines for the active document,
// the tool preview and the snapped cursor of this frame.
void updateSceneFrame();
