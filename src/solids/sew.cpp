#include "solids/sew.h"

#include <algorithm>
#include <cmath>

#include "mesh/mesh_query.h"

SewResult sewSurfaces(const std::vector<const TriMesh*>& meshes, double tolerance) {
    SewResult r;
    TriMesh joined;
    for (const TriMesh* m : meshes)
        if (m) appendMesh(joined, *m);
    weldVertices(joined, tolerance >= 0 && std::isfinite(tolerance) ? std::max(tolerance, 1e-9) : 1e-9);

    r.mesh.vertices = std::move(joined.vertices);
    r.mesh.triangles.reserve(joined.triangles.size());
    for (size_t t = 0; t + 2 < joined.triangles.size(); t += 3) {
        const int32_t a = joined.triangles[t], b = joined.triangles[t + 1], c = joined.triangles[t + 2];
        const Vec3 p0 = r.mesh.vertices[a];
        if (a == b || b == c || a == c ||
            !(vecLength(vecCross(r.mesh.vertices[b] - p0, r.mesh.vertices[c] - p0)) > 1e-18)) {
            ++r.droppedTriangles;
            continue;
        }
        r.mesh.triangles.insert(r.mesh.triangles.end(), {a, b, c});
    }
    unifyWinding(r.mesh);
    if (!r.mesh.triangles.empty() && isClosedMesh(r.mesh)) {
        r.closed = true;
        orientOutward(r.mesh);
        return r;
    }
    r.loops = openEdgeLoops(r.mesh);
    for (const auto& loop : r.loops) r.loopPoints += static_cast<int32_t>(loop.size());
    return r;
}
