#include "mesh/section.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

bool finitePoint(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct KeyHash {
    size_t operator()(const PointKey& k) const {
        uint64_t h = (static_cast<uint64_t>(k.y) * 19349663u) ^ (static_cast<uint64_t>(k.x) * 73856093u) ^
                     (static_cast<uint64_t>(k.z) * 83492791u);
        return static_cast<size_t>(h);
    }
};

int64_t keyComponent(double c, double tolerance) {
    constexpr double kLimit = 4e18;
    double q = c / tolerance;
    if (std::isnan(q)) return 0;
    if (q > kLimit) return static_cast<int64_t>(kLimit);
    if (q < -kLimit) return -static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(std::llround(q));
}

// The segments with an end point in one key cell, in segment order. Segments
// are only ever taken, so the first untaken one never moves back: `first`
// remembers where it was, and a crowded cell (a tiny mesh, a dense fan) is
// scanned once in all rather than once per visit.
struct EndCell {
    std::vector<int> segs;
    size_t first = 0;
};
using EndIndex = std::unordered_map<PointKey, EndCell, KeyHash>;

// Grows the chain at its last point with untaken segments until none meets it.
void extendChain(std::vector<Vec3>& chain, const std::vector<Segment3>& segs, EndIndex& index,
                 std::vector<char>& taken, double tol) {
    for (;;) {
        PointKey last = pointKey(chain.back(), tol);
        auto it = index.find(last);
        if (it == index.end()) return;
        EndCell& cell = it->second;
        while (cell.first < cell.segs.size() && taken[cell.segs[cell.first]]) ++cell.first;
        if (cell.first == cell.segs.size()) return;
        const int next = cell.segs[cell.first];
        const Segment3& s = segs[next];
        taken[next] = 1;
        chain.push_back(pointKey(s.start, tol) == last ? s.end : s.start);
    }
}

bool closesOnItself(const std::vector<Vec3>& chain, double tol) {
    return chain.size() >= 4 && pointKey(chain.back(), tol) == pointKey(chain.front(), tol);
}

}  // namespace

PointKey pointKey(Vec3 p, double tolerance) {
    return {keyComponent(p.x, tolerance), keyComponent(p.y, tolerance), keyComponent(p.z, tolerance)};
}

void meshSectionSegments(const TriMesh& mesh, Vec3 planePoint, Vec3 planeNormal, std::vector<Segment3>& segments) {
    const size_t nv = mesh.vertices.size();
    std::vector<double> d(nv);
    for (size_t i = 0; i < nv; ++i) d[i] = vecDot(mesh.vertices[i] - planePoint, planeNormal);

    auto cutPoint = [&](int32_t a, int32_t b) {
        int32_t lo = std::min(a, b), hi = std::max(a, b);
        // A corner on the plane is the cut point itself, whichever edge reaches
        // it: interpolating towards it can miss it by a rounding step, and a
        // triangle that only touches the plane there would then give a segment.
        if (d[hi] == 0) return mesh.vertices[hi];
        double t = d[lo] / (d[lo] - d[hi]);
        Vec3 p = mesh.vertices[lo] + (mesh.vertices[hi] - mesh.vertices[lo]) * t;
        // The difference of two huge coordinates may overflow where the point
        // itself does not.
        if (!finitePoint(p)) p = mesh.vertices[lo] * (1 - t) + mesh.vertices[hi] * t;
        return p;
    };
    const size_t nt = mesh.triangles.size() / 3;
    for (size_t t = 0; t < nt; ++t) {
        const int32_t* tri = &mesh.triangles[3 * t];
        if (std::any_of(tri, tri + 3, [&](int32_t i) { return i < 0 || static_cast<size_t>(i) >= nv; })) continue;
        Vec3 cuts[3];
        int count = 0;
        for (int e = 0; e < 3; ++e) {
            int32_t a = tri[e], b = tri[(e + 1) % 3];
            if ((d[a] >= 0) != (d[b] >= 0)) cuts[count++] = cutPoint(a, b);
        }
        // A cut point that is not finite (a vertex at infinity) is no cut.
        if (count == 2 && finitePoint(cuts[0]) && finitePoint(cuts[1]) && vecDistance(cuts[0], cuts[1]) > 0)
            segments.push_back({cuts[0], cuts[1]});
    }
}

std::vector<Polyline3> chainSegments(const std::vector<Segment3>& segments, double tolerance) {
    std::vector<Polyline3> result;
    if (!(tolerance > 0) || !std::isfinite(tolerance)) return result;
    EndIndex index;
    index.reserve(segments.size() * 2);
    for (size_t i = 0; i < segments.size(); ++i) {
        index[pointKey(segments[i].start, tolerance)].segs.push_back(static_cast<int>(i));
        index[pointKey(segments[i].end, tolerance)].segs.push_back(static_cast<int>(i));
    }
    std::vector<char> taken(segments.size(), 0);
    for (size_t i = 0; i < segments.size(); ++i) {
        if (taken[i]) continue;
        taken[i] = 1;
        Polyline3 pl;
        pl.points = {segments[i].start, segments[i].end};
        extendChain(pl.points, segments, index, taken, tolerance);
        if (!closesOnItself(pl.points, tolerance)) {
            std::reverse(pl.points.begin(), pl.points.end());
            extendChain(pl.points, segments, index, taken, tolerance);
        }
        if (closesOnItself(pl.points, tolerance)) {
            pl.closed = true;
            pl.points.pop_back();
        }
        result.push_back(std::move(pl));
    }
    return result;
}
