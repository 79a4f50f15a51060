#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/primitives.h"
#include "model/trimesh.h"

namespace {

// A tetrahedron with consistently ordered, outward faces.
TriMesh tetrahedron() {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    m.triangles = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    return m;
}

void reverseAll(TriMesh& m) {
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
}

}  // namespace

TEST(TriMesh, VolumeAndOrientation) {
    TriMesh m = tetrahedron();
    EXPECT_NEAR(meshVolume(m), 1.0 / 6.0, 1e-15);
    EXPECT_TRUE(isClosedMesh(m));

    reverseAll(m);
    EXPECT_TRUE(isClosedMesh(m));
    EXPECT_NEAR(meshVolume(m), -1.0 / 6.0, 1e-15);
    orientOutward(m);
    EXPECT_NEAR(meshVolume(m), 1.0 / 6.0, 1e-15);
    EXPECT_TRUE(isClosedMesh(m));

    EXPECT_EQ(meshVolume(TriMesh{}), 0);

    // A 1 mm cube 3e7 away: about the world origin the products of its
    // coordinates cancel down to rounding noise, even in sign.
    TriMesh far = boxMesh(Plane{}, {3e7, -2e7, 1e7}, {3e7 + 1e-3, -2e7 + 1e-3, 1e7}, 1e-3);
    EXPECT_NEAR(meshVolume(far), 1e-9, 1e-13);  // its sides are 1e-3 to a few 1e-9
    reverseAll(far);
    EXPECT_NEAR(meshVolume(far), -1e-9, 1e-13);
}

TEST(TriMesh, OpenMeshIsNeverFlipped) {
    TriMesh m = tetrahedron();
    reverseAll(m);
    m.triangles.resize(9);  // drop one face: open, still negative volume
    ASSERT_LT(meshVolume(m), 0);
    auto before = m.triangles;
    orientOutward(m);
    EXPECT_EQ(m.triangles, before);
}

TEST(TriMesh, Closedness) {
    EXPECT_FALSE(isClosedMesh(TriMesh{}));
    TriMesh one;
    one.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    one.triangles = {0, 1, 2};
    EXPECT_FALSE(isClosedMesh(one));

    // One face reversed: its edges now run the same way as their neighbours'.
    TriMesh bad = tetrahedron();
    std::swap(bad.triangles[4], bad.triangles[5]);
    EXPECT_FALSE(isClosedMesh(bad));
    auto before = bad.triangles;
    orientOutward(bad);
    EXPECT_EQ(bad.triangles, before);
}

// orientOutward looks at the volume first and rejects most open meshes
// without the closedness test: on every kind of mesh it turns exactly those
// that the plain rule (closed, and of negative volume) turns.
TEST(TriMesh, OrientOutwardTurnsWhatThePlainRuleTurns) {
    struct Case {
        const char* what;
        TriMesh mesh;
        bool turned;  // worked out by hand
    };
    auto inward = [](TriMesh m) {
        reverseAll(m);
        return m;
    };
    auto with = [](TriMesh m, std::vector<int32_t> more) {
        m.triangles.insert(m.triangles.end(), more.begin(), more.end());
        return m;
    };
    auto without = [](TriMesh m, size_t face) {
        m.triangles.erase(m.triangles.begin() + long(3 * face), m.triangles.begin() + long(3 * face + 3));
        return m;
    };
    TriMesh box = boxMesh(Plane{}, {1, 2, 3}, {4, 6, 3}, 5);
    TriMesh spike = inward(tetrahedron());
    spike.vertices.push_back({2, 2, 2});
    TriMesh flipped = inward(tetrahedron());
    std::swap(flipped.triangles[4], flipped.triangles[5]);
    Case cases[] = {
        {"cerrada hacia fuera", tetrahedron(), false},
        {"cerrada del revés", inward(tetrahedron()), true},
        {"caja del revés", inward(box), true},
        {"abierta del revés", without(inward(box), 3), false},
        {"una cara girada", flipped, false},
        // A face given twice: every edge of it is used three times.
        {"no variedad", with(inward(tetrahedron()), {0, 1, 2}), false},
        // The same face both ways adds a pair of each of its edges, which
        // the quick rejection cannot tell from a closed mesh: the closedness
        // test still decides.
        {"cara doble en ambos sentidos", with(inward(tetrahedron()), {0, 1, 2, 0, 2, 1}), false},
        // A collapsed triangle a→a→b keeps isClosedMesh's answer: its edges
        // a→b and b→a pair and a→a is its own reverse.
        {"triángulo colapsado", with(spike, {0, 0, 4}), true},
        {"índice fuera", with(inward(tetrahedron()), {0, 1, 9}), false},
        {"un triángulo", without(without(without(inward(tetrahedron()), 0), 0), 0), false},
        {"vacía", TriMesh{}, false},
    };
    for (Case& c : cases) {
        const bool plain = isClosedMesh(c.mesh) && meshVolume(c.mesh) < 0;
        EXPECT_EQ(plain, c.turned) << c.what;
        TriMesh oriented = c.mesh;
        orientOutward(oriented);
        TriMesh want = c.mesh;
        if (c.turned) reverseAll(want);
        EXPECT_EQ(oriented.triangles, want.triangles) << c.what;
        EXPECT_EQ(oriented.vertices, c.mesh.vertices) << c.what;
    }
}

TEST(TriMesh, AppendShiftsIndicesAndDropsSeams) {
    TriMesh src = tetrahedron();
    src.seams = {0, 1};
    TriMesh dst;
    appendMesh(dst, src);
    EXPECT_EQ(dst.vertices.size(), 4u);
    EXPECT_EQ(dst.triangles, src.triangles);
    EXPECT_TRUE(dst.seams.empty());
    appendMesh(dst, src);
    EXPECT_EQ(dst.vertices.size(), 8u);
    EXPECT_EQ(dst.triangles[12], 4);
    EXPECT_NEAR(meshVolume(dst), 2.0 / 6.0, 1e-15);
}

TEST(TriMesh, WeldAtExactlyTolerance) {
    const double tol = 0.001;
    for (auto [gap, expected] : {std::pair{tol, 1u}, std::pair{1.000001 * tol, 2u}}) {
        TriMesh m;
        m.vertices = {{0, 0, 0}, {gap, 0, 0}, {5, 0, 0}, {5, 5, 0}};
        // Two triangles share the corner at 0 (or near it).
        m.triangles = {0, 2, 3, 1, 3, 2};
        weldVertices(m, tol);
        size_t nearOrigin = std::count_if(m.vertices.begin(), m.vertices.end(),
                                          [](const Vec3& v) { return v.x < 1; });
        EXPECT_EQ(nearOrigin, expected) << gap;
    }
}

TEST(TriMesh, WeldIsNotTransitive) {
    const double tol = 1.0;
    TriMesh m;
    m.vertices = {{0, 0, 0}, {0.6, 0, 0}, {1.2, 0, 0}, {0, 9, 0}, {9, 0, 9}};
    m.triangles = {0, 3, 4, 1, 4, 3, 2, 3, 4};
    weldVertices(m, tol);
    EXPECT_EQ(m.vertices.size(), 4u);  // 0 and 0.6 merge, 1.2 stays apart
    EXPECT_EQ(m.triangles.size(), 9u);  // nothing collapsed: repeated triangles are kept
}

TEST(TriMesh, WeldDropsCollapsedTrianglesAndUnusedVertices) {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1e-9, 0, 0}, {0, 0, 7}, {3, 3, 3}};
    // Triangle 2 collapses (0 and 3 weld); vertex 4 is used only by it; 5 is used by nothing.
    m.triangles = {0, 1, 2, 0, 3, 4};
    m.seams = {0, 1, 0, 3, 1, 99, -1, 2, 2, 1};
    weldVertices(m, 1e-6);
    EXPECT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.triangles, (std::vector<int32_t>{0, 1, 2}));
    // The pair whose ends welded and the pairs out of range are gone; order kept.
    EXPECT_EQ(m.seams, (std::vector<int32_t>{0, 1, 2, 1}));

    TriMesh empty;
    weldVertices(empty, 1e-6);
    EXPECT_TRUE(empty.vertices.empty());
    TriMesh noTriangles;
    noTriangles.vertices = {{1, 2, 3}};
    weldVertices(noTriangles, 1e-6);
    EXPECT_TRUE(noTriangles.vertices.empty());
}

TEST(TriMesh, WeldWithoutToleranceMatchesOnlyIdenticalPoints) {
    // A tolerance of 0 (or below, or NaN) would put every point into one cell
    // and weld nothing sensible; it means exact matching.
    for (double tol : {0.0, -1.0, std::nan("")}) {
        TriMesh m;
        m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0, 0, 0}, {1e-300, 0, 0}, {0, 0, 1}};
        m.triangles = {0, 1, 2, 3, 2, 5, 4, 5, 1};
        weldVertices(m, tol);
        EXPECT_EQ(m.vertices.size(), 5u) << tol;  // only -0 joins 0
        EXPECT_EQ(m.triangles.size(), 9u) << tol;
        EXPECT_EQ(m.triangles[3], 0) << tol;
    }
}

TEST(TriMesh, WeldedTetrahedronSoupIsClosed) {
    // A triangle soup (every triangle with its own corners) welds back into a
    // closed solid.
    TriMesh t = tetrahedron();
    TriMesh soup;
    for (size_t i = 0; i < t.triangles.size(); ++i) {
        Vec3 p = t.vertices[t.triangles[i]];
        soup.vertices.push_back({p.x + 1e-10 * (i % 3), p.y, p.z});
        soup.triangles.push_back(static_cast<int32_t>(i));
    }
    EXPECT_FALSE(isClosedMesh(soup));
    weldVertices(soup, 1e-8);
    EXPECT_EQ(soup.vertices.size(), 4u);
    EXPECT_TRUE(isClosedMesh(soup));
    EXPECT_NEAR(meshVolume(soup), 1.0 / 6.0, 1e-9);
}

TEST(TriMesh, LargeSoupWeldsBackIntoTheSameSolid) {
    TriMesh sphere = sphereMesh(Plane{}, {5, -3, 2}, 7);
    TriMesh soup;
    for (int32_t i : sphere.triangles) {
        soup.triangles.push_back(static_cast<int32_t>(soup.vertices.size()));
        soup.vertices.push_back(sphere.vertices[i]);
    }
    weldVertices(soup, 1e-9);
    EXPECT_EQ(soup.vertices.size(), sphere.vertices.size());
    EXPECT_EQ(soup.triangles.size(), sphere.triangles.size());
    EXPECT_NEAR(meshVolume(soup), meshVolume(sphere), 1e-9);
    EXPECT_TRUE(isClosedMesh(soup));
}

TEST(TriMesh, ClosednessWithIndicesOutsideTheVertexList) {
    // Closedness is a matter of the triangles alone, even when the indices do
    // not fit the vertex list (a damaged mesh must not be read out of bounds).
    TriMesh sphere = sphereMesh(Plane{}, {0, 0, 0}, 1);
    sphere.vertices.resize(10);
    EXPECT_TRUE(isClosedMesh(sphere));
    std::swap(sphere.triangles[30], sphere.triangles[31]);
    EXPECT_FALSE(isClosedMesh(sphere));

    TriMesh t = tetrahedron();
    t.triangles[0] = -5;
    EXPECT_FALSE(isClosedMesh(t));
    // The bad triangle is skipped; it lay in z = 0 through the origin the
    // volume is summed about, like two others: only face 1-2-3 counts, 1/6.
    EXPECT_NEAR(meshVolume(t), 1.0 / 6, 1e-15);
    t.triangles[4] = 4;  // face 0-1-3 out of range too: still 1/6
    EXPECT_NEAR(meshVolume(t), 1.0 / 6, 1e-15);
    t.triangles[4] = 1;
    weldVertices(t, 1e-6);  // the triangle with the bad index is dropped
    EXPECT_EQ(t.triangles.size(), 9u);
}
