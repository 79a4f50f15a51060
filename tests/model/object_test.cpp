#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "model/object.h"

TEST(Object, DefaultsOfANewObject) {
    Object o;
    EXPECT_EQ(o.id, 0);
    EXPECT_TRUE(boxIsEmpty(o.bounds));
    EXPECT_EQ(o.bounds.min.x, 1e300);
    EXPECT_EQ(o.bounds.max.z, -1e300);
    EXPECT_EQ(o.lineWeight, -1.0);
    EXPECT_EQ(o.lineType, -1);
    EXPECT_EQ(o.textHeight, 3.5);
    EXPECT_EQ(o.extras->annotScale, 1.0);
    EXPECT_EQ(o.extras->decimals, -1);
    EXPECT_EQ(o.extras->decimalSep, 0);
    EXPECT_EQ(o.prim, 0);
    EXPECT_EQ(o.annot, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(o.linkTransform[i], i % 5 == 0 ? 1.0 : 0.0);
    EXPECT_EQ(o.frame->origin, (Vec3{0, 0, 0}));
    EXPECT_EQ(o.frame->u, (Vec3{1, 0, 0}));
    EXPECT_EQ(o.frame->v, (Vec3{0, 1, 0}));
    EXPECT_EQ(o.frame->normal, (Vec3{0, 0, 1}));
    EXPECT_FALSE(o.hasColor);
    EXPECT_EQ(o.color, (Color3{0, 0, 0}));
    EXPECT_EQ(o.extras->genKey, 0u);
    EXPECT_FALSE(o.solidClosed);
}

TEST(Object, DefaultViewportRecord) {
    VpData vp = Object{}.extras->vp;
    EXPECT_EQ(vp.kind, 0);
    EXPECT_EQ(vp.scale, 0.02);
    EXPECT_EQ(vp.sectionUp, (Vec3{0, 0, 1}));
    EXPECT_EQ(vp.sectionSide, 1);
    EXPECT_EQ(vp.cutHeight, 1000);
    EXPECT_EQ(vp.yaw, -0.9);
    EXPECT_EQ(vp.pitch, 0.5);
    EXPECT_EQ(vp.distance, 0);
    bool flags[6] = {vp.showHidden, vp.locked, vp.showFrame, vp.showTitle, vp.showScale, vp.showNorth};
    bool expected[6] = {false, false, false, true, true, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
    EXPECT_EQ(vp.scaleBarStyle, 0);
    EXPECT_TRUE(vp.hiddenLayers.empty());
    EXPECT_TRUE(vp.name.empty());
}

TEST(Object, CopySharesNothingWithItsSource) {
    Object src;
    src.points = {{1, 2, 3}};
    src.mesh.edit().vertices = {{0, 0, 0}};
    src.mesh.edit().triangles = {0, 0, 0};
    src.extras.edit().bindings = {{0, "ancho"}};
    src.extras.edit().vp.edit().hiddenLayers = {"Capa 01"};
    src.extras.edit().hatchLoops = {{{0, 0, 0}}};

    Object copy = src;
    copy.points[0].x = 9;
    copy.mesh.edit().vertices[0].y = 9;
    copy.extras.edit().bindings.edit()[0].text = "alto";
    copy.extras.edit().vp.edit().hiddenLayers[0] = "Capa 02";
    copy.extras.edit().hatchLoops.edit()[0][0].z = 9;

    EXPECT_EQ(src.points[0].x, 1);
    EXPECT_EQ(src.mesh->vertices[0].y, 0);
    EXPECT_EQ(src.extras->bindings[0].text, "ancho");
    EXPECT_EQ(src.extras->vp->hiddenLayers[0], "Capa 01");
    EXPECT_EQ(src.extras->hatchLoops[0][0].z, 0);
}

// The annotation scale lives with the fields few objects use: a line whose
// scale is set back to 1 keeps no side block once recomputed, a text at 1:50
// keeps its scale.
TEST(Object, AnnotationScaleIsKeptOnlyWhereItIsNotOne) {
    Object line;
    line.points = {{0, 0, 0}, {10, 0, 0}};
    line.extras.edit().annotScale = 1.0;
    line.recompute();
    EXPECT_FALSE(line.extras.stored());
    EXPECT_EQ(line.extras->annotScale, 1.0);

    Object text;
    text.annot = AnnotText;
    text.text = std::string("Planta");
    text.controlPoints = std::vector<Vec3>{{0, 0, 0}};
    text.extras.edit().annotScale = 50;
    text.recompute();
    ASSERT_TRUE(text.extras.stored());
    EXPECT_EQ(text.extras->annotScale, 50);
    Object copy = text;
    EXPECT_EQ(copy.extras->annotScale, 50);
}

TEST(Object, SideDataIsStoredOnlyWhenItDiffersFromTheDefault) {
    Object o;
    // Nothing stored: the defaults read through the boxes.
    EXPECT_FALSE(o.linkTransform.stored());
    EXPECT_FALSE(o.extras->vp.stored());
    EXPECT_FALSE(o.extras->hatchLoops.stored());
    EXPECT_EQ(o.linkTransform->m, Mat4{}.m);
    EXPECT_EQ(o.extras->vp->scale, 0.02);
    EXPECT_TRUE(o.extras->dimAnchors.empty());

    Mat4 moved;
    moved[3] = 5;
    o.linkTransform = moved;
    o.extras.edit().dimAnchors = std::vector<int32_t>{1, 2, 3};
    o.extras.edit().dimText = std::string("<> mm");
    EXPECT_TRUE(o.linkTransform.stored());
    EXPECT_EQ((*o.linkTransform)[3], 5);
    EXPECT_EQ(o.extras->dimAnchors.size(), 3u);
    EXPECT_EQ(o.extras->dimText, "<> mm");

    // The identity, an empty list and an empty text free their storage.
    o.linkTransform = Mat4{};
    o.extras.edit().dimAnchors = std::vector<int32_t>{};
    o.extras.edit().dimText = std::string();
    o.extras.edit().segments.push_back({1, 1, 1});
    if (ObjectExtras* x = o.extras.editIfStored()) x->segments.clear();
    EXPECT_FALSE(o.linkTransform.stored());
    EXPECT_FALSE(o.extras->dimAnchors.stored());
    EXPECT_FALSE(o.extras->dimText.stored());
    EXPECT_FALSE(o.extras->segments.stored());
    EXPECT_EQ(o.linkTransform->m, Mat4{}.m);

    // The world XY frame and a mesh without vertices, triangles or seams are
    // defaults too; a change made to every element stores nothing when the
    // default is held.
    o.frame.edit().origin = {1, 2, 3};
    o.mesh.edit().seams = {0, 1};
    EXPECT_TRUE(o.frame.stored());
    EXPECT_TRUE(o.mesh.stored());
    o.frame = Plane{};
    o.mesh = TriMesh{};
    EXPECT_FALSE(o.frame.stored());
    EXPECT_FALSE(o.mesh.stored());
    EXPECT_EQ(o.frame->normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(o.controlPoints.editIfStored(), nullptr);
    o.controlPoints.push_back({4, 5, 6});
    ASSERT_NE(o.controlPoints.editIfStored(), nullptr);
    (*o.controlPoints.editIfStored())[0].x = 7;
    EXPECT_EQ(o.controlPoints[0].x, 7);

    // A moved-from box reads as the default again.
    Object a;
    a.extras.edit().dimAnchors.push_back(7);
    Object b = std::move(a);
    EXPECT_EQ(b.extras->dimAnchors.size(), 1u);
    EXPECT_EQ(a.extras->dimAnchors.size(), 0u);  // NOLINT(bugprone-use-after-move)
}

TEST(Object, ExtrasAreStoredOnlyWhileTheyHoldSomething) {
    // A line never stores the annotation and bookkeeping fields.
    Object line;
    line.points = {{0, 0, 0}, {10, 0, 0}};
    line.recompute();
    EXPECT_FALSE(line.extras.stored());
    EXPECT_EQ(line.extras->textAngle, 0);
    EXPECT_EQ(line.extras->hatchPattern, 0);
    EXPECT_EQ(line.extras->viewId, 0);

    // Written with default values only (as a reader copying every field
    // does): the evaluation frees them again.
    line.extras.edit().decimals = -1;
    line.extras.edit().isCopy = false;
    ASSERT_TRUE(line.extras.stored());
    line.recompute();
    EXPECT_FALSE(line.extras.stored());
    EXPECT_EQ(line.bounds.max.x, 10);

    // A value that differs from the default stays, and a copy holds its own.
    line.extras.edit().genKey = 42;
    line.recompute();
    ASSERT_TRUE(line.extras.stored());
    Object copy = line;
    copy.extras.edit().genKey = 7;
    EXPECT_EQ(line.extras->genKey, 42u);
    EXPECT_EQ(copy.extras->genKey, 7u);

    // A mesh's edge lists live in the extras, and go with the mesh.
    Object box;
    box.isMesh = true;
    box.mesh.edit().vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    box.mesh.edit().triangles = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    box.recompute();
    ASSERT_TRUE(box.extras.stored());
    EXPECT_EQ(box.extras->featureEdges.size(), 12u);  // six sharp edges, two indices each
    EXPECT_TRUE(box.solidClosed);
    box.mesh = TriMesh{};
    box.recompute();
    EXPECT_FALSE(box.extras.stored());
    EXPECT_FALSE(box.solidClosed);
}

TEST(Object, ViewKindPredicates) {
    for (int k = -1; k <= 10; ++k) {
        EXPECT_EQ(isScaledViewKind(k), k != 8) << k;
        EXPECT_EQ(isPlanViewKind(k), k == 0 || k == 9) << k;
    }
}

// A linked copy's transform reads back exactly what was stored, whichever
// form holds it: nothing for the identity, the offsets of a plain move, the
// whole matrix otherwise; an edit and a copy keep the values.
TEST(Object, LinkTransformReadsBackWhatWasStored) {
    Mat4 move;
    move[3] = 150, move[7] = -2.5, move[11] = 0.125;
    Mat4 turn;  // a quarter turn about z and a move
    turn[0] = 0, turn[1] = -1, turn[4] = 1, turn[5] = 0, turn[3] = 7;
    Mat4 negativeZero;  // -0 off the offsets keeps the whole matrix
    negativeZero[1] = -0.0;
    negativeZero[3] = 1;
    for (const Mat4& m : {move, turn, negativeZero}) {
        LinkTransform t = m;
        EXPECT_TRUE(t.stored());
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(std::signbit(t[i]), std::signbit(m.m[size_t(i)])) << i;
            EXPECT_EQ(t[i], m.m[size_t(i)]) << i;
        }
        EXPECT_EQ(t->m, m.m);
        LinkTransform copy = t;
        t.edit()[2] = 4;  // the edit turns the move into a whole matrix
        EXPECT_EQ(copy.get().m, m.m);
        EXPECT_EQ(t[2], 4);
        EXPECT_EQ(t[3], m.m[3]);
        LinkTransform moved = std::move(copy);
        EXPECT_EQ(Mat4(moved).m, m.m);
    }
    LinkTransform t = move;
    t = Mat4{};
    EXPECT_FALSE(t.stored());
    EXPECT_EQ(t->m, Mat4{}.m);
}

// An object's frame reads back exactly what was stored, bit for bit,
// whichever form holds it: nothing for the world XY plane, the origin alone
// for a plane with the world's axes, the whole plane otherwise (a -0 or a
// NaN in an axis keeps it whole); a copy, a move, an edit and settle() keep
// the values, and settle() brings an edited plane back to the short form.
TEST(Object, FrameReadsBackWhatWasStored) {
    auto sameBits = [](const Plane& a, const Plane& b) { return std::memcmp(&a, &b, sizeof(Plane)) == 0; };
    Plane moved;  // the world's axes at another origin
    moved.origin = {150, -2.5, 0.125};
    Plane turned;  // a quarter turn about z
    turned.origin = {1, 2, 3};
    turned.u = {0, 1, 0};
    turned.v = {-1, 0, 0};
    Plane upsideDown = moved;  // mirrored: the normal points down
    upsideDown.v = {0, -1, 0};
    upsideDown.normal = {0, 0, -1};
    Plane negativeZero = moved;  // equal to the world's axes by value, not by bits
    negativeZero.u.y = -0.0;
    Plane notANumber = moved;
    notANumber.normal.x = std::nan("");
    struct Case {
        const char* name;
        Plane plane;
        bool stored, originAlone;
    };
    const Case cases[] = {{"world XY", Plane{}, false, false},
                          {"moved", moved, true, true},
                          {"turned", turned, true, false},
                          {"upside down", upsideDown, true, false},
                          {"negative zero", negativeZero, true, false},
                          {"not a number", notANumber, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectFrame f = c.plane;
        EXPECT_EQ(f.stored(), c.stored);
        EXPECT_EQ(f.originAlone(), c.originAlone);
        EXPECT_TRUE(sameBits(f.get(), c.plane));
        EXPECT_TRUE(sameBits(*f, c.plane));
        EXPECT_TRUE(sameBits(Plane(f), c.plane));
        EXPECT_EQ(std::signbit(f->u.y), std::signbit(c.plane.u.y));
        ObjectFrame copy = f;
        EXPECT_EQ(copy.originAlone(), c.originAlone);
        EXPECT_TRUE(sameBits(copy.get(), c.plane));
        ObjectFrame taken = std::move(copy);
        EXPECT_TRUE(sameBits(taken.get(), c.plane));
        // An edit stores the whole plane; settle() keeps it as an
        // assignment would.
        Plane& whole = f.edit();
        EXPECT_TRUE(f.stored());
        EXPECT_FALSE(f.originAlone());
        EXPECT_TRUE(sameBits(whole, c.plane));
        f.settle();
        EXPECT_EQ(f.stored(), c.stored);
        EXPECT_EQ(f.originAlone(), c.originAlone);
        EXPECT_TRUE(sameBits(f.get(), c.plane));
        // A change by edit() is read back, and the copy keeps the old value.
        ObjectFrame before = f;
        f.edit().origin.z = 40;
        EXPECT_EQ(f->origin.z, 40);
        EXPECT_TRUE(sameBits(before.get(), c.plane));
        f = c.plane;
        EXPECT_EQ(f.originAlone(), c.originAlone);
        EXPECT_TRUE(sameBits(f.get(), c.plane));
        // From one short form to another and back to nothing.
        f = turned;
        EXPECT_TRUE(sameBits(f.get(), turned));
        f = moved;
        EXPECT_TRUE(f.originAlone());
        EXPECT_TRUE(sameBits(f.get(), moved));
        f = Plane{};
        EXPECT_FALSE(f.stored());
        EXPECT_EQ(f.editIfStored(), nullptr);
        EXPECT_FALSE(f.stored());
    }
}

// An object that enters a document (recompute) keeps a frame stored whole
// by an edit as its origin alone when the axes allow, with the same curve.
TEST(Object, RecomputeKeepsAnEditedFrameShort) {
    Object arc;
    arc.prim = PrimArc;
    arc.p0 = 2, arc.p1 = 0.5, arc.p2 = 2;
    arc.frame.edit().origin = {10, -4, 1.5};
    arc.tessellate();
    std::vector<Vec3> before;
    arc.points.copyTo(before);
    EXPECT_FALSE(arc.frame.originAlone());
    arc.recompute();
    EXPECT_TRUE(arc.frame.originAlone());
    EXPECT_EQ(arc.frame->origin, (Vec3{10, -4, 1.5}));
    Object made = arc;
    made.tessellate();
    std::vector<Vec3> after;
    made.points.copyTo(after);
    EXPECT_EQ(after, before);
}

// The copies of a whole matrix share its block; a change to one of them, by
// edit() or by a new matrix, is its own, and the block lives while any
// copy holds it.
TEST(Object, LinkTransformCopiesShareTheirMatrixUntilChanged) {
    Mat4 turn;  // a quarter turn about z and a move
    turn[0] = 0, turn[1] = -1, turn[4] = 1, turn[5] = 0, turn[3] = 7;
    Mat4 other = turn;
    other[11] = 2;
    auto a = std::make_unique<LinkTransform>(turn);
    LinkTransform b = *a, c = *a;
    EXPECT_EQ(b.block(), a->block());
    EXPECT_EQ(c.block(), a->block());
    c = other;  // a new matrix for c alone
    EXPECT_NE(c.block(), a->block());
    EXPECT_EQ(c.get().m, other.m);
    b.edit()[3] = 9;  // an edit of b alone
    EXPECT_NE(b.block(), a->block());
    EXPECT_EQ(b[3], 9);
    EXPECT_EQ(a->get().m, turn.m);
    LinkTransform d = *a;
    a.reset();  // d holds the block on its own now
    EXPECT_EQ(d.get().m, turn.m);
    d.edit()[7] = 1;  // the last holder changes it in place
    EXPECT_EQ(d[7], 1);
    // Objects copied from one another hold one matrix.
    Object o;
    o.linkTransform = turn;
    Object copy = o;
    EXPECT_EQ(copy.linkTransform.block(), o.linkTransform.block());
    EXPECT_EQ(copy.linkTransform.get().m, turn.m);
}

// Objects named alike share one copy of the text; each keeps its own name
// when another is renamed, and a name dropped by every object is gone.
TEST(Object, NamesAreSharedAndIndependent) {
    Object a, b, c;
    a.name = "Arco";
    b.name = std::string("Ar") + "co";
    c.name = a.name;
    EXPECT_EQ(a.name.c_str(), b.name.c_str());  // one copy of the text
    EXPECT_EQ(a.name.c_str(), c.name.c_str());
    b.name = "Círculo";
    EXPECT_EQ(a.name, "Arco");
    EXPECT_EQ(c.name, "Arco");
    EXPECT_EQ(b.name, std::string("Círculo"));
    EXPECT_EQ(std::string(b.name) + "!", "Círculo!");
    EXPECT_LT(a.name, b.name);
    a.name.clear();
    c.name = "";
    EXPECT_TRUE(a.name.empty());
    EXPECT_TRUE(c.name.empty());
    EXPECT_EQ(a.name.str(), "");
    // Made again after every holder dropped it, the text reads the same.
    a.name = "Arco";
    EXPECT_EQ(a.name, "Arco");
    Object moved = std::move(a);
    EXPECT_EQ(moved.name, "Arco");
}
