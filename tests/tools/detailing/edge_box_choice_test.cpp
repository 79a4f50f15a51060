#include "tools/detailing/edge_box_choice.h"

#include <cstdio>
#include <numbers>
#include <set>
#include <string>

#include "detailing_fixtures.h"

namespace {

constexpr double kPi = std::numbers::pi;

class EdgeBoxChoiceTest : public DetailingTest {
protected:
    // The rectangle between two screen points, dragged from the first.
    static void drag(gfx::Vec2 from, gfx::Vec2 to, int mode = 1) {
        const gfx::Rect box{std::min(from.x, to.x), std::min(from.y, to.y), std::fabs(from.x - to.x),
                            std::fabs(from.y - to.y)};
        activeTool()->onBox(viewRecords()[0], box, from.x > to.x, mode);
    }
    // The whole pane, dragged left to right.
    static void dragOverAll(int mode = 1) { drag({1, 1}, {399, 299}, mode); }
    // The ends of the edges a box chooses afresh (window or crossing), as
    // "x,y,z x,y,z" with the lower end first, in order.
    static std::set<std::string> chosenEnds(const gfx::Rect& box, bool crossing) {
        EdgeChoice choice;
        chooseEdgesInBox(activeDocument(), viewRecords()[0], box, crossing, 1, "redondear", choice);
        std::set<std::string> ends;
        const auto solid = activeDocument().find(choice.solidId);
        if (!solid || !solid->isMesh) return ends;
        auto text = [](Vec3 p) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g,%g,%g", p.x, p.y, p.z);
            return std::string(buf);
        };
        for (const EdgePair& e : choice.edges) {
            std::string a = text(solid->mesh->vertices[size_t(e.first)]), b = text(solid->mesh->vertices[size_t(e.second)]);
            if (b < a) std::swap(a, b);
            ends.insert(a + " " + b);
        }
        return ends;
    }
};

// The twelve edges of the box from (0,0,0) to (20,10,10), lower end first.
const std::set<std::string> kBoxEdges = {
    "0,0,0 20,0,0",   "0,10,0 20,10,0",   "0,0,10 20,0,10",  "0,10,10 20,10,10",  // along X
    "0,0,0 0,10,0",   "20,0,0 20,10,0",   "0,0,10 0,10,10",  "20,0,10 20,10,10",  // along Y
    "0,0,0 0,0,10",   "20,0,0 20,0,10",   "0,10,0 0,10,10",  "20,10,0 20,10,10",  // along Z
};

TEST_F(EdgeBoxChoiceTest, AWireframeBoxTakesEveryEdgeOfTheBox) {
    addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
    Tool* tool = start("Redondear aristas");
    dragOverAll();
    EXPECT_EQ(statusText(), "Añadidas 12 aristas de «Caja».");
    EXPECT_EQ(chosenEnds({1, 1, 398, 298}, false), kBoxEdges);
    EXPECT_EQ(tool->prompt().rfind("12 aristas · ", 0), 0u) << tool->prompt();
    // Again: nothing new; Ctrl removes them all, and then nothing is chosen.
    dragOverAll();
    EXPECT_EQ(statusText(), "Nada que cambiar con ese rectángulo.");
    dragOverAll(2);
    EXPECT_EQ(statusText(), "Quitadas 12 aristas de «Caja».");
    EXPECT_EQ(tool->prompt().rfind("Haz clic", 0), 0u);
}

TEST_F(EdgeBoxChoiceTest, AShadedViewLeavesOutTheHiddenEdges) {
    addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
    // From a corner above: three faces in view, three edges behind.
    useOrbit({10, 5, 5}, 8, kPi / 4, 0.6, false, DisplayShaded);
    Tool* tool = start("Achaflanar aristas");
    dragOverAll();
    EXPECT_EQ(statusText(), "Añadidas 9 aristas de «Caja». No entran 3 aristas ocultas (en alámbrico, sí).");
    // The eye is toward +X +Y +Z: the three edges at the far corner, the
    // origin, lie behind the box and are the ones left out.
    std::set<std::string> seen = kBoxEdges;
    for (const char* hidden : {"0,0,0 20,0,0", "0,0,0 0,10,0", "0,0,0 0,0,10"}) seen.erase(hidden);
    EXPECT_EQ(chosenEnds({1, 1, 398, 298}, false), seen);
    // The same from the perspective camera.
    cancelTool();
    useOrbit({10, 5, 5}, 8, kPi / 4, 0.6, true, DisplayShaded);
    start("Achaflanar aristas");
    dragOverAll();
    EXPECT_EQ(statusText(), "Añadidas 9 aristas de «Caja». No entran 3 aristas ocultas (en alámbrico, sí).");
    // A ghost view shows them all.
    cancelTool();
    useOrbit({10, 5, 5}, 8, kPi / 4, 0.6, false, DisplayGhost);
    start("Achaflanar aristas");
    dragOverAll();
    EXPECT_EQ(statusText(), "Añadidas 12 aristas de «Caja».");
    (void)tool;
}

TEST_F(EdgeBoxChoiceTest, ASolidInFrontHidesTheEdgesBehindIt) {
    // A tall wall in front of a low box, seen from the front (−Y) in a shaded view.
    addBox({0, 0, 0}, {20, 10, 0}, 5, "Caja");
    addBox({-5, -20, 0}, {25, -15, 0}, 30, "Muro");
    useOrbit({10, 0, 5}, 8, -kPi / 2, 0.2, false, DisplayShaded);
    start("Redondear aristas");
    // Only the box's edges lie wholly inside this rectangle; all are behind the wall.
    const gfx::Vec2 a = screenOf({-1, -1, -1}), b = screenOf({21, 11, 6});
    drag({std::min(a.x, b.x) - 2, std::min(a.y, b.y) - 40}, {std::max(a.x, b.x) + 2, std::max(a.y, b.y) + 2});
    EXPECT_NE(statusText().find("No entran"), std::string::npos) << statusText();
    EXPECT_EQ(statusText().rfind("Añadidas", 0), std::string::npos) << statusText();
}

TEST_F(EdgeBoxChoiceTest, AWindowNeedsTheWholeEdgeACrossingBoxOnlyATouch) {
    addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
    useOrbit({10, 5, 5}, 8, kPi / 4, 0.3, false);
    Tool* tool = start("Redondear aristas");
    // A small box over a part of the top edge along X at y = 10, where no
    // other edge passes on screen.
    const gfx::Vec2 m = screenOf({5, 10, 10});
    const gfx::Vec2 lo{m.x - 5, m.y - 5}, hi{m.x + 5, m.y + 5};
    drag(lo, hi);
    EXPECT_EQ(statusText(), "No hay aristas vivas en el rectángulo.");
    EXPECT_EQ(tool->prompt().rfind("Haz clic", 0), 0u);
    drag(hi, lo);
    EXPECT_EQ(statusText(), "Añadidas 1 arista de «Caja».");
    EXPECT_EQ(chosenEnds({lo.x, lo.y, 10, 10}, true), std::set<std::string>{"0,10,10 20,10,10"});
    // Ctrl + Shift toggles it off again.
    drag(hi, lo, 3);
    EXPECT_EQ(statusText(), "Quitadas 1 arista de «Caja».");
}

TEST_F(EdgeBoxChoiceTest, CurvedRimsAreChosenOnlyByClicks) {
    addSolid(cylinderMesh(Plane{}, {10, 5, 0}, 8, 10), "Cilindro");
    start("Redondear aristas");
    dragOverAll();
    EXPECT_EQ(statusText(),
              "Las aristas del rectángulo no se pueden redondear (tienen que ser rectas y entre caras planas; los "
              "bordes curvos se eligen con un clic).");
}

TEST_F(EdgeBoxChoiceTest, ARemovingBoxOverUnchosenEdgesChangesNothing) {
    addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
    Tool* tool = start("Redondear aristas");
    dragOverAll(2);
    EXPECT_EQ(statusText(), "Nada que cambiar con ese rectángulo.");
    EXPECT_EQ(tool->prompt().rfind("Haz clic", 0), 0u);
    // No solid was taken: an edge of any solid may still be clicked.
    clickAt({10, 0, 10});
    EXPECT_EQ(statusText(), "");
}

TEST_F(EdgeBoxChoiceTest, TwoSolidsGoToTheOneWithMoreEdgesInTheBox) {
    addBox({0, 0, 0}, {10, 10, 0}, 10, "Pequeña");
    addBox({15, 0, 0}, {30, 10, 0}, 10, "Grande");
    useTop({15, 5, 0}, 10);
    start("Redondear aristas");
    // All of the right box and the right-hand edges of the left one.
    drag(screenOf({9, -2, 0}), screenOf({32, 12, 0}));
    const std::string s = statusText();
    EXPECT_EQ(s.rfind("Añadidas 12 aristas de «Grande».", 0), 0u) << s;
    EXPECT_NE(s.find(" Se ignoran "), std::string::npos) << s;
    EXPECT_NE(s.find(" de otras piezas (todas tienen que ser del mismo sólido)."), std::string::npos) << s;
}

TEST_F(EdgeBoxChoiceTest, AnEdgeOfSeveralSegmentsCountsOnce) {
    // Two boxes side by side joined into one bar of 20 × 10 × 10 whose long
    // edges are made of two segments each.
    TriMesh bar = boxMesh(Plane{}, {0, 0, 0}, {20, 10, 0}, 10);
    // Split every long edge at x = 10 by refining the mesh through a cut.
    TriMesh split;
    {
        const std::vector<Vec3> corners = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {0, 10, 0},
                                           {0, 0, 10}, {10, 0, 10}, {20, 0, 10}, {20, 10, 10}, {10, 10, 10}, {0, 10, 10}};
        split.vertices = corners;
        auto quad = [&](int a, int b, int c, int d) { split.triangles.insert(split.triangles.end(), {a, b, c, a, c, d}); };
        quad(0, 5, 4, 1);  // bottom, facing down
        quad(1, 4, 3, 2);
        quad(6, 7, 10, 11);  // top
        quad(7, 8, 9, 10);
        quad(0, 1, 7, 6);  // front (y = 0)
        quad(1, 2, 8, 7);
        quad(3, 4, 10, 9);  // back (y = 10)
        quad(4, 5, 11, 10);
        quad(2, 3, 9, 8);   // right
        quad(5, 0, 6, 11);  // left
    }
    ASSERT_NEAR(meshVolume(split), meshVolume(bar), 1e-9);
    addSolid(split, "Barra");
    start("Redondear aristas");
    dragOverAll();
    EXPECT_EQ(statusText(), "Añadidas 12 aristas de «Barra».");
}

}  // namespace
