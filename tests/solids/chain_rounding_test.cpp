#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "mesh/extrude.h"
#include "mesh/mesh_report.h"
#include "model/primitives.h"
#include "solids/chain_rounding.h"
#include "solids_edit_fixtures.h"

namespace {

using solids_fixtures::vertexAt;

constexpr double kPi = std::numbers::pi;

// The chain through the edge from the vertex nearest a to the one nearest b.
EdgeChain chainAt(const TriMesh& m, Vec3 a, Vec3 b) {
    EdgeChain chain;
    std::string msg;
    EXPECT_EQ(findEdgeChains(m, vertexAt(m, a), vertexAt(m, b), chain, msg), 1) << msg;
    return chain;
}

// The top rim of a 64-sided cylinder about the z axis of radius R whose top is at z = h.
EdgeChain topRim(const TriMesh& cyl, double R, double h) {
    return chainAt(cyl, {R, 0, h}, {R * std::cos(2 * kPi / 64), R * std::sin(2 * kPi / 64), h});
}

void expectCleanSolid(const TriMesh& m) {
    const MeshReport r = analyzeMesh(m, 0);
    EXPECT_TRUE(r.closedSolid);
    EXPECT_EQ(r.misorientedEdges, 0);
    EXPECT_EQ(r.nonManifoldEdges, 0);
    EXPECT_EQ(r.degenerateTriangles, 0);
    EXPECT_FALSE(r.inward);
}

// The volume a fillet of radius r takes from (or adds to) a right-angled
// circular edge of radius R: the ring swept by the area r²(1 − π/4) whose
// centroid lies 0.2234 r from the corner, inward (−) or outward (+).
double filletRing(double R, double r, double side) { return 2 * kPi * (R + side * 0.2234 * r) * r * r * (1 - kPi / 4); }

TEST(ChainRounding, CylinderRimFilletAndChamfer) {
    const TriMesh cyl = cylinderMesh(Plane{}, {0, 0, 0}, 10, 10);
    const EdgeChain rim = topRim(cyl, 10, 10);
    ASSERT_TRUE(rim.closed);
    TriMesh out;
    std::string msg;
    ASSERT_TRUE(roundEdgeChains(cyl, {rim}, 1, false, out, msg)) << msg;
    expectCleanSolid(out);
    const double removed = meshVolume(cyl) - meshVolume(out);
    EXPECT_NEAR(removed, filletRing(10, 1, -1), 0.02 * filletRing(10, 1, -1));
    // Nothing stands above the fillet: the top is lower than 10 beyond radius 9.
    for (Vec3 v : out.vertices)
        if (std::hypot(v.x, v.y) > 9 + 1e-6) {
            EXPECT_LT(v.z, 10 - 1e-9);
        }

    // A chamfer of 1 cuts a triangle of area 1/2 whose centroid lies 1/3 in.
    const TriMesh low = cylinderMesh(Plane{}, {0, 0, 0}, 10, 7);
    ASSERT_TRUE(roundEdgeChains(low, {topRim(low, 10, 7)}, 1, true, out, msg)) << msg;
    expectCleanSolid(out);
    const double ring = 2 * kPi * (10 - 1.0 / 3) * 0.5;
    EXPECT_NEAR(meshVolume(low) - meshVolume(out), ring, 0.02 * ring);
}

TEST(ChainRounding, BossFootIsFilled) {
    const TriMesh plate = boxMesh(Plane{}, {-20, -20, 0}, {20, 20, 0}, 5);
    const TriMesh boss = cylinderMesh(Plane{}, {0, 0, 3}, 6, 9);
    TriMesh part;
    std::string msg;
    ASSERT_TRUE(booleanSolids({&plate}, {&boss}, BoolUnion, part, msg)) << msg;
    const EdgeChain foot = topRim(part, 6, 5);
    ASSERT_FALSE(foot.sharp);
    TriMesh out;
    ASSERT_TRUE(roundEdgeChains(part, {foot}, 1, false, out, msg)) << msg;
    expectCleanSolid(out);
    EXPECT_NEAR(meshVolume(out) - meshVolume(part), filletRing(6, 1, +1), 0.03 * filletRing(6, 1, +1));
}

TEST(ChainRounding, OpenChainIsCapped) {
    // A D-shaped prism: its curved top rim is an open chain of 65 points
    // that ends where the flat side meets it.
    std::vector<Vec3> outline;
    for (int i = 0; i <= 64; ++i) {
        const double a = -kPi / 2 + kPi * i / 64;
        outline.push_back({10 * std::cos(a), 10 * std::sin(a), 0});
    }
    std::string msg;
    const TriMesh d = extrudeCurves({outline}, {true}, {0, 0, 10}, true, msg);
    const EdgeChain rim = chainAt(d, outline[32] + Vec3{0, 0, 10}, outline[33] + Vec3{0, 0, 10});
    ASSERT_FALSE(rim.closed);
    ASSERT_EQ(rim.points.size(), 65u);
    TriMesh out;
    ASSERT_TRUE(roundEdgeChain(d, rim, 1, false, out, msg)) << msg;
    expectCleanSolid(out);
    EXPECT_NEAR(meshVolume(d) - meshVolume(out), filletRing(10, 1, -1) / 2, 0.03 * filletRing(10, 1, -1) / 2);
}

// A concave open chain: the foot of a half-round boss standing on a plate,
// its flat side flush with the plate's side. The filling ends on that side
// face: the box stays exact and the check finds no short edges there.
TEST(ChainRounding, OpenConcaveChainEndsFlushWithTheFaceItMeets) {
    std::vector<Vec3> outline;
    for (int i = 0; i <= 64; ++i) {
        const double a = -kPi / 2 + kPi * i / 64;
        outline.push_back({10 * std::cos(a), 10 * std::sin(a), 3});
    }
    std::string msg;
    const TriMesh half = extrudeCurves({outline}, {true}, {0, 0, 9}, true, msg);
    const TriMesh plate = boxMesh(Plane{}, {0, -20, 0}, {20, 20, 0}, 5);
    TriMesh part;
    ASSERT_TRUE(booleanSolids({&plate}, {&half}, BoolUnion, part, msg)) << msg;
    const EdgeChain foot = chainAt(part, {10 * std::cos(kPi / 64), 10 * std::sin(kPi / 64), 5}, {10, 0, 5});
    ASSERT_FALSE(foot.sharp);
    ASSERT_FALSE(foot.closed);
    for (double r : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(r);
        TriMesh out;
        ASSERT_TRUE(roundEdgeChain(part, foot, r, false, out, msg)) << msg;
        expectCleanSolid(out);
        EXPECT_EQ(analyzeMesh(out, 0).shortEdges, 0);
        Box3 box;
        for (Vec3 v : out.vertices) expandBox(box, v);
        EXPECT_EQ(box.min.x, 0);
        EXPECT_EQ(box.max.x, 20);
        EXPECT_EQ(box.min.y, -20);
        EXPECT_EQ(box.max.z, 12);
        EXPECT_NEAR(meshVolume(out) - meshVolume(part), filletRing(10, r, +1) / 2, 0.03 * filletRing(10, r, +1) / 2);
    }
}

// When the engine fails for every tool tried, the refusal names the
// boolean's failure inside the rounding's own sentence.
TEST(ChainRounding, EngineFailureIsReportedInsideTheRefusal) {
    const TriMesh cyl = cylinderMesh(Plane{}, {0, 0, 0}, 10, 10);
    const EdgeChain rim = topRim(cyl, 10, 10);
    TriMesh out;
    SolidEditOutcome outcome;
    engineFailNextCombinations(1000);
    EXPECT_FALSE(roundEdgeChains(cyl, {rim}, 1, true, out, outcome));
    engineFailNextCombinations(0);
    EXPECT_EQ(outcome.status, SolidEditStatus::RoundingFailed);
    EXPECT_EQ(outcome.boolean.status, BooleanStatus::Failed);
    EXPECT_EQ(statusText(outcome),
              "No se ha podido achaflanar esa arista (La operación booleana ha fallado.): el valor no cabe o la forma "
              "es demasiado complicada. No se cambia nada.");
}

TEST(ChainRounding, Refusals) {
    const TriMesh cyl = cylinderMesh(Plane{}, {0, 0, 0}, 10, 5);
    const EdgeChain rim = topRim(cyl, 10, 5);
    TriMesh open = cyl;
    open.triangles.resize(open.triangles.size() - 3);
    EdgeChain broken = rim;
    broken.normals2.pop_back();
    EdgeChain single = rim;
    single.points.resize(1);
    EdgeChain nanChain = rim;
    nanChain.directions1[3].x = std::nan("");
    EdgeChain flat = rim;
    flat.directions2 = flat.directions1;
    const TriMesh thin = cylinderMesh(Plane{}, {0, 0, 0}, 1, 5);
    const EdgeChain thinRim = topRim(thin, 1, 5);
    struct Case {
        const TriMesh* mesh;
        std::vector<EdgeChain> chains;
        double r;
        bool chamfer;
        const char* msg;
    };
    const Case cases[] = {
        {&cyl, {rim}, 0, false, "El valor tiene que ser mayor que cero."},
        {&cyl, {rim}, -1, true, "El valor tiene que ser mayor que cero."},
        {&cyl, {rim}, HUGE_VAL, false, "El valor tiene que ser mayor que cero."},
        {&cyl, {rim}, std::nan(""), false, "El valor tiene que ser mayor que cero."},
        {&cyl, {}, 1, false, "No hay aristas elegidas."},
        {&open, {rim}, 1, false, "El redondeo de aristas necesita un sólido cerrado."},
        {&cyl, {broken}, 1, false, "La cadena de aristas no es válida."},
        {&cyl, {single}, 1, false, "La cadena de aristas no es válida."},
        {&cyl, {nanChain}, 1, false, "La cadena de aristas no es válida."},
        {&cyl, {flat}, 1, false, "Las caras de esa cadena son casi paralelas o forman un ángulo demasiado cerrado."},
        // The side is 5 high: a setback of 6 falls off it.
        {&cyl, {rim}, 6, false, "El radio es mayor que una de las caras de esa arista: no se cambia nada."},
        {&cyl, {rim}, 6, true, "El chaflán es mayor que una de las caras de esa arista: no se cambia nada."},
        // A rim of radius 1: a fillet of 0.95 reaches past 0.9 of the way to its axis.
        {&thin, {thinRim}, 0.95, false, "El radio no cabe en la curvatura de esa arista (la herramienta se solaparía)."},
        // The second chain fails: the first one's result is dropped.
        {&cyl, {rim, broken}, 1, false, "La cadena de aristas no es válida."},
    };
    for (const Case& c : cases) {
        TriMesh out;
        out.vertices = {{7, 7, 7}};
        std::string msg;
        EXPECT_FALSE(roundEdgeChains(*c.mesh, c.chains, c.r, c.chamfer, out, msg)) << c.msg;
        EXPECT_EQ(msg, c.msg);
        EXPECT_EQ(out.vertices.size(), 1u);
        EXPECT_TRUE(out.triangles.empty());
    }
}

}  // namespace
