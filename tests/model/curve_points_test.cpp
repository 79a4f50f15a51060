#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

#include "model/object.h"

namespace {

constexpr double kPi = std::numbers::pi;

Object circle(Vec3 centre, double radius) {
    Object o;
    o.prim = PrimCircle;
    o.frame.edit().origin = centre;
    o.p0 = radius;
    o.tessellate();
    return o;
}

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

// Circles, arcs and ellipses keep their numbers, not their points: the points
// are made when read and are the 64-gon (or 64-per-turn arc) of the curve.
TEST(CurvePoints, CurvesMakeTheirPointsWhenRead) {
    const Object c = circle({1, 2, 0}, 2);
    EXPECT_TRUE(c.points.madeOnDemand());
    EXPECT_FALSE(c.points.kept());
    EXPECT_EQ(c.points.size(), 64u);  // known without making them
    EXPECT_FALSE(c.points.kept());
    // Point k lies at angle k·2π/64 from u.
    std::vector<Vec3> scratch;
    const std::vector<Vec3>& passing = c.points.read(scratch);
    ASSERT_EQ(passing.size(), 64u);
    expectNear(passing[0], {3, 2, 0});
    expectNear(passing[16], {1, 4, 0});
    expectNear(passing[32], {-1, 2, 0});
    EXPECT_FALSE(c.points.kept());  // read() hands them out without keeping
    expectNear(c.points[48], {1, 0, 0});
    EXPECT_TRUE(c.points.kept());  // a plain read keeps them
    EXPECT_TRUE(c.closed);
    // The box and the snap points are those of the points.
    Object boxed = c;
    boxed.recompute();
    EXPECT_NEAR(boxed.bounds.min.x, -1, 1e-12);
    EXPECT_NEAR(boxed.bounds.max.y, 4, 1e-12);
    std::vector<SnapPoint> madeSnaps;
    ASSERT_EQ(c.readSnapPoints(madeSnaps).size(), 5u);

    // A quarter arc of radius 1 from 0: ceil(64/4) = 16 chords, 17 points,
    // the last at (0, 1); its quadrant points at both ends are left out.
    Object a;
    a.prim = PrimArc;
    a.p0 = 1;
    a.p1 = 0;
    a.p2 = kPi / 2;
    a.tessellate();
    EXPECT_TRUE(a.points.madeOnDemand());
    EXPECT_EQ(a.points.size(), 17u);
    ASSERT_EQ(std::as_const(a).points.get().size(), 17u);
    expectNear(a.points.front(), {1, 0, 0});
    expectNear(std::as_const(a).points.back(), {0, 1, 0});
    EXPECT_EQ(a.readSnapPoints(madeSnaps).size(), 1u);
    EXPECT_FALSE(a.closed);

    // An ellipse of semi-axes 3 and 1.
    Object e;
    e.prim = PrimEllipse;
    e.p0 = 3;
    e.p1 = 1;
    e.tessellate();
    const Object& ce = e;
    ASSERT_EQ(ce.points.size(), 64u);
    expectNear(ce.points[0], {3, 0, 0});
    expectNear(ce.points[16], {0, 1, 0});
}

// A copy (made to be changed) stores the points of the original, which
// keeps none; a move keeps them made on demand; a write stores the points
// first, and from then on they are plain stored points.
TEST(CurvePoints, CopiesAndWrites) {
    const Object c = circle({0, 0, 0}, 1);
    Object copy = c;
    EXPECT_FALSE(c.points.kept());
    EXPECT_FALSE(copy.points.madeOnDemand());
    // A curve turned into a plain polyline keeps the points it had, whatever
    // its numbers become.
    copy.prim = PrimNone;
    copy.p0 = 0;
    copy.frame = Plane{};
    copy.frame.edit().origin = {9, 9, 9};
    ASSERT_EQ(copy.points.size(), 64u);
    expectNear(std::as_const(copy).points[0], {1, 0, 0});
    expectNear(std::as_const(copy).points[16], {0, 1, 0});

    Object fresh = circle({0, 0, 0}, 2);
    Object moved = std::move(fresh);
    EXPECT_TRUE(moved.points.madeOnDemand());
    expectNear(std::as_const(moved).points[16], {0, 2, 0});

    // Writing through the list stores the made points and changes them.
    Object w = circle({0, 0, 0}, 1);
    w.points[0] = Vec3{5, 5, 5};
    EXPECT_FALSE(w.points.madeOnDemand());
    EXPECT_EQ(w.points.size(), 64u);
    expectNear(std::as_const(w).points[0], {5, 5, 5});
    expectNear(std::as_const(w).points[16], {0, 1, 0});
    Object wc = w;  // stored points are copied as they are
    expectNear(std::as_const(wc).points[0], {5, 5, 5});

    // Assigning a list, or the points of another object, stores them.
    Object line;
    line.points = std::as_const(c).points.get();
    EXPECT_FALSE(line.points.madeOnDemand());
    EXPECT_EQ(line.points.size(), 64u);
    line.points = {Vec3{0, 0, 0}, Vec3{1, 0, 0}};
    EXPECT_EQ(line.points.size(), 2u);

    // Tessellating again goes back to making them.
    w.tessellate();
    EXPECT_TRUE(w.points.madeOnDemand());
    expectNear(std::as_const(w).points[0], {1, 0, 0});
}

// A circle, arc or ellipse that makes its points on demand stores no snap
// points either: they are made from its numbers when read. A copy stores
// them, and so does the object itself once its points are written, so a
// change made to the stored lists afterwards finds them there.
TEST(CurvePoints, SnapPointsAreMadeWithThePoints) {
    // A circle of radius 2 about (1, 2, 0): the centre, then ±u and ±v.
    const std::vector<SnapPoint> expected{
        {{1, 2, 0}, 'c'}, {{3, 2, 0}, 'q'}, {{-1, 2, 0}, 'q'}, {{1, 4, 0}, 'q'}, {{1, 0, 0}, 'q'}};
    auto expectSnaps = [&](const std::vector<SnapPoint>& got) {
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, expected[i].kind) << i;
            expectNear(got[i].pos, expected[i].pos);
        }
    };
    const Object c = circle({1, 2, 0}, 2);
    EXPECT_FALSE(c.snapPoints.stored());
    std::vector<SnapPoint> scratch;
    expectSnaps(c.readSnapPoints(scratch));
    EXPECT_FALSE(c.snapPoints.stored());  // reading keeps nothing

    const Object copy = c;
    EXPECT_TRUE(copy.snapPoints.stored());
    expectSnaps(copy.snapPoints.get());
    Object assigned;
    assigned = c;
    expectSnaps(assigned.snapPoints.get());

    for (int write = 0; write < 3; ++write) {
        SCOPED_TRACE(write);
        Object w = circle({1, 2, 0}, 2);
        if (write == 0) w.points[5] = Vec3{0, 0, 0};
        if (write == 1) w.points = {Vec3{0, 0, 0}, Vec3{1, 0, 0}};
        if (write == 2) w.points.clear();
        EXPECT_FALSE(w.points.madeOnDemand());
        EXPECT_TRUE(w.snapPoints.stored());
        expectSnaps(w.readSnapPoints(scratch));
    }

    // Tessellated again with other numbers: the stored snap points go, the
    // new ones are made from the numbers.
    Object again = copy;
    again.p0 = 1;
    again.tessellate();
    EXPECT_FALSE(again.snapPoints.stored());
    const std::vector<SnapPoint>& moved = again.readSnapPoints(scratch);
    ASSERT_EQ(moved.size(), 5u);
    expectNear(moved[1].pos, {2, 2, 0});

    // A plain polyline has only what it stores.
    Object line;
    line.points = {Vec3{0, 0, 0}, Vec3{1, 0, 0}};
    EXPECT_TRUE(line.readSnapPoints(scratch).empty());
}

// An object changed in place and tessellated again reads the points of its
// new numbers, whether or not the old ones had been made and kept; a copy
// taken before keeps the points it had.
TEST(CurvePoints, ChangedAndTessellatedAgainReadsTheNewPoints) {
    for (bool keptBefore : {false, true}) {
        SCOPED_TRACE(keptBefore ? "kept before" : "never read before");
        Object c = circle({0, 0, 0}, 1);
        if (keptBefore) expectNear(std::as_const(c).points[16], {0, 1, 0});
        EXPECT_EQ(c.points.kept(), keptBefore);
        const Object before = c;
        c.p0 = 3;
        c.frame.edit().origin = {10, 0, 0};
        c.tessellate();
        EXPECT_TRUE(c.points.madeOnDemand());
        std::vector<Vec3> scratch;
        const std::vector<Vec3>& passing = c.points.read(scratch);
        ASSERT_EQ(passing.size(), 64u);
        expectNear(passing[0], {13, 0, 0});
        expectNear(passing[16], {10, 3, 0});
        expectNear(std::as_const(c).points[32], {7, 0, 0});
        c.recompute();
        EXPECT_NEAR(c.bounds.max.y, 3, 1e-12);
        // The copy still has the unit circle about the origin.
        ASSERT_EQ(before.points.size(), 64u);
        expectNear(before.points[0], {1, 0, 0});
        expectNear(before.points[16], {0, 1, 0});

        // An arc whose sweep grows from a quarter to a half turn: 16 chords
        // become 32, the last point moves from (0, 2) to (-2, 0).
        Object a;
        a.prim = PrimArc;
        a.p0 = 2;
        a.p2 = kPi / 2;
        a.tessellate();
        if (keptBefore) expectNear(std::as_const(a).points.back(), {0, 2, 0});
        a.p2 = kPi;
        a.tessellate();
        EXPECT_EQ(a.points.size(), 33u);
        expectNear(std::as_const(a).points.back(), {-2, 0, 0});
        expectNear(std::as_const(a).points[16], {0, 2, 0});
    }
}

// A move points the made-on-demand list at the object moved into: the points
// come from its numbers after the object moved from is gone, and from none of
// the numbers later given to the object moved from.
TEST(CurvePoints, MovedObjectsMakeTheirPointsFromTheirOwnNumbers) {
    std::shared_ptr<const Object> shared;
    {
        Object local = circle({0, 0, 0}, 2);
        shared = std::make_shared<const Object>(std::move(local));
        local = circle({0, 0, 0}, 7);  // the object moved from, used again
        expectNear(std::as_const(local).points[0], {7, 0, 0});
    }
    ASSERT_TRUE(shared->points.madeOnDemand());
    expectNear(shared->points[16], {0, 2, 0});

    // Move assignment, and a list that grows and moves its elements.
    Object target;
    target = circle({5, 0, 0}, 1);
    expectNear(std::as_const(target).points[32], {4, 0, 0});
    std::vector<Object> many;
    for (int i = 0; i < 40; ++i) many.push_back(circle({double(i), 0, 0}, 1));
    for (int i = 0; i < 40; ++i) {
        std::vector<Vec3> scratch;
        const std::vector<Vec3>& p = many[size_t(i)].points.read(scratch);
        ASSERT_EQ(p.size(), 64u);
        expectNear(p[0], {double(i) + 1, 0, 0});
        expectNear(p[16], {double(i), 1, 0});
    }
}

// Many threads reading a shared circle at once all see the same made list.
TEST(CurvePoints, ThreadsReadOneList) {
    for (int round = 0; round < 20; ++round) {
        const Object c = circle({0, 0, 0}, 3);
        std::vector<const std::vector<Vec3>*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] { seen[size_t(t)] = &c.points.get(); });
        for (auto& t : threads) t.join();
        for (const auto* s : seen) {
            EXPECT_EQ(s, seen[0]);
            ASSERT_EQ(s->size(), 64u);
        }
        expectNear((*seen[0])[0], {3, 0, 0});
    }
}

}  // namespace
