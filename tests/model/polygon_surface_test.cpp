#include <gtest/gtest.h>

#include <cmath>

#include "model/polygon_surface.h"

namespace {

Vec3 triNormal(const std::vector<Vec3>& v, const std::vector<int32_t>& t, std::size_t i) {
    return vecCross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
}

// Sum of the triangles' area vectors: for a flat outline it equals the
// outline's own area vector exactly when the triangles cover it once, all
// turning the same way.
Vec3 areaVector(const std::vector<Vec3>& v, const std::vector<int32_t>& t) {
    Vec3 sum{0, 0, 0};
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) sum += triNormal(v, t, i) * 0.5;
    return sum;
}

void expectNear(Vec3 a, Vec3 b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(TriangulatePolygon3d, SmallCountsHaveFixedLayouts) {
    EXPECT_TRUE(triangulatePolygon3d({}).empty());
    EXPECT_TRUE(triangulatePolygon3d({{0, 0, 0}, {1, 0, 0}}).empty());
    EXPECT_EQ(triangulatePolygon3d({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), (std::vector<int32_t>{0, 1, 2}));
    // Convex: the shorter diagonal. Here p1–p3 is the shorter one.
    std::vector<Vec3> kite{{0, 0, 0}, {3, -1, 0}, {6, 0, 0}, {3, 1, 0}};
    EXPECT_EQ(triangulatePolygon3d(kite), (std::vector<int32_t>{0, 1, 3, 1, 2, 3}));
    std::vector<Vec3> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_EQ(triangulatePolygon3d(square), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(TriangulatePolygon3d, ConcaveQuadIsCutAlongTheInnerDiagonal) {
    // Two darts whose shorter diagonal (length 2) runs outside under the
    // reflex corner: each is cut along the longer, inner one instead.
    struct Case {
        std::vector<Vec3> quad;
        std::vector<int32_t> layout;
    };
    const Case cases[] = {
        {{{0, 0.1, 0}, {-1, 0, 0}, {0, 10, 0}, {1, 0, 0}}, {0, 1, 2, 0, 2, 3}},
        {{{-1, 0, 0}, {0, 0.1, 0}, {1, 0, 0}, {0, 10, 0}}, {0, 1, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> t = triangulatePolygon3d(c.quad);
        EXPECT_EQ(t, c.layout);
        Vec3 outline = polygonNormalArea(c.quad);
        for (std::size_t i = 0; i < t.size(); i += 3) EXPECT_GT(vecDot(triNormal(c.quad, t, i), outline), 0);
        expectNear(areaVector(c.quad, t), outline, 1e-12);
    }
}

TEST(TriangulatePolygon3d, TiltedConcavePolygonIsCoveredOnce) {
    // An L shape in a plane tilted about the x axis, in both directions.
    std::vector<Vec2> l{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
    for (bool reversed : {false, true}) {
        std::vector<Vec3> pts;
        for (Vec2 p : l) pts.push_back({p.x, p.y * 0.6, p.y * 0.8 + 5});
        if (reversed) std::reverse(pts.begin(), pts.end());
        std::vector<int32_t> t = triangulatePolygon3d(pts);
        ASSERT_EQ(t.size(), 12u);
        Vec3 outline = polygonNormalArea(pts);
        EXPECT_NEAR(vecLength(outline), 6.0, 1e-12);
        for (std::size_t i = 0; i < t.size(); i += 3) EXPECT_GT(vecDot(triNormal(pts, t, i), outline), 0);
        expectNear(areaVector(pts, t), outline, 1e-12);
    }
}

TEST(TriangulatePolygon3d, UntriangulableOutlinesFallBackToTheFan) {
    std::vector<int32_t> fan{0, 1, 2, 0, 2, 3, 0, 3, 4};
    // Crossing edges.
    EXPECT_EQ(triangulatePolygon3d({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, {1, -1, 0}}), fan);
    // All on one line: no normal.
    EXPECT_EQ(triangulatePolygon3d({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}), fan);
}

TEST(SurfaceFromPoints, SaddleBecomesASmoothMembrane) {
    std::vector<Vec3> ring{{0, 0, 0.5}, {1, 0, -0.5}, {1, 1, 0.5}, {0, 1, -0.5}};
    std::string error = "untouched";
    TriMesh m = surfaceFromPoints(ring, error);
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(m.triangles.size(), 2048u * 3);
    EXPECT_EQ(m.vertices.size(), 1089u);
    EXPECT_TRUE(m.seams.empty());
    // The border holds the corners and runs straight between them: every
    // vertex on the outline of the unit square lies on the segment between
    // two corners.
    for (Vec3 corner : ring) {
        bool found = false;
        for (Vec3 v : m.vertices) found = found || vecDistance(v, corner) < 1e-12;
        EXPECT_TRUE(found);
    }
    int border = 0;
    for (Vec3 v : m.vertices) {
        bool onX = std::fabs(v.x) < 1e-9 || std::fabs(v.x - 1) < 1e-9;
        bool onY = std::fabs(v.y) < 1e-9 || std::fabs(v.y - 1) < 1e-9;
        if (onX || onY) {
            ++border;
            // Straight edges between corners: z is linear along each side.
            double s = onX ? v.y : v.x;
            double zStart = onX ? (v.x < 0.5 ? 0.5 : -0.5) : (v.y < 0.5 ? 0.5 : -0.5);
            EXPECT_NEAR(v.z, zStart * (1 - 2 * s), 1e-9);
        } else {
            EXPECT_GT(v.z, -0.5);
            EXPECT_LT(v.z, 0.5);
        }
    }
    EXPECT_EQ(border, 128);
    // The ring turns counter-clockwise seen from +z: every triangle faces up.
    for (std::size_t i = 0; i < m.triangles.size(); i += 3) EXPECT_GT(triNormal(m.vertices, m.triangles, i).z, 0);
    // A saddle spanned minimally is symmetric: the centre stays at height 0.
    for (Vec3 v : m.vertices) {
        if (std::fabs(v.x - 0.5) < 1e-9 && std::fabs(v.y - 0.5) < 1e-9) {
            EXPECT_NEAR(v.z, 0, 1e-6);
        }
    }
}

TEST(SurfaceFromPoints, FlatRingIsFilledWithoutRefinementFacingItsTurn) {
    std::vector<Vec3> ccw{{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
    std::vector<Vec3> cw(ccw.rbegin(), ccw.rend());
    std::string error;
    TriMesh up = surfaceFromPoints(ccw, error);
    TriMesh down = surfaceFromPoints(cw, error);
    ASSERT_EQ(up.triangles.size(), 6u);
    ASSERT_EQ(down.triangles.size(), 6u);
    EXPECT_EQ(up.vertices.size(), 4u);
    EXPECT_NEAR(areaVector(up.vertices, up.triangles).z, 1.0, 1e-12);
    EXPECT_NEAR(areaVector(down.vertices, down.triangles).z, -1.0, 1e-12);
    // Nearly flat (within D·1e-6 of the mean plane): still no refinement,
    // and a repeated closing point is dropped.
    std::vector<Vec3> nearly{{0, 0, 0}, {1, 0, 1e-7}, {1, 1, 0}, {0, 1, 1e-7}, {0.5, 1.2, 0}, {0, 0, 0}};
    TriMesh m = surfaceFromPoints(nearly, error);
    EXPECT_EQ(m.vertices.size(), 5u);
    EXPECT_EQ(m.triangles.size(), 9u);
}

TEST(SurfaceFromPoints, DegenerateRingsAreRefusedWithTheirReason) {
    struct Case {
        std::vector<Vec3> pts;
        const char* message;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}}, "Hacen falta al menos tres puntos distintos."},
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1e-10}}, "Hacen falta al menos tres puntos distintos."},
        {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, "Los puntos están alineados: no encierran ninguna superficie."},
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, "Los puntos están alineados: no encierran ninguna superficie."},
    };
    for (const Case& c : cases) {
        std::string error = "previous";
        TriMesh m = surfaceFromPoints(c.pts, error);
        EXPECT_TRUE(m.vertices.empty());
        EXPECT_TRUE(m.triangles.empty());
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
