// The check of quotient_kernel_check.h: the cut's kernel (its integer
// shortcuts in force) against the same tests on CGAL's generic code over
// GMP rationals.

#include "mesh/cgal_config.h"
// Before any other CGAL header: it sets how the kernel's quotients reduce.
#include "mesh/cgal_quotient_kernel.h"

#include "mesh/quotient_kernel_check.h"

#include <CGAL/Gmpq.h>
#include <CGAL/Kernel_23/internal/Projection_traits_base_3.h>
#include <CGAL/intersections.h>

#include <boost/variant/get.hpp>

namespace {

using Exact = QuotientKernel::Exact_kernel;
using Plain = CGAL::Simple_cartesian<CGAL::Gmpq>;
using ExactTraits = CGAL::Projection_traits_base_3<Exact>;
using PlainTraits = CGAL::Projection_traits_base_3<Plain>;

Plain::Point_3 toPlain(const Exact::Point_3& p) {
    auto q = [](const CGAL::Quotient<CGAL::Gmpz>& v) { return CGAL::Gmpq(v.numerator(), v.denominator()); };
    return {q(p.x()), q(p.y()), q(p.z())};
}

Plain::Vector_3 toPlain(const Exact::Vector_3& v) {
    auto q = [](const CGAL::Quotient<CGAL::Gmpz>& x) { return CGAL::Gmpq(x.numerator(), x.denominator()); };
    return {q(v.x()), q(v.y()), q(v.z())};
}

}  // namespace

QuotientTestTally compareQuotientFaceTests(Vec3 a, Vec3 b, Vec3 c, const std::vector<std::pair<Vec3, Vec3>>& segments,
                                           bool otherTerms) {
    using Point = QuotientKernel::Point_3;
    auto point = [](Vec3 v) { return Point(v.x, v.y, v.z); };
    const Point pa = point(a), pb = point(b), pc = point(c);
    const QuotientKernel::Plane_3 plane(pa, pb, pc);
    std::vector<Exact::Point_3> exact = {CGAL::exact(pa), CGAL::exact(pb), CGAL::exact(pc)};
    for (const auto& [from, to] : segments) {
        const auto hit = CGAL::intersection(plane, QuotientKernel::Segment_3(point(from), point(to)));
        if (!hit) continue;
        if (const Point* p = boost::get<Point>(&*hit)) exact.push_back(CGAL::exact(*p));
    }
    // The ends of the first segment, off the plane, so that the terms of
    // the tests that vanish in it count too.
    if (!segments.empty()) {
        exact.push_back(CGAL::exact(point(segments.front().first)));
        exact.push_back(CGAL::exact(point(segments.front().second)));
    }
    std::vector<Plain::Point_3> plain;
    for (const Exact::Point_3& p : exact) plain.push_back(toPlain(p));
    if (otherTerms) {
        // Point i's terms times factors[i % 4]: the signs of its denominators
        // differ from point to point (the tests in a plane do not change
        // when every point is turned through the origin).
        static constexpr long factors[4][3] = {{-3, -5, -1}, {-3, -5, 1}, {1, 3, 5}, {-1, -1, -1}};
        for (size_t i = 0; i < exact.size(); ++i) {
            const long* f = factors[i % 4];
            auto times = [](const CGAL::Quotient<CGAL::Gmpz>& v, long by) {
                return CGAL::Quotient<CGAL::Gmpz>(v.numerator() * CGAL::Gmpz(by), v.denominator() * CGAL::Gmpz(by));
            };
            exact[i] = Exact::Point_3(times(exact[i].x(), f[0]), times(exact[i].y(), f[1]), times(exact[i].z(), f[2]));
        }
    }
    const Exact::Vector_3 normal = Exact::Construct_normal_3()(exact[0], exact[1], exact[2]);
    const ExactTraits exactTraits(normal);
    const PlainTraits plainTraits(toPlain(normal));
    const auto exactOrientation = exactTraits.orientation_2_object();
    const auto plainOrientation = plainTraits.orientation_2_object();
    const auto exactCircle = exactTraits.side_of_oriented_circle_2_object();
    const auto plainCircle = plainTraits.side_of_oriented_circle_2_object();
    QuotientTestTally tally;
    auto count = [&](int mine, int theirs) {
        ++tally.tests;
        tally.zeros += theirs == 0;
        tally.disagreements += mine != theirs;
    };
    const size_t n = exact.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            for (size_t k = 0; k < n; ++k) {
                if (i == j || j == k || i == k) continue;
                count(exactOrientation(exact[i], exact[j], exact[k]), plainOrientation(plain[i], plain[j], plain[k]));
                for (size_t l = 0; l < n; ++l) {
                    if (l == i || l == j || l == k) continue;
                    count(exactCircle(exact[i], exact[j], exact[k], exact[l]),
                          plainCircle(plain[i], plain[j], plain[k], plain[l]));
                }
            }
    return tally;
}

bool exactPointsEqual(const QuotientPointTerms& p, const QuotientPointTerms& q) {
    auto point = [](const QuotientPointTerms& t) {
        auto coordinate = [&](int k) { return CGAL::Quotient<CGAL::Gmpz>(CGAL::Gmpz(t.num[k]), CGAL::Gmpz(t.den[k])); };
        return Exact::Point_3(coordinate(0), coordinate(1), coordinate(2));
    };
    return Exact::Equal_3()(point(p), point(q));
}
