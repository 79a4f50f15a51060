// Our plain OBJ export read by another program: assimp must find the
// vertices, faces and extent we wrote, in both up-axis forms.
#include <gtest/gtest.h>

#include <string>

#include "../platform/test_support.h"
#include "files/obj_writer.h"
#include "obj_fixtures.h"

namespace {

struct AssimpCounts {
    long vertices = -1, faces = -1;
    std::string maximum;
};

AssimpCounts assimpInfo(const std::string& path) {
    std::string out;
    AssimpCounts c;
    if (runShell("assimp info '" + path + "'", &out) != 0) return c;
    // The number or text after a label of the summary, up to the line end.
    auto field = [&out](const std::string& label) {
        const size_t at = out.find(label);
        if (at == std::string::npos) return std::string();
        size_t from = out.find_first_not_of(' ', at + label.size());
        const size_t to = out.find('\n', from);
        return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
    };
    const std::string vertices = field("Vertices:"), faces = field("Faces:"), maximum = field("Maximum point");
    if (!vertices.empty()) c.vertices = std::stol(vertices);
    if (!faces.empty()) c.faces = std::stol(faces);
    if (maximum.size() > 2 && maximum.front() == '(' && maximum.back() == ')') c.maximum = maximum.substr(1, maximum.size() - 2);
    return c;
}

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
    Object edge = newCurveObject({{-5, 0, 0}, {-5, 2, 45}}, false, "Arista");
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
    spit(path, writeObj(everyKindDocument(), {}));
    AssimpCounts c = assimpInfo(path);
    EXPECT_GT(c.vertices, 0);
    EXPECT_GT(c.faces, 0);
}
