#include "sheets/viewport_arcs.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "geom/arc_fit.h"
#include "model/bulge.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Facets of at most this many degrees make an arc (as for the sheet's
// generated views and the SVG of views).
constexpr double kFacetLimitDeg = 15.01;

// How far off its circle a facet point of an arc may lie.
double onCircleTolerance(const SheetArc& arc) { return 1e-5 * arc.radius + 1e-9; }

bool sameCircle(const SheetArc& a, const SheetArc& b) {
    const double tol = onCircleTolerance(a);
    return std::hypot(a.centre.x - b.centre.x, a.centre.y - b.centre.y) <= tol && std::fabs(a.radius - b.radius) <= tol;
}

// The fraction of the arc's sweep at which the direction from the centre
// to p lies: in [0, 1] on the arc, above 1 beyond its end.
double sweepFraction(const SheetArc& arc, Vec3 p) {
    double a = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x) - arc.startAngle;
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    return arc.sweep > 0 ? a / arc.sweep : 2;
}

bool onCircle(const SheetArc& arc, Vec3 p) {
    return std::fabs(std::hypot(p.x - arc.centre.x, p.y - arc.centre.y) - arc.radius) <= onCircleTolerance(arc);
}

// Whether b starts where a ends (a continues into b along the circle).
bool continues(const SheetArc& a, const SheetArc& b) {
    const double end = a.startAngle + a.sweep;
    double gap = std::fmod(b.startAngle - end, kTwoPi);
    if (gap < 0) gap += kTwoPi;
    return gap < 1e-6 || kTwoPi - gap < 1e-6;
}

void join(SheetArc& a, const SheetArc& b) {
    a.sweep += b.sweep;
    if (a.sweep >= kTwoPi - 1e-6) {
        a.sweep = kTwoPi;
        a.full = true;
    }
}

// The arc records of one polyline, from the arcs its fit found.
void arcsOfPolyline(const SheetPolyline& pl, int32_t set, int32_t index, double tol, std::vector<SheetArc>& out) {
    const size_t n = pl.points.size();
    if (n < 5) return;
    std::vector<Vec2> flat;
    flat.reserve(n);
    for (Vec3 p : pl.points) flat.push_back({p.x, p.y});
    const Polyline2 fit = fitArcsToPoints(flat, pl.closed, tol, kFacetLimitDeg);
    const size_t firstOfPolyline = out.size();
    const int count = fit.segmentCount();
    for (int i = 0; i < count; ++i) {
        const CurveSegment s = polylineSegment(fit, i);
        if (!s.isArc || !(s.radius > 0) || !std::isfinite(s.radius)) continue;
        SheetArc arc;
        arc.lineSet = set;
        arc.polyline = index;
        arc.centre = {s.centre.x, s.centre.y, 0};
        arc.radius = s.radius;
        arc.startAngle = s.sweep >= 0 ? s.startAngle : s.startAngle + s.sweep;
        arc.sweep = std::fabs(s.sweep);
        // A whole circle comes as two halves, an arc across the start of a
        // closed chain as its two pieces: one record each.
        if (out.size() > firstOfPolyline && sameCircle(out.back(), arc)) {
            if (continues(out.back(), arc)) {
                join(out.back(), arc);
                continue;
            }
            if (continues(arc, out.back())) {
                SheetArc& last = out.back();
                last.startAngle = arc.startAngle;
                join(last, arc);
                continue;
            }
        }
        out.push_back(arc);
    }
    if (pl.closed && out.size() > firstOfPolyline + 1) {
        SheetArc& head = out[firstOfPolyline];
        const SheetArc tail = out.back();
        if (sameCircle(head, tail) && (continues(tail, head) || continues(head, tail))) {
            if (continues(tail, head)) head.startAngle = tail.startAngle;
            join(head, tail);
            out.pop_back();
        }
    }
}

}  // namespace

void findViewportArcs(ViewportDrawing& drawing, const PaperFrame& frame, double tol) {
    drawing.arcs.clear();
    for (size_t s = 0; s < drawing.lineSets.size(); ++s) {
        const std::vector<SheetPolyline>& lines = drawing.lineSets[s].polylines;
        for (size_t p = 0; p < lines.size(); ++p)
            arcsOfPolyline(lines[p], static_cast<int32_t>(s), static_cast<int32_t>(p), tol, drawing.arcs);
    }
    const double f = frame.factor;
    for (SheetArc& arc : drawing.arcs) {
        if (arc.full) arc.startAngle = 0;
        arc.modelCentreX = (arc.centre.x - frame.centreX) / f + frame.offsetX;
        arc.modelCentreY = (arc.centre.y - frame.centreY) / f + frame.offsetY;
        arc.modelRadius = arc.radius / f;
    }
}

bool insideSheetArc(const SheetArc& arc, Vec3 p) {
    if (!onCircle(arc, p)) return false;
    if (arc.full) return true;
    const double t = sweepFraction(arc, p);
    return t > 1e-6 && t < 1 - 1e-6;
}

bool onSheetArc(const SheetArc& arc, Vec3 p) {
    if (!onCircle(arc, p)) return false;
    if (arc.full) return true;
    const double t = sweepFraction(arc, p);
    return t <= 1 + 1e-6 || t >= (kTwoPi - 1e-6 * arc.sweep) / arc.sweep;
}

Vec3 sheetArcPoint(const SheetArc& arc, double t) {
    const double a = arc.startAngle + arc.sweep * t;
    return {arc.centre.x + arc.radius * std::cos(a), arc.centre.y + arc.radius * std::sin(a), 0};
}
