// OBJ files of other programs read as the solids they describe: a table as
// Blender's exporter writes it (mtllib, o, g, s, usemtl, normals and texture
// coordinates, quads, hexagons given by negative indices) and a prism that
// assimp converts from OFF (pentagons, quads, "f  1//1" corners). The
// document's triangles and extent are compared with what assimp reads from
// the same file, the volumes with the hand-worked ones (signed: the files
// face out).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../platform/test_support.h"
#include "assimp_fixtures.h"
#include "files/obj/obj_import.h"
#include "model/document.h"
#include "model/trimesh.h"
#include "test_paths.h"

namespace {

std::string boundsText(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%f %f %f", p.x, p.y, p.z);
    return buf;
}

struct Model {
    Document doc;
    std::map<std::string, const Object*> byName;
    Box3 bounds;
    size_t triangles = 0;
};

void readModel(const std::string& path, Model& m) {
    std::string msg;
    ASSERT_TRUE(importObj(slurp(path), m.doc, false, msg)) << msg;
    for (const auto& o : m.doc.objects) {
        m.byName[o->name] = o.get();
        m.triangles += o->mesh->triangles.size() / 3;
        expandBox(m.bounds, o->bounds.min);
        expandBox(m.bounds, o->bounds.max);
    }
}

}  // namespace

TEST(ObjForeignInterop, ATableAsBlenderWritesIt) {
    const std::string path = std::string(testDataDir()) + "/files/foreign/mesa_blender.obj";
    const AssimpCounts a = assimpInfo(path);
    ASSERT_EQ(a.meshFaces, (std::vector<long>{12, 20}));
    Model m;
    readModel(path, m);
    ASSERT_EQ(m.doc.objects.size(), 2u);
    EXPECT_EQ(long(m.triangles), a.faces);
    EXPECT_EQ(boundsText(m.bounds.min), a.minimum);
    EXPECT_EQ(boundsText(m.bounds.max), a.maximum);
    // The board, 2 × 0.1 × 1, of six quads; the leg, a hexagonal prism of
    // circumradius 0.1 and length 0.7 (area 3·√3/2·0.1²), of six quads and
    // two hexagons given by negative indices.
    const Object* board = m.byName["Tablero"];
    const Object* leg = m.byName["Pata"];
    ASSERT_TRUE(board && leg);
    EXPECT_EQ(board->mesh->triangles.size(), 36u);
    EXPECT_EQ(leg->mesh->triangles.size(), 60u);
    EXPECT_EQ(board->mesh->vertices.size(), 8u);
    EXPECT_EQ(leg->mesh->vertices.size(), 12u);
    EXPECT_NEAR(meshVolume(board->mesh), 0.2, 1e-9);
    EXPECT_NEAR(meshVolume(leg->mesh), 3 * std::sqrt(3.0) / 2 * 0.01 * 0.7, 1e-6);
}

TEST(ObjForeignInterop, APrismAssimpConvertsFromOff) {
    TempDir dir;
    // A pentagon of area 6.5 raised by 4, every face listed counter-clockwise
    // from outside.
    spit(dir.file("prisma.off"),
         "OFF\n10 7 0\n0 0 0\n2 0 0\n3 1.5 0\n1 2.5 0\n-1 1.5 0\n0 0 4\n2 0 4\n3 1.5 4\n1 2.5 4\n-1 1.5 4\n"
         "5 4 3 2 1 0\n5 5 6 7 8 9\n4 0 1 6 5\n4 1 2 7 6\n4 2 3 8 7\n4 3 4 9 8\n4 4 0 5 9\n");
    std::string out;
    ASSERT_EQ(runShell("cd '" + dir.path() + "' && assimp export prisma.off prisma.obj", &out), 0) << out;
    const std::string obj = slurp(dir.file("prisma.obj"));
    ASSERT_NE(obj.find("mtllib"), std::string::npos) << obj;
    ASSERT_NE(obj.find("usemtl"), std::string::npos) << obj;
    const AssimpCounts a = assimpInfo(dir.file("prisma.obj"));
    ASSERT_EQ(a.faces, 3 + 3 + 5 * 2);
    Model m;
    readModel(dir.file("prisma.obj"), m);
    ASSERT_EQ(m.doc.objects.size(), 1u);
    EXPECT_EQ(long(m.triangles), a.faces);
    EXPECT_EQ(long(m.doc.objects[0]->mesh->vertices.size()), a.vertices);
    EXPECT_EQ(boundsText(m.bounds.min), a.minimum);
    EXPECT_EQ(boundsText(m.bounds.max), a.maximum);
    EXPECT_NEAR(meshVolume(m.doc.objects[0]->mesh), 6.5 * 4, 1e-9);
}
