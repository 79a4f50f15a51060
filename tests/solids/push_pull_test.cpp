#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "mesh/extrude.h"
#include "mesh/mesh_query.h"
#include "mesh/mesh_report.h"
#include "model/object.h"
#include "model/primitives.h"
#include "model/sampling.h"
#include "dumped_mesh.h"
#include "solids/edge_prisms.h"
#include "solids/material_add_remove.h"
#include "solids/push_pull.h"
#include "solids_edit_fixtures.h"

namespace {

using solids_fixtures::gridBox;
using solids_fixtures::triangleFacing;

TriMesh box10x10x20() {
    TriMesh m = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 20);
    m.seams = {4, 5, 0, 1};
    return m;
}

// A closed solid the boolean engine accepts: closed, outward, not crossing itself.
void expectCleanSolid(const TriMesh& m) {
    MeshReport r = analyzeMesh(m, 0);
    EXPECT_TRUE(r.closedSolid);
    EXPECT_EQ(r.misorientedEdges, 0);
    EXPECT_FALSE(r.inward);
    Solid s;
    EXPECT_TRUE(manifoldFromMesh(m, s)) << "the result crosses itself";
}

TEST(PushPull, PullingABoxTopMovesItsVertices) {
    const TriMesh box = box10x10x20();
    const int32_t top = triangleFacing(box, {0, 0, 1});
    ASSERT_GE(top, 0);
    TriMesh out;
    std::string msg;
    int32_t kind = -1;
    ASSERT_TRUE(pushPullFace(box, top, 10, out, msg, &kind)) << msg;
    EXPECT_EQ(kind, PushPullMoved);
    EXPECT_EQ(out.triangles, box.triangles);
    EXPECT_EQ(out.seams, box.seams);
    ASSERT_EQ(out.vertices.size(), box.vertices.size());
    for (size_t i = 0; i < box.vertices.size(); ++i) {
        const Vec3 want = box.vertices[i].z == 20 ? box.vertices[i] + Vec3{0, 0, 10} : box.vertices[i];
        EXPECT_EQ(out.vertices[i], want) << "vertex " << i;
    }
    EXPECT_NEAR(meshVolume(out), 10 * 10 * 30, 1e-9);
}

TEST(PushPull, Refusals) {
    const TriMesh box = box10x10x20();
    const int32_t top = triangleFacing(box, {0, 0, 1});
    TriMesh unit = boxMesh(Plane{}, {0, 0, 0}, {1, 0.5, 0}, 0.5);  // diagonal 1.22…
    TriMesh big = boxMesh(Plane{}, {0, 0, 0}, {1e6, 1e6, 0}, 1e6);
    const double nan = std::nan("");
    struct Case {
        const TriMesh* mesh;
        int32_t triangle;
        double distance;
        const char* msg;
    };
    const Case cases[] = {
        {&box, top, -25, "La cara atravesaría el sólido: empuja menos de lo que mide hasta la cara opuesta."},
        {&box, top, -20, "La cara atravesaría el sólido: empuja menos de lo que mide hasta la cara opuesta."},
        {&box, -1, 5, "No hay ninguna cara ahí."},
        {&box, 12, 5, "No hay ninguna cara ahí."},
        {&unit, 0, 1e-10, "La distancia es cero."},
        {&big, 0, 1e-4, "La distancia es cero."},  // the limit grows with the size
        {&box, top, nan, "La distancia no es válida."},
    };
    for (const Case& c : cases) {
        TriMesh out;
        out.vertices = {{1, 2, 3}};
        std::string msg;
        int32_t kind = 77;
        EXPECT_FALSE(pushPullFace(*c.mesh, c.triangle, c.distance, out, msg, &kind)) << c.msg;
        EXPECT_EQ(msg, c.msg);
        EXPECT_EQ(kind, 77);
        EXPECT_EQ(out.vertices.size(), 1u);
    }
    // Just above the limit it moves.
    TriMesh out;
    std::string msg;
    EXPECT_TRUE(pushPullFace(unit, triangleFacing(unit, {0, 0, 1}), 3e-9, out, msg));
}

TEST(PushPull, SlantedNeighboursTakeThePrism) {
    const TriMesh pyr = solids_fixtures::pyramid();
    // A slanted side (triangle 2: 0, 1, apex) pulled out by 2.
    const Vec3 n = vecNormalize(triangleNormal(pyr, 2));
    TriMesh out;
    std::string msg;
    int32_t kind = -1;
    ASSERT_TRUE(pushPullFace(pyr, 2, 2, out, msg, &kind)) << msg;
    EXPECT_EQ(kind, PushPullBoolean);
    expectCleanSolid(out);
    // The prism adds the face's area times the distance.
    const double area = 0.5 * vecLength(triangleNormal(pyr, 2));
    EXPECT_NEAR(meshVolume(out), meshVolume(pyr) + 2 * area, 1e-3);
    (void)n;

    // The base pushed in by 3 cuts a slab from under the pyramid.
    ASSERT_TRUE(pushPullFace(pyr, 0, -3, out, msg, &kind)) << msg;
    EXPECT_EQ(kind, PushPullBoolean);
    expectCleanSolid(out);
    const double top = 8 - 3, scale = top / 8;
    EXPECT_NEAR(meshVolume(out), 100.0 * 8 / 3 * scale * scale * scale, 1e-3);

    // The same face on an open surface is refused.
    TriMesh open = pyr;
    open.triangles.resize(3 * 5);
    EXPECT_FALSE(pushPullFace(open, 2, 2, out, msg, &kind));
    EXPECT_EQ(msg,
              "Solo se pueden empujar o tirar caras de sólidos cerrados, de superficies planas sueltas, o caras "
              "cuyas vecinas sean perpendiculares.");
}

// A cone of 64 sides and 40 rings (radius 10, height 10) whose base is
// pulled down by 5, and pushed in by 2 (leaving the cone above z = 2, 0.8
// of its size): the base's neighbours slant, so a prism is united or cut
// away where it meets the cone only; the corners of the base lie on sines
// and cosines, where the cut's rounded points land a hair off the cone's
// own. The base is a regular 64-gon of area 32 r² sin(2π/64); the cone
// holds a third of it times its height.
TEST(PushPull, ConeBaseTakesThePrismWhereItMeets) {
    const double r = 10, h = 10, area = 32 * r * r * std::sin(2 * std::numbers::pi / 64);
    std::vector<Vec3> profile{{0, 0, 0}};
    for (int i = 0; i <= 40; ++i) profile.push_back({r * (40 - i) / 40.0, 0, h * i / 40.0});
    profile.back() = {0, 0, h};
    const TriMesh cone = revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, 64);
    const int32_t base = triangleFacing(cone, {0, 0, -1});
    ASSERT_GE(base, 0);
    ASSERT_NEAR(meshVolume(cone), area * h / 3, 1e-9 * area * h);
    for (const auto& [distance, expected] : {std::pair{5.0, area * h / 3 + area * 5},
                                             std::pair{-2.0, area * h / 3 * 0.8 * 0.8 * 0.8}}) {
        TriMesh out;
        std::string msg;
        int32_t kind = -1;
        ASSERT_TRUE(pushPullFace(cone, base, distance, out, msg, &kind)) << msg;
        EXPECT_EQ(kind, PushPullBoolean);
        expectCleanSolid(out);
        EXPECT_NEAR(meshVolume(out), expected, 1e-6 * expected) << distance;
    }
}

// The top of a flange's boss as the program made it (a cylinder of 64 sides,
// radius 30, united with the flange, drilled through with a 48-sided bore of
// radius 15, its top edge chamfered 2 mm by the chamfer tool; cut to z = 36
// … 40 to keep the fixture small). Its top, the ring between radius 15 and
// 28 at z = 40, pulled up 10: the chamfer slants out below it, so a prism is
// united. The prism's walls meet the top's plane at the top's own corners;
// walls running straight from a sunk base pierced it a hair beside them and
// left sliver edges that the mesh check reported.
TEST(PushPull, AChamferedTopPulledUpLeavesNoSliverEdges) {
    const TriMesh boss = fixtures::dumpedMeshFixture("chamfered_boss_top_solid.txt");
    ASSERT_TRUE(isClosedMesh(boss));
    ASSERT_EQ(analyzeMesh(boss, 0).shortEdges, 0);
    int32_t top = -1;
    for (size_t t = 0; t < boss.triangles.size() / 3 && top < 0; ++t) {
        bool onTop = triangleNormal(boss, int32_t(t)).z > 0;
        for (int k = 0; k < 3; ++k) onTop = onTop && boss.vertices[size_t(boss.triangles[3 * t + k])].z == 40;
        if (onTop) top = int32_t(t);
    }
    ASSERT_GE(top, 0);
    const double ring = 32 * 28 * 28 * std::sin(2 * std::numbers::pi / 64) - 24 * 15 * 15 * std::sin(2 * std::numbers::pi / 48);
    TriMesh out;
    std::string msg;
    int32_t kind = -1;
    ASSERT_TRUE(pushPullFace(boss, top, 10, out, msg, &kind)) << msg;
    EXPECT_EQ(kind, PushPullBoolean);
    expectCleanSolid(out);
    EXPECT_NEAR(meshVolume(out), meshVolume(boss) + 10 * ring, 1e-6 * meshVolume(out));
    EXPECT_EQ(analyzeMesh(out, 0).shortEdges, 0);
}

TEST(PushPull, LooseRectangleBecomesASlab) {
    TriMesh rect;
    rect.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    rect.triangles = {0, 1, 2, 0, 2, 3};  // normal +z
    for (double d : {5.0, -5.0}) {
        TriMesh out;
        std::string msg;
        int32_t kind = -1;
        ASSERT_TRUE(pushPullFace(rect, 1, d, out, msg, &kind)) << msg;
        EXPECT_EQ(kind, PushPullSlab);
        EXPECT_TRUE(isClosedMesh(out));
        EXPECT_NEAR(meshVolume(out), 4 * 3 * 5, 1e-9);
        double zmin = 1e300, zmax = -1e300;
        for (Vec3 v : out.vertices) {
            zmin = std::min(zmin, v.z);
            zmax = std::max(zmax, v.z);
        }
        EXPECT_EQ(zmin, d > 0 ? 0 : -5);
        EXPECT_EQ(zmax, d > 0 ? 5 : 0);
    }
}

// A face pulled through another part of the same mesh: an open surface is
// refused, a closed solid takes the prism and the boolean.
TEST(PushPull, MovedFaceCrossingAnotherPart) {
    // An open box (no bottom) under a loose square at z = 15 that is wider.
    TriMesh open = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    const int32_t bottom = triangleFacing(open, {0, 0, -1});
    std::vector<int32_t> kept;
    for (size_t t = 0; t < 12; ++t) {
        if (vecDistance(vecNormalize(triangleNormal(open, static_cast<int32_t>(t))), {0, 0, -1}) < 1e-9) continue;
        kept.insert(kept.end(), open.triangles.begin() + 3 * t, open.triangles.begin() + 3 * t + 3);
    }
    ASSERT_GE(bottom, 0);
    open.triangles = kept;
    const int32_t base = static_cast<int32_t>(open.vertices.size());
    open.vertices.insert(open.vertices.end(), {{-5, -5, 15}, {15, -5, 15}, {15, 15, 15}, {-5, 15, 15}});
    open.triangles.insert(open.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    TriMesh out;
    std::string msg;
    EXPECT_FALSE(pushPullFace(open, triangleFacing(open, {0, 0, 1}), 10, out, msg));
    EXPECT_EQ(msg, "La cara se cruzaría con otra parte de la superficie.");
    // Below the square it moves.
    int32_t kind = -1;
    EXPECT_TRUE(pushPullFace(open, triangleFacing(open, {0, 0, 1}), 4, out, msg, &kind));
    EXPECT_EQ(kind, PushPullMoved);

    // One mesh of two boxes of about 10,000 triangles each, the facing side
    // of the first divided into 2,000: that side pulled through the second
    // box (moved × all triangles beyond 4e7).
    TriMesh two = gridBox({0, 0, 0}, {10, 10, 10}, {24, 40, 25});
    appendMesh(two, gridBox({20, -5, -5}, {30, 15, 15}, {24, 40, 25}));
    const int32_t side = triangleFacing(two, {1, 0, 0});
    ASSERT_GE(side, 0);
    ASSERT_EQ(faceRegion(two, side).size(), 2000u);
    ASSERT_GT(2000.0 * (two.triangles.size() / 3), 4e7);
    ASSERT_TRUE(pushPullFace(two, side, 25, out, msg, &kind)) << msg;
    EXPECT_EQ(kind, PushPullBoolean);
    expectCleanSolid(out);
    // The first box grown to 35 long swallows the second's middle.
    EXPECT_NEAR(meshVolume(out), 20.0 * 20 * 10 + 10.0 * 10 * 35 - 10.0 * 10 * 10, 1e-3);
}

// When the engine fails, the prism is tried again with the other overlaps,
// each one more boolean. The outcome carries the boolean's status, and its sentence is the one
// users read.
TEST(PushPull, EngineFailuresAreTriedAgainAndReported) {
    const TriMesh pyr = solids_fixtures::pyramid();
    TriMesh out;
    SolidEditOutcome outcome;
    const uint64_t before = engineCombinationsAsked();
    engineFailNextCombinations(1000);
    EXPECT_FALSE(pushPullFace(pyr, 2, 2, out, outcome));
    engineFailNextCombinations(0);
    const uint64_t failedTries = engineCombinationsAsked() - before;
    EXPECT_EQ(outcome.status, SolidEditStatus::Boolean);
    EXPECT_EQ(outcome.boolean.status, BooleanStatus::Failed);
    EXPECT_EQ(statusText(outcome), "La operación booleana ha fallado.");
    std::string msg;
    engineFailNextCombinations(1000);
    EXPECT_FALSE(pushPullFace(pyr, 2, 2, out, msg));
    engineFailNextCombinations(0);
    EXPECT_EQ(msg, "La operación booleana ha fallado.");
    // Three overlaps, each at least one combination.
    EXPECT_GE(failedTries, 3u);
}

TEST(PushPull, SegmentCrossingTriangle) {
    const Vec3 t1{0, 0, 0}, t2{4, 0, 0}, t3{0, 4, 0};
    const double e = 1e-9;
    struct Case {
        Vec3 p, q;
        bool crosses;
    };
    const Case cases[] = {
        {{1, 1, -1}, {1, 1, 1}, true},
        {{1, 1, 0}, {1, 1, 1}, false},            // one end on the plane
        {{1, 1, 0.5e-9}, {1, 1, 1}, false},       // within the tolerance of it
        {{1, 1, 2}, {1, 1, 1}, false},            // both above
        {{2, 0, -1}, {2, 0, 1}, false},           // through an edge
        {{2, 0.5e-9, -1}, {2, 0.5e-9, 1}, false}, // within the tolerance of an edge
        {{5, 5, -1}, {5, 5, 1}, false},           // beside it
        {{0, 0, -1}, {0, 0, 1}, false},           // through a corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmentCrossesTriangle(c.p, c.q, t1, t2, t3, e), c.crosses) << c.p.x << " " << c.p.y << " " << c.p.z;
    EXPECT_FALSE(segmentCrossesTriangle({1, 1, -1}, {1, 1, 1}, t1, t1, t2, e));  // no area
}

}  // namespace

namespace {

// The edges the program draws for the mesh (an object's edge analysis)
// that lie between two triangles of one plane: lines across a flat face.
int edgesAcrossFlatFaces(const TriMesh& m) {
    Object o;
    o.isMesh = true;
    o.mesh = m;
    o.recompute();
    const std::vector<int32_t>& edges = *o.extras->featureEdges;
    int across = 0;
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        std::vector<Vec3> normals;
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            int shared = 0;
            for (int k = 0; k < 3; ++k) shared += m.triangles[t + k] == edges[i] || m.triangles[t + k] == edges[i + 1];
            if (shared == 2) normals.push_back(vecNormalize(triangleNormal(m, int32_t(t / 3))));
        }
        if (normals.size() == 2 && vecDot(normals[0], normals[1]) > 1 - 1e-9) ++across;
    }
    return across;
}

// The triangles facing dir.
size_t trianglesFacing(const TriMesh& m, Vec3 dir) {
    size_t n = 0;
    for (size_t t = 0; t < m.triangles.size() / 3; ++t)
        n += vecDot(vecNormalize(triangleNormal(m, int32_t(t))), dir) > 1 - 1e-9;
    return n;
}

// The end face (x = 100) of a 100 × 50 × 30 box pulled 20 longer and pushed
// 20 shorter, plain and with a round hole of radius 10 through it upright:
// the box stays one box, each of its flat faces one face (the bottom's
// triangles all in one region), no line drawn across a flat face, the
// volume grown or shrunk by 50 × 30 × 20.
TEST(PushPull, AnEndFacePulledOrPushedLeavesEachFlatFaceWhole) {
    const TriMesh plain = boxMesh(Plane{}, {0, 0, 0}, {100, 50, 0}, 30);
    const TriMesh drill = cylinderMesh(Plane{}, {50, 25, -5}, 10, 40);
    TriMesh holed;
    ASSERT_TRUE(booleanSolids({&plain}, {&drill}, BoolDifference, holed).done());
    for (const TriMesh* box : {&plain, static_cast<const TriMesh*>(&holed)})
        for (double d : {20.0, -20.0}) {
            SCOPED_TRACE((box == &plain ? "plain box, " : "box with a hole, ") + std::to_string(d));
            const int32_t end = triangleFacing(*box, {1, 0, 0});
            ASSERT_GE(end, 0);
            TriMesh out;
            std::string msg;
            int32_t kind = -1;
            ASSERT_TRUE(pushPullFace(*box, end, d, out, msg, &kind)) << msg;
            EXPECT_EQ(kind, PushPullMoved);
            EXPECT_EQ(out.vertices.size(), box->vertices.size());
            EXPECT_NEAR(meshVolume(out), meshVolume(*box) + 50 * 30 * d, 1e-6);
            EXPECT_EQ(edgesAcrossFlatFaces(out), 0);
            const int32_t bottom = triangleFacing(out, {0, 0, -1});
            EXPECT_EQ(faceRegion(out, bottom).size(), trianglesFacing(out, {0, 0, -1}));
            expectCleanSolid(out);
        }
}

// When the end face's neighbours do not all stand square (the top rises
// 0.01 towards the end), a prism is united with the box: the prism's
// bottom and sides, in the planes of the box's, join them into one face
// each, with no line where the end stood.
TEST(PushPull, APrismPulledAlongFlatNeighboursJoinsThem) {
    TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {100, 50, 0}, 30);
    for (Vec3& v : box.vertices)
        if (v.z > 1 && v.x > 1) v.z += 0.01;
    TriMesh out;
    std::string msg;
    int32_t kind = -1;
    ASSERT_TRUE(pushPullFace(box, triangleFacing(box, {1, 0, 0}), 20, out, msg, &kind)) << msg;
    EXPECT_EQ(kind, PushPullBoolean);
    EXPECT_EQ(edgesAcrossFlatFaces(out), 0);
    for (Vec3 dir : {Vec3{0, 0, -1}, Vec3{0, -1, 0}, Vec3{0, 1, 0}}) {
        const int32_t face = triangleFacing(out, dir);
        EXPECT_EQ(faceRegion(out, face).size(), trianglesFacing(out, dir));
    }
    expectCleanSolid(out);
}

}  // namespace

namespace {

// The L bracket of a user's report made by the tools' own operations: the
// outline 0,0 80,0 80,10 10,10 10,60 0,60 extruded 40 up, its inner upright
// edge (x = y = 10) rounded 5, and an 8 mm hole of 48 sides drilled through
// its foot from the face a point typed at `at` lies on (normal `n`): at 60,5
// on the bottom (upright), or at 60,0,5 on the foot's side (across the foot).
TriMesh drilledBracket(Vec3 at, Vec3 n) {
    std::string msg;
    const TriMesh l = extrudeCurves({{{0, 0, 0}, {80, 0, 0}, {80, 10, 0}, {10, 10, 0}, {10, 60, 0}, {0, 60, 0}}},
                                    {true}, {0, 0, 40}, true, msg);
    EdgeInfo edge;
    EXPECT_TRUE(edgeInfo(l, solids_fixtures::vertexAt(l, {10, 10, 0}), solids_fixtures::vertexAt(l, {10, 10, 40}), edge,
                         msg))
        << msg;
    TriMesh rounded;
    EXPECT_TRUE(roundEdgesByPrisms(l, {edge}, 5, false, rounded, msg)) << msg;
    // The drill's circle, as the drill lays it on the face.
    Plane plane;
    plane.origin = at;
    plane.normal = n;
    plane.u = vecNormalize(std::fabs(n.x) < 0.9 ? vecCross(n, {1, 0, 0}) : vecCross(n, {0, 1, 0}));
    plane.v = vecCross(n, plane.u);
    TriMesh drilled;
    EXPECT_TRUE(addRemoveMaterial(rounded, {circlePoints(plane, at, 4, 48)}, n, 1 + 2 * meshDiagonal(rounded), false,
                                  drilled, msg))
        << msg;
    return drilled;
}

// The first triangle facing dir with every corner on the plane where the
// coordinate `axis` of dir's direction equals `level`.
int32_t triangleOn(const TriMesh& m, Vec3 dir, double level) {
    for (size_t t = 0; t < m.triangles.size() / 3; ++t) {
        bool on = vecDot(vecNormalize(triangleNormal(m, int32_t(t))), dir) > 1 - 1e-9;
        for (int k = 0; k < 3; ++k) on = on && vecDot(m.vertices[size_t(m.triangles[3 * t + k])], dir) == level;
        if (on) return int32_t(t);
    }
    return -1;
}

// The drilled bracket's foot end (x = 80, 10 × 40) pulled and pushed, and
// its top (z = 40, the face the upright hole runs through) pulled and
// pushed. Each result is a clean solid without a corner left where the face
// stood, each flat face one face, and its volume the old one plus the
// face's area times the distance: the end's 400 mm², the top's the volume
// over its 40 mm height. Pulled 50, the side faces' fans to the rim of the
// hole across the foot fold and were refused; they are laid anew. Pushed
// 20, the end passes across the upright hole (whose centre lies at x = 60):
// its half beyond x = 60, 0.25 × 48 × 16 sin(2π/48) mm², was empty already,
// and the prism's cut leaves a notch there; that was refused too.
TEST(PushPull, ADrilledBracketsFacesMoveWithoutSeamsAcrossHoles) {
    const TriMesh upright = drilledBracket({60, 5, 0}, {0, 0, -1});
    const TriMesh across = drilledBracket({60, 0, 5}, {0, -1, 0});
    const double halfHole = 0.25 * 48 * 16 * std::sin(2 * std::numbers::pi / 48) * 40;
    struct Case {
        const char* what;
        const TriMesh* bracket;
        Vec3 dir;
        double level, distance;
        int32_t kind;
        double grown;  // the volume added (negative: taken)
    };
    const double top = meshVolume(upright) / 40;
    const Case cases[] = {
        {"end pulled 20", &upright, {1, 0, 0}, 80, 20, PushPullMoved, 8000},
        {"end pushed 10", &upright, {1, 0, 0}, 80, -10, PushPullMoved, -4000},
        {"end pulled 50", &upright, {1, 0, 0}, 80, 50, PushPullMoved, 20000},
        {"end pulled 50, hole across", &across, {1, 0, 0}, 80, 50, PushPullMoved, 20000},
        {"end pushed 10, hole across", &across, {1, 0, 0}, 80, -10, PushPullMoved, -4000},
        {"end pushed 20 across the hole", &upright, {1, 0, 0}, 80, -20, PushPullBoolean, -(8000 - halfHole)},
        {"top pulled 10", &upright, {0, 0, 1}, 40, 10, PushPullMoved, 10 * top},
        {"top pushed 10", &upright, {0, 0, 1}, 40, -10, PushPullMoved, -10 * top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t face = triangleOn(*c.bracket, c.dir, c.level);
        ASSERT_GE(face, 0);
        TriMesh out;
        std::string msg;
        int32_t kind = -1;
        ASSERT_TRUE(pushPullFace(*c.bracket, face, c.distance, out, msg, &kind)) << msg;
        EXPECT_EQ(kind, c.kind);
        expectCleanSolid(out);
        EXPECT_NEAR(meshVolume(out), meshVolume(*c.bracket) + c.grown, 1e-6);
        int left = 0;
        for (Vec3 v : out.vertices) left += std::fabs(vecDot(v, c.dir) - c.level) < 1e-6;
        EXPECT_EQ(left, 0) << "corners left where the face stood";
        EXPECT_EQ(edgesAcrossFlatFaces(out), 0);
        for (Vec3 side : {Vec3{0, 0, -1}, Vec3{0, 0, 1}, Vec3{0, -1, 0}}) {
            const int32_t t = triangleFacing(out, side);
            EXPECT_EQ(faceRegion(out, t).size(), trianglesFacing(out, side)) << side.x << " " << side.y << " " << side.z;
        }
    }
}

}  // namespace
