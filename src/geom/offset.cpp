#include "geom/offset.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geom/polyline_ops.h"

namespace {

constexpr int kMaxLoopCuts = 200;


// An arc piece is defined by its centre, radius and angles; its end points
// follow them after every change.
void refreshEnds(CurveSegment& s) {
    if (!s.isArc) return;
    s.start = s.centre + Vec2{std::cos(s.startAngle), std::sin(s.startAngle)} * s.radius;
    double e = s.startAngle + s.sweep;
    s.end = s.centre + Vec2{std::cos(e), std::sin(e)} * s.radius;
}

CurveSegment arcPiece(Vec2 centre, double radius, double startAngle, double sweep) {
    CurveSegment s;
    s.isArc = true;
    s.centre = centre;
    s.radius = radius;
    s.startAngle = startAngle;
    s.sweep = sweep;
    refreshEnds(s);
    return s;
}

// Moves the end of s to X, a point of its carrier.
void setEnd(CurveSegment& s, Vec2 X) {
    if (!s.isArc) {
        s.end = X;
        return;
    }
    s.sweep += normalisedAngle(vecAngle(X - s.centre) - vecAngle(s.end - s.centre));
    refreshEnds(s);
}

// Moves the start of s to X, a point of its carrier; the end stays.
void setStart(CurveSegment& s, Vec2 X) {
    if (!s.isArc) {
        s.start = X;
        return;
    }
    double delta = normalisedAngle(vecAngle(X - s.centre) - vecAngle(s.start - s.centre));
    s.startAngle += delta;
    s.sweep -= delta;
    refreshEnds(s);
}

// Cuts at the fraction t of the piece, keeping the part before or after it.
void keepBefore(CurveSegment& s, double t, Vec2 X) {
    if (!s.isArc) {
        s.end = X;
        return;
    }
    s.sweep *= t;
    refreshEnds(s);
}
void keepAfter(CurveSegment& s, double t, Vec2 X) {
    if (!s.isArc) {
        s.start = X;
        return;
    }
    s.startAngle += t * s.sweep;
    s.sweep *= 1 - t;
    refreshEnds(s);
}

// A box that holds the whole piece (the full circle for an arc), grown a
// little so that touching pieces are still compared.
Box2 pieceBox(const CurveSegment& s) {
    const Box2 b = segmentBox(s);
    double pad = (1 + std::max({std::fabs(b.lo.x), std::fabs(b.lo.y), std::fabs(b.hi.x), std::fabs(b.hi.y)})) * 1e-9;
    return grownBox(b, pad);
}

// Every segment moved sideways; arcs that shrink to nothing are
// dropped with the vertex at their end.
void offsetPieces(const Polyline2& P, double d, std::vector<CurveSegment>& pieces, std::vector<Vec2>& joinCentres) {
    const int count = P.segmentCount();
    for (int i = 0; i < count; ++i) {
        CurveSegment s = polylineSegment(P, i);
        Vec2 vertex = P.points[(static_cast<size_t>(i) + 1) % P.points.size()];
        if (s.isArc) {
            double r = s.sweep > 0 ? s.radius - d : s.radius + d;
            if (!(r > (s.radius + 1) * 1e-9)) continue;
            pieces.push_back(arcPiece(s.centre, r, s.startAngle, s.sweep));
        } else {
            Vec2 dir = s.end - s.start;
            double l = vecLength(dir);
            // A repeated vertex has no side to move to; left in, it would sit
            // on the source curve and pull the joins onto it.
            if (!(l > 1e-300)) continue;
            Vec2 t = dir / l;
            Vec2 off = Vec2{-t.y, t.x} * d;
            CurveSegment line;
            line.start = s.start + off;
            line.end = s.end + off;
            pieces.push_back(line);
        }
        joinCentres.push_back(vertex);
    }
}

// The gap or overlap at each junction is closed by meeting at the
// carriers' crossing, or by a round join about the source vertex when the
// crossing is missing or too far away.
std::vector<CurveSegment> closeJunctions(std::vector<CurveSegment>& pieces, const std::vector<Vec2>& joinCentres,
                                         bool closed, double d) {
    const size_t n = pieces.size();
    std::vector<std::vector<CurveSegment>> joins(n);
    const size_t junctions = closed ? n : n - 1;
    const double ad = std::fabs(d);
    for (size_t i = 0; i < junctions; ++i) {
        CurveSegment& a = pieces[i];
        CurveSegment& b = pieces[(i + 1) % n];
        Vec2 E = a.end, S = b.start;
        double gap = vecLength(E - S);
        if (gap < (1 + ad) * 1e-9) continue;
        double bestSum = 0;
        Vec2 X;
        bool found = false;
        for (Vec2 c : intersectCarriers(segmentCarrier(a), segmentCarrier(b))) {
            double sum = vecLength(c - E) + vecLength(c - S);
            if (!found || sum < bestSum) {
                found = true;
                bestSum = sum;
                X = c;
            }
        }
        if (found && bestSum < 4 * gap + 20 * ad) {
            setEnd(a, X);
            setStart(b, X);
            continue;
        }
        Vec2 jc = joinCentres[i];
        double a0 = vecAngle(E - jc);
        double sweep = normalisedAngle(vecAngle(S - jc) - a0);
        // An exact reversal leaves the sense open: go round the outside, past
        // the direction of travel (clockwise for a left offset).
        if (std::fabs(std::fabs(sweep) - std::numbers::pi) < 1e-12) sweep = d > 0 ? -std::numbers::pi : std::numbers::pi;
        joins[i].push_back(arcPiece(jc, ad, a0, sweep));
    }
    std::vector<CurveSegment> out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(pieces[i]);
        for (const CurveSegment& j : joins[i]) out.push_back(j);
    }
    return out;
}

// Where two pieces that are not neighbours cross, the loop between
// them goes (the shorter side of a closed curve).
void cutLoops(std::vector<CurveSegment>& pieces, bool closed) {
    for (int cuts = 0; cuts < kMaxLoopCuts; ++cuts) {
        const size_t n = pieces.size();
        std::vector<Box2> boxes(n);
        for (size_t i = 0; i < n; ++i) boxes[i] = pieceBox(pieces[i]);
        bool cut = false;
        for (size_t i = 0; i < n && !cut; ++i) {
            for (size_t k = i + 2; k < n && !cut; ++k) {
                if (closed && i == 0 && k == n - 1) continue;
                if (!boxesMeet(boxes[i], boxes[k])) continue;
                for (Vec2 X : intersectCarriers(segmentCarrier(pieces[i]), segmentCarrier(pieces[k]))) {
                    double ti = segmentParamOfPoint(pieces[i], X);
                    double tk = segmentParamOfPoint(pieces[k], X);
                    if (!(ti > 1e-7 && ti < 0.9999999 && tk > 1e-7 && tk < 0.9999999)) continue;
                    double inside = 0, outside = 0;
                    for (size_t j = 0; j < n; ++j) (j > i && j < k ? inside : outside) += segmentLength(pieces[j]);
                    if (!closed || inside <= outside) {
                        keepBefore(pieces[i], ti, X);
                        keepAfter(pieces[k], tk, X);
                        pieces.erase(pieces.begin() + i + 1, pieces.begin() + k);
                    } else {
                        keepAfter(pieces[i], ti, X);
                        keepBefore(pieces[k], tk, X);
                        pieces.erase(pieces.begin() + k + 1, pieces.end());
                        pieces.erase(pieces.begin(), pieces.begin() + i);
                    }
                    cut = true;
                    break;
                }
            }
        }
        if (!cut) return;
    }
}

}  // namespace

bool offsetPolyline(const Polyline2& P, double d, Polyline2& Q) {
    if (!std::isfinite(d)) return false;
    std::vector<CurveSegment> pieces;
    std::vector<Vec2> joinCentres;
    offsetPieces(P, d, pieces, joinCentres);
    if (pieces.empty()) return false;

    pieces = closeJunctions(pieces, joinCentres, P.closed, d);
    cutLoops(pieces, P.closed);

    Polyline2 out;
    out.closed = P.closed;
    out.points.push_back(pieces.front().start);
    for (const CurveSegment& s : pieces) {
        out.bulges.push_back(s.isArc ? std::tan(s.sweep / 4) : 0.0);
        out.points.push_back(s.end);
    }
    if (out.closed) out.points.pop_back();
    cleanPolyline2(out);
    Q = std::move(out);
    return Q.points.size() >= 2;
}
