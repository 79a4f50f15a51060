/*
 * Finds the smallest distance between two sets of segments and triangles, with the point on each
 * set where it occurs. The sets are first filled from polylines and meshes; minDistance then wraps
 * each primitive in an element with a box and orders both sides nearest first. It keeps the best
 * distance so far and skips pairs whose lower bound, from boxes or triangle planes, cannot beat
 * it. The remaining pairs go to the exact segment and triangle routines. Elements point into the
 * sets, so a set must stay alive and unchanged while its elements are in use.
 */
#include "solids/min_distance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "solids/box_tree.h"

namespace {

bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// One segment (the first two points) or triangle of a set, with its box.
// The points stay in the set: an element only points at them, so that the
// lists of a large set stay small.
struct DistanceElement {
    // Two points are readable here for a segment and three for a triangle, so triangle must be
    // checked before p[2] is touched.
    const Vec3* p = nullptr;
    bool triangle = false;
    // Unit length makes planeGap's dot products true distances. A zero normal makes them all 0, so
    // such a triangle is not skipped by that test on its own plane.
    Vec3 normal;  // a triangle's unit normal; zero without area
    Box3 box;
};

std::vector<DistanceElement> buildDistanceElements(const DistanceSet& set) {
    std::vector<DistanceElement> out;
    out.reserve(set.segmentPoints.size() / 2 + set.trianglePoints.size() / 3);
    for (size_t i = 0; i + 1 < set.segmentPoints.size(); i += 2) {
        const Vec3* p = &set.segmentPoints[i];
        // A set filled by hand may hold what the add calls keep out; a NaN
        // would also break the ordering of the sorts below.
        if (!finite(p[0]) || !finite(p[1])) continue;
        DistanceElement e;
        e.p = p;
        expandBox(e.box, p[0]);
        expandBox(e.box, p[1]);
        out.push_back(e);
    }
    for (size_t i = 0; i + 2 < set.trianglePoints.size(); i += 3) {
        const Vec3* p = &set.trianglePoints[i];
        if (!finite(p[0]) || !finite(p[1]) || !finite(p[2])) continue;
        DistanceElement e;
        e.p = p;
        e.triangle = true;
        e.normal = vecNormalize(vecCross(p[1] - p[0], p[2] - p[0]));
        for (int k = 0; k < 3; ++k) expandBox(e.box, p[k]);
        out.push_back(e);
    }
    return out;
}

Box3 unionBox(const std::vector<DistanceElement>& elements) {
    Box3 box;
    for (const DistanceElement& e : elements) {
        if (boxIsEmpty(e.box)) continue;
        expandBox(box, e.box.min);
        expandBox(box, e.box.max);
    }
    return box;
}

// The indices of the elements in ascending order of their boxes' gap to box.
std::vector<std::pair<double, int32_t>> sortedByGap(const std::vector<DistanceElement>& elements, const Box3& box) {
    std::vector<std::pair<double, int32_t>> order(elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        order[i] = {boxGapDistance(elements[i].box, box), static_cast<int32_t>(i)};
    std::sort(order.begin(), order.end());
    return order;
}

// A lower bound of the distance between two triangles: how far the corners
// of one lie beyond the plane of the other, on the far side of its normal
// (each triangle lies on its own plane, so this separates them); 0 when
// neither plane separates them.
double planeGap(const DistanceElement& a, const DistanceElement& b) {
    double gap = 0;
    for (const auto* pair : {&a, &b}) {
        const DistanceElement& x = *pair;
        const DistanceElement& y = pair == &a ? b : a;
        const double d0 = vecDot(y.p[0] - x.p[0], x.normal), d1 = vecDot(y.p[1] - x.p[0], x.normal),
                     d2 = vecDot(y.p[2] - x.p[0], x.normal);
        // The smallest height counts when y is wholly above x's plane, the negated largest when it
        // is wholly below. Heights 2, 3, 5 give 2; heights -4, -3, -2 also give 2; heights -1, 2,
        // 3 give -1 and -3, so gap keeps its value.
        gap = std::max({gap, std::min({d0, d1, d2}), -std::max({d0, d1, d2})});
    }
    return gap;
}

// The distance of one pair and its closest points (first on a's set).
double pairDistance(const DistanceElement& a, const DistanceElement& b, Vec3& onA, Vec3& onB) {
    if (!a.triangle && !b.triangle) return closestPointsSegmentSegment(a.p[0], a.p[1], b.p[0], b.p[1], onA, onB);
    if (!a.triangle) return closestPointsSegmentTriangle(a.p[0], a.p[1], b.p[0], b.p[1], b.p[2], onA, onB);
    // The callee writes the segment's point first. Here the segment is b, so the outputs are
    // swapped to keep onA on a.
    if (!b.triangle) return closestPointsSegmentTriangle(b.p[0], b.p[1], a.p[0], a.p[1], a.p[2], onB, onA);
    // Two triangles are closest, or meet, at a place that involves an edge of at least one of
    // them, so testing the three edges of each against the other triangle is enough. In the second
    // test of each round s lies on b and t on a, hence the crossed assignment.
    double best = 1e300;
    for (int k = 0; k < 3 && best > 0; ++k) {
        Vec3 s, t;
        double l = closestPointsSegmentTriangle(a.p[k], a.p[(k + 1) % 3], b.p[0], b.p[1], b.p[2], s, t);
        if (l < best) {
            best = l;
            onA = s;
            onB = t;
        }
        if (best <= 0) break;
        l = closestPointsSegmentTriangle(b.p[k], b.p[(k + 1) % 3], a.p[0], a.p[1], a.p[2], s, t);
        if (l < best) {
            best = l;
            onA = t;
            onB = s;
        }
    }
    return best;
}

}  // namespace

void addPolylineToDistanceSet(const std::vector<Vec3>& points, bool closed, DistanceSet& set) {
    const size_t n = points.size();
    // A lone point is stored as a segment of length zero, which the distance routines accept, so
    // it can be measured like any curve.
    if (n == 1) {
        if (finite(points[0])) set.segmentPoints.insert(set.segmentPoints.end(), {points[0], points[0]});
        return;
    }
    // A point that is not finite removes the segments that touch it, and its neighbours are not
    // joined across the gap: with the second of four points bad, only the segment from the third
    // to the fourth remains.
    auto add = [&](Vec3 p, Vec3 q) {
        if (finite(p) && finite(q)) set.segmentPoints.insert(set.segmentPoints.end(), {p, q});
    };
    for (size_t i = 0; i + 1 < n; ++i) add(points[i], points[i + 1]);
    // With two points the closing segment would only repeat the first one backwards.
    if (closed && n > 2) add(points[n - 1], points[0]);
}

void addMeshToDistanceSet(const TriMesh& mesh, DistanceSet& set) {
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            const int64_t v = mesh.triangles[t + k];
            // The range tests come before the vertex is read, and a failed corner stops the later
            // ones from being read, so a bad index never reaches the vertex array.
            ok = ok && v >= 0 && v < nv && finite(mesh.vertices[static_cast<size_t>(v)]);
        }
        if (!ok) continue;
        for (int k = 0; k < 3; ++k) set.trianglePoints.push_back(mesh.vertices[static_cast<size_t>(mesh.triangles[t + k])]);
    }
}

// On each axis at most one of the differences is positive, and overlap gives 0. Gaps of 3 in x, 4
// in y and none in z give 5. Nothing inside the two boxes can be closer than this, which is what
// the skipping in minDistance relies on.
double boxGapDistance(const Box3& e, const Box3& r) {
    const double gx = std::max({r.min.x - e.max.x, e.min.x - r.max.x, 0.0});
    const double gy = std::max({r.min.y - e.max.y, e.min.y - r.max.y, 0.0});
    const double gz = std::max({r.min.z - e.max.z, e.min.z - r.max.z, 0.0});
    return std::sqrt(gx * gx + gy * gy + gz * gz);
}

// The points sought are p1 + d1 * s and p2 + d2 * t with s and t in 0..1. A squared length up to
// 1e-300 counts as a point, which keeps that length out of the divisions.
double closestPointsSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = vecDot(d1, d1), e = vecDot(d2, d2), f = vecDot(d2, r);
    double s = 0, t = 0;
    if (a <= 1e-300 && e <= 1e-300) {
        s = t = 0;
    } else if (a <= 1e-300) {
        s = 0;
        t = clamp01(f / e);
    } else {
        const double c = vecDot(d1, r);
        if (e <= 1e-300) {
            t = 0;
            s = clamp01(-c / a);
        } else {
            const double b = vecDot(d1, d2), denom = a * e - b * b;
            // Parallel segments have no single answer for s, so it starts at 0 and the steps below
            // correct it if t leaves its range.
            s = denom > 1e-300 ? clamp01((b * f - c * e) / denom) : 0;
            t = (b * s + f) / e;
            // Clamping t moves the second point, so s must be solved again for that end. From
            // (0,0,0)-(10,0,0) to (4,2,0)-(8,6,0), s is first 0.2 and t -0.5; with t = 0, s
            // becomes 0.4 and the distance 2, where the old s would give about 2.83.
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return vecDistance(c1, c2);
}

// Tests the corners and edges in turn for the region that p projects into, and only then the face;
// each later test relies on the earlier ones having failed.
Vec3 closestPointOnTriangle(Vec3 p, Vec3 t0, Vec3 t1, Vec3 t2) {
    const Vec3 e1 = t1 - t0, e2 = t2 - t0;
    const double d1 = vecDot(e1, p - t0), d2 = vecDot(e2, p - t0);
    if (d1 <= 0 && d2 <= 0) return t0;
    const double d3 = vecDot(e1, p - t1), d4 = vecDot(e2, p - t1);
    if (d3 >= 0 && d4 <= d3) return t1;
    const double w2 = d1 * d4 - d3 * d2;
    if (w2 <= 0 && d1 >= 0 && d3 <= 0) return t0 + e1 * (d1 / (d1 - d3));
    const double d5 = vecDot(e1, p - t2), d6 = vecDot(e2, p - t2);
    if (d6 >= 0 && d5 <= d6) return t2;
    const double w1 = d5 * d2 - d1 * d6;
    if (w1 <= 0 && d2 >= 0 && d6 <= 0) return t0 + e2 * (d2 / (d2 - d6));
    const double w0 = d3 * d6 - d5 * d4;
    if (w0 <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return t1 + (t2 - t1) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The weights add up to the squared length of e1 × e2. For corners (0,0,0), (4,0,0), (0,4,0)
    // and p = (1,1,3), w1 = w2 = 64 and w0 = 128, so both edges are scaled by 0.25 and the result
    // is (1,1,0).
    const double w = w0 + w1 + w2;
    if (std::fabs(w) > 1e-300) return t0 + e1 * (w1 / w) + e2 * (w2 / w);
    return t0;
}

double closestPointsSegmentTriangle(Vec3 s0, Vec3 s1, Vec3 t0, Vec3 t1, Vec3 t2, Vec3& onSegment, Vec3& onTriangle) {
    const Vec3 n = vecCross(t1 - t0, t2 - t0);
    const double e = vecDot(n, s0 - t0), g = vecDot(n, s1 - t0);
    // The heights e and g are scaled by the length of n, which cancels in e / (e - g): 3 and -1
    // cross at 0.75. A segment lying in the plane has both at 0 and is left to the tests below,
    // since the divisor would be 0.
    if ((e > 0 && g <= 0) || (e < 0 && g >= 0) || (e == 0 && g != 0)) {
        const Vec3 x = s0 + (s1 - s0) * (e / (e - g));
        const Vec3 c[3] = {t0, t1, t2};
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k)
            inside = vecDot(vecCross(c[(k + 1) % 3] - c[k], x - c[k]), n) >= 0;
        if (inside) {
            onSegment = onTriangle = x;
            return 0;
        }
    }
    double best = 1e300;
    auto consider = [&](Vec3 s, Vec3 t) {
        const double l = vecDistance(s, t);
        if (l < best) {
            best = l;
            onSegment = s;
            onTriangle = t;
        }
    };
    // Without a crossing, the closest pair includes an end of the segment or an edge of the
    // triangle, so these two ends and the three edges cover every case.
    consider(s0, closestPointOnTriangle(s0, t0, t1, t2));
    consider(s1, closestPointOnTriangle(s1, t0, t1, t2));
    const Vec3 c[3] = {t0, t1, t2};
    for (int k = 0; k < 3; ++k) {
        Vec3 s, t;
        closestPointsSegmentSegment(s0, s1, c[k], c[(k + 1) % 3], s, t);
        consider(s, t);
    }
    return best;
}

bool minDistance(const DistanceSet& a, const DistanceSet& b, double pairLimit, double& distance, Vec3& onA,
                 Vec3& onB, std::string& msg) {
    const std::vector<DistanceElement> ea = buildDistanceElements(a), eb = buildDistanceElements(b);
    if (ea.empty() || eb.empty()) {
        msg = "Uno de los dos fendros no tiene geometría.";
        return false;
    }
    // Written so that a NaN limit refuses too.
    if (!(static_cast<double>(ea.size()) * static_cast<double>(eb.size()) <= pairLimit)) {
        msg = "Demasiados elementos para medir (" + std::to_string(ea.size()) + " × " + std::to_string(eb.size()) +
              "): elige piezas más pequeñas o curvas en lugar de mallas densas.";
        return false;
    }
    const Box3 boxA = unionBox(ea), boxB = unionBox(eb);
    const auto orderA = sortedByGap(ea, boxB), orderB = sortedByGap(eb, boxA);
    // The tree gets B's boxes in sorted order, so the numbers it returns are ranks in orderB, not
    // indices into eb. They must go through orderB to reach an element.
    std::vector<Box3> rankBoxes(eb.size());
    for (size_t r = 0; r < eb.size(); ++r) rankBoxes[r] = eb[static_cast<size_t>(orderB[r].second)].box;
    const BoxTree tree(std::move(rankBoxes));

    double best = 1e300;
    Vec3 bestA, bestB;
    std::vector<int32_t> candidates;
    for (const auto& [gapA, ia] : orderA) {
        // gapA is a lower bound for this element against all of B, and the later elements have
        // gaps at least as large, so none of them can improve the result.
        if (best <= gapA) break;
        const DistanceElement& ea1 = ea[static_cast<size_t>(ia)];
        // Only elements of B whose boxes lie nearer than the best distance
        // could be visited; they are taken in their sorted order, so the
        // pairs are tried exactly as a scan of all of B in that order would.
        candidates.clear();
        tree.nearer(ea1.box, best, candidates);
        std::sort(candidates.begin(), candidates.end());
        for (int32_t rank : candidates) {
            const DistanceElement& eb1 = eb[static_cast<size_t>(orderB[static_cast<size_t>(rank)].second)];
            // best may have dropped since the tree was asked, so a candidate that qualified then
            // can be ruled out now.
            if (best <= boxGapDistance(ea1.box, eb1.box)) continue;
            // A pair no nearer than the best cannot replace it.
            if (ea1.triangle && eb1.triangle && best <= planeGap(ea1, eb1)) continue;
            Vec3 pa, pb;
            const double l = pairDistance(ea1, eb1, pa, pb);
            if (l < best) {
                best = l;
                bestA = pa;
                bestB = pb;
                // Nothing is nearer than 0; this leaves the candidates and the test after the loop
                // leaves the elements of A.
                if (l <= 0) break;
            }
        }
        if (best <= 0) break;
    }
    // best still near its starting value means that no pair gave a usable distance. The outputs
    // are written only after this test, so a refusal leaves them untouched.
    if (!(best < 1e299)) {
        msg = "Uno de los dos fendros no tiene geometría.";
        return false;
    }
    distance = best;
    onA = bestA;
    onB = bestB;
    return true;
}
