// The import commands: the report sentence of a DXF import, the STL and OBJ
// cores, and the shell commands as one undo step that changes nothing when
// the file is refused.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/commands/import_commands.h"
#include "app_test_support.h"
#include "files/dxf/dxf_reader.h"
#include "files/stl/stl_io.h"
#include "model/document.h"
#include "model/object.h"
#include "model/primitives.h"
#include "tool_framework_fixtures.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// A text STL of a unit cube whose triangles all face inward.
std::string inwardCubeStl() {
    TriMesh box = boxMesh(Plane{}, Vec3{0, 0, 0}, Vec3{1, 1, 0}, 1);
    std::string s = "solid cubo\n";
    for (size_t t = 0; t + 2 < box.triangles.size(); t += 3) {
        s += "facet normal 0 0 0\nouter loop\n";
        for (int k : {0, 2, 1}) {  // reversed
            Vec3 v = box.vertices[size_t(box.triangles[t + size_t(k)])];
            s += "vertex " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) + "\n";
        }
        s += "endloop\nendfacet\n";
    }
    return s + "endsolid cubo\n";
}

// A text STL of the given triangles.
std::string stlOf(const std::vector<std::array<Vec3, 3>>& triangles) {
    std::string s = "solid piezas\n";
    for (const auto& t : triangles) {
        s += "facet normal 0 0 0\nouter loop\n";
        for (const Vec3& v : t)
            s += "vertex " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) + "\n";
        s += "endloop\nendfacet\n";
    }
    return s + "endsolid piezas\n";
}

const char* kDxfTwoLines =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n0\nLINE\n10\n0\n20\n0\n11\n0\n21\n5\n0\nENDSEC\n0\nEOF\n";

}  // namespace

TEST(ImportCommands, DxfReportSentence) {
    DxfImportReport r;
    r.elements = 4;
    EXPECT_EQ(dxfImportSummary("plano.dxf", r), "DXF importado: plano.dxf (4 elementos).");
    r.hatches = 3;
    r.approximatedHatches = 1;
    r.textsIgnored = 1;
    r.blocksAsComponents = 1;
    EXPECT_EQ(dxfImportSummary("plano.dxf", r),
              "DXF importado: plano.dxf (4 elementos). 1 bloque convertido en componente. 3 sombreados (1 con un "
              "dibujo o un contorno que Fendro no tiene: aproximado). 1 texto ignorado: importa en el espacio 2D "
              "para leerlo.");
    DxfImportReport one;
    one.elements = 1;
    one.textsIgnored = 3;
    EXPECT_EQ(dxfImportSummary("uno.dxf", one),
              "DXF importado: uno.dxf (1 elemento). 3 textos ignorados: importa en el espacio 2D para leerlos.");
    DxfImportReport s;
    s.elements = 2;
    s.approximatedHatches = 2;  // without hatches it is not mentioned
    s.dimensionsIgnored = 2;
    s.layoutsImported = 2;
    s.viewportsNotRebuilt = 1;
    s.layoutsNotRead = 1;
    s.unreadList = "POINT ×3";
    EXPECT_EQ(dxfImportSummary("a.dxf", s),
              "DXF importado: a.dxf (2 elementos). 2 cotas ignoradas: importa en el espacio 2D para leerlas. 2 "
              "presentaciones importadas como láminas nuevas (a 1:1, con lo dibujado en el papel); 1 ventana gráfica "
              "no se reconstruye (añade las tuyas con Ventana de vista). 1 presentación sin leer: importa en el "
              "espacio 2D para tenerlas como láminas. Sin leer: POINT ×3.");
}

TEST(ImportCommands, StlCoreTurnsAClosedMeshOutward) {
    Document d;
    std::string message;
    ASSERT_TRUE(importStlInto(inwardCubeStl(), "cubo.stl", d, message));
    EXPECT_EQ(message, "STL importado: cubo.stl (12 triángulos).");
    ASSERT_EQ(d.objects.size(), 1u);
    EXPECT_EQ(d.objects[0]->name, "Malla STL");
    EXPECT_GT(meshVolume(d.objects[0]->mesh), 0.99);

    // A file of one triangle (made by hand): the noun agrees with the count.
    Document one;
    ASSERT_TRUE(importStlInto("solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                              "endloop\nendfacet\nendsolid t\n",
                              "uno.stl", one, message));
    EXPECT_EQ(message, "STL importado: uno.stl (1 triángulo).");

    Document e;
    EXPECT_FALSE(importStlInto("esto no es un STL", "roto.stl", e, message));
    EXPECT_EQ(message, "No se ha podido leer el STL: roto.stl");
    EXPECT_TRUE(e.objects.empty());
}

TEST(ImportCommands, StlImportsEdgesAndClosednessAreThoseOfAPlainAnalysis) {
    // The import works out the mesh's edge analysis itself and hands it to
    // the document: the object must be the one a plain recompute makes.
    const TriMesh box = boxMesh(Plane{}, Vec3{0, 0, 0}, Vec3{10, 10, 0}, 10);
    std::vector<std::array<Vec3, 3>> cube, inward;
    for (size_t t = 0; t + 2 < box.triangles.size(); t += 3) {
        const Vec3 a = box.vertices[size_t(box.triangles[t])], b = box.vertices[size_t(box.triangles[t + 1])],
                   c = box.vertices[size_t(box.triangles[t + 2])];
        cube.push_back({a, b, c});
        inward.push_back({a, c, b});
    }
    auto with = [&](std::vector<std::array<Vec3, 3>> extra, size_t dropped) {
        std::vector<std::array<Vec3, 3>> all(cube.begin(), cube.end() - long(dropped));
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const Vec3 o{0, 0, 0}, x{10, 0, 0};
    const struct {
        const char* name;
        std::vector<std::array<Vec3, 3>> triangles;
        bool closed;
    } cases[] = {
        {"cerrada", cube, true},
        {"cerrada hacia dentro", inward, true},
        {"abierta", with({}, 2), false},
        {"arista de tres caras", with({{o, x, Vec3{5, -5, 5}}}, 0), false},
        {"triángulo repetido", with({cube[0]}, 0), false},
        // A sliver of no area along an edge, and a triangle whose corners
        // collapse (the reader drops it).
        {"degenerados", with({{o, x, Vec3{5, 0, 0}}, {o, o, x}}, 0), false},
    };
    for (const auto& c : cases) {
        Document d;
        std::string message;
        ASSERT_TRUE(importStlInto(stlOf(c.triangles), "pieza.stl", d, message)) << c.name;
        ASSERT_EQ(d.objects.size(), 1u) << c.name;
        const Object& imported = *d.objects[0];
        Object plain;
        plain.isMesh = true;
        plain.mesh = *imported.mesh;
        plain.recompute();
        EXPECT_EQ(imported.solidClosed, c.closed) << c.name;
        EXPECT_EQ(imported.solidClosed, plain.solidClosed) << c.name;
        EXPECT_EQ(imported.extras->featureEdges, plain.extras->featureEdges) << c.name;
        EXPECT_FALSE(imported.extras->featureEdges.empty()) << c.name;
        EXPECT_EQ(imported.bounds.min, plain.bounds.min) << c.name;
        EXPECT_EQ(imported.bounds.max, plain.bounds.max) << c.name;
    }
}

TEST(ImportCommands, ObjCoreMergesIntoTheModel) {
    Document d;
    d.add(Object{});
    std::string message;
    ASSERT_TRUE(importObjInto("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "pieza.obj", d, message));
    EXPECT_EQ(message, "Importado: pieza.obj");
    EXPECT_GT(d.objects.size(), 1u);
    Document e;
    EXPECT_FALSE(importObjInto("nada\n", "vacio.obj", e, message));
    EXPECT_TRUE(e.objects.empty());
}

using ImportShell = ToolFrameworkTest;

TEST_F(ImportShell, EachImportIsOneUndoStep) {
    ScratchDir dir;
    writeWhole(dir.file("plano.dxf"), kDxfTwoLines);
    writeWhole(dir.file("cubo.stl"), inwardCubeStl());
    writeWhole(dir.file("roto.dxf"), "2\nHEADER\n");

    importDxfFile(dir.file("plano.dxf"));
    EXPECT_EQ(statusText(), "DXF importado: plano.dxf (2 elementos).");
    EXPECT_EQ(activeDocument().objects.size(), 2u);
    importStlFile(dir.file("cubo.stl"));
    EXPECT_EQ(statusText(), "STL importado: cubo.stl (12 triángulos).");
    EXPECT_EQ(activeDocument().objects.size(), 3u);

    // A refused file changes nothing and takes no undo step.
    importDxfFile(dir.file("roto.dxf"));
    EXPECT_EQ(statusText(), "El archivo no es un DXF válido.");
    importDxfFile(dir.file("falta.dxf"));
    EXPECT_EQ(statusText(), "No se ha podido abrir: " + dir.file("falta.dxf"));
    EXPECT_EQ(activeDocument().objects.size(), 3u);

    undo();
    EXPECT_EQ(activeDocument().objects.size(), 2u);
    undo();
    EXPECT_TRUE(activeDocument().objects.empty()) << "undo removes the whole DXF import";
}

// The import of a file makes the mesh's edge analysis while the weld does
// its last check: the object is the one the import of the same bytes makes
// (the plain way, analysis after the read), for closed, inward, open and
// damaged files and for one whose points merge within the tolerance.
TEST_F(ImportShell, StlFileImportIsThatOfItsBytes) {
    const TriMesh box = boxMesh(Plane{}, Vec3{0, 0, 0}, Vec3{10, 10, 0}, 10);
    std::vector<std::array<Vec3, 3>> cube, inward;
    for (size_t t = 0; t + 2 < box.triangles.size(); t += 3) {
        const Vec3 a = box.vertices[size_t(box.triangles[t])], b = box.vertices[size_t(box.triangles[t + 1])],
                   c = box.vertices[size_t(box.triangles[t + 2])];
        cube.push_back({a, b, c});
        inward.push_back({a, c, b});
    }
    std::vector<std::array<Vec3, 3>> open(cube.begin(), cube.end() - 2), damaged = cube, near = inward;
    damaged.push_back({Vec3{0, 0, 0}, Vec3{0, 0, 0}, Vec3{10, 0, 0}});
    // The last corner on the plane x = 0 moved off it by less than the
    // tolerance: a point of its own in the file, merged by the weld.
    [&] {
        for (auto t = near.rbegin(); t != near.rend(); ++t)
            for (Vec3& p : *t)
                if (p.x == 0) {
                    p.x = 4e-7;
                    return;
                }
    }();
    const struct {
        const char* name;
        std::vector<std::array<Vec3, 3>> triangles;
        bool closed;
    } cases[] = {
        {"cerrada", cube, true},     {"cerrada hacia dentro", inward, true}, {"abierta", open, false},
        {"dañada", damaged, true},   {"copia cercana", near, true},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        const std::string bytes = stlOf(c.triangles);
        writeWhole(dir.file("pieza.stl"), bytes);
        Document plainDoc;
        std::string message;
        ASSERT_TRUE(importStlInto(bytes, "pieza.stl", plainDoc, message)) << c.name;
        resetSpaces(Document{});
        importStlFile(dir.file("pieza.stl"));
        EXPECT_EQ(statusText(), message) << c.name;
        ASSERT_EQ(activeDocument().objects.size(), 1u) << c.name;
        const Object& imported = *activeDocument().objects[0];
        const Object& plain = *plainDoc.objects[0];
        EXPECT_EQ(imported.mesh->vertices, plain.mesh->vertices) << c.name;
        EXPECT_EQ(imported.mesh->triangles, plain.mesh->triangles) << c.name;
        EXPECT_EQ(imported.solidClosed, c.closed) << c.name;
        EXPECT_EQ(imported.solidClosed, plain.solidClosed) << c.name;
        EXPECT_EQ(imported.extras->featureEdges, plain.extras->featureEdges) << c.name;
        EXPECT_EQ(meshVolume(*imported.mesh), meshVolume(*plain.mesh)) << c.name;
        if (c.closed) {
            EXPECT_GT(meshVolume(*imported.mesh), 0) << c.name;
        }
    }
}

TEST_F(ImportShell, ObjImportIsRefusedInTheSheets) {
    Document sheets;
    sheets.holdsSheets = true;
    resetSpaces(sheets);
    exchangeSpaces();
    ASSERT_TRUE(sheetsActive());
    setStatus("");
    importObjDialog();
    EXPECT_EQ(statusText(), "Importar añade un OBJ al modelo 3D. Cambia al espacio 3D para usarlo.");
    EXPECT_TRUE(activeDocument().objects.empty());
}
