// The converters of the DXF reader for curves: LINE outlines end here
// (addDxfCurve), CIRCLE and ARC, ELLIPSE, SPLINE, HELIX, LWPOLYLINE and the
// vertex lists of POLYLINE (addDxfPolyline).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "files/dxf/dxf_read_state.h"
#include "model/object.h"
#include "model/sampling.h"
#include "model/spiral.h"

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
}

Vec3 ocsToWcs(const OcsAxes& a, Vec3 p) { return a.ax * p.x + a.ay * p.y + a.n * p.z; }

bool addDxfCurve(DR& r, std::vector<Vec3> pts, bool closed, const DxfEntity& e, const char* name) {
    // A point that is no number would vanish in the merging of repeated
    // points below: the entity is refused for it instead.
    if (!dxfPointsHold(r, pts, e)) return false;
    // The rule of dedupePoints, in place: a point within 1e-9 of the last
    // kept one is dropped, and so is a closing point on the first.
    size_t kept = 0;
    for (size_t i = 0; i < pts.size(); ++i)
        if (kept == 0 || vecDistance(pts[i], pts[kept - 1]) > 1e-9) pts[kept++] = pts[i];
    pts.resize(kept);
    if (closed && pts.size() >= 2 && vecDistance(pts.back(), pts.front()) <= 1e-9) pts.pop_back();
    if (pts.size() < 2) return false;
    Object o;
    o.closed = closed && pts.size() >= 3;
    o.points = std::move(pts);
    o.name = name;
    addEntityObject(r, std::move(o), e);
    return true;
}

void readCircleArc(DR& r, const DxfEntity& e, bool isArc) {
    OcsAxes axes = arbitraryAxis(groupExtrusion(e));
    double radius = groupReal(e, 40, 0) * r.mmPerUnit;
    if (!(radius > 0)) return;
    Object o;
    o.prim = isArc ? PrimArc : PrimCircle;
    Vec3 centre = ocsToWcs(axes, groupPoint(e, 10)) * r.mmPerUnit;
    Plane pl;
    pl.origin = centre;
    pl.u = axes.ax;
    pl.v = axes.ay;
    pl.normal = axes.n;
    if (r.onSheets()) {
        pl.origin.z = 0;
        if (axes.n.z < 0) {
            pl.u = Vec3{axes.ax.x, axes.ax.y, 0};
            pl.v = Vec3{axes.ay.x, axes.ay.y, 0};
            pl.normal = Vec3{0, 0, -1};
        }
    }
    o.frame = pl;
    o.p0 = radius;
    if (isArc) {
        double a = groupReal(e, 50, 0) * std::numbers::pi / 180, b = groupReal(e, 51, 0) * std::numbers::pi / 180;
        if (!std::isfinite(a) || !std::isfinite(b - a)) return;
        double s = b - a;
        if (std::fabs(s) > 2 * kTwoPi) s = std::fmod(s, kTwoPi);
        while (s <= 1e-12) s += kTwoPi;
        while (s > kTwoPi + 1e-12) s -= kTwoPi;
        o.p1 = a;
        o.p2 = s;
    }
    if (isArc)
        o.name = "Arco";
    else
        nameByKind(o, ObjectKind::Circle);
    o.tessellate();
    addEntityObject(r, std::move(o), e);
}

void readEllipse(DR& r, const DxfEntity& e) {
    Vec3 K = groupPoint(e, 10), M = groupPoint(e, 11);
    Vec3 N = vecNormalize(groupExtrusion(e));
    double k = groupReal(e, 40, 1), t0 = groupReal(e, 41, 0), t1 = groupReal(e, 42, kTwoPi);
    double major = vecLength(M);
    if (!(major > 0) || !std::isfinite(t0) || !std::isfinite(t1) || !(k > 1e-9) || !std::isfinite(k)) return;
    Vec3 U = M / major;
    Vec3 V = vecCross(N, U);
    if (vecLength(V) < 1e-9) return;
    V = vecNormalize(V);
    if (std::fabs(t0) > 2 * kTwoPi) t0 = std::fmod(t0, kTwoPi);
    if (std::fabs(t1) > 2 * kTwoPi) t1 = std::fmod(t1, kTwoPi);
    bool full = std::fabs(std::fabs(t1 - t0) - kTwoPi) < 1e-6 || (std::fabs(t0) < 1e-9 && std::fabs(t1 - kTwoPi) < 1e-6);
    if (full) {
        Object o;
        o.prim = PrimEllipse;
        o.frame.edit().origin = r.mm(K);
        o.frame.edit().u = U;
        o.frame.edit().v = V;
        o.frame.edit().normal = vecCross(U, V);
        o.p0 = major * r.mmPerUnit;
        o.p1 = k * major * r.mmPerUnit;
        nameByKind(o, ObjectKind::Ellipse);
        o.tessellate();
        addEntityObject(r, std::move(o), e);
        return;
    }
    while (t0 >= t1) t1 += kTwoPi;
    double w = t1 - t0;
    int n = std::max(4, int(std::ceil(64 * w / kTwoPi)));
    std::vector<Vec3> pts;
    pts.reserve(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        double t = t0 + i * w / n;
        pts.push_back(r.mm(K + U * (std::cos(t) * major) + V * (std::sin(t) * k * major)));
    }
    addDxfCurve(r, std::move(pts), false, e, "Arco de elipse");
}

void readSpline(DR& r, const DxfEntity& e) {
    std::vector<Vec3> pts, fit;
    bool closed = false;
    if (sampleSplineEntity(r, e, pts, closed, fit)) {
        bool close = false;
        if (closed && pts.size() >= 2) {
            double d = vecDistance(pts.front(), pts[pts.size() / 2]);
            close = vecDistance(pts.front(), pts.back()) < (d + 1) * 1e-6;
        }
        addDxfCurve(r, std::move(pts), close, e, "Curva");
        return;
    }
    if (fit.size() >= 2) {
        Object o;
        o.prim = PrimFreeCurve;
        for (Vec3 p : fit) o.controlPoints.push_back(r.mm(p));
        o.closed = closed;
        o.name = "Curva";
        o.tessellate();
        addEntityObject(r, std::move(o), e);
    }
}

void readHelix(DR& r, const DxfEntity& e) {
    size_t marker = e.pairs.size();
    for (size_t i = 0; i < e.pairs.size(); ++i)
        if (e.pairs[i].code == 100 && e.pairs[i].value() == "AcDbHelix") {
            marker = i;
            break;
        }
    DxfEntity spline;
    spline.type = "SPLINE";
    spline.pairs = e.pairs.first(marker);
    spline.storage = e.storage;
    std::vector<Vec3> pts, fit;
    bool closed = false;
    if (marker == e.pairs.size() || r.onSheets() || !sampleSplineEntity(r, spline, pts, closed, fit)) {
        readSpline(r, spline);
        return;
    }
    DxfEntity helix;
    helix.type = "HELIX";
    helix.pairs = e.pairs.subspan(marker);
    helix.storage = e.storage;
    Vec3 B = groupPoint(helix, 10) * r.mmPerUnit, P = groupPoint(helix, 11) * r.mmPerUnit;
    Vec3 A = groupPoint(helix, 12) * r.mmPerUnit;
    double T = groupReal(helix, 41, 0);
    bool right = groupInt(helix, 290, 1) != 0;
    if (vecLength(A) > 1e-12 && std::isfinite(T) && std::fabs(T) >= 0.01 && std::fabs(T) <= 500) {
        Vec3 Ah = vecNormalize(A);
        Vec3 O = B + Ah * vecDot(P - B, Ah);
        Vec3 u = vecLength(P - O) > 1e-12 ? vecNormalize(P - O) : anyPerpendicular(Ah);
        Object o;
        o.prim = PrimHelix;
        o.frame.edit().origin = O;
        o.frame.edit().normal = Ah;
        o.frame.edit().u = u;
        o.frame.edit().v = vecCross(Ah, u);
        o.p0 = vecLength(P - O);
        o.p1 = vecDot(pts.back() - O, Ah);
        for (int attempt = 0; attempt < 2; ++attempt) {
            o.p2 = (right == (attempt == 0)) ? T : -T;
            SpiralParams sp;
            if (!o.spiralParams(sp)) break;
            if (std::fabs(o.p1) < (o.p0 + 1) * 1e-9) break;
            double worst = 0;
            for (Vec3 X : pts) {
                double t = vecDot(X - O, Ah) / o.p1;
                worst = std::max(worst, vecDistance(X, spiralPoint(o.frame, sp, t)));
            }
            if (worst <= 0.005 * o.p0 + 1e-9) {
                o.name = "Hélice";
                o.tessellate();
                addEntityObject(r, std::move(o), e);
                ++r.report.helices;
                return;
            }
        }
    }
    addDxfCurve(r, pts, false, e, "Hélice (curva)");
}

void readLwPolyline(DR& r, const DxfEntity& e) {
    OcsAxes axes = arbitraryAxis(groupExtrusion(e));
    double elevation = groupReal(e, 38, 0);
    std::vector<Vec3> verts;
    std::vector<double> bulges;
    size_t count = 0;
    for (const DxfPair& p : e.pairs) count += p.code == 10;
    verts.reserve(count);
    bulges.reserve(count);
    for (const DxfPair& p : e.pairs) {
        if (p.code == 10) {
            verts.push_back(Vec3{dxfValueReal(p.value()), 0, elevation});
            bulges.push_back(0);
        } else if (p.code == 20 && !verts.empty()) {
            verts.back().y = dxfValueReal(p.value());
        } else if (p.code == 42 && !verts.empty()) {
            bulges.back() = dxfValueReal(p.value());
        }
    }
    addDxfPolyline(r, std::move(verts), std::move(bulges), (groupInt(e, 70, 0) & 1) != 0, axes, e);
}

void addDxfPolyline(DR& r, std::vector<Vec3> verts, std::vector<double> bulges, bool closed, const OcsAxes& axes,
                    const DxfEntity& e) {
    size_t n = verts.size();
    if (n < 2) return;
    bulges.resize(n, 0);
    bulges.resize(closed ? n : n - 1);
    bool anyBulge = false;
    for (double b : bulges)
        if (std::fabs(b) > 1e-12) anyBulge = true;
    // On sheets the object coordinate system is seen from above: its axes
    // projected onto the sheet keep arcs round only when they stay two
    // perpendicular unit vectors (the normal up or down). Any other tilt
    // draws the arcs as ellipse pieces, and an upright plane collapses them
    // onto a line: the arcs are then built in the plane of the polyline and
    // their points projected.
    const Vec3 pu{axes.ax.x, axes.ax.y, 0}, pv{axes.ay.x, axes.ay.y, 0};
    const bool seenFlat = std::fabs(vecLength(pu) - 1) < 1e-9 && std::fabs(vecLength(pv) - 1) < 1e-9 &&
                          std::fabs(vecDot(pu, pv)) < 1e-9;
    if (anyBulge && r.onSheets() && !seenFlat) {
        Object o;
        o.prim = PrimBulgePolyline;
        for (Vec3 v : verts) o.controlPoints.push_back(ocsToWcs(axes, v) * r.mmPerUnit);
        o.bulges = std::move(bulges);
        o.closed = closed;
        Plane& f = o.frame.edit();
        f.origin = ocsToWcs(axes, Vec3{0, 0, verts.front().z}) * r.mmPerUnit;
        f.u = axes.ax;
        f.v = axes.ay;
        f.normal = axes.n;
        o.tessellate();
        std::vector<Vec3> pts;
        o.points.copyTo(pts);
        for (Vec3& p : pts) p.z = 0;
        addDxfCurve(r, std::move(pts), closed, e, "Polilínea");
        return;
    }
    if (anyBulge) {
        Object o;
        o.prim = PrimBulgePolyline;
        // An open polyline has one bulge fewer than the vertices it was
        // read with: the list is kept without the spare room.
        bulges.shrink_to_fit();
        const double elevation = verts.front().z;
        // The vertex list becomes the control points in place: no second list
        // grown point by point beside it.
        for (Vec3& v : verts) v = r.mm(ocsToWcs(axes, v));
        o.controlPoints = std::move(verts);
        o.bulges = std::move(bulges);
        o.closed = closed;
        o.name = "Polilínea";
        Plane f;
        f.origin = ocsToWcs(axes, Vec3{0, 0, elevation}) * r.mmPerUnit;
        if (r.onSheets()) {
            f.origin.z = 0;
            f.u = Vec3{axes.ax.x, axes.ax.y, 0};
            f.v = Vec3{axes.ay.x, axes.ay.y, 0};
            f.normal = Vec3{0, 0, axes.ax.x * axes.ay.y - axes.ax.y * axes.ay.x};
        } else {
            f.u = axes.ax;
            f.v = axes.ay;
            f.normal = axes.n;
        }
        // Assigned whole, so the frame of a polyline in the world's plane at
        // height 0 (most of them) is the default and takes no block.
        o.frame = f;
        o.tessellate();
        addEntityObject(r, std::move(o), e);
        return;
    }
    if (closed && vecDistance(verts.back(), verts.front()) <= 1e-9) verts.pop_back();
    bulges = {};  // not needed any more: its memory goes before the curve's is taken
    for (Vec3& v : verts) v = r.mm(ocsToWcs(axes, v));
    addDxfCurve(r, std::move(verts), closed, e, "Polilínea");
}
