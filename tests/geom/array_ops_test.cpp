/*
 * Checks how source objects are repeated on a grid, around an axis or along a guide curve, and how
 * a component's base point is found and moved. One layer computes matrices from a group's rule or
 * from plain numbers; a source's own place is left out of them. rebuildArray then applies the
 * matrices to a Document: it replaces the old copies with one new copy per source and matrix and
 * selects the result. The rebuild tests also check that a refusal leaves the existing objects in
 * place. Rules are changed through edit() before the next rebuild.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geom/array_ops.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectVec(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The matrix is stored row by row, with the translation at the end of the first three rows.
Vec3 translationOf(const Mat4& m) { return {m[3], m[7], m[11]}; }
// Subtracting the image of the origin cancels the translation and leaves the turning part alone.
Vec3 directionImage(const Mat4& m, Vec3 d) { return affinePoint(m, d) - affinePoint(m, {0, 0, 0}); }

Object polyline(std::vector<Vec3> pts, bool closed = false) {
    Object o;
    o.name = "Polilínea";
    o.points = std::move(pts);
    o.closed = closed;
    return o;
}

Object circle(Vec3 centre, double r) {
    Object o;
    o.name = "Círculo";
    o.prim = PrimCircle;
    o.frame.edit().origin = centre;
    o.p0 = r;
    o.closed = true;
    o.tessellate();
    return o;
}

// A document with an array group of the given sources (short segments along
// Y at x = 0, 1, 2 …) and the group's id.
int32_t addArray(Document& doc, int sources) {
    const int32_t gid = doc.addGroup("Matriz", false);
    // Without this flag rebuildArray refuses the group with "No es una matriz.", as a plain group
    // shows further down.
    doc.findGroup(gid)->isArray = true;
    for (int i = 0; i < sources; ++i) {
        Object o = polyline({{double(i), 0, 0}, {double(i), 1, 0}});
        o.groupId = gid;
        doc.add(std::move(o));
    }
    return gid;
}

size_t copiesIn(const Document& doc, int32_t gid) {
    size_t n = 0;
    for (const auto& o : doc.objects)
        if (o->groupId == gid && o->extras->isCopy) ++n;
    return n;
}

}  // namespace

TEST(ArrayGrid, ThreeByTwoGivesFiveTranslationsInOrder) {
    Group g;
    g.isArray = true;
    g.rule.edit().counts = {3, 2, 1};
    g.rule.edit().spacing = {10, 20, 0};
    std::vector<Mat4> out;
    std::string msg;
    // The second argument is the guide curve, which a grid does not need. The 3 × 2 grid has six
    // places; the first belongs to the source, and X runs fastest through the other five.
    ASSERT_TRUE(arrayMatrices(g, nullptr, out, msg));
    const std::vector<Vec3> expected{{10, 0, 0}, {20, 0, 0}, {0, 20, 0}, {10, 20, 0}, {20, 20, 0}};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        expectVec(translationOf(out[i]), expected[i]);
        expectVec(directionImage(out[i], {1, 2, 3}), {1, 2, 3});
    }

    // Axes are used as stored, not normalised; a zero count gives nothing.
    g.rule.edit().axes[0] = {2, 0, 0};
    ASSERT_TRUE(arrayMatrices(g, nullptr, out, msg));
    expectVec(translationOf(out[0]), {20, 0, 0});
    g.rule.edit().counts = {3, 0, 1};
    ASSERT_TRUE(arrayMatrices(g, nullptr, out, msg));
    EXPECT_TRUE(out.empty());
}

TEST(ArrayGrid, HugeCountsAreRefusedBeforeAnythingIsBuilt) {
    EXPECT_EQ(gridMatrixCount(3, 2, 1), 5u);
    EXPECT_EQ(gridMatrixCount(1000, 1000, 1000), 999999999u);
    EXPECT_EQ(gridMatrixCount(-1, 5, 5), 0u);
    const int32_t big = std::numeric_limits<int32_t>::max();
    // The count is the product less the source's own place. (2^31 − 1)^3 is about 9.9e27, far over
    // the 1.8e19 that 64 bits can hold, so it must stop at the maximum: a wrapped product could
    // look small enough to accept.
    EXPECT_EQ(gridMatrixCount(big, big, big), std::numeric_limits<uint64_t>::max());

    Group g;
    g.isArray = true;
    g.rule.edit().counts = {1000, 1000, 1000};
    g.rule.edit().spacing = {1, 1, 1};
    // Starts with three entries to show that a refusal empties the list.
    std::vector<Mat4> out(3);
    std::string msg;
    EXPECT_FALSE(arrayMatrices(g, nullptr, out, msg));
    EXPECT_EQ(msg, "Demasiadas copias (máximo 4000).");
    EXPECT_TRUE(out.empty());
}

TEST(ArrayGrid, ZeroCountEndsAtOnceWhateverTheOtherCounts) {
    Group g;
    g.isArray = true;
    const int32_t big = std::numeric_limits<int32_t>::max();
    g.rule.edit().counts = {0, big, big};
    g.rule.edit().spacing = {1, 1, 1};
    std::vector<Mat4> out(2);
    std::string msg;
    // A zero count is an empty array, not an error. It must be noticed before looping: with the
    // zero in the innermost loop, the two outer ones would still make about 4.6e18 empty turns.
    EXPECT_TRUE(arrayMatrices(g, nullptr, out, msg));
    EXPECT_TRUE(out.empty());
}

TEST(ArrayPolar, AnglesSpreadOverTheTotalAngle) {
    struct Case {
        int32_t count;
        double angle;
        std::vector<double> degrees;
    };
    // A full turn is divided by the count, 360 / 4 = 90, since a copy at 360° would land on the
    // source. A partial one is divided by the count less one, 180 / 3 = 60, so that the last copy
    // stands at the total angle. The sign only reverses the sense.
    const Case cases[] = {
        {4, 360, {90, 180, 270}},
        {4, 180, {60, 120, 180}},
        {4, -360, {-90, -180, -270}},
    };
    for (const Case& c : cases) {
        const auto ms = polarArrayMatrices({0, 0, 0}, {0, 0, 1}, c.count, c.angle, 0);
        ASSERT_EQ(ms.size(), c.degrees.size()) << c.angle;
        for (size_t i = 0; i < ms.size(); ++i) {
            const double a = c.degrees[i] * kPi / 180;
            expectVec(affinePoint(ms[i], {1, 0, 0}), {std::cos(a), std::sin(a), 0});
        }
    }
}

TEST(ArrayPolar, RiseFollowsTheUnitAxisAndTheCentreStays) {
    // The axis is 7 long, yet the rise is 10 per copy, not 70. Three items over 180° step by 90°,
    // so the second copy takes (6, 5) to (4, 5) at height 20.
    const auto ms = polarArrayMatrices({5, 5, 0}, {0, 0, 7}, 3, 180, 10);
    ASSERT_EQ(ms.size(), 2u);
    expectVec(affinePoint(ms[0], {5, 5, 0}), {5, 5, 10});
    expectVec(affinePoint(ms[1], {5, 5, 0}), {5, 5, 20});
    expectVec(affinePoint(ms[1], {6, 5, 0}), {4, 5, 20});
}

TEST(ArrayPolar, RefusedDataGiveNothingAndTheGroupSaysSo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(polarArrayMatrices({0, 0, 0}, {0, 0, 1}, 721, 360, 0).empty());
    EXPECT_TRUE(polarArrayMatrices({0, 0, 0}, {0, 0, 1}, 1, 360, 0).empty());
    EXPECT_TRUE(polarArrayMatrices({0, 0, 0}, {0, 0, 0}, 4, 360, 0).empty());
    EXPECT_TRUE(polarArrayMatrices({nan, 0, 0}, {0, 0, 1}, 4, 360, 0).empty());
    EXPECT_TRUE(polarArrayMatrices({0, 0, 0}, {0, 0, 1}, 4, 360, 2e12).empty());
    // Finite, but too long to measure: it has no usable direction.
    EXPECT_TRUE(polarArrayMatrices({0, 0, 0}, {1e200, 1e200, 0}, 4, 360, 0).empty());
    EXPECT_EQ(polarArrayMatrices({0, 0, 0}, {0, 0, 1}, 720, 360, 0).size(), 719u);

    Group g;
    g.isArray = true;
    g.rule.edit().arrayKind = 1;
    g.rule.edit().polarCount = 721;
    std::vector<Mat4> out;
    std::string msg;
    // polarArrayMatrices reports bad data just by an empty list; arrayMatrices has to turn that
    // into a failure with a message. arrayKind 1 selects the polar rule and 2 the guide curve.
    EXPECT_FALSE(arrayMatrices(g, nullptr, out, msg));
    EXPECT_EQ(msg, "Los datos de la matriz polar no valen.");
}

TEST(ArrayPath, DistancesByCountAndBySpacing) {
    struct Case {
        double L;
        bool closed, bySpacing;
        int32_t n;
        double s;
        bool toEnd;
        std::vector<double> expected;
    };
    // By count, an open curve has items at both ends, 100 / 4 = 25 apart, while a closed one uses
    // 100 / 5 = 20, as its end is its start. By spacing, counting from the end moves the remainder
    // of 10 to the front. The closed curve drops 90, which would leave a gap of only 10 before the
    // start. 0.3 / 0.1 comes out just under 3 in doubles and still has to give four places. The
    // last case would need about 1e18 places and is refused against the limit of 4000.
    const Case cases[] = {
        {100, false, false, 5, 0, false, {0, 25, 50, 75, 100}},
        {100, true, false, 5, 0, false, {0, 20, 40, 60, 80}},
        {100, false, false, 1, 0, false, {0}},
        {100, false, true, 0, 30, false, {0, 30, 60, 90}},
        {100, false, true, 0, 30, true, {10, 40, 70, 100}},
        {100, true, true, 0, 30, false, {0, 30, 60}},
        {0.3, false, true, 0, 0.1, false, {0, 0.1, 0.2, 0.3}},
        {100, false, false, 0, 0, false, {}},
        {100, false, false, 4001, 0, false, {}},
        {0, false, false, 5, 0, false, {}},
        {100, false, true, 0, 0, false, {}},
        {1e9, false, true, 0, 1e-9, false, {}},
    };
    for (const Case& c : cases) {
        const auto d = pathArrayDistances(c.L, c.closed, c.bySpacing, c.n, c.s, c.toEnd, 4000);
        ASSERT_EQ(d.size(), c.expected.size()) << c.L << " " << c.n << " " << c.s;
        for (size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], c.expected[i], 1e-12);
        if (!d.empty()) {
            // 3 × 0.1 is slightly more than 0.3 in doubles, so the last distance must be held to
            // the length of the curve.
            EXPECT_LE(d.back(), c.L);
        }
    }
}

TEST(ArrayPath, PlaneFrameIsRightHandedWithUpAsZ) {
    const Mat4 f = planeFrame({1, 2, 3}, {0, 2, 0}, {0, 0.5, 1});
    // X follows the direction, made unit length. Up loses its part along Y, so (0, 0.5, 1) becomes
    // (0, 0, 1), and the frame's Y is Z × X = (−1, 0, 0).
    expectVec(affinePoint(f, {0, 0, 0}), {1, 2, 3});
    expectVec(directionImage(f, {1, 0, 0}), {0, 1, 0});
    expectVec(directionImage(f, {0, 0, 1}), {0, 0, 1});
    expectVec(directionImage(f, {0, 1, 0}), {-1, 0, 0});
    // Up along the direction: world Z is used instead.
    const Mat4 g = planeFrame({0, 0, 0}, {1, 0, 0}, {3, 0, 0});
    expectVec(directionImage(g, {0, 0, 1}), {0, 0, 1});
}

TEST(ArrayPath, StraightGuideMovesCopiesWithoutTurningThem) {
    const Object guide = polyline({{0, 0, 0}, {100, 0, 0}});
    std::vector<Mat4> out;
    std::string msg;
    // The arguments after the guide are by spacing, count, spacing, from the end and turn with the
    // curve. Five items stand 25 apart; the one at distance 0 is the sources' own place, which
    // leaves four matrices, each measured from the start of the guide.
    ASSERT_TRUE(pathArrayMatrices(guide, false, 5, 0, false, false, out, msg, 4000));
    ASSERT_EQ(out.size(), 4u);
    for (size_t i = 0; i < out.size(); ++i) {
        expectVec(translationOf(out[i]), {25.0 * double(i + 1), 0, 0});
        expectVec(directionImage(out[i], {0, 1, 0}), {0, 1, 0});
    }
    // With the spacing counted from the end every item is a copy.
    ASSERT_TRUE(pathArrayMatrices(guide, true, 0, 30, true, false, out, msg, 4000));
    // The distances are 10, 40, 70 and 100. None is 0, so no item is dropped as the sources'
    // place.
    ASSERT_EQ(out.size(), 4u);
    expectVec(translationOf(out[0]), {10, 0, 0});
    expectVec(translationOf(out[3]), {100, 0, 0});
    // A single item is the sources' own place: no copy, but success.
    ASSERT_TRUE(pathArrayMatrices(guide, false, 1, 0, false, true, out, msg, 4000));
    EXPECT_TRUE(out.empty());
}

TEST(ArrayPath, CircleGuideTurnsCopiesWithTheCurve) {
    const Object guide = circle({0, 0, 0}, 10);
    std::vector<Mat4> out;
    std::string msg;
    ASSERT_TRUE(pathArrayMatrices(guide, false, 4, 0, false, true, out, msg, 4000));
    ASSERT_EQ(out.size(), 3u);
    // The circle starts at (10, 0, 0) going counter-clockwise: each copy is a
    // quarter turn about the centre.
    for (size_t i = 0; i < out.size(); ++i) {
        const double a = kPi / 2 * double(i + 1);
        expectVec(affinePoint(out[i], {10, 0, 0}), {10 * std::cos(a), 10 * std::sin(a), 0}, 1e-7);
        // The centre maps to itself only if the copy turns as well as moves; a plain shift along
        // the circle would carry it away.
        expectVec(affinePoint(out[i], {0, 0, 0}), {0, 0, 0}, 1e-7);
    }
}

TEST(ArrayPath, SpaceCurveCarriesItsUpVectorWithoutTwist) {
    // Repeated leading points must not leave the base frame without a
    // direction: the copies would otherwise be placed by the identity.
    const Object guide = polyline({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 10}});
    std::vector<Mat4> out;
    std::string msg;
    ASSERT_TRUE(pathArrayMatrices(guide, true, 0, 7, true, true, out, msg, 4000)) << msg;
    ASSERT_EQ(out.size(), 5u);  // 2, 9, 16, 23, 30: counted back from the end
    // On the first leg the frame only moves; on the last it has turned the
    // direction of travel X onto Z and the up Z onto −Y.
    expectVec(directionImage(out[0], {1, 0, 0}), {1, 0, 0});
    expectVec(translationOf(out[0]), {2, 0, 0});
    // The first bend turns X onto Y about Z and leaves up at Z; the second turns Y onto Z about X,
    // which takes Z to −Y. A fixed world Z could not serve as up on the last leg, because it is
    // parallel to the travel there.
    const Mat4& last = out.back();
    expectVec(affinePoint(last, {0, 0, 0}), {10, 10, 10});
    expectVec(directionImage(last, {1, 0, 0}), {0, 0, 1});
    expectVec(directionImage(last, {0, 0, 1}), {0, -1, 0});
}

TEST(ArrayPath, RepeatedPointsDoNotTurnOrientedCopies) {
    // A repeated point is a segment without direction: the copies standing
    // there, or the sources' own frame, must take the direction of the curve.
    const std::vector<std::vector<Vec3>> straight{
        {{0, 0, 0}, {0, 0, 0}, {0, 10, 0}, {0, 20, 0}},
        {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {0, 20, 0}},
        {{0, 0, 5}, {0, 10, 5}, {0, 10, 5}, {0, 20, 5}},
    };
    // The repeat comes at the start, at the end and in the middle. The guides are 20 long, so five
    // items stand 5 apart, and the third guide's height of 5 cancels out because copies are placed
    // relative to its start.
    for (const auto& pts : straight) {
        std::vector<Mat4> out;
        std::string msg;
        ASSERT_TRUE(pathArrayMatrices(polyline(pts), false, 5, 0, false, true, out, msg, 4000)) << msg;
        ASSERT_EQ(out.size(), 4u);
        for (size_t i = 0; i < out.size(); ++i) {
            expectVec(translationOf(out[i]), {0, 5.0 * double(i + 1), 0});
            expectVec(directionImage(out[i], {1, 0, 0}), {1, 0, 0});
            expectVec(directionImage(out[i], {0, 1, 0}), {0, 1, 0});
        }
    }

    // A circle drawn as two half arcs from (10, 0), its start point repeated:
    // the copies are quarter turns about the centre.
    Object ring;
    ring.prim = PrimBulgePolyline;
    ring.controlPoints = {{10, 0, 0}, {10, 0, 0}, {-10, 0, 0}};
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle and 0 a
    // straight segment. The 0 belongs to the segment between the two equal points, and the last 1
    // closes the ring from (−10, 0) back to (10, 0).
    ring.bulges = {0, 1, 1};
    ring.closed = true;
    std::vector<Mat4> out;
    std::string msg;
    ASSERT_TRUE(pathArrayMatrices(ring, false, 4, 0, false, true, out, msg, 4000)) << msg;
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 0; i < out.size(); ++i) {
        const double a = kPi / 2 * double(i + 1);
        expectVec(affinePoint(out[i], {10, 0, 0}), {10 * std::cos(a), 10 * std::sin(a), 0}, 1e-7);
        expectVec(affinePoint(out[i], {0, 0, 0}), {0, 0, 0}, 1e-7);
    }
}

TEST(ArrayPath, RefusalsAndTheirMessages) {
    std::vector<Mat4> out;
    std::string msg;
    Object mesh = polyline({{0, 0, 0}, {1, 0, 0}});
    mesh.isMesh = true;
    EXPECT_FALSE(pathArrayMatrices(mesh, false, 3, 0, false, false, out, msg, 4000));
    EXPECT_EQ(msg, "La guía tiene que ser una curva.");

    const Object point = polyline({{1, 1, 1}});
    EXPECT_FALSE(pathArrayMatrices(point, false, 3, 0, false, false, out, msg, 4000));
    EXPECT_EQ(msg, "La curva guía no tiene longitud.");

    const Object line = polyline({{0, 0, 0}, {100, 0, 0}});
    EXPECT_FALSE(pathArrayMatrices(line, false, 0, 0, false, false, out, msg, 4000));
    EXPECT_EQ(msg, "Número de copias no válido (de 1 a 4000).");
    // A length of 100 at 0.001 would make about 100001 places, well over 4000.
    EXPECT_FALSE(pathArrayMatrices(line, true, 0, 0.001, false, false, out, msg, 4000));
    EXPECT_EQ(msg, "Separación no válida o demasiadas copias (máximo 4000).");

    Group g;
    g.isArray = true;
    g.rule.edit().arrayKind = 2;
    EXPECT_FALSE(arrayMatrices(g, nullptr, out, msg));
    EXPECT_EQ(msg, "La curva guía de la matriz ya no existe.");
}

TEST(ArrayRebuild, CopiesEverySourceUnderEveryMatrix) {
    Document doc;
    const int32_t gid = addArray(doc, 2);
    Group& g = *doc.findGroup(gid);
    g.rule.edit().counts = {3, 1, 1};
    g.rule.edit().spacing = {10, 0, 0};
    std::string msg;
    ASSERT_TRUE(rebuildArray(doc, gid, msg)) << msg;
    ASSERT_EQ(doc.objects.size(), 6u);
    EXPECT_EQ(copiesIn(doc, gid), 4u);
    // Matrix outer, source inner; the selection is sources then copies.
    ASSERT_EQ(doc.selection.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(doc.selection[i], doc.objects[i]->id);
    // Two sources under two matrices give four copies: the sources at 0 and 1, then both shifted
    // by 10, then both shifted by 20.
    const double xs[] = {0, 1, 10, 11, 20, 21};
    for (size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(doc.objects[i]->points[0].x, xs[i]);

    // Rebuilding replaces the old copies instead of adding to them.
    doc.findGroup(gid)->rule.edit().counts = {2, 1, 1};
    ASSERT_TRUE(rebuildArray(doc, gid, msg));
    EXPECT_EQ(doc.objects.size(), 4u);
    EXPECT_EQ(copiesIn(doc, gid), 2u);
}

TEST(ArrayRebuild, RefusalsLeaveTheDocumentAsItWas) {
    Document doc;
    const int32_t gid = addArray(doc, 2000);
    doc.findGroup(gid)->rule.edit().counts = {4, 1, 1};
    doc.findGroup(gid)->rule.edit().spacing = {10, 0, 0};
    doc.selection = {1};
    std::string msg;
    // The grid has just three matrices, but 2000 sources under each would make 6000 copies: the
    // limit counts objects, not matrices.
    EXPECT_FALSE(rebuildArray(doc, gid, msg));
    EXPECT_EQ(msg, "Demasiadas copias (máximo 4000).");
    EXPECT_EQ(doc.objects.size(), 2000u);
    EXPECT_EQ(doc.selection, std::vector<int32_t>{1});

    EXPECT_FALSE(rebuildArray(doc, gid + 100, msg));
    EXPECT_EQ(msg, "No es una matriz.");
    const int32_t plain = doc.addGroup("Grupo", false);
    EXPECT_FALSE(rebuildArray(doc, plain, msg));
    EXPECT_EQ(msg, "No es una matriz.");
}

TEST(ArrayRebuild, ErasedGuideKeepsTheOldCopies) {
    Document doc;
    const int32_t gid = addArray(doc, 1);
    const int32_t guideId = doc.add(polyline({{0, 0, 0}, {0, 90, 0}}))->id;
    Group& g = *doc.findGroup(gid);
    g.rule.edit().arrayKind = 2;
    g.rule.edit().guideId = guideId;
    g.rule.edit().pathCount = 4;
    std::string msg;
    ASSERT_TRUE(rebuildArray(doc, gid, msg)) << msg;
    EXPECT_EQ(copiesIn(doc, gid), 3u);

    doc.erase(guideId);
    EXPECT_FALSE(rebuildArray(doc, gid, msg));
    EXPECT_EQ(msg, "La curva guía de la matriz ya no existe.");
    EXPECT_EQ(copiesIn(doc, gid), 3u);

    // A single item along a curve leaves only the sources.
    doc.findGroup(gid)->rule.edit().guideId = doc.add(polyline({{0, 0, 0}, {0, 90, 0}}))->id;
    doc.findGroup(gid)->rule.edit().pathCount = 1;
    // This succeeds with no matrices, so the three old copies go; a refusal would have kept them.
    ASSERT_TRUE(rebuildArray(doc, gid, msg));
    EXPECT_EQ(copiesIn(doc, gid), 0u);

    // One of the array's own copies as its guide would be erased with them.
    doc.findGroup(gid)->rule.edit().pathCount = 4;
    ASSERT_TRUE(rebuildArray(doc, gid, msg)) << msg;
    // After a rebuild the selection lists the sources first and the copies after them, so its last
    // id is a copy. The refusal has to come before the old copies are erased.
    doc.findGroup(gid)->rule.edit().guideId = doc.selection.back();
    EXPECT_FALSE(rebuildArray(doc, gid, msg));
    EXPECT_EQ(msg, "La curva guía no puede ser una copia de la propia matriz.");
    EXPECT_EQ(copiesIn(doc, gid), 3u);
    EXPECT_TRUE(doc.find(doc.findGroup(gid)->rule->guideId));
}

TEST(ArrayRebuild, HostileGridIsRefusedWithoutBuildingIt) {
    Document doc;
    const int32_t gid = addArray(doc, 1);
    doc.findGroup(gid)->rule.edit().counts = {1000, 1000, 1000};
    std::string msg;
    EXPECT_FALSE(rebuildArray(doc, gid, msg));
    EXPECT_EQ(msg, "Demasiadas copias (máximo 4000).");
    EXPECT_EQ(doc.objects.size(), 1u);
}

TEST(ArrayRebuild, CopiesOutOfRangeAreRefusedAndTheOldOnesStay) {
    // Static constants can be used in the lambdas below without a capture, and only lambdas
    // without captures convert to the function pointer in Case.
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        void (*spoil)(Group&);
    };
    // The copy limit is not what stops these: with two sources, 199 matrices make 398 copies and
    // 719 make 1438. The finite steps are acceptable by themselves and go too far only when
    // multiplied: 199 × 1e10 is about 2e12, and 719 × 1e11 about 7.2e13. The count of 2 on the
    // second axis makes the infinite one take part.
    const Case cases[] = {
        {"step not a number", [](Group& g) { g.rule.edit().spacing[0] = nan; }},
        {"axis not finite", [](Group& g) { g.rule.edit().axes[1] = {0, inf, 0}; g.rule.edit().counts[1] = 2; }},
        {"step beyond the model", [](Group& g) { g.rule.edit().spacing[0] = 1e10; g.rule.edit().counts[0] = 200; }},
        {"polar rise beyond the model",
         [](Group& g) {
             g.rule.edit().arrayKind = 1;
             g.rule.edit().polarCount = 720;
             g.rule.edit().rise = 1e11;
         }},
    };
    const std::string expected =
        "Alguna copia quedaría con coordenadas fuera de rango: revisa los datos de la matriz.";
    for (const Case& c : cases) {
        Document doc;
        const int32_t gid = addArray(doc, 2);
        doc.findGroup(gid)->rule.edit().counts = {3, 1, 1};
        doc.findGroup(gid)->rule.edit().spacing = {10, 0, 0};
        std::string msg;
        ASSERT_TRUE(rebuildArray(doc, gid, msg)) << msg;
        const auto before = doc.objects;
        const auto selection = doc.selection;

        c.spoil(*doc.findGroup(gid));
        EXPECT_FALSE(rebuildArray(doc, gid, msg)) << c.what;
        EXPECT_EQ(msg, expected) << c.what;
        // The elements are pointers, so equality means the very same objects are still there, not
        // equal replacements.
        EXPECT_EQ(doc.objects, before) << c.what;
        EXPECT_EQ(doc.selection, selection) << c.what;
    }
}

TEST(ComponentBasePoint, StoredPointOrBottomMiddleOfTheMembers) {
    Document doc;
    const int32_t gid = doc.addGroup("Pieza", true);
    for (Vec3 p : {Vec3{0, 0, -5}, Vec3{10, 4, 7}}) {
        Object o = polyline({p, p + Vec3{0, 0, 1}});
        o.groupId = gid;
        doc.add(std::move(o));
    }
    Vec3 out;
    ASSERT_TRUE(componentBasePoint(doc, gid, out));
    // The members span 0 to 10 in X, 0 to 4 in Y and −5 to 8 in Z, so the middle is (5, 2) and the
    // bottom −5.
    expectVec(out, {5, 2, -5});

    doc.findGroup(gid)->hasBasePoint = true;
    doc.findGroup(gid)->basePoint = {1, 2, 3};
    ASSERT_TRUE(componentBasePoint(doc, gid, out));
    expectVec(out, {1, 2, 3});

    EXPECT_FALSE(componentBasePoint(doc, gid + 1, out));
    // Loose objects carry the group id 0 but make no component.
    doc.add(polyline({{0, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(componentBasePoint(doc, 0, out));
}

TEST(ComponentBasePoint, MovesOnlyWithTheWholeGroup) {
    Document doc;
    const int32_t gid = doc.addGroup("Pieza", true);
    std::vector<std::shared_ptr<const Object>> members;
    for (int i = 0; i < 2; ++i) {
        Object o = polyline({{double(i), 0, 0}, {double(i), 1, 0}});
        o.groupId = gid;
        members.push_back(doc.add(std::move(o)));
    }
    doc.findGroup(gid)->hasBasePoint = true;
    doc.findGroup(gid)->basePoint = {1, 1, 1};
    Mat4 shift;
    shift[3] = 10;

    // One member listed twice has as many entries as the group has members, so comparing sizes
    // would be fooled; the distinct members must be checked.
    moveGroupBasePoints(doc, {members[0], members[0]}, shift);
    expectVec(doc.findGroup(gid)->basePoint, {1, 1, 1});
    moveGroupBasePoints(doc, members, shift);
    expectVec(doc.findGroup(gid)->basePoint, {11, 1, 1});
}
