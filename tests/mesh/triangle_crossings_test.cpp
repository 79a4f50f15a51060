#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/triangle_crossings.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solid_fixtures.h"
#include "solids_edit_fixtures.h"

namespace {

struct PairCase {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<int32_t> triangles;  // two triangles
    bool cross;
};

// Two triangles, the first over corners 0 1 2; expected answers by hand.
TEST(TriangleCrossings, DecidesEachKindOfPair) {
    const std::vector<PairCase> cases = {
        {"shared edge, flat quad", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3}, false},
        {"shared edge, folded onto the first", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.2, 0}}, {0, 1, 2, 2, 1, 3}, true},
        {"shared edge, bent", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, {0, 1, 2, 2, 1, 3}, false},
        {"shared corner, apart", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {0, 1, 2, 0, 3, 4}, false},
        // The far edge of the second runs through the first's inside.
        {"shared corner, far edge through the first",
         {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}},
         {0, 1, 2, 0, 3, 4},
         true},
        {"apart, boxes overlapping", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.6, 0.6, -1}, {0.6, 0.6, 1}, {1, 1, 0}},
         {0, 1, 2, 3, 4, 5}, false},
        {"apart, piercing", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}, {3, 3, 0}},
         {0, 1, 2, 3, 4, 5}, true},
        {"apart, touching at a point", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, 0}, {0.5, 0.5, 1}, {1, 1, 1}},
         {0, 1, 2, 3, 4, 5}, true},
        // In a plane square to an axis, and in one that is not.
        {"flat, overlapping", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, 0}, {3, 0.5, 0}, {0.5, 3, 0}},
         {0, 1, 2, 3, 4, 5}, true},
        {"flat, side by side", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1.5, 1.5, 0}, {3, 1.5, 0}, {1.5, 3, 0}},
         {0, 1, 2, 3, 4, 5}, false},
        {"flat, shared corner, overlapping", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 1, 0}, {0.2, 3, 0}},
         {0, 1, 2, 0, 3, 4}, true},
        {"tilted, shared edge, flat quad", {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {1, 1, 1}}, {0, 1, 2, 2, 1, 3}, false},
        {"tilted, shared edge, folded", {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0.25, 0.25, 0.25}}, {0, 1, 2, 2, 1, 3}, true},
        {"tilted, overlapping", {{0, 0, 0}, {2, 0, 2}, {0, 2, 0}, {0.5, 0.5, 0.5}, {3, 0.5, 3}, {0.5, 3, 0.5}},
         {0, 1, 2, 3, 4, 5}, true},
        {"tilted, side by side", {{0, 0, 0}, {2, 0, 2}, {0, 2, 0}, {1.5, 1.5, 1.5}, {3, 1.5, 3}, {1.5, 3, 1.5}},
         {0, 1, 2, 3, 4, 5}, false},
        // On an upright wall over the line from (0, 0) to (1, 1), every
        // corner standing over one of those two points.
        {"wall, shared edge, flat quad", {{0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 1, 1}}, {0, 1, 2, 2, 1, 3}, false},
        {"wall, shared edge, folded", {{0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, 0.5}}, {0, 1, 2, 2, 1, 3}, true},
        {"wall, shared corner, overlapping", {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 0.5}, {0, 0, 1}},
         {0, 1, 2, 0, 3, 4}, true},
        {"wall, shared corner, apart", {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, -1}, {0, 0, -1}}, {0, 1, 2, 0, 3, 4},
         false},
        {"wall, apart", {{0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 1, 2}, {0, 0, 3}, {1, 1, 3}}, {0, 1, 2, 3, 4, 5}, false},
        {"wall, overlapping", {{0, 0, 0}, {1, 1, 0}, {0, 0, 2}, {1, 1, 1}, {0, 0, 1}, {1, 1, 3}}, {0, 1, 2, 3, 4, 5},
         true},
        // Upright edges from a shared corner, the triangles in two planes
        // through that edge's line: they meet on the line alone.
        {"edges up and down from a shared corner", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
         {0, 1, 2, 0, 3, 4}, false},
        {"edges up from a shared corner", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0.5}, {0, 1, 0}}, {0, 1, 2, 0, 3, 4},
         true},
        {"upright, one edge up from a shared corner", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 1}, {0, 1, -1}},
         {0, 1, 2, 0, 3, 4}, false},
        {"upright, edges on one line overlapping", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 2}, {0, 0, 0.5}, {0, 1, 1}},
         {0, 1, 2, 3, 4, 5}, true},
        {"upright, edges on one line apart", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 2}, {0, 0, 1.5}, {0, 1, 1}},
         {0, 1, 2, 3, 4, 5}, false},
        // The second upright over the first's plane: they lie in one plane.
        {"upright in one plane, overlapping", {{0, 0, 0}, {0, 0, 1}, {2, 2, 0}, {1, 1, 1}, {1, 1, -1}},
         {0, 1, 2, 0, 3, 4}, true},
        {"same corners turned over", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 1}, true},
        // Corners a trace off the first's plane, where rounding in doubles
        // cannot tell the side, and corners so far out that it overflows.
        {"shared corner, the others a trace above", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.2, 1e-300}, {0.2, 0.3, 2e-300}},
         {0, 1, 2, 0, 3, 4}, false},
        // The far edge meets z = 0 at (0.25, 0.25, 0), inside the first.
        {"shared corner, far edge through the first by a trace",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.2, 1e-300}, {0.2, 0.3, -1e-300}},
         {0, 1, 2, 0, 3, 4},
         true},
        {"apart by a trace", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.2, 1e-300}, {0.6, 0.2, 1e-300}, {0.2, 0.6, 1e-300}},
         {0, 1, 2, 3, 4, 5}, false},
        {"huge, shared corner, far edge through the first",
         {{0, 0, 0}, {1e200, 0, 0}, {0, 1e200, 0}, {3e199, 2e199, 1e100}, {2e199, 3e199, -1e100}},
         {0, 1, 2, 0, 3, 4},
         true},
        {"huge, shared corner, the others above",
         {{0, 0, 0}, {1e200, 0, 0}, {0, 1e200, 0}, {3e199, 2e199, 1e100}, {2e199, 3e199, 1e100}},
         {0, 1, 2, 0, 3, 4},
         false},
        {"second without area", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}}, {0, 1, 2, 3, 4, 5},
         true},
    };
    for (const PairCase& c : cases) {
        TriMesh m;
        m.vertices = c.vertices;
        m.triangles = c.triangles;
        EXPECT_EQ(trianglesCross(m, {0, 1}, {}), c.cross) << c.name;
        EXPECT_EQ(trianglesCross(m, {1}, {0}), c.cross) << c.name;
        EXPECT_EQ(meshCrossesItself(m), c.cross) << c.name;
    }
}

TEST(TriangleCrossings, PairsWithinOthersAreNotTested) {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}, {3, 3, 0}, {10, 10, 10}, {11, 10, 10},
                  {10, 11, 10}};
    m.triangles = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(trianglesCross(m, {2}, {0, 1}));
    EXPECT_TRUE(trianglesCross(m, {1, 2}, {0}));
    EXPECT_FALSE(trianglesCross(m, {}, {0, 1, 2}));
}

// A sphere large enough to be split into slabs: a sound one has no
// crossing, and a small triangle piercing its surface is found wherever it
// lies along x (in the first, a middle or the last slab).
TEST(TriangleCrossings, FindsAPiercingTriangleInEverySlab) {
    std::vector<Vec3> profile(101);
    for (int i = 0; i <= 100; ++i) {
        const double phi = i * std::numbers::pi / 100;
        profile[i] = {std::sin(phi), 0, -std::cos(phi)};
    }
    profile.front() = {0, 0, -1};
    profile.back() = {0, 0, 1};
    const TriMesh sphere = revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, 170);
    ASSERT_GT(sphere.triangles.size() / 3, 32000u);
    EXPECT_FALSE(meshCrossesItself(sphere));
    for (double x : {-0.99, -0.5, 0.0, 0.37, 0.99}) {
        // A thin upright triangle crossing the surface at (x, y, 0).
        const double y = std::sqrt(1 - x * x);
        TriMesh pierced = sphere;
        const int32_t base = static_cast<int32_t>(pierced.vertices.size());
        pierced.vertices.insert(pierced.vertices.end(),
                                {{x, 0.8 * y, -0.001}, {x, 1.1 * y + 0.01, -0.001}, {x, y, 0.002}});
        pierced.triangles.insert(pierced.triangles.end(), {base, base + 1, base + 2});
        EXPECT_TRUE(meshCrossesItself(pierced)) << "x " << x;
        const uint32_t last = static_cast<uint32_t>(pierced.triangles.size() / 3 - 1);
        std::vector<uint32_t> rest(last);
        for (uint32_t t = 0; t < last; ++t) rest[t] = t;
        EXPECT_TRUE(trianglesCross(pierced, {last}, rest)) << "x " << x;
    }
}

// A few triangles asked about against a sphere large enough for the grid to
// be built and searched on several threads (whose threads fill each cell in
// no set order): the same answers as the plain test of every pair, for
// sound triangles of the sphere alone, with thin triangles piercing its
// surface here and there, and with those piercing ones first or last in
// the list asked about; the same on threads bounded by a
// CrossingThreadBound; and the whole sphere against the piercing ones.
TEST(TriangleCrossings, AFewTrianglesAgainstALargeSphereAgreeWithThePlainPairTest) {
    std::vector<Vec3> profile(101);
    for (int i = 0; i <= 100; ++i) {
        const double phi = i * std::numbers::pi / 100;
        profile[i] = {std::sin(phi), 0, -std::cos(phi)};
    }
    profile.front() = {0, 0, -1};
    profile.back() = {0, 0, 1};
    TriMesh m = revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, 170);
    const uint32_t sphereTriangles = static_cast<uint32_t>(m.triangles.size() / 3);
    ASSERT_GT(sphereTriangles, 32000u);
    std::vector<uint32_t> piercing;
    for (double x : {-0.99, -0.5, 0.0, 0.37, 0.99}) {
        const double y = std::sqrt(1 - x * x);
        const int32_t base = static_cast<int32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {{x, 0.8 * y, -0.001}, {x, 1.1 * y + 0.01, -0.001}, {x, y, 0.002}});
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
        piercing.push_back(static_cast<uint32_t>(m.triangles.size() / 3 - 1));
    }
    std::vector<uint32_t> sound, others;
    for (uint32_t t = 0; t < sphereTriangles; ++t) (t % 997 == 0 ? sound : others).push_back(t);
    std::vector<uint32_t> soundThenPiercing = sound, piercingThenSound = piercing;
    soundThenPiercing.insert(soundThenPiercing.end(), piercing.begin(), piercing.end());
    piercingThenSound.insert(piercingThenSound.end(), sound.begin(), sound.end());
    struct Case {
        const char* name;
        const std::vector<uint32_t>& changed;
        bool crosses;
    };
    const Case cases[] = {{"sound", sound, false},
                          {"piercing", piercing, true},
                          {"sound then piercing", soundThenPiercing, true},
                          {"piercing then sound", piercingThenSound, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(trianglesCrossPlainly(m, c.changed, others), c.crosses) << c.name;
        // Unbounded and bounded to one or three threads, twice each, and
        // bounded to one by a flag held and then let go.
        for (unsigned most : {0u, 1u, 3u, 0u, 1u, 3u}) {
            const CrossingThreadBound bound(most);
            EXPECT_EQ(trianglesCross(m, c.changed, others), c.crosses) << c.name << ", threads " << most;
        }
        std::atomic<bool> holds{true};
        const CrossingThreadBound bound(1, &holds);
        EXPECT_EQ(trianglesCross(m, c.changed, others), c.crosses) << c.name << ", bound held";
        holds = false;
        EXPECT_EQ(trianglesCross(m, c.changed, others), c.crosses) << c.name << ", bound let go";
    }
    // The whole sphere asked about against the piercing triangles: pairs
    // of the sphere's triangles with those, which come last in every cell,
    // cross (too many pairs for the plain test; the answer is plain from
    // the drawing).
    std::vector<uint32_t> sphere(sphereTriangles);
    for (uint32_t t = 0; t < sphereTriangles; ++t) sphere[t] = t;
    for (int round = 0; round < 8; ++round) EXPECT_TRUE(trianglesCross(m, sphere, piercing)) << "round " << round;
}

TriMesh meshOf(std::vector<Vec3> vertices, std::vector<int32_t> triangles) {
    TriMesh m;
    m.vertices = std::move(vertices);
    m.triangles = std::move(triangles);
    return m;
}

struct CrossCase {
    std::string name;
    TriMesh mesh;
    bool crosses;
};

// Small figures whose answer is plain from the drawing: pairs on a common
// edge, on a common corner, and apart, each way.
std::vector<CrossCase> smallCases() {
    const Vec3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, xy{1, 1, 0};
    return {
        // A unit square of two triangles: they share the diagonal only.
        {"flat square", meshOf({o, x, xy, y}, {0, 1, 2, 0, 2, 3}), false},
        // A kite: the second triangle on the other side of the diagonal.
        {"flat kite", meshOf({o, x, xy, {0.5, 0.9, 0}}, {0, 1, 2, 0, 2, 3}), false},
        // The second triangle folded flat back over the first.
        {"folded onto itself", meshOf({o, x, xy, {0.9, 0.2, 0}}, {0, 1, 2, 2, 0, 3}), true},
        // Bent along the edge: no fold.
        {"bent edge", meshOf({o, x, xy, {0, 1, 1}}, {0, 1, 2, 0, 2, 3}), false},
        // A common corner, the second lying in the plane over the first.
        {"corner overlap", meshOf({o, {2, 0, 0}, {0, 2, 0}, {2, 1, 0}, {1, 2, 0}}, {0, 1, 2, 0, 3, 4}), true},
        {"corner apart", meshOf({o, {2, 0, 0}, {0, 2, 0}, {-2, 1, 0}, {-1, -2, 0}}, {0, 1, 2, 0, 3, 4}), false},
        // A common corner, the second piercing the first's far edge region.
        {"corner pierce", meshOf({o, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}}, {0, 1, 2, 0, 3, 4}), true},
        // No common corner: one through the other, one touching the other's
        // face with a corner, and two parallel ones apart.
        {"pierce", meshOf({o, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}, {0.6, 0.4, 1}},
                          {0, 1, 2, 3, 4, 5}),
         true},
        {"corner on face", meshOf({o, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, 0}, {0.5, 0.5, 1}, {0.6, 0.4, 1}},
                                  {0, 1, 2, 3, 4, 5}),
         true},
        {"parallel apart", meshOf({o, x, y, {0, 0, 1e-9}, {1, 0, 1e-9}, {0, 1, 1e-9}}, {0, 1, 2, 3, 4, 5}), false},
        {"same plane overlap", meshOf({o, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, 0}, {3, 0.5, 0}, {0.5, 3, 0}},
                                      {0, 1, 2, 3, 4, 5}),
         true},
        {"same plane apart", meshOf({o, {2, 0, 0}, {0, 2, 0}, {1.1, 1.1, 0}, {3, 1.1, 0}, {1.1, 3, 0}},
                                    {0, 1, 2, 3, 4, 5}),
         false},
        // Corners on one line, and a corner repeated.
        {"flat triangle", meshOf({o, x, {2, 0, 0}}, {0, 1, 2}), true},
        {"repeated corner", meshOf({o, x, y}, {0, 1, 1}), true},
    };
}

TEST(TriangleCrossings, SmallFiguresAnswerAsDrawn) {
    for (const CrossCase& c : smallCases()) EXPECT_EQ(meshCrossesItself(c.mesh), c.crosses) << c.name;
}

std::vector<uint32_t> everyTriangle(const TriMesh& m) {
    std::vector<uint32_t> all(m.triangles.size() / 3);
    for (size_t t = 0; t < all.size(); ++t) all[t] = static_cast<uint32_t>(t);
    return all;
}

// The test as the program runs it (pairs found through a grid of cells, or
// slabs where a grid does not suit; doubles first) against the plain one
// (every pair, CGAL's exact predicates alone), on the whole mesh and on
// lists split two ways.
void expectSameAsPlain(const TriMesh& m, const std::string& name) {
    const std::vector<uint32_t> all = everyTriangle(m);
    EXPECT_EQ(meshCrossesItself(m), trianglesCrossPlainly(m, all, {})) << name;
    for (size_t step : {2, 5}) {
        std::vector<uint32_t> changed, others;
        for (uint32_t t : all) (t % step == 0 ? changed : others).push_back(t);
        EXPECT_EQ(trianglesCross(m, changed, others), trianglesCrossPlainly(m, changed, others))
            << name << ", every " << step;
    }
}

// A triangle on the plane x + y + z = 1 and a small one standing on a corner
// near (1/3, 1/3, 1/3): the double nearest 1/3 lies below it by a third of
// 2^-54, so three of them sum to 1 - 2^-54. Raising z by one step of 2^-54
// puts the corner on the plane, by two steps above it.
TriMesh cornerNearPlane(int steps) {
    const double third = 1.0 / 3.0;
    double z = third;
    for (int k = 0; k < steps; ++k) z = std::nextafter(z, 1.0);
    return meshOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {third, third, z}, {0.5, 0.4, 0.4}, {0.4, 0.5, 0.45}},
                  {0, 1, 2, 3, 4, 5});
}

// Solids and figures whose answer is plain from the drawing, each checked
// against the plain test: closed solids (square faces finely divided,
// columns of a wall in one plane, a smooth sphere), solids in one mesh that
// overlap or touch face to face, and a corner within a rounding step of a
// tilted face.
TEST(TriangleCrossings, TheFastSearchAgreesWithThePlainPairTest) {
    std::vector<CrossCase> cases = smallCases();
    cases.push_back({"grid box", solids_fixtures::gridBox({0, 0, 0}, {2, 2, 2}, {5, 4, 3}), false});
    cases.push_back({"ringed cylinder", solids_fixtures::ringedCylinder(1, 3, 24, 10), false});
    cases.push_back({"sphere", fixtures::coarseSphere({0, 0, 0}, 1, 32, 16), false});
    TriMesh overlapping = fixtures::coarseSphere({0, 0, 0}, 1, 16, 8);
    appendMesh(overlapping, fixtures::coarseSphere({0.5, 0.2, 0.1}, 1, 16, 8));
    cases.push_back({"two spheres overlapping", overlapping, true});
    TriMesh faceToFace = solids_fixtures::gridBox({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    appendMesh(faceToFace, solids_fixtures::gridBox({1, 0.25, 0}, {2, 1.25, 1}, {2, 2, 2}));
    cases.push_back({"boxes face to face", faceToFace, true});
    TriMesh apart = solids_fixtures::gridBox({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    appendMesh(apart, solids_fixtures::gridBox({std::nextafter(1.0, 2.0), 0.25, 0}, {2, 1.25, 1}, {2, 2, 2}));
    cases.push_back({"boxes a rounding step apart", apart, false});
    cases.push_back({"corner a rounding step below a tilted face", cornerNearPlane(0), true});
    cases.push_back({"corner on a tilted face", cornerNearPlane(1), true});
    cases.push_back({"corner a rounding step above a tilted face", cornerNearPlane(2), false});
    // A sphere pierced by a thin triangle through one of its faces.
    TriMesh pierced = fixtures::coarseSphere({0, 0, 0}, 1, 32, 16);
    const int32_t base = static_cast<int32_t>(pierced.vertices.size());
    pierced.vertices.insert(pierced.vertices.end(), {{0.9, 0.05, 0.01}, {1.2, 0.05, 0.01}, {1.05, 0.06, 0.05}});
    pierced.triangles.insert(pierced.triangles.end(), {base, base + 1, base + 2});
    cases.push_back({"pierced sphere", pierced, true});
    for (const CrossCase& c : cases) {
        EXPECT_EQ(meshCrossesItself(c.mesh), c.crosses) << c.name;
        expectSameAsPlain(c.mesh, c.name);
    }
}

// A few boxes far larger than the rest would fill a grid: the slabs decide,
// with the same answers.
TEST(TriangleCrossings, BoxesTooLargeForTheGridAgreeWithThePlainPairTest) {
    TriMesh plate = solids_fixtures::gridBox({0, 0, 0}, {10, 10, 0.1}, {40, 40, 1});
    // A long thin triangle over the plate (its box covers 40,000 cells of
    // a grid sized to the plate's triangles), then one through it.
    TriMesh over = plate;
    const int32_t base = static_cast<int32_t>(over.vertices.size());
    over.vertices.insert(over.vertices.end(), {{-20, -20, 0.5}, {30, 30, 0.5}, {30, 29.9, 0.6}});
    over.triangles.insert(over.triangles.end(), {base, base + 1, base + 2});
    TriMesh through = over;
    through.vertices[static_cast<size_t>(base)].z = -0.5;
    for (const auto& [name, m, crosses] : {std::tuple{"over", over, false}, std::tuple{"through", through, true}}) {
        EXPECT_EQ(meshCrossesItself(m), crosses) << name;
        expectSameAsPlain(m, name);
    }
}

// Hundreds of flat triangles stacked a thousandth apart within one cell of
// the grid (whose every two entries would be compared): the slabs decide,
// with the same answers; then one more triangle standing through the stack.
TEST(TriangleCrossings, ACrowdedCellAgreesWithThePlainPairTest) {
    TriMesh stack;
    for (int k = 0; k < 600; ++k) {
        const double z = 0.001 * k;
        const int32_t base = static_cast<int32_t>(stack.vertices.size());
        stack.vertices.insert(stack.vertices.end(), {{0, 0, z}, {1, 0, z}, {0, 1, z}});
        stack.triangles.insert(stack.triangles.end(), {base, base + 1, base + 2});
    }
    TriMesh through = stack;
    const int32_t base = static_cast<int32_t>(through.vertices.size());
    through.vertices.insert(through.vertices.end(), {{0.2, 0.2, -0.1}, {0.3, 0.2, -0.1}, {0.25, 0.2, 0.7}});
    through.triangles.insert(through.triangles.end(), {base, base + 1, base + 2});
    for (const auto& [name, m, crosses] : {std::tuple{"stack", stack, false}, std::tuple{"through", through, true}}) {
        EXPECT_EQ(meshCrossesItself(m), crosses) << name;
        expectSameAsPlain(m, name);
    }
}

// Pairs of triangles over corners of a small lattice, square to the axes and
// tilted (integer steps along three skew directions), sharing two, one or
// no corners: a great many touch, lie in one plane or meet along an edge
// or at a point, where doubles cannot decide and the exact test must.
TEST(TriangleCrossings, LatticePairsAgreeWithThePlainPairTest) {
    std::mt19937 random(77);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int crossing = 0, apart = 0;
    for (int round = 0; round < 4000; ++round) {
        const bool tilted = round % 2 == 1;
        auto point = [&] {
            const int i = pick(3), j = pick(3), k = pick(3);
            return tilted ? Vec3{1.0 * i + 0.5 * j + 0.25 * k, 2.0 * j - 0.75 * k, 1.5 * i + 0.5 * k}
                          : Vec3{double(i), double(j), double(k)};
        };
        TriMesh m;
        for (int k = 0; k < 6; ++k) m.vertices.push_back(point());
        const int shared = round % 3;
        m.triangles = {0, 1, 2, 3, 4, 5};
        if (shared >= 1) m.triangles[3] = 0;
        if (shared == 2) m.triangles[5] = 2;
        const bool plain = trianglesCrossPlainly(m, {0, 1}, {});
        ASSERT_EQ(trianglesCross(m, {0, 1}, {}), plain) << "round " << round;
        // A triangle of others is one of a solid's, never without area.
        const Vec3 &p = m.vertices[0], &q = m.vertices[1], &r = m.vertices[2];
        const bool firstFlat = vecLength(vecCross(q - p, r - p)) == 0;
        if (!firstFlat)
            ASSERT_EQ(trianglesCross(m, {1}, {0}), trianglesCrossPlainly(m, {1}, {0})) << "round " << round;
        (plain ? crossing : apart) += 1;
    }
    // Both answers come up often.
    EXPECT_GT(crossing, 500);
    EXPECT_GT(apart, 500);
}

TEST(TriangleCrossings, OnlyThePairsAskedForAreLookedAt) {
    // Triangles 0 and 1 pierce each other; 2 lies far from both.
    const TriMesh m = meshOf({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}, {0.6, 0.4, 1},
                              {10, 10, 10}, {11, 10, 10}, {10, 11, 10}},
                             {0, 1, 2, 3, 4, 5, 6, 7, 8});
    const std::vector<uint32_t> both{1, 0}, one{0, 2};
    EXPECT_TRUE(trianglesCross(m, both, {}));
    EXPECT_FALSE(trianglesCross(m, one, {}));
    EXPECT_TRUE(trianglesCross(m, one, {1}));
}

// Large closed solids, checked on several threads: flat faces divided
// finely, a finely ringed cylinder whose columns lie in one plane each, and
// each spoiled by one corner pushed through the far side.
TEST(TriangleCrossings, LargeSolidsAndOneCornerPushedThrough) {
    TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {10, 10, 10}, {40, 40, 40});
    TriMesh cylinder = solids_fixtures::ringedCylinder(10, 100, 64, 200);
    TriMesh sphere = fixtures::coarseSphere({0, 0, 0}, 5, 128, 96);
    ASSERT_GT(box.triangles.size() / 3, 16384u);
    for (TriMesh* m : {&box, &cylinder, &sphere}) {
        EXPECT_FALSE(meshCrossesItself(*m));
        EXPECT_TRUE(engineAcceptsSolid(*m));
    }
    // A corner in the middle of the box's top moved below its bottom; a
    // corner of the cylinder's wall moved to the far side; the sphere's
    // north pole moved below its south pole.
    auto push = [](TriMesh& m, Vec3 from, Vec3 to) {
        for (Vec3& v : m.vertices)
            if (vecDistance(v, from) < 1e-9) {
                v = to;
                return true;
            }
        return false;
    };
    ASSERT_TRUE(push(box, {5, 5, 10}, {5, 5, -1}));
    ASSERT_TRUE(push(cylinder, {10, 0, 50}, {-12, 0, 50}));
    ASSERT_TRUE(push(sphere, {0, 0, 5}, {0, 0, -6}));
    for (TriMesh* m : {&box, &cylinder, &sphere}) {
        EXPECT_TRUE(meshCrossesItself(*m));
        EXPECT_FALSE(engineAcceptsSolid(*m));
    }
}

TEST(TriangleCrossings, TwoOverlappingBoxesInOneMeshCross) {
    TriMesh m = solids_fixtures::gridBox({0, 0, 0}, {2, 2, 2}, {2, 2, 2});
    appendMesh(m, solids_fixtures::gridBox({1, 1, 1}, {3, 3, 3}, {2, 2, 2}));
    EXPECT_TRUE(meshCrossesItself(m));
    // Apart, they do not (the shared check still sees two closed parts).
    TriMesh apart = solids_fixtures::gridBox({0, 0, 0}, {2, 2, 2}, {2, 2, 2});
    appendMesh(apart, solids_fixtures::gridBox({3, 3, 3}, {5, 5, 5}, {2, 2, 2}));
    EXPECT_FALSE(meshCrossesItself(apart));
    EXPECT_TRUE(engineAcceptsSolid(apart));
}

}  // namespace
