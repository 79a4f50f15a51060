// The edge analysis of Object::recompute on meshes large enough to be shared
// among threads, checked against counts worked out by hand, and the helpers
// that share the work.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "model/object.h"
#include "model/object_recompute_work.h"

namespace {

// The surface of the cube [0, n]³ cut into n × n squares per side, each
// square two triangles, seen counter-clockwise from outside: 12·n² triangles
// and 6·n² + 2 shared vertices.
TriMesh gridCube(int n) {
    TriMesh m;
    std::unordered_map<int64_t, int32_t> index;
    auto vertex = [&](std::array<int, 3> p) {
        const int64_t key = (int64_t(p[0]) * (n + 1) + p[1]) * (n + 1) + p[2];
        auto [it, fresh] = index.emplace(key, static_cast<int32_t>(m.vertices.size()));
        if (fresh) m.vertices.push_back({double(p[0]), double(p[1]), double(p[2])});
        return it->second;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) {
                    auto at = [&](int du, int dv) {
                        std::array<int, 3> p{};
                        p[axis] = side * n;
                        p[u] = a + du;
                        p[v] = b + dv;
                        return vertex(p);
                    };
                    const int32_t p00 = at(0, 0), p10 = at(1, 0), p11 = at(1, 1), p01 = at(0, 1);
                    // u × v is the axis itself: the far side turns that way.
                    if (side == 1) m.triangles.insert(m.triangles.end(), {p00, p10, p11, p00, p11, p01});
                    else m.triangles.insert(m.triangles.end(), {p00, p11, p10, p00, p01, p11});
                }
        }
    return m;
}

Object meshObject(TriMesh m) {
    Object o;
    o.isMesh = true;
    o.mesh = std::move(m);
    return o;
}

// Whether the point lies on an edge of the cube [0, n]³ (two coordinates at
// a face).
bool onCubeEdge(const Vec3& p, int n) {
    int atFace = 0;
    for (double c : {p.x, p.y, p.z}) atFace += (c == 0 || c == n) ? 1 : 0;
    return atFace >= 2;
}

constexpr int kSide = 110;  // 145,200 triangles: shared among threads

}  // namespace

TEST(RecomputeLarge, GridCubeHasTheCubeEdgesOnlyInOrder) {
    Object o = meshObject(gridCube(kSide));
    ASSERT_EQ(o.mesh.triangles.size() / 3, size_t(12) * kSide * kSide);
    ASSERT_EQ(o.mesh.vertices.size(), size_t(6) * kSide * kSide + 2);
    o.recompute();
    EXPECT_TRUE(o.solidClosed);
    EXPECT_TRUE(o.smoothEdges.empty());
    // Every side of the cube is flat; its twelve edges, n pieces each, fold by
    // a right angle.
    ASSERT_EQ(o.featureEdges.size(), size_t(2) * 12 * kSide);
    for (size_t i = 0; i < o.featureEdges.size(); i += 2) {
        const int32_t a = o.featureEdges[i], b = o.featureEdges[i + 1];
        ASSERT_LT(a, b);
        if (i > 0) {
            const std::pair<int32_t, int32_t> prev{o.featureEdges[i - 2], o.featureEdges[i - 1]};
            ASSERT_LT(prev, std::make_pair(a, b));
        }
        ASSERT_TRUE(onCubeEdge(o.mesh.vertices[size_t(a)], kSide));
        ASSERT_TRUE(onCubeEdge(o.mesh.vertices[size_t(b)], kSide));
        ASSERT_EQ(vecDistance(o.mesh.vertices[size_t(a)], o.mesh.vertices[size_t(b)]), 1.0);
    }
}

TEST(RecomputeLarge, NonManifoldAndBrokenTrianglesOpenTheSolid) {
    // A fin on one flat inner edge of the bottom side: that edge now has three
    // triangles, and the fin's two free edges have one each.
    TriMesh fin = gridCube(kSide);
    const int32_t a = fin.triangles[0], b = fin.triangles[1];
    ASSERT_NEAR(vecDistance(fin.vertices[size_t(a)], fin.vertices[size_t(b)]), std::sqrt(2.0), 1e-12);  // a diagonal
    fin.vertices.push_back({-5, -5, -5});
    fin.triangles.insert(fin.triangles.end(), {a, b, static_cast<int32_t>(fin.vertices.size() - 1)});
    Object o = meshObject(fin);
    o.recompute();
    EXPECT_FALSE(o.solidClosed);
    EXPECT_EQ(o.featureEdges.size() / 2, size_t(12) * kSide + 3);

    // A triangle naming a vertex that does not exist takes no part.
    TriMesh broken = gridCube(kSide);
    broken.triangles.insert(broken.triangles.end(), {0, 1, static_cast<int32_t>(broken.vertices.size())});
    Object p = meshObject(broken);
    p.recompute();
    EXPECT_FALSE(p.solidClosed);
    EXPECT_EQ(p.featureEdges.size() / 2, size_t(12) * kSide);
}

TEST(RecomputeLarge, MeshWithoutTrianglesHasNoEdges) {
    for (size_t indices : {0u, 2u}) {
        TriMesh m = gridCube(2);
        m.triangles.resize(indices);
        Object o = meshObject(m);
        o.featureEdges = {0, 1};
        o.smoothEdges = {0, 1};
        o.solidClosed = true;
        o.recompute();
        EXPECT_TRUE(o.featureEdges.empty());
        EXPECT_TRUE(o.smoothEdges.empty());
        EXPECT_FALSE(o.solidClosed);
        EXPECT_EQ(o.bounds.max.x, 2.0);  // the vertices still make the bounds
    }
}

TEST(RecomputeWork, PartsCoverTheRangeOnceAndPassOnTheFirstError) {
    for (unsigned parts : {1u, 3u, 8u, 20u}) {
        std::vector<std::atomic<int>> seen(17);
        runInParts(seen.size(), parts, [&](unsigned, size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) ++seen[i];
        });
        for (const auto& s : seen) EXPECT_EQ(s.load(), 1);
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(runInParts(100, 4,
                            [&](unsigned part, size_t, size_t) {
                                ++ran;
                                if (part >= 2) throw std::runtime_error(part == 2 ? "dos" : "tres");
                            }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 4);
    try {
        runInParts(100, 4, [](unsigned part, size_t, size_t) {
            if (part >= 2) throw std::runtime_error(part == 2 ? "dos" : "tres");
        });
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "dos");
    }
}

TEST(RecomputeWork, LargeBuffersKeepTheirContents) {
    std::vector<int32_t> v{1, 2, 3};
    reserveLarge(v, 3'000'000);  // 12 MB: taken with the advice
    EXPECT_GE(v.capacity(), 3'000'000u);
    EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3}));
    growLarge(v, 5);
    EXPECT_EQ(v.size(), 3u);
    assignLarge(v, 4'000'000, int32_t(7));
    ASSERT_EQ(v.size(), 4'000'000u);
    EXPECT_EQ(v.front(), 7);
    EXPECT_EQ(v.back(), 7);
    std::vector<Vec3> small{{1, 2, 3}};
    reserveLarge(small, 10);
    EXPECT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].z, 3.0);
    EXPECT_GE(largeCapacity<Vec3>(1'000'000), 1'000'000u);
    EXPECT_EQ(largeCapacity<Vec3>(10), 10u);
}
