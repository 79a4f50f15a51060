#pragma once

// The feedback drawn while a docked toolbar is dragged: the zone it would
// land in, tinted and outlined in the accent colour, a mark where it would
// be inserted among the zone's other bars, and a label with the bar's name
// beside the pointer. Main thread only; needs the UI fonts.

#include <string>
#include <vector>

#include "gfx/types.h"

// One bar already on the target side (the dragged one left out): the
// rectangle where it begins and the one where it ends (for a column both
// are the bar's whole block; for a row its grip and its last button).
struct DropBar {
    gfx::Rect first{}, last{};
};

// Everything the feedback depends on, in window pixels.
struct DropTargetScene {
    int side = 0;          // 0 left, 1 right, 2 top, 3 bottom
    gfx::Rect zone{};      // the side's dock zone (empty when no bar is docked there)
    gfx::Rect viewArea{};  // viewAreaRect of the layout
    float leftZoneWidth = 0, rightDockWidth = 0;
    std::vector<DropBar> bars;  // the side's other bars, in order
    int following = -1;         // index into bars of the bar it goes before; -1 after the last
    gfx::Vec2 mouse{};
    std::string name;  // the dragged bar's
    float screenWidth = 0;
    float scale = 1;
};

// Where the parts go.
struct DropTargetShapes {
    gfx::Rect zone{};   // the highlighted zone (a strip of the view area for an empty zone)
    gfx::Rect mark{};   // the insertion mark
    gfx::Rect label{};  // the name label (its shadow is offset from it)
};
// labelTextWidth: the name's width in the small UI font. Pure.
DropTargetShapes dropTargetShapes(const DropTargetScene& scene, float labelTextWidth);

// Draws the zone, the mark and the label in the theme's accent colour.
void drawDropTarget(const DropTargetScene& scene);
