/*
 * Checks, from literal strings, how SVG attribute text becomes numbers, lengths, colours,
 * transforms and sampled paths. Most tests walk a table of inputs and expected values, and print
 * the input on a mismatch so the failing row is known. Path tests look at the returned subpaths
 * directly: their points, the closed flag and the arc data. Where a point budget is passed, it is
 * an in-out object that the parser draws down and marks as exceeded, so each check starts with a
 * new one.
 */
#include "files/svg/svg_values.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Separators are optional wherever the next character cannot continue the number: the second dot
// in "1.5.5" starts 0.5, and the minus in "1-2" starts -2. An "e" without digits is no exponent,
// so "7e" is 7. Other letters are skipped, which is why "0x1A" gives 0 and 1.
TEST(SvgNumbers, FollowTheSvgGrammar) {
    const struct {
        const char* text;
        std::vector<double> numbers;
    } cases[] = {
        {"10,20 30", {10, 20, 30}},
        {"1-2", {1, -2}},
        {"rgb(1,2,3)", {1, 2, 3}},
        {"1.5.5", {1.5, 0.5}},
        {"+4 -.5e1 6.E2 7e", {4, -5, 600, 7}},
        {"0x1A", {0, 1}},
        {"inf nan Infinity", {}},
        {"1e-400 2", {0, 2}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseNumberList(c.text), c.numbers) << c.text;
    // Overflow keeps its place in the list as a signed infinity, although the word "inf" yields no
    // number. Callers can therefore receive non-finite values from numeric text.
    std::vector<double> big = parseNumberList("1e400 -1e400");
    ASSERT_EQ(big.size(), 2u);
    EXPECT_TRUE(std::isinf(big[0]) && big[0] > 0);
    EXPECT_TRUE(std::isinf(big[1]) && big[1] < 0);
}

// The second argument, 99 here, is what a percentage returns; text without a number gives 0
// instead. Units must follow the digits directly and in lower case, so "10 mm" and "10MM" are both
// read as 10 pixels at 96 per inch.
TEST(SvgLength, UnitsToMillimetres) {
    const struct {
        const char* text;
        double mm;
    } cases[] = {{"210mm", 210},          {"2cm", 20},   {"8.5in", 215.9},        {"12pt", 25.4 * 12 / 72},
                 {"1pc", 25.4 / 6},       {"50%", 99},   {"100", 100 * 25.4 / 96}, {"100px", 100 * 25.4 / 96},
                 {"10 mm", 10 * 25.4 / 96}, {"abc", 0}, {"10MM", 10 * 25.4 / 96},
                 // Font-relative units with CSS's initial font, 16 px, and its half.
                 {"2em", 32 * 25.4 / 96}, {"3ex", 24 * 25.4 / 96}};
    for (const auto& c : cases) EXPECT_NEAR(parseSvgLength(c.text, 99), c.mm, 1e-9) << c.text;
}

// Here a percentage is taken of the second argument (50% of 200 is 100), and the third is the
// fallback for text without a number. Unlike the millimetre form, blanks around the unit are
// accepted, and an unknown unit leaves the bare number.
TEST(SvgLength, UserUnits) {
    const struct {
        const char* text;
        double px;
    } cases[] = {{"10", 10},     {"10px", 10},       {"1in", 96},  {"2.54cm", 96}, {"25.4mm", 96},
                 {"72pt", 96},   {"1pc", 16},        {"50%", 100}, {" 4 mm ", 4 * 96 / 25.4},
                 {"1.5em", 24},  {"2ex", 16},        {"7zz", 7},   {"zz", -1}};
    for (const auto& c : cases) EXPECT_NEAR(parseSvgUserLength(c.text, 200, -1), c.px, 1e-9) << c.text;
}

TEST(SvgColor, ReadsHexRgbAndNames) {
    const struct {
        const char* text;
        bool ok;
        Color3 color;
    } cases[] = {
        {"#ABCDEF", true, {171, 205, 239}}, {"#abcdef", true, {171, 205, 239}}, {"#abcdef80", true, {171, 205, 239}},
        {"#abc", true, {170, 187, 204}},    {"#abcde", true, {170, 187, 204}},  {"#12", false, {}},
        {"rgb(300,-5,12.6)", true, {255, 0, 13}}, {"rgb(50%,0%,0%)", true, {50, 0, 0}}, {"rgb(1,2)", false, {}},
        {"  red", true, {255, 0, 0}},       {"red ", false, {}},                {"Red", false, {}},
        {"grey", true, {128, 128, 128}},    {"none", false, {}},                {"currentColor", false, {}},
        {"", false, {}},                    {"#zz1122", true, {0, 17, 34}},
    };
    for (const auto& c : cases) {
        // Preset to a recognisable colour, so that a refused text is also shown to leave the
        // caller's value untouched.
        Color3 out{1, 2, 3};
        EXPECT_EQ(parseSvgColor(c.text, out), c.ok) << c.text;
        Color3 expect = c.ok ? c.color : Color3{1, 2, 3};
        EXPECT_EQ(out, expect) << c.text;
    }
}

// The rightmost operation meets the point first: in "translate(5) scale(2)", (1,1) becomes (2,2)
// and then (7,2). A rotation uses its centre only when both coordinates are given. A matrix short
// of six numbers, or a missing closing bracket, leaves the point unchanged.
TEST(SvgTransform, ComposesLeftToRight) {
    const struct {
        const char* text;
        Vec3 in, out;
    } cases[] = {
        {"translate(5) scale(2)", {1, 1, 0}, {7, 2, 0}},
        {"rotate(90 10 0)", {20, 0, 0}, {10, 10, 0}},
        {"rotate(90, 5)", {1, 0, 0}, {0, 1, 0}},
        // x + tan(30°)·y and y + tan(45°)·x.
        {"skewX(30)", {3, 4, 0}, {3 + 4 / std::sqrt(3.0), 4, 0}},
        {"skewY(45)", {3, 4, 0}, {3, 7, 0}},
        {"matrix(1 2 3 4 5 6)", {1, 1, 0}, {9, 12, 0}},
        {"matrix(1 2 3)", {1, 1, 0}, {1, 1, 0}},
        {"scale(2,3)", {1, 1, 0}, {2, 3, 0}},
        {"", {1, 1, 0}, {1, 1, 0}},
        {"translate(1", {1, 1, 0}, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        Vec3 p = svgApply(parseSvgTransform(c.text), c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-9) << c.text;
        EXPECT_NEAR(p.y, c.out.y, 1e-9) << c.text;
    }
}

TEST(SvgPath, CommandsAndFaults) {
    using P = std::vector<std::pair<double, double>>;
    auto pts = [](const SvgSubpath& s) {
        P out;
        for (const Vec3& v : s.points) out.emplace_back(v.x, v.y);
        return out;
    };
    EXPECT_TRUE(parsePathData("").empty());
    EXPECT_TRUE(parsePathData("10 20 30").empty());
    // Without a leading move, drawing starts at the origin, which becomes the first point.
    auto a = parsePathData("L 10 10");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(pts(a[0]), (P{{0, 0}, {10, 10}}));
    // Pairs after the first of a relative move are relative lines: (1,1) plus (2,2) gives (3,3).
    auto b = parsePathData("m 1 1 2 2");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(pts(b[0]), (P{{1, 1}, {3, 3}}));
    // Closing sets the flag without repeating the start point, so the square has four points, not
    // five.
    auto c = parsePathData("M0 0 H10 V10 H0 Z");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(c[0].closed);
    EXPECT_EQ(pts(c[0]), (P{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    auto d = parsePathData("M0 0 L10 0 L");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].points.size(), 2u);
    // The numbers after an unknown command are not taken as more operands of the previous L.
    EXPECT_EQ(parsePathData("M0 0 L5 5 X 1 2")[0].points.size(), 2u);
    // Drawing on after Z opens a new subpath at the start of the closed one, here (0,0).
    auto e = parsePathData("M0 0 L10 0 Z L5 5");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE(e[0].closed);
    EXPECT_EQ(pts(e[1]), (P{{0, 0}, {5, 5}}));
    EXPECT_FALSE(e[1].closed);
    auto f = parsePathData("M1 2 M3 4 L5 6");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(pts(f[0]), (P{{1, 2}}));
    EXPECT_EQ(parsePathData("M0 0 Z 5 5").size(), 1u);
    // A cubic adds 16 points to its start, so index 8 is the curve's midpoint.
    auto g = parsePathData("M0 0 C0 10 10 10 10 0");
    ASSERT_EQ(g[0].points.size(), 17u);
    EXPECT_EQ(pts(g[0]).back(), (std::pair<double, double>{10, 0}));
    // The midpoint of that cubic is (5, 7.5).
    EXPECT_NEAR(g[0].points[8].x, 5, 1e-12);
    EXPECT_NEAR(g[0].points[8].y, 7.5, 1e-12);
    // S after C reflects the control point; Q is raised to a cubic.
    auto h = parsePathData("M0 0 C0 10 10 10 10 0 S20 -10 20 0");
    // The reflected control is (10,-10), and index 24 is halfway along the second cubic: (3·(-10)
    // + 3·(-10)) / 8 = -7.5.
    EXPECT_NEAR(h[0].points[24].y, -7.5, 1e-12);
    auto q = parsePathData("M0 0 Q5 10 10 0");
    EXPECT_NEAR(q[0].points[8].y, 5, 1e-12);
}

TEST(SvgPath, Arcs) {
    auto half = parsePathData("M0 0 A10 10 0 0 1 20 0");
    ASSERT_EQ(half.size(), 1u);
    // The start point plus 32 steps for the half turn.
    EXPECT_EQ(half[0].points.size(), 33u);
    EXPECT_TRUE(half[0].singleArc);
    EXPECT_NEAR(half[0].radius, 10, 1e-12);
    EXPECT_NEAR(half[0].centre.x, 10, 1e-12);
    EXPECT_NEAR(half[0].centre.y, 0, 1e-12);
    EXPECT_NEAR(std::fabs(half[0].sweep), kPi, 1e-12);
    for (const Vec3& p : half[0].points) EXPECT_NEAR(std::hypot(p.x - 10, p.y), 10, 1e-9);
    // Sweep flag 1 turns towards positive angles: through (10, -10).
    EXPECT_NEAR(half[0].points[16].y, -10, 1e-9);

    // A radius of 5 cannot span a chord of 20, so it is scaled up to 10, as SVG prescribes.
    auto scaled = parsePathData("M0 0 A5 5 0 0 1 20 0");
    EXPECT_TRUE(scaled[0].singleArc);
    EXPECT_NEAR(scaled[0].radius, 10, 1e-12);

    auto full = parsePathData("M0 0 A10 10 0 1 1 20 0 A10 10 0 1 1 0 0");
    EXPECT_EQ(full[0].points.size(), 65u);
    EXPECT_FALSE(full[0].singleArc);

    // An arc ending where it starts adds nothing; in the next case, a zero radius turns the arc
    // into a straight line.
    EXPECT_EQ(parsePathData("M0 0 A10 10 0 0 1 0 0")[0].points.size(), 1u);
    auto flat = parsePathData("M0 0 A0 5 0 0 1 10 0");
    EXPECT_EQ(flat[0].points.size(), 2u);
    EXPECT_FALSE(flat[0].singleArc);
    // Flags are single characters.
    auto packed = parsePathData("M0 0 a10 10 0 1110 10");
    // "1110" reads as flag 1, flag 1, then x = 10.
    EXPECT_EQ(packed[0].points.back().x, 10);
    EXPECT_EQ(packed[0].points.back().y, 10);
    EXPECT_FALSE(parsePathData("M0 0 L1 1 A10 10 0 0 1 20 0")[0].singleArc);
}

TEST(SvgPath, SegmentsAndPointsAreCapped) {
    // What the user drew is capped, not the sampling: 20,000 arcs (over a
    // million sampled points) read whole; a path of more segments than the
    // cap stops there.
    std::string d = "M0 0 A1 1 0 1 1 0 .001";
    std::string rep;
    // The end points alternate between y = 0 and y = .001 because coinciding ends would drop the
    // arc.
    for (int i = 0; i < 20000; ++i) rep += i % 2 ? " 1 1 0 1 1 0 .001" : " 1 1 0 1 1 0 0";
    SvgPointBudget arcs;
    auto paths = parsePathData(d + rep, &arcs);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_FALSE(arcs.exceeded);
    EXPECT_GT(int64_t(paths[0].points.size()), 1000000);
    std::string lines = "M0 0";
    lines.reserve(size_t(kSvgMaxPathSegments) * 4 + 64);
    for (int64_t i = 0; i < kSvgMaxPathSegments + 5; ++i) lines += i % 2 ? " 1 1" : " 0 1";
    SvgPointBudget many;
    paths = parsePathData(lines, &many);
    EXPECT_TRUE(many.exceeded);
    // The starting point counts too, so one line fewer than the cap is kept.
    EXPECT_EQ(int64_t(paths[0].points.size()), kSvgMaxPathSegments);

    SvgPointBudget budget;
    // Seven cubics would need 1 + 7·16 = 113 points, so this budget runs out inside the last one
    // and exactly 100 remain in the path.
    budget.remaining = 100;
    auto small = parsePathData("M0 0 C0 10 10 10 10 0 C0 10 10 10 10 0 C0 10 10 10 10 0 "
                               "C0 10 10 10 10 0 C0 10 10 10 10 0 C0 10 10 10 10 0 C0 10 10 10 10 0",
                               &budget);
    EXPECT_TRUE(budget.exceeded);
    EXPECT_EQ(small[0].points.size(), 100u);
    SvgPointBudget fresh;
    parsePathData("M0 0 L1 1", &fresh);
    EXPECT_FALSE(fresh.exceeded);
    // Both the move and the line take a point from the budget.
    EXPECT_EQ(fresh.remaining, kSvgMaxFilePoints - 2);
}
