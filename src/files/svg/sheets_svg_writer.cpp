// Writing the sheets document as the sheets SVG file.
#include "files/svg/sheets_svg_writer.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>
#include <utility>

#include "files/sheet_template.h"
#include "files/svg/svg_format.h"
#include "files/svg/svg_read_names.h"
#include "geom/curve_object.h"
#include "mesh/bezier.h"
#include "model/annotation.h"
#include "model/bulge.h"
#include "model/images.h"
#include "model/number_format.h"
#include "model/object_kind.h"
#include "model/sheet_ops.h"
#include "model/spiral.h"
#include "sheets/template_objects.h"

namespace {

constexpr double kSheetGap = 20;
const char* const kFontFamily = "Helvetica, Arial, sans-serif";

// "%.12g" (exact) and "%.10g" (group) numbers; a value that is not finite is
// written 0, which no reader mistakes for a coordinate it cannot use.
std::string printed(const char* format, double v) {
    // snprintf would print "nan" or "inf" here, which an SVG number cannot be. The buffer has
    // ample room: twelve significant digits with sign, point and exponent take about twenty
    // characters.
    if (!std::isfinite(v)) v = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}
std::string exact(double v) { return printed("%.12g", v); }
std::string groupNum(double v) { return printed("%.10g", v); }

// The value goes out exactly as given. Text that comes from the document must pass through
// escapeXml first, since a quotation mark in it would end the attribute early.
void attr(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}
void attrNum(std::string& out, const char* name, double v) { attr(out, name, svgNumber(v)); }
void attrInt(std::string& out, const char* name, long long v) { attr(out, name, std::to_string(v)); }
const char* flag(bool b) { return b ? "1" : "0"; }

std::string colorList(Color3 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// c.s is paper millimetres per sheet unit. Sheet y grows upwards from the bottom edge and SVG y
// downwards from the top, so y is also taken from the paper height: with H 297 and scale 1, a
// point at y 10 is written at 287.
double paperX(const SvgWriteContext& c, Vec3 p) { return p.x * c.s; }
double paperY(const SvgWriteContext& c, Vec3 p) { return c.H - p.y * c.s; }

// "x,y" in sheet units.
void rawPoint(std::string& out, Vec3 p) {
    formatSvgNumber(out, p.x);
    out += ',';
    formatSvgNumber(out, p.y);
}
// These lists are neither scaled nor flipped. They fill the data-* attributes that keep an
// object's own coordinates, while paperPointList below gives the same layout in paper coordinates
// for the points that viewers draw.
std::string rawPointList(const std::vector<Vec3>& pts) {
    std::string out;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i) out += ' ';
        rawPoint(out, pts[i]);
    }
    return out;
}
// "X Y" on paper, inside path data.
void pathPoint(const SvgWriteContext& c, std::string& out, Vec3 p) {
    formatSvgNumber(out, paperX(c, p));
    out += ' ';
    formatSvgNumber(out, paperY(c, p));
}
std::string paperPointList(const SvgWriteContext& c, const std::vector<Vec3>& pts) {
    std::string out;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i) out += ' ';
        formatSvgNumber(out, paperX(c, pts[i]));
        out += ',';
        formatSvgNumber(out, paperY(c, pts[i]));
    }
    return out;
}
// The radius must already be in paper millimetres, whereas the end point is in sheet units and is
// converted here. The flip of y reverses the sense of turning, so callers pass sweepFlag as false
// for an arc that runs counterclockwise on the sheet.
void arcCommand(const SvgWriteContext& c, std::string& d, double r, bool large, bool sweepFlag, Vec3 end) {
    d += 'A';
    formatSvgNumber(d, r);
    d += ' ';
    formatSvgNumber(d, r);
    d += " 0 ";
    d += large ? "1 " : "0 ";
    d += sweepFlag ? "1 " : "0 ";
    pathPoint(c, d, end);
}

// Only a curve whose plane is parallel to the sheet, with its normal along +z or -z, keeps its
// true shape on paper and may be written as a circle, arc or ellipse element. A tilted one is
// written by its points.
bool isParallel(const Object& o) { return std::fabs(std::fabs(o.frame->normal.z) - 1) < 1e-9; }
// When the normal points down, the object's own counterclockwise is clockwise on the sheet. The
// writers below therefore negate sweeps, turns and bulges when this is false.
bool facesUp(const Object& o) { return o.frame->normal.z > 0; }

// The comparison is exact, with no tolerance: a matrix that differs from the default one in the
// last digit is still written out in full.
bool isIdentity(const Mat4& m) {
    static const Mat4 id;
    return m.m == id.m;
}

// --- object attribute runs ---------------------------------------------------

struct Runs {
    // The three runs are kept apart because their users differ: geometry puts the name marks
    // between data and stroke, dimensions and hatches take all three, and texts, leaders and
    // viewports take the data alone.
    std::string color, data, stroke;
    std::string full() const { return color + data + stroke; }
};

// Collects the attributes that any kind of object may carry. A value at its default is left out,
// and an object without a colour, weight or line type of its own inherits those from the layer's
// group element around it.
Runs objectRuns(const SvgWriteContext& c, const Object& o) {
    Runs r;
    if (o.hasColor) attr(r.color, "stroke", svgColor(o.color));
    std::string& d = r.data;
    if (o.id != 0) attrInt(d, "data-id", o.id);
    if (o.groupId != 0) attrInt(d, "data-grupo", o.groupId);
    if (o.extras->viewId != 0) attrInt(d, "data-vista", o.extras->viewId);
    if (o.hidden) attr(d, "data-oculto", "1");
    if (o.extras->isCopy) attr(d, "data-copia", "1");
    std::string guides;
    // The link from a path array to its guide is stored on the guide, as the ids of the groups
    // that follow it, for example "4 7". The test for id 0 matters: without it, an object with no
    // id would match every path array that has no guide.
    for (const Group& g : c.doc->groups)
        if (g.isArray && g.rule->arrayKind == 2 && g.rule->guideId == o.id && o.id != 0) {
            if (!guides.empty()) guides += ' ';
            guides += std::to_string(g.id);
        }
    if (!guides.empty()) attr(d, "data-guia", guides);
    if (o.extras->genKey != 0) {
        // Sixteen hexadecimal digits and the terminator are the longest result, so 24 characters
        // are enough.
        char buf[24];
        std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(o.extras->genKey));
        attr(d, "data-gen", buf);
    }
    if (o.extras->retouched) attr(d, "data-retocado", "1");
    // A negative weight or line type means that the object has none of its own. Zero is a real
    // value and is written.
    if (o.lineWeight >= 0) attrNum(d, "data-grosor", o.lineWeight);
    if (o.lineType >= 0) attrInt(d, "data-trazo-propio", o.lineType);
    std::string bindings;
    for (const MeasureBinding& b : o.extras->bindings) {
        // ";" separates bindings in the attribute: a text holding one could
        // not be read back as it was, so it is not written.
        if (b.text.find(';') != std::string::npos) continue;
        if (!bindings.empty()) bindings += ';';
        bindings += std::to_string(b.param) + ":" + escapeXml(b.text);
    }
    if (!bindings.empty()) attr(d, "data-atado", bindings);
    if (o.linkId != 0) {
        attrInt(d, "data-vinculo", o.linkId);
        if (!isIdentity(o.linkTransform)) {
            std::string m;
            for (int i = 0; i < 16; ++i) {
                if (i) m += ' ';
                m += exact(o.linkTransform[i]);
            }
            attr(d, "data-vinculo-matriz", m);
        }
    }
    // Both stroke attributes are written even if only one of the two settings is the object's own,
    // because the dash lengths depend on the weight as well as on the line type. A continuous line
    // needs an explicit "none", or it would inherit the dashes of its layer.
    if (o.lineWeight >= 0 || o.lineType >= 0) {
        const double w = c.doc->weightOf(o);
        attrNum(r.stroke, "stroke-width", w);
        std::string dash = dashPattern(c.doc->lineTypeOf(o), w);
        attr(r.stroke, "stroke-dasharray", dash.empty() ? "none" : dash);
    }
    return r;
}

// The object's own name, when the reader would name its element otherwise
// ("data-nombre-objeto"), and its kind, when its name does not tell it
// ("data-clase", the number the model file stores as "clase="). An object
// without a name writes neither: it reads back named after its element.
std::string nameMarks(const Object& o, std::string_view readName) {
    std::string out;
    if (o.name.empty()) return out;
    if (o.name != readName) attr(out, "data-nombre-objeto", escapeXml(o.name));
    if (o.kind != kindOfSavedName(o.name)) attrInt(out, "data-clase", static_cast<int>(o.kind));
    return out;
}

// --- annotations -------------------------------------------------------------

void textAttributes(const SvgWriteContext& c, std::string& out, Vec3 anchor, double height, double rotation,
                    Color3 color) {
    // The stroke is switched off because the layer's group sets one, which would outline the
    // letters. Rotation is in radians, counterclockwise on the sheet, and SVG turns clockwise in
    // degrees: a quarter turn of pi/2 becomes rotate(-90 X Y). The anchor is given as the pivot,
    // since the turn would otherwise be about the paper's corner.
    const double X = paperX(c, anchor), Y = paperY(c, anchor);
    attrNum(out, "x", X);
    attrNum(out, "y", Y);
    attrNum(out, "font-size", height);
    attr(out, "font-family", kFontFamily);
    attr(out, "stroke", "none");
    attr(out, "fill", svgColor(color));
    if (std::fabs(rotation) > 1e-9) {
        std::string t = "rotate(" + svgNumber(-180 * rotation / std::numbers::pi) + " " + svgNumber(X) + " " + svgNumber(Y) + ")";
        attr(out, "transform", t);
    }
}

// The content of a text element: one escaped line, or one tspan per line.
void textLines(const SvgWriteContext& c, std::string& out, const std::string& text, Vec3 anchor, double height,
               bool alwaysTspans) {
    std::vector<std::string> lines = splitLines(text);
    if (lines.size() == 1 && !alwaysTspans) {
        out += escapeXml(lines[0]);
        return;
    }
    // Each tspan returns to the anchor's x and moves down from the line before it, not from the
    // anchor. At height 3.5 the first line has dy 0 and each later one 5.6.
    for (size_t k = 0; k < lines.size(); ++k) {
        out += "<tspan";
        attrNum(out, "x", paperX(c, anchor));
        attrNum(out, "dy", k == 0 ? 0 : 1.6 * height);
        out += '>';
        out += escapeXml(lines[k]);
        out += "</tspan>";
    }
}

void writeText(SvgWriteContext& c, const Object& o, const Runs& runs, Color3 color) {
    // The first control point is the anchor; without one there is no place to write the text.
    if (o.controlPoints.empty()) return;
    std::string& out = *c.out;
    out += "    <text" + runs.data;
    textAttributes(c, out, o.controlPoints[0], o.textHeight, o.p0, color);
    if (isBoldTemplateText(o)) {
        // Bold for other programs, and the mark our reading takes it by.
        attr(out, "font-weight", "bold");
        attr(out, "data-negrita", "1");
    }
    const double widthFactor = textWidthFactor(o);
    if (widthFactor != 1) {
        // Kept for our reading; other programs draw a widened line of text
        // over the length we reckon for it (a mirrored one they draw plain).
        attrNum(out, "data-ancho", widthFactor);
        const std::vector<std::string> lines = splitLines(o.text);
        // The length is reckoned as 0.55 of the height per character: ten characters at height 3.5
        // with factor 1.2 give 0.55 * 3.5 * 10 * 1.2 = 23.1 mm. Only a single line gets it,
        // because textLength on the text element would spread one length over all its tspans, and
        // a negative length is not valid.
        if (widthFactor > 0 && lines.size() == 1 && !lines[0].empty()) {
            attrNum(out, "textLength", 0.55 * o.textHeight * utf8Length(lines[0]) * widthFactor);
            attr(out, "lengthAdjust", "spacingAndGlyphs");
        }
    }
    out += '>';
    textLines(c, out, o.text, o.controlPoints[0], o.textHeight, false);
    out += "</text>\n";
}

// The group's data attributes hold the definition of the dimension, and its children hold the
// finished drawing for viewers. The definition is p0 followed by the control points in sheet
// units, as in "10 0,0 50,0 25,0". With fewer than three control points nothing is written.
void writeDimension(SvgWriteContext& c, const Object& o, const Runs& runs, Color3 color) {
    if (o.controlPoints.size() < 3) return;
    std::string& out = *c.out;
    std::string cota = svgNumber(o.p0);
    for (const Vec3& p : o.controlPoints) {
        cota += ' ';
        rawPoint(cota, p);
    }
    out += "    <g";
    attr(out, "data-cota", cota);
    attrNum(out, "data-altura", o.textHeight);
    if (o.p2 > 0 && std::fabs(o.p2 - 1) > 1e-12) attrNum(out, "data-factor", o.p2);
    if (!o.extras->dimText.empty()) attr(out, "data-texto-cota", escapeXml(o.extras->dimText));
    if (o.extras->decimals >= 0) attrInt(out, "data-decimales", o.extras->decimals);
    if (o.extras->decimalSep == ',') attr(out, "data-separador", ",");
    // The anchors are one flat list read in triples, the first number of each being the one the
    // reader remaps when ids change. The whole list must go out in order, zeros included, or the
    // triples would shift.
    if (!o.extras->dimAnchors.empty()) {
        std::string a;
        for (size_t i = 0; i < o.extras->dimAnchors.size(); ++i) {
            if (i) a += ' ';
            a += std::to_string(o.extras->dimAnchors[i]);
        }
        attr(out, "data-anclas", a);
    }
    // The full runs sit on the group so that the line path inherits the object's colour and
    // dashes. The path sets only its own thin width, and the text turns the stroke off for itself.
    out += runs.full() + ">\n";
    out += "      <path stroke-width=\"0.13\"";
    attr(out, "d", svgSegmentPairs(c, o.extras->segments));
    out += "/>\n      <text";
    textAttributes(c, out, o.textAnchor(), o.textHeight, o.textAngle(), color);
    out += '>' + escapeXml(o.text) + "</text>\n";
    out += "    </g>\n";
}

void writeHatch(SvgWriteContext& c, const Object& o, const Runs& runs, Color3 color) {
    std::string& out = *c.out;
    const int T = o.extras->hatchPattern;
    // The pattern number and p0 are present in every hatch, and p1 follows only when positive, so
    // the list has two or three numbers.
    std::string spec = svgNumber(T) + " " + svgNumber(o.p0);
    if (o.p1 > 0) spec += " " + svgNumber(o.p1);
    out += "    <g";
    attr(out, "data-sombreado", spec);
    out += runs.full() + ">\n";
    out += "      <path stroke=\"none\" fill-rule=\"evenodd\"";
    // Pattern 0 is a solid fill, painted through the boundary itself at opacity p1, or 0.25 when
    // p1 is not positive. Any other pattern leaves the boundary invisible and shows through the
    // line segments further down. The even-odd rule turns a loop inside another into a hole.
    if (T != 0) {
        attr(out, "fill", "none");
    } else {
        attr(out, "fill", svgColor(color));
        attrNum(out, "fill-opacity", o.p1 > 0 ? o.p1 : 0.25);
    }
    std::string d;
    for (const auto& loop : o.extras->hatchLoops) d += svgPolylinePath(c, loop, true);
    attr(out, "d", d);
    out += "/>\n";
    // One point makes no segment, so at least two are needed. "none" keeps the dashes of the layer
    // from breaking up the hatch lines.
    if (o.extras->segments.size() >= 2) {
        out += "      <path stroke-width=\"0.13\" stroke-dasharray=\"none\"";
        attr(out, "d", svgSegmentPairs(c, o.extras->segments));
        out += "/>\n";
    }
    out += "    </g>\n";
}

void writeLeader(SvgWriteContext& c, const Object& o, const Runs& runs, Color3 color) {
    const auto& cp = o.controlPoints;
    const size_t n = cp.size();
    if (n < 2) return;
    std::string& out = *c.out;
    // The main list holds the first, second and last points, and those between go into a list of
    // their own. Five points p0 to p4 give p0 p1 p4 as main and p2 p3 as elbows; two or three
    // points all fit in main.
    std::vector<Vec3> main{cp[0]};
    if (n > 2) main.push_back(cp[1]);
    main.push_back(cp[n - 1]);
    // Only the data run goes on the group, because each child below states its own colour and line
    // width.
    out += "    <g" + runs.data;
    attr(out, "data-directriz", rawPointList(main));
    if (n > 3) attr(out, "data-codos", rawPointList(std::vector<Vec3>(cp.begin() + 2, cp.end() - 1)));
    const LeaderArrow style = leaderArrow(o);
    if (style != LeaderArrow::Filled) attrInt(out, "data-flecha", static_cast<int>(style));
    attrNum(out, "data-altura", o.textHeight);
    attr(out, "data-texto", escapeXml(o.text));
    out += ">\n";
    const std::string col = svgColor(color);
    out += "      <polyline fill=\"none\" stroke=\"" + col + "\" stroke-width=\"0.18\"";
    attr(out, "points", paperPointList(c, cp));
    out += "/>\n";
    for (const auto& loop : o.extras->hatchLoops) {
        out += "      <polygon stroke=\"none\" fill=\"" + col + "\"";
        attr(out, "points", paperPointList(c, loop));
        out += "/>\n";
    }
    // The first 2(n - 1) entries of the segments are skipped, two for each leg of the polyline
    // already drawn above. With three control points the loop starts at index 4 and draws only the
    // strokes beyond the legs.
    for (size_t i = 2 * (n - 1); i + 1 < o.extras->segments.size(); i += 2) {
        out += "      <polyline fill=\"none\" stroke=\"" + col + "\" stroke-width=\"0.18\"";
        attr(out, "points", paperPointList(c, {o.extras->segments[i], o.extras->segments[i + 1]}));
        out += "/>\n";
    }
    out += "      <text";
    textAttributes(c, out, o.textAnchor(), o.textHeight, 0, color);
    out += '>';
    textLines(c, out, o.text, o.textAnchor(), o.textHeight, true);
    out += "</text>\n    </g>\n";
}

void writeViewport(SvgWriteContext& c, const Object& o, const Runs& runs) {
    if (o.points.empty()) return;
    // fmin and fmax ignore a NaN operand, so one unusable coordinate does not spoil the box. If no
    // coordinate on an axis is usable, the minimum stays above the maximum and the test after the
    // loop returns before anything is written.
    double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
    for (const Vec3& p : o.points) {
        minx = std::fmin(minx, p.x), miny = std::fmin(miny, p.y);
        maxx = std::fmax(maxx, p.x), maxy = std::fmax(maxy, p.y);
    }
    if (!(minx <= maxx) || !(miny <= maxy)) return;
    std::string& out = *c.out;
    const VpData& v = o.extras->vp;
    // The values have no names in the file and are told apart by position alone, so their order
    // and count are part of the format. Flags and whole numbers travel as doubles to share the one
    // list.
    const double nums[26] = {double(v.kind), v.target.x, v.target.y, v.target.z, v.scale,
                             v.sectionStart.x, v.sectionStart.y, v.sectionStart.z, v.sectionEnd.x, v.sectionEnd.y,
                             v.sectionEnd.z, v.sectionUp.x, v.sectionUp.y, v.sectionUp.z, double(v.sectionSide),
                             v.cutHeight, v.yaw, v.pitch, v.distance, double(v.showHidden), double(v.locked),
                             double(v.showFrame), double(v.showTitle), double(v.showScale), double(v.showNorth),
                             double(v.scaleBarStyle)};
    std::string data;
    for (int i = 0; i < 26; ++i) {
        if (i) data += ' ';
        data += exact(nums[i]);
    }
    out += "    <g" + runs.data;
    attr(out, "data-ventana", data);
    attr(out, "data-rect", rawPointList({Vec3{minx, miny, 0}, Vec3{maxx, maxy, 0}}));
    if (!v.name.empty()) attr(out, "data-nombre", escapeXml(v.name));
    if (!v.hiddenLayers.empty()) attr(out, "data-apagadas", escapeXml(joinEscapedList(v.hiddenLayers)));
    if (v.placement > 0) attrInt(out, "data-colocacion", v.placement);
    if (!v.keyPlan.empty()) {
        // A piece that was lost is stored as 0 and is written as such, since the pieces are known
        // by their place. The first is the key plan's window, without which the reader drops the
        // whole link.
        std::string ids;
        for (int32_t id : v.keyPlan) ids += (ids.empty() ? "" : " ") + std::to_string(id);
        attr(out, "data-esquema", ids);
    }
    if (v.detailOf > 0) attrInt(out, "data-detalle", v.detailOf);
    out += ">\n      <rect";
    attrNum(out, "x", minx * c.s);
    // The top edge on paper comes from the largest sheet y: with H 297, scale 1 and maxy 100, the
    // rectangle starts at y 197.
    attrNum(out, "y", c.H - maxy * c.s);
    attrNum(out, "width", (maxx - minx) * c.s);
    attrNum(out, "height", (maxy - miny) * c.s);
    attr(out, "fill", "none");
    // A window without a frame keeps its rectangle and only turns the stroke off, which the
    // layer's group would otherwise supply.
    if (!v.showFrame) attr(out, "stroke", "none");
    out += "/>\n";
    // content is a pointer to a callable that may itself be empty, so both are tested, and without
    // a model there is no picture to make. The callable appends straight to c.out, which places
    // its output between the two tags.
    if (c.model && c.content && *c.content) {
        out += "      <g data-contenido=\"1\">\n";
        (*c.content)(c, o);
        out += "      </g>\n";
    }
    out += "    </g>\n";
}

// --- plain geometry ----------------------------------------------------------


bool writeSpiral(SvgWriteContext& c, const Object& o, const std::string& style) {
    SpiralParams sp;
    if (!o.spiralParams(sp) || !sp.isValid()) return false;
    std::vector<Vec3> bez = spiralToBeziers(o.frame, sp);
    if (bez.empty()) return false;
    std::string& out = *c.out;
    // Only x and y of the frame's origin and first axis are stored, so which way the plane faces
    // would be lost. The sign of the turns carries it instead.
    const double turns = facesUp(o) ? sp.turns : -sp.turns;
    const double nums[7] = {o.frame->origin.x, o.frame->origin.y, o.frame->u.x, o.frame->u.y,
                            sp.startRadius,   sp.endRadius,      turns};
    std::string data;
    for (int i = 0; i < 7; ++i) {
        if (i) data += ' ';
        data += exact(nums[i]);
    }
    std::string d = "M";
    pathPoint(c, d, bez[0]);
    // The list is a start point followed by triples of two handles and an end point. Seven points
    // give two curve commands, at i = 1 and i = 4, and an incomplete triple at the end is not
    // read.
    for (size_t i = 1; i + 2 < bez.size(); i += 3) {
        d += 'C';
        pathPoint(c, d, bez[i]);
        d += ' ';
        pathPoint(c, d, bez[i + 1]);
        d += ' ';
        pathPoint(c, d, bez[i + 2]);
    }
    out += "    <path" + style;
    attr(out, "data-espiral", data);
    attr(out, "d", d);
    out += "/>\n";
    return true;
}

bool writeBulgePolyline(SvgWriteContext& c, const Object& o, const std::string& style) {
    Plane pl;
    Polyline2 poly;
    // As with the spiral, false means that nothing was written and the caller may use the plain
    // points instead.
    if (!curveToPolyline2(o, pl, poly) || poly.points.empty()) return false;
    std::string arcs;
    for (size_t i = 0; i < o.controlPoints.size(); ++i) {
        if (i) arcs += ' ';
        rawPoint(arcs, o.controlPoints[i]);
        // A vertex past the end of the bulge list counts as 0, a straight segment. The entries
        // read "x,y,bulge", as in "0,0,0 10,0,1".
        double b = i < o.bulges.size() ? o.bulges[i] : 0;
        if (!facesUp(o)) b = -b;
        arcs += ',' + exact(b);
    }
    std::string d = "M";
    pathPoint(c, d, planePoint(pl, poly.points[0]));
    const int segs = poly.segmentCount();
    for (int i = 0; i < segs; ++i) {
        CurveSegment s = polylineSegment(poly, i);
        Vec3 end = planePoint(pl, s.end);
        if (s.isArc) {
            // The size of the sweep picks the larger or smaller arc and its sign on the sheet
            // picks the direction. A sweep of +pi/2 facing up gives the flags 0 and 0; the same
            // arc facing down gives 0 and 1.
            const double sweep = facesUp(o) ? s.sweep : -s.sweep;
            arcCommand(c, d, s.radius * c.s, std::fabs(s.sweep) > std::numbers::pi, !(sweep > 0), end);
        } else {
            d += 'L';
            pathPoint(c, d, end);
        }
    }
    if (poly.closed) d += 'Z';
    std::string& out = *c.out;
    out += "    <path" + style;
    attr(out, "data-arcos", arcs);
    attr(out, "d", d);
    out += "/>\n";
    return true;
}

// Picks the most exact element the shape allows: edges for a mesh, true curves for primitives
// lying in the sheet's plane, then free curves, a line, and last a polygon or polyline through the
// points. A primitive that is tilted, or whose writer returned false, falls through to these later
// forms.
void writeGeometry(SvgWriteContext& c, const Object& o, const Runs& runs) {
    std::string& out = *c.out;
    // The full style with the name marks against the name the element
    // written reads back with.
    const auto styled = [&](std::string_view readName) {
        return runs.color + runs.data + nameMarks(o, readName) + runs.stroke;
    };
    if (o.isMesh) {
        // Read back as curves of its edges: no name of its own to keep.
        const std::string style = runs.full();
        std::string d;
        const auto& v = o.mesh->vertices;
        // The feature edges are pairs of vertex indices. An index outside the vertex list drops
        // only its own edge, and each edge starts with its own M, so the others are not affected.
        for (size_t i = 0; i + 1 < o.extras->featureEdges.size(); i += 2) {
            const int32_t a = o.extras->featureEdges[i], b = o.extras->featureEdges[i + 1];
            if (a < 0 || b < 0 || size_t(a) >= v.size() || size_t(b) >= v.size()) continue;
            d += 'M';
            pathPoint(c, d, v[size_t(a)]);
            d += 'L';
            pathPoint(c, d, v[size_t(b)]);
        }
        out += "    <path" + style;
        attr(out, "d", d);
        out += "/>\n";
        return;
    }
    if (o.points.empty()) return;
    const bool parallel = isParallel(o);
    if (parallel) {
        switch (o.prim) {
        case PrimSpiral:
            if (writeSpiral(c, o, styled(kSvgSpiralName))) return;
            break;
        case PrimCircle:
            out += "    <circle" + styled(kindNoun(ObjectKind::Circle));
            attrNum(out, "cx", paperX(c, o.frame->origin));
            attrNum(out, "cy", paperY(c, o.frame->origin));
            attrNum(out, "r", o.p0 * c.s);
            out += "/>\n";
            return;
        case PrimArc: {
            const double sweep = facesUp(o) ? o.p2 : -o.p2;
            std::vector<Vec3> made;  // the arc's points, not kept
            const std::vector<Vec3>& pts = o.points.read(made);
            std::string d = "M";
            pathPoint(c, d, pts.front());
            d += ' ';
            // The command carries only radius, flags and end point, so the direction has to come
            // from the flags. A sweep of 3*pi/2 facing up is over half a turn and gives large 1
            // and sweep 0.
            arcCommand(c, d, o.p0 * c.s, std::fabs(o.p2) > std::numbers::pi, !(sweep > 0), pts.back());
            out += "    <path" + styled(kSvgArcName);
            attr(out, "d", d);
            out += "/>\n";
            return;
        }
        case PrimEllipse: {
            const double cx = paperX(c, o.frame->origin), cy = paperY(c, o.frame->origin);
            out += "    <ellipse" + styled(kindNoun(ObjectKind::Ellipse));
            attrNum(out, "cx", cx);
            attrNum(out, "cy", cy);
            attrNum(out, "rx", o.p0 * c.s);
            attrNum(out, "ry", o.p1 * c.s);
            // The first axis of the frame gives the tilt of the ellipse, negated for the flip of y
            // and applied about the centre. No test of facesUp is needed, because an ellipse
            // mirrored across its own axis is the same ellipse.
            const double angle = std::atan2(o.frame->u.y, o.frame->u.x) * 180 / std::numbers::pi;
            if (std::fabs(angle) > 1e-9)
                attr(out, "transform",
                     "rotate(" + svgNumber(-angle) + " " + svgNumber(cx) + " " + svgNumber(cy) + ")");
            out += "/>\n";
            return;
        }
        case PrimBulgePolyline:
            if (writeBulgePolyline(c, o, styled(kSvgPolylineName))) return;
            break;
        default:
            break;
        }
    }
    // This stands outside the parallel test, so a tilted free curve comes here as well. data-cp
    // keeps the control points in sheet units, while d holds the Bezier form for viewers.
    if (o.prim == PrimFreeCurve) {
        std::vector<Vec3> bez = curveBezierPoints(o.controlPoints, o.closed);
        std::string d;
        // One cubic needs four points. With fewer there is no curve to write, and the path runs
        // through the object's points, left open.
        if (bez.size() > 3) {
            d = "M";
            pathPoint(c, d, bez[0]);
            for (size_t i = 1; i + 2 < bez.size(); i += 3) {
                d += 'C';
                pathPoint(c, d, bez[i]);
                d += ' ';
                pathPoint(c, d, bez[i + 1]);
                d += ' ';
                pathPoint(c, d, bez[i + 2]);
            }
            if (o.closed) d += 'Z';
        } else {
            d = svgPolylinePath(c, o.points, false);
        }
        out += "    <path" + styled(kSvgCurveName);
        attr(out, "data-cp", rawPointList(o.controlPoints));
        attr(out, "d", d);
        out += "/>\n";
        return;
    }
    // The test for closed matters: a closed object of two points goes on to become a polygon and
    // so stays closed.
    if (o.points.size() == 2 && !o.closed) {
        out += "    <line" + styled(kSvgLineName);
        attrNum(out, "x1", paperX(c, o.points[0]));
        attrNum(out, "y1", paperY(c, o.points[0]));
        attrNum(out, "x2", paperX(c, o.points[1]));
        attrNum(out, "y2", paperY(c, o.points[1]));
        out += "/>\n";
        return;
    }
    out += o.closed ? "    <polygon" : "    <polyline";
    out += styled(o.closed ? kSvgPolygonName : kSvgPolylineName);
    std::vector<Vec3> made;  // a tilted circle's points, not kept
    attr(out, "points", paperPointList(c, o.points.read(made)));
    out += "/>\n";
}

// --- sheet body --------------------------------------------------------------

void writeGroupLine(std::string& out, const Group& g) {
    out += "  <g";
    attrInt(out, "data-def-grupo", g.id);
    attr(out, "data-comp", flag(g.isComponent));
    attr(out, "data-nombre", escapeXml(g.name));
    const ArrayRule& r = *g.rule;
    if (g.isArray && r.arrayKind == 0) {
        // The reader wants at least 15 numbers in this order: three counts, three spacings, then
        // the three axes with x, y and z each. With fewer it ignores the attribute.
        std::string m =
            std::to_string(r.counts[0]) + " " + std::to_string(r.counts[1]) + " " + std::to_string(r.counts[2]);
        for (double sp : r.spacing) m += " " + groupNum(sp);
        for (const Vec3& a : r.axes) m += " " + groupNum(a.x) + " " + groupNum(a.y) + " " + groupNum(a.z);
        attr(out, "data-matriz", m);
    } else if (g.isArray && r.arrayKind > 0) {
        // Again 15 numbers known by position: the kind, centre, axis, the polar count, angle and
        // rise, the path's mode, count and spacing, and two flags. Values that the kind does not
        // use are written too, to keep the places. The guide is not among them; it travels as
        // data-guia on the guide object.
        std::string m = std::to_string(r.arrayKind);
        for (double x : {r.centre.x, r.centre.y, r.centre.z, r.axis.x, r.axis.y, r.axis.z}) m += " " + groupNum(x);
        m += " " + std::to_string(r.polarCount) + " " + groupNum(r.totalAngle) + " " + groupNum(r.rise);
        m += " " + std::to_string(r.pathMode) + " " + std::to_string(r.pathCount) + " " + groupNum(r.pathSpacing);
        // The std::string is needed because flag returns a plain character pointer, and two of
        // those cannot be joined with +.
        m += std::string(" ") + flag(r.tangent) + " " + flag(r.toEnd);
        attr(out, "data-matriz2", m);
    }
    if (g.hasBasePoint)
        attr(out, "data-base", groupNum(g.basePoint.x) + " " + groupNum(g.basePoint.y) + " " + groupNum(g.basePoint.z));
    out += "/>\n";
}

void writeViewDefLine(std::string& out, const ViewDef& v) {
    out += "  <g";
    attrInt(out, "data-def-vista", v.id);
    attr(out, "data-nombre", escapeXml(v.name));
    // readViewDefinition takes these by index and skips the view if there are fewer than 15, so
    // the order here and there must change together.
    const double nums[15] = {double(v.kind), v.lineStart.x, v.lineStart.y, v.lineStart.z, v.lineEnd.x,
                             v.lineEnd.y,    v.lineEnd.z,   v.direction.x, v.direction.y, v.direction.z,
                             double(v.side), double(v.projectionFlag),     v.scale,       v.offsetX,
                             v.offsetY};
    std::string def;
    for (int i = 0; i < 15; ++i) {
        if (i) def += ' ';
        def += groupNum(nums[i]);
    }
    attr(out, "data-def", def);
    if (!v.suppressed.empty()) {
        std::string s;
        char buf[24];
        for (size_t i = 0; i < v.suppressed.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v.suppressed[i]));
            if (i) s += ' ';
            s += buf;
        }
        attr(out, "data-supr", s);
    }
    out += "/>\n";
}

void writeImageLine(const SvgWriteContext& c, std::string& out, const Object& o) {
    // The corners go around from p1: p2 ends the side that gives the width and p4 the side that
    // gives the height. The caller has checked that there are exactly four.
    const Vec3 p1 = o.controlPoints[0], p2 = o.controlPoints[1], p4 = o.controlPoints[3];
    const double N = vecDistance(p1, p2), M = vecDistance(p1, p4);
    out += "  <image data-ref=\"1\"";
    attr(out, "xlink:href", escapeXml(o.text));
    // Aligned means neither turned nor mirrored, so x and y alone can place the picture. The
    // tolerance grows with the side: for one 100 units long it is 1.01e-7 units.
    const bool aligned = std::fabs(p2.y - p1.y) < (N + 1) * 1e-9 && std::fabs(p4.x - p1.x) < (M + 1) * 1e-9 &&
                         p1.x < p2.x && p1.y < p4.y;
    if (aligned) {
        attrNum(out, "x", p1.x * c.s);
        // SVG places an image by its top edge, which lies M above p1: with H 297, scale 1, p1.y 50
        // and M 80, y is 167.
        attrNum(out, "y", c.H - (p1.y + M) * c.s);
    } else {
        // The matrix carries the image's top left corner to p4. Its first column is the unit
        // direction from p1 to p2 and its second that from p4 down to p1, both with y flipped. A
        // side of length zero would divide by zero, so it takes the column of the identity matrix.
        const double a = N > 0 ? (p2.x - p1.x) / N : 1, b = N > 0 ? -(p2.y - p1.y) / N : 0;
        const double cc = M > 0 ? (p1.x - p4.x) / M : 0, d = M > 0 ? -(p1.y - p4.y) / M : 1;
        attr(out, "x", "0");
        attr(out, "y", "0");
        attr(out, "transform", "matrix(" + svgNumber(a) + " " + svgNumber(b) + " " + svgNumber(cc) + " " +
                                   svgNumber(d) + " " + svgNumber(p4.x * c.s) + " " + svgNumber(c.H - p4.y * c.s) +
                                   ")");
    }
    attrNum(out, "width", c.s * N);
    attrNum(out, "height", c.s * M);
    attrNum(out, "opacity", imageOpacity(o));
    // Images are written outside the layer groups, so the layer has to be recorded, counted from
    // 1. The long long literal makes the addition in the wider type, where it cannot overflow.
    attrInt(out, "data-capa-img", o.layer + 1LL);
    out += "/>\n";
}

// Leaves the group open: the caller writes the layer's objects and then the closing tag. Stroke,
// width and dashes stand here so that objects without their own inherit them.
void writeLayerOpening(std::string& out, const Layer& l, size_t index) {
    out += "  <g";
    attr(out, "id", "capa-" + std::to_string(index + 1));
    attr(out, "data-capa", escapeXml(l.name));
    attr(out, "data-color", colorList(l.color));
    attr(out, "data-visible", flag(l.visible));
    attr(out, "data-bloqueada", flag(l.locked));
    attrInt(out, "data-trazo", l.lineType);
    if (l.construction) attr(out, "data-construccion", "1");
    attr(out, "stroke", svgColor(l.color));
    attrNum(out, "stroke-width", l.lineWeight);
    out += " fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    std::string dash = dashPattern(l.lineType, l.lineWeight);
    if (!dash.empty()) attr(out, "stroke-dasharray", dash);
    // Hidden and construction layers are still written whole and are merely not displayed, so
    // their objects survive a save and reopen.
    if (!l.visible || l.construction) attr(out, "display", "none");
    out += ">\n";
}

// A scale that is zero, negative or NaN fails the comparison and becomes 1, as readSheetSvg does
// with the stored value. This keeps the division by the scale in the window content from meeting
// zero.
double sheetScale(const Document& d) { return d.page.scale > 0 ? d.page.scale : 1; }

const char* const kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char* const kRootOpening =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

}  // namespace

// These belong on the svg element that holds the sheet, which is the root for a single sheet and
// the nested element otherwise; readSheetSvg looks for them there in both cases. The current layer
// is counted from 0.
void writeSheetAttributes(const Document& doc, std::string& out) {
    attrNum(out, "data-escala", doc.page.scale);
    attrNum(out, "data-texto", doc.page.textHeight);
    attrNum(out, "data-actual", doc.currentLayer);
    if (!doc.page.name.empty()) attr(out, "data-nombre-lamina", escapeXml(doc.page.name));
}

void writeSheetObjects(SvgWriteContext& c, const Object& o) {
    // Images are left out here because writeSheetBody writes them itself, ahead of the layers.
    if (o.annot == AnnotImage) return;
    Runs runs = objectRuns(c, o);
    const Color3 color = c.doc->colorOf(o);
    // An annotation reads back named after its kind.
    static const std::pair<int32_t, const char*> kReadNames[] = {
        {AnnotText, kSvgTextName},     {AnnotDimension, kSvgDimensionName}, {AnnotHatch, kSvgHatchName},
        {AnnotViewport, kSvgWindowName}, {AnnotLeader, kSvgLeaderName}};
    // For annotations the name marks join the data run, the one run that all five annotation
    // writers use. Plain geometry matches no row and adds its marks later, when the element it
    // becomes is known.
    for (const auto& [annot, readName] : kReadNames)
        if (o.annot == annot) runs.data += nameMarks(o, readName);
    switch (o.annot) {
    case AnnotText: writeText(c, o, runs, color); return;
    case AnnotDimension: writeDimension(c, o, runs, color); return;
    case AnnotHatch: writeHatch(c, o, runs, color); return;
    case AnnotViewport: writeViewport(c, o, runs); return;
    case AnnotLeader: writeLeader(c, o, runs, color); return;
    case AnnotNone: writeGeometry(c, o, runs); return;
    default: return;
    }
}

void writeSheetBody(const Document& doc, SvgWriteContext& c) {
    std::string& out = *c.out;
    if (!doc.companionFile.empty()) {
        out += "  <g";
        attr(out, "data-modelo", escapeXml(doc.companionFile));
        out += "/>\n";
    }
    out += "  <!-- L\u00e1mina de Fendro. Unidades: mm de papel. Los atributos data-* guardan lo que el SVG no sabe "
           "expresar -->\n";
    if (!doc.page.sheetTemplate.name.empty()) writeTemplateGroup(out, doc.page, doc.page.sheetTemplate, true);
    if (doc.unit != 1) {
        out += "  <g";
        attrNum(out, "data-unidad", doc.unit);
        out += "/>\n";
    }
    for (const NamedMeasure& m : doc.measures) {
        out += "  <g";
        attr(out, "data-medida", escapeXml(m.name));
        attr(out, "data-valor", exact(m.value));
        out += "/>\n";
    }
    for (const Group& g : doc.groups) writeGroupLine(out, g);
    for (const ViewDef& v : doc.viewDefs) writeViewDefLine(out, v);
    // Images come before every layer, so they are painted beneath the drawing whatever layer they
    // belong to.
    for (const auto& o : doc.objects)
        if (o && o->annot == AnnotImage && o->controlPoints.size() == 4) writeImageLine(c, out, *o);
    // The objects are gone through once per layer, which keeps their document order within each
    // group. Later layers paint over earlier ones.
    for (size_t k = 0; k < doc.layers.size(); ++k) {
        writeLayerOpening(out, doc.layers[k], k);
        for (const auto& o : doc.objects)
            if (o && o->layer == int32_t(k)) writeSheetObjects(c, *o);
        out += "  </g>\n";
    }
}

std::string writeDocumentSvg(const Document& doc, const Document* model, const SvgViewportContent& content) {
    std::string out = kXmlDeclaration;
    out += kRootOpening;
    const size_t n = doc.pages.size();
    // With no page list, or a single entry in it, the document itself is the sheet and is written
    // straight into the root element, without a nested svg.
    if (n < 2) {
        const std::string w = svgNumber(doc.page.paperWidth), h = svgNumber(doc.page.paperHeight);
        attr(out, "width", w + "mm");
        attr(out, "height", h + "mm");
        attr(out, "viewBox", "0 0 " + w + " " + h);
        attr(out, "data-fendro", "2");
        writeSheetAttributes(doc, out);
        out += ">\n";
        SvgWriteContext c{&doc, sheetScale(doc), doc.page.paperHeight, &out, model, &content};
        writeSheetBody(doc, c);
        out += "</svg>\n";
        return out;
    }
    // The root's tag needs the total width and the greatest height, so all the sheets are made
    // before any is written. The vector must outlive the loop below, whose contexts point into it.
    std::vector<Document> sheets;
    sheets.reserve(n);
    double totalW = 0, totalH = 0;
    for (size_t i = 0; i < n; ++i) {
        sheets.push_back(documentWithPage(doc, int32_t(i)));
        sheets.back().page.fileName = doc.page.fileName;
        totalW += sheets.back().page.paperWidth;
        totalH = std::fmax(totalH, sheets.back().page.paperHeight);
    }
    // There is one gap fewer than there are sheets: three sheets 210 wide take 630 + 2 * 20 = 670.
    totalW += kSheetGap * double(n - 1);
    const std::string w = svgNumber(totalW), h = svgNumber(totalH);
    attr(out, "width", w + "mm");
    attr(out, "height", h + "mm");
    attr(out, "viewBox", "0 0 " + w + " " + h);
    attr(out, "data-fendro", "2");
    attrInt(out, "data-paginas", (long long)n);
    // The active page is counted from 0, while data-lamina on the nested sheets counts from 1.
    attrInt(out, "data-pagina-activa", doc.activePage);
    out += ">\n  <!-- Archivo de Fendro con " + std::to_string(n) + " l\u00e1minas, una al lado de otra -->\n";
    double x = 0;
    for (size_t i = 0; i < n; ++i) {
        const Document& sd = sheets[i];
        const std::string sw = svgNumber(sd.page.paperWidth), sh = svgNumber(sd.page.paperHeight);
        // Each nested svg has its own viewBox starting at 0,0, so writeSheetBody works as for a
        // single sheet and only x shifts the whole. The sizes carry no unit: the root's viewBox
        // makes one user unit a millimetre, and the reader takes nested sizes as plain numbers.
        out += " <svg";
        attrNum(out, "x", x);
        attr(out, "y", "0");
        attr(out, "width", sw);
        attr(out, "height", sh);
        attr(out, "viewBox", "0 0 " + sw + " " + sh);
        attrInt(out, "data-lamina", (long long)i + 1);
        writeSheetAttributes(sd, out);
        out += ">\n  <rect x=\"0\" y=\"0\"";
        attr(out, "width", sw);
        attr(out, "height", sh);
        out += " fill=\"#ffffff\" stroke=\"#d0d0d0\" stroke-width=\"0.3\" data-papel=\"1\"/>\n";
        SvgWriteContext c{&sd, sheetScale(sd), sd.page.paperHeight, &out, model, &content};
        writeSheetBody(sd, c);
        out += " </svg>\n";
        x += sd.page.paperWidth + kSheetGap;
    }
    out += "</svg>\n";
    return out;
}

// Takes the points two at a time and gives each pair its own M, so that many loose lines share one
// path element. An odd point at the end is dropped: five points give two segments.
std::string svgSegmentPairs(const SvgWriteContext& c, const std::vector<Vec3>& pts) {
    std::string d;
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
        d += 'M';
        pathPoint(c, d, pts[i]);
        d += 'L';
        pathPoint(c, d, pts[i + 1]);
    }
    return d;
}

// Each call starts with M, so the results for several loops can be joined into one path, as the
// hatch does with its boundary. No points give an empty string, without a lone Z, which would not
// be valid path data.
std::string svgPolylinePath(const SvgWriteContext& c, const std::vector<Vec3>& pts, bool closed) {
    std::string d;
    for (size_t i = 0; i < pts.size(); ++i) {
        d += i ? 'L' : 'M';
        pathPoint(c, d, pts[i]);
    }
    if (closed && !pts.empty()) d += 'Z';
    return d;
}
