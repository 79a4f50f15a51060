#pragma once

// The base-point marks of the selection: over each view, a small cross with
// a diamond at the base point of every group (group, component or array)
// that has a member selected and a base point, so the user sees the point
// about which it is placed. Drawn every frame after the view, its grips and
// its gizmo, not while the selection is dragged; it changes nothing and
// caches nothing. Main thread only, inside the frame's drawing.

#include <cstdint>
#include <vector>

struct Document;
struct View;

// The ids of the groups that selected objects of the document belong to,
// ascending and without repeats (ids that no object has and objects outside
// any group add nothing).
std::vector<int32_t> selectedGroupIds(const Document& doc);

// Draws the marks of the active document's selection over the view, clipped
// to its pane, in the highlight colour: for each group of selectedGroupIds
// that exists, has a base point and whose base point projects in front of
// the eye, a cross of half-size int(7·s + 0.5) and a diamond of half-size
// int(4·s + 0.5) pixels, lines 1.3·s wide (s the UI scale). Nothing for a
// pane under 4 pixels wide or while the drag of the selection runs.
void drawBasePointMarks(const View& view);
