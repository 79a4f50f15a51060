#pragma once

// Edge chains of closed solids: from one picked mesh edge, the run of
// feature edges (faces meeting at more than 25°) that continues it without
// turning by more than 30°, such as the rim of a cylinder or the foot of a
// boss on a plate, with the two surfaces that meet along it at every point.
// The rounding and chamfering of such chains is in chain_rounding.h; a
// straight edge between flat faces is no chain here and goes to the
// straight-edge operations of edge_prisms.h. The mesh is never changed.

#include <cstdint>
#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// One chain; every list has one entry per point. A chain of n points has n
// − 1 segments when open (point i to point i + 1) and n when closed (the
// last from point n − 1 back to point 0). Of the two triangles along a
// segment, the first side is the one whose winding runs from point i to
// point i + 1.
struct EdgeChain {
    std::vector<Vec3> points;
    bool closed = false;
    std::vector<int32_t> vertexIndices;  // the mesh vertex of each point
    std::vector<Vec3> normals1;          // unit normal of the surface on the first side
    std::vector<Vec3> normals2;          // the same on the second side
    std::vector<Vec3> directions1;       // unit direction into the first surface, across the chain
    std::vector<Vec3> directions2;       // the same for the second surface
    // True for a sharp edge ("arista viva": the solid fills the angle
    // between the surfaces), false for a concave corner ("rincón").
    bool sharp = true;
};

// Follows the chain through the picked edge (a, b) of a closed mesh. The
// chain is cleared first. Returns 1 with the chain filled; 0, with the
// message untouched, when the edge is no chain for this operation (its
// faces meet at 25° or less, or it is a straight run of edges between flat
// faces); −1 with msg replaced by the reason, the chain then not to be
// used: "Esa arista no es válida.", "La malla no es válida.", "La malla
// tiene vértices no válidos.", "El redondeo de aristas necesita un sólido
// cerrado.", "Esa arista no está entre dos caras de un sólido.", "La cadena
// de aristas no es un sólido válido.", "La orientación de las caras de esa
// arista no es coherente.", "La cadena de aristas es demasiado larga."
// (over 100,000 points), "La cadena de aristas da la vuelta sobre sí
// misma.", "No se puede calcular la forma de las caras de esa arista.", "No
// se puede calcular hacia dónde se extienden las caras de esa arista.",
// "Esa cadena pasa de arista viva a rincón: elige cada tramo por
// separado.", "Las caras de esa cadena forman un ángulo demasiado cerrado
// para redondearlo." (below 20°) or "Las caras de esa cadena son casi
// paralelas: no hay arista que redondear." (above 160°).
int32_t findEdgeChains(const TriMesh& mesh, int32_t a, int32_t b, EdgeChain& chain, std::string& msg);
