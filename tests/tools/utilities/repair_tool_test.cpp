/*
 * Drives the "Reparar malla" tool over meshes with known damage and compares its status sentence,
 * the document and the undo count. Starting the tool already evaluates the selected meshes, and
 * pressing an option evaluates them again, so the sentence can be read before anything changes.
 * Enter then applies the result as one undo step, or changes nothing and leaves the tool active.
 * Locks and edits made between the evaluation and Enter are the subject of the later tests.
 */
#include "tools/utilities/repair_tool.h"

#include <string>
#include <tuple>

#include "mesh/mesh_report.h"
#include "mesh_fixtures.h"

namespace {

// The options outlive the tool: every test leaves them as it found them.
using RepairToolTest = MeshToolsTest;

// The options are still at their defaults here, so this test also fixes the order of the labels:
// the other tests read the tolerance at index 1, the orientation at 3 and the holes at 4.
TEST_F(RepairToolTest, ACorrectMeshHasNothingToRepairAndTheToolStays) {
    select({addMesh(cube(10), "n")});
    Tool* t = start("Reparar malla");
    EXPECT_EQ(statusText(), "«n»: se hará: No hay nada que reparar con esas opciones.");
    EXPECT_EQ(t->prompt(), "Intro aplica los cambios · Esc cancela · opciones a la derecha");
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"Unir vértices: Sí", "Tolerancia automática",
                                                        "Quitar degenerados: Sí", "Orientación: Sí",
                                                        "Huecos: los pequeños"}));
    enter();
    EXPECT_EQ(statusText(), "No hay nada que reparar con esas opciones (cambia las opciones a la derecha).");
    EXPECT_EQ(activeTool(), t);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(RepairToolTest, TheHolesButtonStepsThroughItsModesAndTheReportFollows) {
    // An open box (no top, a sixth of its area: too large for "los
    // pequeños") with one bottom triangle turned the wrong way.
    const int32_t id = addMesh(flipped(cube(10, {1}), 1), "Caja abierta");
    select({id});
    start("Reparar malla");
    // The turned triangle shares its three edges with neighbours that keep their direction, hence
    // 3 edges in disagreement. The 4 open edges are the rim of the missing top.
    const std::string now = "  Ahora: 1 hueco (4 aristas abiertas) · 3 aristas con las caras en sentido contrario.";
    const std::string small = "«Caja abierta»: se hará: 1 triángulo girado · quedan 1 hueco sin tapar (grande, no "
                              "plano o mal formado)." + now;
    EXPECT_EQ(statusText(), small);
    // The button goes from small holes to all flat ones, then to none, and back to small. The
    // missing top is flat, so the second mode closes it.
    pressOption("Huecos");
    EXPECT_EQ(optionLabels()[4], "Huecos: todos los planos");
    EXPECT_EQ(statusText(), "«Caja abierta»: se hará: 1 triángulo girado · 1 hueco plano tapado." + now);
    pressOption("Huecos");
    EXPECT_EQ(optionLabels()[4], "Huecos: no tapar");
    pressOption("Huecos");
    EXPECT_EQ(optionLabels()[4], "Huecos: los pequeños");
    // Back in the first mode the sentence must match the first one exactly, which holds only if
    // each evaluation starts from the selected mesh and not from the previous result.
    EXPECT_EQ(statusText(), small);
    // Without turning, only the hole is left: nothing to change.
    pressOption("Orientación");
    EXPECT_EQ(optionLabels()[3], "Orientación: No");
    EXPECT_EQ(statusText(), "«Caja abierta»: se hará: No hay nada que reparar con esas opciones · quedan 1 hueco sin "
                            "tapar (grande, no plano o mal formado).");
    // Turning is switched on again so that Enter has a change to apply. With the three presses of
    // the holes button, this also returns the options to their starting values.
    pressOption("Orientación");
    enter();
    EXPECT_EQ(statusText(), "1 malla reparada. Quedan 1 huecos sin tapar (grandes, no planos o mal formados): "
                            "ciérralos con Tapar o Coser. Comprueba el resultado con Comprobar malla.");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 1u);
    // Five faces of two triangles give 10, so the repair turned the triangle in place and neither
    // added nor dropped one. The 4 open edges show that the hole was left alone.
    const MeshReport after = analyzeMesh(doc().find(id)->mesh.get(), 0);
    EXPECT_EQ(after.triangleCount, 10);
    EXPECT_EQ(after.misorientedEdges, 0);
    EXPECT_EQ(after.openEdges, 4);
}

TEST_F(RepairToolTest, TheToleranceIsTypedAfterItsButtonAndZeroMeansAutomatic) {
    select({addMesh(cube(10), "n")});
    Tool* t = start("Reparar malla");
    // A number is refused until the tolerance button has been pressed, so a stray value cannot
    // change the option.
    EXPECT_FALSE(number(0.5));
    pressOption("Tolerancia");
    EXPECT_EQ(t->prompt(), "Tolerancia para unir vértices (0 = automática, 1e-6 de la diagonal)");
    // A negative value is refused but the tool goes on waiting for the tolerance: the 0.5 that
    // follows is taken without pressing the button again.
    EXPECT_FALSE(number(-1));
    EXPECT_TRUE(number(0.5));
    EXPECT_EQ(optionLabels()[1], "Tolerancia " + formatLength(0.5, 2));
    EXPECT_EQ(t->prompt(), "Intro aplica los cambios · Esc cancela · opciones a la derecha");
    // Taking a value ends the typing, so the button is needed once more. The 0 also puts back the
    // automatic tolerance for the tests that follow.
    pressOption("Tolerancia");
    EXPECT_TRUE(number(0));
    EXPECT_EQ(optionLabels()[1], "Tolerancia automática");
}

TEST_F(RepairToolTest, OnlyEditablePiecesAreRepairedAndABoxBecomesAFreeMesh) {
    // A box of the box tool and a plain mesh, each with a triangle turned.
    Object box;
    box.isMesh = true;
    box.name = "Caja";
    box.prim = PrimBox;
    box.kind = ObjectKind::Box;
    box.controlPoints = std::vector<Vec3>{{0, 0, 0}, {10, 10, 0}};
    box.p0 = 10;
    // The damaged mesh is stored directly, without tessellate(), so the object keeps the
    // parameters of a box while one of its triangles is turned.
    box.mesh = flipped(cube(10), 3);
    const int32_t a = activeDocument().add(std::move(box))->id;
    const int layer = addLayer();
    const int32_t b = addMesh(flipped(cube(10), 3), "B", layer);
    select({a, b});
    start("Reparar malla");
    // Both layers are still unlocked at this point, so both pieces count, with one turned triangle
    // each.
    EXPECT_EQ(statusText(), "2 mallas: 2 con cambios. En total: 2 triángulos girados.");
    const auto before = doc().find(b);
    // The lock comes after the evaluation, so Enter has to look at the layers again instead of
    // relying on what it found at the start.
    activeDocument().layers[size_t(layer)].locked = true;
    enter();
    EXPECT_EQ(statusText(), "1 malla reparada. Comprueba el resultado con Comprobar malla.");
    EXPECT_EQ(undoSteps(), 1u);
    const Object& repaired = *doc().find(a);
    // The repaired piece loses its box parameters and control points and stays as a plain closed
    // mesh, with the volume of the full cube, 10 × 10 × 10.
    EXPECT_EQ(repaired.prim, PrimNone);
    EXPECT_TRUE(repaired.controlPoints.get().empty());
    EXPECT_TRUE(repaired.solidClosed);
    EXPECT_NEAR(meshVolume(repaired.mesh.get()), 1000, 1e-9);
    // The locked piece must still be the very object found before Enter, not an equal copy put in
    // its place.
    EXPECT_EQ(doc().find(b), before);
}

TEST_F(RepairToolTest, WhenEveryChangedPieceIsLockedTheToolSaysSoAndStays) {
    const int layer = addLayer();
    select({addMesh(flipped(cube(10), 3), "B", layer)});
    Tool* t = start("Reparar malla");
    // Locked after the start, so the tool holds a pending change that it can no longer apply.
    activeDocument().layers[size_t(layer)].locked = true;
    enter();
    EXPECT_EQ(statusText(), "Las piezas con cambios están bloqueadas.");
    EXPECT_EQ(activeTool(), t);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(RepairToolTest, TheRefusalSaysWhetherThePiecesAreLockedOrWereEditedMeanwhile) {
    // Each case: which of two pieces with changes are locked, which are
    // edited by something else after the evaluation, and the sentence.
    struct Case {
        bool lockA, editA, lockB, editB;
        std::string text;
    };
    const std::string edited =
        "Las piezas con cambios se han editado después de elegirlas: pulsa Esc y vuelve a elegirlas.";
    const std::string both = "Las piezas con cambios están bloqueadas o se han editado después de elegirlas: pulsa "
                             "Esc y vuelve a elegirlas.";
    // The three cases are both locked, both edited, and one of each. The last needs the sentence
    // that names both reasons.
    for (const Case& c : {Case{true, false, true, false, "Las piezas con cambios están bloqueadas."},
                          Case{false, true, false, true, edited}, Case{true, false, false, true, both}}) {
        // A refusal leaves the tool active, so the one from the previous case is cancelled before
        // new pieces are selected.
        cancelTool();
        // New layers for each case, since those of an earlier case may still be locked.
        const int layerA = addLayer(), layerB = addLayer();
        const int32_t a = addMesh(flipped(cube(10), 3), "A", layerA);
        const int32_t b = addMesh(flipped(cube(10), 3), "B", layerB);
        select({a, b});
        Tool* t = start("Reparar malla");
        for (auto [id, layer, lock, edit] : {std::tuple{a, layerA, c.lockA, c.editA}, std::tuple{b, layerB, c.lockB, c.editB}}) {
            if (edit) {
                // The edit swaps in a copy under the same id with only the name changed. The
                // geometry is identical, so the tool must notice the replacement itself and not a
                // difference in shape.
                Object moved = *doc().find(id);
                moved.name = "Movida";
                activeDocument().replace(id, std::move(moved));
            }
            if (lock) activeDocument().layers[size_t(layer)].locked = true;
        }
        enter();
        EXPECT_EQ(statusText(), c.text);
        EXPECT_EQ(activeTool(), t);
        // The replacements above record no undo step of their own, so 0 means that Enter added
        // none.
        EXPECT_EQ(undoSteps(), 0u);
    }
}

TEST_F(RepairToolTest, TheOpenEdgesOfTheMeshesAsTheyAreAreDrawn) {
    select({addMesh(cube(10, {1}), "Abierta"), addMesh(cube(10), "Cerrada")});
    start("Reparar malla");
    const ToolPreview& p = preview();
    // The closed cube adds no line. The open box gives the rim of its missing top: four points
    // with the closed flag set, so the first point is not repeated, and the warning flag on.
    ASSERT_EQ(p.polylines.size(), 1u);
    EXPECT_EQ(p.polylines[0].size(), 4u);
    EXPECT_EQ(p.closedFlags[0], 1);
    ASSERT_EQ(p.warnFlags.size(), 1u);
    EXPECT_EQ(p.warnFlags[0], 1);
}

}  // namespace
