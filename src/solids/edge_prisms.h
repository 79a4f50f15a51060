#pragma once

// Rounding and chamfering straight edges between flat faces of a closed
// solid (the edges of a box, of an extruded polygon). edgeInfo measures the
// whole straight edge behind one picked mesh edge; roundEdgesByPrisms cuts
// (sharp edge) or fills (concave corner) the material of the rounding or
// the bevel with a prism swept along each edge, one boolean per edge (a
// sharp edge's prism runs a little past the edge's ends; a concave corner's
// filling ends on the faces that close the edge). Runs
// of edges along curved faces are handled in chain_rounding.h. Inputs are
// never changed.

#include <cstdint>
#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// A straight edge and the two flat faces that meet along it.
struct EdgeInfo {
    Vec3 edgeStart;  // the direction start -> end is that of the picked pair's first vertex to its second
    Vec3 edgeEnd;
    Vec3 normal1;     // unit normal of the face of the edge's first triangle
    Vec3 normal2;     // unit normal of the other face
    Vec3 direction1;  // unit, in the first face, across the edge, into the face
    Vec3 direction2;  // the same for the second face
    // True for a sharp edge ("arista viva"), false for a concave corner
    // ("rincón"): sharp when normal2 · direction1 < 0.
    bool sharp = true;
    double width1 = 0;  // how far the first face reaches from the edge's line along direction1
    double width2 = 0;
};

// Measures the straight edge through the picked mesh edge (a, b). True with
// info filled. False with msg replaced and info not to be used: "Esa arista
// no está entre dos caras de un sólido.", "El redondeo de aristas necesita
// un sólido cerrado.", "Esa línea está dentro de una cara plana, no es una
// arista.", "Las dos caras son paralelas: no hay arista que redondear." or
// "No se encuentra la arista.".
bool edgeInfo(const TriMesh& mesh, int32_t a, int32_t b, EdgeInfo& info, std::string& msg);

// Rounds (fillet of radius r) or chamfers (setback r on each face) every
// edge in order, each on the result of the one before. True with out = the
// result (an empty list gives a copy of mesh). False with out untouched and
// msg replaced: "El valor tiene que ser mayor que cero." (r not finite and
// positive), "Las caras de esa arista son casi paralelas.", "El chaflán" /
// "El radio" + " es mayor que una de las caras de la arista." (a sharp
// edge's setback wider than a face), "No se ha podido construir el prisma
// de esa arista." or the sentence of the boolean.
bool roundEdgesByPrisms(const TriMesh& mesh, const std::vector<EdgeInfo>& edges, double r, bool chamfer, TriMesh& out,
                        std::string& msg);

// The cross-section of the material one edge loses or gains, in the plane
// through edgeStart across the edge: 5 points for a chamfer, m + 4 for a
// fillet of m arc segments, reaching 0.05 r + 1e-6 beyond the faces (out of
// the solid for a sharp edge, into it for a concave one). Empty when the
// faces meet at less than 1e-4 or more than π − 1e-4.
std::vector<Vec3> edgeToolProfile(const EdgeInfo& edge, double r, bool chamfer);

// The number of arc segments of a fillet that turns by `bend` radians: one
// per π/32, at least 4.
int32_t filletArcSegments(double bend);

// The unit normal of the face that closes an edge at its end point end:
// among the triangles with a corner within tol of end, leaving out those
// parallel to normal1 or normal2 (the faces along the edge), the one whose
// normal runs most along the edge's direction there (along, unit). False
// when no such face meets that direction at less than about 78° from its
// normal. A concave edge's filling ends on this plane, flush with the face.
bool edgeEndFaceNormal(const TriMesh& mesh, Vec3 end, Vec3 along, Vec3 normal1, Vec3 normal2, double tol,
                       Vec3& normal);

// Slides every point along the unit direction along onto the plane through
// planePoint with the given normal (which must not be nearly square to
// along).
void slideOntoPlane(std::vector<Vec3>& points, Vec3 along, Vec3 planePoint, Vec3 normal);

// The prism swept by a closed planar polygon along vec, facing outward. Empty
// for fewer than three points or a polygon whose end faces cannot be
// triangulated (crossing edges, no area).
TriMesh extrudePolygon(const std::vector<Vec3>& polygon, Vec3 vec);
