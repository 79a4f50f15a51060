#include "model/planar_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "mesh/triangulate.h"
#include "model/polygon_surface.h"
#include "model/sampling.h"

namespace {

using Loops = std::vector<std::vector<Vec3>>;

double pointsDiagonal(const std::vector<Vec3>& pts) {
    Box3 box;
    for (Vec3 p : pts) expandBox(box, p);
    return boxDiagonal(box);
}

std::vector<Vec2> project(const Plane& plane, const std::vector<Vec3>& pts) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (Vec3 p : pts) out.push_back(planeCoords(plane, p));
    return out;
}

// A point well inside the polygon (the centroid of its largest triangle), so
// that containment tests between nested loops do not depend on where a
// vertex happens to lie; the vertex mean when it cannot be triangulated.
Vec2 insidePoint(const std::vector<Vec2>& poly) {
    if (poly.empty()) return {0, 0};
    if (poly.size() <= 2) return poly[0];
    std::vector<int32_t> tris;
    double best = 0;
    Vec2 centroid{0, 0};
    if (triangulatePolygons({poly}, tris)) {
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            Vec2 a = poly[tris[t]], b = poly[tris[t + 1]], c = poly[tris[t + 2]];
            double area = 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            if (area > best) {
                best = area;
                centroid = (a + b + c) / 3.0;
            }
        }
    }
    if (best > 0) return centroid;
    Vec2 sum{0, 0};
    for (Vec2 p : poly) sum = sum + p;
    return sum / static_cast<double>(poly.size());
}

// Removes spikes (a point where the outline turns straight back on itself)
// one at a time, always the first one left, cleaning repeated points after
// each. q comes from dedupePoints (closed, tol). The points live in a linked
// list and the search resumes where a removal can have made a new spike, so
// a comb of many spikes costs linear time, not quadratic.
std::vector<Vec3> removeSpikes(const std::vector<Vec3>& q, double tol) {
    std::size_t n = q.size();
    if (n < 3) return q;
    constexpr std::size_t kNone = SIZE_MAX;
    std::vector<std::size_t> prev(n), next(n);
    std::vector<char> live(n, 1);
    for (std::size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    std::size_t head = 0, tail = n - 1, size = n;
    auto unlink = [&](std::size_t i) {
        live[i] = 0;
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        --size;
        if (i == head) head = next[i];
        if (i == tail) tail = prev[i];
    };
    auto isSpike = [&](std::size_t i) {
        Vec3 a = q[i] - q[prev[i]];
        Vec3 b = q[next[i]] - q[i];
        return vecDot(a, b) < 0 && vecLength(vecCross(a, b)) <= 1e-9 * vecLength(a) * vecLength(b);
    };
    // Every live point after the head and before cur is known not to be a
    // spike (kNone: every point after the head); the head is checked apart,
    // since its neighbour across the closing point changes with the tail.
    std::size_t cur = 1;
    while (size >= 3) {
        std::size_t x = kNone;
        if (isSpike(head)) {
            x = head;
        } else {
            for (; cur != kNone; cur = cur == tail ? kNone : next[cur])
                if (isSpike(cur)) {
                    x = cur;
                    break;
                }
        }
        if (x == kNone) break;
        bool wasHead = x == head, wasTail = x == tail;
        std::size_t y = prev[x], z = kNone;
        unlink(x);
        // The cleaning only compares the points that now follow y with it
        // (up to the end of the list), then the last point with the first.
        if (!wasHead && !wasTail) {
            for (std::size_t k = next[y];;) {
                if (vecDistance(q[k], q[y]) > tol) {
                    z = k;
                    break;
                }
                bool last = k == tail;
                std::size_t following = next[k];
                unlink(k);
                if (last) break;
                k = following;
            }
        }
        if (size >= 2 && vecDistance(q[tail], q[head]) <= tol) unlink(tail);
        // Resume at the first point whose neighbours changed.
        if (cur == x) cur = z;
        if (cur != kNone && (!live[cur] || cur <= head)) cur = head != tail ? next[head] : kNone;
        for (std::size_t c : {wasHead ? kNone : y, z, tail})
            if (c != kNone && live[c] && c != head) cur = std::min(cur, c);
    }
    std::vector<Vec3> out;
    out.reserve(size);
    if (size > 0)
        for (std::size_t i = head;; i = next[i]) {
            out.push_back(q[i]);
            if (i == tail) break;
        }
    return out;
}

// The plane of a cleaned curve, or false when it is not planar. The second
// try catches curves whose Newell area cancels out, such as a symmetric
// figure-eight, which are flat all the same.
bool curvePlane(const std::vector<Vec3>& q, double diag, Plane& plane) {
    if (planeOfPoints(q, plane, 1e-5)) return true;
    Vec3 p0 = q[0];
    Vec3 f = p0;
    for (Vec3 p : q)
        if (vecDistance(p, p0) > vecDistance(f, p0)) f = p;
    Vec3 axis = vecNormalize(f - p0);
    auto lineDistance = [&](Vec3 p) { return vecLength(vecCross(p - p0, axis)); };
    Vec3 g = p0;
    for (Vec3 p : q)
        if (lineDistance(p) > lineDistance(g)) g = p;
    if (!(lineDistance(g) >= 1e-9 * diag)) return false;
    Vec3 normal = vecNormalize(vecCross(f - p0, g - p0));
    for (Vec3 p : q)
        if (!(std::fabs(vecDot(p - p0, normal)) <= 1e-5 * diag + 1e-9)) return false;
    plane = planeFrameFromNormal(p0, normal);
    return true;
}

double cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Splits a planar curve that crosses itself into simple loops: crossing
// points are inserted into both segments, then the walk closes a loop every
// time it comes back to a point already on its path.
void splitSelfCrossings(const std::vector<Vec3>& q, const Plane& plane, double diag, Loops& out) {
    std::size_t n = q.size();
    if (n < 4 || n > 4000) {
        out.push_back(q);
        return;
    }
    std::vector<Vec2> p = project(plane, q);
    struct Cut {
        double t;
        Vec3 point;
    };
    std::vector<std::vector<Cut>> cuts(n);
    bool crosses = false;
    for (std::size_t j = 0; j < n; ++j) {
        Vec2 a = p[j], da = p[(j + 1) % n] - a;
        for (std::size_t k = j + 2; k < n; ++k) {
            if (j == 0 && k == n - 1) continue;  // adjacent across the closing point
            Vec2 b = p[k], db = p[(k + 1) % n] - b;
            double den = cross2(da, db);
            if (std::fabs(den) <= 1e-14 * std::hypot(da.x, da.y) * std::hypot(db.x, db.y)) continue;
            double t = cross2(b - a, db) / den;
            double s = cross2(b - a, da) / den;
            if (!(t >= -1e-9 && t <= 1.000000001 && s >= -1e-9 && s <= 1.000000001)) continue;
            crosses = true;
            Vec3 x = q[j] + (q[(j + 1) % n] - q[j]) * std::clamp(t, 0.0, 1.0);
            if (t > 1e-9 && t < 0.999999999) cuts[j].push_back({t, x});
            if (s > 1e-9 && s < 0.999999999) cuts[k].push_back({s, x});
        }
    }
    if (!crosses) {
        out.push_back(q);
        return;
    }
    std::vector<Vec3> all;
    for (std::size_t j = 0; j < n; ++j) {
        all.push_back(q[j]);
        std::sort(cuts[j].begin(), cuts[j].end(), [](const Cut& a, const Cut& b) { return a.t < b.t; });
        for (const Cut& c : cuts[j]) all.push_back(c.point);
    }
    double tau = diag * 1e-7 + 1e-12;
    Loops loops;
    std::vector<Vec3> path;
    for (Vec3 pt : all) {
        std::size_t m = path.size();
        while (m > 0 && !(vecDistance(path[m - 1], pt) <= tau)) --m;
        if (m == 0) {
            path.push_back(pt);
            continue;
        }
        std::vector<Vec3> loop(path.begin() + static_cast<std::ptrdiff_t>(m - 1), path.end());
        if (loop.size() >= 3) loops.push_back(std::move(loop));
        path.resize(m);
    }
    if (path.size() >= 3) loops.push_back(std::move(path));
    std::size_t before = out.size();
    for (auto& loop : loops)
        if (std::fabs(polygonArea2d(project(plane, loop))) > 1e-12 * diag * diag) out.push_back(std::move(loop));
    if (out.size() == before) out.push_back(q);
}

// Finds, for a loop's plane, the loops whose normals may be parallel to it,
// so that grouping many loops on many planes does not compare every loop
// with every other. Normals are unit vectors binned in a grid whose cells
// are as wide as the largest distance between two normals that pass the
// parallel test; the exact test is still made on every candidate. Loops in
// a group are dropped from the bins so later scans skip them.
class NormalIndex {
public:
    NormalIndex(const std::vector<Plane>& planes, const std::vector<char>& planar, double parallel) {
        // |a·b| >= parallel means |a - b| or |a + b| is at most this, with
        // room for normals a little off unit length.
        double reach = std::sqrt(std::max(0.0, 2 * (1 - parallel)) + 1e-8);
        cell_ = reach;
        for (std::size_t i = 0; i < planes.size(); ++i) {
            if (!planar[i]) continue;
            Vec3 n = planes[i].normal;
            if (!(std::fabs(vecLength(n) - 1) <= 1e-9) || !(cell_ < 1e6)) {
                // Not the unit normals the bins rely on: scan everything.
                bins_.clear();
                all_ = true;
                break;
            }
            bins_[key(n)].push_back(static_cast<uint32_t>(i));
        }
        if (all_)
            for (std::size_t i = 0; i < planes.size(); ++i)
                if (planar[i]) rest_.push_back(static_cast<uint32_t>(i));
        planes_ = &planes;
    }

    // The unused loops whose normal may be parallel to loop i's, ascending.
    void candidates(std::size_t i, const std::vector<char>& used, std::vector<uint32_t>& out) {
        out.clear();
        if (all_) {
            for (uint32_t j : rest_)
                if (!used[j]) out.push_back(j);
            return;
        }
        for (Bin* bin : near(i))
            for (uint32_t j : *bin)
                if (!used[j]) out.push_back(j);
        std::sort(out.begin(), out.end());
    }

    // Drops the loops that have joined a group from the bins near loop i.
    void forgetUsed(std::size_t i, const std::vector<char>& used) {
        auto isUsed = [&](uint32_t j) { return used[j] != 0; };
        if (all_) {
            std::erase_if(rest_, isUsed);
            return;
        }
        for (Bin* bin : near(i)) std::erase_if(*bin, isUsed);
    }

private:
    using Key = std::array<int64_t, 3>;
    using Bin = std::vector<uint32_t>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            uint64_t h = 1469598103934665603ull;
            for (int64_t v : k) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
            return static_cast<std::size_t>(h);
        }
    };

    Key key(Vec3 n) const {
        return {static_cast<int64_t>(std::floor(n.x / cell_)), static_cast<int64_t>(std::floor(n.y / cell_)),
                static_cast<int64_t>(std::floor(n.z / cell_))};
    }

    // The distinct bins around loop i's normal and around its opposite.
    std::vector<Bin*> near(std::size_t i) {
        std::vector<Bin*> out;
        Vec3 n = (*planes_)[i].normal;
        for (Vec3 c : {n, n * -1.0}) {
            Key k = key(c);
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy)
                    for (int64_t dz = -1; dz <= 1; ++dz) {
                        auto it = bins_.find({k[0] + dx, k[1] + dy, k[2] + dz});
                        if (it != bins_.end() && std::find(out.begin(), out.end(), &it->second) == out.end())
                            out.push_back(&it->second);
                    }
        }
        return out;
    }

    double cell_ = 1;
    bool all_ = false;
    const std::vector<Plane>* planes_ = nullptr;
    std::unordered_map<Key, Bin, KeyHash> bins_;
    Bin rest_;
};

// Finds the polygons of a group whose bounding box may hold a polygon's
// inside point, so that nesting many loops does not test every loop against
// every other. The boxes are a little larger than the polygons' so that a
// point the even-odd test could count as inside is never missed; polygons
// that span many cells are kept in one list checked for every point.
class ContainmentIndex {
public:
    ContainmentIndex(const std::vector<std::vector<Vec2>>& poly, const std::vector<Vec2>& rep) : rep_(rep) {
        std::size_t g = poly.size();
        boxes_.resize(g);
        bool finite = true;
        for (std::size_t k = 0; k < g && finite; ++k) {
            Box& b = boxes_[k];
            for (Vec2 p : poly[k]) {
                b.lo.x = std::min(b.lo.x, p.x);
                b.lo.y = std::min(b.lo.y, p.y);
                b.hi.x = std::max(b.hi.x, p.x);
                b.hi.y = std::max(b.hi.y, p.y);
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            }
            finite = finite && std::isfinite(rep[k].x) && std::isfinite(rep[k].y);
            // The crossing test rounds when it finds where an edge meets the
            // point's row; this margin covers that.
            double slack = (std::fabs(b.lo.x) + std::fabs(b.hi.x)) * 1e-12 + 1e-300;
            b.lo.x -= slack;
            b.hi.x += slack;
        }
        if (!finite || g < 2) {
            for (std::size_t k = 0; k < g; ++k) large_.push_back(static_cast<uint32_t>(k));
            boxes_.clear();
            return;
        }
        for (const Box& b : boxes_) {
            lo_.x = std::min(lo_.x, b.lo.x);
            lo_.y = std::min(lo_.y, b.lo.y);
            hi_.x = std::max(hi_.x, b.hi.x);
            hi_.y = std::max(hi_.y, b.hi.y);
        }
        side_ = static_cast<int>(std::clamp(std::ceil(std::sqrt(static_cast<double>(g))), 1.0, 1024.0));
        cells_.resize(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_));
        for (std::size_t k = 0; k < g; ++k) {
            const Box& b = boxes_[k];
            int x0 = column(b.lo.x), x1 = column(b.hi.x), y0 = row(b.lo.y), y1 = row(b.hi.y);
            if (static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) > 16) {
                large_.push_back(static_cast<uint32_t>(k));
                continue;
            }
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) cells_[static_cast<std::size_t>(y) * side_ + x].push_back(static_cast<uint32_t>(k));
        }
    }

    // Calls visit(m) once for every polygon m that may contain k's inside
    // point (k itself included).
    template <class F>
    void visit(std::size_t k, F&& f) const {
        if (boxes_.empty()) {
            for (uint32_t m : large_) f(m);
            return;
        }
        Vec2 p = rep_[k];
        auto holds = [&](uint32_t m) {
            const Box& b = boxes_[m];
            // The crossing test never counts a point outside the rows
            // [lo.y, hi.y) or left or right of every edge.
            return p.y >= b.lo.y && p.y < b.hi.y && p.x >= b.lo.x && p.x <= b.hi.x;
        };
        for (uint32_t m : large_)
            if (holds(m)) f(m);
        for (uint32_t m : cells_[static_cast<std::size_t>(row(p.y)) * side_ + column(p.x)])
            if (holds(m)) f(m);
    }

private:
    struct Box {
        Vec2 lo{1e300, 1e300}, hi{-1e300, -1e300};
    };

    int bin(double v, double lo, double hi) const {
        double t = (v - lo) / (hi - lo) * side_;
        if (!std::isfinite(t)) t = 0;  // all in one cell when the span overflows or is empty
        return static_cast<int>(std::clamp(std::floor(t), 0.0, static_cast<double>(side_ - 1)));
    }
    int column(double x) const { return bin(x, lo_.x, hi_.x); }
    int row(double y) const { return bin(y, lo_.y, hi_.y); }

    const std::vector<Vec2>& rep_;
    std::vector<Box> boxes_;
    Vec2 lo_{1e300, 1e300}, hi_{-1e300, -1e300};
    int side_ = 1;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<uint32_t> large_;
};

TriMesh fillCurves(const Loops& curves, std::string& error, int* count, bool loopsOnly) {
    TriMesh result;
    if (count) *count = 0;
    Loops loops;
    Loops nonPlanar;
    for (const auto& curve : curves) {
        double tolc = pointsDiagonal(curve) * 1e-9 + 1e-12;
        std::vector<Vec3> q = removeSpikes(dedupePoints(curve, true, tolc), tolc);
        if (q.size() < 3) continue;
        double diag = pointsDiagonal(q);
        Plane plane;
        if (!curvePlane(q, diag, plane)) {
            nonPlanar.push_back(std::move(q));
            continue;
        }
        splitSelfCrossings(q, plane, diag, loops);
    }

    for (const PlanarRegion& region : findPlanarRegions(loops, 1e-5)) {
        std::vector<LoopVertexRef> refs;
        std::vector<int> starts, tris;
        if (!triangulatePlanarRegion(region, loops, refs, starts, tris)) {
            // Holes that cross their boundary: fill the boundary alone.
            PlanarRegion outer{region.plane, {region.loops[0]}, {region.reversed[0]}};
            refs.clear();
            starts.clear();
            tris.clear();
            if (!triangulatePlanarRegion(outer, loops, refs, starts, tris)) continue;
        }
        int32_t base = static_cast<int32_t>(result.vertices.size());
        for (const LoopVertexRef& r : refs) result.vertices.push_back(loops[r.first][r.second]);
        for (int i : tris) result.triangles.push_back(base + i);
    }

    if (count) {
        for (const auto& curve : nonPlanar) {
            std::string scratch;
            TriMesh surface = surfaceFromPoints(curve, scratch);
            if (surface.triangles.size() < 3) continue;
            appendMesh(result, surface);
            ++*count;
        }
    }

    if (result.triangles.empty()) {
        if (curves.empty()) error = "Selecciona curvas cerradas.";
        else if (loopsOnly && !nonPlanar.empty()) error = "Las curvas deben ser planas.";
        else error = "No se ha podido rellenar: las curvas no encierran ninguna superficie.";
    }
    return result;
}

}  // namespace

std::vector<PlanarRegion> findPlanarRegions(const Loops& loops, double tol) {
    std::size_t count = loops.size();
    std::vector<Plane> planes(count);
    std::vector<char> planar(count, 0), used(count, 0);
    std::vector<double> diag(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        planar[i] = loops[i].size() >= 3 && planeOfPoints(loops[i], planes[i], tol);
        diag[i] = pointsDiagonal(loops[i]);
    }
    double parallel = 0.1 * tol > 1e-7 ? 1 - 0.1 * tol : 0.9999999;
    NormalIndex normals(planes, planar, parallel);
    std::vector<PlanarRegion> regions;
    std::vector<uint32_t> candidates;
    for (std::size_t i = 0; i < count; ++i) {
        if (!planar[i] || used[i]) continue;
        const Plane& pi = planes[i];
        // Every planar loop before i already belongs to a group, so the
        // candidates are exactly the unused loops from i on.
        normals.candidates(i, used, candidates);
        std::vector<std::size_t> group;
        for (uint32_t j : candidates) {
            if (!(std::fabs(vecDot(pi.normal, planes[j].normal)) >= parallel)) continue;
            if (!(std::fabs(vecDot(planes[j].origin - pi.origin, pi.normal)) <= (diag[i] + diag[j]) * tol + 1e-9))
                continue;
            used[j] = 1;
            group.push_back(j);
        }
        normals.forgetUsed(i, used);
        std::size_t g = group.size();
        std::vector<std::vector<Vec2>> poly(g);
        std::vector<double> area(g);
        std::vector<Vec2> rep(g);
        for (std::size_t k = 0; k < g; ++k) {
            poly[k] = project(pi, loops[group[k]]);
            area[k] = polygonArea2d(poly[k]);
            rep[k] = insidePoint(poly[k]);
        }
        // m contains k when it is larger and holds k's inside point.
        ContainmentIndex index(poly, rep);
        auto containers = [&](std::size_t k, auto&& visit) {
            index.visit(k, [&](std::size_t m) {
                if (m != k && std::fabs(area[m]) * 0.999999999 > std::fabs(area[k]) && pointInPolygon(poly[m], rep[k]))
                    visit(m);
            });
        };
        // Depth: how many larger loops of the group contain this one.
        std::vector<int> depth(g, 0);
        for (std::size_t k = 0; k < g; ++k) containers(k, [&](std::size_t) { ++depth[k]; });
        // The holes of a loop at an even depth are the loops one level deeper
        // that it contains, in group order.
        std::vector<std::vector<std::size_t>> holes(g);
        for (std::size_t r = 0; r < g; ++r) {
            if (depth[r] % 2 == 0) continue;
            containers(r, [&](std::size_t m) {
                if (depth[m] + 1 == depth[r]) holes[m].push_back(r);
            });
        }
        for (std::size_t k = 0; k < g; ++k) {
            if (depth[k] % 2 != 0) continue;
            PlanarRegion region;
            region.plane = pi;
            region.loops.push_back(static_cast<uint32_t>(group[k]));
            region.reversed.push_back(area[k] < 0);
            for (std::size_t r : holes[k]) {
                region.loops.push_back(static_cast<uint32_t>(group[r]));
                region.reversed.push_back(area[r] > 0);
            }
            regions.push_back(std::move(region));
        }
    }
    return regions;
}

bool triangulatePlanarRegion(const PlanarRegion& region, const Loops& loops, std::vector<LoopVertexRef>& refs,
                             std::vector<int>& starts, std::vector<int>& tris) {
    for (uint32_t l : region.loops)
        if (l >= loops.size()) return !tris.empty();
    int first = static_cast<int>(refs.size());
    std::vector<std::vector<Vec2>> polys(region.loops.size());
    for (std::size_t i = 0; i < region.loops.size(); ++i) {
        starts.push_back(static_cast<int>(refs.size()));
        const std::vector<Vec3>& loop = loops[region.loops[i]];
        bool backwards = i < region.reversed.size() && region.reversed[i];
        int n = static_cast<int>(loop.size());
        for (int k = 0; k < n; ++k) {
            int idx = backwards ? n - 1 - k : k;
            polys[i].push_back(planeCoords(region.plane, loop[idx]));
            refs.emplace_back(static_cast<int32_t>(region.loops[i]), idx);
        }
    }
    starts.push_back(static_cast<int>(refs.size()));
    std::vector<int32_t> out;
    if (triangulatePolygons(polys, out))
        for (int32_t i : out) tris.push_back(first + i);
    return !tris.empty();
}

TriMesh fillClosedCurves(const Loops& curves, std::string& error, int* count) {
    return fillCurves(curves, error, count, false);
}

TriMesh fillClosedLoops(const Loops& curves, std::string& error) { return fillCurves(curves, error, nullptr, true); }
