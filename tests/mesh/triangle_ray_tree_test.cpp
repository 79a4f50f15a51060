#include "mesh/triangle_ray_tree.h"

#include <gtest/gtest.h>

#include <random>

#include "model/primitives.h"

namespace {

// The nearest hit by trying every triangle, as the tree must find it.
bool bruteNearest(const TriMesh& mesh, Vec3 o, Vec3 d, RayTriangleHit& hit) {
    bool met = false;
    for (int32_t t = 0; size_t(t) * 3 < mesh.triangles.size(); ++t) {
        double s = 0;
        if (rayHitsTriangle(mesh, t, o, d, s) && (!met || s < hit.distance)) {
            hit = {s, t};
            met = true;
        }
    }
    return met;
}

TEST(TriangleRayTree, FindsWhatTryingEveryTriangleFinds) {
    // A sphere and a loose cloud of triangles, many overlapping.
    TriMesh mesh = sphereMesh(Plane{}, {0, 0, 0}, 50);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-60, 60), small(-8, 8);
    for (int i = 0; i < 3000; ++i) {
        const Vec3 c{u(rng), u(rng), u(rng)};
        const int32_t base = int32_t(mesh.vertices.size());
        for (int k = 0; k < 3; ++k) mesh.vertices.push_back(c + Vec3{small(rng), small(rng), small(rng)});
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2});
    }
    const TriangleRayTree tree(mesh);
    EXPECT_EQ(tree.triangleCount(), mesh.triangles.size() / 3);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        Vec3 o{u(rng) * 3, u(rng) * 3, u(rng) * 3};
        Vec3 d = Vec3{u(rng), u(rng), u(rng)} - o;
        // Some rays along an axis: their slabs are parallel to two axes.
        if (i % 10 == 0) d = {0, 0, -1};
        RayTriangleHit a, b;
        const bool ta = tree.nearest(mesh, o, d, a), tb = bruteNearest(mesh, o, d, b);
        ASSERT_EQ(ta, tb) << i;
        if (!ta) continue;
        ++hits;
        EXPECT_EQ(a.triangle, b.triangle) << i;
        EXPECT_EQ(a.distance, b.distance) << i;
    }
    EXPECT_GT(hits, 1000);
}

TEST(TriangleRayTree, EdgesCountAndTheRayGoesOneWay) {
    TriMesh square;
    square.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    square.triangles = {0, 1, 2, 0, 2, 3};
    const TriangleRayTree tree(square);
    RayTriangleHit hit;
    // Down through the shared diagonal: the lower triangle wins the tie.
    ASSERT_TRUE(tree.nearest(square, {5, 5, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.triangle, 0);
    EXPECT_DOUBLE_EQ(hit.distance, 10);
    // On the outer edge, and at a corner.
    EXPECT_TRUE(tree.nearest(square, {10, 3, 10}, {0, 0, -1}, hit));
    EXPECT_TRUE(tree.nearest(square, {0, 0, 10}, {0, 0, -2}, hit));
    EXPECT_DOUBLE_EQ(hit.distance, 5);
    // Behind the origin, beside the square, and an empty mesh.
    EXPECT_FALSE(tree.nearest(square, {5, 5, 10}, {0, 0, 1}, hit));
    EXPECT_FALSE(tree.nearest(square, {10.001, 5, 10}, {0, 0, -1}, hit));
    EXPECT_FALSE(TriangleRayTree(TriMesh{}).nearest(TriMesh{}, {0, 0, 1}, {0, 0, -1}, hit));
}

}  // namespace
