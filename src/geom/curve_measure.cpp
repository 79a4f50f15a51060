#include "geom/curve_measure.h"

#include <algorithm>
#include <cmath>

#include "geom/curve_object.h"
#include "geom/polyline_ops.h"

namespace {

// Unit direction of travel at fraction f of the segment; false for a straight
// segment without length, which has no direction of its own.
bool segmentTangent(const CurveSegment& s, double f, Vec2& tangent) {
    if (s.isArc) {
        double theta = s.startAngle + f * s.sweep;
        double sense = s.sweep >= 0 ? 1.0 : -1.0;
        tangent = Vec2{-std::sin(theta), std::cos(theta)} * sense;
        return true;
    }
    Vec2 chord = s.end - s.start;
    double len = std::hypot(chord.x, chord.y);
    if (!(len > 1e-300)) return false;
    tangent = chord / len;
    return true;
}

}  // namespace

double polyline2Length(const Polyline2& P) {
    double len = 0;
    for (int i = 0; i < P.segmentCount(); ++i) len += segmentLength(polylineSegment(P, i));
    return len;
}

double polyline2ParamAtLength(const Polyline2& P, double d) {
    const int count = P.segmentCount();
    if (count < 1 || !std::isfinite(d) || d <= 0) return 0;
    double a = 0;
    for (int i = 0; i < count; ++i) {
        double b = segmentLength(polylineSegment(P, i));
        // The small margin puts a distance that ends a segment at the start
        // of the next one (2 + 0 rather than 1 + 1). That distance may lie up
        // to the margin before a, and the rounding of the running sum can put
        // a past it: the fraction is kept in 0 … 1 so that a short segment
        // does not turn those slivers into a parameter far before it (or a
        // corner into the end of the previous segment).
        if (d < a + b - 1e-12) return b > 0 ? i + std::clamp((d - a) / b, 0.0, 1.0) : i;
        a += b;
    }
    return count;
}

void polyline2PointAtLength(const Polyline2& P, double d, Vec2& point, Vec2& tangent) {
    const int count = P.segmentCount();
    if (count < 1) {
        point = P.points.empty() ? Vec2{0, 0} : P.points.front();
        tangent = {1, 0};
        return;
    }
    const double t = polyline2ParamAtLength(P, d);
    const int i = std::min(static_cast<int>(std::floor(t)), count - 1);
    const double f = std::clamp(t - i, 0.0, 1.0);
    const CurveSegment s = polylineSegment(P, i);
    point = segmentPointAt(s, f);
    if (segmentTangent(s, f, tangent)) return;
    // A repeated vertex (a segment without length) only lands here at the
    // very start or end of the curve: the direction there is the one the
    // curve leaves with (at the start) or arrives with (at the end), taken
    // from the nearest segment that has a length.
    const bool atEnd = f >= 0.5;
    for (int pass = 0; pass < 2; ++pass) {
        const bool back = atEnd == (pass == 0);
        for (int k = back ? i - 1 : i + 1; k >= 0 && k < count; k += back ? -1 : 1)
            if (segmentTangent(polylineSegment(P, k), back ? 1.0 : 0.0, tangent)) return;
    }
    tangent = {1, 0};
}

std::vector<double> divisionDistances(double L, bool closed, bool bySpacing, int n, double s, int max) {
    std::vector<double> out;
    if (!(L > 0) || !std::isfinite(L)) return out;
    if (!bySpacing) {
        if (n <= 0 || static_cast<long long>(n) > static_cast<long long>(max) + 1) return out;
        const double step = L / n;
        for (int i = closed ? 0 : 1; i < n; ++i) out.push_back(i * step);
        return out;
    }
    if (!(s > 0) || !std::isfinite(s)) return out;
    double k = L / s + 1e-9;
    if (std::fabs(k) < 4503599627370496.0) k = std::trunc(k);  // 2^52
    if (k > max) return out;
    const long long count = static_cast<long long>(k);
    if (closed) {
        for (long long i = 0; i < count; ++i) out.push_back(static_cast<double>(i) * s);
    } else {
        for (long long i = 1; i <= count; ++i) out.push_back(std::min(static_cast<double>(i) * s, L));
    }
    return out;
}

bool lastObjectEndTangent(const Object& o, Vec3& point, Vec3& tangent, Plane& plane, std::string& msg) {
    Plane F;
    Polyline2 P;
    if (o.isMesh || !curveToPolyline2(o, F, P) || P.closed || P.points.size() < 2) {
        msg = "El último fendro no es una línea, un arco o una polilínea abierta de la que continuar.";
        return false;
    }
    const double L = polyline2Length(P);
    if (!(L > 1e-12) || !std::isfinite(L)) {
        msg = "El último fendro no tiene longitud.";
        return false;
    }
    Vec2 p, t;
    polyline2PointAtLength(P, L, p, t);
    point = planePoint(F, p);
    tangent = F.u * t.x + F.v * t.y;
    plane = F;
    return isFiniteVec3(point) && isFiniteVec3(tangent);
}

bool isFiniteVec3(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
