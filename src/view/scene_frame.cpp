/*
 * Gathers once per frame what the 3D views share. updateSceneFrame derives the bounds and cut
 * lines from the active document, the tool preview and the cursor, and leaves them in one static
 * state. The accessors return references into that state, so their contents change in place at the
 * next update. A clip plane set or cleared between updates shows in clipPlane at once, but the cut
 * lines follow only at the next updateSceneFrame.
 */
#include "view/scene_frame.h"

#include <cmath>

#include "mesh/section.h"
#include "model/document.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

struct SceneFrameState {
    ClipPlane clip;
    SceneHooks hooks;
    Box3 bounds;
    std::vector<float> cuts;
};

SceneFrameState& state() {
    static SceneFrameState s;
    return s;
}

void pushPoint(std::vector<float>& out, Vec3 p) {
    out.push_back(float(p.x));
    out.push_back(float(p.y));
    out.push_back(float(p.z));
}

}  // namespace

const ClipPlane& clipPlane() { return state().clip; }

void setClipPlane(Vec3 point, Vec3 normal) {
    const Vec3 n = vecNormalizeScaled(normal);
    // A rejected plane also turns off one that was already on.
    if (vecLength(n) == 0 || !isSanePoint(point)) {
        clearClipPlane();
        return;
    }
    state().clip = {true, point, n};
}

// Point and normal keep their old values, so readers must test active first.
void clearClipPlane() { state().clip.active = false; }
bool clipPlaneOn() { return state().clip.active; }

SceneHooks& sceneHooks() { return state().hooks; }

bool sceneCursor(Vec3& point) {
    const SceneHooks& h = state().hooks;
    // Calling an empty std::function throws, hence the test before the call.
    return h.snappedCursor && h.snappedCursor(point);
}

std::string sceneProjectFolder() {
    const SceneHooks& h = state().hooks;
    return h.projectFolder ? h.projectFolder() : std::string();
}

const Box3& sceneBounds() { return state().bounds; }
const std::vector<float>& clipCutLines() { return state().cuts; }

Box3 computeSceneBounds(const Document& doc, const ToolPreview& preview, const Vec3* cursor) {
    Box3 box = doc.bounds(false);
    for (const auto& line : preview.polylines)
        for (const Vec3& p : line) expandBox(box, p);
    for (const Object& ghost : preview.ghostObjects)
        if (!boxIsEmpty(ghost.bounds)) {
            expandBox(box, ghost.bounds.min);
            expandBox(box, ghost.bounds.max);
        }
    if (cursor) expandBox(box, *cursor);
    return box;
}

void computeClipCutLines(const Document& doc, const ClipPlane& clip, bool sheetsSpace, std::vector<float>& out) {
    // Cleared before the early return, so lines of a plane since turned off do not linger.
    out.clear();
    if (!clip.active || sheetsSpace) return;
    std::vector<Segment3> segments;
    for (const auto& obj : doc.objects) {
        if (!obj->isMesh || !isShown(doc, *obj)) continue;
        // The list is reused between meshes; without this, earlier segments would be written
        // again.
        segments.clear();
        meshSectionSegments(obj->mesh, clip.point, clip.normal, segments);
        for (const Segment3& s : segments) {
            pushPoint(out, s.start);
            pushPoint(out, s.end);
        }
    }
}

void updateSceneFrame() {
    SceneFrameState& s = state();
    Vec3 cursor;
    const bool valid = sceneCursor(cursor);
    // Without a valid cursor a null pointer is passed, so a meaningless point cannot stretch the
    // box.
    s.bounds = computeSceneBounds(activeDocument(), toolPreview(), valid ? &cursor : nullptr);
    computeClipCutLines(activeDocument(), s.clip, sheetsActive(), s.cuts);
}
