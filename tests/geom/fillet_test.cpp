/*
 * Checks the joining of two picked curve segments by a round fillet, a chamfer or, at radius 0, a
 * sharp corner. Most tests go through fillet(), which wraps filletPolyline2 and gathers its
 * outputs in a Result; the picks decide which parts of the curves stay. Later tests call the
 * building blocks directly: the chamfer's end points, the piece kept on one side of a cut, and the
 * joining segment. Expected points are worked out by hand on simple shapes, and refusals are
 * compared by their exact message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geom/curve_measure.h"
#include "geom/fillet.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectPoints(const Polyline2& pl, const std::vector<Vec2>& pts, double tol = 1e-9) {
    ASSERT_EQ(pl.points.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pl.points[i].x, pts[i].x, tol) << i;
        EXPECT_NEAR(pl.points[i].y, pts[i].y, tol) << i;
    }
}

void expectBulges(const Polyline2& pl, const std::vector<double>& b, double tol = 1e-9) {
    ASSERT_EQ(pl.bulges.size(), b.size());
    for (size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(pl.bulges[i], b[i], tol) << i;
}

// A right-angled corner at (10,0) with legs of length 10, which is also the most a fillet or
// chamfer can cut from either leg.
const Polyline2 kCorner{{{0, 0}, {10, 0}, {10, 10}}, {0, 0}, false};

struct Result {
    bool ok;
    Polyline2 out;
    std::string msg;
};

Result fillet(const Polyline2& A, Vec2 pA, const Polyline2& B, Vec2 pB, bool same, double r, bool chamfer) {
    Result res;
    // A marker put in before the call: success must leave it alone, and a refusal must replace it.
    res.msg = "previo";
    res.ok = filletPolyline2(A, pA, B, pB, same, r, chamfer, res.out, res.msg);
    return res;
}

// By default the picks are the midpoints of the two legs. The same curve is passed twice with same
// = true, which asks for a corner within one curve.
Result onCorner(double r, bool chamfer, Vec2 pA = {5, 0}, Vec2 pB = {10, 5}) {
    return fillet(kCorner, pA, kCorner, pB, true, r, chamfer);
}

}  // namespace

TEST(Fillet, CornerOfOneCurve) {
    Result f = onCorner(2, false);
    ASSERT_TRUE(f.ok) << f.msg;
    EXPECT_EQ(f.msg, "previo");
    // At a right angle the arc touches the legs r·tan(45°) = 2 from the corner, at (8,0) and
    // (10,2). It turns by 90°, so its bulge is tan(π/8).
    expectPoints(f.out, {{0, 0}, {8, 0}, {10, 2}, {10, 10}});
    expectBulges(f.out, {0, std::tan(kPi / 8), 0});
    EXPECT_FALSE(f.out.closed);
    // The picks may come in either order.
    Result g = onCorner(2, false, {10, 5}, {5, 0});
    ASSERT_TRUE(g.ok);
    expectPoints(g.out, {{0, 0}, {8, 0}, {10, 2}, {10, 10}});

    // For a chamfer the value is the distance from the corner to each cut. At 2 and a right angle
    // those are the fillet's points, so only the middle bulge tells the two apart.
    Result c = onCorner(2, true);
    ASSERT_TRUE(c.ok) << c.msg;
    expectPoints(c.out, {{0, 0}, {8, 0}, {10, 2}, {10, 10}});
    expectBulges(c.out, {0, 0, 0});

    for (bool chamfer : {false, true}) {
        // With value 0 there is no joining segment: one corner point, not two equal ones.
        Result sharp = onCorner(0, chamfer);
        ASSERT_TRUE(sharp.ok) << sharp.msg;
        expectPoints(sharp.out, {{0, 0}, {10, 0}, {10, 10}});
    }
}

TEST(Fillet, TwoOpenCurvesBecomeOne) {
    // The curves don't touch: one stops at (5,0), the other starts at (10,4). Both are extended to
    // the crossing of their lines at (10,0) and then rounded there.
    Polyline2 a{{{0, 0}, {5, 0}}, {0}, false};
    Polyline2 b{{{10, 4}, {10, 10}}, {0}, false};
    Result f = fillet(a, {2, 0}, b, {10, 8}, false, 2, false);
    ASSERT_TRUE(f.ok) << f.msg;
    expectPoints(f.out, {{0, 0}, {8, 0}, {10, 2}, {10, 10}});
    expectBulges(f.out, {0, std::tan(kPi / 8), 0});

    // Drawn the other way round, the kept parts are still those picked.
    Polyline2 ar{{{5, 0}, {0, 0}}, {0}, false};
    Polyline2 br{{{10, 10}, {10, 4}}, {0}, false};
    Result g = fillet(ar, {2, 0}, br, {10, 8}, false, 2, false);
    ASSERT_TRUE(g.ok) << g.msg;
    expectPoints(g.out, {{0, 0}, {8, 0}, {10, 2}, {10, 10}});

    // Trimming instead of extending: the parts beyond the corner go.
    Polyline2 longA{{{0, 0}, {20, 0}}, {0}, false};
    Polyline2 longB{{{10, -5}, {10, 10}}, {0}, false};
    Result t = fillet(longA, {2, 0}, longB, {10, 8}, false, 0, false);
    ASSERT_TRUE(t.ok) << t.msg;
    expectPoints(t.out, {{0, 0}, {10, 0}, {10, 10}});
}

TEST(Fillet, ClosedCurveAcrossItsSeam) {
    Polyline2 sq{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 0, 0}, true};
    // The shared corner is vertex 0, where the point list begins, so the join has to wrap round
    // the end of the list.
    Result f = fillet(sq, {0, 5}, sq, {5, 0}, true, 2, false);  // last and first segments
    ASSERT_TRUE(f.ok) << f.msg;
    EXPECT_TRUE(f.out.closed);
    // One of the four corners gives way to two arc ends: 4 - 1 + 2 = 5.
    ASSERT_EQ(f.out.points.size(), 5u);
    ASSERT_EQ(f.out.bulges.size(), 5u);
    // Where the new point list starts is not fixed, so the arc is searched for instead of read at
    // a set index. Its centre (2,2) is the radius away from both sides.
    int arcs = 0;
    for (int i = 0; i < f.out.segmentCount(); ++i) {
        CurveSegment s = polylineSegment(f.out, i);
        if (!s.isArc) continue;
        ++arcs;
        EXPECT_NEAR(s.radius, 2, 1e-9);
        EXPECT_NEAR(s.centre.x, 2, 1e-9);
        EXPECT_NEAR(s.centre.y, 2, 1e-9);
    }
    EXPECT_EQ(arcs, 1);
    // The other corners stay.
    for (Vec2 v : {Vec2{10, 0}, Vec2{10, 10}, Vec2{0, 10}})
        EXPECT_TRUE(std::any_of(f.out.points.begin(), f.out.points.end(),
                                [&](Vec2 p) { return std::hypot(p.x - v.x, p.y - v.y) < 1e-9; }));
}

TEST(Fillet, LineAndArc) {
    // A line meeting a quarter arc (centre (5, 5)) at 45°.
    Polyline2 p{{{0, 0}, {10, 0}, {10, 10}}, {0, std::tan(kPi / 8)}, false};
    // The second pick lies a little inside the arc, whose rightmost point is at x ≈ 12.07, so
    // picks need not be exactly on the curve.
    Result f = fillet(p, {5, 0}, p, {12, 5}, true, 1, false);
    ASSERT_TRUE(f.ok) << f.msg;
    ASSERT_EQ(f.out.points.size(), 4u);
    CurveSegment join = polylineSegment(f.out, 1);
    ASSERT_TRUE(join.isArc);
    EXPECT_NEAR(join.radius, 1, 1e-9);
    EXPECT_NEAR(join.centre.y, 1, 1e-9);  // tangent to the line
    double bigR = 5 * std::sqrt(2.0);
    double d = std::hypot(join.centre.x - 5, join.centre.y - 5);
    EXPECT_NEAR(d, bigR - 1, 1e-9);  // tangent to the arc from inside
    CurveSegment rest = polylineSegment(f.out, 2);
    ASSERT_TRUE(rest.isArc);
    EXPECT_NEAR(rest.radius, bigR, 1e-9);
    EXPECT_NEAR(f.out.points[3].x, 10, 1e-9);
    EXPECT_NEAR(f.out.points[3].y, 10, 1e-9);
}

TEST(Fillet, OneCurveRoundsTheCornerItsSegmentsShare) {
    // Neighbouring segments whose carriers cross a second time: the two arcs
    // of a lens (picked near the vertex where the second ends and the first
    // starts), a line and an arc whose circle crosses the line again 6 back
    // from the corner (picked at the midpoints), and a three-quarter arc
    // picked far round from the corner, nearer the corner's other side.
    struct Case {
        const char* what;
        Polyline2 P;
        Vec2 pA, pB;
        // The vertex the join replaces. The vertices in kept have to come through unmoved.
        Vec2 corner;
        std::vector<Vec2> kept;
    };
    const Polyline2 lens{{{0, 0}, {10, 0}}, {0.5, 0.5}, true};
    // The quarter arc from (0,0) to (1,7) has radius 5 and centre (-3,4), so its circle meets the
    // line y = 0 at x = 0 and again at x = -6.
    const Polyline2 lineArc{{{-100, 0}, {0, 0}, {1, 7}}, {0, std::tan(kPi / 8)}, false};
    // A clockwise three-quarter turn round (5,5). Its circle meets the next segment's line at x =
    // 0 and x = 10, and only x = 10 is the shared corner.
    const Polyline2 bigArc{{{0, 0}, {10, 0}, {20, 0}}, {-std::tan(3 * kPi / 8), 0}, false};
    const Case cases[] = {
        {"lens", lens, segmentPointAt(polylineSegment(lens, 0), 0.1), segmentPointAt(polylineSegment(lens, 1), 0.9),
         {0, 0}, {{10, 0}}},
        {"line and arc", lineArc, {-50, 0}, segmentPointAt(polylineSegment(lineArc, 1), 0.5), {0, 0},
         {{-100, 0}, {1, 7}}},
        {"long arc", bigArc, segmentPointAt(polylineSegment(bigArc, 0), 0.2), {10.5, 0}, {10, 0}, {{0, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        for (double r : {0.0, 1.0}) {
            for (bool chamfer : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << " r=" << r << " chamfer=" << chamfer);
                Result f = fillet(c.P, c.pA, c.P, c.pB, true, r, chamfer);
                EXPECT_TRUE(f.ok) << f.msg;
                // After a refusal there is no result to look at. Moving on to the next
                // combination, instead of an ASSERT, lets the remaining ones still run.
                if (!f.ok) continue;
                EXPECT_EQ(f.out.closed, c.P.closed);
                // The other vertices stay; only the corner's neighbourhood changes.
                EXPECT_EQ(f.out.points.size(), c.kept.size() + (r > 0 ? 2 : 1));
                for (Vec2 k : c.kept)
                    EXPECT_TRUE(std::any_of(f.out.points.begin(), f.out.points.end(),
                                            [&](Vec2 p) { return std::hypot(p.x - k.x, p.y - k.y) < 1e-9; }));
                // A point of the result is either a kept vertex or within 3r of the corner. At r =
                // 0 that leaves only the corner itself, so a join at the carriers' other crossing
                // shows up.
                for (Vec2 p : f.out.points) {
                    double toKept = HUGE_VAL;
                    for (Vec2 k : c.kept) toKept = std::min(toKept, std::hypot(p.x - k.x, p.y - k.y));
                    EXPECT_TRUE(toKept < 1e-9 || std::hypot(p.x - c.corner.x, p.y - c.corner.y) <= 3 * r + 1e-9)
                        << p.x << ", " << p.y;
                }
                // Cutting a corner can only shorten the curve, and by no more than 6r here. At r =
                // 0 the length must stay the same to within rounding.
                const double cut = polyline2Length(c.P) - polyline2Length(f.out);
                EXPECT_GE(cut, -1e-9);
                EXPECT_LE(cut, 6 * r + 1e-9);
            }
        }
    }
}

TEST(Fillet, CornerComputedPastTheVertexKeepsTheWholeLoop) {
    // A nearly straight arc meets a long arc: their crossing comes out a hair
    // past the shared vertex (1, -2), which once left only that hair of the
    // closed curve.
    Polyline2 p{{{2, 2}, {-2, 2}, {1, -2}}, {0, 0.000739025, 1.93993}, true};
    Result f = fillet(p, {-7.8993772409722638, 2.2812141139542881}, p, {4.6106267484797794, 0.51792480423804577}, true,
                      0, false);
    ASSERT_TRUE(f.ok) << f.msg;
    EXPECT_TRUE(f.out.closed);
    // Radius 0 on a corner that already exists should give the same loop back. The length may
    // differ slightly, as the computed crossing is not exactly the vertex.
    ASSERT_EQ(f.out.points.size(), 3u);
    EXPECT_NEAR(polyline2Length(f.out), polyline2Length(p), 1e-6);
}

TEST(Fillet, RefusalsAndTheirMessages) {
    // These two run 5 apart. Only a circle of radius 2.5 touches both, so the case with radius 1
    // is refused for its radius, while a corner or chamfer is refused for want of a crossing.
    Polyline2 para1{{{0, 0}, {10, 0}}, {0}, false};
    Polyline2 para2{{{0, 5}, {10, 5}}, {0}, false};
    Polyline2 three{{{0, 0}, {10, 0}, {10, 10}, {20, 5}}, {0, 0, 0}, false};
    // Its line meets para1's at (10,0). A pick placed there is on the corner itself and doesn't
    // say which side to keep.
    Polyline2 radialUp{{{10, 0}, {10, 10}}, {0}, false};
    Polyline2 closedSq{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 0, 0}, true};
    Polyline2 other{{{20, 0}, {20, 10}}, {0}, false};
    Polyline2 lonePoint{{{3, 3}}, {}, false};
    Polyline2 empty;
    // A quarter of the unit circle. No two of its points are more than 2 apart, so a chamfer of 5
    // has nowhere to end.
    Polyline2 smallArc{{{1, 0}, {0, 1}}, {std::tan(kPi / 8)}, false};
    Polyline2 radial{{{0, 0}, {3, 0}}, {0}, false};
    struct Case {
        const char* what;
        Result r;
        const char* message;
    };
    // The fillets run while this table is being filled; the loop below only compares the stored
    // results, and names the case that fails.
    const Case cases[] = {
        {"same segment", onCorner(2, false, {2, 0}, {7, 0}), "Elige dos tramos distintos."},
        {"parallel chamfer", fillet(para1, {5, 0}, para2, {5, 5}, false, 1, true),
         "Los dos tramos no se cortan ni prolongándolos."},
        {"parallel corner", fillet(para1, {5, 0}, para2, {5, 5}, false, 0, false),
         "Los dos tramos no se cortan ni prolongándolos."},
        {"chamfer at the corner", fillet(para1, {10, 0}, radialUp, {10, 5}, false, 2, true),
         "Haz clic un poco más lejos de la esquina (o el chaflán es mayor que el arco)."},
        {"chamfer wider than the arc", fillet(smallArc, {0.7, 0.7}, radial, {2, 0}, false, 5, true),
         "Haz clic un poco más lejos de la esquina (o el chaflán es mayor que el arco)."},
        {"no fillet between parallels", fillet(para1, {5, 0}, para2, {5, 5}, false, 1, false),
         "No cabe un empalme de ese radio entre esos tramos."},
        {"not neighbours", fillet(three, {5, 0}, three, {16, 7}, true, 0, false),
         "Elige dos tramos contiguos de la misma curva, o dos curvas abiertas distintas."},
        {"too large", onCorner(20, false), "El valor es demasiado grande para esos tramos."},
        {"chamfer too large", onCorner(20, true), "El valor es demasiado grande para esos tramos."},
        {"closed with another", fillet(closedSq, {5, 0}, other, {20, 5}, false, 1, false),
         "Entre dos curvas distintas, las dos tienen que ser abiertas."},
        {"lone point", fillet(lonePoint, {3, 3}, kCorner, {5, 0}, false, 1, false), "La curva no tiene tramos que unir."},
        {"empty, same curve", fillet(empty, {0, 0}, empty, {0, 0}, true, 1, false), "La curva no tiene tramos que unir."},
        {"nan radius", onCorner(std::numeric_limits<double>::quiet_NaN(), false),
         "No cabe un empalme de ese radio entre esos tramos."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.r.ok) << c.what;
        EXPECT_EQ(c.r.msg, c.message) << c.what;
    }
}

TEST(Fillet, ChamferPoints) {
    CurveCarrier line;
    line.point = {0, 0};
    line.direction = {1, 0};
    Vec2 out;
    // Two points lie 3 from the corner, x = 7 and x = 13. The pick's foot on the line is at x = 2,
    // so the one at 7 is taken.
    ASSERT_TRUE(chamferPoint({10, 0}, 3, line, {2, 7}, out));
    EXPECT_NEAR(out.x, 7, 1e-12);
    EXPECT_FALSE(chamferPoint({10, 0}, 3, line, {10, 4}, out));  // the pick's foot is the corner

    CurveCarrier circle;
    circle.isCircle = true;
    circle.radius = 5;
    // The distance is measured straight, not along the arc: (0,5) and (0,-5) are both √50 from
    // (5,0), and the pick above the centre chooses (0,5).
    ASSERT_TRUE(chamferPoint({5, 0}, std::sqrt(50.0), circle, {0, 9}, out));
    EXPECT_NEAR(out.x, 0, 1e-9);
    EXPECT_NEAR(out.y, 5, 1e-9);
    // At the full diameter both sides lead to the one opposite point, so the pick has nothing to
    // choose between.
    EXPECT_FALSE(chamferPoint({5, 0}, 10, circle, {0, 9}, out));  // the diameter
}

TEST(Fillet, SidePieces) {
    Polyline2 p{{{0, 0}, {10, 0}, {20, 0}}, {0, 0}, false};
    Polyline2 out;
    // Pick before the point: the part from the start, reversed for the second curve.
    ASSERT_TRUE(filletSidePiece(p, 1, 0.5, 0.2, 2, true, out));
    expectPoints(out, {{0, 0}, {10, 0}, {15, 0}});
    ASSERT_TRUE(filletSidePiece(p, 1, 0.5, 0.2, 2, false, out));
    expectPoints(out, {{15, 0}, {10, 0}, {0, 0}});
    // Pick after it: the part to the end.
    ASSERT_TRUE(filletSidePiece(p, 1, 0.5, 0.8, 2, false, out));
    expectPoints(out, {{15, 0}, {20, 0}});
    // Past the end (only on the last segment) and before the start (only on the first).
    ASSERT_TRUE(filletSidePiece(p, 1, 1.5, 0.5, 2, true, out));
    expectPoints(out, {{0, 0}, {10, 0}, {25, 0}});
    ASSERT_TRUE(filletSidePiece(p, 0, -0.5, 0.5, 2, false, out));
    expectPoints(out, {{-5, 0}, {10, 0}, {20, 0}});
    // Segment 0 can't be extended at its end, because segment 1 follows there; the same goes for
    // the start of segment 1 in the next line.
    EXPECT_FALSE(filletSidePiece(p, 0, 1.5, 0.5, 2, true, out));
    EXPECT_FALSE(filletSidePiece(p, 1, -0.5, 0.5, 2, true, out));
    EXPECT_FALSE(filletSidePiece(p, 1, 1.5, 1.7, 2, true, out));  // the pick lies beyond the point
    EXPECT_FALSE(filletSidePiece(p, 2, 0.5, 0.5, 2, true, out));
    EXPECT_FALSE(filletSidePiece(p, -1, 0.5, 0.5, 2, true, out));
}

TEST(Fillet, JoinSegments) {
    Polyline2 p{{{0, -2}}, {}, false};
    // Adds only the end point and one bulge, so the start must already be the polyline's last
    // point. From -90° to 0° round the centre is a quarter turn.
    appendJoinSegment({0, -2}, {2, 0}, true, {0, 0}, p);  // a quarter turn, counter-clockwise
    ASSERT_EQ(p.points.size(), 2u);
    EXPECT_NEAR(p.bulges[0], std::tan(kPi / 8), 1e-12);
    appendJoinSegment({2, 0}, {0, -2}, true, {0, 0}, p);  // the shorter way back: clockwise
    EXPECT_NEAR(p.bulges[1], -std::tan(kPi / 8), 1e-12);
    // Nothing may be added here, neither point nor bulge, or the two lists would stop matching and
    // a segment of no length would appear.
    appendJoinSegment({0, -2}, {0, -2 + 1e-13}, false, {0, 0}, p);  // too short: nothing
    EXPECT_EQ(p.points.size(), 3u);
    appendJoinSegment({0, -2}, {5, 5}, false, {0, 0}, p);
    EXPECT_EQ(p.bulges.back(), 0);
}
