// The crossing test of triangle_crossings.h on CGAL's box intersection and
// its exact predicates over double coordinates. Working on the triangle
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
#include <thread>
#include <vector>

#include "mesh/triangle_crossings.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
// Boxes are sorted by pointer, as CGAL's own self-intersection test does:
// the pointers move, the boxes stay (and give their ids by address).
using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 3, uint32_t, CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;

// Thrown from a box callback to stop the search at the first crossing.
struct CrossingFound {};

class PairTest {
public:
    explicit PairTest(const TriMesh& mesh) : mesh_(mesh) {}

    Point point(int32_t i) const {
        const Vec3& v = mesh_.vertices[static_cast<size_t>(i)];
        return Point(v.x, v.y, v.z);
    }

    bool flat(uint32_t t) const {
        const int32_t* c = &mesh_.triangles[3 * static_cast<size_t>(t)];
        return CGAL::collinear(point(c[0]), point(c[1]), point(c[2]));
    }

    bool cross(uint32_t t, uint32_t u) const {
        const int32_t* a = &mesh_.triangles[3 * static_cast<size_t>(t)];
        const int32_t* b = &mesh_.triangles[3 * static_cast<size_t>(u)];
        int shared = 0, ia = -1, ib = -1;
        std::array<bool, 3> aShared{}, bShared{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (a[i] == b[j]) {
                    ++shared;
                    ia = i;
                    ib = j;
                    aShared[i] = bShared[j] = true;
                }
        if (shared >= 3) return true;
        const int axis = commonAxis(a, b);
        if (axis >= 0) return crossInPlane(a, b, axis, shared, ia, ib, aShared, bShared);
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
        return CGAL::do_intersect(ta, tb);
    }

private:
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

    Kernel::Point_2 inPlane(int32_t i, int axis) const {
        const Vec3& v = mesh_.vertices[static_cast<size_t>(i)];
        return axis == 0 ? Kernel::Point_2(v.y, v.z) : axis == 1 ? Kernel::Point_2(v.z, v.x) : Kernel::Point_2(v.x, v.y);
    }

    // cross for two triangles in one plane square to an axis, decided in
    // that plane (the same answers, without the exact arithmetic that
    // proving four points coplanar in space takes).
    bool crossInPlane(const int32_t* a, const int32_t* b, int axis, int shared, int ia, int ib,
                      const std::array<bool, 3>& aShared, const std::array<bool, 3>& bShared) const {
        if (shared == 2) {
            int ra = 0, sb = 0;
            while (aShared[ra]) ++ra;
            while (bShared[sb]) ++sb;
            const Kernel::Point_2 p = inPlane(a[(ra + 1) % 3], axis), q = inPlane(a[(ra + 2) % 3], axis);
            return CGAL::orientation(p, q, inPlane(a[ra], axis)) == CGAL::orientation(p, q, inPlane(b[sb], axis));
        }
        const std::array<Kernel::Point_2, 3> ta = {inPlane(a[0], axis), inPlane(a[1], axis), inPlane(a[2], axis)};
        const std::array<Kernel::Point_2, 3> tb = {inPlane(b[0], axis), inPlane(b[1], axis), inPlane(b[2], axis)};
        using Segment = std::array<Kernel::Point_2, 2>;
        if (shared == 1)
            return meets(ta, Segment{tb[(ib + 1) % 3], tb[(ib + 2) % 3]}) ||
                   meets(tb, Segment{ta[(ia + 1) % 3], ta[(ia + 2) % 3]});
        return meets(ta, tb);
    }

    // Whether two closed convex polygons of the plane (a triangle, and a
    // triangle or a segment) meet: they do unless a line along an edge of
    // either leaves the other wholly on its far side. Orientations only,
    // each decided exactly.
    template <size_t N>
    static bool meets(std::array<Kernel::Point_2, 3> t, const std::array<Kernel::Point_2, N>& other) {
        if (CGAL::orientation(t[0], t[1], t[2]) == CGAL::NEGATIVE) std::swap(t[1], t[2]);
        for (int e = 0; e < 3; ++e) {
            bool allOutside = true;
            for (size_t k = 0; k < N && allOutside; ++k)
                allOutside = CGAL::orientation(t[e], t[(e + 1) % 3], other[k]) == CGAL::NEGATIVE;
            if (allOutside) return false;
        }
        // Lines along the other's edges (for a segment, its own line).
        for (size_t e = 0; e < (N == 2 ? 1 : N); ++e) {
            const Kernel::Point_2& p = other[e];
            const Kernel::Point_2& q = other[(e + 1) % N];
            CGAL::Orientation inner = CGAL::COLLINEAR;
            if (N == 3) inner = CGAL::orientation(p, q, other[(e + 2) % N]);
            bool positive = true, negative = true;
            for (const Kernel::Point_2& v : t) {
                const CGAL::Orientation o = CGAL::orientation(p, q, v);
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

Box boxOf(const TriMesh& mesh, uint32_t t) {
    CGAL::Bbox_3 b;
    for (int k = 0; k < 3; ++k) {
        const Vec3& p = mesh.vertices[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(t) + k])];
        b += CGAL::Bbox_3(p.x, p.y, p.z, p.x, p.y, p.z);
    }
    return Box(b, t);
}

// The pairs of one slab [low, high) along x: a pair belongs to the slab
// where the overlap of its boxes starts, so that each is tested once.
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
constexpr size_t kMostThreads = 4;

}  // namespace

bool trianglesCross(const TriMesh& mesh, const std::vector<uint32_t>& changed, const std::vector<uint32_t>& others) {
    const PairTest test(mesh);
    for (uint32_t t : changed)
        if (test.flat(t)) return true;
    std::vector<Box> a, b;
    a.reserve(changed.size());
    b.reserve(others.size());
    for (uint32_t t : changed) a.push_back(boxOf(mesh, t));
    for (uint32_t t : others) b.push_back(boxOf(mesh, t));
    const double inf = std::numeric_limits<double>::infinity();
    const size_t total = a.size() + b.size();
    std::vector<const Box*> pa, pb;
    pa.reserve(a.size());
    pb.reserve(b.size());
    for (const Box& x : a) pa.push_back(&x);
    for (const Box& x : b) pb.push_back(&x);
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t slabs = std::min({kMostThreads, hardware, std::max<size_t>(1, total / kBoxesPerThread)});
    if (slabs < 2) return slabCrosses(test, pa, pb, -inf, inf);
    // Slab bounds at even shares of the boxes' low x.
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
    std::vector<std::exception_ptr> errors(slabs);
    auto work = [&](size_t s) {
        try {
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
        } catch (...) {
            errors[s] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    size_t started = 1;
    try {
        for (; started < slabs; ++started) threads.emplace_back(work, started);
    } catch (...) {
        // Without more threads the remaining slabs are simply done here.
    }
    work(0);
    for (size_t s = started; s < slabs; ++s) work(s);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    return found;
}

bool meshCrossesItself(const TriMesh& mesh) {
    std::vector<uint32_t> all(mesh.triangles.size() / 3);
    for (size_t t = 0; t < all.size(); ++t) all[t] = static_cast<uint32_t>(t);
    return trianglesCross(mesh, all, {});
}
