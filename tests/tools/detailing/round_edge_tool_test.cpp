#include "tools/detailing/round_edge_tool.h"

#include <cmath>
#include <numbers>
#include <set>

#include "detailing_fixtures.h"
#include "mesh/boolean.h"

namespace {

using RoundEdgeToolTest = DetailingTest;

constexpr double kPi = std::numbers::pi;

// The surface of unit cells of side 10: every face split at each cell, so a
// long straight edge is made of several mesh segments.
TriMesh cells(const std::set<std::array<int, 3>>& filled) {
    TriMesh m;
    std::map<std::array<int, 3>, int32_t> ids;
    auto vertex = [&](std::array<int, 3> g) {
        auto [it, added] = ids.try_emplace(g, int32_t(m.vertices.size()));
        if (added) m.vertices.push_back({g[0] * 10.0, g[1] * 10.0, g[2] * 10.0});
        return it->second;
    };
    const int offs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : filled)
        for (int a = 0; a < 3; ++a)
            for (int s : {1, -1}) {
                std::array<int, 3> n = c;
                n[size_t(a)] += s;
                if (filled.count(n)) continue;
                std::array<int32_t, 4> q{};
                for (int i = 0; i < 4; ++i) {
                    std::array<int, 3> g = c;
                    if (s > 0) g[size_t(a)] += 1;
                    g[size_t((a + 1) % 3)] += offs[i][0];
                    g[size_t((a + 2) % 3)] += offs[i][1];
                    q[size_t(i)] = vertex(g);
                }
                if (s > 0)
                    m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                else
                    m.triangles.insert(m.triangles.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
            }
    return m;
}

const std::string kChamferPrompt =
    "Haz clic en las aristas que quieres achaflanar o arrastra un rectángulo (rectas entre caras planas; los bordes "
    "curvos de cilindros y agujeros, con un clic)";

TEST_F(RoundEdgeToolTest, ChamferingABoxEdgeMakesASolidInOneUndoStep) {
    const int32_t id = addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
    Tool* tool = start("Achaflanar aristas");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->prompt(), kChamferPrompt);
    // The top edge along X at y = 0: seen from above it lies over the
    // bottom one, and the nearer wins.
    clickAt({10, 0, 10});
    EXPECT_EQ(statusText(), "");
    const std::string offered = formatLength(lastRoundEdgeValue(true), 2);
    EXPECT_EQ(tool->prompt(), "1 arista · clic para añadir o quitar · escribe la distancia (o Intro: " + offered + ")");

    const auto before = changeCounter();
    ASSERT_TRUE(number(3));
    EXPECT_EQ(statusText(), "Chaflán de 3 mm en 1 arista.");
    EXPECT_TRUE(toolEnded());
    EXPECT_EQ(changeCounter(), before + 1);
    auto solid = object(id);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->name, "Sólido");
    EXPECT_EQ(solid->kind, ObjectKind::Solid);
    EXPECT_EQ(solid->prim, 0);
    EXPECT_TRUE(solid->controlPoints.empty());
    // A prism of section 3 × 3 / 2 along the 20 of the edge is gone, from the top.
    EXPECT_NEAR(meshVolume(solid->mesh), 2000 - 4.5 * 20, 1e-6);
    EXPECT_TRUE(solid->solidClosed);
    double topAtFront = -1;
    for (Vec3 v : solid->mesh->vertices)
        if (std::fabs(v.y) < 1e-9) topAtFront = std::max(topAtFront, v.z);
    EXPECT_NEAR(topAtFront, 7, 1e-9);
}

// A primitive solid of every kind becomes a free "Sólido" once an edge is
// chamfered, as scaling makes it; a name the user chose stays, and a name
// alone (without the kind) decides nothing. The naming follows the kind, so a
// box's mesh stands in for each kind's own.
TEST_F(RoundEdgeToolTest, EveryPrimitiveKindBecomesASolid) {
    const struct {
        ObjectKind kind;
        const char* name;
        const char* after;
        ObjectKind kindAfter;
    } cases[] = {
        {ObjectKind::Box, "Caja", "Sólido", ObjectKind::Solid},
        {ObjectKind::Sphere, "Esfera", "Sólido", ObjectKind::Solid},
        {ObjectKind::Cylinder, "Cilindro", "Sólido", ObjectKind::Solid},
        {ObjectKind::Cone, "Cono", "Sólido", ObjectKind::Solid},
        {ObjectKind::Torus, "Toroide", "Sólido", ObjectKind::Solid},
        {ObjectKind::Torus, "Rosquilla", "Rosquilla", ObjectKind::Solid},
        {ObjectKind::Other, "Esfera", "Esfera", ObjectKind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object o = newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {20, 10, 0}, 10), c.name, activeDocument().currentLayer);
        o.kind = c.kind;
        const int32_t id = activeDocument().add(std::move(o))->id;
        start("Achaflanar aristas");
        clickAt({10, 0, 10});
        ASSERT_TRUE(number(2));
        EXPECT_EQ(statusText(), "Chaflán de 2 mm en 1 arista.");
        EXPECT_EQ(object(id)->name, c.after);
        EXPECT_EQ(object(id)->kind, c.kindAfter);
        activeDocument().erase(id);
    }
}

TEST_F(RoundEdgeToolTest, ANegativeValueIsTakenWholeAndOfferedNextTime) {
    const int32_t id = addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja 2");
    start("Achaflanar aristas");
    clickAt({10, 0, 10});
    ASSERT_TRUE(number(-4));
    EXPECT_EQ(statusText(), "Chaflán de 4 mm en 1 arista.");
    EXPECT_EQ(object(id)->name, "Caja 2");
    EXPECT_NEAR(meshVolume(object(id)->mesh), 2000 - 8.0 * 20, 1e-6);
    EXPECT_EQ(lastRoundEdgeValue(true), 4);

    // The next chamfer offers 4 mm for Enter; Enter applies it.
    Tool* tool = start("Achaflanar aristas");
    clickAt({10, 10, 10});
    EXPECT_NE(tool->prompt().find("(o Intro: 4 mm)"), std::string::npos) << tool->prompt();
    tool->onEnter();
    EXPECT_EQ(statusText(), "Chaflán de 4 mm en 1 arista.");
    EXPECT_NEAR(meshVolume(object(id)->mesh), 2000 - 2 * 8.0 * 20, 1e-6);
}

TEST_F(RoundEdgeToolTest, ClickingAnEdgeAgainOrAnotherSegmentOfItUnchoosesIt) {
    // A 30 × 10 × 10 bar of three cells: its top front edge has three segments.
    addSolid(cells({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), "Barra");
    useTop({15, 5, 0}, 10);
    Tool* tool = start("Redondear aristas");
    clickAt({5, 0, 10});
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(tool->prompt().rfind("1 arista · ", 0), 0u) << tool->prompt();
    clickAt({5, 0, 10});
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(tool->prompt().rfind("Haz clic en las aristas que quieres redondear", 0), 0u);

    clickAt({5, 0, 10});
    setStatus("x");
    clickAt({25, 0, 10});
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(tool->prompt().rfind("Haz clic", 0), 0u) << tool->prompt();

    // Two different edges are two.
    clickAt({5, 0, 10});
    clickAt({0, 5, 10});
    EXPECT_EQ(tool->prompt().rfind("2 aristas · ", 0), 0u) << tool->prompt();
}

TEST_F(RoundEdgeToolTest, EdgesMustAllBelongToOneSolid) {
    addBox({0, 0, 0}, {10, 10, 0}, 10, "A");
    const int32_t b = addBox({20, 0, 0}, {30, 10, 0}, 10, "B");
    useTop({15, 5, 0}, 10);
    Tool* tool = start("Redondear aristas");
    clickAt({15, 5, 10});
    EXPECT_EQ(statusText(), "No hay ninguna arista viva bajo el cursor.");
    clickAt({5, 0, 10});
    clickAt({25, 0, 10});
    EXPECT_EQ(statusText(),
              "Ninguna arista de ese sólido bajo el cursor (todas las aristas tienen que ser del mismo).");
    // Once the last is unchosen, any solid's edge may be chosen.
    clickAt({5, 0, 10});
    clickAt({25, 0, 10});
    EXPECT_EQ(statusText(), "");
    ASSERT_TRUE(number(1));
    EXPECT_EQ(statusText(), "Redondeo de radio 1 mm en 1 arista.");
    EXPECT_LT(meshVolume(object(b)->mesh), 1000 - 1e-3);
    (void)tool;
}

TEST_F(RoundEdgeToolTest, NumbersAndEnterWithNothingChosen) {
    addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
    Tool* tool = start("Redondear aristas");
    const auto before = changeCounter();
    EXPECT_TRUE(number(2));
    EXPECT_EQ(statusText(), "Primero haz clic en las aristas.");
    ASSERT_EQ(activeTool(), tool);
    tool->onEnter();
    EXPECT_TRUE(tool->finished);
    EXPECT_EQ(changeCounter(), before);
}

TEST_F(RoundEdgeToolTest, AFailedValueKeepsTheChoice) {
    const int32_t id = addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
    Tool* tool = start("Redondear aristas");
    clickAt({10, 0, 10});
    const auto before = changeCounter();
    // Wider than the 10 of the faces.
    EXPECT_TRUE(number(30));
    EXPECT_EQ(statusText(), "El radio es mayor que una de las caras de la arista.");
    EXPECT_EQ(activeTool(), tool);
    EXPECT_EQ(changeCounter(), before);
    EXPECT_EQ(object(id)->name, "Caja");
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "El valor tiene que ser mayor que cero.");
    EXPECT_EQ(tool->prompt().rfind("1 arista · ", 0), 0u);
}

TEST_F(RoundEdgeToolTest, TheInnerEdgeOfAnLGainsMaterial) {
    // An L in plan, 10 high: the inner corner at (10, 10) is a concave edge.
    const int32_t id = addSolid(cells({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), "Ele");
    useOrbit({10, 10, 5}, 8, kPi / 4, 0.6, false);
    start("Achaflanar aristas");
    clickAt({10, 10, 5});
    EXPECT_EQ(statusText(), "");
    ASSERT_TRUE(number(2));
    EXPECT_EQ(statusText(), "Chaflán de 2 mm en 1 arista.");
    // The corner is filled by a prism of section 2 × 2 / 2 over the 10.
    EXPECT_NEAR(meshVolume(object(id)->mesh), 3000 + 2 * 10, 0.01);
}

TEST_F(RoundEdgeToolTest, AStraightEdgeAndTheRimOfAHoleRoundedTogether) {
    // A plate 40 × 30 × 10 with a hole of radius 5 through its middle.
    TriMesh plate = boxMesh(Plane{}, {0, 0, 0}, {40, 30, 0}, 10);
    TriMesh pin = cylinderMesh(Plane{}, {20, 15, -5}, 5, 20);
    TriMesh holed;
    std::string msg;
    ASSERT_TRUE(booleanSolids({&plate}, {&pin}, BoolDifference, holed, msg)) << msg;
    const int32_t id = addSolid(holed, "Placa");
    const double volume = meshVolume(holed);
    useTop({20, 15, 0}, 8);
    Tool* tool = start("Redondear aristas");
    clickAt({20, 0, 10});
    EXPECT_EQ(statusText(), "");
    clickAt({25, 15, 10});
    EXPECT_EQ(statusText(), "Borde curvo elegido (64 vértices, arista viva).");
    EXPECT_EQ(tool->prompt().rfind("1 arista y 1 borde curvo · clic para añadir o quitar · escribe el radio", 0), 0u)
        << tool->prompt();

    const auto before = changeCounter();
    ASSERT_TRUE(number(1));
    EXPECT_EQ(statusText(),
              "Redondeo de radio 1 mm en 2 aristas. Los bordes curvos pasan a malla (se comprueba que sigue cerrada).");
    EXPECT_EQ(changeCounter(), before + 1);
    const TriMesh& out = object(id)->mesh;
    const MeshReport r = analyzeMesh(out, 0);
    EXPECT_TRUE(r.closedSolid);
    EXPECT_EQ(r.misorientedEdges, 0);
    // Each fillet of radius 1 takes about (1 − π/4) of a unit square along its length.
    const double edge = (1 - kPi / 4) * 40, rim = (1 - kPi / 4) * 2 * kPi * 5;
    EXPECT_NEAR(volume - meshVolume(out), edge + rim, 0.1 * (edge + rim));

    // Undo brings the plate back.
    undo();
    EXPECT_NEAR(meshVolume(object(id)->mesh), volume, 1e-9);
}

TEST_F(RoundEdgeToolTest, TheHoveredAndChosenEdgesAreDrawn) {
    addBox({0, 0, 0}, {20, 10, 0}, 10, "Caja");
    Tool* tool = start("Redondear aristas");
    pointerAt(screenOf({10, 0, 10}));
    ToolPreview hover;
    tool->drawPreview({}, Plane{}, hover);
    ASSERT_EQ(hover.polylines.size(), 1u);
    ASSERT_EQ(hover.polylines[0].size(), 2u);
    EXPECT_NEAR(std::fabs(hover.polylines[0][0].x - hover.polylines[0][1].x), 20, 1e-9);
    EXPECT_TRUE(hover.markers.empty());

    clickAt({10, 0, 10});
    pointerAt({1, 1});
    ToolPreview chosen;
    tool->drawPreview({}, Plane{}, chosen);
    ASSERT_EQ(chosen.polylines.size(), 1u);
    ASSERT_EQ(chosen.markers.size(), 1u);
    expectNear(chosen.markers[0], {10, 0, 10});
}

}  // namespace
