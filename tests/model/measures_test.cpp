/*
 * Tests the lookup of a document's named values, the reading and writing of an object's numeric
 * parameters by index, and the refresh that ties the two together. A binding pairs a parameter
 * index with an expression over the names; the refresh evaluates it, converts the result to the
 * parameter's unit and stores it. The last test runs that chain repeatedly on one document, so its
 * later steps depend on what the earlier ones left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "model/document.h"
#include "model/measures.h"
#include "model/spiral.h"

namespace {

constexpr double kPi = std::numbers::pi;

Object prim(int32_t type, double p0, double p1 = 0, double p2 = 0) {
    Object o;
    o.prim = type;
    o.p0 = p0;
    o.p1 = p1;
    o.p2 = p2;
    o.tessellate();
    return o;
}

Object box(Vec3 a, Vec3 b, double height) {
    Object o;
    o.prim = PrimBox;
    o.isMesh = true;
    o.controlPoints = {a, b};
    o.p0 = height;
    o.tessellate();
    return o;
}

// Distances are taken from the frame's origin, so a circle gives its radius as drawn, whatever p0
// says; an object without points gives 0.
double maxRadius(const Object& o) {
    double r = 0;
    for (Vec3 p : o.points) r = std::max(r, vecLength(p - o.frame->origin));
    return r;
}

}  // namespace

TEST(Measures, FindMeasureIsExactAndFirst) {
    Document doc;
    doc.measures = {{"ancho", 1}, {"Ancho", 2}, {"ancho", 3}};
    ASSERT_NE(findMeasure(doc, "ancho"), nullptr);
    EXPECT_EQ(findMeasure(doc, "ancho")->value, 1);
    EXPECT_EQ(findMeasure(doc, "Ancho")->value, 2);
    EXPECT_EQ(findMeasure(doc, "anch"), nullptr);
    EXPECT_EQ(findMeasure(doc, ""), nullptr);
    // The result points into doc.measures, so a write through it changes the document itself.
    findMeasure(doc, "Ancho")->value = 7;
    EXPECT_EQ(doc.measures[1].value, 7);
}

TEST(Measures, NameRules) {
    for (const char* good : {"a1", "a_b", "\u00e1ngulo", "\u00f1", "Z", "x__9"}) EXPECT_TRUE(isMeasureName(good)) << good;
    for (const char* bad : {"1a", "_a", "a b", "", "a-b", "a.b", "a\t"}) EXPECT_FALSE(isMeasureName(bad)) << bad;
}

// A match must not touch another word character on either side. Digits count, so 1.5ancho does not
// use ancho, and so does ñ, so año does not use a. The name is not validated: _b is found although
// isMeasureName refuses a leading underscore.
TEST(Measures, UsesMeasureNameMatchesWholeIdentifiers) {
    const struct {
        const char* text;
        const char* name;
        bool uses;
    } cases[] = {
        {"ancho2*ancho", "ancho", true}, {"ancho2", "ancho", false}, {"2ancho", "ancho", false},
        {"(ancho)", "ancho", true},      {"ancho", "ancho", true},   {"anch", "ancho", false},
        {"x+_ancho", "ancho", false},    {"2*_b", "_b", true},       {"1.5ancho", "ancho", false},
        {"a\u00f1o+b", "a", false},      {"", "ancho", false},       {"ancho", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(usesMeasureName(c.text, c.name), c.uses) << c.text << " / " << c.name;
}

TEST(Measures, BoundMeasureNameTakesTheFirstBindingOfTheIndex) {
    Object o;
    // The list need not be sorted by index; of the two entries for index 0 the earlier wins, and
    // an unbound index gives an empty string.
    o.extras.edit().bindings = {{1, "alto"}, {0, "ancho"}, {0, "otro"}};
    EXPECT_EQ(boundMeasureName(o, 0), "ancho");
    EXPECT_EQ(boundMeasureName(o, 1), "alto");
    EXPECT_EQ(boundMeasureName(o, 2), "");
}

TEST(Measures, ObjectParamReadsByIndex) {
    // Turns read as a magnitude, 5 for -5, and index 12 is the derived pitch, height over turns:
    // 100 / 5 = 20. An index the kind lacks reads as 0.
    Object helix = prim(PrimHelix, 10, 100, -5);
    EXPECT_EQ(objectParam(helix, 0), 10);
    EXPECT_EQ(objectParam(helix, 1), 100);
    EXPECT_EQ(objectParam(helix, 2), 5);
    EXPECT_EQ(objectParam(helix, 12), 20);
    EXPECT_EQ(objectParam(helix, 10), 0);
    Object spiral = prim(PrimSpiral, 5, 20, 3);
    EXPECT_EQ(objectParam(spiral, 12), 0);

    // Indices 10 and 11 are the sides between the two corners, read without sign: from x = 0 to
    // -30 gives 30.
    Object b = box({0, 0, 0}, {-30, 20, 0}, 15);
    EXPECT_EQ(objectParam(b, 0), 15);
    EXPECT_EQ(objectParam(b, 10), 30);
    EXPECT_EQ(objectParam(b, 11), 20);
    Object arc = prim(PrimArc, 5, 0.5, -1);
    EXPECT_EQ(objectParam(arc, 2), -1);
    EXPECT_EQ(objectParam(arc, 10), 0);
    EXPECT_EQ(objectParam(arc, -1), 0);
}

// Limits differ by kind and index: a circle, arc or helix needs a positive radius, but a spiral
// may end at 0; cylinder and box heights may be negative; an arc may start at 0 but not sweep 0.
TEST(Measures, SetObjectParamAcceptsAndRefusesByKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        Object obj;
        int32_t index;
        double value;
        bool ok;
    } cases[] = {
        {"circle radius 0", prim(PrimCircle, 5), 0, 0, false},
        {"circle radius -3", prim(PrimCircle, 5), 0, -3, false},
        {"circle radius NaN", prim(PrimCircle, 5), 0, nan, false},
        {"circle radius 1e12", prim(PrimCircle, 5), 0, 1e12, false},
        {"circle index 3", prim(PrimCircle, 5), 3, 4, false},
        {"circle index -1", prim(PrimCircle, 5), -1, 4, false},
        {"arc radius 0", prim(PrimArc, 5, 0, 1), 0, 0, false},
        {"arc sweep 0", prim(PrimArc, 5, 0, 1), 2, 0, false},
        {"arc sweep -1", prim(PrimArc, 5, 0, 1), 2, -1, true},
        {"arc start NaN", prim(PrimArc, 5, 0, 1), 1, nan, false},
        {"arc start 0", prim(PrimArc, 5, 1, 1), 1, 0, true},
        {"arc start 1e-13", prim(PrimArc, 5, 1, 1), 1, 1e-13, true},
        {"cylinder height -50", prim(PrimCylinder, 5, 20), 1, -50, true},
        {"cone radius -1", prim(PrimCone, 5, 20), 0, -1, false},
        {"torus tube 2", prim(PrimTorus, 10, 3), 1, 2, true},
        {"plain curve p0 0", Object{}, 0, 0, false},
        {"plain curve index 5", Object{}, 5, 3, false},
        {"plain curve index 10", Object{}, 10, 3, false},
        {"box height -8", box({0, 0, 0}, {10, 10, 0}, 5), 0, -8, true},
        {"box width 0", box({0, 0, 0}, {10, 10, 0}, 5), 10, 0, false},
        {"box index 12", box({0, 0, 0}, {10, 10, 0}, 5), 12, 4, false},
        {"helix radius 0", prim(PrimHelix, 10, 100, 5), 0, 0, false},
        {"helix radius inf", prim(PrimHelix, 10, 100, 5), 0, inf, false},
        {"helix index 3", prim(PrimHelix, 10, 100, 5), 3, 1, false},
        {"spiral 0.005 turns", prim(PrimSpiral, 5, 20, 3), 2, 0.005, false},
        {"spiral 0 turns", prim(PrimSpiral, 5, 20, 3), 2, 0, false},
        {"spiral start radius -1", prim(PrimSpiral, 5, 20, 3), 0, -1, false},
        {"spiral pitch", prim(PrimSpiral, 5, 20, 3), 12, 4, false},
        {"spiral end radius 0", prim(PrimSpiral, 5, 20, 3), 1, 0, true},
    };
    for (const auto& c : cases) {
        // Writes to a copy, so c.obj stays as the reference for what a refused write must leave
        // alone.
        Object o = c.obj;
        EXPECT_EQ(setObjectParam(o, c.index, c.value), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(o.p0, c.obj.p0) << c.what;
            EXPECT_EQ(o.p1, c.obj.p1) << c.what;
            EXPECT_EQ(o.p2, c.obj.p2) << c.what;
            EXPECT_EQ(o.points.size(), c.obj.points.size()) << c.what;
        }
    }
}

TEST(Measures, SetObjectParamRebuildsGeometry) {
    Object circle = prim(PrimCircle, 5);
    ASSERT_TRUE(setObjectParam(circle, 0, 12));
    EXPECT_NEAR(maxRadius(circle), 12, 1e-9);

    // Turns keep their sense; the pitch sets the height.
    Object helix = prim(PrimHelix, 10, 100, -5);
    ASSERT_TRUE(setObjectParam(helix, 2, 3));
    EXPECT_EQ(helix.p2, -3);
    // Uses the 3 turns just set: pitch 10 gives height 30, where the initial 5 turns would give
    // 50.
    ASSERT_TRUE(setObjectParam(helix, 12, 10));
    EXPECT_EQ(helix.p1, 30);
    EXPECT_NEAR(helix.points.back().z - helix.points.front().z, 30, 1e-9);

    // A box keeps its first corner and keeps growing on its side of u.
    Object b = box({0, 0, 0}, {-30, 20, 0}, 15);
    ASSERT_TRUE(setObjectParam(b, 10, 40));
    EXPECT_EQ(b.controlPoints[0].x, 0);
    EXPECT_EQ(b.controlPoints[1].x, -40);
    EXPECT_EQ(b.controlPoints[1].y, 20);
    ASSERT_TRUE(setObjectParam(b, 11, 5));
    EXPECT_EQ(b.controlPoints[1].y, 5);
    // fabs leaves the sign of the volume, and so the triangles' orientation, out of the check.
    EXPECT_NEAR(std::fabs(meshVolume(b.mesh)), 40 * 5 * 15, 1e-6);
}

TEST(Measures, RefreshReplacesOnlyObjectsWhoseBindingsChangeThem) {
    Document doc;
    doc.measures = {{"r", 100}};

    Object circle = prim(PrimCircle, 5);
    circle.extras.edit().bindings = {{0, "r"}};
    Object arc = prim(PrimArc, 5, 0, 1);
    arc.extras.edit().bindings = {{2, "0,9*r"}};  // 9 degrees per centimetre of r
    Object helix = prim(PrimHelix, 10, 100, -2);
    helix.extras.edit().bindings = {{2, "r/4"}};  // turns: no unit
    Object lost = prim(PrimCircle, 5);
    lost.extras.edit().bindings = {{0, "borrada"}};
    Object refused = prim(PrimCircle, 5);
    // r is 10 centimetres in the first refresh, so this gives radius 0, which is refused and
    // leaves the circle at 5.
    refused.extras.edit().bindings = {{0, "r-10"}};
    Object same = prim(PrimCircle, 100);
    // Already at the value its binding gives, so the first refresh must not list it.
    same.extras.edit().bindings = {{0, "r"}};
    Object plain = prim(PrimCircle, 7);

    // Elements of a braced list are evaluated left to right, so this is also the drawing order,
    // which the expected id lists below follow.
    const int32_t ids[] = {doc.add(circle)->id, doc.add(lost)->id,  doc.add(arc)->id,  doc.add(refused)->id,
                           doc.add(same)->id,   doc.add(helix)->id, doc.add(plain)->id};

    // With 10 units per centimetre, r = 100 enters expressions as 10. The circle's 10 centimetres
    // go back to 100 units, the arc's 0.9 * 10 = 9 degrees become pi / 20 radians, and the helix's
    // 10 / 4 = 2.5 turns take its negative sense.
    std::vector<int32_t> changed = refreshBoundObjects(doc, 10);  // centimetres
    EXPECT_EQ(changed, (std::vector<int32_t>{ids[0], ids[2], ids[5]}));
    EXPECT_EQ(doc.find(ids[0])->p0, 100);
    EXPECT_NEAR(maxRadius(*doc.find(ids[0])), 100, 1e-9);
    EXPECT_NEAR(doc.find(ids[2])->p2, kPi / 20, 1e-12);
    EXPECT_EQ(doc.find(ids[5])->p2, -2.5);
    EXPECT_EQ(doc.find(ids[1])->p0, 5);
    EXPECT_EQ(doc.find(ids[3])->p0, 5);
    // A binding to a name the document lacks changes nothing but is kept, text included.
    EXPECT_EQ(doc.find(ids[1])->extras->bindings[0].text, "borrada");
    EXPECT_EQ(doc.indexOf(ids[2]), 2);  // drawing order kept

    // Nothing left to do; then a new value moves the bound objects again.
    EXPECT_TRUE(refreshBoundObjects(doc, 10).empty());
    // r now enters as 20: the refused radius becomes valid and the circle that already matched no
    // longer does, so both join the list.
    findMeasure(doc, "r")->value = 200;
    EXPECT_EQ(refreshBoundObjects(doc, 10), (std::vector<int32_t>{ids[0], ids[2], ids[3], ids[4], ids[5]}));
    EXPECT_EQ(doc.find(ids[3])->p0, 100);  // (20 - 10) centimetres
    EXPECT_EQ(doc.find(ids[4])->p0, 200);
}
