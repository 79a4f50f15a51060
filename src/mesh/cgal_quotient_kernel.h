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
// a rational) before anything else sees them.

#include <CGAL/Gmpz.h>

#include <algorithm>
#include <cstddef>

namespace CGAL {

// Past this many 64-bit limbs in its numerator or denominator a quotient is
// brought to lowest terms: above what the predicates on cut points of
// doubles need (their terms multiply a few such points' coordinates), so
// that only a long chain of constructions pays for a gcd.
inline constexpr std::size_t kQuotientLimbs = 32;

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

using QuotientKernel = CGAL::Lazy_kernel<CGAL::Simple_cartesian<CGAL::Quotient<CGAL::Gmpz>>>;
