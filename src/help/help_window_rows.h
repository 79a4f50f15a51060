#pragma once

// The drawing of the help column's rows, one row at a time, in the help
// window's fonts and theme colours. Part of the help window.

#include "gfx/types.h"
#include "help/help_layout.h"

// Where one row is drawn and what the index chips may react to.
struct HelpRowFrame {
    float x = 0, top = 0, width = 0;  // content left, the row's top on screen, content width
    gfx::Rect list;                   // the list area: chips outside it never react
    const std::vector<HelpAnchor>* anchors = nullptr;
};

// Draws the row. For an index row, a press on a hot chip that no widget
// took is taken, and the return value is the jump target (the chip's
// anchor less 4 px, not below 0; 0 without an anchor); -1 otherwise.
float drawHelpRow(const HelpItem& item, const HelpRowFrame& frame);
