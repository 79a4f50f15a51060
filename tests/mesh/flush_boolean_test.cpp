#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/boolean_tidy.h"
#include "mesh/extrude.h"
#include "model/primitives.h"
#include "model/trimesh.h"

// A box with a cylinder whose caps lie in the box's top or bottom face (a
// hole, a pocket, a boss through it), as the tools make them: the box
// extruded from the rectangle 0,0 – 60,40 to 20 high, whose top and bottom
// are split along the diagonal through (30, 20); the cylinder a revolution
// with its caps fanned from their centres.

namespace {

constexpr double kPi = std::numbers::pi;

TriMesh boxAsExtruded() {
    std::string message;
    return extrudeCurves({{{0, 0, 0}, {60, 0, 0}, {60, 40, 0}, {0, 40, 0}}}, {true}, {0, 0, 20}, true, message);
}

// An upright cylinder from z0 to z0 + height with the given number of sides.
TriMesh uprightCylinder(Vec3 centre, double radius, double height, int sides) {
    const Vec3 side{radius, 0, 0}, up{0, 0, height};
    return revolveProfile({centre, centre + side, centre + side + up, centre + up}, false, centre, {0, 0, 1}, 2 * kPi,
                          sides);
}

// The area of the regular polygon the cylinder's cross-section is.
double polygonArea(double radius, int sides) { return 0.5 * sides * radius * radius * std::sin(2 * kPi / sides); }

// The mesh welded by place is a closed 2-manifold: no fin, no sheet folded
// onto the surface, no edge shared by four faces.
bool closedByPlace(const TriMesh& mesh) {
    TriMesh welded = mesh;
    weldVertices(welded, 1e-9);
    return isClosedManifoldMesh(welded);
}

// The triangles lying in the plane z = level inside the polygon's inner
// circle: a cap or a face over a hole's mouth.
int trianglesOverMouth(const TriMesh& mesh, Vec3 centre, double radius, int sides, double level) {
    const double inner = radius * std::cos(kPi / sides) - 1e-6;
    int n = 0;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        Vec3 c{0, 0, 0};
        bool flat = true;
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = mesh.vertices[static_cast<size_t>(mesh.triangles[t + k])];
            c = c + p * (1.0 / 3);
            flat = flat && std::fabs(p.z - level) < 1e-9;
        }
        if (flat && std::hypot(c.x - centre.x, c.y - centre.y) < inner) ++n;
    }
    return n;
}

}  // namespace

// The volume by hand of one operation of the box and a cylinder.
struct OpVolume {
    int op;
    double volume;
};

// Each operation of the box and the cylinder gives a closed solid of its
// volume by hand, and a difference leaves no triangle over a flush mouth.
void expectClosedResults(const TriMesh& box, const TriMesh& cylinder, const std::vector<OpVolume>& ops, Vec3 centre,
                         double radius, int sides, bool flushBottom, bool flushTop) {
    for (const OpVolume& o : ops) {
        SCOPED_TRACE(o.op);
        TriMesh result;
        std::string message;
        ASSERT_TRUE(booleanSolids({&box}, {&cylinder}, o.op, result, message)) << message;
        EXPECT_TRUE(closedByPlace(result));
        EXPECT_NEAR(meshVolume(result), o.volume, 1e-7);
        if (o.op != BoolDifference) continue;
        if (flushBottom) {
            EXPECT_EQ(trianglesOverMouth(result, centre, radius, sides, 0), 0);
        }
        if (flushTop) {
            EXPECT_EQ(trianglesOverMouth(result, centre, radius, sides, 20), 0);
        }
    }
}

TEST(FlushBoolean, BoxMinusCylinderFlushAtBothEndsIsAClosedSolidWithAHole) {
    // The cylinder the cylinder tool makes at 30,20, radius 8, height 20:
    // its caps lie in the box's bottom and top, its axis on the diagonal
    // the box's faces are split along.
    const TriMesh box = boxAsExtruded(), cylinder = cylinderMesh(Plane{}, {30, 20, 0}, 8, 20);
    TriMesh result;
    std::string message;
    ASSERT_TRUE(booleanSolids({&box}, {&cylinder}, BoolDifference, result, message)) << message;
    EXPECT_TRUE(closedByPlace(result));
    EXPECT_NEAR(meshVolume(result), 60 * 40 * 20 - polygonArea(8, 64) * 20, 1e-7);
    EXPECT_EQ(trianglesOverMouth(result, {30, 20, 0}, 8, 64, 0), 0);
    EXPECT_EQ(trianglesOverMouth(result, {30, 20, 0}, 8, 64, 20), 0);
}

TEST(FlushBoolean, CylindersFlushWithTheBoxFacesGiveClosedSolidsOfTheRightVolume) {
    // Each cylinder against the box in the three operations. in = the
    // height of the cylinder inside the box; the volumes follow by hand:
    // difference 48000 − A·in, union 48000 + A·(height − in), intersection
    // A·in, A the polygon's area. A difference leaves no face over the
    // hole's mouth where the cylinder is flush with the box's face.
    struct Case {
        const char* name;
        Vec3 centre;
        double radius, height;
        int sides;
        double in;
        bool flushBottom, flushTop;
    };
    const Case cases[] = {
        {"through, on the diagonal", {30, 20, 0}, 8, 20, 64, 20, true, true},
        {"through, off the diagonal", {17.3, 11.9, 0}, 5.5, 20, 64, 20, true, true},
        {"through, 12 sides", {30, 20, 0}, 8, 20, 12, 20, true, true},
        {"through, 100 sides", {41.7, 23.3, 0}, 6.25, 20, 100, 20, true, true},
        {"pocket from the top", {30, 20, 7.5}, 8, 12.5, 64, 12.5, false, true},
        {"pocket from the bottom", {12, 29, 0}, 4.5, 13, 48, 13, true, false},
        {"flush below, standing out above", {30, 20, 0}, 8, 35, 64, 20, true, false},
        {"flush above, standing out below", {44.4, 15.1, -9.3}, 7, 29.3, 30, 20, false, true},
    };
    const TriMesh box = boxAsExtruded();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const TriMesh cylinder = uprightCylinder(k.centre, k.radius, k.height, k.sides);
        const double area = polygonArea(k.radius, k.sides);
        const std::vector<OpVolume> ops = {{BoolDifference, 48000 - area * k.in},
                                           {BoolUnion, 48000 + area * (k.height - k.in)},
                                           {BoolIntersection, area * k.in}};
        expectClosedResults(box, cylinder, ops, k.centre, k.radius, k.sides, k.flushBottom, k.flushTop);
    }
}

TEST(FlushBoolean, CapsARoundingStepOffTheFacesAreTakenAsFlush) {
    // A cylinder whose caps miss the box's faces by a rounding step at some
    // corners (as turning whole points about an axis leaves them): the exact
    // result would hold slivers a rounding step thick over the hole's
    // mouths, which rounding folds into sheets on the surface. The
    // operation takes the caps as flush, as the person drew them.
    TriMesh cylinder = cylinderMesh(Plane{}, {30, 20, 0}, 8, 20);
    // The top ring (vertices 65 to 128) at the heights turning whole points
    // gives: 20 times the matrix's cos + (1 − cos).
    int off = 0;
    for (int k = 0; k < 64; ++k) {
        double& z = cylinder.vertices[static_cast<size_t>(65 + k)].z;
        ASSERT_NEAR(z, 20, 1e-12);
        const double c = std::cos(k * 2 * kPi / 64);
        z = (c + (1 - c)) * 20;
        off += z != 20;
    }
    ASSERT_GT(off, 0);
    const TriMesh box = boxAsExtruded();
    const double area = polygonArea(8, 64);
    expectClosedResults(box, cylinder,
                        {{BoolDifference, 48000 - area * 20}, {BoolUnion, 48000}, {BoolIntersection, area * 20}},
                        {30, 20, 0}, 8, 64, true, true);
}
