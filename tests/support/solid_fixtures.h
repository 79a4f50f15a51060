#pragma once

// Solids that tests and benchmarks of the solid operations share.

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "mesh/extrude.h"
#include "model/trimesh.h"

namespace fixtures {

// The surface of a set of unit cubes scaled by size: two triangles per open
// cube face, so flat faces come finely divided.
inline TriMesh voxelSolid(const std::set<std::array<int, 3>>& cells, double size) {
    TriMesh m;
    std::map<std::array<int, 3>, int32_t> ids;
    auto vertex = [&](std::array<int, 3> g) {
        auto [it, added] = ids.try_emplace(g, static_cast<int32_t>(m.vertices.size()));
        if (added) m.vertices.push_back({g[0] * size, g[1] * size, g[2] * size});
        return it->second;
    };
    const int offs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : cells) {
        for (int a = 0; a < 3; ++a) {
            for (int s : {1, -1}) {
                std::array<int, 3> n = c;
                n[a] += s;
                if (cells.count(n)) continue;
                std::array<int32_t, 4> q;
                for (int i = 0; i < 4; ++i) {
                    std::array<int, 3> g = c;
                    if (s > 0) g[a] += 1;
                    g[(a + 1) % 3] += offs[i][0];
                    g[(a + 2) % 3] += offs[i][1];
                    q[i] = vertex(g);
                }
                if (s > 0) m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                else m.triangles.insert(m.triangles.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
            }
        }
    }
    return m;
}

// The outline of a star of `tips` tips with radii 50 and 30 at height z.
inline std::vector<Vec3> starOutline(int tips, double z = 0) {
    std::vector<Vec3> outline;
    for (int i = 0; i < 2 * tips; ++i) {
        const double a = i * std::numbers::pi / tips, r = i % 2 ? 30 : 50;
        outline.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    return outline;
}

// That star extruded 40 high: many face directions, so a many-sided
// eroding body when it is shelled.
inline TriMesh starPrism(int tips) {
    std::string msg;
    return extrudeCurves({starOutline(tips)}, {true}, {0, 0, 40}, true, msg);
}

}  // namespace fixtures
