/*
 * Works on planar curves by a running parameter, segment index plus fraction within that segment,
 * so 2.25 is a quarter along the third segment. Crossings with a cutter are gathered as raw
 * parameters, in no order and possibly repeated. Splitting and trimming first pass their
 * parameters through one normalising step that clamps, sorts and merges them, then cut the pieces
 * out with subCurve. Joining stands apart: it chains open curves whose ends meet and closes a
 * chain that returns to its start.
 */
#include "geom/curve_join.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geom/curve_object.h"
#include "geom/polyline_ops.h"
#include "model/polyline3d.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Slack of a parameter at the ends of a segment.
constexpr double kParamLo = -1e-9;
constexpr double kParamHi = 1.000000001;

double dist2(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Gives the curve exactly one bulge per segment: missing ones become 0 (straight), surplus ones
// are dropped. The chaining below relies on this count.
void fitBulges(Polyline2& P) { P.bulges.resize(static_cast<size_t>(P.segmentCount()), 0.0); }

// A box around a segment, wide enough that every crossing the exact test can
// accept lies inside it: an arc is boxed by its whole circle.
Box2 paddedSegmentBox(const CurveSegment& s) {
    const Box2 b = segmentBox(s);
    double size = std::max(b.hi.x - b.lo.x, b.hi.y - b.lo.y);
    // The slack grows with the coordinates, as rounding does: a box with its low corner at (100,
    // 50) and size 10 gets 161 · 1e-5 = 0.00161.
    double slack = (1 + std::fabs(b.lo.x) + std::fabs(b.lo.y) + size) * 1e-5;
    return grownBox(b, slack);
}

// The slack keeps a crossing at a shared vertex from being lost by rounding on both neighbouring
// segments. NaN fails the test.
bool inSegment(double t) { return t >= kParamLo && t <= kParamHi; }

// A crossing on a vertex of P may be reported by both segments there, as 2 + 1 and as 3 + 0;
// normalizeCutParams merges the two.
void coplanarCuts(const Polyline2& P, const Polyline2& Q, std::vector<double>& out) {
    std::vector<CurveSegment> qs;
    std::vector<Box2> qBoxes;
    for (int k = 0; k < Q.segmentCount(); ++k) {
        qs.push_back(polylineSegment(Q, k));
        qBoxes.push_back(paddedSegmentBox(qs.back()));
    }
    for (int j = 0; j < P.segmentCount(); ++j) {
        const CurveSegment ps = polylineSegment(P, j);
        const Box2 pBox = paddedSegmentBox(ps);
        const CurveCarrier pc = segmentCarrier(ps);
        for (size_t k = 0; k < qs.size(); ++k) {
            if (!boxesMeet(pBox, qBoxes[k])) continue;
            const CurveSegment& s = qs[k];
            // A straight segment without length has no usable parameter of its own, so a crossing
            // with it is tested against P's segment only.
            const bool zeroLine = !s.isArc && !(dist2(s.start, s.end) > 0);
            for (Vec2 X : intersectCarriers(pc, segmentCarrier(s))) {
                double g = segmentParamOfPoint(ps, X);
                if (!inSegment(g)) continue;
                if (!zeroLine && !inSegment(segmentParamOfPoint(s, X))) continue;
                // Without the clamp, the slack accepted above could push the value past the
                // segment's ends.
                out.push_back(j + std::clamp(g, 0.0, 1.0));
            }
        }
    }
}

// P in space, arcs sampled at 72 pieces per turn.
std::vector<Vec3> sampledInSpace(const Polyline2& P, const Plane& F) {
    std::vector<Vec3> pts;
    for (int i = 0; i < P.segmentCount(); ++i) {
        const CurveSegment s = polylineSegment(P, i);
        pts.push_back(planePoint(F, s.start));
        if (!s.isArc) continue;
        double pieces = std::ceil(std::fabs(s.sweep) / kTwoPi * 72);
        // A quarter turn gives 18 pieces. The finite test comes before the cast because converting
        // NaN or infinity to int is undefined.
        int m = std::isfinite(pieces) ? static_cast<int>(std::clamp(pieces, 2.0, 72.0)) : 2;
        for (int k = 1; k < m; ++k) pts.push_back(planePoint(F, segmentPointAt(s, double(k) / m)));
    }
    if (!P.closed && !P.points.empty()) pts.push_back(planePoint(F, P.points.back()));
    return pts;
}

}  // namespace

// Closed curves pass through first and empty ones are dropped. Ends meet only when strictly closer
// than x, so x = 0 joins nothing.
std::vector<Polyline2> joinPolylines2(const std::vector<Polyline2>& curves, double x) {
    std::vector<Polyline2> out, work;
    for (const Polyline2& c : curves) {
        if (c.points.empty()) continue;
        Polyline2 copy = c;
        fitBulges(copy);
        (copy.closed ? out : work).push_back(std::move(copy));
    }
    auto meet = [x](Vec2 a, Vec2 b) { return dist2(a, b) < x; };
    std::vector<char> used(work.size(), 0);
    for (size_t i = 0; i < work.size(); ++i) {
        if (used[i]) continue;
        used[i] = 1;
        Polyline2 chain = work[i];
        // Passes repeat until one adds nothing, since a curve skipped earlier may meet the chain's
        // new end.
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t k = 0; k < work.size(); ++k) {
                if (used[k]) continue;
                const Polyline2& c = work[k];
                const Vec2 first = chain.points.front(), last = chain.points.back();
                // End against end, or start against start, means the candidate runs the wrong way
                // and must be reversed before it is attached.
                const bool turn = meet(last, c.points.back()) || meet(first, c.points.front());
                const Vec2 cFirst = turn ? c.points.back() : c.points.front();
                const Vec2 cLast = turn ? c.points.front() : c.points.back();
                const bool atEnd = meet(last, cFirst);
                if (!atEnd && !meet(first, cLast)) continue;
                const Polyline2 cand = turn ? reversedPolyline2(c) : c;
                if (atEnd) {
                    // The shared point is kept once, but every bulge is kept: 3 points joined to 4
                    // give 6 points and 2 + 3 = 5 bulges.
                    chain.points.insert(chain.points.end(), cand.points.begin() + 1, cand.points.end());
                    chain.bulges.insert(chain.bulges.end(), cand.bulges.begin(), cand.bulges.end());
                } else {
                    chain.points.insert(chain.points.begin(), cand.points.begin(), cand.points.end() - 1);
                    chain.bulges.insert(chain.bulges.begin(), cand.bulges.begin(), cand.bulges.end());
                }
                used[k] = 1;
                joined = true;
            }
        }
        // Dropping the repeated last point leaves as many bulges as points, as a closed curve
        // needs. Three points are the minimum, so a single short segment never collapses into a
        // loop.
        if (chain.points.size() >= 3 && meet(chain.points.front(), chain.points.back())) {
            chain.points.pop_back();
            chain.closed = true;
        }
        out.push_back(std::move(chain));
    }
    return out;
}

std::vector<double> curveCutParams(const Polyline2& P, const Plane& F, const Object& cutter) {
    std::vector<double> out;
    if (P.segmentCount() < 1) return out;
    Polyline2 Q;
    if (polyline2InFrame(cutter, F, Q)) {
        coplanarCuts(P, Q, out);
        return out;
    }
    std::vector<double> positions;
    std::vector<Vec3> crossings;
    polylineCutParams(sampledInSpace(P, F), P.closed, cutter.points, cutter.closed, 1e-5, positions, &crossings);
    // Positions along the sampled polyline do not match P's parameters, so each crossing point is
    // projected back onto the curve itself.
    for (const Vec3& c : crossings) out.push_back(polyline2ClosestParam(P, planeCoords(F, c)));
    return out;
}

// Also clamps the caller's list in place. NaN is left out of the result, while infinities land on
// the ends.
std::vector<double> normalizeCutParams(std::vector<double>& params, double m, bool closed) {
    std::vector<double> sorted;
    for (double& v : params) {
        if (v < 0) v = 0;
        if (v > m) v = m;
        if (closed && v >= m - 1e-9) v = 0;  // the end of a loop is its seam
        if (!std::isnan(v)) sorted.push_back(v);
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> out;
    for (double v : sorted)
        if (out.empty() || v > out.back() + 1e-7) out.push_back(v);
    // First and last may still coincide across the seam: with m = 4, cuts at 0 and 3.99999995 are
    // 5e-8 apart, so the last goes.
    if (closed && out.size() > 1 && m - out.back() + out.front() < 1e-7) out.pop_back();
    return out;
}

std::vector<Polyline2> splitPolyline2At(const Polyline2& P, const std::vector<double>& params) {
    std::vector<Polyline2> pieces;
    const int count = P.segmentCount();
    if (count < 1) return pieces;
    std::vector<double> work = params;
    const double n = static_cast<double>(P.points.size());
    if (P.closed) {
        std::vector<double> c = normalizeCutParams(work, n, true);
        // The last piece wraps over the seam to the first cut. A loop without cuts yields no
        // pieces, whereas an open curve without cuts yields one whole piece.
        for (size_t j = 0; j < c.size(); ++j) pieces.push_back(subCurve(P, c[j], c[(j + 1) % c.size()]));
        return pieces;
    }
    std::vector<double> ends;
    // Cuts at the very ends would produce pieces without length.
    for (double v : normalizeCutParams(work, n - 1, false))
        if (v > 1e-7 && v < (n - 1) - 1e-7) ends.push_back(v);
    ends.push_back(n - 1);
    double from = 0;
    for (double v : ends) {
        pieces.push_back(subCurve(P, from, v));
        from = v;
    }
    return pieces;
}

// Removes the span holding the pick x and returns what remains. cuts comes back normalised even
// when changed stays false, in which case the result is empty.
std::vector<Polyline2> trimPolyline2At(const Polyline2& P, double x, std::vector<double>& cuts, bool& changed) {
    changed = false;
    const int count = P.segmentCount();
    cuts = normalizeCutParams(cuts, count, P.closed);
    std::vector<Polyline2> pieces;
    if (count < 1 || !std::isfinite(x)) return pieces;
    if (P.closed) {
        if (cuts.size() < 2) return pieces;
        // Parameters of a loop repeat every lap; the cuts were brought into
        // the first one, so the pick must be too or it would land in the
        // wrong span.
        if (x < 0 || x > count) {
            x = std::fmod(x, count);
            if (x < 0) x += count;
        }
        const double c0 = cuts.front(), cl = cuts.back();
        // This range guarantees a cut on both sides for the searches below. With cuts 1, 2.5, 3
        // and x = 2, the piece kept runs from 2.5 over the seam to 1.
        if (c0 <= x && x < cl) {
            // Keep the loop from the cut after x, across the seam, to the cut before it.
            double after = *std::upper_bound(cuts.begin(), cuts.end(), x);
            double before = *(std::upper_bound(cuts.begin(), cuts.end(), x) - 1);
            pieces.push_back(subCurve(P, after, before));
        } else {
            // The pick lies in the span across the seam, so everything from the first cut to the
            // last stays.
            pieces.push_back(subCurve(P, c0, cl));
        }
        changed = true;
        return pieces;
    }
    bool haveE = false, haveF = false;
    double e = 0, f = 0;
    for (double c : cuts) {
        if (!(c > 1e-7 && c < count - 1e-7)) continue;
        // With 5 segments, cuts 1 and 3 and x = 2, the pieces kept are 0–1 and 3–5. A pick exactly
        // on a cut counts as before it.
        if (c < x) {
            e = c;  // cuts are ascending: the last one below x wins
            haveE = true;
        } else if (!haveF) {
            f = c;
            haveF = true;
        }
    }
    if (!haveE && !haveF) return pieces;
    changed = true;
    if (haveE) pieces.push_back(subCurve(P, 0, e));
    if (haveF) pieces.push_back(subCurve(P, f, count));
    return pieces;
}
