/*
 * Checks that polylines are chained into longer curves, that a curve's crossings with a cutter are
 * found, and that curves are split or trimmed at such places. Positions are curve parameters: the
 * whole part picks the segment and the fraction the place along it, so 2.5 is halfway along the
 * third segment. Raw crossings may repeat, and normalizing gives a sorted list without duplicates.
 * Splitting keeps the pieces between cuts, while trimming drops the span that holds the pick.
 * Expected points are compared in order, so direction of travel is tested too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geom/curve_join.h"
#include "geom/curve_measure.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void expectPoints(const Polyline2& pl, const std::vector<Vec2>& pts, double tol = 1e-9) {
    ASSERT_EQ(pl.points.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pl.points[i].x, pts[i].x, tol) << i;
        EXPECT_NEAR(pl.points[i].y, pts[i].y, tol) << i;
    }
}

// Order matters here, so callers sort first when the order of the values is not part of the test.
// The size check returns from this helper alone on a mismatch, which keeps the loop inside both
// vectors; the calling test carries on.
void expectValues(const std::vector<double>& got, const std::vector<double>& expected, double tol = 1e-9) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], tol) << i;
}

Polyline2 line(Vec2 a, Vec2 b) { return Polyline2{{a, b}, {0}, false}; }

Object pointCurve(std::vector<Vec3> pts, bool closed = false) {
    Object o;
    o.points = std::move(pts);
    o.closed = closed;
    o.recompute();
    return o;
}

// Parameters run from 0 to 4. Segment 3 is the closing one from (0, 1) back to (0, 0), so 4 names
// the same point as 0.
const Polyline2 kSquare{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 0}, true};

}  // namespace

TEST(JoinPolylines, ChainsTurningCandidatesRound) {
    // The chain ends at (1, 0), which is the start of one candidate and the end of the other; both
    // must give the same curve.
    for (const Polyline2& second : {line({1, 0}, {1, 1}), line({1, 1}, {1, 0})}) {
        auto r = joinPolylines2({line({0, 0}, {1, 0}), second}, 1e-6);
        ASSERT_EQ(r.size(), 1u);
        expectPoints(r[0], {{0, 0}, {1, 0}, {1, 1}});
        EXPECT_EQ(r[0].bulges.size(), 2u);
        EXPECT_FALSE(r[0].closed);
    }
    // A start meeting the chain's start goes in front, turned round.
    auto r = joinPolylines2({line({0, 0}, {1, 0}), line({0, 0}, {0, 1})}, 1e-6);
    ASSERT_EQ(r.size(), 1u);
    expectPoints(r[0], {{0, 1}, {0, 0}, {1, 0}});

    // A turned arc keeps its shape: its bulge changes sign.
    r = joinPolylines2({line({0, 0}, {1, 0}), Polyline2{{{2, 1}, {1, 0}}, {0.4}, false}}, 1e-6);
    ASSERT_EQ(r.size(), 1u);
    expectPoints(r[0], {{0, 0}, {1, 0}, {2, 1}});
    expectValues(r[0].bulges, {0, -0.4});

    // The chain picks up a piece listed before one it needs first.
    r = joinPolylines2({line({0, 0}, {1, 0}), line({2, 0}, {3, 0}), line({1, 0}, {2, 0})}, 1e-6);
    ASSERT_EQ(r.size(), 1u);
    expectPoints(r[0], {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
}

TEST(JoinPolylines, ClosingAndOrder) {
    auto r = joinPolylines2({line({0, 0}, {4, 0}), line({4, 0}, {0, 3}), line({0, 3}, {0, 0})}, 1e-6);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].closed);
    // The point where the last line returns to the start is not stored again: three points, with
    // the third bulge belonging to the closing segment.
    expectPoints(r[0], {{0, 0}, {4, 0}, {0, 3}});
    EXPECT_EQ(r[0].bulges.size(), 3u);

    // Two half circles make a circle.
    r = joinPolylines2({Polyline2{{{0, 0}, {2, 0}}, {1}, false}, Polyline2{{{2, 0}, {0, 0}}, {1}, false}}, 1e-6);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].closed);
    expectPoints(r[0], {{0, 0}, {2, 0}});
    expectValues(r[0].bulges, {1, 1});
    EXPECT_NEAR(polyline2Length(r[0]), 2 * kPi, 1e-12);

    // A line whose ends meet stays open.
    r = joinPolylines2({line({1, 1}, {1, 1})}, 1e-6);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].closed);

    // Closed curves first; pieces that never meet stay apart; empty ones go.
    Polyline2 missing{{{5, 5}, {6, 5}, {6, 6}}, {}, false};
    // The gap between (1, 0) and (1.1, 0) is 0.1, more than the tolerance of 0.05. The square
    // moves to the front although it is listed second; the open curves keep their input order.
    r = joinPolylines2({line({0, 0}, {1, 0}), kSquare, Polyline2{}, missing, line({1.1, 0}, {2, 0})}, 0.05);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].closed);
    expectPoints(r[1], {{0, 0}, {1, 0}});
    expectPoints(r[2], {{5, 5}, {6, 5}, {6, 6}});
    // The input left its bulges empty; the result has one for each of its two segments.
    EXPECT_EQ(r[2].bulges.size(), 2u);
    expectPoints(r[3], {{1.1, 0}, {2, 0}});
    // A wider tolerance bridges the gap.
    EXPECT_EQ(joinPolylines2({line({0, 0}, {1, 0}), line({1.1, 0}, {2, 0})}, 0.2).size(), 1u);
}

TEST(CutParams, Normalize) {
    std::vector<double> in{2.5, -1, 7, 2.50000001};
    // -1 and 7 are clamped to 0 and 4, and 2.50000001 merges with 2.5.
    expectValues(normalizeCutParams(in, 4, false), {0, 2.5, 4});
    // The argument itself is clamped in place, but keeps its order and its near duplicate; only
    // the returned list is sorted and merged.
    expectValues(in, {2.5, 0, 4, 2.50000001});
    in = {2.5, -1, 7, 2.50000001};
    // On a closed curve 4 is the same point as 0, so only 0 remains.
    expectValues(normalizeCutParams(in, 4, true), {0, 2.5});
    // Values meeting across the seam count once; NaN counts not at all.
    in = {5e-8, 3.99999999, kNaN};
    expectValues(normalizeCutParams(in, 4, true), {5e-8});
    in = {};
    EXPECT_TRUE(normalizeCutParams(in, 4, true).empty());
}

TEST(CutParams, CoplanarCutters) {
    const Polyline2 P = line({0, 0}, {10, 0});
    expectValues(curveCutParams(P, Plane{}, pointCurve({{4, -1, 0}, {4, 1, 0}})), {0.4});
    // This cutter stops at y = -0.5, short of the line; cutters are not prolonged to reach the
    // target.
    EXPECT_TRUE(curveCutParams(P, Plane{}, pointCurve({{4, -1, 0}, {4, -0.5, 0}})).empty());
    // Touching at the very end counts.
    expectValues(curveCutParams(P, Plane{}, pointCurve({{10, -1, 0}, {10, 1, 0}})), {1});

    Object circle;
    circle.prim = PrimCircle;
    circle.frame.edit().origin = {5, 0, 0};
    circle.p0 = 2;
    circle.tessellate();
    circle.recompute();
    // The circle's two half arcs both meet the line at their shared ends.
    std::vector<double> c = curveCutParams(P, Plane{}, circle);
    // Each crossing is reported once per half arc. Centre 5 and radius 2 put them at x = 3 and 7,
    // which normalizing reduces to 0.3 and 0.7.
    EXPECT_EQ(c.size(), 4u);
    expectValues(normalizeCutParams(c, 1, false), {0.3, 0.7});

    // An arc target crossed by a zigzag: several segments, several crossings.
    const Polyline2 arc{{{1, 0}, {-1, 0}}, {1}, false};
    c = curveCutParams(arc, Plane{}, pointCurve({{0, -5, 0}, {0, 5, 0}, {0.6, 5, 0}, {0.6, -5, 0}}));
    std::sort(c.begin(), c.end());
    // On an arc the fraction follows the angle: x = 0 is met at a quarter turn, half of the sweep,
    // and x = 0.6 at acos(0.6), about 0.295 of it. The crossings with the lower half of the circle
    // lie off the arc.
    expectValues(c, {std::acos(0.6) / kPi, 0.5});

    EXPECT_TRUE(curveCutParams(Polyline2{}, Plane{}, circle).empty());
}

TEST(CutParams, CuttersOutOfPlane) {
    const Polyline2 P = line({0, 0}, {10, 0});
    expectValues(curveCutParams(P, Plane{}, pointCurve({{6, 0, -1}, {6, 0, 1}})), {0.6}, 1e-6);
    EXPECT_TRUE(curveCutParams(P, Plane{}, pointCurve({{6, 1, -1}, {6, 1, 1}})).empty());
    // An arc target is sampled in space; the crossing maps back onto the arc.
    const Polyline2 arc{{{1, 0}, {-1, 0}}, {1}, false};
    expectValues(curveCutParams(arc, Plane{}, pointCurve({{0, 1, -1}, {0, 1, 1}})), {0.5}, 1e-6);
}

TEST(SplitPolyline, Pieces) {
    const Polyline2 open{{{0, 0}, {1, 0}, {2, 0}}, {0, 0}, false};
    auto r = splitPolyline2At(open, {1});
    ASSERT_EQ(r.size(), 2u);
    expectPoints(r[0], {{0, 0}, {1, 0}});
    expectPoints(r[1], {{1, 0}, {2, 0}});
    // A cut at either end separates nothing, so the whole curve comes back as one piece.
    for (double end : {0.0, 2.0}) {
        r = splitPolyline2At(open, {end});
        ASSERT_EQ(r.size(), 1u);
        expectPoints(r[0], {{0, 0}, {1, 0}, {2, 0}});
    }

    // Cuts may come unsorted. The second piece runs from 2.5 across the seam to 0.5.
    r = splitPolyline2At(kSquare, {2.5, 0.5});
    ASSERT_EQ(r.size(), 2u);
    expectPoints(r[0], {{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}});
    expectPoints(r[1], {{0.5, 1}, {0, 1}, {0, 0}, {0.5, 0}});
    EXPECT_FALSE(r[0].closed || r[1].closed);
    // A single cut opens the loop there, so the cut point is both first and last.
    r = splitPolyline2At(kSquare, {1});
    ASSERT_EQ(r.size(), 1u);
    expectPoints(r[0], {{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}});
    EXPECT_TRUE(splitPolyline2At(kSquare, {}).empty());
    EXPECT_TRUE(splitPolyline2At(Polyline2{{{1, 1}}, {}, false}, {0.5}).empty());

    // Cutting a circle keeps its length in the pieces.
    const Polyline2 circle{{{2, 0}, {-2, 0}}, {1, 1}, true};
    r = splitPolyline2At(circle, {0.5, 1.5, 1.75});
    ASSERT_EQ(r.size(), 3u);
    double total = 0;
    for (const Polyline2& p : r) total += polyline2Length(p);
    EXPECT_NEAR(total, 4 * kPi, 1e-9);
    // The first piece spans 0.5 to 1.5, half of each half circle. A bulge is the tangent of a
    // quarter of the sweep, so each quarter turn gets tan(pi / 8).
    expectValues(r[0].bulges, {std::tan(kPi / 8), std::tan(kPi / 8)});
}

TEST(TrimPolyline, OpenCurves) {
    const Polyline2 P = line({0, 0}, {4, 0});
    std::vector<double> cuts{0.75, 0.25};
    bool changed = false;
    auto r = trimPolyline2At(P, 0.5, cuts, changed);
    EXPECT_TRUE(changed);
    // The cuts are passed by reference and come back sorted.
    expectValues(cuts, {0.25, 0.75});
    ASSERT_EQ(r.size(), 2u);
    expectPoints(r[0], {{0, 0}, {1, 0}});
    expectPoints(r[1], {{3, 0}, {4, 0}});

    cuts = {0.25, 0.75};
    // A pick beyond the last cut removes the tail, leaving one piece.
    r = trimPolyline2At(P, 0.9, cuts, changed);
    EXPECT_TRUE(changed);
    ASSERT_EQ(r.size(), 1u);
    expectPoints(r[0], {{0, 0}, {3, 0}});

    cuts = {0.25, 0.75};
    r = trimPolyline2At(P, 0.1, cuts, changed);
    ASSERT_EQ(r.size(), 1u);
    expectPoints(r[0], {{1, 0}, {4, 0}});

    // Cuts at the curve's own ends bound nothing to remove, just like no cuts. The empty result
    // then means unchanged, not that everything was trimmed away, so changed has to be read first.
    for (std::vector<double> none : {std::vector<double>{}, std::vector<double>{0, 1}}) {
        r = trimPolyline2At(P, 0.5, none, changed);
        EXPECT_FALSE(changed);
        EXPECT_TRUE(r.empty());
    }
}

TEST(TrimPolyline, ClosedCurves) {
    std::vector<double> cuts{3, 1};
    bool changed = false;
    auto r = trimPolyline2At(kSquare, 2, cuts, changed);
    EXPECT_TRUE(changed);
    ASSERT_EQ(r.size(), 1u);
    // The span from 1 to 3 goes; what is left runs from 3 over the seam to 1 as one open piece.
    expectPoints(r[0], {{0, 1}, {0, 0}, {1, 0}});

    // A pick in the span across the seam removes that span.
    for (double x : {0.5, 3.5}) {
        cuts = {1, 3};
        r = trimPolyline2At(kSquare, x, cuts, changed);
        EXPECT_TRUE(changed);
        ASSERT_EQ(r.size(), 1u);
        expectPoints(r[0], {{1, 0}, {1, 1}, {0, 1}});
    }

    // A pick given a lap early or late names the same point of the loop.
    for (double x : {2.0, 6.0, -2.0, 10.0}) {
        // Whole laps of 4 are taken off or added: 6, -2 and 10 all come to 2. The cuts are set
        // again on each pass because trimming may reorder them.
        cuts = {3, 1};
        r = trimPolyline2At(kSquare, x, cuts, changed);
        EXPECT_TRUE(changed);
        ASSERT_EQ(r.size(), 1u);
        expectPoints(r[0], {{0, 1}, {0, 0}, {1, 0}});
    }

    // Three cuts: only the span around the pick goes.
    cuts = {0.5, 1.5, 2.5};
    r = trimPolyline2At(kSquare, 1, cuts, changed);
    ASSERT_EQ(r.size(), 1u);
    // The span from 0.5 to 1.5 goes. The cut at 2.5 does not bound it, so the rest stays in one
    // piece with no vertex at (0.5, 1).
    expectPoints(r[0], {{1, 0.5}, {1, 1}, {0, 1}, {0, 0}, {0.5, 0}});

    for (double x : {1.0, kNaN}) {
        // One cut bounds no span on a loop, and a NaN pick lies in none even with two good cuts.
        cuts = x == 1.0 ? std::vector<double>{2} : std::vector<double>{1, 3};
        r = trimPolyline2At(kSquare, x, cuts, changed);
        EXPECT_FALSE(changed);
        EXPECT_TRUE(r.empty());
    }
}
