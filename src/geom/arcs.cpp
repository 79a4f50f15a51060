/*
 * Builds circular arcs on a plane from points, angles, radii, chords or a tangent. Each
 * construction checks the plane and its inputs, takes the points into plane coordinates and solves
 * there for centre, radius, start angle and signed sweep. The result goes through finishAt to
 * arcOnPlane, which applies the final range checks, carries the centre back to world space and
 * fills the output. Calls share no state. Many limits are written as a negated comparison, !(x >=
 * limit), so that a NaN is refused as well.
 */
#include "geom/arcs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// NaN and the infinities fail.
bool isFinite(double v) { return std::fabs(v) <= 1.7976931348623157e308; }
bool isFinite(Vec3 p) { return isFinite(p.x) && isFinite(p.y) && isFinite(p.z); }

double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// A quarter turn counter-clockwise: (1, 0) gives (0, 1). The constructions below rely on this side
// being the positive one.
Vec2 leftNormal(Vec2 a) { return {-a.y, a.x}; }

// The angle difference brought into [0, 2π).
double normalisedTurn(double d) {
    double r = std::fmod(d, kTwoPi);
    // fmod keeps the sign of d, so a difference of -π/2 arrives here negative and leaves as 3π/2.
    if (r < 0) r += kTwoPi;
    return r;
}

// Returns false so that a caller can set the message and refuse in one statement.
bool fail(std::string& msg, const char* text) {
    msg = text;
    return false;
}

// The shared ending of the constructions that know the turning sense only
// from a sign: a clockwise arc takes the turn the other way round, and a turn
// that came out as nothing means the arc ends where it started (a full turn).
double signedSweep(double s, bool clockwise) {
    if (clockwise) {
        // A counter-clockwise turn of π/2 is the same end point as a clockwise one of -3π/2. A
        // turn just under 2π would leave almost nothing, which is read as a full clockwise circle.
        s -= kTwoPi;
        if (std::fabs(s) < 1e-9) s = -kTwoPi;
    } else if (std::fabs(s) < 1e-9) {
        s = kTwoPi;
    }
    return s;
}

bool finishAt(const Plane& plane, Vec2 c, double radius, double a0, double sweep, PlaneArc& out,
              std::string& msg) {
    return arcOnPlane(plane, c.x, c.y, radius, a0, sweep, out, msg);
}

const char* const kBadData = "Dato no válido.";
const char* const kBadPoint = "Punto no válido.";
const char* const kStartAtCentre = "El inicio coincide con el centro.";
const char* const kSameEnds = "El inicio y el final coinciden.";

}  // namespace

bool arcOnPlane(const Plane& plane, double cx, double cy, double radius, double startAngle, double sweep,
                PlaneArc& out, std::string& msg) {
    // All checks come before the first write to out, so a refusal leaves it as it was.
    if (!isFinite(cx) || !isFinite(cy) || !isFinite(radius) || !isFinite(startAngle) || !isFinite(sweep) ||
        !(radius > 1e-12) || !(radius <= 1e12) || !(std::fabs(sweep) >= 1e-9))
        return fail(msg, "No se puede construir el arco con esos datos.");
    // Long plane axes can carry a finite plane centre out of range.
    const Vec3 centre = planePoint(plane, {cx, cy});
    if (!isFinite(centre)) return fail(msg, "No se puede construir el arco con esos datos.");
    out.centre = centre;
    out.radius = radius;
    out.startAngle = startAngle;
    // A sweep of 3π becomes 2π. The start angle is stored without being reduced to one turn.
    out.sweep = std::clamp(sweep, -kTwoPi, kTwoPi);
    return true;
}

bool checkPlane(const Plane& plane, std::string& msg) {
    if (!isFinite(plane.origin) || !isFinite(plane.u) || !isFinite(plane.v) || !(vecLength(plane.u) >= 1e-9) ||
        !(vecLength(plane.v) >= 1e-9))
        return fail(msg, "Plano no válido.");
    return true;
}

bool arcThreePoints(const Plane& plane, Vec3 p1, Vec3 p2, Vec3 p3, PlaneArc& out, std::string& msg) {
    if (!checkPlane(plane, msg)) return false;
    if (!isFinite(p1) || !isFinite(p2) || !isFinite(p3)) return fail(msg, kBadPoint);
    Vec2 a = planeCoords(plane, p1), b = planeCoords(plane, p2), c = planeCoords(plane, p3);
    // The longest side gives the scale for the collinearity test: k grows with the square of the
    // size, so comparing it with D² judges the shape alike for small and large triangles. With D =
    // 10, |k| must reach 1e-7.
    double D = std::max({vecLength(b - a), vecLength(c - b), vecLength(c - a)});
    if (!(D >= 1e-12)) return fail(msg, "Los tres puntos coinciden.");
    double k = cross(b - a, c - b);
    if (!(std::fabs(k) >= 1e-9 * D * D)) return fail(msg, "Los tres puntos están en línea recta: no definen un arco.");

    // Circumcentre, relative to a for accuracy far from the origin.
    Vec2 ab = b - a, ac = c - a;
    // cross(ab, ac) equals k, since ac is ab plus c - b, so the test above has already ruled out a
    // division by zero. For (1, 0), (0, 1), (-1, 0) den is 4 and the centre comes out at (0, 0).
    double den = 2 * cross(ab, ac);
    double ab2 = vecDot(ab, ab), ac2 = vecDot(ac, ac);
    Vec2 centre = a + Vec2{(ac.y * ab2 - ab.y * ac2) / den, (ab.x * ac2 - ac.x * ab2) / den};
    double radius = vecLength(a - centre);
    double a0 = vecAngle(a - centre);
    double s = normalisedTurn(vecAngle(c - centre) - a0);
    // The sign of k tells which way p1, p2, p3 turn, and this picks the one of the two arcs from
    // p1 to p3 that passes through p2.
    return finishAt(plane, centre, radius, a0, signedSweep(s, k < 0), out, msg);
}

bool arcStartCenterEnd(const Plane& plane, Vec3 start, Vec3 centre, Vec3 endPoint, bool ccw, PlaneArc& out,
                       std::string& msg) {
    if (!checkPlane(plane, msg)) return false;
    if (!isFinite(start) || !isFinite(centre) || !isFinite(endPoint)) return fail(msg, kBadPoint);
    Vec2 s = planeCoords(plane, start), c = planeCoords(plane, centre), e = planeCoords(plane, endPoint);
    // The radius comes from the start alone; the end may lie at any other distance from the
    // centre.
    double r = vecLength(s - c);
    if (!(r >= 1e-9)) return fail(msg, kStartAtCentre);
    if (!(vecLength(e - c) >= 1e-9)) return fail(msg, "El final coincide con el centro: no define ángulo.");
    double a0 = vecAngle(s - c);
    double turn = normalisedTurn(vecAngle(e - c) - a0);
    // Unlike signedSweep, this refuses a zero turn instead of reading it as a full circle.
    if (turn < 1e-9) return fail(msg, "El final está en la misma dirección que el inicio: el arco tendría 0°.");
    return finishAt(plane, c, r, a0, ccw ? turn : turn - kTwoPi, out, msg);
}

bool arcCenterStartAngle(const Plane& plane, Vec3 start, Vec3 centre, double sweep, PlaneArc& out,
                         std::string& msg) {
    if (!checkPlane(plane, msg)) return false;
    if (!isFinite(start) || !isFinite(centre) || !isFinite(sweep)) return fail(msg, kBadData);
    if (std::fabs(sweep) < 1e-9) return fail(msg, "El ángulo no puede ser 0.");
    Vec2 s = planeCoords(plane, start), c = planeCoords(plane, centre);
    double r = vecLength(s - c);
    if (!(r >= 1e-9)) return fail(msg, kStartAtCentre);
    return finishAt(plane, c, r, vecAngle(s - c), sweep, out, msg);
}

bool arcStartEndRadius(const Plane& plane, Vec3 start, Vec3 end, double radius, bool otherSolution,
                       PlaneArc& out, std::string& msg) {
    if (!checkPlane(plane, msg)) return false;
    if (!isFinite(start) || !isFinite(end) || !isFinite(radius)) return fail(msg, kBadData);
    Vec2 s = planeCoords(plane, start), e = planeCoords(plane, end);
    double r = std::fabs(radius);
    double w = vecLength(e - s);
    if (!(w >= 1e-9)) return fail(msg, kSameEnds);
    if (r < 1e-9) return fail(msg, "El radio no puede ser 0.");
    // The slack admits a radius meant to be exactly half the distance but rounded slightly below
    // it. h2 may then be negative, and h becomes 0, with the centre at the midpoint.
    if (r < 0.5 * w * 0.999999999999)
        return fail(msg, "El radio es menor que la mitad de la distancia entre los puntos.");
    double h2 = r * r - w * w / 4;
    double h = h2 > 0 ? std::sqrt(h2) : 0;
    Vec2 n = leftNormal(e - s) / w;
    // The centre lies on the perpendicular bisector, h away from the chord. With r = 5 and w = 6,
    // h is 4: left of the chord the counter-clockwise sweep is about 73.7°, right of it about
    // 286.3°.
    Vec2 c = (s + e) * 0.5 + n * (otherSolution ? -h : h);
    double a0 = vecAngle(s - c);
    double turn = normalisedTurn(vecAngle(e - c) - a0);
    if (turn < 1e-9) turn = kTwoPi;
    return finishAt(plane, c, r, a0, turn, out, msg);
}

bool arcCenterStartChord(const Plane& plane, Vec3 start, Vec3 centre, double chord, bool largeArc, PlaneArc& out,
                         std::string& msg) {
    if (!checkPlane(plane, msg)) return false;
    if (!isFinite(start) || !isFinite(centre) || !isFinite(chord)) return fail(msg, kBadData);
    Vec2 s = planeCoords(plane, start), c = planeCoords(plane, centre);
    double ch = std::fabs(chord);
    double r = vecLength(s - c);
    if (!(r >= 1e-9)) return fail(msg, kStartAtCentre);
    if (ch < 1e-9) return fail(msg, "La longitud de la cuerda no puede ser 0.");
    if (ch > 1.000000000001 * 2 * r) return fail(msg, "La cuerda es mayor que el diámetro del arco.");
    // Inverts chord = 2r·sin(sweep/2): a chord equal to the radius gives 60°, or 300° with
    // largeArc. The min keeps asin in its domain when the tolerance above let a slightly long
    // chord through.
    double sweep = 2 * std::asin(std::min(ch / (2 * r), 1.0));
    if (largeArc) sweep = kTwoPi - sweep;
    return finishAt(plane, c, r, vecAngle(s - c), sweep, out, msg);
}

bool arcStartEndAngle(const Plane& plane, Vec3 start, Vec3 end, double angle, PlaneArc& out, std::string& msg) {
    if (!checkPlane(plane, msg)) return false;
    if (!isFinite(start) || !isFinite(end) || !isFinite(angle)) return fail(msg, kBadData);
    if (std::fabs(angle) < 1e-9 || std::fabs(angle) >= 6.283185306179586)
        return fail(msg, "El ángulo debe estar entre 0° y 360° (sin incluirlos).");
    Vec2 s = planeCoords(plane, start), e = planeCoords(plane, end);
    double w = vecLength(e - s);
    if (!(w >= 1e-9)) return fail(msg, kSameEnds);
    // d is signed, so one formula serves every case. With w = 6, 90° puts the centre 3 to the left
    // of the chord, while 270° and -90° put it 3 to the right.
    double d = (w / 2) / std::tan(angle / 2);
    if (!isFinite(d) || std::fabs(angle - std::numbers::pi) < 1e-12) d = 0;
    Vec2 c = (s + e) * 0.5 + leftNormal(e - s) / w * d;
    return finishAt(plane, c, vecLength(s - c), vecAngle(s - c), angle, out, msg);
}

bool arcStartEndTangent(const Plane& plane, Vec3 start, Vec3 end, Vec3 direction, PlaneArc& out,
                        std::string& msg) {
    if (!checkPlane(plane, msg)) return false;
    if (!isFinite(start) || !isFinite(end) || !isFinite(direction)) return fail(msg, kBadData);
    // A direction has no position, so the plane's origin is not subtracted as it is for points.
    Vec2 t{vecDot(direction, plane.u), vecDot(direction, plane.v)};
    double tl = vecLength(t);
    if (!(tl > 1e-9)) return fail(msg, "La dirección no es válida (es nula o perpendicular al plano).");
    t = t / tl;
    Vec2 s = planeCoords(plane, start), e = planeCoords(plane, end);
    double el = vecLength(e - s);
    if (!(el >= 1e-9)) return fail(msg, kSameEnds);
    Vec2 n = leftNormal(t);
    // Signed distance of the end from the tangent line, positive on the left. Dividing it by el
    // would give the sine of the angle between chord and tangent, hence the limit relative to el.
    double g = vecDot(e - s, n);
    if (!(1e-9 * el <= std::fabs(g))) return fail(msg, "El final está sobre la tangente: eso es una recta, no un arco.");
    // The centre is on the normal at the start, equally far from both ends, which gives el² =
    // 2·g·k. From (0, 0) along (1, 0) to (2, 2), k is 2 and the sweep π/2; to (2, -2), k is -2 and
    // the sweep -π/2.
    double k = el * el / (2 * g);
    Vec2 c = s + n * k;
    double a0 = vecAngle(s - c);
    double turn = normalisedTurn(vecAngle(e - c) - a0);
    return finishAt(plane, c, std::fabs(k), a0, signedSweep(turn, k < 0), out, msg);
}
