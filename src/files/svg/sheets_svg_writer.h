#pragma once

// The sheets SVG file: every sheet of the sheets document as one SVG 1.1
// document that any viewer shows as paper with its drawing, carrying in
// data-* attributes everything needed to rebuild the document. One sheet is
// the root svg itself; several sheets are nested svg elements side by side,
// 20 mm apart. The writer only builds the text; the caller stores it. Every
// text it writes is well-formed XML: names and texts are escaped, control
// bytes and broken UTF-8 replaced.
//
// Beyond the attributes older files carry, each object holds its id
// ("data-id"), so that dimension anchors and other references by id survive
// a save and reopen, and an object with a link holds its link id
// ("data-vinculo") and link transform ("data-vinculo-matriz", 16 numbers
// row by row, written when it is not the identity). A curve that guides
// several arrays lists their group ids in one "data-guia", blank-separated;
// the hidden layers of a viewport window are joined by joinEscapedList. A
// section window placed with its key plan lists the ids of the key plan's
// window, line and two letters in "data-esquema" (0 for a piece not drawn);
// a detail window made by the callout tool names the window it enlarges in
// "data-detalle". A template's text drawn bold carries "data-negrita" 1
// beside the font-weight other readers draw it by.
// An object whose element would read back under another name (a
// rectangle's polygon reads as "Polígono") holds its own name in
// "data-nombre-objeto", and one whose name does not tell its kind holds the
// kind's number in "data-clase"; other SVG readers ignore both.

#include <functional>
#include <string>
#include <vector>

#include "model/document.h"

// The sheet being written: the document whose current sheet it is, its
// drawing scale s (the sheet's scale when above 0, else 1), its paper
// height H, the output its body goes to, and the model when the file is
// saved with the model. A point (x, y) in sheet units is written on paper
// as (x·s, H − y·s).
struct SvgWriteContext;

// Writes the picture of the model seen through a viewport window (section
// fills, line sets and title objects) inside its "data-contenido" group, at
// indent 8 (title objects through writeSheetObjects, with two extra blanks).
// The projection of the model lives above this folder, so the file command
// that saves with the model hands it in.
using SvgViewportContent = std::function<void(SvgWriteContext& ctx, const Object& window)>;

struct SvgWriteContext {
    const Document* doc = nullptr;
    double s = 1;
    double H = 297;
    std::string* out = nullptr;
    const Document* model = nullptr;
    const SvgViewportContent* content = nullptr;
};

// The whole file. With a model and a content writer, every viewport window
// with a frame also gets its projected content group; autosave and export
// pass neither. Never fails.
std::string writeDocumentSvg(const Document& sheets, const Document* model = nullptr,
                             const SvgViewportContent& content = {});

// Appends the sheet attributes of the document's current sheet.
void writeSheetAttributes(const Document& doc, std::string& out);
// Appends the sheet body of the document's current sheet to ctx.out.
void writeSheetBody(const Document& doc, SvgWriteContext& ctx);
// Path data on paper ("M x y L x y" per pair) of points taken two by two,
// as segments; an odd last point is left out.
std::string svgSegmentPairs(const SvgWriteContext& ctx, const std::vector<Vec3>& points);
// Path data on paper of a polyline, "Z" after a closed one; "" for no points.
std::string svgPolylinePath(const SvgWriteContext& ctx, const std::vector<Vec3>& points, bool closed);

// Appends the element (or group) of one object at indent 4; objects that
// cannot take their form (a text without position, a dimension of fewer
// than three points …) and reference images write nothing.
void writeSheetObjects(SvgWriteContext& ctx, const Object& obj);
