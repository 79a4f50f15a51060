// What the DXF reader does for its memory: the hook that lets the program
// prepare its heap around a reading, and the bookkeeping pairs (handles,
// subclass markers, owners, other applications' data) it does not keep for
// plain drawing records, which must not change what they read as.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "dxf_reader_fixtures.h"
#include "files/dxf/dxf_r12.h"
#include "files/dxf/dxf_r2000.h"
#include "files/obj/obj_writer.h"
#include "files/pdf/pdf_writer.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/object.h"

using namespace dxfin;

namespace {

std::vector<size_t> gHookCalls;
void recordHook(size_t bytes) { gHookCalls.push_back(bytes); }

// Sets the recording hook for one test and takes it away again.
struct HookScope {
    HookScope() {
        gHookCalls.clear();
        setDxfReadingMemoryHook(&recordHook);
    }
    ~HookScope() { setDxfReadingMemoryHook(nullptr); }
};

}  // namespace

TEST(DxfReadMemory, HookHearsOfEveryReadingOnceFromStartToEnd) {
    HookScope scope;
    const std::string good = file(line(0, 0, 10, 0));
    Document doc;
    ASSERT_TRUE(read(good, doc).ok);
    // readDxf runs parseDxf inside: still one call before and one after.
    ASSERT_EQ(gHookCalls.size(), 2u);
    EXPECT_EQ(gHookCalls[0], good.size() * kDxfReadingBytesPerTextByte);
    EXPECT_EQ(gHookCalls[1], 0u);

    // A refused text ends the reading as well.
    gHookCalls.clear();
    Document other;
    EXPECT_FALSE(read("this is no drawing\n", other).ok);
    ASSERT_EQ(gHookCalls.size(), 2u);
    EXPECT_GT(gHookCalls[0], 0u);
    EXPECT_EQ(gHookCalls[1], 0u);

    // parseDxf alone, too.
    gHookCalls.clear();
    Document third;
    DxfImportReport report;
    EXPECT_TRUE(parseDxf(good, third, report).done());
    ASSERT_EQ(gHookCalls.size(), 2u);
    EXPECT_EQ(gHookCalls[1], 0u);
}

TEST(DxfReadMemory, BookkeepingPairsDoNotChangeDrawingRecords) {
    // The pairs a CAD program writes around the drawing data, placed before,
    // between and after it (an application's data carries codes 1010 and
    // 1040, which must not be taken for 10 or 40).
    const Pairs noise = {{5, "2A"},     {102, "{ACAD_REACTORS"}, {330, "1F"}, {102, "}"}, {330, "1F"},
                         {100, "AcDbEntity"}, {360, "3B"}};
    const Pairs appData = {{1001, "ACME"}, {1010, "99"}, {1020, "99"}, {1030, "0"}, {1040, "77"}, {1070, "3"}};
    auto with = [&](const char* type, const Pairs& data) {
        Pairs ps = {{0, type}};
        ps.insert(ps.end(), noise.begin(), noise.end());
        ps.push_back({8, "Muros"});
        ps.push_back({100, "AcDbSubclase"});
        ps.insert(ps.end(), data.begin(), data.end());
        ps.insert(ps.end(), appData.begin(), appData.end());
        return text(ps);
    };
    const std::string blocks = text({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}}) +
                               with("LINE", {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}) + text({{0, "ENDBLK"}});
    const std::string entities =
        with("LINE", {{10, "1"}, {20, "2"}, {11, "4"}, {21, "6"}}) +
        with("CIRCLE", {{10, "20"}, {20, "0"}, {40, "5"}}) +
        with("LWPOLYLINE", {{90, "3"}, {70, "0"}, {10, "0"}, {20, "10"}, {10, "3"}, {20, "10"}, {10, "3"}, {20, "14"}}) +
        with("INSERT", {{2, "B"}, {10, "50"}, {20, "60"}});
    Document doc;
    Read r = read(file(entities, {}, {}, blocks), doc);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(doc.objects.size(), 4u);
    auto near = [](Vec3 a, Vec3 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-9; };
    const Object& ln = *doc.objects[0];
    ASSERT_EQ(ln.points.size(), 2u);
    EXPECT_TRUE(near(ln.points[0], Vec3{1, 2, 0}));
    EXPECT_TRUE(near(ln.points[1], Vec3{4, 6, 0}));
    EXPECT_EQ(doc.layers[size_t(ln.layer)].name, "Muros");
    const Object& circle = *doc.objects[1];
    EXPECT_EQ(circle.prim, PrimCircle);
    EXPECT_DOUBLE_EQ(circle.p0, 5);
    EXPECT_TRUE(near(circle.frame->origin, Vec3{20, 0, 0}));
    const Object& poly = *doc.objects[2];
    ASSERT_EQ(poly.points.size(), 3u);
    EXPECT_TRUE(near(poly.points[2], Vec3{3, 14, 0}));
    const Object& placed = *doc.objects[3];
    ASSERT_EQ(placed.points.size(), 2u);
    EXPECT_TRUE(near(placed.points[0], Vec3{50, 60, 0}));
    EXPECT_TRUE(near(placed.points[1], Vec3{51, 60, 0}));
    EXPECT_EQ(r.report.blocksAsComponents, 1);
}

TEST(DxfReadMemory, PlainRecordsStoreOnlyTheDataTheirKindUses) {
    // A line, a straight polyline and a circle, read into the model and into
    // the sheets: the object list keeps no spare room; a line and a straight
    // polyline hold their points and
    // nothing else; a circle holds its frame (centre away from the origin)
    // but no mesh, control points, text or snap points (those are made from
    // its numbers when read).
    const std::string dxf =
        file(line(1, 2, 3, 4) +
             text({{0, "LWPOLYLINE"}, {90, "3"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "0"}, {10, "5"}, {20, "5"}}) +
             text({{0, "CIRCLE"}, {10, "7"}, {20, "8"}, {40, "2"}}));
    for (bool onSheets : {false, true}) {
        SCOPED_TRACE(onSheets ? "sheets" : "model");
        Document d = onSheets ? sheets() : Document{};
        Read r = read(dxf, d);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(d.objects.size(), 3u);
        // The list grew by doubling (room for 4) and gave the spare room back.
        EXPECT_EQ(d.objects.capacity(), 3u);
        for (size_t i = 0; i < 2; ++i) {
            const Object& o = *d.objects[i];
            SCOPED_TRACE(o.name);
            EXPECT_FALSE(o.points.empty());
            EXPECT_FALSE(o.frame.stored());
            EXPECT_FALSE(o.mesh.stored());
            EXPECT_FALSE(o.snapPoints.stored());
            EXPECT_FALSE(o.controlPoints.stored());
            EXPECT_FALSE(o.bulges.stored());
            EXPECT_FALSE(o.text.stored());
        }
        const Object& circle = *d.objects[2];
        EXPECT_EQ(circle.prim, PrimCircle);
        EXPECT_TRUE(circle.frame.stored());
        // In a plane with the world's axes: its origin alone is stored.
        EXPECT_TRUE(circle.frame.originAlone());
        EXPECT_DOUBLE_EQ(circle.frame->origin.x, 7);
        EXPECT_DOUBLE_EQ(circle.frame->origin.y, 8);
        EXPECT_FALSE(circle.snapPoints.stored());
        std::vector<SnapPoint> made;
        const std::vector<SnapPoint>& snaps = circle.readSnapPoints(made);
        ASSERT_EQ(snaps.size(), 5u);
        EXPECT_DOUBLE_EQ(snaps[0].pos.x, 7);
        EXPECT_DOUBLE_EQ(snaps[0].pos.y, 8);
        EXPECT_DOUBLE_EQ(snaps[1].pos.x, 9);
        EXPECT_DOUBLE_EQ(snaps[1].pos.y, 8);
        EXPECT_FALSE(circle.mesh.stored());
        EXPECT_FALSE(circle.controlPoints.stored());
        EXPECT_FALSE(circle.text.stored());
    }
}

namespace {

// Where a snap point lies and of which kind, for comparing lists by hand.
struct ExpectedSnap {
    double x, y;
    char kind;
};

// The snap points the object gives (made from its numbers when it stores
// none) are the expected ones, in order, within 1e-9.
void expectSnaps(const Object& o, const std::vector<ExpectedSnap>& expected) {
    std::vector<SnapPoint> made;
    const std::vector<SnapPoint>& snaps = o.readSnapPoints(made);
    ASSERT_EQ(snaps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(snaps[i].pos.x, expected[i].x, 1e-9);
        EXPECT_NEAR(snaps[i].pos.y, expected[i].y, 1e-9);
        EXPECT_NEAR(snaps[i].pos.z, 0, 1e-9);
        EXPECT_EQ(snaps[i].kind, expected[i].kind);
    }
}

void expectBox(const Object& o, Vec3 min, Vec3 max) {
    EXPECT_NEAR(o.bounds.min.x, min.x, 1e-9);
    EXPECT_NEAR(o.bounds.min.y, min.y, 1e-9);
    EXPECT_NEAR(o.bounds.max.x, max.x, 1e-9);
    EXPECT_NEAR(o.bounds.max.y, max.y, 1e-9);
}

}  // namespace

TEST(DxfReadMemory, BulgedPolylinesAndCurvesOfTurnedBlocksKeepOnlyTheirNumbers) {
    // A polyline with a half circle below its first side (bulge 1 from (0, 0)
    // to (2, 0): centre (1, 0), lowest point (1, -1)) and a straight side up
    // to (2, 2); a block of a circle (centre (1, 0), radius 0.5) and a
    // quarter arc (centre (0, 0), radius 1, 0° to 90°), placed at (10, 20)
    // turned 90° at scale 2, and at (0, 50) at the uneven scale (2, 1, 1).
    // Every curve that stays a circle, arc or bulge polyline keeps its
    // numbers and neither its points nor its snap points, which are those of
    // the curve read before, and so is its box; nothing of it is kept in the
    // extras.
    const std::string blocks = text({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}}) +
                               text({{0, "CIRCLE"}, {10, "1"}, {20, "0"}, {40, "0.5"}}) +
                               text({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}}) +
                               text({{0, "ENDBLK"}});
    const std::string entities =
        text({{0, "LWPOLYLINE"}, {90, "3"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "2"}, {20, "0"},
              {10, "2"}, {20, "2"}}) +
        text({{0, "INSERT"}, {2, "B"}, {10, "10"}, {20, "20"}, {41, "2"}, {42, "2"}, {43, "2"}, {50, "90"}}) +
        text({{0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "50"}, {41, "2"}, {42, "1"}});
    for (bool onSheets : {false, true}) {
        SCOPED_TRACE(onSheets ? "sheets" : "model");
        Document d = onSheets ? sheets() : Document{};
        Read r = read(file(entities, {}, {}, blocks), d);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(d.objects.size(), 5u);

        const Object& poly = *d.objects[0];
        EXPECT_EQ(poly.prim, PrimBulgePolyline);
        EXPECT_FALSE(poly.points.kept());
        EXPECT_FALSE(poly.snapPoints.stored());
        if (!onSheets) {
            EXPECT_FALSE(poly.extras.stored());
        }
        // 72 pieces a turn: 36 on the half circle, then the corner and the end.
        EXPECT_EQ(poly.points.size(), 38u);
        EXPECT_EQ(poly.controlPoints.size(), 3u);
        EXPECT_EQ(poly.controlPoints->capacity(), 3u);  // no spare room
        std::vector<Vec3> made;
        const std::vector<Vec3>& pts = poly.points.read(made);
        ASSERT_EQ(pts.size(), 38u);
        EXPECT_NEAR(pts[18].x, 1, 1e-9);
        EXPECT_NEAR(pts[18].y, -1, 1e-9);
        EXPECT_NEAR(pts[36].x, 2, 1e-9);
        EXPECT_NEAR(pts[37].y, 2, 1e-9);
        expectSnaps(poly, {{1, 0, 'c'}, {1, -1, 'q'}, {1, -1, 'm'}, {2, 1, 'm'}, {0, 0, 'e'}, {2, 0, 'e'}, {2, 2, 'e'}});
        expectBox(poly, {0, -1, 0}, {2, 2, 0});

        // Turned 90° at scale 2: the circle's centre (1, 0) goes to (10, 22),
        // its radius to 1, and its axes u to (0, 1), v to (-1, 0).
        const Object& circle = *d.objects[1];
        EXPECT_EQ(circle.prim, PrimCircle);
        EXPECT_DOUBLE_EQ(circle.p0, 1);
        EXPECT_FALSE(circle.points.kept());
        EXPECT_FALSE(circle.snapPoints.stored());
        if (!onSheets) {
            EXPECT_FALSE(circle.extras.stored());
        }
        expectSnaps(circle, {{10, 22, 'c'}, {10, 23, 'q'}, {10, 21, 'q'}, {9, 22, 'q'}, {11, 22, 'q'}});
        expectBox(circle, {9, 21, 0}, {11, 23, 0});
        // The quarter arc: centre (10, 20), radius 2, from (10, 22) to
        // (8, 20); both its quadrant points are its ends.
        const Object& arc = *d.objects[2];
        EXPECT_EQ(arc.prim, PrimArc);
        EXPECT_DOUBLE_EQ(arc.p0, 2);
        EXPECT_FALSE(arc.points.kept());
        EXPECT_FALSE(arc.snapPoints.stored());
        expectSnaps(arc, {{10, 20, 'c'}});
        expectBox(arc, {8, 20, 0}, {10, 22, 0});
        EXPECT_NEAR(arc.points.front().y, 22, 1e-9);
        EXPECT_NEAR(arc.points.back().x, 8, 1e-9);

        // At uneven scales a block's curves keep only their points: the circle
        // is a plain closed 64-gon about (2, 50) of semi-axes 1 and 0.5.
        const Object& oval = *d.objects[3];
        EXPECT_EQ(oval.prim, PrimNone);
        EXPECT_TRUE(oval.points.kept());
        ASSERT_EQ(oval.points.size(), 64u);
        expectBox(oval, {1, 49.5, 0}, {3, 50.5, 0});
        EXPECT_EQ(d.objects[4]->prim, PrimNone);
        EXPECT_TRUE(d.objects[4]->points.kept());

        // A copy, made to be changed, stores the same points and snap points.
        Object copy = poly;
        EXPECT_TRUE(copy.points.kept());
        EXPECT_TRUE(copy.snapPoints.stored());
        EXPECT_EQ(copy.points.get(), pts);
        expectSnaps(copy, {{1, 0, 'c'}, {1, -1, 'q'}, {1, -1, 'm'}, {2, 1, 'm'}, {0, 0, 'e'}, {2, 0, 'e'}, {2, 2, 'e'}});
    }
}

TEST(DxfReadMemory, TextsKeepTheirPlaceNotTheirOutline) {
    // "Hola" at (10, 20), 2.5 high, turned 30°: its anchor and angle are its
    // insertion point and rotation, and its outline (4 characters of 0.55 h
    // along, h up) is made when read; it stores no extras and no points.
    auto near = [](Vec3 a, Vec3 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-9; };
    Document s = sheets();
    ASSERT_TRUE(read(file(text({{0, "TEXT"}, {10, "10"}, {20, "20"}, {40, "2.5"}, {50, "30"}, {1, "Hola"}})), s).ok);
    ASSERT_EQ(s.objects.size(), 1u);
    const Object& o = *s.objects[0];
    ASSERT_EQ(o.annot, AnnotText);
    EXPECT_FALSE(o.extras.stored());
    EXPECT_TRUE(o.points.madeOnDemand());
    EXPECT_FALSE(o.points.kept());
    EXPECT_TRUE(near(o.textAnchor(), Vec3{10, 20, 0}));
    EXPECT_NEAR(o.textAngle(), M_PI / 6, 1e-12);
    ASSERT_NEAR(o.textHeight * o.extras->annotScale, 2.5, 1e-12);
    const double w = 0.55 * 2.5 * 4, h = 2.5;
    const Vec3 along{std::cos(M_PI / 6), std::sin(M_PI / 6), 0}, up{-std::sin(M_PI / 6), std::cos(M_PI / 6), 0};
    const Vec3 at{10, 20, 0};
    const std::vector<Vec3> corners{at, at + along * w, at + along * w + up * h, at + up * h};
    std::vector<Vec3> made;
    const std::vector<Vec3>& outline = o.points.read(made);
    ASSERT_EQ(outline.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(near(outline[i], corners[i])) << i;
    EXPECT_FALSE(o.points.kept());
    EXPECT_NEAR(o.bounds.min.x, 10 - h * std::sin(M_PI / 6), 1e-9);
    EXPECT_NEAR(o.bounds.max.y, 20 + w * std::sin(M_PI / 6) + h * std::cos(M_PI / 6), 1e-9);

    // A copy (made to be changed) stores the outline it had.
    Object copy = o;
    EXPECT_FALSE(copy.points.madeOnDemand());
    ASSERT_EQ(copy.points.size(), 4u);
    EXPECT_TRUE(near(std::as_const(copy).points[2], corners[2]));
}

TEST(DxfReadMemory, BlockReferencesMakeComponentsWithoutAnArrayRule) {
    // Two references to a block of one line: two components, neither of them
    // an array, so neither stores the rule of one.
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n" + text({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}}) +
                               line(0, 0, 0, 1) + text({{0, "ENDBLK"}}) + "0\nENDSEC\n";
    const std::string entities = "0\nSECTION\n2\nENTITIES\n" +
                                 text({{0, "INSERT"}, {2, "B"}, {10, "2"}, {20, "0"}}) +
                                 text({{0, "INSERT"}, {2, "B"}, {10, "5"}, {20, "0"}}) + "0\nENDSEC\n";
    Document d;
    Read r = read(blocks + entities + "0\nEOF\n", d);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(d.groups.size(), 2u);
    for (const Group& g : d.groups) {
        EXPECT_TRUE(g.isComponent);
        EXPECT_FALSE(g.isArray);
        EXPECT_FALSE(g.rule.stored());
        EXPECT_EQ(g.rule->counts[0], 1);
    }
}

TEST(DxfReadMemory, CirclesArcsAndEllipsesKeepTheirNumbersNotTheirPoints) {
    // A circle at (20, 0) of radius 5, a quarter arc of radius 2 about the
    // origin, and a full ellipse with major axis (4, 0) and ratio 0.5; on a
    // sheet and in the model.
    const std::string dxf = file(text({{0, "CIRCLE"}, {8, "0"}, {10, "20"}, {20, "0"}, {30, "0"}, {40, "5"}}) +
                                 text({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "2"},
                                       {50, "0"}, {51, "90"}}) +
                                 text({{0, "ELLIPSE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "4"},
                                       {21, "0"}, {31, "0"}, {40, "0.5"}, {41, "0"}, {42, "6.283185307179586"}}));
    for (bool onSheets : {false, true}) {
        SCOPED_TRACE(onSheets ? "sheet" : "model");
        Document doc = onSheets ? sheets() : Document{};
        ASSERT_TRUE(read(dxf, doc).ok);
        ASSERT_EQ(doc.objects.size(), 3u);
        const Object& c = *doc.objects[0];
        const Object& a = *doc.objects[1];
        const Object& e = *doc.objects[2];
        ASSERT_EQ(c.prim, PrimCircle);
        ASSERT_EQ(a.prim, PrimArc);
        ASSERT_EQ(e.prim, PrimEllipse);
        for (const Object* o : {&c, &a, &e}) {
            EXPECT_TRUE(o->points.madeOnDemand());
            EXPECT_FALSE(o->points.kept());
        }
        // Sizes and boxes without the points: 64 for the closed curves, a
        // quarter turn of 16 chords for the arc.
        EXPECT_EQ(c.points.size(), 64u);
        EXPECT_EQ(a.points.size(), 17u);
        EXPECT_EQ(e.points.size(), 64u);
        EXPECT_NEAR(c.bounds.min.x, 15, 1e-9);
        EXPECT_NEAR(c.bounds.max.x, 25, 1e-9);
        EXPECT_NEAR(c.bounds.max.y, 5, 1e-9);
        EXPECT_NEAR(a.bounds.max.y, 2, 1e-9);
        EXPECT_NEAR(e.bounds.max.y, 2, 1e-9);
        EXPECT_FALSE(c.points.kept());

        // Asked for, they are the points of the curves.
        auto near = [](Vec3 p, Vec3 q) { return vecDistance(p, q) < 1e-9; };
        EXPECT_TRUE(near(c.points[0], {25, 0, 0}));
        EXPECT_TRUE(near(c.points[16], {20, 5, 0}));
        EXPECT_TRUE(near(a.points.front(), {2, 0, 0}));
        EXPECT_TRUE(near(a.points.back(), {0, 2, 0}));
        EXPECT_TRUE(near(e.points[0], {4, 0, 0}));
        EXPECT_TRUE(near(e.points[16], {0, 2, 0}));
        EXPECT_TRUE(near(e.points[32], {-4, 0, 0}));
        for (const Object* o : {&c, &a, &e})
            for (Vec3 p : o->points) EXPECT_EQ(p.z, 0.0);
    }
}

TEST(DxfReadMemory, WritingTheDrawingKeepsNoCirclePoints) {
    // A circle, an arc and an ellipse read into the model and onto a sheet,
    // then written in every format: the writers make the points they need
    // for the writing only, so the document stays as small as it was read;
    // what they write is the curve (the circle's centre and radius, a
    // polyline through its points).
    const std::string dxf = file(text({{0, "CIRCLE"}, {8, "0"}, {10, "20"}, {20, "0"}, {30, "0"}, {40, "5"}}) +
                                 text({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "2"},
                                       {50, "0"}, {51, "90"}}) +
                                 text({{0, "ELLIPSE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "4"},
                                       {21, "0"}, {31, "0"}, {40, "0.5"}, {41, "0"}, {42, "6.283185307179586"}}));
    Document model;
    Document sheet = sheets();
    ASSERT_TRUE(read(dxf, model).ok);
    ASSERT_TRUE(read(dxf, sheet).ok);
    const std::string r12 = writeDxfR12(model);
    const std::string project = writeProjectDxf(model, sheet);
    const std::string onSheet = writeSheetDxf(sheet);
    const std::string obj = writeObj(model, ObjWriteOptions{});
    const std::string svg = writeDocumentSvg(sheet, &model);
    const std::string pdf = writeSheetsPdfPlain(sheet, true);
    EXPECT_NE(r12.find("CIRCLE"), std::string::npos);
    EXPECT_NE(project.find("CIRCLE"), std::string::npos);
    EXPECT_NE(onSheet.find("CIRCLE"), std::string::npos);
    EXPECT_NE(obj.find("v 25 0 0"), std::string::npos);  // the circle's first point
    EXPECT_NE(svg.find("<circle"), std::string::npos);
    EXPECT_FALSE(pdf.empty());
    for (const Document* d : {&model, &sheet})
        for (const auto& o : d->objects) {
            SCOPED_TRACE(o->prim);
            EXPECT_TRUE(o->points.madeOnDemand());
            EXPECT_FALSE(o->points.kept());
        }
}

TEST(DxfReadMemory, DefaultFramesAndReferenceTransformsAreNotKeptTwice) {
    // A polyline with an arc in the world's plane at height 0 keeps no frame
    // (one at height 5 and a circle at (7, 8) keep theirs). Each makes the
    // points, snap points and box it makes with its frame stored.
    const std::string blocks = text({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}}) + line(0, 0, 1, 0) +
                               text({{0, "CIRCLE"}, {10, "1"}, {20, "0"}, {40, "0.5"}}) + text({{0, "ENDBLK"}});
    const std::string entities =
        text({{0, "LWPOLYLINE"}, {90, "3"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "2"}, {20, "0"},
              {10, "2"}, {20, "2"}}) +
        text({{0, "LWPOLYLINE"}, {90, "2"}, {38, "5"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "4"}, {20, "0"}}) +
        text({{0, "CIRCLE"}, {10, "7"}, {20, "8"}, {40, "2"}}) +
        // Turned 30° at (10, 20), and turned 90° at (0, 50).
        text({{0, "INSERT"}, {2, "B"}, {10, "10"}, {20, "20"}, {50, "30"}}) +
        text({{0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "50"}, {50, "90"}});
    for (bool onSheets : {false, true}) {
        SCOPED_TRACE(onSheets ? "sheets" : "model");
        Document d = onSheets ? sheets() : Document{};
        Read r = read(file(entities, {}, {}, blocks), d);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(d.objects.size(), 7u);
        const Object& flat = *d.objects[0];
        EXPECT_EQ(flat.prim, PrimBulgePolyline);
        EXPECT_FALSE(flat.frame.stored());
        // Two bulges for its three vertices, without spare room.
        EXPECT_EQ(flat.bulges.size(), 2u);
        EXPECT_EQ(flat.bulges->capacity(), 2u);
        const Object& raised = *d.objects[1];
        EXPECT_EQ(raised.prim, PrimBulgePolyline);
        // On sheets its height is dropped, and with it the frame.
        EXPECT_EQ(raised.frame.stored(), !onSheets);
        EXPECT_EQ(raised.frame->origin, (Vec3{0, 0, onSheets ? 0.0 : 5.0}));
        const Object& circle = *d.objects[2];
        EXPECT_EQ(circle.frame->origin, (Vec3{7, 8, 0}));

        for (const Object* o : {&flat, &raised, &circle}) {
            SCOPED_TRACE(o->name);
            Object whole = *o;  // a copy stores its points and snap points: made anew below
            whole.frame.edit();
            ASSERT_TRUE(whole.frame.stored());
            whole.tessellate();
            whole.recompute();
            std::vector<Vec3> made, madeWhole;
            EXPECT_EQ(o->points.read(made), whole.points.read(madeWhole));
            std::vector<SnapPoint> snaps, snapsWhole;
            const std::vector<SnapPoint>& a = o->readSnapPoints(snaps);
            const std::vector<SnapPoint>& b = whole.readSnapPoints(snapsWhole);
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].pos, b[i].pos) << i;
                EXPECT_EQ(a[i].kind, b[i].kind) << i;
            }
            EXPECT_EQ(o->bounds.min, whole.bounds.min);
            EXPECT_EQ(o->bounds.max, whole.bounds.max);
        }

        // The two objects of one reference hold one matrix; the other
        // reference holds its own. Turned 30° at (10, 20): the line's end
        // (1, 0) goes to (10 + cos 30°, 20 + sin 30°).
        const Object& line1 = *d.objects[3];
        const Object& circle1 = *d.objects[4];
        const Object& line2 = *d.objects[5];
        const Object& circle2 = *d.objects[6];
        ASSERT_NE(line1.linkTransform.block(), nullptr);
        EXPECT_EQ(circle1.linkTransform.block(), line1.linkTransform.block());
        EXPECT_EQ(circle2.linkTransform.block(), line2.linkTransform.block());
        EXPECT_NE(line2.linkTransform.block(), line1.linkTransform.block());
        const Mat4 m = line1.linkTransform;
        const Vec3 end = affinePoint(m, Vec3{1, 0, 0});
        EXPECT_NEAR(end.x, 10 + std::sqrt(3.0) / 2, 1e-12);
        EXPECT_NEAR(end.y, 20.5, 1e-12);
        EXPECT_NEAR(line1.points[1].x, 10 + std::sqrt(3.0) / 2, 1e-12);
        const Vec3 turned = affinePoint(Mat4(circle2.linkTransform), Vec3{1, 0, 0});
        EXPECT_NEAR(turned.x, 0, 1e-12);
        EXPECT_NEAR(turned.y, 51, 1e-12);
    }
}
