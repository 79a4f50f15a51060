#pragma once

// The render cache: for every object instance that some view has drawn (but
// the plain curves of one segment, which keep none: keepsNoRecord), the
// data that drawing, picking and snapping need every frame and that costs
// too much to derive every frame: the mesh uploaded to the GPU with its
// shading baked into vertex colours, the edge lines, the folds that may
// become silhouettes, the snap points, and the caches of curve re-sampling
// kept by the 3D pass and the sheet drawing. Objects are immutable values;
// an edit makes a new instance, so a record is found by the instance and
// rebuilt whenever the instance it was built from is gone. Main thread only.
//
// The GPU goes through the graphics layer (render.h): without a window and
// without the recording back end no mesh is uploaded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/types.h"
#include "model/object.h"

// One re-sampled line list of a parametric curve for the 3D views.
struct CurveLevel {
    int32_t level = 0;
    std::vector<float> lines;  // six floats per segment
};

struct RenderRecord {
    // The instance the record was built from.
    std::weak_ptr<const Object> object;
    // Unshared triangle corners with baked grey shading; uploaded only for
    // meshes with at least one triangle.
    gfx::Mesh mesh;
    // `mesh` holds GPU buffers that must be freed before it is replaced.
    bool uploaded = false;
    // The GPU (or memory) refused the mesh: the object is drawn by its edges
    // only, and the status line said so once.
    bool uploadFailed = false;
    // Segments to draw and to pick: x, y, z of both ends.
    std::vector<float> edgeLines;
    // Folds of a mesh that may show as silhouettes (between about 0.026° and
    // 25°), twelve floats each: both ends, then the unit normals of the two
    // triangles.
    std::vector<float> silhouetteEdges;
    // Kept by the sheet drawing of 2D objects.
    std::vector<float> sheetLines;
    std::vector<int32_t> sheetRuns;
    double sheetKey = -1;
    // Kept by the 3D pass: at most four sampling levels.
    std::vector<CurveLevel> curveLevels;
    int32_t sheetLevel = 1 << 30;  // equal to no real level
    std::vector<Vec3> sheetPoints;
    // Snap points as the views offer them; kinds 'c', 'q', 'e', 'm', 'v'.
    std::vector<SnapPoint> snaps;
};

// The record of the instance, built (or rebuilt, when the address it lives
// at belonged to another instance) first. The reference stays valid until
// the next purgeMeshCache. A null pointer gives an empty record that belongs
// to no object. A mesh the GPU refuses is reported once in the status line:
// "No se ha podido preparar «name» para la tarjeta gráfica: se muestran solo
// sus aristas."
RenderRecord& cachedMesh(const std::shared_ptr<const Object>& obj);

// Objects that keep no record: plain curves of at most kRecordlessPoints
// stored points (a drawing's LINEs above all). Their edge lines and snap
// points are made again each time a pass asks (two points turned into
// floats cost less than finding a record among hundreds of thousands), so a
// drawing of many tiny lines costs the views nothing beyond its objects.
// Passes over a whole document read every object through edgeLinesOf and
// snapPointsOf; cachedMesh still builds a record for any object asked.
inline constexpr std::size_t kRecordlessPoints = 2;
bool keepsNoRecord(const Object& obj);

// The object's edge lines (as RenderRecord::edgeLines): its record's, or
// for an object that keeps no record, scratch filled with them.
const std::vector<float>& edgeLinesOf(const std::shared_ptr<const Object>& obj, std::vector<float>& scratch);

// The object's snap points (as RenderRecord::snaps): its record's, or for
// an object that keeps no record, scratch filled with them.
const std::vector<SnapPoint>& snapPointsOf(const std::shared_ptr<const Object>& obj,
                                           std::vector<SnapPoint>& scratch);

// Frees the records (and GPU meshes) of objects that no longer exist. The
// frame loop calls it once per frame after drawing.
void purgeMeshCache();

// Number of records in the cache (for tests and statistics).
std::size_t renderCacheSize();

// Appends the object's edge lines and, for a mesh, its silhouette
// candidates. Triangles or edges with a vertex index outside the mesh are
// skipped. Also used for the ghost objects of a tool preview, which are
// never cached.
void buildEdgeLines(const Object& obj, std::vector<float>& edgeLines, std::vector<float>& silhouetteEdges);

// Appends the snap points the views offer for the object: the centre of a
// reference image, the object's own snap points, then the vertices of a
// mesh's feature edges ('v') or the ends ('e') and midpoints ('m') between
// the corners of a point list. Annotations other than images give none.
void buildSnapPoints(const Object& obj, std::vector<SnapPoint>& snaps);

// The point halfway along the object's point list from index a to index b
// (wrapping round after count − 1); count is the number of points used.
// Indices outside the list give the origin.
Vec3 midpointAlong(const Object& obj, std::size_t count, std::size_t a, std::size_t b);

// Appends both points as six floats.
void pushSegment(std::vector<float>& lines, Vec3 a, Vec3 b);

// Largest number of triangle corners a mesh may send to the GPU (the
// graphics layer's own limit on one mesh).
inline constexpr std::size_t kMaxMeshCorners = std::size_t(1) << 28;

enum class BakeResult { Empty, Baked, TooLarge };

// The unshared triangle corners of a mesh with their baked grey shading:
// three floats per position, four bytes per colour, lit by a light fixed to
// the world. Triangles with a vertex index outside the mesh are left out.
// Returns Empty (lists empty) when no triangle is usable, TooLarge (lists
// empty) when the corners pass kMaxMeshCorners or cannot be allocated.
BakeResult bakeMeshCorners(const TriMesh& mesh, std::vector<float>& positions, std::vector<std::uint8_t>& colors);
