#include "tools/common/face_pick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "mesh/mesh_query.h"
#include "mesh/triangle_ray_tree.h"
#include "model/document.h"
#include "solids/mesh_adjacency.h"
#include "solids/min_distance.h"
#include "tools/common/pointer_view.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"

namespace {

// Meshes with fewer triangles are searched plainly: a tree or a
// neighbourhood would not pay.
constexpr size_t kKeptFrom = 256;
// Meshes whose search data are kept at once, the ones picked last.
constexpr size_t kKeptMeshes = 16;

// What is kept of one mesh, each part built when first needed.
struct KeptMesh {
    uint64_t stamp = 0;
    uint64_t lastUse = 0;
    int picks = 0;  // rays asked of it so far
    std::unique_ptr<TriangleRayTree> tree;
    std::unique_ptr<MeshAdjacency> adjacency;
    double diagonal = 0;
};

std::vector<KeptMesh>& keptMeshes() {
    static std::vector<KeptMesh> kept;
    return kept;
}

uint64_t& useClock() {
    static uint64_t clock = 0;
    return clock;
}

// The kept record of the object's mesh. A stamp names one stored version
// of an object, so an edited mesh never meets the data of an old one.
KeptMesh& keptOf(const Object& object) {
    std::vector<KeptMesh>& kept = keptMeshes();
    const uint64_t now = ++useClock();
    for (KeptMesh& k : kept)
        if (k.stamp == object.stamp.value) {
            k.lastUse = now;
            return k;
        }
    if (kept.size() >= kKeptMeshes) {
        auto oldest = std::min_element(kept.begin(), kept.end(),
                                       [](const KeptMesh& a, const KeptMesh& b) { return a.lastUse < b.lastUse; });
        kept.erase(oldest);
    }
    kept.push_back({});
    kept.back().stamp = object.stamp.value;
    kept.back().lastUse = now;
    return kept.back();
}

// The nearest hit of every triangle of the mesh tried in turn (the lower
// triangle on equal distances), as the tree finds it.
bool nearestByTrying(const TriMesh& mesh, Vec3 origin, Vec3 direction, RayTriangleHit& hit) {
    bool met = false;
    for (int32_t t = 0; size_t(t) * 3 + 3 <= mesh.triangles.size(); ++t) {
        double d = 0;
        if (rayHitsTriangle(mesh, t, origin, direction, d) && (!met || d < hit.distance)) {
            hit = {d, t};
            met = true;
        }
    }
    return met;
}

// The nearest hit on the object's mesh. The first ray asked of a mesh tries
// every triangle, which costs a fraction of building its tree: the first
// frame over a mesh just made (by an edit) stays light, and the tree is
// built from the second ray on, when the mesh is asked again.
bool nearestOnMesh(const Object& object, Vec3 origin, Vec3 direction, RayTriangleHit& hit) {
    const TriMesh& mesh = object.mesh.get();
    if (mesh.triangles.size() / 3 < kKeptFrom) return nearestByTrying(mesh, origin, direction, hit);
    KeptMesh& k = keptOf(object);
    if (!k.tree && ++k.picks < 2) return nearestByTrying(mesh, origin, direction, hit);
    if (!k.tree) k.tree = std::make_unique<TriangleRayTree>(mesh);
    return k.tree->nearest(mesh, origin, direction, hit);
}

// Whether the ray passes through the box (slightly widened) before `limit`.
bool rayNearBox(const Box3& box, Vec3 origin, Vec3 direction, double limit) {
    const double pad = 1e-9 * (boxDiagonal(box) + 1);
    double lo = 0, hi = limit;
    const double o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
    const double mn[3] = {box.min.x - pad, box.min.y - pad, box.min.z - pad};
    const double mx[3] = {box.max.x + pad, box.max.y + pad, box.max.z + pad};
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0) {
            if (o[k] < mn[k] || o[k] > mx[k]) return false;
            continue;
        }
        double t0 = (mn[k] - o[k]) / d[k], t1 = (mx[k] - o[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    return true;
}

}  // namespace

bool pickFaceAlongRay(const Document& doc, Vec3 origin, Vec3 direction, FacePick& out) {
    double best = std::numeric_limits<double>::infinity();
    const std::shared_ptr<const Object>* found = nullptr;
    int32_t triangle = -1;
    for (const auto& object : doc.objects) {
        const Object& o = *object;
        if (!o.isMesh || boxIsEmpty(o.bounds) || !isShown(doc, o)) continue;
        if (!rayNearBox(o.bounds, origin, direction, best)) continue;
        RayTriangleHit hit;
        const bool met = nearestOnMesh(o, origin, direction, hit);
        // A later object replaces an earlier one only when strictly nearer.
        if (met && hit.distance < best) {
            best = hit.distance;
            found = &object;
            triangle = hit.triangle;
        }
    }
    if (!found) return false;
    const TriMesh& mesh = (*found)->mesh.get();
    const int32_t* v = &mesh.triangles[size_t(triangle) * 3];
    const Vec3 a = mesh.vertices[size_t(v[0])], b = mesh.vertices[size_t(v[1])], c = mesh.vertices[size_t(v[2])];
    out.object = *found;
    out.triangle = triangle;
    out.point = origin + direction * best;
    out.normal = vecNormalize(vecCross(b - a, c - a));
    return true;
}

bool pickFaceUnderPointer(FacePick& out) {
    Vec3 origin, direction;
    if (!pointerRay(origin, direction)) return false;
    return pickFaceAlongRay(activeDocument(), origin, direction, out);
}

FaceToEdit pickEditableFaceUnderPointer(FacePick& out) {
    if (!pickFaceUnderPointer(out)) return FaceToEdit::None;
    return isPickable(activeDocument(), *out.object) ? FaceToEdit::Found : FaceToEdit::Locked;
}

bool pickFaceAtPoint(const Document& doc, Vec3 point, Vec3 toward, FacePick& out) {
    const Vec3 up = vecNormalize(toward);
    if (vecLength(up) == 0 || !std::isfinite(point.x + point.y + point.z)) return false;
    // The triangles holding the point: the one facing the viewer most (seen
    // from the front or edge on), and the first of any facing.
    double bestFacing = -1e-9;
    bool facing = false, holding = false;
    FacePick any;
    Box3 all;
    for (const auto& object : doc.objects) {
        const Object& o = *object;
        if (!o.isMesh || boxIsEmpty(o.bounds) || !isShown(doc, o)) continue;
        expandBox(all, o.bounds.min);
        expandBox(all, o.bounds.max);
        const double tol = 1e-6 * (1 + boxDiagonal(o.bounds));
        const Box3& b = o.bounds;
        if (point.x < b.min.x - tol || point.y < b.min.y - tol || point.z < b.min.z - tol || point.x > b.max.x + tol ||
            point.y > b.max.y + tol || point.z > b.max.z + tol)
            continue;
        const TriMesh& mesh = o.mesh.get();
        const size_t nv = mesh.vertices.size();
        for (size_t t = 0; t + 3 <= mesh.triangles.size(); t += 3) {
            const int32_t* v = &mesh.triangles[t];
            if (v[0] < 0 || v[1] < 0 || v[2] < 0 || size_t(v[0]) >= nv || size_t(v[1]) >= nv || size_t(v[2]) >= nv)
                continue;
            const Vec3 a = mesh.vertices[size_t(v[0])], c1 = mesh.vertices[size_t(v[1])],
                       c2 = mesh.vertices[size_t(v[2])];
            if (vecDistance(point, closestPointOnTriangle(point, a, c1, c2)) > tol) continue;
            const Vec3 n = vecNormalize(vecCross(c1 - a, c2 - a));
            if (vecLength(n) == 0) continue;
            const FacePick here{object, int32_t(t / 3), point, n};
            if (!holding) any = here;
            holding = true;
            if (vecDot(n, up) > bestFacing) {
                bestFacing = vecDot(n, up);
                out = here;
                facing = true;
            }
        }
    }
    if (facing) return true;
    // From beyond everything on the viewer's side, back through the point.
    if (!boxIsEmpty(all)) {
        const double reach = 1 + 2 * (boxDiagonal(all) + vecDistance(point, all.min));
        if (pickFaceAlongRay(doc, point + up * reach, up * -1.0, out)) return true;
    }
    if (holding) out = any;
    return holding;
}

std::vector<int32_t> flatFaceOfObject(const Object& object, int32_t triangle) {
    const TriMesh& mesh = object.mesh.get();
    if (mesh.triangles.size() / 3 < kKeptFrom) return faceRegion(mesh, triangle);
    KeptMesh& k = keptOf(object);
    if (!k.adjacency) {
        auto adjacency = std::make_unique<MeshAdjacency>();
        // A mesh with a corner out of range is left to the plain search.
        if (!buildMeshAdjacency(mesh, *adjacency)) return faceRegion(mesh, triangle);
        k.adjacency = std::move(adjacency);
        k.diagonal = meshDiagonal(mesh);
    }
    return flatFaceRegion(mesh, *k.adjacency, triangle, k.diagonal);
}

void clearFacePickCache() { keptMeshes().clear(); }
