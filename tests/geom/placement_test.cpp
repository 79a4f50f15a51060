#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geom/placement.h"

namespace {

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

double det3(const Mat4& m) {
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

}  // namespace

TEST(Placement, OnePairTranslatesEvenWithScale) {
    for (bool scale : {false, true}) {
        Mat4 m;
        std::string msg;
        ASSERT_TRUE(placeByPointPairs({{0, 0, 0}}, {{5, 0, 0}}, scale, m, msg));
        expectNear(affinePoint(m, {1, 2, 3}), {6, 2, 3}, 0);
        EXPECT_EQ(det3(m), 1);
    }
}

TEST(Placement, TwoPairsTurnAndScale) {
    Mat4 m;
    std::string msg;
    ASSERT_TRUE(placeByPointPairs({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 2, 0}}, false, m, msg));
    // A quarter turn about +Z.
    expectNear(affinePoint(m, {1, 0, 0}), {0, 1, 0});
    expectNear(affinePoint(m, {0, 1, 0}), {-1, 0, 0});
    expectNear(affinePoint(m, {0, 0, 1}), {0, 0, 1});
    ASSERT_TRUE(placeByPointPairs({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 2, 0}}, true, m, msg));
    expectNear(affinePoint(m, {1, 0, 0}), {0, 2, 0});
    EXPECT_NEAR(det3(m), 8, 1e-12);

    // Away from the origin, in space: r0 lands exactly on t0, r1 on the
    // target line.
    std::vector<Vec3> r{{1, 2, 3}, {4, 6, 3}}, t{{-2, 0, 5}, {-2, 1, 7}};
    ASSERT_TRUE(placeByPointPairs(r, t, true, m, msg));
    expectNear(affinePoint(m, r[0]), t[0], 1e-12);
    expectNear(affinePoint(m, r[1]), t[1]);

    // Same direction: no turn at all.
    ASSERT_TRUE(placeByPointPairs({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {3, 0, 1}}, false, m, msg));
    expectNear(affinePoint(m, {0, 1, 0}), {0, 1, 1}, 0);
}

TEST(Placement, OppositeDirectionsHalfTurn) {
    struct Case {
        Vec3 r1, t1;
    };
    // |a.x| ≥ 0.9 takes the axis a × Y; the other branch a × X.
    for (Case c : {Case{{1, 0, 0}, {-1, 0, 0}}, Case{{0, 0, 2}, {0, 0, -5}}}) {
        Mat4 m;
        std::string msg;
        ASSERT_TRUE(placeByPointPairs({{0, 0, 0}, c.r1}, {{0, 0, 0}, c.t1}, false, m, msg));
        expectNear(affinePoint(m, c.r1), vecNormalize(c.t1) * vecLength(c.r1));
        EXPECT_NEAR(det3(m), 1, 1e-12);
    }
    Mat4 m;
    std::string msg;
    ASSERT_TRUE(placeByPointPairs({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {-1, 0, 0}}, false, m, msg));
    // The half turn about Z keeps Z.
    expectNear(affinePoint(m, {0, 0, 1}), {0, 0, 1});
}

TEST(Placement, ThreePairsTurnThePlane) {
    Mat4 m;
    std::string msg;
    // The XY plane onto the XZ plane (third point +Y onto +Z).
    ASSERT_TRUE(placeByPointPairs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {2, 0, 0}, {5, 0, 3}}, true, m, msg));
    expectNear(affinePoint(m, {1, 0, 0}), {2, 0, 0});
    expectNear(affinePoint(m, {0, 1, 0}), {0, 0, 2});
    EXPECT_NEAR(det3(m), 8, 1e-12);

    // Same plane, third points on opposite sides of the line: a half turn
    // about that line, never a mirror.
    ASSERT_TRUE(placeByPointPairs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, -1, 0}}, false, m,
                                  msg));
    expectNear(affinePoint(m, {0, 1, 0}), {0, -1, 0});
    expectNear(affinePoint(m, {0, 0, 1}), {0, 0, -1});
    EXPECT_NEAR(det3(m), 1, 1e-12);
}

TEST(Placement, Refusals) {
    const double inf = std::numeric_limits<double>::infinity();
    const char* kPairs = "Hacen falta de 1 a 3 pares de puntos (referencia y destino).";
    const char* kSame = "El primer y el segundo punto coinciden (en la referencia o en el destino).";
    const char* kLine = "Los tres puntos están alineados (en la referencia o en el destino): no definen un plano.";
    struct Case {
        std::vector<Vec3> r, t;
        const char* msg;
    };
    const Vec3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    for (const Case& c : {Case{{}, {}, kPairs},
                          Case{{o}, {o, x}, kPairs},
                          Case{{o, x, y, o}, {o, x, y, o}, kPairs},
                          Case{{o, {inf, 0, 0}}, {o, x}, "Punto no válido."},
                          Case{{o, x}, {o, {std::nan(""), 0, 0}}, "Punto no válido."},
                          Case{{o, {1e-10, 0, 0}}, {o, x}, kSame},
                          Case{{o, x, y}, {o, o, y}, kSame},
                          Case{{o, x, {2, 0, 0}}, {o, x, y}, kLine},
                          Case{{o, x, o}, {o, x, y}, kLine},
                          Case{{o, x, y}, {o, x, {5, 1e-12, 0}}, kLine},
                          Case{{o, {1e-5, 0, 0}}, {o, {1e300, 0, 0}}, "Resultado no válido."},
                          // A move too long to hold in a double.
                          Case{{{-1e308, 0, 0}}, {{1e308, 0, 0}}, "Resultado no válido."},
                          // Lengths past 1e154 overflow: the direction would be lost.
                          Case{{o, {1e160, 0, 0}}, {o, y}, "Resultado no válido."},
                          Case{{o, x, y}, {o, {1e160, 0, 0}, {0, 1e160, 0}}, "Resultado no válido."}}) {
        Mat4 m;
        m[3] = 42;
        std::string msg = "antes";
        EXPECT_FALSE(placeByPointPairs(c.r, c.t, true, m, msg));
        EXPECT_EQ(msg, c.msg);
        EXPECT_EQ(m[3], 42);
    }
}
