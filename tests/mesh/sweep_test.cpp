/*
 * Checks sweeping a profile along a rail and building pipes along a path, by counting vertices and
 * triangles and comparing closedness, volume and distances with values worked out by hand. The
 * small helpers supply a centred square, a straight rail and the area of the 24-sided ring that
 * stands in for a circle in the pipes. Vertices are read ring by ring, one ring per rail point, so
 * index arithmetic such as 24 * k + v depends on that layout. Sweeps may reorder the caller's
 * rail, and pipes may rewrite the caller's stations, so several tests inspect those arguments
 * after the call. Problems come back through the message, with an empty mesh on refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "mesh/sweep.h"
#include "model/trimesh.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A square of side 2 in the plane x = x0, centred on (x0, 0, 0).
std::vector<Vec3> squareProfile(double x0 = 0) {
    // The corner order matters: edge 0–1 runs along y and edge 1–2 along z, which the mitre test
    // uses to tell the stretched side from the unstretched one.
    return {{x0, -1, -1}, {x0, 1, -1}, {x0, 1, 1}, {x0, -1, 1}};
}

// The middle point is collinear on purpose: it must still get its own section, giving three rings
// rather than two.
std::vector<Vec3> straightRail() { return {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}; }

// Area of a 24-sided polygon inscribed in a circle of radius r.
double polygonArea(double r) { return 0.5 * 24 * r * r * std::sin(2 * kPi / 24); }

}  // namespace

// Three rings of 4 corners give 12 vertices, so the caps add none of their own. The 20 triangles
// are 2 spans × 4 sides × 2 = 16, plus 2 for each square cap.
TEST(SweepProfile, StraightRailWithCapsIsAClosedPrism) {
    for (bool reversed : {false, true}) {
        std::vector<Vec3> rail = straightRail();
        // The reversed rail begins at x = 20, away from the profile; the sweep has to turn the
        // caller's vector round for the front to be the origin again.
        if (reversed) std::reverse(rail.begin(), rail.end());
        std::string msg;
        TriMesh m = sweepProfile(rail, false, squareProfile(), true, true, msg);
        EXPECT_TRUE(msg.empty());
        EXPECT_EQ(rail.front(), (Vec3{0, 0, 0}));  // starts at the end near the profile
        EXPECT_EQ(m.vertices.size(), 12u);
        EXPECT_EQ(m.triangles.size(), 20u * 3);
        EXPECT_TRUE(isClosedMesh(m));
        EXPECT_NEAR(meshVolume(m), 4 * 20, 1e-9);
    }
}

TEST(SweepProfile, RepeatedProfilePointsStillCloseThePrism) {
    // A doubled corner and a first point repeated at the end.
    std::vector<Vec3> profile = squareProfile();
    // The profile grows from 4 to 6 points, but the enclosed square is the same, so the volume
    // stays 80. Repeats left in place would give zero-length sides and could spoil the closed
    // mesh.
    profile.insert(profile.begin() + 2, profile[2]);
    profile.push_back(profile.front());
    std::vector<Vec3> rail = straightRail();
    std::string msg;
    TriMesh m = sweepProfile(rail, false, profile, true, true, msg);
    EXPECT_TRUE(msg.empty()) << msg;
    EXPECT_TRUE(isClosedMesh(m));
    EXPECT_NEAR(meshVolume(m), 4 * 20, 1e-9);
}

TEST(SweepProfile, OpenProfileOrNoCapsGivesASurface) {
    std::vector<Vec3> rail = straightRail();
    std::string msg;
    // Caps are requested here, yet an open profile has nothing to fill: the result is 3 × 2
    // vertices and 2 spans × 1 side × 2 triangles, and asking is not an error.
    TriMesh band = sweepProfile(rail, false, {{0, 0, 0}, {0, 0, 5}}, false, true, msg);
    EXPECT_TRUE(msg.empty());
    EXPECT_EQ(band.vertices.size(), 6u);
    EXPECT_EQ(band.triangles.size(), 4u * 3);
    TriMesh tube = sweepProfile(rail, false, squareProfile(), true, false, msg);
    EXPECT_TRUE(msg.empty());
    EXPECT_EQ(tube.triangles.size(), 16u * 3);
    EXPECT_FALSE(isClosedMesh(tube));
}

TEST(SweepProfile, ClosedRailStartsNearTheProfileAndCloses) {
    // The rectangle is listed from another corner; the profile sits in the
    // middle of its first side.
    std::vector<Vec3> rail = {{20, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    std::string msg;
    // Five rail points times 4 corners give 20 vertices, so the starting section is shared by the
    // last span instead of being doubled. The mesh must close through that sharing.
    TriMesh m = sweepProfile(rail, true, squareProfile(10), true, true, msg);
    EXPECT_TRUE(msg.empty());
    EXPECT_EQ(rail.front(), (Vec3{10, 0, 0}));
    EXPECT_EQ(m.vertices.size(), 20u);
    EXPECT_TRUE(isClosedMesh(m));
    // A mitred frame of a centred section: section area times centre line.
    EXPECT_NEAR(meshVolume(m), 4 * 60, 1e-9);
}

TEST(SweepProfile, CornerSectionLiesOnTheMitrePlane) {
    // With 4 vertices per ring, 0–3 belong to the start, 4–7 to the corner and 8–11 to the end.
    // The directions in and out are +x and +y, so the mitre plane's normal is their normalised
    // sum.
    std::vector<Vec3> rail = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    std::string msg;
    TriMesh m = sweepProfile(rail, false, squareProfile(), true, false, msg);
    ASSERT_EQ(m.vertices.size(), 12u);
    const Vec3 mitre = vecNormalize(Vec3{1, 1, 0});
    for (size_t v = 4; v < 8; ++v) EXPECT_NEAR(vecDot(m.vertices[v] - rail[1], mitre), 0, 1e-9);
    // Stretched by √2 in the plane of the turn, unchanged across it.
    EXPECT_NEAR(vecDistance(m.vertices[4], m.vertices[5]), 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(vecDistance(m.vertices[5], m.vertices[6]), 2, 1e-9);
    // The last section is square to the last segment and of the profile's size.
    for (size_t v = 8; v < 12; ++v) EXPECT_NEAR(m.vertices[v].y, 10, 1e-9);
    EXPECT_NEAR(vecDistance(m.vertices[8], m.vertices[9]), 2, 1e-9);
}

TEST(SweepProfile, UncappableProfileKeepsTheSurfaceAndSaysSo) {
    std::vector<Vec3> rail = straightRail();
    // The x values alternate between 0 and 0.5, so the four corners do not share a plane. The
    // expected 18 triangles are 16 for the sides plus 2 for a single cap.
    std::vector<Vec3> saddle = {{0, -1, -1}, {0.5, 1, -1}, {0, 1, 1}, {0.5, -1, 1}};
    std::string msg;
    TriMesh m = sweepProfile(rail, false, saddle, true, true, msg);
    // The far end is slid onto a plane and gets its cap; the profile does not.
    EXPECT_EQ(m.triangles.size(), 18u * 3);
    EXPECT_FALSE(isClosedMesh(m));
    EXPECT_EQ(msg, "No se han podido tapar los extremos: la superficie queda abierta.");
}

TEST(PipeUniform, ClosedCirclePathIsATorus) {
    std::vector<Vec3> path;
    const int n = 48;
    // The first point is not repeated at the end; the closed flag supplies the last span.
    for (int i = 0; i < n; ++i) path.push_back({20 * std::cos(2 * kPi * i / n), 20 * std::sin(2 * kPi * i / n), 0});
    std::string msg;
    TriMesh m = pipeUniform(path, true, 2, true, msg);
    EXPECT_TRUE(msg.empty());
    EXPECT_EQ(m.vertices.size(), 24u * n);
    EXPECT_TRUE(isClosedMesh(m));
    double torus = 2 * kPi * 20 * kPi * 4;
    // The mesh is inscribed, so it falls short of the true torus: a 24-gon has about 98.9% of its
    // circle's area and the 48-sided path about 99.9% of its length, roughly 1.2% less in all.
    EXPECT_NEAR(meshVolume(m), torus, torus * 0.02);
}

TEST(PipeTapered, EqualRadiiMatchTheUniformPipe) {
    std::vector<Vec3> path = {{0, 0, 0}, {5, 0, 0}, {5, 5, 3}};
    std::string a, b;
    TriMesh uniform = pipeUniform(path, false, 1.5, true, a);
    TriMesh tapered = pipeTapered(path, false, 1.5, 1.5, true, b);
    EXPECT_EQ(uniform.triangles, tapered.triangles);
    ASSERT_EQ(uniform.vertices.size(), tapered.vertices.size());
    // Exact equality, without a tolerance: interpolating between two equal radii must not
    // introduce even a rounding difference.
    for (size_t i = 0; i < uniform.vertices.size(); ++i) EXPECT_EQ(uniform.vertices[i], tapered.vertices[i]);
    EXPECT_TRUE(isClosedMesh(uniform));
}

TEST(PipeTapered, NarrowsLinearlyWithLength) {
    std::vector<Vec3> path = {{0, 0, 0}, {2, 0, 0}, {10, 0, 0}};
    std::string msg;
    TriMesh m = pipeTapered(path, false, 2, 1, true, msg);
    EXPECT_TRUE(msg.empty());
    ASSERT_EQ(m.vertices.size(), 72u);
    // The middle point is 2 along a length of 10, so its radius is 2 - 0.2 × 1 = 1.8.
    // Interpolating by point index would give 1.5 instead.
    const double radii[] = {2, 1.8, 1};
    for (size_t k = 0; k < 3; ++k)
        for (size_t v = 0; v < 24; ++v) EXPECT_NEAR(vecDistance(m.vertices[24 * k + v], path[k]), radii[k], 1e-9);
    EXPECT_TRUE(isClosedMesh(m));
    // Two frustums of the inscribed 24-gons.
    auto frustum = [](double h, double r1, double r2) {
        double a1 = polygonArea(r1), a2 = polygonArea(r2);
        // The formula for a frustum holds for polygons too, as the two end rings are similar.
        return h / 3 * (a1 + a2 + std::sqrt(a1 * a2));
    };
    EXPECT_NEAR(meshVolume(m), frustum(2, 2, 1.8) + frustum(8, 1.8, 1), 1e-9);
}

TEST(PipeAlongCurve, StationsAreSortedAndClamped) {
    std::vector<Vec3> path = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    std::vector<RadiusStation> stations = {{1, 3}, {0, 1}, {0.5, 2}};
    std::string msg;
    // The stations are sorted in place, each radius travelling with its t. Station 0.5 falls at
    // length 5 of 10, exactly on path[1], hence radius 2 there.
    TriMesh m = pipeAlongCurve(path, false, stations, false, msg);
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0].t, 0);
    EXPECT_EQ(stations[1].t, 0.5);
    EXPECT_EQ(stations[2].t, 1);
    EXPECT_EQ(stations[0].radius, 1);
    EXPECT_EQ(stations[2].radius, 3);
    ASSERT_EQ(m.vertices.size(), 72u);
    EXPECT_NEAR(vecDistance(m.vertices[24], path[1]), 2, 1e-9);
    EXPECT_NEAR(vecDistance(m.vertices[48], path[2]), 3, 1e-9);

    // Out-of-range positions are moved to the ends, -2 to 0 and 7 to 1, rather than refused or
    // dropped.
    std::vector<RadiusStation> outside = {{-2, 1}, {7, 4}, {0.3, 2}};
    pipeAlongCurve(path, false, outside, false, msg);
    EXPECT_EQ(outside.front().t, 0);
    EXPECT_EQ(outside[1].t, 0.3);
    EXPECT_EQ(outside.back().t, 1);
}

TEST(PipeAlongCurve, PathEndingWhereItStartsKeepsItsTaper) {
    std::vector<Vec3> path = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}};
    std::string msg;
    TriMesh m = pipeTapered(path, false, 1, 2, false, msg);
    ASSERT_EQ(m.vertices.size(), 96u);
    // Whichever way the sweep ran, the ring at each corner has the radius
    // of that corner's place along the path.
    const double total = 20 + 10 * std::sqrt(2.0);
    // The first and last rings both centre on the origin and match neither branch. Counting the
    // matches keeps the loop from passing without having checked a corner.
    int cornersSeen = 0;
    for (size_t ring = 0; ring < 4; ++ring) {
        Vec3 centre{0, 0, 0};
        for (size_t v = 0; v < 24; ++v) centre += m.vertices[24 * ring + v] / 24.0;
        double radius = vecDistance(m.vertices[24 * ring], centre);
        if (vecDistance(centre, path[1]) < 1e-9) {
            EXPECT_NEAR(radius, 1 + 10 / total, 1e-9);
            ++cornersSeen;
        } else if (vecDistance(centre, path[2]) < 1e-9) {
            EXPECT_NEAR(radius, 1 + 20 / total, 1e-9);
            ++cornersSeen;
        }
    }
    EXPECT_EQ(cornersSeen, 2);
}

TEST(Pipes, RefuseBadInputWithAMessage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Vec3> open = {{0, 0, 0}, {10, 0, 0}};
    std::vector<Vec3> loop = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    struct Case {
        std::vector<Vec3> path;
        bool closed;
        std::vector<RadiusStation> stations;
        const char* message;
    };
    // The lone station with a NaN radius pins the order of the checks: bad values are reported
    // before too few stations. Two coincident path points are refused with equal and unequal radii
    // alike, as the path has no length.
    const Case cases[] = {
        {open, false, {}, "Hacen falta al menos dos radios."},
        {open, false, {{0, 1}}, "Hacen falta al menos dos radios."},
        {open, false, {{0, 1}, {1, 0}}, "Curva o radio no válidos."},
        {open, false, {{0, 1}, {1, -3}}, "Curva o radio no válidos."},
        {open, false, {{0, 1}, {nan, 2}}, "Curva o radio no válidos."},
        {open, false, {{0, inf}, {1, 2}}, "Curva o radio no válidos."},
        {open, false, {{0, nan}}, "Curva o radio no válidos."},
        {loop, true, {{0, 2}, {1, 1}},
         "Una curva cerrada no puede dar una tubería cónica: usa el mismo radio al inicio y al final."},
        {{{1, 1, 1}, {1, 1, 1}}, false, {{0, 1}, {1, 2}}, "Curva o radio no válidos."},
        {{{1, 1, 1}, {1, 1, 1}}, false, {{0, 1}, {1, 1}}, "Curva o radio no válidos."},
        {{{0, 0, nan}, {1, 1, 1}}, false, {{0, 1}, {1, 2}}, "Curva o radio no válidos."},
    };
    for (const Case& c : cases) {
        // The table is const while the call takes its stations by mutable reference, so each case
        // works on a copy.
        std::vector<RadiusStation> stations = c.stations;
        std::string msg = "antes";
        TriMesh m = pipeAlongCurve(c.path, c.closed, stations, true, msg);
        EXPECT_EQ(msg, c.message);
        EXPECT_TRUE(m.vertices.empty());
        EXPECT_TRUE(m.triangles.empty());
    }
    // 1e300 is finite and positive but still refused, so the check needs an upper limit as well as
    // a test for finiteness.
    for (double r : {0.0, -1.0, nan, inf, 1e300}) {
        std::string msg;
        EXPECT_TRUE(pipeUniform(open, false, r, true, msg).triangles.empty());
        EXPECT_EQ(msg, "Curva o radio no válidos.");
    }
    std::string msg;
    EXPECT_TRUE(pipeUniform({{3, 3, 3}}, false, 1, true, msg).vertices.empty());
    EXPECT_EQ(msg, "Curva o radio no válidos.");
}

// A circle whose points lie closer than the sweep's merge distance cannot
// be swept: the radius is at fault, not a missing profile. A small radius
// whose points stay apart still makes the whole pipe.
TEST(Pipes, RadiusTooSmallToSweepIsABadRadius) {
    const std::vector<Vec3> path = {{5, 5, 5}, {15, 5, 5}, {15, 15, 5}};
    // Neighbouring points of a 24-sided ring are about 0.26 r apart: 5.2e-10 for r = 2e-9, which
    // must fail, and 2.6e-8 for r = 1e-7, which must work. In the tapered call, a sound radius of
    // 1 at the far end does not rescue the small one.
    for (double r : {1e-300, 1e-12, 2e-9}) {
        SCOPED_TRACE(r);
        std::string msg = "antes";
        EXPECT_TRUE(pipeUniform(path, false, r, true, msg).vertices.empty());
        EXPECT_EQ(msg, "Curva o radio no válidos.");
        msg = "antes";
        EXPECT_TRUE(pipeTapered(path, false, r, 1, true, msg).vertices.empty());
        EXPECT_EQ(msg, "Curva o radio no válidos.");
    }
    std::string msg;
    EXPECT_EQ(pipeUniform(path, false, 1e-7, false, msg).vertices.size(), 24u * path.size());
    EXPECT_EQ(pipeTapered(path, false, 1e-7, 1, false, msg).vertices.size(), 24u * path.size());
    EXPECT_TRUE(msg.empty());
}

TEST(SweepProfile, RefusesMissingCurves) {
    std::string msg;
    // Two points 1e-12 apart count as one, so this is no rail at all.
    std::vector<Vec3> rail = {{0, 0, 0}, {1e-12, 0, 0}};
    EXPECT_TRUE(sweepProfile(rail, false, squareProfile(), true, true, msg).vertices.empty());
    EXPECT_EQ(msg, "Hace falta un carril y un perfil.");
    std::vector<Vec3> rail2 = straightRail();
    msg.clear();
    EXPECT_TRUE(sweepProfile(rail2, false, {{0, 0, 0}}, false, true, msg).vertices.empty());
    EXPECT_EQ(msg, "Hace falta un carril y un perfil.");
    // Finite coordinates can still be out of range; this gets its own message rather than the one
    // for a missing curve.
    std::vector<Vec3> far = {{0, 0, 0}, {5e12, 0, 0}};
    msg.clear();
    EXPECT_TRUE(sweepProfile(far, false, squareProfile(), true, true, msg).vertices.empty());
    EXPECT_EQ(msg, "Las curvas tienen coordenadas no válidas.");
}
