/*
 * Builds one in-memory document as input for the OBJ tests and picks lines out of the text written
 * from it. The document is assembled in dependency order: layers and measures, then groups, whose
 * returned ids the objects store, then the objects themselves. One link runs backwards, since a
 * group's guide is an object and can be filled in only once that object has an id. The box mesh
 * helper supplies the one solid that has no primitive behind it.
 */
#pragma once

// Models for the OBJ tests: a document that holds every kind of object and
// every document line the model file carries, and small helpers to look at
// the text the writer makes.

#include <string>
#include <vector>

#include "files/obj/obj_writer.h"
#include "model/document.h"
#include "model/images.h"
#include "model/trimesh.h"
#include "workspace/shell_services.h"

// A closed box mesh of 8 vertices and 12 triangles from corner a, sizes d.
inline TriMesh objBoxMesh(Vec3 a, Vec3 d) {
    TriMesh m;
    // Bits 0, 1 and 2 of i choose the far side in x, y and z: vertex 5 (binary 101) is a plus d.x
    // and d.z, with y left at a.y.
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({a.x + ((i & 1) ? d.x : 0), a.y + ((i & 2) ? d.y : 0), a.z + ((i & 4) ? d.z : 0)});
    // These indices rely on the bit numbering above. With positive sizes every triangle faces
    // outwards: 0, 2, 1 on the low z side has its normal along -z.
    m.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return m;
}

// Every object kind, layer field, group kind and document line, with ids
// that are not consecutive (one object was deleted), welded meshes and
// groups numbered 1 … n.
inline Document everyKindDocument() {
    Document doc;
    doc.layers[0].name = "Capa 01";
    Layer walls;
    walls.name = "Muros \"norte\"";
    walls.color = {214, 48, 49};
    walls.lineWeight = 0.5;
    walls.lineType = 2;
    walls.opacity = 40;
    walls.locked = true;
    Layer aux;
    aux.name = "Auxiliar";
    aux.color = {0, 168, 204};
    aux.construction = true;
    aux.visible = false;
    doc.layers.push_back(walls);
    doc.layers.push_back(aux);
    doc.currentLayer = 1;
    doc.unit = 10;
    doc.north = 37.5;
    doc.companionFile = "laminas.svg";
    doc.measures = {{"ancho", 120.5}, {"alto", 0.1}};

    const int32_t plain = doc.addGroup("Grupo A", false);
    const int32_t comp = doc.addGroup("Pieza", true);
    doc.findGroup(comp)->hasBasePoint = true;
    doc.findGroup(comp)->basePoint = {1, 2, 3};
    const int32_t rect = doc.addGroup("Matriz", false);
    {
        // The reference lives only inside this block, so none is held while the next addGroup
        // grows the list.
        Group& g = *doc.findGroup(rect);
        g.isArray = true;
        g.rule.edit().counts = {3, 2, 1};
        g.rule.edit().spacing = {10, 20, 0};
    }
    const int32_t polar = doc.addGroup("Polar", false);
    {
        Group& g = *doc.findGroup(polar);
        g.isArray = true;
        g.rule.edit().arrayKind = 1;
        g.rule.edit().centre = {5, 5, 0};
        g.rule.edit().polarCount = 8;
        g.rule.edit().totalAngle = 180;
        g.rule.edit().rise = 2.5;
    }
    const int32_t path = doc.addGroup("Camino", false);
    {
        Group& g = *doc.findGroup(path);
        g.isArray = true;
        g.rule.edit().arrayKind = 2;
        g.rule.edit().pathMode = 1;
        g.rule.edit().pathCount = 4;
        g.rule.edit().pathSpacing = 12.5;
        g.rule.edit().tangent = true;
        g.rule.edit().toEnd = true;
    }
    doc.savedViews.push_back({"Vista 1", {10, 20, 30}, -0.75, 0.25, 1500});

    Object box;
    box.name = "Caja 1";
    box.isMesh = true;
    box.prim = PrimBox;
    box.controlPoints = {{0, 0, 0}, {10, 20, 0}};
    box.p0 = 5;
    // Geometry is derived from the primitive's fields, so they are set first. Welding comes next
    // because the reader welds too, and the round trip compares bytes.
    box.tessellate();
    weldVertices(box.mesh.edit(), 1e-9);
    // Seams are pairs of vertex indices, here 0-1 and 1-3, so they are set after welding has
    // settled the numbering.
    box.mesh.edit().seams = {0, 1, 1, 3};
    box.groupId = plain;
    box.layer = 1;
    doc.add(box);

    Object gone = newCurveObject({{0, 0, 0}, {1, 0, 0}}, false, "borrado", activeDocument().currentLayer);
    // Adding and then erasing uses up an id, which leaves the gap before the sphere.
    doc.erase(doc.add(gone)->id);

    Object sphere;
    sphere.name = "Bola";
    sphere.isMesh = true;
    sphere.prim = PrimSphere;
    sphere.frame.edit().origin = {50, 0, 0};
    sphere.p0 = 8;
    sphere.tessellate();
    weldVertices(sphere.mesh.edit(), 1e-9);
    sphere.groupId = comp;
    sphere.linkId = 4;
    sphere.linkTransform.edit()[3] = 7.5;
    sphere.extras.edit().bindings = {{0, "ancho/2"}};
    sphere.hasColor = true;
    sphere.color = {1, 2, 250};
    sphere.layer = 0;
    doc.add(sphere);

    Object soup;  // a plain mesh with a quad-free surface and seams
    soup.name = "Superficie";
    soup.kind = ObjectKind::Surface;
    soup.isMesh = true;
    soup.mesh = objBoxMesh({100, 0, 0}, {4, 4, 4});
    // The pairs 0-7 and 2-5 are space diagonals of the box, so these seams match no triangle edge.
    soup.mesh.edit().seams = {0, 7, 2, 5};
    soup.hidden = true;
    soup.lineWeight = 0.35;
    soup.lineType = 1;
    soup.layer = 1;
    doc.add(soup);

    Object circle;
    circle.name = "Círculo";
    circle.kind = ObjectKind::Circle;
    circle.prim = PrimCircle;
    circle.frame.edit().origin = {0, 0, 5};
    circle.p0 = 25;
    circle.tessellate();
    circle.groupId = rect;
    circle.layer = 0;
    doc.add(circle);

    Object arc;
    arc.name = "Arco";
    arc.prim = PrimArc;
    arc.p0 = 10;
    arc.p1 = 0.5;
    arc.p2 = 1.25;
    arc.tessellate();
    arc.groupId = polar;
    arc.extras.edit().isCopy = true;
    arc.layer = 0;
    doc.add(arc);

    Object bulged;
    bulged.name = "Polilínea";
    bulged.prim = PrimBulgePolyline;
    bulged.controlPoints = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    // One bulge per segment: 0 is straight, and 0.41421356237 is tan(90°/4), a quarter circle from
    // (10, 0) to (10, 10) with radius about 7.07.
    bulged.bulges = {0, 0.41421356237};
    bulged.tessellate();
    bulged.layer = 0;
    const int32_t guideId = doc.add(bulged)->id;
    // The path group was made before its guide existed, so it is looked up again here.
    doc.findGroup(path)->rule.edit().guideId = guideId;

    Object line = newCurveObject({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {3, -2, 1}}, true, "Quebrada",
                                 activeDocument().currentLayer);
    // Replaces the layer taken from the active document, which is not this one, so the result
    // doesn't depend on global state.
    line.layer = 0;
    line.lineType = 3;
    doc.add(line);

    Object helper = newCurveObject({{0, 0, 0}, {0, 0, 9}}, false, "Guía auxiliar", activeDocument().currentLayer);
    helper.layer = 2;
    doc.add(helper);

    Object picture = makeImageObject("fotos/plano.png", Plane{}, 40, 30, 0.5, 0);
    doc.add(picture);
    doc.selection = {guideId};
    return doc;
}

// The lines of the text that start with prefix.
inline std::vector<std::string> objLinesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // A last line without a newline still counts, while a final newline adds no empty line:
        // "a\nb" and "a\nb\n" both give two.
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(start, nl - start);
        // Searching backwards from position 0 can match only at the line's start. The prefix "v"
        // would also take "vn" lines, so include the blank.
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
        start = nl + 1;
    }
    return out;
}
