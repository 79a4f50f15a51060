/*
 * Writes one sheet as PDF operators appended to a single string. writePdfPage sets the millimetre
 * scale, then adds the template, the reference images and the objects layer by layer through
 * PdfPainter::drawObject. The painter and the page functions write to the same string, so call
 * order is drawing order, and a path has to be painted before the graphics state changes again.
 * Template positions are paper millimetres written with number, while object positions go through
 * point, which applies the drawing scale. Resource names such as /Im0, /ImA0 and /GSA0 are indices
 * into lists handed back to the caller.
 */
#include "files/pdf/pdf_page.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "files/dxf/dxf_common.h"
#include "files/file_numbers.h"
#include "files/image_probe.h"
#include "geom/curve_object.h"
#include "mesh/bezier.h"
#include "model/annotation.h"
#include "model/bulge.h"
#include "model/images.h"
#include "model/number_format.h"
#include "model/spiral.h"
#include "platform/utf8.h"
#include "sheets/sheet_fields.h"
#include "sheets/template_objects.h"

namespace {

// The Windows-1252 bytes 0x80 to 0x9F and the code points they stand for.
struct WinAnsiExtra {
    uint32_t codePoint;
    unsigned byte;
};
constexpr WinAnsiExtra kWinAnsiExtras[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

// Signs of drawings outside Windows-1252 that the standard Helvetica faces
// hold, put on five bytes Windows-1252 leaves unused; the fonts' encoding
// names their glyphs (pdfTextEncoding), so that every reader draws them and
// text extraction gives them back. The diameter sign ⌀ is set as Ø, the
// letter drawings use for it, which the faces hold and ⌀ they do not.
struct PdfExtraSign {
    uint32_t codePoint;
    unsigned byte;
    const char* glyph;  // null: a sign set with another sign's byte
};
// Rows without a glyph name borrow a byte that already has one, 0x9D from Delta and 0xD8 from the
// base encoding, so no byte is named twice in the differences.
constexpr PdfExtraSign kExtraSigns[] = {
    {0x2212, 0x81, "minus"},    {0x2264, 0x8D, "lessequal"}, {0x2265, 0x8F, "greaterequal"},
    {0x2260, 0x90, "notequal"}, {0x0394, 0x9D, "Delta"},     {0x2206, 0x9D, nullptr},
    {0x2300, 0xD8, nullptr},
};

// Three digits are written even for small values, so a digit that follows in the text is not read
// as part of the escape: "≤5" becomes \2155, byte 141 and then 5.
void octal(std::string& out, unsigned c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\%03o", c & 0xFFu);
    out += buf;
}

// Accepts a normal along +z or -z, taken to have unit length. Curves in tilted planes do not get
// the exact in-plane drawing.
bool inSheetPlane(const Object& o) { return std::fabs(std::fabs(o.frame->normal.z) - 1) < 1e-9; }

bool finiteXY(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

std::string pdfEscapeText(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (uint32_t c : utf8ToCodePoints(utf8)) {
        if (c >= 32 && c <= 126) {
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += char(c);
        } else if (c < 32 || c == 127 || (c >= 160 && c <= 255)) {
            // Code points 160 to 255 have the same value in Windows-1252. Those from 128 to 159 do
            // not, so they fall through to the tables and end as "?".
            octal(out, c);
        } else {
            bool found = false;
            for (const WinAnsiExtra& e : kWinAnsiExtras)
                if (e.codePoint == c) {
                    octal(out, e.byte);
                    found = true;
                    break;
                }
            for (const PdfExtraSign& e : kExtraSigns)
                if (!found && e.codePoint == c) {
                    octal(out, e.byte);
                    found = true;
                }
            if (!found) out += '?';
        }
    }
    return out;
}

std::string pdfTextEncoding() {
    std::string names;
    // Bytes are listed in decimal, as the array expects: "129 /minus 141 /lessequal" and so on.
    for (const PdfExtraSign& e : kExtraSigns)
        if (e.glyph) names += (names.empty() ? "" : " ") + std::to_string(e.byte) + " /" + e.glyph;
    return "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [" + names + "] >>";
}

// A scale that is zero, negative or NaN becomes 1, since line spacing is later divided by it. Only
// references to page and out are kept, so both must outlive the painter.
PdfPainter::PdfPainter(const Document& page, std::string& out)
    : doc_(page), out_(out), scale_(page.page.scale > 0 ? page.page.scale : 1) {}

void PdfPainter::number(double x) {
    appendNumber(out_, x, 3);
    // The blank keeps this number apart from the next number or operator, which callers append
    // directly.
    out_ += ' ';
}

// Only positions are scaled. At a scale of 0.02, 5000 units land at 100 mm, while text heights and
// line weights go through number unscaled as paper millimetres.
void PdfPainter::point(Vec3 p) {
    number(p.x * scale_);
    number(p.y * scale_);
}

// The path is left unpainted so that callers can collect several loops and fill them with one
// operator.
void PdfPainter::polyline(const std::vector<Vec3>& pts, bool closed) {
    for (size_t i = 0; i < pts.size(); ++i) {
        point(pts[i]);
        out_ += i == 0 ? "m " : "l ";
    }
    if (closed) out_ += "h ";
}

void PdfPainter::segments(const std::vector<Vec3>& pts) {
    // An odd last point has no partner and is dropped.
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
        point(pts[i]);
        out_ += "m ";
        point(pts[i + 1]);
        out_ += "l ";
    }
    out_ += "S\n";
}

// U and V carry the radii, so the same code draws circles and ellipses. A negative sweep works
// too, because the span step keeps its sign.
void PdfPainter::arc(Vec3 centre, Vec3 U, Vec3 V, double a0, double a1, bool moveTo) {
    if (!std::isfinite(a0) || !std::isfinite(a1)) return;
    // The small subtraction keeps rounding from adding a span: a full turn gives 4, not 5. A zero
    // sweep still gets one span, which avoids dividing by zero.
    const double n = std::max(1.0, std::ceil(std::fabs(a1 - a0) / (std::numbers::pi / 2) - 1e-9));
    // A sweep of many turns is drawn as the circle it covers, never as an
    // unbounded number of spans.
    const int spans = int(std::min(n, 4096.0));
    const double s = (a1 - a0) / spans;
    // The usual handle length for a cubic that follows an arc; a quarter turn gives about 0.5523
    // of the radius.
    const double k = 4.0 / 3.0 * std::tan(s / 4);
    auto P = [&](double t) { return centre + U * std::cos(t) + V * std::sin(t); };
    auto D = [&](double t) { return U * -std::sin(t) + V * std::cos(t); };
    // Without the opening move, the current point must already be the arc's start, as it is when
    // drawBulgePolyline chains segments.
    if (moveTo) {
        point(P(a0));
        out_ += "m ";
    }
    for (int i = 0; i < spans; ++i) {
        const double t = a0 + i * s;
        point(P(t) + D(t) * k);
        point(P(t + s) - D(t + s) * k);
        point(P(t + s));
        out_ += "c ";
    }
}

void PdfPainter::color(Color3 c, bool fill) {
    number(c.r / 255.0);
    number(c.g / 255.0);
    number(c.b / 255.0);
    out_ += fill ? "rg\n" : "RG\n";
}

void PdfPainter::dash(int32_t lineType, double weight) {
    // Pattern lengths grow with the line weight, but not below 0.18, so thin lines keep a readable
    // pattern. Type 1 at weight 0.25 gives 2 mm dashes and 1.25 mm gaps; at 0.05 it gives 1.44 and
    // 0.9. The page's round caps lengthen each drawn dash by one line width.
    const double a = std::max(0.18, weight);
    auto pattern = [&](std::initializer_list<double> lengths) {
        out_ += '[';
        for (double l : lengths) number(l * a);
        out_ += "] 0 d\n";
    };
    switch (lineType) {
    case 1:
        pattern({8, 5});
        break;
    case 2:
        pattern({14, 4, 1.5, 4});
        break;
    case 3:
        pattern({1.2, 4});
        break;
    default:
        out_ += "[] 0 d\n";
        break;
    }
}

void PdfPainter::text(const std::string& line, Vec3 position, double angle, double height, Color3 c,
                      double widthFactor, bool bold) {
    if (line.empty()) return;
    // Glyphs are filled, so the text colour is the fill colour even though objects are mostly
    // stroked.
    color(c, true);
    out_ += bold ? "BT /F2 " : "BT /F1 ";
    number(height);
    out_ += "Tf ";
    // The text matrix: the line's direction widened by the factor, then its
    // up direction.
    const double ca = std::cos(angle), sa = std::sin(angle);
    // At angle 0 with a factor of 0.8 the matrix starts 0.8 0 0 1: narrower letters of unchanged
    // height. The position is scaled by point, the height is not.
    number(ca * widthFactor);
    number(sa * widthFactor);
    number(-sa);
    number(ca);
    point(position);
    out_ += "Tm (";
    out_ += pdfEscapeText(line);
    out_ += ") Tj ET\n";
}

// Expects one start point and three more per span, so 7 points give one "m" and two "c". The list
// must not be empty; the callers check that.
void PdfPainter::curveSpans(const std::vector<Vec3>& bez) {
    point(bez[0]);
    out_ += "m ";
    for (size_t i = 1; i + 2 < bez.size(); i += 3) {
        point(bez[i]);
        point(bez[i + 1]);
        point(bez[i + 2]);
        out_ += "c ";
    }
}

// False is returned only before anything is written, so drawGeometry can fall back to the object's
// points without leaving half a path in the stream. drawBulgePolyline keeps the same rule.
bool PdfPainter::drawSpiral(const Object& o) {
    SpiralParams sp;
    if (!o.spiralParams(sp) || !sp.isValid()) return false;
    std::vector<Vec3> bez = spiralToBeziers(o.frame, sp);
    if (bez.empty()) return false;
    curveSpans(bez);
    out_ += "S\n";
    return true;
}

bool PdfPainter::drawBulgePolyline(const Object& o) {
    if (o.controlPoints.size() < 2) return false;
    Plane pl;
    Polyline2 poly;
    if (!curveToPolyline2(o, pl, poly) || poly.points.empty()) return false;
    // This is the only move in the path. Each segment starts where the previous one ended, which
    // keeps the outline connected for joins and for the closing "h".
    point(o.controlPoints[0]);
    out_ += "m ";
    const int segs = poly.segmentCount();
    for (int i = 0; i < segs; ++i) {
        const CurveSegment s = polylineSegment(poly, i);
        if (s.isArc) {
            // The segment's centre is in plane coordinates; the plane's axes take it back to model
            // space, and scaled by the radius they serve as U and V.
            const Vec3 c = pl.origin + pl.u * s.centre.x + pl.v * s.centre.y;
            arc(c, pl.u * s.radius, pl.v * s.radius, s.startAngle, s.startAngle + s.sweep, false);
        } else {
            point(planePoint(pl, s.end));
            out_ += "l ";
        }
    }
    out_ += poly.closed ? "h S\n" : "S\n";
    return true;
}

// Prefers true curves to the object's point list: an in-plane primitive first, then a free curve,
// then a plain polyline. A case that cannot be drawn breaks out of the switch and reaches the
// later ones.
void PdfPainter::drawGeometry(const Object& o) {
    if (o.isMesh) {
        std::vector<Vec3> pts;
        const auto& v = o.mesh->vertices;
        pts.reserve(o.extras->featureEdges.size());
        for (size_t i = 0; i + 1 < o.extras->featureEdges.size(); i += 2) {
            const int32_t a = o.extras->featureEdges[i], b = o.extras->featureEdges[i + 1];
            // An edge naming a vertex outside the mesh is left out on its own; the other edges are
            // still drawn.
            if (a < 0 || b < 0 || size_t(a) >= v.size() || size_t(b) >= v.size()) continue;
            pts.push_back(v[size_t(a)]);
            pts.push_back(v[size_t(b)]);
        }
        segments(pts);
        return;
    }
    if (inSheetPlane(o)) {
        switch (o.prim) {
        case PrimCircle:
        case PrimEllipse: {
            const double r1 = o.p0, r2 = o.prim == PrimCircle ? o.p0 : o.p1;
            arc(o.frame->origin, o.frame->u * r1, o.frame->v * r2, 0, 2 * std::numbers::pi, true);
            out_ += "h S\n";
            return;
        }
        case PrimArc:
            // p0 is the radius, p1 the start angle and p2 the sweep, so the end angle is their sum
            // p1 + p2.
            arc(o.frame->origin, o.frame->u * o.p0, o.frame->v * o.p0, o.p1, o.p1 + o.p2, true);
            out_ += "S\n";
            return;
        case PrimBulgePolyline:
            if (drawBulgePolyline(o)) return;
            break;
        case PrimSpiral:
            if (drawSpiral(o)) return;
            break;
        default:
            break;
        }
    }
    if (o.prim == PrimFreeCurve && o.controlPoints.size() >= 2) {
        // No plane test is needed here: dropping z from the control points of a cubic Bézier gives
        // exactly the curve's projection.
        std::vector<Vec3> bez = curveBezierPoints(o.controlPoints, o.closed);
        if (bez.size() >= 4) {
            curveSpans(bez);
            out_ += o.closed ? "h S\n" : "S\n";
            return;
        }
    }
    if (o.points.size() >= 2) {
        std::vector<Vec3> made;  // a curve's points made for the page, not kept
        polyline(o.points.read(made), o.closed);
        out_ += "S\n";
    }
}

// A leader: its line, its filled arrowheads, the extra strokes its style
// adds and its text, as the SVG writer draws it.
void PdfPainter::drawLeader(const Object& o, Color3 c) {
    const auto& cp = o.controlPoints;
    const size_t n = cp.size();
    if (n < 2) return;
    number(0.18);
    out_ += "w [] 0 d\n";
    polyline(cp, false);
    out_ += "S\n";
    if (!o.extras->hatchLoops.empty()) {
        color(c, true);
        for (const auto& loop : o.extras->hatchLoops) polyline(loop, true);
        out_ += "f\n";
    }
    // The first 2 * (n - 1) entries are passed over as the spans of the line already drawn from
    // the control points. With 3 points that is 4 entries, and only what follows is stroked.
    if (o.extras->segments.size() > 2 * (n - 1))
        segments(std::vector<Vec3>(o.extras->segments.begin() + std::ptrdiff_t(2 * (n - 1)), o.extras->segments.end()));
    const std::vector<std::string> lines = splitLines(o.text);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The spacing is in paper millimetres, and point will multiply it by the scale, so it is
        // divided here first. Height 2.5 at scale 0.02 gives 200 units for the second line, which
        // is 4 mm on paper.
        const double d = 1.6 * o.textHeight * double(i) / scale_;
        text(lines[i], o.textAnchor() + Vec3{0, -d, 0}, 0, o.textHeight, c);
    }
}

void PdfPainter::drawObject(const Object& o) {
    const Color3 c = doc_.colorOf(o);
    // Text needs no q and Q around it: it leaves behind only a fill colour and a font, and every
    // later fill or text sets its own.
    if (o.annot == AnnotText) {
        if (o.controlPoints.empty()) return;
        const std::vector<std::string> lines = splitLines(o.text);
        const double a = o.p0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const double d = 1.6 * o.textHeight * double(i) / scale_;
            // Lines step at right angles to the reading direction: straight down at angle 0, and
            // to the right when the text reads upwards at 90 degrees.
            text(lines[i], o.controlPoints[0] + Vec3{std::sin(a) * d, -std::cos(a) * d, 0}, a, o.textHeight, c,
                 textWidthFactor(o), isBoldTemplateText(o));
        }
        return;
    }
    out_ += "q\n";
    color(c, false);
    if (o.annot == AnnotDimension) {
        number(0.13);
        out_ += "w\n";
        // A layer index outside the list falls back to a solid line. Only the dash pattern follows
        // the layer here; the stroke width is fixed just above.
        const Layer* layer = o.layer >= 0 && size_t(o.layer) < doc_.layers.size() ? &doc_.layers[size_t(o.layer)] : nullptr;
        dash(layer ? layer->lineType : 0, layer ? layer->lineWeight : 0.25);
        segments(o.extras->segments);
        text(o.text, o.textAnchor(), o.textAngle(), o.textHeight, c);
    } else if (o.annot == AnnotHatch && o.extras->hatchPattern != 0) {
        number(0.13);
        out_ += "w [] 0 d\n";
        segments(o.extras->segments);
    } else if (o.annot == AnnotHatch) {
        const double op = o.p1;
        // Opacity is rounded to one of three shared graphics states, so 0.5 selects /GS2, and from
        // 0.99 up none is set. The negated test also sends zero and NaN to the first state.
        if (!(op > 0) || op < 0.375)
            out_ += "/GS1 gs\n";
        else if (op < 0.625)
            out_ += "/GS2 gs\n";
        else if (op < 0.99)
            out_ += "/GS3 gs\n";
        color(c, true);
        // All loops go into one path, and the even-odd fill "f*" then leaves a loop inside another
        // one as a hole.
        for (const auto& loop : o.extras->hatchLoops) polyline(loop, true);
        out_ += "f*\n";
    } else if (o.annot == AnnotLeader) {
        drawLeader(o, c);
    } else {
        const double w = doc_.weightOf(o);
        number(w);
        out_ += "w\n";
        dash(doc_.lineTypeOf(o), w);
        drawGeometry(o);
    }
    // Restores the state saved by "q", so width, dash, colours and opacity do not reach the next
    // object. No branch above may return before this line.
    out_ += "Q\n";
}

namespace {

void writeTemplate(const Document& page, PdfPainter& painter, std::string& out, PdfPageContent& result) {
    const SheetTemplate& t = page.page.sheetTemplate;
    // A template without a name counts as no template, whatever shapes it holds.
    if (t.name.empty()) return;
    // Butt caps replace the page's round ones, so template lines end exactly at their end points.
    // The final Q brings the round caps back.
    out += "q [] 0 d 0 J\n";
    for (const TemplateRect& r : t.rects) {
        painter.color({r.r, r.g, r.b}, true);
        painter.number(r.x);
        painter.number(r.y);
        painter.number(r.width);
        painter.number(r.height);
        out += "re f\n";
    }
    for (const TemplatePolygon& p : t.polygons) {
        if (p.points.size() < 3) continue;
        painter.color({p.r, p.g, p.b}, true);
        for (size_t i = 0; i < p.points.size(); ++i) {
            painter.number(p.points[i].x);
            painter.number(p.points[i].y);
            out += i == 0 ? "m " : "l ";
        }
        out += "h f\n";
    }
    for (const TemplateImage& im : t.images) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        // The pixels are not used here; decoding only decides whether the image can be drawn. A
        // skipped image takes no number, so /Im names stay in step with templateImages.
        if (!decodeImage(im.data, w, h, pixels)) continue;
        const double a = im.rotation * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
        const double W = im.width, H = im.height;
        out += "q ";
        painter.number(ca * W);
        painter.number(sa * W);
        painter.number(-sa * H);
        painter.number(ca * H);
        // A PDF image fills the unit square, and this offset turns it about its centre instead of
        // its corner. For a 40 by 20 image at (10, 10) turned 90 degrees the offset is (40, 0),
        // which keeps the centre at (30, 20).
        painter.number(im.x + W / 2 - (ca * W - sa * H) / 2);
        painter.number(im.y + H / 2 - (sa * W + ca * H) / 2);
        out += "cm /Im" + std::to_string(result.templateImages.size()) + " Do Q\n";
        result.templateImages.push_back(&im);
    }
    for (const TemplateLine& l : t.lines) {
        painter.color({l.r, l.g, l.b}, false);
        painter.number(l.width);
        out += "w ";
        painter.number(l.x1);
        painter.number(l.y1);
        out += "m ";
        painter.number(l.x2);
        painter.number(l.y2);
        out += "l S\n";
    }
    for (const TemplateText& tx : t.texts) {
        const std::string s = expandSheetFields(page.page, tx.text);
        // Fields are expanded for this sheet first, so a text whose fields all come out empty
        // writes nothing.
        if (s.empty()) continue;
        painter.color({tx.r, tx.g, tx.b}, true);
        out += tx.bold ? "BT /F2 " : "BT /F1 ";
        painter.number(tx.size);
        out += "Tf 1 0 0 1 ";
        painter.number(tx.x);
        painter.number(tx.y);
        out += "Tm (" + pdfEscapeText(s) + ") Tj ET\n";
    }
    out += "Q\n";
}

void writeReferenceImages(const Document& page, PdfPainter& painter, std::string& out, PdfPageContext& ctx) {
    if (!ctx.loader || !*ctx.loader || !ctx.cache) return;
    for (const auto& ptr : page.objects) {
        const Object& o = *ptr;
        if (o.annot != AnnotImage || !page.isPrintable(o) || o.controlPoints.size() != 4) continue;
        const auto& cp = o.controlPoints;
        // Checked before the lookup, so an image that cannot be placed is neither loaded nor
        // counted in the report.
        if (!finiteXY(cp[0]) || !finiteXY(cp[1]) || !finiteXY(cp[2]) || !finiteXY(cp[3])) continue;
        const PdfImageEntry& entry = pdfImageEntry(o.text, *ctx.loader, *ctx.cache, ctx.report);
        if (!entry.valid) continue;
        // Entries are compared by address, which works because the cache returns the same element
        // for the same reference. An image placed twice on the page shares one /ImA name.
        size_t k = 0;
        while (k < ctx.images.size() && ctx.images[k] != &entry) ++k;
        if (k == ctx.images.size()) ctx.images.push_back(&entry);
        const double opacity = imageOpacity(o);
        out += "q ";
        if (opacity < 0.999) {
            // The name uses the size before the push, which is the index the opacity is about to
            // get.
            out += "/GSA" + std::to_string(ctx.translucency.size()) + " gs ";
            ctx.translucency.push_back(opacity);
        }
        const double s = painter.scale();
        // The unit square's axes become the edges from corner 0 to corners 1 and 3, with corner 0
        // as origin. Corner 2 is only checked for being finite, so the image is drawn as a
        // parallelogram.
        painter.number((cp[1].x - cp[0].x) * s);
        painter.number((cp[1].y - cp[0].y) * s);
        painter.number((cp[3].x - cp[0].x) * s);
        painter.number((cp[3].y - cp[0].y) * s);
        painter.number(cp[0].x * s);
        painter.number(cp[0].y * s);
        out += "cm /ImA" + std::to_string(k) + " Do Q\n";
    }
}

}  // namespace

// The lists in context are appended to and never cleared here, so /ImA and /GSA numbers go on from
// the sizes the caller left.
PdfPageContent writePdfPage(const Document& page, PdfPageContext& context) {
    PdfPageContent result;
    std::string& out = result.content;
    PdfPainter painter(page, out);
    // Millimetres become points; lines get round caps and joins. The factor
    // is written with enough decimals that a page printed at 100 % measures
    // true (three decimals would make every drawing 0.0125 % too large).
    appendNumber(out, kPdfPointsPerMm, 9);
    out += " 0 0 ";
    appendNumber(out, kPdfPointsPerMm, 9);
    out += " 0 0 cm\n1 J 1 j\n";
    writeTemplate(page, painter, out, result);
    writeReferenceImages(page, painter, out, context);
    // Layers are drawn in list order, so later ones cover earlier ones. A negative layer index
    // turns into a huge size_t and matches no layer, so such an object is not drawn by this loop.
    for (size_t li = 0; li < page.layers.size(); ++li) {
        const Layer& layer = page.layers[li];
        if (!layer.visible || layer.construction) continue;
        for (const auto& ptr : page.objects)
            if (size_t(ptr->layer) == li && !ptr->hidden && ptr->annot == AnnotHatch) painter.drawObject(*ptr);
        for (const auto& ptr : page.objects) {
            const Object& o = *ptr;
            if (size_t(o.layer) != li || o.hidden) continue;
            // Hatches were drawn by the loop above and images before the layers; drawing them
            // again would cover the objects already placed.
            if (o.annot == AnnotHatch || o.annot == AnnotViewport || o.annot == AnnotImage) continue;
            painter.drawObject(o);
        }
    }
    return result;
}
