#pragma once

// What the views draw for the active tool this frame: preview polylines,
// ghost objects, markers and translucent or weighted faces. The tool fills
// the lists once per frame through drawPreview; the frame loop empties them
// first, and cancelling a tool empties them at once, so nothing survives a
// frame. Plain values, no pointers into the document; main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/object.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

struct ToolPreview {
    std::vector<std::vector<Vec3>> polylines;
    std::vector<std::uint8_t> closedFlags;  // one per polyline: its last point joins its first
    std::vector<std::uint8_t> warnFlags;    // per polyline, may be shorter: missing counts as 0
    std::vector<Object> ghostObjects;       // drawn by their edges in the preview colour
    std::vector<Vec3> markers;              // small filled squares
    std::vector<Vec3> fillTriangles;        // three per triangle, translucent accent (3D views)
    std::vector<Vec3> weightTriangles;      // three per triangle, coloured by weight (3D views)
    std::vector<float> triangleWeights;     // 0…1, one per corner of weightTriangles
};

// The one record of the shell.
ToolPreview& toolPreview();

// Empties every list, keeping their storage for the next frame.
void clearToolPreview(ToolPreview& preview);

// Appends one polyline with its closed and warning flags.
void pushPreviewObject(ToolPreview& preview, const std::vector<Vec3>& points, std::uint8_t closed, std::uint8_t warn);

// Appends the mesh as a ghost object (with its bounds and edges computed);
// a mesh without triangles adds nothing.
void addMeshPreview(ToolPreview& preview, const TriMesh& mesh);

// Meshes above this many bytes of vertices (60,000 vertices) are previewed
// by their bounding box when moved, so dragging a heavy mesh stays fast.
inline constexpr size_t kMaxMovedPreviewVertexBytes = 1440000;

// Appends each object carried by the transform (row-major affine matrix);
// a mesh above kMaxMovedPreviewVertexBytes appears as the transformed box
// of its bounds instead (1e-9 high when flat). Null pointers are skipped.
void addMovedPreview(ToolPreview& preview, const std::vector<std::shared_ptr<const Object>>& objects,
                     const Mat4& transform);
