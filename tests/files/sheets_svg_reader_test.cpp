// The sheets SVG reader: foreign drawings, the program's own attributes,
// the messages, and the round trip with the writer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "files/codec/deflate.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "files/svg/svg_attributes.h"
#include "files/svg/svg_bytes.h"
#include "files/svg/svg_import.h"
#include "model/annotation.h"
#include "model/dimension.h"
#include "model/sheet_ops.h"
#include "sheets/dimension_anchors.h"
#include "sheets/sheet_fields.h"
#include "sheets/template_objects.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_window_data.h"
#include "sheets_svg_fixtures.h"
#include "svg_import_fixtures.h"
#include "workspace/shell_services.h"

namespace {

std::string svg(const std::string& attrs, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attrs + ">" + body + "</svg>";
}

Document readOk(const std::string& text) {
    Document d;
    std::string msg;
    EXPECT_TRUE(readDocumentSvg(text, d, msg)) << msg;
    return d;
}

std::string readFails(const std::string& text) {
    Document d;
    d.add(lineObject({0, 0, 0}, {1, 0, 0}));
    std::string msg;
    EXPECT_FALSE(readDocumentSvg(text, d, msg));
    return msg;
}

void expectNear(Vec3 p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_EQ(p.z, 0);
}

std::string native(const std::string& attrs, const std::string& body) {
    return svg("width=\"420mm\" height=\"297mm\" viewBox=\"0 0 420 297\" data-fendro=\"2\" " + attrs,
               "<g data-capa=\"Capa 01\" data-color=\"0,0,0\" stroke=\"#000000\">" + body + "</g>");
}

}  // namespace

TEST(SheetsSvgReader, ForeignPaperUnitsAndYFlip) {
    Document d = readOk(svg("viewBox=\"0 0 200 100\" width=\"100mm\"", "<line x1=\"0\" y1=\"0\" x2=\"200\" y2=\"100\"/>"));
    EXPECT_NEAR(d.page.paperWidth, 100, 1e-12);
    // The height not given follows the view box's proportions, as SVG
    // sizes a drawing.
    EXPECT_NEAR(d.page.paperHeight, 50, 1e-12);
    ASSERT_EQ(d.objects.size(), 1u);
    // 0.5 mm per unit: (200, 100) lands at (100, 0), the top-left corner at
    // the top of the paper.
    expectNear(d.objects[0]->points[0], 0, d.page.paperHeight);
    expectNear(d.objects[0]->points[1], 100, d.page.paperHeight - 50);

    Document r = readOk(svg("viewBox=\"0 0 100 100\" width=\"100mm\" height=\"100mm\"",
                            "<rect x=\"10\" y=\"20\" width=\"30\" height=\"40\"/>"));
    ASSERT_EQ(r.objects.size(), 1u);
    const Object& rect = *r.objects[0];
    EXPECT_EQ(rect.name, "Rectángulo");
    EXPECT_TRUE(rect.closed);
    ASSERT_EQ(rect.points.size(), 4u);
    expectNear(rect.points[0], 10, 80);
    expectNear(rect.points[1], 40, 80);
    expectNear(rect.points[2], 40, 40);
    expectNear(rect.points[3], 10, 40);
    ASSERT_EQ(r.layers.size(), 1u);
    EXPECT_EQ(r.layers[0].name, "Capa 01");
    EXPECT_TRUE(r.holdsSheets);
}

TEST(SheetsSvgReader, MessagesAndUntouchedDocument) {
    EXPECT_EQ(readFails("no es XML en absoluto"), "El archivo no es un SVG válido.");
    EXPECT_EQ(readFails("<html><body/></html>"), "El archivo no contiene un elemento <svg>.");
    EXPECT_EQ(readFails(svg("", "<defs><rect width=\"5\" height=\"5\"/></defs><text>  \n </text>")),
              "No se ha encontrado geometría que se pueda leer en el SVG.");
    EXPECT_EQ(readFails(svg("data-fendro=\"2\" data-paginas=\"2\"", "<g/>")), "El archivo no contiene láminas.");
    // A failed read leaves the caller's document as it was.
    Document d;
    d.add(lineObject({0, 0, 0}, {1, 0, 0}));
    std::string msg;
    EXPECT_FALSE(readDocumentSvg("<svg/>", d, msg));
    EXPECT_EQ(d.objects.size(), 1u);
    // A drawing whose only object has an unusable coordinate.
    Document h;
    EXPECT_FALSE(readDocumentSvg(svg("", "<path d=\"M0 0 L1e400 5\"/>"), h, msg));
    EXPECT_EQ(msg,
              "Ningún dibujo del SVG tiene coordenadas válidas (números no finitos o desmesurados): no se ha leído "
              "nada.");
    EXPECT_TRUE(h.objects.empty());
    // An empty native sheet succeeds with one layer.
    Document e = readOk(svg("data-fendro=\"2\"", ""));
    ASSERT_EQ(e.layers.size(), 1u);
    EXPECT_EQ(e.layers[0].name, "Capa 01");
}

TEST(SheetsSvgReader, LayersColoursAndTransforms) {
    Document d = readOk(svg("viewBox=\"0 0 100 100\" width=\"100mm\" height=\"100mm\"",
                            "<g inkscape:label=\"Muros\" stroke=\"#ff0000\">"
                            "  <line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\"/>"
                            "  <g stroke=\"blue\"><line x1=\"0\" y1=\"5\" x2=\"10\" y2=\"5\"/></g>"
                            "  <line x1=\"0\" y1=\"9\" x2=\"10\" y2=\"9\" style=\"stroke:#00ff00\" stroke=\"red\"/>"
                            "</g>"
                            "<circle cx=\"10\" cy=\"10\" r=\"5\" transform=\"scale(2,1)\"/>"
                            "<circle cx=\"10\" cy=\"10\" r=\"5\" transform=\"rotate(30) scale(2)\"/>"
                            "<rect x=\"0\" y=\"0\" width=\"5\" height=\"5\" style=\"display:none\"/>"
                            "<g display=\"none\"><line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/></g>"
                            "<circle r=\"0\"/><rect width=\"-3\" height=\"4\"/><polygon points=\"1,1\"/>"
                            "<use href=\"#x\"/><symbol><line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/></symbol>"));
    // Layer 0 (the default sheet layer) holds the circles; Muros is red.
    ASSERT_EQ(d.layers.size(), 2u);
    EXPECT_EQ(d.layers[1].name, "Muros");
    EXPECT_EQ(d.layers[1].color.r, 255);
    EXPECT_EQ(d.layers[1].color.g, 0);
    ASSERT_EQ(d.objects.size(), 5u);
    EXPECT_FALSE(d.objects[0]->hasColor);
    EXPECT_EQ(d.objects[0]->layer, 1);
    EXPECT_TRUE(d.objects[1]->hasColor);
    EXPECT_EQ(d.objects[1]->color.b, 255);
    // The style wins over the attribute, as CSS orders them.
    EXPECT_TRUE(d.objects[2]->hasColor);
    EXPECT_EQ(d.objects[2]->color.g, 255);
    EXPECT_EQ(d.objects[2]->color.r, 0);
    const Object& stretched = *d.objects[3];
    EXPECT_EQ(stretched.prim, PrimNone);
    EXPECT_EQ(stretched.layer, 0);
    const Object& turned = *d.objects[4];
    EXPECT_EQ(turned.prim, PrimCircle);
    EXPECT_NEAR(turned.p0, 10, 1e-9);
    EXPECT_GT(turned.frame->normal.z, 0);
    // The group with display none (a hidden layer) is not read.
}

// A font size in font-relative units counts the initial font of CSS,
// 16 px, scaled as any user length is: 2em is 32 units, 1ex 8, 150% 24 (one
// unit a millimetre here).
TEST(SheetsSvgReader, FontRelativeTextSizes) {
    Document d = readOk(svg("viewBox=\"0 0 100 100\" width=\"100mm\" height=\"100mm\"",
                            "<text x=\"10\" y=\"10\" font-size=\"2em\">A</text>"
                            "<text x=\"10\" y=\"20\" font-size=\"1ex\">B</text>"
                            "<text x=\"10\" y=\"30\" style=\"font-size:150%\">C</text>"));
    ASSERT_EQ(d.objects.size(), 3u);
    EXPECT_NEAR(d.objects[0]->textHeight, 32, 1e-9);
    EXPECT_NEAR(d.objects[1]->textHeight, 8, 1e-9);
    EXPECT_NEAR(d.objects[2]->textHeight, 24, 1e-9);
}

TEST(SheetsSvgReader, PathsTextsAndImages) {
    Document d = readOk(svg("viewBox=\"0 0 100 100\" width=\"100mm\" height=\"100mm\"",
                            "<path d=\"M0 0 L10 0 M20 0 L30 0\"/>"
                            "<path d=\"M0 0 A5 5 0 0 1 10 0\"/>"
                            "<text x=\"10\" y=\"10\" font-size=\"12pt\" transform=\"scale(3)\">A</text>"
                            "<text x=\"10\" y=\"10\" font-size=\"10\" text-anchor=\"middle\">AB</text>"
                            "<text x=\"0\" y=\"0\" fill=\"#123456\">\tdos\n palabras </text>"
                            "<image href=\"data:image/png;base64,AAAA\" width=\"5\" height=\"5\"/>"
                            "<image href=\"http://x.org/a.png\" width=\"5\" height=\"5\"/>"
                            "<image href=\"/etc/passwd\" width=\"5\" height=\"5\"/>"
                            "<image xlink:href=\"fotos/a.png\" x=\"10\" y=\"20\" width=\"30\" height=\"10\" "
                            "opacity=\"0.8\"/>"));
    ASSERT_EQ(d.objects.size(), 7u);
    EXPECT_EQ(d.objects[0]->name, "Curva");
    EXPECT_EQ(d.objects[1]->name, "Curva");
    const Object& arc = *d.objects[2];
    EXPECT_EQ(arc.name, "Arco");
    EXPECT_EQ(arc.prim, PrimArc);
    expectNear(arc.points.front(), 0, 100);
    expectNear(arc.points.back(), 10, 100);
    const Object& pt = *d.objects[3];
    EXPECT_NEAR(pt.textHeight, 12 * 25.4 / 72, 1e-9);
    const Object& mid = *d.objects[4];
    EXPECT_NEAR(mid.textHeight, 10, 1e-9);
    // "AB" is 1.334 em wide; middle moves the anchor back by half of 13.34.
    EXPECT_NEAR(mid.controlPoints[0].x, 10 - 6.67, 1e-9);
    EXPECT_NEAR(mid.controlPoints[0].y, 90, 1e-9);
    const Object& plain = *d.objects[5];
    EXPECT_EQ(plain.text, "dos  palabras");
    EXPECT_NEAR(plain.textHeight, 12, 1e-9);
    EXPECT_TRUE(plain.hasColor);
    EXPECT_EQ(plain.color.g, 0x34);
    const Object& img = *d.objects[6];
    EXPECT_EQ(img.annot, AnnotImage);
    EXPECT_EQ(img.text, "fotos/a.png");
    ASSERT_EQ(img.controlPoints.size(), 4u);
    expectNear(img.controlPoints[0], 10, 70);
    expectNear(img.controlPoints[2], 40, 80);
    EXPECT_NEAR(img.p0, 0.8, 1e-12);
}

TEST(SheetsSvgReader, OtherProgramsConventions) {
    Document ink = readOk(kInkscapeSvg);
    ASSERT_EQ(ink.layers.size(), 2u);  // the unused default layer is removed
    EXPECT_EQ(ink.layers[0].name, "Muros");
    EXPECT_EQ(ink.layers[0].color.r, 255);
    EXPECT_EQ(ink.layers[1].name, "Textos");
    ASSERT_EQ(ink.objects.size(), 4u);
    expectNear(ink.objects[0]->points[0], 10, 297 - 20);
    const Object& square = *ink.objects[1];
    EXPECT_TRUE(square.closed);
    ASSERT_EQ(square.points.size(), 4u);
    expectNear(square.points[2], 20, 297 - 80);
    EXPECT_EQ(ink.objects[2]->prim, PrimArc);
    EXPECT_NEAR(ink.objects[2]->p0, 20, 1e-9);
    EXPECT_EQ(ink.objects[3]->text, "Planta baja");
    EXPECT_EQ(ink.objects[3]->layer, 1);
    EXPECT_NEAR(ink.objects[3]->textHeight, 4.9389, 1e-9);

    Document ill = readOk(kIllustratorSvg);
    EXPECT_NEAR(ill.page.paperWidth, 400 * 25.4 / 96, 1e-9);
    ASSERT_EQ(ill.layers.size(), 2u);
    EXPECT_EQ(ill.layers[0].name, "Estructura");
    EXPECT_EQ(ill.layers[1].name, "Cotas");
    ASSERT_EQ(ill.objects.size(), 5u);
    EXPECT_EQ(ill.objects[0]->name, "Polígono");
    EXPECT_EQ(ill.objects[1]->points.size(), 3u);
    const Object& circle = *ill.objects[2];
    EXPECT_EQ(circle.prim, PrimCircle);
    EXPECT_TRUE(circle.hasColor);
    EXPECT_NEAR(circle.frame->origin.x, 200 * 25.4 / 96, 1e-9);
    EXPECT_EQ(ill.objects[3]->prim, PrimEllipse);

    Document plot = readOk(kPlotSvg);
    EXPECT_NEAR(plot.page.paperWidth, 460.8 * 25.4 / 72, 1e-9);
    // The background rectangle, the line and the line again through the
    // use, 5 units to the right; the hidden rectangle, the embedded image
    // and the clip path add nothing.
    ASSERT_EQ(plot.objects.size(), 3u);
    EXPECT_GT(plot.objects[1]->points.size(), 40u);
    ASSERT_EQ(plot.objects[2]->points.size(), plot.objects[1]->points.size());
    EXPECT_NEAR(plot.objects[2]->points[0].x - plot.objects[1]->points[0].x, 5 * 25.4 / 96, 1e-9);
    EXPECT_NEAR(plot.objects[2]->points[0].y, plot.objects[1]->points[0].y, 1e-9);
}

TEST(SheetsSvgReader, DamagedAndHostileFilesFailCleanly) {
    const std::string cases[] = {
        "<svg><path d=\"M0 0 L10 10",                                  // cut off
        "<svg viewBox=\"0 0 0 0\"><line x1=\"nan\" x2=\"1\"/></svg>",  // degenerate box
        "<svg viewBox=\"0 0 1e-320 1\" width=\"1e308mm\"><line x2=\"1\" y2=\"1\"/></svg>",
        "<svg><path d=\"M0 0 a1e308 1e308 0 1 1 1e308 0 q 5\"/><text font-size=\"1e400\">x</text></svg>",
        "<svg><g><g><g><circle r=\"inf\"/></g></g></g><polygon points=\"1e999,2 3,4\"/></svg>",
        "<svg><image href=\"../../etc/shadow\" width=\"5\" height=\"5\"/><image href=\"\\\\srv\\a.png\"/></svg>",
    };
    for (const std::string& c : cases) {
        Document d;
        std::string msg;
        const bool ok = readDocumentSvg(c, d, msg);
        if (!ok) {
            EXPECT_FALSE(msg.empty()) << c;
        }
        for (const auto& o : d.objects)
            for (const Vec3& p : o->points) EXPECT_TRUE(std::isfinite(p.x) && std::fabs(p.x) < 1e12) << c;
    }
    // A path whose repeated arcs pass the point cap of the file is refused
    // as a whole.
    std::string huge = "<svg><path d=\"M0 0";
    for (int i = 0; i < 140000; ++i) huge += " a5 5 0 1 1 .01 0";
    huge += "\"/></svg>";
    Document d;
    std::string msg;
    EXPECT_FALSE(readDocumentSvg(huge, d, msg));
    EXPECT_EQ(msg, "El SVG es demasiado grande para leerlo.");
}

TEST(SheetsSvgReader, NativeAnnotations) {
    Document d = readOk(native(
        "data-texto=\"2.5\"",
        "<g data-cota=\"0 0,0 10,0 5\"/>"
        "<g data-cota=\"1 0,0 10,0 5,5 9\" data-anclas=\"-3 4 5\" data-separador=\",\"/>"
        "<g data-directriz=\"0,0 1,1 2,2 3,3\" data-codos=\"1 1 2 2 3 3\" data-flecha=\"7\"/>"
        "<g data-directriz=\"0,0 5,5\" data-flecha=\"-1\" data-texto=\"a&#10;b\"/>"
        "<g data-ventana=\"12 1 2 3 0 0 0 0 0 0 0 0 0 1 1 1000 0 0 0 1 0 1 1 1 1 2\" data-rect=\"10 20 110 70\" "
        "data-apagadas=\"Cotas||Ejes|\" data-nombre=\"V\"/>"
        "<g data-ventana=\"1 2 3\" data-rect=\"0 0 1 1\"/>"
        "<path data-arcos=\"0,0,0 10,0,1 10,10,0\" d=\"M0 0Z\"/>"
        "<path data-arcos=\"0,0,0 10,0,1 10,10,0\" d=\"M0 0\"/>"
        "<path data-espiral=\"0 0 1 0 1 5\" d=\"M0 0 L5 5\"/>"
        "<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\" data-atado=\"2:ancho;x;3:alto\" data-oculto=\"1\"/>"
        "<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\" data-oculto=\"0\" data-grupo=\"77\"/>"));
    ASSERT_EQ(d.objects.size(), 9u);
    const Object& dim = *d.objects[0];
    EXPECT_EQ(dim.annot, AnnotDimension);
    EXPECT_EQ(dim.controlPoints.size(), 3u);
    EXPECT_EQ(dim.p0, 1);
    EXPECT_EQ(dim.textHeight, 2.5);
    EXPECT_EQ(dim.extras->decimalSep, ',');
    const Object& leader = *d.objects[1];
    ASSERT_EQ(leader.controlPoints.size(), 5u);
    expectNear(leader.controlPoints[2], 1, 1);
    expectNear(leader.controlPoints[3], 2, 2);
    expectNear(leader.controlPoints[4], 2, 2 + 0);  // the third pair of the main points
    EXPECT_EQ(leader.p0, 4);
    EXPECT_EQ(d.objects[2]->p0, 0);
    EXPECT_EQ(d.objects[2]->text, "a\nb");
    const Object& win = *d.objects[3];
    EXPECT_EQ(win.annot, AnnotViewport);
    EXPECT_EQ(win.extras->vp->kind, 9);
    EXPECT_EQ(win.extras->vp->scale, 0.02);
    EXPECT_EQ(win.extras->vp->hiddenLayers, (std::vector<std::string>{"Cotas", "Ejes"}));
    EXPECT_EQ(win.extras->vp->scaleBarStyle, 2);
    expectNear(win.points[2], 110, 70);
    EXPECT_EQ(d.objects[4]->bulges.size(), 3u);
    EXPECT_EQ(d.objects[5]->bulges.size(), 2u);
    EXPECT_EQ(d.objects[6]->prim, PrimNone);  // six numbers: the plain path
    const Object& bound = *d.objects[7];
    ASSERT_EQ(bound.extras->bindings.size(), 2u);
    EXPECT_EQ(bound.extras->bindings[0].param, 2);
    EXPECT_EQ(bound.extras->bindings[0].text, "ancho");
    EXPECT_EQ(bound.extras->bindings[1].param, 3);
    EXPECT_EQ(bound.extras->bindings[1].text, "alto");
    EXPECT_TRUE(bound.hidden);
    // An undefined group leaves the object without one.
    EXPECT_EQ(d.objects[8]->groupId, 0);
    EXPECT_FALSE(d.objects[8]->hidden);
}

TEST(SheetsSvgReader, AWindowKeepsThePlacingItCameFrom) {
    // Written and read back; an old file has none; a damaged value is none.
    Document sheets;
    sheets.holdsSheets = true;
    VpData placed;
    placed.placement = 3;
    const Vec3 corner{10, 20, 0};
    addViewportWindow(sheets, placed, 50, 40, &corner);
    const std::string text = writeDocumentSvg(sheets);
    EXPECT_NE(text.find("data-colocacion=\"3\""), std::string::npos);
    Document read;
    std::string msg;
    ASSERT_TRUE(readDocumentSvg(text, read, msg)) << msg;
    ASSERT_EQ(read.objects.size(), 1u);
    EXPECT_EQ(read.objects[0]->extras->vp->placement, 3);
    const std::string window = "<g data-ventana=\"0 0 0 0 0.02 0 0 0 0 0 0 0 0 1 1 1000 0 0 0 0 0 1 1 1 1 0\" "
                               "data-rect=\"0 0 10 10\"";
    for (const std::string& extra : {std::string(), std::string(" data-colocacion=\"-4\""),
                                     std::string(" data-colocacion=\"tres\"")}) {
        const Document d = readOk(native("", window + extra + "/>"));
        ASSERT_EQ(d.objects.size(), 1u) << extra;
        EXPECT_EQ(d.objects[0]->extras->vp->placement, 0) << extra;
    }
}

TEST(SheetsSvgReader, SmallParsers) {
    EXPECT_EQ(parseHexKeys("1a 2b,3c"), (std::vector<uint64_t>{0x1a, 0x2b}));
    EXPECT_TRUE(parseHexKeys("").empty());
    EXPECT_EQ(parseMeasureBindings("2:ancho;x;3:alto:b").size(), 2u);
    EXPECT_EQ(parseMeasureBindings("2:ancho;x;3:alto:b")[1].text, "alto:b");
    EXPECT_NEAR(svgTextWidthEm("AB"), 1.334, 1e-12);
    EXPECT_NEAR(svgTextWidthEm("\xc3\xa1"), 0.556, 1e-12);
}

namespace {

// Three sheets with every object kind the writer keeps exactly (meshes are
// written as their edges and come back as curves).
Document threeSheets() {
    Document d = richSheets();
    std::vector<std::shared_ptr<const Object>> kept;
    int32_t windowId = 0;
    for (const auto& o : d.objects) {
        if (o->isMesh || o->annot == AnnotImage) continue;
        if (o->annot == AnnotViewport) windowId = o->id;
        kept.push_back(o);
    }
    d.objects = kept;
    for (auto& o : d.objects)
        if (o->annot == AnnotDimension) {
            Object c = *o;
            c.extras.edit().dimAnchors = {-windowId, 12, 3, 0, 0, 0, -windowId, 14, 2};
            o = std::make_shared<const Object>(std::move(c));
        }
    d.page.fields = {{"AUTOR", "Ana"}, {"TITULO", "Casa"}};
    d.page.sheetTemplate.name = "A3";
    d.page.sheetTemplate.width = 420;
    d.page.sheetTemplate.height = 297;
    d.page.sheetTemplate.texts.push_back({10, 10, 3, true, 0, 0, 0, "{TITULO} de {AUTOR}"});
    d.page.sheetTemplate.lines.push_back({0, 20, 420, 20, 0.5, 0, 0, 0});
    d.addPage("Segunda");
    Object t = textObject({10, 10, 0}, "Hoja dos", 5);
    t.groupId = 1;
    d.add(t);
    d.add(lineObject({0, 0, 0}, {50, 50, 0}));
    Layer only;
    only.name = "Solo segunda";
    only.color = Color3{1, 2, 3};
    d.layers.push_back(only);
    Object onOnly = lineObject({5, 5, 0}, {6, 9, 0});
    onOnly.layer = int32_t(d.layers.size() - 1);
    d.add(onOnly);
    d.page.scale = 50;
    d.addPage("Tercera");
    d.add(textObject({1, 1, 0}, "Tres", 3.5));
    d.setActivePage(0);
    return d;
}

// The first line where the two texts differ, both versions; empty when equal.
std::string firstDifference(const std::string& a, const std::string& b) {
    size_t i = 0, line = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        if (a[i] == '\n') line = i + 1;
        ++i;
    }
    if (a == b) return "";
    return a.substr(line, a.find('\n', line) - line) + "\n  ≠\n" + b.substr(line, b.find('\n', line) - line);
}

}  // namespace

TEST(SheetsSvgReader, RoundTripKeepsTheTextIdsAndActiveSheet) {
    Document original = threeSheets();
    original.setActivePage(2);
    const std::string first = writeDocumentSvg(original);
    Document read;
    std::string msg;
    ASSERT_TRUE(readDocumentSvg(first, read, msg)) << msg;
    EXPECT_EQ(read.activePage, 2);
    EXPECT_EQ(read.pages.size(), 3u);
    const std::string second = writeDocumentSvg(read);
    EXPECT_EQ(firstDifference(first, second), "");

    // Every object keeps its id, so the anchors still name the window.
    read.setActivePage(0);
    original.setActivePage(0);
    ASSERT_EQ(read.objects.size(), original.objects.size());
    int32_t windowId = 0;
    for (const auto& o : read.objects)
        if (o->annot == AnnotViewport) windowId = o->id;
    for (size_t i = 0; i < original.objects.size(); ++i) {
        const Object& a = *original.objects[i];
        const std::shared_ptr<const Object> b = read.find(a.id);
        ASSERT_TRUE(b) << a.id;
        EXPECT_EQ(b->annot, a.annot);
        EXPECT_EQ(b->prim == PrimNone, a.prim == PrimNone) << a.id;
        if (a.annot == AnnotDimension) {
            EXPECT_EQ(b->extras->dimAnchors, a.extras->dimAnchors);
            EXPECT_EQ(b->extras->dimAnchors[0], -windowId);
        }
    }
    // Fields, groups, the link of the component piece and the layer only on
    // the second sheet.
    EXPECT_EQ(sheetFieldValue(read.page.fields, "TITULO"), "Casa");
    ASSERT_EQ(read.groups.size(), original.groups.size());
    EXPECT_TRUE(read.findGroup(2)->isComponent);
    bool linked = false;
    for (const auto& o : read.objects)
        if (o->linkId == 4) linked = o->linkTransform[3] == 12.5;
    EXPECT_TRUE(linked);
    read.setActivePage(1);
    bool onOwnLayer = false;
    for (const auto& o : read.objects)
        if (o->layer >= 0 && read.layers[size_t(o->layer)].name == "Solo segunda") onOwnLayer = true;
    EXPECT_TRUE(onOwnLayer);
    EXPECT_EQ(read.page.scale, 50);
}

TEST(SheetsSvgReader, FilesWithoutIdsForgetWindowAnchors) {
    // An older file: no data-id; the anchor named a window by a number that
    // now belongs to another object.
    Document d = readOk(native("", "<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\"/>"
                                   "<g data-cota=\"0 0,0 10,0 5,5\" data-anclas=\"-1 4 5 -2 6 7 -1 0 0\"/>"));
    ASSERT_EQ(d.objects.size(), 2u);
    EXPECT_EQ(d.objects[1]->extras->dimAnchors, (std::vector<int32_t>{0, 4, 5, 0, 6, 7, 0, 0, 0}));
    // Repeated ids: the second one gets a fresh id and the anchor follows the first.
    Document r = readOk(native("", "<g data-id=\"5\" data-ventana=\"0 0 0 0 0.02 0 0 0 0 0 0 0 0 1 1 1000 0 0 0 0 "
                                   "0 1 1 1 1 0\" data-rect=\"0 0 10 10\"/>"
                                   "<line data-id=\"5\" x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\"/>"
                                   "<g data-id=\"9\" data-cota=\"0 0,0 10,0 5,5\" data-anclas=\"-5 4 5\"/>"));
    ASSERT_EQ(r.objects.size(), 3u);
    EXPECT_EQ(r.objects[0]->id, 5);
    EXPECT_NE(r.objects[1]->id, 5);
    EXPECT_EQ(r.objects[2]->id, 9);
    EXPECT_EQ(r.objects[2]->extras->dimAnchors[0], -5);
    EXPECT_GT(r.nextObjectId, 9);
}

TEST(SheetsSvgReader, ActiveSheetAttribute) {
    Document three = threeSheets();
    std::string text = writeDocumentSvg(three);
    const auto withActive = [&](const std::string& value) {
        std::string t = text;
        const size_t at = t.find("data-pagina-activa=\"0\"");
        t.replace(at, 22, "data-pagina-activa=\"" + value + "\"");
        return readOk(t).activePage;
    };
    EXPECT_EQ(withActive("2"), 2);
    EXPECT_EQ(withActive("0"), 0);
    EXPECT_EQ(withActive("7"), 0);
    EXPECT_EQ(withActive("x"), 0);
}

TEST(SheetsSvgReader, ReopenedDimensionsStayAttached) {
    Document model;
    model.add(newCurveObject({{0, 0, 0}, {1000, 0, 0}}, false, "muro", activeDocument().currentLayer));
    Document sheets = plainSheets();
    Layer second;
    second.name = "Ventanas";
    sheets.layers.push_back(second);
    // The window is written after objects that have higher ids, so a reader
    // that numbered objects in file order would give it another id.
    Object win;
    win.annot = AnnotViewport;
    win.layer = 1;
    win.points = {{50, 50, 0}, {250, 50, 0}, {250, 200, 0}, {50, 200, 0}};
    win.closed = true;
    win.extras.edit().vp.edit().kind = 0;
    win.extras.edit().vp.edit().scale = 0.1;
    win.extras.edit().vp.edit().target = {500, 0, 0};
    const int32_t winId = sheets.add(win)->id;
    sheets.add(lineObject({0, 0, 0}, {5, 5, 0}));
    sheets.add(lineObject({0, 5, 0}, {5, 0, 0}));
    const Object& placed = *sheets.find(winId);
    Vec3 a, b;
    ASSERT_TRUE(vpModelToPaper(placed, 1, {0, 0, 0}, a));
    ASSERT_TRUE(vpModelToPaper(placed, 1, {1000, 0, 0}, b));
    Object dim;
    dim.annot = AnnotDimension;
    dim.controlPoints = {a, b, Vec3{(a.x + b.x) / 2, a.y + 10, 0}};
    computeDimensionAnchors(dim, sheets, model);
    ASSERT_FALSE(dim.extras->dimAnchors.empty());
    EXPECT_EQ(dim.extras->dimAnchors[0], -winId);
    sheets.add(dim);
    ASSERT_EQ(resyncSheetDimensions(sheets, model), 0);

    Document read;
    std::string msg;
    ASSERT_TRUE(readDocumentSvg(writeDocumentSvg(sheets), read, msg)) << msg;
    EXPECT_EQ(resyncSheetDimensions(read, model), 0);
    for (const auto& o : read.objects) {
        if (o->annot == AnnotDimension) {
            EXPECT_EQ(o->extras->dimAnchors[0], -winId);
        }
    }
}

TEST(SheetsSvgReader, SkewsCurrentColourAndHiddenLayersOfEditors) {
    // Hand-written as a vector editor saves: a skewed square, a colour named
    // by currentColor through the group's color, and a hidden layer.
    Document d = readOk(svg("viewBox=\"0 0 100 100\" width=\"100mm\" height=\"100mm\"",
                            "<g inkscape:label=\"Visible\" style=\"color:#0000ff\">"
                            "  <rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" transform=\"skewX(45)\"/>"
                            "  <line x1=\"0\" y1=\"50\" x2=\"10\" y2=\"50\" stroke=\"currentColor\" transform=\"skewY(45)\"/>"
                            "</g>"
                            "<g inkscape:label=\"Oculta\" style=\"display:none\"><line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/></g>"));
    ASSERT_EQ(d.objects.size(), 2u);
    for (const Layer& l : d.layers) EXPECT_NE(l.name, "Oculta") << "the hidden layer makes no layer";
    // skewX(45): x grows by y. The square's corners (0,0) (10,0) (10,10)
    // (0,10) become (0,0) (10,0) (20,10) (10,10), y flipped about 100.
    const std::vector<Vec3> want = {{0, 100, 0}, {10, 100, 0}, {20, 90, 0}, {10, 90, 0}};
    ASSERT_EQ(d.objects[0]->points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(d.objects[0]->points[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(d.objects[0]->points[i].y, want[i].y, 1e-9) << i;
    }
    // skewY(45): y grows by x; the line's colour is the group's color.
    EXPECT_NEAR(d.objects[1]->points[1].y, 100 - 60, 1e-9);
    EXPECT_TRUE(d.objects[1]->hasColor);
    EXPECT_EQ(d.objects[1]->color.b, 255);
}

TEST(SheetsSvgReader, UseElementsOfIconSetsAndDiagrams) {
    // Hand-written as icon sets and diagram tools write them: a symbol and a
    // group in defs, used with x, y and a transform of their own, through
    // href and xlink:href; one reference to nothing and one to itself
    // through a chain are skipped and counted.
    const std::string text = svg(
        "viewBox=\"0 0 100 100\" width=\"100mm\" height=\"100mm\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"",
        "<defs><symbol id=\"s\"><line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\"/></symbol>"
        "<g id=\"g\"><rect x=\"0\" y=\"0\" width=\"4\" height=\"2\"/></g>"
        "<g id=\"loop\"><use href=\"#loop2\"/></g><g id=\"loop2\"><use xlink:href=\"#loop\"/></g></defs>"
        "<use href=\"#s\" x=\"20\" y=\"30\"/>"
        "<use xlink:href=\"#g\" x=\"5\" y=\"5\" transform=\"translate(10 0)\"/>"
        "<use href=\"#nada\"/><use href=\"#loop\"/>");
    Document d;
    const SvgReadOutcome outcome = readDocumentSvg(text, d);
    ASSERT_TRUE(outcome.done()) << statusText(outcome);
    const SvgReadNotes& notes = outcome.notes;
    ASSERT_EQ(d.objects.size(), 2u);
    // The line from (20, 30) to (30, 30) in user units, y flipped about 100.
    EXPECT_EQ(d.objects[0]->name, "Línea");
    EXPECT_NEAR(d.objects[0]->points[0].x, 20, 1e-9);
    EXPECT_NEAR(d.objects[0]->points[0].y, 70, 1e-9);
    EXPECT_NEAR(d.objects[0]->points[1].x, 30, 1e-9);
    // The rectangle moved by the transform, then by x and y: from (15, 5).
    EXPECT_EQ(d.objects[1]->name, "Rectángulo");
    EXPECT_NEAR(d.objects[1]->points[0].x, 15, 1e-9);
    EXPECT_NEAR(d.objects[1]->points[0].y, 95, 1e-9);
    EXPECT_NEAR(d.objects[1]->points[2].x, 19, 1e-9);
    EXPECT_NEAR(d.objects[1]->points[2].y, 93, 1e-9);
    EXPECT_EQ(notes.unreadUses, 2);
    EXPECT_EQ(svgReadNote(notes), " 2 referencias <use> sin leer.");
}

TEST(SheetsSvgReader, NestedViewportsTextLinesAndPercentages) {
    // A chart library's output: a nested svg at (50, 0) of 50 × 50 showing a
    // view box of 0 0 10 10 (scale 5), a text of three tspan lines, and a
    // text placed at a percentage of the viewport.
    Document d = readOk(svg("viewBox=\"0 0 100 100\" width=\"100mm\" height=\"100mm\"",
                            "<svg x=\"50\" y=\"0\" width=\"50\" height=\"50\" viewBox=\"0 0 10 10\">"
                            "  <line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\"/></svg>"
                            "<text x=\"10\" y=\"20\" font-size=\"5\"><tspan x=\"10\" y=\"20\">Uno</tspan>"
                            "<tspan x=\"10\" dy=\"6\">Dos</tspan><tspan x=\"10\" dy=\"6\">Tres</tspan></text>"
                            "<text x=\"50%\" y=\"25%\" font-size=\"5\">Medio</text>"));
    ASSERT_EQ(d.objects.size(), 3u);
    const Object& line = *d.objects[0];
    EXPECT_NEAR(line.points[0].x, 50, 1e-9);
    EXPECT_NEAR(line.points[0].y, 100, 1e-9);
    EXPECT_NEAR(line.points[1].x, 100, 1e-9);
    EXPECT_NEAR(line.points[1].y, 50, 1e-9);
    EXPECT_EQ(d.objects[1]->text, "Uno\nDos\nTres");
    EXPECT_EQ(d.objects[2]->text, "Medio");
    EXPECT_NEAR(d.objects[2]->controlPoints->at(0).x, 50, 1e-9);
    EXPECT_NEAR(d.objects[2]->controlPoints->at(0).y, 75, 1e-9);
}

TEST(SheetsSvgReader, ALongValidPathIsRead) {
    // 200,000 cubic segments (about 5 MB) as one path: what the user drew is
    // read, not refused for the points its curves are sampled into.
    std::string d = "M0 0";
    d.reserve(6000000);
    for (int i = 0; i < 200000; ++i) d += " c1 1 2 1 3 0";
    Document doc = readOk(svg("viewBox=\"0 0 1000000 100\" width=\"1000mm\" height=\"100mm\"",
                              "<path d=\"" + d + "\"/>"));
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_NEAR(doc.objects[0]->points.back().x, 600000 * 0.001, 1e-6);
}

// Each kind of dimension is written as its number and read back as the same
// kind, so projects saved before the kinds had names open the same.
TEST(SheetsSvgReader, EveryDimensionKindReadsBackTheSame) {
    const std::pair<DimKind, double> kinds[] = {
        {DimKind::Horizontal, 0}, {DimKind::Vertical, 1}, {DimKind::Aligned, 2}, {DimKind::Radius, 3},
        {DimKind::Angle, 4},      {DimKind::Diameter, 5}, {DimKind::Level, 6},
    };
    for (const auto& [kind, number] : kinds) {
        SCOPED_TRACE(number);
        Document sheets = plainSheets();
        Object dim;
        dim.annot = AnnotDimension;
        dim.controlPoints = {{10, 10, 0}, {60, 40, 0}, {30, 80, 0}, {20, 50, 0}};
        setDimensionKind(dim, kind);
        EXPECT_EQ(dim.p0, number);
        sheets.add(dim);
        Document read;
        std::string msg;
        ASSERT_TRUE(readDocumentSvg(writeDocumentSvg(sheets), read, msg)) << msg;
        int found = 0;
        for (const auto& o : read.objects) {
            if (o->annot != AnnotDimension) continue;
            ++found;
            EXPECT_EQ(o->p0, number);
            EXPECT_EQ(dimensionKind(*o), kind);
        }
        EXPECT_EQ(found, 1);
    }
}

// Each leader head is written as its number and read back as the same head.
TEST(SheetsSvgReader, EveryLeaderArrowReadsBackTheSame) {
    const std::pair<LeaderArrow, double> arrows[] = {
        {LeaderArrow::Filled, 0}, {LeaderArrow::Open, 1}, {LeaderArrow::Oblique, 2},
        {LeaderArrow::None, 3},   {LeaderArrow::Dot, 4},
    };
    for (const auto& [arrow, number] : arrows) {
        SCOPED_TRACE(number);
        Document sheets = plainSheets();
        Object leader = leaderObject({{10, 10, 0}, {40, 30, 0}, {70, 30, 0}}, "Nota");
        setLeaderArrow(leader, arrow);
        EXPECT_EQ(leader.p0, number);
        sheets.add(leader);
        Document read;
        std::string msg;
        ASSERT_TRUE(readDocumentSvg(writeDocumentSvg(sheets), read, msg)) << msg;
        int found = 0;
        for (const auto& o : read.objects) {
            if (o->annot != AnnotLeader) continue;
            ++found;
            EXPECT_EQ(o->p0, number);
            EXPECT_EQ(leaderArrow(*o), arrow);
        }
        EXPECT_EQ(found, 1);
    }
}

namespace {

// The bytes of a .svgz file holding text (one gzip member).
std::string gzipOf(const std::string& text) {
    std::string out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10);
    out += deflateRaw(text);
    for (uint32_t v : {crc32(text), uint32_t(text.size())})
        for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace

TEST(SheetsSvgReader, TheCallersItemCapRefusesPastItAndLeavesTheDocument) {
    // Items counted by hand: the root "svg" with its 1 attribute; then 50
    // empty groups (50), one group with 30 attributes (31), or a path of 60
    // points in one "d" (its element and 2 attributes: 3, and 60 points).
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    std::string groups = head, attributes = head + "<g", points = head + "<path stroke=\"black\" d=\"M0 0";
    for (int i = 0; i < 50; ++i) groups += "<g/>";
    for (int i = 0; i < 30; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
    for (int i = 1; i < 60; ++i) points += " " + std::to_string(i) + " " + std::to_string(i % 7);
    groups += "<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\" stroke=\"black\"/></svg>";
    attributes += "/><line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\" stroke=\"black\"/></svg>";
    points += "\"/></svg>";
    const struct {
        const char* name;
        const std::string& text;
        size_t under, enough;
    } cases[] = {{"groups", groups, 50, 80}, {"attributes", attributes, 30, 60}, {"points", points, 59, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        d.holdsSheets = true;
        d.add(newCurveObject({{0, 0, 0}, {1, 2, 0}}, false, "base", 0));
        const std::string before = writeDocumentSvg(d);
        const SvgReadOutcome refused = readDocumentSvg(c.text, d, c.under);
        EXPECT_EQ(refused.status, SvgReadStatus::OverItemBudget);
        EXPECT_EQ(statusText(refused),
                  "El SVG tiene muchos más elementos de los que caben en lo que ocupa comprimido: no se ha leído.");
        EXPECT_EQ(writeDocumentSvg(d), before);
        EXPECT_TRUE(readDocumentSvg(c.text, d, c.enough).done());
        EXPECT_NE(writeDocumentSvg(d), before);
    }
    // Without a cap of the caller's the general ones hold, as before.
    Document d;
    EXPECT_TRUE(readDocumentSvg(groups, d).done());
}

TEST(SheetsSvgReader, ACompressedFileExpandsNoFurtherThanItsCap) {
    // 300,000 empty groups and a line: 1.2 MB of markup in about 1.2 KB
    // (1000 times its size) were read as 300,000 elements, seconds and
    // hundreds of megabytes for a file of a kilobyte; refused now, and the
    // document stays as it was.
    std::string bomb = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 300000; ++i) bomb += "<g/>";
    bomb += "<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\" stroke=\"black\"/></svg>";
    const std::string bombz = gzipOf(bomb);
    ASSERT_GT(bomb.size(), kSvgzMinExpandedBytes);
    ASSERT_GT(bomb.size(), bombz.size() * kSvgzMaxExpansion);
    Document d;
    d.holdsSheets = true;
    d.add(newCurveObject({{0, 0, 0}, {1, 2, 0}}, false, "base", 0));
    const std::string before = writeDocumentSvg(d);
    std::string msg;
    EXPECT_FALSE(readDocumentSvg(bombz, d, msg)) << "Un SVG comprimido 1000 veces se ha leído entero";
    EXPECT_EQ(msg, "El SVG es demasiado grande para leerlo.");
    EXPECT_EQ(writeDocumentSvg(d), before);
    std::string text;
    EXPECT_EQ(decodeSvgBytes(bombz, text), SvgReadStatus::TooLarge);
    // A drawing past the floor that compresses as drawings do (its
    // coordinates change from line to line) reads whole.
    std::string drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; drawing.size() <= kSvgzMinExpandedBytes; ++i)
        drawing += "<line x1=\"" + std::to_string(i) + "\" y1=\"" + std::to_string(i % 97) + "\" x2=\"" +
                   std::to_string(i * 7 % 1009) + "\" y2=\"5\" stroke=\"black\"/>\n";
    drawing += "</svg>";
    const std::string drawingz = gzipOf(drawing);
    ASSERT_LT(drawing.size(), drawingz.size() * kSvgzMaxExpansion);
    ASSERT_EQ(decodeSvgBytes(drawingz, text), SvgReadStatus::Done);
    EXPECT_EQ(text, drawing);
}

// Every kind of curve and annotation a sheet holds comes back with the name
// and kind its maker gave it, whatever element carries it in the file; a
// file without the marks (written before them) reads as it always did.
TEST(SheetsSvgReader, EveryObjectKeepsItsNameAndKind) {
    auto named = [](Object o, const char* name, ObjectKind kind = ObjectKind::Other) {
        o.name = name;
        o.kind = kind;
        return o;
    };
    auto conic = [](int32_t prim, double a, double b) {
        Object o;
        o.prim = prim;
        o.frame.edit().origin = {100, 100, 0};
        o.p0 = a;
        o.p1 = b;
        o.tessellate();
        return o;
    };
    Object bulged;
    bulged.prim = PrimBulgePolyline;
    bulged.controlPoints = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    bulged.bulges = {0, 0.4, 0};
    bulged.tessellate();
    Object smooth;
    smooth.prim = PrimFreeCurve;
    smooth.controlPoints = {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, 5, 0}};
    smooth.tessellate();
    Object spiral;
    spiral.prim = PrimSpiral;
    spiral.frame.edit().origin = {50, 50, 0};
    spiral.p0 = 2;
    spiral.p1 = 10;
    spiral.p2 = 3;
    spiral.tessellate();
    Object dimension;
    dimension.annot = AnnotDimension;
    dimension.controlPoints = {{10, 10, 0}, {60, 10, 0}, {30, 30, 0}};
    Object hatch;
    hatch.annot = AnnotHatch;
    hatch.extras.edit().hatchLoops = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}};
    Object closedBulged = bulged;
    closedBulged.closed = true;
    closedBulged.tessellate();
    Object closedSmooth = smooth;
    closedSmooth.closed = true;
    closedSmooth.tessellate();
    Plane imageFrame;
    imageFrame.origin = {30, 40, 0};
    const Object image = makeImageObject("plano.png", imageFrame, 40, 30, 0.5, 0);
    Document windowSheet = plainSheets();
    const Vec3 corner{10, 20, 0};
    const Object window = *windowSheet.find(addViewportWindow(windowSheet, VpData{}, 50, 40, &corner));
    const std::vector<Vec3> square{{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}};
    const struct {
        Object made;
        const char* element;  // what carries it in the file, with its indent
    } rows[] = {
        {named(newCurveObject(square, true, "Rect\u00e1ngulo", 0), "Rect\u00e1ngulo"), "    <polygon"},
        {named(newCurveObject(square, true, "Polil\u00ednea", 0), "Polil\u00ednea"), "    <polygon"},
        {named(newCurveObject(square, true, "Pol\u00edgono", 0), "Pol\u00edgono"), "    <polygon"},
        {named(newCurveObject(square, false, "Tabla", 0), "Tabla"), "    <polyline"},
        {named(lineObject({0, 0, 0}, {50, 0, 0}), "Eje"), "    <line"},
        {named(lineObject({0, 0, 0}, {50, 0, 0}), "L\u00ednea"), "    <line"},
        {named(arcObject(std::numbers::pi / 2, false), "Arco"), "    <path"},
        {named(arcObject(std::numbers::pi / 2, false), "Curva"), "    <path"},
        {named(conic(PrimCircle, 15, 0), "C\u00edrculo", ObjectKind::Circle), "    <circle"},
        {named(conic(PrimCircle, 15, 0), "Curva"), "    <circle"},
        {named(conic(PrimCircle, 15, 0), "Pozo", ObjectKind::Circle), "    <circle"},
        {named(conic(PrimEllipse, 15, 8), "Elipse", ObjectKind::Ellipse), "    <ellipse"},
        {named(bulged, "Rect\u00e1ngulo"), "    <path"},
        {named(closedBulged, "Polil\u00ednea"), "    <path"},
        {named(smooth, "Curva"), "    <path"},
        {named(closedSmooth, "Curva"), "    <path"},
        {named(spiral, "Espiral"), "    <path"},
        {named(textObject({5, 5, 0}, "Nota", 3), "Texto"), "    <text"},
        {named(textObject({5, 5, 0}, "Nota", 3), "Campo"), "    <text"},
        {named(dimension, "Cota de nivel"), "    <g"},
        {named(hatch, "Sombreado"), "    <g"},
        {named(leaderObject({{0, 0, 0}, {10, 10, 0}}, "Ver"), "Llamada"), "    <g"},
        {image, "  <image"},
        {window, "    <g"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.made.name);
        Document sheets = plainSheets();
        const int32_t id = sheets.add(row.made)->id;
        const std::string text = writeDocumentSvg(sheets);
        EXPECT_NE(text.find(row.element), std::string::npos) << text;
        Document read = readOk(text);
        const std::shared_ptr<const Object> back = read.find(id);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->name, row.made.name) << text;
        EXPECT_EQ(back->kind, row.made.kind);
        EXPECT_EQ(back->annot, row.made.annot);
        // Closed as it stood in the sheet: a curve as drawn, an annotation
        // as its outline makes it (a text's box, a leader's open line).
        EXPECT_EQ(back->closed, sheets.find(id)->closed);
        if (row.made.annot == AnnotNone) EXPECT_EQ(back->closed, row.made.closed);
    }

    // Written before the marks: a rectangle's polygon reads back as a
    // polygon, a circle as a circle.
    Document old = readOk(native("", "<polygon points=\"0,297 20,297 20,287 0,287\"/>"
                                     "<circle cx=\"100\" cy=\"197\" r=\"15\"/>"));
    ASSERT_EQ(old.objects.size(), 2u);
    EXPECT_EQ(old.objects[0]->name, "Pol\u00edgono");
    EXPECT_EQ(old.objects[0]->kind, ObjectKind::Other);
    EXPECT_EQ(old.objects[1]->name, "C\u00edrculo");
    EXPECT_EQ(old.objects[1]->kind, ObjectKind::Circle);
    // A mark with a number that names no kind leaves the kind the name tells.
    Document odd = readOk(native("", "<circle cx=\"100\" cy=\"197\" r=\"15\" data-nombre-objeto=\"Pozo\" "
                                     "data-clase=\"99\"/>"));
    ASSERT_EQ(odd.objects.size(), 1u);
    EXPECT_EQ(odd.objects[0]->name, "Pozo");
    EXPECT_EQ(odd.objects[0]->kind, ObjectKind::Other);
}

// A text on a sheet reads back as it was written: its kind, content, height,
// place and turn, and its outline (four corners, closed like the box it is,
// as the text had in the sheet), on a sheet at 1:1 and at 1:50.
TEST(SheetsSvgReader, TextsReadBackAsWritten) {
    auto text = [](const char* content, double height, double turn) {
        Object o = textObject({20, 30, 0}, content, height);
        o.name = "Texto";
        o.p0 = turn;
        return o;
    };
    Object wide = text("Ancho", 4, 0);
    wide.extras.edit().widthFactor = 2;
    Object coloured = text("Rojo", 4, 0);
    coloured.hasColor = true;
    coloured.color = {200, 10, 10};
    // A template's text drawn bold (its design sheet marks it so).
    Object bold = text("{TITULO}", 5, 0);
    bold.p1 = 1;
    Object boldTurned = text("Dos\nnegritas", 3.5, 0.5);
    boldTurned.p1 = 1;
    boldTurned.extras.edit().widthFactor = 0.8;
    const Object rows[] = {text("Hola", 5, 0),
                           text("Girado", 5, 0.5),
                           text("Dos\nl\u00edneas", 3.5, 0),
                           text("  con blancos  ", 2.5, 0),
                           text("a<b>&c \"d\"", 2.5, -1),
                           wide,
                           coloured,
                           bold,
                           boldTurned};
    for (const double scale : {1.0, 50.0}) {
        for (const Object& row : rows) {
            SCOPED_TRACE(*row.text + " at 1:" + std::to_string(int(scale)));
            Document sheets = plainSheets();
            sheets.page.scale = scale;
            Object made = row;
            made.extras.edit().annotScale = 1 / scale;
            const int32_t id = sheets.add(made)->id;
            const Object& written = *sheets.find(id);
            const std::string file = writeDocumentSvg(sheets);
            // Bold for other programs too.
            EXPECT_EQ(file.find(" font-weight=\"bold\"") != std::string::npos, isBoldTemplateText(row)) << file;
            const Document read = readOk(file);
            ASSERT_EQ(read.objects.size(), 1u);
            const Object& back = *read.objects[0];
            EXPECT_EQ(back.id, id);
            EXPECT_EQ(back.annot, AnnotText);
            EXPECT_EQ(back.kind, ObjectKind::Other);
            EXPECT_EQ(back.name, "Texto");
            EXPECT_EQ(*back.text, *row.text);
            EXPECT_NEAR(back.textHeight, row.textHeight, 1e-9);
            ASSERT_EQ(back.controlPoints.size(), 1u);
            expectNear(back.controlPoints[0], 20, 30);
            // The turn is written in degrees to four decimals.
            EXPECT_NEAR(back.p0, row.p0, 0.00005 * std::numbers::pi / 180);
            EXPECT_NEAR(back.extras->annotScale, 1 / scale, 1e-12);
            EXPECT_NEAR(back.extras->widthFactor, row.extras->widthFactor, 1e-9);
            EXPECT_EQ(back.hasColor, row.hasColor);
            if (row.hasColor) EXPECT_EQ(back.color, row.color);
            EXPECT_EQ(isBoldTemplateText(back), isBoldTemplateText(row));
            // Four corners, closed, as the text had on the sheet (the
            // farthest corner of a turned one, some 25 from its anchor, moves
            // by the rounding of its turn).
            EXPECT_EQ(back.closed, written.closed);
            ASSERT_EQ(back.points.size(), written.points.size());
            for (size_t i = 0; i < back.points.size(); ++i) EXPECT_LT(vecDistance(back.points[i], written.points[i]), 1e-5);
        }
    }
    // Written before the mark, or bold by the weight alone (as other
    // programs write it): plain, as such files always read.
    for (const char* element : {"<text x=\"20\" y=\"267\" font-size=\"5\">Viejo</text>",
                                "<text x=\"20\" y=\"267\" font-size=\"5\" font-weight=\"bold\">Viejo</text>",
                                "<text x=\"20\" y=\"267\" font-size=\"5\" data-negrita=\"si\">Viejo</text>"}) {
        SCOPED_TRACE(element);
        const Document old = readOk(native("", element));
        ASSERT_EQ(old.objects.size(), 1u);
        EXPECT_FALSE(isBoldTemplateText(*old.objects[0]));
    }
    const Document foreign = readOk(svg("width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"",
                                        "<text x=\"10\" y=\"10\" font-size=\"5\" font-weight=\"bold\" "
                                        "data-negrita=\"1\">Ajeno</text>"));
    ASSERT_EQ(foreign.objects.size(), 1u);
    EXPECT_FALSE(isBoldTemplateText(*foreign.objects[0]));
}

namespace {

// The section of the current sheet that holds a key plan link (none: null).
std::shared_ptr<const Object> linkedSection(const Document& sheets) {
    for (const auto& o : sheets.objects)
        if (o->annot == AnnotViewport && !o->extras->vp->keyPlan.empty()) return o;
    return nullptr;
}

}  // namespace

// A file whose second sheet numbers its objects as the first sheet does (two
// sheets written apart and put in one file, or an older writer): the second
// sheet's objects take fresh ids, and its section's key plan link follows
// them to its own plan window, section line and letters.
TEST(SheetsSvgReader, AKeyPlanOnALaterSheetFollowsItsPiecesToTheirNewIds) {
    const std::string text = writeDocumentSvg(keyPlanSheetsNumberedAlike());
    ASSERT_NE(text.find("data-esquema=\"1 2 3 4\""), std::string::npos) << text;

    const Document read = [&] {
        Document r = readOk(text);
        r.setActivePage(1);
        return r;
    }();
    ASSERT_EQ(read.objects.size(), 5u);
    const std::shared_ptr<const Object> linked = linkedSection(read);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->extras->vp->kind, 4);
    const std::vector<int32_t>& link = linked->extras->vp->keyPlan;
    ASSERT_EQ(link.size(), 4u);
    const auto piece = [&](size_t i) { return read.find(link[i]); };
    ASSERT_TRUE(piece(0) && piece(1) && piece(2) && piece(3)) << link[0] << " " << link[1] << " " << link[2];
    EXPECT_EQ(piece(0)->annot, AnnotViewport);
    EXPECT_EQ(piece(0)->extras->vp->kind, 0);
    EXPECT_EQ(piece(1)->annot, AnnotNone);
    EXPECT_EQ(piece(1)->points.size(), 2u);
    EXPECT_EQ(*piece(2)->text, "A");
    EXPECT_EQ(*piece(3)->text, "B");
    // The pieces are the second sheet's own, numbered after the first sheet.
    for (const int32_t id : link) EXPECT_GT(id, 5);
}

// A dimension on a later sheet anchored to a window its sheet does not hold:
// the anchor is forgotten when an object of the sheet renumbered on reading
// took that window's id (it would follow that window), and kept otherwise.
TEST(SheetsSvgReader, ALaterSheetForgetsAnAnchorWhoseIdARenumberedWindowTook) {
    const std::string window = "data-ventana=\"0 0 0 0 0.02 0 0 0 0 0 0 0 0 1 1 1000 0 0 0 0 0 1 1 1 1 0\" "
                               "data-rect=\"0 0 10 10\"";
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-fendro=\"2\" data-paginas=\"2\" data-pagina-activa=\"1\">"
        "<svg x=\"0\" y=\"0\" width=\"210\" height=\"297\" viewBox=\"0 0 210 297\" data-lamina=\"1\"><g data-capa=\"A\">"
        "<line data-id=\"1\" x1=\"0\" y1=\"0\" x2=\"5\" y2=\"5\"/><line data-id=\"2\" x1=\"0\" y1=\"0\" x2=\"5\" y2=\"5\"/>"
        "</g></svg>"
        "<svg x=\"230\" y=\"0\" width=\"210\" height=\"297\" viewBox=\"0 0 210 297\" data-lamina=\"2\"><g data-capa=\"A\">"
        "<g data-id=\"2\" " + window + "/>"
        "<g data-id=\"7\" data-cota=\"0 0,0 10,0 5,5\" data-anclas=\"-3 4 5 -9 6 7 -2 8 0\"/>"
        "</g></svg></svg>";
    Document d = readOk(text);
    d.setActivePage(1);
    ASSERT_EQ(d.objects.size(), 2u);
    // The window took 3 (2 was the first sheet's): the anchor naming a
    // window 3 the sheet never held is forgotten, the one naming 9 stays
    // (no object has it), the one naming 2 follows the window to 3.
    EXPECT_EQ(d.objects[0]->id, 3);
    EXPECT_EQ(d.objects[1]->extras->dimAnchors, (std::vector<int32_t>{0, 4, 5, -9, 6, 7, -3, 8, 0}));
}
