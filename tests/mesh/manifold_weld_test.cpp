#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "mesh/manifold_weld.h"
#include "model/trimesh.h"

namespace {

// A closed cube of side 1 from the corner, outward, with its eight
// corners shared by its faces.
TriMesh cube(Vec3 o) {
    TriMesh m;
    for (int i = 0; i < 8; ++i) m.vertices.push_back({o.x + (i & 1), o.y + ((i >> 1) & 1), o.z + ((i >> 2) & 1)});
    m.triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                   1, 3, 7, 1, 7, 5, 3, 2, 6, 3, 6, 7, 2, 0, 4, 2, 4, 6};
    return m;
}

// The same cube with four corners of its own on every face.
TriMesh cubeWithFaceCorners(Vec3 o) {
    TriMesh c = cube(o), m;
    m.vertices = {};
    for (size_t t = 0; t < c.triangles.size(); t += 6) {
        // Each face is two triangles over four corners.
        std::map<int32_t, int32_t> own;
        for (size_t k = t; k < t + 6; ++k) {
            const int32_t v = c.triangles[k];
            if (!own.count(v)) {
                own[v] = int32_t(m.vertices.size());
                m.vertices.push_back(c.vertices[size_t(v)]);
            }
            m.triangles.push_back(own[v]);
        }
    }
    return m;
}

size_t mostTrianglesOnAnEdge(const TriMesh& m) {
    std::map<std::pair<int32_t, int32_t>, size_t> uses;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            int32_t a = m.triangles[t + size_t(k)], b = m.triangles[t + size_t(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    size_t most = 0;
    for (const auto& [edge, n] : uses) most = std::max(most, n);
    return most;
}

}  // namespace

TEST(ManifoldWeld, JoinsCopiesWhereNoEdgeIsCrowded) {
    // Four copies of each corner become one: 24 corners to 8.
    TriMesh m = cubeWithFaceCorners({0, 0, 0});
    ASSERT_EQ(m.vertices.size(), 24u);
    ASSERT_FALSE(isClosedMesh(m));
    EXPECT_EQ(weldKeepingEdgesManifold(m, 1e-7), 16);
    EXPECT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.triangles.size(), 36u);
    EXPECT_TRUE(isClosedMesh(m));

    // Copies 5e-8 apart join at 1e-7; copies 1e-6 apart do not.
    TriMesh near = cube({0, 0, 0}), far = cube({0, 0, 0});
    for (TriMesh* t : {&near, &far}) {
        const double gap = t == &near ? 5e-8 : 1e-6;
        const size_t first = t->vertices.size();
        for (size_t i = 0; i < first; ++i) t->vertices.push_back(t->vertices[i] + Vec3{gap, 0, 0});
        // The top face uses the shifted copies.
        for (size_t k = 6; k < 12; ++k) t->triangles[k] += int32_t(first);
        weldKeepingEdgesManifold(*t, 1e-7);
    }
    EXPECT_EQ(near.vertices.size(), 8u);
    EXPECT_TRUE(isClosedMesh(near));
    EXPECT_EQ(far.vertices.size(), 12u);
    EXPECT_FALSE(isClosedMesh(far));
}

TEST(ManifoldWeld, TwoCubesTouchingAlongAnEdgeKeepThatEdgeBetweenTwoTriangles) {
    // The cubes share the edge x = y = 1, z from 0 to 1, each with its own
    // copies of its ends. Joining both pairs would put four triangles on it
    // (what a plain weld does). Copies join only along an edge they share,
    // and the cubes share no edge but the crowded one: every cube keeps its
    // own eight corners.
    for (bool faceCorners : {false, true}) {
        SCOPED_TRACE(faceCorners);
        TriMesh m = faceCorners ? cubeWithFaceCorners({0, 0, 0}) : cube({0, 0, 0});
        appendMesh(m, faceCorners ? cubeWithFaceCorners({1, 1, 0}) : cube({1, 1, 0}));
        TriMesh plain = m;
        weldVertices(plain, 1e-7);
        ASSERT_EQ(mostTrianglesOnAnEdge(plain), 4u);
        ASSERT_FALSE(isClosedMesh(plain));

        weldKeepingEdgesManifold(m, 1e-7);
        EXPECT_EQ(m.vertices.size(), 16u);
        EXPECT_EQ(m.triangles.size(), 72u);
        EXPECT_EQ(mostTrianglesOnAnEdge(m), 2u);
        EXPECT_TRUE(isClosedMesh(m));
        EXPECT_NEAR(meshVolume(m), 2.0, 1e-12);
    }
}

TEST(ManifoldWeld, SeamsFollowAndBadTrianglesGo) {
    TriMesh m = cubeWithFaceCorners({0, 0, 0});
    // A seam between the first face's first two corners, one to a vertex
    // that is not there, and a triangle with an index out of range.
    const Vec3 a = m.vertices[size_t(m.triangles[0])], b = m.vertices[size_t(m.triangles[1])];
    m.seams = {m.triangles[0], m.triangles[1], 0, 999};
    m.triangles.insert(m.triangles.end(), {0, 1, 77});
    weldKeepingEdgesManifold(m, 1e-7);
    EXPECT_EQ(m.triangles.size(), 36u);
    ASSERT_EQ(m.seams.size(), 2u);
    EXPECT_EQ(m.vertices[size_t(m.seams[0])], a);
    EXPECT_EQ(m.vertices[size_t(m.seams[1])], b);
    TriMesh empty;
    EXPECT_EQ(weldKeepingEdgesManifold(empty, 1e-7), 0);
    EXPECT_TRUE(empty.vertices.empty());
}

// Which copy joins which along a row of three points 0.6·tol apart: the
// middle one joins the first; the last, 1.2·tol from the first, may not
// join the middle one, which joined another. The row also far from the
// origin and along the diagonal (where the points differ alike in every
// coordinate), and all three at one point with a tolerance of 0 (−0 and 0
// in one coordinate), where all join.
TEST(ManifoldWeld, EachCopyJoinsAnEarlierPointThatJoinedNoOther) {
    const double tol = 1e-3;
    const struct {
        Vec3 origin, step;
        double tol;
        bool lastJoins;
    } cases[] = {
        {{0, 0, 0}, {0.6 * tol, 0, 0}, tol, false},
        {{1e6, -2e6, 3e5}, {0, 0.6 * tol, 0}, tol, false},
        {{5, 5, 5}, {0.35 * tol, 0.35 * tol, 0.35 * tol}, tol, false},
        {{0, 0, 0}, {0, 0, 0}, 0, true},
    };
    for (const auto& c : cases) {
        // Three triangles far apart but for their corners on the row: row
        // point k is vertex 3k + 1.
        TriMesh m;
        for (int k = 0; k < 3; ++k) {
            m.vertices.push_back(c.origin + Vec3{10, 10.0 * k + 10, 0});
            m.vertices.push_back(c.origin + c.step * double(k));
            m.vertices.push_back(c.origin + Vec3{-10, 10.0 * k, 5});
            m.triangles.insert(m.triangles.end(), {3 * k + 1, 3 * k, 3 * k + 2});
        }
        if (c.tol == 0) m.vertices[4].x = -0.0;
        weldKeepingEdgesManifold(m, c.tol);
        EXPECT_EQ(m.vertices.size(), c.lastJoins ? 7u : 8u);
        ASSERT_EQ(m.triangles.size(), 9u);
        EXPECT_EQ(m.triangles[3], m.triangles[0]);  // the middle point took the first
        EXPECT_EQ(m.vertices[size_t(m.triangles[0])], c.origin);
        EXPECT_EQ(m.triangles[6] == m.triangles[0], c.lastJoins);
    }
}

// A mesh where no two vertices meet: nothing joins, even where an edge
// already has more than two triangles (three fins on one edge); only what
// a weld always drops goes (a triangle folded onto an edge, a vertex no
// triangle uses, a seam to it).
TEST(ManifoldWeld, NothingJoinsWhereNoVerticesMeet) {
    TriMesh fins;
    fins.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, -1, 0}, {5, 5, 5}};
    fins.triangles = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    TriMesh kept = fins;
    kept.vertices.pop_back();
    EXPECT_EQ(weldKeepingEdgesManifold(fins, 1e-7), 0);
    EXPECT_EQ(fins.triangles, kept.triangles);
    EXPECT_EQ(fins.vertices, kept.vertices);
    EXPECT_EQ(mostTrianglesOnAnEdge(fins), 3u);

    TriMesh folded = kept;
    folded.triangles.insert(folded.triangles.begin(), {2, 3, 2});
    folded.seams = {0, 1, 2, 3};
    EXPECT_EQ(weldKeepingEdgesManifold(folded, 1e-7), 0);
    EXPECT_EQ(folded.triangles, kept.triangles);
    EXPECT_EQ(folded.vertices, kept.vertices);
    EXPECT_EQ(folded.seams, (std::vector<int32_t>{0, 1, 2, 3}));
}
