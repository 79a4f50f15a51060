/*
 * Checks the flattening of objects onto a plane along its normal. A circle or bulge polyline
 * parallel to the plane slides there and keeps its kind; a tilted circle or a helix becomes a
 * plain point curve, and a mesh has its vertices projected and its derived data rebuilt. A limit
 * leaves points that are farther from the plane where they are. Most tests go through flatten(),
 * which gathers the outputs of flattenToPlane in a Flat, and many compare them with the source,
 * which has to stay unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geom/flatten.h"
#include "model/object.h"
#include "model/polyline3d.h"
#include "model/primitives.h"
#include "model/smooth_edges.h"

namespace {

constexpr double kPi = std::numbers::pi;

Object circleAt(const Plane& frame, double r) {
    Object o;
    o.name = "Círculo";
    o.prim = PrimCircle;
    o.frame = frame;
    o.p0 = r;
    // The binding is there to be traced: it must survive when the circle keeps its kind and be
    // gone once the result is a mere outline.
    o.extras.edit().bindings.push_back({0, "radio"});
    o.tessellate();
    o.recompute();
    return o;
}

Plane raised(double z) {
    Plane p;
    p.origin = {0, 0, z};
    return p;
}

// A frame turned by 45° about the x axis.
Plane tilted() {
    const double c = std::sqrt(0.5);
    Plane p;
    p.origin = {0, 0, 3};
    p.u = {1, 0, 0};
    p.v = {0, c, c};
    p.normal = {0, -c, c};
    return p;
}

Object meshObject(TriMesh m) {
    Object o;
    o.isMesh = true;
    o.mesh = std::move(m);
    o.recompute();
    return o;
}

Object polyline(std::vector<Vec3> pts, bool closed = false) {
    Object o;
    o.points = std::move(pts);
    o.closed = closed;
    o.recompute();
    return o;
}

struct Flat {
    bool ok = false;
    // Starts as true, and the message as a marker text, so that a test can tell whether the call
    // wrote them: sliding must set this to false, and success must leave the message alone.
    bool converted = true;
    std::string msg = "anterior";
    Object out;
};

// A limit of 0 means no limit, not that nothing may move.
Flat flatten(const Object& src, Vec3 o, Vec3 n, double limit = 0) {
    Flat f;
    f.ok = flattenToPlane(src, o, n, limit, f.out, &f.converted, f.msg);
    return f;
}

TEST(ProjectPointToPlane, AlongTheUnitNormal) {
    // The normal's length must not matter: (0,0,5) gives the same as a unit normal. For (1,1,0)
    // the point (2,0,0) lies √2 off the plane and moves by (1,1,0) to (1,-1,0). A zero normal
    // returns the point as it was instead of dividing by zero.
    struct {
        Vec3 p, o, n, want;
    } cases[] = {
        {{1, 2, 3}, {0, 0, 0}, {0, 0, 5}, {1, 2, 0}},
        {{1, 2, 3}, {7, 7, -1}, {0, 0, -1}, {1, 2, -1}},
        {{2, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, -1, 0}},
        {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}},
    };
    for (auto c : cases) {
        Vec3 r = projectPointToPlane(c.p, c.o, c.n);
        EXPECT_NEAR(vecDistance(r, c.want), 0, 1e-12);
    }
}

TEST(FlattenToPlane, ParallelCircleSlidesAndKeepsItsKind) {
    const Object src = circleAt(raised(5), 10);
    // The plane's normal may point either way and have any length; both of these describe z = 0.
    for (Vec3 n : {Vec3{0, 0, 1}, Vec3{0, 0, -7}}) {
        Flat f = flatten(src, {3, 4, 0}, n);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.msg, "anterior");
        EXPECT_FALSE(f.converted);
        EXPECT_EQ(f.out.prim, PrimCircle);
        EXPECT_DOUBLE_EQ(f.out.p0, 10);
        EXPECT_NEAR(f.out.frame->origin.z, 0, 1e-12);
        // The same number of points, and the binding kept further down, go with a circle that was
        // moved and not sampled anew.
        EXPECT_EQ(f.out.points.size(), src.points.size());
        for (Vec3 p : f.out.points) EXPECT_NEAR(p.z, 0, 1e-12);
        EXPECT_NEAR(f.out.bounds.max.z, 0, 1e-12);
        EXPECT_EQ(f.out.extras->bindings.size(), 1u);
    }
    // Beyond the limit: returned unchanged, and still a success.
    Flat far = flatten(src, {0, 0, 0}, {0, 0, 1}, 3);
    ASSERT_TRUE(far.ok);
    EXPECT_EQ(far.out.prim, PrimCircle);
    EXPECT_DOUBLE_EQ(far.out.frame->origin.z, 5);
    EXPECT_DOUBLE_EQ(far.out.points[0].z, 5);
    EXPECT_DOUBLE_EQ(src.frame->origin.z, 5);
}

TEST(FlattenToPlane, ParallelBulgePolylineKeepsItsBulges) {
    Object src;
    src.prim = PrimBulgePolyline;
    src.frame = raised(-2);
    // The control points carry the frame's height in their own z, so frame and points have to move
    // together, here by 3.
    src.controlPoints = {{0, 0, -2}, {10, 0, -2}, {10, 5, -2}};
    src.bulges = {0.5, 0};
    src.tessellate();
    src.recompute();
    Flat f = flatten(src, {0, 0, 1}, {0, 0, 1});
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.out.prim, PrimBulgePolyline);
    EXPECT_EQ(f.out.bulges, src.bulges);
    for (Vec3 p : f.out.controlPoints) EXPECT_NEAR(p.z, 1, 1e-12);
}

TEST(FlattenToPlane, TiltedCircleBecomesAProjectedOutline) {
    const Object src = circleAt(tilted(), 10);
    Flat f = flatten(src, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(f.ok);
    EXPECT_TRUE(f.converted);
    EXPECT_EQ(f.out.prim, PrimNone);
    EXPECT_TRUE(f.out.closed);
    // Snap points, bindings and control points described the circle. On an outline without its
    // parameters they would refer to something that no longer exists.
    EXPECT_TRUE(f.out.snapPoints.empty());
    EXPECT_TRUE(f.out.extras->bindings.empty());
    EXPECT_TRUE(f.out.controlPoints.empty());
    ASSERT_GT(f.out.points.size(), 16u);
    for (Vec3 p : f.out.points) EXPECT_DOUBLE_EQ(p.z, 0);
    // An ellipse with semi-axes 10 and 10·cos 45°, sampled to within a
    // thousandth of the circle's box diagonal (0.024).
    EXPECT_NEAR(polygonArea3d(f.out.points), kPi * 100 * std::sqrt(0.5), 1.5);
    // A sample falls on x = 10, so that extent is exact; the extreme in y may lie between two
    // samples and gets a wider tolerance.
    EXPECT_NEAR(f.out.bounds.max.x, 10, 1e-9);
    EXPECT_NEAR(f.out.bounds.max.y, 10 * std::sqrt(0.5), 0.03);
    // The source is untouched.
    EXPECT_EQ(src.prim, PrimCircle);
    EXPECT_EQ(src.extras->bindings.size(), 1u);
}

TEST(FlattenToPlane, HelixIsAlwaysSampled) {
    Object src;
    src.prim = PrimHelix;
    src.p0 = 4;
    src.p1 = 30;
    src.p2 = 3;
    src.tessellate();
    src.recompute();
    // The axis runs along the normal, yet nothing can be kept: a helix has height and its
    // projection has none. The points move along z only and so stay at radius 4.
    Flat f = flatten(src, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(f.ok);
    EXPECT_TRUE(f.converted);
    EXPECT_EQ(f.out.prim, PrimNone);
    for (Vec3 p : f.out.points) {
        EXPECT_DOUBLE_EQ(p.z, 0);
        EXPECT_NEAR(std::hypot(p.x, p.y), 4, 1e-9);
    }
}

TEST(FlattenToPlane, PolylinePointsMoveOnlyWithinTheLimit) {
    const Object src = polyline({{0, 0, 1}, {10, 0, -2}, {10, 10, 2}, {0, 10, 8}});
    // The distances from the plane are 1, 2, 2 and 8. With a limit of 5 the first three move and
    // the last keeps its height, so the result need not be flat.
    Flat all = flatten(src, {0, 0, 0}, {0, 0, 1}, 5);
    ASSERT_TRUE(all.ok);
    EXPECT_FALSE(all.converted);  // a plain point curve is no conversion
    EXPECT_EQ(all.out.points.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(all.out.points[i].z, 0);
    EXPECT_DOUBLE_EQ(all.out.points[3].z, 8);
    Flat none = flatten(src, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(none.ok);
    for (Vec3 p : none.out.points) EXPECT_DOUBLE_EQ(p.z, 0);
    EXPECT_DOUBLE_EQ(none.out.bounds.max.z, 0);
}

TEST(FlattenToPlane, ProjectedDuplicatesAreMerged) {
    // Two points one above the other become one.
    Flat f = flatten(polyline({{0, 0, 0}, {0, 0, 5}, {3, 0, 5}}), {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.out.points.size(), 2u);
}

TEST(FlattenToPlane, MeshVerticesAreProjected) {
    Plane xy;
    Object box = meshObject(boxMesh(xy, {0, 0, 0}, {4, 5, 0}, 10));
    // These fields are set by hand so that the checks below can see them cleared: a box of height
    // 10 no longer describes the flat mesh.
    box.prim = PrimBox;
    box.controlPoints = {{0, 0, 0}, {4, 5, 0}};
    box.p0 = 10;
    box.snapPoints = {{{2, 2.5, 5}, 'c'}};
    Flat f = flatten(box, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.out.prim, PrimNone);
    EXPECT_TRUE(f.out.controlPoints.empty());
    EXPECT_TRUE(f.out.snapPoints.empty());
    // The index list stays as it was, so the side triangles are still there but without area.
    // Bottom and top now lie in the same plane and count 20 each, which makes the 40 below.
    EXPECT_EQ(f.out.mesh->triangles, box.mesh->triangles);
    for (Vec3 v : f.out.mesh->vertices) EXPECT_DOUBLE_EQ(v.z, 0);
    EXPECT_NEAR(meshArea(f.out.mesh), 2 * 4 * 5, 1e-9);  // top and bottom; the sides vanish

    // A limit that reaches only the bottom: the top keeps its height.
    Flat low = flatten(box, {0, 0, -0.5}, {0, 0, 1}, 1);
    ASSERT_TRUE(low.ok);
    for (size_t i = 0; i < box.mesh->vertices.size(); ++i) {
        double z = box.mesh->vertices[i].z;
        EXPECT_DOUBLE_EQ(low.out.mesh->vertices[i].z, z == 0 ? -0.5 : z);
    }
    EXPECT_DOUBLE_EQ(low.out.bounds.max.z, 10);
}

// A result made before stands for a new plane or limit exactly when
// flattening again gives the same mesh; then it equals a fresh result, edge
// lists included.
TEST(FlattenToPlane, AnEarlierResultIsGivenAgainOnlyWhenItIsTheSame) {
    Object box = meshObject(boxMesh(Plane{}, {0, 0, 0}, {4, 5, 0}, 10));
    const Flat first = flatten(box, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(first.ok);
    struct Case {
        Vec3 point, normal;
        double limit;
        bool same;
    };
    // The box is 10 high with its bottom in the plane, so a limit of 100 changes nothing, while 5
    // would leave the top behind.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 100, true},   // every vertex within the limit
        {{7, -3, 0}, {0, 0, 2}, 0, true},    // the same plane told otherwise
        {{0, 0, 1}, {0, 0, 1}, 0, false},    // the plane moved up
        {{0, 0, 0}, {0, 1, 1}, 0, false},    // tilted
        {{0, 0, 0}, {0, 0, 1}, 5, false},    // the top stays where it is
        {{0, 0, 0}, {0, 0, 0}, 0, false},    // no plane
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flattenGivesAgain(box, c.point, c.normal, c.limit, first.out), c.same) << c.point.x << " " << c.limit;
        const Flat again = flatten(box, c.point, c.normal, c.limit);
        // The zero normal gives no result to compare. For the cases marked as the same, a fresh
        // flattening has to match the earlier one without tolerance.
        if (!c.same || !again.ok) continue;
        EXPECT_EQ(again.out.mesh->vertices, first.out.mesh->vertices);
        EXPECT_EQ(again.out.extras->featureEdges, first.out.extras->featureEdges);
        EXPECT_EQ(meshSmoothEdges(*again.out.mesh), meshSmoothEdges(*first.out.mesh));
        EXPECT_EQ(again.out.solidClosed, first.out.solidClosed);
    }
    // Another mesh, or a curve, never takes it.
    Object other = meshObject(boxMesh(Plane{}, {0, 0, 0}, {4, 6, 0}, 10));
    EXPECT_FALSE(flattenGivesAgain(other, {0, 0, 0}, {0, 0, 1}, 0, first.out));
    const Object line = polyline({{0, 0, 1}, {4, 0, 1}});
    EXPECT_FALSE(flattenGivesAgain(line, {0, 0, 0}, {0, 0, 1}, 0, first.out));
}

// A mesh flattened is the plain projection of its vertices with its
// derived data made again: a sphere onto a tilted plane, and a mesh with
// coordinates too large for the area to be judged before its last
// triangle (one of them overflows to NaN, so the mesh is refused).
TEST(FlattenToPlane, MeshEqualsThePlainProjection) {
    Object sphere;
    sphere.isMesh = true;
    sphere.prim = PrimSphere;
    sphere.frame = tilted();
    sphere.p0 = 7;
    sphere.tessellate();
    sphere.recompute();
    const Vec3 at{1, 2, 3}, normal{0.3, -0.4, 1};
    const Flat f = flatten(sphere, at, normal);
    ASSERT_TRUE(f.ok);
    Object plain = sphere;
    // The sphere is flattened again further down, so this edit must reach only the copy.
    TriMesh& m = plain.mesh.edit();
    const Vec3 unit = normal / vecLength(normal);
    // The vertices are compared without tolerance, so writing this projection in another order
    // could change the last digits and fail the test. The normal is about 1.118 long and has to be
    // made unit first.
    for (Vec3& v : m.vertices) v = v - unit * vecDot(v - at, unit);
    plain.recompute();
    EXPECT_EQ(f.out.mesh->vertices, plain.mesh->vertices);
    EXPECT_EQ(f.out.mesh->triangles, plain.mesh->triangles);
    EXPECT_EQ(f.out.extras->featureEdges, plain.extras->featureEdges);
    EXPECT_EQ(f.out.solidClosed, plain.solidClosed);
    EXPECT_EQ(f.out.bounds.min, plain.bounds.min);
    EXPECT_EQ(f.out.bounds.max, plain.bounds.max);

    // With a slot for the edge records, over planes one after another: the
    // records of the first flattening serve the next ones, and every result
    // is the one made without them.
    std::shared_ptr<const MeshEdgeRecords> edges;
    // The second plane is close to the first and the others are turned far away, so records that
    // depended on the first direction would show up as a difference.
    const Vec3 planes[] = {{0.3, -0.4, 1}, {0.31, -0.4, 1}, {1, 0, 0}, {0, 0, 1}, {-0.2, 0.9, 0.1}};
    for (const Vec3& n : planes) {
        Object withRecords;
        bool converted = false;
        std::string msg;
        ASSERT_TRUE(flattenToPlane(sphere, at, n, 0, withRecords, &converted, msg, &edges));
        EXPECT_TRUE(edges);
        const Flat without = flatten(sphere, at, n);
        ASSERT_TRUE(without.ok);
        EXPECT_EQ(withRecords.mesh->vertices, without.out.mesh->vertices);
        EXPECT_EQ(withRecords.extras->featureEdges, without.out.extras->featureEdges);
        EXPECT_EQ(withRecords.solidClosed, without.out.solidClosed);
    }

    // The second triangle has two equal corners and edges of 2e200. Their products overflow to
    // infinity, and infinity minus infinity is NaN, which then spoils the sum with the first
    // triangle's sound 0.5.
    TriMesh huge{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1e200, -1e200, 0}, {1e200, 1e200, 0}, {1e200, 1e200, 0}},
                 {0, 1, 2, 3, 4, 5},
                 {}};
    // Makes sure of the premise: without a NaN area the refusal below would test something else.
    ASSERT_TRUE(std::isnan(meshArea(huge)));
    const Flat big = flatten(meshObject(huge), {0, 0, 0}, {0, 0, 1});
    // A check such as area <= 0 is false for NaN, so a NaN area has to count as no surface
    // explicitly.
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.msg, "Al aplanarla, la malla queda sin superficie.");
}

TEST(FlattenToPlane, Refusals) {
    // A rectangle standing in the plane y = 0: seen along z it is a line, seen along y it keeps
    // its 50 of area.
    TriMesh wall{{{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, {0, 0, 5}}, {0, 1, 2, 0, 2, 3}, {}};
    Object text;
    text.annot = AnnotText;
    text.text = "hola";
    const Object line = polyline({{0, 0, 0}, {0, 0, 10}});
    const Object circle = circleAt(raised(5), 10);
    // Wrong arguments are told apart from results that vanish. A normal of length 1e-13 counts as
    // none instead of being scaled up, and a plane point 2e12 away is refused although it is
    // finite.
    struct {
        const char* name;
        Object src;
        Vec3 o, n;
        double limit;
        const char* msg;
    } cases[] = {
        {"zero normal", circle, {0, 0, 0}, {0, 0, 1e-13}, 0, "Plano no válido."},
        {"NaN normal", circle, {0, 0, 0}, {0, std::nan(""), 1}, 0, "Plano no válido."},
        {"infinite normal", circle, {0, 0, 0}, {0, 0, INFINITY}, 0, "Plano no válido."},
        {"NaN plane point", circle, {std::nan(""), 0, 0}, {0, 0, 1}, 0, "Plano no válido."},
        {"plane point too far", circle, {0, 0, 2e12}, {0, 0, 1}, 0, "Plano no válido."},
        {"NaN limit", circle, {0, 0, 0}, {0, 0, 1}, std::nan(""), "La distancia límite no es válida."},
        {"annotation", text, {0, 0, 0}, {0, 0, 1}, 0, "Las anotaciones no se aplanan."},
        {"vertical line", line, {0, 0, 0}, {0, 0, 1}, 0, "Al aplanarla, la curva se reduce a un punto."},
        {"single point", polyline({{1, 2, 3}}), {0, 0, 0}, {0, 0, 1}, 0,
         "Al aplanarla, la curva se reduce a un punto."},
        {"vertical wall", meshObject(wall), {0, 0, 0}, {0, 0, 1}, 0, "Al aplanarla, la malla queda sin superficie."},
        {"empty mesh", meshObject({}), {0, 0, 0}, {0, 0, 1}, 0, "Al aplanarla, la malla queda sin superficie."},
    };
    for (const auto& c : cases) {
        // Flat's message starts as a marker, so a refusal that forgot to give its reason would
        // fail the comparison.
        Flat f = flatten(c.src, c.o, c.n, c.limit);
        EXPECT_FALSE(f.ok) << c.name;
        EXPECT_EQ(f.msg, c.msg) << c.name;
    }
    // The wall flattened onto a vertical plane keeps its area.
    EXPECT_TRUE(flatten(meshObject(wall), {0, 3, 0}, {0, 1, 0}).ok);
}

}  // namespace
