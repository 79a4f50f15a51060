#pragma once

// Flat triangulated surfaces from closed curves: closed loops are grouped into
// planar regions with holes (loops on one plane nested by containment), each
// region is triangulated, and the fill operations clean the curves (repeated
// points, spikes), split self-crossing ones into simple loops and fill every
// region they make. Loops are lists of points closed implicitly (the last
// point joins the first; a repeated first point is harmless).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// One planar area to fill.
struct PlanarRegion {
    // The plane the region is triangulated in.
    Plane plane;
    // Indices into the caller's list of loops: the outer boundary first, then
    // its holes.
    std::vector<uint32_t> loops;
    // One per entry of loops: 1 when that loop must be walked backwards so that
    // the outer boundary runs counter-clockwise and the holes clockwise in the
    // plane's coordinates.
    std::vector<uint8_t> reversed;
};

// (loop index, point index) of one triangulated vertex.
using LoopVertexRef = std::pair<int32_t, int32_t>;

// Groups the planar loops (at least three points, within tol of a plane
// relative to their size) of each common plane and nests them: every loop at
// an even depth of containment starts a region whose holes are the loops
// directly inside it; a loop inside a hole starts a region of its own.
// Non-planar and degenerate loops belong to no region.
std::vector<PlanarRegion> findPlanarRegions(const std::vector<std::vector<Vec3>>& loops, double tol);

// Triangulates one region. For every loop of the region, appends the current
// length of refs to starts and one reference per point (in the walking
// order); then appends the final length of refs to starts. Triangles are
// appended as index triples into refs. True when tris is not empty
// afterwards. A failed triangulation (crossing loops) appends no triangle;
// a region naming a loop that does not exist appends nothing at all.
bool triangulatePlanarRegion(const PlanarRegion& region, const std::vector<std::vector<Vec3>>& loops,
                             std::vector<LoopVertexRef>& refs, std::vector<int>& starts, std::vector<int>& tris);

// Fills the closed curves: every planar region they make (holes left open,
// self-crossing curves split at their crossings) becomes triangles facing
// the region plane's normal, outer boundaries counter-clockwise. When count
// is given it is set to the number of non-planar curves that were spanned by
// surfaceFromPoints instead; without it non-planar curves are left out. The
// result has no seams. When it has no triangle, error is replaced by the
// reason; otherwise error is left as it is.
TriMesh fillClosedCurves(const std::vector<std::vector<Vec3>>& curves, std::string& error, int* count = nullptr);

// fillClosedCurves without the count: only planar curves are filled, and a
// failure caused by non-planar curves says so.
TriMesh fillClosedLoops(const std::vector<std::vector<Vec3>>& curves, std::string& error);
