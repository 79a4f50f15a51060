#include "geom/fillet.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kParamSlack = 1e-9;

const char* const kTooLarge = "El valor es demasiado grande para esos tramos.";


bool fail(std::string& msg, const char* text) {
    msg = text;
    return false;
}

bool withinSegment(double t) { return t >= -kParamSlack && t <= 1 + kParamSlack; }

// The carrier moved sideways by `by` (a circle grows by it); false when a
// circle would not keep a positive radius.
bool shiftedCarrier(const CurveCarrier& c, double by, CurveCarrier& out) {
    out = c;
    if (c.isCircle) {
        out.radius = c.radius + by;
        return out.radius > 0;
    }
    out.point = c.point + Vec2{-c.direction.y, c.direction.x} * by;
    return true;
}

// Appends Q to P, without Q's first point when P already ends there and
// otherwise after a straight connection.
void appendPiece(Polyline2& P, const Polyline2& Q) {
    if (Q.points.empty()) return;
    if (P.points.empty()) {
        P = Q;
        P.closed = false;
        return;
    }
    P.bulges.resize(P.points.size() - 1, 0.0);
    Vec2 q0 = Q.points.front();
    if (!(vecLength(q0 - P.points.back()) <= (1 + vecLength(q0)) * 1e-9)) {
        P.bulges.push_back(0.0);
        P.points.push_back(q0);
    }
    for (size_t k = 1; k < Q.points.size(); ++k) {
        P.bulges.push_back(k - 1 < Q.bulges.size() ? Q.bulges[k - 1] : 0.0);
        P.points.push_back(Q.points[k]);
    }
}

Polyline2 segmentPiece(const CurveSegment& s, double a, double b) {
    Polyline2 p;
    appendSubSegment(p, s, a, b);
    return p;
}

// Where the two segments meet: a fillet arc about X, or a corner / chamfer.
struct Connection {
    Vec2 L, N, X;
    bool isArc = false;
};

// Which carrier crossing a fillet centre or corner belongs to, when the two
// carriers cross twice (a line and a circle, two circles): the crossing
// nearest to it. The crossings are mirror images about an axis (the
// perpendicular from the circle's centre to the line, or the line through
// both centres) and every fillet centre stays on the side of the crossing it
// rounds, so the nearest one is always its own. -1 with fewer than two.
int crossingOf(const std::vector<Vec2>& crossings, Vec2 p) {
    if (crossings.size() < 2) return -1;
    return vecLength(p - crossings[0]) <= vecLength(p - crossings[1]) ? 0 : 1;
}

// On one curve the picked segments meet at a vertex (two vertices for the
// two segments of a closed curve), and that vertex is the corner to round.
// Where the carriers also cross elsewhere, a fillet or corner there would
// cut away most of the curve, so only the crossings at shared vertices are
// allowed. Everything is allowed between two curves, segments that are not
// neighbours (refused later) and carriers that cross at most once.
struct CornerFilter {
    std::vector<Vec2> crossings;
    bool allowed[2] = {true, true};

    bool allows(Vec2 p) const {
        const int k = crossingOf(crossings, p);
        return k < 0 || allowed[k];
    }
};

// The vertices where segment iA ends and iB starts (ahead) and where iB
// ends and iA starts (behind), when the segments meet there.
struct SharedVertices {
    bool ahead = false, behind = false;
    Vec2 aheadAt, behindAt;
};

SharedVertices sharedVertices(const Polyline2& A, int iA, int iB, const CurveSegment& SA, const CurveSegment& SB) {
    SharedVertices v;
    const int n = A.segmentCount();
    v.ahead = iB == (iA + 1) % n && (A.closed || iA < iB);
    v.behind = iA == (iB + 1) % n && (A.closed || iB < iA);
    v.aheadAt = SA.end;
    v.behindAt = SB.end;
    return v;
}

CornerFilter cornerFilter(const CurveCarrier& CA, const CurveCarrier& CB, const SharedVertices* shared) {
    CornerFilter f;
    if (!shared || !(shared->ahead || shared->behind)) return f;
    f.crossings = intersectCarriers(CA, CB);
    if (f.crossings.size() < 2) return f;
    f.allowed[0] = f.allowed[1] = false;
    if (shared->ahead) f.allowed[crossingOf(f.crossings, shared->aheadAt)] = true;
    if (shared->behind) f.allowed[crossingOf(f.crossings, shared->behindAt)] = true;
    return f;
}

// The tangent circle nearest the picks among those the filter allows. On
// one curve (fits given) a circle that touches both picked segments within
// them comes before one that would be refused for touching them outside:
// picks far from the corner along a long arc can lie nearer the other side
// of the corner.
bool findFillet(const CurveCarrier& CA, const CurveCarrier& CB, Vec2 pA, Vec2 pB, double r, const CornerFilter& filter,
                const CurveSegment* fitsA, const CurveSegment* fitsB, Connection& c) {
    bool found = false, bestFits = false;
    double best = 0;
    const double tol = (r + 1) * 1e-6;
    for (int sa : {-1, 1}) {
        for (int sb : {-1, 1}) {
            CurveCarrier oa, ob;
            if (!shiftedCarrier(CA, sa * r, oa) || !shiftedCarrier(CB, sb * r, ob)) continue;
            for (Vec2 X : intersectCarriers(oa, ob)) {
                Vec2 L = carrierNearestPoint(CA, X), N = carrierNearestPoint(CB, X);
                if (!(std::fabs(vecLength(L - X) - r) <= tol) || !(std::fabs(vecLength(N - X) - r) <= tol)) continue;
                if (!filter.allows(X)) continue;
                const bool fits = fitsA && fitsB && withinSegment(segmentParamOfPoint(*fitsA, L)) &&
                                  withinSegment(segmentParamOfPoint(*fitsB, N));
                double score = vecLength(L - pA) + vecLength(N - pB);
                if (!found || (fits && !bestFits) || (fits == bestFits && score < best)) {
                    found = true;
                    bestFits = fits;
                    best = score;
                    c = {L, N, X, true};
                }
            }
        }
    }
    return found;
}

bool findCorner(const CurveCarrier& CA, const CurveCarrier& CB, Vec2 pA, Vec2 pB, const CornerFilter& filter, Vec2& K) {
    bool found = false;
    double best = 0;
    for (Vec2 X : intersectCarriers(CA, CB)) {
        if (!filter.allows(X)) continue;
        double score = vecLength(X - pB) + vecLength(X - pA);
        if (!found || score < best) {
            found = true;
            best = score;
            K = X;
        }
    }
    return found && best <= 1e299;
}

// The chamfer point from the pick; on one curve (seg given) a point that
// falls off the picked segment is taken again from the segment's midpoint.
// A pick far along a long arc can lie nearer the corner's other side, while
// the midpoint of an arc is less than half a turn from either end and so
// always on the segment's own side.
bool chamferPointOn(Vec2 K, double s, const CurveCarrier& G, Vec2 pick, const CurveSegment* seg, Vec2& out) {
    if (!chamferPoint(K, s, G, pick, out)) return false;
    if (!seg || withinSegment(segmentParamOfPoint(*seg, out))) return true;
    Vec2 again;
    if (chamferPoint(K, s, G, segmentPointAt(*seg, 0.5), again) && withinSegment(segmentParamOfPoint(*seg, again)))
        out = again;
    return true;
}

// The result for two neighbouring segments of one curve; iA's segment ends
// where iB's starts.
Polyline2 filletOneCurve(const Polyline2& A, int iA, int iB, double tA, double tB, const Connection& c) {
    const int n = A.segmentCount();
    Polyline2 res;
    if (A.closed) {
        res = subCurve(A, iB + tB, iA + tA);
        if (res.points.empty()) res.points.push_back(c.N);
        appendJoinSegment(c.L, c.N, c.isArc, c.X, res);
        if (res.points.size() > 1 && vecLength(res.points.back() - res.points.front()) <= (1 + vecLength(res.points.front())) * 1e-9)
            res.points.pop_back();
        res.closed = true;
        res.bulges.resize(static_cast<size_t>(res.segmentCount()), 0.0);
        return res;
    }
    res = subCurve(A, 0, iA + tA);
    if (res.points.empty()) res.points.push_back(c.L);
    appendJoinSegment(c.L, c.N, c.isArc, c.X, res);
    appendPiece(res, subCurve(A, iB + tB, n));
    return res;
}

}  // namespace

bool chamferPoint(Vec2 K, double s, const CurveCarrier& G, Vec2 pick, Vec2& out) {
    Vec2 f = carrierNearestPoint(G, pick);
    if (!G.isCircle) {
        Vec2 w = f - K;
        double l = vecLength(w);
        if (!(l > 1e-300)) return false;
        Vec2 u = w / l;
        if (!std::isfinite(u.x) || !std::isfinite(u.y)) return false;
        out = K + u * s;
        return true;
    }
    if (s >= 2 * G.radius) return false;
    CurveCarrier around;
    around.isCircle = true;
    around.centre = K;
    around.radius = s;
    std::vector<Vec2> xs = intersectCarriers(G, around);
    if (xs.empty()) return false;
    out = *std::min_element(xs.begin(), xs.end(), [&](Vec2 a, Vec2 b) { return vecLength(a - f) < vecLength(b - f); });
    return vecLength(f - K) > (1 + s) * 1e-9;
}

void appendJoinSegment(Vec2 L, Vec2 N, bool isArc, Vec2 X, Polyline2& P) {
    if (!(vecLength(L - N) >= 1e-12)) return;
    double bulge = 0;
    if (isArc) bulge = std::tan(normalisedAngle(vecAngle(N - X) - vecAngle(L - X)) / 4);
    if (!P.points.empty()) P.bulges.resize(P.points.size() - 1, 0.0);
    P.bulges.push_back(bulge);
    P.points.push_back(N);
}

bool filletSidePiece(const Polyline2& P, int i, double x, double b, int count, bool first, Polyline2& out) {
    if (i < 0 || i >= count || count != P.segmentCount()) return false;
    Polyline2 kept;
    bool fromStart;
    if (withinSegment(x)) {
        x = std::clamp(x, 0.0, 1.0);
        fromStart = b < x;
        if (fromStart) {
            kept = subCurve(P, 0, i + x);
            if (kept.points.empty()) kept.points.push_back(P.points.front());
        } else {
            kept = subCurve(P, i + x, count);
        }
    } else if (x > 1 + kParamSlack) {
        if (count != i + 1 || !(x > b)) return false;
        fromStart = true;
        kept = subCurve(P, 0, i);
        appendPiece(kept, segmentPiece(polylineSegment(P, i), 0, x));
    } else if (x < -kParamSlack) {
        if (i != 0 || !(x <= b)) return false;
        fromStart = false;
        kept = segmentPiece(polylineSegment(P, 0), x, 1);
        appendPiece(kept, subCurve(P, 1, count));
    } else {
        return false;  // NaN
    }
    out = fromStart == first ? kept : reversedPolyline2(kept);
    return true;
}

bool filletPolyline2(const Polyline2& A, Vec2 pA, const Polyline2& B, Vec2 pB, bool sameCurve, double r, bool chamfer,
                     Polyline2& out, std::string& msg) {
    const int countA = A.segmentCount(), countB = B.segmentCount();
    if (countA < 1 || countB < 1) return fail(msg, "La curva no tiene tramos que unir.");
    double tA0 = polyline2ClosestParam(A, pA), tB0 = polyline2ClosestParam(B, pB);
    int iA = std::min(static_cast<int>(std::floor(tA0)), countA - 1);
    int iB = std::min(static_cast<int>(std::floor(tB0)), countB - 1);
    CurveSegment SA = polylineSegment(A, iA), SB = polylineSegment(B, iB);
    CurveCarrier CA = segmentCarrier(SA), CB = segmentCarrier(SB);
    if (sameCurve && iA == iB) return fail(msg, "Elige dos tramos distintos.");

    const SharedVertices shared = sameCurve ? sharedVertices(A, iA, iB, SA, SB) : SharedVertices{};
    const CornerFilter filter = cornerFilter(CA, CB, sameCurve ? &shared : nullptr);

    Connection c;
    if (std::isnan(r)) {
        return fail(msg, chamfer ? "Haz clic un poco más lejos de la esquina (o el chaflán es mayor que el arco)."
                                 : "No cabe un empalme de ese radio entre esos tramos.");
    } else if (r > 0 && !chamfer) {
        if (!findFillet(CA, CB, pA, pB, r, filter, sameCurve ? &SA : nullptr, sameCurve ? &SB : nullptr, c))
            return fail(msg, "No cabe un empalme de ese radio entre esos tramos.");
    } else {
        Vec2 K;
        if (!findCorner(CA, CB, pA, pB, filter, K)) return fail(msg, "Los dos tramos no se cortan ni prolongándolos.");
        c = {K, K, K, false};
        if (chamfer && r > 0 &&
            (!chamferPointOn(K, r, CA, pA, sameCurve ? &SA : nullptr, c.L) ||
             !chamferPointOn(K, r, CB, pB, sameCurve ? &SB : nullptr, c.N)))
            return fail(msg, "Haz clic un poco más lejos de la esquina (o el chaflán es mayor que el arco).");
    }
    double tA = segmentParamOfPoint(SA, c.L), tB = segmentParamOfPoint(SB, c.N);

    if (sameCurve) {
        // The two segments of a closed curve meet at both ends; the corner
        // rounded is the one the connection belongs to.
        const int rounded = crossingOf(filter.crossings, c.X);
        const auto rounds = [&](Vec2 v) { return rounded < 0 || crossingOf(filter.crossings, v) == rounded; };
        if (shared.ahead && rounds(shared.aheadAt)) {
            // iA's segment already ends where iB's starts.
        } else if (shared.behind && rounds(shared.behindAt)) {
            std::swap(iA, iB);
            std::swap(tA, tB);
            std::swap(c.L, c.N);
        } else {
            return fail(msg, "Elige dos tramos contiguos de la misma curva, o dos curvas abiertas distintas.");
        }
        if (!withinSegment(tA) || !withinSegment(tB)) return fail(msg, kTooLarge);
        // A corner computed a hair past the shared vertex must not turn the
        // piece kept of a closed curve from the whole loop into that hair.
        tA = std::clamp(tA, 0.0, 1.0);
        tB = std::clamp(tB, 0.0, 1.0);
        Polyline2 res = filletOneCurve(A, iA, iB, tA, tB, c);
        cleanPolyline2(res);
        if (res.points.size() < 2) return fail(msg, "El resultado sería una curva vacía.");
        out = std::move(res);
        return true;
    }

    if (A.closed || B.closed) return fail(msg, "Entre dos curvas distintas, las dos tienen que ser abiertas.");
    Polyline2 PA, PB;
    if (!filletSidePiece(A, iA, tA, tA0 - iA, countA, true, PA) ||
        !filletSidePiece(B, iB, tB, tB0 - iB, countB, false, PB))
        return fail(msg, kTooLarge);
    Polyline2 res = PA;
    if (res.points.empty()) res.points.push_back(c.L);
    appendJoinSegment(c.L, c.N, c.isArc, c.X, res);
    appendPiece(res, PB);
    cleanPolyline2(res);
    if (res.points.size() < 2) return fail(msg, "El resultado sería una curva vacía.");
    out = std::move(res);
    return true;
}
