#pragma once

// The help window «Cómo se usa»: a large panel over the whole program
// window that shows the column of help_layout.h (index, topics, sections
// and tools, or the results of a search), scrolls it with the wheel, the
// keyboard and a scrollbar, jumps to a section or topic from the index and
// filters the tools as the user types into its search field.
//
// The help menu opens it; the frame loop draws it every frame after the
// popup menus and the keys editor and before the modal dialog; while it is
// open only the widgets of input layer 2 react, the dispatcher discards the
// typed characters and Escape closes it (or only drops the focus of its
// search field). The column is rebuilt only when the content width, the UI
// scale or the search text changes. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/types.h"
#include "gfx/window.h"
#include "help/help_layout.h"
#include "ui/scrollbar.h"

struct HelpWindowState {
    bool open = false;
    float scroll = 0;     // pixels of the column scrolled out above the list
    float maxScroll = 0;  // content height less list height, at least 0
    std::string search;   // the search text
    float cachedWidth = -1;  // content width, UI scale and search of the last build
    float cachedScale = -1;
    std::string cachedSearch;
    std::vector<HelpItem> items;  // the last build
    std::vector<HelpAnchor> anchors;
    float contentHeight = 0;
    ScrollbarDrag scrollbar;  // the drag of the scrollbar's thumb
};
HelpWindowState& helpWindowState();

// What the window needs of the shell above it: closing an open popup menu
// when the window opens. Empty hooks do nothing.
struct HelpWindowHooks {
    std::function<void()> closePopup;
};
HelpWindowHooks& helpWindowHooks();

// The id of the search field.
inline constexpr std::string_view kGlossarySearchField = "gl-filtro";

// The frame loop uses it to choose the input layer; the dispatcher for
// Escape.
bool isGlossaryOpen();
// Opens the window at the top of the full help: every field of the state
// back to its start (scroll 0, no search, no column), the popup menu
// closed and any text field's edit dropped without committing.
void openGlossary();
// openGlossary, then the search becomes the tool's name.
void openGlossaryAt(std::string_view toolName);
// Drops the search field's focus without committing, then closes. The
// column, the search and the scroll stay until the next opening.
void closeGlossary();

// Draws the window and handles its input for this frame; nothing while it
// is closed. The second form takes the window size and this frame's wheel
// movement (up positive) for tests.
void drawGlossary();
void drawGlossary(gfx::Size window, float wheel);

// Where the window's parts lie in a window of the given size, in pixels.
struct HelpWindowGeometry {
    gfx::Rect box;          // the window box
    gfx::Rect searchField;  // the search field
    gfx::Rect list;         // the scrolling list area
    float contentLeft = 0, contentWidth = 0;
    gfx::Rect closeButton;  // "Cerrar"
    gfx::Rect indexButton;  // "Ir al índice", when shown
};
HelpWindowGeometry helpWindowGeometry(gfx::Size window);

// The index chips of the last build that lie wholly inside the list area
// at the current scroll, by title (none while searching or closed).
struct HelpChipPlace {
    std::string title;
    gfx::Rect rect;
};
std::vector<HelpChipPlace> visibleIndexChips(gfx::Size window);
