#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

#include "mesh/extrude.h"
#include "model/document.h"
#include "sheet_fixtures.h"
#include "sheets/hidden_lines.h"

using fixtures::boxObject;
using fixtures::curveObject;
using fixtures::totalLength;

namespace {

ProjectedView plan(const Document& doc, bool showHidden = true) {
    return hiddenLineView(doc, viewAxes(0), showHidden, SectionNone, {0, 0, 0}, nullptr);
}

}  // namespace

TEST(HiddenLines, BoxInPlan) {
    Document doc;
    doc.add(boxObject({0, 0, 0}, {10, 10, 10}));
    const ProjectedView v = plan(doc);
    ASSERT_EQ(v.visible.size(), 1u);
    // Four top edges visible, the four bottom edges hidden exactly under
    // them and so not drawn, the verticals (points in plan) absent.
    EXPECT_NEAR(totalLength(v.visible[0]), 40, 1e-6);
    EXPECT_TRUE(v.hidden[0].empty());
    for (const auto* list : {&v.visible[0], &v.hidden[0]})
        for (const ViewSegment& s : *list) EXPECT_GT(std::hypot(s.x2 - s.x1, s.y2 - s.y1), 9.999);
    EXPECT_DOUBLE_EQ(v.minX, 0);
    EXPECT_DOUBLE_EQ(v.maxY, 10);

    const ProjectedView noHidden = plan(doc, false);
    EXPECT_NEAR(totalLength(noHidden.visible[0]), 40, 1e-6);
    EXPECT_TRUE(noHidden.hidden[0].empty());
}

// Boxes 10 apart in a row of ten by ten, seen in plan: each top outline is
// visible and each bottom outline under it hidden (and not drawn, lying
// under the visible one), those of the last row and column (on the far
// border of the view) too: a bottom outline taken for visible would be
// drawn as a second visible one.
TEST(HiddenLines, BoxCityInPlanHidesEveryBottomOutline) {
    const ProjectedView v = plan(fixtures::boxCity(10, 10));
    EXPECT_NEAR(totalLength(v.visible[0]), 100 * 40, 1e-6);
    EXPECT_TRUE(v.hidden[0].empty());
    // Ten sides of boxes lie on x = 145 and ten on y = 145, each drawn once
    // on top.
    const auto onFarBorder = [](const ViewSegment& s) {
        return (s.x1 == 145 && s.x2 == 145) || (s.y1 == 145 && s.y2 == 145);
    };
    EXPECT_EQ(std::count_if(v.visible[0].begin(), v.visible[0].end(), onFarBorder), 20);
    EXPECT_EQ(std::count_if(v.hidden[0].begin(), v.hidden[0].end(), onFarBorder), 0);
}

TEST(HiddenLines, SmallBoxUnderSlab) {
    Document doc;
    doc.add(boxObject({0, 0, 10}, {100, 100, 12}));  // slab
    doc.add(boxObject({20, 20, 0}, {40, 40, 5}));    // small box under it
    const ProjectedView v = plan(doc);
    // Visible: the slab's top outline only. Hidden: both outlines of the
    // small box (the slab's bottom outline lies under its top one).
    EXPECT_NEAR(totalLength(v.visible[0]), 400, 1e-6);
    EXPECT_NEAR(totalLength(v.hidden[0]), 80 + 80, 1e-6);
    for (const ViewSegment& s : v.visible[0])
        EXPECT_TRUE(s.x1 == 0 || s.x1 == 100 || s.y1 == 0 || s.y1 == 100);
}

TEST(HiddenLines, CurvesOnAndUnderAFace) {
    Document doc;
    doc.add(boxObject({0, 0, 0}, {100, 100, 10}));
    doc.add(curveObject({{20, 20, 10}, {80, 20, 10}, {80, 80, 10}}, true));  // on the top face
    doc.add(curveObject({{20, 50, 9}, {80, 50, 9}}, false));                   // 1 mm under it
    ProjectedView v = plan(doc);
    // Box top 400 plus the closed triangle on top: three segments.
    EXPECT_NEAR(totalLength(v.visible[0]), 400 + 60 + 60 + std::hypot(60, 60), 1e-6);
    // Hidden: the curve under the face (the box's bottom outline lies under
    // its top one).
    EXPECT_NEAR(totalLength(v.hidden[0]), 60, 1e-6);

    // A closed curve of two points is one segment.
    Document two;
    two.add(curveObject({{0, 0, 0}, {5, 0, 0}}, true));
    v = plan(two);
    EXPECT_EQ(v.visible[0].size(), 1u);
}

TEST(HiddenLines, VisibleStretchesStaySplitWithoutHiddenLines) {
    Document doc;
    doc.add(boxObject({40, -10, 10}, {60, 10, 20}));
    doc.add(curveObject({{0, 0, 0}, {100, 0, 0}}, false));
    const ProjectedView v = plan(doc, false);
    // The line passes under the box between x = 40 and 60: two visible pieces.
    int pieces = 0;
    for (const ViewSegment& s : v.visible[0])
        if (s.y1 == 0 && s.y2 == 0) {
            ++pieces;
            EXPECT_NEAR(std::hypot(s.x2 - s.x1, s.y2 - s.y1), 40, 100.0 / 8192);
        }
    EXPECT_EQ(pieces, 2);
}

TEST(HiddenLines, LineGroups) {
    Document doc;
    doc.layers.resize(3);
    Object a = boxObject({0, 0, 0}, {1, 1, 1}, 2);
    a.lineWeight = 0.5;
    Object b = curveObject({{0, 0, 5}, {3, 0, 5}}, false, 2);
    b.lineWeight = 0.5;
    Object c = curveObject({{0, 1, 5}, {3, 1, 5}}, false, 1);
    c.lineType = 2;
    doc.add(a);
    doc.add(b);
    doc.add(c);
    doc.add(curveObject({{0, 2, 5}, {3, 2, 5}}, false, 1));
    const ProjectedView v = plan(doc);
    ASSERT_EQ(v.groupLayers, (std::vector<int32_t>{0, 1, 2, 2, 1}));
    EXPECT_EQ(v.groupWeights, (std::vector<double>{-1, -1, -1, 0.5, -1}));
    EXPECT_EQ(v.groupLineTypes, (std::vector<int32_t>{-1, -1, -1, -1, 2}));
    EXPECT_EQ(v.visible.size(), 5u);
    EXPECT_EQ(v.hidden.size(), 5u);
    EXPECT_NEAR(totalLength(v.visible[3]), 4 + 3, 1e-9);  // the box top and curve b
    EXPECT_NEAR(totalLength(v.visible[4]), 3, 1e-9);
    EXPECT_NEAR(totalLength(v.visible[1]), 3, 1e-9);
}

TEST(HiddenLines, LayerMaskAndPrintability) {
    Document doc;
    doc.layers.resize(3);
    doc.layers[1].construction = true;
    doc.layers[2].visible = false;
    doc.add(curveObject({{0, 0, 0}, {1, 0, 0}}, false, 0));
    doc.add(curveObject({{0, 1, 0}, {1, 1, 0}}, false, 1));
    doc.add(curveObject({{0, 2, 0}, {1, 2, 0}}, false, 2));
    ProjectedView v = plan(doc);
    EXPECT_EQ(v.visible[0].size(), 1u);
    EXPECT_TRUE(v.visible[1].empty() && v.visible[2].empty());
    const std::vector<uint8_t> mask{0};
    v = hiddenLineView(doc, viewAxes(0), true, SectionNone, {0, 0, 0}, &mask);
    EXPECT_TRUE(v.visible[0].empty());
    EXPECT_GT(v.minX, v.maxX);  // nothing produced
}

// An L prism (the outline 0,0 80,0 80,10 10,10 10,60 0,60 extruded 40: a
// foot along x, an upright along y) in both profiles. From the right (x
// across = y) the foot's end face x = 80 stands nearest: its edge with the
// foot's inner side (y = 10) is visible, as the border between that end and
// the upright's end x = 10 behind it, and nothing is hidden (the inner
// corner x = y = 10 lies under that visible line). From the left (x across
// = −y) the upright's back x = 0 covers the whole 60 × 40: only its outline
// is visible, and the line y = 10 (the foot's end edge and the inner corner,
// one behind the other) is hidden over its 40.
TEST(HiddenLines, LPrismInBothProfiles) {
    std::string msg;
    Object bracket;
    bracket.isMesh = true;
    bracket.mesh = extrudeCurves({{{0, 0, 0}, {80, 0, 0}, {80, 10, 0}, {10, 10, 0}, {10, 60, 0}, {0, 60, 0}}}, {true},
                                 {0, 0, 40}, true, msg);
    ASSERT_FALSE(bracket.mesh->triangles.empty()) << msg;
    Document doc;
    doc.add(bracket);
    const struct {
        int32_t kind;
        double innerSideX;  // where y = 10 lands across the view
        double visibleLength;
        bool innerVisible;
    } cases[] = {{2, 10, 60 + 60 + 40 + 40 + 40, true}, {3, -10, 60 + 60 + 40 + 40, false}};
    for (const auto& k : cases) {
        const ProjectedView v = hiddenLineView(doc, viewAxes(k.kind), true, SectionNone, {0, 0, 0}, nullptr);
        EXPECT_NEAR(totalLength(v.visible[0]), k.visibleLength, 1e-6) << k.kind;
        // How much of z = 0 … 40 on the line y = 10 the list covers, and
        // whether the list holds anything off that line.
        auto onInnerSide = [&](const std::vector<ViewSegment>& list, bool& elsewhere) {
            std::vector<std::pair<double, double>> spans;
            elsewhere = false;
            for (const ViewSegment& s : list) {
                if (std::fabs(s.x1 - k.innerSideX) < 1e-9 && std::fabs(s.x2 - k.innerSideX) < 1e-9)
                    spans.push_back(std::minmax(s.y1, s.y2));
                else
                    elsewhere = true;
            }
            std::sort(spans.begin(), spans.end());
            double covered = 0, reach = -1e300;
            for (const auto& [lo, hi] : spans) {
                covered += std::max(0.0, hi - std::max(lo, reach));
                reach = std::max(reach, hi);
            }
            return covered;
        };
        bool elsewhere = false;
        EXPECT_NEAR(onInnerSide(v.visible[0], elsewhere), k.innerVisible ? 40 : 0, 1e-6) << k.kind;
        EXPECT_NEAR(onInnerSide(v.hidden[0], elsewhere), k.innerVisible ? 0 : 40, 1e-6) << k.kind;
        EXPECT_FALSE(elsewhere) << k.kind << ": a hidden line off y = 10";
    }
}

// Two boxes touching along an edge make it an edge of four triangles; the
// outline edge seen from a corner is drawn whatever order the sort leaves.
TEST(HiddenLines, SilhouetteOfAnEdgeSharedByFourTriangles) {
    Document doc;
    // One mesh of two boxes sharing the edge x = 10, y = 10 (welded vertices).
    TriMesh m = fixtures::axisBox({0, 0, 0}, {10, 10, 10});
    TriMesh other = fixtures::axisBox({10, 10, 0}, {20, 20, 10});
    appendMesh(m, other);
    weldVertices(m, 1e-9);
    Object o;
    o.isMesh = true;
    o.mesh = m;
    doc.add(o);
    // Drop the feature edges so that only the silhouette rule draws.
    Object bare = *doc.objects[0];
    if (ObjectExtras* x = bare.extras.editIfStored()) x->featureEdges.clear();
    // Seen along (1, -1, 0): the shared vertical edge lies on the outline.
    ViewFrame f;
    f.depthAxis = vecNormalize(Vec3{1, -1, 0});
    f.yAxis = {0, 0, 1};
    f.xAxis = vecNormalize(Vec3{1, 1, 0});
    Document bareDoc;
    bareDoc.objects.push_back(std::make_shared<const Object>(bare));
    const ProjectedView v = hiddenLineView(bareDoc, f, false, SectionNone, {0, 0, 0}, nullptr);
    // The shared edge projects to x = 10·√2 from z 0 to 10.
    double found = 0;
    for (const ViewSegment& s : v.visible[0])
        if (std::fabs(s.x1 - 10 * std::sqrt(2.0)) < 1e-6 && std::fabs(s.x2 - s.x1) < 1e-6)
            found += std::fabs(s.y2 - s.y1);
    EXPECT_NEAR(found, 10, 1e-6);
}

TEST(HiddenLines, SectionModes) {
    Document doc;
    doc.add(boxObject({0, 0, 0}, {10, 10, 10}));
    doc.add(boxObject({2, 20, 2}, {8, 30, 8}));  // behind the first, seen from the front
    ViewFrame f = viewAxes(1);                  // front elevation, looking along +y
    ProjectedView only = hiddenLineView(doc, f, true, SectionOnly, {0, 5, 0}, nullptr);
    ASSERT_EQ(only.sections.size(), 1u);
    EXPECT_EQ(only.sections[0].chains.size(), 1u);
    EXPECT_EQ(only.sections[0].closed[0], 1);
    EXPECT_TRUE(only.visible[0].empty() && only.hidden[0].empty());
    EXPECT_DOUBLE_EQ(only.minX, 0);
    EXPECT_DOUBLE_EQ(only.maxY, 10);

    ProjectedView cut = hiddenLineView(doc, f, true, SectionCutView, {0, 5, 0}, nullptr);
    ASSERT_EQ(cut.sections.size(), 1u);
    // The far box lies behind the cut face of the first: both its outlines
    // are hidden. Whatever is visible lies on the cut outline.
    EXPECT_GT(totalLength(cut.hidden[0]), 48 - 1e-6);
    for (const ViewSegment& s : cut.visible[0])
        EXPECT_TRUE((s.x1 == s.x2 && (s.x1 == 0 || s.x1 == 10)) || (s.y1 == s.y2 && (s.y1 == 0 || s.y1 == 10)));
}

// Random boxes, plan and axonometric: no visible stretch lies under a
// nearer triangle, every hidden stretch lies under one (sampled), and
// nothing is left out.
TEST(HiddenLines, PropertyOnRandomBoxes) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> pos(0, 80), size(8, 30);
        Document doc;
        std::vector<TriMesh> meshes;
        for (int i = 0; i < 8; ++i) {
            const Vec3 lo{pos(rng), pos(rng), pos(rng) * 0.5};
            const Vec3 hi{lo.x + size(rng), lo.y + size(rng), lo.z + size(rng)};
            doc.add(boxObject(lo, hi));
            meshes.push_back(fixtures::axisBox(lo, hi));
        }
        for (const ViewFrame& f : {viewAxes(0), fixtures::orbitFrame(-0.9, 0.5)}) {
            const ProjectedView v = hiddenLineView(doc, f, true, SectionNone, {0, 0, 0}, nullptr);
            // Projected triangles and box edges, brute force.
            struct Tri {
                ViewPoint p[3];
            };
            std::vector<Tri> tris;
            std::vector<std::pair<ViewPoint, ViewPoint>> edges;
            for (const TriMesh& m : meshes) {
                for (size_t t = 0; t < m.triangles.size(); t += 3)
                    tris.push_back({{projectPoint(f, 0, m.vertices[m.triangles[t]]),
                                     projectPoint(f, 0, m.vertices[m.triangles[t + 1]]),
                                     projectPoint(f, 0, m.vertices[m.triangles[t + 2]])}});
                for (int a = 0; a < 8; ++a)
                    for (int b = a + 1; b < 8; ++b)
                        if (std::popcount(unsigned(a ^ b)) == 1)
                            edges.push_back({projectPoint(f, 0, m.vertices[a]), projectPoint(f, 0, m.vertices[b])});
            }
            // Depth of the nearest triangle strictly covering (x, y) with a margin.
            auto covered = [&](double x, double y, double depth, double margin) {
                for (const Tri& t : tris) {
                    const double den = (t.p[1].y - t.p[2].y) * (t.p[0].x - t.p[2].x) +
                                       (t.p[2].x - t.p[1].x) * (t.p[0].y - t.p[2].y);
                    if (std::fabs(den) < 1e-9) continue;
                    const double l0 = ((t.p[1].y - t.p[2].y) * (x - t.p[2].x) + (t.p[2].x - t.p[1].x) * (y - t.p[2].y)) / den;
                    const double l1 = ((t.p[2].y - t.p[0].y) * (x - t.p[2].x) + (t.p[0].x - t.p[2].x) * (y - t.p[2].y)) / den;
                    const double l2 = 1 - l0 - l1;
                    if (l0 < margin || l1 < margin || l2 < margin) continue;
                    if (l0 * t.p[0].depth + l1 * t.p[1].depth + l2 * t.p[2].depth < depth - 1e-3) return true;
                }
                return false;
            };
            // The depths of the model edges through (x, y).
            auto depthsAt = [&](double x, double y) {
                std::vector<double> out;
                for (const auto& [a, b] : edges) {
                    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                    if (len2 < 1e-12) continue;
                    const double t = ((x - a.x) * dx + (y - a.y) * dy) / len2;
                    if (t < -1e-9 || t > 1 + 1e-9) continue;
                    if (std::fabs((x - a.x) * dy - (y - a.y) * dx) / std::sqrt(len2) > 1e-6) continue;
                    out.push_back(a.depth + (b.depth - a.depth) * t);
                }
                return out;
            };
            int checked = 0;
            for (int cls = 0; cls < 2; ++cls) {
                for (const ViewSegment& s : (cls == 0 ? v.visible : v.hidden)[0]) {
                    if (std::hypot(s.x2 - s.x1, s.y2 - s.y1) < 1.0) continue;
                    for (double t : {0.3, 0.5, 0.7}) {
                        const double x = s.x1 + (s.x2 - s.x1) * t, y = s.y1 + (s.y2 - s.y1) * t;
                        const std::vector<double> depths = depthsAt(x, y);
                        ASSERT_FALSE(depths.empty());
                        bool anyVisible = false, anyHidden = false;
                        for (double d : depths) {
                            if (!covered(x, y, d, 1e-4)) anyVisible = true;
                            if (covered(x, y, d, -1e-4)) anyHidden = true;
                        }
                        EXPECT_TRUE(cls == 0 ? anyVisible : anyHidden)
                            << seed << (cls == 0 ? " visible at " : " hidden at ") << x << ", " << y;
                        ++checked;
                    }
                }
            }
            EXPECT_GT(checked, 50);
            // Complete as well as right: every box edge is drawn once, as
            // visible or as hidden stretches, so the drawn length is the
            // projected edges' length; less, where two edges of a box
            // coincide in the picture (a bottom edge under a top one in
            // plan), the visible length on them: the hidden stretch under a
            // visible one is not drawn.
            double projected = 0;
            for (const auto& [a, b] : edges) projected += std::hypot(b.x - a.x, b.y - a.y);
            auto same = [](ViewPoint p, ViewPoint q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-9; };
            std::vector<std::pair<ViewPoint, ViewPoint>> doubled;
            for (size_t i = 0; i < edges.size(); ++i)
                for (size_t j = i + 1; j < edges.size(); ++j)
                    if ((same(edges[i].first, edges[j].first) && same(edges[i].second, edges[j].second)) ||
                        (same(edges[i].first, edges[j].second) && same(edges[i].second, edges[j].first)))
                        doubled.push_back(edges[i]);
            double visibleOnDoubled = 0;
            for (const ViewSegment& s : v.visible[0]) {
                const double x = (s.x1 + s.x2) / 2, y = (s.y1 + s.y2) / 2;
                for (const auto& [a, b] : doubled) {
                    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                    if (len2 < 1e-12) continue;
                    const double t = ((x - a.x) * dx + (y - a.y) * dy) / len2;
                    if (t < 0 || t > 1 || std::fabs((x - a.x) * dy - (y - a.y) * dx) / std::sqrt(len2) > 1e-6) continue;
                    visibleOnDoubled += std::hypot(s.x2 - s.x1, s.y2 - s.y1);
                    break;
                }
            }
            EXPECT_NEAR(totalLength(v.visible[0]) + totalLength(v.hidden[0]), projected - visibleOnDoubled,
                        1e-3 * projected)
                << seed;
        }
    }
}

// A perspective looking straight down from (0, 0, 10) with focal 1: a model
// point maps to (x, y) / (10 − z). A line on the ground from x = −4 to 4
// passes under a square face at height 5 over x = 0.5 … 1.5, whose picture
// spans 0.1 … 0.3: the line's picture, −0.4 … 0.4, is hidden from 0.1 to
// 0.3 (x = 1 … 3 on the ground) and visible on either side. A triangle off
// to the side reaches behind the eye: clipped at the near distance, it
// reaches some 12,500 units out in the picture, and must not coarsen the
// sampling of the rest.
TEST(HiddenLines, PerspectiveSplitsAnEdgeWhereItPassesBehindAFace) {
    Document doc;
    auto meshObject = [](std::vector<Vec3> vertices, std::vector<int32_t> triangles) {
        Object o;
        o.isMesh = true;
        TriMesh m;
        m.vertices = std::move(vertices);
        m.triangles = std::move(triangles);
        o.mesh = m;
        return o;
    };
    doc.add(meshObject({{0.5, -1, 5}, {1.5, -1, 5}, {1.5, 1, 5}, {0.5, 1, 5}}, {0, 1, 2, 0, 2, 3}));
    doc.add(meshObject({{5, 5, 11}, {50, 5, 5}, {5, 50, 5}}, {0, 1, 2}));
    doc.add(curveObject({{-4, 0, 0}, {4, 0, 0}}, false));
    ViewFrame f;  // x, y and the depth axis (0, 0, −1) of a plan
    f.perspective = true;
    f.eye = {0, 0, 10};
    f.focal = 1;
    const ProjectedView v = hiddenLineView(doc, f, true, SectionNone, {0, 0, 0}, nullptr);
    // The line's pieces (the faces' borders, drawn too, cross y = 0 only
    // as points).
    auto onLine = [](const std::vector<ViewSegment>& list) {
        std::vector<ViewSegment> out;
        for (const ViewSegment& s : list)
            if (s.y1 == 0 && s.y2 == 0) out.push_back(s);
        return out;
    };
    const std::vector<ViewSegment> visible = onLine(v.visible[0]), hidden = onLine(v.hidden[0]);
    EXPECT_NEAR(totalLength(visible), 0.6, 1e-5);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_NEAR(std::min(hidden[0].x1, hidden[0].x2), 0.1, 1e-5);
    EXPECT_NEAR(std::max(hidden[0].x1, hidden[0].x2), 0.3, 1e-5);
    EXPECT_NEAR(v.minX, -0.4, 1e-9);
}

// The occluders made and the edges classified on several threads give
// exactly the linework of one thread: the same pieces in the same order, and
// the same box, in axonometry, in a perspective from above the roofs (whose
// nearest triangles are clipped into corners of their own) and in a cut,
// hidden lines shown or not.
TEST(HiddenLines, ThreadsGiveTheLineworkOfOneThread) {
    Document doc = fixtures::boxCity(12, 11);
    doc.add(curveObject({{-20, 5, 3}, {200, 90, 3}, {120, 170, 8}}, true));
    ViewFrame above = fixtures::orbitFrame(0.8, 0.9);
    above.perspective = true;
    above.eye = {5 * 15.0 + 12.5, 5 * 15.0 + 12.5, 40};
    const struct {
        ViewFrame frame;
        int32_t mode;
    } cases[] = {{fixtures::orbitFrame(-0.9, 0.5), SectionNone}, {above, SectionNone}, {viewAxes(1), SectionCutView}};
    for (const auto& k : cases)
        for (bool showHidden : {true, false}) {
            const ProjectedView one = hiddenLineView(doc, k.frame, showHidden, k.mode, {0, 40, 0}, nullptr, 1);
            ASSERT_GT(one.visible[0].size(), 50u);
            for (unsigned threads : {2u, 5u}) {
                const ProjectedView many =
                    hiddenLineView(doc, k.frame, showHidden, k.mode, {0, 40, 0}, nullptr, threads);
                ASSERT_EQ(many.visible.size(), one.visible.size());
                for (size_t g = 0; g < one.visible.size(); ++g)
                    for (const auto& [a, b] :
                         {std::pair{&one.visible[g], &many.visible[g]}, {&one.hidden[g], &many.hidden[g]}}) {
                        ASSERT_EQ(a->size(), b->size()) << threads;
                        for (size_t i = 0; i < a->size(); ++i)
                            EXPECT_TRUE((*a)[i].x1 == (*b)[i].x1 && (*a)[i].y1 == (*b)[i].y1 &&
                                        (*a)[i].x2 == (*b)[i].x2 && (*a)[i].y2 == (*b)[i].y2)
                                << threads << " piece " << i;
                    }
                EXPECT_TRUE(many.minX == one.minX && many.maxX == one.maxX && many.minY == one.minY &&
                            many.maxY == one.maxY);
            }
        }
}
