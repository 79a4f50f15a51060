/*
 * Keeps the shared preview record and the helpers that fill it. Polylines go in with their flags
 * at matching indices; ghosts go in as separate records whose bounds and edges are recomputed from
 * their own mesh. Moved objects are built anew on every call, which is why heavy meshes are
 * swapped for a box.
 */
#include "workspace/tool_preview.h"

#include "mesh/transformed_copy.h"
#include "model/primitives.h"

namespace {

// Translation sits in m[3], m[7] and m[11]: an identity matrix with m[3] = 5 takes (1, 2, 3) to
// (6, 2, 3). The fourth row is not read, so only affine matrices work.
Vec3 transformPoint(const Mat4& m, Vec3 p) {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

// The moved box of a heavy mesh's bounds.
Object movedBoundsBox(const Object& source, const Mat4& m) {
    const Box3& b = source.bounds;
    double height = b.max.z - b.min.z;
    if (!(height > 1e-9)) height = 1e-9;
    Object box;
    box.isMesh = true;
    box.mesh = boxMesh(Plane{}, b.min, Vec3{b.max.x, b.max.y, b.min.z}, height);
    // The vertices themselves are moved, so a rotation turns the box with the object; recompute
    // must follow, since it works from the final vertices.
    for (Vec3& v : box.mesh.edit().vertices) v = transformPoint(m, v);
    box.recompute();
    return box;
}

}  // namespace

ToolPreview& toolPreview() {
    static ToolPreview preview;
    return preview;
}

void clearToolPreview(ToolPreview& p) {
    p.polylines.clear();
    p.closedFlags.clear();
    p.warnFlags.clear();
    p.ghostObjects.clear();
    p.markers.clear();
    p.fillTriangles.clear();
    p.weightTriangles.clear();
    p.triangleWeights.clear();
}

void pushPreviewObject(ToolPreview& preview, const std::vector<Vec3>& points, PreviewLine flags) {
    // A tool that filled polylines directly without flags would shift every
    // later flag onto the wrong line: pad to keep them paired.
    preview.closedFlags.resize(preview.polylines.size(), 0);
    // After two polylines added without flags, both lists grow to two zeros and the new flags land
    // at index 2. Surplus flags are cut off too, so this must precede the push.
    preview.warnFlags.resize(preview.polylines.size(), 0);
    preview.polylines.push_back(points);
    preview.closedFlags.push_back(hasFlag(flags, PreviewLine::Closed) ? 1 : 0);
    preview.warnFlags.push_back(hasFlag(flags, PreviewLine::Warning) ? 1 : 0);
}

std::shared_ptr<const Object> meshGhost(const TriMesh& mesh) {
    if (mesh.triangles.size() < 3) return nullptr;
    Object ghost;
    ghost.isMesh = true;
    ghost.mesh = mesh;
    ghost.recompute();
    return std::make_shared<const Object>(std::move(ghost));
}

// For a mesh too small to make a ghost, the null result is dropped by push_back.
void addMeshPreview(ToolPreview& preview, const TriMesh& mesh) { preview.ghostObjects.push_back(meshGhost(mesh)); }

void addMovedPreview(ToolPreview& preview, const std::vector<std::shared_ptr<const Object>>& objects,
                     const Mat4& transform) {
    for (const std::shared_ptr<const Object>& o : objects) {
        if (!o) continue;
        // The limit is exclusive: at 24 bytes a vertex, 60,000 vertices are still copied and
        // 60,001 become a box. Objects that are not meshes are copied whatever their size.
        if (o->isMesh && o->mesh->vertices.size() * sizeof(Vec3) > kMaxMovedPreviewVertexBytes)
            preview.ghostObjects.push_back(movedBoundsBox(*o, transform));
        else {
            // The copy keeps the source's bounds and edges: rebuild them where it now is.
            Object moved = transformedObject(*o, transform);
            moved.recompute();
            preview.ghostObjects.push_back(std::move(moved));
        }
    }
}
