// The 3D scene pass through the recording back end: what reaches the GPU
// side, in which order and with which state.

#include "view/scene_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/recorder.h"
#include "gfx/render.h"
#include "scene_fixtures.h"
#include "ui/theme.h"
#include "view/scene_frame.h"
#include "workspace/tool_preview.h"

namespace {

using namespace scenefix;

struct ScenePass : ::testing::Test {
    ScaleOne scale;
    gfx::Recorder* rec = nullptr;
    Document doc;
    ToolPreview preview;
    SceneInputs in;
    ClipPlane clip;
    std::vector<float> cuts;

    ScenePass() {
        rec = &gfx::useRecordingBackend(800, 600);
        setCyanotypeMode(false, false);
        buildTheme(false);
        in.doc = &doc;
        in.preview = &preview;
        in.clip = &clip;
        in.cutLines = &cuts;
    }
    ~ScenePass() override { gfx::resetRecording(); }

    // The GPU-side entries of one name.
    std::vector<gfx::RecordedCall> gpu(const std::string& name) const { return rec->find("gpu." + name); }
    // The vao of an object's uploaded mesh.
    unsigned vaoOf(const std::shared_ptr<const Object>& o) { return cachedMesh(o).mesh.vao; }
};

TEST_F(ScenePass, WireModeDrawsNoFacesAndShadedModeDrawsEveryMesh) {
    doc.add(boxBetween({0, 0, 0}, {10, 10, 10}));
    doc.add(line({0, 0, 0}, {50, 0, 0}));
    drawScene3D(topView(1, DisplayWire), in);
    EXPECT_TRUE(gpu("drawMesh").empty());
    EXPECT_FALSE(gpu("draw").empty());  // grid and edges
    rec->clearCalls();
    drawScene3D(topView(1, DisplayShaded), in);
    EXPECT_EQ(gpu("drawMesh").size(), 1u);
}

TEST_F(ScenePass, SingleLinesAreDrawnWithoutARecordForAny) {
    auto drawnVertices = [&] {
        rec->clearCalls();
        drawScene3D(topView(1, DisplayWire), in);
        double n = 0;
        for (const gfx::RecordedCall& c : gpu("draw")) n += c.args[1];
        return n;
    };
    const double empty = drawnVertices();
    for (int i = 0; i < 50; ++i) doc.add(line({10.0 * i, 0, 0}, {10.0 * i + 6, 8, 0}));
    // Two ends each, and no record kept for any.
    EXPECT_GE(drawnVertices() - empty, 100);
    EXPECT_EQ(renderCacheSize(), 0u);
}

TEST_F(ScenePass, TranslucentMeshesComeAfterOpaqueOnesFarToNearWithoutDepthWrites) {
    doc.layers.push_back(Layer{});
    doc.layers[1].name = "Vidrio";
    doc.layers[1].opacity = 50;
    auto nearGlass = doc.add(boxBetween({0, 0, 100}, {10, 10, 110}, 1));
    auto farGlass = doc.add(boxBetween({20, 0, 0}, {30, 10, 10}, 1));
    auto opaque = doc.add(boxBetween({40, 0, 50}, {50, 10, 60}, 0));
    const unsigned nearVao = vaoOf(nearGlass), farVao = vaoOf(farGlass), opaqueVao = vaoOf(opaque);
    rec->clearCalls();
    drawScene3D(topView(1, DisplayShaded), in);

    // The order of mesh draws, and the depth-write state each saw.
    std::vector<unsigned> order;
    std::vector<bool> writes;
    bool depthWrite = true;
    int frontCulled = 0;
    bool cullFront = false;
    for (const gfx::RecordedCall& c : rec->calls) {
        if (c.name == "gpu.depthWrite") depthWrite = c.args[0] != 0;
        if (c.name == "gpu.cullFace") cullFront = c.args[0] == 1;
        if (c.name == "gpu.drawMesh") {
            order.push_back(unsigned(c.args[0]));
            writes.push_back(depthWrite);
            frontCulled += cullFront ? 1 : 0;
            // Alpha of the translucent ones: (50 × 255 + 50) / 100.
            if (unsigned(c.args[0]) != opaqueVao) {
                EXPECT_EQ(c.args[6], 128);
            }
        }
    }
    // Closed solids are drawn twice: back faces, then front faces.
    EXPECT_EQ(order, (std::vector<unsigned>{opaqueVao, farVao, farVao, nearVao, nearVao}));
    EXPECT_EQ(writes, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(frontCulled, 2);

    // With the transparency switch off they are opaque and drawn in order.
    rec->clearCalls();
    in.showTransparency = false;
    drawScene3D(topView(1, DisplayShaded), in);
    order.clear();
    for (const gfx::RecordedCall& c : gpu("drawMesh")) order.push_back(unsigned(c.args[0]));
    EXPECT_EQ(order, (std::vector<unsigned>{nearVao, farVao, opaqueVao}));
}

TEST_F(ScenePass, EndsInThePromisedState) {
    doc.add(boxBetween({0, 0, 0}, {10, 10, 10}));
    clip.active = true;
    clip.normal = {0, 0, 1};
    cuts = {0, 0, 5, 10, 0, 5};
    gfx::matrixMode(gfx::MatrixMode::Projection);
    const gfx::Mat4 before = gfx::currentMatrix(gfx::MatrixMode::Projection);
    gfx::matrixMode(gfx::MatrixMode::ModelView);
    View view = topView(1, DisplayGhost);
    view.pane = {100, 50, 400, 300};
    setupView(view, Box3{});
    drawScene3D(view, in);

    auto last = [&](const std::string& name) {
        auto all = gpu(name);
        return all.empty() ? std::vector<double>{} : all.back().args;
    };
    EXPECT_EQ(last("depthTest"), std::vector<double>{0});
    EXPECT_EQ(last("depthWrite"), std::vector<double>{1});
    EXPECT_EQ(last("culling"), std::vector<double>{1});
    EXPECT_EQ(last("lineWidth"), std::vector<double>{1});
    EXPECT_EQ(last("viewport"), (std::vector<double>{0, 0, 800, 600}));
    EXPECT_EQ(gfx::currentMatrix(gfx::MatrixMode::Projection), before);
    EXPECT_EQ(gfx::currentMatrix(gfx::MatrixMode::ModelView), gfx::Mat4::identity());
    // The pane's viewport came first, in framebuffer rows counted upwards.
    EXPECT_EQ(gpu("viewport").front().args, (std::vector<double>{100, 250, 400, 300}));
    // The faces and edges went through the clip shader with the plane
    // (0, 0, 1, 0); the cut lines, drawn after, through the default one.
    auto uniform = gpu("uniformVec4");
    ASSERT_FALSE(uniform.empty());
    EXPECT_EQ(std::vector<double>(uniform.back().args.begin() + 2, uniform.back().args.end()),
              (std::vector<double>{0, 0, 1, 0}));
    const double clipId = uniform.back().args[0];
    for (const auto& c : gpu("drawMesh")) EXPECT_EQ(c.args[2], clipId);
    const gfx::Color accent = theme().modelAccent;
    bool cutDrawn = false;
    for (const auto& c : gpu("draw")) {
        const gfx::Vertex& v = c.vertices.front();
        if (c.vertices.size() == 2 && v.z == 5 && v.r == accent.r && v.g == accent.g && v.b == accent.b) {
            cutDrawn = true;
            EXPECT_EQ(c.args[3], 0);
        }
    }
    EXPECT_TRUE(cutDrawn);
}

TEST_F(ScenePass, OrthographicEdgesAndGridRunAlongPixelCentres) {
    // The box 60 × 40 × 25 in the front pane of the default four views
    // (1280 × 760 window, pane 368 × 313 at 292, 385, scale 1.2): x = 0 falls
    // on the pixel edge 476. Every line drawn along a pixel row or column,
    // the box's edges and the grid's, must lie on pixel centres (a line on a
    // pixel edge is smeared over two half-lit pixels), in the wire, shaded
    // and ghost modes alike.
    doc.add(boxBetween({0, 0, 0}, {60, 40, 25}));
    for (int mode : {DisplayWire, DisplayShaded, DisplayGhost}) {
        rec->calls.clear();
        View v;
        v.kind = ViewFront;
        v.displayMode = mode;
        v.pane = {292, 385, 368, 313};
        setupView(v, Box3{});
        drawScene3D(v, in);
        int aligned = 0, boxEdges = 0;
        auto onCentre = [](double c) { return std::fabs(c - std::floor(c) - 0.5) < 1e-3; };
        for (const auto& c : gpu("draw")) {
            if (c.args[0] != double(gfx::Primitive::Lines)) continue;
            for (std::size_t i = 0; i + 1 < c.vertices.size(); i += 2) {
                const gfx::Vertex &p = c.vertices[i], &q = c.vertices[i + 1];
                const gfx::Vec2 a = screenOf(v, {p.x, p.y, p.z}), b = screenOf(v, {q.x, q.y, q.z});
                for (auto [u, w] : {std::pair{a.x, b.x}, std::pair{a.y, b.y}}) {
                    if (!(std::fabs(u - w) < 1)) continue;
                    ++aligned;
                    EXPECT_TRUE(onCentre(u) && onCentre(w)) << "mode " << mode << ": " << a.x << "," << a.y << " – "
                                                            << b.x << "," << b.y;
                }
                // The box's left and right edges, and its top one.
                const bool vertical = std::fabs(a.x - b.x) < 1 && std::fabs(std::fabs(a.y - b.y) - 30) < 1;
                const bool top = std::fabs(a.y - 511.5) < 0.5 && std::fabs(std::fabs(a.x - b.x) - 72) < 1;
                boxEdges += (vertical || top) ? 1 : 0;
            }
        }
        EXPECT_GT(aligned, 20) << "mode " << mode;
        EXPECT_GE(boxEdges, 3) << "mode " << mode;
    }
}

TEST_F(ScenePass, SmallCirclesAtLowZoomStayClosedRingsWithTheirLevelStepsOnPixelCentres) {
    // Top view at 0.2 pixels a millimetre: the circles of radius 85 and 90
    // mm (17 and 18 pixels) are sampled within 1 mm, in 21 and 22 steps, so
    // one step of the first stands upright at its left and two steps of the
    // second lie level at its top and bottom. Their centres fall between
    // pixel centres. Those steps go onto pixel centres (crisp);
    // the steps beside them must still meet them: every step's end is the
    // next one's start on screen, all the way round. (The neighbours kept
    // their ends, and a notch up to half a pixel deep opened at each side
    // of the moved step.)
    const View v = topView(0.2);
    struct Case {
        double radius, x, y;
    };
    for (const Case& c : {Case{85, 101.3, 52.7}, Case{85, -40.6, 21.9}, Case{90, 101.3, 52.7}, Case{90, 7.9, -33.4}}) {
        SCOPED_TRACE("radius " + std::to_string(c.radius) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        doc = Document{};
        purgeMeshCache();
        rec->calls.clear();
        Object o = circle(c.radius);
        Plane frame;
        frame.origin = {c.x, c.y, 0};
        o.frame = frame;
        o.tessellate();
        o.recompute();
        doc.add(o);
        drawScene3D(v, in);
        const gfx::Vec2 centre = screenOf(v, {c.x, c.y, 0});
        const double r = c.radius * 0.2;
        auto onRing = [&](gfx::Vec2 p) { return std::fabs(std::hypot(p.x - centre.x, p.y - centre.y) - r) < 1; };
        std::vector<std::pair<gfx::Vec2, gfx::Vec2>> steps;
        for (const auto& call : gpu("draw")) {
            if (call.args[0] != double(gfx::Primitive::Lines)) continue;
            for (std::size_t i = 0; i + 1 < call.vertices.size(); i += 2) {
                const gfx::Vertex &p = call.vertices[i], &q = call.vertices[i + 1];
                const gfx::Vec2 a = screenOf(v, {p.x, p.y, p.z}), b = screenOf(v, {q.x, q.y, q.z});
                if (onRing(a) && onRing(b)) steps.push_back({a, b});
            }
        }
        ASSERT_GE(steps.size(), 21u);
        int onCentres = 0;
        for (const auto& step : steps) {
            const gfx::Vec2 a = step.first, b = step.second;
            auto centred = [](double u) { return std::fabs(u - std::floor(u) - 0.5) < 1e-3; };
            if ((std::fabs(a.x - b.x) < 1e-3 && centred(a.x)) || (std::fabs(a.y - b.y) < 1e-3 && centred(a.y)))
                ++onCentres;
            // Some step starts where this one ends.
            const bool met = std::any_of(steps.begin(), steps.end(), [&](const auto& s) {
                return std::hypot(s.first.x - b.x, s.first.y - b.y) < 1e-3;
            });
            EXPECT_TRUE(met) << "a notch after the step " << a.x << "," << a.y << " – " << b.x << "," << b.y;
        }
        EXPECT_EQ(onCentres, c.radius == 85 ? 1 : 2);
    }
}

TEST_F(ScenePass, SelectionTintsFacesAndReplacesEdgeColours) {
    auto box = doc.add(boxBetween({0, 0, 0}, {10, 10, 10}));
    doc.selection = {box->id};
    drawScene3D(topView(1, DisplayShaded), in);
    const Theme& t = theme();
    // Layer colour 34,34,34 lightened 62 % towards white, then 35 % towards
    // the highlight.
    const gfx::Color face = lerpColor(lerpColor({34, 34, 34, 255}, gfx::kWhite, 0.62), t.modelAccent, 0.35);
    const auto meshes = gpu("drawMesh");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].args[3], face.r);
    EXPECT_EQ(meshes[0].args[4], face.g);
    EXPECT_EQ(meshes[0].args[5], face.b);
    int highlighted = 0;
    for (const auto& c : gpu("draw"))
        for (const gfx::Vertex& v : c.vertices)
            highlighted += (v.r == t.modelAccent.r && v.g == t.modelAccent.g && v.b == t.modelAccent.b) ? 1 : 0;
    EXPECT_EQ(highlighted, 24);  // the twelve edges of the box
}

TEST_F(ScenePass, PreviewAndRubberBandOnTop) {
    BaseTool tool;
    tool.hasBase = true;
    in.tool = &tool;
    in.cursorValid = true;
    in.cursor = {30, 40, 0};
    pushPreviewObject(preview, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, PreviewLine::Closed | PreviewLine::Warning);
    drawScene3D(topView(), in);
    // The warned, closed triangle: three segments in the warning colour,
    // then the rubber band; neither depth-tested.
    bool depthOn = false;
    int warned = 0, band = 0;
    for (const gfx::RecordedCall& c : rec->calls) {
        if (c.name == "gpu.depthTest") depthOn = c.args[0] != 0;
        if (c.name != "gpu.draw") continue;
        for (std::size_t i = 0; i + 1 < c.vertices.size(); i += 2) {
            const gfx::Vertex& v = c.vertices[i];
            if (v.r == 225 && v.g == 75 && v.b == 45) {
                ++warned;
                EXPECT_FALSE(depthOn);
            }
            if (v.a == 200 && c.vertices[i + 1].x == 30 && c.vertices[i + 1].y == 40) {
                ++band;
                EXPECT_FALSE(depthOn);
            }
        }
    }
    EXPECT_EQ(warned, 3);
    EXPECT_EQ(band, 1);
}

TEST_F(ScenePass, GridLinesAroundTheTargetAndTheAxesByDirection) {
    // Top view at scale 1: step 10, the pane 800 × 600 covers x −400 … 400
    // and y −300 … 300: 81 verticals and 61 horizontals, the two through 0
    // drawn as axis lines.
    drawScene3D(topView(), in);
    const Theme& t = theme();
    int minor = 0, major = 0, xAxis = 0, yAxis = 0;
    for (const auto& c : gpu("draw"))
        for (std::size_t i = 0; i + 1 < c.vertices.size(); i += 2) {
            const gfx::Vertex& v = c.vertices[i];
            const gfx::Color col{v.r, v.g, v.b, v.a};
            if (col == t.gridMinor) ++minor;
            if (col == t.gridMajor) ++major;
            if (col == t.axisX) ++xAxis;
            if (col == t.axisY) ++yAxis;
        }
    // Majors every tenth line: x = ±100 … ±400 and y = ±100 … ±300.
    EXPECT_EQ(major, 8 + 6);
    EXPECT_EQ(minor, (80 - 8) + (60 - 6));
    EXPECT_EQ(xAxis, 1);
    EXPECT_EQ(yAxis, 1);
}

TEST_F(ScenePass, PerspectiveGridFollowsTheTargetInTenStepsAndDropsAMissingAxis) {
    // Distance 900 on a 600-pixel pane: step 10. The target x = 1234 rounds
    // to 1200, so the verticals run over i = 60 … 180 (no x = 0 among them)
    // and the horizontals over j = −60 … 60.
    View v;
    v.kind = ViewPerspective;
    v.target = {1234, 0, 0};
    v.pane = {0, 0, 800, 600};
    setupView(v, Box3{});
    ASSERT_EQ(gridStep(v), 10);
    drawScene3D(v, in);
    const Theme& t = theme();
    int minor = 0, major = 0, xAxis = 0, yAxis = 0;
    for (const auto& c : gpu("draw"))
        for (std::size_t i = 0; i + 1 < c.vertices.size(); i += 2) {
            const gfx::Vertex& p = c.vertices[i];
            const gfx::Color col{p.r, p.g, p.b, p.a};
            minor += col == t.gridMinor;
            major += col == t.gridMajor;
            xAxis += col == t.axisX;
            yAxis += col == t.axisY;
        }
    EXPECT_EQ(major, 13 + 12);
    EXPECT_EQ(minor, (121 - 13) + (120 - 12));
    EXPECT_EQ(xAxis, 1);
    EXPECT_EQ(yAxis, 0);
}

TEST_F(ScenePass, GhostModeCullsOnlyClosedSolidsAndShowsEdgesThroughFaces) {
    doc.add(boxBetween({0, 0, 0}, {10, 10, 10}));
    Object sheet;
    sheet.isMesh = true;
    sheet.mesh.edit().vertices = {{20, 0, 0}, {30, 0, 0}, {20, 10, 0}};
    sheet.mesh.edit().triangles = {0, 1, 2};
    doc.add(sheet);
    drawScene3D(topView(1, DisplayGhost), in);
    bool culling = false, depthWrite = true, depthTest = false;
    std::vector<bool> culled;
    bool edgesDepthTested = false;
    for (const gfx::RecordedCall& c : rec->calls) {
        if (c.name == "gpu.culling") culling = c.args[0] != 0;
        if (c.name == "gpu.depthWrite") depthWrite = c.args[0] != 0;
        if (c.name == "gpu.depthTest") depthTest = c.args[0] != 0;
        if (c.name == "gpu.drawMesh") {
            culled.push_back(culling);
            EXPECT_FALSE(depthWrite);
            EXPECT_EQ(c.args[6], 70);  // ghost alpha
        }
        if (c.name == "gpu.draw" && !culled.empty() && depthTest) edgesDepthTested = true;
    }
    EXPECT_EQ(culled, (std::vector<bool>{true, false}));
    EXPECT_FALSE(edgesDepthTested);
}

TEST(SceneFrame, BoundsAndCutLines) {
    Document doc;
    doc.add(boxBetween({0, 0, 0}, {10, 10, 10}));
    ToolPreview preview;
    pushPreviewObject(preview, {{-5, 0, 0}, {0, 0, 0}}, PreviewLine::Open);
    const Vec3 cursor{0, 0, 40};
    Box3 box = computeSceneBounds(doc, preview, &cursor);
    EXPECT_EQ(box.min.x, -5);
    EXPECT_EQ(box.max.z, 40);
    ClipPlane clip;
    clip.active = true;
    clip.point = {0, 0, 5};
    std::vector<float> cuts;
    computeClipCutLines(doc, clip, false, cuts);
    // The four side faces of the box are cut, two triangles each.
    EXPECT_EQ(cuts.size(), 8u * 6);
    for (std::size_t i = 2; i < cuts.size(); i += 3) EXPECT_EQ(cuts[i], 5.0f);
    computeClipCutLines(doc, clip, true, cuts);
    EXPECT_TRUE(cuts.empty());
    // The shared plane: a zero normal turns it off.
    setClipPlane({0, 0, 0}, {0, 0, 2});
    EXPECT_TRUE(clipPlaneOn());
    EXPECT_EQ(clipPlane().normal.z, 1);
    setClipPlane({0, 0, 0}, {0, 0, 0});
    EXPECT_FALSE(clipPlaneOn());
}

TEST(SceneColours, LerpTruncates) {
    EXPECT_EQ(lerpColor({0, 100, 255, 10}, {255, 0, 255, 20}, 0.5), (gfx::Color{127, 50, 255, 255}));
    EXPECT_EQ(lerpColor({34, 34, 34, 255}, gfx::kWhite, 0.62), (gfx::Color{171, 171, 171, 255}));
}

}  // namespace
