#pragma once

// The exact kernel of the cut where two solids meet (private to src/mesh,
// included after cgal_config.h). It is CGAL's lazy kernel over quotients of
// GMP integers rather than over GMP rationals: a rational is brought to
// lowest terms (a gcd) after every operation, which is most of the cost of
// a cut where many constructed points lie on edges and faces (solids whose
// rings lie in the same planes), while a quotient only multiplies. So that
// its numbers cannot grow without bound over a long construction, the powers
// of two its terms share go after every operation, and a quotient whose
// numerator or denominator passes kQuotientLimbs limbs is brought to lowest
// terms. Only predicates and constructions of one
// cut run on it; its points are rounded to doubles (toward zero, as GMP rounds
// a rational) before anything else sees them. Every point it constructs is
// made from the doubles of the solids (one cut deep), so the size of its
// numbers is bounded by the degree of the predicates asked of them.
//
// Two shortcuts make the exact tests cheap where the cut has many points in
// one line or circle (solids whose rings lie in the same planes), where the
// triangulation of each cut face must decide them exactly: a sum of two
// quotients over the same denominator, or over two powers of two, adds
// the numerators (scaled by a shift) instead of multiplying out; and the
// triangulation's two tests in the plane of a face (orientation and side of
// circle, each about the face's normal) bring their points to integer
// coordinates over one denominator each and take the sign of one integer
// determinant, instead of working through quotients.

#include <CGAL/Gmpz.h>

#include <algorithm>
#include <cstddef>

namespace CGAL {

// Past this many 64-bit limbs in its numerator or denominator a quotient is
// brought to lowest terms: above what the predicates on cut points of
// doubles need (their terms multiply a few such points' coordinates), so
// that only a long chain of constructions pays for a gcd (a gcd on the
// last value of a determinant, whose sign is all that is asked, is lost
// work).
inline constexpr std::size_t kQuotientLimbs = 64;

// Found by CGAL's Quotient after each of its operations (in place of its
// default, which leaves the quotient as it is). The powers of two both terms
// share go every time, at the cost of a shift: every double is a whole number
// over a power of two, and without this the denominators of sums and
// products of doubles would only pile them up.
inline void simplify_quotient(Gmpz& num, Gmpz& den) {
    if (mpz_sgn(num.mpz()) == 0) {
        if (mpz_cmp_ui(den.mpz(), 1) != 0) den = Gmpz(1);
        return;
    }
    const mp_bitcnt_t twos = std::min(mpz_scan1(num.mpz(), 0), mpz_scan1(den.mpz(), 0));
    const bool large = mpz_size(num.mpz()) > kQuotientLimbs || mpz_size(den.mpz()) > kQuotientLimbs;
    if (twos == 0 && !large) return;
    Gmpz n, d;
    mpz_tdiv_q_2exp(n.mpz(), num.mpz(), twos);
    mpz_tdiv_q_2exp(d.mpz(), den.mpz(), twos);
    if (large) {
        Gmpz common;
        mpz_gcd(common.mpz(), n.mpz(), d.mpz());
        if (mpz_cmp_ui(common.mpz(), 1) != 0) {
            mpz_divexact(n.mpz(), n.mpz(), common.mpz());
            mpz_divexact(d.mpz(), d.mpz(), common.mpz());
        }
    }
    num = n;
    den = d;
}

}  // namespace CGAL

#include <CGAL/Quotient.h>

namespace CGAL {
namespace quotient_detail {

inline bool isPowerOfTwo(const Gmpz& x) {
    return mpz_sgn(x.mpz()) > 0 && mpz_scan1(x.mpz(), 0) + 1 == mpz_sizeinbase(x.mpz(), 2);
}

// num/den + (or −) rnum/rden, left in num/den. Over one denominator the
// numerators are added; over two powers of two the one over the smaller is
// shifted up to the larger; else the usual cross products.
inline void addQuotients(Gmpz& num, Gmpz& den, const Gmpz& rnumIn, const Gmpz& rdenIn, bool subtract) {
    // Copies of the handles: the right side may be this quotient itself.
    const Gmpz rnum = rnumIn, rden = rdenIn;
    Gmpz n;
    if (mpz_cmp(den.mpz(), rden.mpz()) == 0) {
        (subtract ? mpz_sub : mpz_add)(n.mpz(), num.mpz(), rnum.mpz());
    } else if (isPowerOfTwo(den) && isPowerOfTwo(rden)) {
        const std::size_t a = mpz_sizeinbase(den.mpz(), 2), b = mpz_sizeinbase(rden.mpz(), 2);
        Gmpz shifted;
        if (a >= b) {
            mpz_mul_2exp(shifted.mpz(), rnum.mpz(), a - b);
            (subtract ? mpz_sub : mpz_add)(n.mpz(), num.mpz(), shifted.mpz());
        } else {
            mpz_mul_2exp(shifted.mpz(), num.mpz(), b - a);
            (subtract ? mpz_sub : mpz_add)(n.mpz(), shifted.mpz(), rnum.mpz());
            den = rden;
        }
    } else {
        n = subtract ? num * rden - rnum * den : num * rden + rnum * den;
        den = den * rden;
    }
    num = n;
    simplify_quotient(num, den);
}

}  // namespace quotient_detail

template <>
inline Quotient<Gmpz>& Quotient<Gmpz>::operator+=(const Quotient<Gmpz>& r) {
    quotient_detail::addQuotients(num, den, r.num, r.den, false);
    return *this;
}

template <>
inline Quotient<Gmpz>& Quotient<Gmpz>::operator-=(const Quotient<Gmpz>& r) {
    quotient_detail::addQuotients(num, den, r.num, r.den, true);
    return *this;
}

}  // namespace CGAL

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <mpfr.h>

namespace CGAL {

// A quotient to doubles, from its exact value whatever terms it holds (the
// default divides the two terms rounded to doubles, which overflow past
// 2^1024 and round twice): toward zero for a double, the tightest interval
// for an interval. The lazy kernel makes a node's interval again from its
// exact value once that is known, so an interval lost here would send every
// later test on the node to exact arithmetic.
template <>
class Real_embeddable_traits<Quotient<Gmpz>>
    : public INTERN_QUOTIENT::Real_embeddable_traits_quotient_base<Quotient<Gmpz>> {
    // The double next to the exact value on zero's side; exact tells whether
    // it is the value itself.
    static double towardZero(const Quotient<Gmpz>& x, bool& exact) {
        const mpz_srcptr num = x.numerator().mpz(), den = x.denominator().mpz();
        mpfr_t n, d, q;
        mpfr_init2(n, static_cast<mpfr_prec_t>(std::max<size_t>(mpz_sizeinbase(num, 2), 2)));
        mpfr_init2(d, static_cast<mpfr_prec_t>(std::max<size_t>(mpz_sizeinbase(den, 2), 2)));
        mpfr_init2(q, 53);
        mpfr_set_z(n, num, MPFR_RNDN);
        mpfr_set_z(d, den, MPFR_RNDN);
        const int inexact = mpfr_div(q, n, d, MPFR_RNDZ);
        const double r = mpfr_get_d(q, MPFR_RNDZ);
        exact = inexact == 0 && mpfr_cmp_d(q, r) == 0;
        mpfr_clear(n);
        mpfr_clear(d);
        mpfr_clear(q);
        return r == 0 ? 0.0 : r;
    }

public:
    class To_double : public CGAL::cpp98::unary_function<Quotient<Gmpz>, double> {
    public:
        double operator()(const Quotient<Gmpz>& x) const {
            bool exact = false;
            return towardZero(x, exact);
        }
    };
    class To_interval : public CGAL::cpp98::unary_function<Quotient<Gmpz>, std::pair<double, double>> {
    public:
        std::pair<double, double> operator()(const Quotient<Gmpz>& x) const {
            bool exact = false;
            const double r = towardZero(x, exact);
            if (exact) return {r, r};
            const bool negative = (mpz_sgn(x.numerator().mpz()) < 0) != (mpz_sgn(x.denominator().mpz()) < 0);
            const double inf = std::numeric_limits<double>::infinity();
            return negative ? std::make_pair(std::nextafter(r, -inf), r) : std::make_pair(r, std::nextafter(r, inf));
        }
    };
};

}  // namespace CGAL

#include <CGAL/Lazy_kernel.h>
#include <CGAL/Simple_cartesian.h>

#include <CGAL/Kernel_23/internal/Projection_traits_base_3.h>

#include <gmpxx.h>

namespace CGAL {
namespace quotient_detail {

using ExactQuotientKernel = Simple_cartesian<Quotient<Gmpz>>;

// Integers the exact tests below work in, one set per thread: the tests run
// many thousands of times in a cut, and integers that keep their storage
// from one test to the next are not allocated again once grown. The tests
// call nothing that runs another of them.
struct IntegerScratch {
    mpz_class point[4][3], weight[4];  // points and the normal as integers
    mpz_class odd[3];                  // toIntegers' odd parts
    mpz_class a[3][3];                 // differences of points
    mpz_class rows[3][4];              // the circle test's first three rows
    mpz_class s, an, nn, nn2, t, u, d;
    mpz_class top[6], bottom[6];  // 2×2 minors
};

inline IntegerScratch& integerScratch() {
    thread_local IntegerScratch scratch;
    return scratch;
}

// The coordinates of a point or vector of quotients as integers over one
// positive denominator: x[k] / w. Denominators that differ only in their
// powers of two (as those of one constructed point do, once the shared
// twos are gone) meet at the larger power; others are multiplied. The
// terms are read where they are, signs taken into account, without copies.
template <class P>
void toIntegers(const P& p, mpz_class (&x)[3], mpz_class& w, mpz_class (&odd)[3]) {
    mpz_srcptr num[3], den[3];
    mp_bitcnt_t twos[3];
    mp_bitcnt_t most = 0;
    int denSign = 1;
    for (int k = 0; k < 3; ++k) {
        const Quotient<Gmpz>& c = k == 0 ? p.x() : k == 1 ? p.y() : p.z();
        num[k] = c.numerator().mpz();
        den[k] = c.denominator().mpz();
        if (mpz_sgn(den[k]) < 0) denSign = -denSign;
        // A negative number's lowest set bit is that of its size.
        twos[k] = mpz_scan1(den[k], 0);
        mpz_tdiv_q_2exp(odd[k].get_mpz_t(), den[k], twos[k]);
        most = std::max(most, twos[k]);
    }
    if (mpz_cmpabs(odd[0].get_mpz_t(), odd[1].get_mpz_t()) == 0 &&
        mpz_cmpabs(odd[1].get_mpz_t(), odd[2].get_mpz_t()) == 0) {
        mpz_mul_2exp(w.get_mpz_t(), odd[0].get_mpz_t(), most);
        mpz_abs(w.get_mpz_t(), w.get_mpz_t());
        for (int k = 0; k < 3; ++k) {
            mpz_mul_2exp(x[k].get_mpz_t(), num[k], most - twos[k]);
            if (mpz_sgn(den[k]) < 0) mpz_neg(x[k].get_mpz_t(), x[k].get_mpz_t());
        }
        return;
    }
    // num[k] over |den[k]| with the sign moved up: every term times the
    // product of the three denominators' signs.
    mpz_mul(w.get_mpz_t(), den[0], den[1]);
    mpz_mul(w.get_mpz_t(), w.get_mpz_t(), den[2]);
    mpz_abs(w.get_mpz_t(), w.get_mpz_t());
    for (int k = 0; k < 3; ++k) {
        mpz_mul(x[k].get_mpz_t(), num[k], den[(k + 1) % 3]);
        mpz_mul(x[k].get_mpz_t(), x[k].get_mpz_t(), den[(k + 2) % 3]);
        if (denSign < 0) mpz_neg(x[k].get_mpz_t(), x[k].get_mpz_t());
    }
}

// a * wb − b * wa for the integer points a / wa and b / wb: their
// difference times wa * wb (positive).
inline void differenceTimes(const mpz_class (&a)[3], const mpz_class& wa, const mpz_class (&b)[3],
                            const mpz_class& wb, mpz_class (&out)[3]) {
    for (int k = 0; k < 3; ++k) {
        mpz_mul(out[k].get_mpz_t(), a[k].get_mpz_t(), wb.get_mpz_t());
        mpz_submul(out[k].get_mpz_t(), b[k].get_mpz_t(), wa.get_mpz_t());
    }
}

inline void dot(const mpz_class (&a)[3], const mpz_class (&b)[3], mpz_class& out) {
    mpz_mul(out.get_mpz_t(), a[0].get_mpz_t(), b[0].get_mpz_t());
    mpz_addmul(out.get_mpz_t(), a[1].get_mpz_t(), b[1].get_mpz_t());
    mpz_addmul(out.get_mpz_t(), a[2].get_mpz_t(), b[2].get_mpz_t());
}

inline Sign signOf(const mpz_class& v) {
    const int s = sgn(v);
    return s < 0 ? NEGATIVE : s > 0 ? POSITIVE : ZERO;
}

// out = a d − b c.
inline void minor2(const mpz_class& a, const mpz_class& b, const mpz_class& c, const mpz_class& d, mpz_class& out) {
    mpz_mul(out.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t());
    mpz_submul(out.get_mpz_t(), b.get_mpz_t(), c.get_mpz_t());
}

// Sign of the 3×3 determinant with rows a, b, c.
inline Sign signOfDeterminant3(const mpz_class (&a)[3], const mpz_class (&b)[3], const mpz_class (&c)[3],
                               IntegerScratch& s) {
    minor2(b[1], b[2], c[1], c[2], s.t);
    mpz_mul(s.d.get_mpz_t(), a[0].get_mpz_t(), s.t.get_mpz_t());
    minor2(b[0], b[2], c[0], c[2], s.t);
    mpz_submul(s.d.get_mpz_t(), a[1].get_mpz_t(), s.t.get_mpz_t());
    minor2(b[0], b[1], c[0], c[1], s.t);
    mpz_addmul(s.d.get_mpz_t(), a[2].get_mpz_t(), s.t.get_mpz_t());
    return signOf(s.d);
}

// Sign of the 4×4 determinant with rows r[0..3], by the 2×2 minors of its
// first two rows and of its last two.
inline Sign signOfDeterminant4(const mpz_class* const (&r)[4][4], IntegerScratch& s) {
    static constexpr int kPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (int m = 0; m < 6; ++m) {
        const int i = kPairs[m][0], j = kPairs[m][1];
        minor2(*r[0][i], *r[0][j], *r[1][i], *r[1][j], s.top[m]);
        minor2(*r[2][i], *r[2][j], *r[3][i], *r[3][j], s.bottom[m]);
    }
    // Each minor of the first two rows times the minor of the last two on
    // the other columns, signed by the columns' permutation.
    mpz_mul(s.d.get_mpz_t(), s.top[0].get_mpz_t(), s.bottom[5].get_mpz_t());
    mpz_submul(s.d.get_mpz_t(), s.top[1].get_mpz_t(), s.bottom[4].get_mpz_t());
    mpz_addmul(s.d.get_mpz_t(), s.top[2].get_mpz_t(), s.bottom[3].get_mpz_t());
    mpz_addmul(s.d.get_mpz_t(), s.top[3].get_mpz_t(), s.bottom[2].get_mpz_t());
    mpz_submul(s.d.get_mpz_t(), s.top[4].get_mpz_t(), s.bottom[1].get_mpz_t());
    mpz_addmul(s.d.get_mpz_t(), s.top[5].get_mpz_t(), s.bottom[0].get_mpz_t());
    return signOf(s.d);
}

}  // namespace quotient_detail

// The orientation of q − p, r − p and the normal (the sign of their
// determinant), on the points as integers: q − p is (Q wp − P wq) / (wp wq)
// and the normal N / wn, all denominators positive, so the determinant of
// the integer rows has the same sign.
template <>
inline Orientation TriangulationProjectionTraitsCartesianFunctors::Projected_orientation_with_normal_3<
    Projection_traits_base_3<quotient_detail::ExactQuotientKernel>>::operator()(const Point& p, const Point& q,
                                                                                const Point& r) const {
    using namespace quotient_detail;
    IntegerScratch& s = integerScratch();
    toIntegers(p, s.point[0], s.weight[0], s.odd);
    toIntegers(q, s.point[1], s.weight[1], s.odd);
    toIntegers(r, s.point[2], s.weight[2], s.odd);
    toIntegers(normal, s.point[3], s.weight[3], s.odd);
    differenceTimes(s.point[1], s.weight[1], s.point[0], s.weight[0], s.a[0]);
    differenceTimes(s.point[2], s.weight[2], s.point[0], s.weight[0], s.a[1]);
    return signOfDeterminant3(s.a[0], s.a[1], s.point[3], s);
}

// The side of t against the circle through p, q, r seen along the normal u,
// as the generic test works it out: the sign of the determinant of the rows
// (a, (a·a + a·u) u·u − (a·u)²) for a = p − t, r − t, q − t, and
// (u, (u·u)²). With a = A / s and u = N / w (integers, s and w positive),
// the row of a times s² w³ is (A s w³, E) with
// E = w (A·A)(N·N) + s (A·N)(N·N) − w (A·N)², and u's row times w⁴ is
// (N w³, (N·N)²); the first three columns then share the factor w³. Every
// factor is positive, so the integer determinant of the rows (A s, E) and
// (N, (N·N)²) has the same sign.
template <>
inline Oriented_side TriangulationProjectionTraitsCartesianFunctors::Projected_side_of_oriented_circle_with_normal_3<
    Projection_traits_base_3<quotient_detail::ExactQuotientKernel>>::operator()(const Point& p, const Point& q,
                                                                                const Point& r,
                                                                                const Point& t) const {
    using namespace quotient_detail;
    IntegerScratch& s = integerScratch();
    mpz_class(&N)[3] = s.point[3];
    mpz_class& wn = s.weight[3];
    toIntegers(normal, N, wn, s.odd);
    toIntegers(t, s.point[2], s.weight[2], s.odd);
    dot(N, N, s.nn);
    const Point* order[3] = {&p, &r, &q};
    for (int i = 0; i < 3; ++i) {
        mpz_class(&X)[3] = s.point[0];
        mpz_class(&A)[3] = s.a[i];
        toIntegers(*order[i], X, s.weight[0], s.odd);
        differenceTimes(X, s.weight[0], s.point[2], s.weight[2], A);
        mpz_mul(s.s.get_mpz_t(), s.weight[0].get_mpz_t(), s.weight[2].get_mpz_t());
        dot(A, N, s.an);
        for (int k = 0; k < 3; ++k) mpz_mul(s.rows[i][k].get_mpz_t(), A[k].get_mpz_t(), s.s.get_mpz_t());
        // E = wn (A·A) nn + s an nn − wn an².
        mpz_class& e = s.rows[i][3];
        dot(A, A, s.t);
        mpz_mul(e.get_mpz_t(), wn.get_mpz_t(), s.t.get_mpz_t());
        mpz_mul(e.get_mpz_t(), e.get_mpz_t(), s.nn.get_mpz_t());
        mpz_mul(s.t.get_mpz_t(), s.s.get_mpz_t(), s.an.get_mpz_t());
        mpz_addmul(e.get_mpz_t(), s.t.get_mpz_t(), s.nn.get_mpz_t());
        mpz_mul(s.t.get_mpz_t(), s.an.get_mpz_t(), s.an.get_mpz_t());
        mpz_submul(e.get_mpz_t(), wn.get_mpz_t(), s.t.get_mpz_t());
    }
    mpz_mul(s.nn2.get_mpz_t(), s.nn.get_mpz_t(), s.nn.get_mpz_t());
    const mpz_class* const rows[4][4] = {{&s.rows[0][0], &s.rows[0][1], &s.rows[0][2], &s.rows[0][3]},
                                         {&s.rows[1][0], &s.rows[1][1], &s.rows[1][2], &s.rows[1][3]},
                                         {&s.rows[2][0], &s.rows[2][1], &s.rows[2][2], &s.rows[2][3]},
                                         {&N[0], &N[1], &N[2], &s.nn2}};
    return signOfDeterminant4(rows, s);
}

}  // namespace CGAL


namespace CGAL {

// Two exact points are equal when their coordinates are: two copies of one
// constructed value hold the same terms, which are compared as they are
// (no product); other terms are compared by the cross products.
template <>
inline bool CommonKernelFunctors::Equal_3<quotient_detail::ExactQuotientKernel>::operator()(const Point_3& p,
                                                                                            const Point_3& q) const {
    auto equal = [](const Quotient<Gmpz>& a, const Quotient<Gmpz>& b) {
        if (mpz_cmp(a.numerator().mpz(), b.numerator().mpz()) == 0 &&
            mpz_cmp(a.denominator().mpz(), b.denominator().mpz()) == 0)
            return true;
        return a == b;
    };
    return equal(p.x(), q.x()) && equal(p.y(), q.y()) && equal(p.z(), q.z());
}

}  // namespace CGAL

// The cut's constructions on integers (see there).
#include "mesh/cgal_quotient_constructions.h"

using QuotientKernel = CGAL::Lazy_kernel<CGAL::Simple_cartesian<CGAL::Quotient<CGAL::Gmpz>>>;
