#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/boolean_changed.h"
#include "mesh/boolean_engine.h"
#include "mesh/boolean_tidy.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "dumped_mesh.h"
#include "solid_fixtures.h"

// Chains of booleans where each result is the next operation's input. The
// long chains (200 random ones, full-size spheres) run in
// bench/mesh_chain_bench.cpp; these keep to sizes a sanitised build runs
// quickly.

namespace {

TriMesh box(Vec3 lo, Vec3 hi) { return boxMesh(Plane{}, lo, {hi.x, hi.y, lo.z}, hi.z - lo.z); }

struct Step {
    bool ok = false;
    TriMesh mesh;
    std::string msg;
};

Step run(const TriMesh& a, const TriMesh& b, int op) {
    Step s;
    s.ok = booleanSolids({&a}, {&b}, op, s.mesh, s.msg);
    return s;
}

// A result fit for the next operation: closed, outward, and accepted by the
// engine's own check (no degenerate or crossing faces), asked directly so
// that the bridge's memory of its results does not answer instead.
void expectChainable(const TriMesh& mesh) {
    EXPECT_TRUE(isClosedMesh(mesh));
    EXPECT_GT(meshVolume(mesh), 0);
    EXPECT_TRUE(engineAcceptsSolid(mesh) || engineAcceptsTouchingSolid(mesh));
}

size_t triangleCount(const TriMesh& m) { return m.triangles.size() / 3; }

}  // namespace

TEST(BooleanTidy, FlatRegionsAreTriangulatedOverTheirOutline) {
    // A 3 × 3 × 3 block of unit cubes: every face is 9 squares, 18
    // triangles. Redone, a face keeps only its 4 corners: the points inside
    // it go, and so do those along the block's edges, on straight stretches
    // between two faces. 2 triangles a face, 8 vertices.
    std::set<std::array<int, 3>> cells;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) cells.insert({x, y, z});
    TriMesh block = fixtures::voxelSolid(cells, 1);
    ASSERT_EQ(triangleCount(block), 108u);
    EXPECT_EQ(retriangulateFlatRegions(block), 6u);
    EXPECT_EQ(triangleCount(block), 12u);
    EXPECT_EQ(block.vertices.size(), 8u);
    EXPECT_TRUE(isClosedManifoldMesh(block));
    EXPECT_NEAR(meshVolume(block), 27, 1e-12);
    // Done again, the faces are redone alike.
    EXPECT_EQ(retriangulateFlatRegions(block), 6u);
    EXPECT_EQ(triangleCount(block), 12u);

    // A face with a hole: a plate drilled once keeps 4 + 64 outline points
    // and one hole on top and bottom (68 + 2 − 2 triangles each), 128 in the
    // hole's wall and 2 on each side.
    Step drilled = run(fixtures::drillPlate(), fixtures::drill(0), BoolDifference);
    ASSERT_TRUE(drilled.ok) << drilled.msg;
    EXPECT_EQ(triangleCount(drilled.mesh), fixtures::drilledPlateTriangles(1));
    EXPECT_EQ(fixtures::drilledPlateTriangles(1), 2u * 68 + 128 + 8);
}

TEST(BooleanTidy, OnlyChangedTrianglesAreRetriangulated) {
    // The 3 × 3 × 3 block of unit cubes with its top face (18 triangles)
    // marked unchanged: the top stays as it is, so the points along its
    // edges stay too. Each side keeps its 4 corners and the 2 points of its
    // top edge (6 outline points, 4 triangles); the bottom its 4 corners
    // (2 triangles): 18 + 4 × 4 + 2.
    std::set<std::array<int, 3>> cells;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) cells.insert({x, y, z});
    const TriMesh block = fixtures::voxelSolid(cells, 1);
    std::vector<char> unchanged(triangleCount(block), 0);
    for (size_t t = 0; t < unchanged.size(); ++t) {
        bool top = true;
        for (int k = 0; k < 3; ++k) top = top && block.vertices[block.triangles[3 * t + k]].z == 3;
        unchanged[t] = top;
    }
    TriMesh redone = block;
    EXPECT_EQ(retriangulateChangedFlatRegions(redone, unchanged), 5u);
    EXPECT_EQ(triangleCount(redone), 36u);
    EXPECT_TRUE(isClosedManifoldMesh(redone));
    EXPECT_NEAR(meshVolume(redone), 27, 1e-12);
    // A mask that does not fit the mesh redoes everything.
    redone = block;
    EXPECT_EQ(retriangulateChangedFlatRegions(redone, {1, 0}), 6u);
    EXPECT_EQ(triangleCount(redone), 12u);
}

TEST(BooleanTidy, ChangedTrianglesAreCheckedAgainstAllTheirNeighbours) {
    // Two boxes as one mesh, the first marked unchanged: the check of the
    // second alone still finds where it crosses the first.
    const TriMesh a = box({0, 0, 0}, {2, 2, 2});
    std::vector<char> firstUnchanged(24, 0);
    std::fill(firstUnchanged.begin(), firstUnchanged.begin() + 12, 1);
    TriMesh crossing = a;
    appendMesh(crossing, box({1, 1, 1}, {3, 3, 3}));
    EXPECT_FALSE(engineAcceptsChangedSolid(crossing, firstUnchanged));
    EXPECT_FALSE(engineAcceptsChangedSolid(crossing, {}));
    TriMesh apart = a;
    appendMesh(apart, box({5, 5, 5}, {6, 6, 6}));
    EXPECT_TRUE(engineAcceptsChangedSolid(apart, firstUnchanged));
    // A changed triangle that crosses another changed one is found too.
    std::vector<char> noneUnchanged(24, 0);
    EXPECT_FALSE(engineAcceptsChangedSolid(crossing, noneUnchanged));
}

TEST(BooleanTidy, PatchedSolidsAreCheckedAroundThePatchAndItsBorder) {
    // Two boxes as one mesh, the second one the patch: it is checked for
    // crossing the first.
    const TriMesh a = box({0, 0, 0}, {2, 2, 2});
    TriMesh crossing = a, apart = a;
    appendMesh(crossing, box({1, 1, 1}, {3, 3, 3}));
    appendMesh(apart, box({5, 5, 5}, {6, 6, 6}));
    EXPECT_FALSE(engineAcceptsPatchedSolid(crossing, 12, {}));
    EXPECT_TRUE(engineAcceptsPatchedSolid(apart, 12, {}));
    EXPECT_FALSE(engineAcceptsPatchedSolid(apart, 24, {}));  // no patch at all
    // One face of the box lost (its two triangles) while the patch is
    // another triangle: the hole lies at the border, where it is found.
    TriMesh open;
    open.vertices = a.vertices;
    std::vector<int32_t> border;
    for (size_t t = 0; t < 12; ++t) {
        const bool lost = t == 2 || t == 3;
        if (!lost && t != 11)
            open.triangles.insert(open.triangles.end(), a.triangles.begin() + 3 * t, a.triangles.begin() + 3 * t + 3);
        if (lost) border.insert(border.end(), a.triangles.begin() + 3 * t, a.triangles.begin() + 3 * t + 3);
    }
    open.triangles.insert(open.triangles.end(), a.triangles.begin() + 33, a.triangles.end());
    EXPECT_FALSE(engineAcceptsPatchedSolid(open, 9, border));
    TriMesh whole = a;
    EXPECT_TRUE(engineAcceptsPatchedSolid(whole, 11, border));
}

TEST(BooleanChain, SmallToolsAreCombinedWhereTheyMeetALargeSolid) {
    // A plate drilled once (a lean result of 264 triangles), then a small
    // box added or taken away. Boxes that cross the top face are combined
    // on the triangles near them only; one flush with the top face (faces
    // on each other) is left to the whole operation; one wholly inside (a
    // cavity) is combined without a cut. Either way the volume is exact: 10 × 10 × 5 = 500 for
    // the first three, 10 × 10 × 6 for the cavity.
    const TriMesh drilled = run(fixtures::drillPlate(), fixtures::drill(0), BoolDifference).mesh;
    ASSERT_EQ(triangleCount(drilled), fixtures::drilledPlateTriangles(1));
    const double base = fixtures::drilledPlateVolume(1);
    struct Case {
        TriMesh tool;
        int op;
        double change;
        bool nearOnly;
    };
    const std::vector<Case> cases = {
        {box({100, 50, 5}, {110, 60, 15}), BoolUnion, 500, true},
        {box({120, 40, 5}, {130, 50, 15}), BoolDifference, -500, true},
        {box({120, 40, 5}, {130, 50, 10}), BoolDifference, -500, false},
        {box({150, 60, 2}, {160, 70, 8}), BoolDifference, -600, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        TriMesh local;
        size_t first = 0;
        std::vector<int32_t> border;
        const bool near = engineLocalCorefine(drilled, c.tool, c.op, local, first, border);
        EXPECT_EQ(near, c.nearOnly);
        if (near) {
            EXPECT_GT(first, 0u);
            // A cavity meets no face of the plate: nothing borders it.
            EXPECT_EQ(border.empty(), c.change == -600);
            EXPECT_NEAR(meshVolume(local), base + c.change, 1e-9 * base);
        }
        Step s = run(drilled, c.tool, c.op);
        ASSERT_TRUE(s.ok) << s.msg;
        expectChainable(s.mesh);
        EXPECT_NEAR(meshVolume(s.mesh), base + c.change, 1e-9 * base);
        // The flat faces are redone: the hole's plate keeps its own count,
        // plus what the box brings.
        EXPECT_LT(triangleCount(s.mesh), triangleCount(drilled) + 40);
    }
    // A plate holding a cavity (two closed surfaces, one inside the other)
    // takes a tool near its top face the same way: the nesting is checked
    // on the whole result.
    Step hollow = run(drilled, cases[3].tool, BoolDifference);
    ASSERT_TRUE(hollow.ok) << hollow.msg;
    TriMesh local;
    size_t first = 0;
    std::vector<int32_t> border;
    ASSERT_TRUE(engineLocalCorefine(hollow.mesh, cases[1].tool, BoolDifference, local, first, border));
    Step pocket = run(hollow.mesh, cases[1].tool, BoolDifference);
    ASSERT_TRUE(pocket.ok) << pocket.msg;
    expectChainable(pocket.mesh);
    EXPECT_NEAR(meshVolume(pocket.mesh), base - 1100, 1e-9 * base);
}

TEST(BooleanTidy, EdgesSharedByFourFacesAreSplit) {
    // Two unit cubes touching along the edge x = y = 1, as one welded mesh:
    // that edge has four faces and its two ends are shared.
    TriMesh both = box({0, 0, 0}, {1, 1, 1});
    appendMesh(both, box({1, 1, 0}, {2, 2, 1}));
    weldVertices(both, 1e-9);
    ASSERT_EQ(both.vertices.size(), 14u);
    EXPECT_FALSE(isClosedManifoldMesh(both));
    EXPECT_EQ(splitNonManifold(both), 2u);
    EXPECT_EQ(both.vertices.size(), 16u);
    EXPECT_TRUE(isClosedManifoldMesh(both));
    EXPECT_TRUE(hasCoincidentVertices(both));
    EXPECT_NEAR(meshVolume(both), 2, 1e-12);
    // Each cube got back its own eight corners: no triangle mixes them.
    for (size_t t = 0; t < both.triangles.size(); t += 3) {
        std::set<bool> sides;
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = both.vertices[both.triangles[t + k]];
            if (!(p.x == 1 && p.y == 1)) sides.insert(p.x + p.y > 2);
        }
        EXPECT_EQ(sides.size(), 1u);
    }
    // Touching at one corner only: that vertex is split.
    TriMesh corner = box({0, 0, 0}, {1, 1, 1});
    appendMesh(corner, box({1, 1, 1}, {2, 2, 2}));
    weldVertices(corner, 1e-9);
    EXPECT_EQ(splitNonManifold(corner), 1u);
    EXPECT_TRUE(isClosedManifoldMesh(corner));
    // A 2-manifold is left alone.
    TriMesh plain = box({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(splitNonManifold(plain), 0u);
    EXPECT_EQ(plain.vertices.size(), 8u);
}

TEST(BooleanChain, SolidsTouchingAlongAnEdgeTakeFurtherOperations) {
    const TriMesh a = box({0, 0, 0}, {1, 1, 1}), c = box({1, 1, 0}, {2, 2, 1});
    Step edge = run(a, c, BoolUnion);
    ASSERT_TRUE(edge.ok) << edge.msg;
    expectChainable(edge.mesh);
    EXPECT_NEAR(meshVolume(edge.mesh), 2, 1e-12);
    EXPECT_EQ(edge.mesh.vertices.size(), 16u);
    EXPECT_EQ(triangleCount(edge.mesh), 24u);

    struct Case {
        const char* name;
        TriMesh other;
        int op;
        double volume;
    };
    const Case cases[] = {
        // Overlapping both cubes by a quarter each: 2 + 1 − 0.5.
        {"unión que los junta", box({0.5, 0.5, 0}, {1.5, 1.5, 1}), BoolUnion, 2.5},
        // Another cube touching the second along a further edge.
        {"unión por otra arista", box({2, 0, 0}, {3, 1, 1}), BoolUnion, 3},
        {"diferencia", box({0.5, 0.5, 0}, {1.5, 1.5, 1}), BoolDifference, 1.5},
        {"intersección", box({0.5, 0, 0}, {2, 1.5, 0.5}), BoolIntersection, 0.25 + 0.25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Step next = run(edge.mesh, k.other, k.op);
        ASSERT_TRUE(next.ok) << next.msg;
        expectChainable(next.mesh);
        EXPECT_NEAR(meshVolume(next.mesh), k.volume, 1e-12);
        // And once more, on from that result.
        Step again = run(next.mesh, box({-1, -1, -1}, {0, 0, 0}), BoolUnion);
        ASSERT_TRUE(again.ok) << again.msg;
        EXPECT_NEAR(meshVolume(again.mesh), k.volume + 1, 1e-12);
    }
}

TEST(BooleanChain, DrillingFiftyHolesStaysLean) {
    TriMesh plate = fixtures::drillPlate();
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        Step next = run(plate, fixtures::drill(k), BoolDifference);
        ASSERT_TRUE(next.ok) << next.msg;
        ASSERT_TRUE(isClosedMesh(next.mesh));
        const double expected = fixtures::drilledPlateVolume(k + 1);
        EXPECT_NEAR(meshVolume(next.mesh), expected, 1e-6 * expected);
        // The mesh grows with the holes, not with the steps.
        EXPECT_EQ(triangleCount(next.mesh), fixtures::drilledPlateTriangles(k + 1));
        if (k % 10 == 9) expectChainable(next.mesh);
        plate = std::move(next.mesh);
    }
    EXPECT_LT(triangleCount(plate), 20000u);
}

TEST(BooleanChain, FiftySpheresUnitedOneByOne) {
    std::vector<TriMesh> spheres;
    for (int k = 0; k < 50; ++k) spheres.push_back(fixtures::chainSphere(k));
    TriMesh all = spheres[0];
    for (int k = 1; k < 50; ++k) {
        SCOPED_TRACE(k);
        Step next = run(all, spheres[k], BoolUnion);
        ASSERT_TRUE(next.ok) << next.msg;
        ASSERT_TRUE(isClosedMesh(next.mesh));
        EXPECT_GT(meshVolume(next.mesh), meshVolume(all));
        if (k % 10 == 9) expectChainable(next.mesh);
        all = std::move(next.mesh);
    }
    expectChainable(all);
    // The same union in one go, exact until its single rounding.
    std::vector<const TriMesh*> pieces;
    for (const TriMesh& s : spheres) pieces.push_back(&s);
    TriMesh once;
    std::string msg;
    ASSERT_TRUE(booleanSolids(pieces, {}, BoolUnion, once, msg)) << msg;
    EXPECT_NEAR(meshVolume(all), meshVolume(once), 1e-6 * meshVolume(once));
}

// One chain: each operand combined with the result so far, union,
// difference and intersection in turn. Every step succeeds with a solid fit
// for the next, or leaves nothing ("El resultado está vacío.", and the chain
// starts afresh from the operand); no other outcome is allowed. The volumes
// follow the same chain computed exactly throughout.
template <class Source>
void runChain(Source& source, int steps) {
    std::vector<TriMesh> operands = {source.next()};
    std::vector<int32_t> ops = {-1};
    std::vector<double> volumes = {meshVolume(operands[0])};
    TriMesh current = operands[0];
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE(k);
        operands.push_back(source.next());
        const int32_t op = (k - 1) % 3;
        Step next = run(current, operands.back(), op);
        if (next.ok) {
            expectChainable(next.mesh);
            current = std::move(next.mesh);
            ops.push_back(op);
        } else {
            // Nothing left, which the exact chain must confirm (volume 0);
            // it then starts afresh from the same operand.
            EXPECT_EQ(next.msg, "El resultado está vacío.");
            ops.push_back(op);
            volumes.push_back(0);
            TriMesh again = operands.back();
            operands.push_back(std::move(again));
            current = operands.back();
            ops.push_back(-1);
        }
        volumes.push_back(meshVolume(current));
    }
    std::vector<const TriMesh*> ptrs;
    for (const TriMesh& m : operands) ptrs.push_back(&m);
    const std::vector<double> exact = engineExactChainVolumes(ptrs, ops);
    EXPECT_EQ(exact.size(), volumes.size());
    // Relative to the step's own size: the larger of its result and its
    // two inputs (a result that is exactly empty may come out as a sliver
    // of the inputs' rounding).
    for (size_t k = 0; k < exact.size() && k < volumes.size(); ++k) {
        const double scale = std::max({exact[k], k > 0 ? exact[k - 1] : 0.0, meshVolume(operands[k])});
        EXPECT_NEAR(volumes[k], exact[k], 1e-6 * scale) << k;
    }
}

TEST(BooleanChain, RandomChainsAgreeWithTheExactChain) {
    // Twenty chains of 40 steps: ten with operands at random places, ten
    // snapped to whole units (shared faces, edges and corners, as on a
    // grid), on four threads (the chains are independent). Besides the
    // first seeds: free 140, whose Nef result listed a cavity's surface
    // before the solid's outer one; snapped 62, 78 and 80, where a solid
    // touched a face of the other along a segment inside it. Kept to twenty
    // for the time of the sanitised build; bench/mesh_chain_bench.cpp runs
    // 200 of each kind.
    struct Chain {
        uint32_t seed;
        bool snapped;
    };
    std::vector<Chain> chains;
    for (uint32_t seed : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 140u}) chains.push_back({seed, false});
    for (uint32_t seed : {0u, 1u, 2u, 3u, 4u, 5u, 57u, 62u, 78u, 80u}) chains.push_back({seed, true});
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k; (k = next.fetch_add(1)) < chains.size();) {
            const Chain& c = chains[k];
            SCOPED_TRACE(std::string(c.snapped ? "snapped " : "free ") + std::to_string(c.seed));
            fixtures::ChainOperands operands(c.seed, c.snapped);
            runChain(operands, 40);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
}

TEST(BooleanChain, ChainsOnTheHalfGridFinish) {
    // Boxes, cylinders and spheres on a grid of 0.5. Seed 1012 once crashed
    // the Nef engine (a fin left by a weld); seed 1044 sent the
    // corefinement of the test build (CGAL's debug paths) round forever at
    // step 2. Both finish: every step succeeds or leaves nothing.
    for (uint32_t seed : {1000u, 1001u, 1002u, 1003u, 1012u, 1044u}) {
        SCOPED_TRACE(seed);
        fixtures::RandomSolids operands(seed);
        runChain(operands, 12);
    }
}

TEST(BooleanChain, OperandsARoundingStepOffTheResultFinish) {
    // Chains whose operands, made by sines and cosines, miss a plane, edge
    // or corner of the result so far by a rounding step, often with the
    // corner that misses it outside the result's box while its edges run
    // inside: cut as they are, such operands left slivers a rounding step
    // thick that rounding folded ("La operación booleana ha fallado." at
    // the last step listed). Each chain now gets through that step and
    // follows the exact chain.
    struct Chain {
        uint32_t seed;
        bool halfGrid;  // else snapped to whole units
        int steps;
    };
    const Chain chains[] = {{46, false, 9}, {189, false, 34}, {1062, true, 5}};
    for (const Chain& c : chains) {
        SCOPED_TRACE(std::string(c.halfGrid ? "half " : "snapped ") + std::to_string(c.seed));
        if (c.halfGrid) {
            fixtures::RandomSolids operands(c.seed);
            runChain(operands, c.steps);
        } else {
            fixtures::ChainOperands operands(c.seed, true);
            runChain(operands, c.steps);
        }
    }
}

TEST(BooleanChain, FinsThatRoundingLeavesAreRemovedNotCombined) {
    // A unit cube and, as a part of its own, a fin: two triangles on the
    // same three corners facing opposite ways, two of them copies of cube
    // corners. Rounding and welding a result left such a fin (nearly flat)
    // beside a solid; the Nef construction read out of bounds on it.
    TriMesh finned = box({0, 0, 0}, {1, 1, 1});
    const int32_t n = static_cast<int32_t>(finned.vertices.size());
    finned.vertices.insert(finned.vertices.end(), {{0, 0, 1}, {1, 0, 1}, {0.5, -1, 1.5}});
    finned.triangles.insert(finned.triangles.end(), {n, n + 1, n + 2, n, n + 2, n + 1});
    ASSERT_TRUE(hasCoincidentVertices(finned));
    EXPECT_TRUE(hasDoubledFaces(finned));
    // Not a solid: no check lets it through, and the engine refuses it
    // instead of crashing.
    EXPECT_FALSE(isClosedManifoldMesh(finned));
    EXPECT_FALSE(engineAcceptsTouchingSolid(finned));
    const TriMesh far = box({5, 5, 5}, {6, 6, 6});
    TriMesh out = far;
    EXPECT_EQ(engineNef({&finned}, {&far}, BoolUnion, out), EngineStatus::Failed);
    EXPECT_TRUE(engineExactChainVolumes({&finned}, {-1}).empty());
    // The bridge drops the fin: it encloses nothing.
    Step joined = run(finned, far, BoolUnion);
    ASSERT_TRUE(joined.ok) << joined.msg;
    expectChainable(joined.mesh);
    EXPECT_NEAR(meshVolume(joined.mesh), 2, 1e-12);
    TriMesh tidy = finned;
    EXPECT_EQ(removeDoubledFaces(tidy), 2u);
    EXPECT_EQ(tidy.vertices.size(), 8u);
    EXPECT_FALSE(hasDoubledFaces(tidy));
    EXPECT_TRUE(isClosedManifoldMesh(tidy));
}

TEST(BooleanChain, SolidTouchingAFaceAlongASegmentTakesFurtherOperations) {
    // A triangular prism whose lower edge lies on the top face of a 2-unit
    // cube, inside that face: x = 1, z = 2, y from 0.5 to 1.5. The Nef
    // result holds that edge as a cycle of two corners on the cube's top
    // facet; the facet's triangles must have it as an edge, or the prism's
    // edge crosses them there. Prism: triangle of base 1 and height 1
    // (area 0.5) over a length of 1.
    TriMesh prism;
    prism.vertices = {{0.5, 0.5, 3}, {1, 0.5, 2}, {1.5, 0.5, 3}, {0.5, 1.5, 3}, {1, 1.5, 2}, {1.5, 1.5, 3}};
    prism.triangles = {0, 1, 2, 3, 5, 4, 0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 3, 2, 3, 0};
    ASSERT_NEAR(meshVolume(prism), 0.5, 1e-15);
    const TriMesh cube = box({0, 0, 0}, {2, 2, 2});
    TriMesh nef;
    ASSERT_EQ(engineNef({&cube}, {&prism}, BoolUnion, nef), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(nef), 8.5, 1e-12);
    Step joined = run(cube, prism, BoolUnion);
    ASSERT_TRUE(joined.ok) << joined.msg;
    expectChainable(joined.mesh);
    EXPECT_NEAR(meshVolume(joined.mesh), 8.5, 1e-12);
    // A slab across the edge (y from 0.75 to 1.25, up to z = 2.5) meets the
    // cube in 2 × 0.5 × 2 and the prism, whose width at z is z − 2, in
    // 0.5 × ∫₀^0.5 t dt = 0.0625; alone it is 2 × 0.5 × 2.5.
    const TriMesh slab = box({0, 0.75, 0}, {2, 1.25, 2.5});
    struct Case {
        const char* name;
        int op;
        double volume;
    };
    for (const Case& k : {Case{"unión", BoolUnion, 8.5 + 2.5 - 2.0625}, Case{"diferencia", BoolDifference, 8.5 - 2.0625},
                          Case{"intersección", BoolIntersection, 2.0625}}) {
        SCOPED_TRACE(k.name);
        Step next = run(joined.mesh, slab, k.op);
        ASSERT_TRUE(next.ok) << next.msg;
        expectChainable(next.mesh);
        EXPECT_NEAR(meshVolume(next.mesh), k.volume, 1e-12);
    }
}

TEST(BooleanChain, NefResultsKeepEverySurfaceOfASolidWithACavity) {
    // A cube with a cubic cavity, made in both orders of the operands and
    // through the exact chain: whichever surface the Nef structure lists
    // first for the solid's volume, both come out (64 − 1).
    const TriMesh outer = box({0, 0, 0}, {4, 4, 4}), inner = box({1, 1, 1}, {2, 2, 2});
    const TriMesh around = box({-1, -1, -1}, {5, 5, 5});
    TriMesh hollow;
    ASSERT_EQ(engineNef({&outer}, {&inner}, BoolDifference, hollow), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(hollow), 63, 1e-12);
    EXPECT_TRUE(isClosedManifoldMesh(hollow));
    const std::vector<double> exact = engineExactChainVolumes({&inner, &outer, &inner, &around}, {-1, 0, 1, 2});
    ASSERT_EQ(exact.size(), 4u);
    EXPECT_NEAR(exact[0], 1, 1e-12);
    EXPECT_NEAR(exact[1], 64, 1e-12);
    EXPECT_NEAR(exact[2], 63, 1e-12);
    EXPECT_NEAR(exact[3], 63, 1e-12);
}

TEST(BooleanChain, NefOverlaysItCannotPairFailInsteadOfCrashing) {
    // Four operands of a chain snapped to whole units (seed 83, its tenth
    // to thirteenth): a sphere, a cylinder, a box and a wide cylinder, united,
    // subtracted and intersected. Kept exact throughout, the last overlay
    // builds an edge the Nef structure cannot pair; unchecked, it read
    // through a null handle and killed the process. The exact chain now
    // ends empty or right, and the bridge's own chain goes on.
    fixtures::ChainOperands source(83, true);
    std::vector<TriMesh> all;
    for (int k = 0; k < 13; ++k) all.push_back(source.next());
    const std::vector<TriMesh> operands(all.begin() + 9, all.end());
    std::vector<const TriMesh*> ptrs;
    for (const TriMesh& m : operands) ptrs.push_back(&m);
    const std::vector<double> exact = engineExactChainVolumes(ptrs, {-1, 0, 1, 2});
    EXPECT_TRUE(exact.empty() || exact.size() == 4u);
    // Sphere and cylinder united, the box [1, 3]³ taken away, and what is
    // left cut by the wide cylinder: every step gives a solid, the last no
    // larger than the one before it.
    TriMesh current = operands[0];
    double before = 0;
    for (int k = 1; k < 4; ++k) {
        SCOPED_TRACE(k);
        Step next = run(current, operands[k], k - 1);
        ASSERT_TRUE(next.ok) << next.msg;
        expectChainable(next.mesh);
        if (exact.size() == 4u) {
            EXPECT_NEAR(meshVolume(next.mesh), exact[k], 1e-6 * exact[k]);
        }
        before = meshVolume(current);
        current = std::move(next.mesh);
    }
    EXPECT_GT(meshVolume(current), 0);
    EXPECT_LE(meshVolume(current), before);
}

TEST(BooleanChain, PartsTouchingThemselvesAreBuiltExactlyForTheNefEngine) {
    // Five unit cubes in one piece, two of which, (0,0,0) and (1,1,0), touch
    // along the edge x = y = 1 and are joined round through the layer above:
    // split along that edge, the solid is one part with copies of its own
    // corners there. The Nef engine builds it from a cone per triangle and
    // adds a cube apart from it: 5 + 1.
    const std::set<std::array<int, 3>> cells = {{0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    TriMesh ring = fixtures::voxelSolid(cells, 1);
    weldVertices(ring, 1e-9);
    ASSERT_GT(splitNonManifold(ring), 0u);
    ASSERT_TRUE(isClosedManifoldMesh(ring));
    ASSERT_FALSE(partsTouchOnlyEachOther(ring));
    const TriMesh apart = box({3, 3, 3}, {4, 4, 4}), across = box({0.5, 0.5, 0}, {1.5, 1.5, 0.5});
    TriMesh out;
    ASSERT_EQ(engineNef({&ring}, {&apart}, BoolUnion, out), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(out), 6, 1e-12);
    // A box over the touching edge, half in the two cubes, half in the
    // empty cells beside them: 5 + 0.5 · 0.5 · 2 · 0.5.
    ASSERT_EQ(engineNef({&ring}, {&across}, BoolUnion, out), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(out), 5.25, 1e-12);
}

TEST(BooleanChain, CavityTouchingTheSurfaceAtOnePoint) {
    // A 2 × 2 × 2 box minus an octahedron of radius 0.5 whose top corner
    // touches the box's top face from inside: the cavity meets the surface
    // at one point, a lone point on the top facet of the Nef result (which
    // CGAL's own conversion crashed on) and one shell with the cavity (which
    // it emitted twice). Volume 8 − 4/3 · 0.5³.
    TriMesh octahedron;
    const Vec3 c{1, 1, 1.5};
    octahedron.vertices = {c + Vec3{0.5, 0, 0}, c + Vec3{-0.5, 0, 0}, c + Vec3{0, 0.5, 0},
                           c + Vec3{0, -0.5, 0}, c + Vec3{0, 0, 0.5},  c + Vec3{0, 0, -0.5}};
    octahedron.triangles = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    const TriMesh block = box({0, 0, 0}, {2, 2, 2});
    const double expected = 8 - 4.0 / 3 * 0.125;
    TriMesh nef;
    ASSERT_EQ(engineNef({&block}, {&octahedron}, BoolDifference, nef), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(nef), expected, 1e-12);
    EXPECT_FALSE(hasDoubledFaces(nef));
    Step cut = run(block, octahedron, BoolDifference);
    ASSERT_TRUE(cut.ok) << cut.msg;
    EXPECT_NEAR(meshVolume(cut.mesh), expected, 1e-12);
    // It touches itself at that point, and takes further operations: a box
    // added beside it, and a slab cut off through the point of contact (the
    // block keeps 2 × 2 × 1.5 less the octahedron's lower half).
    expectChainable(cut.mesh);
    Step more = run(cut.mesh, box({-1, -1, -1}, {0, 0, 0}), BoolUnion);
    ASSERT_TRUE(more.ok) << more.msg;
    EXPECT_NEAR(meshVolume(more.mesh), expected + 1, 1e-12);
    Step through = run(cut.mesh, box({-1, -1, 1.5}, {3, 3, 3}), BoolDifference);
    ASSERT_TRUE(through.ok) << through.msg;
    expectChainable(through.mesh);
    EXPECT_NEAR(meshVolume(through.mesh), 2 * 2 * 1.5 - 4.0 / 3 * 0.125 / 2, 1e-12);
}

TEST(BooleanChain, EngineFailuresAreReported) {
    const TriMesh a = box({0, 0, 0}, {2, 2, 2}), b = box({1, 1, 1}, {3, 3, 3});
    TriMesh result = box({5, 5, 5}, {6, 6, 6});
    std::string msg;
    engineFailNextCombinations(1);
    EXPECT_FALSE(booleanSolids({&a}, {&b}, BoolUnion, result, msg));
    EXPECT_EQ(msg, "La operación booleana ha fallado.");
    EXPECT_NEAR(meshVolume(result), 1, 1e-12);
    // Only the one failure was asked for.
    EXPECT_TRUE(booleanSolids({&a}, {&b}, BoolUnion, result, msg)) << msg;
    EXPECT_NEAR(meshVolume(result), 15, 1e-12);
}

TEST(BooleanChain, TheWorkBoundStopsAnOperationAndItIsNotTriedAgain) {
    // Two crossing boxes, with a far one beside the first so that the whole
    // operation goes to the engine; the second box's top lies a rounding
    // step above the first's, so near values and corners give the later
    // tries something to do.
    const TriMesh a = box({0, 0, 0}, {2, 2, 2}), far = box({10, 0, 0}, {11, 1, 1});
    const TriMesh b = box({1, 1, 1}, {3, 3, std::nextafter(2.0, 3.0)});
    TriMesh result = box({5, 5, 5}, {6, 6, 6});
    std::string msg;

    // An engine that fails goes through every try.
    engineFailNextCombinations(1000);
    const uint64_t beforeFailures = engineCombinationsAsked();
    EXPECT_FALSE(booleanSolids({&a, &far}, {&b}, BoolUnion, result, msg));
    const uint64_t afterFailures = engineCombinationsAsked();
    engineFailNextCombinations(0);
    EXPECT_EQ(msg, "La operación booleana ha fallado.");

    // An engine stopped at its bound of work is refused with its own
    // sentence, the result untouched, and fewer tries: the last ones are not
    // made for an operation that was too much work already.
    engineLimitWork(1);
    const uint64_t beforeBound = engineCombinationsAsked();
    EXPECT_FALSE(booleanSolids({&a, &far}, {&b}, BoolUnion, result, msg));
    const uint64_t afterBound = engineCombinationsAsked();
    engineLimitWork(0);
    EXPECT_EQ(msg, "La operación booleana es demasiado compleja y se ha detenido.");
    EXPECT_NEAR(meshVolume(result), 1, 1e-12);
    EXPECT_GE(afterBound - beforeBound, 1u);
    EXPECT_LT(afterBound - beforeBound, afterFailures - beforeFailures);

    // With the usual bound the same operation is done: 8 + 4 less the unit
    // cube both share, and the far cube (the rounding step of the top is
    // far below the tolerance).
    ASSERT_TRUE(booleanSolids({&a, &far}, {&b}, BoolUnion, result, msg)) << msg;
    EXPECT_NEAR(meshVolume(result), 8 + 4 - 1 + 1, 1e-9);
}

TEST(BooleanChain, PartsThatTouchThemselvesTakeFurtherOperations) {
    // A ring of seven unit cubes whose two ends meet along the edge x = y = 1
    // only: one connected part touching itself. Its sheets are parted by
    // about 1e-9 for the engines, so volumes hold to 1e-8.
    const std::set<std::array<int, 3>> cells = {{0, 0, 0},  {-1, 0, 0}, {-1, 1, 0}, {-1, 2, 0},
                                                {0, 2, 0},  {1, 2, 0},  {1, 1, 0}};
    const TriMesh ring = fixtures::voxelSolid(cells, 1);
    const TriMesh far = box({5, 5, 5}, {6, 6, 6});
    Step joined = run(ring, far, BoolUnion);
    ASSERT_TRUE(joined.ok) << joined.msg;
    expectChainable(joined.mesh);
    EXPECT_NEAR(meshVolume(joined.mesh), 8, 1e-8);

    // Built step by step, the ring's last union closes it on the edge, and
    // the result takes further operations across that edge: a slab, a cut
    // and an intersection.
    const TriMesh a = box({0, 0, 0}, {1, 1, 1}), c1 = box({-1, 0, 0}, {0, 3, 1}), c2 = box({-1, 2, 0}, {2, 3, 1}),
                  b = box({1, 1, 0}, {2, 2, 1});
    Step s1 = run(a, c1, BoolUnion);
    ASSERT_TRUE(s1.ok) << s1.msg;
    EXPECT_NEAR(meshVolume(s1.mesh), 4, 1e-12);
    Step s2 = run(s1.mesh, c2, BoolUnion);
    ASSERT_TRUE(s2.ok) << s2.msg;
    EXPECT_NEAR(meshVolume(s2.mesh), 6, 1e-12);
    Step closed = run(s2.mesh, b, BoolUnion);
    ASSERT_TRUE(closed.ok) << closed.msg;
    expectChainable(closed.mesh);
    EXPECT_NEAR(meshVolume(closed.mesh), 7, 1e-12);
    struct Case {
        const char* name;
        TriMesh other;
        int op;
        double volume;
    };
    const Case cases[] = {
        // Half a cell's height over the hole (x 0..1, y 1..2) and over the
        // corner the ring leaves open (x 1..2, y 0..1); a quarter of a cell
        // on each side of the edge, full height or half.
        {"losa sobre la arista", box({0, 0, 0.25}, {2, 2, 0.75}), BoolUnion, 7 + 2 * 0.5},
        {"corte por la arista", box({0.5, 0.5, -1}, {1.5, 1.5, 2}), BoolDifference, 7 - 0.5},
        {"intersección", box({0.5, 0.5, -1}, {1.5, 1.5, 0.5}), BoolIntersection, 0.25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Step next = run(closed.mesh, k.other, k.op);
        ASSERT_TRUE(next.ok) << next.msg;
        expectChainable(next.mesh);
        EXPECT_NEAR(meshVolume(next.mesh), k.volume, 1e-8);
    }
}

TEST(BooleanTidy, TouchingSheetsArePartedFarBelowTheWeld) {
    // Two cubes along an edge (wedges of the solid meet), and a cube with an
    // octahedral cavity whose corner touches its top face from inside (empty
    // wedges meet): each copy moves by at most the reach, the parted mesh
    // has no coincident corners and the engine takes it as it is.
    TriMesh edge = box({0, 0, 0}, {1, 1, 1});
    appendMesh(edge, box({1, 1, 0}, {2, 2, 1}));
    weldVertices(edge, 1e-9);
    ASSERT_EQ(splitNonManifold(edge), 2u);
    TriMesh octahedron;
    const Vec3 c{1, 1, 1.5};
    octahedron.vertices = {c + Vec3{0.5, 0, 0}, c + Vec3{-0.5, 0, 0}, c + Vec3{0, 0.5, 0},
                           c + Vec3{0, -0.5, 0}, c + Vec3{0, 0, 0.5},  c + Vec3{0, 0, -0.5}};
    octahedron.triangles = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    Step hollow = run(box({0, 0, 0}, {2, 2, 2}), octahedron, BoolDifference);
    ASSERT_TRUE(hollow.ok) << hollow.msg;
    TriMesh cavity = hollow.mesh;
    for (TriMesh* mesh : {&edge, &cavity}) {
        ASSERT_TRUE(hasCoincidentVertices(*mesh));
        ASSERT_FALSE(engineAcceptsSolid(*mesh));
        TriMesh parted = *mesh;
        ASSERT_TRUE(partTouchingSheets(parted, 1e-9));
        EXPECT_FALSE(hasCoincidentVertices(parted));
        EXPECT_TRUE(engineAcceptsSolid(parted));
        double moved = 0;
        for (size_t i = 0; i < parted.vertices.size(); ++i)
            moved = std::max(moved, vecLength(parted.vertices[i] - mesh->vertices[i]));
        EXPECT_GT(moved, 0);
        EXPECT_LE(moved, 1e-9 * (1 + 1e-6));  // up to the rounding of the coordinates
        EXPECT_NEAR(meshVolume(parted), meshVolume(*mesh), 1e-8);
    }
    // A solid without copies has nothing to part.
    TriMesh plain = box({0, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(partTouchingSheets(plain, 1e-9));
}

TEST(BooleanTidy, CapsThatRoundingFoldsAreFlipped) {
    // A unit cube whose front face holds a corner a rounding step above its
    // bottom edge: the cap between that corner and the edge is flipped with
    // the bottom triangle across the edge; nothing else changes.
    TriMesh cube = box({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(flipRoundingCaps(cube, 1e-12), 0u);
    TriMesh split;
    split.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                      {0.5, 0, 1e-17}};
    split.triangles = {
        0, 2, 1, 0, 3, 2,                     // bottom
        4, 5, 6, 4, 6, 7,                     // top
        0, 8, 4, 8, 5, 4, 8, 1, 5, 0, 1, 8,   // front, with the cap 0 1 8 below
        1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7,
    };
    // The cap's neighbour across (0, 1) is the bottom's (0, 2, 1).
    ASSERT_TRUE(isClosedManifoldMesh(split));
    EXPECT_EQ(flipRoundingCaps(split, 1e-12), 1u);
    EXPECT_TRUE(isClosedManifoldMesh(split));
    EXPECT_TRUE(engineAcceptsSolid(split));
    EXPECT_NEAR(meshVolume(split), 1, 1e-15);
}

TEST(BooleanTidy, ACapFlippedOntoTheTriangleAnotherFlipMadeFollowsIt) {
    // The cube's front face holds two corners a rounding step above its
    // bottom edge, at x = 0.3 (8) and 0.6 (9). The cap (0, 1, 9) flips with
    // the bottom triangle (0, 2, 1) into (9, 0, 2) and (9, 2, 1); the cap
    // (0, 9, 8) then lies on the new triangle (9, 0, 2), not on the cap it
    // bordered before, and flips with it into (8, 0, 2) and (8, 2, 9).
    const double e = 1e-17;
    TriMesh caps;
    caps.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                     {0.3, 0, e}, {0.6, 0, e}};
    caps.triangles = {
        0, 2, 1, 0, 3, 2,                                  // bottom
        4, 5, 6, 4, 6, 7,                                  // top
        0, 1, 9, 0, 9, 8,                                  // the two caps on the front
        0, 8, 4, 8, 9, 4, 9, 5, 4, 9, 1, 5,                // the rest of the front
        1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7,
    };
    ASSERT_TRUE(isClosedManifoldMesh(caps));
    std::vector<int32_t> expected = caps.triangles;
    const std::vector<int32_t> flipped = {9, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 8, 2, 9, 8, 0, 2};
    std::copy(flipped.begin(), flipped.end(), expected.begin());
    EXPECT_EQ(flipRoundingCaps(caps, 1e-12), 2u);
    EXPECT_EQ(caps.triangles, expected);
    EXPECT_TRUE(isClosedManifoldMesh(caps));
    EXPECT_TRUE(engineAcceptsSolid(caps));
    EXPECT_NEAR(meshVolume(caps), 1, 1e-15);
}

TEST(BooleanChain, NearValuesOfTheOperandsAreMadeEqual) {
    // A sphere whose equator lies a rounding step below the top of a box
    // (z = 0.99999999999999989 for 1, as sines and cosines make it): the
    // values are made equal, and union, difference and intersection are
    // exact: the half sphere above the box is added, the lower half taken.
    TriMesh sphere = fixtures::coarseSphere({1, 1, 1}, 0.5, 16, 8);
    for (Vec3& v : sphere.vertices)
        if (v.z == 1) v.z = 0.99999999999999989;
    const TriMesh block = box({0, 0, 0}, {2, 2, 1});
    const double half = meshVolume(fixtures::coarseSphere({1, 1, 1}, 0.5, 16, 8)) / 2;
    struct Case {
        int op;
        double volume;
    } cases[] = {{BoolUnion, 4 + half}, {BoolDifference, 4 - half}, {BoolIntersection, half}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Step s = run(block, sphere, c.op);
        ASSERT_TRUE(s.ok) << s.msg;
        expectChainable(s.mesh);
        EXPECT_NEAR(meshVolume(s.mesh), c.volume, 1e-12);
    }
}

TEST(BooleanTidy, FacesLaidOverARidgeTurnToMeetIt) {
    // A flat face of two triangles, (a, b, c) and (b, a, d), over the square
    // c = (0,0,0), a = (2,0,0), d = (2,2,0), b = (0,2,0), and below it a
    // ridge along the diagonal c–d (two triangles meeting there): the face
    // turns over its other diagonal to (c, a, d) and (d, b, c), and the
    // ridge edge then has four faces. Without the ridge edge, or with d a
    // little off the face's plane, nothing turns.
    struct Case {
        bool ridge;
        double dz;
        size_t flips;
    };
    for (const Case& c : {Case{true, 0, 1}, Case{false, 0, 0}, Case{true, 1e-12, 0}}) {
        SCOPED_TRACE(std::to_string(c.ridge) + " " + std::to_string(c.dz));
        TriMesh m;
        m.vertices = {{2, 0, 0}, {0, 2, 0}, {0, 0, 0}, {2, 2, c.dz}, {2, 0, -1}, {0, 2, -1}};
        m.triangles = {0, 1, 2, 1, 0, 3};
        if (c.ridge) m.triangles.insert(m.triangles.end(), {2, 3, 4, 3, 2, 5});
        const std::vector<int32_t> before = m.triangles;
        EXPECT_EQ(flipFacesOntoRidges(m), c.flips);
        std::vector<int32_t> expected = before;
        if (c.flips) {
            expected[0] = 2, expected[1] = 0, expected[2] = 3;
            expected[3] = 3, expected[4] = 1, expected[5] = 2;
        }
        EXPECT_EQ(m.triangles, expected);
    }
}

TEST(BooleanTidy, WedgesFoldedFlatAreFlippedAway) {
    // The face (b, a, d) over a = (0,0,0), b = (4,0,0), d = (2,4,0) and,
    // across its edge a–b, the triangle (a, b, c) folded back onto it: c lies
    // over the face (a wedge as thin as rounding leaves). The edge turns to
    // c–d, giving (a, d, c) and (d, b, c), which cover the face but for the
    // wedge. Left: a wedge open wider than the fold's sine, a folded
    // triangle that does not lie over the face (the turned pair would fold
    // too), a flip onto an edge the mesh holds, and two triangles that
    // continue one flat face.
    struct Case {
        const char* name;
        Vec3 c;
        bool edgeCD;
        size_t flips;
    };
    const Case cases[] = {
        {"thin wedge", {2, 1, 1e-12}, false, 1},
        {"open wedge", {2, 1, 1e-3}, false, 0},
        {"not over the face", {-1, 1, 0}, false, 0},
        {"onto an edge held", {2, 1, 1e-12}, true, 0},
        {"flat face", {2, -1, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriMesh m;
        m.vertices = {{0, 0, 0}, {4, 0, 0}, c.c, {2, 4, 0}, {9, 9, 9}};
        m.triangles = {0, 1, 2, 1, 0, 3};
        if (c.edgeCD) m.triangles.insert(m.triangles.end(), {2, 3, 4});
        const std::vector<int32_t> before = m.triangles;
        EXPECT_EQ(flipFoldedEdges(m, 1e-9), c.flips);
        std::vector<int32_t> expected = before;
        if (c.flips) expected = {0, 3, 2, 3, 1, 2};
        EXPECT_EQ(m.triangles, expected);
    }
}

TEST(BooleanTidy, CornersLaidInsideAFaceOrEdgeSplitIt) {
    // The face (0,0,0), (4,0,0), (0,4,0) and, across its edge on y = 0, the
    // face (4,0,0), (0,0,0), (2,-2,0). Corner 4 of a spike (4, 5, 6) lies
    // inside the first face, or inside the shared edge: the face is split
    // into three around it, or both faces into two; a corner whose own face
    // lies in the same plane is a face on a face and is left.
    struct Case {
        Vec3 corner, p, q;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {{1, 1, 0}, {1, 2, 1}, {2, 1, 1}, {0, 1, 4, 1, 0, 3, 4, 5, 6, 1, 2, 4, 2, 0, 4}},
        {{2, 0, 0}, {2, 1, 1}, {3, 1, 1}, {0, 4, 2, 1, 4, 3, 4, 5, 6, 4, 1, 2, 4, 0, 3}},
        {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 2, 1, 0, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.corner.x) + " " + std::to_string(c.p.z));
        TriMesh m;
        m.vertices = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {2, -2, 0}, c.corner, c.p, c.q};
        m.triangles = {0, 1, 2, 1, 0, 3, 4, 5, 6};
        EXPECT_EQ(splitFacesAtTouchingCorners(m), c.expected.size() > 9 ? 1u : 0u);
        EXPECT_EQ(m.triangles, c.expected);
        EXPECT_EQ(m.vertices.size(), 7u);
    }
}

namespace {

// A dumped mesh from the tests' data folder.
TriMesh meshFixture(const std::string& name) { return fixtures::dumpedMeshFixture(name); }

}  // namespace

TEST(BooleanChain, RoundingThatLaysAFaceOverARidgeIsMended) {
    // Step 33 of a chain on whole units: the result so far (a cylinder's
    // and a box's leftovers, one face at y = 4 and a ridge along x = 2 just
    // under it) cut with the box 1..4 × 1..4 × 2..3. Rounded, the ridge
    // lies on the face, and the face's triangles ran over it ("La operación
    // booleana ha fallado."). The face is turned to meet the ridge: the
    // result touches itself along it and follows the exact result.
    const TriMesh solid = meshFixture("rounded_ridge_solid.txt");
    ASSERT_EQ(triangleCount(solid), 140u);
    const TriMesh cut = boxMesh(Plane{}, {1, 1, 2}, {4, 4, 2}, 1);
    Step s = run(solid, cut, BoolIntersection);
    ASSERT_TRUE(s.ok) << s.msg;
    expectChainable(s.mesh);
    const std::vector<double> exact = engineExactChainVolumes({&solid, &cut}, {-1, BoolIntersection});
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_NEAR(meshVolume(s.mesh), exact[1], 1e-9 * exact[1]);
}

TEST(BooleanChain, WedgesRoundingFoldedFlatAreCutThrough) {
    // Step 5 of chain 8 on whole units with the program's own spheres and
    // cylinders, both operands cut down to a box about the fault: the
    // result so far (a cylinder's wall at y ≈ 2.96, a face at z = 3) holds a
    // wedge that rounding folded flat, a triangle of the wall lying over its
    // neighbour but for 2e-17, and the sphere of centre (3, 3, 2) and radius
    // 1 cuts through it. The cut's points on the wedge's two sides rounded
    // onto each other and faces crossed ("La operación booleana ha
    // fallado.", for all three operations). The wedge is flipped away: the
    // difference and the intersection follow the exact ones, and together
    // they make up the solid. It is flipped away first, in one try (an
    // engine run, and a second on the exact engine when rounding spoils the
    // first): every try that cuts through the wedge fails alike, each a
    // whole exact operation (seven tries, each with the exact engine, made
    // it take seconds).
    const TriMesh solid = meshFixture("folded_wedge_solid.txt");
    const TriMesh sphere = meshFixture("folded_wedge_sphere.txt");
    ASSERT_EQ(triangleCount(solid), 56u);
    ASSERT_EQ(triangleCount(sphere), 216u);
    ASSERT_TRUE(engineAcceptsSolid(solid));
    double volume[3] = {};
    for (int op : {BoolDifference, BoolIntersection}) {
        SCOPED_TRACE(op);
        const uint64_t asked = engineCombinationsAsked();
        const Step s = run(solid, sphere, op);
        EXPECT_LE(engineCombinationsAsked() - asked, 2u);
        ASSERT_TRUE(s.ok) << s.msg;
        expectChainable(s.mesh);
        volume[op] = meshVolume(s.mesh);
        const std::vector<double> exact = engineExactChainVolumes({&solid, &sphere}, {-1, op});
        ASSERT_EQ(exact.size(), 2u);
        EXPECT_NEAR(volume[op], exact[1], 1e-9 * exact[1]);
    }
    const double a = meshVolume(solid);
    EXPECT_NEAR(volume[BoolDifference] + volume[BoolIntersection], a, 1e-9 * a);
}

TEST(BooleanChain, PartsTouchingThemselvesWhereFacesFoldTakeFurtherOperations) {
    // Step 30 of a chain on the half grid: the result so far touches itself
    // at corners where its faces fold back onto each other a rounding step
    // apart (the caps of two spheres of the same slope), so that no small
    // move parts the copies there ("La operación booleana ha fallado.").
    // The exact engine now builds such a part from its surface with the
    // copies moved well apart and the tetrahedra the moves swept: what is
    // cut off and what is left add up to the solid.
    const TriMesh solid = meshFixture("folded_touching_solid.txt");
    const TriMesh tool = meshFixture("folded_touching_tool.txt");
    ASSERT_EQ(triangleCount(solid), 266u);
    ASSERT_EQ(triangleCount(tool), 48u);
    ASSERT_TRUE(engineAcceptsTouchingSolid(solid));
    ASSERT_FALSE(engineAcceptsSolid(solid));
    const double whole = meshVolume(solid);
    // The exact solid built from the mesh holds the mesh's own volume.
    const std::vector<double> built = engineExactChainVolumes({&solid}, {-1});
    ASSERT_EQ(built.size(), 1u);
    EXPECT_NEAR(built[0], whole, 1e-12 * whole);
    const Step inside = run(solid, tool, BoolIntersection);
    ASSERT_TRUE(inside.ok) << inside.msg;
    expectChainable(inside.mesh);
    const Step outside = run(solid, tool, BoolDifference);
    ASSERT_TRUE(outside.ok) << outside.msg;
    expectChainable(outside.mesh);
    EXPECT_NEAR(meshVolume(inside.mesh) + meshVolume(outside.mesh), whole, 1e-9 * whole);
}

TEST(BooleanChain, SolidsOverlappingByARoundingStepLeaveNothing) {
    // Step 36 of a chain on the half grid: three parts cut earlier from the
    // sphere of centre (1, 2, 2) and radius 0.5 and from boxes, intersected
    // with that sphere again. The parts lie outside it but for rounding
    // steps, so what both hold is a sliver far thinner than the weld, which
    // no solid in doubles can keep: the result is empty, not a failure.
    const TriMesh solid = meshFixture("sliver_overlap_solid.txt");
    const TriMesh sphere = meshFixture("sliver_overlap_sphere.txt");
    ASSERT_EQ(triangleCount(solid), 24u);
    ASSERT_EQ(triangleCount(sphere), 120u);
    const Step s = run(solid, sphere, BoolIntersection);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.msg, "El resultado está vacío.");
}

TEST(BooleanChain, APieceOfASphereDrawnAgainOverItselfIsCutAwayWhole) {
    // Step 17 of chain 37 on whole units with the program's own spheres and
    // cylinders, both operands cut down to the box 0.7..1.37 × 1.5..2.17 ×
    // 2.5..3.17: the result so far holds there a piece of the sphere of
    // centre (3, 2, 3) and radius 2, and the same sphere is drawn again and
    // taken away. The two pieces are one, but for corners that miss each
    // other's edges and faces by a rounding step (2.4999999999999996 for
    // 2.5), so corefinement refuses them as they are; the exact engine cut
    // slivers that thin, and the result kept a flat solid of four triangles
    // around 1e-19 in volume, after a whole exact operation and more tries.
    // Split at each other's corners the pieces meet exactly: corefinement
    // takes them (two engine runs, both of corefinement, none of the exact
    // engine), and what is left
    // of the piece taken from itself is nothing. United or intersected, the
    // piece is left as it is.
    const TriMesh solid = meshFixture("sphere_drawn_again_solid.txt");
    const TriMesh sphere = meshFixture("sphere_drawn_again_sphere.txt");
    ASSERT_EQ(triangleCount(solid), 36u);
    ASSERT_EQ(triangleCount(sphere), 36u);
    const double piece = meshVolume(solid);
    ASSERT_NEAR(meshVolume(sphere), piece, 1e-12);
    const uint64_t asked = engineCombinationsAsked(), exact = engineNefCombinationsAsked();
    const Step cut = run(solid, sphere, BoolDifference);
    EXPECT_LE(engineCombinationsAsked() - asked, 2u);
    EXPECT_EQ(engineNefCombinationsAsked() - exact, 0u);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.msg, "El resultado está vacío.");
    for (int op : {BoolUnion, BoolIntersection}) {
        SCOPED_TRACE(op);
        const Step s = run(solid, sphere, op);
        ASSERT_TRUE(s.ok) << s.msg;
        expectChainable(s.mesh);
        EXPECT_NEAR(meshVolume(s.mesh), piece, 1e-9 * piece);
    }
}

TEST(BooleanChain, SphereInsideASphereItTouchesIsCutFromTheResultSoFar) {
    // A sphere, then a sphere of the same segments and half its radius that
    // touches it from inside at a shared corner: the small one is the large
    // one shrunk towards that corner, so its faces there lie in the large
    // one's faces, its corners on the large one's edges. The large sphere
    // comes from the previous step (the result so far, whose pole and rings
    // miss the grid by a rounding step, 3.9999999999999996 for 4), the small
    // one is drawn on the grid. Snapped onto the result's values the cut
    // failed ("La operación booleana ha fallado."); the grid values are the
    // ones meant. What is cut off is the small sphere whole.
    struct Case {
        const char* name;
        TriMesh start, large, small;
    };
    const Case cases[] = {
        // Whole units: a cut solid united with the sphere of centre (1, 1, 3)
        // and radius 2, then the sphere of centre (2, 1, 3) and radius 1
        // taken away; they touch at (3, 1, 3).
        {"whole units", meshFixture("inner_sphere_start.txt"), fixtures::coarseSphere({1, 1, 3}, 2, 16, 6),
         fixtures::coarseSphere({2, 1, 3}, 1, 16, 6)},
        // Half units: a cylinder on top of the sphere of centre (2, 1.5, 1)
        // and radius 1, touching its pole, then the sphere of centre
        // (2, 2, 1) and radius 0.5 taken away; they touch at (2, 2.5, 1).
        {"half units", fixtures::coarseCylinder({1.5, 1.5, 2}, 0.5, 1), fixtures::coarseSphere({2, 1.5, 1}, 1, 12, 6),
         fixtures::coarseSphere({2, 2, 1}, 0.5, 12, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(triangleCount(c.start), 0u);
        const Step united = run(c.start, c.large, BoolUnion);
        ASSERT_TRUE(united.ok) << united.msg;
        expectChainable(united.mesh);
        const Step cut = run(united.mesh, c.small, BoolDifference);
        ASSERT_TRUE(cut.ok) << cut.msg;
        expectChainable(cut.mesh);
        const double before = meshVolume(united.mesh), removed = meshVolume(c.small);
        // Shrunk towards a point on its surface, the large convex sphere
        // holds the small one: a cut of an eighth of its volume.
        EXPECT_NEAR(removed, meshVolume(c.large) / 8, 1e-12 * removed);
        EXPECT_NEAR(meshVolume(cut.mesh), before - removed, 1e-9 * before);
    }
    // The cylinder only touches the sphere's pole: the union holds both.
    const Step halfUnits = run(cases[1].start, cases[1].large, BoolUnion);
    ASSERT_TRUE(halfUnits.ok);
    EXPECT_NEAR(meshVolume(halfUnits.mesh), meshVolume(cases[1].start) + meshVolume(cases[1].large), 1e-9);
}

TEST(BooleanChain, SphereCutWithTheLargerSphereItTouchesFromInside) {
    // A cylinder with a small sphere taken out, intersected with the sphere
    // of the same segments and twice its radius that it touches at its top
    // pole (1, 1.5, 2.5): the small sphere's first ring lies on the large
    // one's edges from that pole but for a rounding step, so the faces
    // around the pole lie in one plane each. The cut failed ("La operación
    // booleana ha fallado.") until the large sphere was split at the small
    // one's corners on its edges.
    const TriMesh cylinder = fixtures::coarseCylinder({2, 2, 1.5}, 1, 1);
    const TriMesh small = fixtures::coarseSphere({1, 1.5, 2}, 0.5, 12, 6);
    const TriMesh large = fixtures::coarseSphere({1, 1.5, 1.5}, 1, 12, 6);
    const Step cut = run(cylinder, small, BoolDifference);
    ASSERT_TRUE(cut.ok) << cut.msg;
    const Step kept = run(cut.mesh, large, BoolIntersection);
    ASSERT_TRUE(kept.ok) << kept.msg;
    expectChainable(kept.mesh);
    const std::vector<double> exact =
        engineExactChainVolumes({&cylinder, &small, &large}, {-1, BoolDifference, BoolIntersection});
    ASSERT_EQ(exact.size(), 3u);
    EXPECT_NEAR(meshVolume(kept.mesh), exact[2], 1e-9 * exact[2]);
}

TEST(BooleanChain, SphereWhoseEquatorLiesInTheWallsItIsCutFrom) {
    // Step 26 of a chain on the half grid: a solid cut from the cylinder of
    // axis (2, 1) and radius 0.5 (12 sides) and from earlier spheres, less
    // the sphere of centre (2, 1, 1.5) and radius 0.5 of 12 meridians. The
    // sphere's equator is the cylinder's section, each of its edges lying in
    // a wall but for a rounding step, across walls that earlier cuts split
    // into several triangles ("La operación booleana ha fallado."). The
    // walls' edges are turned until each equator edge is one of theirs.
    const TriMesh solid = meshFixture("equator_on_wall_solid.txt");
    const TriMesh sphere = fixtures::coarseSphere({2, 1, 1.5}, 0.5, 12, 6);
    ASSERT_EQ(triangleCount(solid), 188u);
    const Step s = run(solid, sphere, BoolDifference);
    ASSERT_TRUE(s.ok) << s.msg;
    expectChainable(s.mesh);
    const std::vector<double> exact = engineExactChainVolumes({&solid, &sphere}, {-1, BoolDifference});
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_NEAR(meshVolume(s.mesh), exact[1], 1e-9 * exact[1]);
}

TEST(BooleanEngineChoice, SolidsLyingOnEachOtherOverManyFacesGoToTheNefEngine) {
    // Two cylinders of 64 sides on one base plane, the thinner one twice as
    // tall: each base is a fan of 64 triangles around the same centre, so
    // every triangle of one base lies on every triangle of the other (64 ·
    // 64 pairs). Corefinement given the limit gives up before cutting; a
    // base on a plate's face (12 sides on two triangles) stays far below it.
    const TriMesh wide = fixtures::coarseCylinder({0, 0, 0}, 1, 1, 64);
    const TriMesh thin = fixtures::coarseCylinder({0, 0, 0}, 0.5, 2, 64);
    TriMesh out;
    EXPECT_EQ(engineCorefine({&wide}, {&thin}, BoolUnion, out, kCoplanarPairs), EngineStatus::Coplanar);
    const TriMesh plate = box({-2, -2, -1}, {2, 2, 0}), boss = fixtures::coarseCylinder({0, 0, 0}, 1, 1, 12);
    EXPECT_EQ(engineCorefine({&plate}, {&boss}, BoolUnion, out, kCoplanarPairs), EngineStatus::Done);
    EXPECT_NEAR(meshVolume(out), 16 + 6 * std::sin(2 * std::numbers::pi / 12), 1e-12);

    // The operations are done all the same, exactly: the thin base is the
    // wide one scaled by a half (both polygons start at the same angle), so
    // with a base area of 32 sin(2π/64) r² the union holds the wide cylinder
    // and the thin one's upper half, the difference the wide one less the
    // thin one's lower half, the intersection that lower half.
    const double wideArea = 32 * std::sin(2 * std::numbers::pi / 64), thinArea = wideArea / 4;
    struct Case {
        const char* name;
        int op;
        double volume;
    };
    const Case cases[] = {
        {"unión", BoolUnion, wideArea + thinArea},
        {"diferencia", BoolDifference, wideArea - thinArea},
        {"intersección", BoolIntersection, thinArea},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Step s = run(wide, thin, k.op);
        ASSERT_TRUE(s.ok) << s.msg;
        expectChainable(s.mesh);
        EXPECT_NEAR(meshVolume(s.mesh), k.volume, 1e-9);
    }
}

TEST(BooleanEngineChoice, LargeOperationsOnSolidsWhosePartsTouchEachOtherPartThemFirst) {
    // Two cubes touching along the edge x = y = 1, and a sphere of 2208
    // triangles centred on that edge: the operation is large enough that
    // the cubes are parted (by far less than the weld) for corefinement
    // instead of going to the Nef engine as they are. The sphere's meridians
    // lie every 7.5°, so each quarter around the edge holds a quarter of its
    // volume, and the cubes take two opposite quarters.
    Step edge = run(box({0, 0, 0}, {1, 1, 1}), box({1, 1, 0}, {2, 2, 1}), BoolUnion);
    ASSERT_TRUE(edge.ok) << edge.msg;
    const TriMesh ball = fixtures::coarseSphere({1, 1, 0.5}, 0.4, 48, 24);
    ASSERT_EQ(triangleCount(ball), 2208u);
    const double half = meshVolume(ball) / 2;
    struct Case {
        const char* name;
        int op;
        double volume;
    };
    const Case cases[] = {
        {"unión", BoolUnion, 2 + half},
        {"diferencia", BoolDifference, 2 - half},
        {"intersección", BoolIntersection, half},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Step s = run(edge.mesh, ball, k.op);
        ASSERT_TRUE(s.ok) << s.msg;
        expectChainable(s.mesh);
        EXPECT_NEAR(meshVolume(s.mesh), k.volume, 1e-8);
    }
}
