#pragma once

// The radius and diameter dimension tools ("Cota de radio", "Cota de
// diámetro"): a click on a circle or an arc of the sheet, then the position
// of the text, give one dimension object (one undo step) and the tool ends.
// A circle of a generated view gets a dimension that shows the size in the
// model (its view's scale taken out) and stays tied to that view; so does a
// circle or arc that a viewport window shows (a hole or a rounded edge seen
// end-on), picked from the window's linework.

#include <memory>

struct Document;

#include "model/object.h"
#include "model/vecmath.h"
#include "view/viewport_arc_pick.h"
#include "workspace/tool.h"

// A new radius (diameter false) or diameter dimension tool. Never null.
std::unique_ptr<Tool> newRadDimTool(bool diameter);

// The radius (type 3) or diameter (type 5) dimension of the circle or arc
// with its text at p: control points centre, the point of the circle
// towards p (along the circle plane's u axis when p is on the centre) and p;
// not added. A radius of an arc points at the arc itself: across the centre
// from p when the point towards p is off the arc (a rounded inner corner with
// its text outside the material), else at the arc's nearer end.
Object radiusDimension(const Object& circle, const Vec3& p, bool diameter);

// The same (the radius of an arc pointing at the arc itself) for an arc of a
// window's linework on the current sheet of sheets:
// its length factor takes the window's scale out (model's work unit), so the
// text reads the model's size; its anchors name the window ({−window id,
// −1, −1}); not added.
Object windowArcDimension(const WindowArcHit& hit, const Document& sheets, const Document& model, const Vec3& p,
                          bool diameter);
