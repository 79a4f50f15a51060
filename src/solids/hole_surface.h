#pragma once

// Holes in flat open surfaces: the surface's free outlines are filled again
// together with closed profiles drawn on it, so that the profiles become
// holes; the new triangulation replaces the whole surface. Closed solids
// get their holes by removing material (solids/material_add_remove.h).

#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// Cuts the closed profiles out of the flat surface. True with out = the new
// surface (new triangles, no seams), facing the way the input faced; an
// existing hole stays a hole. False with out untouched and msg replaced by
// "La superficie no tiene contorno libre (es un sólido): usa Quitar
// material." (no free edge), "Solo se pueden hacer huecos en superficies
// planas." (some vertex a triangle uses lies off the plane of the free
// outlines by more than 1e-6 of their size), the fill's own sentence, or
// "El perfil tiene que estar dentro de la superficie." (a profile off the
// surface's plane, outside it, in one of its holes, or crossing its outline
// or another profile).
bool openHole(const TriMesh& surface, const std::vector<std::vector<Vec3>>& profiles, TriMesh& out, std::string& msg);
