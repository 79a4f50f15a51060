#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "mesh/axis_plane_split.h"
#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solid_fixtures.h"

namespace {

TriMesh box(Vec3 lo, Vec3 hi) { return boxMesh(Plane{}, lo, {hi.x, hi.y, lo.z}, hi.z - lo.z); }

size_t triangleCount(const TriMesh& m) { return m.triangles.size() / 3; }

std::vector<char> allMarked(const TriMesh& m) { return std::vector<char>(triangleCount(m), 1); }

// The cut where the two solids meet, which must apply and give a closed
// mesh of the expected volume; first is where its new triangles start.
// With lean unset, the plain cut the lean one falls back on.
TriMesh cutWhereTheyMeet(const TriMesh& a, const TriMesh& b, int op, double volume, size_t& first, bool lean = true) {
    TriMesh out;
    std::vector<int32_t> border;
    EXPECT_TRUE(engineLocalCorefine(a, b, op, out, first, border, false, false, lean));
    EXPECT_TRUE(isClosedMesh(out));
    EXPECT_NEAR(meshVolume(out), volume, 1e-12);
    return out;
}

}  // namespace

TEST(AxisPlaneSplit, PlanesOfAxisSquareTriangles) {
    // A box 0..2 × 0..3 × 1..5 lies on x = 0, 2; y = 0, 3; z = 1, 5.
    const TriMesh b = box({0, 0, 1}, {2, 3, 5});
    const auto planes = axisPlanesOf(b, allMarked(b));
    EXPECT_EQ(planes[0], (std::vector<double>{0, 2}));
    EXPECT_EQ(planes[1], (std::vector<double>{0, 3}));
    EXPECT_EQ(planes[2], (std::vector<double>{1, 5}));
    // Unmarked triangles give no plane.
    EXPECT_TRUE(axisPlanesOf(b, std::vector<char>(triangleCount(b), 0))[2].empty());
}

TEST(AxisPlaneSplit, SidesOfACubeCutIntoBands) {
    // A cube of side 4 (two triangles a face) split at z = 1 and z = 3: each
    // of its 4 sides becomes 3 bands of 2 triangles (24), top and bottom stay
    // (4); each of the 4 upright edges gains 2 corners (8 + 8).
    const TriMesh cube = fixtures::voxelSolid({{0, 0, 0}}, 4);
    ASSERT_EQ(triangleCount(cube), 12u);
    TriMesh out;
    std::vector<char> marks;
    ASSERT_TRUE(splitWallsAtAxisPlanes(cube, allMarked(cube), {{{}, {}, {1, 3}}}, out, marks));
    EXPECT_EQ(triangleCount(out), 28u);
    EXPECT_EQ(out.vertices.size(), 16u);
    EXPECT_EQ(marks, std::vector<char>(28, 1));
    EXPECT_TRUE(isClosedMesh(out));
    EXPECT_EQ(meshVolume(out), 64);
    // The new corners lie on the cube's upright edges at the planes.
    for (size_t i = 8; i < out.vertices.size(); ++i) {
        const Vec3& p = out.vertices[i];
        EXPECT_TRUE(p.z == 1 || p.z == 3);
        EXPECT_TRUE((p.x == 0 || p.x == 4) && (p.y == 0 || p.y == 4));
    }
    // The old triangles keep their places.
    EXPECT_EQ(std::vector<Vec3>(out.vertices.begin(), out.vertices.begin() + 8), cube.vertices);
}

TEST(AxisPlaneSplit, LeavesWhatCannotBeSplitExactly) {
    const TriMesh cube = fixtures::voxelSolid({{0, 0, 0}}, 4);
    TriMesh out;
    std::vector<char> marks;
    // Planes on no side's span, or along no rail: nothing to split.
    EXPECT_FALSE(splitWallsAtAxisPlanes(cube, allMarked(cube), {{{}, {}, {0, 4, 7}}}, out, marks));
    // Only one side marked: its rails are shared with unmarked sides, which
    // would be left with corners they do not have.
    std::vector<char> oneSide(12, 0);
    for (size_t t = 0; t < 12; ++t) {
        bool onX0 = true;
        for (int k = 0; k < 3; ++k) onX0 = onX0 && cube.vertices[cube.triangles[3 * t + k]].x == 0;
        oneSide[t] = onX0;
    }
    EXPECT_FALSE(splitWallsAtAxisPlanes(cube, oneSide, {{{}, {}, {2}}}, out, marks));
    // A wall with a sloped bottom that a plane crosses: (0,0,0) (4,0,2)
    // (4,0,6) (0,0,6) closed as a wedge-shaped prism 4 deep. The plane z = 1
    // crosses the left rail but runs through the sloped bottom edge.
    TriMesh prism;
    prism.vertices = {{0, 0, 0}, {4, 0, 2}, {4, 0, 6}, {0, 0, 6}, {0, 4, 0}, {4, 4, 2}, {4, 4, 6}, {0, 4, 6}};
    prism.triangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 3, 7, 0, 7, 4,
                       1, 5, 6, 1, 6, 2, 3, 2, 6, 3, 6, 7, 0, 4, 5, 0, 5, 1};
    ASSERT_TRUE(isClosedMesh(prism));
    EXPECT_FALSE(splitWallsAtAxisPlanes(prism, allMarked(prism), {{{}, {}, {1}}}, out, marks));
    // z = 3 crosses both upright rails of the front and back walls above the
    // bottom: those split, and the walls x = 0 and x = 4 with them.
    ASSERT_TRUE(splitWallsAtAxisPlanes(prism, allMarked(prism), {{{}, {}, {3}}}, out, marks));
    EXPECT_TRUE(isClosedMesh(out));
    EXPECT_DOUBLE_EQ(meshVolume(out), meshVolume(prism));
    EXPECT_EQ(out.vertices.size(), 12u);
}

TEST(LocalCut, PostThroughSlabSplitAndCut) {
    // A post 4..6 × 4..6 × −3..5 through a slab 10 × 10 × 2: its walls are
    // split at the slab's faces before the cut (or not, in the plain cut).
    // Union 200 + 32 − 8, difference 200 − 8, intersection 8 (hand worked),
    // both by the cut where the solids meet and by the whole operation.
    const TriMesh slab = box({0, 0, 0}, {10, 10, 2});
    const TriMesh post = box({4, 4, -3}, {6, 6, 5});
    const double expected[3] = {224, 192, 8};
    for (int op : {BoolUnion, BoolDifference, BoolIntersection}) {
        SCOPED_TRACE(op);
        size_t first = 0;
        cutWhereTheyMeet(slab, post, op, expected[op], first);
        cutWhereTheyMeet(slab, post, op, expected[op], first, false);
        TriMesh result;
        std::string msg;
        ASSERT_TRUE(booleanSolids({&slab}, {&post}, op, result, msg)) << msg;
        EXPECT_TRUE(isClosedMesh(result));
        EXPECT_NEAR(meshVolume(result), expected[op], 1e-12);
    }
}

TEST(LocalCut, TrianglesOnlyNearTheToolComeWithTheNewOnes) {
    // A post 8..9 × 0.5..1.5 × −1..2 near one corner of a plate 10 × 10 × 1:
    // a plate face triangle whose box reaches over the post without meeting
    // it stays out of the exact cut, but comes among the new triangles (from
    // first on), so that its face is redone with the cut's. Union
    // 100 + 3 − 1, difference 100 − 1, intersection 1 (hand worked).
    const TriMesh plate = box({0, 0, 0}, {10, 10, 1});
    const TriMesh post = box({8, 0.5, -1}, {9, 1.5, 2});
    const double expected[3] = {102, 99, 1};
    for (int op : {BoolUnion, BoolDifference, BoolIntersection}) {
        SCOPED_TRACE(op);
        size_t first = 0;
        const TriMesh out = cutWhereTheyMeet(plate, post, op, expected[op], first);
        for (size_t t = 0; t < first && t < triangleCount(out); ++t) {
            // Only the plate's faces (its top and bottom) are asked about.
            const double z = out.vertices[out.triangles[3 * t]].z;
            bool flat = z == 0 || z == 1;
            for (int k = 1; k < 3; ++k) flat = flat && out.vertices[out.triangles[3 * t + k]].z == z;
            if (!flat) continue;
            bool apart = false;
            for (int d = 0; d < 3; ++d) {
                double lo = 1e300, hi = -1e300;
                for (int k = 0; k < 3; ++k) {
                    const Vec3& p = out.vertices[out.triangles[3 * t + k]];
                    const double c = d == 0 ? p.x : d == 1 ? p.y : p.z;
                    lo = std::min(lo, c);
                    hi = std::max(hi, c);
                }
                const double plo = d == 0 ? 8 : d == 1 ? 0.5 : -1, phi = d == 0 ? 9 : d == 1 ? 1.5 : 2;
                apart = apart || hi < plo || lo > phi;
            }
            EXPECT_TRUE(apart) << "triangle " << t << " near the post came through before " << first;
        }
    }
}

namespace {

// The post's walls split at the slab's planes, as the cut splits them.
TriMesh splitPost(const TriMesh& slab, const TriMesh& post, std::vector<char>& marks) {
    TriMesh out;
    EXPECT_TRUE(splitWallsAtAxisPlanes(post, allMarked(post), axisPlanesOf(slab, allMarked(slab)), out, marks));
    return out;
}

// A side of a triangle by its two corners' coordinates, the lower first.
using Side = std::pair<std::tuple<double, double, double>, std::tuple<double, double, double>>;
Side sideOf(const Vec3& p, const Vec3& q) {
    const std::tuple<double, double, double> a{p.x, p.y, p.z}, b{q.x, q.y, q.z};
    return a < b ? Side{a, b} : Side{b, a};
}

bool allOnZ(const TriMesh& m, size_t t, double z) {
    for (int k = 0; k < 3; ++k)
        if (m.vertices[m.triangles[3 * t + k]].z != z) return false;
    return true;
}

}  // namespace

TEST(AxisPlaneSplit, FacesCutAtTheRingsOfASplitPost) {
    // A post 4..6 × 4..6 × −3..5 split at the faces of a slab 10 × 10 × 2
    // leaves a square ring on z = 0 and on z = 2. Each face (two triangles)
    // becomes the part around its ring (8 outline and ring corners, one
    // hole: 8 + 2 − 2 = 8 triangles) and the square inside it (2): 12 − 4 +
    // 20 = 28 triangles over 8 + 8 corners, closed, still 200.
    const TriMesh slab = box({0, 0, 0}, {10, 10, 2});
    std::vector<char> postMarks;
    const TriMesh post = splitPost(slab, box({4, 4, -3}, {6, 6, 5}), postMarks);
    TriMesh out;
    std::vector<char> marks;
    ASSERT_TRUE(cutFacesAtLoops(slab, allMarked(slab), post, postMarks, out, marks));
    EXPECT_EQ(triangleCount(out), 28u);
    EXPECT_EQ(out.vertices.size(), 16u);
    EXPECT_EQ(marks, std::vector<char>(28, 1));
    EXPECT_TRUE(isClosedMesh(out));
    EXPECT_EQ(meshVolume(out), 200);
    EXPECT_EQ(std::vector<Vec3>(out.vertices.begin(), out.vertices.begin() + 8), slab.vertices);
    for (double z : {0.0, 2.0}) {
        SCOPED_TRACE(z);
        // The face's triangles face out (down at z = 0), cover its 100, and
        // those inside the ring its 4; each side of the ring is an edge.
        double area = 0, inside = 0;
        size_t count = 0;
        std::set<Side> edges;
        for (size_t t = 0; t < triangleCount(out); ++t) {
            if (!allOnZ(out, t, z)) continue;
            ++count;
            const Vec3 a = out.vertices[out.triangles[3 * t]], b = out.vertices[out.triangles[3 * t + 1]],
                       c = out.vertices[out.triangles[3 * t + 2]];
            const double up = vecCross(b - a, c - a).z / 2;
            EXPECT_EQ(up > 0, z == 2);
            area += std::fabs(up);
            bool in = true;
            for (const Vec3& p : {a, b, c}) in = in && p.x >= 4 && p.x <= 6 && p.y >= 4 && p.y <= 6;
            if (in) inside += std::fabs(up);
            for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) edges.insert(sideOf(p, q));
        }
        EXPECT_EQ(count, 10u);
        EXPECT_DOUBLE_EQ(area, 100);
        EXPECT_DOUBLE_EQ(inside, 4);
        const Vec3 ring[4] = {{4, 4, z}, {6, 4, z}, {6, 6, z}, {4, 6, z}};
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(edges.count(sideOf(ring[k], ring[(k + 1) % 4]))) << k;
    }
}

TEST(AxisPlaneSplit, FacesNotCutWhereARingLeavesThem) {
    // Rings on the slab's outline, across it, or off it: nothing is cut.
    const TriMesh slab = box({0, 0, 0}, {10, 10, 2});
    const Vec3 posts[][2] = {{{0, 4, -3}, {2, 6, 5}}, {{8, 4, -3}, {12, 6, 5}}, {{20, 20, -3}, {22, 22, 5}}};
    for (const auto& [lo, hi] : posts) {
        SCOPED_TRACE(lo.x);
        std::vector<char> postMarks;
        const TriMesh post = splitPost(slab, box(lo, hi), postMarks);
        TriMesh out;
        std::vector<char> marks;
        EXPECT_FALSE(cutFacesAtLoops(slab, allMarked(slab), post, postMarks, out, marks));
    }
    // Nor where the slab's faces are not marked.
    std::vector<char> postMarks;
    const TriMesh post = splitPost(slab, box({4, 4, -3}, {6, 6, 5}), postMarks);
    TriMesh out;
    std::vector<char> marks;
    EXPECT_FALSE(cutFacesAtLoops(slab, std::vector<char>(12, 0), post, postMarks, out, marks));
}

TEST(LocalCut, PostThroughSlabMeetsOnlyAtItsRings) {
    // The post through the slab meets it only along its rings, edges of
    // both once the faces are cut: the cut is exact, and every corner of
    // the result is a corner of the slab, of the post, or where the post's
    // edges pass z = 0 or z = 2. Volumes as above.
    const TriMesh slab = box({0, 0, 0}, {10, 10, 2});
    const TriMesh post = box({4, 4, -3}, {6, 6, 5});
    const double expected[3] = {224, 192, 8};
    for (int op : {BoolUnion, BoolDifference, BoolIntersection}) {
        SCOPED_TRACE(op);
        TriMesh out;
        size_t first = 0;
        std::vector<int32_t> border;
        bool exact = false;
        ASSERT_TRUE(engineLocalCorefine(slab, post, op, out, first, border, false, false, true, &exact));
        EXPECT_TRUE(exact);
        EXPECT_TRUE(isClosedMesh(out));
        EXPECT_EQ(meshVolume(out), expected[op]);
        for (const Vec3& p : out.vertices) {
            const bool onSlab = (p.x == 0 || p.x == 10) && (p.y == 0 || p.y == 10) && (p.z == 0 || p.z == 2);
            const bool onPost = (p.x == 4 || p.x == 6) && (p.y == 4 || p.y == 6) &&
                                (p.z == -3 || p.z == 0 || p.z == 2 || p.z == 5);
            EXPECT_TRUE(onSlab || onPost) << p.x << " " << p.y << " " << p.z;
        }
    }
}

TEST(LocalCut, PostThroughAStepIsCutWhereItCrossesMore) {
    // A slab 10 × 10 × 2 with a step 10 × 5 × 2 on its half y < 5; a post
    // 4..6 × 4..6 × −3..8 passes the bottom face inside it (a ring the face
    // is cut at) but also the step's wall y = 5 and its top: the cut must
    // still be made there. 300 − 2·2·2 − 2·1·2 = 288 (hand worked).
    TriMesh stepped;
    std::string msg;
    const TriMesh slab = box({0, 0, 0}, {10, 10, 2}), step = box({0, 0, 2}, {10, 5, 4});
    ASSERT_TRUE(booleanSolids({&slab}, {&step}, BoolUnion, stepped, msg)) << msg;
    ASSERT_NEAR(meshVolume(stepped), 300, 1e-12);
    const TriMesh post = box({4, 4, -3}, {6, 6, 8});
    TriMesh out;
    size_t first = 0;
    std::vector<int32_t> border;
    bool exact = true;
    if (engineLocalCorefine(stepped, post, BoolDifference, out, first, border, false, false, true, &exact)) {
        EXPECT_FALSE(exact);
        EXPECT_TRUE(isClosedMesh(out));
        EXPECT_NEAR(meshVolume(out), 288, 1e-12);
    }
    TriMesh result;
    ASSERT_TRUE(booleanSolids({&stepped}, {&post}, BoolDifference, result, msg)) << msg;
    EXPECT_TRUE(isClosedMesh(result));
    EXPECT_NEAR(meshVolume(result), 288, 1e-12);
}

namespace {

// The positions the triangles use, each once, in order.
std::set<std::tuple<double, double, double>> usedPositions(const TriMesh& m) {
    std::set<std::tuple<double, double, double>> out;
    for (int32_t i : m.triangles) out.insert({m.vertices[i].x, m.vertices[i].y, m.vertices[i].z});
    return out;
}

}  // namespace

TEST(LocalCut, SpheresWithRingsInOnePlaneGiveTheWholeOperationsPoints) {
    // Two equal UV spheres with their centres at one height: every ring of
    // one lies in the plane of a ring of the other, so the cut's points lie
    // on edges of both. The cut where they meet (on its own exact kernel)
    // must place every point where the whole operation places one, each
    // rounded from its exact value, and enclose the same volume. (The whole
    // operation keeps a few more points along the cut, where its faces are
    // not redone.)
    const TriMesh a = fixtures::coarseSphere({0, 0, 0}, 1, 24, 13), b = fixtures::coarseSphere({0.6, 0, 0}, 1, 24, 13);
    for (int op : {BoolUnion, BoolDifference, BoolIntersection}) {
        SCOPED_TRACE(op);
        TriMesh whole;
        ASSERT_EQ(engineCorefine({&a}, {&b}, op, whole), EngineStatus::Done);
        for (bool lean : {true, false}) {
            SCOPED_TRACE(lean);
            size_t first = 0;
            const TriMesh near = cutWhereTheyMeet(a, b, op, meshVolume(whole), first, lean);
            EXPECT_LT(first, triangleCount(near));
            const auto all = usedPositions(whole);
            for (const auto& p : usedPositions(near))
                EXPECT_TRUE(all.count(p)) << std::get<0>(p) << " " << std::get<1>(p) << " " << std::get<2>(p);
        }
    }
}
