#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/dimension.h"
#include "model/object.h"

namespace {

constexpr double kPi = std::numbers::pi;

Object dimension(double type, std::vector<Vec3> points) {
    Object o;
    o.annot = AnnotDimension;
    o.p0 = type;
    o.controlPoints = std::move(points);
    return o;
}

struct Seg {
    Vec3 a, b;
};

std::vector<Seg> segmentsOf(const Object& o) {
    std::vector<Seg> out;
    for (std::size_t i = 0; i + 1 < o.extras->segments.size(); i += 2) out.push_back({o.extras->segments[i], o.extras->segments[i + 1]});
    return out;
}

void expectPoint(Vec3 got, Vec3 want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

void expectSegments(const Object& o, const std::vector<Seg>& want, double tol = 1e-9) {
    auto got = segmentsOf(o);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        expectPoint(got[i].a, want[i].a, tol);
        expectPoint(got[i].b, want[i].b, tol);
    }
}

TEST(LinearDimension, HorizontalLinework) {
    const std::vector<Seg> want{
        {{0, 1, 0}, {0, 9.5, 0}},           {{10, 6, 0}, {10, 9.5, 0}},          {{-1.5, 8, 0}, {11.5, 8, 0}},
        {{-0.919239, 7.080761, 0}, {0.919239, 8.919239, 0}}, {{9.080761, 7.080761, 0}, {10.919239, 8.919239, 0}},
    };
    // A and B exchanged: the same linework, the line always runs along +x.
    for (bool swapped : {false, true}) {
        Vec3 a{0, 0, 0}, b{10, 5, 0};
        if (swapped) std::swap(a, b);
        Object o = dimension(0, {a, b, {3, 8, 0}});
        o.points = {{1, 2, 3}};
        buildDimension(o);
        EXPECT_EQ(o.text, "10");
        EXPECT_TRUE(o.points.empty());
        expectSegments(o, want, 1e-6);
        EXPECT_EQ(o.extras->textAngle, 0);
        // Centred above the middle of the feet: half width 0.275·3.5·2.
        expectPoint(o.extras->textAnchor, {5 - 1.925, 8.8, 0});
    }
}

TEST(LinearDimension, DirectionAndTextRotation) {
    struct Case {
        double type;
        Vec3 b;
        const char* text;
        double angle;
    };
    const Case cases[] = {
        {1, {3, 4, 0}, "4", kPi / 2},  // vertical: π/2 itself is not folded
        {2, {-1, std::sqrt(3.0), 0}, "2", -kPi / 3},  // aligned at 120° reads at −60°
        {2, {0, 0, 0}, "0", 0},         // A = B: horizontal of length 0
        {4, {3, 4, 0}, "5", std::atan2(4, 3)},  // angle with three points: aligned
        {std::nan(""), {10, 5, 0}, "10", 0},    // a type that is not a number: horizontal
        {3e9, {3, 4, 0}, "5", std::atan2(4, 3)},  // beyond ±2e9: aligned
        {7, {3, 4, 0}, "5", std::atan2(4, 3)},    // unknown types are aligned
    };
    for (const Case& c : cases) {
        Object o = dimension(c.type, {{0, 0, 0}, c.b, {-5, 20, 0}});
        buildDimension(o);
        EXPECT_EQ(o.text, c.text) << c.type;
        EXPECT_NEAR(o.extras->textAngle, c.angle, 1e-12) << c.type;
        EXPECT_EQ(o.extras->segments.size(), 10u) << c.type;
    }
}

TEST(LinearDimension, UserTextDivisorAndPlacedText) {
    Object o = dimension(0, {{0, 0, 0}, {2500, 0, 0}, {0, 10, 0}, {100, 50, 7}});
    o.p2 = 1000;
    o.extras.edit().dimText = "L = <> m";
    buildDimension(o);
    EXPECT_EQ(o.text, "L = 2.5 m");
    // Centred on D: half width 0.275·3.5·9 back, half the height down.
    expectPoint(o.extras->textAnchor, {100 - 0.275 * 3.5 * 9, 50 - 0.5 * 3.5, 7});
    o.extras.edit().dimText = "fijo";
    buildDimension(o);
    EXPECT_EQ(o.text, "fijo");
}

TEST(LinearDimension, TooFewPointsBuildNothing) {
    Object o = dimension(0, {{0, 0, 0}, {1, 0, 0}});
    o.points = {{1, 1, 1}};
    buildDimension(o);
    EXPECT_TRUE(o.extras->segments.empty());
    EXPECT_EQ(o.points.size(), 1u);
    Object level = dimension(6, {{0, 0, 0}});
    level.points = {{1, 1, 1}};
    buildDimension(level);
    EXPECT_TRUE(level.points.empty());
    EXPECT_TRUE(level.extras->segments.empty());
}

TEST(RadialDimension, RadiusAndDiameter) {
    Object r = dimension(3, {{0, 0, 0}, {5, 0, 0}, {9, 3, 0}});
    r.p2 = 1000;
    r.extras.edit().decimals = 3;
    buildDimension(r);
    EXPECT_EQ(r.text, "R 0.005");
    // Leader to the text, then the arrowhead outside the circle.
    expectSegments(r, {{{5, 0, 0}, {9, 3, 0}}, {{5, 0, 0}, {7.2, 0.8, 0}}, {{5, 0, 0}, {7.2, -0.8, 0}}});
    expectPoint(r.extras->textAnchor, {9.8, 3.8, 0});
    r.extras.edit().decimalSep = ',';
    buildDimension(r);
    EXPECT_EQ(r.text, "R 0,005");

    // Text inside the circle: no leader, two arrowheads pointing out.
    Object d = dimension(5, {{0, 0, 0}, {5, 0, 0}, {1, 1, 0}});
    buildDimension(d);
    EXPECT_EQ(d.text, "Ø 10");
    expectSegments(d, {{{-5, 0, 0}, {5, 0, 0}},
                       {{5, 0, 0}, {2.8, 0.8, 0}},
                       {{5, 0, 0}, {2.8, -0.8, 0}},
                       {{-5, 0, 0}, {-2.8, 0.8, 0}},
                       {{-5, 0, 0}, {-2.8, -0.8, 0}}});
    // Text outside: the leader to it as well.
    if (ObjectExtras* x = d.extras.editIfStored()) x->segments.clear();
    d.controlPoints.edit()[2] = {8, 1, 0};
    buildDimension(d);
    EXPECT_EQ(d.extras->segments.size(), 12u);
}

TEST(AngleDimension, MeasuresTheSideThatHoldsD) {
    struct Case {
        Vec3 d;
        const char* text;
        double start, sweep;
    };
    const Case cases[] = {
        {{3, 3, 0}, "90°", 0, kPi / 2},               // D inside the turn from B to K
        {{-3, -3, 0}, "270°", kPi / 2, 3 * kPi / 2},  // D outside: the rest, from K
    };
    for (const Case& c : cases) {
        Object o = dimension(4, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, c.d});
        buildDimension(o);
        EXPECT_EQ(o.text, c.text);
        int count = static_cast<int>(std::floor(64 * c.sweep / (2 * kPi)));
        double r = std::sqrt(18.0);
        auto seg = segmentsOf(o);
        ASSERT_GE(seg.size(), static_cast<std::size_t>(count));
        // The arc runs from start through D's direction; every arc point lies
        // at the radius of D.
        expectPoint(seg[0].a, {r * std::cos(c.start), r * std::sin(c.start), 0});
        expectPoint(seg[count - 1].b, {r * std::cos(c.start + c.sweep), r * std::sin(c.start + c.sweep), 0});
        bool throughD = false;
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(vecLength(seg[i].a), r, 1e-9);
            double a = std::atan2(seg[i].a.y, seg[i].a.x), dd = std::atan2(c.d.y, c.d.x);
            throughD = throughD || std::fabs(std::remainder(a - dd, 2 * kPi)) < 2 * kPi / 64;
        }
        EXPECT_TRUE(throughD);
        // The arms reach past the arc only when the arc lies beyond them:
        // here it lies inside (r < 10), so only the two strokes follow.
        EXPECT_EQ(seg.size(), static_cast<std::size_t>(count) + 2);
    }
}

TEST(AngleDimension, ArcSegmentsExtensionsAndText) {
    // 5°: the minimum of four arc segments.
    Object small = dimension(4, {{0, 0, 0}, {10, 0, 0}, {10 * std::cos(kPi / 36), 10 * std::sin(kPi / 36), 0},
                                 {5, 0.1, 0}});
    buildDimension(small);
    EXPECT_EQ(small.text, "5°");
    // Arms shorter than the arc radius get extension lines from one size
    // factor past their end to 1.5 past the arc.
    double r = std::sqrt(98.0);
    Object o = dimension(4, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {7, 7, 0}, {1, 11, 0}});
    buildDimension(o);
    EXPECT_EQ(o.text, "90°");
    auto seg = segmentsOf(o);
    ASSERT_EQ(seg.size(), 16u + 2 + 2);
    expectPoint(seg[16].a, {3, 0, 0});
    expectPoint(seg[16].b, {r + 1.5, 0, 0});
    expectPoint(seg[17].a, {0, 3, 0});
    expectPoint(seg[17].b, {0, r + 1.5, 0});
    // Strokes at both arc ends, the radial direction turned 45°.
    double j = 1.3 / std::sqrt(2.0);
    expectPoint(seg[18].a, {r - j, -j, 0});
    expectPoint(seg[19].b, {-j, r + j, 0});
    // Text centred on E, turned along the tangent at the arc's middle.
    EXPECT_NEAR(o.extras->textAngle, -kPi / 4, 1e-12);
    expectPoint(o.extras->textAnchor, Vec3{1, 11, 0} - Vec3{std::cos(-kPi / 4), std::sin(-kPi / 4), 0} * (0.275 * 3.5 * 3) -
                                  Vec3{std::sin(kPi / 4), std::cos(kPi / 4), 0} * (0.5 * 3.5));
}

TEST(AngleDimension, ExtensionLinesRunAlongTheirArms) {
    // Both arms are ends of the arc, so an arm never lies behind the vertex.
    // These arm directions change by a rounding step when normalised, which
    // once put one extension line on the far side of the vertex. The arc lies
    // beyond both arms (radius 10 against at most 8.6), so both get one.
    struct Case {
        Vec3 b, k, d;
    };
    const Case cases[] = {
        {{5, 2, 0}, {-2, 5, 0}, {10 * std::cos(0.3805 + kPi / 4), 10 * std::sin(0.3805 + kPi / 4), 0}},
        // D outside the turn from B to K: the arc starts at K.
        {{-2, 5, 0}, {5, 2, 0}, {10 * std::cos(0.3805 + kPi / 4), 10 * std::sin(0.3805 + kPi / 4), 0}},
        {{5, 7, 0}, {-7, 5, 0}, {10 * std::cos(0.9505 + kPi / 4), 10 * std::sin(0.9505 + kPi / 4), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.x << " " << c.b.y);
        Object o = dimension(4, {{0, 0, 0}, c.b, c.k, c.d});
        buildDimension(o);
        EXPECT_EQ(o.text, "90°");
        auto seg = segmentsOf(o);
        ASSERT_GE(seg.size(), 4u);
        // The two segments before the closing strokes are the extension lines,
        // first for B, then for K: each starts one size factor past its arm's
        // end and runs outward along it to 1.5 past the arc.
        for (int arm = 0; arm < 2; ++arm) {
            SCOPED_TRACE(arm);
            Vec3 x = arm == 0 ? c.b : c.k;
            Vec3 w = vecNormalize(x);
            const Seg& e = seg[seg.size() - 4 + static_cast<std::size_t>(arm)];
            expectPoint(e.a, w * (vecLength(x) + 1), 1e-9);
            expectPoint(e.b, w * 11.5, 1e-9);
        }
    }
}

TEST(LevelMark, SignedValueWithTheProgramsDecimalPointOrTheMarksComma) {
    // A and B: a reference point and its image 1000 model units up; the
    // marked point 1.5 units below the reference. The point is the decimal
    // separator typed input reads and the help names; a mark whose own
    // separator is ',' shows a comma.
    struct Case {
        Vec3 p;
        int axis;
        const char* dimText;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {{5, 0, 0}, 0, "", 0, "±0.00"},
        {{5, -0.015, 0}, 0, "", 0, "−1.50"},
        {{5, 0.02, 0}, 2, "<> m", 0, "Y +2.00 m"},
        {{5, 0.02, 0}, 1, "", 0, "X +2.00"},
        {{5, 0.02, 0}, 0, "cota <> (<>)", 0, "cota +2.00 (<>)"},
        {{5, 0.02, 0}, 0, "nivel", 0, "nivel"},
        {{5, 0, 0}, 0, "", ',', "±0,00"},
        {{5, -0.015, 0}, 0, "", ',', "−1,50"},
        {{5, 0.02, 0}, 2, "<> m", ',', "Y +2,00 m"},
    };
    for (const Case& c : cases) {
        Object o = dimension(6, {c.p, {0, 0, 0}, {0, 10, 0}});
        o.extras.edit().decimals = 5;  // ignored: always two decimals
        o.extras.edit().decimalSep = c.separator;
        o.extras.edit().dimText = c.dimText;
        if (c.axis) o.extras.edit().dimAnchors = {0, 0, 0, 0, c.axis, 0};
        buildDimension(o);
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.extras->segments.size(), c.axis ? 4u : 8u);
    }
}

TEST(LevelMark, TriangleAndShelfCarryTheText) {
    Object o = dimension(6, {{5, -0.015, 0}, {0, 0, 0}, {0, 10, 0}});
    buildDimension(o);
    double s = 0.9 * 3.5, w = 0.55 * 3.5 * 5;  // "−1.50" is five characters
    expectSegments(o, {{{5, -0.015, 0}, {5 - 0.6 * s, s - 0.015, 0}},
                       {{5 - 0.6 * s, s - 0.015, 0}, {5 + 0.6 * s, s - 0.015, 0}},
                       {{5 + 0.6 * s, s - 0.015, 0}, {5, -0.015, 0}},
                       {{5 + 0.6 * s, s - 0.015, 0}, {5 + 1.6 * s + w, s - 0.015, 0}}});
    expectPoint(o.extras->textAnchor, {5 + 0.9 * s, 1.35 * s - 0.015, 0});
}

TEST(LevelMark, DegenerateScaleGivesAShortText) {
    // The reference segment is nearly a point: the quotient explodes, but the
    // text stays short instead of hundreds of digits.
    Object o = dimension(6, {{0, 100, 0}, {0, 0, 0}, {0, 1e-145, 0}});
    buildDimension(o);
    EXPECT_LT(o.text.size(), 16u);
    EXPECT_EQ(o.text, "+1.00e+150");
    EXPECT_EQ(levelValueText(-123456.789), "−123456.79");
    EXPECT_EQ(levelValueText(-123456.789, ','), "−123456,79");
    EXPECT_EQ(levelValueText(-0.004), "±0.00");
    EXPECT_EQ(levelValueText(std::nan("")), "—");
    EXPECT_EQ(levelValueText(-HUGE_VAL), "−∞");
}

// The kind is read from p0 as the drawing reads it: rounded half away from
// zero, not-a-number as horizontal, a number that names no kind as aligned.
TEST(DimensionKind, ReadFromTheStoredNumber) {
    const std::pair<double, DimKind> cases[] = {
        {0, DimKind::Horizontal},     {1, DimKind::Vertical},  {2, DimKind::Aligned},
        {3, DimKind::Radius},         {4, DimKind::Angle},     {5, DimKind::Diameter},
        {6, DimKind::Level},          {2.5, DimKind::Radius},  {5.4999, DimKind::Diameter},
        {-0.4, DimKind::Horizontal},  {-0.5, DimKind::Aligned}, {6.5, DimKind::Aligned},
        {std::nan(""), DimKind::Horizontal}, {1e300, DimKind::Aligned}, {-HUGE_VAL, DimKind::Aligned},
    };
    for (const auto& [number, kind] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(dimensionKind(dimension(number, {})), kind);
    }
}

}  // namespace
