#pragma once

// Two solid operations on the boolean bridge: cutting closed solids by a
// plane into two halves, and hollowing a closed solid into walls of a given
// thickness with chosen faces left open. Inputs are never changed; failure
// is a false result with one Spanish sentence replacing the caller's
// message, and the result meshes are then left as they were.

#include <cstdint>
#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// Cuts the union of the pieces by the plane through point with normal (any
// non-zero length). On success: true, front = the closed part on the side
// the normal points to, back = the part on the other side, both oriented
// outward and without seams. On failure both results stay untouched and msg
// is replaced by "Plano no válido.", "No hay ningún sólido.", "No es un
// sólido cerrado válido (ciérralo con Tapar o Coser)." (one piece), "La
// pieza nº k no es un sólido cerrado válido." (several; k from 1),
// "El plano no corta el sólido: no se cambia nada." when one side would be
// empty, or "La operación ha fallado." on an engine failure (also after a
// failed union of the pieces, whatever msg held before).
bool sliceSolid(const std::vector<const TriMesh*>& pieces, Vec3 point, Vec3 normal, TriMesh& front, TriMesh& back,
                std::string& msg);

// Hollows the solid into walls of the given thickness, inward from its
// faces. openFaces lists triangles of solid whose flat faces are removed
// (any triangle of a face opens it; indices out of range are ignored).
// Convex solids are cut exactly along their face planes. Other solids are
// hollowed by moving every vertex to where its face planes meet once moved
// inward by the thickness (exact for solids whose faces meet at most three
// at a corner, of any size); where that cannot give walls of the asked
// thickness, solids of at most 1,500 triangles are eroded. True with result = the closed
// outward shell. False with result untouched and msg replaced by the
// reason: a thickness not above 0, a solid that is not closed and valid,
// more than 400 face planes, every face opened ("No quedaría ninguna
// pared."), a non-convex solid over 1,500 triangles or with too few face
// directions, a thickness that leaves no cavity ("El grosor es mayor de lo
// que cabe en el sólido: no se crea nada."), an engine failure ("El vaciado
// ha fallado.") or a result that is not a valid solid.
bool shellSolid(const TriMesh& solid, double thickness, const std::vector<int32_t>& openFaces, TriMesh& result,
                std::string& msg);
