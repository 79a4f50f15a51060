#pragma once

// The editable points of an object and the point grips of the selection.
// The point list of an object is shared by the point editing tool and the
// grips: a grip's index is the index of the point the tool then holds.
// While no tool is active, the grips setting is on, no sheet template is
// designed and 1 to 30 objects are selected, every selected object with
// grips shows them in every view as small squares; a press on one starts
// point editing with that point held (the view input asks hitPointGrip).
// Worked out once for a selection seen by a camera and kept while neither
// changes (the pointer moving over a still view costs little). Main thread
// only.

#include <cstdint>
#include <vector>

#include "gfx/types.h"
#include "model/vecmath.h"

struct Document;
struct Object;
struct View;

// The editable points of an object: an image's four corners, its centre
// and its rotation handle; a mesh's distinct vertex positions (the mesh
// kernel's gripPositions with a cell of 1e-9); the control points of a
// free curve, a bulge polyline or a dimension; the points of any other
// curve.
std::vector<Vec3> editablePoints(const Object& obj);

// Whether the object shows grips: pickable, and a mesh of at most 400
// vertices, a dimension of 3 to 400 control points, an image of exactly 4,
// or a plain, free or bulge curve of at least 2 points (at most 400 of the
// points that are edited). Circles, arcs, ellipses, spirals, helices and
// other annotations have none.
bool hasPointGrips(const Document& doc, const Object& obj);

// Whether grips are shown and hit at all this frame (the gate above).
bool pointGripsOpen();

// Draws the grips of one view (after the view, clipped to its pane): white
// squares outlined in the accent, one per pixel where several fall on the
// same one; the grip under the mouse is enlarged, filled with the accent,
// drawn last and given a tooltip.
void pointGrips(const View& view);

// The grip under the cursor (window pixels) in the view: the nearest
// strictly within int(9 × UI scale + 0.5) pixels, earlier objects in
// drawing order and lower indices winning ties. False when none, or when
// the gate is closed.
bool hitPointGrip(const View& view, gfx::Vec2 cursor, int32_t& objectId, int& pointIndex);
