#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "model/polyline3d.h"
#include "model/primitives.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

const std::vector<Vec3> kSquare{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
// Open: 0 … 3, three segments of length 10 along X.
const std::vector<Vec3> kLine{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};

}  // namespace

TEST(Polyline3d, ClosestPosition) {
    double d = 0;
    // Near the closing edge (0,10)→(0,0) of the square: the last segment.
    double t = closestPointOnPolyline(kSquare, true, {-1, 5, 0}, &d);
    EXPECT_NEAR(t, 3.5, 1e-12);
    EXPECT_NEAR(d, 1, 1e-12);
    // Open: the closing edge does not exist; the nearest is the corner (0,10).
    t = closestPointOnPolyline(kSquare, false, {-1, 5, 0}, &d);
    EXPECT_NEAR(d, std::sqrt(1 + 25.0), 1e-12);
    // Equidistant from two segments: the earlier wins.
    EXPECT_NEAR(closestPointOnPolyline(kSquare, true, {5, 5, 0}), 0.5, 1e-12);
    // Fewer than two points.
    EXPECT_EQ(closestPointOnPolyline({{1, 2, 3}}, false, {0, 0, 0}, &d), 0);
    EXPECT_EQ(d, 1e300);
    // A zero-length segment counts as its start.
    EXPECT_NEAR(closestPointOnPolyline({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, false, {5, 1, 0}), 1.5, 1e-12);
}

TEST(Polyline3d, PointAtWrapsClosedAndClampsOpen) {
    expectNear(polylinePointAt(kSquare, true, -0.5), {0, 5, 0});
    expectNear(polylinePointAt(kSquare, true, 3.5), {0, 5, 0});
    expectNear(polylinePointAt(kSquare, true, 4), {0, 0, 0});
    expectNear(polylinePointAt(kSquare, true, 9.25), {10, 2.5, 0});
    expectNear(polylinePointAt(kSquare, false, 3.5), {0, 10, 0});
    expectNear(polylinePointAt(kSquare, false, -2), {0, 0, 0});
    expectNear(polylinePointAt(kLine, false, 2.5), {25, 0, 0});
    expectNear(polylinePointAt({}, false, 1), {0, 0, 0});
    expectNear(polylinePointAt({{4, 5, 6}}, true, 0.3), {4, 5, 6});
    expectNear(polylinePointAt(kLine, false, kNaN), {0, 0, 0});
}

TEST(Polyline3d, Subrange) {
    auto r = polylineSubrange(kSquare, true, 3.5, 0.5);
    ASSERT_EQ(r.size(), 3u);
    expectNear(r[0], {0, 5, 0});
    expectNear(r[1], {0, 0, 0});
    expectNear(r[2], {5, 0, 0});
    // Equal positions on a closed list: the whole loop, back to the start.
    r = polylineSubrange(kSquare, true, 1, 1);
    ASSERT_EQ(r.size(), 5u);
    expectNear(r.front(), {10, 0, 0});
    expectNear(r.back(), {10, 0, 0});
    // Open, forward across a vertex; positions landing on vertices are not doubled.
    r = polylineSubrange(kLine, false, 0.5, 2);
    ASSERT_EQ(r.size(), 3u);
    expectNear(r[0], {5, 0, 0});
    expectNear(r[1], {10, 0, 0});
    expectNear(r[2], {20, 0, 0});
    // Open, backwards: the two end points only.
    r = polylineSubrange(kLine, false, 2.5, 0.5);
    ASSERT_EQ(r.size(), 2u);
    expectNear(r[0], {25, 0, 0});
    expectNear(r[1], {5, 0, 0});
    EXPECT_TRUE(polylineSubrange(kLine, false, kNaN, 1).empty());
    EXPECT_TRUE(polylineSubrange({{0, 0, 0}}, false, 0, 1).empty());
}

TEST(Polyline3d, CutParamsFindCrossingsOnce) {
    // A vertical line through x = 15 crosses the open line once.
    std::vector<double> params;
    std::vector<Vec3> points;
    polylineCutParams(kLine, false, {{15, -5, 0}, {15, 5, 0}}, false, 1e-6, params, &points);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_NEAR(params[0], 1.5, 1e-12);
    expectNear(points[0], {15, 0, 0});

    params.clear();
    polylineCutParams(kLine, false, kSquare, true, 1e-6, params);
    // The square's bottom side overlaps the line from 0 to 10 and meets its
    // left and right sides there: each corner counts once.
    ASSERT_EQ(params.size(), 2u);
    EXPECT_NEAR(params[0], 0, 1e-12);
    EXPECT_NEAR(params[1], 1, 1e-12);

    // Skew lines 1 apart: only a tolerance above 1 sees them.
    params.clear();
    std::vector<Vec3> above{{5, -5, 1}, {5, 5, 1}};
    polylineCutParams(kLine, false, above, false, 0.5, params);
    EXPECT_TRUE(params.empty());
    polylineCutParams(kLine, false, above, false, 1.5, params);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_NEAR(params[0], 0.5, 1e-12);

    // Appends to what the caller had; a cutter without segments adds nothing.
    params.assign({7.0});
    polylineCutParams(kLine, false, {{15, 0, 0}}, false, 1, params);
    EXPECT_EQ(params.size(), 1u);
}

TEST(Polyline3d, SplitOpenAndClosed) {
    std::vector<Vec3> three{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    auto pieces = splitPolylineAt(three, false, {0, 1, 1.00000001});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].points.size(), 2u);
    EXPECT_EQ(pieces[1].points.size(), 2u);
    EXPECT_FALSE(pieces[0].closed);

    // Only end positions (or none finite): no cut, the caller keeps it whole.
    EXPECT_TRUE(splitPolylineAt(three, false, {0, 2, kNaN}).empty());

    // Closed, one cut: the whole loop opened there.
    pieces = splitPolylineAt(kSquare, true, {1.5});
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].points.size(), 6u);
    expectNear(pieces[0].points.front(), {10, 5, 0});
    expectNear(pieces[0].points.back(), {10, 5, 0});

    // Closed, two cuts given out of order: two pieces that together go round.
    pieces = splitPolylineAt(kSquare, true, {2.5, 0.5});
    ASSERT_EQ(pieces.size(), 2u);
    expectNear(pieces[0].points.front(), {5, 0, 0});
    expectNear(pieces[0].points.back(), {5, 10, 0});
    expectNear(pieces[1].points.front(), {5, 10, 0});
    expectNear(pieces[1].points.back(), {5, 0, 0});

    // 0 and 4 name the same point of a closed 4-point list: one loop, not two.
    EXPECT_EQ(splitPolylineAt(kSquare, true, {0, 4}).size(), 1u);
    EXPECT_EQ(splitPolylineAt(kSquare, true, {-1, 3}).size(), 1u);
}

TEST(Polyline3d, TrimOpen) {
    struct Case {
        double pick;
        size_t pieces;
        double firstEndX;  // x of the first piece's last point
    };
    // Cuts 0.5 and 1.5 on the open line (x = 5 and 15).
    for (Case c : {Case{1.0, 2, 5}, Case{0.2, 1, 30}, Case{2.5, 1, 15}}) {
        std::vector<double> cuts{1.5, kNaN, 0.5};
        bool trimmed = false;
        auto pieces = trimPolylineAt(kLine, false, c.pick, cuts, trimmed);
        EXPECT_TRUE(trimmed) << c.pick;
        ASSERT_EQ(pieces.size(), c.pieces) << c.pick;
        EXPECT_NEAR(pieces[0].points.back().x, c.firstEndX, 1e-12) << c.pick;
        EXPECT_EQ(cuts, (std::vector<double>{0.5, 1.5}));
    }
    // Picked at 1.0 the pieces are (0, 0.5) and (1.5, 3).
    std::vector<double> cuts{0.5, 1.5};
    bool trimmed = false;
    auto pieces = trimPolylineAt(kLine, false, 1.0, cuts, trimmed);
    expectNear(pieces[1].points.front(), {15, 0, 0});
    expectNear(pieces[1].points.back(), {30, 0, 0});

    // No cut at all: nothing trimmed.
    cuts.clear();
    EXPECT_TRUE(trimPolylineAt(kLine, false, 1.0, cuts, trimmed).empty());
    EXPECT_FALSE(trimmed);
    // A cut at the very end trims the end span without leaving a stub.
    cuts = {3};
    pieces = trimPolylineAt(kLine, false, 2.5, cuts, trimmed);
    EXPECT_TRUE(trimmed);
    EXPECT_TRUE(pieces.empty());
}

TEST(Polyline3d, TrimClosed) {
    bool trimmed = true;
    std::vector<double> cuts{1.5};
    EXPECT_TRUE(trimPolylineAt(kSquare, true, 3, cuts, trimmed).empty());
    EXPECT_FALSE(trimmed);
    // 1.5 and 5.5 are one cut.
    cuts = {1.5, 5.5};
    EXPECT_TRUE(trimPolylineAt(kSquare, true, 3, cuts, trimmed).empty());
    EXPECT_FALSE(trimmed);

    // Cuts at 0.5 (5,0) and 2.5 (5,10); picked on the right half: the left
    // half remains, from (5,10) round to (5,0).
    cuts = {2.5, 0.5};
    auto pieces = trimPolylineAt(kSquare, true, 1.2, cuts, trimmed);
    EXPECT_TRUE(trimmed);
    ASSERT_EQ(pieces.size(), 1u);
    expectNear(pieces[0].points.front(), {5, 10, 0});
    expectNear(pieces[0].points.back(), {5, 0, 0});
    EXPECT_EQ(pieces[0].points.size(), 4u);
    // Picked across the seam: the right half remains.
    pieces = trimPolylineAt(kSquare, true, 3.8, cuts, trimmed);
    ASSERT_EQ(pieces.size(), 1u);
    expectNear(pieces[0].points.front(), {5, 0, 0});
    expectNear(pieces[0].points.back(), {5, 10, 0});

    // A negative cut is the same point as its positive twin: picking inside
    // the span between 3.5 (given as −0.5) and 1 across the seam removes it.
    cuts = {-0.5, 1};
    pieces = trimPolylineAt(kSquare, true, 3.8, cuts, trimmed);
    ASSERT_EQ(pieces.size(), 1u);
    expectNear(pieces[0].points.front(), {10, 0, 0});
    expectNear(pieces[0].points.back(), {0, 5, 0});
}

TEST(Polyline3d, OffsetOnPlane) {
    Plane xy;
    // Open L turning left by 90°: the corner moves by d·√2 on the bisector.
    std::vector<Vec3> ell{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    auto off = offsetPolylineOnPlane(ell, false, xy, 1);
    ASSERT_EQ(off.size(), 3u);
    expectNear(off[0], {0, 1, 0});
    expectNear(off[1], {9, 1, 0});
    expectNear(off[2], {9, 10, 0});
    EXPECT_NEAR(vecDistance(off[1], ell[1]), std::sqrt(2.0), 1e-12);

    // A hairpin of 170° gives two points at the turn.
    double a = 170 * kPi / 180;
    std::vector<Vec3> hair{{0, 0, 0}, {10, 0, 0}, {10 + 10 * std::cos(a), 10 * std::sin(a), 0}};
    EXPECT_EQ(offsetPolylineOnPlane(hair, false, xy, 1).size(), 4u);

    // Counter-clockwise closed square, a positive distance goes inside; the
    // repeated closing point is dropped first.
    std::vector<Vec3> sq = kSquare;
    sq.push_back(sq.front());
    off = offsetPolylineOnPlane(sq, true, xy, 1);
    ASSERT_EQ(off.size(), 4u);
    expectNear(off[0], {1, 1, 0});
    expectNear(off[2], {9, 9, 0});

    EXPECT_TRUE(offsetPolylineOnPlane({{1, 1, 1}, {1, 1, 1}}, false, xy, 1).empty());
}

TEST(Polyline3d, CornerFilletAndChamfer) {
    std::vector<Vec3> out;
    Vec3 c{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    ASSERT_TRUE(cornerFilletPoints(c, x, y, 1, false, out));
    ASSERT_EQ(out.size(), 17u);
    expectNear(out.front(), {1, 0, 0}, 1e-12);
    expectNear(out.back(), {0, 1, 0}, 1e-12);
    Vec3 centre{1, 1, 0};  // √2 from the corner
    for (const Vec3& p : out) EXPECT_NEAR(vecDistance(p, centre), 1, 1e-12);

    ASSERT_TRUE(cornerFilletPoints(c, x, y, 2, true, out));
    ASSERT_EQ(out.size(), 2u);
    expectNear(out[0], {2, 0, 0});
    expectNear(out[1], {0, 2, 0});

    ASSERT_TRUE(cornerFilletPoints(c, x, y, 0, false, out));
    ASSERT_EQ(out.size(), 1u);

    EXPECT_FALSE(cornerFilletPoints(c, x, x, 1, false, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(cornerFilletPoints(c, x, -x, 1, false, out));
    EXPECT_FALSE(cornerFilletPoints(c, x, y, kNaN, false, out));
}

TEST(Polyline3d, MeetingOfLines) {
    Vec3 out{7, 7, 7};
    // Lines through the segments, beyond their ends.
    EXPECT_TRUE(closestPointsOfSegments({0, 0, 0}, {1, 0, 0}, {5, 3, 0}, {5, 4, 0}, out, 1e-9));
    expectNear(out, {5, 0, 0});
    // Skew lines 1 apart.
    EXPECT_FALSE(closestPointsOfSegments({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, out, 0.5));
    EXPECT_TRUE(closestPointsOfSegments({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, out, 1.5));
    expectNear(out, {0, 0, 0.5});
    out = {7, 7, 7};
    EXPECT_FALSE(closestPointsOfSegments({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, out, 10));
    EXPECT_FALSE(closestPointsOfSegments({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {2, 1, 0}, out, 10));
    expectNear(out, {7, 7, 7}, 0);
}

TEST(Polyline3d, Areas) {
    // A tilted rectangle 10 × 5·√2.
    EXPECT_NEAR(polygonArea3d({{0, 0, 0}, {10, 0, 0}, {10, 5, 5}, {0, 5, 5}}), 50 * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(polygonArea3d({}), 0);
    TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {2, 3, 0}, 4);
    EXPECT_NEAR(meshArea(box), 2 * (6 + 8 + 12), 1e-9);
    box.triangles.push_back(99);  // an incomplete group
    box.triangles.insert(box.triangles.end(), {0, 1, 999});
    EXPECT_NEAR(meshArea(box), 52, 1e-9);
    EXPECT_EQ(meshArea(TriMesh{}), 0);

    // Stopped at a bound: the sum of the triangles in order up to the first
    // that reaches it (each face of the box is two triangles of equal area,
    // 3 for the first face, 4 and 6 for the others), and the whole sum for
    // a bound out of reach or none.
    const TriMesh plain = boxMesh(Plane{}, {0, 0, 0}, {2, 3, 0}, 4);
    double partial = 0;
    for (size_t i = 0; i < plain.triangles.size(); i += 3) {
        const Vec3 a = plain.vertices[size_t(plain.triangles[i])], b = plain.vertices[size_t(plain.triangles[i + 1])],
                   c = plain.vertices[size_t(plain.triangles[i + 2])];
        partial += 0.5 * vecLength(vecCross(b - a, c - a));
        if (partial >= 10) break;
    }
    EXPECT_EQ(meshArea(plain, 10), partial);
    EXPECT_GE(partial, 10);
    EXPECT_LT(partial, 52);
    EXPECT_EQ(meshArea(plain, 1000), meshArea(plain));
    // A NaN corner after the bound is met: a stopped sum never sees it, the
    // whole sum does.
    TriMesh broken = plain;
    broken.vertices.push_back({std::nan(""), 0, 0});
    broken.triangles.insert(broken.triangles.end(), {0, 1, int32_t(broken.vertices.size() - 1)});
    EXPECT_TRUE(std::isnan(meshArea(broken)));
    EXPECT_EQ(meshArea(broken, 10), partial);
}

TEST(Polyline3d, OffsetMeshMakesClosedSolids) {
    TriMesh tri;
    tri.vertices = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}};
    tri.triangles = {0, 1, 2};
    TriMesh prism = offsetMesh(tri, 1, false);
    EXPECT_EQ(prism.vertices.size(), 6u);
    EXPECT_EQ(prism.triangles.size(), 3u * 8);
    EXPECT_TRUE(isClosedMesh(prism));
    EXPECT_NEAR(meshVolume(prism), 6, 1e-12);
    // Not centred: the bottom stays on the surface, the top rises along +Z.
    expectNear(prism.vertices[0], {0, 0, 1});
    expectNear(prism.vertices[3], {0, 0, 0});

    // Centred: half to either side, same volume; a negative distance still
    // comes out facing outward.
    TriMesh centred = offsetMesh(tri, 2, true);
    expectNear(centred.vertices[0], {0, 0, 1});
    expectNear(centred.vertices[3], {0, 0, -1});
    EXPECT_NEAR(meshVolume(offsetMesh(tri, -1, false)), 6, 1e-12);

    // A surface of two triangles (a unit square): 4 outer edges give walls,
    // the shared diagonal does not.
    TriMesh quad;
    quad.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad.triangles = {0, 1, 2, 0, 2, 3};
    TriMesh slab = offsetMesh(quad, 0.5, false);
    EXPECT_EQ(slab.triangles.size(), 3u * (4 + 8));
    EXPECT_TRUE(isClosedMesh(slab));
    EXPECT_NEAR(meshVolume(slab), 0.5, 1e-12);

    TriMesh bare;
    bare.vertices = {{0, 0, 0}, {1, 0, 0}};
    TriMesh copies = offsetMesh(bare, 1, false);
    EXPECT_EQ(copies.vertices.size(), 4u);
    EXPECT_TRUE(copies.triangles.empty());
}
