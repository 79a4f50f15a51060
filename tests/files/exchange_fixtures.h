#pragma once

// Objects and documents shared by the tests of the exchange writers and
// readers (DXF, STL, parts list).

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/primitives.h"

namespace exchange {

inline Object meshObject(TriMesh mesh, int32_t layer = 0, std::string name = {}) {
    Object o;
    o.isMesh = true;
    o.mesh = std::move(mesh);
    o.layer = layer;
    o.name = std::move(name);
    return o;
}

// A box with one corner at `at` and edges of `size`, closed and outward.
inline TriMesh boxAt(Vec3 at, double size) {
    return boxMesh(Plane{}, at, at + Vec3{size, size, 0}, size);
}

inline Object curveObject(std::vector<Vec3> pts, bool closed, int32_t layer = 0, std::string name = {}) {
    Object o;
    o.points = std::move(pts);
    o.closed = closed;
    o.layer = layer;
    o.name = std::move(name);
    return o;
}

inline Object circleObject(Vec3 centre, double radius, Vec3 normal = {0, 0, 1}) {
    Object o;
    o.prim = PrimCircle;
    o.frame = planeFrameFromNormal(centre, normal);
    o.p0 = radius;
    o.tessellate();
    return o;
}

inline Object arcObject(Vec3 centre, double radius, double start, double sweep) {
    Object o;
    o.prim = PrimArc;
    o.frame.edit().origin = centre;
    o.p0 = radius;
    o.p1 = start;
    o.p2 = sweep;
    o.tessellate();
    return o;
}

inline Object textObject(Vec3 at, std::string text, double height = 3.5) {
    Object o;
    o.annot = AnnotText;
    o.controlPoints = {at};
    o.text = std::move(text);
    o.textHeight = height;
    return o;
}

// A horizontal dimension from a to b with its line through c.
inline Object dimensionObject(Vec3 a, Vec3 b, Vec3 c, double textHeight = 3.5) {
    Object o;
    o.annot = AnnotDimension;
    o.p0 = 0;
    o.controlPoints = {a, b, c};
    o.textHeight = textHeight;
    return o;
}

inline Object hatchObject(std::vector<Vec3> loop, int32_t pattern, Color3 colour = {255, 0, 0}) {
    Object o;
    o.annot = AnnotHatch;
    o.extras.edit().hatchLoops = {std::move(loop)};
    o.extras.edit().hatchPattern = pattern;
    o.hasColor = true;
    o.color = colour;
    o.p1 = 0.25;
    return o;
}

inline std::vector<Vec3> square(double x, double y, double side) {
    return {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}};
}

// Number of group pairs (code, value) with exactly this code and value.
inline int countPairs(const std::string& dxf, int code, const std::string& value) {
    char head[16];
    std::snprintf(head, sizeof head, "%3d\n", code);
    const std::string needle = "\n" + std::string(head) + value + "\n";
    int n = 0;
    for (size_t at = dxf.find(needle); at != std::string::npos; at = dxf.find(needle, at + 1)) ++n;
    // The very first pair has no line feed in front.
    if (dxf.rfind(std::string(head) + value + "\n", 0) == 0) ++n;
    return n;
}

}  // namespace exchange
