#pragma once

// The solids of revolution of the first tool set: a sphere by centre and
// radius ("Esfera"), a cylinder or a cone by the centre of the base, radius
// and signed height along the work plane's normal ("Cilindro", "Cono"), and
// a torus by centre, major radius and tube radius ("Toroide", the tube kept
// below the major radius). Each is a closed mesh object named after its kind
// on the current layer of the active document, keeping its primitive data,
// added after one undo checkpoint; the tool then finishes. Model space only.

#include <memory>

#include "workspace/tool.h"

inline constexpr int kRoundSphere = 0;
inline constexpr int kRoundCylinder = 1;
inline constexpr int kRoundCone = 2;
inline constexpr int kRoundTorus = 3;

// A new tool of that kind (outside 0…3: the sphere). Never null.
std::unique_ptr<Tool> newRoundTool(int kind);
