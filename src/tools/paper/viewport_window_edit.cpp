/*
 * Links the window commands to the sheet logic by supplying the shared state it takes as
 * arguments: the active document, the model, the perspective camera and the defaults. An edit
 * works on a copy of the window object, which then replaces the original under the same id.
 */
#include "tools/paper/viewport_window_edit.h"

#include "model/document.h"
#include "sheets/defaults_file.h"
#include "sheets/viewport_window_data.h"
#include "sheets/window_axis_lines.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

VpData newVpData(int32_t kind) {
    const View& pane = viewRecords()[kPerspectiveView];
    VpCameraSeed camera;
    camera.target = pane.target;
    camera.yaw = pane.yaw;
    camera.pitch = pane.pitch;
    camera.distance = pane.distance;
    return newVpData(kind, modelDocument(), camera, defaults());
}

int32_t addViewportWindow(const VpData& record, double w, double h, std::optional<Vec3> corner) {
    return addViewportWindow(activeDocument(), record, w, h, corner ? &*corner : nullptr);
}

void editViewportData(int32_t windowId, const std::function<void(VpData&)>& edit) {
    Document& doc = activeDocument();
    const std::shared_ptr<const Object> window = doc.find(windowId);
    if (!window || window->annot != AnnotViewport) return;
    pushUndo();
    // The original stays unchanged beside the copy because carryWindowAxisLines takes the window
    // before and after the edit. An empty edit function still costs a checkpoint and a
    // replacement.
    Object copy = *window;
    if (edit) edit(copy.extras.edit().vp.edit());
    // The centre lines drawn on the window's drawing keep their places on
    // the model under a new scale, view or centre, as its dimensions do.
    carryWindowAxisLines(doc, *window, copy);
    doc.replace(windowId, std::move(copy));
}

void reportNewWindow(const std::string& text) {
    activeDocument().selection.clear();
    setStatus(text + " Doble clic dentro para trabajar en el modelo desde ella; sus propiedades, a la derecha.");
}
