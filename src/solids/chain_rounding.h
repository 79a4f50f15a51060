#pragma once

// Fillets and chamfers of edge chains (edge_chains.h): a closed
// cross-section, the material between the edge and the rounding or the
// bevel, is swept along each chain into a tool solid that is cut from the
// solid (sharp chain) or united with it (concave chain). Before the boolean
// the value must fit the faces and the curvature of the chain; after it the
// result must be clean and its volume must change by roughly the expected
// amount. Inputs are never changed; the output is written only on success.

#include <string>
#include <vector>

#include "model/trimesh.h"
#include "solids/edge_chains.h"

// Rounds (radius r) or chamfers (setback r on each face) every chain in
// order, each on the result of the ones before (the chains keep the
// geometry they were picked with). True with out = the result. False with
// out untouched and msg replaced: "El valor tiene que ser mayor que cero."
// (r not finite and positive), "No hay aristas elegidas.", "El redondeo de
// aristas necesita un sólido cerrado.", or the sentence of the first chain
// that fails (see roundEdgeChain); the chains done before it are discarded.
bool roundEdgeChains(const TriMesh& mesh, const std::vector<EdgeChain>& chains, double r, bool chamfer, TriMesh& out,
                     std::string& msg);

// One chain, with the same conventions. Its own refusals: "La cadena de
// aristas no es válida." (fewer than two points, list sizes that differ,
// coordinates that are not finite), "Las caras de esa cadena son casi
// paralelas o forman un ángulo demasiado cerrado.", "La cadena es demasiado
// larga." (over 2,000,000 profile points), "El chaflán" / "El radio" + " es
// mayor que una de las caras de esa arista: no se cambia nada.", "El
// chaflán" / "El radio" + " no cabe en la curvatura de esa arista (la
// herramienta se solaparía).", "No se ha podido cerrar la herramienta de
// redondeo.", "No se ha podido construir la herramienta de redondeo.", "La
// herramienta de redondeo no tiene volumen: el valor no cabe en esa
// arista.", "No se ha podido achaflanar esa arista" / "No se ha podido
// redondear esa arista" + (" (" + the boolean's sentence + ")") + ": el
// valor no cabe o la forma es demasiado complicada. No se cambia nada.",
// "El resultado no sale limpio (malla abierta o con defectos): el valor no
// cabe o la forma es demasiado complicada. No se cambia nada." and "El
// chaflán" / "El redondeo" + " no sale como se esperaba (el volumen cambia
// de forma anómala): el valor no cabe en las caras de esa arista. No se
// cambia nada.".
bool roundEdgeChain(const TriMesh& mesh, const EdgeChain& chain, double r, bool chamfer, TriMesh& out,
                    std::string& msg);
