#include "geom/tween.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "geom/curve_object.h"
#include "geom/polyline_ops.h"
#include "mesh/loft.h"
#include "model/object_copy.h"
#include "model/sampling.h"

namespace {

constexpr int kMaxCurves = 1000;
// Points all the new curves may hold together (about 120 MB); beyond that
// the user is asked for fewer curves instead of exhausting memory.
constexpr size_t kMaxTotalPoints = 5'000'000;
constexpr double kParallel = 0.999999999;

bool fail(std::string& msg, const char* text) {
    msg = text;
    return false;
}

bool saneCurve(const Object& o) {
    const auto sane = [](const std::vector<Vec3>& pts) { return std::all_of(pts.begin(), pts.end(), isSanePoint); };
    return sane(o.points) && sane(o.controlPoints) && isSanePoint(o.frame->origin) && std::isfinite(o.p0) &&
           std::isfinite(o.p1) && std::isfinite(o.p2);
}

bool tooManyPoints(size_t perCurve, int n) { return perCurve > kMaxTotalPoints / size_t(n); }

// A copy of the template that is a new object of its own: no id, no
// bindings, and none of the template's links, group or generated-view
// bookkeeping (an in-between curve must not be taken for an array copy that
// the array rebuilds away, nor for a piece of a generated view).
Object freshCopy(const Object& tmpl) {
    Object o = tmpl;
    o.id = 0;
    o.linkId = 0;
    o.linkTransform = Mat4{};
    if (ObjectExtras* x = o.extras.editIfStored()) x->bindings.clear();
    o.groupId = 0;
    o.hidden = false;
    if (ObjectExtras* x = o.extras.editIfStored()) x->isCopy = false;
    detachFromGeneratedView(o);
    return o;
}

double fraction(int j, int n) { return double(j) / double(n + 1); }

void tweenCircles(const Object& a, const Object& b, int n, std::vector<Object>& out) {
    for (int j = 1; j <= n; ++j) {
        const double f = fraction(j, n);
        Object o = freshCopy(a);
        o.frame.edit().origin = a.frame->origin + (b.frame->origin - a.frame->origin) * f;
        o.p0 = a.p0 + (b.p0 - a.p0) * f;
        o.tessellate();
        o.recompute();
        out.push_back(std::move(o));
    }
}

Vec2 centroid(const std::vector<Vec2>& pts) {
    Vec2 c{0, 0};
    for (Vec2 p : pts) c = c + p;
    return pts.empty() ? c : c / double(pts.size());
}

// The candidate of B (itself or reversed, and for a closed curve every start
// vertex, vertices and bulges shifted together) whose vertices, each curve
// taken about its vertex centroid, lie nearest to A's; the earliest wins a
// tie. Both have as many vertices as A and one bulge per segment.
Polyline2 lineUp(const Polyline2& A, const Polyline2& B) {
    const size_t count = A.points.size();
    const Vec2 ca = centroid(A.points), cb = centroid(B.points);
    Polyline2 best = B;
    double bestScore = 0;
    bool first = true;
    for (const Polyline2& cand : {B, reversedPolyline2(B)}) {
        const size_t shifts = cand.closed ? count : 1;
        for (size_t k = 0; k < shifts; ++k) {
            double score = 0;
            bool beaten = false;
            for (size_t i = 0; i < count && !beaten; ++i) {
                const Vec2 d = (A.points[i] - ca) - (cand.points[(i + k) % count] - cb);
                score += vecDot(d, d);
                // The sum only grows: once it cannot win, the rest of this
                // shift need not be added up (long closed curves try every
                // start vertex).
                beaten = !first && !(score < bestScore - 1e-12);
            }
            if (beaten) continue;
            first = false;
            bestScore = score;
            best.closed = cand.closed;
            best.points.resize(count);
            best.bulges.resize(cand.bulges.size());
            for (size_t i = 0; i < count; ++i) best.points[i] = cand.points[(i + k) % count];
            for (size_t i = 0; i < cand.bulges.size(); ++i) best.bulges[i] = cand.bulges[(i + k) % cand.bulges.size()];
        }
    }
    return best;
}

// Most points the tessellation of any curve between A and B can hold: an
// arc is drawn in pieces that grow with its sweep, and a bulge between the
// two ends' bulges sweeps no more than the larger of them. The vertex counts
// of A and B alone say nothing of that (a straight A and an arched B).
size_t tessellationBound(const Polyline2& A, const Polyline2& B) {
    size_t total = 1;
    for (size_t i = 0; i < A.bulges.size(); ++i) {
        const double bulge = std::max(std::fabs(A.bulges[i]), i < B.bulges.size() ? std::fabs(B.bulges[i]) : 0.0);
        // 72 pieces for a whole turn, as a bulge polyline is drawn, at least
        // 2; one more for rounding at a whole number of pieces.
        const double pieces = std::ceil(4 * std::atan(bulge) / (2 * std::numbers::pi) * 72);
        total += (pieces <= 72 ? std::max<size_t>(2, size_t(pieces)) : 72) + 1;
    }
    return total;
}

// Curves of the same closedness and segment count in parallel planes:
// vertices and bulges are interpolated, so arcs stay arcs. False with
// nothing appended when the pair does not qualify; refused is set when it
// does but the result would be too large (msg then says so).
bool tweenPlanar(const Object& a, const Object& b, int n, std::vector<Object>& out, std::string& msg,
                 bool& refused) {
    Plane pa, pb;
    Polyline2 A, B;
    if (!curveToPolyline2(a, pa, A) || !curveToPolyline2(b, pb, B)) return false;
    const int segments = A.segmentCount();
    if (A.closed != B.closed || segments < 1 || segments != B.segmentCount()) return false;
    const double along = vecDot(pa.normal, pb.normal);
    if (!(std::fabs(along) > kParallel)) return false;
    if (tooManyPoints(std::max({A.points.size(), a.points.size(), b.points.size()}), n)) {
        refused = true;
        return fail(msg, "Saldr\u00edan demasiados puntos: pide menos curvas.");
    }
    A.bulges.resize(size_t(segments), 0.0);
    B.bulges.resize(size_t(segments), 0.0);

    // B in A's plane, and how far its plane lies along A's normal.
    Vec3 last = pb.origin;
    for (Vec2& q : B.points) {
        last = planePoint(pb, q);
        q = planeCoords(pa, last);
    }
    const double w = vecDot(last - pa.origin, pa.normal);
    if (along < 0)
        for (double& bulge : B.bulges) bulge = -bulge;

    const Polyline2 best = lineUp(A, B);
    if (tooManyPoints(tessellationBound(A, best), n)) {
        refused = true;
        return fail(msg, "Saldr\u00edan demasiados puntos: pide menos curvas.");
    }
    out.reserve(size_t(n));
    for (int j = 1; j <= n; ++j) {
        const double f = fraction(j, n);
        Polyline2 P;
        P.closed = A.closed;
        P.points.resize(A.points.size());
        P.bulges.resize(A.bulges.size());
        for (size_t i = 0; i < A.points.size(); ++i) P.points[i] = A.points[i] + (best.points[i] - A.points[i]) * f;
        for (size_t i = 0; i < A.bulges.size(); ++i) P.bulges[i] = A.bulges[i] + (best.bulges[i] - A.bulges[i]) * f;
        Plane plane = pa;
        plane.origin = pa.origin + pa.normal * (w * f);
        Object o = objectFromPolyline2(a, plane, P);
        o.lineWeight = a.lineWeight;
        o.lineType = a.lineType;
        o.recompute();
        out.push_back(std::move(o));
    }
    return true;
}

// A parametric curve sampled finely (its stored points when that fails), a
// plain curve's stored points; repeated points dropped.
std::vector<Vec3> curvePoints(const Object& o) {
    std::vector<Vec3> pts;
    if (o.prim != PrimNone) {
        const double diagonal = boxIsEmpty(o.bounds) ? 0 : boxDiagonal(o.bounds);
        const double tolerance = diagonal > 1 ? 0.001 * diagonal : 0.001;
        if (!o.sampleCurve(tolerance, pts)) pts = o.points;
    } else {
        pts = o.points;
    }
    return dedupePoints(pts, o.closed, 1e-9);
}

}  // namespace

bool tweenCurves(const Object& a, const Object& b, int n, std::vector<Object>& out, bool* converted,
                 std::string& msg) {
    out.clear();
    if (converted) *converted = false;
    if (a.isMesh || b.isMesh || a.annot != AnnotNone || b.annot != AnnotNone)
        return fail(msg, "Hacen falta dos curvas.");
    if (n < 1 || n > kMaxCurves) return fail(msg, "El n\u00famero de curvas va de 1 a 1000.");
    if (a.closed != b.closed) return fail(msg, "Las dos curvas deben ser abiertas o las dos cerradas.");
    if (!saneCurve(a) || !saneCurve(b)) return fail(msg, "Alguna de las curvas tiene coordenadas fuera de rango.");
    if (!(polylineLength(a.points, a.closed) > 1e-9) || !(polylineLength(b.points, b.closed) > 1e-9))
        return fail(msg, "Alguna de las curvas no tiene longitud.");

    if (a.prim == PrimCircle && b.prim == PrimCircle &&
        std::fabs(vecDot(vecNormalize(a.frame->normal), vecNormalize(b.frame->normal))) > kParallel) {
        tweenCircles(a, b, n, out);
        return true;
    }

    bool refused = false;
    if (tweenPlanar(a, b, n, out, msg, refused)) return true;
    if (refused) return false;

    std::vector<std::vector<Vec3>> sections{curvePoints(a), curvePoints(b)};
    if (sections[0].size() < 2 || sections[1].size() < 2) return fail(msg, "Alguna de las curvas no tiene longitud.");
    const int m = matchSectionCurves(sections, a.closed);
    if (m < 2 || sections[0].size() != size_t(m) || sections[1].size() != size_t(m))
        return fail(msg, "Alguna de las curvas no tiene longitud.");
    if (tooManyPoints(size_t(m), n)) return fail(msg, "Saldr\u00edan demasiados puntos: pide menos curvas.");
    if (converted) *converted = a.prim != PrimNone || b.prim != PrimNone;
    out.reserve(size_t(n));
    for (int j = 1; j <= n; ++j) {
        const double f = fraction(j, n);
        Object o = freshCopy(a);
        o.prim = PrimNone;
        o.controlPoints.clear();
        o.bulges.clear();
        o.snapPoints.clear();
        o.points.resize(size_t(m));
        for (size_t k = 0; k < size_t(m); ++k) o.points[k] = sections[0][k] + (sections[1][k] - sections[0][k]) * f;
        o.name = "Curva";
        o.recompute();
        out.push_back(std::move(o));
    }
    return true;
}
