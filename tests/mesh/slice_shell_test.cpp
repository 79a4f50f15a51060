#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "mesh/boolean_engine.h"
#include "mesh/extrude.h"
#include "mesh/section.h"
#include "mesh/slice_shell.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solid_fixtures.h"

namespace {

using fixtures::starOutline;
using fixtures::starPrism;
using fixtures::voxelSolid;

TriMesh box(Vec3 lo, Vec3 hi) { return boxMesh(Plane{}, lo, {hi.x, hi.y, lo.z}, hi.z - lo.z); }

TriMesh flipped(TriMesh m) {
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    return m;
}

// An L-shaped prism: 60 × 60 with arms 20 wide, 30 high; 60,000 in volume.
TriMesh lPrism() {
    std::string msg;
    return extrudeCurves({{{0, 0, 0}, {60, 0, 0}, {60, 20, 0}, {20, 20, 0}, {20, 60, 0}, {0, 60, 0}}}, {true},
                         {0, 0, 30}, true, msg);
}

Box3 boundsOf(const TriMesh& m) {
    Box3 b;
    for (const Vec3& v : m.vertices) expandBox(b, v);
    return b;
}

// Triangles of mesh whose normal points along dir.
std::vector<int32_t> trianglesFacing(const TriMesh& m, Vec3 dir) {
    std::vector<int32_t> out;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const Vec3 p0 = m.vertices[m.triangles[t]];
        const Vec3 n = vecNormalize(vecCross(m.vertices[m.triangles[t + 1]] - p0, m.vertices[m.triangles[t + 2]] - p0));
        if (vecDot(n, dir) > 0.999) out.push_back(static_cast<int32_t>(t / 3));
    }
    return out;
}

struct Shelled {
    bool ok = false;
    TriMesh mesh;
    std::string msg;
};

Shelled shell(const TriMesh& solid, double t, const std::vector<int32_t>& open = {}) {
    Shelled s;
    s.msg = "antes";
    s.ok = shellSolid(solid, t, open, s.mesh, s.msg);
    return s;
}

void expectSolid(const TriMesh& m, double volume) {
    EXPECT_TRUE(isClosedMesh(m));
    EXPECT_NEAR(meshVolume(m), volume, 1e-6 * volume);
    EXPECT_TRUE(m.seams.empty());
}

TEST(ShellSolid, ConvexBoxWithoutOpening) {
    const TriMesh solid = box({0, 0, 0}, {100, 60, 40});
    const Shelled s = shell(solid, 5);
    ASSERT_TRUE(s.ok) << s.msg;
    expectSolid(s.mesh, 240000.0 - 90 * 50 * 30);
    EXPECT_EQ(s.msg, "antes");
    // The walls keep the outer box.
    const Box3 b = boundsOf(s.mesh);
    EXPECT_NEAR(b.max.x - b.min.x, 100, 1e-9);
    EXPECT_NEAR(b.max.z - b.min.z, 40, 1e-9);
}

TEST(ShellSolid, ConvexBoxOpenTopThroughEitherTriangle) {
    const TriMesh solid = box({0, 0, 0}, {100, 60, 40});
    const std::vector<int32_t> top = trianglesFacing(solid, {0, 0, 1});
    ASSERT_EQ(top.size(), 2u);
    // The triangles of the inward-wound copy keep their indices.
    for (const TriMesh& m : {solid, flipped(solid)}) {
        for (std::vector<int32_t> open : {std::vector<int32_t>{top[0]}, std::vector<int32_t>{top[1]},
                                          std::vector<int32_t>{top[0], top[1], -1, 99}}) {
            const Shelled s = shell(m, 5, open);
            ASSERT_TRUE(s.ok) << s.msg;
            expectSolid(s.mesh, 240000.0 - 90 * 50 * 35);
            EXPECT_NEAR(boundsOf(s.mesh).max.z, 40, 1e-9);
        }
    }
}

TEST(ShellSolid, Refusals) {
    const TriMesh solid = box({0, 0, 0}, {100, 60, 40});
    std::vector<int32_t> all(12);
    for (int32_t i = 0; i < 12; ++i) all[i] = i;
    TriMesh open = solid;
    open.triangles.resize(open.triangles.size() - 3);
    const TriMesh sphere = sphereMesh(Plane{}, {0, 0, 0}, 10);
    struct Case {
        const TriMesh* mesh;
        double t;
        std::vector<int32_t> open;
        std::string msg;
    } cases[] = {
        {&solid, 5, all, "No quedaría ninguna pared."},
        {&solid, 20, {}, "El grosor es mayor de lo que cabe en el sólido: no se crea nada."},
        {&solid, 25, {}, "El grosor es mayor de lo que cabe en el sólido: no se crea nada."},
        {&solid, 0, {}, "El grosor debe ser mayor que 0."},
        {&solid, -1, {}, "El grosor debe ser mayor que 0."},
        {&solid, std::nan(""), {}, "El grosor debe ser mayor que 0."},
        {&solid, INFINITY, {}, "El grosor debe ser mayor que 0."},
        {&open, 5, {}, "No es un sólido cerrado válido (ciérralo con Tapar o Coser)."},
        {&sphere, 1, {}, "Demasiadas caras: el vaciado solo admite sólidos de caras planas (cajas, prismas…)."},
    };
    for (const Case& c : cases) {
        TriMesh result = box({0, 0, 0}, {1, 1, 1});
        std::string msg = "antes";
        EXPECT_FALSE(shellSolid(*c.mesh, c.t, c.open, result, msg)) << c.msg;
        EXPECT_EQ(msg, c.msg);
        EXPECT_NEAR(meshVolume(result), 1, 1e-12);  // untouched
    }
}

TEST(ShellSolid, NonConvexPrismIsEroded) {
    const TriMesh solid = lPrism();
    ASSERT_NEAR(meshVolume(solid), 60000, 1e-6);
    // The inner L is 900 in area and 20 high.
    const Shelled closed = shell(solid, 5);
    ASSERT_TRUE(closed.ok) << closed.msg;
    expectSolid(closed.mesh, 60000.0 - 900 * 20);
    // The top face picked through two of its triangles opens once: the
    // cavity runs up through it.
    const std::vector<int32_t> top = trianglesFacing(solid, {0, 0, 1});
    ASSERT_GE(top.size(), 2u);
    const Shelled opened = shell(solid, 5, {top[0], top[1]});
    ASSERT_TRUE(opened.ok) << opened.msg;
    expectSolid(opened.mesh, 60000.0 - 900 * 25);
    EXPECT_NEAR(boundsOf(opened.mesh).max.z, 30, 1e-9);
    // A bottom face too: the L becomes a bottomless, topless wall.
    std::vector<int32_t> both = {top[0]};
    both.push_back(trianglesFacing(solid, {0, 0, -1}).at(0));
    const Shelled tube = shell(solid, 5, both);
    ASSERT_TRUE(tube.ok) << tube.msg;
    expectSolid(tube.mesh, 60000.0 - 900 * 30);

    const Shelled thick = shell(solid, 10);
    EXPECT_FALSE(thick.ok);
    EXPECT_EQ(thick.msg, "El grosor es mayor de lo que cabe en el sólido: no se crea nada.");
}

TEST(ShellSolid, FinelyDividedNonConvexSolid) {
    // An L of 4 × 4 × 3 cubes of side 10 minus a 2 × 2 corner: its flat faces
    // are many triangles that merge back into few swept pieces.
    std::set<std::array<int, 3>> cells;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 3; ++z)
                if (x < 2 || y < 2) cells.insert({x, y, z});
    const TriMesh solid = voxelSolid(cells, 10);
    ASSERT_TRUE(isClosedMesh(solid));
    ASSERT_NEAR(meshVolume(solid), 12 * 3 * 1000, 1e-6);
    // Inner L: outline 40 × 40 with arms 20, shrunk by 2 → 36 × 36, arms 16.
    const Shelled s = shell(solid, 2);
    ASSERT_TRUE(s.ok) << s.msg;
    expectSolid(s.mesh, 36000.0 - (36 * 16 + 16 * 20) * 26);
}

double distanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const double s = std::clamp(vecDot(p - a, ab) / vecDot(ab, ab), 0.0, 1.0);
    return vecDistance(p, a + ab * s);
}

double distanceToLoop(Vec3 p, const std::vector<Vec3>& loop) {
    double best = 1e300;
    for (size_t i = 0; i < loop.size(); ++i) best = std::min(best, distanceToSegment(p, loop[i], loop[(i + 1) % loop.size()]));
    return best;
}

TEST(ShellSolid, StarPrismWithManyFaceDirections) {
    const int tips = 6;
    const TriMesh solid = starPrism(tips);
    const double t = 3;
    const Shelled s = shell(solid, t);
    ASSERT_TRUE(s.ok) << s.msg;
    // Halfway up, the walls are the star outline and an inner loop that keeps
    // at least t from it (the eroding body holds the ball of radius t) and
    // comes exactly t in from the middle of every edge.
    std::vector<Segment3> cut;
    meshSectionSegments(s.mesh, {0, 0, 20}, {0, 0, 1}, cut);
    const std::vector<Polyline3> loops = chainSegments(cut, 1e-7);
    ASSERT_EQ(loops.size(), 2u);
    auto area = [](const std::vector<Vec3>& loop) {
        std::vector<Vec2> flat;
        for (const Vec3& p : loop) flat.push_back({p.x, p.y});
        return std::fabs(polygonArea2d(flat));
    };
    const std::vector<Vec3>& inner = loops[area(loops[0].points) < area(loops[1].points) ? 0 : 1].points;
    const std::vector<Vec3> star = starOutline(tips, 20);
    for (const Vec3& p : inner) EXPECT_GE(distanceToLoop(p, star), t - 1e-6);
    for (size_t i = 0; i < star.size(); ++i)
        EXPECT_NEAR(distanceToLoop((star[i] + star[(i + 1) % star.size()]) * 0.5, inner), t, 1e-6);
    // The cavity is that inner outline from t above the floor to t below the top.
    expectSolid(s.mesh, meshVolume(solid) - area(inner) * (40 - 2 * t));

    // The top face, picked through one of its triangles, opens over the
    // whole cavity: near the top the cut still shows the inner outline.
    const Shelled open = shell(solid, t, {trianglesFacing(solid, {0, 0, 1}).at(0)});
    ASSERT_TRUE(open.ok) << open.msg;
    expectSolid(open.mesh, meshVolume(s.mesh) - area(inner) * t);
    cut.clear();
    meshSectionSegments(open.mesh, {0, 0, 39}, {0, 0, 1}, cut);
    EXPECT_EQ(chainSegments(cut, 1e-7).size(), 2u);
}

// The distance from p to the triangle abc.
double distanceToTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = vecCross(b - a, c - a);
    const double nn = vecDot(n, n);
    if (nn > 0) {
        const double s = vecDot(p - a, n) / nn;
        const Vec3 q = p - n * s;  // p dropped onto the plane
        const bool inside = vecDot(vecCross(b - a, q - a), n) >= 0 && vecDot(vecCross(c - b, q - b), n) >= 0 &&
                            vecDot(vecCross(a - c, q - c), n) >= 0;
        if (inside) return std::fabs(s) * std::sqrt(nn);
    }
    return std::min({distanceToSegment(p, a, b), distanceToSegment(p, b, c), distanceToSegment(p, c, a)});
}

double distanceToMesh(Vec3 p, const TriMesh& m) {
    double best = 1e300;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        best = std::min(best, distanceToTriangle(p, m.vertices[m.triangles[t]], m.vertices[m.triangles[t + 1]],
                                                 m.vertices[m.triangles[t + 2]]));
    return best;
}

// An L of 20 × 20 × 4 unit cubes without a 10 × 10 corner: 2,400 triangles.
TriMesh largeBlock() {
    std::set<std::array<int, 3>> cells;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            for (int z = 0; z < 4; ++z)
                if (x < 10 || y < 10) cells.insert({x, y, z});
    return voxelSolid(cells, 1);
}

TEST(ShellSolid, LargeNonConvexSolidKeepsItsWalls) {
    const TriMesh solid = largeBlock();
    ASSERT_GT(solid.triangles.size() / 3, 1500u);
    const double t = 0.5;
    const Shelled s = shell(solid, t);
    ASSERT_TRUE(s.ok) << s.msg;
    // Inner L: 19 × 19 with arms 9, 3 high.
    expectSolid(s.mesh, 300.0 * 4 - (19 * 9 + 9 * 10) * 3.0);
    // The cavity's surface keeps t from the outside everywhere: sampled at
    // its corners and at the middles of its triangles.
    Box3 inner;
    for (const Vec3& v : s.mesh.vertices)
        if (v.x > 0.25 && v.y > 0.25 && v.z > 0.25 && v.z < 3.75) expandBox(inner, v);
    EXPECT_NEAR(inner.min.x, t, 1e-9);
    EXPECT_NEAR(inner.max.z, 4 - t, 1e-9);
    // Only beside the inner corner of the L may a point lie farther, off the
    // ends of the faces it is parallel to.
    size_t samples = 0, exact = 0;
    for (size_t k = 0; k + 2 < s.mesh.triangles.size(); k += 3) {
        const Vec3 a = s.mesh.vertices[s.mesh.triangles[k]], b = s.mesh.vertices[s.mesh.triangles[k + 1]],
                   c = s.mesh.vertices[s.mesh.triangles[k + 2]];
        const Vec3 mid = (a + b + c) * (1.0 / 3);
        const double d = distanceToMesh(mid, solid);
        if (d < 1e-9) continue;  // the outer surface
        EXPECT_GE(d, t - 1e-9);
        ++samples;
        if (std::fabs(d - t) <= 1e-9) ++exact;
    }
    EXPECT_GE(samples, 12u);
    EXPECT_GT(exact, samples * 9 / 10);
}

TEST(ShellSolid, TooDetailedNonConvexSolid) {
    // The large block with one point of its top raised: four or more face
    // planes meet there that cannot all move in by t to one point, and the
    // erosion that would handle it takes at most 1,500 triangles.
    TriMesh solid = largeBlock();
    for (Vec3& v : solid.vertices)
        if (v.x == 5 && v.y == 5 && v.z == 4) v.z = 4.5;
    const Shelled s = shell(solid, 0.5);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.msg, "El sólido no es convexo y es demasiado detallado para vaciarlo (más de 1500 triángulos).");
    // Walls that meet in the large block: the thickness does not fit.
    const Shelled thick = shell(largeBlock(), 2.5);
    EXPECT_FALSE(thick.ok);
    EXPECT_EQ(thick.msg, "El grosor es mayor de lo que cabe en el sólido: no se crea nada.");
}

struct Sliced {
    bool ok = false;
    TriMesh front, back;
    std::string msg;
};

Sliced slice(const std::vector<const TriMesh*>& pieces, Vec3 point, Vec3 normal) {
    Sliced s;
    s.msg = "antes";
    s.ok = sliceSolid(pieces, point, normal, s.front, s.back, s.msg);
    return s;
}

TEST(SliceSolid, BoxThroughItsMiddle) {
    const TriMesh solid = box({0, 0, 0}, {100, 60, 40});
    for (double scale : {1.0, 7.5}) {
        const Sliced s = slice({&solid}, {50, 10, 10}, {scale, 0, 0});
        ASSERT_TRUE(s.ok) << s.msg;
        expectSolid(s.front, 120000);
        expectSolid(s.back, 120000);
        EXPECT_NEAR(boundsOf(s.front).min.x, 50, 1e-9);
        EXPECT_NEAR(boundsOf(s.back).max.x, 50, 1e-9);
    }
    // The normal decides which half comes first; an inward-wound box cuts alike.
    const TriMesh inward = flipped(solid);
    const Sliced s = slice({&inward}, {0, 0, 10}, {0, 0, -1});
    ASSERT_TRUE(s.ok) << s.msg;
    expectSolid(s.front, 100 * 60 * 10);
    expectSolid(s.back, 100 * 60 * 30);
    EXPECT_NEAR(boundsOf(s.front).max.z, 10, 1e-9);
}

TEST(SliceSolid, OverlappingBoxesAreCutAsTheirUnion) {
    const TriMesh a = box({0, 0, 0}, {10, 10, 10}), b = box({5, 5, 5}, {15, 15, 15});
    const Sliced s = slice({&a, &b}, {0, 0, 8}, {0, 0, 1});
    ASSERT_TRUE(s.ok) << s.msg;
    expectSolid(s.front, 100 * 2 + 100 * 7 - 25 * 2);
    expectSolid(s.back, 100 * 8 + 100 * 3 - 25 * 3);
}

TEST(SliceSolid, Refusals) {
    const TriMesh solid = box({0, 0, 0}, {100, 60, 40});
    TriMesh open = solid;
    open.triangles.resize(open.triangles.size() - 3);
    const std::string misses = "El plano no corta el sólido: no se cambia nada.";
    struct Case {
        std::vector<const TriMesh*> pieces;
        Vec3 point, normal;
        std::string msg;
    } cases[] = {
        {{&solid}, {200, 0, 0}, {1, 0, 0}, misses},
        {{&solid}, {-1, 0, 0}, {1, 0, 0}, misses},
        {{&solid}, {100, 0, 0}, {1, 0, 0}, misses},  // touches one face only
        {{&solid}, {0, 0, 0}, {0, 0, -1}, misses},
        {{&solid}, {50, 0, 0}, {0, 0, 0}, "Plano no válido."},
        {{&solid}, {50, 0, 0}, {1e-13, 0, 0}, "Plano no válido."},
        {{&solid}, {NAN, 0, 0}, {1, 0, 0}, "Plano no válido."},
        {{&solid}, {50, 0, 0}, {INFINITY, 0, 0}, "Plano no válido."},
        {{}, {50, 0, 0}, {1, 0, 0}, "No hay ningún sólido."},
        {{&open}, {50, 0, 0}, {1, 0, 0}, "No es un sólido cerrado válido (ciérralo con Tapar o Coser)."},
        {{nullptr}, {50, 0, 0}, {1, 0, 0}, "No es un sólido cerrado válido (ciérralo con Tapar o Coser)."},
        {{&solid, &solid, &open}, {50, 0, 0}, {1, 0, 0}, "La pieza nº 3 no es un sólido cerrado válido."},
    };
    for (const Case& c : cases) {
        Sliced s = slice(c.pieces, c.point, c.normal);
        EXPECT_FALSE(s.ok) << c.msg;
        EXPECT_EQ(s.msg, c.msg);
        EXPECT_TRUE(s.front.triangles.empty());
        EXPECT_TRUE(s.back.triangles.empty());
    }
}

}  // namespace

TEST(SliceShell, EngineFailuresAreReported) {
    // An engine error in the union of the pieces, or in the difference that
    // makes the shell, is reported as such and changes nothing.
    const TriMesh a = box({0, 0, 0}, {10, 10, 10}), b = box({5, 5, 5}, {15, 15, 15});
    TriMesh front = box({0, 0, 0}, {1, 1, 1}), back = front;
    std::string msg = "antes";
    engineFailNextCombinations(1);
    EXPECT_FALSE(sliceSolid({&a, &b}, {7, 0, 0}, {1, 0, 0}, front, back, msg));
    EXPECT_EQ(msg, "La operación ha fallado.");
    EXPECT_NEAR(meshVolume(front), 1, 1e-12);
    EXPECT_NEAR(meshVolume(back), 1, 1e-12);
    // The next one succeeds: 8 × 10 × 10 + 8 × 10 × 10 beyond x = 7 less
    // their common 3 × 5 × 5.
    ASSERT_TRUE(sliceSolid({&a, &b}, {7, 0, 0}, {1, 0, 0}, front, back, msg)) << msg;
    EXPECT_NEAR(meshVolume(front), 300 + 800 - 75, 1e-9);

    // A convex box, and an L opened at its top (the opening is cut by
    // booleans).
    const TriMesh l = lPrism();
    const std::pair<TriMesh, std::vector<int32_t>> cases[] = {
        {box({0, 0, 0}, {100, 60, 40}), {}},
        {l, {trianglesFacing(l, {0, 0, 1}).at(0)}},
    };
    for (const auto& [solid, open] : cases) {
        TriMesh result = box({0, 0, 0}, {1, 1, 1});
        msg = "antes";
        engineFailNextCombinations(1000);
        EXPECT_FALSE(shellSolid(solid, 5, open, result, msg));
        engineFailNextCombinations(0);
        EXPECT_EQ(msg, "El vaciado ha fallado.");
        EXPECT_NEAR(meshVolume(result), 1, 1e-12);
    }
}
