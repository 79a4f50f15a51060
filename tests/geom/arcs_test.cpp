/*
 * Checks the builders that turn points, angles, radii, chords or tangents on a plane into one
 * PlaneArc: a world-space centre, a radius, a start angle and a signed sweep, positive for
 * counter-clockwise. A builder reports success by its return value and explains a refusal through
 * the message passed in. Accepted arcs are turned back into world points and compared with the
 * points asked for, often on a tilted plane, while one table runs through the refusals. The tests
 * share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "geom/arcs.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The world point of the arc at the fraction t of its sweep.
Vec3 arcPoint(const Plane& pl, const PlaneArc& a, double t) {
    // The sign of the sweep carries the sense, so t = 0 is the start and t = 1 the end either way
    // round. With startAngle 0, sweep −1.5π and radius 2, t = 1 gives −270°, the plane point (0,
    // 2).
    double ang = a.startAngle + t * a.sweep;
    return a.centre + pl.u * (a.radius * std::cos(ang)) + pl.v * (a.radius * std::sin(ang));
}

// True when the plane direction from the centre to p falls inside the arc.
bool passesThrough(const Plane& pl, const PlaneArc& a, Vec3 p) {
    Vec3 d = p - a.centre;
    // The dot products drop any height of p over the plane, and atan2 ignores the distance, so the
    // radius needs a check of its own.
    double ang = std::atan2(vecDot(d, pl.v), vecDot(d, pl.u));
    double off = a.sweep >= 0 ? ang - a.startAngle : a.startAngle - ang;
    // off is the angle travelled from the start in the arc's own sense. fmod keeps the sign of its
    // first operand, so a negative remainder needs one more turn. With start 0, sweep −π and p at
    // 90°, off is −90°, then 270°, which is more than 180°: p is outside.
    off = std::fmod(off, 2 * kPi);
    if (off < 0) off += 2 * kPi;
    return off <= std::fabs(a.sweep) + 1e-12;
}

// A tilted plane, so that mistakes between world and plane coordinates show.
Plane tiltedPlane() {
    Plane p;
    p.origin = {1, 2, 3};
    // The two vectors are perpendicular, as 1·(−1) + 1·1 + 0·1 = 0, so once normalised their cross
    // product is a unit normal. arcPoint needs such axes for its radius to be a true world
    // distance.
    p.u = vecNormalize({1, 1, 0});
    p.v = vecNormalize({-1, 1, 1});
    p.normal = vecCross(p.u, p.v);
    return p;
}

Vec3 at(const Plane& pl, double x, double y, double h = 0) { return planePoint(pl, {x, y}) + pl.normal * h; }

}  // namespace

TEST(Arcs, ThreePointsBothSensesEndAtTheThirdPoint) {
    const Plane pl = tiltedPlane();
    // The points stand at 0°, 90° and 180° on the unit circle about the plane's origin. Swapping
    // the two ends runs through the same half clockwise.
    Vec3 p1 = at(pl, 1, 0), p2 = at(pl, 0, 1), p3 = at(pl, -1, 0);
    for (bool clockwise : {false, true}) {
        Vec3 a = clockwise ? p3 : p1, c = clockwise ? p1 : p3;
        PlaneArc arc;
        std::string msg = "intacto";
        ASSERT_TRUE(arcThreePoints(pl, a, p2, c, arc, msg));
        EXPECT_EQ(msg, "intacto");
        EXPECT_NEAR(arc.radius, 1, 1e-12);
        EXPECT_NEAR(arc.sweep, clockwise ? -kPi : kPi, 1e-12);
        expectNear(arc.centre, pl.origin);
        expectNear(arcPoint(pl, arc, 0), a);
        expectNear(arcPoint(pl, arc, 1), c);
        EXPECT_TRUE(passesThrough(pl, arc, p2));
    }
}

TEST(Arcs, ThreePointsAboveThePlaneGiveTheProjectedArc) {
    const Plane pl = tiltedPlane();
    PlaneArc flat, lifted;
    std::string msg;
    ASSERT_TRUE(arcThreePoints(pl, at(pl, 3, 0), at(pl, 5, 2), at(pl, 3, 4), flat, msg));
    // The same plane coordinates at heights 7, −2 and 1. A circle through the lifted points
    // themselves would lie in another plane, so the heights have to be dropped first.
    ASSERT_TRUE(arcThreePoints(pl, at(pl, 3, 0, 7), at(pl, 5, 2, -2), at(pl, 3, 4, 1), lifted, msg));
    expectNear(lifted.centre, flat.centre);
    expectNear(lifted.centre, at(pl, 3, 2));  // in the plane
    EXPECT_NEAR(lifted.radius, 2, 1e-12);
    EXPECT_NEAR(lifted.sweep, kPi, 1e-12);
    // Through the far side of the circle: three quarters of a turn, clockwise.
    ASSERT_TRUE(arcThreePoints(pl, at(pl, 5, 2), at(pl, 1, 2), at(pl, 3, 4), flat, msg));
    // About the centre (3, 2) the points stand at 0°, 180° and 90°. Counter-clockwise the arc
    // would meet its end before the middle point, so it has to run from 0° through −180° to −270°.
    EXPECT_NEAR(flat.sweep, -1.5 * kPi, 1e-12);
}

TEST(Arcs, RefusedInputsAndTheirMessages) {
    const Plane pl;
    Plane zeroU = pl;
    zeroU.u = {0, 0, 0};
    Plane nanOrigin = pl;
    nanOrigin.origin.x = kNaN;
    Plane longAxes = pl;
    // Multiplied by the plane coordinate 1e300 in the last case this gives 1e310, beyond the
    // largest double of about 1.8e308, though both factors are finite.
    longAxes.u = {1e10, 0, 0};
    Vec3 o{0, 0, 0}, x1{1, 0, 0}, y1{0, 1, 0};
    Vec3 bad{kNaN, 0, 0};
    const double inf = std::numeric_limits<double>::infinity();

    struct Case {
        const char* what;
        std::function<bool(PlaneArc&, std::string&)> run;
        const char* message;
    };
    // Where an input breaks two rules, the expected text fixes the order of the checks: equal ends
    // are reported before a zero radius, but a null direction before equal ends. Some values sit
    // just past a limit, such as a chord of 2.000001 in a circle of diameter 2. The nearly
    // collinear points have a half chord of 1e4 and a rise of 3e-5, so the radius is about 1e8 /
    // 6e-5, or 1.7e12: they get past the straight-line check and end with the same message as the
    // 2e12 given to arcOnPlane.
    const Case cases[] = {
        {"plane u", [&](PlaneArc& a, std::string& m) { return arcThreePoints(zeroU, x1, y1, o, a, m); },
         "Plano no válido."},
        {"plane origin", [&](PlaneArc& a, std::string& m) { return arcStartEndAngle(nanOrigin, o, x1, 1, a, m); },
         "Plano no válido."},
        {"nan point", [&](PlaneArc& a, std::string& m) { return arcThreePoints(pl, bad, y1, o, a, m); },
         "Punto no válido."},
        {"coincident", [&](PlaneArc& a, std::string& m) { return arcThreePoints(pl, x1, x1, x1 + Vec3{1e-13, 0, 0}, a, m); },
         "Los tres puntos coinciden."},
        {"collinear", [&](PlaneArc& a, std::string& m) { return arcThreePoints(pl, o, x1, {2, 0, 0}, a, m); },
         "Los tres puntos están en línea recta: no definen un arco."},
        {"two equal", [&](PlaneArc& a, std::string& m) { return arcThreePoints(pl, o, o, x1, a, m); },
         "Los tres puntos están en línea recta: no definen un arco."},
        {"nearly collinear, huge radius",
         [&](PlaneArc& a, std::string& m) { return arcThreePoints(pl, {-1e4, 0, 0}, {0, 3e-5, 0}, {1e4, 0, 0}, a, m); },
         "No se puede construir el arco con esos datos."},
        {"sce nan", [&](PlaneArc& a, std::string& m) { return arcStartCenterEnd(pl, x1, o, bad, true, a, m); },
         "Punto no válido."},
        {"sce start", [&](PlaneArc& a, std::string& m) { return arcStartCenterEnd(pl, o, o, y1, true, a, m); },
         "El inicio coincide con el centro."},
        {"sce end", [&](PlaneArc& a, std::string& m) { return arcStartCenterEnd(pl, x1, o, o, true, a, m); },
         "El final coincide con el centro: no define ángulo."},
        {"sce zero", [&](PlaneArc& a, std::string& m) { return arcStartCenterEnd(pl, x1, o, {5, 0, 0}, true, a, m); },
         "El final está en la misma dirección que el inicio: el arco tendría 0°."},
        {"csa inf", [&](PlaneArc& a, std::string& m) { return arcCenterStartAngle(pl, x1, o, inf, a, m); },
         "Dato no válido."},
        {"csa zero", [&](PlaneArc& a, std::string& m) { return arcCenterStartAngle(pl, x1, o, 1e-10, a, m); },
         "El ángulo no puede ser 0."},
        {"csa centre", [&](PlaneArc& a, std::string& m) { return arcCenterStartAngle(pl, o, o, 1, a, m); },
         "El inicio coincide con el centro."},
        {"ser nan", [&](PlaneArc& a, std::string& m) { return arcStartEndRadius(pl, o, x1, kNaN, false, a, m); },
         "Dato no válido."},
        {"ser ends", [&](PlaneArc& a, std::string& m) { return arcStartEndRadius(pl, o, o, 0, false, a, m); },
         "El inicio y el final coinciden."},
        {"ser zero", [&](PlaneArc& a, std::string& m) { return arcStartEndRadius(pl, o, x1, 0, false, a, m); },
         "El radio no puede ser 0."},
        {"ser short", [&](PlaneArc& a, std::string& m) { return arcStartEndRadius(pl, o, {2, 0, 0}, 0.99, false, a, m); },
         "El radio es menor que la mitad de la distancia entre los puntos."},
        {"csc zero", [&](PlaneArc& a, std::string& m) { return arcCenterStartChord(pl, x1, o, 0, false, a, m); },
         "La longitud de la cuerda no puede ser 0."},
        {"csc centre", [&](PlaneArc& a, std::string& m) { return arcCenterStartChord(pl, o, o, 1, false, a, m); },
         "El inicio coincide con el centro."},
        {"csc long", [&](PlaneArc& a, std::string& m) { return arcCenterStartChord(pl, x1, o, 2.000001, false, a, m); },
         "La cuerda es mayor que el diámetro del arco."},
        {"sea full", [&](PlaneArc& a, std::string& m) { return arcStartEndAngle(pl, o, x1, 2 * kPi, a, m); },
         "El ángulo debe estar entre 0° y 360° (sin incluirlos)."},
        {"sea negative full", [&](PlaneArc& a, std::string& m) { return arcStartEndAngle(pl, o, x1, -7, a, m); },
         "El ángulo debe estar entre 0° y 360° (sin incluirlos)."},
        {"sea zero", [&](PlaneArc& a, std::string& m) { return arcStartEndAngle(pl, o, x1, 0, a, m); },
         "El ángulo debe estar entre 0° y 360° (sin incluirlos)."},
        {"sea ends", [&](PlaneArc& a, std::string& m) { return arcStartEndAngle(pl, o, o, 1, a, m); },
         "El inicio y el final coinciden."},
        {"set direction", [&](PlaneArc& a, std::string& m) { return arcStartEndTangent(pl, o, x1, {0, 0, 3}, a, m); },
         "La dirección no es válida (es nula o perpendicular al plano)."},
        {"set direction first", [&](PlaneArc& a, std::string& m) { return arcStartEndTangent(pl, o, o, {0, 0, 0}, a, m); },
         "La dirección no es válida (es nula o perpendicular al plano)."},
        {"set ends", [&](PlaneArc& a, std::string& m) { return arcStartEndTangent(pl, o, o, x1, a, m); },
         "El inicio y el final coinciden."},
        {"set ahead", [&](PlaneArc& a, std::string& m) { return arcStartEndTangent(pl, o, {3, 0, 0}, x1, a, m); },
         "El final está sobre la tangente: eso es una recta, no un arco."},
        {"set behind", [&](PlaneArc& a, std::string& m) { return arcStartEndTangent(pl, o, {-3, 0, 0}, x1, a, m); },
         "El final está sobre la tangente: eso es una recta, no un arco."},
        {"finish", [&](PlaneArc& a, std::string& m) { return arcOnPlane(pl, 0, 0, 2e12, 0, 1, a, m); },
         "No se puede construir el arco con esos datos."},
        // A centre that is finite in plane coordinates but lands at infinity
        // through long plane axes.
        {"finish far", [&](PlaneArc& a, std::string& m) { return arcOnPlane(longAxes, 1e300, 0, 1, 0, 1, a, m); },
         "No se puede construir el arco con esos datos."},
    };
    for (const Case& c : cases) {
        PlaneArc arc;
        // Differs from the expected texts, so a refusal that leaves the message alone fails the
        // test.
        std::string msg = "previo";
        EXPECT_FALSE(c.run(arc, msg)) << c.what;
        EXPECT_EQ(msg, c.message) << c.what;
    }
}

TEST(Arcs, StartCenterEndDirections) {
    const Plane pl = tiltedPlane();
    PlaneArc arc;
    std::string msg;
    // The end point only gives a direction: the arc ends on the circle.
    ASSERT_TRUE(arcStartCenterEnd(pl, at(pl, 2, 0), pl.origin, at(pl, 0, 5), true, arc, msg));
    // The end lies 5 from the centre, but the start has already set the radius to 2. Clockwise,
    // the same direction is reached after 270°.
    EXPECT_NEAR(arc.sweep, kPi / 2, 1e-12);
    expectNear(arcPoint(pl, arc, 1), at(pl, 0, 2));
    ASSERT_TRUE(arcStartCenterEnd(pl, at(pl, 2, 0), pl.origin, at(pl, 0, 5), false, arc, msg));
    EXPECT_NEAR(arc.sweep, -1.5 * kPi, 1e-12);
    expectNear(arcPoint(pl, arc, 1), at(pl, 0, 2));

    // Clockwise to an end just short of a full counter-clockwise turn: a
    // small negative sweep, refused once it falls below 1e-9.
    ASSERT_TRUE(arcStartCenterEnd(pl, at(pl, 1, 0), pl.origin, at(pl, std::cos(-1e-3), std::sin(-1e-3)), false, arc, msg));
    EXPECT_NEAR(arc.sweep, -1e-3, 1e-12);
    EXPECT_FALSE(arcStartCenterEnd(pl, at(pl, 1, 0), pl.origin, at(pl, 1, -1e-10), false, arc, msg));
    // The directions differ by 1e-10, so the general text is expected, not the 0° one given in the
    // table above for an end exactly in the start's direction.
    EXPECT_EQ(msg, "No se puede construir el arco con esos datos.");
}

TEST(Arcs, CenterStartAngleClampsToAFullTurn) {
    const Plane pl;
    PlaneArc arc;
    std::string msg;
    ASSERT_TRUE(arcCenterStartAngle(pl, {3, 1, 0}, {1, 1, 0}, -kPi / 2, arc, msg));
    EXPECT_NEAR(arc.radius, 2, 1e-12);
    expectNear(arcPoint(pl, arc, 1), {1, -1, 0});
    // 7 radians is more than 2π, about 6.283, and is cut down to a full turn. arcStartEndAngle
    // refuses such an angle instead, since a full turn cannot join two different ends.
    ASSERT_TRUE(arcCenterStartAngle(pl, {3, 1, 0}, {1, 1, 0}, 7, arc, msg));
    EXPECT_DOUBLE_EQ(arc.sweep, 2 * kPi);
}

TEST(Arcs, StartEndRadiusSolutions) {
    const Plane pl = tiltedPlane();
    Vec3 s = at(pl, 0, 0), e = at(pl, 2, 0);
    PlaneArc a, b;
    std::string msg;
    // Half the chord: a half circle either way (in the world plane, where the
    // chord is exact: the centre's offset is the root of a difference).
    for (bool other : {false, true}) {
        ASSERT_TRUE(arcStartEndRadius(Plane{}, {0, 0, 0}, {2, 0, 0}, 1, other, a, msg));
        EXPECT_NEAR(a.sweep, kPi, 1e-12);
        expectNear(a.centre, {1, 0, 0});
    }
    // Just short of half the chord is accepted as the half circle.
    ASSERT_TRUE(arcStartEndRadius(pl, s, e, 1 - 1e-13, false, a, msg));
    // The tolerance is wider because the centre's offset is a square root: a difference of 1e-13
    // in the radius can grow to about 4.5e-7 there.
    EXPECT_NEAR(a.sweep, kPi, 1e-6);

    ASSERT_TRUE(arcStartEndRadius(pl, s, e, -2, false, a, msg));  // the sign is ignored
    ASSERT_TRUE(arcStartEndRadius(pl, s, e, 2, true, b, msg));
    // With chord 2 and radius 2 the half angle is asin(1/2), or 30°. So a sweeps 60° about the
    // centre (1, √3) and b sweeps 300° about (1, −√3), both counter-clockwise between the same
    // ends.
    EXPECT_GT(a.sweep, 0);
    EXPECT_LT(a.sweep, kPi);
    EXPECT_GT(b.sweep, kPi);
    EXPECT_NEAR(a.sweep + b.sweep, 2 * kPi, 1e-12);
    for (const PlaneArc& arc : {a, b}) {
        EXPECT_NEAR(arc.radius, 2, 1e-12);
        expectNear(arcPoint(pl, arc, 0), s);
        expectNear(arcPoint(pl, arc, 1), e);
    }
}

TEST(Arcs, CenterStartChord) {
    const Plane pl;
    PlaneArc arc;
    std::string msg;
    for (bool large : {false, true}) {
        ASSERT_TRUE(arcCenterStartChord(pl, {1, 0, 0}, {0, 0, 0}, 2, large, arc, msg));
        EXPECT_NEAR(arc.sweep, kPi, 1e-9);
    }
    ASSERT_TRUE(arcCenterStartChord(pl, {1, 0, 0}, {0, 0, 0}, -std::sqrt(2.0), false, arc, msg));
    // The sign of the chord is ignored. The short sweep is 2·asin(√2 / 2) = 90°; with large set,
    // the remaining 270° is taken.
    EXPECT_NEAR(arc.sweep, kPi / 2, 1e-12);
    ASSERT_TRUE(arcCenterStartChord(pl, {1, 0, 0}, {0, 0, 0}, std::sqrt(2.0), true, arc, msg));
    EXPECT_NEAR(arc.sweep, 1.5 * kPi, 1e-12);
}

TEST(Arcs, StartEndAngle) {
    const Plane pl = tiltedPlane();
    Vec3 s = at(pl, 0, 0), e = at(pl, 2, 0);
    PlaneArc arc;
    std::string msg;
    ASSERT_TRUE(arcStartEndAngle(pl, s, e, kPi, arc, msg));
    expectNear(arc.centre, at(pl, 1, 0));
    ASSERT_TRUE(arcStartEndAngle(pl, s, e, -kPi / 2, arc, msg));
    // For 90° the centre stands 1 from the chord, half its length, and the radius is √2. The
    // negative sign chooses the right-hand side.
    expectNear(arc.centre, at(pl, 1, -1));  // right of start -> end
    EXPECT_DOUBLE_EQ(arc.sweep, -kPi / 2);
    expectNear(arcPoint(pl, arc, 1), e);
    // 359.99999° is accepted and still ends at the end point.
    double nearlyFull = 359.99999 * kPi / 180;
    ASSERT_TRUE(arcStartEndAngle(pl, s, e, nearlyFull, arc, msg));
    // Only 1e-5 degrees are missing from the turn, so a chord of 2 needs a radius of about 1.1e7.
    // Rounding in the angle is multiplied by that radius, hence the wider tolerance.
    expectNear(arcPoint(pl, arc, 0), s, 1e-6);
    expectNear(arcPoint(pl, arc, 1), e, 1e-6);
}

TEST(Arcs, StartEndTangentTurnsTowardsTheEnd) {
    const Plane pl = tiltedPlane();
    Vec3 s = at(pl, 0, 0);
    Vec3 dir = pl.u * 3 + pl.normal * 5;  // only its part in the plane counts
    PlaneArc arc;
    std::string msg;
    ASSERT_TRUE(arcStartEndTangent(pl, s, at(pl, 2, 2), dir, arc, msg));  // left: counter-clockwise
    // The centre lies on the perpendicular to the tangent at the start, equally far from both
    // ends, here (0, 2). An end to the left of the direction makes the sweep positive.
    EXPECT_NEAR(arc.sweep, kPi / 2, 1e-12);
    expectNear(arc.centre, at(pl, 0, 2));
    expectNear(arcPoint(pl, arc, 1), at(pl, 2, 2));

    ASSERT_TRUE(arcStartEndTangent(pl, s, at(pl, 0, -4), dir, arc, msg));  // right: clockwise half
    EXPECT_NEAR(arc.sweep, -kPi, 1e-12);
    EXPECT_NEAR(arc.radius, 2, 1e-12);
    expectNear(arcPoint(pl, arc, 1), at(pl, 0, -4));
}
