#include "solids/plane_section.h"

#include <algorithm>
#include <cmath>

#include "geom/arc_fit.h"
#include "mesh/mesh_query.h"
#include "mesh/section.h"

namespace {

// True when the line q → p → r goes straight on at p.
bool straightAt(Vec2 q, Vec2 p, Vec2 r) {
    const Vec2 a{p.x - q.x, p.y - q.y}, b{r.x - p.x, r.y - p.y};
    const double cross = a.x * b.y - a.y * b.x, dot = a.x * b.x + a.y * b.y;
    return std::fabs(cross) <= 1e-9 * std::hypot(a.x, a.y) * std::hypot(b.x, b.y) && dot > 0;
}

// The chain without the points where it does not turn. Each point is tested
// against the last point kept and the next point of the chain as it came.
std::vector<Vec2> dropStraightPoints(const std::vector<Vec2>& pts, bool closed) {
    const size_t n = pts.size();
    std::vector<Vec2> kept;
    kept.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const bool end = i == 0 || i + 1 == n;
        if (!closed && end) {
            kept.push_back(pts[i]);
            continue;
        }
        const Vec2 prev = kept.empty() ? pts[n - 1] : kept.back();
        const Vec2 next = pts[(i + 1) % n];
        if (!straightAt(prev, pts[i], next)) kept.push_back(pts[i]);
    }
    return kept;
}

}  // namespace

std::vector<Polyline2> sectionCurves(const std::vector<const TriMesh*>& meshes, const Plane& plane) {
    double size = 0;
    for (const TriMesh* m : meshes)
        if (m) size = std::max(size, meshDiagonal(*m));
    const double tol = (size + 1) * 1e-7;

    std::vector<Polyline2> curves;
    std::vector<Segment3> segments;
    for (const TriMesh* m : meshes) {
        if (!m) continue;
        segments.clear();
        meshSectionSegments(*m, plane.origin, plane.normal, segments);
        for (const Polyline3& chain : chainSegments(segments, tol)) {
            if (chain.points.size() < 2) continue;
            std::vector<Vec2> flat;
            flat.reserve(chain.points.size());
            for (Vec3 p : chain.points) flat.push_back(planeCoords(plane, p));
            std::vector<Vec2> kept = dropStraightPoints(flat, chain.closed);
            if (kept.size() < 2) continue;
            curves.push_back(fitArcsToPoints(kept, chain.closed, 10 * tol, 15.01));
        }
    }
    return curves;
}
