#pragma once

// Push and pull of a flat face: the coplanar region around a picked
// triangle moves along its normal. Three constructions, in this order of
// preference: the face's vertices are moved and the perpendicular faces
// around it stretch (kind 0); on a closed solid where that cannot be done,
// a prism swept from the face's outline is united with the solid or cut
// from it (kind 1); a loose flat surface becomes a closed slab (kind 2).
// The input mesh is never changed; the result is written only on success.

#include <cstdint>
#include <string>

#include "model/trimesh.h"
#include "model/vecmath.h"

// How pushPullFace made its result.
enum PushPullKind : int32_t { PushPullMoved = 0, PushPullBoolean = 1, PushPullSlab = 2 };

// Moves the flat face around triangle `triangle` by `distance` along the
// triangle's normal (outward for a positive distance). True with out = the
// whole result (vertices, triangles, seams) and *kind (when given) = how it
// was made. False with out and *kind untouched and msg replaced by one of:
// "No hay ninguna cara ahí." (index out of range), "La distancia es cero."
// (|distance| below 1e-9 × (1 + size of the mesh)), "La distancia no es
// válida." (not finite), "La cara está degenerada.", "Solo se pueden empujar
// o tirar caras de sólidos cerrados, de superficies planas sueltas, o caras
// cuyas vecinas sean perpendiculares.", "La cara atravesaría el sólido:
// empuja menos de lo que mide hasta la cara opuesta." (a side face would
// fold or vanish while pushing), "La cara se cruzaría con otra parte del
// fendro." (the same while pulling), "La cara se cruzaría con otra parte de
// la superficie." (open surface), "No se ha podido obtener el contorno de la
// cara.", "No se ha podido construir el prisma de la cara." (plus the
// extrusion's own sentence when it left one), the sentence of the boolean,
// or "La superficie tiene bordes que no se pueden cerrar.".
//
// The moved face is tested against every other triangle of the mesh,
// whatever the mesh's size, so that a face pulled through another part of
// the solid never comes back crossing it; a closed solid then takes the
// prism and the boolean.
bool pushPullFace(const TriMesh& mesh, int32_t triangle, double distance, TriMesh& out, std::string& msg,
                  int32_t* kind = nullptr);

// True when segment p–q crosses the inside of triangle t1 t2 t3 properly:
// its ends lie on opposite sides of the triangle's plane, each at least e
// from it, and the crossing point lies inside the triangle farther than e
// from each edge's line. False for a triangle without area.
bool segmentCrossesTriangle(Vec3 p, Vec3 q, Vec3 t1, Vec3 t2, Vec3 t3, double e);
