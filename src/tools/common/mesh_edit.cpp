/*
 * Finds the mesh triangle that a ray or the pointer meets, and prepares what a cutting tool does
 * with it. A hit's triangle index can go to pushFacePreview, which grows it to the surrounding
 * face and fills the preview. The remaining functions build the edited object and filter or
 * measure object lists. Nothing here writes to the document: meshEditedCopy returns its result by
 * value.
 */
#include "tools/common/mesh_edit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/mesh_query.h"
#include "model/document.h"
#include "tools/common/face_pick.h"
#include "tools/common/pointer_view.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/tool_preview.h"

MeshHit pickTriangleAlongRay(const TriMesh& mesh, Vec3 o, Vec3 d) {
    MeshHit best;
    const size_t n = mesh.triangles.size() / 3;
    const size_t nv = mesh.vertices.size();
    double bestT = INFINITY;
    for (size_t i = 0; i < n; ++i) {
        const int32_t ia = mesh.triangles[i * 3], ib = mesh.triangles[i * 3 + 1], ic = mesh.triangles[i * 3 + 2];
        // The sign is tested before the cast, because a negative index cast to size_t would become
        // a huge number.
        if (ia < 0 || ib < 0 || ic < 0 || size_t(ia) >= nv || size_t(ib) >= nv || size_t(ic) >= nv) continue;
        const Vec3 a = mesh.vertices[size_t(ia)], b = mesh.vertices[size_t(ib)], c = mesh.vertices[size_t(ic)];
        // Möller–Trumbore, both faces of the triangle.
        const Vec3 e1 = b - a, e2 = c - a;
        const Vec3 p = vecCross(d, e2);
        const double det = vecDot(e1, p);
        // A determinant near zero means the ray runs parallel to the triangle's plane or the
        // triangle has no area; dividing by it would give infinities or NaN.
        if (std::fabs(det) < 1e-300) continue;
        const Vec3 s = o - a;
        const double u = vecDot(s, p) / det;
        if (u < 0 || u > 1) continue;
        const Vec3 q = vecCross(s, e1);
        const double v = vecDot(d, q) / det;
        // u and v weigh the corners b and c: u = 0.7 with v = 0.4 sums to 1.1, so the point lies
        // beyond the edge bc.
        if (v < 0 || u + v > 1) continue;
        const double t = vecDot(e2, q) / det;
        // Written as negations so that a NaN t is rejected too.
        if (!(t > 1e-9) || !(t < bestT)) continue;
        bestT = t;
        best.triangle = int32_t(i);
        best.distance = t;
        best.point = o + d * t;
        const Vec3 nrm = vecCross(e1, e2);
        const double len = vecLength(nrm);
        best.normal = len < 1e-300 ? Vec3{0, 0, 0} : nrm * (1.0 / len);
    }
    return best;
}

MeshHit pickTriangleUnderCursor(const TriMesh& mesh) {
    Vec3 o, d;
    if (!pointerRay(o, d)) return {};
    return pickTriangleAlongRay(mesh, o, d);
}

MeshHit pickMeshUnderCursor() {
    FacePick pick;
    if (!pickFaceUnderPointer(pick)) return {};
    MeshHit hit;
    hit.object = pick.object;
    hit.triangle = pick.triangle;
    hit.point = pick.point;
    hit.normal = pick.normal;
    Vec3 o, d;
    // Dividing by the ray's length gives the same units as pickTriangleAlongRay: a point 6 away
    // along a direction of length 2 has distance 3.
    if (pointerRay(o, d)) hit.distance = vecLength(pick.point - o) / std::max(vecLength(d), 1e-300);
    return hit;
}

void pushFacePreview(ToolPreview& preview, const TriMesh& mesh, int32_t triangle) {
    if (triangle < 0 || size_t(triangle) >= mesh.triangles.size() / 3) return;
    const std::vector<int32_t> face = faceRegion(mesh, triangle);
    // Each triangle adds three points, so the cap keeps one call to at most 60,000 points.
    const size_t count = std::min<size_t>(face.size(), 20000);
    const size_t nv = mesh.vertices.size();
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            const int32_t v = mesh.triangles[size_t(face[i]) * 3 + size_t(k)];
            if (v >= 0 && size_t(v) < nv) preview.fillTriangles.push_back(mesh.vertices[size_t(v)]);
        }
}

Object meshEditedCopy(const Object& object, TriMesh mesh) {
    Object copy = object;
    copy.isMesh = true;
    copy.mesh = std::move(mesh);
    copy.prim = PrimNone;
    copy.controlPoints.clear();
    copy.bulges.clear();
    if (ObjectExtras* x = copy.extras.editIfStored()) x->bindings.clear();
    copy.snapPoints.clear();
    return copy;
}

std::vector<std::shared_ptr<const Object>> editableMeshes(const std::vector<std::shared_ptr<const Object>>& objects) {
    const Document& doc = activeDocument();
    std::vector<std::shared_ptr<const Object>> kept;
    for (const auto& o : objects)
        if (o && o->isMesh && doc.isEditable(*o)) kept.push_back(o);
    return kept;
}

Box3 unionOfBounds(const std::vector<std::shared_ptr<const Object>>& objects) {
    Box3 box;
    for (const auto& o : objects)
        if (o && !boxIsEmpty(o->bounds)) {
            // Two opposite corners are enough to cover an axis-aligned box: spans 0 to 2 and 5 to
            // 6 on one axis join as 0 to 6.
            expandBox(box, o->bounds.min);
            expandBox(box, o->bounds.max);
        }
    return box;
}
