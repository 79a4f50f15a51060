#pragma once

// Picking and window selection: which object lies under the cursor in a
// view, which segment of a curve was clicked, and which objects a selection
// rectangle catches. Every test works in screen pixels on what the view
// shows: the edge lines of each object's render record (render_cache.h)
// projected with worldToScreen, and the faces hit by the ray under the
// cursor. Only objects that isPickable admits take part (visible, category
// not hidden, layer not locked). The view must have been set up this frame
// (setupView). Main thread only; nothing here reports a message: a miss is
// -1, false or an empty list.

#include <cstdint>
#include <vector>

#include "gfx/types.h"
#include "model/vecmath.h"
#include "workspace/pick_kinds.h"

struct Document;
struct Object;
struct View;

// A selection rectangle in window pixels; a point is inside when
// x <= px <= x + width and y <= py <= y + height (bounds included).
using SelectRect = gfx::Rect;

// int(6 × uiScale + 0.5) pixels: how far from the cursor an edge is picked.
int pickTolerance();
// int(1.5 × uiScale + 0.5) pixels added to the distance of a mesh's edge, so
// that at equal distance a curve or annotation wins over a mesh edge.
int meshEdgePenalty();

// Every pick below admits only the objects of the kinds given (usually the
// active tool's selectKinds); PickKinds::None admits nothing.

// The id of the object under the cursor, or -1. First the nearest drawn edge
// strictly within pickTolerance (earlier drawing order wins a tie); then, in
// a 3D view, the mesh whose faces the cursor ray meets first (in perspective
// only in front of the eye), then a reference image the ray crosses; in the
// sheet view the topmost text or hatch containing the cursor, then the
// topmost reference image. Faces need meshes admitted, texts, hatches and
// images annotations.
int32_t pickObject(const Document& doc, const View& view, gfx::Vec2 cursor, PickKinds kinds);
// The same over the active document of the shell.
int32_t pickObject(const View& view, gfx::Vec2 cursor, PickKinds kinds);

// Appends, in drawing order, the ids of the objects the rectangle catches:
// with crossing false an object must lie wholly inside (all its test points
// project into the rectangle; a point behind the eye counts as outside);
// with crossing true any test point inside or any drawn edge touching the
// rectangle catches it.
void windowSelect(const Document& doc, const View& view, const SelectRect& rect, bool crossing, PickKinds kinds,
                  std::vector<int32_t>& out);
void windowSelect(const View& view, const SelectRect& rect, bool crossing, PickKinds kinds,
                  std::vector<int32_t>& out);

// The segment of a curve object nearest the cursor on screen, with no
// tolerance (pick the object first): param = segment index + the fraction of
// the 3D distance to the point, point = the point of the segment nearest the
// cursor ray. False for meshes, objects with fewer than two points, and when
// no segment projects.
bool pickSegment(const View& view, gfx::Vec2 cursor, const Object& curve, double& param, Vec3& point);

// Whether a screen segment is caught by a rectangle: both ends inside
// (window true) or touching it (window false, segmentTouchesRect).
bool segmentInSelectRect(gfx::Vec2 a, gfx::Vec2 b, const SelectRect& rect, bool window);

// Distance in pixels from p to the screen segment a–b (floats in, double
// arithmetic).
double screenSegmentDistance(gfx::Vec2 p, gfx::Vec2 a, gfx::Vec2 b);
// The point of the 3D segment a–b closest to the line of the ray.
Vec3 segmentPointNearestRay(Vec3 a, Vec3 b, Vec3 rayOrigin, Vec3 rayDirection);
// True when an end lies inside the rectangle (bounds included) or the
// segment crosses one of its sides; parallel segments never cross.
bool segmentTouchesRect(gfx::Vec2 a, gfx::Vec2 b, const SelectRect& rect);
