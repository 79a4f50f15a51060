#pragma once

// The kind the drawing tools give an object of each primitive type, for
// fixtures that build such objects by hand (their names may be any).

#include "model/object.h"
#include "model/object_kind.h"

inline ObjectKind madeKind(int32_t prim) {
    switch (prim) {
    case PrimBox: return ObjectKind::Box;
    case PrimSphere: return ObjectKind::Sphere;
    case PrimCylinder: return ObjectKind::Cylinder;
    case PrimCone: return ObjectKind::Cone;
    case PrimTorus: return ObjectKind::Torus;
    case PrimCircle: return ObjectKind::Circle;
    case PrimEllipse: return ObjectKind::Ellipse;
    default: return ObjectKind::Other;
    }
}
