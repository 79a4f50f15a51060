#pragma once

// Removal of hidden stretches drawn under visible lines: where a hidden line
// coincides with a visible one (the bottom rim of a through hole under its
// top rim, seen from above), only the visible one is drawn. Pure
// computation over the linework of one view.

#include "sheets/hidden_lines.h"

// Removes from every group's hidden list the parts of segments that lie on a
// visible segment of any group: on its line within a tolerance t and
// overlapping it along the line, t being 1e-6 of the diagonal of the view's
// extent (its bounds and every segment) plus 1e-9. A hidden segment is split
// into the pieces no visible segment covers; pieces and gaps of at most t are
// dropped, and a segment no visible one touches stays exactly as it was, in
// its place. Segments with coordinates that are not finite are neither used
// nor changed; a view without hidden or visible segments is left unchanged.
void removeHiddenUnderVisible(ProjectedView& view);
