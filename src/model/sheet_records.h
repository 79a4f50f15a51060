#pragma once

// The records of drawing sheets ("láminas"): the data of one sheet, its
// template drawing, the sheets that are not current, the definitions of
// generated views and the image placements delivered by the readers. Plain
// values: copies are deep, except that a copied Page shares its (immutable)
// objects.
//
// The sheet being worked on lives in the Document itself; every other sheet
// is a Page in the document's list, where the entry of the current sheet is
// an unread placeholder.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/object.h"
#include "model/vecmath.h"

// Template elements, in mm of paper, x to the right and y up from the
// bottom edge of the paper.
struct TemplateRect {
    double x = 0, y = 0;  // lower-left corner
    double width = 0, height = 0;
    unsigned char r = 0, g = 0, b = 0;
};

struct TemplatePolygon {
    std::vector<Vec2> points;
    unsigned char r = 0, g = 0, b = 0;
};

struct TemplateImage {
    double x = 0, y = 0;  // lower-left corner
    double width = 0, height = 0;
    std::string data;     // the bytes of the PNG or JPEG file as read
    double rotation = 0;  // degrees counter-clockwise about the rectangle's centre
};

struct TemplateLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0;  // line width in mm
    unsigned char r = 0, g = 0, b = 0;
};

struct TemplateText {
    double x = 0, y = 0;
    double size = 0;  // font height in mm
    bool bold = false;
    unsigned char r = 0, g = 0, b = 0;
    std::string text;  // may hold {KEY} placeholders
};

// The fixed drawing of a sheet. An empty name means no template.
struct SheetTemplate {
    std::string name;
    double width = 0, height = 0;  // paper size it was drawn for, mm
    std::vector<TemplateRect> rects;
    std::vector<TemplatePolygon> polygons;
    std::vector<TemplateImage> images;
    std::vector<TemplateLine> lines;
    std::vector<TemplateText> texts;
};

// The data of one sheet.
struct PageInfo {
    double paperWidth = 420;   // mm
    double paperHeight = 297;  // mm
    double scale = 1;          // nominal scale, shown by {ESCALA} unless scaleText is set
    double textHeight = 3.5;   // mm of paper
    SheetTemplate sheetTemplate;
    // Values of the {KEY} placeholders ("TITULO", "PROYECTO", "AUTOR", …).
    std::vector<std::pair<std::string, std::string>> fields;
    std::string fileName;  // shown by {ARCHIVO}
    std::string name;      // empty: the document's default sheet name
    int32_t number = 1;    // 1-based
    int32_t count = 1;     // sheets in the document
    std::string scaleText;
};

// The definition of a generated view: the view update projects the model
// through it and adds the linework as objects carrying its id.
struct ViewDef {
    int32_t id = 0;    // from the document's view counter
    int32_t kind = 0;  // 0 "Planta", 1 "Alzado", 2 "Perfil derecho", 3 "Perfil izquierdo", 4 "Sección", 5 and above "Corte"
    // The section line of kinds 4 and above; stored but unused by the others.
    // The first point also lies on the section plane.
    Vec3 lineStart{0, 0, 0};
    Vec3 lineEnd{0, 0, 0};
    // The up direction of a section or cut: the vertical of its drawing (the
    // viewing direction is up × the section line, see viewDirectionAxes in
    // sheets/view_lines.h). Not the viewing direction.
    Vec3 direction{0, 0, 1};
    // 0 the section chains only; positive a cut with the view beyond the
    // plane; negative the same looking the other way. Kind 4 counts as 0.
    int32_t side = 1;
    // Hidden lines are drawn (dashed) in this view.
    bool projectionFlag = false;
    double scale = 0;    // model to paper
    double offsetX = 0;  // position on the sheet, mm of paper
    double offsetY = 0;
    std::string name;
    std::vector<uint64_t> suppressed;  // generation keys of deleted pieces, not recreated
};

// An image placement as the project readers deliver it, until it becomes an
// image object.
struct SheetImage {
    std::string reference;  // path of the image file
    Plane frame;            // origin = lower-left corner, u along the width, v along the height
    double width = 0;
    double height = 0;
    double opacity = 1;  // 0 to 1
    int32_t layer = 0;
};

// A sheet that is not current.
struct Page {
    PageInfo info;
    std::vector<std::shared_ptr<const Object>> objects;  // drawing order
    std::vector<ViewDef> viewDefs;
    std::vector<SheetImage> images;
};
