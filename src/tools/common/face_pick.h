#pragma once

// The face of a mesh under the pointer, for the tools that work on faces of
// solids and surfaces (push and pull): the nearest triangle along a ray
// among the mesh objects the document shows. Each mesh picked more than
// once gets a ray tree, kept for the few meshes picked last, so a pick
// every frame over a million triangles visits only the boxes the ray
// passes (the first ray on a mesh tries every triangle, cheaper than a
// tree that might not be asked again); the flat face
// around a picked triangle is found through a kept neighbourhood of the
// mesh. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/vecmath.h"

struct Document;
struct Object;

struct FacePick {
    std::shared_ptr<const Object> object;
    int32_t triangle = -1;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // unit: (b − a) × (c − a) of the triangle's corners
};

// The nearest triangle hit along the ray (origin + s·direction, s > 0)
// among the shown mesh objects of doc that have bounds (hidden objects,
// hidden layers and hidden categories never take part; locked layers do).
// On equal distances the earlier object in drawing order and the lower
// triangle win. False when the ray meets none.
bool pickFaceAlongRay(const Document& doc, Vec3 origin, Vec3 direction, FacePick& out);

// The same along the ray under the pointer, in the active document.
bool pickFaceUnderPointer(FacePick& out);

// What a tool that edits the face it picks finds under the pointer.
enum class FaceToEdit {
    None,    // the ray meets no face
    Locked,  // the nearest face is of an object that may not be picked (a locked layer)
    Found,   // the nearest face, of an object that may be edited
};

// The face under the pointer (pickFaceUnderPointer) with whether its object
// may be edited (isPickable). A solid on a locked layer still hides what
// lies behind it: the tool refuses it rather than reach through it.
FaceToEdit pickEditableFaceUnderPointer(FacePick& out);

// The refusal of a face tool clicked on a solid of a locked layer.
inline constexpr const char* kLockedLayerText = "Ese fendro está en una capa bloqueada.";

// The face at a point the user gave (a snapped click or typed coordinates)
// among the shown mesh objects of doc, in this order of choice: of the
// triangles within a millionth of their object's size of the point that do
// not face away from `toward` (the viewer's side), the one facing it most;
// else
// the first face met along the line through the point coming from the
// `toward` side (coordinates typed on the work plane reach the face seen
// over them); else any triangle holding the point. Ties go to the earlier
// object and the lower triangle. out.point is the point on the face. False
// when none is found or toward is zero.
bool pickFaceAtPoint(const Document& doc, Vec3 point, Vec3 toward, FacePick& out);

// The ascending triangles of the flat face around the triangle of the mesh
// object: the list faceRegion (mesh/mesh_query.h) gives, found through the
// kept neighbourhood of the mesh, so a face under a moving mouse costs
// little more than the face itself. Empty for a triangle out of range.
std::vector<int32_t> flatFaceOfObject(const Object& object, int32_t triangle);

// Forgets the kept ray trees and neighbourhoods (tests and benchmarks).
void clearFacePickCache();
