#include "geom/arc_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// 2π less a hair: a run whose turning reaches it is a whole circle.
constexpr double kFullTurn = 6.283185306179586;

double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 unit(Vec2 a) {
    double l = vecLength(a);
    return l > 0 ? a / l : Vec2{0, 0};
}

// Two chords of the same run: equal up to 1e-4 relative plus the tolerance.
bool equalChords(double t, double c, double tol) { return std::fabs(t - c) <= 1e-4 * std::max(t, c) + tol; }

Vec2 ontoCircle(Vec2 q, Vec2 g, double r) {
    Vec2 d = q - g;
    double l = vecLength(d);
    return l > 0 ? g + d * (r / l) : q;
}

// Signed angle from a to b seen from g.
double turnAbout(Vec2 g, Vec2 a, Vec2 b) {
    Vec2 u = a - g, v = b - g;
    return std::atan2(cross(u, v), vecDot(u, v));
}

class ArcFitter {
public:
    ArcFitter(const std::vector<Vec2>& p, double tol, double theta) : p_(p), n_(p.size()), x_(tol), theta_(theta) {}

    Polyline2 run() {
        out_.points.push_back(p_[0]);
        size_t i = 0;
        while (i + 1 < n_) i = step(i);
        return out_;
    }

private:
    struct Run {
        size_t s = 0;
        Vec2 g{0, 0};
        double e = 0;  // radius
        double t = 0;  // chord
        double d = 0;  // on-circle tolerance
        double turn = 0;  // D: sign of the turning
    };

    void append(Vec2 q, double bulge) {
        out_.points.push_back(q);
        out_.bulges.push_back(bulge);
    }

    bool startsRun(size_t s, Run& r) const {
        CircleFit c = circleThroughPoints(p_[s], p_[s + 1], p_[s + 2]);
        if (!c.valid) return false;
        double t = vecLength(p_[s + 1] - p_[s]);
        if (!(t > 10 * x_)) return false;
        if (!equalChords(t, vecLength(p_[s + 2] - p_[s + 1]), x_) || !equalChords(t, vecLength(p_[s + 3] - p_[s + 2]), x_))
            return false;
        if (!(t <= std::sin(theta_ / 2) * 2 * c.radius * 1.000001)) return false;
        double d = 1e-6 * c.radius + x_;
        if (!(std::fabs(vecLength(p_[s + 3] - c.centre) - c.radius) <= d)) return false;
        double turn = cross(p_[s + 1] - p_[s], p_[s + 2] - p_[s + 1]);
        if (turn == 0 || !(cross(p_[s + 2] - p_[s + 1], p_[s + 3] - p_[s + 2]) * turn > 0)) return false;
        r = {s, c.centre, c.radius, t, d, turn};
        return true;
    }

    bool sameTurn(size_t k, const Run& r) const {
        return cross(p_[k] - p_[k - 1], p_[k + 1] - p_[k]) * r.turn > 0;
    }

    double sweepOf(const Run& r, size_t from, size_t to) const {
        double sum = 0;
        for (size_t k = from; k < to; ++k) sum += turnAbout(r.g, p_[k], p_[k + 1]);
        return sum;
    }

    static bool withinOneTurn(double sweep) { return std::fabs(sweep) <= 2 * std::numbers::pi + 1e-9; }

    bool inBand(Vec2 q, const Run& r, double a) const {
        double dist = vecLength(q - r.g);
        return dist <= r.e + x_ && r.e - dist <= a;
    }

    // One step from output point i; returns the index of the new last point.
    size_t step(size_t i) {
        const size_t m = i + 1;
        if (i + 3 >= n_) {
            append(p_[m], 0);
            return m;
        }
        Run r;
        if (!startsRun(i, r) && !(i + 4 < n_ && startsRun(i + 1, r))) {
            append(p_[m], 0);
            return m;
        }
        size_t s = r.s;

        // Grow while the next chord continues the run, never past one turn
        // (a bulge arc cannot wind more than once).
        size_t e = s + 3;
        double sweep = sweepOf(r, s, e);
        while (e + 1 < n_ && equalChords(r.t, vecLength(p_[e + 1] - p_[e]), x_) &&
               std::fabs(vecLength(p_[e + 1] - r.g) - r.e) <= r.d && sameTurn(e, r)) {
            double next = sweep + turnAbout(r.g, p_[e], p_[e + 1]);
            if (!withinOneTurn(next)) break;
            sweep = next;
            ++e;
        }

        CircleFit refit = circleThroughPoints(p_[s], p_[(s + e) / 2], p_[e]);
        if (refit.valid && std::fabs(refit.radius - r.e) <= r.d) {
            r.g = refit.centre;
            r.e = refit.radius;
        }
        const double a = (1 - std::cos(std::asin(std::min(r.t / (2 * r.e), 1.0)))) * r.e + x_;

        // A shorter piece on the circle just before or after the run joins it.
        if (s == i + 1 && inBand(p_[i], r, a) && vecLength(p_[i] - p_[s]) < r.t &&
            cross(p_[s] - p_[i], p_[s + 1] - p_[s]) * r.turn > 0 && withinOneTurn(sweepOf(r, i, e)))
            s = i;
        if (s == i + 1) append(p_[s], 0);
        if (e + 1 < n_ && inBand(p_[e + 1], r, a) && vecLength(p_[e + 1] - p_[e]) < r.t && sameTurn(e, r) &&
            withinOneTurn(sweepOf(r, s, e + 1)))
            ++e;

        Vec2& start = out_.points.back();
        start = ontoCircle(start, r.g, r.e);
        const Vec2 startPt = start;
        const Vec2 end = ontoCircle(p_[e], r.g, r.e);
        const double total = sweepOf(r, s, e);
        if (std::fabs(total) >= kFullTurn) {
            double b = std::tan(total / 8);
            append(r.g * 2.0 - startPt, b);
            append(end, b);
        } else {
            append(end, std::tan(total / 4));
        }
        return e;
    }

    const std::vector<Vec2>& p_;
    const size_t n_;
    const double x_, theta_;
    Polyline2 out_;
};

}  // namespace

CircleFit circleThroughPoints(Vec2 p1, Vec2 p2, Vec2 p3) {
    CircleFit c;
    double h = vecLength(p3 - p1) + vecLength(p2 - p3) + vecLength(p1 - p2);
    // Worked relative to p1: the same circle, without the cancellation that
    // squares of large coordinates would bring.
    Vec2 b = p2 - p1, q = p3 - p1;
    double l = 2 * cross(b, q);
    if (!(1e-12 * h * h < std::fabs(l))) return c;
    double sb = vecDot(b, b), sq = vecDot(q, q);
    Vec2 rel{(sb * q.y - sq * b.y) / l, (sq * b.x - sb * q.x) / l};
    c.centre = p1 + rel;
    c.radius = vecLength(rel);
    c.valid = std::isfinite(c.radius) && std::isfinite(c.centre.x) && std::isfinite(c.centre.y);
    return c;
}

Polyline2 fitArcsToPoints(const std::vector<Vec2>& input, bool closed, double tol, double limitDeg) {
    const size_t n = input.size();
    if ((!closed && n < 2) || (closed && n < 3)) {
        Polyline2 pl;
        pl.points = input;
        pl.closed = closed;
        pl.bulges.assign(static_cast<size_t>(pl.segmentCount()), 0.0);
        return pl;
    }
    std::vector<Vec2> pts = input;
    if (closed) {
        // Start at the sharpest corner, so that no arc runs across the seam
        // and a corner is never swallowed into a run.
        size_t start = 0;
        double sharpest = 0;
        for (size_t i = 0; i < n; ++i) {
            Vec2 din = unit(input[i] - input[(i + n - 1) % n]);
            Vec2 dout = unit(input[(i + 1) % n] - input[i]);
            double turn = std::fabs(std::atan2(cross(din, dout), vecDot(din, dout)));
            if (turn > sharpest + 1e-9) {
                sharpest = turn;
                start = i;
            }
        }
        std::rotate(pts.begin(), pts.begin() + static_cast<long>(start), pts.end());
        pts.push_back(pts.front());
    }
    Polyline2 out = ArcFitter(pts, tol, limitDeg * std::numbers::pi / 180).run();
    if (closed && out.points.size() > 1) {
        out.points.front() = out.points.back();
        out.points.pop_back();
    }
    out.closed = closed;
    return out;
}
