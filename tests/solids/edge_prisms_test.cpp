#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <tuple>

#include "mesh/boolean.h"
#include "mesh/extrude.h"
#include "mesh/mesh_report.h"
#include "model/primitives.h"
#include "solids/edge_prisms.h"
#include "solids_edit_fixtures.h"

namespace {

using solids_fixtures::vertexAt;

constexpr double kPi = std::numbers::pi;

TriMesh cube10() { return boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10); }

EdgeInfo infoOf(const TriMesh& m, Vec3 a, Vec3 b) {
    EdgeInfo info;
    std::string msg;
    EXPECT_TRUE(edgeInfo(m, vertexAt(m, a), vertexAt(m, b), info, msg)) << msg;
    return info;
}

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void expectCleanSolid(const TriMesh& m) {
    const MeshReport r = analyzeMesh(m, 0);
    EXPECT_TRUE(r.closedSolid);
    EXPECT_EQ(r.misorientedEdges, 0);
    EXPECT_EQ(r.nonManifoldEdges, 0);
    EXPECT_FALSE(r.inward);
}

// A box large enough for its facts to be kept between calls, changed in
// place: the next call measures the changed box.
TEST(EdgePrisms, EdgeInfoSeesAMeshChangedInPlace) {
    TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {8, 8, 8}, {32, 32, 32});
    const int32_t a = vertexAt(box, {0, 0, 4}), b = vertexAt(box, {0, 0, 4.25});
    for (double depth : {8.0, 16.0}) {
        if (depth == 16)
            for (Vec3& v : box.vertices) v.y *= 2;
        EdgeInfo info;
        std::string msg;
        ASSERT_TRUE(edgeInfo(box, a, b, info, msg)) << msg;
        expectNear(info.edgeStart, {0, 0, 0});
        expectNear(info.edgeEnd, {0, 0, 8});
        const double xFaceWidth = std::fabs(info.normal1.x) > 0.5 ? info.width1 : info.width2;
        const double yFaceWidth = std::fabs(info.normal1.x) > 0.5 ? info.width2 : info.width1;
        EXPECT_NEAR(xFaceWidth, depth, 1e-9);
        EXPECT_NEAR(yFaceWidth, 8, 1e-9);
    }
}

TEST(EdgePrisms, EdgeInfoOfAnEdgeSplitInPieces) {
    // The vertical edge at x = y = 0 of a 10 × 20 × 30 box runs through five
    // mesh edges; the middle one is picked, top to bottom.
    const TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {10, 20, 30}, {3, 4, 5});
    const EdgeInfo info = infoOf(box, {0, 0, 18}, {0, 0, 12});
    expectNear(info.edgeStart, {0, 0, 30});
    expectNear(info.edgeEnd, {0, 0, 0});
    EXPECT_TRUE(info.sharp);
    for (const auto& [n, d, w] : {std::tuple{info.normal1, info.direction1, info.width1},
                                  std::tuple{info.normal2, info.direction2, info.width2}}) {
        const bool xFace = std::fabs(n.x) > 0.5;  // the face x = 0 reaches 20 along +y
        expectNear(n, xFace ? Vec3{-1, 0, 0} : Vec3{0, -1, 0});
        expectNear(d, xFace ? Vec3{0, 1, 0} : Vec3{1, 0, 0});
        EXPECT_NEAR(w, xFace ? 20 : 10, 1e-9);
    }
    EXPECT_NE(std::fabs(info.normal1.x) > 0.5, std::fabs(info.normal2.x) > 0.5);
}

TEST(EdgePrisms, EdgeInfoRefusals) {
    TriMesh seamed = cube10();
    // The top's diagonal made a seam: the two halves of the top are two faces.
    const int32_t c0 = vertexAt(seamed, {0, 0, 10}), c2 = vertexAt(seamed, {10, 10, 10});
    const int32_t c1 = vertexAt(seamed, {10, 0, 10}), c3 = vertexAt(seamed, {0, 10, 10});
    // boxMesh cuts the top along one of its diagonals.
    const bool diag02 = [&] {
        for (size_t t = 0; t + 2 < seamed.triangles.size(); t += 3) {
            int hits = 0;
            for (int k = 0; k < 3; ++k) hits += seamed.triangles[t + k] == c0 || seamed.triangles[t + k] == c2;
            if (hits == 2) return true;
        }
        return false;
    }();
    const int32_t da = diag02 ? c0 : c1, db = diag02 ? c2 : c3;
    TriMesh plain = cube10();
    seamed.seams = {da, db};
    TriMesh open = cube10();
    open.triangles.erase(open.triangles.begin() + 3, open.triangles.begin() + 6);  // half the bottom
    struct Case {
        const TriMesh* mesh;
        int32_t a, b;
        const char* msg;
    };
    const Case cases[] = {
        {&plain, da, db, "Esa línea está dentro de una cara plana, no es una arista."},
        {&seamed, da, db, "Las dos caras son paralelas: no hay arista que redondear."},
        {&plain, c0, vertexAt(plain, {10, 10, 0}), "Esa arista no está entre dos caras de un sólido."},
        {&plain, c0, c0, "Esa arista no está entre dos caras de un sólido."},
        {&open, c0, vertexAt(open, {0, 0, 0}), "El redondeo de aristas necesita un sólido cerrado."},
    };
    for (const Case& c : cases) {
        EdgeInfo info;
        std::string msg;
        EXPECT_FALSE(edgeInfo(*c.mesh, c.a, c.b, info, msg)) << c.msg;
        EXPECT_EQ(msg, c.msg);
    }
}

TEST(EdgePrisms, ChamferUpToTheFaceWidth) {
    const TriMesh cube = cube10();
    const EdgeInfo info = infoOf(cube, {0, 0, 0}, {0, 0, 10});
    TriMesh out;
    std::string msg;
    ASSERT_TRUE(roundEdgesByPrisms(cube, {info}, 10, true, out, msg)) << msg;
    expectCleanSolid(out);
    EXPECT_NEAR(meshVolume(out), 500, 1e-6);  // the bevel through the far edges halves the cube

    out = TriMesh{};
    EXPECT_FALSE(roundEdgesByPrisms(cube, {info}, 10.00000002, true, out, msg));
    EXPECT_EQ(msg, "El chaflán es mayor que una de las caras de la arista.");
    EXPECT_FALSE(roundEdgesByPrisms(cube, {info}, 10.00000002, false, out, msg));
    EXPECT_EQ(msg, "El radio es mayor que una de las caras de la arista.");
    EXPECT_TRUE(out.vertices.empty());

    // A chamfer of 2 takes a triangle of 2 × 2 / 2 along the 10 of the edge.
    ASSERT_TRUE(roundEdgesByPrisms(cube, {info}, 2, true, out, msg)) << msg;
    EXPECT_NEAR(meshVolume(out), 1000 - 20, 1e-6);
}

TEST(EdgePrisms, FilletOfFourVerticalEdges) {
    const TriMesh cube = cube10();
    std::vector<EdgeInfo> edges;
    for (Vec3 c : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{10, 10, 0}, Vec3{0, 10, 0}})
        edges.push_back(infoOf(cube, c, c + Vec3{0, 0, 10}));
    // A right angle: setback r, a quarter arc of 16 segments, 20 profile points.
    EXPECT_EQ(edgeToolProfile(edges[0], 1, false).size(), 20u);
    EXPECT_EQ(edgeToolProfile(edges[0], 1, true).size(), 5u);
    TriMesh out;
    std::string msg;
    ASSERT_TRUE(roundEdgesByPrisms(cube, edges, 1, false, out, msg)) << msg;
    expectCleanSolid(out);
    EXPECT_NEAR(meshVolume(out), 1000 - 40 * (1 - kPi / 4), 0.1);
    // The rounded corners: no vertex beyond the circle of radius 1 about (1, 1).
    for (Vec3 v : out.vertices)
        if (v.x < 1 && v.y < 1) {
            EXPECT_LE(std::hypot(v.x - 1, v.y - 1), 1 + 1e-9);
        }
}

TEST(EdgePrisms, ArcSegments) {
    EXPECT_EQ(filletArcSegments(kPi / 2), 16);
    EXPECT_EQ(filletArcSegments(std::nextafter(kPi / 2, 4.0)), 16);
    EXPECT_EQ(filletArcSegments(kPi / 8), 4);
    EXPECT_EQ(filletArcSegments(0.01), 4);
    EXPECT_EQ(filletArcSegments(kPi / 2 + 0.01), 17);
    EXPECT_EQ(filletArcSegments(kPi), 32);
}

TEST(EdgePrisms, ConcaveCornerIsFilled) {
    // An L: 20 × 20 with a 10 × 10 notch, 10 high; its inner corner edge at (10, 10).
    std::string msg;
    const TriMesh l = extrudeCurves({{{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}}},
                                    {true}, {0, 0, 10}, true, msg);
    const EdgeInfo info = infoOf(l, {10, 10, 0}, {10, 10, 10});
    EXPECT_FALSE(info.sharp);
    TriMesh out;
    ASSERT_TRUE(roundEdgesByPrisms(l, {info}, 2, false, out, msg)) << msg;
    expectCleanSolid(out);
    // The arc is a polygon of 16 chords: the added area is r² (1 − 8 sin(π/32)).
    EXPECT_NEAR(meshVolume(out), 3000 + 10 * 4 * (1 - 8 * std::sin(kPi / 32)), 1e-9);
    ASSERT_TRUE(roundEdgesByPrisms(l, {info}, 2, true, out, msg)) << msg;
    EXPECT_NEAR(meshVolume(out), 3000 + 10 * 2, 1e-9);
}

// The bracket's L: 80 × 60 with a 10 thick leg each way, 40 high, and the
// solids rounded from it: the box never grows, and the mesh check finds
// nothing (no short edges where the rounding meets the end faces).
TriMesh bracketL() {
    std::string msg;
    return extrudeCurves({{{0, 0, 0}, {80, 0, 0}, {80, 10, 0}, {10, 10, 0}, {10, 60, 0}, {0, 60, 0}}}, {true},
                         {0, 0, 40}, true, msg);
}

void expectBoxAndCheck(const TriMesh& m, Vec3 lo, Vec3 hi) {
    Box3 box;
    for (Vec3 v : m.vertices) expandBox(box, v);
    expectNear(box.min, lo, 1e-12);
    expectNear(box.max, hi, 1e-12);
    const MeshReport r = analyzeMesh(m, 0);
    EXPECT_TRUE(r.closedSolid);
    EXPECT_EQ(r.nonManifoldEdges, 0);
    EXPECT_EQ(r.misorientedEdges, 0);
    EXPECT_EQ(r.shortEdges, 0);
    EXPECT_EQ(r.degenerateTriangles, 0);
    EXPECT_FALSE(r.inward);
}

TEST(EdgePrisms, RoundedBracketKeepsItsBoxAndChecksClean) {
    const TriMesh l = bracketL();
    ASSERT_NEAR(meshVolume(l), 80 * 10 * 40 + 10 * 50 * 40, 1e-9);
    // Per unit length, a fillet of r over a right angle adds (concave) or
    // takes away (sharp) r² (1 − 8 sin(π/32)) with its 16 chords; a chamfer r²/2.
    const double chordFillet = 1 - 8 * std::sin(kPi / 32);
    struct Case {
        Vec3 a, b;  // the edge
        double r;
        bool chamfer;
        double sign;  // +1 fills a concave corner, −1 cuts a sharp edge
    };
    const Case cases[] = {
        {{10, 10, 0}, {10, 10, 40}, 5, false, 1},   {{10, 10, 0}, {10, 10, 40}, 1, false, 1},
        {{10, 10, 0}, {10, 10, 40}, 9, false, 1},   {{10, 10, 0}, {10, 10, 40}, 5, true, 1},
        {{80, 0, 0}, {80, 0, 40}, 5, false, -1},    {{80, 0, 0}, {80, 0, 40}, 2.5, false, -1},
        {{80, 0, 40}, {80, 10, 40}, 4, false, -1},  {{0, 60, 0}, {10, 60, 0}, 3, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.a.x << "," << c.a.y << "," << c.a.z << " r " << c.r
                                        << (c.chamfer ? " chamfer" : " fillet"));
        TriMesh out;
        std::string msg;
        ASSERT_TRUE(roundEdgesByPrisms(l, {infoOf(l, c.a, c.b)}, c.r, c.chamfer, out, msg)) << msg;
        const double area = c.chamfer ? c.r * c.r / 2 : c.r * c.r * chordFillet;
        // (the cut of a sharp edge is rounded to doubles where it meets the faces)
        EXPECT_NEAR(meshVolume(out), 52000 + c.sign * area * vecDistance(c.a, c.b), 1e-4);
        // Every edge chosen here leaves other corners at the box's extremes.
        expectBoxAndCheck(out, {0, 0, 0}, {80, 60, 40});
    }
}

// The bracket drawn in the front view (the XZ plane) and extruded 40 towards
// −Y: its inner corner rounded by 5 stays within Y −40…0 exactly.
TEST(EdgePrisms, FrontViewBracketRoundedStaysBetweenItsFaces) {
    std::string msg;
    const TriMesh l = extrudeCurves({{{0, 0, 0}, {80, 0, 0}, {80, 0, 10}, {10, 0, 10}, {10, 0, 60}, {0, 0, 60}}},
                                    {true}, {0, -40, 0}, true, msg);
    TriMesh out;
    ASSERT_TRUE(roundEdgesByPrisms(l, {infoOf(l, {10, 0, 10}, {10, -40, 10})}, 5, false, out, msg)) << msg;
    EXPECT_NEAR(meshVolume(out), 52000 + 25 * (1 - 8 * std::sin(kPi / 32)) * 40, 1e-6);
    expectBoxAndCheck(out, {0, -40, 0}, {80, 0, 60});
}

// Several edges at once: the concave corner and the three edges that meet
// it at the top and the bottom, in one run; the box stays, the check is
// clean and the volume is the sum of the parts.
TEST(EdgePrisms, RoundedChainOfBracketEdges) {
    const TriMesh l = bracketL();
    const std::vector<EdgeInfo> edges = {infoOf(l, {10, 10, 0}, {10, 10, 40}), infoOf(l, {80, 0, 0}, {80, 0, 40}),
                                         infoOf(l, {0, 60, 0}, {0, 60, 40}), infoOf(l, {0, 0, 0}, {0, 0, 40})};
    TriMesh out;
    std::string msg;
    ASSERT_TRUE(roundEdgesByPrisms(l, edges, 4, false, out, msg)) << msg;
    const double area = 16 * (1 - 8 * std::sin(kPi / 32));
    EXPECT_NEAR(meshVolume(out), 52000 + 40 * area - 3 * 40 * area, 1e-6);
    expectBoxAndCheck(out, {0, 0, 0}, {80, 60, 40});
}

TEST(EdgePrisms, ValueAndAngleRefusals) {
    const TriMesh cube = cube10();
    const EdgeInfo info = infoOf(cube, {0, 0, 0}, {0, 0, 10});
    TriMesh out;
    std::string msg;
    for (double r : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_FALSE(roundEdgesByPrisms(cube, {info}, r, false, out, msg));
        EXPECT_EQ(msg, "El valor tiene que ser mayor que cero.");
    }
    EdgeInfo flat = info;
    flat.direction2 = flat.direction1;
    EXPECT_FALSE(roundEdgesByPrisms(cube, {flat}, 1, false, out, msg));
    EXPECT_EQ(msg, "Las caras de esa arista son casi paralelas.");
    EXPECT_TRUE(edgeToolProfile(flat, 1, false).empty());
    // No edge: an unchanged copy.
    ASSERT_TRUE(roundEdgesByPrisms(cube, {}, 1, false, out, msg));
    EXPECT_EQ(out.vertices.size(), cube.vertices.size());
    EXPECT_EQ(out.triangles, cube.triangles);
}

TEST(EdgePrisms, ExtrudedPolygon) {
    const TriMesh prism = extrudePolygon({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 5, 0}, {0, 3, 0}}, {0, 0, -2});
    EXPECT_TRUE(isClosedMesh(prism));
    EXPECT_NEAR(meshVolume(prism), (12 + 4) * 2, 1e-9);
    EXPECT_TRUE(extrudePolygon({{0, 0, 0}, {1, 0, 0}}, {0, 0, 1}).triangles.empty());
    // A bow tie cannot be capped.
    EXPECT_TRUE(extrudePolygon({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 0, 1}).triangles.empty());
}

}  // namespace
