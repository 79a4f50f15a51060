/*
 * Grows a graded zone of influence over a triangle mesh from a picked spot, moves the vertices in
 * it, and lists or moves vertices for direct point editing. The parts of a press build on each
 * other: a picked triangle and the adjacency rows go into the region search, which updates reach
 * and shield in SculptWeights. The weights derived from those two then steer the zone centre and
 * the displacement. Reach and shield carry over from press to press, while weight is recomputed
 * from them and holds nothing of its own. Point editing uses no weights and goes by straight
 * distance alone.
 */
#include "mesh/sculpt.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "mesh/mesh_query.h"
#include "mesh/section.h"

namespace {

// Has to lie above every ratio that geodesicRegion stores (at most about 1.5), so that the first
// real press always wins the std::min there. Anything from 1 up already has zero falloff.
constexpr float kNoInfluence = 4.0f;

// t must be below triangleCount, because the index list itself is read unchecked. The sign is
// tested before the cast, which would turn a negative index into a huge one.
bool goodTriangle(const TriMesh& mesh, size_t t) {
    const size_t nv = mesh.vertices.size();
    for (int k = 0; k < 3; ++k) {
        int32_t i = mesh.triangles[3 * t + k];
        if (i < 0 || static_cast<size_t>(i) >= nv) return false;
    }
    return true;
}

// The division drops an incomplete last triangle: 8 indices count as 2 triangles, so 3 * t + 2
// stays inside the list.
size_t triangleCount(const TriMesh& mesh) { return mesh.triangles.size() / 3; }

// Works on unsigned values, where overflow wraps instead of being undefined. Each axis has its own
// multiplier, so swapped coordinates tend to hash apart; a collision costs only time, as key
// equality decides.
struct KeyHash {
    size_t operator()(const PointKey& k) const {
        uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

// Grid cell of a point by flooring, so that two points closer than one cell
// never lie more than one cell apart on any axis (rounding could put two
// points exactly one cell apart into cells two apart).
int64_t floorCell(double c, double cell) {
    // Stays below the int64_t maximum of about 9.2e18, so the cast is defined even for infinite
    // quotients and a neighbour lookup can still add or subtract 1.
    constexpr double kLimit = 4e18;
    double q = std::floor(c / cell);
    if (std::isnan(q)) return 0;
    return static_cast<int64_t>(std::clamp(q, -kLimit, kLimit));
}

PointKey floorKey(Vec3 p, double cell) { return {floorCell(p.x, cell), floorCell(p.y, cell), floorCell(p.z, cell)}; }

// Radii and cell sizes of the point-editing tool are fractions of the model
// size for large models.
double scaledByModel(const TriMesh& mesh, double size) {
    double diag = meshDiagonal(mesh);
    // With a diagonal of 50 a size of 0.01 becomes 0.5; with a diagonal of 0.8 it stays 0.01.
    return diag > 1 ? size * diag : size;
}

}  // namespace

// Falls from 1 at d = 0 through 0.5 at d = 0.5 to 0 at d = 1. The slope is zero at both ends, so a
// zone has neither a peak nor a visible rim.
double sculptFalloff(double d) {
    if (!(d < 1)) return 0;
    return (std::cos(std::numbers::pi * d) + 1) / 2;
}

float sculptWeight(float reach, float shield) {
    double w = sculptFalloff(reach);
    // For reach 0 and shield 0.5 the weight is 1 × (1 − 0.5) = 0.5; at shield 0 it is 0, however
    // strong the influence.
    if (shield < 1) w *= 1 - sculptFalloff(shield);
    return static_cast<float>(w);
}

Vec3 triangleUnitNormal(const TriMesh& mesh, int32_t t) {
    Vec3 n = triangleNormal(mesh, t);
    double len = vecLength(n);
    if (!(len > 1e-300)) return {0, 0, 0};
    return n / len;
}

double pointSegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    double len2 = vecDot(ab, ab);
    // t is the position of the nearest point along the segment, clamped to its ends below. A
    // zero-length segment takes t = 0, which avoids 0 / 0.
    double t = len2 > 0 ? vecDot(p - a, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return vecDistance(p, a + ab * t);
}

std::vector<Vec3> vertexNormals(const TriMesh& mesh) {
    std::vector<Vec3> sums;
    vertexNormals(mesh, sums);
    return sums;
}

void vertexNormals(const TriMesh& mesh, std::vector<Vec3>& sums) {
    // Clears the sums of an earlier call while keeping the allocated memory.
    sums.assign(mesh.vertices.size(), Vec3{0, 0, 0});
    const size_t nt = triangleCount(mesh);
    for (size_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        const int32_t* tri = &mesh.triangles[3 * t];
        Vec3 p0 = mesh.vertices[tri[0]];
        // Left unnormalised on purpose: the length of the cross product is twice the triangle's
        // area, which gives the area weighting of the sum.
        Vec3 n = vecCross(mesh.vertices[tri[1]] - p0, mesh.vertices[tri[2]] - p0);
        for (int k = 0; k < 3; ++k) sums[tri[k]] += n;
    }
    for (Vec3& s : sums) {
        double len = vecLength(s);
        s = len > 1e-300 ? s / len : Vec3{0, 0, 1};
    }
}

// Tests every triangle with the Möller–Trumbore intersection: u and v are the barycentric
// coordinates of the hit, th its distance along dir. The sign of det is ignored, so triangles are
// hit from both sides.
int32_t pickTriangle(const TriMesh& mesh, Vec3 origin, Vec3 dir, double& dist) {
    dist = 1e300;
    int32_t best = -1;
    const size_t nt = triangleCount(mesh);
    for (size_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        const int32_t* tri = &mesh.triangles[3 * t];
        Vec3 p0 = mesh.vertices[tri[0]];
        Vec3 e1 = mesh.vertices[tri[1]] - p0, e2 = mesh.vertices[tri[2]] - p0;
        Vec3 p = vecCross(dir, e2);
        double det = vecDot(e1, p);
        // det vanishes for a ray parallel to the triangle and for a degenerate triangle; the
        // negated test rejects NaN too.
        if (!(std::fabs(det) >= 1e-300)) continue;
        Vec3 s = origin - p0;
        double u = vecDot(s, p) / det;
        // The small slack keeps a ray through a shared edge from slipping between both triangles
        // through rounding.
        if (u < -1e-12 || u > 1 + 1e-12) continue;
        Vec3 q = vecCross(s, e1);
        double v = vecDot(dir, q) / det;
        if (v < -1e-12 || u + v > 1 + 1e-12) continue;
        double th = vecDot(e2, q) / det;
        // The strict comparison leaves the lower triangle index in place when two hits are equally
        // far.
        if (th > 0 && th < dist) {
            dist = th;
            best = static_cast<int32_t>(t);
        }
    }
    return best;
}

void resetSculptBuffers(SculptWeights& w) {
    std::fill(w.reach.begin(), w.reach.end(), kNoInfluence);
    std::fill(w.shield.begin(), w.shield.end(), kNoInfluence);
    std::fill(w.weight.begin(), w.weight.end(), 0.0f);
}

void resizeWeightArrays(SculptWeights& w, size_t n) {
    w.reach.resize(n, kNoInfluence);
    w.shield.resize(n, kNoInfluence);
    w.weight.resize(n, 0.0f);
}

void updateSculptWeights(SculptWeights& w) {
    w.weight.resize(w.reach.size());
    for (size_t i = 0; i < w.reach.size(); ++i)
        w.weight[i] = sculptWeight(w.reach[i], i < w.shield.size() ? w.shield[i] : kNoInfluence);
}

void vertexAdjacencyCsr(const TriMesh& mesh, VertexAdjacency& adj) {
    const size_t nv = mesh.vertices.size(), nt = triangleCount(mesh);
    // Row sizes are counted one slot late, so the running sum below turns them into row starts. A
    // single triangle 0, 1, 2 gives 0, 2, 2, 2 and then 0, 2, 4, 6.
    adj.offsets.assign(nv + 1, 0);
    for (size_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        for (int k = 0; k < 3; ++k) adj.offsets[mesh.triangles[3 * t + k] + 1] += 2;
    }
    for (size_t v = 0; v < nv; ++v) adj.offsets[v + 1] += adj.offsets[v];
    adj.neighbours.assign(static_cast<size_t>(adj.offsets[nv]), 0);
    // Next free slot of each row, kept apart so that offsets stays intact. Both passes must skip
    // the same triangles, or a row would spill into the next one.
    std::vector<int32_t> fill(adj.offsets.begin(), adj.offsets.end() - 1);
    for (size_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        const int32_t* tri = &mesh.triangles[3 * t];
        for (int k = 0; k < 3; ++k) {
            int32_t v = tri[k];
            adj.neighbours[fill[v]++] = tri[(k + 1) % 3];
            adj.neighbours[fill[v]++] = tri[(k + 2) % 3];
        }
    }
}

// Runs Dijkstra's search along the mesh edges, then writes the ratios of the vertices reached. The
// arrays are resized before the checks, so they match the mesh even when the press is refused.
void geodesicRegion(const TriMesh& mesh, const VertexAdjacency& adj, SculptWeights& w, int32_t tri, Vec3 point,
                    double radius, bool protect, GeodesicSearch* search) {
    const size_t nv = mesh.vertices.size();
    resizeWeightArrays(w, nv);
    if (!(radius > 0) || tri < 0 || static_cast<size_t>(tri) >= triangleCount(mesh)) return;
    if (!goodTriangle(mesh, static_cast<size_t>(tri)) || adj.offsets.size() != nv + 1) return;

    // The search only decides which vertices the press may touch: along the
    // surface, so that a zone never jumps across a thin gap.
    // Path lengths in one dense list (a zone held long covers most of a
    // mesh of hundreds of thousands of vertices), with the vertices reached
    // kept apart.
    const double cutoff = 1.5 * radius;
    GeodesicSearch local;
    GeodesicSearch& s = search ? *search : local;
    // A smaller cutoff must start afresh, since the reached list would still hold vertices beyond
    // it. Radius 2 followed by 2.4 raises the cutoff from 3 to 3.6 and carries on; an empty record
    // has tri −1 and never matches.
    const bool carryOn = s.tri == tri && s.point == point && s.dist.size() == nv && cutoff >= s.cutoff;
    std::vector<double>& dist = s.dist;
    std::vector<int32_t>& reached = s.reached;
    using Entry = std::pair<double, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    auto offer = [&](int32_t v, double d) {
        // Both tests are negated so that a NaN length is refused. Only a strictly shorter path is
        // queued, which lets the search end.
        if (!(d <= cutoff) || !(d < dist[size_t(v)])) return;
        // Must come before the distance is overwritten: infinity marks a vertex not yet found, so
        // each one enters the list once.
        if (dist[size_t(v)] == std::numeric_limits<double>::infinity()) reached.push_back(v);
        dist[size_t(v)] = d;
        queue.push({d, v});
    };
    const size_t nNeighbours = adj.neighbours.size();
    // The rows come from the caller: never trust them past the list.
    auto row = [&](int32_t v) {
        const size_t from = static_cast<size_t>(std::max(adj.offsets[v], 0));
        const size_t to = std::min(static_cast<size_t>(std::max(adj.offsets[v + 1], 0)), nNeighbours);
        // A row that runs backwards or starts past the list becomes an empty range.
        return std::pair{from, std::max(from, to)};
    };
    if (carryOn) {
        // Every vertex reached has its true path length (all shorter paths
        // stay within the old cutoff); a vertex newly in reach has a
        // shortest path that leaves the reached ones at a vertex next to an
        // unreached one, so those edge vertices are the only seeds needed.
        const size_t known = reached.size();
        for (size_t i = 0; i < known; ++i) {
            const int32_t v = reached[i];
            const auto [from, to] = row(v);
            for (size_t k = from; k < to; ++k) {
                const int32_t n = adj.neighbours[k];
                if (n >= 0 && static_cast<size_t>(n) < nv && dist[size_t(n)] == std::numeric_limits<double>::infinity()) {
                    // Pushed directly, because offer would refuse a distance equal to the one
                    // already stored. One unreached neighbour is enough to make the vertex a seed.
                    queue.push({dist[size_t(v)], v});
                    break;
                }
            }
        }
    } else {
        dist.assign(nv, std::numeric_limits<double>::infinity());
        reached.clear();
        // The corners start at their straight distance from the point, not at 0. With radius 1 and
        // all corners 2 away, none is within the cutoff of 1.5 and no vertex is reached.
        for (int k = 0; k < 3; ++k) {
            int32_t v = mesh.triangles[3 * static_cast<size_t>(tri) + k];
            offer(v, vecDistance(mesh.vertices[v], point));
        }
    }
    s.tri = tri;
    s.point = point;
    s.cutoff = cutoff;
    while (!queue.empty()) {
        auto [d, v] = queue.top();
        queue.pop();
        // A vertex queued again with a shorter path leaves its older entry behind, which is
        // dropped here. Carried-on seeds have equal distances and pass.
        if (d > dist[size_t(v)]) continue;
        const auto [from, to] = row(v);
        for (size_t i = from; i < to; ++i) {
            int32_t n = adj.neighbours[i];
            if (n < 0 || static_cast<size_t>(n) >= nv) continue;
            offer(n, d + vecDistance(mesh.vertices[v], mesh.vertices[n]));
        }
    }

    for (int32_t v : reached) {
        // Paths along edges zigzag and are longer than the straight line, hence the wider cutoff
        // for the search. Vertices with a ratio from 1 to 1.5 are recorded but get no weight from
        // this press.
        float u = static_cast<float>(vecDistance(mesh.vertices[v], point) / radius);
        if (protect) {
            w.shield[v] = std::min(w.shield[v], u);
        } else {
            w.reach[v] = std::min(w.reach[v], u);
            // Protection goes only where the new press has an effect; the outer ring keeps its
            // shield.
            if (u < 1) w.shield[v] = kNoInfluence;
        }
    }
    updateSculptWeights(w);
}

bool weightedRegionCenter(const TriMesh& mesh, const std::vector<Vec3>& normals, const std::vector<float>& weights,
                          Vec3& centre, Vec3& normal) {
    const size_t n = std::min(weights.size(), mesh.vertices.size());
    float top = 0;
    for (size_t i = 0; i < n; ++i) top = std::max(top, weights[i]);
    if (!(top >= 0.001f)) return false;

    // The vertex holding the top weight always passes this threshold, so count is at least 1 in
    // the division below. For a top of 0.5 the threshold is 0.49.
    const float strong = 0.98f * top;
    Vec3 sum{0, 0, 0}, normalSum{0, 0, 0};
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!(weights[i] >= strong)) continue;
        sum += mesh.vertices[i];
        ++count;
        if (i < normals.size()) normalSum += normals[i];
    }
    centre = sum / static_cast<double>(count);
    // The strongest normals may cancel out (a zone around a thin edge): fall
    // back on the whole zone, weighted.
    if (vecLength(normalSum) < 1e-9) {
        for (size_t i = 0; i < std::min(n, normals.size()); ++i)
            normalSum += normals[i] * (static_cast<double>(weights[i]) * weights[i]);
    }
    if (!(vecLength(normalSum) >= 1e-12)) return false;
    normal = vecNormalize(normalSum);
    return true;
}

TriMesh displaceByWeights(const TriMesh& mesh, const std::vector<Vec3>& normals, const std::vector<float>& weights,
                          Vec3 dir, double amount, bool alongNormals) {
    TriMesh out;
    displaceByWeights(mesh, normals, weights, dir, amount, alongNormals, out);
    return out;
}

void displaceByWeights(const TriMesh& mesh, const std::vector<Vec3>& normals, const std::vector<float>& weights,
                       Vec3 dir, double amount, bool alongNormals, TriMesh& out) {
    // Starts from the undisplaced mesh each time, so repeated calls with a changing amount do not
    // add up.
    out.vertices.assign(mesh.vertices.begin(), mesh.vertices.end());
    out.triangles.assign(mesh.triangles.begin(), mesh.triangles.end());
    out.seams.assign(mesh.seams.begin(), mesh.seams.end());
    const size_t n = std::min(weights.size(), out.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        double w = weights[i];
        // Skips negative and NaN weights as well as zero ones.
        if (!(w > 0)) continue;
        Vec3 d = alongNormals && i < normals.size() ? normals[i] : dir;
        out.vertices[i] += d * (w * amount);
    }
}

std::vector<Vec3> gripPositions(const TriMesh& mesh, double cellSize) {
    double cell = scaledByModel(mesh, cellSize);
    if (!(cell >= 1e-12)) cell = 1e-12;
    const size_t nv = mesh.vertices.size(), nt = triangleCount(mesh);
    std::vector<char> used(nv, 0);
    for (size_t t = 0; t < nt; ++t) {
        if (!goodTriangle(mesh, t)) continue;
        for (int k = 0; k < 3; ++k) used[mesh.triangles[3 * t + k]] = 1;
    }
    std::vector<Vec3> grips;
    std::unordered_set<PointKey, KeyHash> seen;
    for (size_t i = 0; i < nv; ++i) {
        // The used test comes first, so a vertex without triangles cannot occupy a cell and hide a
        // later one that needs a grip.
        if (used[i] && seen.insert(pointKey(mesh.vertices[i], cell)).second) grips.push_back(mesh.vertices[i]);
    }
    return grips;
}

TriMesh moveVerticesNear(const TriMesh& mesh, Vec3 point, Vec3 target, double radius) {
    TriMesh out = mesh;
    const double r = scaledByModel(mesh, radius);
    // Every match gets the identical position, so coincident copies of a corner stay together and
    // the surface does not open.
    for (Vec3& v : out.vertices)
        if (vecDistance(v, point) <= r) v = target;
    return out;
}

TriMesh translateVerticesNear(const TriMesh& mesh, const std::vector<Vec3>& points, Vec3 offset, double radius) {
    TriMesh out = mesh;
    const double r = scaledByModel(mesh, radius);
    if (!(r >= 0) || points.empty()) return out;

    // Many grips may move at once (all of a large mesh): look the points up
    // in a grid instead of testing every vertex against every point. Cells
    // of twice the radius (never vanishing) keep every point within the
    // radius of a vertex in the vertex's cell or a neighbouring one.
    Box3 box;
    for (const Vec3& p : points) expandBox(box, p);
    // With r = 0.5 the cell is 1, so a vertex at 0.9 and a point at 1.3 fall into neighbouring
    // cells 0 and 1. The other two terms keep the divisor above zero when r is 0.
    const double cell = std::max({2 * r, 1e-12 * boxDiagonal(box), 1e-300});
    std::unordered_map<PointKey, std::vector<int32_t>, KeyHash> grid;
    for (size_t i = 0; i < points.size(); ++i) grid[floorKey(points[i], cell)].push_back(static_cast<int32_t>(i));

    for (Vec3& v : out.vertices) {
        const PointKey k = floorKey(v, cell);
        bool near = false;
        for (int dx = -1; dx <= 1 && !near; ++dx)
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dz = -1; dz <= 1 && !near; ++dz) {
                    auto it = grid.find({k.x + dx, k.y + dy, k.z + dz});
                    if (it == grid.end()) continue;
                    for (int32_t i : it->second)
                        if (vecDistance(v, points[i]) <= r) {
                            // Ends all the loops, so a vertex near several points is still moved
                            // by offset just once.
                            near = true;
                            break;
                        }
                }
        if (near) v += offset;
    }
    return out;
}
