#include "sheets/hidden_under_visible.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "mesh/extrude.h"
#include "model/document.h"
#include "sheet_fixtures.h"
#include "sheets/hidden_lines.h"

using fixtures::totalLength;

namespace {

// A view of the given visible and hidden segments in group 0, with visible
// ones of group 1 when given.
ProjectedView viewOf(std::vector<ViewSegment> visible, std::vector<ViewSegment> hidden,
                     std::vector<ViewSegment> otherVisible = {}) {
    ProjectedView v;
    v.visible = {std::move(visible), std::move(otherVisible)};
    v.hidden = {std::move(hidden), {}};
    v.groupLayers = {0, 1};
    v.groupLineTypes = {-1, -1};
    v.groupWeights = {-1, -1};
    return v;
}

bool sameSegment(const ViewSegment& a, const ViewSegment& b) {
    return std::fabs(a.x1 - b.x1) < 1e-9 && std::fabs(a.y1 - b.y1) < 1e-9 && std::fabs(a.x2 - b.x2) < 1e-9 &&
           std::fabs(a.y2 - b.y2) < 1e-9;
}

// Whether the point at u along h lies on one of the segments parallel to h,
// by plain distance (a point where a segment crosses h does not count).
bool onAnyAlong(const std::vector<ViewSegment>& segs, const ViewSegment& h, double u, double tol) {
    const double hx = h.x2 - h.x1, hy = h.y2 - h.y1;
    const double x = h.x1 + hx * u, y = h.y1 + hy * u;
    for (const ViewSegment& s : segs) {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len2 = dx * dx + dy * dy;
        if (std::fabs(dx * hy - dy * hx) > 1e-9 * std::sqrt(len2 * (hx * hx + hy * hy))) continue;
        const double u = std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / len2, 0.0, 1.0);
        if (std::hypot(s.x1 + dx * u - x, s.y1 + dy * u - y) <= tol) return true;
    }
    return false;
}

}  // namespace

// Hand-made cases on a view some 10 units wide (tolerance about 1.4e-5):
// the hidden list left, in order.
TEST(HiddenUnderVisible, HandMadeCases) {
    struct Case {
        std::string name;
        std::vector<ViewSegment> visible, hidden, otherVisible, expected;
    };
    const std::vector<Case> cases = {
        {"fully under a visible one", {{0, 0, 10, 0}}, {{2, 0, 8, 0}}, {}, {}},
        {"partly under: the piece beyond stays", {{0, 0, 10, 0}}, {{6, 0, 14, 0}}, {}, {{10, 0, 14, 0}}},
        {"longer on both sides: two pieces", {{3, 0, 6, 0}}, {{0, 0, 10, 0}}, {}, {{0, 0, 3, 0}, {6, 0, 10, 0}}},
        {"parallel but offset", {{0, 0, 10, 0}}, {{0, 0.01, 10, 0.01}}, {}, {{0, 0.01, 10, 0.01}}},
        {"crossing at an angle", {{0, 0, 10, 0}}, {{5, -5, 5, 5}}, {}, {{5, -5, 5, 5}}},
        {"crossing at a small angle", {{0, 0, 10, 0}}, {{0, -0.01, 10, 0.01}}, {}, {{0, -0.01, 10, 0.01}}},
        {"collinear but apart", {{0, 0, 4, 0}}, {{5, 0, 9, 0}}, {}, {{5, 0, 9, 0}}},
        {"two visible pieces cover it", {{0, 0, 5, 0}, {5, 0, 10, 0}}, {{1, 0, 9, 0}}, {}, {}},
        {"reversed direction", {{0, 0, 10, 0}}, {{9, 0, 1, 0}}, {}, {}},
        {"reversed, partly: keeps its direction", {{0, 0, 10, 0}}, {{14, 0, 6, 0}}, {}, {{14, 0, 10, 0}}},
        {"slanted, within the tolerance", {{0, 0, 10, 10}}, {{2, 2 + 1e-7, 8, 8}}, {}, {}},
        {"under a visible line of another group", {}, {{2, 0, 8, 0}}, {{0, 0, 10, 0}}, {}},
        {"visible dot covers nothing", {{5, 0, 5, 0}, {0, 5, 10, 5}}, {{2, 0, 8, 0}}, {}, {{2, 0, 8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectedView v = viewOf(c.visible, c.hidden, c.otherVisible);
        removeHiddenUnderVisible(v);
        ASSERT_EQ(v.hidden[0].size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_TRUE(sameSegment(v.hidden[0][i], c.expected[i])) << i;
        EXPECT_EQ(v.visible[0].size(), c.visible.size());  // visible lines untouched
    }
}

// Many segments between points of a 7 × 7 lattice, so that lines coincide
// often: the index finds what a plain search over every visible segment
// finds. No hidden point left lies on a visible segment along it, and the
// length left is the length of the hidden points on none (sampled).
TEST(HiddenUnderVisible, MatchesAPlainSearchOnALattice) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> coord(0, 6);
        auto randomSegment = [&] {
            ViewSegment s{double(coord(rng)), double(coord(rng)), double(coord(rng)), double(coord(rng))};
            while (s.x1 == s.x2 && s.y1 == s.y2) s.x2 = coord(rng);
            return s;
        };
        std::vector<ViewSegment> visible, hidden;
        for (int i = 0; i < 120; ++i) visible.push_back(randomSegment());
        for (int i = 0; i < 120; ++i) hidden.push_back(randomSegment());
        ProjectedView v = viewOf(visible, hidden);
        removeHiddenUnderVisible(v);

        for (const ViewSegment& s : v.hidden[0])
            for (double u : {0.1, 0.5, 0.9})
                EXPECT_FALSE(onAnyAlong(visible, s, u, 1e-9)) << seed;
        double uncovered = 0;
        constexpr int kSamples = 2000;
        for (const ViewSegment& s : hidden) {
            int off = 0;
            for (int k = 0; k < kSamples; ++k) {
                const double u = (k + 0.5) / kSamples;
                if (!onAnyAlong(visible, s, u, 1e-9)) ++off;
            }
            uncovered += std::hypot(s.x2 - s.x1, s.y2 - s.y1) * off / kSamples;
        }
        EXPECT_NEAR(totalLength(v.hidden[0]), uncovered, 0.05) << seed;
        EXPECT_LT(totalLength(v.hidden[0]), totalLength(hidden)) << seed;  // the lattice makes coincidences
    }
}

// A plate 40 × 40 × 10 with a through hole, a 16-gon of radius 8 about
// (20, 20).
Object plateWithAHole() {
    std::vector<Vec3> rim;
    for (int k = 0; k < 16; ++k) {
        const double a = 2 * std::numbers::pi * k / 16;
        rim.push_back({20 + 8 * std::cos(a), 20 + 8 * std::sin(a), 0});
    }
    std::string msg;
    Object plate;
    plate.isMesh = true;
    plate.name = "Placa";
    const std::vector<Vec3> outline = {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}};
    plate.mesh = extrudeCurves({outline, rim}, {true, true}, {0, 0, 10}, true, msg);
    EXPECT_FALSE(plate.mesh->triangles.empty()) << msg;
    return plate;
}

// The plate and a small box 4 × 4 under it, seen from above: the bottom
// outline and the bottom rim of the hole lie exactly under the top ones and
// are not drawn; the small box's outlines are hidden behind the plate and
// stay, both of them (hidden under hidden is still hidden).
TEST(HiddenUnderVisible, PlateWithAThroughHoleInPlan) {
    Document doc;
    doc.add(plateWithAHole());
    doc.add(fixtures::boxObject({2, 2, -6}, {6, 6, -2}));

    const ProjectedView v = hiddenLineView(doc, viewAxes(0), true, SectionNone, {0, 0, 0}, nullptr);
    const double rimLength = 16 * 2 * 8 * std::sin(std::numbers::pi / 16);
    EXPECT_NEAR(totalLength(v.visible[0]), 160 + rimLength, 1e-6);
    // Left: the small box's two outlines, nothing of the plate.
    EXPECT_NEAR(totalLength(v.hidden[0]), 16 + 16, 1e-6);
    for (const ViewSegment& s : v.hidden[0]) {
        EXPECT_TRUE(s.x1 >= 2 && s.x1 <= 6 && s.y1 >= 2 && s.y1 <= 6 && s.x2 >= 2 && s.x2 <= 6 && s.y2 >= 2 &&
                    s.y2 <= 6)
            << s.x1 << ", " << s.y1 << " – " << s.x2 << ", " << s.y2;
    }
}

// The plate in a perspective whose eye stands at the height of its top, 80
// in front of its face x = 40 and level with the hole's centre, looking
// along −x: every edge of the top (its outline and the hole's rim) lies on
// the horizon, within the front top edge's picture (−0.25 … 0.25), which is
// visible; what the far ones have of hidden there is not drawn, as in the
// parallel views. Below the horizon the hidden lines stay: the back bottom
// edge, 120 away, 10 below the eye (y = −1/12), hidden whole behind the
// front face (1/3 long).
TEST(HiddenUnderVisible, PlateWithAThroughHoleInPerspectiveAtTheHeightOfItsTop) {
    Document doc;
    doc.add(plateWithAHole());
    ViewFrame f;
    f.perspective = true;
    f.eye = {120, 20, 10};
    f.depthAxis = {-1, 0, 0};
    f.xAxis = {0, 1, 0};
    f.yAxis = {0, 0, 1};
    f.focal = 1;
    const ProjectedView v = hiddenLineView(doc, f, true, SectionNone, {0, 0, 0}, nullptr);
    auto at = [](const std::vector<ViewSegment>& list, double y) {
        std::vector<ViewSegment> out;
        for (const ViewSegment& s : list)
            if (std::fabs(s.y1 - y) < 1e-9 && std::fabs(s.y2 - y) < 1e-9) out.push_back(s);
        return out;
    };
    const std::vector<ViewSegment> horizon = at(v.visible[0], 0);
    double left = 1, right = -1;
    for (const ViewSegment& s : horizon) {
        left = std::min({left, s.x1, s.x2});
        right = std::max({right, s.x1, s.x2});
    }
    EXPECT_NEAR(left, -0.25, 1e-6);
    EXPECT_NEAR(right, 0.25, 1e-6);
    EXPECT_NEAR(totalLength(horizon), 0.5, 1e-6);  // the front top edge, in one or more pieces
    EXPECT_EQ(totalLength(at(v.hidden[0], 0)), 0);
    EXPECT_NEAR(totalLength(at(v.hidden[0], -1.0 / 12)), 1.0 / 3, 1e-6);
}

// A perspective's view measured by its picture (here −1 … 1 both ways, so
// t is about 2.8e-6), with a visible line from a near-plane clip reaching
// some 200,000 out: measured by the whole extent, t would be about 0.2 and
// take the hidden line 0.001 off the horizon too. That one stays; the one on
// the horizon goes; one crossing the picture's edge along a visible line
// that crosses it too goes whole (beyond the edge as well); one wholly out
// beyond the picture, though on the far line, is left as it is.
TEST(HiddenUnderVisible, APerspectiveIsMeasuredByItsPicture) {
    const ViewSegment horizon{-0.5, 0, 0.5, 0}, far{0.6, -0.5, 200000.6, -100000.5};
    const ViewSegment off{-0.3, 0.001, 0.3, 0.001}, under{-0.2, 0, 0.2, 0};
    const ViewSegment edge{0.8, -0.6, 40.6, -20.5};     // on far, from inside the picture out
    const ViewSegment beyond{1000.6, -500.5, 2000.6, -1000.5};  // on far, wholly out
    ProjectedView v = viewOf({horizon, far}, {off, under, edge, beyond});
    v.minX = -0.5;
    v.maxX = 200000.6;
    v.minY = -100000.5;
    v.maxY = 0.001;
    ViewBox2 picture;
    picture.grow(-1, -1);
    picture.grow(1, 1);
    removeHiddenUnderVisible(v, &picture);
    ASSERT_EQ(v.hidden[0].size(), 2u);
    EXPECT_TRUE(sameSegment(v.hidden[0][0], off));
    EXPECT_TRUE(sameSegment(v.hidden[0][1], beyond));
}
