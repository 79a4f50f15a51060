#pragma once

// The manipulator drawn at the centre of the selection while no tool runs:
// three arrows that move along X, Y and Z, three rings that turn about
// them and a square that scales from the centre. Its geometry lives in
// screen pixels of one view and is computed afresh for every view in every
// frame, at a fixed size in pixels whatever the zoom; nothing is kept
// between frames. The frame loop draws it after each view's content and
// the view input asks which handle lies under a press (gizmo_tool.h makes
// the drag tool of a handle). Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/types.h"
#include "model/object.h"
#include "model/vecmath.h"

struct Document;
struct View;

// Handles: 0 none, 1 to 3 move along X, Y, Z, 4 to 6 rotate about X, Y, Z,
// 7 scale from the centre.
inline constexpr int kGizmoScale = 7;

// The name a handle shows in its hint and gives its drag tool ("Mover en X",
// "Girar alrededor de Z", "Escalar"); empty for 0 and unknown numbers.
const char* gizmoHandleName(int handle);

// The selected objects the gizmo works on: those of the selection that are
// pickable (visible, category shown, layer unlocked), in selection order,
// and the union of their boxes (empty boxes add nothing). False when none
// is gathered or the union is empty.
struct GizmoSelection {
    std::vector<std::shared_ptr<const Object>> objects;
    Box3 box;
};
bool gizmoSelection(const Document& doc, GizmoSelection& out);

// The gizmo of one view in one frame.
struct GizmoGeometry {
    bool valid = false;
    Vec3 centre{0, 0, 0};  // the centre of the selection's box; z 0 in the sheet view
    gfx::Vec2 screenCentre{0, 0};
    double pixelsPerUnit = 1;  // pixels of one model unit along the view's right axis at the centre
    std::array<bool, 3> arrowShown{};
    std::array<gfx::Vec2, 3> arrowTip{};
    std::array<bool, 3> ringShown{};
    std::array<std::vector<gfx::Vec2>, 3> ringPoints;  // 49 points each, the last equal to the first
    double ringRadius = 0;  // model units
};

// The gizmo of the document's selection in the view (set up this frame).
// Not valid when nothing is gathered, or the centre does not project into
// the view's pane. An axis seen end-on loses its arrow, a ring seen
// edge-on is left out; the sheet view has only the X and Y arrows, the Z
// ring and the square.
GizmoGeometry gizmoGeometry(const Document& doc, const View& view);

// The handle under the cursor: the square first (7 px about the centre),
// then the arrows (within 6 px, past their first 12 px), then the nearest
// ring within 5 px; 0 for none or a geometry that is not valid.
int gizmoHandleAt(const GizmoGeometry& geometry, gfx::Vec2 cursor);

// Whether the gizmo is shown at all: the "manipulador" switch is on, no
// tool runs and the active document's selection is not empty.
bool gizmoActive();

// The handle under the cursor in that view, 0 when the gizmo is not active.
int hitGizmo(const View& view, gfx::Vec2 cursor);

// Draws the gizmo of the active document in that view, the handle under
// the mouse highlighted, and makes its name this frame's tooltip.
void selectionGizmo(const View& view);
