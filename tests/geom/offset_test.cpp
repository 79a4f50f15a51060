#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geom/offset.h"
#include "geom/polyline_ops.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectPoints(const Polyline2& pl, const std::vector<Vec2>& pts, double tol = 1e-9) {
    ASSERT_EQ(pl.points.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pl.points[i].x, pts[i].x, tol) << i;
        EXPECT_NEAR(pl.points[i].y, pts[i].y, tol) << i;
    }
}

bool allStraight(const Polyline2& pl) {
    for (double b : pl.bulges)
        if (std::fabs(b) >= 1e-12) return false;
    return true;
}

// Every point of the curve (sampled) lies at least |d| − tol from every
// point of the source, and the result's vertices lie exactly |d| from it.
double distanceToCurve(const Polyline2& pl, Vec2 q) {
    double d = 0;
    polyline2ClosestParam(pl, q, &d);
    return d;
}

const Polyline2 kSquare{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 0, 0}, true};
const Polyline2 kCircle{{{2, 0}, {-2, 0}}, {1, 1}, true};  // radius 2, counter-clockwise

}  // namespace

TEST(Offset, OpenLineBothSides) {
    Polyline2 line{{{0, 0}, {10, 0}}, {0}, false};
    Polyline2 q;
    ASSERT_TRUE(offsetPolyline(line, 1, q));
    expectPoints(q, {{0, 1}, {10, 1}});
    EXPECT_FALSE(q.closed);
    ASSERT_TRUE(offsetPolyline(line, -1, q));
    expectPoints(q, {{0, -1}, {10, -1}});
}

TEST(Offset, SquareShrinksGrowsAndTurnsInsideOut) {
    Polyline2 q;
    ASSERT_TRUE(offsetPolyline(kSquare, 1, q));
    expectPoints(q, {{1, 1}, {9, 1}, {9, 9}, {1, 9}});
    EXPECT_TRUE(q.closed);
    EXPECT_TRUE(allStraight(q));

    ASSERT_TRUE(offsetPolyline(kSquare, -1, q));
    expectPoints(q, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}});
    EXPECT_TRUE(allStraight(q));  // mitres, no round joins at right angles

    ASSERT_TRUE(offsetPolyline(kSquare, 6, q));
    expectPoints(q, {{6, 6}, {4, 6}, {4, 4}, {6, 4}});
}

TEST(Offset, CircleChangesRadiusOrVanishes) {
    Polyline2 q;
    ASSERT_TRUE(offsetPolyline(kCircle, 1, q));
    expectPoints(q, {{1, 0}, {-1, 0}});
    EXPECT_NEAR(q.bulges.at(0), 1, 1e-12);
    EXPECT_NEAR(q.bulges.at(1), 1, 1e-12);

    ASSERT_TRUE(offsetPolyline(kCircle, -1, q));
    expectPoints(q, {{3, 0}, {-3, 0}});  // still two half arcs
    EXPECT_TRUE(q.closed);

    Polyline2 untouched{{{7, 7}}, {}, false};
    for (double d : {2.0, 5.0, std::numeric_limits<double>::quiet_NaN()}) {
        q = untouched;
        EXPECT_FALSE(offsetPolyline(kCircle, d, q)) << d;
        expectPoints(q, {{7, 7}});
    }
    EXPECT_FALSE(offsetPolyline(Polyline2{{{1, 1}}, {}, false}, 1, q));
    EXPECT_FALSE(offsetPolyline(Polyline2{}, 1, q));

    // A clockwise circle grows with a positive distance.
    ASSERT_TRUE(offsetPolyline(reversedPolyline2(kCircle), 1, q));
    EXPECT_NEAR(segmentLength(polylineSegment(q, 0)), 3 * kPi, 1e-9);
}

TEST(Offset, ArcsAndLinesStayAtTheDistance) {
    // A slot: two lines and two half circles, offset outwards and inwards.
    Polyline2 slot{{{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {0, 1, 0, 1}, true};
    for (double d : {-1.5, 1.5}) {
        Polyline2 q;
        ASSERT_TRUE(offsetPolyline(slot, d, q)) << d;
        EXPECT_EQ(q.points.size(), 4u);
        for (int i = 0; i < q.segmentCount(); ++i) {
            CurveSegment s = polylineSegment(q, i);
            for (double t : {0.0, 0.25, 0.5, 0.75})
                EXPECT_NEAR(distanceToCurve(slot, segmentPointAt(s, t)), std::fabs(d), 1e-9) << d;
        }
    }
}

TEST(Offset, HairpinGetsARoundJoin) {
    // A turn of 90°: a mitre. A turn of 175°: the mitre would be far away, so
    // an arc of radius |d| about the corner joins the pieces.
    for (double turnDeg : {90.0, 175.0}) {
        double a = turnDeg * kPi / 180;
        Polyline2 p{{{0, 0}, {10, 0}, {10 + 10 * std::cos(a), 10 * std::sin(a)}}, {0, 0}, false};
        Polyline2 q;
        ASSERT_TRUE(offsetPolyline(p, -1, q));  // the outside of the left turn
        if (turnDeg < 100) {
            EXPECT_TRUE(allStraight(q));
            EXPECT_EQ(q.points.size(), 3u);
        } else {
            ASSERT_EQ(q.points.size(), 4u);
            CurveSegment join = polylineSegment(q, 1);
            ASSERT_TRUE(join.isArc);
            EXPECT_NEAR(join.radius, 1, 1e-9);
            EXPECT_NEAR(join.centre.x, 10, 1e-9);
            EXPECT_NEAR(join.centre.y, 0, 1e-9);
            EXPECT_NEAR(std::fabs(join.sweep), a, 1e-9);
        }
    }
}

TEST(Offset, ExactReversalIsCappedOnTheOutside) {
    Polyline2 p{{{0, 0}, {10, 0}, {0, 0}}, {0, 0}, false};
    for (double d : {1.0, -1.0}) {
        Polyline2 q;
        ASSERT_TRUE(offsetPolyline(p, d, q));
        ASSERT_EQ(q.points.size(), 4u);
        CurveSegment cap = polylineSegment(q, 1);
        ASSERT_TRUE(cap.isArc);
        // The cap passes beyond the tip, not back over the curve.
        Vec2 mid = segmentPointAt(cap, 0.5);
        EXPECT_NEAR(mid.x, 11, 1e-9) << d;
        EXPECT_NEAR(mid.y, 0, 1e-9) << d;
    }
}

TEST(Offset, RepeatedVerticesAreSkipped) {
    Polyline2 p{{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 0, 0, 0}, true};
    Polyline2 q;
    ASSERT_TRUE(offsetPolyline(p, 1, q));
    expectPoints(q, {{1, 1}, {9, 1}, {9, 9}, {1, 9}});
}

TEST(Offset, LoopsAreCutOut) {
    // An open curve crossing itself loses the loop between the crossing pieces.
    Polyline2 open{{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, -5}}, {0, 0, 0, 0}, false};
    Polyline2 q;
    ASSERT_TRUE(offsetPolyline(open, 0.5, q));
    expectPoints(q, {{0, 0.5}, {5.5, 0.5}, {5.5, -5}});

    // A closed figure of a small loop and a large one keeps the large one,
    // whichever side of the crossing the scan finds between the pieces.
    // The diagonal's offset is the line y = x + k.
    const double k = 0.5 * std::sqrt(2.0);
    const std::vector<Vec2> big{{5.5, 0.5}, {5.5, -20.5}, {-20.5 - k, -20.5}, {0.5 - k, 0.5}};
    Polyline2 smallInside{{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, -20}, {-20, -20}}, {}, true};
    Polyline2 bigInside{{{5, 5}, {5, -20}, {-20, -20}, {0, 0}, {10, 0}, {10, 5}}, {}, true};
    for (const Polyline2* p : {&smallInside, &bigInside}) {
        ASSERT_TRUE(offsetPolyline(*p, 0.5, q));
        ASSERT_EQ(q.points.size(), 4u);
        EXPECT_TRUE(q.closed);
        // The same four corners, starting wherever the cut left the seam.
        size_t first = 0;
        while (first < 4 && std::hypot(q.points[first].x - big[0].x, q.points[first].y - big[0].y) > 1e-9) ++first;
        ASSERT_LT(first, 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(q.points[(first + i) % 4].x, big[i].x, 1e-9);
            EXPECT_NEAR(q.points[(first + i) % 4].y, big[i].y, 1e-9);
        }
    }
}

TEST(Offset, PiecesThatOnlyTouchAreNotCut) {
    // A U narrower than twice the distance: the walls' offsets meet only at
    // their ends, so nothing is cut and the curve folds back.
    Polyline2 u{{{0, 0}, {10, 0}, {10, 1}, {0, 1}}, {0, 0, 0}, false};
    Polyline2 q;
    ASSERT_TRUE(offsetPolyline(u, 0.8, q));
    expectPoints(q, {{0, 0.8}, {9.2, 0.8}, {9.2, 0.2}, {0, 0.2}});
}
