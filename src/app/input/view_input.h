#pragma once

// The mouse over the views, once per frame before anything is drawn: the
// splitters between the model panes, the pane labels, wheel zoom, orbit and
// pan by the right and middle buttons (a right click that did not move is
// the command line's Enter), the snapped cursor point, left presses that
// select objects, give points or boxes to the active tool, and the
// selection box that the frame loop draws from the gesture state kept here.
// Main thread only.
//
// Picking, window selection, the object snaps, the point grips and the
// drags of the gizmo, of an object and of a grip are plain calls into view/
// and tools/. The rooms above this one (the selection rules, the popup
// menu, the view menu, the work through viewport windows) are reached
// through ViewInputHooks, and each hook left empty falls back to the plain
// behaviour written next to it.

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/types.h"
#include "model/vecmath.h"
#include "workspace/pick_kinds.h"

struct View;

// The snapped cursor: the point under the mouse in the view under the
// mouse, its work plane, whether it is valid, and the snap kind letter (0
// for none). Read by the tool preview, the typed input and the tools.
struct SnappedCursor {
    Vec3 point{0, 0, 0};
    Plane plane;
    bool valid = false;
    char kind = 0;
};
SnappedCursor& snappedCursor();

// Gesture states, all inactive at start. Positions in window pixels.
struct RightDrag {
    bool active = false, moved = false;
    int view = -1;
    gfx::Vec2 press{0, 0};
};
struct MiddleDrag {
    bool active = false;
    int view = -1;
    int button = 2;  // the right button pans the sheet around a viewport window
};
struct LeftDrag {
    bool active = false, moved = false;
    int pressView = -1;
    gfx::Vec2 press{0, 0};
    int32_t pressPick = -1;
    SnappedCursor pressPoint;
};
struct BoxDrag {
    bool active = false, moved = false;
    int pressView = -1;
    gfx::Vec2 press{0, 0};
    SnappedCursor pressPoint;
};
struct PointDrag {
    bool active = false;
    gfx::Vec2 press{0, 0};
};
struct ViewGestures {
    RightDrag rightDrag;
    MiddleDrag middleDrag;
    LeftDrag leftDrag;
    BoxDrag boxDrag;
    PointDrag pointDrag;
};
ViewGestures& viewGestures();

// What one frame of view-area input reads: gathered from the frame input,
// the button counts and the graphics layer by drawViewArea, built by hand
// in tests.
struct ViewAreaInput {
    gfx::Vec2 mouse{0, 0};
    gfx::Vec2 delta{0, 0};  // mouse movement since the last frame
    float wheel = 0;
    bool leftPressed = false, leftReleased = false, leftDown = false;
    bool rightPressed = false, rightReleased = false, rightDown = false;
    bool middlePressed = false, middleReleased = false, middleDown = false;
    bool doubleClick = false;
    bool shift = false;
    int layer = 0;  // the input layer of the frame: 0 when nothing covers the views
};

// The services of the shell's higher rooms that the view area uses.
struct ViewInputHooks {
    // Applies a click or box result to the selection: widened to whole
    // groups, in the click mode of the keyboard. Empty: the result replaces
    // the selection (nothing empties it) and the running tool hears of it.
    std::function<void(const std::vector<int32_t>& ids)> applySelection;
    // The selection mode of the modifiers held (0 replace, 1 add, 2 remove,
    // 3 toggle), given to a tool's box. Empty: 0.
    std::function<int()> selectionClickMode;
    // Whether a popup menu is open; closing it. Empty: none ever is.
    std::function<bool()> popupOpen;
    std::function<void()> closePopup;
    // Opens the view menu of a view record as a popup at a window point.
    // Empty: nothing opens.
    std::function<void(int view, gfx::Vec2 at)> openViewMenu;
    // Leaves the viewport window worked through (back to its sheet).
    // Empty: a double click outside it does nothing more.
    std::function<void()> leaveViewport;
    // Starts working through the viewport window with that id. Empty: a
    // double click on a window does not enter it.
    std::function<void(int32_t id)> enterViewport;
    // Whether the viewport window worked through is locked: drags aimed at
    // the work view move the sheet instead. Empty: never.
    std::function<bool()> workViewportLocked;
};
ViewInputHooks& viewInputHooks();

// A size in pixels at the UI scale, as the view area measures it.
float dragThreshold();

// The id of the viewport-window object of the current sheet under a window
// point (through the sheet view, record 4), or 0. The last shown one in
// drawing order that contains the point wins.
int32_t viewportWindowAt(gfx::Vec2 point);

// One frame of view-area input (see the file comment). Writes clickTaken,
// the cursor request, the cameras, the splitters (saving the preferences
// when a splitter drag ends), the gesture states, the selection and the
// active tool.
void handleViewArea(const ViewAreaInput& in);
// The same with this frame's real input.
void drawViewArea();

// The selection box of a left drag or a tool's box drag that has moved:
// false when none is shown. `crossing`: drawn leftwards (dashed).
bool selectionBoxRect(gfx::Rect& box, bool& crossing);
// Draws the selection box, when there is one, with the current mouse.
void drawSelectionBox();

// The dashes of one side of a crossing box from a to b: dash and gap of
// `dash` pixels from a, the last dash cut at b. Pairs of end points.
std::vector<gfx::Vec2> dashedSide(gfx::Vec2 a, gfx::Vec2 b, float dash);

// The snapped cursor point and plane for the tool preview: the cursor point
// while it is valid, else the origin of the world XY plane.
void previewCursor(Vec3& point, Plane& plane);

// Forgets every gesture and the cursor (tests).
void resetViewInput();
