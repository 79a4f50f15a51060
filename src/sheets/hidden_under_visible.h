#pragma once

// Removal of hidden stretches drawn under visible lines: where a hidden line
// coincides with a visible one (the bottom rim of a through hole under its
// top rim, seen from above), only the visible one is drawn. Pure
// computation over the linework of one view.

#include "sheets/hidden_lines.h"

// Removes from every group's hidden list the parts of segments that lie on a
// visible segment of any group: on its line within a tolerance t and
// overlapping it along the line. A hidden segment is split into the pieces
// no visible segment covers; pieces and gaps of at most t are dropped, and a
// segment no visible one touches stays exactly as it was, in its place.
// Segments with coordinates that are not finite are neither used nor
// changed; a view without hidden or visible segments is left unchanged.
//
// Without a picture box (a parallel view), t is 1e-6 of the diagonal of the
// view's extent (its bounds and every segment) plus 1e-9, and the whole view
// is worked. With one (a perspective, whose lines passing near the eye's
// plane reach thousands of times further out than anything a window shows),
// t is 1e-6 of the box's diagonal plus 1e-9, and only segments that reach
// the box (widened by t) are worked: hidden ones wholly beyond it stay as
// they are, visible ones wholly beyond it cover nothing.
void removeHiddenUnderVisible(ProjectedView& view, const ViewBox2* picture = nullptr);
