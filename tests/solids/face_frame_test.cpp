/*
 * Covers the steps that turn a picked triangle into a flat face and put curves on it. faceContour
 * gives the face's triangles, normal, plane and boundary loops; flatFaceAround finds the triangles
 * alone and must agree with faceRegion; projectCurvesOnFace drops curves along a direction and
 * keeps the parts inside the outline. Seams bound a face just as its edges do, and holes cut
 * curves like the outer boundary. The small 2D helpers are tested last, on values that can be
 * checked by eye.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "face_fixtures.h"
#include "mesh/mesh_query.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solids/face_frame.h"
#include "solids_edit_fixtures.h"

namespace {

using face_fixtures::circle;
using solids_fixtures::gridBox;
using solids_fixtures::triangleFacing;

// 10 × 10 × 5 from the origin; its top on z = 5.
TriMesh box() { return boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 5); }

PointCurve curve(std::vector<Vec3> pts, bool closed) { return {std::move(pts), closed}; }

TEST(FaceContour, FrameOfABoxTop) {
    const TriMesh b = box();
    const int32_t top = triangleFacing(b, {0, 0, 1});
    FaceFrame f;
    std::string msg;
    ASSERT_TRUE(faceContour(b, top, f, msg)) << msg;
    // The square top is two triangles, and the diagonal between them must not show up as a
    // boundary: the single loop has 4 vertices.
    EXPECT_EQ(f.region.size(), 2u);
    EXPECT_NEAR(f.normal.z, 1, 1e-15);
    // n = +z: u = n × x = +y, v = n × u = −x.
    EXPECT_NEAR(f.plane.u.y, 1, 1e-15);
    EXPECT_NEAR(f.plane.v.x, -1, 1e-15);
    ASSERT_EQ(f.loops.size(), 1u);
    EXPECT_EQ(f.loops[0].vertices.size(), 4u);
    EXPECT_NEAR(f.loops[0].area, 100, 1e-12);
    EXPECT_NEAR(maxAbsCoordinate(f), 10, 1e-12);
}

TEST(FaceContour, AFaceWithAHoleHasARingOfNegativeArea) {
    const TriMesh m = face_fixtures::squareWithHole(10, 4);
    FaceFrame f;
    std::string msg;
    ASSERT_TRUE(faceContour(m, 0, f, msg)) << msg;
    ASSERT_EQ(f.loops.size(), 2u);
    double outer = 0, hole = 0;
    // The conditional chooses which of the two sums to add to. Holes run opposite to the outer
    // loop, so their area is negative and adding the loops gives the net area, 100 − 16 = 84.
    for (const FaceLoop& l : f.loops) (l.area > 0 ? outer : hole) += l.area;
    EXPECT_NEAR(outer, 100, 1e-12);
    EXPECT_NEAR(hole, -16, 1e-12);
}

TEST(FaceContour, Refusals) {
    const TriMesh b = box();
    TriMesh badIndex = b;
    // Index 4 belongs to triangle 1 while the call asks about triangle 0, so the mesh is checked
    // as a whole and not just the picked triangle.
    badIndex.triangles[4] = 99;
    TriMesh badVertex = b;
    badVertex.vertices[3].y = std::nan("");
    TriMesh flat = b;
    flat.vertices.push_back({1, 1, 1});
    // The box has 8 vertices and 12 triangles, so the new vertex is number 8 and the new triangle
    // number 12. It repeats one point three times and has neither area nor normal.
    flat.triangles.insert(flat.triangles.end(), {8, 8, 8});
    struct Case {
        const TriMesh* mesh;
        int32_t triangle;
        std::string msg;
    } cases[] = {
        {&b, -1, "No hay ninguna cara ahí."},
        {&b, 12, "No hay ninguna cara ahí."},
        {&badIndex, 0, "La malla no es válida."},
        {&badVertex, 0, "La malla tiene vértices no válidos."},
        {&flat, 12, "Esa cara no tiene área."},
    };
    for (const Case& c : cases) {
        FaceFrame f;
        std::string msg;
        EXPECT_FALSE(faceContour(*c.mesh, c.triangle, f, msg));
        EXPECT_EQ(msg, c.msg);
    }
}

TEST(FlatFaceAround, AgreesWithFaceRegion) {
    TriMesh grid = gridBox({0, 0, 0}, {10, 10, 10}, {4, 2, 2});
    // A seam across the top divides it.
    const int32_t a = solids_fixtures::vertexAt(grid, {0, 5, 10}), b = solids_fixtures::vertexAt(grid, {2.5, 5, 10});
    const int32_t c = solids_fixtures::vertexAt(grid, {5, 5, 10}), d = solids_fixtures::vertexAt(grid, {7.5, 5, 10});
    const int32_t e = solids_fixtures::vertexAt(grid, {10, 5, 10});
    // The seam is written edge by edge, as pairs of neighbouring grid vertices. A single pair from
    // a to e would match no edge of the mesh and divide nothing.
    grid.seams = {a, b, b, c, c, d, d, e};
    const TriMesh cyl = solids_fixtures::ringedCylinder(3, 4, 24, 3);
    // The cast gives both list entries the same pointer type, since grid is not const and cyl is.
    // The loop below runs from −1 to one past the last triangle, so both functions must also agree
    // on bad indices.
    for (const TriMesh* m : {static_cast<const TriMesh*>(&grid), &cyl})
        for (int32_t t = -1; t <= static_cast<int32_t>(m->triangles.size() / 3); ++t)
            EXPECT_EQ(flatFaceAround(*m, t), faceRegion(*m, t)) << "triangle " << t;
    const int32_t top = triangleFacing(grid, {0, 0, 1});
    // The top has 4 × 2 quads, or 16 triangles, and the seam at y = 5 leaves half of them on
    // either side.
    EXPECT_EQ(flatFaceAround(grid, top).size(), 8u);  // one side of the seam
}

TEST(ProjectCurvesOnFace, ACircleAboveTheTopLandsOnIt) {
    const TriMesh b = box();
    const int32_t top = triangleFacing(b, {0, 0, 1});
    std::vector<PointCurve> out;
    int32_t missed = -1;
    std::string msg;
    // A zero direction projects along the face normal.
    for (Vec3 dir : {Vec3{0, 0, 0}, Vec3{0, 0, -3}, Vec3{1, 0, -1}}) {
        // Along (1, 0, −1) the circle moves 4 in x on its way down.
        const double shift = dir.x != 0 ? 4 : 0;
        // The circle starts at z = 9 and the top is at z = 5, a drop of 4. The slanted case starts
        // 4 to the left, so all three directions land on the same circle about (5, 5).
        ASSERT_TRUE(
            projectCurvesOnFace(b, top, {curve(circle({5 - shift, 5, 9}, 2, 32), true)}, dir, out, &missed, msg))
            << msg;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(out[0].closed);
        EXPECT_EQ(out[0].points.size(), 32u);
        EXPECT_EQ(missed, 0);
        for (Vec3 p : out[0].points) {
            EXPECT_NEAR(p.z, 5, 1e-12);
            EXPECT_NEAR(std::hypot(p.x - 5, p.y - 5), 2, 1e-9);
        }
    }
}

TEST(ProjectCurvesOnFace, ClipsToTheOutline) {
    const TriMesh b = box();
    const int32_t top = triangleFacing(b, {0, 0, 1});
    std::vector<PointCurve> out;
    std::string msg;
    // A line across the face: one open curve between the crossings.
    ASSERT_TRUE(projectCurvesOnFace(b, top, {curve({{-5, 4, 8}, {15, 4, 8}}, false)}, {}, out, nullptr, msg)) << msg;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].closed);
    ASSERT_EQ(out[0].points.size(), 2u);
    // The line runs from x = −5 to 15 and is cut where it meets the outline at x = 0 and x = 10,
    // keeping its direction.
    EXPECT_NEAR(out[0].points.front().x, 0, 1e-12);
    EXPECT_NEAR(out[0].points.back().x, 10, 1e-12);

    // A circle half off the face, starting on the inside part: one arc.
    ASSERT_TRUE(projectCurvesOnFace(b, top, {curve(circle({10, 5, 9}, 3, 64, std::numbers::pi), true)}, {}, out,
                                    nullptr, msg));
    // Starting at angle π puts the first point at (7, 5), inside the face. The part before the
    // exit and the part after the return meet there and must be joined, or two curves would come
    // out.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].closed);
    for (Vec3 p : out[0].points) EXPECT_LE(p.x, 10 + 1e-9);
    EXPECT_NEAR(out[0].points.front().x, 10, 1e-9);
    EXPECT_NEAR(out[0].points.back().x, 10, 1e-9);
    // The circle about (10, 5) crosses x = 10 at y = 2 and y = 8, 6 apart. Which end comes first
    // is left open.
    EXPECT_NEAR(std::fabs(out[0].points.front().y - out[0].points.back().y), 6, 1e-9);
}

TEST(ProjectCurvesOnFace, AHoleCutsACurveInTwo) {
    const TriMesh m = face_fixtures::squareWithHole(10, 4);
    std::vector<PointCurve> out;
    std::string msg;
    ASSERT_TRUE(projectCurvesOnFace(m, 0, {curve({{1, 5, 1}, {9, 5, 1}}, false)}, {}, out, nullptr, msg)) << msg;
    ASSERT_EQ(out.size(), 2u);
    // The hole of side 4 spans 3 to 7, so the line from 1 to 9 leaves the pieces 1–3 and 7–9, in
    // the order they are travelled.
    EXPECT_NEAR(out[0].points.back().x, 3, 1e-12);
    EXPECT_NEAR(out[1].points.front().x, 7, 1e-12);
}

TEST(ProjectCurvesOnFace, MissesAndRefusals) {
    const TriMesh b = box();
    const int32_t top = triangleFacing(b, {0, 0, 1});
    std::vector<PointCurve> out;
    int32_t missed = -1;
    std::string msg;
    const PointCurve on = curve({{1, 1, 6}, {3, 3, 6}}, false), off = curve({{20, 1, 6}, {30, 3, 6}}, false);
    // A curve that misses is counted but does not spoil the call as long as another one lands.
    // When none does, the call fails, as the table below shows.
    ASSERT_TRUE(projectCurvesOnFace(b, top, {off, on}, {}, out, &missed, msg)) << msg;
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(missed, 1);

    const std::string nothing = "Ninguna curva toca la cara en esa dirección: no se crea nada.";
    // A direction of (1, 0, tan 1°) rises one degree from the face, too flat to project along
    // reliably.
    const double oneDegree = std::tan(std::numbers::pi / 180);
    // The points are repeats of one spot apart from the last, so this tests the limit on the count
    // with very simple geometry.
    std::vector<PointCurve> many{curve(std::vector<Vec3>(200000, Vec3{2, 2, 6}), false)};
    many[0].points.back() = {3, 3, 6};
    ASSERT_TRUE(projectCurvesOnFace(b, top, many, {}, out, nullptr, msg)) << "200000 points are accepted";
    // This makes 200001 points, one over the limit. It has to come before the table, which copies
    // the curves when it is built.
    many[0].points.push_back({4, 4, 6});
    struct Case {
        std::vector<PointCurve> curves;
        Vec3 dir;
        std::string msg;
    } cases[] = {
        {{}, {}, nothing},
        {{off}, {}, nothing},
        {{on}, {1, 0, oneDegree}, "La dirección de proyección es casi paralela a la cara."},
        {{curve({{1, 1, 6}, {std::nan(""), 3, 6}}, false)}, {}, "La curva tiene puntos no válidos."},
        {many, {}, "Demasiados puntos para proyectar."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(projectCurvesOnFace(b, top, c.curves, c.dir, out, nullptr, msg));
        EXPECT_EQ(msg, c.msg);
    }
}

TEST(ProjectCurvesOnFace, StopsAtASeam) {
    TriMesh grid = gridBox({0, 0, 0}, {10, 10, 10}, {2, 2, 2});
    const int32_t a = solids_fixtures::vertexAt(grid, {0, 5, 10}), c = solids_fixtures::vertexAt(grid, {5, 5, 10}),
                  e = solids_fixtures::vertexAt(grid, {10, 5, 10});
    grid.seams = {a, c, c, e};
    // The grid squares are 5 wide, and the nearest centroid below the seam, (10/3, 5/3), is about
    // 1.86 from the point. Those above have y of at least 6.67, so a radius of 2 can find only the
    // lower half.
    const int32_t low = face_fixtures::triangleNear(grid, {5, 2.5, 10}, {0, 0, 1}, 2);
    ASSERT_GE(low, 0);
    std::vector<PointCurve> out;
    std::string msg;
    ASSERT_TRUE(projectCurvesOnFace(grid, low, {curve({{5, -1, 11}, {5, 11, 11}}, false)}, {}, out, nullptr, msg));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].points.front().y, 0, 1e-12);
    // The line runs along the inner grid edge x = 5, which is no boundary and does not cut it. It
    // ends at y = 5 because the seam closes the face there.
    EXPECT_NEAR(out[0].points.back().y, 5, 1e-12);
}

TEST(FaceHelpers, TwoDimensionalHelpers) {
    EXPECT_DOUBLE_EQ(signedArea2d({{0, 0}, {2, 0}, {2, 1}}), 1);
    EXPECT_DOUBLE_EQ(signedArea2d({}), 0);
    EXPECT_DOUBLE_EQ(pointSegmentDistance2({1, 1}, {0, 0}, {2, 0}), 1);
    // Distances are squared, and past the end of the segment they are measured to its endpoint:
    // from (3, 0) to (2, 0) is 1. A segment of zero length acts as a point, so the next line gives
    // 2² = 4.
    EXPECT_DOUBLE_EQ(pointSegmentDistance2({3, 0}, {0, 0}, {2, 0}), 1);
    EXPECT_DOUBLE_EQ(pointSegmentDistance2({0, 2}, {0, 0}, {0, 0}), 4);
    double t = 0, u = 0;
    // t and u are fractions along the first and second segment. Both are 0.5 here because the
    // crossing (1, 0) is the middle of each.
    EXPECT_TRUE(segmentIntersection2d({0, 0}, {2, 0}, {1, -1}, {1, 1}, 0, t, u));
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_DOUBLE_EQ(u, 0.5);
    EXPECT_FALSE(segmentIntersection2d({0, 0}, {2, 0}, {0, 1}, {2, 1}, 0, t, u));  // parallel
    // The lines cross at t = 1.5, far beyond the end of the first segment and the small tolerance.
    EXPECT_FALSE(segmentIntersection2d({0, 0}, {2, 0}, {3, -1}, {3, 1}, 1e-9, t, u));
    // The second point repeats the first within the tolerance, and because the loop is closed the
    // last one does too. That leaves (0, 0), (1, 0) and (1, 1).
    const std::vector<Vec2> cleaned = cleanPoints2d({{0, 0}, {0, 1e-12}, {1, 0}, {1, 1}, {0, 1e-12}}, true, 1e-9);
    ASSERT_EQ(cleaned.size(), 3u);
    EXPECT_EQ(cleaned[2], (Vec2{1, 1}));
}

}  // namespace
