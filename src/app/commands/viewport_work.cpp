/*
 * Shows the model inside a sheet window by driving two views at once: the sheet view fills the
 * area and the work view lies over the window's frame. Entering switches to the model space,
 * records the window's id and asks for a layout, which copies the window's camera into the work
 * view and keeps a snapshot of it. After the input, the work view is compared with that snapshot
 * and a changed framing goes back into the window. The window's data therefore decides the framing
 * at the start of each layout, so the write-back has to run before the next one.
 */
#include "app/commands/viewport_work.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/commands/space_switch.h"
#include "gfx/render.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_titles.h"
#include "sheets/window_axis_lines.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/draw_view.h"
#include "view/scene_frame.h"
#include "view/view_camera.h"
#include "view/view_frame.h"
#include "view/window_layout_text.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"
#include "workspace/tool_preview.h"

namespace {

// What the work keeps between frames.
struct WorkState {
    // Set on entry and consumed by the first layout, so the sheet is shifted for its new pane once
    // only.
    bool justEntered = false;
    VpData snapshot;  // the window's data as the work view was last set up from it
    // False from entry until the first layout; until then the work view may still hold the framing
    // of an earlier window, which must not be written into this one.
    bool snapshotValid = false;
    gfx::Rect sheetPaneAtEntry{};
};

WorkState& work() {
    static WorkState state;
    return state;
}

// Applied to the stored pitch: a work view tilted to 1.6 is written as 1.55, and the next layout
// brings the view back to that value.
constexpr double kPitchLimit = 1.55;
constexpr int32_t kAxonometricKind = 7, kPerspectiveKind = 8;

// The sheets document, whichever space is shown.
const Document& sheetsDocument() { return sheetsActive() ? activeSpace().document : storedSpace().document; }

// The window worked through, or null.
std::shared_ptr<const Object> workedWindow() {
    // Id 0 stands for no window, so it is not looked up. An id that now belongs to another sort of
    // object counts as a vanished window.
    if (workingWindowId() == 0) return nullptr;
    std::shared_ptr<const Object> o = sheetsDocument().find(workingWindowId());
    return o && o->annot == AnnotViewport ? o : nullptr;
}

// The window must be a viewport window: its viewport data is read without a test.
std::string windowDisplayName(const Object& window) {
    return window.extras->vp->name.empty() ? viewKindName(window.extras->vp->kind) : window.extras->vp->name;
}

// The sheet keeps its place on the screen when its pane moves: its target
// moves with the pane's centre.
void keepSheetInPlace(gfx::Rect before, gfx::Rect after) {
    View& sheet = viewRecords()[kSheetView];
    // A pane that was never laid out has no useful centre. The negated comparison also turns away
    // a scale that is not a number, before the divisions below.
    if (before.width < 4 || after.width < 4 || !(sheet.scale > 0)) return;
    // For example, a pane going from x 0, width 800 to x 200, width 600 moves its centre from 400
    // to 500; at scale 2 the target moves by 50, and each sheet point keeps its pixel. The
    // vertical shift is subtracted because screen y grows downwards and sheet y upwards.
    const double dx = (after.x + after.width / 2.0) - (before.x + before.width / 2.0);
    const double dy = (after.y + after.height / 2.0) - (before.y + before.height / 2.0);
    sheet.target.x += dx / sheet.scale;
    sheet.target.y -= dy / sheet.scale;
}

// Exchanges two values for the life of the guard.
template <typename T>
struct Swapped {
    Swapped(T& a, T& b) : a_(a), b_(b) { std::swap(a_, b_); }
    // Swapping back in the destructor restores both values however the scope is left.
    ~Swapped() { std::swap(a_, b_); }
    // A copy would swap the values once more when destroyed, undoing the restoration.
    Swapped(const Swapped&) = delete;
    Swapped& operator=(const Swapped&) = delete;
    T& a_;
    T& b_;
};

// The window's frame on the screen, through the sheet view (its pane,
// target and scale).
gfx::Rect frameOnScreen(const View& sheet, const Object& window) {
    const Box3 box = viewportFrameBox(window);
    const double s = sheet.scale;
    const double cx = sheet.pane.x + sheet.pane.width / 2.0, cy = sheet.pane.y + sheet.pane.height / 2.0;
    // With target x 60, scale 2 and a pane centre at 400, a frame edge at x 10 falls on pixel 300.
    // The top edge comes from the box's maximum y, as the vertical axis is reversed.
    const double left = (box.min.x - sheet.target.x) * s + cx, right = (box.max.x - sheet.target.x) * s + cx;
    const double top = cy - (box.max.y - sheet.target.y) * s, bottom = cy - (box.min.y - sheet.target.y) * s;
    return {float(left), float(top), float(right - left), float(bottom - top)};
}

bool designingTemplate() { return templateDesignState().active; }

}  // namespace

void enterViewport(int32_t windowId) {
    if (!sheetsActive() || designingTemplate()) return;
    Document& sheets = activeDocument();
    std::shared_ptr<const Object> window = sheets.find(windowId);
    if (!window || window->annot != AnnotViewport) return;
    ViewCamera camera;
    // Tested before anything is changed, so a refusal leaves the selection and the space as they
    // were.
    if (!viewportCamera(window->extras->vp, camera)) {
        setStatus("Esta ventana no tiene una vista válida.");
        return;
    }
    const std::string name = windowDisplayName(*window);
    sheets.selection.clear();
    WorkState& st = work();
    st.justEntered = true;
    st.snapshotValid = false;
    // Must be noted before the switch of space, as the first layout compares it with the new area.
    st.sheetPaneAtEntry = viewRecords()[kSheetView].pane;
    // The sheet has been on the screen: coming back to it must not fit it
    // anew, or it would not return to its place.
    fitOnEntry(true) = false;
    switchSpace(false);
    // If the sheets are still shown the switch did not happen, and no window is marked as worked
    // through.
    if (sheetsActive()) return;
    workingWindowId() = windowId;
    viewRecords()[kViewportWorkView].displayMode = DisplayWire;
    ViewSelection& sel = viewSelection();
    sel.activeView = kViewportWorkView;
    sel.maximisedView = -1;
    // Runs after the id is set, so that the layout takes the path of the work view.
    layoutWindow();
    setStatus("Trabajando en el modelo desde la ventana «" + name +
              "». Doble clic fuera de ella (o Esc) para volver a la lámina.");
}

void returnToSheet() {
    // Read before the switch; the difference from the pane afterwards is what the sheet's target
    // has to make up for.
    const gfx::Rect before = viewRecords()[kSheetView].pane;
    switchSpace(true);
    keepSheetInPlace(before, viewRecords()[kSheetView].pane);
}

void leaveViewport() {
    if (workingWindowId() != 0) returnToSheet();
}

bool workingInViewport() { return workingWindowId() != 0; }

bool workViewportLocked() {
    std::shared_ptr<const Object> window = workedWindow();
    return window && window->extras->vp->locked;
}

bool setupViewportWorkView(gfx::Rect area) {
    if (workingWindowId() == 0) return false;
    std::shared_ptr<const Object> window = workedWindow();
    if (!window) {
        // The window is gone: back to the sheets, which lays the window out
        // anew for them; that layout stands.
        workingWindowId() = 0;
        // The id is already 0 here, so the layout made by this switch does not come back into this
        // branch.
        switchSpace(true);
        return true;
    }
    auto& views = viewRecords();
    View& sheet = views[kSheetView];
    sheet.pane = area;
    for (int i = 0; i < 4; ++i) views[size_t(i)].pane = {};

    WorkState& st = work();
    if (st.justEntered) {
        st.justEntered = false;
        // Comes before the window's frame is computed, since that depends on the sheet's target.
        // Repeated every frame, it would make the sheet drift.
        keepSheetInPlace(st.sheetPaneAtEntry, area);
    }

    View& w = views[kViewportWorkView];
    w.pane = frameOnScreen(sheet, *window);

    const VpData& vp = window->extras->vp;
    // Overwritten from the window at each layout, so a movement that was refused or clamped
    // disappears here.
    w.target = vp.target;
    w.yaw = vp.yaw;
    w.pitch = vp.pitch;
    if (vp.kind == kPerspectiveKind) {
        w.kind = ViewPerspective;
        w.distance = vp.distance;
    } else {
        w.kind = ViewBasis;
        ViewCamera camera;
        // When no camera can be derived, the axes keep their previous values.
        if (viewportCamera(vp, camera)) {
            w.right = camera.frame.xAxis;
            w.up = camera.frame.yAxis;
            w.forward = camera.frame.depthAxis;
        }
        w.axonometric = vp.kind == kAxonometricKind;
        // The drawing follows the sheet's zoom: a sheet scale of 4 and a paper scale of 0.02 give
        // 0.08.
        w.scale = sheet.scale * viewportPaperScale(*window, sheetsDocument().page.scale);
        w.planeOrigin = {0, 0, 0};
    }
    st.snapshot = vp;
    st.snapshotValid = true;
    return true;
}

void storeViewportFraming() {
    WorkState& st = work();
    if (workingWindowId() == 0 || !st.snapshotValid) return;
    std::shared_ptr<const Object> window = workedWindow();
    if (!window) return;
    const View& w = viewRecords()[kViewportWorkView];
    const VpData& snap = st.snapshot;
    const bool perspective = snap.kind == kPerspectiveKind;
    // Distance counts only for a perspective, the one kind whose distance the layout sets. The
    // work view's scale is left out because it is derived from the sheet.
    const bool changed = vecDistance(w.target, snap.target) > 1e-9 || std::fabs(w.yaw - snap.yaw) > 1e-12 ||
                         std::fabs(w.pitch - snap.pitch) > 1e-12 ||
                         (perspective && std::fabs(w.distance - snap.distance) > 1e-9);
    if (!changed) return;
    if (window->extras->vp->locked) {
        setStatus("La ventana está bloqueada: su encuadre no cambia (desbloquéala en sus propiedades).");
        return;
    }
    // The document hands out constant objects, so the change is made on a copy that then replaces
    // the original.
    Object copy = *window;
    VpData& vp = copy.extras.edit().vp.edit();
    vp.target = w.target;
    // The other kinds have a fixed direction: only their target is stored, and a changed yaw or
    // pitch is dropped.
    if (vp.kind == kAxonometricKind || perspective) {
        vp.yaw = w.yaw;
        vp.pitch = std::clamp(w.pitch, -kPitchLimit, kPitchLimit);
    }
    if (perspective) vp.distance = w.distance;
    SpaceState& sheets = sheetsActive() ? activeSpace() : storedSpace();
    // The centre lines on the window's drawing stay on the model as the
    // view is panned, as its dimensions do.
    carryWindowAxisLines(sheets.document, *window, copy);
    // Comes last because the axis lines need both the old and the new window, and the copy is
    // given away here.
    sheets.document.replace(copy.id, std::move(copy));
    sheets.modified = true;
}

void drawFrameViews() {
    if (!workingInViewport() || sheetsActive()) {
        drawPaneViews();
        return;
    }
    auto& views = viewRecords();
    const Box3 scene = sceneBounds();
    {
        // The sheet shows the sheets' own objects; the tool's preview and
        // the cursor belong to the model seen through the window.
        ToolPreview none;
        // Swapped rather than copied; the end of this block gives the preview and the cursor back
        // before the work view is drawn.
        Swapped<ToolPreview> preview(toolPreview(), none);
        std::function<void(CursorOverlay&)> noCursor;
        Swapped<std::function<void(CursorOverlay&)>> cursor(drawViewHooks().cursorOverlay, noCursor);
        View& sheet = views[kSheetView];
        if (sheet.pane.width >= 4) {
            // The model's bounds do not apply to the sheet, so it is set up with an empty box.
            setupView(sheet, Box3{});
            drawView(sheet, false);
        }
    }
    // Drawn after the sheet, so that the model covers the window's frame.
    View& w = views[kViewportWorkView];
    if (w.pane.width >= 4) {
        setupView(w, scene);
        drawView(w, true);
    }
    gfx::setCulling(false);
}

void drawViewportBar(gfx::Rect bar) {
    if (!workingInViewport() || bar.width < 4) return;
    const Theme& t = theme();
    gfx::fillRect(bar, t.accentTint);
    gfx::fillRect({bar.x, bar.y + bar.height - 1, bar.width, 1}, t.border);
    std::shared_ptr<const Object> window = workedWindow();
    // A window that has vanished leaves the name empty, and the bar and its button are still
    // drawn.
    std::string text = "Modelo a través de la ventana «" + (window ? windowDisplayName(*window) : std::string()) + "»";
    if (window && window->extras->vp->kind != kPerspectiveKind) text += "  ·  " + scaleRatioText(window->extras->vp->scale);
    if (window && window->extras->vp->locked) text += "  ·  bloqueada";
    const gfx::Font& bold = uiFontBold();
    uiText(text, bar.x + float(uiPx(10)), bar.y + (bar.height - float(bold.baseSize)) / 2, t.text, bold);
    const char* label = "Volver a la lámina";
    const float width = uiTextWidth(label, uiFont()) + float(uiPx(22));
    // Placed from the right edge: in a bar 1000 wide at x 0, with a margin of 8, a button 140 wide
    // starts at 852.
    const gfx::Rect button{bar.x + bar.width - float(uiPx(8)) - width, bar.y + float(uiPx(4)), width,
                           bar.height - float(uiPx(8))};
    if (uiButton(button, label, true) && workingInViewport()) returnToSheet();
}

std::string viewportWindowsLayoutText() {
    const View& sheet = viewRecords()[kSheetView];
    if (sheet.pane.width < 4) return {};
    std::string out;
    for (const auto& o : sheetsDocument().objects)
        if (o->annot == AnnotViewport && !boxIsEmpty(viewportFrameBox(*o)))
            out += layoutRectLine("ventana de lámina " + std::to_string(o->id), frameOnScreen(sheet, *o));
    return out;
}
