/*
 * Checks how an object's drawable data is built and kept: edge segments, fold edges, baked
 * triangle corners and snap points. The cache tests ask for a shared object's record or lists,
 * then count the calls that reached the recording back end. The RenderCacheBake, RenderCacheEdges
 * and RenderCacheSnaps tests call the builders directly and set up no back end. The cache, the
 * back end and the status line are global state, which is why the fixture resets them around its
 * tests. A record outlives its object until the next purge, so the tests drop their owners before
 * purging.
 */
#include "view/render_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app_test_support.h"
#include "gfx/recorder.h"
#include "gfx/render.h"
#include "model/primitives.h"
#include "ui/status_line.h"
#include "view_fixtures.h"

namespace {

using viewfix::boxObject;
using viewfix::curveObject;
using viewfix::shared;

// The recording back end, a clean cache and an empty status line before
// and after each test, and the log in a scratch folder.
struct RenderCacheFixture : ::testing::Test {
    ScratchDir dir;
    // Built from dir, so it must stay declared after it: members are constructed in this order and
    // destroyed in reverse.
    LogToScratch log{dir};
    gfx::Recorder* rec = nullptr;

    RenderCacheFixture() {
        purgeMeshCache();
        rec = &gfx::useRecordingBackend();
        setStatus("");
    }
    // The objects local to a test body are already gone here, so the purge can drop their records.
    // It runs before resetRecording, while the recorder is still there to take the unloads.
    ~RenderCacheFixture() override {
        purgeMeshCache();
        gfx::resetRecording();
        setStatus("");
    }
    // Counts from the start of the recording, as no test here clears it halfway: a second
    // createMesh in the same test gives 2, not 1.
    std::size_t gpuCount(const std::string& name) const { return rec->find("gpu." + name).size(); }
};

// Keeps the order of the full list, so callers may index the result: e[0] is the first end that
// was built.
std::vector<SnapPoint> snapsOf(const std::vector<SnapPoint>& all, char kind) {
    std::vector<SnapPoint> out;
    for (const SnapPoint& s : all)
        if (s.kind == kind) out.push_back(s);
    return out;
}

void expectVec(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
}

TEST_F(RenderCacheFixture, BoxGivesTwelveEdgesNoFoldsAndEightVertexSnaps) {
    auto box = shared(boxObject());
    RenderRecord& r = cachedMesh(box);
    // Six floats a segment, x, y, z of one end and then of the other: 12 edges give 72 floats.
    EXPECT_EQ(r.edgeLines.size(), 12u * 6);
    EXPECT_TRUE(r.silhouetteEdges.empty());
    auto v = snapsOf(r.snaps, 'v');
    ASSERT_EQ(v.size(), 8u);
    // The set merges equal positions, so eight snaps crowded on fewer than eight corners would
    // fail the size check.
    std::set<std::array<double, 3>> corners;
    for (const SnapPoint& s : v) corners.insert({s.pos.x, s.pos.y, s.pos.z});
    EXPECT_EQ(corners.size(), 8u);
    EXPECT_TRUE(corners.count({10, 20, 30}));
    EXPECT_TRUE(r.uploaded);
    // The corners are not shared between triangles: 6 faces × 2 triangles × 3 corners = 36.
    EXPECT_EQ(r.mesh.vertexCount, 36);
}

TEST_F(RenderCacheFixture, DrawingInThreeViewsUploadsOnceAndADroppedObjectIsUnloadedAtThePurge) {
    auto box = shared(boxObject());
    for (int view = 0; view < 3; ++view) cachedMesh(box);
    EXPECT_EQ(gpuCount("createMesh"), 1u);
    EXPECT_EQ(renderCacheSize(), 1u);

    // An undo snapshot still holds it: the purge keeps the record.
    std::shared_ptr<const Object> snapshot = box;
    // Gives up one of two owners. The object lives on through snapshot, and the purge goes by the
    // object's life, not by who asked for the record.
    box.reset();
    purgeMeshCache();
    EXPECT_EQ(gpuCount("deleteMesh"), 0u);
    EXPECT_EQ(renderCacheSize(), 1u);
    snapshot.reset();
    purgeMeshCache();
    EXPECT_EQ(gpuCount("deleteMesh"), 1u);
    EXPECT_EQ(renderCacheSize(), 0u);
}

TEST_F(RenderCacheFixture, ANewInstanceAtAReusedAddressIsRebuilt) {
    // Two instances living one after the other at the same address.
    Object storage = boxObject();
    // With a deleter that does nothing, the last owner can go while the storage stays, which puts
    // the second instance at the first one's address without relying on the allocator.
    auto noDelete = [](const Object*) {};
    std::shared_ptr<const Object> first(&storage, noDelete);
    EXPECT_EQ(cachedMesh(first).edgeLines.size(), 72u);
    first.reset();
    storage = curveObject({{0, 0, 0}, {5, 0, 0}});
    std::shared_ptr<const Object> second(&storage, noDelete);
    RenderRecord& r = cachedMesh(second);
    // One segment of six floats. A lookup by address alone would hand back the box's 72.
    EXPECT_EQ(r.edgeLines.size(), 6u);
    EXPECT_FALSE(r.uploaded);
    EXPECT_EQ(gpuCount("deleteMesh"), 1u);  // the box's mesh went first
    // An edit is a new instance too.
    auto edited = shared(boxObject(1, 1, 1));
    // Equal content in a new instance still gets its own record. The three uploads are the first
    // box, edited and again; the line in between has no mesh to send.
    auto again = shared(*edited);
    cachedMesh(edited);
    cachedMesh(again);
    EXPECT_EQ(gpuCount("createMesh"), 3u);
}

TEST_F(RenderCacheFixture, ARefusedUploadIsReportedOnceAndKeepsTheEdges) {
    // A back end whose GPU refuses every mesh.
    struct Refusing : gfx::Recorder {
        // An empty mesh is how a back end says that it refused the upload; the record then has
        // uploadFailed set and uploaded clear.
        gfx::Mesh createMesh(const float*, const std::uint8_t*, int) override { return {}; }
    } refusing;
    // Takes the place of the recorder that the fixture chose, so calls from here on land in
    // refusing and not in rec.
    gfx::detail::installBackend(&refusing, 800, 600);
    auto box = shared(boxObject());
    const std::string report =
        "No se ha podido preparar «Caja» para la tarjeta gráfica: se muestran solo sus aristas.";
    for (int view = 0; view < 3; ++view) {
        RenderRecord& r = cachedMesh(box);
        EXPECT_FALSE(r.uploaded);
        EXPECT_TRUE(r.uploadFailed);
        EXPECT_EQ(r.edgeLines.size(), 72u);
        // The first use says so in the status line; the status is emptied
        // so that a repeated report would show.
        EXPECT_EQ(statusText(), view == 0 ? report : "") << view;
        setStatus("");
    }
    // The object must go first, or the purge would keep its record and the check for deleteMesh
    // would prove nothing.
    box.reset();
    purgeMeshCache();  // nothing to unload
    EXPECT_TRUE(refusing.find("gpu.deleteMesh").empty());
    // refusing is a local, so it has to be taken out before the test returns: the fixture's
    // destructor purges once more and must not reach a dead back end.
    gfx::detail::installBackend(nullptr, 0, 0);
}

TEST_F(RenderCacheFixture, OnlyPlainCurvesOfOneSegmentGoWithoutARecord) {
    Object text;
    text.annot = AnnotText;
    text.controlPoints = std::vector<Vec3>{{0, 0, 0}};
    text.text = std::string("A");
    Object oneSegmentClosed = curveObject({{0, 0, 0}, {1, 0, 0}}, true);
    // A circle makes its points on demand.
    Object circle;
    // The shape is given by the primitive and its radius p0; being drawn from a primitive is what
    // sets it apart from a plain point list.
    circle.prim = PrimCircle;
    circle.p0 = 5;
    circle.tessellate();
    circle.recompute();
    struct Case {
        const char* what;
        Object obj;
        bool recordless;
    } cases[] = {
        {"a line", curveObject({{0, 0, 0}, {10, 4, 0}}), true},
        {"a closed line", oneSegmentClosed, true},
        {"a point", curveObject({{1, 2, 3}}), true},
        {"a polyline of three points", curveObject({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false},
        {"a circle", circle, false},
        {"a box", boxObject(), false},
        {"a text", text, false},
    };
    // Going without a record needs a plain curve of at most one segment. The text has a single
    // control point and the circle a single primitive, yet both keep a record.
    for (const Case& c : cases) EXPECT_EQ(keepsNoRecord(c.obj), c.recordless) << c.what;
}

TEST_F(RenderCacheFixture, ALineGivesItsLinesAndSnapsWithoutARecordAsItsRecordWouldHoldThem) {
    // (0, 0, 0)–(10, 4, 0): one segment, both ends, the midpoint (5, 2, 0).
    auto line = shared(curveObject({{0, 0, 0}, {10, 4, 0}}));
    // Buffers lent by the caller: for an object without a record the lists are written here, so
    // nothing has to be kept in the cache.
    std::vector<float> lines;
    std::vector<SnapPoint> snaps;
    EXPECT_EQ(edgeLinesOf(line, lines), (std::vector<float>{0, 0, 0, 10, 4, 0}));
    // s may refer to the snaps buffer itself, so everything read through it comes before the call
    // for dot, which fills that buffer again.
    const std::vector<SnapPoint>& s = snapPointsOf(line, snaps);
    ASSERT_EQ(s.size(), 3u);
    expectVec(s[0].pos, {0, 0, 0});
    expectVec(s[1].pos, {10, 4, 0});
    expectVec(s[2].pos, {5, 2, 0});
    EXPECT_EQ(std::string({s[0].kind, s[1].kind, s[2].kind}), "eem");
    EXPECT_EQ(renderCacheSize(), 0u);
    // A record built for it all the same holds the very same.
    RenderRecord& r = cachedMesh(line);
    EXPECT_EQ(r.edgeLines, lines);
    ASSERT_EQ(r.snaps.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        expectVec(r.snaps[i].pos, s[i].pos);
        EXPECT_EQ(r.snaps[i].kind, s[i].kind);
    }
    // A zero-length line's midpoint is its end.
    auto dot = shared(curveObject({{2, 2, 0}, {2, 2, 0}}));
    expectVec(snapPointsOf(dot, snaps)[2].pos, {2, 2, 0});
    // A box goes through its record.
    auto box = shared(boxObject());
    // For an object with a record the lent buffer is passed over: the next check compares
    // addresses to show that the record's own list comes back, not a copy.
    EXPECT_EQ(edgeLinesOf(box, lines).size(), 72u);
    EXPECT_EQ(&edgeLinesOf(box, lines), &cachedMesh(box).edgeLines);
    // The records of the line, forced by cachedMesh above, and of the box. The zero-length line
    // added none.
    EXPECT_EQ(renderCacheSize(), 2u);
}

TEST_F(RenderCacheFixture, ARecordKeepsItsListsWithoutSpareRoom) {
    // A zigzag of 9 points: 8 segments; 9 ends (every corner turns by 90°)
    // and 8 midpoints, which growing lists would hold in room for 16 and 64
    // floats.
    std::vector<Vec3> zigzag;
    // The points run (0, 0), (1, 1), (2, 0), (3, 1) and so on, so each inner point is a
    // right-angled corner and counts as an end.
    for (int i = 0; i < 9; ++i) zigzag.push_back({double(i), double(i % 2), 0});
    auto obj = shared(curveObject(zigzag));
    RenderRecord& r = cachedMesh(obj);
    EXPECT_EQ(r.edgeLines.size(), 8u * 6);
    EXPECT_EQ(r.snaps.size(), 17u);
    // Equal capacity and size mean that the list was trimmed, or reserved exactly, after building;
    // 48 floats here.
    EXPECT_EQ(r.edgeLines.capacity(), r.edgeLines.size());
    EXPECT_EQ(r.snaps.capacity(), r.snaps.size());
}

TEST_F(RenderCacheFixture, EmptyMeshIsNeverUploaded) {
    Object o;
    o.isMesh = true;
    o.mesh.edit().vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    o.mesh.edit().triangles = {0, 1, 7};  // index out of range: no usable triangle
    auto obj = shared(o);
    // Having nothing to send is not a refusal: both flags stay clear, the back end is not called
    // and the user gets no message.
    RenderRecord& r = cachedMesh(obj);
    EXPECT_FALSE(r.uploaded);
    EXPECT_FALSE(r.uploadFailed);
    EXPECT_EQ(gpuCount("createMesh"), 0u);
    EXPECT_EQ(statusText(), "");
    // A null object is allowed and yields a record with empty lists.
    EXPECT_TRUE(cachedMesh(nullptr).edgeLines.empty());
}

TEST(RenderCacheBake, FacesOfABoxAreFlatShadedByTheFixedLight) {
    // g = 0.72 + 0.28 · (n · L), L = (−0.3495, −0.5493, 0.7590): top 237,
    // bottom 129, −x 208, +x 158, −y 222, +y 144 (trunc of g · 255).
    TriMesh m = boxMesh(Plane{}, {0, 0, 0}, {10, 20, 0}, 30);
    std::vector<float> pos;
    std::vector<std::uint8_t> col;
    // The baked arrays are laid out by corner, not by vertex: three floats of position and four
    // bytes of colour for every entry in the triangle list.
    ASSERT_EQ(bakeMeshCorners(m, pos, col), BakeResult::Baked);
    ASSERT_EQ(pos.size(), m.triangles.size() * 3);
    ASSERT_EQ(col.size(), m.triangles.size() * 4);
    for (std::size_t t = 0; t < m.triangles.size() / 3; ++t) {
        Vec3 a = m.vertices[size_t(m.triangles[3 * t])], b = m.vertices[size_t(m.triangles[3 * t + 1])],
             c = m.vertices[size_t(m.triangles[3 * t + 2])];
        // The normal comes from the winding of the corners, so a face wound inwards would be
        // expected in the shade of the opposite side.
        Vec3 n = vecNormalize(vecCross(b - a, c - a));
        // Truncation shows in the top face: 0.72 + 0.28 · 0.7590 = 0.9325, times 255 is 237.8,
        // which becomes 237 where rounding would give 238.
        int want = n.z > 0.5 ? 237 : n.z < -0.5 ? 129 : n.x < -0.5 ? 208 : n.x > 0.5 ? 158 : n.y < -0.5 ? 222 : 144;
        for (int j = 0; j < 3; ++j) {
            // Byte offset of the corner's colour: triangle 1, corner 2 is corner 5 overall and
            // starts at byte 20.
            std::size_t k = (t * 3 + size_t(j)) * 4;
            EXPECT_EQ(col[k], want);
            EXPECT_EQ(col[k + 1], want);
            EXPECT_EQ(col[k + 3], 255);
        }
        // Nine floats a triangle, so t · 9 is the x of its first corner; this holds the baked
        // order to that of the index list.
        EXPECT_FLOAT_EQ(pos[t * 9], float(a.x));
    }
}

TEST(RenderCacheBake, CylinderSideBlendsAndItsCapsStaySeparate) {
    Plane pl;
    Object o;
    o.isMesh = true;
    o.mesh = cylinderMesh(pl, {0, 0, 0}, 10, 20);
    o.recompute();
    std::vector<float> edges, folds;
    buildEdgeLines(o, edges, folds);
    // The 64 side edges fold by 5.6°; cap edges turn by 90°, diagonals are flat.
    EXPECT_EQ(folds.size(), 64u * 12);
    // A fold takes 12 floats: its two ends at offsets 0 to 5, then the unit normals of the two
    // faces meeting there at 6 to 8 and 9 to 11.
    for (std::size_t i = 0; i < folds.size(); i += 12) {
        EXPECT_FLOAT_EQ(folds[i + 2] == folds[i + 5] ? 1.f : 0.f, 0.f);  // vertical edges
        // The dot product of the two unit normals is the cosine of the fold angle: 360° / 64 =
        // 5.625°, cosine about 0.9952.
        float d = folds[i + 6] * folds[i + 9] + folds[i + 7] * folds[i + 10] + folds[i + 8] * folds[i + 11];
        EXPECT_NEAR(d, std::cos(2 * 3.141592653589793 / 64), 1e-6);
    }
    std::vector<float> pos;
    std::vector<std::uint8_t> col;
    ASSERT_EQ(bakeMeshCorners(o.mesh, pos, col), BakeResult::Baked);
    // All corners at one side vertex share one shade; its cap corners get
    // the cap's own (top 237).
    Vec3 probe{0, 0, 0};
    // Looks for a vertex on the rim. The radius is 10, so a distance above 5 leaves out a point on
    // the axis, where no side face meets.
    for (Vec3 p : o.mesh->vertices)
        if (std::hypot(p.x, p.y) > 5) {
            probe = p;
            break;
        }
    std::set<int> side, cap;
    // Visits the baked corners that lie at the probe. Exact comparison works because the positions
    // are the same doubles narrowed to float in the same way.
    for (std::size_t c = 0; c < pos.size() / 3; ++c) {
        if (pos[c * 3] != float(probe.x) || pos[c * 3 + 1] != float(probe.y) || pos[c * 3 + 2] != float(probe.z))
            continue;
        std::size_t t = c / 3;
        Vec3 a{pos[t * 9], pos[t * 9 + 1], pos[t * 9 + 2]}, b{pos[t * 9 + 3], pos[t * 9 + 4], pos[t * 9 + 5]},
            cc{pos[t * 9 + 6], pos[t * 9 + 7], pos[t * 9 + 8]};
        // Sorts the corner by its triangle: a cap's normal has |z| near 1, a side face's near 0.
        Vec3 n = vecNormalize(vecCross(b - a, cc - a));
        (std::fabs(n.z) > 0.9 ? cap : side).insert(col[c * 4]);
    }
    // The sets hold distinct shades, so a size of 1 means that the corners of that group agree,
    // however many there are.
    EXPECT_EQ(side.size(), 1u);
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_NE(*side.begin(), *cap.begin());
}

TEST(RenderCacheEdges, AnEdgeOfThreeTrianglesIsNeverAFold) {
    Object o;
    o.isMesh = true;
    // Three triangles on the edge 0–1, each turned 10° from the next.
    o.mesh.edit().vertices = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, std::tan(0.1745)}, {0.5, -1, -0.35}};
    // The first triangle runs along the shared edge from 0 to 1 and the others from 1 to 0, as
    // neighbours with matching winding do; otherwise their normals would point to opposite sides.
    o.mesh.edit().triangles = {0, 1, 2, 1, 0, 3, 1, 0, 4};
    std::vector<float> edges, folds;
    buildEdgeLines(o, edges, folds);
    EXPECT_TRUE(folds.empty());
    o.mesh.edit().triangles.resize(6);  // two of them: now a 10° fold
    buildEdgeLines(o, edges, folds);
    // folds was still empty after the first call, so these 12 floats are the one fold found now.
    EXPECT_EQ(folds.size(), 12u);
}

TEST(RenderCacheEdges, CurvesHatchesAndAnnotationLinesBecomeSegments) {
    Object sq = curveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    std::vector<float> edges, folds;
    buildEdgeLines(sq, edges, folds);
    // Four points give four segments because the closed curve also gets the side from the last
    // point back to the first.
    EXPECT_EQ(edges.size(), 4u * 6);
    Object hatch;
    hatch.annot = AnnotHatch;
    hatch.extras.edit().hatchLoops = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{5, 5, 0}}};
    hatch.extras.edit().segments = {{0, 0, 0}, {1, 1, 0}};
    edges.clear();
    buildEdgeLines(hatch, edges, folds);
    // The sum is the loose segment, the three sides of the closed triangle loop, and one segment
    // for the loop of a single point, which closes on itself.
    EXPECT_EQ(edges.size(), (1u + 3 + 1) * 6);
}

TEST(RenderCacheSnaps, EndsAndMidpointsBetweenCorners) {
    std::vector<SnapPoint> s;
    buildSnapPoints(curveObject({{0, 0, 0}, {10, 0, 0}, {30, 0, 0}}), s);
    auto e = snapsOf(s, 'e'), m = snapsOf(s, 'm');
    // The middle point lies straight between its neighbours, so it is no corner: the run from 0 to
    // 30 is taken whole and has its midpoint at 15, not at 5 and 20.
    ASSERT_EQ(e.size(), 2u);
    expectVec(e[0].pos, {0, 0, 0});
    expectVec(e[1].pos, {30, 0, 0});
    ASSERT_EQ(m.size(), 1u);
    expectVec(m[0].pos, {15, 0, 0});

    s.clear();
    buildSnapPoints(curveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), s);
    e = snapsOf(s, 'e');
    m = snapsOf(s, 'm');
    // Here the middle point turns by 90°, so it is an end too and splits the curve into two runs,
    // each with its own midpoint.
    ASSERT_EQ(e.size(), 3u);
    expectVec(e[1].pos, {10, 0, 0});
    ASSERT_EQ(m.size(), 2u);
    expectVec(m[0].pos, {5, 0, 0});
    expectVec(m[1].pos, {10, 5, 0});

    // A closed 40-gon turns 9° at each point: no ends, no midpoints.
    std::vector<Vec3> ring;
    for (int i = 0; i < 40; ++i) ring.push_back({std::cos(i * 3.141592653589793 / 20), std::sin(i * 3.141592653589793 / 20), 0});
    s.clear();
    buildSnapPoints(curveObject(ring, true), s);
    EXPECT_TRUE(snapsOf(s, 'e').empty());
    EXPECT_TRUE(snapsOf(s, 'm').empty());
}

TEST(RenderCacheSnaps, MidpointAlongWrapsRoundAClosedList) {
    // A side is 10 long. Equal start and end indices mean the whole loop: 20 along from (0, 0) is
    // (10, 10). From 3 to 1 the path is 20 long, so its half falls on point 0.
    Object sq = curveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    expectVec(midpointAlong(sq, 4, 0, 0), {10, 10, 0});  // the whole loop: half of 40
    expectVec(midpointAlong(sq, 4, 3, 1), {0, 0, 0});    // 3 → 0 → 1
    expectVec(midpointAlong(sq, 4, 2, 2 + 4), {0, 0, 0}); // out of range
}

TEST(RenderCacheSnaps, ImagesGetTheirCentreAndOtherAnnotationsNothing) {
    Object img = curveObject({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, true);
    img.annot = AnnotImage;
    // The centre is worked out from the four control points: for this 4 × 2 frame it is (2, 1),
    // listed ahead of the other snaps.
    img.controlPoints = img.points;
    std::vector<SnapPoint> s;
    buildSnapPoints(img, s);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0].kind, 'c');
    expectVec(s[0].pos, {2, 1, 0});
    // With three control points there is no full frame, so the centre is left out.
    img.controlPoints.edit().pop_back();
    s.clear();
    buildSnapPoints(img, s);
    EXPECT_TRUE(snapsOf(s, 'c').empty());
    // The outline points are still there, so the empty list shows that the annotation kind
    // decides, not a lack of geometry.
    img.annot = AnnotText;
    s.clear();
    buildSnapPoints(img, s);
    EXPECT_TRUE(s.empty());
}

}  // namespace
