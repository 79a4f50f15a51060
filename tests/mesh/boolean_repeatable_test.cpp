#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "mesh/position_order.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "solid_fixtures.h"
#include "test_paths.h"

// Booleans whose results depend on their operands alone: not on where in
// memory the operands or the engines' working copies lie, nor on what ran
// before. And the exact engine's difference of a solid whose parts touch
// each other.

namespace {

bool sameMesh(const TriMesh& a, const TriMesh& b) {
    if (a.triangles != b.triangles || a.vertices.size() != b.vertices.size()) return false;
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (!(a.vertices[i] == b.vertices[i])) return false;
    return true;
}

// Reads the meshes stored one after the other: the vertex count, the
// coordinates in hexadecimal floating point, the triangle count and the
// corner indices.
std::vector<TriMesh> readMeshes(const std::string& path) {
    std::vector<TriMesh> out;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return out;
    size_t n = 0;
    while (std::fscanf(f, "%zu", &n) == 1) {
        TriMesh m;
        for (size_t i = 0; i < n; ++i) {
            double x, y, z;
            if (std::fscanf(f, "%la %la %la", &x, &y, &z) != 3) break;
            m.vertices.push_back({x, y, z});
        }
        if (std::fscanf(f, "%zu", &n) != 1) break;
        for (size_t i = 0; i < 3 * n; ++i) {
            int k;
            if (std::fscanf(f, "%d", &k) != 1) break;
            m.triangles.push_back(k);
        }
        out.push_back(std::move(m));
    }
    std::fclose(f);
    return out;
}

}  // namespace

TEST(RepeatableBoolean, OperandsCopiedElsewhereGiveTheSameResult) {
    // Spheres, cylinders and boxes on half units: cut points whose exact
    // values lie between doubles, and faces cut where several solutions of
    // the triangulation tie. Every run on fresh copies (placed elsewhere by
    // allocations of other sizes in between) must give the very same mesh,
    // number for number.
    for (uint32_t seed : {1u, 10u, 12u, 35u}) {
        fixtures::RandomSolids solids(seed);
        const TriMesh a = solids.next(), b = solids.next();
        for (int32_t op : {BoolUnion, BoolDifference, BoolIntersection}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " op " + std::to_string(op));
            std::vector<std::unique_ptr<char[]>> apart;
            TriMesh first;
            std::string firstMsg;
            const bool firstOk = booleanSolids({&a}, {&b}, op, first, firstMsg);
            for (int run = 1; run <= 3; ++run) {
                apart.emplace_back(new char[977 * run + 13]);
                const auto ca = std::make_unique<TriMesh>(a);
                apart.emplace_back(new char[4099 * run + 7]);
                const auto cb = std::make_unique<TriMesh>(b);
                TriMesh again;
                std::string msg;
                EXPECT_EQ(booleanSolids({ca.get()}, {cb.get()}, op, again, msg), firstOk);
                EXPECT_EQ(msg, firstMsg);
                EXPECT_TRUE(sameMesh(again, first));
            }
        }
    }
}

TEST(RepeatableBoolean, OrderByPositionForgetsTheOrderGiven) {
    // Two boxes touching along an edge, as a split solid (coincident copies
    // of the edge's corners): the same mesh listed in any order, triangles
    // turned to start at any corner, comes out identical.
    TriMesh mesh = boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1);
    appendMesh(mesh, boxMesh(Plane{}, {1, 1, 0}, {2, 2, 0}, 1));
    TriMesh shuffled;
    const size_t nv = mesh.vertices.size(), nt = mesh.triangles.size() / 3;
    std::vector<int32_t> newIndex(nv);
    for (size_t i = 0; i < nv; ++i) newIndex[(i * 7 + 3) % nv] = static_cast<int32_t>(i);
    shuffled.vertices.resize(nv);
    for (size_t i = 0; i < nv; ++i) shuffled.vertices[newIndex[i]] = mesh.vertices[i];
    for (size_t k = 0; k < nt; ++k) {
        const size_t t = (k * 5 + 1) % nt;  // 5 is prime to the 24 triangles
        for (int c = 0; c < 3; ++c) shuffled.triangles.push_back(newIndex[mesh.triangles[3 * t + (c + k) % 3]]);
    }
    ASSERT_EQ(shuffled.triangles.size(), mesh.triangles.size());
    TriMesh ordered = mesh;
    orderByPosition(ordered);
    orderByPosition(shuffled);
    EXPECT_TRUE(sameMesh(ordered, shuffled));
    // Vertices by x, then y, then z; every triangle kept with its winding.
    for (size_t i = 1; i < ordered.vertices.size(); ++i) {
        const Vec3 p = ordered.vertices[i - 1], q = ordered.vertices[i];
        EXPECT_TRUE(p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && p.z <= q.z))));
    }
    EXPECT_NEAR(meshVolume(ordered), 2.0, 1e-12);
}

TEST(RepeatableBoolean, ExactDifferenceOfPartsTouchingAtACornerOnAFace) {
    // A solid of three parts (a cylinder of radius 2, a piece of a sphere
    // touching the middle of its top face at one corner, and a small
    // tetrahedron apart) and the box [1, 4] × [2, 5] × [2, 3], whose corner
    // lies at that touching point and whose faces touch the sphere's piece
    // and the cylinder's top without overlapping either. Nothing of the
    // solid lies inside the box: the union holds both volumes, the
    // difference the whole solid, and the intersection nothing.
    const std::vector<TriMesh> meshes = readMeshes(std::string(testDataDir()) + "/mesh/touching_parts_and_box.txt");
    ASSERT_EQ(meshes.size(), 2u);
    const TriMesh& solid = meshes[0];
    const TriMesh& box = meshes[1];
    ASSERT_EQ(solid.triangles.size(), 3u * 106);
    const double solidVolume = meshVolume(solid), boxVolume = 3.0 * 3.0 * 1.0;
    ASSERT_NEAR(meshVolume(box), boxVolume, 1e-12);
    const double tol = 1e-9 * (solidVolume + boxVolume);
    struct Case {
        int32_t op;
        double volume;
    };
    for (const Case& k : {Case{BoolUnion, solidVolume + boxVolume}, Case{BoolDifference, solidVolume}}) {
        SCOPED_TRACE("op " + std::to_string(k.op));
        TriMesh exact;
        ASSERT_EQ(engineNef({&solid}, {&box}, k.op, exact), EngineStatus::Done);
        EXPECT_NEAR(meshVolume(exact), k.volume, tol);
        TriMesh result;
        std::string msg;
        ASSERT_TRUE(booleanSolids({&solid}, {&box}, k.op, result, msg)) << msg;
        EXPECT_NEAR(meshVolume(result), k.volume, tol);
        EXPECT_TRUE(engineAcceptsSolid(result) || engineAcceptsTouchingSolid(result));
    }
    TriMesh none;
    std::string msg;
    EXPECT_FALSE(booleanSolids({&solid}, {&box}, BoolIntersection, none, msg));
    EXPECT_EQ(msg, "El resultado está vacío.");
}
