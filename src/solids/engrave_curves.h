#pragma once

// Engraving closed curves into one flat face of a mesh: the curves are
// projected onto the face, the face is triangulated afresh with every curve
// as a ring of edges, and those edges become seams. The shape does not
// change; the face is divided into regions, each afterwards a face of its
// own for push and pull and every other operation that picks a face.

#include <cstdint>
#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"
#include "solids/face_frame.h"

// Most curve points engraveCurves takes in one call.
constexpr size_t kMaxEngravedPoints = 3000;

// Engraves the closed curves, projected along direction (the face normal
// when zero), into the face around `triangle`. True with out = the whole new
// mesh (the other triangles in their order, then the face's new triangles;
// the curves' rings added to the seams; unused vertices dropped) and
// *regions (when given) = the number of regions the face now has. False
// with out untouched, *regions = 0 and msg replaced by faceContour's or
// projectToFace's sentence, or by: "No hay curvas que grabar.", "Demasiados
// puntos para grabar (N): simplifica las curvas.", "Grabar solo admite
// curvas cerradas (una abierta no divide la cara). Con «Proyectar» sí
// vale.", "Una de las curvas queda sin superficie al proyectarla: no se
// puede grabar.", "Una curva no cae entera dentro de la cara (se sale del
// contorno o pasa por un hueco). Con «Proyectar» se recorta; para grabar,
// dibújala dentro.", "Una curva se corta a sí misma: no se puede grabar.",
// "Una curva toca o cruza el contorno de la cara. Con «Proyectar» se
// recorta; para grabar, dibújala dentro.", "Dos curvas se tocan o se
// cruzan: no se puede grabar.", "No se puede ordenar la anidación de los
// contornos de la cara.", "No se ha podido triangular una de las regiones:
// no se cambia nada.", "La cara grabada deja la malla abierta: no se cambia
// nada." or "El resultado cambia el volumen de la pieza: no se cambia
// nada.". Never throws.
bool engraveCurves(const TriMesh& mesh, int32_t triangle, const std::vector<PointCurve>& curves, Vec3 direction,
                   TriMesh& out, int32_t* regions, std::string& msg);

// True when the closed rings a and b cross or come within tol of each
// other. With same set (a and b the same ring) an edge is compared only with
// the later edges that share no point with it.
bool loopsTouch(const std::vector<Vec2>& a, const std::vector<Vec2>& b, bool same, double tol);
