#pragma once

// The content stream of one PDF page: one sheet of a composed sheets
// document drawn in millimetres of paper (the stream opens by scaling
// millimetres to points): the sheet template, the reference images, then
// every printable object layer by layer, hatches of a layer below its other
// objects. Nothing fails: objects lacking the data to draw are left out.

#include <string>
#include <vector>

#include "files/pdf/pdf_images.h"
#include "model/document.h"

// Points per millimetre: 72 / 25.4.
inline constexpr double kPdfPointsPerMm = 72.0 / 25.4;

// What the file writer hands the page writer, and what it gets back.
struct PdfPageContext {
    const PdfImageLoader* loader = nullptr;  // null or empty: no reference images drawn
    PdfImageCache* cache = nullptr;          // shared by every page of one export
    PdfImageReport* report = nullptr;        // may be null
    // Back: one opacity per translucent reference image drawn (/GSA0, /GSA1 …).
    std::vector<double> translucency;
    // Back: the reference images used (/ImA0, /ImA1 …), each once, in order of first use.
    std::vector<const PdfImageEntry*> images;
};

// The content of one page and the template images it drew (/Im0, /Im1 …),
// each with its file bytes, in drawing order.
struct PdfPageContent {
    std::string content;
    std::vector<const TemplateImage*> templateImages;
};

// Writes one page; the document's current sheet is the page.
// The template images point into the document, which must outlive the result.
PdfPageContent writePdfPage(const Document& page, PdfPageContext& context);

// The writer of one page's content.
class PdfPainter {
public:
    PdfPainter(const Document& page, std::string& out);

    // The number with 3 decimals and a blank.
    void number(double x);
    // x and y of the point times the drawing scale; z is ignored.
    void point(Vec3 p);
    // The points as "m" then "l" operators, "h" when closed.
    void polyline(const std::vector<Vec3>& pts, bool closed);
    // Pairs of points as separate strokes, then "S".
    void segments(const std::vector<Vec3>& pts);
    // P(θ) = centre + cos θ·U + sin θ·V from a0 to a1 as cubic Bézier spans
    // of at most a quarter turn each, with an opening "m" when asked.
    void arc(Vec3 centre, Vec3 U, Vec3 V, double a0, double a1, bool moveTo);
    // "rg" for fill, "RG" for stroke.
    void color(Color3 c, bool fill);
    // The dash operator of a line type at a line weight.
    void dash(int32_t lineType, double weight);
    // One object of the page's list.
    void drawObject(const Object& obj);
    // One line of text with its baseline's left end at position, in
    // Helvetica, or Helvetica-Bold when bold. widthFactor widens the
    // characters along the line (negative: mirrored).
    void text(const std::string& line, Vec3 position, double angle, double height, Color3 c, double widthFactor = 1,
              bool bold = false);

    double scale() const { return scale_; }

private:
    void drawLeader(const Object& obj, Color3 c);
    void drawGeometry(const Object& obj);
    bool drawBulgePolyline(const Object& obj);
    bool drawSpiral(const Object& obj);
    void curveSpans(const std::vector<Vec3>& bez);

    const Document& doc_;
    std::string& out_;
    double scale_ = 1;
};

// The text in PDF string syntax for the fonts' encoding (pdfTextEncoding):
// "(", ")" and "\" escaped, control bytes and Latin-1 letters as octal
// escapes, the Windows-1252 extras (€, ‚, •, ™ …) as their byte, the signs
// − ≤ ≥ ≠ Δ (and ∆) on bytes Windows-1252 leaves unused, ⌀ as Ø, anything
// else "?".
std::string pdfEscapeText(const std::string& utf8);

// The encoding of both text fonts: WinAnsiEncoding with a /Differences
// array naming the glyphs of the signs pdfEscapeText puts on bytes
// Windows-1252 leaves unused.
std::string pdfTextEncoding();
