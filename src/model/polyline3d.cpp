/*
 * Measures, cuts and offsets polylines in space, and also rounds corners and thickens triangle
 * sheets. The polyline functions share one notion of position: the segment index plus the fraction
 * along that segment, running to the number of segments and, on a closed list, wrapping around
 * there. Positions come from the closest-point search or from the crossings with a cutter;
 * splitting and trimming sort and merge them, then extract the pieces as subranges. Positions are
 * tied to the exact point list they were computed on, so removing or adding points invalidates
 * them.
 */
#include "model/polyline3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "model/sampling.h"

namespace {

// Measured in positions, not lengths: on a segment 10 long it stands for 1e-6.
constexpr double kCutEps = 1e-7;

// Five points make five segments when closed and four when open. The count is also the upper end
// of the position range.
int segmentCount(size_t n, bool closed) {
    if (n < 2) return 0;
    return closed ? static_cast<int>(n) : static_cast<int>(n) - 1;
}

// x reduced into [0, period): a remainder with the sign of the dividend, then
// the period added to a negative one.
double wrap(double x, double period) {
    // With period 4, −0.5 becomes 3.5 and 4 becomes 0.
    double r = std::fmod(x, period);
    if (r < 0) r += period;
    return r;
}

// Parameters (s on the first segment, t on the second, both in 0 … 1) of the
// closest points of segments p1q1 and p2q2.
void closestSegmentParams(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, double& s, double& t) {
    // A squared length: segments up to 1e-9 long are treated as points, which keeps the divisions
    // by a and e below away from zero.
    constexpr double kPointLen2 = 1e-18;
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    double a = vecDot(d1, d1), e = vecDot(d2, d2), f = vecDot(d2, r);
    if (a <= kPointLen2 && e <= kPointLen2) {
        s = t = 0;
        return;
    }
    if (a <= kPointLen2) {
        s = 0;
        t = std::clamp(f / e, 0.0, 1.0);
        return;
    }
    double c = vecDot(d1, r);
    if (e <= kPointLen2) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
        return;
    }
    double b = vecDot(d1, d2);
    // Equals a · e times the squared sine of the angle between the segments, so the relative limit
    // below treats sines up to about 1e-7 as parallel.
    double denom = a * e - b * b;
    // Parallel segments have a whole run of closest pairs: start from A's start.
    s = denom > 1e-14 * a * e ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
    // The best t for the chosen s. If it falls off the second segment, t is pinned to that end and
    // s is computed again as the projection of this end point on the first segment; keeping the
    // old s would not give the closest pair.
    t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
    }
}

// Touching boxes count as overlapping, which matters for flat boxes, whose extent along an axis is
// zero.
bool boxesOverlap(const Box3& a, const Box3& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// A span that collapses to one point after deduplication is dropped here, so callers need not test
// for it.
void addPiece(std::vector<Polyline3>& out, std::vector<Vec3> pts) {
    if (pts.size() >= 2) out.push_back({std::move(pts), false});
}

}  // namespace

// The result is a position: 2.25 is a quarter of the way along the segment from pts[2]. On a tie
// the earlier segment wins, so the first point of a closed list gives 0 and not n. Without any
// segment the result is 0 and the distance 1e300.
double closestPointOnPolyline(const std::vector<Vec3>& pts, bool closed, Vec3 p, double* dist) {
    const size_t n = pts.size();
    const int segs = segmentCount(n, closed);
    double bestT = 0, bestD = 1e300;
    bool found = false;
    for (int i = 0; i < segs; ++i) {
        Vec3 a = pts[i], b = pts[(i + 1) % n];
        Vec3 ab = b - a;
        double len2 = vecDot(ab, ab);
        // A segment of zero length has no direction to project on and is represented by its start.
        double f = len2 > 0 ? std::clamp(vecDot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        if (std::isnan(f)) f = 0;
        double d = vecDistance(p, a + ab * f);
        if (!found || d < bestD) {
            found = true;
            bestD = d;
            bestT = i + f;
        }
    }
    if (dist) *dist = bestD;
    return bestT;
}

Vec3 polylinePointAt(const std::vector<Vec3>& pts, bool closed, double t) {
    const size_t n = pts.size();
    if (n == 0) return {0, 0, 0};
    if (n == 1) return pts[0];
    if (!std::isfinite(t)) t = 0;
    const int segs = segmentCount(n, closed);
    if (closed)
        t = wrap(t, static_cast<double>(n));
    else
        t = std::clamp(t, 0.0, static_cast<double>(n - 1));
    int i = 0;
    double f = 0;
    if (t > 0) {
        // The end of an open list belongs to the last segment: with four points, t = 3 gives i = 2
        // and f = 1 rather than a segment that does not exist.
        i = std::min(static_cast<int>(std::floor(t)), segs - 1);
        f = t - i;
    }
    return pts[i] + (pts[(i + 1) % n] - pts[i]) * f;
}

std::vector<Vec3> polylineSubrange(const std::vector<Vec3>& pts, bool closed, double from, double to) {
    const size_t n = pts.size();
    if (n < 2 || !std::isfinite(from) || !std::isfinite(to)) return {};
    const double dn = static_cast<double>(n);
    if (closed) {
        from = wrap(from, dn);
        to = wrap(to, dn);
        // A range that ends at or before its start runs on through the first point. With n = 4,
        // from 3.5 to 1 becomes 3.5 to 5 and yields the point at 3.5, pts[0] and pts[1]. Equal
        // ends therefore mean one full lap.
        if (to <= from + 1e-12) to += dn;
    } else {
        from = std::clamp(from, 0.0, dn - 1);
        to = std::clamp(to, 0.0, dn - 1);
    }
    std::vector<Vec3> out;
    out.push_back(polylinePointAt(pts, closed, from));
    // Adds the vertices strictly between the ends; k may exceed n after the lap was added, hence
    // the modulo. The margin keeps a vertex lying at the end from being added twice.
    for (long k = static_cast<long>(std::floor(from)) + 1; k < to - 1e-9; ++k)
        out.push_back(pts[static_cast<size_t>(k) % n]);
    out.push_back(polylinePointAt(pts, closed, to));
    return dedupePoints(out, false, 1e-9);
}

void polylineCutParams(const std::vector<Vec3>& pts, bool closed, const std::vector<Vec3>& cutter,
                       bool cutterClosed, double tol, std::vector<double>& params, std::vector<Vec3>* points) {
    const size_t na = pts.size(), nb = cutter.size();
    const int segsA = segmentCount(na, closed), segsB = segmentCount(nb, cutterClosed);
    if (segsA == 0 || segsB == 0) return;
    // The cutter's box grown by tol, so a segment that misses it cannot come within tol of any
    // cutter segment and the inner loop is skipped.
    Box3 reach;
    for (const Vec3& p : cutter) expandBox(reach, p);
    reach.min -= Vec3{tol, tol, tol};
    reach.max += Vec3{tol, tol, tol};

    std::vector<std::pair<double, Vec3>> hits;
    for (int i = 0; i < segsA; ++i) {
        Vec3 a0 = pts[i], a1 = pts[(i + 1) % na];
        Box3 segBox;
        expandBox(segBox, a0);
        expandBox(segBox, a1);
        if (!boxesOverlap(segBox, reach)) continue;
        for (int j = 0; j < segsB; ++j) {
            Vec3 b0 = cutter[j], b1 = cutter[(j + 1) % nb];
            double s, t;
            closestSegmentParams(a0, a1, b0, b1, s, t);
            Vec3 pa = a0 + (a1 - a0) * s;
            Vec3 pb = b0 + (b1 - b0) * t;
            // Both the position and the point belong to pts, not to the cutter, so they agree with
            // each other even when the curves pass at a small distance.
            if (vecDistance(pa, pb) <= tol) hits.push_back({i + s, pa});
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    const Vec3* last = nullptr;
    for (const auto& h : hits) {
        // Compared with the last hit kept, not the last one seen. With tol = 0.01, hits at
        // distances 0, 0.015 and 0.03 along a line keep the first and the third. This also merges
        // a crossing at a vertex, which both adjoining segments report.
        if (last && vecDistance(h.second, *last) <= 2 * tol) continue;
        params.push_back(h.first);
        if (points) points->push_back(h.second);
        last = &h.second;
    }
}

std::vector<Polyline3> splitPolylineAt(const std::vector<Vec3>& pts, bool closed, const std::vector<double>& params) {
    std::vector<Polyline3> out;
    const int segs = segmentCount(pts.size(), closed);
    if (segs == 0) return out;
    const double s = segs;
    std::vector<double> sorted;
    for (double p : params) {
        if (!std::isfinite(p)) continue;
        // Positions of a closed list name the same point modulo its length;
        // reduced first, 0 and n cannot give two copies of the whole loop.
        sorted.push_back(closed ? wrap(p, s) : p);
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> cuts;
    for (double p : sorted) {
        // A cut at either end of an open list would only split off an empty piece.
        if (!closed && (p < kCutEps || p > s - kCutEps)) continue;
        if (!cuts.empty() && !(p > cuts.back() + kCutEps)) continue;
        cuts.push_back(p);
    }
    // The first and last cut may be the same place across the seam: with four segments, 0 and
    // 3.99999999 are one cut.
    if (closed && cuts.size() > 1 && cuts.back() > cuts.front() + s - kCutEps) cuts.pop_back();
    if (cuts.empty()) return out;
    if (!closed) {
        // On an open list k cuts make k + 1 pieces, from the start through each cut to the end.
        double prev = 0;
        for (double c : cuts) {
            addPiece(out, polylineSubrange(pts, false, prev, c));
            prev = c;
        }
        addPiece(out, polylineSubrange(pts, false, prev, s));
        return out;
    }
    // On a closed list k cuts make k pieces, the last running through the seam. A single cut is
    // its own successor, which polylineSubrange reads as a full lap: the loop opened at that cut.
    for (size_t k = 0; k < cuts.size(); ++k)
        addPiece(out, polylineSubrange(pts, true, cuts[k], cuts[(k + 1) % cuts.size()]));
    return out;
}

// Removes the span around position x up to the nearest cut on each side and returns what remains.
// The caller's cuts are stripped of non-finite values and sorted in place. When trimmed is true
// and the result is empty, nothing was left over; when trimmed is false, no span could be bounded.
std::vector<Polyline3> trimPolylineAt(const std::vector<Vec3>& pts, bool closed, double x, std::vector<double>& cuts,
                                      bool& trimmed) {
    trimmed = false;
    std::vector<Polyline3> out;
    std::erase_if(cuts, [](double c) { return !std::isfinite(c); });
    std::sort(cuts.begin(), cuts.end());
    const int segs = segmentCount(pts.size(), closed);
    if (segs == 0 || !std::isfinite(x)) return out;
    const double s = segs;

    if (!closed) {
        // Cuts within the margin of x bound nothing and are passed over. With five segments, cuts
        // 1 and 3 and x = 2, the pieces 0 to 1 and 3 to 5 remain. With a cut on one side only, the
        // removal reaches the end of the list on the other.
        const double lo = x - kCutEps, hi = x + kCutEps;
        const double* h = nullptr;
        const double* l = nullptr;
        for (const double& c : cuts) {
            if (c < lo) h = &c;
            if (c > hi && !l) l = &c;
        }
        if (!h && !l) return out;
        trimmed = true;
        if (h && *h > kCutEps) addPiece(out, polylineSubrange(pts, false, 0, *h));
        if (l && *l < s - kCutEps) addPiece(out, polylineSubrange(pts, false, *l, s));
        return out;
    }

    // Cuts and pick are reduced into [0, s): a negative cut kept negative
    // would be ordered before the others and select the wrong span.
    std::vector<double> ring;
    for (double c : cuts) {
        double r = wrap(c, s);
        bool dup = false;
        // Compared directly and one lap apart in both directions, so cuts just before and just
        // after the seam count as one.
        for (double q : ring)
            if (std::fabs(r - q) <= kCutEps || std::fabs(r - q - s) <= kCutEps || std::fabs(r - q + s) <= kCutEps)
                dup = true;
        if (!dup) ring.push_back(r);
    }
    // One cut cannot bound a span on a loop; it takes two.
    if (ring.size() < 2) return out;
    std::sort(ring.begin(), ring.end());
    x = wrap(x, s);
    const double lo = x - kCutEps, hi = x + kCutEps;
    // Starting values for a pick with no cut on one side before the seam: the last cut a lap
    // earlier and the first cut a lap later. With s = 4, cuts 1 and 3 and x = 3.5, h becomes 3 and
    // l stays 5.
    double h = ring.back() - s, l = ring.front() + s;
    for (double c : ring)
        if (c < lo) h = c;
    // Going backwards, the last assignment is the smallest cut above x.
    for (auto it = ring.rbegin(); it != ring.rend(); ++it)
        if (*it > hi) l = *it;
    trimmed = true;
    // The part kept runs from the cut after x round to the cut before it; in the example above,
    // from 1 to 3.
    addPiece(out, polylineSubrange(pts, true, wrap(l, s), h < 0 ? h + s : h));
    return out;
}

std::vector<Vec3> offsetPolylineOnPlane(const std::vector<Vec3>& input, bool closed, const Plane& plane, double dist) {
    // Repeated points would make segments without a direction, and so without a normal.
    std::vector<Vec3> pts = dedupePoints(input, closed, 1e-9);
    const size_t n = pts.size();
    std::vector<Vec3> out;
    const int segs = segmentCount(n, closed);
    if (segs == 0) return out;
    std::vector<Vec3> normals(segs);
    // Plane normal cross direction: a positive dist moves the line to the left of its travel, seen
    // from the side the normal points to.
    for (int i = 0; i < segs; ++i)
        normals[i] = vecNormalize(vecCross(plane.normal, pts[(i + 1) % n] - pts[i]));
    out.reserve(n + 4);
    for (size_t j = 0; j < n; ++j) {
        const Vec3& p = pts[j];
        if (!closed && j == 0) {
            out.push_back(p + normals[0] * dist);
            continue;
        }
        if (!closed && j == n - 1) {
            out.push_back(p + normals[segs - 1] * dist);
            continue;
        }
        Vec3 a = normals[closed ? (j + segs - 1) % segs : j - 1];
        Vec3 b = normals[j];
        // One plus the cosine of the turn. Dividing the sum of the two unit normals by it puts the
        // mitre point at dist from both lines: at a right angle d is 1 and the corner moves by
        // dist along each normal.
        double d = vecDot(a, b) + 1;
        // Past a turn of about 139° the mitre would reach more than 2.8 times dist, so the corner
        // gets two points instead of one. The output can therefore have more points than the
        // input.
        if (d < 0.25) {
            out.push_back(p + a * dist);
            out.push_back(p + b * dist);
        } else {
            out.push_back(p + (a + b) * (dist / d));
        }
    }
    return out;
}

// first and second must be unit vectors from the corner along its sides. r is the distance along
// the sides for a chamfer and the radius for a fillet. Only directions are known here, so whether
// the new points still lie on the sides is for the caller to check.
bool cornerFilletPoints(Vec3 corner, Vec3 first, Vec3 second, double r, bool chamfer, std::vector<Vec3>& out) {
    out.clear();
    if (!std::isfinite(r)) return false;
    if (r <= 1e-12) {
        out.push_back(corner);
        return true;
    }
    if (chamfer) {
        out.push_back(corner + first * r);
        out.push_back(corner + second * r);
        return true;
    }
    double c = vecDot(first, second);
    if (!(c > -1 && c < 1)) return false;
    double alpha = std::acos(c);
    if (alpha < 1e-6 || alpha > std::numbers::pi - 1e-6) return false;
    // Tangent points lie e from the corner, the centre on the bisector. For a right angle and r =
    // 2, e is 2 and the centre is 2.83 away.
    double e = r / std::tan(alpha / 2);
    Vec3 t1 = corner + first * e, t2 = corner + second * e;
    Vec3 k = corner + vecNormalize(first + second) * (r / std::sin(alpha / 2));
    double beta = std::numbers::pi - alpha;
    // 64 steps to a full circle: the quarter arc of a right angle takes 16 steps, 17 points.
    int count = std::max(2, static_cast<int>(std::ceil(beta / (2 * std::numbers::pi) * 64)));
    double sb = std::sin(beta);
    for (int i = 0; i <= count; ++i) {
        double f = static_cast<double>(i) / count;
        // Spherical interpolation between the two radii gives equal angles per step. sb cannot be
        // zero because straight and folded corners were refused above.
        out.push_back(k + ((t2 - k) * std::sin(beta * f) + (t1 - k) * std::sin((1 - f) * beta)) / sb);
    }
    // The ends are set to the tangent points themselves so that rounding leaves no gap to the
    // sides.
    out.front() = t1;
    out.back() = t2;
    return true;
}

// s and t are not clamped, so the lines are extended beyond their segments. out receives the
// midpoint of the closest pair and is left untouched on failure.
bool closestPointsOfSegments(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1, Vec3& out, double tol) {
    Vec3 da = a1 - a0, db = b1 - b0, w = a0 - b0;
    double a = vecDot(da, da), b = vecDot(da, db), c = vecDot(db, db);
    double denom = a * c - b * b;
    // Also refuses zero-length lines, whose denominator is 0.
    if (!(denom > 0) || denom < 1e-12 * a * c) return false;
    double d = vecDot(da, w), e = vecDot(db, w);
    double s = (b * e - c * d) / denom;
    double t = (a * e - b * d) / denom;
    Vec3 pa = a0 + da * s, pb = b0 + db * t;
    if (!(vecDistance(pa, pb) <= tol)) return false;
    out = (pa + pb) * 0.5;
    return true;
}

double polygonArea3d(const std::vector<Vec3>& pts) { return vecLength(polygonNormalArea(pts)); }

double meshArea(const TriMesh& mesh, double stopAt) {
    const auto& v = mesh.vertices;
    const auto& t = mesh.triangles;
    const size_t nv = v.size();
    double area = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        int32_t a = t[i], b = t[i + 1], c = t[i + 2];
        if (a < 0 || b < 0 || c < 0 || size_t(a) >= nv || size_t(b) >= nv || size_t(c) >= nv) continue;
        area += 0.5 * vecLength(vecCross(v[b] - v[a], v[c] - v[a]));
        // With a finite stopAt the sum may end early, so a result at or above it is a partial
        // area, fit for comparison only.
        if (area >= stopAt && stopAt < std::numeric_limits<double>::infinity()) break;
    }
    return area;
}

TriMesh offsetMesh(const TriMesh& mesh, double dist, bool centred) {
    const auto& verts = mesh.vertices;
    const size_t nv = verts.size();
    const int32_t V = static_cast<int32_t>(nv);
    std::vector<int32_t> tris;
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        int32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        // Triangles with bad indices are dropped here, so the loops below can index without
        // checks.
        if (a < 0 || b < 0 || c < 0 || a >= V || b >= V || c >= V) continue;
        tris.insert(tris.end(), {a, b, c});
    }

    // Area-weighted vertex normals: large triangles dominate the direction.
    std::vector<Vec3> normals(nv, Vec3{0, 0, 0});
    for (size_t i = 0; i < tris.size(); i += 3) {
        // The cross product is left unnormalized: its length is twice the triangle's area, which
        // supplies the weight.
        Vec3 n = vecCross(verts[tris[i + 1]] - verts[tris[i]], verts[tris[i + 2]] - verts[tris[i]]);
        for (int k = 0; k < 3; ++k) normals[tris[i + k]] += n;
    }
    for (Vec3& n : normals) n = vecNormalize(n);

    // With dist = 2, centred moves the faces by 1 each way; otherwise the second face stays on the
    // original surface.
    const double up = centred ? dist / 2 : dist;
    const double down = centred ? dist / 2 : 0;
    TriMesh out;
    out.vertices.reserve(2 * nv);
    // Copies of vertex i sit at i and V + i; the faces and walls below rely on this layout.
    for (size_t i = 0; i < nv; ++i) out.vertices.push_back(verts[i] + normals[i] * up);
    for (size_t i = 0; i < nv; ++i) out.vertices.push_back(verts[i] - normals[i] * down);

    out.triangles.reserve(tris.size() * 2);
    out.triangles.assign(tris.begin(), tris.end());
    for (size_t i = 0; i < tris.size(); i += 3)
        out.triangles.insert(out.triangles.end(), {V + tris[i], V + tris[i + 2], V + tris[i + 1]});

    std::vector<std::pair<int32_t, int32_t>> edges;
    edges.reserve(tris.size());
    for (size_t i = 0; i < tris.size(); i += 3)
        for (int k = 0; k < 3; ++k) edges.push_back({tris[i + k], tris[i + (k + 1) % 3]});
    std::sort(edges.begin(), edges.end());
    for (const auto& [f, t] : edges) {
        // Edges are directed, so one shared by two consistently wound triangles appears once each
        // way. For (0, 1, 2) and (0, 2, 3), 2→0 and 0→2 cancel and the other four edges get a
        // wall.
        if (std::binary_search(edges.begin(), edges.end(), std::make_pair(t, f))) continue;
        // The wall runs t→f where the first face runs f→t, so it winds consistently with both
        // faces.
        out.triangles.insert(out.triangles.end(), {t, f, V + f, t, V + f, V + t});
    }
    orientOutward(out);
    return out;
}
