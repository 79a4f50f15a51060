#pragma once

// The division of the window, recomputed every frame: the heights of the
// bars, the widths of the right panel and the toolbar zones, the view area,
// and the pane of every view record (one to four model panes with two
// splitters, a maximised pane, the sheet with its tabs, or the sheet with
// the model seen through a viewport window). Also the view-selection state
// that the view-area input changes. Pure arithmetic on the records below;
// the frame loop gathers the inputs (window size, space, bars) and calls
// layoutScreen before any input is handled. Main thread only.
//
// Sizes are base sizes times the UI scale: int(n · scale + 0.5) pixels.

#include <array>
#include <functional>
#include <vector>

#include "gfx/types.h"
#include "ui/ui_prefs.h"  // DockSide, shared with the toolbar preferences
#include "view/view_camera.h"

// One docking side's zone: its rectangle and its number of button columns.
struct DockZone {
    float x = 0, y = 0, width = 0, height = 0;
    int columns = 0;
};

// What layoutScreen computes (window pixels).
struct WindowLayout {
    int windowWidth = 0, windowHeight = 0;
    float menuBarHeight = 0;
    float topBarHeight = 0;
    float rightPanelWidth = 0;
    float commandLineHeight = 0;
    float updateStripHeight = 0;
    float statusBarHeight = 0;  // includes the update strip
    float leftZoneWidth = 0;
    float rightDockWidth = 0;
    std::array<DockZone, 4> dockZones{};  // DockSide order
    gfx::Rect viewArea{};
    gfx::Rect paneArea{};  // the model panes' area of the last layout without a maximised view
    gfx::Rect modeBar{};   // template design or viewport work bar; empty otherwise
    gfx::Rect pageTabsRect{};
};

// Which view is active, maximised, hovered; the splitter and label-menu
// state; the collapsed side zones. activeView and maximisedView belong to
// the active space: the space switch exchanges them with the stored
// space's pair (4 and −1 for the sheets at start).
struct ViewSelection {
    int activeView = kPerspectiveView;
    int maximisedView = -1;
    int hoveredView = -1;
    int labelMenuView = -1;
    int splitterDrag = 0;  // bit 1 the vertical splitter, bit 2 the horizontal one
    bool viewsUserPlaced = false;
    bool leftZoneCollapsed = false;
    bool rightPanelCollapsed = false;
};

// A toolbar kept on a side zone: how many of its tools the current space
// offers and its button size in pixels (barButtonSize).
struct DockedBar {
    int toolCount = 0;
    float buttonSize = 0;
};

// What one layout depends on besides the selection state.
struct LayoutInput {
    int width = 0, height = 0;  // window
    float scale = 1;            // UI scale
    bool sheetsSpace = false;
    bool sideButtonsOnTop = true;
    bool updateOffered = false;  // an update notice is shown
    bool designingTemplate = false;
    bool workingInViewport = false;
    // Pane count (1 to 4) and splitter fractions (kept within 0.15 … 0.85).
    int paneCount = 4;
    double splitX = 0.5, splitY = 0.5;
    // The bars of the left and right zones that are shown and hold a tool of
    // the current space (none while the zone is collapsed), in order.
    std::array<std::vector<DockedBar>, 2> sideBars;
    float smallFontSize = 0;  // pixel size of the small UI font: a bar's title line
    // Heights taken by the bars docked at the top and the bottom.
    float topDockHeight = 0, bottomDockHeight = 0;
    // Lays out records 4 and 5 for the viewport window being worked in,
    // inside the given rectangle; false falls back to the sheet layout.
    std::function<bool(gfx::Rect)> setupViewportWorkView;
};

// The layout and selection state of the run.
WindowLayout& windowLayout();
ViewSelection& viewSelection();

// Recomputes every field of the layout and the panes of the records from
// scratch; may move activeView to the perspective when its pane vanished.
void layoutScreen(const LayoutInput& in, WindowLayout& layout, ViewSelection& sel,
                  std::array<View, kViewRecordCount>& views);

// The whole work area below the top bars, where a toolbar can be dropped.
gfx::Rect viewAreaRect(const WindowLayout& layout);
// The label button in a pane's top-left corner, for a label text of the
// given width in pixels (semibold UI font).
gfx::Rect viewLabelRect(const View& v, float scale, float labelWidth);
// The strip drawn over a collapsed side zone (side 0 left, 1 right); empty
// when that side is not collapsed.
gfx::Rect collapsedStripRect(const WindowLayout& layout, const ViewSelection& sel, int side);
// The square edge button that collapses and restores a side (0 left, 1 right).
gfx::Rect edgeToggleRect(const WindowLayout& layout, int side, bool sideButtonsOnTop, float scale);
