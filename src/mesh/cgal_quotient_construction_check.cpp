// The check of quotient_construction_check.h: the cut's kernel (its
// constructions on integers in force) against CGAL's generic code over GMP
// rationals.

#include "mesh/cgal_config.h"
// Before any other CGAL header: it sets how the kernel's quotients reduce.
#include "mesh/cgal_quotient_kernel.h"

#include "mesh/quotient_construction_check.h"

#include <CGAL/Gmpq.h>

namespace {

using Exact = QuotientKernel::Exact_kernel;
using Plain = CGAL::Simple_cartesian<CGAL::Gmpq>;
using Quotient = CGAL::Quotient<CGAL::Gmpz>;

CGAL::Gmpq toPlain(const Quotient& v) { return CGAL::Gmpq(v.numerator(), v.denominator()); }

bool sameValue(const Exact::Point_3& p, const Plain::Point_3& q) {
    return toPlain(p.x()) == q.x() && toPlain(p.y()) == q.y() && toPlain(p.z()) == q.z();
}

bool sameValue(const Exact::Vector_3& p, const Plain::Vector_3& q) {
    return toPlain(p.x()) == q.x() && toPlain(p.y()) == q.y() && toPlain(p.z()) == q.z();
}

}  // namespace

QuotientConstructionTally compareQuotientConstructions(Vec3 a, Vec3 b, Vec3 c, Vec3 from, Vec3 to, bool thirds) {
    auto exact = [thirds](Vec3 v) {
        const Quotient x(v.x), y(v.y), z(v.z);
        return thirds ? Exact::Point_3(x / Quotient(3), y / Quotient(3), z / Quotient(3)) : Exact::Point_3(x, y, z);
    };
    auto plain = [thirds](Vec3 v) {
        const CGAL::Gmpq x(v.x), y(v.y), z(v.z);
        return thirds ? Plain::Point_3(x / 3, y / 3, z / 3) : Plain::Point_3(x, y, z);
    };
    QuotientConstructionTally tally;
    const Exact::Vector_3 normal = Exact::Construct_normal_3()(exact(a), exact(b), exact(c));
    const Plain::Vector_3 plainNormal = Plain::Construct_normal_3()(plain(a), plain(b), plain(c));
    tally.disagreements += !sameValue(normal, plainNormal);
    // A line parallel to the plane has no crossing point to compare.
    const Plain::Vector_3 along = plain(to) - plain(from);
    if (along * plainNormal == 0) return tally;
    ++tally.points;
    const Exact::Point_3 p =
        Exact::Construct_plane_line_intersection_point_3()(exact(a), exact(b), exact(c), exact(from), exact(to));
    const Plain::Point_3 q =
        Plain::Construct_plane_line_intersection_point_3()(plain(a), plain(b), plain(c), plain(from), plain(to));
    tally.disagreements += !sameValue(p, q);
    return tally;
}
