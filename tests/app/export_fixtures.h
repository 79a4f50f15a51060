#pragma once

// Documents and a recording dialog for the tests of the export commands.

#include <string>
#include <vector>

#include "app/commands/export_commands.h"
#include "model/document.h"
#include "model/object.h"
#include "model/primitives.h"

namespace exportfx {

// A 10 mm cube at the origin, closed and outward.
inline Object cube(double size = 10) {
    Object o;
    o.isMesh = true;
    o.mesh = boxMesh(Plane{}, Vec3{0, 0, 0}, Vec3{size, size, 0}, size);
    o.name = "Cubo";
    return o;
}

inline Object line(Vec3 a, Vec3 b) {
    Object o;
    o.points = {a, b};
    return o;
}

inline Object text(Vec3 at, const std::string& t) {
    Object o;
    o.annot = AnnotText;
    o.controlPoints = {at};
    o.text = t;
    o.textHeight = 3.5;
    return o;
}

inline Object image(const std::string& file) {
    Object o;
    o.annot = AnnotImage;
    o.text = file;
    o.controlPoints = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    return o;
}

// A model with a cube and a line.
inline Document model() {
    Document d;
    d.add(cube());
    d.add(line({0, 0, 0}, {50, 0, 0}));
    return d;
}

// One A3 landscape sheet (the paper's default) with a frame and a text.
inline Document oneSheet() {
    Document d;
    d.holdsSheets = true;
    d.layers[0].color = Color3{0, 0, 0};
    d.add(line({10, 10, 0}, {410, 10, 0}));
    d.add(text({20, 20, 0}, "Planta baja"));
    return d;
}

// n sheets (n ≥ 2), each with one line.
inline Document sheets(int n) {
    Document d = oneSheet();
    for (int i = 1; i < n; ++i) {
        d.addPage("");
        d.add(line({10, 10.0 + i, 0}, {100, 10.0 + i, 0}));
    }
    d.renumberPages();
    return d;
}

// A viewport window of kind (0 plan) and scale with its frame 100 mm wide.
inline Object window(int kind, double scale) {
    Object w;
    w.annot = AnnotViewport;
    w.points = {{50, 50, 0}, {150, 50, 0}, {150, 150, 0}, {50, 150, 0}};
    w.closed = true;
    w.extras.edit().vp.edit().kind = kind;
    w.extras.edit().vp.edit().scale = scale;
    w.extras.edit().vp.edit().target = {5, 5, 5};
    return w;
}

// One sheet with a plan window and an elevation window over the model.
inline Document sheetWithWindows() {
    Document d = oneSheet();
    d.add(window(0, 1));
    Object elevation = window(1, 0.5);
    for (Vec3& p : elevation.points) p.x += 200;
    d.add(elevation);
    return d;
}

inline ExportSources sources(const Document& model, const Document& sheets, const Document& active) {
    ExportSources s;
    s.model = &model;
    s.sheets = &sheets;
    s.active = &active;
    s.projectFilePath = "casa.fendro";
    return s;
}

}  // namespace exportfx
