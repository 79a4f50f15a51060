/*
 * Checks extrudeCurves, which sweeps curves along a vector into one mesh and reports trouble
 * through a message string. Each test builds its curves by hand or from circlePoints, then
 * compares vertex and triangle counts, closedness, volume or message with values worked out from
 * the outline. The cases run from prisms that close, through bands left open or uncapped, to input
 * that must give an empty mesh. The message is in and out: most tests seed it with a marker word,
 * so that both a needless write and a missing one show up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/extrude.h"
#include "model/sampling.h"

namespace {

using Curve = std::vector<Vec3>;

// These texts are compared whole, accents and full stop included, so a change of wording in the
// extrusion has to be made here too.
const char* const kZero = "La distancia de extrusión es cero.";
const char* const kNothing = "No hay curvas válidas para extruir.";
const char* const kUncapped = "Algunas curvas cerradas no se han podido tapar y quedan como superficies abiertas.";

// Counter-clockwise seen from +z, 4 × 3.
Curve rectangle() { return {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}; }

// Takes its own copy, so the caller's curve keeps its winding.
Curve reversed(Curve c) {
    std::reverse(c.begin(), c.end());
    return c;
}

// Drops z, so it holds for outlines parallel to the xy plane; the absolute value makes the winding
// irrelevant.
double polygonArea(const Curve& c) {
    std::vector<Vec2> p;
    for (const Vec3& q : c) p.push_back({q.x, q.y});
    return std::fabs(polygonArea2d(p));
}

size_t triangleCount(const TriMesh& m) { return m.triangles.size() / 3; }

}  // namespace

// Four corners at each end give 8 vertices; four walls and two end faces of two triangles each
// give 12 triangles. The expected volume is 4 · 3 · 2 = 24 in all five cases, whichever way the
// outline winds or the vector points.
TEST(Extrude, ClosedRectangleBecomesAnOutwardPrism) {
    struct Case {
        bool counterClockwise;
        Vec3 vec;
    };
    const Case cases[] = {
        {true, {0, 0, 2}}, {false, {0, 0, 2}}, {true, {0, 0, -2}}, {false, {0, 0, -2}},
        {true, {1, 1, 2}},  // oblique: the volume is the base area times the height
    };
    for (const Case& c : cases) {
        std::string msg = "intacto";
        Curve r = c.counterClockwise ? rectangle() : reversed(rectangle());
        TriMesh m = extrudeCurves({r}, {true}, c.vec, true, msg);
        SCOPED_TRACE(testing::Message() << c.counterClockwise << " " << c.vec.z);
        EXPECT_EQ(m.vertices.size(), 8u);
        EXPECT_EQ(triangleCount(m), 12u);
        EXPECT_TRUE(isClosedMesh(m));
        EXPECT_NEAR(meshVolume(m), 12.0 * std::fabs(c.vec.z), 1e-9);
        EXPECT_TRUE(m.seams.empty());
        EXPECT_EQ(msg, "intacto");
    }
}

TEST(Extrude, RepeatedPointsStillCloseThePrism) {
    // A click made twice, or a first point repeated at the end: the end face
    // must still meet every wall, whatever the winding.
    Curve r = rectangle();
    // Both variants hold five points but only four distinct corners. Expecting 8 vertices, not 10,
    // requires the repeat to be dropped before the walls are made.
    Curve closing = r;
    closing.push_back(r[0]);
    Curve twice = {r[0], r[1], r[1], r[2], r[3]};
    for (const Curve& c : {closing, twice, reversed(closing), reversed(twice)}) {
        std::string msg = "intacto";
        TriMesh m = extrudeCurves({c}, {true}, {0, 0, 2}, true, msg);
        EXPECT_EQ(m.vertices.size(), 8u);
        EXPECT_TRUE(isClosedMesh(m));
        EXPECT_NEAR(meshVolume(m), 24.0, 1e-9);
        EXPECT_EQ(msg, "intacto");
    }
}

TEST(Extrude, PrismThatCannotCloseFacesOutwardAndSaysSo) {
    // A hole touching the outer corner: the end faces share the corner point
    // and cannot meet both walls there.
    Curve hole = {{0, 0, 0}, {2, 1, 0}, {3, 1, 0}};
    for (double h : {2.0, -2.0}) {
        std::string msg = "intacto";
        TriMesh m = extrudeCurves({reversed(rectangle()), hole}, {true, true}, {0, 0, h}, true, msg);
        SCOPED_TRACE(h);
        EXPECT_FALSE(isClosedMesh(m));
        EXPECT_EQ(msg, kUncapped);
        // The far end face points away from the base.
        Vec3 farFace{0, 0, 0};
        // A wall triangle has a corner at z = 0, so asking for all three at h keeps the far face
        // alone. The comparison can be exact because 0 + h is h without rounding. The summed cross
        // products give twice the face's signed area along z.
        for (size_t t = 0; t < triangleCount(m); ++t) {
            Vec3 a = m.vertices[m.triangles[3 * t]], b = m.vertices[m.triangles[3 * t + 1]],
                 c = m.vertices[m.triangles[3 * t + 2]];
            if (a.z == h && b.z == h && c.z == h) farFace += vecCross(b - a, c - a);
        }
        // Multiplying by h covers both directions: for h = -2 the far face must point down, and
        // two negatives give a positive product.
        EXPECT_GT(farFace.z * h, 0);
    }
}

TEST(Extrude, NestedCirclesMakeATube) {
    Plane xy;
    Curve outer = circlePoints(xy, {0, 0, 0}, 10, 48);
    Curve inner = reversed(circlePoints(xy, {0, 0, 0}, 4, 32));
    std::string msg;
    // The inner ring is passed first, so the outer boundary cannot be taken from the order of the
    // curves.
    TriMesh m = extrudeCurves({inner, outer}, {true, true}, {0, 0, 5}, true, msg);
    EXPECT_TRUE(msg.empty());
    // One piece: both rings walled, both end faces annular.
    EXPECT_EQ(m.vertices.size(), 2u * (48 + 32));
    EXPECT_TRUE(isClosedMesh(m));
    // The hole runs through: the volume is that of the ring alone.
    EXPECT_NEAR(meshVolume(m), 5 * (polygonArea(outer) - polygonArea(inner)), 1e-6);
}

TEST(Extrude, BandsWhereNoPrismIsMade) {
    struct Case {
        const char* name;
        std::vector<Curve> curves;
        std::vector<bool> closed;
        Vec3 vec;
        bool solid;
        size_t vertices, triangles;
        const char* msg;  // after starting from "intacto"
    };
    // A band has two vertices for each curve point and two triangles for each segment. The closed
    // rectangle has 4 segments and so 8 triangles; without its flag the closing segment is missing
    // and 6 remain. A closed curve of two points runs there and back, which makes 2 segments and 4
    // triangles.
    const Case cases[] = {
        {"not solid", {rectangle()}, {true}, {0, 0, 2}, false, 8, 8, "intacto"},
        {"open polyline", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}, {false}, {0, 0, 1}, true, 6, 4, "intacto"},
        {"one-point curve adds nothing", {{{0, 0, 0}, {1, 0, 0}}, {{5, 5, 5}}}, {false, false}, {0, 0, 1}, true, 4, 2,
         "intacto"},
        {"missing flags count as open", {rectangle()}, {}, {0, 0, 1}, true, 8, 6, "intacto"},
        // A solid was asked for but cannot be capped: the band stays, and the
        // caller is told.
        {"along its own plane", {rectangle()}, {true}, {1, 0, 0}, true, 8, 8, kUncapped},
        {"two-point closed curve", {{{0, 0, 0}, {1, 0, 0}}}, {true}, {0, 0, 1}, true, 4, 4, kUncapped},
        {"not planar", {{{0, 0, 0}, {4, 0, 0}, {4, 3, 2}, {0, 3, 0}}}, {true}, {0, 0, 1}, true, 8, 8, kUncapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string msg = "intacto";
        TriMesh m = extrudeCurves(c.curves, c.closed, c.vec, c.solid, msg);
        EXPECT_EQ(m.vertices.size(), c.vertices);
        EXPECT_EQ(triangleCount(m), c.triangles);
        // Two quads back to back pair every edge: closed, yet no solid.
        if (c.curves[0].size() > 2) {
            EXPECT_FALSE(isClosedMesh(m));
        }
        EXPECT_EQ(msg, c.msg);
    }
}

TEST(Extrude, PiecesShareNoVertex) {
    std::string msg;
    Curve line = {{10, 0, 0}, {12, 0, 0}};
    Curve apart = rectangle();
    // Moves the copy to x = 20..24, clear of the first rectangle at 0..4 and the line at 10..12.
    for (Vec3& p : apart) p.x += 20;
    TriMesh m = extrudeCurves({rectangle(), line, apart}, {true, false, true}, {0, 0, 1}, true, msg);
    EXPECT_EQ(m.vertices.size(), 8u + 4u + 8u);
    EXPECT_EQ(triangleCount(m), 12u + 2u + 12u);
    EXPECT_NEAR(meshVolume(m), 24.0, 1e-9);  // the band adds no volume of its own
    // The line is open, so leaving it as a band is no failure to cap, even though a solid was
    // asked for.
    EXPECT_TRUE(msg.empty());
}

TEST(Extrude, Failures) {
    struct Case {
        const char* name;
        std::vector<Curve> curves;
        Vec3 vec;
        const char* msg;
    };
    // NaN makes ordered comparisons false, so a plain "too small" or "too large" test would let it
    // through; it has its own case and message.
    const double nan = std::nan("");
    // The limits are pinned from the refused side: a length of 1e-13 counts as zero, and 1e12
    // itself is already too large. Bad points, unlike a bad vector, discard their curve, and with
    // no curve left the message is kNothing.
    const Case cases[] = {
        {"zero vector", {rectangle()}, {0, 0, 0}, kZero},
        {"tiny vector", {rectangle()}, {0, 0, 1e-13}, kZero},
        {"non-finite vector", {rectangle()}, {0, 0, nan}, "La dirección de extrusión no es válida."},
        {"huge vector", {rectangle()}, {1e300, 1e300, 1e300}, "La distancia de extrusión es demasiado grande."},
        {"vector beyond 1e12", {rectangle()}, {0, 0, 1e12}, "La distancia de extrusión es demasiado grande."},
        {"huge points", {{{0, 0, 0}, {1e200, 0, 0}, {1e200, 1e200, 0}}}, {0, 0, 1}, kNothing},
        {"no curves", {}, {0, 0, 1}, kNothing},
        {"only short curves", {{}, {{1, 2, 3}}}, {0, 0, 1}, kNothing},
        {"non-finite points", {{{0, 0, 0}, {nan, 0, 0}, {1, 1, 0}}}, {0, 0, 1}, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string msg = "intacto";
        // One closed flag for each curve, so that a refusal here cannot come from missing flags.
        TriMesh m = extrudeCurves(c.curves, std::vector<bool>(c.curves.size(), true), c.vec, true, msg);
        EXPECT_TRUE(m.vertices.empty());
        EXPECT_TRUE(m.triangles.empty());
        EXPECT_EQ(msg, c.msg);
    }
}
