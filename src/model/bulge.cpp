#include "model/bulge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/object.h"
#include "model/sampling.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Points inside arcs that one sampling at a tolerance may produce in all.
constexpr double kMaxSamples = 4'000'000;

Polyline2 objectPolyline(const Object& obj) {
    Polyline2 pl;
    pl.points.reserve(obj.controlPoints.size());
    for (const Vec3& p : obj.controlPoints) pl.points.push_back(planeCoords(obj.frame, p));
    pl.bulges = obj.bulges;
    pl.closed = obj.closed;
    size_t n = static_cast<size_t>(pl.segmentCount());
    if (pl.bulges.size() < n) pl.bulges.resize(n, 0.0);
    return pl;
}

// The pieces a segment is drawn in: 1 when straight, else 72 a full turn
// (at least 2).
long arcPieces(const CurveSegment& s) {
    if (!s.isArc) return 1;
    double pieces = std::ceil(std::fabs(s.sweep) / kTwoPi * 72);
    // NaN gives 2; the cap only matters for broken input.
    return std::isnan(pieces) ? 2 : static_cast<long>(std::clamp(pieces, 2.0, 2e9));
}

}  // namespace

int Polyline2::segmentCount() const {
    int n = static_cast<int>(points.size());
    return closed ? n : std::max(0, n - 1);
}

CurveSegment polylineSegment(const Polyline2& pl, int i) {
    CurveSegment s;
    const int n = static_cast<int>(pl.points.size());
    if (n == 0) return s;
    // Wrapped before stepping to the end vertex: i + 1 would overflow for
    // the largest index.
    const int first = ((i % n) + n) % n;
    s.start = pl.points[first];
    s.end = pl.points[(first + 1) % n];
    if (i < 0 || static_cast<size_t>(i) >= pl.bulges.size()) return s;
    double bulge = pl.bulges[i];
    Vec2 chord = s.end - s.start;
    double len = std::hypot(chord.x, chord.y);
    if (std::fabs(bulge) < 1e-12 || len < 1e-300) return s;
    s.isArc = true;
    s.sweep = 4 * std::atan(bulge);
    s.radius = len / (2 * std::sin(std::fabs(s.sweep) / 2));
    Vec2 d = chord / len;
    Vec2 left{-d.y, d.x};
    Vec2 mid = (s.start + s.end) * 0.5;
    double sigma = bulge > 0 ? 1.0 : -1.0;
    // For |bulge| > 1 the cosine is negative: the centre crosses the chord.
    s.centre = mid + left * (sigma * s.radius * std::cos(s.sweep / 2));
    s.startAngle = std::atan2(s.start.y - s.centre.y, s.start.x - s.centre.x);
    return s;
}

Vec2 segmentPointAt(const CurveSegment& s, double t) {
    if (s.isArc) {
        double a = s.startAngle + t * s.sweep;
        return s.centre + Vec2{std::cos(a), std::sin(a)} * s.radius;
    }
    return s.start + (s.end - s.start) * t;
}

double arcParamOfAngle(double a0, double sweep, double angle) {
    if (!(sweep != 0) || std::isnan(sweep)) return 0;
    double d = sweep >= 0 ? std::fmod(angle - a0, kTwoPi) : std::fmod(a0 - angle, kTwoPi);
    if (d < 0) d += kTwoPi;
    double s = std::fabs(sweep);
    double t = d / s;
    if (t <= 1) return t;
    if (kTwoPi - d > d - s) return t;
    return -(kTwoPi - d) / s;
}

void tessellateBulgePolyline(Object& obj) {
    obj.snapPoints.clear();
    obj.points.makeOnDemand(obj, CurvePoints::BulgePolyline, static_cast<uint32_t>(bulgePolylinePointCount(obj)));
}

size_t bulgePolylinePointCount(const Object& obj) {
    const Polyline2 pl = objectPolyline(obj);
    const int count = pl.segmentCount();
    size_t n = (!pl.closed && !pl.points.empty()) ? 1 : 0;
    for (int i = 0; i < count; ++i) n += static_cast<size_t>(arcPieces(polylineSegment(pl, i)));
    return n;
}

std::vector<Vec3> bulgePolylinePoints(const Object& obj) {
    const Polyline2 pl = objectPolyline(obj);
    auto to3 = [&](Vec2 q) { return planePoint(obj.frame, q); };
    const int count = pl.segmentCount();
    std::vector<CurveSegment> segs;
    segs.reserve(static_cast<size_t>(count));
    size_t total = (!pl.closed && !pl.points.empty()) ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        segs.push_back(polylineSegment(pl, i));
        total += static_cast<size_t>(arcPieces(segs.back()));
    }
    std::vector<Vec3> out;
    out.reserve(total);
    for (const CurveSegment& s : segs) {
        out.push_back(to3(s.start));
        const long k = arcPieces(s);
        for (long j = 1; j < k; ++j) out.push_back(to3(segmentPointAt(s, double(j) / k)));
    }
    if (!pl.closed && !pl.points.empty()) out.push_back(to3(pl.points.back()));
    return out;
}

std::vector<SnapPoint> bulgePolylineSnapPoints(const Object& obj) {
    const Polyline2 pl = objectPolyline(obj);
    auto to3 = [&](Vec2 q) { return planePoint(obj.frame, q); };
    const int count = pl.segmentCount();
    std::vector<SnapPoint> out;
    // A midpoint a segment and a vertex each; an arc adds its centre and up
    // to two quadrant points (one more only past a half turn).
    out.reserve(static_cast<size_t>(count) + pl.points.size());
    for (int i = 0; i < count; ++i) {
        CurveSegment s = polylineSegment(pl, i);
        if (s.isArc) {
            out.push_back({to3(s.centre), 'c'});
            for (double a : {0.0, std::numbers::pi / 2, std::numbers::pi, 3 * std::numbers::pi / 2}) {
                double t = arcParamOfAngle(s.startAngle, s.sweep, a);
                if (t > 1e-9 && t < 0.999999999) out.push_back({to3(segmentPointAt(s, t)), 'q'});
            }
        }
        out.push_back({to3(segmentPointAt(s, 0.5)), 'm'});
    }
    for (const Vec2& p : pl.points) out.push_back({to3(p), 'e'});
    return out;
}

void sampleBulgePolyline(const Object& obj, double tolerance, std::vector<Vec3>& out) {
    Polyline2 pl = objectPolyline(obj);
    out.clear();
    auto to3 = [&](Vec2 q) { return planePoint(obj.frame, q); };
    const int count = pl.segmentCount();
    std::vector<CurveSegment> segs;
    std::vector<int> chords;
    segs.reserve(static_cast<size_t>(count));
    chords.reserve(static_cast<size_t>(count));
    double inner = 0;
    for (int i = 0; i < count; ++i) {
        const CurveSegment s = polylineSegment(pl, i);
        segs.push_back(s);
        chords.push_back(s.isArc ? std::max(1, arcSegments(s.radius, s.sweep, tolerance)) : 1);
        inner += chords.back() - 1;
    }
    // Each arc may take thousands of chords at a fine tolerance; over many
    // arcs that multiplies into more points than memory holds, so the arcs
    // share a fixed budget in proportion to what each one asked for.
    if (inner > kMaxSamples) {
        const double share = kMaxSamples / inner;
        for (int& k : chords) k = 1 + static_cast<int>(std::floor((k - 1) * share));
    }
    out.reserve(static_cast<size_t>(inner > kMaxSamples ? kMaxSamples : inner) + segs.size() + 1);
    for (size_t i = 0; i < segs.size(); ++i) {
        const CurveSegment& s = segs[i];
        out.push_back(to3(s.start));
        const int k = chords[i];
        for (int j = 1; j < k; ++j) out.push_back(to3(segmentPointAt(s, double(j) / k)));
    }
    if (!pl.closed && !pl.points.empty()) out.push_back(to3(pl.points.back()));
}
