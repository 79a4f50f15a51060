#pragma once

// Meshes written by the chain bench's dump of a failed step (FENDRO_CHAIN_DUMP
// in bench/mesh_chain_bench.cpp), kept under tests/data/mesh as fixtures: the
// vertex count, one line of coordinates in hexadecimal floating point per
// vertex (so that they read back exactly), the triangle count and one line
// of three corner indices per triangle.

#include <cstdio>
#include <string>

#include "model/trimesh.h"
#include "test_paths.h"

namespace fixtures {

// The mesh in the file at path; what was read before a fault (an empty mesh
// when the file cannot be opened).
inline TriMesh readDumpedMesh(const std::string& path) {
    TriMesh m;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return m;
    size_t n = 0;
    if (std::fscanf(f, "%zu", &n) == 1)
        for (size_t i = 0; i < n; ++i) {
            double x = 0, y = 0, z = 0;
            if (std::fscanf(f, "%la %la %la", &x, &y, &z) != 3) break;
            m.vertices.push_back({x, y, z});
        }
    if (std::fscanf(f, "%zu", &n) == 1)
        for (size_t i = 0; i < 3 * n; ++i) {
            int k = 0;
            if (std::fscanf(f, "%d", &k) != 1) break;
            m.triangles.push_back(k);
        }
    std::fclose(f);
    return m;
}

// A dumped mesh from the tests' data folder (tests/data/mesh/name).
inline TriMesh dumpedMeshFixture(const std::string& name) {
    return readDumpedMesh(std::string(testDataDir()) + "/mesh/" + name);
}

}  // namespace fixtures
