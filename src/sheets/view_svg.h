#pragma once

// Stand-alone SVG drawings of the model's views on paper at a chosen scale:
// one standard view (plan, front elevation, right or left profile), the
// three views front, plan and left profile laid out together in European
// projection, or a section or cut along a section line. The linework comes
// from the hidden-line classification (view_lines.h); the drawing keeps its
// line groups: one SVG group per model layer and own line style, hidden
// lines dashed under the visible ones and section chains as filled paths.
//
// Paper coordinates are millimetres with y growing downwards. A projected
// point (x, y) of a view placed at (left, top) is written at
// X = (x − view min x)·scale + left, Y = (view max y − y)·scale + top.
// Every function returns the whole document as text; nothing is reported
// here: an empty text tells the caller that the model has no drawable line
// in that view ("No hay geometría visible que dibujar." is the caller's).
// Main thread; the document is only read.

#include <cstdint>
#include <string>
#include <vector>

#include "model/vecmath.h"
#include "sheets/view_lines.h"

struct Document;

struct ViewSvgSettings {
    bool showHidden = false;    // hidden lines are computed and written, dashed
    bool layerColours = true;   // groups stroked in their layer's colour, else black
    double scale = 1.0;         // paper mm per model mm (0.02 for 1:50); not positive or not finite counts as 1
    bool fillSections = true;   // section paths get a translucent fill in the group's colour
};

// One standard view: kind 0 plan, 1 front elevation, 2 right profile, 3 (and
// any other value) left profile. Empty text when the view has nothing to draw.
std::string viewSvg(const Document& doc, int32_t kind, const ViewSvgSettings& settings);

// Front, plan below it and left profile to its right, aligned. Empty text
// when the front and the plan are both empty; an empty profile is left out.
std::string threeViewsSvg(const Document& doc, const ViewSvgSettings& settings);

// The section through the line first → second seen with the given up
// direction: cut side 0 a section (the cut outline only), not 0 a cut (the
// outline and what lies beyond the plane; negative looks the other way).
// Empty text for a degenerate section line or when nothing is cut or seen.
std::string sectionSvg(const Document& doc, Vec3 first, Vec3 second, Vec3 up, int32_t cutSide,
                       const ViewSvgSettings& settings);

// ---- Pieces of the writers, public for the tests and for other writers ----

// The document frame: XML declaration, <svg> of width × height mm with the
// same viewBox, the escaped title, the comment with the scale note, the body
// (whole lines), the scale text at the lower right corner and </svg>.
std::string svgDocumentText(double width, double height, const std::string& body, const ViewSvgSettings& settings,
                            const std::string& title);

// Appends the group of one view placed with its top-left corner at
// (left, top) mm: one inner group per line group that has something to draw,
// then the title as a label 6 mm below the drawing when it is not empty.
// Nothing for an empty view. Inner group ids are made unique within the call.
void writeViewGroup(std::string& out, const Document& doc, const ViewLines& view, const std::string& title,
                    double left, double top, const ViewSvgSettings& settings, const std::string& id);

// How view units become paper millimetres, and the model size that sets the
// chaining and arc-fitting tolerances.
struct ViewPathContext {
    double minX = 0, maxY = 0;  // the view's bounds that map to (left, top)
    double left = 0, top = 0;
    double scale = 1;
    double size = 1e-9;         // max(view width + view height, 1e-9)
};

// Appends one <path> of the segments joined into chains; nothing for an empty
// list. classText is written as given (it ends with a blank).
void writeLinePath(std::string& out, const std::vector<ViewSegment>& segments, const std::string& classText,
                   const ViewPathContext& ctx);

// Appends the path data of one point chain with true arcs where the points
// run along a circle: M, then L and A commands, Z when closed. Nothing for
// fewer than two points.
void writePathData(std::string& out, const std::vector<Vec2>& points, bool closed, const ViewPathContext& ctx);

// Appends a number with at most three decimals, "." as the decimal point, no
// trailing zeros or point, "-0" as "0" (1.23456 → 1.235, −0.0001 → 0). A
// value that is not finite is written as 0.
void appendViewNumber(std::string& out, double value);

// The text with &, <, > and the double quote escaped; control bytes that
// XML 1.0 forbids (below 0x20 other than tab, line feed and carriage
// return) are left out.
std::string escapeViewXml(const std::string& text);

// The text with every byte that is not an ASCII letter, digit, "-", "_" or
// part of a well-formed UTF-8 sequence replaced by "_" ("vista-Perfil
// derecho" → "vista-Perfil_derecho").
std::string svgSafeId(const std::string& text);

// "Escala 1:50" for 0.02, "Escala 2:1" for 2, "Escala 1:1" for 1 (six
// significant digits).
std::string scaleNote(double scale);
