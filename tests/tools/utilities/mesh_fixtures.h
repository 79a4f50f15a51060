#pragma once

// Meshes for the stitch, check and repair tools: the six faces of a cube
// as loose two-triangle pieces, a whole cube, an open box and a mesh of
// separate triangles, all turned outward unless a test flips a triangle.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../real_tools_fixtures.h"
#include "model/trimesh.h"

class MeshToolsTest : public ToolsTest {
public:
    // The corners of the cube from (0, 0, 0) to (s, s, s), bottom then top.
    static std::vector<Vec3> cubeCorners(double s) {
        return {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}, {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}};
    }
    // The six faces as corner quads, counter-clockwise seen from outside:
    // bottom, top, front (y 0), right (x s), back (y s), left (x 0).
    static std::vector<std::array<int, 4>> cubeQuads() {
        return {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    }
    // The cube with faces left out (by their index in cubeQuads), shared
    // corners, two triangles a face.
    static TriMesh cube(double s, std::vector<int> without = {}) {
        TriMesh m;
        m.vertices = cubeCorners(s);
        const auto quads = cubeQuads();
        for (int f = 0; f < 6; ++f) {
            if (std::find(without.begin(), without.end(), f) != without.end()) continue;
            const auto& q = quads[size_t(f)];
            m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
        return m;
    }
    // Face f of the cube alone, its four corners its own, lifted along z by dz.
    static TriMesh cubeFace(double s, int f, double dz = 0) {
        const auto corners = cubeCorners(s);
        const auto q = cubeQuads()[size_t(f)];
        TriMesh m;
        for (int i : q) m.vertices.push_back(corners[size_t(i)] + Vec3{0, 0, dz});
        m.triangles = {0, 1, 2, 0, 2, 3};
        return m;
    }
    // n separate triangles 1 mm large, 2 mm apart along x.
    static TriMesh looseTriangles(int n) {
        TriMesh m;
        for (int i = 0; i < n; ++i) {
            const auto b = int32_t(m.vertices.size());
            const double x = 2.0 * i;
            m.vertices.insert(m.vertices.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
            m.triangles.insert(m.triangles.end(), {b, b + 1, b + 2});
        }
        return m;
    }
    // Reverses the corners of triangle t.
    static TriMesh flipped(TriMesh m, size_t t) {
        std::swap(m.triangles[3 * t + 1], m.triangles[3 * t + 2]);
        return m;
    }
    static int32_t addMesh(TriMesh m, const std::string& name, int layer = 0) {
        Object o;
        o.isMesh = true;
        o.name = name;
        o.layer = layer;
        o.mesh = std::move(m);
        return activeDocument().add(std::move(o))->id;
    }
    // A new layer, locked or not; its index.
    static int addLayer(bool locked = false) {
        Document& d = activeDocument();
        d.layers.push_back(Layer{});
        d.layers.back().name = "Capa " + std::to_string(d.layers.size());
        d.layers.back().locked = locked;
        return int(d.layers.size()) - 1;
    }
    static void select(std::vector<int32_t> ids) { activeDocument().selection = std::move(ids); }
    // Enter, and the finished tool dropped as the frame loop does.
    static void enter() {
        if (Tool* t = activeTool()) t->onEnter();
        dropFinishedTool();
    }
    static ToolPreview& preview() {
        clearToolPreview(toolPreview());
        if (Tool* t = activeTool()) t->drawPreview({0, 0, 0}, Plane{}, toolPreview());
        return toolPreview();
    }
};
