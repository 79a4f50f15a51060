// Reading a model OBJ file into a document: layers, meshes, curves, groups,
// the two modes, the failures, and the round trip through the writer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "files/obj/obj_format.h"
#include "files/obj/obj_import.h"
#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/categories.h"
#include "model/layer_palette.h"
#include "model/primitives.h"
#include "obj_fixtures.h"
#include "workspace/shell_services.h"

namespace {

const char* kTwoGroups =
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
    "g Pared\nf 1 2 3\nf 1 2 4\n"
    "g Suelo\nf 2 3 4\n";

int32_t layerNamed(const Document& doc, const std::string& name) {
    for (size_t i = 0; i < doc.layers.size(); ++i)
        if (doc.layers[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

TEST(ObjImport, LayerPaletteIsTheDesignedOne) {
    ASSERT_EQ(layerPalette().size(), 24u);
    EXPECT_EQ(layerPalette()[0], (Color3{34, 34, 34}));
    EXPECT_EQ(layerPalette()[9], (Color3{39, 174, 96}));
    EXPECT_EQ(layerPalette()[23], (Color3{90, 60, 140}));
    EXPECT_EQ(layerPaletteColor(24 + 5), (Color3{232, 93, 4}));
    EXPECT_EQ(Document{}.layers[0].color, layerPalette()[0]);
}

TEST(ObjImport, PlainGroupsBecomeLayersWithPaletteColours) {
    Document doc;
    std::string msg = "antes";
    ASSERT_TRUE(importObj(kTwoGroups, doc, false, msg));
    EXPECT_EQ(msg, "antes");
    ASSERT_EQ(doc.layers.size(), 2u);
    EXPECT_EQ(doc.layers[0].name, "Pared");
    EXPECT_EQ(doc.layers[0].color, (Color3{34, 34, 34}));
    EXPECT_EQ(doc.layers[1].name, "Suelo");
    EXPECT_EQ(doc.layers[1].color, (Color3{39, 174, 96}));
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_EQ(doc.objects[0]->name, "Malla");
    EXPECT_EQ(doc.objects[0]->mesh->triangles.size(), 6u);
    EXPECT_EQ(doc.objects[0]->mesh->vertices.size(), 4u);
    EXPECT_EQ(doc.objects[1]->layer, 1);
    EXPECT_EQ(doc.objects[1]->mesh->vertices.size(), 3u);

    // With vertex colours a new layer takes its first face vertex's colour.
    Document coloured;
    ASSERT_TRUE(importObj("v 0 0 0 1 0 0\nv 1 0 0\nv 0 1 0 0 0 1\ng A\nf 1 2 3\ng B\nf 3 2 1\ng C\nf 2 1 3\n",
                          coloured, false, msg));
    ASSERT_EQ(coloured.layers.size(), 3u);
    EXPECT_EQ(coloured.layers[0].color, (Color3{255, 0, 0}));
    EXPECT_EQ(coloured.layers[1].color, (Color3{0, 0, 255}));
    EXPECT_EQ(coloured.layers[2].color, layerPalette()[14]);

    // Merging puts the first block on the layer that already has its name.
    Document target;
    target.layers[0].name = "Pared";
    target.add(newCurveObject({{0, 0, 0}, {1, 1, 1}}, false, "mía", activeDocument().currentLayer));
    ASSERT_TRUE(importObj(kTwoGroups, target, true, msg));
    ASSERT_EQ(target.layers.size(), 2u);
    ASSERT_EQ(target.objects.size(), 3u);
    EXPECT_EQ(target.objects[1]->layer, 0);
    EXPECT_EQ(target.objects[2]->layer, 1);
}

TEST(ObjImport, ObjectNamesWithoutGroups) {
    const char* text = "v 0 0 0\nv 1 0 0\nv 0 1 0\no Silla\nf 1 2 3\no Mesa\nl 1 2 3\n";
    Document doc;
    std::string msg;
    ASSERT_TRUE(importObj(text, doc, false, msg));
    ASSERT_EQ(doc.layers.size(), 2u);
    EXPECT_EQ(doc.layers[0].name, "Silla");
    EXPECT_EQ(doc.layers[1].name, "Mesa");
    EXPECT_EQ(doc.objects[1]->name, "Mesa");
    EXPECT_FALSE(doc.objects[1]->isMesh);
    EXPECT_EQ(doc.objects[1]->points.size(), 3u);

    Document target;
    target.layers.push_back(Layer{});
    target.layers[1].name = "Otra";
    target.currentLayer = 1;
    ASSERT_TRUE(importObj(text, target, true, msg));
    EXPECT_EQ(target.layers.size(), 2u);
    for (const auto& o : target.objects) EXPECT_EQ(o->layer, 1);

    Document unnamed;
    ASSERT_TRUE(importObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", unnamed, false, msg));
    ASSERT_EQ(unnamed.layers.size(), 1u);
    EXPECT_EQ(unnamed.layers[0].name, "Importado");
}

TEST(ObjImport, FailuresLeaveTheDocumentUntouched) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "El archivo no contiene geometría OBJ (caras o líneas)."},
        {"# solo comentarios\n# otro\nv 1 2 3\n", "El archivo no contiene geometría OBJ (caras o líneas)."},
        {"v 0 0 0\nv 1 0 0\nf 1 2 2\n", "No se ha podido leer ningún fendro."},
        {"v 0 0 0\nv 1e300 0 0\nv 0 1 0\nf 1 2 3\nv nan 0 0\nl 4 1\n",
         "Ningún fendro del OBJ tiene coordenadas válidas (números no finitos o desmesurados): no se ha leído nada."},
    };
    for (const Case& c : cases) {
        Document doc = everyKindDocument();
        const std::string before = writeObj(doc, {});
        std::string msg;
        EXPECT_FALSE(importObj(c.text, doc, false, msg)) << c.text;
        EXPECT_EQ(msg, c.message);
        if (std::string(c.message).rfind("Ningún", 0) != 0) {
            EXPECT_EQ(writeObj(doc, {}), before) << c.text;
        } else {
            EXPECT_TRUE(doc.objects.empty());
        }
    }
}

TEST(ObjImport, OwnFileWithoutObjectsIsAnEmptyModel) {
    Document doc = everyKindDocument();
    std::string msg;
    ASSERT_TRUE(importObj("#@fendro 1\n#@capa \"A\" 1 2 3\n#@capa \"B\" 4 5 6\n#@actual 9\n", doc, false, msg));
    EXPECT_TRUE(doc.objects.empty());
    ASSERT_EQ(doc.layers.size(), 2u);
    EXPECT_EQ(doc.currentLayer, 1);
    EXPECT_DOUBLE_EQ(doc.north, 90);
    EXPECT_TRUE(doc.companionFile.empty());

    Document bare = everyKindDocument();
    ASSERT_TRUE(importObj("#@fendro 1\n", bare, false, msg));
    ASSERT_EQ(bare.layers.size(), 1u);
    EXPECT_EQ(bare.layers[0].name, "Capa 01");
}

TEST(ObjImport, FileLayerIndexWinsOverGroupName) {
    const char* text =
        "#@fendro 1\n#@capa \"A\" 1 1 1\n#@capa \"B\" 2 2 2\n#@capa \"C\" 3 3 3\n"
        "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "o x\ng A\n#@obj capa=2\nf 1 2 3\n"
        "o y\ng Nueva\n#@obj capa=7\nl 1 2\n";
    Document doc;
    std::string msg;
    ASSERT_TRUE(importObj(text, doc, false, msg));
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_EQ(doc.objects[0]->layer, 2);
    EXPECT_EQ(doc.objects[1]->layer, 3);
    EXPECT_EQ(doc.layers[3].name, "Nueva");

    // Merging maps the file's layers to the target's by name.
    Document target;
    target.layers[0].name = "C";
    ASSERT_TRUE(importObj(text, target, true, msg));
    EXPECT_EQ(target.objects[0]->layer, 0);
    EXPECT_EQ(layerNamed(target, "A"), 1);
}

TEST(ObjImport, MeshesAreWeldedAndSeamsMatchedByPosition) {
    const char* text =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1e-10 0 0\nv 1 1 0\n"
        "o m\ng L\n#@costura 0 0 0 1 0 0 1 0 0 1.00003 1 0 0 1 0 0.00001 0 0\n"
        "f 1 2 3\nf 4 5 2\n";
    Document doc;
    std::string msg;
    ASSERT_TRUE(importObj(text, doc, false, msg));
    const TriMesh& m = doc.objects[0]->mesh;
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.triangles, (std::vector<int32_t>{0, 1, 2, 0, 3, 1}));
    // The edge ending 3e-5 from every vertex along x is dropped; one whose
    // end lies 1e-5 from a vertex is kept.
    EXPECT_EQ(m.seams, (std::vector<int32_t>{0, 1, 2, 0}));

    // Without near vertices only collapsed triangles and what they alone
    // used go; seams keep following their vertices.
    Document plain;
    ASSERT_TRUE(importObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\no p\ng L\n#@costura 1 0 0 0 1 0\nf 1 2 3\nf 4 4 1\n",
                          plain, false, msg));
    EXPECT_EQ(plain.objects[0]->mesh->vertices.size(), 3u);
    EXPECT_EQ(plain.objects[0]->mesh->triangles, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(plain.objects[0]->mesh->seams, (std::vector<int32_t>{1, 2}));

    // Polygons are triangulated.
    Document quad;
    ASSERT_TRUE(importObj("v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\nv 1 2 0\nf 1 2 3 5 4\n", quad, false, msg));
    EXPECT_EQ(quad.objects[0]->mesh->triangles.size(), 9u);
}

// A flat grid of w × h vertices one unit apart, two triangles per square,
// then the extra lines (faces and seams that may name vertices past the
// grid).
std::string gridObj(int w, int h, const std::string& extra) {
    std::string text;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) text += "v " + std::to_string(i) + " " + std::to_string(j) + " 0\n";
    text += extra;
    for (int j = 0; j + 1 < h; ++j)
        for (int i = 0; i + 1 < w; ++i) {
            const int a = j * w + i + 1, b = a + 1, c = a + w + 1, d = a + w;
            text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
            text += "f " + std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(d) + "\n";
        }
    return text;
}

TEST(ObjImport, LargeMeshesAreWeldedAndMatchedOnSeveralThreads) {
    // 105,000 vertices: the near-vertex check and the seam lookup are shared
    // among threads. One extra triangle uses a copy of the last grid vertex
    // 1e-12 away (welded) or 1e-6 away (kept).
    constexpr int w = 350, h = 300;
    const int last = w * h;  // the grid's last vertex, numbered from 1
    for (const bool welded : {true, false}) {
        std::string extra = welded ? "v 349.000000000001 299 0\n" : "v 349.000001 299 0\n";
        extra += "o m\ng L\n#@costura 0 0 0 1 0 0 348.99999 299 0 349 298.00001 0\n";
        extra += "f " + std::to_string(last - 1) + " " + std::to_string(last + 1) + " " + std::to_string(last - w) + "\n";
        Document doc;
        std::string msg;
        ASSERT_TRUE(importObj(gridObj(w, h, extra), doc, false, msg)) << msg;
        const TriMesh& m = doc.objects[0]->mesh;
        ASSERT_EQ(m.vertices.size(), size_t(w * h + (welded ? 0 : 1))) << welded;
        ASSERT_EQ(m.triangles.size(), size_t(3 * (2 * (w - 1) * (h - 1) + 1)));
        // The extra triangle comes first; welded, it names the grid's own
        // last vertex.
        EXPECT_EQ(m.triangles[1], welded ? last - 1 : last);
        // Seam ends lie within 2e-5 of a vertex: (0,0)-(1,0) and the last
        // vertex to the one below it.
        EXPECT_EQ(m.seams, (std::vector<int32_t>{0, 1, last - 1, last - 1 - w}));
    }
}

TEST(ObjImport, VertexHashListsEachCellsVerticesInOrder) {
    // Cells of 1: vertices 0, 2 and 4 share cell (0,0,0), 3 sits in (-1,0,0),
    // 1 far away; a NaN coordinate falls in cell 0.
    const std::vector<Vec3> v = {{0.1, 0.2, 0.3}, {50, 50, 50}, {0.9, 0.9, 0.9}, {-0.5, 0, 0}, {0.5, NAN, 0.5}};
    const ObjVertexHash hash(v, 1.0);
    auto list = [&](int64_t x, int64_t y, int64_t z) {
        auto [b, e] = hash.bucket(ObjVertexHash::cellKey(x, y, z));
        return std::vector<int32_t>(b, e);
    };
    EXPECT_EQ(list(0, 0, 0), (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(list(-1, 0, 0), (std::vector<int32_t>{3}));
    EXPECT_EQ(list(50, 50, 50), (std::vector<int32_t>{1}));
    EXPECT_TRUE(list(7, 7, 7).empty());
    EXPECT_EQ(ObjVertexHash::cellCoord(-0.5, 1.0), -1);
    EXPECT_EQ(ObjVertexHash::cellCoord(1e300, 1e-5), 4000000000000000000);
    const ObjVertexHash none({}, 1.0);
    EXPECT_EQ(none.bucket(ObjVertexHash::cellKey(0, 0, 0)).first, none.bucket(ObjVertexHash::cellKey(0, 0, 0)).second);
}

TEST(ObjImport, PrimitivesGroupsAndGuides) {
    std::string text = "#@fendro 1\n#@grupo 7 0 \"Camino\"\n#@matriz2 7 2 0 0 0 0 0 1 6 360 0 0 5 50 0 0\n";
    for (int i = 0; i < 65; ++i) {
        const double a = 2 * M_PI * (i % 64) / 64;
        text += "v " + std::to_string(10 * std::cos(a)) + " " + std::to_string(10 * std::sin(a)) + " 0\n";
    }
    text += "o Círculo\ng Capa\n#@obj grupo=7 guia=7 id=12\n#@prim 1 0 0 0 1 0 0 0 1 0 10 0 0\nl";
    for (int i = 1; i <= 64; ++i) text += " " + std::to_string(i);
    text += " 1\no Suelto\ng Capa\n#@obj grupo=9\nl 1 2\n";
    Document doc;
    std::string msg;
    ASSERT_TRUE(importObj(text, doc, false, msg));
    ASSERT_EQ(doc.objects.size(), 2u);
    const Object& c = *doc.objects[0];
    EXPECT_EQ(c.id, 12);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.points.size(), 64u);
    EXPECT_EQ(c.prim, PrimCircle);
    ASSERT_EQ(c.snapPoints.size(), 5u);
    EXPECT_EQ(c.snapPoints[0].kind, 'c');
    EXPECT_EQ(c.snapPoints[1].pos, (Vec3{10, 0, 0}));
    ASSERT_EQ(doc.groups.size(), 1u);
    EXPECT_EQ(c.groupId, doc.groups[0].id);
    EXPECT_EQ(doc.groups[0].rule->guideId, 12);
    EXPECT_EQ(doc.objects[1]->groupId, 0);
    EXPECT_EQ(doc.objects[1]->name, "Suelto");

    // An object with faces and a line gives a mesh and a curve, neither
    // with the primitive.
    Document both;
    ASSERT_TRUE(importObj("v 0 0 0\nv 1 0 0\nv 0 1 0\ng A\n#@prim 6 0 0 0 1 0 0 0 1 0 5 0 0\nf 1 2 3\nl 1 2\n",
                          both, false, msg));
    ASSERT_EQ(both.objects.size(), 2u);
    EXPECT_EQ(both.objects[0]->prim, 0);
    EXPECT_EQ(both.objects[1]->prim, 0);
}

// Merged groups take the ids Document::addGroup gives one after another
// (past the highest in use when the counter lags behind it), repeated file
// ids map to the last group of that id, and guides and members find the
// group they name; as the plain path, one addGroup and a search per group,
// gave them.
TEST(ObjImport, MergedGroupsTakeTheIdsAddGroupGivesAndTheirMembers) {
    Document doc;
    for (int32_t id : {1, 2, 7}) {
        doc.groups.emplace_back();
        doc.groups.back().id = id;
        doc.groups.back().name = "Antes " + std::to_string(id);
    }
    doc.nextGroupId = 3;
    // Plain path by hand: 3 is not past 7, so 8, then 9 and 10.
    const std::string text =
        "#@fendro 1\n#@grupo 4 0 \"A\"\n#@grupo 5 1 \"B\"\n#@grupo 4 0 \"C\"\n"
        "v 0 0 0\nv 1 0 0\no L1\n#@obj grupo=4 guia=5\nl 1 2\no L2\n#@obj grupo=5\nl 2 1\no L3\n#@obj grupo=3\nl 1 2\n";
    std::string msg;
    ASSERT_TRUE(importObj(text, doc, true, msg)) << msg;
    ASSERT_EQ(doc.groups.size(), 6u);
    const struct {
        int32_t id;
        const char* name;
        bool component;
    } want[] = {{1, "Antes 1", false}, {2, "Antes 2", false}, {7, "Antes 7", false},
                {8, "A", false},       {9, "B", true},        {10, "C", false}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(doc.groups[i].id, want[i].id) << i;
        EXPECT_EQ(doc.groups[i].name, want[i].name) << i;
        EXPECT_EQ(doc.groups[i].isComponent, want[i].component) << i;
    }
    EXPECT_EQ(doc.nextGroupId, 11);
    ASSERT_EQ(doc.objects.size(), 3u);
    EXPECT_EQ(doc.objects[0]->groupId, 10);  // file group 4: the last of that id
    EXPECT_EQ(doc.objects[1]->groupId, 9);
    EXPECT_EQ(doc.objects[2]->groupId, 0);  // file group 3 is none of the file's
    EXPECT_EQ(doc.groups[4].rule->guideId, doc.objects[0]->id);
}

// A triangle over far-apart vertices (the 1st, 2nd and 3000th of 3000)
// takes those three in ascending order, its corners renumbered to them:
// the same mesh whichever way the numbering is worked out.
TEST(ObjImport, ATriangleOverFarApartVerticesTakesJustThoseInOrder) {
    std::string text;
    for (int v = 0; v < 3000; ++v) text += "v " + std::to_string(v) + " " + std::to_string(v % 7) + " 0\n";
    text += "o T\nf 1 3000 2\no U\nf 2999 3 1\n";
    Document doc;
    std::string msg;
    ASSERT_TRUE(importObj(text, doc, false, msg)) << msg;
    ASSERT_EQ(doc.objects.size(), 2u);
    const TriMesh& t = *doc.objects[0]->mesh;
    EXPECT_EQ(t.vertices, (std::vector<Vec3>{{0, 0, 0}, {1, 1, 0}, {2999, 2999 % 7, 0}}));
    EXPECT_EQ(t.triangles, (std::vector<int32_t>{0, 2, 1}));
    const TriMesh& u = *doc.objects[1]->mesh;
    EXPECT_EQ(u.vertices, (std::vector<Vec3>{{0, 0, 0}, {2, 2, 0}, {2998, 2998 % 7, 0}}));
    EXPECT_EQ(u.triangles, (std::vector<int32_t>{2, 1, 0}));
}

TEST(ObjImport, LinkIdsRaiseTheCounterAndAreRenumberedOnMerge) {
    const char* text =
        "v 0 0 0\nv 1 0 0\ng A\n#@vinc 7 1 0 0 0 0 1 0 0 0 0 1 0\nl 1 2\n"
        "g A\n#@vinc 9 1 0 0 0 0 1 0 0 0 0 1 0\nl 1 2\n"
        "g A\n#@vinc 7 1 0 0 5 0 1 0 0 0 0 1 0\nl 1 2\n";
    Document doc;
    std::string msg;
    ASSERT_TRUE(importObj(text, doc, false, msg));
    EXPECT_GE(doc.nextLinkId, 10);
    EXPECT_EQ(doc.objects[0]->linkId, 7);

    // The target's own family 7 must not take in the imported pieces.
    Document target;
    Object mine = newCurveObject({{0, 0, 0}, {2, 2, 2}}, false, "mía", activeDocument().currentLayer);
    mine.linkId = 7;
    target.add(mine);
    target.nextLinkId = 8;
    ASSERT_TRUE(importObj(text, target, true, msg));
    ASSERT_EQ(target.objects.size(), 4u);
    const int32_t a = target.objects[1]->linkId, b = target.objects[2]->linkId, c = target.objects[3]->linkId;
    EXPECT_GE(a, 8);
    EXPECT_GE(b, 8);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c);  // still one family among themselves
    EXPECT_GT(target.nextLinkId, std::max(a, b));
}

TEST(ObjImport, PathsFromTheFileAreKeptInsideTheProject) {
    const char* text =
        "#@fendro 1\n#@laminas \"../../etc/passwd\"\n"
        "#@imagen \"fotos/a.png\" 0 0 0 1 0 0 0 1 0 4 3 1 0\n"
        "#@imagen \"../a.png\" 0 0 0 1 0 0 0 1 0 4 3 1 0\n";
    Document doc;
    std::string msg;
    ASSERT_TRUE(importObj(text, doc, false, msg));
    EXPECT_TRUE(doc.companionFile.empty());
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects[0]->text, "fotos/a.png");
    Document named;
    ASSERT_TRUE(importObj("#@fendro 1\n#@laminas \"laminas.svg\"\n", named, false, msg));
    EXPECT_EQ(named.companionFile, "laminas.svg");
}

TEST(ObjImport, RoundTripGivesTheSameBytesAndKeepsIds) {
    const Document doc = everyKindDocument();
    const std::string first = writeObj(doc, {});
    Document back;
    std::string msg;
    ASSERT_TRUE(importObj(first, back, false, msg)) << msg;
    EXPECT_EQ(writeObj(back, {}), first);
    // Every object keeps its id, so what the sheets point at stays the same.
    for (const auto& o : doc.objects) {
        if (o->annot == AnnotImage) continue;
        auto same = back.find(o->id);
        ASSERT_TRUE(same) << o->id;
        EXPECT_EQ(same->name, objSafeName(o->name));  // the "o" line has no blanks
        EXPECT_EQ(same->isMesh, o->isMesh);
    }
    EXPECT_GT(back.nextObjectId, 9);
    EXPECT_EQ(back.groups.size(), doc.groups.size());
    EXPECT_EQ(back.savedViews.size(), 1u);
    EXPECT_DOUBLE_EQ(back.savedViews[0].yaw, -0.75);
    EXPECT_EQ(back.measures.size(), 2u);
    EXPECT_EQ(back.currentLayer, 1);
    EXPECT_DOUBLE_EQ(back.unit, 10);

    // Y-up export reads back to the same points.
    ObjWriteOptions yUp;
    yUp.yUp = true;
    Document turned;
    ASSERT_TRUE(importObj(writeObj(doc, yUp), turned, false, msg));
    const Object* line = nullptr;
    for (const auto& o : turned.objects)
        if (o->name == "Quebrada") line = o.get();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->points[3], (Vec3{3, -2, 1}));

    // Merging the model into itself keeps the target's ids and adds new ones.
    Document twice = back;
    ASSERT_TRUE(importObj(first, twice, true, msg));
    EXPECT_EQ(twice.objects.size(), 2 * back.objects.size());
    for (size_t i = 0; i < back.objects.size(); ++i) EXPECT_EQ(twice.objects[i]->id, back.objects[i]->id);
}

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(ObjImport, KindsSurviveSaveAndOpen) {
    const TriMesh cube = boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1);
    struct Case {
        ObjectKind kind;
        const char* name;  // "" keeps the kind's noun
        bool keyWritten;   // the name alone would not tell the kind
    };
    const Case cases[] = {
        {ObjectKind::Extrusion, "", false},
        {ObjectKind::Extrusion, "Pieza", true},           // renamed
        {ObjectKind::Solid, "Caja", true},                // named by another kind's noun
        {ObjectKind::Other, "Extrusi\u00f3n", true},      // of no kind, named like one
        {ObjectKind::Box, "", false},
        {ObjectKind::Surface, "Plano_lateral", true},      // renamed
    };
    Document doc;
    for (const Case& c : cases) {
        Object o = newMeshObject(cube, c.kind, 0);
        if (*c.name) o.name = c.name;
        doc.add(std::move(o));
    }
    const std::string text = writeObj(doc, {});
    size_t written = 0;
    for (const Case& c : cases) written += c.keyWritten;
    EXPECT_EQ(occurrences(text, " clase="), written) << text;
    EXPECT_EQ(occurrences(text, " clase=1 "), 1u) << text;  // "Pieza"
    EXPECT_EQ(occurrences(text, " clase=0 "), 1u) << text;  // "Extrusión" of no kind

    Document back;
    std::string msg;
    ASSERT_TRUE(importObj(text, back, false, msg)) << msg;
    ASSERT_EQ(back.objects.size(), doc.objects.size());
    for (size_t i = 0; i < doc.objects.size(); ++i) {
        SCOPED_TRACE(doc.objects[i]->name.str());
        EXPECT_EQ(back.objects[i]->name, doc.objects[i]->name);
        EXPECT_EQ(back.objects[i]->kind, doc.objects[i]->kind);
        EXPECT_EQ(objectCategory(*back.objects[i]), objectCategory(*doc.objects[i]));
    }
    EXPECT_EQ(objectCategory(*back.objects[1]), CategoryExtrusions);  // "Pieza"
    EXPECT_EQ(objectCategory(*back.objects[3]), CategorySolids);      // "Extrusión" of no kind
    EXPECT_EQ(writeObj(back, {}), text);
}

TEST(ObjImport, AFileWithoutKindsTakesThemFromTheNames) {
    // A model as the program wrote it before kinds were stored: no "clase="
    // key, so each object's name tells its kind, byte for byte, and the
    // categories are the ones that file always had. A closed tetrahedron
    // (vertices 1 to 4) and an open triangle (vertices 1 to 3).
    const std::string closed = "#@obj capa=0\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    const std::string open = "#@obj capa=0\nf 1 2 3\n";
    const std::string text = "#@fendro 0.8\n#@capa \"Capa 01\" 34 34 34 1 0 0 0.25 0 100\n"
                             "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                             "o Extrusi\u00f3n\ng Capa_01\n" + open +
                             "o S\u00f3lido\ng Capa_01\n" + closed +
                             "o Superficie\ng Capa_01\n" + closed +
                             "o Caja\ng Capa_01\n" + closed +
                             "o Extrusion\ng Capa_01\n" + closed +
                             "o Pieza\ng Capa_01\n" + open +
                             "o C\u00edrculo\ng Capa_01\n#@obj capa=0\nl 1 2 3 1\n"
                             // A kind number this program does not know, or
                             // no number at all, counts as none given.
                             "o Extrusi\u00f3n\ng Capa_01\n#@obj capa=0 clase=99\nf 1 2 3\n"
                             "o Caja\ng Capa_01\n#@obj capa=0 clase=x\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    struct Want {
        const char* name;
        ObjectKind kind;
        ObjectCategory category;
    };
    const Want want[] = {
        {"Extrusi\u00f3n", ObjectKind::Extrusion, CategoryExtrusions},
        {"S\u00f3lido", ObjectKind::Solid, CategorySolids},
        {"Superficie", ObjectKind::Surface, CategorySolids},  // closed: a solid, whatever its name
        {"Caja", ObjectKind::Box, CategorySolids},
        {"Extrusion", ObjectKind::Other, CategorySolids},  // not the noun: no accent
        {"Pieza", ObjectKind::Other, CategorySurfaces},
        {"C\u00edrculo", ObjectKind::Circle, CategoryPolylines},
        {"Extrusi\u00f3n", ObjectKind::Extrusion, CategoryExtrusions},
        {"Caja", ObjectKind::Box, CategorySolids},
    };
    Document doc;
    std::string msg;
    ASSERT_TRUE(importObj(text, doc, false, msg)) << msg;
    ASSERT_EQ(doc.objects.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const Object& o = *doc.objects[i];
        EXPECT_EQ(o.name, want[i].name);
        EXPECT_EQ(o.kind, want[i].kind);
        EXPECT_EQ(objectCategory(o), want[i].category);
    }
    // Saved again, the names still tell the kinds: no key is written.
    EXPECT_EQ(occurrences(writeObj(doc, {}), "clase="), 0u);
}

TEST(ObjImport, DimensionAnchorsNameTheSameVerticesAfterSaveAndReopen) {
    // The model has a gap in its ids (one object was deleted), so numbering
    // the objects afresh on reading would shift every anchor after the gap.
    const Document model = everyKindDocument();
    const Object* ball = nullptr;
    const Object* bent = nullptr;
    for (const auto& o : model.objects) {
        if (o->name == "Bola") ball = o.get();
        if (o->name == "Quebrada") bent = o.get();
    }
    ASSERT_TRUE(ball && bent);
    Document sheets;
    sheets.holdsSheets = true;
    Object window;
    window.annot = AnnotViewport;
    window.points = {{0, 0, 0}, {60, 0, 0}, {60, 60, 0}, {0, 60, 0}};
    window.closed = true;
    const int32_t windowId = sheets.add(window)->id;
    Object dim;
    dim.annot = AnnotDimension;
    dim.controlPoints = {{0, 0, 0}, {10, 0, 0}, {5, 5, 0}};
    dim.extras.edit().dimAnchors = {-windowId, ball->id, 5, -windowId, bent->id, 3, 0, 0, 0};
    const int32_t dimId = sheets.add(dim)->id;

    // Save both files of the project, then open them again.
    const std::string objText = writeObj(model, {});
    const std::string svgText = writeDocumentSvg(sheets, &model);
    Document model2, sheets2;
    std::string msg;
    ASSERT_TRUE(importObj(objText, model2, false, msg)) << msg;
    ASSERT_TRUE(readDocumentSvg(svgText, sheets2, msg)) << msg;
    const auto dim2 = sheets2.find(dimId);
    ASSERT_TRUE(dim2);
    ASSERT_EQ(dim2->extras->dimAnchors.size(), 9u);
    EXPECT_EQ(dim2->extras->dimAnchors[0], -windowId);
    const auto ball2 = model2.find(dim2->extras->dimAnchors[1]);
    const auto bent2 = model2.find(dim2->extras->dimAnchors[4]);
    ASSERT_TRUE(ball2 && bent2);
    EXPECT_EQ(ball2->name, "Bola");
    // The file keeps six decimals.
    EXPECT_LT(vecDistance(ball2->mesh->vertices.at(5), ball->mesh->vertices.at(5)), 1e-5);
    EXPECT_EQ(bent2->name, "Quebrada");
    EXPECT_EQ(bent2->points.at(3), bent->points.at(3));
}

TEST(ObjImport, AFileCutBetweenAnObjectsVerticesAndItsFacesNamesTheLostObject) {
    // Cut at a line's end, right after the second solid's vertices: every
    // line reads whole, yet «Tapa» has nothing to be made of.
    const std::string whole =
        "o Base\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 1 4 3\n"
        "o Tapa\nv 0 0 5\nv 1 0 5\nv 0 1 5\nv 0 0 6\n";
    const std::string faces = "f 5 7 6\nf 5 6 8\nf 6 7 8\nf 5 8 7\n";
    Document doc;
    std::string msg;
    ObjReadNotes notes;
    ASSERT_TRUE(importObj(whole, doc, false, msg, &notes)) << msg;
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects[0]->name, "Base");
    EXPECT_FALSE(notes.endsEarly);
    EXPECT_TRUE(notes.lostLastObject);
    EXPECT_EQ(objReadNote(notes), " El archivo se corta entre los vértices y las caras de «Tapa»: ese fendro se ha perdido.");
    // Cut inside its last vertex: both sentences.
    ASSERT_TRUE(importObj(whole.substr(0, whole.size() - 3), doc, false, msg, &notes)) << msg;
    EXPECT_TRUE(notes.endsEarly);
    EXPECT_TRUE(notes.lostLastObject);
    // With some of its faces, or whole, nothing is lost.
    for (const std::string& text : {whole + faces.substr(0, 8), whole + faces}) {
        ASSERT_TRUE(importObj(text, doc, false, msg, &notes)) << msg;
        EXPECT_EQ(doc.objects.size(), 2u);
        EXPECT_FALSE(notes.lostLastObject);
        EXPECT_EQ(objReadNote(notes), "");
    }
}

TEST(ObjImport, ACutFileIsReadAndTheNotesSaySo) {
    Document doc;
    std::string msg;
    ObjReadNotes notes;
    ASSERT_TRUE(importObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 2", doc, false, msg, &notes));
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects[0]->mesh->triangles.size(), 3u);
    EXPECT_TRUE(notes.endsEarly);
    EXPECT_EQ(objReadNote(notes),
              " El archivo termina antes de tiempo: su última línea está incompleta y no se ha leído.");
    ASSERT_TRUE(importObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", doc, false, msg, &notes));
    EXPECT_FALSE(notes.endsEarly);
    EXPECT_EQ(objReadNote(notes), "");
}
