#pragma once

// The geometry under hidden-line views: the projection frame of a view with
// the axes of the four standard views, the projection of model points into
// view coordinates (x, y on the drawing, a depth that grows away from the
// viewer), the occluder triangles in view coordinates, and the occlusion
// index: a uniform grid over those triangles (its crowded cells split into
// finer cells of their own) plus the closed section loops
// of a cut, answering one question: is a projected point at a given depth
// hidden? Pure computation; nothing here reports errors (degenerate input
// makes triangles vanish or points visible).

#include <cstdint>
#include <vector>

#include "model/vecmath.h"

// How a view looks at the model. The axes are expected to be unit vectors;
// nothing here tests them.
struct ViewFrame {
    Vec3 xAxis{1, 0, 0};       // becomes the drawing's x (to the right)
    Vec3 yAxis{0, 1, 0};       // becomes the drawing's y (upwards)
    Vec3 depthAxis{0, 0, -1};  // into the scene, away from the viewer
    bool perspective = false;
    Vec3 eye{0, 0, 0};         // centre of a perspective
    double focal = 1.0;        // scale of the perspective image
};

// Frames of the standard views, orthographic with the eye at the origin:
// 0 plan, 1 front elevation, 2 right profile, 3 (and any other value) left
// profile.
ViewFrame viewAxes(int32_t kind);

struct ViewPoint {
    double x = 0, y = 0, depth = 0;
};

// Orthographic: the dot products with the three axes. Perspective: r =
// p − eye, a = max(nearDistance, r·depth axis), x and y = r·axis·focal/a,
// depth = −1/a (growing with distance too); points behind the near distance
// are pushed onto it.
ViewPoint projectPoint(const ViewFrame& frame, double nearDistance, Vec3 p);

// One occluder in view coordinates with its box, in full.
struct ProjectedTriangle {
    double x[3], y[3], z[3];
    double minX, maxX, minY, maxY;
};

// One occluder as the index keeps it: 32 bytes, so that the few tested by a
// query share cache lines. Its corners are points of the index; the box
// (rounded outward to single precision) and skipDepth (at or below the
// depth under which the triangle's surface lies, rounded down) only let a
// query pass it by cheaply: a triangle they do not rule out is tested in
// full precision.
struct Occluder {
    int32_t corner[3];
    float minX, maxX, minY, maxY;
    float skipDepth;
};

// The closed section loops of one solid in a cut, with their box.
struct SectionRegion {
    std::vector<std::vector<Vec2>> loops;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Running box of every occluder added (empty until the first).
struct ViewBox2 {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    void grow(double x, double y);
};

struct OcclusionIndex {
    std::vector<ViewPoint> points;      // projected corners, shared by the occluders of a mesh
    std::vector<Occluder> triangles;
    // The grid, g × g cells row by row (cell = row·g + column; rows follow y,
    // columns x), stored compactly: the triangle indices of cell c are
    // cellEntries[cellStart[c] .. cellStart[c + 1]), in ascending skip depth
    // (then index), so a query stops at the first too far behind.
    std::vector<uint64_t> cellStart;
    std::vector<int32_t> cellEntries;
    // Triangles that would have filled too many cells; every query tests
    // them directly (in the order of the cells' lists).
    std::vector<int32_t> largeTriangles;
    // Crowded cells split once more: cellSplit[c] is −1, or the index in
    // splits of cell c's split into side × side sub-cells over the cell (its
    // border sub-cells, like the grid's, hold what lies beyond). Sub-cell s
    // (row-major) lists splitEntries[splitStart[firstStart + s] ..
    // splitStart[firstStart + s + 1]): the cell's triangles whose box
    // reaches it, in the cell's order. Empty when no cell is crowded.
    struct CellSplit {
        int32_t side;
        uint64_t firstStart;
    };
    std::vector<int32_t> cellSplit;
    std::vector<CellSplit> splits;
    std::vector<uint64_t> splitStart;
    std::vector<int32_t> splitEntries;
    int32_t g = 1;
    double originX = 1e300, originY = 1e300;    // the grid's first corner (within the occluders' box)
    double boxMinX = 1e300, boxMinY = 1e300;    // the occluders' box: this corner …
    double farX = -1e300, farY = -1e300;        // … and the far one
    double cellWidth = 1.0, cellHeight = 1.0;
    bool cutActive = false;  // the view is a cut: what lies in front of cutDepth hides nothing
    double cutDepth = 0;
    std::vector<SectionRegion> regions;
};

// Cells per side of the grid for n triangles: ⌊1.5·√n⌋ kept within 8 …
// 150; past that, ⌊0.5·√n⌋ once it exceeds 150, up to 2000. A cell thus
// holds about the same few triangles however large the model (a fixed
// ceiling made every query of a large model test ever more of them, and the
// view's time grow faster than its size), and a triangle enters few cells.
int32_t occlusionGridSize(size_t triangleCount);

// The most grid entries a build may make for n triangles and g cells per
// side. Triangles beyond it (the ones covering the most cells) go to the
// large-triangle list instead, so memory grows with n, not with n·g².
size_t occlusionEntryBudget(size_t triangleCount, int32_t g);

// The least twice-projected area of an occluder: 1e-14·m² for an
// orthographic frame of a model of size m, 1e-18 for a perspective one
// (faces seen edge-on hide nothing).
double occluderAreaLimit(const ViewFrame& frame, double modelSize);

// Appends the occluder whose corners are index.points[a], [b] and [c] unless
// its projection is degenerate (twice its area below areaLimit, or not
// finite); a kept occluder widens box. Returns whether it was kept (false,
// too, for a corner index outside the points).
bool addOccluderTriangle(OcclusionIndex& index, double areaLimit, int32_t a, int32_t b, int32_t c, ViewBox2& box);

// Projects the model triangle p, q, r, appends its corners to index.points
// and the occluder as above (the corners are taken back when it is not
// kept). Returns whether it was kept.
bool addOccluderTriangle(const ViewFrame& frame, double nearDistance, double modelSize, Vec3 p, Vec3 q, Vec3 r,
                         ViewBox2& box, OcclusionIndex& index);

// Occluder i of index in full (i must be a valid index).
ProjectedTriangle projectedTriangle(const OcclusionIndex& index, size_t i);

// Builds the grid over index.triangles (nothing when there are none). Each
// triangle enters only the cells its area touches, row by row, so a long
// diagonal sliver costs about its length in cells, not its box; the
// entries stay within occlusionEntryBudget. Cells that list hundreds of
// triangles (around a perspective's vanishing point) are split into
// sub-cells, each listing the cell's triangles whose box reaches it. The
// lists are filled on up to threads threads (0: as many as the triangles
// warrant); the grid is the same on any number.
void buildOcclusionIndex(OcclusionIndex& index, unsigned threads = 0);

// True when a point at (x, y) with that depth is hidden: behind the cut face
// of a solid in a cut (inside an odd number of the loops of a section region
// and deeper than cutDepth + tolerance), or deeper than some triangle covering
// it by more than the tolerance (in a cut only triangles at or behind the
// plane hide).
bool isOccluded(const OcclusionIndex& index, double x, double y, double depth, double tolerance);
// The same answer, trying first the triangle named by hint (an index into
// index.triangles, or −1), which then names the triangle that hid this point
// when one did (unchanged otherwise): successive points of one edge are
// often hidden by the same triangle.
bool isOccluded(const OcclusionIndex& index, double x, double y, double depth, double tolerance, int32_t& hint);
