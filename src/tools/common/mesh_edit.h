#pragma once

// Picking faces of meshes under the pointer and putting an edited mesh in
// place of a solid, for the tools that cut into solids (shell, drill,
// slice, twist, project). Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/object.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

struct ToolPreview;

struct MeshHit {
    std::shared_ptr<const Object> object;  // empty when nothing is hit
    int32_t triangle = -1;                 // -1 when nothing is hit
    double distance = 0;                   // along the ray, in ray-direction units
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // unit (b − a) × (c − a); zero for a degenerate triangle
};

// The nearest triangle of the mesh along the ray (origin + t·direction,
// t > 1e-9); on equal distances the lower index. triangle -1 when the ray
// meets none. object stays empty.
MeshHit pickTriangleAlongRay(const TriMesh& mesh, Vec3 origin, Vec3 direction);
// The same along the ray under the pointer (view under the pointer, else
// the active view); triangle -1 without a view.
MeshHit pickTriangleUnderCursor(const TriMesh& mesh);

// The nearest triangle under the pointer among the shown mesh objects of
// the active document (locked layers count); object empty when none.
MeshHit pickMeshUnderCursor();

// Appends the flat face around the triangle (at most its first 20,000
// triangles) to the preview's translucent triangles; nothing for a
// triangle out of range.
void pushFacePreview(ToolPreview& preview, const TriMesh& mesh, int32_t triangle);

// A copy of the object holding the mesh and turned into a free mesh: no
// primitive, control points, bulges, measure bindings or snap points. The
// caller replaces the object under its id and syncs the component copies.
Object meshEditedCopy(const Object& object, TriMesh mesh);

// The objects of the list that are meshes the active document lets edit
// (visible, on an unlocked layer), in the list's order.
std::vector<std::shared_ptr<const Object>> editableMeshes(const std::vector<std::shared_ptr<const Object>>& objects);

// The union of the objects' bounding boxes that are not empty; the empty
// box when there is none.
Box3 unionOfBounds(const std::vector<std::shared_ptr<const Object>>& objects);
