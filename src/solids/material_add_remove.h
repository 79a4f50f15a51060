#pragma once

// Adding and removing material on a closed solid: closed planar profiles
// drawn on one of its flat faces are extruded into prisms that are united
// with the solid (bosses, ribs) or cut from it (pockets, holes). The input
// mesh is never changed; the result is written only on success.

#include <cstdint>
#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"
#include "solids/solid_edit_status.h"

// The first triangle (ascending index) on whose plane the profile lies,
// facing either way, with some profile point inside it (tolerance 1e-6 ×
// (size of the mesh + 1)); the extrusion takes its normal as direction. −1
// for a profile of fewer than three points or not planar (1e-6 of its own
// size), a mesh without triangles, or no such triangle.
int32_t triangleUnderProfile(const TriMesh& mesh, const std::vector<Vec3>& profile);

// Extrudes the closed profiles (a profile inside another is a hole of it)
// depth along direction (only its direction counts; reversed when
// removing, so that the prism goes into the solid) and unites the prisms
// with the solid (add) or subtracts them from it. The prisms start a small
// overlap behind the face so that the boolean meets no coincident faces.
// True with out = the whole result. False with out untouched and outcome
// replaced by BadDepth (depth not above 0, or not finite), NotClosedSolid,
// BadProfiles (with the extrusion's own sentence when it left one; a zero
// direction ends here) or Boolean with the boolean's outcome.
bool addRemoveMaterial(const TriMesh& solid, const std::vector<std::vector<Vec3>>& profiles, Vec3 direction,
                       double depth, bool add, TriMesh& out, SolidEditOutcome& outcome);

// The same for a caller that only shows the outcome: false with msg
// replaced by statusText of the outcome.
bool addRemoveMaterial(const TriMesh& solid, const std::vector<std::vector<Vec3>>& profiles, Vec3 direction,
                       double depth, bool add, TriMesh& out, std::string& msg);
