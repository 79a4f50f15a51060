#include "app/input/view_input.h"
#include "app/settings/preferences_file.h"

#include <algorithm>
#include <cmath>

#include "app/input/frame_input.h"
#include "app/input/typed_input.h"
#include "gfx/input.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "sheets/viewport_projection.h"
#include "tools/detailing/gizmo_tool.h"
#include "tools/detailing/selection_gizmo.h"
#include "tools/drawing/move_tool.h"
#include "tools/editing/point_edit_tool.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "view/draw_view.h"
#include "view/pick.h"
#include "view/point_grips.h"
#include "view/snap.h"
#include "view/view_camera.h"
#include "view/view_frame.h"
#include "view/visibility.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"
#include "workspace/tool_registry.h"

namespace {

SnappedCursor gCursor;
ViewGestures gGestures;
// An object being moved by dragging it; its tool runs until the release.
bool gMoveDrag = false;
// A press on a handle of the selection's gizmo: its drag tool takes the
// release as its point when the mouse moved past the threshold.
struct GizmoPress {
    bool active = false;
    gfx::Vec2 press{0, 0};
    const Tool* tool = nullptr;
};
GizmoPress gGizmoPress;

constexpr double kWheelZoomBase = 1.18;

bool contains(gfx::Rect r, gfx::Vec2 p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

float distance(gfx::Vec2 a, gfx::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

gfx::Rect rectBetween(gfx::Vec2 a, gfx::Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
}

// Whether the user works through a viewport window.
bool workingInViewport() { return workingWindowId() != 0; }

bool popupIsOpen() {
    const ViewInputHooks& h = viewInputHooks();
    return h.popupOpen && h.popupOpen();
}

void closePopup() {
    if (viewInputHooks().closePopup) viewInputHooks().closePopup();
}

int clickMode() { return viewInputHooks().selectionClickMode ? viewInputHooks().selectionClickMode() : 0; }

void applySelection(const std::vector<int32_t>& ids) {
    if (viewInputHooks().applySelection) {
        viewInputHooks().applySelection(ids);
        return;
    }
    Document& doc = activeDocument();
    if (doc.selection == ids) return;
    doc.selection = ids;
    tellToolSelectionChanged();
}

void toggleMaximised(ViewSelection& sel, int view) { sel.maximisedView = sel.maximisedView == view ? -1 : view; }

// The camera gesture of a right drag: pan with Shift, orbit for the
// perspective and axonometric views, pan for the rest.
void moveCamera(View& v, gfx::Vec2 delta, bool shift) {
    viewSelection().viewsUserPlaced = true;
    if (shift)
        panBy(v, delta);
    else if (v.kind == ViewPerspective || (v.kind == ViewBasis && v.axonometric))
        orbitBy(v, delta);
    else
        panBy(v, delta);
}

// Step of the splitters; true when the view-area handling ends here.
bool handleSplitters(const ViewAreaInput& in, FrameInput& fi) {
    ViewSelection& sel = viewSelection();
    ViewLayout& layout = shellSettings().viewLayout;
    gfx::Rect area = windowLayout().paneArea;
    bool allowed = !sheetsActive() && !workingInViewport() && sel.maximisedView < 0 && layout.paneCount >= 2 &&
                   in.layer == 0 && area.width > 40;
    if (!allowed) {
        // A drag cut short (the space changed under it) still keeps what it did.
        if (sel.splitterDrag != 0) {
            sel.splitterDrag = 0;
            saveConfig();
        }
        return false;
    }
    float t = dragThreshold();
    bool inArea = contains(area, in.mouse);
    float vx = area.x + std::floor(float(layout.splitX) * area.width);
    float hy = area.y + std::floor(float(layout.splitY) * area.height);
    bool nearV = inArea && std::fabs(in.mouse.x - vx) <= t;
    bool nearH = inArea && layout.paneCount >= 3 && std::fabs(in.mouse.y - hy) <= t &&
                 (layout.paneCount != 3 || in.mouse.x < vx);
    if (sel.splitterDrag == 0) {
        bool press = in.leftPressed && !fi.clickTaken;
        if (!press) {
            if (nearV && nearH)
                cursorRequest() = 9;
            else if (nearV)
                cursorRequest() = 5;
            else if (nearH)
                cursorRequest() = 6;
            return false;
        }
        if (!nearV && !nearH) return false;
        sel.splitterDrag = (nearV ? 1 : 0) | (nearH ? 2 : 0);
    }
    if (sel.splitterDrag & 1) layout.splitX = std::clamp(double(in.mouse.x - area.x) / area.width, 0.15, 0.85);
    if (sel.splitterDrag & 2 && area.height > 0)
        layout.splitY = std::clamp(double(in.mouse.y - area.y) / area.height, 0.15, 0.85);
    fi.clickTaken = true;
    if (!in.leftDown) {
        sel.splitterDrag = 0;
        saveConfig();
    }
    return true;
}

// The second click of a double click on a pane label, whose first click
// opened the label menu: maximises or restores that pane. True when it did.
bool labelDoubleClick(const ViewAreaInput& in, FrameInput& fi) {
    ViewSelection& sel = viewSelection();
    if (!popupIsOpen() || sel.labelMenuView < 0 || sel.labelMenuView >= kViewRecordCount || !in.leftPressed ||
        !in.doubleClick)
        return false;
    const View& v = viewRecords()[size_t(sel.labelMenuView)];
    if (!(v.pane.width > 4) || !contains(viewLabelRect(v), in.mouse)) return false;
    sel.activeView = sel.labelMenuView;
    toggleMaximised(sel, sel.labelMenuView);
    closePopup();
    fi.clickTaken = true;
    return true;
}

// The pane under the mouse among the model panes and the sheet view (the
// last of records 0 to 4 that holds it), or -1.
int paneUnderMouse(gfx::Vec2 mouse) {
    int hovered = -1;
    for (int i = 0; i <= 4; ++i) {
        const View& v = viewRecords()[size_t(i)];
        if (v.pane.width > 4 && contains(v.pane, mouse)) hovered = i;
    }
    return hovered;
}

// While a viewport window is worked through: the work view when the mouse
// is over it, else -1. Over the sheet around it the wheel zooms the sheet,
// a double click (no tool running) returns to the sheet and the middle or
// right button starts panning the sheet.
int hoverWhileWorking(const ViewAreaInput& in, FrameInput& fi, const Box3& bounds) {
    std::array<View, kViewRecordCount>& views = viewRecords();
    View& sheet = views[kSheetView];
    if (!(sheet.pane.width > 4) || !contains(sheet.pane, in.mouse)) return -1;
    if (in.wheel != 0) {
        setupView(sheet, bounds);
        zoomAt(sheet, in.mouse, std::pow(kWheelZoomBase, double(in.wheel)));
        viewSelection().viewsUserPlaced = true;
    }
    const View& model = views[kViewportWorkView];
    if (model.pane.width > 4 && contains(model.pane, in.mouse)) return kViewportWorkView;
    if (in.leftPressed && in.doubleClick && !fi.clickTaken && !activeTool()) {
        fi.clickTaken = true;
        if (viewInputHooks().leaveViewport) viewInputHooks().leaveViewport();
    }
    if (in.middlePressed)
        gGestures.middleDrag = {true, kSheetView, 2};
    else if (in.rightPressed)
        gGestures.middleDrag = {true, kSheetView, 1};
    return -1;
}

// What the hovered pane itself takes: the work-plane reset button, its
// label (the view menu, or maximise on a double click), the wheel, and the
// start of right and middle drags. Sets the view up for this frame and
// tells whether the mouse is over the label. True when the reset button
// took the press and the frame's view-area handling ends.
bool paneControls(const ViewAreaInput& in, FrameInput& fi, int hovered, const Box3& bounds, bool& overLabel) {
    ViewSelection& sel = viewSelection();
    View& v = viewRecords()[size_t(hovered)];
    setupView(v, bounds);
    if (in.leftPressed && !fi.clickTaken && v.kind == ViewPerspective && v.hasCustomPlane &&
        contains(resetPlaneButtonRect(v), in.mouse)) {
        v.hasCustomPlane = false;
        fi.clickTaken = true;
        setStatus("Plano de trabajo original (el universal).");
        return true;
    }
    gfx::Rect label = viewLabelRect(v);
    overLabel = contains(label, in.mouse);
    if (overLabel && in.leftPressed && !fi.clickTaken) {
        sel.activeView = hovered;
        fi.clickTaken = true;
        if (!in.doubleClick || hovered == kSheetView) {
            if (viewInputHooks().openViewMenu) {
                viewInputHooks().openViewMenu(hovered, {label.x, label.y + label.height + float(uiPx(2))});
                sel.labelMenuView = hovered;
            }
        } else {
            closePopup();
            toggleMaximised(sel, hovered);
        }
    }
    if (!workingInViewport() && in.wheel != 0) {
        zoomAt(v, in.mouse, std::pow(kWheelZoomBase, double(in.wheel)));
        sel.viewsUserPlaced = true;
    }
    if (in.rightPressed) gGestures.rightDrag = {true, false, hovered, in.mouse};
    if (in.middlePressed) gGestures.middleDrag = {true, hovered, 2};
    return false;
}

// The view a drag moves: the sheet instead of the work view while the
// viewport window worked through is locked.
View& gestureView(int view) {
    const ViewInputHooks& hooks = viewInputHooks();
    if (view == kViewportWorkView && hooks.workViewportLocked && hooks.workViewportLocked())
        return viewRecords()[kSheetView];
    return viewRecords()[size_t(std::clamp(view, 0, kViewRecordCount - 1))];
}

// The right drag orbits or pans once it moved past the threshold (a right
// click that did not move is the command line's Enter); the middle drag
// pans at once.
void cameraDrags(const ViewAreaInput& in, const Box3& bounds) {
    ViewGestures& g = gGestures;
    if (g.rightDrag.active) {
        if (!g.rightDrag.moved && distance(in.mouse, g.rightDrag.press) > dragThreshold()) g.rightDrag.moved = true;
        if (g.rightDrag.moved && (in.delta.x != 0 || in.delta.y != 0)) {
            View& v = gestureView(g.rightDrag.view);
            setupView(v, bounds);
            moveCamera(v, in.delta, in.shift);
        }
        if (in.rightReleased) {
            bool moved = g.rightDrag.moved;
            g.rightDrag = {};
            if (!moved && in.layer == 0) {
                runToolByName();
                dropFinishedTool();
            }
        } else if (!in.rightDown) {
            g.rightDrag = {};
        }
    }
    if (g.middleDrag.active) {
        if (in.delta.x != 0 || in.delta.y != 0) {
            View& v = gestureView(g.middleDrag.view);
            setupView(v, bounds);
            viewSelection().viewsUserPlaced = true;
            panBy(v, in.delta);
        }
        bool right = g.middleDrag.button == 1;
        if ((right ? in.rightReleased : in.middleReleased) || !(right ? in.rightDown : in.middleDown)) g.middleDrag = {};
    }
}

// The snapped cursor point of the view under the mouse (the viewport's
// object snaps); off every view only its snap kind is forgotten.
void snapCursor(const ViewAreaInput& in, int hovered, bool overView) {
    if (!overView) {
        gCursor.kind = 0;
        return;
    }
    SnappedCursor c;
    c.valid = findSnap(viewRecords()[size_t(hovered)], in.mouse, c.point, c.plane, c.kind);
    if (!c.valid) c.kind = 0;
    gCursor = c;
}

// A tool that takes the mouse itself sees every frame: over no view (a
// widget, a pane's label, outside the window) with the active view and
// index -1, so that a button released there ends its drag on that frame.
// True when the tool took the frame: over a view, or while the button is
// held off the views, nothing else takes it.
bool toolTakesMouse(const ViewAreaInput& in, const FrameInput& fi, Tool& tool, int hovered, bool overView) {
    ViewSelection& sel = viewSelection();
    std::array<View, kViewRecordCount>& views = viewRecords();
    if (overView) {
        if (in.leftPressed && !fi.clickTaken) sel.activeView = hovered;
        if (hovered != kSheetView) tool.onMouse(views[size_t(hovered)], hovered);
        return true;
    }
    int a = sel.activeView >= 0 && sel.activeView < kViewRecordCount ? sel.activeView : kPerspectiveView;
    if (a != kSheetView) tool.onMouse(views[size_t(a)], -1);
    return in.leftDown;
}

// With no tool running, a press on a handle of the selection's gizmo
// starts its drag tool. True when it did.
bool pressGizmo(const ViewAreaInput& in, FrameInput& fi, int hovered) {
    int handle = hitGizmo(viewRecords()[size_t(hovered)], in.mouse);
    if (handle == 0) return false;
    std::unique_ptr<Tool> drag = gizmoToolAt(handle, hovered);
    if (!drag) return false;
    viewSelection().activeView = hovered;
    fi.clickTaken = true;
    gGestures.leftDrag = {};
    gGizmoPress = {true, in.mouse, drag.get()};
    setActiveTool(std::move(drag));
    return true;
}

// With no tool running, a press on a point grip of the selection starts
// point editing with that point held; the release of a drag gives its new
// position. True when a grip was pressed.
bool pressGrip(const ViewAreaInput& in, FrameInput& fi, int hovered) {
    int32_t id = 0;
    int index = 0;
    if (!hitPointGrip(viewRecords()[size_t(hovered)], in.mouse, id, index)) return false;
    std::unique_ptr<Tool> edit = newPointEditTool(id, index);
    if (!edit) return false;
    setActiveTool(std::move(edit));
    viewSelection().activeView = hovered;
    fi.clickTaken = true;
    gGestures.leftDrag = {};
    gGestures.pointDrag = {true, in.mouse};
    return true;
}

// A left press in the view under the mouse (`tool`: the tool running
// before it). In this order: the selection's gizmo, a point grip, a double
// click on a viewport window of the sheet (entered unless a template is
// designed), then a selection press, a tool's pick or box, or a point for
// the tool. True when the frame's view-area handling ends here.
bool leftPress(const ViewAreaInput& in, FrameInput& fi, Tool* tool, int hovered) {
    ViewSelection& sel = viewSelection();
    ViewGestures& g = gGestures;
    if (!tool) {
        if (pressGizmo(in, fi, hovered)) return false;
        if (pressGrip(in, fi, hovered)) return true;
        const ViewInputHooks& hooks = viewInputHooks();
        if (sheetsActive() && !templateDesignState().active && hovered == kSheetView && in.doubleClick &&
            hooks.enterViewport) {
            if (int32_t id = viewportWindowAt(in.mouse); id > 0) {
                fi.clickTaken = true;
                g.leftDrag = {};
                hooks.enterViewport(id);
                return true;
            }
        }
    }
    sel.activeView = hovered;
    sel.viewsUserPlaced = true;
    fi.clickTaken = true;
    if (!tool) {
        g.leftDrag = {true, false, hovered, in.mouse, pickObject(viewRecords()[size_t(hovered)], in.mouse, PickKinds::Any), gCursor};
    } else if (tool->pickMode() != PickMode::Points) {
        g.leftDrag = {true, false, hovered, in.mouse, -1, gCursor};
    } else if (tool->wantsBoxDrag()) {
        g.boxDrag = {true, false, hovered, in.mouse, gCursor};
    } else if (gCursor.valid) {
        sendPointToTool(gCursor.point, gCursor.plane);
        commandText().clear();
        g.pointDrag = {true, in.mouse};
    }
    return false;
}

// A left drag that moves past the threshold: from an object pressed on
// (with a snapped point, the button still down), it selects that object
// when it was not selected and moves the selection with the move tool until
// the release (the drag ends there when no move tool starts); from nothing
// it draws a selection box.
void leftDragMoves(const ViewAreaInput& in) {
    LeftDrag& drag = gGestures.leftDrag;
    if (!drag.active || drag.moved || !(distance(in.mouse, drag.press) > dragThreshold())) return;
    if (drag.pressPick < 0 || !drag.pressPoint.valid || !in.leftDown) {
        drag.moved = true;
        return;
    }
    const Document& doc = activeDocument();
    int32_t id = drag.pressPick;
    if (std::find(doc.selection.begin(), doc.selection.end(), id) == doc.selection.end()) applySelection({id});
    std::unique_ptr<Tool> move = newDragMoveTool(drag.pressPoint.point);
    drag = {};
    gMoveDrag = move != nullptr;
    if (move) setActiveTool(std::move(move));
}

// The ends of the drags that give the tool points, at the release of the
// left button (or when it is found up): a tool's box, a second point where
// the button comes up, the release of a press on the gizmo (a drag gives
// its tool the point; a click in place leaves it waiting for a typed
// value), and the end of moving an object by dragging.
void leftReleases(const ViewAreaInput& in, int hovered) {
    ViewGestures& g = gGestures;
    const float t = dragThreshold();
    // The box is shown once it moved past the threshold.
    if (g.boxDrag.active && !g.boxDrag.moved && distance(in.mouse, g.boxDrag.press) > t) g.boxDrag.moved = true;
    if (!(in.leftReleased || !in.leftDown)) return;
    Tool* tool = activeTool();
    if (g.boxDrag.active) {
        BoxDrag box = g.boxDrag;
        g.boxDrag = {};
        if (tool && tool->pickMode() == PickMode::Points && tool->wantsBoxDrag()) {
            if (!box.moved) {
                if (box.pressPoint.valid) {
                    sendPointToTool(box.pressPoint.point, box.pressPoint.plane);
                    commandText().clear();
                }
            } else {
                int mode = clickMode();
                tool->onBox(viewRecords()[size_t(box.pressView)], rectBetween(box.press, in.mouse),
                            box.press.x > in.mouse.x, mode == 0 ? 1 : mode);
            }
        }
    }
    if (g.pointDrag.active) {
        gfx::Vec2 press = g.pointDrag.press;
        g.pointDrag = {};
        tool = activeTool();
        if (tool && tool->pickMode() == PickMode::Points && tool->acceptsDragPoints() && gCursor.valid && hovered >= 0 &&
            distance(in.mouse, press) > float(uiPx(6)))
            sendPointToTool(gCursor.point, gCursor.plane);
    }
    if (gGizmoPress.active) {
        GizmoPress press = gGizmoPress;
        gGizmoPress = {};
        tool = activeTool();
        if (tool && tool == press.tool && tool->takesDragRelease() && distance(in.mouse, press.press) > t)
            sendPointToTool(gCursor.point, gCursor.plane);
    }
    if (gMoveDrag) {
        gMoveDrag = false;
        tool = activeTool();
        if (tool && tool->takesDragRelease() && gCursor.valid && hovered >= 0)
            sendPointToTool(gCursor.point, gCursor.plane);
        cancelTool();
    }
}

// The release of a left drag that selects: a click picks the object under
// the press (of the kinds the running tool selects), a box takes those
// inside it, or touching it when drawn leftwards. The button found up
// without a release forgets the drag.
void selectOnRelease(const ViewAreaInput& in) {
    LeftDrag& g = gGestures.leftDrag;
    if (!g.active) return;
    if (!in.leftReleased) {
        if (!in.leftDown) g = {};
        return;
    }
    LeftDrag drag = g;
    g = {};
    Tool* tool = activeTool();
    PickKinds kinds = tool ? tool->selectKinds() : PickKinds::Any;
    const View& v = viewRecords()[size_t(std::clamp(drag.pressView, 0, kViewRecordCount - 1))];
    std::vector<int32_t> result;
    if (!drag.moved) {
        int32_t id = pickObject(v, drag.press, kinds);
        if (id >= 0) result.push_back(id);
    } else {
        windowSelect(v, rectBetween(drag.press, in.mouse), in.mouse.x < drag.press.x, kinds, result);
    }
    applySelection(result);
}

}  // namespace

SnappedCursor& snappedCursor() { return gCursor; }
ViewGestures& viewGestures() { return gGestures; }

ViewInputHooks& viewInputHooks() {
    static ViewInputHooks hooks;
    return hooks;
}

float dragThreshold() { return float(uiPx(4)); }

int32_t viewportWindowAt(gfx::Vec2 point) {
    const View& sheet = viewRecords()[kSheetView];
    if (!(sheet.scale > 0)) return 0;
    double x = sheet.target.x + (point.x - (sheet.pane.x + sheet.pane.width / 2)) / sheet.scale;
    double y = sheet.target.y - (point.y - (sheet.pane.y + sheet.pane.height / 2)) / sheet.scale;
    const Document& doc = activeDocument();
    int32_t found = 0;
    for (const auto& obj : doc.objects) {
        if (!obj || obj->annot != AnnotViewport || !isShown(doc, *obj)) continue;
        Box3 box = viewportFrameBox(*obj);
        if (boxIsEmpty(box)) continue;
        if (x >= box.min.x && x <= box.max.x && y >= box.min.y && y <= box.max.y) found = obj->id;
    }
    return found;
}

void handleViewArea(const ViewAreaInput& in) {
    installTypedInput();
    FrameInput& fi = frameInput();
    if (labelDoubleClick(in, fi)) return;
    if (handleSplitters(in, fi)) return;

    const Box3 bounds = activeDocument().bounds(false);
    int hovered = -1;
    if (in.layer == 0) hovered = workingInViewport() ? hoverWhileWorking(in, fi, bounds) : paneUnderMouse(in.mouse);
    viewSelection().hoveredView = hovered;
    bool overLabel = false;
    if (hovered >= 0 && paneControls(in, fi, hovered, bounds, overLabel)) return;
    cameraDrags(in, bounds);

    const bool overView = hovered >= 0 && !overLabel;
    snapCursor(in, hovered, overView);
    Tool* tool = activeTool();
    if (tool && tool->capturesMouse() && toolTakesMouse(in, fi, *tool, hovered, overView)) {
        dropFinishedTool();
        return;
    }
    if (in.leftPressed && !fi.clickTaken && overView && leftPress(in, fi, tool, hovered)) return;
    leftDragMoves(in);
    leftReleases(in, hovered);
    selectOnRelease(in);
    dropFinishedTool();
}

void drawViewArea() {
    const FrameInput& fi = frameInput();
    ViewAreaInput in;
    in.mouse = {fi.mouseX, fi.mouseY};
    in.delta = gfx::mouseDelta();
    in.wheel = gfx::mouseWheel();
    const ButtonCounts& presses = buttonPresses();
    const ButtonCounts& releases = buttonReleases();
    in.leftPressed = presses[0] > 0;
    in.rightPressed = presses[1] > 0;
    in.middlePressed = presses[2] > 0;
    in.leftReleased = releases[0] > 0;
    in.rightReleased = releases[1] > 0;
    in.middleReleased = releases[2] > 0;
    in.leftDown = gfx::isMouseButtonDown(gfx::kMouseLeft);
    in.rightDown = gfx::isMouseButtonDown(gfx::kMouseRight);
    in.middleDown = gfx::isMouseButtonDown(gfx::kMouseMiddle);
    in.doubleClick = fi.doubleClick;
    in.shift = gfx::isKeyDown(gfx::kKeyLeftShift) || gfx::isKeyDown(gfx::kKeyRightShift);
    in.layer = fi.reactLayer;
    handleViewArea(in);
}

bool selectionBoxRect(gfx::Rect& box, bool& crossing) {
    const ViewGestures& g = gGestures;
    gfx::Vec2 press;
    if (g.leftDrag.active && g.leftDrag.moved)
        press = g.leftDrag.press;
    else if (g.boxDrag.active && g.boxDrag.moved)
        press = g.boxDrag.press;
    else
        return false;
    const FrameInput& fi = frameInput();
    gfx::Vec2 mouse{fi.mouseX, fi.mouseY};
    box = rectBetween(press, mouse);
    crossing = press.x > mouse.x;
    return true;
}

std::vector<gfx::Vec2> dashedSide(gfx::Vec2 a, gfx::Vec2 b, float dash) {
    std::vector<gfx::Vec2> out;
    float length = distance(a, b);
    if (!(dash > 0) || !(length > 0)) return out;
    gfx::Vec2 dir{(b.x - a.x) / length, (b.y - a.y) / length};
    for (float s = 0; s < length; s += 2 * dash) {
        float e = std::min(s + dash, length);
        out.push_back({a.x + dir.x * s, a.y + dir.y * s});
        out.push_back({a.x + dir.x * e, a.y + dir.y * e});
    }
    return out;
}

void drawSelectionBox() {
    gfx::Rect box;
    bool crossing = false;
    if (!selectionBoxRect(box, crossing)) return;
    gfx::Color accent = theme().accent;
    gfx::Color fill = accent;
    fill.a = 22;
    gfx::fillRect(box, fill);
    float width = std::max(uiScale(), 1.0f);
    if (!crossing) {
        gfx::strokeRect(box, width, accent);
        return;
    }
    // Each side is dashed from its top-left end.
    gfx::Vec2 tl{box.x, box.y}, tr{box.x + box.width, box.y}, bl{box.x, box.y + box.height},
        br{box.x + box.width, box.y + box.height};
    float dash = float(uiPx(6));
    for (auto [a, b] : {std::pair{tl, tr}, std::pair{bl, br}, std::pair{tl, bl}, std::pair{tr, br}}) {
        std::vector<gfx::Vec2> d = dashedSide(a, b, dash);
        for (size_t i = 0; i + 1 < d.size(); i += 2) gfx::drawThickLine(d[i], d[i + 1], width, accent);
    }
}

void previewCursor(Vec3& point, Plane& plane) {
    if (gCursor.valid) {
        point = gCursor.point;
        plane = gCursor.plane;
    } else {
        plane = Plane{};
        point = plane.origin;
    }
}

void resetViewInput() {
    gCursor = {};
    gGestures = {};
    gMoveDrag = false;
    gGizmoPress = {};
}
