#pragma once

// The point editing tool "Editar puntos": after a selection it shows the
// editable points of the selected objects (the points of plain polylines,
// the control points of free curves, bulge polylines and dimensions, the
// vertices of meshes, the corners, centre and rotation handle of reference
// images). A point is held by a click and moved by a second click, a typed
// point or the release of a drag; a rectangle chooses several points, which
// then move together by a base point and a destination. Every move is one
// undo step; the edited object replaces its record under the same id and
// its linked copies follow. Moving a vertex of a parametric solid turns it
// into a plain mesh. Enter ends the tool.

#include <cstdint>
#include <memory>

#include "model/object.h"
#include "model/vecmath.h"
#include "workspace/tool.h"

// A new point editing tool in its selection phase. Never null.
std::unique_ptr<Tool> newPointEditTool();

// The tool of a grip press: it takes the current selection silently and
// holds point pointIndex of the selected object objectId; it ends as soon
// as that point is moved or released. Null when the object is not among the
// editable selected objects or has no such point.
std::unique_ptr<Tool> newPointEditTool(int32_t objectId, int pointIndex);

// The object with its editable point index moved to p (a copy; the
// object's own is untouched): a mesh vertex with every vertex on it (the
// mesh becomes a plain mesh), an image scaled, moved or turned by its
// corner, centre or handle, a dimension point put at z 0 and freed from the
// model, a control point of a free curve or of a bulge polyline (kept on
// its plane), or a point of a plain curve. False when nothing changes.
bool movePoint(Object& obj, int index, const Vec3& p);

// The image (four control points) with point index (0 to 3 a corner, 4 the
// centre, 5 the rotation handle) moved to p: scaled about the opposite
// corner, moved, or turned about its normal through its centre. False, the
// image untouched, when the edit would scale to nothing or turn about an
// undefined direction.
bool editImagePoint(Object& image, int index, const Vec3& p);
