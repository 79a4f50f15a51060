#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "mesh/boolean.h"
#include "mesh/extrude.h"
#include "model/primitives.h"
#include "solids/edge_chains.h"
#include "solids_edit_fixtures.h"

namespace {

using solids_fixtures::vertexAt;

// An edge of the mesh between two vertices that pass the test, or (−1, −1).
template <class Pred>
std::pair<int32_t, int32_t> findEdge(const TriMesh& m, Pred onChain) {
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = m.triangles[t + k], b = m.triangles[t + (k + 1) % 3];
            if (onChain(m.vertices[a]) && onChain(m.vertices[b])) return {a, b};
        }
    return {-1, -1};
}

TEST(EdgeChains, StraightEdgesOfFlatFacesAreNoChain) {
    // A plain box, and one whose faces are divided so that the edge runs
    // through several mesh edges: both stop at the corners, straight.
    for (const TriMesh& box : {boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10),
                               solids_fixtures::gridBox({0, 0, 0}, {10, 10, 10}, {3, 4, 5})}) {
        const auto [a, b] = findEdge(box, [](Vec3 p) { return p.x == 0 && p.y == 0; });
        ASSERT_GE(a, 0);
        EdgeChain chain;
        chain.points = {{1, 1, 1}};
        std::string msg = "intacto";
        EXPECT_EQ(findEdgeChains(box, a, b, chain, msg), 0);
        EXPECT_EQ(msg, "intacto");
        // Nor is an edge inside a flat face, nor one of its rim.
        const auto [c, d] = findEdge(box, [](Vec3 p) { return p.z == 10; });
        EXPECT_EQ(findEdgeChains(box, c, d, chain, msg), 0);
        EXPECT_EQ(msg, "intacto");
    }
}

TEST(EdgeChains, CylinderRimIsAClosedSharpLoop) {
    const TriMesh cyl = cylinderMesh(Plane{}, {0, 0, 0}, 10, 20);
    const int32_t a = vertexAt(cyl, {10, 0, 20});
    const auto [a2, b] = findEdge(cyl, [&](Vec3 p) { return p.z == 20 && std::hypot(p.x, p.y) > 9.9; });
    ASSERT_GE(a2, 0);
    EdgeChain chain;
    std::string msg;
    ASSERT_EQ(findEdgeChains(cyl, a2, b, chain, msg), 1) << msg;
    EXPECT_TRUE(chain.closed);
    EXPECT_TRUE(chain.sharp);
    ASSERT_EQ(chain.points.size(), 64u);
    EXPECT_EQ(chain.normals1.size(), 64u);
    EXPECT_EQ(chain.directions2.size(), 64u);
    std::vector<int32_t> seen = chain.vertexIndices;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), a), seen.end());
    for (size_t j = 0; j < 64; ++j) {
        EXPECT_NEAR(chain.points[j].z, 20, 1e-12);
        EXPECT_NEAR(std::hypot(chain.points[j].x, chain.points[j].y), 10, 1e-9);
        EXPECT_NEAR(vecDot(chain.directions1[j], chain.directions2[j]), 0, 1e-9) << "point " << j;
        // One surface is the top (normal up, leaving toward the axis), the
        // other the side (normal outward, leaving downward).
        const Vec3 radial = vecNormalize(Vec3{chain.points[j].x, chain.points[j].y, 0});
        for (const auto& [n, d] : {std::pair{chain.normals1[j], chain.directions1[j]},
                                   std::pair{chain.normals2[j], chain.directions2[j]}}) {
            const bool top = n.z > 0.5;
            EXPECT_NEAR(vecDot(n, top ? Vec3{0, 0, 1} : radial), 1, 1e-9);
            EXPECT_NEAR(vecDot(d, top ? -radial : Vec3{0, 0, -1}), 1, 1e-9);
        }
    }
}

// A cylinder of 4,224 triangles, whose facts are kept between calls,
// widened in place: the next chain runs along the wider rim; opened in
// place, the mesh is refused.
TEST(EdgeChains, FollowsAMeshChangedInPlace) {
    TriMesh cyl = solids_fixtures::ringedCylinder(5, 10, 64, 32);
    ASSERT_EQ(cyl.triangles.size() / 3, 4224u);
    const double step = 2 * std::numbers::pi / 64;
    const int32_t a = vertexAt(cyl, {5, 0, 10}), b = vertexAt(cyl, {5 * std::cos(step), 5 * std::sin(step), 10});
    for (double radius : {5.0, 10.0}) {
        if (radius == 10)
            for (Vec3& v : cyl.vertices) v = {2 * v.x, 2 * v.y, v.z};
        EdgeChain chain;
        std::string msg;
        ASSERT_EQ(findEdgeChains(cyl, a, b, chain, msg), 1) << msg;
        ASSERT_EQ(chain.points.size(), 64u);
        for (Vec3 p : chain.points) {
            EXPECT_NEAR(std::hypot(p.x, p.y), radius, 1e-9);
            EXPECT_NEAR(p.z, 10, 1e-12);
        }
    }
    std::swap(cyl.triangles[0], cyl.triangles[1]);
    EdgeChain chain;
    std::string msg;
    EXPECT_EQ(findEdgeChains(cyl, a, b, chain, msg), -1);
    EXPECT_EQ(msg, "El redondeo de aristas necesita un sólido cerrado.");
}

TEST(EdgeChains, BossFootIsAClosedConcaveLoop) {
    const TriMesh plate = boxMesh(Plane{}, {-20, -20, 0}, {20, 20, 0}, 5);
    const TriMesh boss = cylinderMesh(Plane{}, {0, 0, 3}, 6, 9);
    TriMesh part;
    std::string msg;
    ASSERT_TRUE(booleanSolids({&plate}, {&boss}, BoolUnion, part, msg)) << msg;
    const auto [a, b] =
        findEdge(part, [](Vec3 p) { return std::fabs(p.z - 5) < 1e-9 && std::fabs(std::hypot(p.x, p.y) - 6) < 1e-6; });
    ASSERT_GE(a, 0);
    EdgeChain chain;
    ASSERT_EQ(findEdgeChains(part, a, b, chain, msg), 1) << msg;
    EXPECT_TRUE(chain.closed);
    EXPECT_FALSE(chain.sharp);
    EXPECT_EQ(chain.points.size(), 64u);
    for (size_t j = 0; j < chain.points.size(); ++j)
        EXPECT_NEAR(vecDot(chain.directions1[j], chain.directions2[j]), 0, 1e-6);
}

TEST(EdgeChains, Refusals) {
    const TriMesh cyl = cylinderMesh(Plane{}, {0, 0, 0}, 10, 20);
    const int32_t nv = static_cast<int32_t>(cyl.vertices.size());
    const auto [a, b] = findEdge(cyl, [&](Vec3 p) { return p.z == 20 && std::hypot(p.x, p.y) > 9.9; });
    TriMesh open = cyl;
    open.triangles.resize(open.triangles.size() - 3);
    TriMesh badIndex = cyl;
    badIndex.triangles[4] = nv;
    TriMesh badVertex = cyl;
    badVertex.vertices[3].y = std::nan("");
    TriMesh dangling = cyl;  // a vertex no triangle uses
    dangling.vertices.push_back({100, 0, 0});
    const TriMesh crease = solids_fixtures::creaseSlab();
    struct Case {
        const TriMesh* mesh;
        int32_t a, b;
        const char* msg;
    };
    const Case cases[] = {
        {&cyl, a, a, "Esa arista no es válida."},
        {&cyl, a, nv, "Esa arista no es válida."},
        {&cyl, -1, b, "Esa arista no es válida."},
        {&badIndex, a, b, "La malla no es válida."},
        {&badVertex, a, b, "La malla tiene vértices no válidos."},
        {&open, a, b, "El redondeo de aristas necesita un sólido cerrado."},
        {&dangling, a, nv, "Esa arista no está entre dos caras de un sólido."},
        {&cyl, a, vertexAt(cyl, {0, 0, 0}), "Esa arista no está entre dos caras de un sólido."},
        {&crease, 0, 1, "Esa cadena pasa de arista viva a rincón: elige cada tramo por separado."},
    };
    for (const Case& c : cases) {
        EdgeChain chain;
        std::string msg;
        EXPECT_EQ(findEdgeChains(*c.mesh, c.a, c.b, chain, msg), -1) << c.msg;
        EXPECT_EQ(msg, c.msg);
    }
}

// A 16-sided prism: its rim turns by 22.5° at each corner and closes; an
// octagon's sides meet at 45°, so each rim corner is a branch of three
// feature edges and the rim edge stays a straight edge of flat faces.
TEST(EdgeChains, TurnsAndBranches) {
    for (int sides : {16, 8}) {
        std::vector<Vec3> outline;
        for (int i = 0; i < sides; ++i)
            outline.push_back({10 * std::cos(2 * std::numbers::pi * i / sides), 10 * std::sin(2 * std::numbers::pi * i / sides), 0});
        std::string msg;
        const TriMesh prism = extrudeCurves({outline}, {true}, {0, 0, 5}, true, msg);
        const int32_t a = vertexAt(prism, {10, 0, 5});
        const int32_t b = vertexAt(prism, outline[1] + Vec3{0, 0, 5});
        EdgeChain chain;
        const int32_t found = findEdgeChains(prism, a, b, chain, msg);
        if (sides == 16) {
            ASSERT_EQ(found, 1) << msg;
            EXPECT_TRUE(chain.closed);
            EXPECT_EQ(chain.points.size(), 16u);
            EXPECT_TRUE(chain.sharp);
        } else {
            EXPECT_EQ(found, 0);
        }
    }
}

}  // namespace
