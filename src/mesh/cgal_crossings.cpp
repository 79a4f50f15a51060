// The crossing test of triangle_crossings.h: pairs found through a grid of
// cells (CGAL's box intersection where a grid does not suit) and decided by
// exact predicates over double coordinates. Working on the triangle
// list directly (no halfedge mesh is built) and testing only the pairs
// asked for keeps the check of a solid, and of the part an operation
// changed, to the work its boxes call for.

#include "mesh/cgal_config.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include "mesh/triangle_crossings.h"
#include "platform/parallel_work.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
// Boxes are sorted by pointer, as CGAL's own self-intersection test does:
// the pointers move, the boxes stay (and give their ids by address).
using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 3, uint32_t, CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;

// Thrown from a box callback to stop the search at the first crossing.
struct CrossingFound {};

// The side of the plane through a, b, c on which d lies (the sign of the
// orientation determinant: 1, -1), when rounding cannot have decided it,
// and 0 when it may have (d on the plane or too close to tell). The bound
// on the rounding of the determinant in doubles is the usual one for
// differences of the inputs, products and sums ((7 + 56 eps) eps times
// the sum of the absolute terms); ranges where it would underflow answer 0.
int certainSide(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    const double adx = a.x - d.x, bdx = b.x - d.x, cdx = c.x - d.x;
    const double ady = a.y - d.y, bdy = b.y - d.y, cdy = c.y - d.y;
    const double adz = a.z - d.z, bdz = b.z - d.z, cdz = c.z - d.z;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double det = adz * (bdxcdy - cdxbdy) + bdz * (cdxady - adxcdy) + cdz * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * std::fabs(adz) +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * std::fabs(bdz) +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * std::fabs(cdz);
    constexpr double eps = 0x1p-53;
    constexpr double bound = (7.0 + 56.0 * eps) * eps;
    if (!(permanent >= 0x1p-900) || !(permanent <= 0x1p+900)) return 0;
    const double err = bound * permanent;
    return det > err ? 1 : det < -err ? -1 : 0;
}

// Whether a, b, c certainly do not lie on one line: true when one of the
// three views along the axes shows them turning, by a determinant whose
// rounding cannot have decided its sign ((3 + 16 eps) eps times the sum of
// its absolute terms); false when that cannot be told.
bool certainlyNotOnALine(const Vec3& a, const Vec3& b, const Vec3& c) {
    constexpr double eps = 0x1p-53;
    constexpr double bound = (3.0 + 16.0 * eps) * eps;
    auto turns = [](double au, double av, double bu, double bv, double cu, double cv) {
        const double left = (au - cu) * (bv - cv), right = (av - cv) * (bu - cu);
        const double sum = std::fabs(left) + std::fabs(right);
        if (!(sum >= 0x1p-900) || !(sum <= 0x1p+900)) return false;
        return std::fabs(left - right) > bound * sum;
    };
    return turns(a.x, a.y, b.x, b.y, c.x, c.y) || turns(a.y, a.z, b.y, b.z, c.y, c.z) ||
           turns(a.z, a.x, b.z, b.x, c.z, c.x);
}

// The orientation of three points of the plane, exactly; a repeated point
// is answered at once (the filter cannot prove a zero, and the exact
// fallback is slow).
CGAL::Orientation orient2(const Kernel::Point_2& p, const Kernel::Point_2& q, const Kernel::Point_2& r) {
    if (p == q || q == r || p == r) return CGAL::COLLINEAR;
    return CGAL::orientation(p, q, r);
}

// The orientation of three points whose first coordinates are each 0 or 1
// (the two lines of a wall, see PairTest::inPlane): with two of them on
// one line, the sign of the determinant is a product of signs of
// differences, which comparisons give exactly.
CGAL::Orientation orientOnWall(const Kernel::Point_2& p, const Kernel::Point_2& q, const Kernel::Point_2& r) {
    auto sign = [](double from, double to) { return from < to ? 1 : from > to ? -1 : 0; };
    int s;
    if (p.x() == q.x()) s = r.x() == p.x() ? 0 : -sign(p.y(), q.y()) * sign(p.x(), r.x());
    else if (p.x() == r.x()) s = sign(p.x(), q.x()) * sign(p.y(), r.y());
    else s = sign(p.x(), q.x()) * sign(q.y(), r.y());
    return s > 0 ? CGAL::POSITIVE : s < 0 ? CGAL::NEGATIVE : CGAL::COLLINEAR;
}

class PairTest {
public:
    explicit PairTest(const TriMesh& mesh) : mesh_(mesh) {}

    const Vec3& at(int32_t i) const { return mesh_.vertices[static_cast<size_t>(i)]; }

    Point point(int32_t i) const {
        const Vec3& v = mesh_.vertices[static_cast<size_t>(i)];
        return Point(v.x, v.y, v.z);
    }

    bool flat(uint32_t t) const {
        const int32_t* c = &mesh_.triangles[3 * static_cast<size_t>(t)];
        if (certainlyNotOnALine(at(c[0]), at(c[1]), at(c[2]))) return false;
        return CGAL::collinear(point(c[0]), point(c[1]), point(c[2]));
    }

    bool cross(uint32_t t, uint32_t u) const {
        const int32_t* a = &mesh_.triangles[3 * static_cast<size_t>(t)];
        const int32_t* b = &mesh_.triangles[3 * static_cast<size_t>(u)];
        // Without branches: most pairs met share a corner or an edge, in no
        // order a branch could learn.
        int shared = 0, ia = -1, ib = -1;
        std::array<bool, 3> aShared{}, bShared{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const bool same = a[i] == b[j];
                shared += same;
                ia = same ? i : ia;
                ib = same ? j : ib;
                aShared[i] = aShared[i] || same;
                bShared[j] = bShared[j] || same;
            }
        if (shared >= 3) return true;
        // Most other pairs a closed solid gives are told apart by the plane
        // of one triangle with the other's corners (off its shared corners)
        // plainly on one side, which doubles decide without exact
        // arithmetic. Corners that share one coordinate exactly (the pairs
        // commonAxis finds) are never told apart so, so this may come first.
        if (apartByPlane(a, b, bShared) || apartByPlane(b, a, aShared)) return false;
        std::array<double, 4> line{};
        int plane = commonAxis(a, b);
        if (plane < 0) plane = commonWall(a, b, line);
        if (plane >= 0) return crossInPlane(a, b, plane, line, shared, ia, ib, aShared, bShared);
        if (shared == 2) {
            // Across their shared edge p q: they cross when the far corners
            // lie in one plane with it, on the same side.
            int ra = 0, sb = 0;
            while (aShared[ra]) ++ra;
            while (bShared[sb]) ++sb;
            const Point p = point(a[(ra + 1) % 3]), q = point(a[(ra + 2) % 3]), r = point(a[ra]), s = point(b[sb]);
            return CGAL::coplanar(p, q, r, s) && CGAL::coplanar_orientation(p, q, r, s) == CGAL::POSITIVE;
        }
        const Point pa[3] = {point(a[0]), point(a[1]), point(a[2])};
        const Point pb[3] = {point(b[0]), point(b[1]), point(b[2])};
        const Kernel::Triangle_3 ta(pa[0], pa[1], pa[2]), tb(pb[0], pb[1], pb[2]);
        if (shared == 1) {
            const int upright = uprightPair(a, b, ia);
            if (upright >= 0) return upright == 1;
            // Sharing one corner: when the other two corners of either lie
            // strictly on one side of the other's plane, the two meet only
            // at that corner.
            const auto side = [](const Point* t, const Point& u, const Point& w) {
                const CGAL::Orientation ou = CGAL::orientation(t[0], t[1], t[2], u);
                return ou != CGAL::COPLANAR && ou == CGAL::orientation(t[0], t[1], t[2], w);
            };
            if (side(pa, pb[(ib + 1) % 3], pb[(ib + 2) % 3]) || side(pb, pa[(ia + 1) % 3], pa[(ia + 2) % 3]))
                return false;
            // Otherwise the edge of each facing the corner must miss the other.
            const Kernel::Segment_3 sa(pa[(ia + 1) % 3], pa[(ia + 2) % 3]);
            const Kernel::Segment_3 sb(pb[(ib + 1) % 3], pb[(ib + 2) % 3]);
            return CGAL::do_intersect(ta, sb) || CGAL::do_intersect(tb, sa);
        }
        const int upright = uprightPair(a, b, -1);
        if (upright >= 0) return upright == 1;
        return CGAL::do_intersect(ta, tb);
    }

private:
    // True when the corners of b not shared with a lie certainly on one
    // side of a's plane (strictly): the two then meet at most in their
    // shared corners, which for one shared edge and for one shared corner
    // means they do not cross. False when it cannot be told so.
    bool apartByPlane(const int32_t* a, const int32_t* b, const std::array<bool, 3>& bShared) const {
        const Vec3 &p = at(a[0]), &q = at(a[1]), &r = at(a[2]);
        int side = 0;
        for (int k = 0; k < 3; ++k) {
            if (bShared[k]) continue;
            const int s = certainSide(p, q, r, at(b[k]));
            if (s == 0 || (side != 0 && s != side)) return false;
            side = s;
        }
        return side != 0;
    }

    // The axis along which all six corners share one coordinate exactly (two
    // triangles on one face of a solid drawn square to the axes), or -1.
    int commonAxis(const int32_t* a, const int32_t* b) const {
        const Vec3& p = mesh_.vertices[static_cast<size_t>(a[0])];
        for (int axis = 0; axis < 3; ++axis) {
            const double c = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
            bool same = true;
            for (const int32_t* tri : {a, b})
                for (int k = 0; k < 3 && same; ++k) {
                    const Vec3& q = mesh_.vertices[static_cast<size_t>(tri[k])];
                    same = (axis == 0 ? q.x : axis == 1 ? q.y : q.z) == c;
                }
            if (same) return axis;
        }
        return -1;
    }

    // Two triangles upright along one axis (each corner stands over one of
    // two points, seen along that axis: columns of a wall about the axis),
    // in different planes that meet on the line over a point both stand
    // over, or that do not meet within them. Where the planes meet, each
    // triangle holds its corners over that point (one corner, or an edge
    // between two); the triangles cross when those overlap anywhere but at
    // a corner they share (shared is -1 or the index in a of the one corner
    // they share). 1 when they cross, 0 when not, -1 when the pair is not
    // of this kind.
    int uprightPair(const int32_t* a, const int32_t* b, int shared) const {
        for (int axis = 0; axis < 3; ++axis) {
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            // The two points a triangle stands over; false when it is not upright.
            auto standsOver = [&](const int32_t* t, std::array<Kernel::Point_2, 2>& ends) {
                int count = 0;
                for (int k = 0; k < 3; ++k) {
                    const Vec3& q = mesh_.vertices[static_cast<size_t>(t[k])];
                    const Kernel::Point_2 p(coordOf(q, u), coordOf(q, w));
                    if (count > 0 && ends[0] == p) continue;
                    if (count > 1 && ends[1] == p) continue;
                    if (count == 2) return false;
                    ends[count++] = p;
                }
                return count == 2;
            };
            std::array<Kernel::Point_2, 2> ea, eb;
            if (!standsOver(a, ea) || !standsOver(b, eb)) continue;
            // Seen along the axis each triangle is a segment.
            const CGAL::Orientation o0 = orient2(ea[0], ea[1], eb[0]);
            const CGAL::Orientation o1 = orient2(ea[0], ea[1], eb[1]);
            if (o0 == CGAL::COLLINEAR && o1 == CGAL::COLLINEAR) return -1;  // one plane
            int common = -1;  // which end of a's segment b's segment shares
            for (int i = 0; i < 2; ++i)
                if (ea[i] == eb[0] || ea[i] == eb[1]) common = i;
            if (common < 0) {
                if (o0 == o1) return 0;  // b's segment wholly on one side of a's line
                const CGAL::Orientation p0 = orient2(eb[0], eb[1], ea[0]);
                const CGAL::Orientation p1 = orient2(eb[0], eb[1], ea[1]);
                if (p0 == p1 && p0 != CGAL::COLLINEAR) return 0;
                return -1;
            }
            // The planes meet on the line over the common point only: compare
            // the spans of the corners standing over it.
            const Kernel::Point_2& at = ea[common];
            auto span = [&](const int32_t* t, double& low, double& high) {
                low = std::numeric_limits<double>::infinity();
                high = -low;
                for (int k = 0; k < 3; ++k) {
                    const Vec3& q = mesh_.vertices[static_cast<size_t>(t[k])];
                    if (Kernel::Point_2(coordOf(q, u), coordOf(q, w)) != at) continue;
                    low = std::min(low, coordOf(q, axis));
                    high = std::max(high, coordOf(q, axis));
                }
            };
            double la, ha, lb, hb;
            span(a, la, ha);
            span(b, lb, hb);
            const double low = std::max(la, lb), high = std::min(ha, hb);
            if (low > high) return 0;
            if (low < high) return 1;
            // They touch at one point: allowed only where they share a corner
            // and have no other corner there.
            if (shared < 0) return 1;
            for (const int32_t* t : {a, b})
                for (int k = 0; k < 3; ++k) {
                    const Vec3& q = mesh_.vertices[static_cast<size_t>(t[k])];
                    if (t[k] != a[shared] && Kernel::Point_2(coordOf(q, u), coordOf(q, w)) == at &&
                        coordOf(q, axis) == low)
                        return 1;
                }
            const Vec3& v = mesh_.vertices[static_cast<size_t>(a[shared])];
            return Kernel::Point_2(coordOf(v, u), coordOf(v, w)) == at && coordOf(v, axis) == low ? 0 : 1;
        }
        return -1;
    }

    // A plane both triangles lie in that parallels an axis and crosses the
    // plane square to it along the line through two points, with every
    // corner standing exactly over one of those two points (a wall of a
    // solid extruded or revolved about that axis, split in bands): 3 + the
    // axis, with line set to the two points; -1 when there is none. Such
    // corners are coplanar exactly, which the exact test in space proves
    // only slowly.
    int commonWall(const int32_t* a, const int32_t* b, std::array<double, 4>& line) const {
        for (int axis = 0; axis < 3; ++axis) {
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            const Vec3& p = mesh_.vertices[static_cast<size_t>(a[0])];
            const double pu = coordOf(p, u), pw = coordOf(p, w);
            bool second = false, fits = true;
            double qu = 0, qw = 0;
            for (const int32_t* tri : {a, b})
                for (int k = 0; k < 3 && fits; ++k) {
                    const Vec3& q = mesh_.vertices[static_cast<size_t>(tri[k])];
                    const double cu = coordOf(q, u), cw = coordOf(q, w);
                    if (cu == pu && cw == pw) continue;
                    if (!second) {
                        second = true;
                        qu = cu;
                        qw = cw;
                    }
                    fits = cu == qu && cw == qw;
                }
            if (fits && second) {
                line = {pu, pw, qu, qw};
                return 3 + axis;
            }
        }
        return -1;
    }

    // The corner in the plane of commonAxis (plane 0 to 2) or commonWall
    // (3 to 5: across the wall 0 over its line's first point, 1 over the
    // second; along it the coordinate on the axis). Either map keeps which
    // side of a line a point lies on.
    Kernel::Point_2 inPlane(int32_t i, int plane, const std::array<double, 4>& line) const {
        const Vec3& v = mesh_.vertices[static_cast<size_t>(i)];
        if (plane >= 3) {
            const int axis = plane - 3;
            const bool first = coordOf(v, (axis + 1) % 3) == line[0] && coordOf(v, (axis + 2) % 3) == line[1];
            return Kernel::Point_2(first ? 0.0 : 1.0, coordOf(v, axis));
        }
        return plane == 0 ? Kernel::Point_2(v.y, v.z) : plane == 1 ? Kernel::Point_2(v.z, v.x) : Kernel::Point_2(v.x, v.y);
    }

    static double coordOf(const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

    // cross for two triangles in one plane square to an axis or along a
    // wall (see inPlane), decided in that plane (the same answers, without
    // the exact arithmetic that proving four points coplanar in space
    // takes).
    bool crossInPlane(const int32_t* a, const int32_t* b, int plane, const std::array<double, 4>& line, int shared,
                      int ia, int ib, const std::array<bool, 3>& aShared, const std::array<bool, 3>& bShared) const {
        auto at = [&](int32_t i) { return inPlane(i, plane, line); };
        const auto orient = plane >= 3 ? orientOnWall : orient2;
        if (shared == 2) {
            int ra = 0, sb = 0;
            while (aShared[ra]) ++ra;
            while (bShared[sb]) ++sb;
            const Kernel::Point_2 p = at(a[(ra + 1) % 3]), q = at(a[(ra + 2) % 3]);
            return orient(p, q, at(a[ra])) == orient(p, q, at(b[sb]));
        }
        const std::array<Kernel::Point_2, 3> ta = {at(a[0]), at(a[1]), at(a[2])};
        const std::array<Kernel::Point_2, 3> tb = {at(b[0]), at(b[1]), at(b[2])};
        using Segment = std::array<Kernel::Point_2, 2>;
        if (shared == 1)
            return meets(orient, ta, Segment{tb[(ib + 1) % 3], tb[(ib + 2) % 3]}) ||
                   meets(orient, tb, Segment{ta[(ia + 1) % 3], ta[(ia + 2) % 3]});
        return meets(orient, ta, tb);
    }

    // Whether two closed convex polygons of the plane (a triangle, and a
    // triangle or a segment) meet: they do unless a line along an edge of
    // either leaves the other wholly on its far side. Orientations only,
    // each decided exactly.
    template <size_t N, typename Orient>
    static bool meets(Orient orient, std::array<Kernel::Point_2, 3> t, const std::array<Kernel::Point_2, N>& other) {
        if (orient(t[0], t[1], t[2]) == CGAL::NEGATIVE) std::swap(t[1], t[2]);
        for (int e = 0; e < 3; ++e) {
            bool allOutside = true;
            for (size_t k = 0; k < N && allOutside; ++k)
                allOutside = orient(t[e], t[(e + 1) % 3], other[k]) == CGAL::NEGATIVE;
            if (allOutside) return false;
        }
        // Lines along the other's edges (for a segment, its own line).
        for (size_t e = 0; e < (N == 2 ? 1 : N); ++e) {
            const Kernel::Point_2& p = other[e];
            const Kernel::Point_2& q = other[(e + 1) % N];
            CGAL::Orientation inner = CGAL::COLLINEAR;
            if (N == 3) inner = orient(p, q, other[(e + 2) % N]);
            bool positive = true, negative = true;
            for (const Kernel::Point_2& v : t) {
                const CGAL::Orientation o = orient(p, q, v);
                positive = positive && o == CGAL::POSITIVE;
                negative = negative && o == CGAL::NEGATIVE;
            }
            // A segment is left behind by a triangle wholly on either side;
            // a triangle only by one wholly on the side away from its inside.
            const bool apart = N == 2 || inner == CGAL::COLLINEAR ? positive || negative
                                                                  : (inner == CGAL::POSITIVE ? negative : positive);
            if (apart) return false;
        }
        return true;
    }

    const TriMesh& mesh_;
};

// The order in which the box search sees the axes: axis[d] is the mesh's
// axis that stands as the search's dimension d.
using AxisOrder = std::array<int, 3>;

double coordOf(const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The box of triangle t with its axes in the given order.
Box boxOf(const TriMesh& mesh, uint32_t t, const AxisOrder& axis) {
    double lo[3], hi[3];
    for (int d = 0; d < 3; ++d) {
        lo[d] = std::numeric_limits<double>::infinity();
        hi[d] = -lo[d];
    }
    for (int k = 0; k < 3; ++k) {
        const Vec3& p = mesh.vertices[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(t) + k])];
        for (int d = 0; d < 3; ++d) {
            const double c = coordOf(p, axis[d]);
            lo[d] = std::min(lo[d], c);
            hi[d] = std::max(hi[d], c);
        }
    }
    return Box(CGAL::Bbox_3(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]), t);
}

// How many sampled triangles a box search on an axis would pair up.
constexpr size_t kAxisSamples = 384;

// The axes ordered for the box search, judged on a sample of the triangles:
// the axis along which the fewest pairs of their boxes overlap comes first
// (the search ends by sweeping along its first dimension, which costs as
// many steps as boxes overlapping there: a wall of a cylinder stacked in
// thousands of equal bands overlaps everywhere along x and y, and hardly
// along its height), the one with the most overlaps second (the search
// splits on its last dimension first).
AxisOrder axisOrder(const TriMesh& mesh, const std::vector<uint32_t>& changed, const std::vector<uint32_t>& others) {
    const size_t total = changed.size() + others.size();
    if (total < 2 * kAxisSamples) return {0, 1, 2};
    struct Extent {
        double lo[3], hi[3];
    };
    std::vector<Extent> sample;
    sample.reserve(kAxisSamples);
    for (size_t k = 0; k < kAxisSamples; ++k) {
        const size_t i = k * total / kAxisSamples;
        const uint32_t t = i < changed.size() ? changed[i] : others[i - changed.size()];
        Extent e;
        for (int d = 0; d < 3; ++d) {
            e.lo[d] = std::numeric_limits<double>::infinity();
            e.hi[d] = -e.lo[d];
        }
        for (int c = 0; c < 3; ++c) {
            const Vec3& p = mesh.vertices[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(t) + c])];
            for (int d = 0; d < 3; ++d) {
                e.lo[d] = std::min(e.lo[d], coordOf(p, d));
                e.hi[d] = std::max(e.hi[d], coordOf(p, d));
            }
        }
        sample.push_back(e);
    }
    std::array<size_t, 3> overlaps{};
    for (size_t i = 0; i < sample.size(); ++i)
        for (size_t j = i + 1; j < sample.size(); ++j)
            for (int d = 0; d < 3; ++d)
                overlaps[d] += sample[i].lo[d] <= sample[j].hi[d] && sample[j].lo[d] <= sample[i].hi[d];
    AxisOrder byOverlap{0, 1, 2};
    std::stable_sort(byOverlap.begin(), byOverlap.end(), [&](int a, int b) { return overlaps[a] < overlaps[b]; });
    return {byOverlap[0], byOverlap[2], byOverlap[1]};
}

// The pairs of one slab [low, high) along the first axis of the boxes: a
// pair belongs to the slab where the overlap of its boxes starts, so that
// each is tested once.
bool slabCrosses(const PairTest& test, std::vector<const Box*>& a, std::vector<const Box*>& b, double low,
                 double high) {
    auto check = [&](const Box* x, const Box* y) {
        const double start = std::max(x->min_coord(0), y->min_coord(0));
        if (start < low || start >= high) return;
        if (test.cross(x->info(), y->info())) throw CrossingFound{};
    };
    try {
        if (a.size() > 1) CGAL::box_self_intersection_d(a.begin(), a.end(), check);
        if (!a.empty() && !b.empty()) CGAL::box_intersection_d(a.begin(), a.end(), b.begin(), b.end(), check);
    } catch (const CrossingFound&) {
        return true;
    }
    return false;
}

// Below this many boxes the test runs on the calling thread alone.
constexpr size_t kBoxesPerThread = 8000;
constexpr size_t kMostThreads = 8;

// The bound a CrossingThreadBound set on this thread (0: none) and the
// flag it holds by (null: always).
thread_local unsigned threadBound = 0;
thread_local const std::atomic<bool>* threadBoundHolds = nullptr;

// The threads a pass over count boxes uses.
unsigned crossingThreads(size_t count) {
    const bool bounded = threadBound > 0 && (!threadBoundHolds || threadBoundHolds->load());
    return workThreads(count, kBoxesPerThread, bounded ? std::min<unsigned>(threadBound, kMostThreads) : kMostThreads);
}

// ------------------------------------------------------------ cell grid
//
// The usual way of finding the pairs: every triangle's box is entered in
// the cells of a regular grid it covers (cells about the size of a typical
// triangle), and only boxes sharing a cell are compared. A surface meets
// few cells per triangle whichever way it lies, where the sorted search
// above slows down on large faces square to an axis (thousands of boxes
// with one low end that it cannot split), on walls of many equal bands,
// and spends most of its time sorting on a smooth surface. The cells are
// spread over buckets by a hash; each pair is tested in the one cell where
// the overlap of its boxes starts.

// The most cells a grid may hold per box before the sorted search is used
// instead (a few boxes far larger than the rest, long slivers across a
// face, would fill it).
constexpr size_t kCellsPerBox = 12;

// The most pairs of entries sharing a bucket a grid may hold per box before
// the sorted search is used instead (a smooth surface holds about 30).
constexpr size_t kPairsPerBox = 256;

struct GridBox {
    double lo[3], hi[3];
};

// The cells a box covers along each axis, from lo to hi.
struct CellSpan {
    int32_t lo[3], hi[3];
};

// The cells of one axis: floor((v - origin) / size), the same function for
// every box, and never decreasing with v: the cell where two boxes' overlap
// starts is the larger of their first cells, and lies in both spans.
struct GridAxis {
    double origin = 0, size = 1;
    int32_t cell(double v) const { return static_cast<int32_t>(std::floor((v - origin) / size)); }
};

uint64_t cellKey(int64_t x, int64_t y, int64_t z) {
    return (static_cast<uint64_t>(x) << 42) | (static_cast<uint64_t>(y) << 21) | static_cast<uint64_t>(z);
}

uint64_t bucketHash(uint64_t key) {
    key ^= key >> 31;
    key *= 0x9e3779b97f4a7c15ull;
    key ^= key >> 29;
    return key;
}

// The side of a cell, in typical box sizes (the median of the boxes'
// largest extents): smaller cells hold fewer boxes to compare, larger ones
// fewer copies of each box.
constexpr double kCellScale = 1.0;

// The grid test: 1 when a pair crosses, 0 when none does, -1 when the
// grid does not suit these boxes (coordinates not finite, too many cells)
// and the sorted search must decide.
int gridCrosses(const PairTest& test, const TriMesh& mesh, const std::vector<uint32_t>& changed,
                const std::vector<uint32_t>& others) {
    const size_t na = changed.size(), n = na + others.size();
    if (na == 0 || n < 2) return 0;
    if (n > (size_t{1} << 31)) return -1;
    // Every pass over the boxes below runs in equal stretches on the
    // threads the pairs are tested on: on a large solid building the grid
    // alone cost as much as testing its pairs on those threads.
    const unsigned workers = crossingThreads(n);
    std::vector<GridBox> boxes(n);
    std::vector<double> extents(n);
    struct Reach {
        double low[3], high[3];
        bool finite = true;
    };
    std::vector<Reach> reach(workers);
    runInParts(n, workers, [&](unsigned part, size_t from, size_t to) {
        Reach& r = reach[part];
        for (int d = 0; d < 3; ++d) {
            r.low[d] = std::numeric_limits<double>::infinity();
            r.high[d] = -r.low[d];
        }
        for (size_t i = from; i < to; ++i) {
            const uint32_t t = i < na ? changed[i] : others[i - na];
            GridBox& b = boxes[i];
            const Vec3* p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = &mesh.vertices[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(t) + k])];
            b.lo[0] = std::min({p[0]->x, p[1]->x, p[2]->x});
            b.hi[0] = std::max({p[0]->x, p[1]->x, p[2]->x});
            b.lo[1] = std::min({p[0]->y, p[1]->y, p[2]->y});
            b.hi[1] = std::max({p[0]->y, p[1]->y, p[2]->y});
            b.lo[2] = std::min({p[0]->z, p[1]->z, p[2]->z});
            b.hi[2] = std::max({p[0]->z, p[1]->z, p[2]->z});
            double extent = 0;
            for (int d = 0; d < 3; ++d) {
                if (!std::isfinite(b.lo[d]) || !std::isfinite(b.hi[d])) {
                    r.finite = false;
                    return;
                }
                r.low[d] = std::min(r.low[d], b.lo[d]);
                r.high[d] = std::max(r.high[d], b.hi[d]);
                extent = std::max(extent, b.hi[d] - b.lo[d]);
            }
            extents[i] = extent;
        }
    });
    double low[3], high[3];
    for (int d = 0; d < 3; ++d) {
        low[d] = std::numeric_limits<double>::infinity();
        high[d] = -low[d];
    }
    for (const Reach& r : reach) {
        if (!r.finite) return -1;
        for (int d = 0; d < 3; ++d) {
            low[d] = std::min(low[d], r.low[d]);
            high[d] = std::max(high[d], r.high[d]);
        }
    }
    std::nth_element(extents.begin(), extents.begin() + static_cast<std::ptrdiff_t>(n / 2), extents.end());
    double size = kCellScale * extents[n / 2];
    for (int d = 0; d < 3; ++d) size = std::max(size, (high[d] - low[d]) * 1e-6);
    if (!(size > 0) || !std::isfinite(size)) return -1;
    std::array<GridAxis, 3> axis;
    for (int d = 0; d < 3; ++d) {
        axis[d] = {low[d], size};
        if (axis[d].cell(high[d]) >= (int32_t{1} << 21)) return -1;
    }
    // Count the cells, then enter each box in its cells' buckets.
    std::vector<CellSpan> span(n);
    std::vector<size_t> partEntries(workers, 0);
    runInParts(n, workers, [&](unsigned part, size_t from, size_t to) {
        size_t entries = 0;
        for (size_t i = from; i < to; ++i) {
            size_t cells = 1;
            for (int d = 0; d < 3; ++d) {
                span[i].lo[d] = axis[d].cell(boxes[i].lo[d]);
                span[i].hi[d] = axis[d].cell(boxes[i].hi[d]);
                cells *= static_cast<size_t>(span[i].hi[d] - span[i].lo[d] + 1);
            }
            entries += cells;
            // Past the bound in this stretch alone, it is past it in all.
            if (entries > kCellsPerBox * n) break;
        }
        partEntries[part] = entries;
    });
    size_t entries = 0;
    for (size_t e : partEntries) entries += e;
    if (entries > kCellsPerBox * n) return -1;
    size_t buckets = 1;
    while (buckets < entries) buckets <<= 1;
    struct Entry {
        uint64_t cell;
        uint32_t box;
    };
    std::vector<uint32_t> start(buckets + 1, 0);
    auto eachCell = [&](size_t i, auto&& visit) {
        const CellSpan& c = span[i];
        for (int64_t x = c.lo[0]; x <= c.hi[0]; ++x)
            for (int64_t y = c.lo[1]; y <= c.hi[1]; ++y)
                for (int64_t z = c.lo[2]; z <= c.hi[2]; ++z) visit(cellKey(x, y, z));
    };
    runInParts(n, workers, [&](unsigned, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            eachCell(i, [&](uint64_t key) {
                std::atomic_ref<uint32_t>(start[(bucketHash(key) & (buckets - 1)) + 1]).fetch_add(1, std::memory_order_relaxed);
            });
    });
    // Every two entries of a bucket are compared: a crowd of boxes in a few
    // cells (many tiny triangles beside large ones) is left to the sorted
    // search, whose work follows the pairs that overlap.
    size_t compared = 0;
    for (size_t k = 1; k <= buckets; ++k) {
        const size_t count = start[k];
        compared += count > 1 ? count * (count - 1) / 2 : 0;
    }
    if (compared > kPairsPerBox * n) return -1;
    for (size_t k = 0; k < buckets; ++k) start[k + 1] += start[k];
    std::vector<Entry> cells(entries);
    {
        // Threads fill a bucket in no set order; each bucket is put back in
        // the order of its boxes (and of their cells) before its pairs are
        // tested, the order one thread fills it in.
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        runInParts(n, workers, [&](unsigned, size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                eachCell(i, [&](uint64_t key) {
                    const uint32_t at = std::atomic_ref<uint32_t>(fill[bucketHash(key) & (buckets - 1)])
                                            .fetch_add(1, std::memory_order_relaxed);
                    cells[at] = {key, static_cast<uint32_t>(i)};
                });
        });
    }
    // The pairs of each bucket, in the cell where their boxes' overlap
    // starts: the larger of their first cells on every axis. A bucket
    // holds its boxes in their order, those of changed first: past them
    // only pairs of others are left, which are not tested.
    auto crossesIn = [&](size_t k) {
        if (workers > 1 && start[k + 1] - start[k] > 1)
            std::sort(cells.begin() + start[k], cells.begin() + start[k + 1], [](const Entry& p, const Entry& q) {
                return p.box < q.box || (p.box == q.box && p.cell < q.cell);
            });
        for (uint32_t e = start[k]; e < start[k + 1]; ++e) {
            const Entry& x = cells[e];
            if (x.box >= na) break;
            const GridBox& bx = boxes[x.box];
            const CellSpan& sx = span[x.box];
            for (uint32_t f = e + 1; f < start[k + 1]; ++f) {
                const Entry& y = cells[f];
                if (y.cell != x.cell || y.box == x.box) continue;
                const GridBox& by = boxes[y.box];
                if (!(bx.lo[0] <= by.hi[0] && by.lo[0] <= bx.hi[0] && bx.lo[1] <= by.hi[1] && by.lo[1] <= bx.hi[1] &&
                      bx.lo[2] <= by.hi[2] && by.lo[2] <= bx.hi[2]))
                    continue;
                const CellSpan& sy = span[y.box];
                if (cellKey(std::max(sx.lo[0], sy.lo[0]), std::max(sx.lo[1], sy.lo[1]), std::max(sx.lo[2], sy.lo[2])) !=
                    x.cell)
                    continue;
                const uint32_t t = x.box < na ? changed[x.box] : others[x.box - na];
                const uint32_t u = y.box < na ? changed[y.box] : others[y.box - na];
                if (test.cross(t, u)) return true;
            }
        }
        return false;
    };
    std::atomic<bool> found{false};
    constexpr size_t kChunk = 4096;
    runJobs((buckets + kChunk - 1) / kChunk, workers, [&](size_t chunk, unsigned) {
        const size_t k0 = chunk * kChunk;
        for (size_t k = k0; k < std::min(buckets, k0 + kChunk) && !found; ++k)
            if (crossesIn(k)) found = true;
    });
    return found ? 1 : 0;
}

}  // namespace

bool trianglesCross(const TriMesh& mesh, const std::vector<uint32_t>& changed, const std::vector<uint32_t>& others) {
    const PairTest test(mesh);
    for (uint32_t t : changed)
        if (test.flat(t)) return true;
    const int byGrid = gridCrosses(test, mesh, changed, others);
    if (byGrid >= 0) return byGrid == 1;
    std::vector<Box> a, b;
    a.reserve(changed.size());
    b.reserve(others.size());
    const AxisOrder axis = axisOrder(mesh, changed, others);
    for (uint32_t t : changed) a.push_back(boxOf(mesh, t, axis));
    for (uint32_t t : others) b.push_back(boxOf(mesh, t, axis));
    const double inf = std::numeric_limits<double>::infinity();
    const size_t total = a.size() + b.size();
    std::vector<const Box*> pa, pb;
    pa.reserve(a.size());
    pb.reserve(b.size());
    for (const Box& x : a) pa.push_back(&x);
    for (const Box& x : b) pb.push_back(&x);
    const size_t slabs = crossingThreads(total);
    if (slabs < 2) return slabCrosses(test, pa, pb, -inf, inf);
    // Slab bounds at even shares of the boxes' lows on their first axis.
    std::vector<double> lows;
    lows.reserve(total);
    bool finite = true;
    for (const std::vector<Box>* list : {&a, &b})
        for (const Box& x : *list) {
            lows.push_back(x.min_coord(0));
            finite = finite && std::isfinite(x.min_coord(0)) && std::isfinite(x.max_coord(0));
        }
    // A box without finite bounds belongs to no slab: such a mesh is tested whole.
    if (!finite) return slabCrosses(test, pa, pb, -inf, inf);
    std::vector<double> bounds(slabs + 1);
    bounds.front() = -inf;
    bounds.back() = inf;
    for (size_t s = 1; s < slabs; ++s) {
        auto at = lows.begin() + static_cast<std::ptrdiff_t>(s * total / slabs);
        std::nth_element(lows.begin(), at, lows.end());
        bounds[s] = *at;
    }
    std::sort(bounds.begin(), bounds.end());
    std::atomic<bool> found{false};
    runJobs(slabs, static_cast<unsigned>(slabs), [&](size_t s, unsigned) {
        const double low = bounds[s], high = bounds[s + 1];
        // The boxes that reach into the slab.
        auto within = [&](const std::vector<Box>& list) {
            std::vector<const Box*> out;
            for (const Box& x : list)
                if (x.min_coord(0) < high && x.max_coord(0) >= low) out.push_back(&x);
            return out;
        };
        std::vector<const Box*> sa = within(a), sb = within(b);
        if (!found && slabCrosses(test, sa, sb, low, high)) found = true;
    });
    return found;
}

CrossingThreadBound::CrossingThreadBound(unsigned most, const std::atomic<bool>* holds)
    : previousMost_(threadBound), previousHolds_(threadBoundHolds) {
    threadBound = most;
    threadBoundHolds = holds;
}

CrossingThreadBound::~CrossingThreadBound() {
    threadBound = previousMost_;
    threadBoundHolds = previousHolds_;
}

bool meshCrossesItself(const TriMesh& mesh) {
    std::vector<uint32_t> all(mesh.triangles.size() / 3);
    for (size_t t = 0; t < all.size(); ++t) all[t] = static_cast<uint32_t>(t);
    return trianglesCross(mesh, all, {});
}

bool trianglesCrossPlainly(const TriMesh& mesh, const std::vector<uint32_t>& changed,
                           const std::vector<uint32_t>& others) {
    auto corner = [&](uint32_t t, int k) {
        const Vec3& v = mesh.vertices[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(t) + k])];
        return Point(v.x, v.y, v.z);
    };
    auto triangle = [&](uint32_t t) { return Kernel::Triangle_3(corner(t, 0), corner(t, 1), corner(t, 2)); };
    for (uint32_t t : changed)
        if (CGAL::collinear(corner(t, 0), corner(t, 1), corner(t, 2))) return true;
    auto cross = [&](uint32_t t, uint32_t u) {
        const int32_t* a = &mesh.triangles[3 * static_cast<size_t>(t)];
        const int32_t* b = &mesh.triangles[3 * static_cast<size_t>(u)];
        int shared = 0, ia = -1, ib = -1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (a[i] == b[j]) {
                    ++shared;
                    ia = i;
                    ib = j;
                }
        if (shared >= 3) return true;
        if (shared == 2) {
            // The corners off the shared edge: the pair folds when they lie
            // in one plane with it, on one side.
            int ra = 0, sb = 0;
            while (ra < 3 && (a[ra] == b[0] || a[ra] == b[1] || a[ra] == b[2])) ++ra;
            while (sb < 3 && (b[sb] == a[0] || b[sb] == a[1] || b[sb] == a[2])) ++sb;
            const Point p = corner(t, (ra + 1) % 3), q = corner(t, (ra + 2) % 3), r = corner(t, ra), s = corner(u, sb);
            return CGAL::coplanar(p, q, r, s) && CGAL::coplanar_orientation(p, q, r, s) == CGAL::POSITIVE;
        }
        if (shared == 1) {
            const Kernel::Segment_3 facingA(corner(t, (ia + 1) % 3), corner(t, (ia + 2) % 3));
            const Kernel::Segment_3 facingB(corner(u, (ib + 1) % 3), corner(u, (ib + 2) % 3));
            return CGAL::do_intersect(triangle(t), facingB) || CGAL::do_intersect(triangle(u), facingA);
        }
        return CGAL::do_intersect(triangle(t), triangle(u));
    };
    auto boxes = [&](const std::vector<uint32_t>& list) {
        std::vector<CGAL::Bbox_3> out;
        for (uint32_t t : list) out.push_back(triangle(t).bbox());
        return out;
    };
    const std::vector<CGAL::Bbox_3> bc = boxes(changed), bo = boxes(others);
    for (size_t i = 0; i < changed.size(); ++i) {
        for (size_t j = i + 1; j < changed.size(); ++j)
            if (CGAL::do_overlap(bc[i], bc[j]) && cross(changed[i], changed[j])) return true;
        for (size_t j = 0; j < others.size(); ++j)
            if (CGAL::do_overlap(bc[i], bo[j]) && cross(changed[i], others[j])) return true;
    }
    return false;
}
