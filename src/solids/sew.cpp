#include "solids/sew.h"

#include <algorithm>
#include <cmath>

#include "mesh/mesh_query.h"
#include "mesh/mesh_report.h"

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
    // The edges are counted on their own: an open chain of the loops has one
    // point more than it has edges, and the loops leave out walks of fewer
    // than three points.
    r.openEdges = analyzeMesh(r.mesh, 0).openEdges;
    r.loops = openEdgeLoops(r.mesh);
    return r;
}
