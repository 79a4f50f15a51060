#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "model/object.h"
#include "model/object_eval.h"
#include "model/primitives.h"
#include "model/sampling.h"
#include "model/smooth_edges.h"

namespace {

constexpr double kPi = std::numbers::pi;

Object meshObject(TriMesh m) {
    Object o;
    o.isMesh = true;
    o.mesh = std::move(m);
    return o;
}

std::set<std::pair<int, int>> pairs(const std::vector<int32_t>& flat) {
    std::set<std::pair<int, int>> out;
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2) {
        EXPECT_LT(flat[i], flat[i + 1]);
        out.insert({flat[i], flat[i + 1]});
    }
    return out;
}

// Two triangles sharing the edge (0, 1) from (0,0,0) to (2,0,0), the second
// folded down by `fold` about it; apex x positions choose which edge is the
// longest of each triangle.
TriMesh hinge(double fold, double apex0x, double apex1x, double apexDist) {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {2, 0, 0}, {apex0x, apexDist, 0},
                  {apex1x, -apexDist * std::cos(fold), -apexDist * std::sin(fold)}};
    m.triangles = {0, 1, 2, 1, 0, 3};
    return m;
}

TEST(Recompute, ClosedBoxHasItsTwelveEdgesOnly) {
    Object o = meshObject(boxMesh(Plane{}, {0, 0, 0}, {2, 3, 0}, 4));
    ASSERT_EQ(o.mesh->triangles.size(), 36u);
    o.recompute();
    EXPECT_TRUE(o.solidClosed);
    EXPECT_TRUE(meshSmoothEdges(*o.mesh).empty());
    auto edges = pairs(o.extras->featureEdges);
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(o.extras->featureEdges.size(), 24u);
    // Every feature edge runs along one axis: no face diagonal among them.
    for (auto [a, b] : edges) {
        Vec3 d = o.mesh->vertices[b] - o.mesh->vertices[a];
        int axes = (d.x != 0) + (d.y != 0) + (d.z != 0);
        EXPECT_EQ(axes, 1);
    }
    // Listed in ascending key order.
    for (std::size_t i = 2; i < o.extras->featureEdges.size(); i += 2) {
        std::pair<int, int> prev{o.extras->featureEdges[i - 2], o.extras->featureEdges[i - 1]};
        EXPECT_LT(prev, std::make_pair(o.extras->featureEdges[i], o.extras->featureEdges[i + 1]));
    }
    EXPECT_EQ(o.bounds.min, (Vec3{0, 0, 0}));
    EXPECT_EQ(o.bounds.max, (Vec3{2, 3, 4}));

    // One triangle turned against its neighbours: its three edges become
    // feature edges and the solid is no longer closed.
    std::swap(o.mesh.edit().triangles[1], o.mesh.edit().triangles[2]);
    o.recompute();
    EXPECT_FALSE(o.solidClosed);
    auto broken = pairs(o.extras->featureEdges);
    for (int k = 0; k < 3; ++k) {
        int a = o.mesh->triangles[k], b = o.mesh->triangles[(k + 1) % 3];
        EXPECT_TRUE(broken.count({std::min(a, b), std::max(a, b)}));
    }
}

TEST(Recompute, OpenAndSeamEdges) {
    TriMesh one;
    one.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    one.triangles = {0, 1, 2};
    Object o = meshObject(one);
    o.recompute();
    EXPECT_EQ(pairs(o.extras->featureEdges), (std::set<std::pair<int, int>>{{0, 1}, {1, 2}, {0, 2}}));
    EXPECT_FALSE(o.solidClosed);
    EXPECT_TRUE(meshSmoothEdges(*o.mesh).empty());

    // Flat pair sharing the edge (0, 1): not listed, unless it is a seam.
    Object flat = meshObject(hinge(0, 1, 1, 1));
    flat.recompute();
    EXPECT_EQ(pairs(flat.extras->featureEdges).count({0, 1}), 0u);
    flat.mesh.edit().seams = {1, 0};
    flat.recompute();
    EXPECT_EQ(pairs(flat.extras->featureEdges).count({0, 1}), 1u);
    EXPECT_EQ(flat.extras->featureEdges.size(), 5u * 2);

    // A triangle with an index out of range takes no part and is no solid.
    Object bad = meshObject(boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1));
    bad.mesh.edit().triangles.insert(bad.mesh.edit().triangles.end(), {0, 1, 99});
    bad.recompute();
    EXPECT_FALSE(bad.solidClosed);
    EXPECT_EQ(pairs(bad.extras->featureEdges).size(), 12u);
}

TEST(Recompute, SlightFoldsAreSmoothUnlessAlongTheLongestEdge) {
    double fold = 10 * kPi / 180;
    // The shared edge (length 2) is the longest of both triangles: not listed.
    Object diagonal = meshObject(hinge(fold, 1, 1, 0.5));
    diagonal.recompute();
    EXPECT_TRUE(meshSmoothEdges(*diagonal.mesh).empty());
    EXPECT_EQ(pairs(diagonal.extras->featureEdges).count({0, 1}), 0u);
    // A tall second triangle, whose longest edge is another one: smooth.
    Object smooth = meshObject(hinge(fold, 1, 1, 3));
    smooth.recompute();
    EXPECT_EQ(meshSmoothEdges(*smooth.mesh), (std::vector<int32_t>{0, 1}));
    // A fold of 30° is a feature edge whatever the shape.
    Object sharp = meshObject(hinge(30 * kPi / 180, 1, 1, 0.5));
    sharp.recompute();
    EXPECT_EQ(pairs(sharp.extras->featureEdges).count({0, 1}), 1u);
    // Below half a degree nothing is listed.
    Object almost = meshObject(hinge(0.2 * kPi / 180, 1, 1, 3));
    almost.recompute();
    EXPECT_TRUE(meshSmoothEdges(*almost.mesh).empty());
    EXPECT_EQ(pairs(almost.extras->featureEdges).count({0, 1}), 0u);
}

TEST(Recompute, BoundsOfCurvesAnnotationsAndEmptyObjects) {
    Object empty;
    empty.recompute();
    EXPECT_TRUE(boxIsEmpty(empty.bounds));
    EXPECT_EQ(empty.bounds.min.x, 1e300);
    EXPECT_EQ(empty.bounds.max.z, -1e300);

    // A curve's bounds cover its points and the fill of a solid hatch; a
    // NaN coordinate leaves its axis alone.
    Object curve;
    curve.points = {{0, 0, 0}, {5, std::nan(""), -1}};
    curve.mesh.edit().vertices = {{-2, 1, 0}};
    curve.extras.edit().featureEdges = {0, 1};
    curve.recompute();
    EXPECT_EQ(curve.bounds.min, (Vec3{-2, 0, -1}));
    EXPECT_EQ(curve.bounds.max, (Vec3{5, 1, 0}));
    EXPECT_TRUE(curve.extras->featureEdges.empty());

    // A mesh's bounds cover its vertices only.
    Object m = meshObject({{{1, 1, 1}, {2, 2, 2}, {3, 1, 1}}, {0, 1, 2}, {}});
    m.points = {{100, 100, 100}};
    m.recompute();
    EXPECT_EQ(m.bounds.max, (Vec3{3, 2, 2}));

    // An annotation's linework is rebuilt first and bounded.
    Object dim;
    dim.annot = AnnotDimension;
    dim.controlPoints = {{0, 0, 0}, {10, 5, 0}, {3, 8, 0}};
    dim.recompute();
    EXPECT_EQ(dim.text, "10");
    EXPECT_NEAR(dim.bounds.min.x, -1.5, 1e-12);
    EXPECT_NEAR(dim.bounds.max.x, 11.5, 1e-12);
    EXPECT_NEAR(dim.bounds.max.y, 9.5, 1e-12);
}

TEST(Tessellate, CirclesEllipsesAndSolids) {
    Object c;
    c.prim = PrimCircle;
    c.frame.edit().origin = {1, 2, 3};
    c.p0 = 2;
    c.tessellate();
    EXPECT_EQ(c.points.size(), 64u);
    EXPECT_TRUE(c.closed);
    std::vector<SnapPoint> made;
    const std::vector<SnapPoint>& cs = c.readSnapPoints(made);
    ASSERT_EQ(cs.size(), 5u);
    EXPECT_EQ(cs[0].kind, 'c');
    EXPECT_EQ(cs[2].pos, (Vec3{-1, 2, 3}));
    EXPECT_EQ(cs[4].pos, (Vec3{1, 0, 3}));

    Object e;
    e.prim = PrimEllipse;
    e.p0 = 3;
    e.p1 = 1;
    e.tessellate();
    EXPECT_EQ(e.points.size(), 64u);
    EXPECT_EQ(e.readSnapPoints(made)[3].pos, (Vec3{0, 1, 0}));

    Object torus;
    torus.prim = PrimTorus;
    torus.isMesh = true;
    torus.p0 = 10;
    torus.p1 = 15;  // beyond the ring radius: the tube becomes 9.99
    torus.tessellate();
    torus.recompute();
    EXPECT_NEAR(torus.bounds.max.x, 19.99, 1e-9);
    EXPECT_NEAR(torus.bounds.max.z, 9.99, 1e-9);
    EXPECT_EQ(torus.snapPoints.size(), 1u);

    Object box;
    box.prim = PrimBox;
    box.isMesh = true;
    box.mesh.edit().vertices = {{7, 7, 7}};
    box.controlPoints = {{0, 0, 0}};
    box.tessellate();  // one corner only: the old mesh stays
    EXPECT_EQ(box.mesh->vertices.size(), 1u);
    box.controlPoints.push_back({1, 1, 0});
    box.p0 = 1;
    box.tessellate();
    EXPECT_EQ(box.mesh->triangles.size(), 36u);

    Object unknown;
    unknown.prim = 13;
    unknown.points = {{1, 1, 1}};
    unknown.tessellate();
    EXPECT_EQ(unknown.points.size(), 1u);
}

TEST(Tessellate, ArcQuadrantsSkipTheEnds) {
    struct Case {
        double start, sweep;
        std::vector<Vec3> quadrants;
    };
    const Case cases[] = {
        {0, kPi / 2, {}},
        {0.1, 2.9, {{0, 2, 0}}},
        {0, -kPi / 2, {}},
        {-0.1, kPi + 0.2, {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}}},
        {1, std::nan(""), {}},
    };
    for (const Case& c : cases) {
        Object a;
        a.prim = PrimArc;
        a.p0 = 2;
        a.p1 = c.start;
        a.p2 = c.sweep;
        a.tessellate();
        std::vector<SnapPoint> made;
        const std::vector<SnapPoint>& snaps = a.readSnapPoints(made);
        ASSERT_GE(snaps.size(), 1u);
        EXPECT_EQ(snaps[0].kind, 'c');
        ASSERT_EQ(snaps.size(), c.quadrants.size() + 1) << c.start << " " << c.sweep;
        for (std::size_t i = 0; i < c.quadrants.size(); ++i) {
            EXPECT_EQ(snaps[i + 1].kind, 'q');
            EXPECT_NEAR(vecDistance(snaps[i + 1].pos, c.quadrants[i]), 0, 1e-12);
        }
        EXPECT_FALSE(a.closed);
    }
}

TEST(ObjectEval, AngleOnArcAndSegmentCounts) {
    EXPECT_TRUE(isAngleInArc(kPi / 2, 0.1, 2.9, 1e-9));
    EXPECT_FALSE(isAngleInArc(0, 0.1, 2.9, 1e-9));
    EXPECT_TRUE(isAngleInArc(3 * kPi / 2, 0, -kPi / 2, 1e-9));
    EXPECT_TRUE(isAngleInArc(-kPi / 2, 0, -kPi / 2, 1e-9));
    EXPECT_FALSE(isAngleInArc(kPi / 2, 0, -kPi / 2, 1e-9));
    EXPECT_FALSE(isAngleInArc(std::nan(""), 0, 1, 1e-9));
    EXPECT_FALSE(isAngleInArc(0.5, 0, std::nan(""), 1e-9));

    EXPECT_EQ(polylineSegmentCount({{0, 0, 0}}, true), 0);
    EXPECT_EQ(polylineSegmentCount({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true), 3);
    EXPECT_EQ(polylineSegmentCount({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false), 2);
}

// Largest distance of the chords' middles from the circle of radius r.
double chordError(const std::vector<Vec3>& pts, double r) {
    double worst = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec3 m = (pts[i] + pts[(i + 1) % pts.size()]) * 0.5;
        worst = std::max(worst, r - vecLength(m));
    }
    return worst;
}

TEST(SampleCurve, KeepsWithinTheTolerance) {
    Object c;
    c.prim = PrimCircle;
    c.p0 = 50;
    std::vector<Vec3> out{{9, 9, 9}};
    ASSERT_TRUE(c.sampleCurve(0.01, out));
    EXPECT_EQ(out.size(), static_cast<std::size_t>(arcSegments(50, 2 * kPi, 0.01)));
    EXPECT_LE(chordError(out, 50), 0.01);

    Object a;
    a.prim = PrimArc;
    a.p0 = 10;
    a.p1 = 0.5;
    a.p2 = -2;
    ASSERT_TRUE(a.sampleCurve(0.001, out));
    EXPECT_NEAR(vecDistance(out.front(), {10 * std::cos(0.5), 10 * std::sin(0.5), 0}), 0, 1e-12);
    EXPECT_NEAR(vecDistance(out.back(), {10 * std::cos(-1.5), 10 * std::sin(-1.5), 0}), 0, 1e-12);

    Object e;
    e.prim = PrimEllipse;
    e.p0 = 20;
    e.p1 = -5;
    ASSERT_TRUE(e.sampleCurve(0.1, out));
    EXPECT_GE(out.size(), 16u);

    // Solids and raw objects are not curves; nothing is returned.
    for (int prim : {0, 5, 6, 7, 8, 9}) {
        Object s;
        s.prim = prim;
        out = {{1, 1, 1}};
        EXPECT_FALSE(s.sampleCurve(0.1, out));
        EXPECT_TRUE(out.empty());
    }
    // A spiral with invalid numbers gives nothing either.
    Object sp;
    sp.prim = PrimSpiral;
    EXPECT_FALSE(sp.sampleCurve(0.1, out));
}

TEST(SampleCurve, ArcSweepsBeyondOneTurnOrUnusableSampleAsTheyAreDrawn) {
    Object full;
    full.prim = PrimArc;
    full.p0 = 10;
    full.p1 = 0.5;
    full.p2 = 2 * kPi;
    std::vector<Vec3> ref;
    ASSERT_TRUE(full.sampleCurve(0.01, ref));
    for (double sweep : {10.0, 1e11, -1e11}) {
        Object a = full;
        a.p2 = sweep;
        std::vector<Vec3> out;
        ASSERT_TRUE(a.sampleCurve(0.01, out)) << sweep;
        // One turn at most: as many chords as the full circle, ending where it began.
        EXPECT_EQ(out.size(), ref.size()) << sweep;
        EXPECT_NEAR(vecDistance(out.front(), out.back()), 0, 1e-9) << sweep;
    }
    Object bad = full;
    bad.p2 = std::nan("");
    std::vector<Vec3> out;
    ASSERT_TRUE(bad.sampleCurve(0.01, out));
    for (Vec3 p : out) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(SampleCurve, FreeCurvesSampleByTheirTurning) {
    Object f;
    f.prim = PrimFreeCurve;
    f.controlPoints = {{0, 0, 0}, {10, 0, 0}};
    std::vector<Vec3> out;
    EXPECT_FALSE(f.sampleCurve(0.01, out));
    f.controlPoints = {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 10, 0}};
    f.tessellate();
    EXPECT_EQ(f.points.size(), 3u * 16 + 1);
    std::vector<Vec3> coarse, fine, finest;
    ASSERT_TRUE(f.sampleCurve(1, coarse));
    ASSERT_TRUE(f.sampleCurve(0.001, fine));
    ASSERT_TRUE(f.sampleCurve(1e-12, finest));
    EXPECT_EQ(coarse.size(), 3u * 4 + 1);  // at least four per span
    EXPECT_GT(fine.size(), coarse.size());
    EXPECT_EQ(finest.size(), 3u * 512 + 1);  // at most 512 per span
    EXPECT_EQ(fine.front(), f.controlPoints.front());
    EXPECT_EQ(fine.back(), f.controlPoints.back());

    f.closed = true;
    f.tessellate();
    ASSERT_TRUE(f.sampleCurve(0.001, fine));
    EXPECT_EQ(fine.size() % 4, 0u);
}

TEST(SampleCurve, FreeCurveOfManySpansStaysWithinItsSampleBudget) {
    // A zigzag of 10000 control points at a tiny tolerance would want 512
    // samples on each of its spans, five million points in all.
    Object f;
    f.prim = PrimFreeCurve;
    for (int i = 0; i < 10000; ++i) f.controlPoints.push_back({double(i), double(i % 2), 0});
    f.tessellate();
    std::vector<Vec3> out;
    ASSERT_TRUE(f.sampleCurve(1e-12, out));
    EXPECT_LE(out.size(), (std::size_t{1} << 22) + 1);
    EXPECT_GE(out.size(), 9999u * 4 + 1);
    EXPECT_EQ(out.front(), f.controlPoints.front());
    EXPECT_EQ(out.back(), f.controlPoints.back());
}

}  // namespace
