#pragma once

// Models and checks that the tests and benchmarks of the sheet code share.

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/trimesh.h"
#include "sheets/hidden_lines.h"

namespace fixtures {

// An axis-aligned box between lo and hi: 8 vertices, 12 triangles facing out.
inline TriMesh axisBox(Vec3 lo, Vec3 hi) {
    TriMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    m.triangles = {0, 2, 1, 1, 2, 3,   // bottom (z = lo)
                   4, 5, 6, 5, 7, 6,   // top
                   0, 1, 4, 1, 5, 4,   // y = lo
                   2, 6, 3, 3, 6, 7,   // y = hi
                   0, 4, 2, 2, 4, 6,   // x = lo
                   1, 3, 5, 3, 7, 5};  // x = hi
    return m;
}

inline Object boxObject(Vec3 lo, Vec3 hi, int32_t layer = 0) {
    Object o;
    o.isMesh = true;
    o.mesh = axisBox(lo, hi);
    o.layer = layer;
    o.name = "Caja";
    return o;
}

inline Object curveObject(std::vector<Vec3> pts, bool closed, int32_t layer = 0) {
    Object o;
    o.points = std::move(pts);
    o.closed = closed;
    o.layer = layer;
    o.name = "Curva";
    return o;
}

// A grid of nx × ny boxes of the given size on a 1.5·size pitch, each with
// 12 triangles: a model of 12·nx·ny triangles with plenty of occlusion in
// every view.
inline Document boxCity(int nx, int ny, double size = 10) {
    Document doc;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const double h = size * (1 + ((i * 7 + j * 3) % 5) * 0.5);
            doc.add(boxObject({i * 1.5 * size, j * 1.5 * size, 0}, {i * 1.5 * size + size, j * 1.5 * size + size, h}));
        }
    return doc;
}

// The orbit frame looking from yaw and pitch (radians), orthographic.
inline ViewFrame orbitFrame(double yaw, double pitch) {
    ViewFrame f;
    const Vec3 e{std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch)};
    f.depthAxis = -e;
    f.xAxis = vecNormalize(Vec3{-std::sin(yaw), std::cos(yaw), 0});
    f.yAxis = vecCross(f.xAxis, f.depthAxis);
    return f;
}

inline double totalLength(const std::vector<ViewSegment>& segs) {
    double sum = 0;
    for (const ViewSegment& s : segs) sum += std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    return sum;
}

}  // namespace fixtures
