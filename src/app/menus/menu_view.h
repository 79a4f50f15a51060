#pragma once

// The popup menus of the views and the selection: the menu of one view pane
// (display mode, maximising, view direction, number of panes, dividers,
// zoom), the saved views of the active document, the categories shown, and
// the selection by category; with the small commands behind their items and
// behind the "Ver" and "Edición" menus. The lists are built anew at every
// opening. Main thread only.

#include <vector>

#include "app/dialogs/popup_menu.h"

// The menu of view record v (the sheet view: only "Encuadrar la lámina").
std::vector<MenuItem> viewMenu(int view);
// The saved views of the active document, then "Borrar las vistas guardadas".
std::vector<MenuItem> savedViewsMenu();
// The categories of the space with their counts, ticked when shown.
std::vector<MenuItem> catVisibilityMenu();
// The categories of the space; choosing one selects its objects.
std::vector<MenuItem> catSelectMenu();

// Opens the pane menu of view v at a window point (the view area's label
// button calls it) and remembers which pane it belongs to.
void openViewMenuAt(int view, gfx::Vec2 at);

// Pane commands. Display mode 0 wire, 1 shaded, 2 ghost; nothing for a
// record or mode out of range.
void setViewDisplayMode(int view, int mode);
// The pane becomes the maximised one, or all panes come back when it was.
void toggleMaximizedView(int view);
// A configurable pane (0 to 2) looks along the kind (0, 1, 2, 5, 6); saved.
void setPaneKindCmd(int view, int kind);
// n panes (1 to 4); with one, view v is the one shown; saved.
void setViewCount(int n, int view);
// Both dividers back to the middle; saved.
void centerDividers();
// Removes every saved view of the active document (marks it modified).
void clearSavedViews();

// Small actions of the main menus.
void clearSelectionAction();
void maximizeActiveViewAction();
// The perspective pane's custom work plane is dropped: the world plane.
void worldWorkPlaneAction();
// Flips grid snapping (0), ortho (1) or object snaps (2); not saved.
void toggleSnapAction(int which);
