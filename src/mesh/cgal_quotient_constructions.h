#pragma once

// The two constructions the cut asks of the exact quotient kernel (private
// to src/mesh, included at the end of cgal_quotient_kernel.h): the point
// where a segment's line meets a triangle's plane, and a triangle's normal.
// The cut's triangulation asks for them exactly whenever two cut points lie
// a rounding step apart (solids whose rings lie in the same planes), and the
// kernel's own way builds a plane and a line of quotients first, each step
// a few quotient operations with their allocations. Their points are almost
// always the solids' own doubles: whole numbers over powers of two, which
// are brought here to whole numbers over one power of two and combined as
// integers, giving the same exact values. Points of any other form take the
// kernel's own way.

#include <CGAL/Kernel/function_objects.h>

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace CGAL {
namespace quotient_detail {

// The points as integers over one common power of two (the largest of
// their denominators), each coordinate x[i][k] / 2^shift; false when a
// coordinate's denominator is not a power of two.
template <class P, std::size_t N, std::size_t M>
bool toCommonPowerOfTwo(const std::array<const P*, N>& points, std::array<std::array<mpz_class, 3>, M>& x,
                        mp_bitcnt_t& shift) {
    static_assert(N <= M);
    std::array<std::array<mp_bitcnt_t, 3>, N> twos;
    mp_bitcnt_t most = 0;
    for (std::size_t i = 0; i < N; ++i)
        for (int k = 0; k < 3; ++k) {
            const Quotient<Gmpz>& c = k == 0 ? points[i]->x() : k == 1 ? points[i]->y() : points[i]->z();
            const mpz_srcptr den = c.denominator().mpz();
            if (mpz_sgn(den) == 0) return false;
            // |den| is a power of two when its lowest set bit is its only one.
            const mp_bitcnt_t low = mpz_scan1(den, 0);
            if (low + 1 != mpz_sizeinbase(den, 2)) return false;
            twos[i][k] = low;
            most = std::max(most, low);
            mpz_set(x[i][k].get_mpz_t(), c.numerator().mpz());
            if (mpz_sgn(den) < 0) mpz_neg(x[i][k].get_mpz_t(), x[i][k].get_mpz_t());
        }
    for (std::size_t i = 0; i < N; ++i)
        for (int k = 0; k < 3; ++k)
            if (twos[i][k] < most) mpz_mul_2exp(x[i][k].get_mpz_t(), x[i][k].get_mpz_t(), most - twos[i][k]);
    shift = most;
    return true;
}

// The quotient num / den, its shared powers of two gone.
inline Quotient<Gmpz> quotientOf(const mpz_class& num, const mpz_class& den) {
    Gmpz n(num.get_mpz_t()), d(den.get_mpz_t());
    simplify_quotient(n, d);
    return Quotient<Gmpz>(n, d);
}

// Integers the constructions work in, one set per thread (see
// IntegerScratch): kept from one construction to the next, they are not
// allocated again once grown.
struct ConstructionScratch {
    std::array<std::array<mpz_class, 3>, 5> x;
    std::array<mpz_class, 3> u, v, n, e;
    mpz_class m, d, den, t;
};

inline ConstructionScratch& constructionScratch() {
    thread_local ConstructionScratch scratch;
    return scratch;
}

// n = (b − a) × (c − a); u and v are scratch.
inline void crossOfDifferences(const std::array<mpz_class, 3>& a, const std::array<mpz_class, 3>& b,
                               const std::array<mpz_class, 3>& c, std::array<mpz_class, 3>& n,
                               std::array<mpz_class, 3>& u, std::array<mpz_class, 3>& v) {
    for (int k = 0; k < 3; ++k) {
        mpz_sub(u[k].get_mpz_t(), b[k].get_mpz_t(), a[k].get_mpz_t());
        mpz_sub(v[k].get_mpz_t(), c[k].get_mpz_t(), a[k].get_mpz_t());
    }
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        mpz_mul(n[k].get_mpz_t(), u[i].get_mpz_t(), v[j].get_mpz_t());
        mpz_submul(n[k].get_mpz_t(), u[j].get_mpz_t(), v[i].get_mpz_t());
    }
}

}  // namespace quotient_detail

// The point where the line through l1, l2 meets the plane through p1, p2,
// p3: l1 + t (l2 − l1) with t = n·(p1 − l1) / n·(l2 − l1), n the plane's
// normal. On integers A = p1 … T = l2 over the common 2^s, each coordinate
// is (L1 d + m (L2 − L1)) / (d 2^s) with m = N·(A − L1), d = N·(L2 − L1).
template <>
inline Simple_cartesian<Quotient<Gmpz>>::Point_3
CommonKernelFunctors::Construct_plane_line_intersection_point_3<Simple_cartesian<Quotient<Gmpz>>>::operator()(
    const Point& p1, const Point& p2, const Point& p3, const Point& l1, const Point& l2) const {
    using namespace quotient_detail;
    ConstructionScratch& w = constructionScratch();
    std::array<std::array<mpz_class, 3>, 5>& x = w.x;
    const std::array<const Point*, 5> points = {&p1, &p2, &p3, &l1, &l2};
    mp_bitcnt_t shift = 0;
    if (toCommonPowerOfTwo(points, x, shift)) {
        std::array<mpz_class, 3>& n = w.n;
        crossOfDifferences(x[0], x[1], x[2], n, w.u, w.v);
        const std::array<mpz_class, 3>& s = x[3];
        std::array<mpz_class, 3>& e = w.e;
        mpz_class &m = w.m, &d = w.d, &t = w.t;
        mpz_set_ui(m.get_mpz_t(), 0);
        mpz_set_ui(d.get_mpz_t(), 0);
        for (int k = 0; k < 3; ++k) {
            mpz_sub(e[k].get_mpz_t(), x[4][k].get_mpz_t(), s[k].get_mpz_t());
            mpz_sub(t.get_mpz_t(), x[0][k].get_mpz_t(), s[k].get_mpz_t());
            mpz_addmul(m.get_mpz_t(), n[k].get_mpz_t(), t.get_mpz_t());
            mpz_addmul(d.get_mpz_t(), n[k].get_mpz_t(), e[k].get_mpz_t());
        }
        if (sgn(d) != 0) {
            if (sgn(d) < 0) {
                mpz_neg(d.get_mpz_t(), d.get_mpz_t());
                mpz_neg(m.get_mpz_t(), m.get_mpz_t());
            }
            mpz_mul_2exp(w.den.get_mpz_t(), d.get_mpz_t(), shift);
            // Each coordinate s d + m e over den.
            auto coordinate = [&](int k) {
                mpz_mul(t.get_mpz_t(), s[k].get_mpz_t(), d.get_mpz_t());
                mpz_addmul(t.get_mpz_t(), m.get_mpz_t(), e[k].get_mpz_t());
                return quotientOf(t, w.den);
            };
            return Point(coordinate(0), coordinate(1), coordinate(2));
        }
    }
    // Another form of point, or a line parallel to the plane (which the
    // kernel's own way refuses as it always did): its own way.
    using K = Simple_cartesian<Quotient<Gmpz>>;
    const auto res = K::Intersect_3()(construct_plane(p1, p2, p3), construct_line(l1, l2));
    CGAL_assertion(res != boost::none);
    const Point* e_pt = boost::get<Point>(&(*res));
    CGAL_assertion(e_pt != nullptr);
    return *e_pt;
}

// The normal (q − p) × (r − p): on integers over the common 2^s, the cross
// of the differences over 2^(2s).
template <>
inline Simple_cartesian<Quotient<Gmpz>>::Vector_3
CommonKernelFunctors::Construct_normal_3<Simple_cartesian<Quotient<Gmpz>>>::operator()(const Point_3& p,
                                                                                      const Point_3& q,
                                                                                      const Point_3& r) const {
    using namespace quotient_detail;
    ConstructionScratch& w = constructionScratch();
    std::array<std::array<mpz_class, 3>, 5>& x = w.x;
    const std::array<const Point_3*, 3> points = {&p, &q, &r};
    mp_bitcnt_t shift = 0;
    if (toCommonPowerOfTwo(points, x, shift)) {
        std::array<mpz_class, 3>& n = w.n;
        crossOfDifferences(x[0], x[1], x[2], n, w.u, w.v);
        mpz_set_ui(w.den.get_mpz_t(), 1);
        mpz_mul_2exp(w.den.get_mpz_t(), w.den.get_mpz_t(), 2 * shift);
        return Vector_3(quotientOf(n[0], w.den), quotientOf(n[1], w.den), quotientOf(n[2], w.den));
    }
    return CGAL::cross_product(q - p, r - p);
}

}  // namespace CGAL
