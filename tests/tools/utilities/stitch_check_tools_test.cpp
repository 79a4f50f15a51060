#include "tools/utilities/stitch_tool.h"
#include "tools/utilities/check_mesh_tool.h"

#include "mesh_fixtures.h"

namespace {

using StitchToolTest = MeshToolsTest;
using CheckMeshToolTest = MeshToolsTest;

// The six faces of a 10 mm cube as loose objects, the first on its own
// coloured layer; the top one lifted by dz.
std::vector<int32_t> addCubeFaces(double dz, int firstLayer) {
    std::vector<int32_t> ids;
    for (int f = 0; f < 6; ++f) {
        Object o;
        o.isMesh = true;
        o.name = "Cara";
        o.layer = f == 0 ? firstLayer : 0;
        if (f == 0) o.hasColor = true, o.color = Color3{200, 30, 40};
        o.mesh = MeshToolsTest::cubeFace(10, f, f == 1 ? dz : 0);
        ids.push_back(activeDocument().add(std::move(o))->id);
    }
    return ids;
}

TEST_F(StitchToolTest, SixLooseFacesOfACubeBecomeOneClosedSolidInOneStep) {
    const int layer = addLayer();
    // The top face stands 3 µm off: within the tolerance of 0.01 mm.
    const auto ids = addCubeFaces(0.003, layer);
    select(ids);
    Tool* t = start("Coser");
    EXPECT_EQ(t->prompt(), "Tolerancia de cosido <0.01 mm>  ·  Intro para comprobar");
    enter();
    EXPECT_EQ(statusText(), "Comprobación: se cierra (12 triángulos). Intro para crear el sólido.");
    EXPECT_EQ(t->prompt(), "Queda un sólido cerrado  ·  Intro para crearlo");
    EXPECT_TRUE(preview().polylines.empty());
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(doc().objects.size(), 6u);
    enter();
    EXPECT_EQ(statusText(), "Caras cosidas: sólido cerrado creado.");
    EXPECT_EQ(activeTool(), nullptr);
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& s = *doc().objects[0];
    EXPECT_EQ(s.name, "Sólido");
    EXPECT_EQ(s.kind, ObjectKind::Solid);
    EXPECT_TRUE(s.isMesh);
    EXPECT_TRUE(s.solidClosed);
    EXPECT_NEAR(meshVolume(s.mesh.get()), 1000, 0.5);
    EXPECT_EQ(s.layer, layer);
    EXPECT_TRUE(s.hasColor);
    EXPECT_EQ(s.color.r, 200);
    EXPECT_EQ(doc().selection, std::vector<int32_t>{s.id});
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(StitchToolTest, ATypedToleranceSewsAgainAndOpenEdgesAreDrawn) {
    select(addCubeFaces(0.003, 0));
    Tool* t = start("Coser");
    // 0 is taken and welds at 1e-9: the lifted top stays apart, its four
    // edges and the box's four open rims make two loops of four points.
    EXPECT_TRUE(number(0));
    EXPECT_EQ(statusText(),
              "Comprobación: no se cierra; quedan 8 aristas abiertas en 2 contornos (marcados). Sube la tolerancia "
              "o añade las caras que faltan. No se crea nada.");
    EXPECT_EQ(t->prompt(), "No se cierra: no se creará nada  ·  Intro para salir");
    const ToolPreview& p = preview();
    ASSERT_EQ(p.polylines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(p.polylines[i].size(), 4u);
        EXPECT_EQ(p.closedFlags[i], 1);
        EXPECT_TRUE(i >= p.warnFlags.size() || p.warnFlags[i] == 0);
    }
    // Out of range: not taken, the result stays.
    EXPECT_FALSE(number(-1));
    EXPECT_FALSE(number(10001));
    EXPECT_EQ(t->prompt(), "No se cierra: no se creará nada  ·  Intro para salir");
    EXPECT_TRUE(number(0.01));
    EXPECT_EQ(statusText(), "Comprobación: se cierra (12 triángulos). Intro para crear el sólido.");
    // The tolerance outlives the tool.
    cancelTool();
    select(addCubeFaces(0, 0));
    EXPECT_EQ(start("Coser")->prompt(), "Tolerancia de cosido <0.01 mm>  ·  Intro para comprobar");
}

TEST_F(StitchToolTest, FacesThatDoNotCloseLeaveTheDocumentAsItWas) {
    const int32_t a = addMesh(cubeFace(10, 0), "Cara");
    const int32_t b = addMesh(cubeFace(10, 2), "Cara");
    select({a, b});
    start("Coser");
    enter();
    // Bottom and front share one edge: one loop of six points.
    EXPECT_EQ(statusText().rfind("Comprobación: no se cierra; quedan 6 aristas abiertas en 1 contorno (marcado). ", 0), 0u)
        << statusText();
    enter();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(StitchToolTest, TheReportCountsOpenEdges) {
    // Three triangles on one edge: the shared edge joins nothing, the six
    // others are open (by hand: three triangles of three edges, one shared).
    const Vec3 a{0, 0, 0}, b{10, 0, 0};
    std::vector<int32_t> ids;
    for (const auto& corners : {std::vector<Vec3>{a, b, {5, 5, 0}}, std::vector<Vec3>{b, a, {5, -5, 0}},
                                std::vector<Vec3>{a, b, {5, 0, 5}}}) {
        TriMesh m;
        m.vertices = corners;
        m.triangles = {0, 1, 2};
        ids.push_back(addMesh(m, "Aleta"));
    }
    select(ids);
    start("Coser");
    enter();
    EXPECT_EQ(statusText().rfind("Comprobación: no se cierra; quedan 6 aristas abiertas en ", 0), 0u) << statusText();
}

TEST_F(StitchToolTest, APieceLockedBeforeEnterCreatesNothing) {
    const int layer = addLayer();
    const auto ids = addCubeFaces(0, layer);
    select(ids);
    Tool* t = start("Coser");
    enter();
    ASSERT_EQ(statusText(), "Comprobación: se cierra (12 triángulos). Intro para crear el sólido.");
    activeDocument().layers[size_t(layer)].locked = true;
    enter();
    EXPECT_EQ(statusText(), "Una de las piezas ya no se puede editar o ha cambiado: no se crea nada.");
    EXPECT_EQ(activeTool(), t);
    EXPECT_EQ(doc().objects.size(), 6u);
    EXPECT_EQ(undoSteps(), 0u);
    // Unlocked again, the solid is made.
    activeDocument().layers[size_t(layer)].locked = false;
    enter();
    EXPECT_EQ(statusText(), "Caras cosidas: sólido cerrado creado.");
    EXPECT_EQ(doc().objects.size(), 1u);
}

TEST_F(StitchToolTest, MoreThanFourHundredThousandTrianglesAreRefused) {
    TriMesh big;
    big.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    big.triangles.reserve(3 * 200001);
    for (int i = 0; i < 200001; ++i) big.triangles.insert(big.triangles.end(), {0, 1, 2});
    const int32_t a = addMesh(big, "A");
    const int32_t b = addMesh(big, "B");
    select({a, b});
    runOnce("Coser");
    EXPECT_EQ(statusText(), "Demasiados triángulos para coser (máximo 400 000).");
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(CheckMeshToolTest, OneCorrectUnnamedBoxIsReportedWithoutMarkers) {
    select({addMesh(cube(10), "")});
    Tool* t = start("Comprobar malla");
    EXPECT_EQ(statusText(), "«Malla»: Malla correcta: cerrada, orientada y sin defectos (12 triángulos).");
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_EQ(t->prompt(), "Diagnóstico (no cambia nada)  ·  Intro para terminar");
    EXPECT_TRUE(preview().markers.empty());
    enter();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(CheckMeshToolTest, SeveralMeshesAreSummed) {
    select({addMesh(cube(10), "A"), addMesh(cube(20), "B"), addMesh(cube(5), "C")});
    start("Comprobar malla");
    EXPECT_EQ(statusText(), "3 mallas: todas correctas.");

    // An open box among correct ones: only it is named.
    cancelTool();
    select({addMesh(cube(10), "D"), addMesh(cube(10, {1}), "Abierta")});
    start("Comprobar malla");
    EXPECT_EQ(statusText(), "2 mallas: 1 con problemas. Abierta: 1 hueco (4 aristas abiertas).  (Marcados en las vistas.)");
    EXPECT_EQ(preview().markers.size(), 4u);
}

TEST_F(CheckMeshToolTest, MarkersAndDetailsAreCapped) {
    // Three meshes of 3000 open triangles: each has 9000 open-edge points
    // to mark, 2000 kept per mesh and 4000 in all. With names of 250 bytes
    // the second mesh takes the details past 299 bytes: the third is left out.
    const std::string a(250, 'a'), b(250, 'b'), c(250, 'c');
    select({addMesh(looseTriangles(3000), a), addMesh(looseTriangles(3000), b), addMesh(looseTriangles(3000), c)});
    start("Comprobar malla");
    const std::string each = ": 3000 huecos (9000 aristas abiertas).";
    EXPECT_EQ(statusText(),
              "3 mallas: 3 con problemas. " + a + each + "  |  " + b + each + "  (Marcados en las vistas.)");
    EXPECT_EQ(preview().markers.size(), 4000u);
}

}  // namespace
