#pragma once

// In-between curves: n curves stepping evenly from a curve A to a curve B,
// curve j at the fraction j / (n + 1), so neither A nor B is repeated. The
// result keeps the best form both inputs allow: circles in parallel planes
// give circles; planar curves in parallel planes with as many segments give
// bulge polylines whose arcs stay arcs; any other pair gives point curves
// through matched samples of both.

#include <string>
#include <vector>

#include "model/object.h"

// Fills out with the n new curves (not added to any document, id 0, no
// bindings, links or group). *converted (when given) tells whether a
// parametric curve had to be turned into points.
//
// False, with out empty and msg replaced by one Spanish sentence: a mesh or
// an annotation among the two, n outside 1…1000, one curve open and the other
// closed, a curve without length, coordinates that are not finite or not
// below 1e12, or a result that would hold too many points. msg is untouched
// on success.
bool tweenCurves(const Object& a, const Object& b, int n, std::vector<Object>& out, bool* converted,
                 std::string& msg);
