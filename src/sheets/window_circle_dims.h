#pragma once

// Radius and diameter dimensions drawn on a circle or an arc that a viewport
// window shows (anchors {−window id, −1, −1}): when the model or the window
// changed, each such dimension finds its circle again among the window's
// arcs, in the view's model units, and takes its new centre, radius and
// length factor, so that it stays on the hole and keeps reading the model's
// size. Pure sheet logic on the documents handed in; nothing is reported, no
// undo is taken. Main thread only.

#include <cstdint>

struct Document;
struct Object;

// Moves the window circle dimensions of the current sheet of sheets onto
// their circles as the windows now show the model (the nearest arc whose
// model centre lies within the dimension's model radius of its old model
// centre: the nearest of its own radius, else the closest in radius and
// place); a dimension whose window is gone
// or whose circle is not found stays. Each dimension that changed is
// replaced in sheets. Returns how many changed.
int32_t followWindowCircleDimensions(Document& sheets, const Document& model);

// Carries the circle dimensions drawn through a window whose frame or view
// centre changed (`before` the window as it was, `after` as it is now, one
// id): each of their points goes through the old frame to the model and
// back through the new one, so that they keep their places on the model
// and followWindowCircleDimensions finds their circles again. The window's
// own points of other dimensions (isWindowPointAnchor: a hole's centre, a
// line's middle) go the same way, and such a dimension's length factor
// follows the window's new scale. Nothing
// changes when either window has no flat camera or the id differs. Each
// dimension that moved is replaced in sheets. Returns how many moved.
// With the model given, a circle dimension that would find no circle at its
// model place in the window's new drawing but finds one at its paper place
// (the model moved as a whole and the view's centre with it), or a better
// one (of its own radius), stays where it is; so does a window's own point
// of another dimension that lies better on the new drawing at its paper
// place (a hole's centre there) than at its model place, and the line's
// place of a linear dimension then follows half the measured points' shift.
int32_t carryWindowCircleDimensions(Document& sheets, const Object& before, const Object& after,
                                    const Document* model = nullptr);
