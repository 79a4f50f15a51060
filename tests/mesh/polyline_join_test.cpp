/*
 * Checks joining open polylines into chains, closing loops from curves, finding corners and
 * splitting at them, mostly on small shapes whose results can be worked out by hand. The join is
 * also run on random pieces against a slow reference written out here, which fixes the order,
 * direction and points of the chains, not just their number. The random engines have fixed seeds,
 * so a failing trial comes back on the next run. The corner tests come before the splitting tests,
 * which call the corner search first to confirm where the breaks should fall.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "mesh/polyline_join.h"
#include "model/sampling.h"

namespace {

Polyline3 open(std::vector<Vec3> pts) { return {std::move(pts), false}; }

void expectSame(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

// Gives n + 1 points on a circle of radius 10, both ends included. With a1 below a0 it runs
// clockwise, and over a full turn the last point falls on the first again.
std::vector<Vec3> arc(double a0, double a1, int n, Vec3 centre = {0, 0, 0}) {
    std::vector<Vec3> pts;
    for (int i = 0; i <= n; ++i) {
        double a = a0 + (a1 - a0) * i / n;
        pts.push_back(centre + Vec3{10 * std::cos(a), 10 * std::sin(a), 0});
    }
    return pts;
}

// Both pieces end at (1, 0, 0), so the second has to be turned round. The shared point is kept
// once: 2 + 2 - 1 = 3 points.
TEST(JoinPolylines3d, ReversesASecondSegmentToContinueTheFirst) {
    auto out = joinPolylines3d({open({{0, 0, 0}, {1, 0, 0}}), open({{2, 0, 0}, {1, 0, 0}})}, 1e-4);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].closed);
    ASSERT_EQ(out[0].points.size(), 3u);
    expectSame(out[0].points[0], {0, 0, 0});
    expectSame(out[0].points[1], {1, 0, 0});
    expectSame(out[0].points[2], {2, 0, 0});
}

TEST(JoinPolylines3d, GrowsAtTheStartToo) {
    // The second piece ends where the chain starts: it goes in front.
    auto out = joinPolylines3d({open({{1, 0, 0}, {2, 0, 0}}), open({{0, 5, 0}, {0, 0, 0}, {1, 0, 0}})}, 1e-4);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].points.size(), 4u);
    expectSame(out[0].points.front(), {0, 5, 0});
    expectSame(out[0].points.back(), {2, 0, 0});
}

// A chain of the four sides has 2 + 1 + 1 + 1 = 5 points. The fifth meets the first and is dropped
// when the chain closes, leaving 4. The direction of the loop depends on the shuffle, hence the
// absolute area.
TEST(JoinPolylines3d, ShuffledSquareSidesCloseIntoOneChainOfFour) {
    const Vec3 c[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    std::vector<Polyline3> sides;
    for (int i = 0; i < 4; ++i) sides.push_back(open({c[i], c[(i + 1) % 4]}));
    std::mt19937 rng(7);
    for (int trial = 0; trial < 20; ++trial) {
        std::shuffle(sides.begin(), sides.end(), rng);
        for (Polyline3& s : sides)
            if (rng() & 1) std::reverse(s.points.begin(), s.points.end());
        auto out = joinPolylines3d(sides, 1e-4);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(out[0].closed);
        ASSERT_EQ(out[0].points.size(), 4u);
        EXPECT_NEAR(std::fabs(polygonArea3d(out[0].points)), 100.0, 1e-9);
    }
}

// The first gap, 0.0002, is twice the tolerance. In the second, gap and tolerance are both 0.5,
// which doubles hold exactly, so this is true equality. With a NaN tolerance every comparison is
// false, and even coinciding ends stay apart.
TEST(JoinPolylines3d, TouchingIsStrictlyBelowTheTolerance) {
    auto apart = joinPolylines3d({open({{0, 0, 0}, {1, 0, 0}}), open({{1.0002, 0, 0}, {2, 0, 0}})}, 1e-4);
    EXPECT_EQ(apart.size(), 2u);
    auto exact = joinPolylines3d({open({{0, 0, 0}, {1, 0, 0}}), open({{1.5, 0, 0}, {2, 0, 0}})}, 0.5);
    EXPECT_EQ(exact.size(), 2u);
    auto nan = joinPolylines3d({open({{0, 0, 0}, {1, 0, 0}}), open({{1, 0, 0}, {2, 0, 0}})}, std::nan(""));
    EXPECT_EQ(nan.size(), 2u);
}

// The loop and the single point have no ends to join, so they move ahead of the chains although
// given second and fourth. The last piece joins the first one's chain, which therefore precedes
// the piece at x = 5.
TEST(JoinPolylines3d, UntouchedPolylinesComeFirstInInputOrder) {
    Polyline3 loop{{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, true};
    Polyline3 dot = open({{9, 9, 9}});
    auto out = joinPolylines3d({open({{0, 0, 0}, {1, 0, 0}}), loop, open({{5, 0, 0}, {6, 0, 0}}), dot,
                                open({{1, 0, 0}, {2, 0, 0}})},
                               1e-4);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(out[0].closed);
    EXPECT_EQ(out[0].points.size(), 3u);
    EXPECT_EQ(out[1].points.size(), 1u);
    // Chains in the order of their first pieces.
    EXPECT_EQ(out[2].points.size(), 3u);
    expectSame(out[2].points.front(), {0, 0, 0});
    EXPECT_EQ(out[3].points.size(), 2u);
    expectSame(out[3].points.front(), {5, 0, 0});
}

TEST(JoinPolylines3d, APieceFittingOnlyALaterEndWaitsForTheNextSweep) {
    // The first sweep meets c before b has been joined; a second sweep takes it.
    auto out = joinPolylines3d({open({{0, 0, 0}, {1, 0, 0}}), open({{2, 0, 0}, {3, 0, 0}}),
                                open({{1, 0, 0}, {2, 0, 0}})},
                               1e-4);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].points.size(), 4u);
    expectSame(out[0].points.back(), {3, 0, 0});
}

// The join as plainly stated: sweep the whole work list again and again,
// testing every piece. The grid-accelerated join must give the same chains.
std::vector<Polyline3> referenceJoin(const std::vector<Polyline3>& lines, double tol) {
    auto meets = [&](Vec3 p, Vec3 q) { return vecDistance(p, q) < tol; };
    std::vector<Polyline3> result, work;
    for (const Polyline3& pl : lines)
        (pl.closed || pl.points.size() < 2 ? result : work).push_back(pl);
    // A piece belongs to one chain at most: once marked it is neither joined again nor used to
    // start a chain.
    std::vector<bool> taken(work.size(), false);
    for (size_t i = 0; i < work.size(); ++i) {
        if (taken[i]) continue;
        taken[i] = true;
        std::vector<Vec3> chain = work[i].points;
        // Sweeps go on until one adds nothing, because each joined piece gives the chain a new end
        // that pieces passed over earlier may fit.
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t j = 0; j < work.size(); ++j) {
                if (taken[j]) continue;
                // A copy, since turning a piece round for a test must not change it for later
                // sweeps or chains.
                std::vector<Vec3> pts = work[j].points;
                // Turns the piece when like ends meet. After that one of the two tests below
                // holds: a match at the chain's end becomes back to front, one at its start front
                // to back. The end of the chain is tested first and wins if both fit.
                if (meets(chain.back(), pts.back()) || meets(chain.front(), pts.front()))
                    std::reverse(pts.begin(), pts.end());
                if (meets(chain.back(), pts.front()))
                    chain.insert(chain.end(), pts.begin() + 1, pts.end());
                else if (meets(chain.front(), pts.back()))
                    chain.insert(chain.begin(), pts.begin(), pts.end() - 1);
                else
                    continue;
                taken[j] = joined = true;
            }
        }
        Polyline3 out{chain, false};
        // Three points are needed, so a lone segment shorter than the tolerance stays open. A
        // closed chain does not repeat its first point: a, b, a becomes the closed pair a, b.
        if (chain.size() >= 3 && meets(chain.front(), chain.back())) {
            out.closed = true;
            out.points.pop_back();
        }
        result.push_back(out);
    }
    return result;
}

TEST(JoinPolylines3d, SameChainsAsThePlainSweep) {
    // Pieces between a few lattice points, slightly off, so that ends meet in
    // twos, threes and more and chains branch.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> lattice(0, 3), len(2, 4), coin(0, 9);
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    auto point = [&] {
        // Points at one lattice site differ by at most 0.02 in x and in y, so by under 0.029,
        // below the tolerance of 0.05. Different sites are at least 0.98 apart. No pair is near
        // the limit, so rounding cannot decide a match.
        return Vec3{lattice(rng) * 1.0 + jitter(rng), lattice(rng) * 1.0 + jitter(rng), (lattice(rng) % 2) * 1e6};
    };
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Polyline3> lines;
        // Runs through 1 to 40 pieces, five times over in the 200 trials.
        const int n = 1 + trial % 40;
        for (int k = 0; k < n; ++k) {
            Polyline3 pl;
            // About one polyline in ten is a single point and about one in ten is closed, so
            // pieces that bypass the join are mixed in.
            const int m = coin(rng) == 0 ? 1 : len(rng);
            for (int q = 0; q < m; ++q) pl.points.push_back(point());
            pl.closed = coin(rng) == 0;
            lines.push_back(pl);
        }
        auto got = joinPolylines3d(lines, 0.05);
        auto want = referenceJoin(lines, 0.05);
        ASSERT_EQ(got.size(), want.size()) << trial;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].closed, want[k].closed) << trial;
            // Exact equality on purpose: where two jittered ends meet, both joins must keep the
            // same one of the two points.
            EXPECT_EQ(got[k].points, want[k].points) << trial;
        }
    }
}

// The second arc runs backwards and has to be reversed. Two arcs of 17 points share both ends, 17
// + 17 - 2 = 32. The count is not one of loops: the 2 here matches the two arcs, and three
// segments closing into one loop give 3 further down.
TEST(CloseLoopsFromCurves, KeepsClosedCurvesAndClosesChainedOpenOnes) {
    Plane xy;
    std::vector<Vec3> circle = circlePoints(xy, {100, 0, 0}, 5, 32);
    std::vector<std::vector<Vec3>> curves = {arc(0, std::numbers::pi, 16), circle,
                                             arc(2 * std::numbers::pi, std::numbers::pi, 16)};
    int count = -1;
    auto loops = closeLoopsFromCurves(curves, {false, true, false}, &count);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].size(), circle.size());
    EXPECT_EQ(loops[1].size(), 32u);
    EXPECT_NEAR(std::fabs(polygonArea3d(loops[1])), std::fabs(polygonArea3d(arc(0, 2 * std::numbers::pi, 32))),
                1e-9);
    EXPECT_EQ(count, 2);
}

TEST(CloseLoopsFromCurves, OpenCurvesThatDoNotCloseGiveNothingAndCountZero) {
    // Starts at -1 so that the expected 0 must really have been written. The empty flag list goes
    // with three curves, which are then taken as open.
    int count = -1;
    auto loops = closeLoopsFromCurves({arc(0, 1, 8), arc(2, 3, 8), {{1, 1, 1}}}, {}, &count);
    EXPECT_TRUE(loops.empty());
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_TRUE(closeLoopsFromCurves({}, {}, &count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(closeLoopsFromCurves({arc(0, 1, 8)}, {false}).empty());  // no count asked for
}

// The large set has a diagonal of about 1.41e6, of which 0.14 is one ten-millionth. The small set
// has the same shape and the same gaps but is a million times narrower.
TEST(CloseLoopsFromCurves, ToleranceGrowsWithTheSizeOfTheSet) {
    // Gaps of 0.05 close on a set 1e6 wide (tolerance 0.14) but not on a small one.
    const double gap = 0.05;
    std::vector<std::vector<Vec3>> big = {{{0, 0, 0}, {1e6, 0, 0}},
                                          {{1e6, gap, 0}, {1e6, 1e6, 0}},
                                          {{1e6, 1e6 + gap, 0}, {0, 0, gap}}};
    int count = 0;
    EXPECT_EQ(closeLoopsFromCurves(big, {}, &count).size(), 1u);
    EXPECT_EQ(count, 3);
    std::vector<std::vector<Vec3>> small = {{{0, 0, 0}, {1, 0, 0}}, {{1, gap, 0}, {1, 1, 0}},
                                            {{1, 1 + gap, 0}, {0, 0, gap}}};
    // The count still holds 3 from the large set, so the 0 below shows that a failed call resets
    // it.
    EXPECT_TRUE(closeLoopsFromCurves(small, {}, &count).empty());
    EXPECT_EQ(count, 0);
}

// A corner is a turn above the given angle, and the ends of an open polyline never count. The
// circle turns 360 / 64 = 5.625 degrees at each point, between the limits 5 and 10. A zero-length
// segment acts as a turn of 90 degrees at both its points, found at a limit of 10 but not at 91.
TEST(CornerIndices, TableOfShapes) {
    const std::vector<Vec3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Plane xy;
    std::vector<int> allOf64(64);
    for (int i = 0; i < 64; ++i) allOf64[i] = i;
    struct Case {
        const char* name;
        std::vector<Vec3> pts;
        bool closed;
        double angle;
        std::vector<int> want;
    } cases[] = {
        {"open L", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, 10, {1}},
        {"closed square", square, true, 10, {0, 1, 2, 3}},
        {"open square", square, false, 10, {1, 2}},
        {"circle of 64", circlePoints(xy, {0, 0, 0}, 10, 64), true, 10, {}},
        {"circle of 64 at 5 degrees", circlePoints(xy, {0, 0, 0}, 10, 64), true, 5, allOf64},
        {"zero-length segment", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, 10, {1, 2}},
        {"zero-length segment past 90", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, 91, {}},
        {"two points", {{0, 0, 0}, {1, 0, 0}}, false, 10, {}},
        {"NaN angle", square, true, std::nan(""), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(cornerIndices(c.pts, c.closed, c.angle), c.want) << c.name;
}

// Neighbouring pieces both keep the corner between them: indices 0-2, 2-5 and 5-7 make 3 + 4 + 3 =
// 10 points out of 8.
TEST(SplitAtCorners, OpenPolylineBreaksAtEachCorner) {
    // Corners at 2 and 5 of 8 points.
    std::vector<Vec3> pts = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {3, 3, 0}, {4, 3, 0}};
    ASSERT_EQ(cornerIndices(pts, false, 10), (std::vector<int>{2, 5}));
    auto pieces = splitAtCorners(pts, false);
    ASSERT_EQ(pieces.size(), 3u);
    const size_t sizes[3] = {3, 4, 3};
    const size_t starts[3] = {0, 2, 5};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(pieces[k].closed);
        ASSERT_EQ(pieces[k].points.size(), sizes[k]);
        expectSame(pieces[k].points.front(), pts[starts[k]]);
    }
    expectSame(pieces[2].points.back(), pts[7]);
}

TEST(SplitAtCorners, ClosedPolylineWrapsPastTheEnd) {
    std::vector<Vec3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    auto pieces = splitAtCorners(square, true);
    ASSERT_EQ(pieces.size(), 4u);
    for (const Polyline3& p : pieces) {
        EXPECT_FALSE(p.closed);
        EXPECT_EQ(p.points.size(), 2u);
    }
    expectSame(pieces[3].points[0], square[3]);
    expectSame(pieces[3].points[1], square[0]);

    // A teardrop: one corner at index 2, so one piece all round from it back to it.
    std::vector<Vec3> drop = arc(0, 1.5 * std::numbers::pi, 48);
    drop.push_back({10, -10, 0});
    // Brings the last two points to the front, so the corner (10, -10) lands at index 1 and the
    // piece has to wrap past the end of the list. The straight sides leave the arc almost along
    // its tangents, so only the right angle between them counts.
    std::rotate(drop.begin(), drop.end() - 2, drop.end());
    ASSERT_EQ(cornerIndices(drop, true, 10), (std::vector<int>{1}));
    auto one = splitAtCorners(drop, true);
    ASSERT_EQ(one.size(), 1u);
    // All 50 points, plus the corner a second time to end the open piece where it began.
    EXPECT_EQ(one[0].points.size(), drop.size() + 1);
    expectSame(one[0].points.front(), drop[1]);
    expectSame(one[0].points.back(), drop[1]);
}

// A curve without corners gives an empty list, not one piece holding the whole curve, so a caller
// has to keep the original itself. Empty input gives the same answer.
TEST(SplitAtCorners, StraightOrSmoothCurvesStayWhole) {
    EXPECT_TRUE(splitAtCorners({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false).empty());
    Plane xy;
    EXPECT_TRUE(splitAtCorners(circlePoints(xy, {0, 0, 0}, 3, 64), true).empty());
    EXPECT_TRUE(splitAtCorners({}, true).empty());
}

}  // namespace
