#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "mesh/caps.h"
#include "model/primitives.h"
#include "model/trimesh.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec3 normalOf(const TriMesh& m, size_t t) {
    Vec3 a = m.vertices[m.triangles[3 * t]], b = m.vertices[m.triangles[3 * t + 1]],
         c = m.vertices[m.triangles[3 * t + 2]];
    return vecCross(b - a, c - a);
}

// Drops the triangles whose unit normal drop() accepts.
TriMesh withoutTriangles(const TriMesh& m, bool (*drop)(Vec3 normal)) {
    TriMesh out;
    out.vertices = m.vertices;
    for (size_t t = 0; t < m.triangles.size() / 3; ++t)
        if (!drop(vecNormalize(normalOf(m, t))))
            out.triangles.insert(out.triangles.end(), m.triangles.begin() + 3 * t, m.triangles.begin() + 3 * t + 3);
    return out;
}

TriMesh openBox() {
    return withoutTriangles(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), [](Vec3 n) { return n.z > 0.99; });
}

// A cylinder of radius 5 and height 8 with its end discs removed.
TriMesh openTube() {
    return withoutTriangles(cylinderMesh(Plane{}, {0, 0, 0}, 5, 8), [](Vec3 n) { return std::fabs(n.z) > 0.99; });
}

// The edges between triangles whose normals differ: what evaluation marks
// as feature edges of a faceted solid.
std::vector<int32_t> sharpEdges(const TriMesh& m) {
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> uses;
    for (size_t t = 0; t < m.triangles.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            int32_t a = m.triangles[3 * t + k], b = m.triangles[3 * t + (k + 1) % 3];
            uses[{std::min(a, b), std::max(a, b)}].push_back(t);
        }
    std::vector<int32_t> edges;
    for (const auto& [edge, tris] : uses) {
        bool sharp = tris.size() != 2 ||
                     vecDot(vecNormalize(normalOf(m, tris[0])), vecNormalize(normalOf(m, tris[1]))) < 0.999;
        if (sharp) edges.insert(edges.end(), {edge.first, edge.second});
    }
    return edges;
}

}  // namespace

TEST(CapPlanarHoles, OpenBoxGetsOneCapAndCloses) {
    TriMesh m = openBox();
    ASSERT_EQ(m.triangles.size(), 30u);
    EXPECT_FALSE(isClosedMesh(m));
    EXPECT_EQ(capPlanarHoles(m), 1);
    EXPECT_EQ(m.triangles.size(), 36u);
    EXPECT_EQ(m.vertices.size(), 8u);
    EXPECT_TRUE(isClosedMesh(m));
    EXPECT_NEAR(meshVolume(m), 1000, 1e-9);
}

TEST(CapPlanarHoles, CapFollowsTheFacingOfTheMesh) {
    // An inside-out open box is closed inside out: the cap runs against the
    // edges it closes, whatever way they turn.
    TriMesh m = openBox();
    flipTriangles(m);
    EXPECT_EQ(capPlanarHoles(m), 1);
    EXPECT_TRUE(isClosedMesh(m));
    EXPECT_NEAR(meshVolume(m), -1000, 1e-9);
}

TEST(CapPlanarHoles, OpenTubeGetsTwoCaps) {
    TriMesh m = openTube();
    size_t vertices = m.vertices.size();
    EXPECT_EQ(capPlanarHoles(m), 2);
    EXPECT_EQ(m.vertices.size(), vertices);
    EXPECT_TRUE(isClosedMesh(m));
    double polygonArea = 0.5 * 64 * 25 * std::sin(2 * kPi / 64);
    EXPECT_NEAR(meshVolume(m), polygonArea * 8, 1e-6);
}

TEST(CapPlanarHoles, ClosedMeshIsLeftAlone) {
    TriMesh m = boxMesh(Plane{}, {0, 0, 0}, {1, 2, 0}, 3);
    TriMesh before = m;
    EXPECT_EQ(capPlanarHoles(m), 0);
    EXPECT_EQ(m.triangles, before.triangles);
    TriMesh empty;
    EXPECT_EQ(capPlanarHoles(empty), 0);
}

// A flat ring is a sheet, not a shell with an opening: a cap over its rims
// would lie back on the ring itself. It stays open and is counted.
TEST(CapPlanarHoles, FlatAnnulusBoundsNoFaceAndStaysOpen) {
    const int n = 16;
    TriMesh ring;
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        ring.vertices.push_back({10 * std::cos(a), 10 * std::sin(a), 0});
        ring.vertices.push_back({4 * std::cos(a), 4 * std::sin(a), 0});
    }
    for (int i = 0; i < n; ++i) {
        int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * ((i + 1) % n), i1 = o1 + 1;
        ring.triangles.insert(ring.triangles.end(), {o0, o1, i1, o0, i1, i0});
    }
    const TriMesh before = ring;
    int refused = -1;
    EXPECT_EQ(capPlanarHoles(ring, &refused), 0);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(ring.triangles, before.triangles);
}

// The most triangles that run one edge.
int mostUsesOfAnEdge(const TriMesh& m) {
    std::map<std::pair<int32_t, int32_t>, int> uses;
    int most = 0;
    for (size_t t = 0; t < m.triangles.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = m.triangles[3 * t + k], b = m.triangles[3 * t + (k + 1) % 3];
            most = std::max(most, ++uses[{std::min(a, b), std::max(a, b)}]);
        }
    return most;
}

// The four walls of a 10 × 10 × 4 box without top and bottom, each a quad
// of two triangles facing outward; shared: the walls share their corner
// vertices, else each wall has four of its own.
TriMesh fourWalls(bool shared) {
    const Vec3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    TriMesh m;
    if (shared) {
        for (Vec3 c : corners) m.vertices.push_back(c);
        for (Vec3 c : corners) m.vertices.push_back(c + Vec3{0, 0, 4});
    }
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t j = (i + 1) % 4;
        int32_t a = i, b = j, c = 4 + j, d = 4 + i;
        if (!shared) {
            a = int32_t(m.vertices.size());
            m.vertices.insert(m.vertices.end(), {corners[i], corners[j], corners[j] + Vec3{0, 0, 4},
                                                 corners[i] + Vec3{0, 0, 4}});
            b = a + 1, c = a + 2, d = a + 3;
        }
        m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
    }
    return m;
}

TEST(CapPlanarHoles, LooseWallsAreNotCappedAcrossThemselves) {
    TriMesh loose = fourWalls(false);
    const TriMesh before = loose;
    int refused = 0;
    EXPECT_EQ(capPlanarHoles(loose, &refused), 0);
    EXPECT_EQ(refused, 4);
    EXPECT_EQ(loose.triangles, before.triangles);
    // Walls that share their corners rim two openings, which are capped
    // into the closed box.
    TriMesh tube = fourWalls(true);
    EXPECT_EQ(capPlanarHoles(tube, &refused), 2);
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(isClosedMesh(tube));
    EXPECT_EQ(mostUsesOfAnEdge(tube), 2);
    EXPECT_NEAR(std::fabs(meshVolume(tube)), 400, 1e-9);
}

TEST(CapPlanarHoles, AHoleInAFlatFaceIsFilledFlush) {
    // A closed 10 cube whose top has a square hole 4..6, the hole's walls
    // and bottom missing: the top's hole is a planar opening that the top
    // itself does not cover, so the cap fills it level with the top.
    TriMesh m = withoutTriangles(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), [](Vec3 n) { return n.z > 0.99; });
    const int32_t base = int32_t(m.vertices.size());
    const Vec3 outer[4] = {{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    const Vec3 inner[4] = {{4, 4, 10}, {6, 4, 10}, {6, 6, 10}, {4, 6, 10}};
    for (Vec3 p : outer) m.vertices.push_back(p);
    for (Vec3 p : inner) m.vertices.push_back(p);
    // The top ring, facing up, around the hole.
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t j = (i + 1) % 4;
        m.triangles.insert(m.triangles.end(), {base + i, base + j, base + 4 + j, base + i, base + 4 + j, base + 4 + i});
    }
    // The ring's outer rim is open too against the box's own top vertices:
    // weld them by using the box's corners.
    for (int32_t& v : m.triangles)
        for (int32_t k = 0; k < 4; ++k)
            if (v == base + k)
                for (int32_t w = 0; w < base; ++w)
                    if (m.vertices[size_t(w)] == outer[k]) v = w;
    int refused = -1;
    EXPECT_EQ(capPlanarHoles(m, &refused), 1);
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(isClosedMesh(m));
    EXPECT_EQ(mostUsesOfAnEdge(m), 2);
    EXPECT_NEAR(meshVolume(m), 1000, 1e-9);
}

TEST(CapPlanarHoles, SaddleOpeningStaysOpen) {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 1}, {0, 1, -1}, {-1, 0, 1}, {0, -1, -1}};
    m.triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    TriMesh before = m;
    EXPECT_EQ(capPlanarHoles(m), 0);
    EXPECT_EQ(m.triangles, before.triangles);
}

TEST(CapPlanarHoles, BadIndicesAreIgnored) {
    TriMesh m = openBox();
    m.triangles.insert(m.triangles.end(), {0, 1, 99, -5, 2, 3});
    m.triangles.push_back(4);  // incomplete trailing group
    EXPECT_EQ(capPlanarHoles(m), 1);
    // The stray index is gone and the cap is two whole triangles on the rim.
    ASSERT_EQ(m.triangles.size(), 36u + 6);
    for (size_t i = 36; i < 42; ++i) EXPECT_LT(m.triangles[i], 8);
    TriMesh box = m;
    box.triangles.erase(box.triangles.begin() + 30, box.triangles.begin() + 36);
    EXPECT_TRUE(isClosedMesh(box));
    EXPECT_NEAR(meshVolume(box), 1000, 1e-9);
}

TEST(ExplodeMesh, BoxFallsIntoSixFaces) {
    Object box;
    box.isMesh = true;
    box.mesh = boxMesh(Plane{}, {0, 0, 0}, {2, 3, 0}, 4);
    box.extras.edit().featureEdges = sharpEdges(box.mesh);
    ASSERT_EQ(box.extras->featureEdges.size(), 24u);
    std::vector<TriMesh> pieces = explodeMesh(box);
    ASSERT_EQ(pieces.size(), 6u);
    double area = 0;
    for (const TriMesh& p : pieces) {
        EXPECT_EQ(p.triangles.size(), 6u);
        EXPECT_EQ(p.vertices.size(), 4u);
        EXPECT_TRUE(p.seams.empty());
        for (size_t t = 0; t < 2; ++t) area += 0.5 * vecLength(normalOf(p, t));
    }
    EXPECT_NEAR(area, 2 * (2 * 3 + 2 * 4 + 3 * 4), 1e-9);
}

TEST(ExplodeMesh, SmoothSphereStaysWholeInFirstUseOrder) {
    Object ball;
    ball.isMesh = true;
    ball.mesh = sphereMesh(Plane{}, {0, 0, 0}, 2);
    std::vector<TriMesh> pieces = explodeMesh(ball);
    ASSERT_EQ(pieces.size(), 1u);
    const TriMesh& p = pieces[0];
    EXPECT_EQ(p.triangles.size(), ball.mesh->triangles.size());
    EXPECT_EQ(p.vertices.size(), ball.mesh->vertices.size());
    EXPECT_NEAR(meshVolume(p), meshVolume(ball.mesh), 1e-9);
    // Corner by corner, the piece names the same points in the same order.
    for (size_t i = 0; i < p.triangles.size(); ++i)
        EXPECT_EQ(p.vertices[p.triangles[i]], ball.mesh->vertices[ball.mesh->triangles[i]]);
}

TEST(ExplodeMesh, OnlySharedIndexedEdgesConnect) {
    Object o;
    o.isMesh = true;
    // Triangle 0 and 1 share edge 1-2; triangle 2 touches triangle 1 only at
    // vertex 3; triangle 3 lies on coincident copies (5, 6) of 1 and 2.
    o.mesh.edit().vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}};
    o.mesh.edit().triangles = {0, 1, 2, 1, 3, 2, 3, 7, 4, 5, 7, 6};
    std::vector<TriMesh> pieces = explodeMesh(o);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].triangles.size(), 6u);
    EXPECT_EQ(pieces[0].vertices.size(), 4u);
    // An odd feature-edge list ignores its last entry; 1-2 as a feature splits.
    o.extras.edit().featureEdges = {2, 1, 0};
    EXPECT_EQ(explodeMesh(o).size(), 4u);
    Object empty;
    EXPECT_TRUE(explodeMesh(empty).empty());
}

TEST(FlipTriangles, ReversesFacingAndTwiceRestores) {
    TriMesh m = boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1);
    m.seams = {0, 1};
    TriMesh original = m;
    flipTriangles(m);
    EXPECT_NEAR(meshVolume(m), -1, 1e-12);
    EXPECT_EQ(m.seams, original.seams);
    flipTriangles(m);
    EXPECT_EQ(m.triangles, original.triangles);
    EXPECT_EQ(m.vertices.size(), original.vertices.size());
}

TEST(RectangleSurface, FacesAlongNormalWhenOffsetsShareSign) {
    struct Case {
        Vec3 a, b;
        double facing;
    };
    const Case cases[] = {
        {{0, 0, 0}, {3, 2, 5}, 1},
        {{3, 2, 0}, {0, 0, 0}, 1},
        {{0, 0, 0}, {-3, 2, 0}, -1},
        {{0, 0, 0}, {3, -2, 0}, -1},
    };
    for (const Case& c : cases) {
        TriMesh m = rectangleSurface(Plane{}, c.a, c.b);
        ASSERT_EQ(m.vertices.size(), 4u);
        ASSERT_EQ(m.triangles, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
        EXPECT_TRUE(m.seams.empty());
        for (size_t t = 0; t < 2; ++t) {
            Vec3 n = normalOf(m, t);
            EXPECT_NEAR(n.z, c.facing * 6, 1e-12);
        }
        for (const Vec3& v : m.vertices) EXPECT_EQ(v.z, c.a.z);
    }
    TriMesh flat = rectangleSurface(Plane{}, {1, 1, 1}, {1, 1, 1});
    for (const Vec3& v : flat.vertices) EXPECT_EQ(v, (Vec3{1, 1, 1}));
    EXPECT_EQ(flat.triangles.size(), 6u);
}
