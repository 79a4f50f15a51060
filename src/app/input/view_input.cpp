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
#include "ui/theme.h"
#include "ui/widgets.h"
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

// Without the viewport's object snaps: the mouse ray meets the view's work
// plane; a ray parallel to it, or meeting it behind the eye, gives no point.
SnappedCursor planeUnderMouse(const View& view, gfx::Vec2 mouse) {
    SnappedCursor c;
    c.plane = viewPlane(view);
    Vec3 origin, dir;
    screenRay(view, mouse, origin, dir);
    double denom = vecDot(dir, c.plane.normal);
    if (std::fabs(denom) < 1e-12) return c;
    double t = vecDot(c.plane.origin - origin, c.plane.normal) / denom;
    if (isPerspective(view) && t < 0) return c;
    c.point = origin + dir * t;
    c.valid = isSanePoint(c.point);
    return c;
}

bool workingInViewport() {
    const ViewInputHooks& h = viewInputHooks();
    return h.workingInViewport && h.workingInViewport();
}

bool popupIsOpen() {
    const ViewInputHooks& h = viewInputHooks();
    return h.popupOpen && h.popupOpen();
}

void closePopup() {
    if (viewInputHooks().closePopup) viewInputHooks().closePopup();
}

void saveSplitters() {
    if (viewInputHooks().saveConfig)
        viewInputHooks().saveConfig();
    else
        saveConfig();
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

int32_t pickAt(const View& view, gfx::Vec2 at, PickKinds kinds) {
    return viewInputHooks().pickObject ? viewInputHooks().pickObject(view, at, kinds) : -1;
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
            saveSplitters();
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
        saveSplitters();
    }
    return true;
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
    ViewSelection& sel = viewSelection();
    std::array<View, kViewRecordCount>& views = viewRecords();
    ViewGestures& g = gGestures;
    const ViewInputHooks& hooks = viewInputHooks();
    const float t = dragThreshold();

    // 1. The second click of a double click on a pane label, whose first
    // click opened the label menu: maximise or restore that pane.
    if (popupIsOpen() && sel.labelMenuView >= 0 && sel.labelMenuView < kViewRecordCount && in.leftPressed &&
        in.doubleClick) {
        const View& v = views[size_t(sel.labelMenuView)];
        if (v.pane.width > 4 && contains(viewLabelRect(v), in.mouse)) {
            sel.activeView = sel.labelMenuView;
            toggleMaximised(sel, sel.labelMenuView);
            closePopup();
            fi.clickTaken = true;
            return;
        }
    }

    // 2. Splitters between the model panes.
    if (handleSplitters(in, fi)) return;

    // 3. The view under the mouse.
    const bool working = workingInViewport();
    const Box3 bounds = activeDocument().bounds(false);
    int hovered = -1;
    if (in.layer == 0) {
        if (working) {
            View& sheet = views[kSheetView];
            if (sheet.pane.width > 4 && contains(sheet.pane, in.mouse)) {
                if (in.wheel != 0) {
                    setupView(sheet, bounds);
                    zoomAt(sheet, in.mouse, std::pow(kWheelZoomBase, double(in.wheel)));
                    sel.viewsUserPlaced = true;
                }
                const View& model = views[kViewportWorkView];
                if (model.pane.width > 4 && contains(model.pane, in.mouse)) {
                    hovered = kViewportWorkView;
                } else {
                    if (in.leftPressed && in.doubleClick && !fi.clickTaken && !activeTool()) {
                        fi.clickTaken = true;
                        if (hooks.leaveViewport) hooks.leaveViewport();
                    }
                    if (in.middlePressed)
                        g.middleDrag = {true, kSheetView, 2};
                    else if (in.rightPressed)
                        g.middleDrag = {true, kSheetView, 1};
                }
            }
        } else {
            for (int i = 0; i <= 4; ++i) {
                const View& v = views[size_t(i)];
                if (v.pane.width > 4 && contains(v.pane, in.mouse)) hovered = i;
            }
        }
    }
    sel.hoveredView = hovered;

    // 4. Work-plane reset, label, wheel and the start of right and middle drags.
    bool overLabel = false;
    if (hovered >= 0) {
        View& v = views[size_t(hovered)];
        setupView(v, bounds);
        if (hooks.resetPlaneButtonRect && in.leftPressed && !fi.clickTaken && v.kind == ViewPerspective &&
            v.hasCustomPlane && contains(hooks.resetPlaneButtonRect(v), in.mouse)) {
            v.hasCustomPlane = false;
            fi.clickTaken = true;
            setStatus("Plano de trabajo original (el universal).");
            return;
        }
        gfx::Rect label = viewLabelRect(v);
        overLabel = contains(label, in.mouse);
        if (overLabel && in.leftPressed && !fi.clickTaken) {
            sel.activeView = hovered;
            fi.clickTaken = true;
            if (!in.doubleClick || hovered == kSheetView) {
                if (hooks.openViewMenu) {
                    hooks.openViewMenu(hovered, {label.x, label.y + label.height + float(uiPx(2))});
                    sel.labelMenuView = hovered;
                }
            } else {
                closePopup();
                toggleMaximised(sel, hovered);
            }
        }
        if (!working && in.wheel != 0) {
            zoomAt(v, in.mouse, std::pow(kWheelZoomBase, double(in.wheel)));
            sel.viewsUserPlaced = true;
        }
        if (in.rightPressed) g.rightDrag = {true, false, hovered, in.mouse};
        if (in.middlePressed) g.middleDrag = {true, hovered, 2};
    }

    // The view a drag moves: the sheet instead of a locked viewport window.
    auto gestureView = [&](int view) -> View& {
        // The sheet view moves instead of record 5 while the viewport window
        // worked through is locked.
        if (view == kViewportWorkView && hooks.workViewportLocked && hooks.workViewportLocked())
            return views[kSheetView];
        return views[size_t(std::clamp(view, 0, kViewRecordCount - 1))];
    };

    // 5. Right drag: orbit or pan once it moved past the threshold; a right
    // click that did not move is the command line's Enter.
    if (g.rightDrag.active) {
        if (!g.rightDrag.moved && distance(in.mouse, g.rightDrag.press) > t) g.rightDrag.moved = true;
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

    // 6. Middle drag: pan at once.
    if (g.middleDrag.active) {
        if (in.delta.x != 0 || in.delta.y != 0) {
            View& v = gestureView(g.middleDrag.view);
            setupView(v, bounds);
            sel.viewsUserPlaced = true;
            panBy(v, in.delta);
        }
        bool right = g.middleDrag.button == 1;
        if ((right ? in.rightReleased : in.middleReleased) || !(right ? in.rightDown : in.middleDown)) g.middleDrag = {};
    }

    // 8. The snapped cursor point.
    const bool overView = hovered >= 0 && !overLabel;
    if (overView) {
        View& v = views[size_t(hovered)];
        gCursor = hooks.findSnap ? hooks.findSnap(v, hovered, in.mouse) : planeUnderMouse(v, in.mouse);
    } else {
        gCursor.kind = 0;
    }

    // 9. A tool that takes the mouse itself sees every frame: over no view
    // (a widget, a pane's label, outside the window) with the active view
    // and index -1, so that a button released there ends its drag on that
    // frame. While the button is held off the views, nothing else takes it.
    Tool* tool = activeTool();
    if (tool && tool->capturesMouse()) {
        bool captured = false;
        if (overView) {
            if (in.leftPressed && !fi.clickTaken) sel.activeView = hovered;
            if (hovered != kSheetView) tool->onMouse(views[size_t(hovered)], hovered);
            captured = true;
        } else {
            int a = sel.activeView >= 0 && sel.activeView < kViewRecordCount ? sel.activeView : kPerspectiveView;
            if (a != kSheetView) tool->onMouse(views[size_t(a)], -1);
            captured = in.leftDown;
        }
        if (captured) {
            dropFinishedTool();
            return;
        }
    }

    // 10. A left press in a view.
    bool pressOnGizmo = false;
    if (in.leftPressed && !fi.clickTaken && overView && !tool) {
        // The gizmo of the selection comes before anything else a press
        // could start.
        if (int handle = hitGizmo(views[size_t(hovered)], in.mouse); handle != 0) {
            if (std::unique_ptr<Tool> drag = gizmoToolAt(handle, hovered)) {
                sel.activeView = hovered;
                fi.clickTaken = true;
                g.leftDrag = {};
                gGizmoPress = {true, in.mouse, drag.get()};
                setActiveTool(std::move(drag));
                pressOnGizmo = true;
            }
        }
    }
    if (in.leftPressed && !fi.clickTaken && overView && !pressOnGizmo) {
        if (!tool) {
            // A grip of the selection: the point is held, and the release
            // of a drag gives its new position.
            if (hooks.pressPointGrip && hooks.pressPointGrip(views[size_t(hovered)], in.mouse)) {
                sel.activeView = hovered;
                fi.clickTaken = true;
                g.leftDrag = {};
                g.pointDrag = {true, in.mouse};
                return;
            }
            // A window is not entered while a template is designed.
            if (sheetsActive() && !templateDesignState().active && hovered == kSheetView && in.doubleClick && hooks.enterViewport) {
                if (int32_t id = viewportWindowAt(in.mouse); id > 0) {
                    fi.clickTaken = true;
                    g.leftDrag = {};
                    hooks.enterViewport(id);
                    return;
                }
            }
        }
        sel.activeView = hovered;
        sel.viewsUserPlaced = true;
        fi.clickTaken = true;
        if (!tool) {
            g.leftDrag = {true, false, hovered, in.mouse, pickAt(views[size_t(hovered)], in.mouse, PickKinds::Any), gCursor};
        } else if (tool->pickMode() != PickMode::Points) {
            g.leftDrag = {true, false, hovered, in.mouse, -1, gCursor};
        } else if (tool->wantsBoxDrag()) {
            g.boxDrag = {true, false, hovered, in.mouse, gCursor};
        } else if (gCursor.valid) {
            sendPointToTool(gCursor.point, gCursor.plane);
            commandText().clear();
            g.pointDrag = {true, in.mouse};
        }
    }

    // 11. A left drag starts moving: an object pressed on is dragged, a
    // press on nothing draws a selection box.
    if (g.leftDrag.active && !g.leftDrag.moved && distance(in.mouse, g.leftDrag.press) > t) {
        if (g.leftDrag.pressPick >= 0 && g.leftDrag.pressPoint.valid && in.leftDown && hooks.startDragMove) {
            const Document& doc = activeDocument();
            int32_t id = g.leftDrag.pressPick;
            if (std::find(doc.selection.begin(), doc.selection.end(), id) == doc.selection.end())
                applySelection({id});
            bool started = hooks.startDragMove(g.leftDrag.pressPoint.point, g.leftDrag.pressPoint.plane);
            g.leftDrag = {};
            gMoveDrag = started;
        } else {
            g.leftDrag.moved = true;
        }
    }

    tool = activeTool();
    const bool leftEnds = in.leftReleased || !in.leftDown;

    // 12. The box of a tool that takes boxes.
    if (g.boxDrag.active) {
        if (!g.boxDrag.moved && distance(in.mouse, g.boxDrag.press) > t) g.boxDrag.moved = true;
        if (leftEnds) {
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
                    tool->onBox(views[size_t(box.pressView)], rectBetween(box.press, in.mouse), box.press.x > in.mouse.x,
                                mode == 0 ? 1 : mode);
                }
            }
        }
    }

    // 13. A point drag: a second point where the button comes up.
    if (g.pointDrag.active && leftEnds) {
        gfx::Vec2 press = g.pointDrag.press;
        g.pointDrag = {};
        tool = activeTool();
        if (tool && tool->pickMode() == PickMode::Points && tool->acceptsDragPoints() && gCursor.valid && hovered >= 0 &&
            distance(in.mouse, press) > float(uiPx(6)))
            sendPointToTool(gCursor.point, gCursor.plane);
    }

    // 14. The release of a press on the gizmo: a drag gives its tool the
    // point; a click in place leaves it waiting for a typed value.
    if (gGizmoPress.active && leftEnds) {
        GizmoPress press = gGizmoPress;
        gGizmoPress = {};
        tool = activeTool();
        if (tool && tool == press.tool && tool->takesDragRelease() && distance(in.mouse, press.press) > t)
            sendPointToTool(gCursor.point, gCursor.plane);
    }

    // 15. Moving an object by dragging ends at the release.
    if (gMoveDrag && leftEnds) {
        gMoveDrag = false;
        tool = activeTool();
        if (tool && tool->takesDragRelease() && gCursor.valid && hovered >= 0)
            sendPointToTool(gCursor.point, gCursor.plane);
        cancelTool();
    }

    // 16. Selection by a click or a box.
    if (g.leftDrag.active) {
        if (in.leftReleased) {
            LeftDrag drag = g.leftDrag;
            g.leftDrag = {};
            tool = activeTool();
            PickKinds kinds = tool ? tool->selectKinds() : PickKinds::Any;
            const View& v = views[size_t(std::clamp(drag.pressView, 0, kViewRecordCount - 1))];
            std::vector<int32_t> result;
            if (!drag.moved) {
                int32_t id = pickAt(v, drag.press, kinds);
                if (id >= 0) result.push_back(id);
            } else if (hooks.windowSelect) {
                result = hooks.windowSelect(v, rectBetween(drag.press, in.mouse), in.mouse.x < drag.press.x, kinds);
            }
            applySelection(result);
        } else if (!in.leftDown) {
            g.leftDrag = {};
        }
    }

    // 17. A tool that finished is dropped.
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
