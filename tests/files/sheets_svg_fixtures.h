#pragma once

// Sheets documents for the SVG writer tests.

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "model/document.h"
#include "model/images.h"
#include "sheets/viewport_window_data.h"

// A sheets document with one black layer "Capa 01" and nothing else.
inline Document plainSheets() {
    Document d;
    d.holdsSheets = true;
    d.layers[0].color = Color3{0, 0, 0};
    return d;
}

inline Object textObject(Vec3 at, const std::string& text, double height) {
    Object o;
    o.annot = AnnotText;
    o.controlPoints = {at};
    o.text = text;
    o.textHeight = height;
    return o;
}

inline Object lineObject(Vec3 a, Vec3 b) {
    Object o;
    o.points = {a, b};
    return o;
}

inline Object leaderObject(std::vector<Vec3> pts, const std::string& text) {
    Object o;
    o.annot = AnnotLeader;
    o.controlPoints = std::move(pts);
    o.p0 = 1;
    o.text = text;
    return o;
}

// An arc of radius 10 about (50, 50) from angle 0 through sweep.
inline Object arcObject(double sweep, bool facingDown) {
    Object o;
    o.prim = PrimArc;
    o.p0 = 10;
    o.p1 = 0;
    o.p2 = sweep;
    o.frame.edit().origin = {50, 50, 0};
    if (facingDown) {
        o.frame.edit().v = {0, -1, 0};
        o.frame.edit().normal = {0, 0, -1};
    }
    o.tessellate();
    return o;
}

// A document with one object of every kind the writer knows.
inline Document richSheets() {
    Document d = plainSheets();
    Layer second;
    second.name = "Cotas | \"auxiliares\" & <b>";
    second.color = Color3{214, 48, 49};
    second.lineType = 1;
    d.layers.push_back(second);
    Layer hidden;
    hidden.name = "Construcci\u00f3n";
    hidden.construction = true;
    d.layers.push_back(hidden);
    d.page.name = "Planta baja";
    d.companionFile = "modelo.obj";
    d.unit = 10;
    d.measures.push_back({"ancho", 1200.5});
    int32_t g = d.addGroup("Fila", false);
    Group* grp = d.findGroup(g);
    grp->isArray = true;
    grp->rule.edit().counts = {3, 1, 1};
    grp->rule.edit().spacing = {25, 0, 0};
    int32_t comp = d.addGroup("Pieza", true);
    d.findGroup(comp)->hasBasePoint = true;

    d.add(textObject({20, 30, 0}, "Dos\nl\u00edneas", 2.5));
    Object rotated = textObject({100, 40, 0}, "Bad \x01 byte \xff and tab\t", 3.5);
    rotated.p0 = 0.5;
    d.add(rotated);
    d.add(lineObject({0, 0, 0}, {100, 0, 0}));
    d.add(arcObject(3 * 3.14159265358979323846 / 2, false));

    Object circle;
    circle.prim = PrimCircle;
    circle.p0 = 15;
    circle.frame.edit().origin = {200, 150, 0};
    circle.tessellate();
    circle.hasColor = true;
    circle.color = Color3{30, 30, 30};
    circle.lineWeight = 0.5;
    circle.lineType = 2;
    circle.groupId = comp;
    circle.linkId = 4;
    circle.linkTransform.edit()[3] = 12.5;
    d.add(circle);

    Object poly;
    poly.prim = PrimBulgePolyline;
    poly.controlPoints = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    poly.bulges = {0, std::tan(3.14159265358979323846 / 8)};
    poly.layer = 1;
    poly.tessellate();
    d.add(poly);

    Object curve;
    curve.prim = PrimFreeCurve;
    curve.controlPoints = {{0, 100, 0}, {30, 130, 0}, {60, 100, 0}, {90, 140, 0}};
    curve.tessellate();
    d.add(curve);

    Object ellipse;
    ellipse.prim = PrimEllipse;
    ellipse.p0 = 20;
    ellipse.p1 = 8;
    ellipse.frame.edit().origin = {300, 60, 0};
    ellipse.frame.edit().u = {std::cos(0.3), std::sin(0.3), 0};
    ellipse.frame.edit().v = {-std::sin(0.3), std::cos(0.3), 0};
    ellipse.tessellate();
    d.add(ellipse);

    Object hatch;
    hatch.annot = AnnotHatch;
    hatch.extras.edit().hatchPattern = 1;
    hatch.p0 = 3;
    hatch.extras.edit().hatchLoops = {{{300, 200, 0}, {350, 200, 0}, {350, 250, 0}, {300, 250, 0}}};
    d.add(hatch);
    Object solid = hatch;
    solid.extras.edit().hatchPattern = 0;
    solid.p1 = 0.6;
    d.add(solid);

    d.add(leaderObject({{100, 200, 0}, {120, 220, 0}, {140, 220, 0}, {150, 230, 0}, {170, 230, 0}}, "Nota\nsegunda"));

    Object dim;
    dim.annot = AnnotDimension;
    dim.controlPoints = {{0, 250, 0}, {100, 250, 0}, {50, 260, 0}};
    dim.p2 = 2;
    dim.extras.edit().dimAnchors = {-7, 12, 3};
    dim.extras.edit().decimalSep = ',';
    dim.layer = 1;
    d.add(dim);

    Object vp;
    vp.annot = AnnotViewport;
    vp.points = {{220, 20, 0}, {400, 20, 0}, {400, 120, 0}, {220, 120, 0}};
    vp.closed = true;
    vp.extras.edit().vp.edit().hiddenLayers = {"Muros|viejos", "Tabiques"};
    vp.extras.edit().vp.edit().name = "Vista \"A\"";
    d.add(vp);

    Object mesh;
    mesh.isMesh = true;
    mesh.mesh.edit().vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    mesh.mesh.edit().triangles = {0, 1, 2};
    d.add(mesh);

    Plane frame;
    frame.origin = {20, 150, 0};
    d.add(makeImageObject("fotos/plano.png", frame, 40, 30, 0.5, 0));
    return d;
}

// Two sheets whose objects are numbered alike, as two sheets written apart
// and put in one file: on the first, five lines 1 … 5; on the second
// (current, "Cortes", 1:1), a plan window 1 (60 × 40 at 250, 40), the
// section line 2 and its letters 3 "A" and 4 "B" drawn on it (on its
// layer), and a section
// window 5 (kind 4, along y = 1000 from x = 0 to 2000 mm, 200 × 120 at
// 20, 40, 1:50, placed by the section command: placing 1) whose key plan
// link names 1 2 3 4.
inline Document keyPlanSheetsNumberedAlike() {
    Document d = plainSheets();
    for (int i = 0; i < 5; ++i) d.add(lineObject({0, 10.0 * i, 0}, {50, 10.0 * i, 0}));
    d.addPage("Cortes");
    VpData plan;
    plan.kind = 0;
    plan.scale = 0.02;
    VpData section;
    section.kind = 4;
    section.scale = 0.02;
    section.sectionStart = {0, 1000, 0};
    section.sectionEnd = {2000, 1000, 0};
    section.placement = 1;
    const Vec3 keyCorner{250, 40, 0}, sectionCorner{20, 40, 0};
    const int32_t key = addViewportWindow(d, plan, 60, 40, &keyCorner);
    // The line and letters on the key plan's layer, as the section command draws them.
    const auto onKeyLayer = [&d, key](Object o) {
        o.layer = d.find(key)->layer;
        return d.add(std::move(o))->id;
    };
    const int32_t line = onKeyLayer(lineObject({255, 60, 0}, {305, 60, 0}));
    const int32_t a = onKeyLayer(textObject({255, 64, 0}, "A", 3.5));
    const int32_t b = onKeyLayer(textObject({305, 64, 0}, "B", 3.5));
    const int32_t cut = addViewportWindow(d, section, 200, 120, &sectionCorner);
    const std::map<int32_t, int32_t> renumbered{{key, 1}, {line, 2}, {a, 3}, {b, 4}, {cut, 5}};
    std::vector<std::shared_ptr<const Object>> numbered;
    for (const auto& o : d.objects) {
        Object c = *o;
        c.id = renumbered.at(o->id);
        if (o->id == cut) c.extras.edit().vp.edit().keyPlan = {1, 2, 3, 4};
        numbered.push_back(std::make_shared<const Object>(std::move(c)));
    }
    d.objects = std::move(numbered);
    return d;
}
