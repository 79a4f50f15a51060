/*
 * Drives the "Vaciar" tool on boxes 10 mm on a side: clicks choose the faces left open, then a
 * typed thickness or Enter hollows the solid. Typing the number runs the operation at once, so the
 * faces have to be clicked first. The expected volumes are the 1000 of the full box minus the
 * cavity. The last thickness used outlives the tool and appears in the next prompt.
 */
#include "tools/utilities/shell_tool.h"

#include "solid_tools_fixtures.h"

namespace {

using ShellToolTest = SolidToolsTest;

TEST_F(ShellToolTest, NoOpenFaceKeepsAClosedHollowAndATypedThicknessRunsAtOnce) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    select({box->id});
    Tool* t = start("Vaciar");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    // Only the start of the prompt is compared, up to "<", because the thickness offered there
    // depends on the last shell made.
    EXPECT_EQ(t->prompt().rfind("Clic en las caras que quedan abiertas (0)  ·  escribe el grosor <", 0), 0u);
    // Zero is taken as an answer, so number() returns true, but it only brings the message: the
    // tool goes on and the next number still works.
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(), "El grosor debe ser mayor que 0.");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(number(1));
    EXPECT_EQ(statusText(), "Sólido vaciado: paredes de 1 mm, hueco interior cerrado.");
    EXPECT_TRUE(t->finished);
    const Object& o = *doc().objects[0];
    // The hollowed solid keeps the id of the box, though it is no longer a parametric one.
    EXPECT_EQ(o.id, box->id);
    EXPECT_EQ(o.prim, PrimNone);
    EXPECT_TRUE(o.solidClosed);
    // Walls of 1 on both sides leave a cavity of 10 − 2 = 8 each way: 1000 − 512 = 488.
    EXPECT_NEAR(volumeOf(o), 1000 - 8 * 8 * 8, 1e-6);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(ShellToolTest, ClickedFacesToggleAndTwoOpenFacesAreReported) {
    const auto box = addBox({0, 0, 0}, {10, 10, 0}, 10);
    select({box->id});
    Tool* t = start("Vaciar");
    // The top face: clicked, clicked again on another of its triangles
    // (closed again), then clicked a third time (open).
    clickOver({2, 8, 0});
    EXPECT_EQ(t->prompt().rfind("Clic en las caras que quedan abiertas (1)", 0), 0u);
    clickOver({8, 2, 0});
    EXPECT_EQ(t->prompt().rfind("Clic en las caras que quedan abiertas (0)", 0), 0u);
    clickOver({5, 5, 0});
    // This click falls outside the box and must leave the open faces as they are: the next face
    // clicked makes 2.
    clickOver({30, 18, 0});
    EXPECT_EQ(statusText(), "Haz clic sobre una cara del sólido.");
    // The front face (y = 0), seen from the front.
    lookFromFront();
    clickOver({5, 0, 5});
    EXPECT_EQ(t->prompt().rfind("Clic en las caras que quedan abiertas (2)", 0), 0u);
    // Cleared first, so that the counts below come from this one drawing. Two faces of two
    // triangles with three corners each give 12 points.
    clearToolPreview(toolPreview());
    t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    EXPECT_EQ(toolPreview().fillTriangles.size(), 2u * 2u * 3u);
    EXPECT_EQ(toolPreview().markers.size(), 1u);
    EXPECT_TRUE(number(2));
    EXPECT_EQ(statusText(), "Sólido vaciado: paredes de 2 mm, 2 caras abiertas.");
    // The cavity runs from x 2 to 8, y 0 to 8, z 2 to 10.
    EXPECT_NEAR(volumeOf(*doc().objects[0]), 1000 - 6 * 8 * 8, 1e-6);
}

TEST_F(ShellToolTest, WithoutAnEditableClosedSolidTheToolEnds) {
    Document& d = activeDocument();
    d.layers.push_back(Layer{});
    d.layers.back().locked = true;
    // One object is a closed solid on a locked layer and the other is editable but open, so each
    // fails for a different reason and nothing is left to hollow.
    const auto locked = addBox({0, 0, 0}, {10, 10, 0}, 10, int(d.layers.size()) - 1);
    Object open;
    open.isMesh = true;
    open.name = "Superficie";
    open.mesh = TriMesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}};
    const int32_t openId = d.add(std::move(open))->id;
    select({locked->id, openId});
    activateTool(findToolIndex("Vaciar"));
    EXPECT_EQ(statusText(), "Hace falta un sólido cerrado (en una capa sin bloquear).");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(ShellToolTest, EnterRunsWithTheThicknessTheLastShellLeft) {
    const auto a = addBox({0, 0, 0}, {10, 10, 0}, 10);
    const auto b = addBox({20, 0, 0}, {30, 10, 0}, 10);
    select({a->id});
    start("Vaciar");
    EXPECT_TRUE(number(3));
    select({b->id});
    Tool* t = start("Vaciar");
    EXPECT_EQ(t->prompt(), "Clic en las caras que quedan abiertas (0)  ·  escribe el grosor <3 mm> o Intro para aplicar");
    t->onEnter();
    EXPECT_EQ(statusText(), "Sólido vaciado: paredes de 3 mm, hueco interior cerrado.");
    // The first box was replaced in its place, so the second is still at index 1. Its cavity is 10
    // − 2 × 3 = 4 on a side, which leaves 936.
    EXPECT_NEAR(volumeOf(*doc().objects[1]), 1000 - 4 * 4 * 4, 1e-6);
    EXPECT_EQ(undoSteps(), 2u);
}

}  // namespace
