#pragma once

// The work plane tool of the second tool set ("Plano de trabajo"): sets the
// plane on which the perspective view takes points, either from a face of a
// mesh clicked in a view (the face's plane through the clicked point, its
// normal towards the viewer) or from three points (origin, a point on the X
// axis, a point on the side of Y). "Universal" gives the view back its
// world plane. View state only: no undo step.

#include <memory>

#include "model/vecmath.h"
#include "workspace/tool.h"

// A new work plane tool. Never null.
std::unique_ptr<Tool> newWorkPlaneTool();

// Makes (origin, u, v, normal) the perspective view's custom plane and turns
// it on: the normal is normalised, u is the hint without its part along the
// normal (or the normal crossed with X, or with Y for a normal near X, when
// the hint runs along the normal), v = normal × u. Says "Plano de trabajo
// cambiado en la vista Perspectiva.". A zero normal changes nothing and
// returns false.
bool setWorkPlane(Vec3 origin, Vec3 normal, Vec3 hint);
