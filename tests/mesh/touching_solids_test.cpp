#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "mesh/boolean_tidy.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solid_fixtures.h"

// Solids that touch themselves along an edge: how the faces around that
// edge are paired when it is split, and how the exact engine builds such
// solids whatever their size.

namespace {

TriMesh box(Vec3 lo, Vec3 hi) { return boxMesh(Plane{}, lo, {hi.x, hi.y, lo.z}, hi.z - lo.z); }

using Cells = std::set<std::array<int, 3>>;

// Cells of size 1/n filling the unit cells given.
Cells refined(const Cells& cells, int n) {
    Cells out;
    for (const auto& c : cells)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) out.insert({c[0] * n + i, c[1] * n + j, c[2] * n + k});
    return out;
}

}  // namespace

TEST(TouchingSolids, FacesAroundASplitEdgePairAroundEachShell) {
    // Two unit cells (0,0,0) and (1,1,0) meet along the edge x = y = 1,
    // 0 ≤ z ≤ 1. Alone, they part into two cubes: each copy of the edge
    // keeps the two faces of one cube, which enclose a solid quadrant. With
    // full 2 × 2 layers below and above, the edge is joined round at both
    // ends and only the two empty quadrants (x < 1 < y and y < 1 < x) can
    // part: each copy keeps one face of each cube, enclosing an empty one.
    struct Case {
        const char* name;
        Cells cells;
        double volume;
        bool aroundEmpty;
    };
    const Cells layers = {{0, 0, -1}, {0, 1, -1}, {1, 0, -1}, {1, 1, -1}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
    Cells joined = layers;
    joined.insert({0, 0, 0});
    joined.insert({1, 1, 0});
    const Case cases[] = {
        {"dos cubos", {{0, 0, 0}, {1, 1, 0}}, 2, false},
        {"unidos por ambos extremos", joined, 10, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TriMesh mesh = fixtures::voxelSolid(k.cells, 1);
        ASSERT_FALSE(isClosedManifoldMesh(mesh));
        // The edge's two ends get a copy each.
        EXPECT_EQ(splitNonManifold(mesh), 2u);
        EXPECT_TRUE(isClosedManifoldMesh(mesh));
        EXPECT_NEAR(meshVolume(mesh), k.volume, 1e-12);
        // Triangles along each copy of the edge: they point away from it
        // (their third corner) into the quadrant they enclose.
        std::vector<std::array<int32_t, 2>> copies;
        std::vector<Vec3> away;
        for (size_t t = 0; t < mesh.triangles.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                const int32_t a = mesh.triangles[t + e], b = mesh.triangles[t + (e + 1) % 3];
                const Vec3 p = mesh.vertices[a], q = mesh.vertices[b];
                if (!(p.x == 1 && p.y == 1 && q.x == 1 && q.y == 1 && std::fabs(p.z - q.z) == 1)) continue;
                const Vec3 r = mesh.vertices[mesh.triangles[t + (e + 2) % 3]];
                const std::array<int32_t, 2> key = {std::min(a, b), std::max(a, b)};
                size_t i = 0;
                while (i < copies.size() && copies[i] != key) ++i;
                if (i == copies.size()) {
                    copies.push_back(key);
                    away.push_back({0, 0, 0});
                }
                away[i] += Vec3{r.x - 1, r.y - 1, 0};
            }
        ASSERT_EQ(copies.size(), 2u);
        for (const Vec3& d : away) {
            ASSERT_TRUE(d.x != 0 && d.y != 0);
            EXPECT_EQ(d.x * d.y < 0, k.aroundEmpty);
        }
    }
}

TEST(TouchingSolids, CylinderTouchingAFaceAlongItsSideLeavesAChainableResult) {
    // A box less a 12-sided cylinder of radius 1 whose side edge at
    // (1.5, 0) (x a rounding step off) lies on the box's face y = 0: the
    // two corner pieces left between the face and the cylinder meet along
    // that edge, joined at both ends by the box above and below it.
    // The box keeps 2.25 less 0.5 × (1.5 − 2 · 0.5 · 0.5 · h), h = 1 − √3/2
    // the height of the corner pieces.
    const TriMesh block = box({1, 0, 1.5}, {2, 1.5, 3});
    const TriMesh cylinder = fixtures::coarseCylinder({1.5, 1, 2}, 1, 0.5, 12);
    const double h = 1 - std::sqrt(3.0) / 2;
    TriMesh cut;
    std::string msg;
    ASSERT_TRUE(booleanSolids({&block}, {&cylinder}, BoolDifference, cut, msg)) << msg;
    EXPECT_NEAR(meshVolume(cut), 2.25 - 0.5 * (1.5 - 0.5 * h), 1e-9);
    EXPECT_TRUE(isClosedMesh(cut));
    EXPECT_TRUE(engineAcceptsSolid(cut) || engineAcceptsTouchingSolid(cut));
    // A box across the touching edge fills it: 0.5 · 0.5 · 1 below y = 0,
    // and in the cylinder's slab the part of its 0.5 × 0.5 footprint above
    // the cylinder's two lower sides (triangles of legs 0.25 and h/2 left).
    const TriMesh across = box({1.25, -0.5, 1.75}, {1.75, 0.5, 2.75});
    TriMesh filled;
    ASSERT_TRUE(booleanSolids({&cut}, {&across}, BoolUnion, filled, msg)) << msg;
    EXPECT_NEAR(meshVolume(filled), meshVolume(cut) + 0.25 + 0.5 * (0.25 - h / 8), 1e-9);
    EXPECT_TRUE(engineAcceptsSolid(filled) || engineAcceptsTouchingSolid(filled));
}

TEST(TouchingSolids, LargePartsTouchingThemselvesAreBuiltExactly) {
    // A ring of seven unit cubes whose ends meet along the edge x = y = 1,
    // each cube made of 2 × 2 × 2 cells: 8 triangles on each of the 30 open
    // faces of the cubes, 240 in all. Split along the edge it is one part
    // touching itself, which the exact engine takes as it is.
    const Cells ring = {{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {-1, 2, 0}, {0, 2, 0}, {1, 2, 0}, {1, 1, 0}};
    TriMesh part = fixtures::voxelSolid(refined(ring, 2), 0.5);
    weldVertices(part, 1e-9);
    ASSERT_GT(splitNonManifold(part), 0u);
    ASSERT_TRUE(isClosedManifoldMesh(part));
    ASSERT_FALSE(partsTouchOnlyEachOther(part));
    ASSERT_EQ(part.triangles.size() / 3, 240u);
    struct Case {
        const char* name;
        TriMesh other;
        int op;
        double volume;
    };
    const Case cases[] = {
        // Over the edge, half in the two cubes, half in the empty cells
        // beside them: 7 + 0.5 · 0.5 · 2 · 0.5 added, or a quarter of it
        // times two taken away, or kept.
        {"unión sobre la arista", box({0.5, 0.5, 0.25}, {1.5, 1.5, 0.75}), BoolUnion, 7.25},
        {"corte por la arista", box({0.5, 0.5, -1}, {1.5, 1.5, 2}), BoolDifference, 6.5},
        {"intersección", box({0.5, 0.5, 0.5}, {1.5, 1.5, 2}), BoolIntersection, 0.25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TriMesh out;
        ASSERT_EQ(engineNef({&part}, {&k.other}, k.op, out), EngineStatus::Done);
        EXPECT_NEAR(meshVolume(out), k.volume, 1e-12);
    }
}
