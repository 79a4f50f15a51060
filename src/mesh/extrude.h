#pragma once

// Straight extrusion of curves into one triangle mesh: closed planar curves
// become closed prisms with both end faces filled (a curve inside another on
// the same plane becomes a hole of it); every other curve becomes an open
// band of wall quads.

#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// Moves the curves along vec (its length is the distance). closed[i] tells
// that curve i closes back to its first point (not repeated at its end); a
// missing flag counts as open. With solid set, closed planar curves of at
// least three points are capped into closed prisms facing outward; without
// it every curve is a band. Pieces made from different curves or regions
// share no vertex; the result has no seams. Curves with a coordinate that is
// not finite or not below 1e12 are left out. Repeated points of a capped
// loop are dropped, so its prism keeps one vertex per distinct point.
//
// On failure the result is empty and msg is replaced: a vector shorter than
// 1e-12 ("La distancia de extrusión es cero."), a vector that is not finite
// or has a component not below 1e12, or nothing that gave a triangle ("No
// hay curvas válidas para extruir."). When solid is set but some closed
// curve could not be capped (not planar, its plane along vec, a loop that
// does not triangulate, fewer than three distinct points), it is still
// extruded as an open band, and a prism whose end faces do not close it
// (loops touching one another) is kept open but facing outward; then msg is
// replaced by a warning while the mesh is returned. Otherwise msg is left
// as it is.
TriMesh extrudeCurves(const std::vector<std::vector<Vec3>>& curves, const std::vector<bool>& closed, Vec3 vec,
                      bool solid, std::string& msg);
