#pragma once

// Choosing straight edges of a solid with a box dragged in a view, for the
// edge rounding and chamfering tool. Every straight edge between flat faces
// whose screen segment the box takes is added to, removed from or toggled
// in the chosen list; in a shaded view the edges the user cannot see (on
// faces turned away, or behind any shown mesh) are left out and counted.
// Curved borders are never chosen by a box. The view must have been set up
// this frame. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/types.h"
#include "tools/detailing/edge_pick.h"

struct Document;
struct View;

// What the gesture works on: the solid whose edges are chosen (-1 none yet),
// its chosen straight edges and whether curved borders are chosen too.
struct EdgeChoice {
    int32_t solidId = -1;
    std::vector<EdgePair> edges;
    bool hasChains = false;
};

// Applies one box: crossing (dragged right to left) takes segments that
// touch the box, otherwise both ends must lie inside; mode 1 adds, 2
// removes, 3 toggles. With no solid chosen yet the one with most edges in
// the box becomes the target (the first met on a tie); edges of other
// solids are only counted. Returns the status sentence ("Añadidas 3
// aristas de «Caja».", "Nada que cambiar con ese rectángulo.", …), where
// `verb` is "redondear" or "achaflanar".
std::string chooseEdgesInBox(const Document& doc, const View& view, const gfx::Rect& box, bool crossing, int mode,
                             const char* verb, EdgeChoice& choice);
