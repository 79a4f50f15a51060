#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh/mesh_query.h"
#include "model/primitives.h"
#include "model/trimesh.h"

namespace {

TriMesh unitBox(Vec3 at = {0, 0, 0}) { return boxMesh(Plane{}, at, at + Vec3{1, 1, 0}, 1); }

TriMesh oneTriangle() {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.triangles = {0, 1, 2};
    return m;
}

// The unit square as two triangles sharing the diagonal 0-2.
TriMesh square() {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m.triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

Object meshObject(const TriMesh& mesh) {
    Object o;
    o.isMesh = true;
    o.mesh = mesh;
    for (const Vec3& v : mesh.vertices) expandBox(o.bounds, v);
    return o;
}

}  // namespace

TEST(MeshQuery, NormalAndDiagonal) {
    TriMesh t = oneTriangle();
    Vec3 n = triangleNormal(t, 0);
    EXPECT_EQ(n, (Vec3{0, 0, 1}));
    EXPECT_EQ(triangleNormal(t, 1), (Vec3{0, 0, 0}));
    EXPECT_NEAR(meshDiagonal(unitBox()), std::sqrt(3.0), 1e-12);
    EXPECT_EQ(meshDiagonal(TriMesh{}), 0);
}

TEST(MeshQuery, FaceRegionOfBoxSideIsItsTwoTriangles) {
    TriMesh box = unitBox();
    for (int32_t seed = 0; seed < 12; ++seed) {
        std::vector<int32_t> face = faceRegion(box, seed);
        ASSERT_EQ(face.size(), 2u) << seed;
        EXPECT_TRUE(face[0] == seed || face[1] == seed);
        EXPECT_LT(face[0], face[1]);
        // Both triangles lie in one plane: same unit normal.
        Vec3 a = vecNormalize(triangleNormal(box, face[0])), b = vecNormalize(triangleNormal(box, face[1]));
        EXPECT_GT(vecDot(a, b), 0.999999);
    }
    EXPECT_TRUE(faceRegion(box, -1).empty());
    EXPECT_TRUE(faceRegion(box, 12).empty());
}

TEST(MeshQuery, FaceRegionStopsAtSeamsAndTilt) {
    TriMesh sq = square();
    EXPECT_EQ(faceRegion(sq, 0).size(), 2u);
    sq.seams = {2, 0};
    EXPECT_EQ(faceRegion(sq, 0), (std::vector<int32_t>{0}));

    // Lifting one corner by a hair tilts the second triangle beyond the limit.
    TriMesh bent = square();
    bent.vertices[3].z = 0.01;
    EXPECT_EQ(faceRegion(bent, 1), (std::vector<int32_t>{1}));

    // A sphere is curved everywhere: its faces are single triangles (or the
    // pair of a flat quad).
    TriMesh sphere = sphereMesh(Plane{}, {0, 0, 0}, 1);
    EXPECT_LE(faceRegion(sphere, 100).size(), 2u);
}

TEST(MeshQuery, RegionBoundaryOfSquareAndBoxSide) {
    TriMesh sq = square();
    auto loops = regionBoundaryLoops(sq, {0, 1});
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);
    // Counter-clockwise like the triangles.
    EXPECT_GT(polygonNormalArea(loops[0]).z, 0);

    // A triangle collapsed onto a side, listed with the face, hides no side.
    sq.triangles.insert(sq.triangles.end(), {0, 1, 1});
    loops = regionBoundaryLoops(sq, {0, 1, 2});
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);

    // Splitting an edge of the square with an extra vertex adds a collinear
    // point, which the outline drops.
    TriMesh split;
    split.vertices = {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    split.triangles = {0, 1, 4, 1, 3, 4, 1, 2, 3};
    loops = regionBoundaryLoops(split, {0, 1, 2});
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);

    TriMesh box = unitBox();
    loops = regionBoundaryLoops(box, faceRegion(box, 4));
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);
    EXPECT_TRUE(regionBoundaryLoops(box, {}).empty());
    // A whole closed mesh has no outline.
    std::vector<int32_t> all(12);
    for (int i = 0; i < 12; ++i) all[i] = i;
    EXPECT_TRUE(regionBoundaryLoops(box, all).empty());
}

TEST(MeshQuery, OpenEdgeLoops) {
    auto loops = openEdgeLoops(oneTriangle());
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 3u);

    loops = openEdgeLoops(square());
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);

    // Triangles collapsed onto two of its sides run those sides both ways but
    // close nothing: the square's outline stays one loop of 4 points.
    TriMesh collapsed = square();
    collapsed.triangles.insert(collapsed.triangles.end(), {0, 0, 1, 2, 3, 3});
    loops = openEdgeLoops(collapsed);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);

    EXPECT_TRUE(openEdgeLoops(unitBox()).empty());
    EXPECT_TRUE(openEdgeLoops(TriMesh{}).empty());

    // A box without its top has one square hole.
    TriMesh open = unitBox();
    open.triangles.erase(open.triangles.begin() + 6, open.triangles.begin() + 12);
    loops = openEdgeLoops(open);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);
    for (const Vec3& p : loops[0]) EXPECT_EQ(p.z, 1);

    // Two triangles touching only at one corner have two openings, whichever
    // triangle comes first.
    TriMesh bow;
    bow.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (auto tris : {std::vector<int32_t>{0, 1, 2, 0, 3, 4}, std::vector<int32_t>{0, 3, 4, 0, 1, 2}}) {
        bow.triangles = tris;
        loops = openEdgeLoops(bow);
        ASSERT_EQ(loops.size(), 2u);
        EXPECT_EQ(loops[0].size(), 3u);
        EXPECT_EQ(loops[1].size(), 3u);
    }
}

TEST(MeshQuery, BadIndicesAreSkipped) {
    TriMesh m = oneTriangle();
    m.triangles.insert(m.triangles.end(), {0, 1, 99, -4, 1, 2});
    EXPECT_EQ(openEdgeLoops(m).size(), 1u);
    EXPECT_EQ(faceRegion(m, 0), (std::vector<int32_t>{0}));
    EXPECT_TRUE(faceRegion(m, 1).empty());
    double d;
    Vec3 n;
    EXPECT_TRUE(rayHitMesh(m, {0.2, 0.2, 1}, {0, 0, -1}, d, n));
    unifyWinding(m);
    EXPECT_EQ(m.triangles[3 * 1 + 2], 99);
}

TEST(MeshQuery, UnifyWindingMakesBoxClosedAgain) {
    TriMesh box = unitBox();
    const double volume = meshVolume(box);
    // Reverse a scattered set of triangles, including triangle 0.
    for (int t : {0, 3, 4, 7, 10})
        std::swap(box.triangles[3 * t + 1], box.triangles[3 * t + 2]);
    ASSERT_FALSE(isClosedMesh(box));
    unifyWinding(box);
    EXPECT_TRUE(isClosedMesh(box));
    // Triangle 0 keeps its (now inverted) winding, so the whole box is inside out.
    EXPECT_NEAR(meshVolume(box), -volume, 1e-12);

    // Triangles collapsed onto the edges of one triangle (as welding leaves
    // them) have no winding of their own and must not cut it off from its
    // neighbours.
    TriMesh welded = unitBox();
    for (int t : {0, 3, 4, 7, 10})
        std::swap(welded.triangles[3 * t + 1], welded.triangles[3 * t + 2]);
    const int32_t a = welded.triangles[6], b = welded.triangles[7], c = welded.triangles[8];
    for (int32_t i : {a, b, b, b, c, c, c, a, a}) welded.triangles.push_back(i);
    unifyWinding(welded);
    EXPECT_NEAR(meshVolume(welded), -volume, 1e-12);

    // Two separate pieces each keep their lowest triangle's winding.
    TriMesh two = unitBox();
    appendMesh(two, unitBox({3, 0, 0}));
    std::swap(two.triangles[3 * 12 + 1], two.triangles[3 * 12 + 2]);
    std::swap(two.triangles[3 * 20 + 1], two.triangles[3 * 20 + 2]);
    unifyWinding(two);
    EXPECT_TRUE(isClosedMesh(two));
    EXPECT_NEAR(meshVolume(two), 0, 1e-12);
}

TEST(MeshQuery, RayHitMeshAndObject) {
    TriMesh box = unitBox();
    double d = 0;
    Vec3 n;
    ASSERT_TRUE(rayHitMesh(box, {0.5, 0.5, 5}, {0, 0, -2}, d, n));
    EXPECT_NEAR(d, 2.0, 1e-12);  // in units of the direction's length
    EXPECT_NEAR(n.z, 1.0, 1e-12);

    // From inside, the first face in front is the bottom, facing down.
    ASSERT_TRUE(rayHitMesh(box, {0.5, 0.5, 0.5}, {0, 0, -1}, d, n));
    EXPECT_NEAR(d, 0.5, 1e-12);
    EXPECT_NEAR(n.z, -1.0, 1e-12);

    EXPECT_FALSE(rayHitMesh(box, {0.5, 0.5, 5}, {0, 0, 1}, d, n));
    EXPECT_EQ(d, 1e300);
    // A triangle met exactly at the origin does not count for the ray...
    TriMesh t = oneTriangle();
    EXPECT_FALSE(rayHitMesh(t, {0.2, 0.2, 0}, {0, 0, 1}, d, n));

    // ...but the picking line counts hits behind its origin, and takes the
    // smallest parameter.
    Object obj = meshObject(box);
    double param = 7;
    ASSERT_TRUE(rayHitsObject(obj, {0.5, 0.5, 5}, {0, 0, 1}, param));
    EXPECT_NEAR(param, -5.0, 1e-12);
    ASSERT_TRUE(rayHitsObject(meshObject(t), {0.2, 0.2, 0}, {0, 0, 1}, param));
    EXPECT_EQ(param, 0);

    param = 7;
    EXPECT_FALSE(rayHitsObject(obj, {5, 5, 5}, {0, 0, 1}, param));
    EXPECT_EQ(param, 7);  // rejected by the box
    EXPECT_FALSE(rayHitsObject(Object{}, {0, 0, 0}, {0, 0, 1}, param));
    EXPECT_EQ(param, 7);
}

TEST(MeshQuery, FractionAtClosestPoint) {
    std::vector<Vec3> two = {{0, 0, 0}, {2, 0, 0}};
    EXPECT_DOUBLE_EQ(fractionAtClosestPoint(two, false, {1, 1, 0}), 0.5);
    EXPECT_DOUBLE_EQ(fractionAtClosestPoint(two, false, {9, 0, 0}), 1.0);
    EXPECT_DOUBLE_EQ(fractionAtClosestPoint(two, false, {-3, 0, 0}), 0.0);

    std::vector<Vec3> ell = {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}};
    EXPECT_DOUBLE_EQ(fractionAtClosestPoint(ell, false, {2, 2, 0}), 3.0 / 4.0);
    // A closed path has no closing segment: the nearest point to (0, 3) is on
    // the last segment, not on the closing one.
    EXPECT_DOUBLE_EQ(fractionAtClosestPoint(ell, true, {0, 3, 0}), 1.0);

    EXPECT_TRUE(std::isnan(fractionAtClosestPoint({}, false, {0, 0, 0})));
    EXPECT_TRUE(std::isnan(fractionAtClosestPoint({{1, 1, 1}, {1, 1, 1}}, false, {0, 0, 0})));

    // Without a finite point or a finite path there is no closest point: NaN,
    // never a fraction that looks valid.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(fractionAtClosestPoint(two, false, {nan, 0, 0})));
    EXPECT_TRUE(std::isnan(fractionAtClosestPoint(two, false, {inf, 0, 0})));
    EXPECT_TRUE(std::isnan(fractionAtClosestPoint({{0, 0, 0}, {inf, 0, 0}}, false, {1, 0, 0})));
}
