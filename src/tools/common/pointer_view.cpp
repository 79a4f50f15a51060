/*
 * Turns the pointer's place in the window into a view and a ray, reading the selection and frame
 * input afresh on each call.
 */
#include "tools/common/pointer_view.h"

#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"

const View* pointerView() {
    const ViewSelection& sel = viewSelection();
    // A hovered index out of range falls back to activeView, which gets its own range check below.
    int index = sel.hoveredView >= 0 && sel.hoveredView < kViewRecordCount ? sel.hoveredView : sel.activeView;
    if (index < 0 || index >= kViewRecordCount) return nullptr;
    return &viewRecords()[size_t(index)];
}

gfx::Vec2 pointerPosition() { return {frameInput().mouseX, frameInput().mouseY}; }

bool pointerRay(Vec3& origin, Vec3& direction) {
    const View* view = pointerView();
    if (!view) return false;
    screenRay(*view, pointerPosition(), origin, direction);
    return true;
}
