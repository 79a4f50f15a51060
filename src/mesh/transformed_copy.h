#pragma once

// The one place where an object is moved, rotated, mirrored or scaled: a copy
// with every stored coordinate carried through an affine matrix and with a
// primitive's frame and parameters kept consistent with its moved points.

#include <vector>

#include "model/object.h"
#include "model/vecmath.h"

// The copy of source under m (row-major, applied to column vectors; its last
// row is not read). The source is never changed; the caller adds the copy or
// puts it in the place of the source.
//
// Every point, mesh vertex, snap point, control point, annotation segment,
// hatch loop point and the text anchor is transformed; a mirror (negative
// determinant) reverses every triangle so that solids keep facing outward;
// a text's rotation follows the turn; linkTransform becomes m · linkTransform.
// Derived bounds and edge lists are copied as they are: they are rebuilt when
// the copy enters a document.
//
// A primitive keeps its kind whenever the transform keeps its shape: a
// planar curve whose plane is scaled uniformly (even when the normal
// direction scales differently, as the insert of a DXF block with the scale
// (2, 2, 1) does), a box whose axes stay perpendicular, a cylinder, cone or
// helix whose base is scaled uniformly and whose axis stays perpendicular to
// it, a sphere or torus under a similarity. Its parameters then take the
// exact factors. Otherwise it takes the general form of the image: a circle
// or ellipse becomes an ellipse (a circle by kind takes the kind Ellipse, and
// the name "Elipse" when it still bore "Círculo"); a straight-sided bulge
// polyline stays one; an arc, spiral, helix or bulge polyline with arcs
// becomes a plain polyline sampled from its curve; a parametric solid
// becomes a plain mesh (renameParametricSolid). A conic that collapses onto
// a line also becomes a plain polyline.
Object transformedObject(const Object& source, const Mat4& m);

// The curve sampled finely enough to stand for it once it is no longer a
// primitive (chords within 5e-5 of its size). False, with out empty, when it
// cannot be sampled into at least two finite points.
bool sampleForConversion(const Object& src, std::vector<Vec3>& out);

// Gives a primitive solid (a box, sphere, cylinder, cone or torus by kind)
// that has become a free mesh the kind Solid, and the name "Sólido" when it
// still has the noun of its kind; a name the user chose stays.
void renameParametricSolid(Object& obj);
