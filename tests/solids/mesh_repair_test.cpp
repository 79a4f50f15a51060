#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "mesh/mesh_report.h"
#include "model/primitives.h"
#include "solids/mesh_check.h"
#include "solids/mesh_repair.h"

namespace {

TriMesh unitCube() { return boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1); }

// The unit cube without the two triangles of its top face.
TriMesh openBox() {
    TriMesh m = unitCube();
    TriMesh open;
    open.vertices = m.vertices;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        bool top = true;
        for (int c = 0; c < 3; ++c) top = top && m.vertices[m.triangles[t + c]].z > 0.5;
        if (!top) open.triangles.insert(open.triangles.end(), m.triangles.begin() + t, m.triangles.begin() + t + 3);
    }
    return open;
}

TriMesh inward(TriMesh m) {
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    return m;
}

struct Repaired {
    bool ok = false;
    TriMesh out;
    RepairResult result;
    std::string msg;
};

Repaired repair(const TriMesh& in, int holeMode = 1, bool weld = true) {
    Repaired run;
    RepairOptions o;
    o.holeMode = holeMode;
    o.weld = weld;
    run.ok = repairMesh(in, o, run.out, run.result, run.msg);
    return run;
}

// Bit for bit, so that a copied NaN counts as the same.
bool sameMesh(const TriMesh& a, const TriMesh& b) {
    return a.vertices.size() == b.vertices.size() &&
           (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vec3)) == 0) &&
           a.triangles == b.triangles && a.seams == b.seams;
}

TEST(MeshRepair, SoundMeshIsLeftAlone) {
    TriMesh cube = unitCube();
    cube.seams = {0, 1};
    Repaired run = repair(cube);
    ASSERT_TRUE(run.ok);
    EXPECT_TRUE(sameMesh(run.out, cube));
    EXPECT_EQ(repairReportText(run.result), "No hay nada que reparar con esas opciones.");
    EXPECT_EQ(run.result.after.triangleCount, 12);
    EXPECT_TRUE(run.result.after.closedSolid);
}

TEST(MeshRepair, OpenBoxKeepsItsLargeHoleInModeOneAndIsCappedOutwardInModeTwo) {
    Repaired small = repair(openBox(), 1);
    ASSERT_TRUE(small.ok);
    EXPECT_TRUE(sameMesh(small.out, openBox()));
    EXPECT_EQ(repairReportText(small.result),
              "No hay nada que reparar con esas opciones · quedan 1 hueco sin tapar (grande, no plano o mal formado).");

    Repaired all = repair(openBox(), 2);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(repairReportText(all.result), "1 hueco plano tapado.");
    EXPECT_EQ(all.result.remainingHoles, 0);
    EXPECT_TRUE(all.result.after.closedSolid);
    EXPECT_EQ(all.result.after.misorientedEdges, 0);
    EXPECT_NEAR(meshVolume(all.out), 1.0, 1e-12);  // the cap faces out, like the walls
    EXPECT_EQ(meshCheckText(all.result.after), "Malla correcta: cerrada, orientada y sin defectos (12 triángulos).");
}

TEST(MeshRepair, InwardCubeIsTurnedOutwardAlsoFarFromTheOrigin) {
    // The far copy is turned about a slanted axis and moved to (1e6, 1e6, 1e6):
    // summed about the origin its volume would be rounding noise.
    TriMesh far = inward(unitCube());
    const Mat4 turn = axisRotationMatrix({0, 0, 0}, {1, 2, 3}, 0.7);
    for (Vec3& p : far.vertices) p = affinePoint(turn, p) + Vec3{1e6, 1e6, 1e6};
    for (const TriMesh& m : {inward(unitCube()), far}) {
        Repaired run = repair(m);
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(repairReportText(run.result), "1 pieza puesta del derecho.");
        EXPECT_TRUE(run.result.before.inward);
        EXPECT_GT(run.result.after.volume, 0.99);
        EXPECT_LT(run.result.after.volume, 1.01);
    }
}

TEST(MeshRepair, RepeatedInvalidAndCollapsedTriangles) {
    // Every triangle twice: the copies go.
    TriMesh twice = unitCube();
    twice.triangles.insert(twice.triangles.end(), twice.triangles.begin(), twice.triangles.end());
    Repaired dup = repair(twice);
    ASSERT_TRUE(dup.ok);
    EXPECT_EQ(dup.result.removedDuplicates, 12);
    EXPECT_EQ(dup.out.triangles.size(), 36u);
    EXPECT_EQ(repairReportText(dup.result), "12 triángulos repetidos quitados.");

    // A loose triangle and its reversed copy pair every edge, as a sound
    // mesh does: the copy still goes, and the lone triangle left is not
    // capped by itself turned over.
    TriMesh pair = unitCube();
    pair.vertices.insert(pair.vertices.end(), {{3, 0, 0}, {4, 0, 0}, {3, 1, 0}});
    pair.triangles.insert(pair.triangles.end(), {8, 9, 10, 8, 10, 9});
    for (int mode : {1, 2}) {
        Repaired loose = repair(pair, mode);
        ASSERT_TRUE(loose.ok);
        EXPECT_EQ(loose.result.removedDuplicates, 1);
        EXPECT_EQ(loose.result.cappedHoles, 0);
        EXPECT_EQ(loose.out.triangles.size(), 39u);
    }

    // An index equal to the vertex count is counted, never read; a copy of a
    // vertex a hair away is welded; the leftover unused vertex is dropped.
    TriMesh bad = unitCube();
    const int32_t n = static_cast<int32_t>(bad.vertices.size());
    bad.vertices.push_back(bad.vertices[bad.triangles[0]] + Vec3{1e-9, 0, 0});
    bad.triangles[0] = n;
    bad.triangles.insert(bad.triangles.end(), {0, 1, n + 1});
    Repaired fixed = repair(bad);
    ASSERT_TRUE(fixed.ok);
    EXPECT_EQ(fixed.result.removedDegenerate, 1);
    EXPECT_EQ(fixed.result.weldedVertices, 1);
    EXPECT_EQ(repairReportText(fixed.result), "1 vértice unido · 1 triángulo degenerado quitado.");
    EXPECT_EQ(fixed.out.vertices.size(), 8u);
    EXPECT_TRUE(fixed.result.after.closedSolid);
}

TEST(MeshRepair, Refusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TriMesh lone;
    lone.vertices = {{0, 0, 0}, {1, 0, 0}, {0, nan, 0}};
    lone.triangles = {0, 1, 2};
    TriMesh flat;  // every triangle without area
    flat.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    flat.triangles = {0, 1, 2};
    TriMesh noTriangles;
    noTriangles.vertices = {{0, 0, 0}};
    struct Case {
        TriMesh in;
        const char* msg;
    };
    const Case cases[] = {{TriMesh{}, "La malla está vacía."},
                          {noTriangles, "La malla está vacía."},
                          {lone, "La malla no tiene ningún triángulo válido."},
                          {flat, "Tras quitar los triángulos degenerados no queda nada."}};
    for (const Case& c : cases) {
        Repaired run = repair(c.in);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.msg, c.msg);
        EXPECT_TRUE(sameMesh(run.out, c.in));
    }
}

// A cone from an apex down to a closed outline in z = 0: its one hole is
// that outline.
TriMesh coneOver(const std::vector<Vec3>& outline, Vec3 apex) {
    TriMesh m;
    m.vertices = outline;
    m.vertices.push_back(apex);
    const int32_t n = static_cast<int32_t>(outline.size());
    for (int32_t i = 0; i < n; ++i) m.triangles.insert(m.triangles.end(), {i, (i + 1) % n, n});
    return m;
}

TEST(MeshRepair, HolesThatAreNotFlatOrCrossThemselvesStayOpen) {
    // A saddle: the outline leaves the plane by a quarter of its size.
    const TriMesh saddle = coneOver({{0, 0, 0}, {4, 0, 1}, {4, 4, 0}, {0, 4, 1}}, {2, 2, 5});
    // A bow tie of unequal lobes: flat and with area, but its outline
    // crosses itself, so no cap can be made of it.
    const TriMesh bowTie = coneOver({{0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 2, 0}}, {2, 2, 5});
    for (const TriMesh& m : {saddle, bowTie}) {
        Repaired run = repair(m, 2);
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(run.result.cappedHoles, 0);
        EXPECT_EQ(run.result.remainingHoles, 1);
    }
    // A flat, simple outline is capped.
    Repaired square = repair(coneOver({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {2, 2, 5}), 2);
    EXPECT_EQ(square.result.cappedHoles, 1);
    EXPECT_TRUE(square.result.after.closedSolid);
    EXPECT_NEAR(meshVolume(square.out), 16.0 * 5 / 3, 1e-9);
}

TEST(MeshRepair, WithoutWeldingDegenerateTrianglesAreStillFound) {
    TriMesh m = unitCube();
    m.vertices.push_back({0.5, 0.5, 0.5});
    m.vertices.push_back({0.5, 0.5, 0.5});
    const int32_t a = static_cast<int32_t>(m.vertices.size()) - 2;
    m.triangles.insert(m.triangles.end(), {0, a, a + 1});
    Repaired run = repair(m, 1, false);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.result.weldedVertices, 0);
    EXPECT_EQ(run.result.removedDegenerate, 1);
    EXPECT_EQ(run.out.vertices.size(), 8u);
}

}  // namespace
