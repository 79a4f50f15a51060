#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/document.h"
#include "model/signature.h"

namespace {

// A segment whose recomputed bounds are the box a–b.
Object boxed(int32_t id, Vec3 a, Vec3 b) {
    Object o;
    o.id = id;
    o.points = {a, b};
    return o;
}

Object line(double x0, double y0, double x1, double y1) {
    Object o;
    o.points = {{x0, y0, 0}, {x1, y1, 0}};
    return o;
}

double kNaNx() { return std::numeric_limits<double>::quiet_NaN(); }

uint64_t keyOf(Object o, double ox = 0, double oy = 0) {
    Document sink;
    geometryHash(o, ox, oy, nullptr, sink);
    return o.extras->genKey;
}

}  // namespace

TEST(ModelSignature, SumsCountIdsAndWeightedBoundsOfVisibleObjects) {
    Document doc;
    EXPECT_EQ(doc.modelSignature(), 0.0);
    doc.add(boxed(3, {0, 0, 0}, {1, 1, 1}));
    EXPECT_DOUBLE_EQ(doc.modelSignature(), 11.1);

    // A hidden object and one without a box count only in the object total.
    Object hidden = boxed(7, {5, 5, 5}, {6, 6, 6});
    hidden.hidden = true;
    doc.add(hidden);
    Object empty;
    empty.id = 9;
    doc.add(empty);
    EXPECT_DOUBLE_EQ(doc.modelSignature(), 13.1);

    // An object on an invisible layer counts the same way.
    doc.layers.push_back(Layer{});
    doc.layers[1].visible = false;
    Object off = boxed(11, {1, 1, 1}, {2, 2, 2});
    off.layer = 1;
    doc.add(off);
    EXPECT_DOUBLE_EQ(doc.modelSignature(), 14.1);
}

TEST(ModelSignature, IgnoresObjectsOfOtherSheets) {
    Document doc;
    doc.add(boxed(3, {0, 0, 0}, {1, 1, 1}));
    doc.pages.resize(2);
    doc.pages[1].objects.push_back(std::make_shared<const Object>(boxed(4, {0, 0, 0}, {9, 9, 9})));
    EXPECT_DOUBLE_EQ(doc.modelSignature(), 11.1);
}

TEST(GenerationKey, FollowsTheViewAndQuantisesToATenthOfAMicron) {
    // Moving a view together with its linework keeps the key.
    EXPECT_EQ(keyOf(line(0, 0, 1, 2)), keyOf(line(100, 50, 101, 52), 100, 50));
    // 10000.0 and 10000.4 round alike; 10000.5 rounds away from zero.
    EXPECT_EQ(keyOf(line(0, 0, 1.0, 0)), keyOf(line(0, 0, 1.00004, 0)));
    EXPECT_NE(keyOf(line(0, 0, 1.00004, 0)), keyOf(line(0, 0, 1.00005, 0)));
    EXPECT_NE(keyOf(line(0, 0, -1.00004, 0)), keyOf(line(0, 0, -1.00005, 0)));
    // z lies across the sheet and is not part of the key.
    Object lifted = line(0, 0, 1, 2);
    lifted.points[1].z = 7;
    EXPECT_EQ(keyOf(lifted), keyOf(line(0, 0, 1, 2)));
}

TEST(GenerationKey, KindLayerClosedAndParametersChangeTheKey) {
    const uint64_t base = keyOf(line(0, 0, 1, 1));
    Object o = line(0, 0, 1, 1);
    o.layer = 2;
    EXPECT_NE(keyOf(o), base);
    o = line(0, 0, 1, 1);
    o.closed = true;
    EXPECT_NE(keyOf(o), base);
    o = line(0, 0, 1, 1);
    o.p1 = 0.5;
    EXPECT_NE(keyOf(o), base);
    // A circle's centre counts through its frame origin.
    Object c;
    c.prim = PrimCircle;
    c.p0 = 5;
    Object moved = c;
    moved.frame.edit().origin = {1, 0, 0};
    EXPECT_NE(keyOf(c), keyOf(moved));
}

TEST(GenerationKey, NonFiniteCoordinatesStillGiveADefiniteKey) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Object a = line(0, 0, nan, 0), b = line(0, 0, -nan, 0);
    EXPECT_EQ(keyOf(a), keyOf(b));
    // The NaN still moves the state, as one more point does.
    Object shorter;
    shorter.points = {{0, 0, 0}};
    Object longer = shorter;
    longer.points.push_back({kNaNx(), 0, 0});
    EXPECT_NE(keyOf(longer), keyOf(shorter));
    // Beyond the clamp every magnitude hashes alike.
    EXPECT_EQ(keyOf(line(0, 0, 1e20, 0)), keyOf(line(0, 0, 1e30, 0)));
    EXPECT_EQ(keyOf(line(0, 0, INFINITY, 0)), keyOf(line(0, 0, 1e30, 0)));
    EXPECT_NE(keyOf(line(0, 0, 1e20, 0)), 0u);
}

TEST(GenerationKey, SuppressedPiecesAreKeyedButNotAdded) {
    Document doc;
    Object piece = line(0, 0, 3, 4);
    geometryHash(piece, 0, 0, nullptr, doc);
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects[0]->extras->genKey, piece.extras->genKey);

    const std::vector<uint64_t> suppressed{piece.extras->genKey};
    Object again = line(0, 0, 3, 4);
    geometryHash(again, 0, 0, &suppressed, doc);
    EXPECT_EQ(again.extras->genKey, piece.extras->genKey);
    EXPECT_EQ(doc.objects.size(), 1u);

    Object other = line(0, 0, 3, 5);
    geometryHash(other, 0, 0, &suppressed, doc);
    EXPECT_EQ(doc.objects.size(), 2u);
}
