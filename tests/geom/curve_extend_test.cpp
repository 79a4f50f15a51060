#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geom/curve_extend.h"
#include "geom/curve_measure.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectPoints(const Polyline2& pl, const std::vector<Vec2>& pts, double tol = 1e-9) {
    ASSERT_EQ(pl.points.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pl.points[i].x, pts[i].x, tol) << i;
        EXPECT_NEAR(pl.points[i].y, pts[i].y, tol) << i;
    }
}

Vec2 polar(double a, double r = 1) { return {r * std::cos(a), r * std::sin(a)}; }

// One arc of the unit circle about the origin.
Polyline2 unitArc(double start, double sweep) {
    return Polyline2{{polar(start), polar(start + sweep)}, {std::tan(sweep / 4)}, false};
}

Object lineObject(Vec3 a, Vec3 b, bool withBounds = true) {
    Object o;
    o.points = {a, b};
    if (withBounds) o.recompute();
    return o;
}

struct Extended {
    bool ok;
    Polyline2 out;
    std::string msg;
};

Extended extend(const Polyline2& P, bool atEnd, double length, const std::vector<const Object*>& boundaries = {}) {
    Extended e;
    e.out.points = {{-99, -99}};
    e.ok = extendCurve(P, Plane{}, atEnd, length, boundaries, e.out, e.msg);
    return e;
}

}  // namespace

TEST(ExtendCurve, ByLength) {
    Extended e = extend(Polyline2{{{0, 0}, {10, 0}}, {0}, false}, true, 5);
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {{0, 0}, {15, 0}});

    // The start moves back along the first segment; the direction stays.
    e = extend(Polyline2{{{0, 0}, {10, 0}, {10, 10}}, {}, false}, false, 5);
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {{-5, 0}, {10, 0}, {10, 10}});
    EXPECT_FALSE(e.out.closed);
    EXPECT_EQ(e.out.bulges.size(), 2u);

    // An arc grows around its circle in its own sense.
    e = extend(unitArc(0, -1), true, 0.5);
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {polar(0), polar(-1.5)});
    EXPECT_NEAR(e.out.bulges[0], std::tan(-1.5 / 4), 1e-12);
    e = extend(unitArc(0, -1), false, 0.5);
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {polar(0.5), polar(-1)});
    EXPECT_NEAR(e.out.bulges[0], std::tan(-1.5 / 4), 1e-12);
    EXPECT_NEAR(polyline2Length(e.out), 1.5, 1e-12);
}

TEST(ExtendCurve, ToBoundaries) {
    const Polyline2 P{{{0, 0}, {1, 0}}, {0}, false};
    Object wall = lineObject({5, -1, 0}, {5, 1, 0});
    Object touching = lineObject({1, -1, 0}, {1, 1, 0});
    Object near = lineObject({4, -1, 0}, {4, 1, 0});
    Extended e = extend(P, true, 0, {nullptr, &wall});
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {{0, 0}, {5, 0}});

    // A boundary through the end itself does not count; the nearest other one does.
    e = extend(P, true, -1, {&wall, &touching, &near});
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {{0, 0}, {4, 0}});

    // The reach comes from the boundaries' bounds: without bounds the probe
    // is only 3 long and misses a wall 9 away.
    Object far = lineObject({10, -1, 0}, {10, 1, 0}, false);
    e = extend(P, true, 0, {&far});
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.msg, "La prolongación no corta ningún límite: no se cambia nada.");
    expectPoints(e.out, {{-99, -99}});
    far.recompute();
    e = extend(P, true, 0, {&far});
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {{0, 0}, {10, 0}});

    // A boundary that leaves the plane is met in space.
    Object post = lineObject({0, 7, -1}, {0, 7, 1});
    e = extend(Polyline2{{{0, 0}, {0, 1}}, {0}, false}, true, 0, {&post});
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {{0, 0}, {0, 7}}, 1e-6);

    // Extending the start looks backwards.
    Object behind = lineObject({-3, -1, 0}, {-3, 1, 0});
    e = extend(P, false, 0, {&wall, &behind});
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {{-3, 0}, {1, 0}});
}

TEST(ExtendCurve, ArcsToBoundaries) {
    // A 350° arc can only turn on through the last 10° less 0.001 rad.
    const double deg = kPi / 180;
    const Polyline2 arc = unitArc(0, 350 * deg);
    Object ray = lineObject({0, 0, 0}, {2 * std::cos(-5 * deg), 2 * std::sin(-5 * deg), 0});
    Extended e = extend(arc, true, 0, {&ray});
    ASSERT_TRUE(e.ok) << e.msg;
    expectPoints(e.out, {polar(0), polar(355 * deg)});
    EXPECT_NEAR(e.out.bulges[0], std::tan(355 * deg / 4), 1e-9);

    // A ray at the start of the arc lies beyond the probe.
    Object startRay = lineObject({0, 0, 0}, {2, 0, 0});
    e = extend(arc, true, 0, {&startRay});
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.msg, "La prolongación no corta ningún límite: no se cambia nada.");

    for (double sweep : {2 * kPi - 0.001, 2 * kPi - 0.0005}) {
        e = extend(unitArc(0, sweep), true, 0, {&ray});
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.msg, "El arco ya es casi una circunferencia completa.");
    }
    e = extend(arc, true, 10 * deg);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.msg, "El arco daría la vuelta completa: usa un círculo.");
}

TEST(ExtendCurve, Refusals) {
    struct Case {
        Polyline2 P;
        double length;
        const char* msg;
    };
    const Polyline2 line{{{0, 0}, {1, 0}}, {0}, false};
    const Case cases[] = {
        {Polyline2{{{0, 0}, {1, 0}, {1, 1}}, {}, true}, 1, "Una curva cerrada no tiene extremos que extender."},
        {Polyline2{{{0, 0}}, {}, false}, 1, "La curva no tiene tramos."},
        {Polyline2{{{0, 0}, {1, 0}, {1, 0}}, {}, false}, 1, "El tramo del extremo tiene longitud cero."},
        {Polyline2{{{0, 0}, {1, 0}, {1, 0}}, {}, false}, 0, "El tramo del extremo tiene longitud cero."},
        {line, 0, "La prolongación no corta ningún límite: no se cambia nada."},
        {line, 2e9, "Longitud no válida."},
        {line, std::numeric_limits<double>::infinity(), "Longitud no válida."},
        {line, std::numeric_limits<double>::quiet_NaN(), "Longitud no válida."},
    };
    for (const Case& c : cases) {
        Extended e = extend(c.P, true, c.length);
        EXPECT_FALSE(e.ok) << c.msg;
        EXPECT_EQ(e.msg, c.msg);
        expectPoints(e.out, {{-99, -99}});
    }
}

TEST(RoundCorners, AllCorners) {
    const Polyline2 square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, true};
    std::vector<int> corners;
    Polyline2 out;
    int undone = -1;
    std::string msg;
    ASSERT_TRUE(roundCorners(square, corners, 1, false, out, &undone, msg)) << msg;
    EXPECT_EQ(corners, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(undone, 0);
    EXPECT_TRUE(out.closed);
    EXPECT_EQ(out.points.size(), 8u);
    EXPECT_NEAR(polyline2Length(out), 32 + 2 * kPi, 1e-9);
    int arcs = 0;
    for (double b : out.bulges) arcs += std::fabs(b - std::tan(kPi / 8)) < 1e-9;
    EXPECT_EQ(arcs, 4);

    corners.clear();
    ASSERT_TRUE(roundCorners(square, corners, 1, true, out, nullptr, msg)) << msg;
    EXPECT_EQ(out.points.size(), 8u);
    EXPECT_NEAR(polyline2Length(out), 32 + 4 * std::sqrt(2.0), 1e-9);

    const Polyline2 open{{{0, 0}, {10, 0}, {10, 10}, {20, 10}}, {}, false};
    corners.clear();
    ASSERT_TRUE(roundCorners(open, corners, 2, false, out, &undone, msg)) << msg;
    EXPECT_EQ(corners, (std::vector<int>{1, 2}));
    EXPECT_EQ(undone, 0);
    EXPECT_FALSE(out.closed);
    expectPoints(Polyline2{{out.points.front(), out.points.back()}, {}, false}, {{0, 0}, {20, 10}});
    EXPECT_NEAR(polyline2Length(out), 30 - 8 + 2 * kPi, 1e-9);
}

TEST(RoundCorners, PartialAndFailed) {
    // The second corner has a leg of 1: a radius of 2 does not fit there.
    const Polyline2 P{{{0, 0}, {10, 0}, {10, 10}, {11, 10}}, {}, false};
    std::vector<int> corners;
    Polyline2 out;
    int undone = -1;
    std::string msg = "previo";
    ASSERT_TRUE(roundCorners(P, corners, 2, false, out, &undone, msg));
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(msg, "previo");
    EXPECT_EQ(out.points.size(), 5u);

    // Only the failing corner: its fillet's message.
    corners = {2};
    Polyline2 untouched;
    EXPECT_FALSE(roundCorners(P, corners, 2, false, untouched, &undone, msg));
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(msg, "El valor es demasiado grande para esos tramos.");
    EXPECT_TRUE(untouched.points.empty());

    // The ends of an open curve and indices out of range are no corners.
    corners = {0, 3, -1, 17};
    EXPECT_FALSE(roundCorners(P, corners, 1, false, untouched, &undone, msg));
    EXPECT_EQ(msg, "No cabe en ningún vértice.");
    EXPECT_EQ(undone, 0);

    for (double r : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        corners.clear();
        EXPECT_FALSE(roundCorners(P, corners, r, false, untouched, &undone, msg));
        EXPECT_EQ(msg, "El radio (o la distancia) debe ser mayor que 0.");
        EXPECT_TRUE(corners.empty());
    }
    corners.clear();
    EXPECT_FALSE(roundCorners(Polyline2{{{0, 0}, {1, 0}}, {0}, false}, corners, 1, false, untouched, nullptr, msg));
    EXPECT_EQ(msg, "Hace falta una curva con al menos dos tramos.");
}

TEST(RoundCorners, CornersWhoseCarriersMeetTwice) {
    // Two arcs of a lens meet at both of its corners, and the circle of an
    // arc crosses the line before it a second time 6 back from the corner:
    // each corner must be rounded where it is, not at the other crossing.
    struct Case {
        Polyline2 P;
        std::vector<Vec2> kept;     // vertices that are no corners
        std::vector<Vec2> rounded;  // the corners
    };
    const Case cases[] = {
        {Polyline2{{{0, 0}, {10, 0}}, {0.5, 0.5}, true}, {}, {{0, 0}, {10, 0}}},
        {Polyline2{{{-100, 0}, {0, 0}, {1, 7}}, {0, std::tan(kPi / 8)}, false}, {{-100, 0}, {1, 7}}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        for (double r : {0.5, 2.0}) {
            for (bool chamfer : {false, true}) {
                std::vector<int> corners;
                Polyline2 out;
                int undone = -1;
                std::string msg;
                ASSERT_TRUE(roundCorners(c.P, corners, r, chamfer, out, &undone, msg)) << msg << " r=" << r;
                EXPECT_EQ(undone, 0);
                EXPECT_EQ(out.points.size(), c.kept.size() + 2 * c.rounded.size());
                // Only the neighbourhood of each corner changes.
                for (Vec2 p : out.points) {
                    double nearest = HUGE_VAL;
                    for (Vec2 k : c.kept) nearest = std::min(nearest, std::hypot(p.x - k.x, p.y - k.y) / 1e-9);
                    for (Vec2 k : c.rounded) nearest = std::min(nearest, std::hypot(p.x - k.x, p.y - k.y) / (2 * r));
                    EXPECT_LE(nearest, 1) << p.x << ", " << p.y << " r=" << r << " chamfer=" << chamfer;
                }
                const double cut = polyline2Length(c.P) - polyline2Length(out);
                EXPECT_GT(cut, 0);
                EXPECT_LT(cut, 2 * r * c.rounded.size());
            }
        }
    }
}

TEST(ExtendCurve, NearlyStraightArcEnds) {
    // Sagitta 2.5e-7 over a chord of 100: the centre lies 2.5e9 away. A wall
    // 3 past the end must stop the arc before one 50 past it.
    const Polyline2 arc{{{0, 0}, {100, 0}}, {1e-8}, false};
    const double radius = 100 / (2 * std::sin(2e-8));
    Object nearWall = lineObject({103, -1, 0}, {103, 1, 0});
    Object farWall = lineObject({150, -1, 0}, {150, 1, 0});
    struct Case {
        double length;
        std::vector<const Object*> walls;
        double reached;
        double tol;  // crossings with a boundary are only as exact as the far centre allows
    };
    const Case cases[] = {
        {5, {}, 105, 1e-9},
        {0, {&farWall, &nearWall}, 103, 1e-6},
        {0, {&farWall}, 150, 1e-6},
    };
    for (const Case& c : cases) {
        Extended e = extend(arc, true, c.length, c.walls);
        ASSERT_TRUE(e.ok) << e.msg << " " << c.reached;
        ASSERT_EQ(e.out.points.size(), 2u);
        const Vec2 end = e.out.points[1];
        EXPECT_NEAR(end.x, c.reached, c.tol);
        // Still on the arc's circle, which rises past its chord's end.
        EXPECT_NEAR(end.y, end.x * (end.x - 100) / (2 * radius), 1e-12) << c.reached;
        EXPECT_NEAR(polyline2Length(e.out), c.reached, c.tol);
        EXPECT_NEAR(e.out.bulges[0], std::tan(c.reached / radius / 4), 1e-15) << c.reached;
    }
}
