#pragma once

// What the views draw for the active tool this frame: preview polylines,
// ghost objects, markers and translucent or weighted faces. The tool fills
// the lists once per frame through drawPreview; the frame loop empties them
// first, and cancelling a tool empties them at once, so nothing survives a
// frame. Plain values, no pointers into the document (ghosts are shared,
// never changed, records); main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/object.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

// The ghost objects of a frame, held as shared records that never change:
// a tool that keeps its ghosts from frame to frame (or shows stored
// objects) hands them over without copying their meshes. Reads as a list of
// objects.
class GhostObjects {
public:
    class Iterator {
    public:
        explicit Iterator(std::vector<std::shared_ptr<const Object>>::const_iterator at) : at_(at) {}
        const Object& operator*() const { return **at_; }
        const Object* operator->() const { return at_->get(); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }

    private:
        std::vector<std::shared_ptr<const Object>>::const_iterator at_;
    };

    // A new record of the object.
    void push_back(Object o) { items_.push_back(std::make_shared<const Object>(std::move(o))); }
    // The record itself; a null pointer adds nothing.
    void push_back(std::shared_ptr<const Object> o) {
        if (o) items_.push_back(std::move(o));
    }
    const Object& operator[](size_t i) const { return *items_[i]; }
    const Object& back() const { return *items_.back(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    Iterator begin() const { return Iterator(items_.begin()); }
    Iterator end() const { return Iterator(items_.end()); }

private:
    std::vector<std::shared_ptr<const Object>> items_;
};

// How a preview polyline is drawn: open or closed (its last point joins its
// first), in the preview colour or, with Warning, in the warning colour.
enum class PreviewLine : std::uint8_t {
    Open = 0,
    Closed = 1u << 0,
    Warning = 1u << 1,
};
constexpr PreviewLine operator|(PreviewLine a, PreviewLine b) {
    return PreviewLine(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool hasFlag(PreviewLine flags, PreviewLine flag) { return (std::uint8_t(flags) & std::uint8_t(flag)) != 0; }
// Closed when `closed` holds, else open.
constexpr PreviewLine closedIf(bool closed) { return closed ? PreviewLine::Closed : PreviewLine::Open; }

struct ToolPreview {
    std::vector<std::vector<Vec3>> polylines;
    std::vector<std::uint8_t> closedFlags;  // one per polyline: its last point joins its first
    std::vector<std::uint8_t> warnFlags;    // per polyline, may be shorter: missing counts as 0
    GhostObjects ghostObjects;              // drawn by their edges in the preview colour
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
void pushPreviewObject(ToolPreview& preview, const std::vector<Vec3>& points, PreviewLine flags);

// Appends the mesh as a ghost object (with its bounds and edges computed);
// a mesh without triangles adds nothing.
void addMeshPreview(ToolPreview& preview, const TriMesh& mesh);

// The ghost object addMeshPreview would append, for a tool that keeps it
// from frame to frame; nullptr for a mesh without triangles.
std::shared_ptr<const Object> meshGhost(const TriMesh& mesh);

// Meshes above this many bytes of vertices (60,000 vertices) are previewed
// by their bounding box when moved, so dragging a heavy mesh stays fast.
inline constexpr size_t kMaxMovedPreviewVertexBytes = 1440000;

// Appends each object carried by the transform (row-major affine matrix);
// a mesh above kMaxMovedPreviewVertexBytes appears as the transformed box
// of its bounds instead (1e-9 high when flat). Null pointers are skipped.
void addMovedPreview(ToolPreview& preview, const std::vector<std::shared_ptr<const Object>>& objects,
                     const Mat4& transform);
