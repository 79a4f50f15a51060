#pragma once

// The element import of SVG sheets: turns the elements of one SVG sheet into
// objects of a sheets Document (lines, polylines, polygons, rectangles,
// circles, ellipses, paths as curves or arcs, texts and linked images), on
// layers made from the top-level groups. It serves drawings of other
// programs and the program's own sheets files alike; the annotations and
// per-object attributes that only the program's own files carry are read by
// svg_attributes.h at the points named there.
//
// SVG user units become millimetres of paper through mmPerUnit, then drawing
// units through the sheet's scale; y (down in SVG) is flipped about the
// paper height; every object lies in z = 0. Not read: fills (but the colour
// of texts), stroke widths of single elements, opacity of shapes, dashes,
// markers, clipping, masks, gradients, patterns, embedded images and CSS
// style sheets. Coordinates and sizes of shapes may carry units ("1in",
// "5mm": CSS units, 96 user units to the inch) or be percentages of the
// viewport. A "use" reads the element it names (moved by its x and y; a
// "symbol" as a viewport of the use's width and height, its view box fitted
// into it);
// one that names nothing, names itself through a chain, or passes the cap of
// elements read through references is counted in the budget's unreadUses. A nested "svg"
// places and scales its content by its x, y, width, height and viewBox.
// Lines of a text given by "tspan" elements with their own y or dy become
// lines of a multi-line text. An element or group whose "display" is "none" (a hidden
// layer of an editor) is not read; a "style" property beats the presentation
// attribute of the same name; "currentColor" takes the inherited "color".
// Nothing here reports: what cannot be read adds nothing.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "files/svg/svg_values.h"
#include "files/codec/xml_reader.h"
#include "model/document.h"

// The state of one sheet while it is read.
struct SvgImportContext {
    Document document;          // the fresh document being filled
    double mmPerUnit = 1;       // millimetres of paper per SVG user unit
    double scale = 1;           // the sheet's drawing scale
    double paperHeight = 297;   // mm; y is flipped about it
    bool native = false;        // the file carries data-fendro
    // Group ids written in the file → ids the groups have in the document.
    std::map<int32_t, int32_t> groupIdMap;
    // The object id each object had in the file ("data-id"), by position in
    // the document's list (0: none); the reader keeps those ids at the end.
    std::vector<int32_t> fileIds;
    // Guide curves: (group id in the document, position of the object).
    std::vector<std::pair<int32_t, size_t>> guides;
    // The text height of the sheet (default of dimensions and leaders).
    double textHeight = 3.5;
    // The points the paths of the file may still make.
    SvgPointBudget* budget = nullptr;
    // Objects the import could not read (hostile numbers, caps reached).
    int64_t skipped = 0;
    // The size of the viewport in user units, which percentages of x and y
    // are read against.
    double viewportWidth = 0, viewportHeight = 0;
    // The element whose tree "use" references look up ids in, and those ids
    // (made at the first reference).
    const XmlNode* root = nullptr;
    std::map<std::string, const XmlNode*> ids;
    bool idsIndexed = false;
    // The "use" elements being expanded (a reference to one of them is a
    // cycle), the elements read through references so far (capped, so a
    // few references to references cannot multiply a small file), and the
    // references that could not be read.
    std::vector<const XmlNode*> useChain;
    int64_t usedElements = 0;  // the references that could not be read count in budget
    // The inherited "color" property, which "currentColor" names, while the
    // element tree is walked.
    bool hasCurrentColour = false;
    Color3 currentColour{0, 0, 0};
};

// Elements one file may read through "use" references, all together.
inline constexpr int64_t kSvgMaxUsedElements = 100000;

// The default layer of a sheet: "Capa 01", black, visible, 0.25 mm.
Layer defaultSheetLayer();

// The 4 × 4 matrix from SVG user units (through m) to sheet drawing units.
Mat4 svgToSheetMatrix(const SvgImportContext& ctx, const SvgMatrix& m);

// Maps an object built in user units through m and adds it on the layer:
// a circle, ellipse or arc under a stretching or skewing map becomes a plain
// curve; a curve left with fewer than two distinct points is dropped; the
// own colour is cleared when it equals the layer's. Returns whether it was
// added.
bool addImportedObject(SvgImportContext& ctx, Object obj, const SvgMatrix& m, int32_t layer, bool ownColour,
                       Color3 colour);

// The same for a circle or ellipse built in user units (frame origin, p0,
// p1; no points yet): under a similarity it is placed by its numbers and
// keeps no points until read; otherwise it goes the way of
// addImportedObject. Returns whether it was added.
bool addImportedConic(SvgImportContext& ctx, Object obj, const SvgMatrix& m, int32_t layer, bool ownColour,
                      Color3 colour);

// Imports one element with all it contains (native files: template and
// paper elements are skipped, and the per-object attributes of the element
// are applied to every object it added).
void importSvgNode(SvgImportContext& ctx, const XmlNode& element, SvgMatrix matrix, int32_t layer, bool ownColour,
                   Color3 colour, int depth);

// The conversion proper; recurses through importSvgNode.
void importSvgElement(SvgImportContext& ctx, const XmlNode& element, SvgMatrix matrix, int32_t layer,
                      bool ownColour, Color3 colour, int depth);

// The paint of a "stroke" or "fill" property: a colour, or the inherited
// "color" for "currentColor"; false for "none", "inherit", an unreadable
// value, or "currentColor" without a colour to take.
bool svgPaint(const SvgImportContext& ctx, const XmlNode& el, const char* property, Color3& out);

// The estimated width of a line of text in ems (Helvetica advance widths).
double svgTextWidthEm(const std::string& line);
