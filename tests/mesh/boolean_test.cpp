#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "mesh/mesh_query.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solid_fixtures.h"

namespace {

TriMesh box(Vec3 lo, Vec3 hi) { return boxMesh(Plane{}, lo, {hi.x, hi.y, lo.z}, hi.z - lo.z); }
TriMesh unitCube(Vec3 at = {0, 0, 0}) { return box(at, at + Vec3{1, 1, 1}); }

TriMesh oneTriangle() {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.triangles = {0, 1, 2};
    return m;
}

Box3 boundsOf(const TriMesh& m) {
    Box3 b;
    for (const Vec3& v : m.vertices) expandBox(b, v);
    return b;
}

struct Outcome {
    bool ok = false;
    TriMesh mesh;
    std::string msg;
};

Outcome run(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int op) {
    Outcome o;
    o.ok = booleanSolids(a, b, op, o.mesh, o.msg);
    return o;
}

// A successful result is a closed, outward, seamless mesh.
void expectSolid(const Outcome& o, double volume, double tol = 1e-9) {
    ASSERT_TRUE(o.ok) << o.msg;
    EXPECT_TRUE(isClosedMesh(o.mesh));
    EXPECT_TRUE(o.mesh.seams.empty());
    EXPECT_NEAR(meshVolume(o.mesh), volume, tol);
}

}  // namespace

TEST(Boolean, EmptyListsGiveEmptyResult) {
    for (int op : {0, 1, 2, 7}) {
        TriMesh result = unitCube();
        std::string msg = "antes";
        EXPECT_FALSE(booleanSolids({}, {}, op, result, msg)) << op;
        EXPECT_EQ(msg, "El resultado está vacío.");
        EXPECT_EQ(result.triangles.size(), 36u);  // untouched
    }
}

TEST(Boolean, RefusedPiecesAreNamed) {
    const TriMesh cube = unitCube(), tri = oneTriangle(), empty;
    TriMesh doubled = cube;  // one edge used twice in the same direction, none used once
    doubled.triangles.insert(doubled.triangles.end(), {cube.triangles[0], cube.triangles[1], cube.triangles[2]});
    TriMesh crossing = unitCube();  // closed, but its two shells cut each other
    appendMesh(crossing, unitCube({0.5, 0.5, 0.5}));
    TriMesh flat = unitCube();  // closed, but squashed to no volume
    for (Vec3& v : flat.vertices) v.z = 0;
    TriMesh nan = unitCube();
    nan.vertices[6].z = std::nan("");
    // A cube with two shells far from it that cut each other: the other
    // solid meets only the sound cube, so a cut where they meet would do,
    // but the piece is still refused.
    TriMesh farCrossing = unitCube();
    appendMesh(farCrossing, unitCube({10, 10, 10}));
    appendMesh(farCrossing, unitCube({10.5, 10.5, 10.5}));
    const TriMesh nearCube = unitCube({0.5, 0.25, 0.25});

    const std::string open3 = " no es un sólido cerrado (tiene 3 aristas abiertas): ciérralo con Tapar o Coser "
                              "antes de la operación.";
    struct Case {
        std::vector<const TriMesh*> a, b;
        int op;
        std::string msg;
    };
    const Case cases[] = {
        {{&tri}, {&cube}, 1, "El sólido del que se resta" + open3},
        {{&cube}, {&tri}, 1, "El sólido que se resta" + open3},
        {{&cube, &tri, &cube}, {}, 0, "Uno de los sólidos nº 2" + open3},
        {{&tri}, {&cube}, 2, "Uno de los sólidos" + open3},
        // The A pieces fail first; B is not looked at.
        {{&cube, &empty}, {&tri}, 1, "El sólido del que se resta nº 2 está vacío."},
        {{&cube}, {&doubled}, 0,
         "Uno de los sólidos no es un sólido cerrado (tiene 0 aristas abiertas): ciérralo con Tapar o Coser antes de "
         "la operación."},
        {{&crossing}, {}, 0, "Uno de los sólidos no es un sólido válido (caras degeneradas o que se cruzan)."},
        {{nullptr}, {}, 0, "Uno de los sólidos está vacío."},
        {{&cube}, {&flat}, 1, "El sólido que se resta no es un sólido válido (caras degeneradas o que se cruzan)."},
        {{&nan, &cube}, {}, 2, "Uno de los sólidos nº 1 no es un sólido válido (caras degeneradas o que se cruzan)."},
        {{&farCrossing}, {&nearCube}, 0, "Uno de los sólidos no es un sólido válido (caras degeneradas o que se cruzan)."},
        {{&nearCube}, {&farCrossing}, 1,
         "El sólido que se resta no es un sólido válido (caras degeneradas o que se cruzan)."},
        {{&farCrossing}, {&nearCube}, 2, "Uno de los sólidos no es un sólido válido (caras degeneradas o que se cruzan)."},
    };
    for (const Case& c : cases) {
        TriMesh result = unitCube({5, 5, 5});
        std::string msg;
        EXPECT_FALSE(booleanSolids(c.a, c.b, c.op, result, msg));
        EXPECT_EQ(msg, c.msg);
        EXPECT_EQ(boundsOf(result).min.x, 5);  // untouched
    }
}

TEST(Boolean, NearCutTestsItsTrianglesWhenSolidsAreUnchecked) {
    // Two cubes that cut each other, and a box reaching both cubes' faces
    // where they cross.
    TriMesh crossing = unitCube();
    appendMesh(crossing, unitCube({0.5, 0.5, 0.5}));
    const TriMesh tool = box({0.4, 0.4, 0.4}, {0.9, 0.9, 1.2});
    TriMesh out;
    size_t first = 0;
    std::vector<int32_t> border;
    EXPECT_FALSE(engineLocalCorefine(crossing, tool, BoolUnion, out, first, border, true, false));
    EXPECT_FALSE(engineLocalCorefine(tool, crossing, BoolDifference, out, first, border, false, true));
    // Sound solids pass the test: a box cut from the side of a cube.
    const TriMesh cube = unitCube();
    ASSERT_TRUE(engineLocalCorefine(cube, tool, BoolDifference, out, first, border, true, true));
    EXPECT_NEAR(meshVolume(out), 1 - 0.5 * 0.5 * 0.6, 1e-12);
}

TEST(Boolean, CheckPiecesKeepsEarlierSolids) {
    const TriMesh cube = unitCube(), tri = oneTriangle();
    std::vector<Solid> solids;
    EXPECT_TRUE(checkBooleanPieces({}, solids, PieceRole::Subtrahend).done());
    EXPECT_TRUE(solids.empty());
    const BooleanOutcome refused = checkBooleanPieces({&cube, &cube, &tri}, solids, PieceRole::Subtrahend);
    EXPECT_EQ(refused.status, BooleanStatus::PieceOpen);
    EXPECT_EQ(refused.piece, 3u);
    EXPECT_EQ(solids.size(), 2u);
    EXPECT_EQ(statusText(refused),
              "El sólido que se resta nº 3 no es un sólido cerrado (tiene 3 aristas abiertas): ciérralo con Tapar o "
              "Coser antes de la operación.");
}

TEST(Boolean, OverlappingCubes) {
    TriMesh a = unitCube(), b = unitCube({0.5, 0, 0});
    a.seams = {0, 1, 1, 2};
    b.seams = {4, 5};
    expectSolid(run({&a}, {&b}, 0), 1.5);
    expectSolid(run({&a}, {&b}, 1), 0.5);
    expectSolid(run({&a}, {&b}, 2), 0.5);
    // All pieces in one list behave as two lists.
    expectSolid(run({&a, &b}, {}, 0), 1.5);
    expectSolid(run({&a, &b}, {}, 2), 0.5);
    // A difference with nothing to take away is the union of A.
    expectSolid(run({&a, &b}, {}, 1), 1.5);
    // Coincident solids.
    const TriMesh twin = unitCube();
    expectSolid(run({&a}, {&twin}, 0), 1.0);
    expectSolid(run({&a}, {&twin}, 2), 1.0);
    EXPECT_EQ(run({&a}, {&twin}, 1).msg, "El resultado está vacío.");
    Box3 bb = boundsOf(run({&a}, {&b}, 0).mesh);
    EXPECT_NEAR(bb.min.x, 0, 1e-12);
    EXPECT_NEAR(bb.max.x, 1.5, 1e-12);
}

TEST(Boolean, ManyPiecesAndACavity) {
    // Four cubes in a row, each overlapping the next by half: a 2.5 long bar.
    std::vector<TriMesh> cubes;
    for (int i = 0; i < 4; ++i) cubes.push_back(unitCube({0.5 * i, 0, 0}));
    std::vector<const TriMesh*> list;
    for (const TriMesh& c : cubes) list.push_back(&c);
    expectSolid(run(list, {}, 0), 2.5);
    expectSolid(run({list[0], list[1]}, {list[2], list[3]}, 1), 1.0);
    // Nothing is common to all four.
    Outcome none = run(list, {}, 2);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.msg, "El resultado está vacío.");

    // A small cube removed from inside a big one leaves a hollow block.
    const TriMesh big = box({0, 0, 0}, {4, 4, 4}), small = box({1, 1, 1}, {2, 2, 2});
    expectSolid(run({&big}, {&small}, 1), 63);
    expectSolid(run({&small}, {&big}, 2), 1);
    Outcome gone = run({&small}, {&big}, 1);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.msg, "El resultado está vacío.");
}

TEST(Boolean, SpheresUnionPlusIntersectionIsTheSum) {
    const TriMesh s1 = sphereMesh(Plane{}, {0, 0, 0}, 1), s2 = sphereMesh(Plane{}, {0.7, 0.3, 0.2}, 0.8);
    const double sum = meshVolume(s1) + meshVolume(s2);
    Outcome u = run({&s1}, {&s2}, 0), i = run({&s1}, {&s2}, 2), d = run({&s1}, {&s2}, 1);
    // The round spheres of radii 1 and 0.8, centres √0.62 apart, share a lens
    // of π(r1 + r2 − d)²(d² + 2d(r1 + r2) − 3(r1 − r2)²) / 12d = 1.13683;
    // the faceted ones (48 × 24) fall short of the round volumes by 0.7 %.
    const double lens = 1.1368346, ball1 = 4.1887902, ball2 = 2.1446606;
    expectSolid(u, ball1 + ball2 - lens, 0.015 * (ball1 + ball2 - lens));
    expectSolid(i, lens, 0.02 * lens);
    expectSolid(d, ball1 - lens, 0.02 * (ball1 - lens));
    EXPECT_NEAR(meshVolume(u.mesh) + meshVolume(i.mesh), sum, 1e-9 * sum);
    EXPECT_NEAR(meshVolume(d.mesh) + meshVolume(i.mesh), meshVolume(s1), 1e-9 * sum);
    EXPECT_GT(meshVolume(i.mesh), 0.1);
}

TEST(Boolean, CombinedSolidsTakePartInFurtherOperations) {
    // A result's corners are rounded from exact intersections: it comes back
    // welded and checked, and can be combined again like any piece.
    const TriMesh s1 = sphereMesh(Plane{}, {0, 0, 0}, 1), s2 = sphereMesh(Plane{}, {0.7, 0.3, 0.2}, 0.8),
                  s3 = sphereMesh(Plane{}, {-0.4, 0.5, -0.3}, 0.7);
    std::vector<Solid> pieces(3);
    ASSERT_TRUE(manifoldFromMesh(s1, pieces[0]) && manifoldFromMesh(s2, pieces[1]) && manifoldFromMesh(s3, pieces[2]));
    Solid first, second, all;
    ASSERT_TRUE(combineSolids({pieces[0]}, {pieces[1]}, BoolUnion, first));
    EXPECT_TRUE(first.valid);
    TriMesh welded = first.mesh;
    weldVertices(welded, 1e-8);
    EXPECT_EQ(welded.vertices.size(), first.mesh.vertices.size());
    ASSERT_TRUE(combineSolids({first}, {pieces[2]}, BoolUnion, second));
    ASSERT_TRUE(combineSolids(pieces, {}, BoolUnion, all));
    EXPECT_TRUE(second.valid);
    EXPECT_NEAR(meshVolume(second.mesh), meshVolume(all.mesh), 1e-9 * meshVolume(all.mesh));
    // An empty result is a valid empty solid; an invalid input is refused.
    Solid none;
    ASSERT_TRUE(combineSolids({pieces[0]}, {pieces[0]}, BoolDifference, none));
    EXPECT_TRUE(none.valid && solidIsEmpty(none));
    Solid broken{s1, false}, untouched{oneTriangle(), true};
    EXPECT_FALSE(combineSolids({broken}, {pieces[1]}, BoolUnion, untouched));
    EXPECT_EQ(untouched.mesh.triangles.size(), 3u);
}

TEST(Boolean, TouchingBoxes) {
    // Sharing a face: one closed 2 x 1 x 1 box.
    const TriMesh a = unitCube(), b = unitCube({1, 0, 0});
    Outcome face = run({&a}, {&b}, 0);
    expectSolid(face, 2.0, 1e-12);
    Box3 bb = boundsOf(face.mesh);
    EXPECT_NEAR(bb.max.x - bb.min.x, 2, 1e-12);
    EXPECT_NEAR(bb.max.y - bb.min.y, 1, 1e-12);
    EXPECT_NEAR(bb.max.z - bb.min.z, 1, 1e-12);

    // Touching along an edge only: the result is not a 2-manifold, and the
    // fallback still unites them.
    const TriMesh c = unitCube({1, 1, 0});
    Outcome edge = run({&a}, {&c}, 0);
    ASSERT_TRUE(edge.ok) << edge.msg;
    EXPECT_NEAR(meshVolume(edge.mesh), 2.0, 1e-12);
    EXPECT_TRUE(edge.mesh.seams.empty());
    EXPECT_TRUE(openEdgeLoops(edge.mesh).empty());
    // A chain of unions where only a later step meets an edge contact is
    // redone whole by the fallback.
    const TriMesh d = unitCube({0.5, 0, 0}), e = unitCube({1.5, 1, 0});
    Outcome chain = run({&a, &d, &e}, {}, 0);
    ASSERT_TRUE(chain.ok) << chain.msg;
    EXPECT_NEAR(meshVolume(chain.mesh), 2.5, 1e-12);
    // Their common part has no volume.
    Outcome common = run({&a}, {&c}, 2);
    EXPECT_FALSE(common.ok);
    EXPECT_EQ(common.msg, "El resultado está vacío.");
    // Taking the second away leaves the first whole.
    expectSolid(run({&a}, {&c}, 1), 1.0, 1e-12);
}

TEST(Boolean, PiecesTheWeldAndOrientationRepair) {
    // Inward winding is turned outward before use.
    TriMesh inward = unitCube();
    for (size_t t = 0; t < inward.triangles.size(); t += 3) std::swap(inward.triangles[t + 1], inward.triangles[t + 2]);
    const TriMesh other = unitCube({0.5, 0, 0});
    expectSolid(run({&inward}, {&other}, 0), 1.5);

    // A cube whose top corners are doubled 5e-9 apart is closed by the weld.
    TriMesh gappy = unitCube();
    const size_t n = gappy.vertices.size();
    for (size_t v = 4; v < 8; ++v) gappy.vertices.push_back(gappy.vertices[v] + Vec3{5e-9, 0, 0});
    for (size_t t = 6; t < 12; t += 2)  // re-point some triangles at the copies
        for (int k = 0; k < 3; ++k)
            if (gappy.triangles[3 * t + k] >= 4) gappy.triangles[3 * t + k] += static_cast<int32_t>(n) - 4;
    ASSERT_FALSE(isClosedMesh(gappy));
    expectSolid(run({&gappy}, {&other}, 0), 1.5, 1e-7);

    Solid s;
    EXPECT_TRUE(manifoldFromMesh(gappy, s));
    EXPECT_TRUE(s.valid);
    EXPECT_TRUE(isClosedMesh(s.mesh));
    EXPECT_EQ(s.mesh.vertices.size(), 8u);
}

TEST(Boolean, CutWhereSolidsMeetFollowsThePreparedForms) {
    // A unit block of 0.1 cells (1,200 triangles) and a box of side 0.5 over
    // its corner: they share a cube of side 0.25, and are cut only where they
    // meet. An operand given inside out, or with a corner doubled, comes out
    // of preparation as the plain one does, and so does the result.
    std::set<std::array<int, 3>> cells;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < 10; ++k) cells.insert({i, j, k});
    const TriMesh block = fixtures::voxelSolid(cells, 0.1);
    const TriMesh corner = box({0.75, 0.75, 0.75}, {1.25, 1.25, 1.25});
    auto inward = [](TriMesh m) {
        for (size_t t = 0; t < m.triangles.size(); t += 3) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
        return m;
    };
    auto doubledCorner = [](TriMesh m) {
        m.vertices.push_back(m.vertices[static_cast<size_t>(m.triangles[0])]);
        m.triangles[0] = static_cast<int32_t>(m.vertices.size() - 1);
        return m;
    };
    const TriMesh blockIn = inward(block), blockDoubled = doubledCorner(block);
    const TriMesh cornerIn = inward(corner), cornerDoubled = doubledCorner(corner);
    const double shared = 0.25 * 0.25 * 0.25;
    const double volumes[3] = {1 + 0.125 - shared, 1 - shared, shared};
    for (int op : {0, 1, 2}) {
        const Outcome plain = run({&block}, {&corner}, op);
        expectSolid(plain, volumes[op], 1e-12);
        for (const auto& [a, b] : {std::pair{&blockIn, &corner}, {&blockDoubled, &corner}, {&block, &cornerIn},
                                   {&block, &cornerDoubled}}) {
            const Outcome o = run({a}, {b}, op);
            ASSERT_TRUE(o.ok) << o.msg;
            EXPECT_EQ(o.mesh.triangles, plain.mesh.triangles) << op;
            ASSERT_EQ(o.mesh.vertices.size(), plain.mesh.vertices.size()) << op;
            for (size_t v = 0; v < o.mesh.vertices.size(); ++v) {
                EXPECT_EQ(o.mesh.vertices[v].x, plain.mesh.vertices[v].x);
                EXPECT_EQ(o.mesh.vertices[v].y, plain.mesh.vertices[v].y);
                EXPECT_EQ(o.mesh.vertices[v].z, plain.mesh.vertices[v].z);
            }
        }
    }
}

TEST(BooleanEngine, FallbackTakesWhatCorefinementRefuses) {
    const TriMesh a = unitCube(), c = unitCube({1, 1, 0});
    TriMesh out;
    EXPECT_EQ(engineCorefine({&a}, {&c}, 0, out), EngineStatus::NotManifold);
    ASSERT_EQ(engineNef({&a}, {&c}, 0, out), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(out), 2.0, 1e-12);

    // The Nef engine keeps cavities, facing inward, and agrees with
    // corefinement where both work.
    const TriMesh big = box({0, 0, 0}, {4, 4, 4}), small = box({1, 1, 1}, {2, 2, 2});
    ASSERT_EQ(engineNef({&big}, {&small}, 1, out), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(out), 63, 1e-12);
    // A block standing on a slab leaves a face with a hole in the slab's top.
    const TriMesh slab = box({0, 0, 0}, {4, 4, 1}), block = box({1, 1, 1}, {2, 2, 2});
    ASSERT_EQ(engineNef({&slab}, {&block}, 0, out), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(out), 17, 1e-12);
    weldVertices(out, 1e-9);
    EXPECT_TRUE(isClosedMesh(out));

    const TriMesh s1 = sphereMesh(Plane{}, {0, 0, 0}, 1), s2 = sphereMesh(Plane{}, {0.7, 0.3, 0.2}, 0.8);
    TriMesh viaNef, viaCorefine;
    for (int op : {0, 1, 2}) {
        ASSERT_EQ(engineNef({&s1}, {&s2}, op, viaNef), EngineStatus::Done);
        ASSERT_EQ(engineCorefine({&s1}, {&s2}, op, viaCorefine), EngineStatus::Done);
        EXPECT_NEAR(meshVolume(viaNef), meshVolume(viaCorefine), 1e-9) << op;
    }
}

TEST(BooleanEngine, NefCombinesManyOperandsSideBySide) {
    // Twenty cubes in a row, each overlapping the next by half, minus a bar
    // through all of them: the pairs of each round run on several threads.
    std::vector<TriMesh> cubes;
    for (int i = 0; i < 20; ++i) cubes.push_back(unitCube({0.5 * i, 0, 0}));
    std::vector<const TriMesh*> list;
    for (const TriMesh& c : cubes) list.push_back(&c);
    const TriMesh bar = box({-1, 0.25, 0.25}, {12, 0.75, 0.75});
    TriMesh out;
    ASSERT_EQ(engineNef(list, {}, 0, out), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(out), 10.5, 1e-12);
    ASSERT_EQ(engineNef(list, {&bar}, 1, out), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(out), 10.5 * 0.75, 1e-12);
}

TEST(BooleanEngine, HalfspaceIntersectionWithNearlyParallelPlanes) {
    // The face directions of a torus of 8 × 6 flat faces and, again, the six
    // axis directions farther out: the repeated ±z planes once blew a corner
    // up to 1e15 when the corners were built in double precision.
    std::vector<Vec3> profile;
    for (int i = 0; i < 6; ++i) {
        const double a = i * std::numbers::pi / 3;
        profile.push_back({50 + 15 * std::cos(a), 0, 15 * std::sin(a)});
    }
    const TriMesh torus = revolveProfile(profile, true, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, 8);
    std::vector<Vec3> normals;
    std::vector<double> offsets;
    for (size_t t = 0; t < torus.triangles.size() / 3; ++t) {
        const Vec3 u = vecNormalize(triangleNormal(torus, t));
        if (std::none_of(normals.begin(), normals.end(), [&](Vec3 w) { return vecDistance(w, u) <= 1e-4; })) {
            normals.push_back(u);
            offsets.push_back(2);
        }
    }
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
        for (double s : {1.0, -1.0}) {
            normals.push_back(axis * s);
            offsets.push_back(40);
        }
    TriMesh body;
    ASSERT_TRUE(engineHalfspaceIntersection(normals, offsets, body));
    for (const Vec3& v : body.vertices) {
        for (size_t i = 0; i < normals.size(); ++i) EXPECT_LE(vecDot(v, normals[i]), offsets[i] + 1e-9);
        EXPECT_LT(vecLength(v), 4);
    }
    EXPECT_GT(meshVolume(body), 33.5);  // holds the ball of radius 2
}

TEST(Boolean, SmallSolidsFarFromTheOrigin) {
    // Millimetre cubes some 3e7 from the origin: the signed volume summed
    // about the origin is pure rounding noise there, so orientation must be
    // judged about the solid itself.
    const Vec3 far{3e7, -2e7, 1e7};
    const double s = 1e-3;
    auto volumeNear = [&](TriMesh m) {
        for (Vec3& v : m.vertices) v = v - far;
        return meshVolume(m);
    };
    const TriMesh outward = box(far, far + Vec3{s, s, s});
    TriMesh inward = outward;
    for (size_t t = 0; t < inward.triangles.size(); t += 3) std::swap(inward.triangles[t + 1], inward.triangles[t + 2]);
    for (const TriMesh* m : std::vector<const TriMesh*>{&outward, &inward}) {
        Solid solid;
        EXPECT_TRUE(manifoldFromMesh(*m, solid));
        EXPECT_NEAR(volumeNear(solid.mesh), s * s * s, 1e-13);
    }
    // Overlapping (corefinement) and touching along an edge (the fallback).
    const TriMesh shifted = box(far + Vec3{s / 2, 0, 0}, far + Vec3{1.5 * s, s, s}),
                  diagonal = box(far + Vec3{s, s, 0}, far + Vec3{2 * s, 2 * s, s});
    const std::pair<const TriMesh*, double> others[] = {{&shifted, 1.5 * s * s * s}, {&diagonal, 2 * s * s * s}};
    for (const auto& [other, volume] : others) {
        Outcome u = run({&inward}, {other}, 0);
        ASSERT_TRUE(u.ok) << u.msg;
        EXPECT_NEAR(volumeNear(u.mesh), volume, 1e-13);
    }
    // The fallback orients its own result the same way, wherever it lies.
    for (double k : {1.0, -1.0, 0.37, -2.9}) {
        const Vec3 at = far * k;
        const TriMesh p = box(at, at + Vec3{s, s, s}), q = box(at + Vec3{s, s, 0}, at + Vec3{2 * s, 2 * s, s});
        TriMesh out;
        ASSERT_EQ(engineNef({&p}, {&q}, 0, out), EngineStatus::Done);
        for (Vec3& v : out.vertices) v = v - at;
        EXPECT_NEAR(meshVolume(out), 2 * s * s * s, 1e-13) << k;
    }
}
