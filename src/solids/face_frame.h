#pragma once

// The 2D frame of one flat face of a mesh, and curves brought onto that
// face. faceContour finds the coplanar region around a picked triangle, its
// plane and its outline rings (mesh vertex indices and 2D points);
// projectCurvesOnFace projects point curves along a direction onto the
// face's plane and clips them to the face (inside its outer outline,
// outside its holes). The engraving of curves into faces works in the same
// frame. Nothing here changes its input mesh or keeps state between calls.

#include <cstdint>
#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// A curve given by its points; closed joins the last point to the first
// (which is not repeated).
struct PointCurve {
    std::vector<Vec3> points;
    bool closed = false;
};

// One outline ring of a face, in the winding direction of its triangles.
struct FaceLoop {
    std::vector<int32_t> vertices;  // mesh vertex indices
    std::vector<Vec2> points;       // their coordinates in the face's plane
    double area = 0;                // signedArea2d: > 0 outer outline, < 0 hole
};

struct FaceFrame {
    // Origin at the picked triangle's first corner, normal its unit normal,
    // u = unit(n × x) when |n.x| < 0.9 else unit(n × y), v = n × u.
    Plane plane;
    Vec3 normal{0, 0, 1};
    std::vector<int32_t> region;  // ascending triangle indices of the face
    std::vector<FaceLoop> loops;
};

// Most points projectCurvesOnFace takes in one call.
constexpr size_t kMaxProjectedPoints = 200000;

// The flat face around `triangle`: the same triangles as faceRegion
// (mesh/mesh_query.h) gives, found by one scan for the triangles on the
// picked triangle's plane and a walk among those alone, so a small face of
// a large mesh costs little more than reading the mesh once. Empty for an
// index out of range or a triangle with an index outside the vertex list;
// the seed alone when it has no normal.
std::vector<int32_t> flatFaceAround(const TriMesh& mesh, int32_t triangle);

// The axes of a face plane with unit normal n as the face operations use
// them (see FaceFrame); three zero axes for a zero n.
Plane facePlane(Vec3 origin, Vec3 n);

// Builds the frame of the face around `triangle`. False with msg replaced
// by "No hay ninguna cara ahí." (index out of range), "La malla no es
// válida." (a vertex index out of range), "La malla tiene vértices no
// válidos." (a coordinate not finite), "Esa cara no tiene área.", "El
// contorno de la cara no es un anillo simple: no se puede trabajar sobre
// ella.", "No se encuentra el contorno de la cara." or "El contorno de la
// cara no es válido." (no ring with positive area); frame then not to be
// used.
bool faceContour(const TriMesh& mesh, int32_t triangle, FaceFrame& frame, std::string& msg);

// Projects the points along direction (the face normal when it is shorter
// than 1e-12 or not finite) onto the frame's plane and writes their 2D
// coordinates into out (replaced). False with msg = "La dirección de
// proyección es casi paralela a la cara." (within about 1.146° of the
// plane) or "La curva tiene puntos no válidos." (a coordinate not finite).
bool projectToFace(const FaceFrame& frame, Vec3 direction, const std::vector<Vec3>& points, std::vector<Vec2>& out,
                   std::string& msg);

// The curves projected along direction onto the face around `triangle` and
// clipped to it. out is emptied first; *missed (when given) receives the
// number of curves with no part on the face. A closed curve wholly on the
// face stays one closed curve; a closed curve cut by the outline whose
// start lies on the face keeps the piece through its start as one curve.
// False with msg replaced by faceContour's or projectToFace's sentence,
// "Demasiados puntos para proyectar." (more than kMaxProjectedPoints in
// all) or "Ninguna curva toca la cara en esa dirección: no se crea nada.";
// out is then not to be used.
bool projectCurvesOnFace(const TriMesh& mesh, int32_t triangle, const std::vector<PointCurve>& curves,
                         Vec3 direction, std::vector<PointCurve>& out, int32_t* missed, std::string& msg);

// The same on a frame built once by faceContour (a tool's preview projects
// on the same face every frame).
bool projectCurvesOnFrame(const FaceFrame& frame, const std::vector<PointCurve>& curves, Vec3 direction,
                          std::vector<PointCurve>& out, int32_t* missed, std::string& msg);

// ------------------------------------------------------------ 2D helpers

// The largest |x| or |y| of the frame's loop points; 0 without points.
double maxAbsCoordinate(const FaceFrame& frame);

// The frame's length tolerance: (maxAbsCoordinate + 1) · 1e-9.
double frameTolerance(const FaceFrame& frame);

// ½ Σ (x_i · y_(i+1) − x_(i+1) · y_i), cyclically; 0 for no points.
double signedArea2d(const std::vector<Vec2>& points);

// Squared distance from p to the segment a–b (to a when a = b).
double pointSegmentDistance2(Vec2 p, Vec2 a, Vec2 b);

// Whether segments a0–a1 and b0–b1 cross, with t along a and u along b
// written when they are not parallel (|r × s| ≤ |r| |s| · 1e-12 counts as
// parallel, false); true when both lie in [−tol, 1 + tol].
bool segmentIntersection2d(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1, double tol, double& t, double& u);

// The first point and each further point farther than tol from the last
// one kept; for a closed curve the last point is then dropped while more
// than one remains and it lies within tol of the first.
std::vector<Vec2> cleanPoints2d(const std::vector<Vec2>& points, bool closed, double tol);
