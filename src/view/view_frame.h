#pragma once

// The viewport's steps of the frame loop, gathered from the shell's state:
// the window layout of this frame, the cameras of the panes, and the roles
// the view records take at start-up. The frame loop calls them in its
// order; each is one line there. Main thread only; needs the window for
// its size (without one the size is 0 × 0 and nothing gets a pane).

#include <functional>

#include "gfx/types.h"
#include "model/vecmath.h"
#include "view/window_layout.h"

// The layout input of this frame: window size, UI scale, space, side
// buttons and view layout of the shell's settings, the work through a
// viewport window (viewportWorkLayoutHook). Toolbars and the update notice
// come through their hooks; template design is not part of it yet: its
// owner fills that field when it arrives.
LayoutInput currentLayoutInput();

// Whether the update notice strip is shown above the status bar; the shell
// sets it at start. While it is empty no strip is laid out.
std::function<bool()>& updateNoticeHook();

// Adds the room the shell's toolbars take to a layout input (the side
// columns and the heights of the top and bottom rows). The shell sets it at
// start; while it is empty the layout has no toolbars.
std::function<void(LayoutInput&)>& toolbarLayoutHook();

// Sets up the work view of the viewport window being worked through, inside
// the view area below its bar (LayoutInput::setupViewportWorkView); the shell
// sets it at start. While it is empty the sheet layout stands.
std::function<bool(gfx::Rect)>& viewportWorkLayoutHook();

// Lays the window out for this frame (layoutScreen over the run's layout,
// selection and view records), then makes a maximised view the active one.
void layoutWindow();

// Sets up the camera of every record whose pane is at least 4 pixels wide,
// for a scene of the given box (the active document's visible objects).
void setupPaneViews(const Box3& sceneBox);

// Start-up: the records take their roles with the configurable panes of the
// shell's view layout, the perspective looks at the origin.
void startViewRecords();

// The label button of a pane, measured with the semibold UI font.
gfx::Rect viewLabelRect(const View& v);
