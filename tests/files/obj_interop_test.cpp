// Our plain OBJ export read by another program: assimp must find the
// vertices, faces and extent we wrote, in both up-axis forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "assimp_fixtures.h"
#include "files/obj/obj_writer.h"
#include "obj_fixtures.h"

namespace {

Document exportModel() {
    Document doc;
    Layer second;
    second.name = "Piezas de madera";
    second.color = {141, 85, 36};
    doc.layers.push_back(second);
    Object box;
    box.name = "Caja grande";
    box.isMesh = true;
    box.mesh = objBoxMesh({0, 0, 0}, {10, 20, 30});
    box.mesh.edit().seams = {0, 1};
    box.layer = 1;
    doc.add(box);
    Object tetra;
    tetra.name = "Tetraedro";
    tetra.isMesh = true;
    tetra.mesh.edit().vertices = {{40, 0, 0}, {41, 0, 0}, {40, 1, 0}, {40, 0, 1}};
    tetra.mesh.edit().triangles = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    tetra.layer = 0;
    doc.add(tetra);
    Object edge = newCurveObject({{-5, 0, 0}, {-5, 2, 45}}, false, "Arista", activeDocument().currentLayer);
    edge.layer = 0;
    doc.add(edge);
    return doc;
}

}  // namespace

TEST(ObjInterop, AssimpReadsOurPlainExport) {
    TempDir dir;
    const Document doc = exportModel();
    ObjWriteOptions plain;
    plain.plain = true;
    const std::string path = dir.file("modelo.obj");
    spit(path, writeObj(doc, plain));
    AssimpCounts c = assimpInfo(path);
    EXPECT_EQ(c.vertices, 8 + 4 + 2);
    EXPECT_EQ(c.faces, 12 + 4 + 1);
    EXPECT_EQ(c.maximum, "41.000000 20.000000 45.000000");

    ObjWriteOptions yUp = plain;
    yUp.yUp = true;
    const std::string turned = dir.file("modelo_y.obj");
    spit(turned, writeObj(doc, yUp));
    c = assimpInfo(turned);
    EXPECT_EQ(c.vertices, 8 + 4 + 2);
    EXPECT_EQ(c.faces, 12 + 4 + 1);
    EXPECT_EQ(c.maximum, "41.000000 45.000000 0.000000");
}

TEST(ObjInterop, AssimpReadsTheFullProjectModelToo) {
    // The "#@" lines of the project form are comments to other readers.
    TempDir dir;
    const std::string path = dir.file("modelo.obj");
    const Document doc = everyKindDocument();
    spit(path, writeObj(doc, {}));
    // What the document holds, counted as assimp counts it: every point of
    // every written object, a face per triangle and per segment of a curve
    // (a closed one has its closing segment too).
    long vertices = 0, faces = 0;
    for (const auto& p : doc.objects) {
        const Object& o = *p;
        if (o.annot == AnnotImage) continue;
        std::vector<Vec3> made;
        const size_t points = o.isMesh ? o.mesh->vertices.size() : o.points.read(made).size();
        if (points == 0) continue;
        vertices += long(points);
        if (o.isMesh)
            faces += long(o.mesh->triangles.size() / 3);
        else
            faces += long(points) - 1 + (o.closed ? 1 : 0);
    }
    ASSERT_GT(vertices, 0);
    AssimpCounts c = assimpInfo(path);
    EXPECT_EQ(c.vertices, vertices);
    EXPECT_EQ(c.faces, faces);
}
