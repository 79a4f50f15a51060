/*
 * Checks how Document::sanitize brings a freshly read document back within the limits the rest of
 * the model relies on. Most tests build an object with one kind of damage, wrap it in a document
 * with docWith, run sanitize through afterRepair and look at what is left: the object repaired,
 * reduced to a plain polyline, or removed. Objects are held as shared pointers to const, so a
 * repair shows up as a different pointer, and an unchanged pointer proves that no copy was made.
 * Later tests cover data held by the document itself: layers, sheets, views, groups, images and
 * the id counters. The returned number counts repairs, but some fixes are made without being
 * counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "model/document.h"
#include "model/images.h"
#include "model/sanitize.h"
#include "workspace/shell_services.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Compared with EXPECT_EQ below, so it has to be the very double that the repair clamps a sweep
// to, not just a close value.
constexpr double kTwoPi = 6.283185307179586;

Object polyline(std::vector<Vec3> pts) {
    Object o;
    o.points = std::move(pts);
    return o;
}

Object segment() { return polyline({{0, 0, 0}, {10, 0, 0}}); }

// Point i sits at x = 10 * i, with y alternating between 0 and 5. Neighbours are therefore
// distinct, and after a list has been shortened, x still tells which of the original points
// survived.
Object withControlPoints(int32_t annot, size_t n) {
    Object o;
    o.annot = annot;
    for (size_t i = 0; i < n; ++i) o.controlPoints.push_back({double(i) * 10, double(i % 2) * 5, 0});
    return o;
}

// A sound 4 by 3 image placement: four corners, a non-empty reference and p0 inside its range of 0
// to 1. Tests damage one of these at a time, so a removal can be traced to that one change.
Object imageObject(std::string ref) {
    Object o = withControlPoints(AnnotImage, 0);
    o.controlPoints = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    o.text = std::move(ref);
    o.p0 = 1;
    return o;
}

// Four vertices, so the valid triangle indices are 0 to 3; an index of 4 or -1 is the nearest one
// outside.
Object meshObject(std::vector<int32_t> triangles) {
    Object o;
    o.isMesh = true;
    o.mesh.edit().vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    o.mesh.edit().triangles = std::move(triangles);
    return o;
}

// A document holding exactly these objects, as a reader leaves it: ids given,
// nothing recomputed, the counters not yet raised.
Document docWith(std::vector<Object> objs) {
    Document doc;
    int32_t id = 1;
    for (Object& o : objs) {
        // An id set by the test is kept. The counter advances all the same, so a generated id
        // equals the object's position in the list, counted from 1.
        if (o.id == 0) o.id = id;
        ++id;
        doc.objects.push_back(std::make_shared<const Object>(std::move(o)));
    }
    return doc;
}

// The single object left after sanitising, or null when it was removed.
std::shared_ptr<const Object> afterRepair(Object o) {
    // The object is taken by value, so a test can change one damaged object step by step and pass
    // it again: repairs do not flow back into it. The returned pointer keeps the result alive
    // after this local document is gone.
    Document doc = docWith({std::move(o)});
    doc.sanitize();
    return doc.objects.empty() ? nullptr : doc.objects[0];
}

}  // namespace

TEST(Sanitize, CleanDocumentNeedsNoRepairAndKeepsSharedObjects) {
    Document doc = docWith({segment(), imageObject("fotos/a.png"), withControlPoints(AnnotDimension, 3)});
    // Stored objects are const, so the dimension is replaced by a recomputed copy instead of being
    // edited in place. Its derived parts then already match its control points when sanitize looks
    // at it.
    doc.objects[2] = std::make_shared<const Object>([&] {
        Object d = *doc.objects[2];
        d.recompute();
        return d;
    }());
    const auto first = doc.objects[0];
    // Both halves matter: a count of 0 alone does not show that nothing was copied, since some
    // fixes are not counted. The pointer comparison below shows it for the first object.
    EXPECT_EQ(doc.sanitize(), 0);
    ASSERT_EQ(doc.objects.size(), 3u);
    EXPECT_EQ(doc.objects[0], first);
}

TEST(Sanitize, EveryRepairOfACurveOrMeshStillHappens) {
    // Sound curves and meshes stay shared without a copy; each damage below
    // must still reach the repair (the object replaced or removed).
    struct Case {
        const char* what;
        bool mesh;
        // Applied to a sound segment, or to a sound one-triangle mesh when mesh is true. An entry
        // should break one thing only, or it no longer shows which check reacted.
        std::function<void(Object&)> damage;
    } cases[] = {
        {"layer", false, [](Object& o) { o.layer = 7; }},
        {"prim", false, [](Object& o) { o.prim = 13; }},
        {"hatch", false, [](Object& o) { o.extras.edit().hatchPattern = 4; }},
        {"line type", false, [](Object& o) { o.lineType = 5; }},
        {"weight", false, [](Object& o) { o.lineWeight = kNaN; }},
        {"text height", false, [](Object& o) { o.textHeight = 0; }},
        {"annotation scale", false, [](Object& o) { o.extras.edit().annotScale = -1; }},
        {"text angle", false, [](Object& o) { o.extras.edit().textAngle = kNaN; }},
        {"long text", false, [](Object& o) { o.text.edit().assign(100001, 'a'); }},
        {"dimension text", false, [](Object& o) { o.extras.edit().dimText = "a\tb"; }},
        {"decimals", false, [](Object& o) { o.extras.edit().decimals = 9; }},
        {"separator", false, [](Object& o) { o.extras.edit().decimalSep = '.'; }},
        {"group", false, [](Object& o) { o.groupId = -1; }},
        {"parameter", false, [](Object& o) { o.p1 = kNaN; }},
        {"point", false, [](Object& o) { o.points[1].y = kNaN; }},
        {"snap", false, [](Object& o) { o.snapPoints.push_back({{kNaN, 0, 0}, 'c'}); }},
        {"bulge", false, [](Object& o) { o.bulges = {1e7}; }},
        {"frame", false, [](Object& o) { o.frame.edit().normal = {0, 0, 0}; }},
        {"arc sweep", false, [](Object& o) {
             // The radius of 1 is valid, so only the sweep is wrong: 7 is more than 2 * pi, about
             // 6.283.
             o.prim = PrimArc;
             o.p0 = 1;
             o.p2 = 7;
         }},
        {"sphere radius", false, [](Object& o) { o.prim = PrimSphere; }},
        {"helix", false, [](Object& o) {
             // p0 and p1 are usable values here; the 600 turns are the damage, as the magnitude is
             // limited to 500.
             o.prim = PrimHelix;
             o.p0 = 1;
             o.p1 = 1;
             o.p2 = 600;
         }},
        {"anchors", false, [](Object& o) { o.extras.edit().dimAnchors = {1, 2}; }},
        {"link", false, [](Object& o) { o.linkTransform.edit()[3] = kNaN; }},
        {"view kind", false, [](Object& o) { o.extras.edit().vp.edit().kind = 12; }},
        {"section side", false, [](Object& o) { o.extras.edit().vp.edit().sectionSide = 0; }},
        {"view distance", false, [](Object& o) { o.extras.edit().vp.edit().distance = -1; }},
        {"vertex", true, [](Object& o) { o.mesh.edit().vertices[3].z = 1e13; }},
        {"triangle count", true, [](Object& o) { o.mesh.edit().triangles.push_back(0); }},
        {"triangle index", true, [](Object& o) { o.mesh.edit().triangles[2] = 4; }},
        {"seams", true, [](Object& o) { o.mesh.edit().seams = {0, 1, 2}; }},
        {"no triangles", true, [](Object& o) { o.mesh.edit().triangles.clear(); }},
    };
    for (const Case& c : cases) {
        Object o = c.mesh ? meshObject({0, 1, 2}) : segment();
        // Control run on the same object before it is damaged. Without it, a base object that
        // sanitize replaces anyway would make the check after the damage pass for the wrong
        // reason.
        Document sound = docWith({o});
        const auto kept = sound.objects[0];
        sound.sanitize();
        ASSERT_EQ(sound.objects.size(), 1u) << c.what;
        EXPECT_EQ(sound.objects[0], kept) << c.what;
        c.damage(o);
        Document doc = docWith({o});
        // Holding this pointer keeps the old object allocated, so a repaired copy cannot land at
        // the same address and look unchanged.
        const auto before = doc.objects[0];
        doc.sanitize();
        EXPECT_TRUE(doc.objects.empty() || doc.objects[0] != before) << c.what;
    }
}

TEST(Sanitize, LayersAndDocumentNumbers) {
    Document doc = docWith({segment()});
    // With no layers left, sanitize has to create one first. Only then do the object's layer 3 and
    // the current layer 4 have something to fall back to, namely index 0.
    doc.layers.clear();
    Object onMissing = segment();
    onMissing.id = 9;
    onMissing.layer = 3;
    doc.objects.push_back(std::make_shared<const Object>(onMissing));
    doc.currentLayer = 4;
    doc.unit = -1;
    doc.north = kNaN;
    // Page numbers out of range return to their defaults instead of the nearest limit: a width of
    // 1e5 becomes 420 and a scale of 0 becomes 1.
    doc.page.paperWidth = 1e5;
    doc.page.scale = 0;
    EXPECT_GT(doc.sanitize(), 0);
    ASSERT_EQ(doc.layers.size(), 1u);
    EXPECT_EQ(doc.layers[0].name, "Capa 01");
    EXPECT_EQ(doc.layers[0].color.r, 0);
    EXPECT_EQ(doc.layers[0].color.g, 0);
    EXPECT_EQ(doc.layers[0].color.b, 0);
    EXPECT_EQ(doc.objects[1]->layer, 0);
    EXPECT_EQ(doc.currentLayer, 0);
    EXPECT_EQ(doc.unit, 1);
    EXPECT_EQ(doc.north, 90);
    EXPECT_EQ(doc.page.paperWidth, 420);
    EXPECT_EQ(doc.page.scale, 1);

    // A unit too small to be a work unit would show every length with
    // hundreds of digits; a nanometre is still one.
    for (auto [unit, kept] : {std::pair{1e-290, 1.0}, std::pair{1e-7, 1.0}, std::pair{1e-6, 1e-6},
                              std::pair{1000.0, 1000.0}, std::pair{1e7, 1.0}}) {
        Document d;
        d.unit = unit;
        d.sanitize();
        EXPECT_EQ(d.unit, kept) << unit;
    }

    Document layered;
    layered.layers.resize(3);
    layered.layers[0].opacity = 3;
    layered.layers[1].opacity = 250;
    layered.layers[2].lineType = -1;
    layered.layers[2].lineWeight = INFINITY;
    // The four counted repairs are two opacities, one line type and one line weight. Opacity is
    // clamped to 5 to 100, so 3 becomes 5 and 250 becomes 100, while the line type and weight are
    // reset to fixed values.
    EXPECT_EQ(layered.sanitize(), 4);
    EXPECT_EQ(layered.layers[0].opacity, 5);
    EXPECT_EQ(layered.layers[1].opacity, 100);
    EXPECT_EQ(layered.layers[2].lineType, 0);
    EXPECT_EQ(layered.layers[2].lineWeight, 0.25);
}

TEST(Sanitize, UntrustedCoordinatesRemoveTheObject) {
    // The limit is exclusive: 1e12 is already too far, while 9.99e11 on the next line is kept.
    // Coordinates are not clamped, because a moved point would silently change the shape; the
    // whole object goes.
    EXPECT_EQ(afterRepair(polyline({{0, 0, 0}, {1e12, 0, 0}})), nullptr);
    EXPECT_NE(afterRepair(polyline({{0, 0, 0}, {9.99e11, 0, 0}})), nullptr);
    EXPECT_EQ(afterRepair(polyline({{0, 0, 0}, {0, kNaN, 0}})), nullptr);
    EXPECT_EQ(afterRepair(polyline({{0, 0, 0}, {0, 0, -INFINITY}})), nullptr);
    Object curve = withControlPoints(AnnotNone, 3);
    curve.controlPoints.edit()[1].x = -1e12;
    EXPECT_EQ(afterRepair(curve), nullptr);
    Object mesh = meshObject({0, 1, 2});
    // Vertex 3 is not used by the only triangle, yet it still condemns the mesh: the check covers
    // the vertex list, not just the corners in use.
    mesh.mesh.edit().vertices[3].z = kNaN;
    EXPECT_EQ(afterRepair(mesh), nullptr);
    // This hatch has no points at all; its coordinates are in the loops inside extras, which must
    // be checked as well.
    Object hatch;
    hatch.annot = AnnotHatch;
    hatch.extras.edit().hatchLoops = {{{0, 0, 0}, {1, 0, 0}, {1, 1e13, 0}}};
    EXPECT_EQ(afterRepair(hatch), nullptr);

    // Parameters and snap points are repaired, not reasons to remove.
    Object params = segment();
    params.p1 = INFINITY;
    params.snapPoints = {{{kNaN, 0, 0}, 'c'}};
    auto kept = afterRepair(params);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->p1, 0);
}

TEST(Sanitize, PrimitivesThatCannotBeBuiltBecomePlainPolylines) {
    Object arc = segment();
    arc.prim = PrimArc;
    arc.p0 = 5;
    arc.p2 = 7;
    // An excessive sweep is clamped with its sign kept, so the arc still runs the same way: 7
    // becomes 2 * pi and -7 becomes -2 * pi.
    EXPECT_EQ(afterRepair(arc)->p2, kTwoPi);
    arc.p2 = -7;
    EXPECT_EQ(afterRepair(arc)->p2, -kTwoPi);
    // A radius of 0 leaves nothing to build an arc from. The object stays as a plain polyline with
    // the two points it already had, so the drawing does not lose it.
    arc.p0 = 0;
    auto flat = afterRepair(arc);
    EXPECT_EQ(flat->prim, PrimNone);
    EXPECT_EQ(flat->points.size(), 2u);

    Object circle = segment();
    circle.prim = PrimCircle;
    circle.p0 = 5;
    // A zero normal gives no plane for the circle. The frame is replaced as a whole, so even the
    // usable origin (3, 3, 3) returns to (0, 0, 0).
    circle.frame.edit().normal = {0, 0, 0};
    circle.frame.edit().origin = {3, 3, 3};
    auto c = afterRepair(circle);
    EXPECT_EQ(c->prim, PrimNone);
    EXPECT_EQ(c->frame->origin, (Vec3{0, 0, 0}));
    EXPECT_EQ(c->frame->normal, (Vec3{0, 0, 1}));

    // A free curve is held to limits at both ends: one control point is too few and 100001 are too
    // many. In both cases only the primitive kind is asserted to be given up.
    Object free = withControlPoints(AnnotNone, 1);
    free.prim = PrimFreeCurve;
    EXPECT_EQ(afterRepair(free)->prim, PrimNone);
    free = withControlPoints(AnnotNone, 100001);
    free.prim = PrimFreeCurve;
    EXPECT_EQ(afterRepair(free)->prim, PrimNone);

    Object bulged = withControlPoints(AnnotNone, 3);
    bulged.prim = PrimBulgePolyline;
    // The number of bulges must equal the number of segments. Three points make two segments when
    // open and three when closed, so the same list of three is rejected first and accepted once
    // closed is set.
    bulged.bulges = {0, 0.5};
    EXPECT_EQ(afterRepair(bulged)->prim, PrimBulgePolyline);
    bulged.bulges = {0, 0.5, 0};
    EXPECT_EQ(afterRepair(bulged)->prim, PrimNone);
    bulged.closed = true;
    EXPECT_EQ(afterRepair(bulged)->prim, PrimBulgePolyline);
    // With the right count, a bad value does not cost the curve its list: the 2e6 and the NaN each
    // become 0, a straight segment.
    bulged.bulges = {0, 2e6, kNaN};
    auto b = afterRepair(bulged);
    EXPECT_EQ(b->bulges, (std::vector<double>{0, 0, 0}));
}

TEST(Sanitize, HelixTurnsAreHeldBetweenLimits) {
    // The magnitude is held between 0.01 and 500 and the sign is kept: -800 becomes -500 and
    // -0.001 becomes -0.01. The value 3 shows that turns inside the range pass unchanged.
    for (auto [turns, expected] : {std::pair{0.001, 0.01}, {-0.001, -0.01}, {-800.0, -500.0}, {3.0, 3.0}}) {
        Object h;
        h.prim = PrimHelix;
        h.p0 = 10;
        h.p1 = 50;
        h.p2 = turns;
        // Builds the points from the unrepaired turns, so the object arrives with geometry and
        // parameters that belong together.
        h.tessellateSpiral();
        auto r = afterRepair(h);
        ASSERT_NE(r, nullptr) << turns;
        EXPECT_EQ(r->prim, PrimHelix) << turns;
        EXPECT_DOUBLE_EQ(r->p2, expected) << turns;
    }
    // A skewed frame is made orthonormal; a mesh cannot be a helix.
    Object h;
    h.prim = PrimHelix;
    h.p0 = 10;
    h.p1 = 50;
    h.p2 = 2;
    // u has length 2 and its dot product with v is 2, so the frame is neither of unit length nor
    // perpendicular. Unlike the zero normal of the circle above, this can be straightened, and the
    // helix survives.
    h.frame.edit().u = {2, 0, 0};
    h.frame.edit().v = {1, 1, 0};
    auto r = afterRepair(h);
    EXPECT_EQ(r->prim, PrimHelix);
    EXPECT_NEAR(vecLength(r->frame->u), 1, 1e-12);
    EXPECT_NEAR(vecDot(r->frame->u, r->frame->v), 0, 1e-12);
}

TEST(Sanitize, DimensionsNeedThreeControlPoints) {
    Object d = withControlPoints(AnnotDimension, 7);
    auto r = afterRepair(d);
    ASSERT_NE(r, nullptr);
    // Points beyond the fifth are dropped, and the drawn segments, which this object did not
    // bring, are built during the repair.
    EXPECT_EQ(r->controlPoints.size(), 5u);
    EXPECT_FALSE(r->extras->segments.empty());

    d = withControlPoints(AnnotDimension, 3);
    d.p0 = 9;
    EXPECT_EQ(afterRepair(d)->p0, 2);
    // p0 is a double that stands for a whole number. 3e9 does not fit in an int32_t, so its range
    // has to be checked before any conversion, which would otherwise be undefined.
    d.p0 = 3e9;
    EXPECT_EQ(afterRepair(d)->p0, 2);
    d.p0 = 5.6;  // rounds to 6, a level mark
    EXPECT_EQ(afterRepair(d)->p0, 5.6);

    // The divisor is a work unit in millimetres; one too small to be a unit
    // is dropped (the value is shown as measured), the rest are kept.
    struct DivisorCase {
        double p2, kept;
    } divisors[] = {{1e-290, 0}, {1e-7, 0}, {1e-6, 1e-6}, {1, 1}, {1000, 1000}, {-5, -5}};
    for (const DivisorCase& c : divisors) {
        d = withControlPoints(AnnotDimension, 3);  // horizontal, 10 long
        d.p0 = 0;
        d.p2 = c.p2;
        d.recompute();  // as a file may bring its text: built with the divisor
        auto r = afterRepair(d);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->p2, c.kept) << c.p2;
        // 10 divided by 1e-290 is 1e291, a text of hundreds of digits. Dropping the divisor is not
        // enough: the text built with it must be rebuilt too, which this length limit detects.
        EXPECT_LE(r->text.size(), 20u) << c.p2;
    }
    // d is still the last object of the loop, 10 long, so once the divisor is dropped its rebuilt
    // text must be exactly the measured length.
    d.p2 = 1e-290;
    d.recompute();
    EXPECT_EQ(afterRepair(d)->text, "10");

    // With one or two points no dimension type can be drawn or picked.
    EXPECT_EQ(afterRepair(withControlPoints(AnnotDimension, 1)), nullptr);
    EXPECT_EQ(afterRepair(withControlPoints(AnnotDimension, 2)), nullptr);
    EXPECT_EQ(afterRepair(withControlPoints(AnnotText, 0)), nullptr);
}

TEST(Sanitize, LeadersKeepTheirEndsAndShortText) {
    // Seven points at x = 0 to 60 are cut to five. The first is kept, and the next one left is at
    // 30, so the points at 10 and 20 are the ones dropped and the far end at 60 stays.
    Object l = withControlPoints(AnnotLeader, 7);
    l.p0 = 2.5;
    for (int i = 0; i < 12; ++i) l.text.edit() += "linea\n";
    // Removes the final line break, leaving 12 lines with 11 breaks between them. The repair keeps
    // 10 lines, hence 9 breaks.
    l.text.edit().pop_back();
    auto r = afterRepair(l);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->controlPoints.size(), 5u);
    EXPECT_EQ(r->controlPoints[0].x, 0);
    EXPECT_EQ(r->controlPoints[1].x, 30);
    EXPECT_EQ(r->controlPoints[4].x, 60);
    EXPECT_EQ(r->p0, 2);
    EXPECT_EQ(std::count(r->text.begin(), r->text.end(), '\n'), 9);

    l = withControlPoints(AnnotLeader, 2);
    // An unknown kind falls back to 0, whereas the fractional 2.5 above became the whole number 2.
    l.p0 = 7;
    EXPECT_EQ(afterRepair(l)->p0, 0);
    EXPECT_EQ(afterRepair(withControlPoints(AnnotLeader, 1)), nullptr);
}

TEST(Sanitize, ClampLeaderText) {
    std::string t = "uno\ndos";
    EXPECT_FALSE(clampLeaderText(t));
    EXPECT_EQ(t, "uno\ndos");

    // 200 characters of two bytes each pass; the 201st is cut.
    std::string line;
    // The limit counts characters, not bytes. The line has 201 characters in 402 bytes, and
    // cutting it at 400 bytes leaves 200 complete ones. A byte limit of 200 would keep only half
    // of them, and an odd one would split a character.
    for (int i = 0; i < 201; ++i) line += "\xC3\xB1";
    t = line + "\nfin";
    EXPECT_TRUE(clampLeaderText(t));
    EXPECT_EQ(t, line.substr(0, 400) + "\nfin");

    t.clear();
    // Eleven numbered lines, each followed by a break. Ten are kept, and the break after the last
    // kept line goes as well, so the text does not end in an empty line.
    for (int i = 0; i < 11; ++i) t += std::to_string(i) + "\n";
    EXPECT_TRUE(clampLeaderText(t));
    EXPECT_EQ(t, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
}

TEST(Sanitize, ImagesNeedASafeReferenceAndASize) {
    EXPECT_EQ(afterRepair(imageObject("http://x/a.png")), nullptr);
    EXPECT_EQ(afterRepair(imageObject("/etc/a.png")), nullptr);
    EXPECT_EQ(afterRepair(imageObject("../a.png")), nullptr);
    EXPECT_EQ(afterRepair(imageObject("")), nullptr);
    Object flat = imageObject("a.png");
    // With the fourth corner on top of the first, one side has no length, so the picture would
    // have no area to be drawn in.
    flat.controlPoints.edit()[3] = flat.controlPoints.edit()[0];
    EXPECT_EQ(afterRepair(flat), nullptr);
    Object three = imageObject("a.png");
    three.controlPoints.edit().pop_back();
    EXPECT_EQ(afterRepair(three), nullptr);

    Object faint = imageObject("a.png");
    faint.p0 = -0.2;
    EXPECT_EQ(afterRepair(faint)->p0, 0);
    faint.p0 = 3;
    EXPECT_EQ(afterRepair(faint)->p0, 1);
}

TEST(Sanitize, MeshIndicesAndSeams) {
    // Triangles are read in threes, so the seventh index belongs to none and is dropped, leaving
    // 6.
    auto r = afterRepair(meshObject({0, 1, 2, 0, 2, 3, 1}));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh->triangles.size(), 6u);

    // Only the triangle that uses index 4 is removed. In the next case the one triangle there is
    // has the bad index, so no triangle is left and the object goes too.
    r = afterRepair(meshObject({0, 1, 2, 0, 2, 4}));
    EXPECT_EQ(r->mesh->triangles, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(afterRepair(meshObject({0, 1, -1})), nullptr);

    Object seamy = meshObject({0, 1, 2});
    // Seams are read in pairs. An odd count, or an index such as 9 with only four vertices, clears
    // the whole list, but the mesh itself is kept.
    seamy.mesh.edit().seams = {0, 1, 2};
    EXPECT_TRUE(afterRepair(seamy)->mesh->seams.empty());
    seamy.mesh.edit().seams = {0, 9};
    EXPECT_TRUE(afterRepair(seamy)->mesh->seams.empty());
    seamy.mesh.edit().seams = {0, 1};
    EXPECT_EQ(afterRepair(seamy)->mesh->seams.size(), 2u);
}

TEST(Sanitize, ViewportWindowsAndBookkeeping) {
    Object w = polyline({{0, 0, 0}, {100, 0, 0}, {100, 80, 0}, {0, 80, 0}});
    w.closed = true;
    w.annot = AnnotViewport;
    w.extras.edit().vp.edit().scale = 0;
    w.extras.edit().vp.edit().kind = 12;
    w.extras.edit().vp.edit().sectionUp = {0, 0, 0};
    w.extras.edit().vp.edit().sectionSide = 0;
    // Yaw and pitch are expected at their defaults together, -0.9 and 0.5, even though only yaw is
    // damaged here.
    w.extras.edit().vp.edit().yaw = 1e7;
    w.extras.edit().dimAnchors = {1, 2};
    // One bad entry resets the whole transform to a default Mat4, since a matrix with a single
    // replaced entry would be some other, unintended transform.
    w.linkTransform.edit()[5] = kNaN;
    w.groupId = -3;
    auto r = afterRepair(w);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->extras->vp->scale, 0.02);
    EXPECT_EQ(r->extras->vp->kind, 0);
    EXPECT_EQ(r->extras->vp->sectionUp, (Vec3{0, 0, 1}));
    EXPECT_EQ(r->extras->vp->sectionSide, 1);
    EXPECT_EQ(r->extras->vp->yaw, -0.9);
    EXPECT_EQ(r->extras->vp->pitch, 0.5);
    EXPECT_TRUE(r->extras->dimAnchors.empty());
    EXPECT_EQ(r->linkTransform->m, Mat4{}.m);
    EXPECT_EQ(r->groupId, 0);

    // A viewport needs its outline. Reduced to two points it cannot be a window, so it is removed,
    // whatever the state of its other fields.
    w.points.resize(2);
    EXPECT_EQ(afterRepair(w), nullptr);
}

TEST(Sanitize, UncountedFixesStillReachTheObject) {
    Object o = segment();
    o.groupId = -1;
    o.frame.edit().origin = {kNaN, 0, 0};
    Document doc = docWith({o});
    // Zero means no counted repair, not an untouched document. Code that needs to know whether an
    // object changed has to compare pointers, not this number.
    EXPECT_EQ(doc.sanitize(), 0);
    EXPECT_EQ(doc.objects[0]->groupId, 0);
    EXPECT_EQ(doc.objects[0]->frame->origin, (Vec3{0, 0, 0}));
}

TEST(Sanitize, SheetsViewsGroupsAndMeasures) {
    Document doc;
    doc.pages.resize(3);
    doc.activePage = 7;
    doc.pages[2].info.textHeight = kNaN;
    // Objects on stored sheets go through the same checks as those of the current one, so this
    // polyline disappears from sheet 2.
    doc.pages[2].objects.push_back(std::make_shared<const Object>(polyline({{0, 0, 0}, {kNaN, 0, 0}})));
    doc.viewDefs.resize(1);
    doc.viewDefs[0].kind = 6;
    doc.viewDefs[0].offsetY = INFINITY;
    // Valid on its own, but reset to 0 with the infinite offsetY: the two offsets are repaired as
    // a pair, while the valid scale of 2 stays.
    doc.viewDefs[0].offsetX = 5;
    doc.viewDefs[0].scale = 2;
    doc.savedViews.resize(1);
    doc.savedViews[0].name = "Frente";
    doc.savedViews[0].distance = 0;
    doc.savedViews[0].yaw = 1;
    doc.groups.resize(1);
    // Array counts outside their range become 1 instead of the nearest limit, giving {1, 5, 1}.
    // The polar count is clamped: 1000 becomes 720.
    doc.groups[0].rule.edit().counts = {0, 5, 2000};
    doc.groups[0].rule.edit().arrayKind = 1;
    doc.groups[0].rule.edit().polarCount = 1000;
    doc.groups[0].rule.edit().axis = {0, 0, 0};
    doc.groups[0].hasBasePoint = true;
    // Too far away to be used, so the flag is cleared while the coordinates are left as read. Code
    // must therefore test hasBasePoint before using basePoint.
    doc.groups[0].basePoint = {2e9, 0, 0};
    doc.measures = {{"a", kNaN}, {"b", 5}};
    doc.sheetImages.resize(2);
    doc.sheetImages[0].reference = "a.png";
    doc.sheetImages[0].width = doc.sheetImages[0].height = 1;
    doc.sheetImages[1].reference = "a.png";
    // No height is set for this second image, so it is dropped from both lists. The copy on sheet
    // 1 also gets a NaN frame in its first image, which leaves that list empty.
    doc.sheetImages[1].width = 1;
    doc.pages[1].images = doc.sheetImages;
    doc.pages[1].images[0].frame.u = {kNaN, 0, 0};

    doc.sanitize();
    EXPECT_EQ(doc.activePage, 0);
    EXPECT_EQ(doc.pages[2].info.textHeight, 3.5);
    EXPECT_TRUE(doc.pages[2].objects.empty());
    EXPECT_EQ(doc.viewDefs[0].kind, 0);
    EXPECT_EQ(doc.viewDefs[0].offsetX, 0);
    EXPECT_EQ(doc.viewDefs[0].scale, 2);
    EXPECT_EQ(doc.savedViews[0].name, "Frente");
    EXPECT_EQ(doc.savedViews[0].yaw, -0.9);
    EXPECT_EQ(doc.savedViews[0].distance, 900);
    const Group& g = doc.groups[0];
    EXPECT_EQ(g.rule->counts, (std::array<int32_t, 3>{1, 5, 1}));
    EXPECT_EQ(g.rule->polarCount, 720);
    EXPECT_EQ(g.rule->axis, (Vec3{0, 0, 1}));
    EXPECT_FALSE(g.hasBasePoint);
    EXPECT_EQ(g.basePoint.x, 2e9);
    EXPECT_EQ(doc.measures[0].value, 0);
    EXPECT_EQ(doc.measures[1].value, 5);
    EXPECT_EQ(doc.sheetImages.size(), 1u);
    EXPECT_TRUE(doc.pages[1].images.empty());

    // Only a bare file name is kept. Any folder part clears the name, including a plain subfolder
    // such as sub/.
    for (auto [name, kept] : {std::pair{"laminas.svg", true}, {"../laminas.svg", false},
                              {"/tmp/laminas.svg", false}, {"sub/laminas.svg", false}}) {
        Document named;
        named.companionFile = name;
        named.sanitize();
        EXPECT_EQ(named.companionFile, kept ? name : "") << name;
    }

    Document single;
    single.activePage = 4;
    EXPECT_EQ(single.sanitize(), 0);  // without sheets the index is reset silently
    EXPECT_EQ(single.activePage, 0);
}

TEST(Sanitize, CountersRiseAboveEveryIdInUse) {
    Object high = segment();
    high.id = 40;
    high.linkId = 7;
    Document doc = docWith({high});
    doc.nextObjectId = 5;
    doc.pages.resize(2);
    Object other = segment();
    other.id = 60;
    other.linkId = 9;
    // The highest id is on a stored sheet, so the scan has to cover every sheet: 60 there beats 40
    // on the current one and the next id becomes 61. Link and view ids follow the same rule.
    doc.pages[1].objects.push_back(std::make_shared<const Object>(other));
    doc.groups.resize(1);
    doc.groups[0].id = 12;
    doc.pages[1].viewDefs.resize(1);
    doc.pages[1].viewDefs[0].id = 30;
    doc.pages[1].viewDefs[0].scale = 1;
    doc.sanitize();
    EXPECT_EQ(doc.nextObjectId, 61);
    EXPECT_EQ(doc.nextLinkId, 10);
    EXPECT_EQ(doc.nextGroupId, 13);
    EXPECT_EQ(doc.nextViewId, 31);

    Document ahead = docWith({high});
    // A counter that is already ahead is not lowered, since the ids between 40 and 100 may have
    // been used before.
    ahead.nextObjectId = 100;
    ahead.sanitize();
    EXPECT_EQ(ahead.nextObjectId, 100);

    Object top = segment();
    // Adding one to the largest int32_t would overflow, so the counter stops at that value.
    top.id = std::numeric_limits<int32_t>::max();
    Document full = docWith({top});
    full.sanitize();
    EXPECT_EQ(full.nextObjectId, std::numeric_limits<int32_t>::max());
}

TEST(Sanitize, ReadingOrderRepairThenConvertNeverCollides) {
    // As a reader finishes: counters raised first, placements converted after
    // with ids beyond every object read, layers then already checked.
    Object read = segment();
    read.id = 40;
    Document doc = docWith({read});
    doc.nextObjectId = 5;
    SheetImage s;
    s.reference = "plano.png";
    s.width = 2;
    s.height = 1;
    s.layer = 3;
    doc.sheetImages = {s, s};
    doc.sheetImages[1].reference = "../fuera.png";
    doc.sanitize();
    doc.convertSheetImages();
    ASSERT_EQ(doc.objects.size(), 2u);
    // The image with the "../" reference is gone before the conversion, so one object is created.
    // It takes id 41, one above the highest id read, and the missing layer 3 has become 0.
    EXPECT_EQ(doc.objects[1]->id, 41);
    EXPECT_EQ(doc.objects[1]->layer, 0);
    EXPECT_EQ(doc.nextObjectId, 42);
    // A second pass finds nothing to count, so the converted object already satisfies the checks.
    EXPECT_EQ(doc.sanitize(), 0);
}

TEST(Sanitize, KindNumbersFromFilesNeverWrapOntoValidKinds) {
    // A kind read from a file is held in 16 bits: a number out of that range
    // comes out at the nearest end of it (still out of the valid range),
    // never wrapped (65537 would wrap to 1, a dashed line or a circle).
    const struct {
        int64_t read;
        int16_t held;
    } cases[] = {{3, 3}, {-1, -1}, {65537, 32767}, {-65535, -32768}, {int64_t(1) << 40, 32767}};
    for (const auto& c : cases) EXPECT_EQ(kindNumber(c.read), c.held) << c.read;
    Document d;
    Object o = newCurveObject({{0, 0, 0}, {5, 0, 0}}, false, "Línea", activeDocument().currentLayer);
    o.lineType = kindNumber(65537);
    d.add(std::move(o));
    d.sanitize();
    ASSERT_EQ(d.objects.size(), 1u);
    // An object with an invalid line type falls back to -1, whereas a layer with -1 is itself
    // repaired to 0 in the test above.
    EXPECT_EQ(d.objects[0]->lineType, -1);
}
