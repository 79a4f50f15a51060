/*
 * Engraves closed curves into flat faces of small meshes and compares the result with counts,
 * areas and volumes that can be worked out by hand. A test picks its face by finding a triangle on
 * it, passes that index with the curves to engraveCurves, then inspects the mesh that comes back.
 * Since engraving divides a face without moving it, volume or area must stay what it was while
 * regions, vertices and seams grow. The refusal table pins the exact user messages and what
 * happens to the outputs on failure. The last test exercises loopsTouch, a 2D check for loops that
 * meet, on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "face_fixtures.h"
#include "mesh/mesh_query.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solids/engrave_curves.h"
#include "solids/push_pull.h"
#include "solids_edit_fixtures.h"

namespace {

using face_fixtures::circle;
using face_fixtures::gonArea;
using face_fixtures::meshArea;
using solids_fixtures::triangleFacing;

// 20 × 20 × 10 from the origin, its top on z = 10.
TriMesh plate() { return boxMesh(Plane{}, {0, 0, 0}, {20, 20, 0}, 10); }

PointCurve ring(Vec3 c, double r, int n, bool closed = true) { return {circle(c, r, n), closed}; }

// Seams are a flat list of vertex indices taken two at a time, so the scan steps by 2. Either
// order of a pair counts as the same edge.
bool hasSeam(const TriMesh& m, int32_t a, int32_t b) {
    for (size_t s = 0; s + 1 < m.seams.size(); s += 2)
        if ((m.seams[s] == a && m.seams[s + 1] == b) || (m.seams[s] == b && m.seams[s + 1] == a)) return true;
    return false;
}

TEST(EngraveCurves, ACircleOnABoxTopMakesADiscOfItsOwn) {
    const TriMesh box = plate();
    const int32_t top = triangleFacing(box, {0, 0, 1});
    TriMesh out;
    int32_t regions = -1;
    std::string msg;
    // The ring floats at z = 12, 2 above the top, and the direction is zero. The checks below
    // expect its points at z = 10, so the curve is projected before it is cut in.
    ASSERT_TRUE(engraveCurves(box, top, {ring({10, 10, 12}, 4, 64)}, {}, out, &regions, msg)) << msg;
    EXPECT_EQ(regions, 2);
    EXPECT_TRUE(isClosedMesh(out));
    EXPECT_NEAR(meshVolume(out), 4000, 1e-9);
    EXPECT_EQ(out.vertices.size(), 8u + 64u);
    // The circle's 64 edges are seams.
    EXPECT_EQ(out.seams.size(), 2u * 64);
    // The nearest vertex is looked up first and its distance checked afterwards, so a missing
    // circle point fails here instead of matching some other vertex.
    for (Vec3 p : circle({10, 10, 10}, 4, 64)) {
        const int32_t v = solids_fixtures::vertexAt(out, p);
        ASSERT_LT(vecDistance(out.vertices[static_cast<size_t>(v)], p), 1e-9);
    }
    // The modulo closes the loop: edge 63 joins point 63 back to point 0.
    for (size_t i = 0; i < 64; ++i) {
        const Vec3 a = circle({10, 10, 10}, 4, 64)[i], b = circle({10, 10, 10}, 4, 64)[(i + 1) % 64];
        EXPECT_TRUE(hasSeam(out, solids_fixtures::vertexAt(out, a), solids_fixtures::vertexAt(out, b))) << i;
    }
    // Push and pull now takes the disc alone.
    const int32_t disc = face_fixtures::triangleNear(out, {10, 10, 10}, {0, 0, 1}, 3);
    ASSERT_GE(disc, 0);
    // An n-gon without inner points splits into n − 2 triangles, here 64 − 2 = 62. More would mean
    // that the region leaked across the seams.
    EXPECT_EQ(faceRegion(out, disc).size(), 62u);  // a 64-gon
    TriMesh pulled;
    ASSERT_TRUE(pushPullFace(out, disc, 2, pulled, msg)) << msg;
    // Pulling the disc up by 2 adds a prism over the 64-gon, not over a true circle, hence gonArea
    // instead of πr².
    EXPECT_NEAR(meshVolume(pulled), 4000 + 2 * gonArea(4, 64), 1e-6);
}

TEST(EngraveCurves, NestedCirclesAndHoles) {
    const TriMesh box = plate();
    const int32_t top = triangleFacing(box, {0, 0, 1});
    TriMesh out;
    int32_t regions = 0;
    std::string msg;
    // The inner ring is given before the outer one, so the nesting cannot depend on input order.
    // The three regions are the disc of radius 2, the band between 2 and 5, and the rest of the
    // top.
    ASSERT_TRUE(engraveCurves(box, top, {ring({10, 10, 10}, 2, 32), ring({10, 10, 10}, 5, 32)}, {}, out, &regions, msg))
        << msg;
    EXPECT_EQ(regions, 3);
    EXPECT_NEAR(meshVolume(out), 4000, 1e-9);

    // A circle around the hole of an open face: the ring outside it and the
    // ring between it and the hole. The mesh stays open, its area the same.
    const TriMesh holed = face_fixtures::squareWithHole(10, 2);
    // The hole of side 2 reaches √2 ≈ 1.41 from the centre and the outline is 5 away, so a ring of
    // radius 3 clears both. The two open loops afterwards are the old outline and the old hole;
    // the ring adds none.
    ASSERT_TRUE(engraveCurves(holed, 0, {ring({5, 5, 0}, 3, 48)}, {}, out, &regions, msg)) << msg;
    EXPECT_EQ(regions, 2);
    EXPECT_FALSE(isClosedMesh(out));
    EXPECT_NEAR(meshArea(out), 100 - 4, 1e-9);
    EXPECT_EQ(openEdgeLoops(out).size(), 2u);
}

TEST(EngraveCurves, ADividedFaceLosesItsInnerVertices) {
    // The top of a box of 4 × 4 quads a face: 16 outline points along its
    // sides and 9 inside, which no triangle uses any more.
    const TriMesh grid = solids_fixtures::gridBox({0, 0, 0}, {20, 20, 10}, {4, 4, 4});
    const int32_t top = triangleFacing(grid, {0, 0, 1});
    TriMesh out;
    int32_t regions = 0;
    std::string msg;
    ASSERT_TRUE(engraveCurves(grid, top, {ring({10, 10, 10}, 3, 24)}, {0, 0, -1}, out, &regions, msg)) << msg;
    EXPECT_EQ(regions, 2);
    EXPECT_TRUE(isClosedMesh(out));
    EXPECT_NEAR(meshVolume(out), 4000, 1e-9);
    // The 9 inner vertices must be removed, not just left unused, and the 24 circle points added.
    EXPECT_EQ(out.vertices.size(), grid.vertices.size() - 9 + 24);
    // Counted in indices, 3 per triangle. The old top had 4 × 4 × 2 = 32 triangles. A region with
    // one hole takes n + 2 − 2 triangles, so the outside has 16 + 24 = 40, and the disc has 24 − 2
    // = 22.
    EXPECT_EQ(out.triangles.size(), grid.triangles.size() - 3 * 32 + 3 * ((16 + 24 - 2 + 2) + (24 - 2)));
}

TEST(EngraveCurves, EitherWayRoundGivesTheSameMesh) {
    const TriMesh box = plate();
    const int32_t top = triangleFacing(box, {0, 0, 1});
    PointCurve ccw = ring({8, 9, 10}, 3, 40), cw = ccw;
    // Reversing from the second point on keeps the starting point and flips only the direction of
    // travel. A full reversal would also change where the loop starts, and this test compares
    // indices and coordinates exactly.
    std::reverse(cw.points.begin() + 1, cw.points.end());
    TriMesh a, b;
    std::string msg;
    ASSERT_TRUE(engraveCurves(box, top, {ccw}, {}, a, nullptr, msg)) << msg;
    ASSERT_TRUE(engraveCurves(box, top, {cw}, {}, b, nullptr, msg)) << msg;
    EXPECT_EQ(a.triangles, b.triangles);
    EXPECT_EQ(a.seams, b.seams);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (size_t i = 0; i < a.vertices.size(); ++i) EXPECT_EQ(a.vertices[i], b.vertices[i]);
}

TEST(EngraveCurves, Refusals) {
    const TriMesh box = plate();
    const int32_t top = triangleFacing(box, {0, 0, 1});
    // A bow tie crossing itself at (8, 10), its lobes of unequal size.
    const PointCurve eight{{{4, 8, 10}, {4, 12, 10}, {16, 6, 10}, {16, 14, 10}}, true};
    // The points lie on one line, so the loop encloses nothing. The bow tie above has lobes of 8
    // and 32, a net area of 24, and so gets past this check to the one for self-crossing.
    PointCurve flat{{{5, 5, 10}, {6, 6, 10}, {7, 7, 10}}, true};
    const std::string inside = "Una curva no cae entera dentro de la cara (se sale del contorno o pasa por un hueco). "
                               "Con «Proyectar» se recorta; para grabar, dibújala dentro.";
    struct Case {
        std::vector<PointCurve> curves;
        std::string msg;
    } cases[] = {
        {{}, "No hay curvas que grabar."},
        {{PointCurve{{{1, 1, 10}}, true}}, "No hay curvas que grabar."},
        {{PointCurve{{{2, 2, 10}, {8, 3, 10}}, false}},
         "Grabar solo admite curvas cerradas (una abierta no divide la cara). Con «Proyectar» sí vale."},
        {{flat}, "Una de las curvas queda sin superficie al proyectarla: no se puede grabar."},
        {{ring({19, 10, 10}, 3, 32)}, inside},
        {{eight}, "Una curva se corta a sí misma: no se puede grabar."},
        {{ring({16, 10, 10}, 4 - 1e-8, 32)},  // tangent to the side from inside
         "Una curva toca o cruza el contorno de la cara. Con «Proyectar» se recorta; para grabar, dibújala dentro."},
        {{ring({6, 10, 10}, 3, 32), ring({12, 10, 10}, 3, 32)}, "Dos curvas se tocan o se cruzan: no se puede grabar."},
        {{PointCurve{std::vector<Vec3>(3001, Vec3{5, 5, 10}), true}},
         "Demasiados puntos para grabar (3001): simplifica las curvas."},
    };
    // Among the cases, the tangent ring reaches x = 20 − 1e-8, inside the outline but too near it,
    // and the two rings of radius 3 share just the point (9, 10). The 3001 identical points are
    // refused for their number, not for enclosing no area.
    for (const Case& c : cases) {
        TriMesh out;
        // Both outputs start with recognisable values: a refusal must leave the mesh as it was,
        // with its one vertex, but set the region count to 0 instead of 5.
        out.vertices = {{7, 7, 7}};
        int32_t regions = 5;
        std::string msg;
        EXPECT_FALSE(engraveCurves(box, top, c.curves, {}, out, &regions, msg));
        EXPECT_EQ(msg, c.msg);
        EXPECT_EQ(regions, 0);
        EXPECT_EQ(out.vertices.size(), 1u);
    }
    TriMesh out;
    std::string msg;
    // A box has 12 triangles, so 12 is the first index out of range. The region count is optional
    // and may be null.
    EXPECT_FALSE(engraveCurves(box, 12, {ring({10, 10, 10}, 2, 16)}, {}, out, nullptr, msg));
    EXPECT_EQ(msg, "No hay ninguna cara ahí.");
}

TEST(EngraveCurves, ThreeThousandPointsAreAccepted) {
    const TriMesh box = plate();
    const int32_t top = triangleFacing(box, {0, 0, 1});
    TriMesh out;
    int32_t regions = 0;
    std::string msg;
    // 3000 is the largest accepted count; the refusal table covers 3001.
    ASSERT_TRUE(engraveCurves(box, top, {ring({10, 10, 10}, 6, 3000)}, {}, out, &regions, msg)) << msg;
    EXPECT_EQ(regions, 2);
    EXPECT_NEAR(meshVolume(out), 4000, 1e-9);
}

TEST(LoopsTouch, CrossingTouchingAndApart) {
    const std::vector<Vec2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<Vec2> apart{{3, 0}, {4, 0}, {4, 1}};
    const std::vector<Vec2> crossing{{1, 1}, {3, 1}, {3, 3}};
    const std::vector<Vec2> touching{{2, 1}, {3, 0}, {3, 2}};
    // The same loop is passed twice with the flag set to test it against itself. Neighbouring
    // edges share corners, and that must not count as touching.
    EXPECT_FALSE(loopsTouch(square, square, true, 1e-9));
    EXPECT_FALSE(loopsTouch(square, apart, false, 1e-9));
    EXPECT_TRUE(loopsTouch(square, crossing, false, 1e-9));
    // The corner (2, 1) lies on the square's right side without entering it, and contact alone is
    // enough.
    EXPECT_TRUE(loopsTouch(square, touching, false, 1e-9));
    // The two diagonals of this loop cross at (1, 1), so tested against itself it does touch.
    EXPECT_TRUE(loopsTouch({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true, 1e-9));
}

}  // namespace
