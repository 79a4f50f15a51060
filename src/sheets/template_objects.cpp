/*
 * Turns a sheet template into a document of ordinary objects, collects such a document back into a
 * template, and lays a template's elements onto an existing sheet. Going out,
 * buildTemplateDocument makes one object per element at scale 1; coming back, collectTemplate
 * sorts the printable objects by kind among collectHatch, collectImage and collectOther, which
 * fill the template's lists. appendTemplateObjects reuses the outward path without pictures and
 * enlarges the result to sheet units. The two directions rely on the same conventions (pattern 0
 * for a solid fill, p1 = 1 for bold, a picture turned about its centre), so a change on one side
 * needs its counterpart on the other. Nothing is kept between calls.
 */
#include "sheets/template_objects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh/transformed_copy.h"
#include "model/images.h"
#include "model/number_format.h"
#include "platform/files.h"
#include "sheets/sheet_composition.h"
#include "sheets/sheet_fields.h"

namespace {

constexpr double kDefaultWeight = 0.25;
// Paper millimetres, given to hatch pattern and dimension lines whatever weight their object has.
constexpr double kPatternWeight = 0.13;

bool isBlack(unsigned char r, unsigned char g, unsigned char b) { return r == 0 && g == 0 && b == 0; }

Color3 colour(unsigned char r, unsigned char g, unsigned char b) { return Color3{r, g, b}; }

// A solid fill of one loop of points, in the element's own colour.
Object fillObject(std::vector<Vec3> loop, Color3 c) {
    Object o;
    o.annot = AnnotHatch;
    o.name = "Relleno";
    // Pattern 0 is what collectHatch takes as a solid fill; another value would make it look for
    // line segments instead of loops.
    o.extras.edit().hatchPattern = 0;
    o.extras.edit().hatchLoops = std::vector<std::vector<Vec3>>{std::move(loop)};
    o.hasColor = true;
    o.color = c;
    o.p1 = 1;  // fill opacity
    o.layer = 0;
    return o;
}

// Tests for the two bytes that open a JPEG stream. The casts matter where char is signed: 0xFF
// would then read as −1 and never match. Other data, even if too short to tell, is named as PNG by
// the caller.
bool looksLikeJpeg(const std::string& data) {
    return data.size() >= 4 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xD8;
}

// The colour a fill of opacity a shows over white paper; fills at 0 or less
// are drawn at a quarter.
Color3 fillOverPaper(Color3 c, double a) {
    // e is the share of the way each channel moves toward white. Black at opacity 0.5 gives 0 +
    // 255 · 0.5 = 127 after truncation; at opacity 0 it gives 191; at 1 or more the colour stays
    // as it is.
    const double e = a <= 0 ? 0.75 : a < 1 ? 1 - a : 0;
    auto blend = [e](unsigned char v) { return static_cast<unsigned char>(int(v + (255 - v) * e)); };
    return Color3{blend(c.r), blend(c.g), blend(c.b)};
}

// Each side, the closing one included, must keep x or y constant within 1e-9 sheet units. A NaN
// coordinate fails the comparison, so such a loop is treated as a polygon.
bool isAxisRectangle(const std::vector<Vec3>& loop) {
    if (loop.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        const Vec3 a = loop[i], b = loop[(i + 1) % 4];
        if (!(std::fabs(b.x - a.x) < 1e-9 || std::fabs(b.y - a.y) < 1e-9)) return false;
    }
    return true;
}

// The ends are in sheet units and s brings them to paper millimetres; the weight is a paper size
// already and is not scaled.
void addLine(SheetTemplate& t, Vec3 a, Vec3 b, double s, double weight, Color3 c) {
    TemplateLine l;
    l.x1 = a.x * s;
    l.y1 = a.y * s;
    l.x2 = b.x * s;
    l.y2 = b.y * s;
    l.width = weight;
    l.r = c.r;
    l.g = c.g;
    l.b = c.b;
    t.lines.push_back(l);
}

// Unlike addLine this takes a position already in paper millimetres, so callers scale the anchor
// themselves.
void addText(SheetTemplate& t, double x, double y, double height, bool bold, Color3 c, std::string text) {
    TemplateText tx;
    tx.x = x;
    tx.y = y;
    tx.size = height;
    tx.bold = bold;
    tx.r = c.r;
    tx.g = c.g;
    tx.b = c.b;
    tx.text = std::move(text);
    t.texts.push_back(std::move(tx));
}

void collectHatch(SheetTemplate& t, const Object& o, double s, Color3 c) {
    if (o.extras->hatchPattern != 0) {
        const std::vector<Vec3>& seg = o.extras->segments;
        // Segments are stored as pairs of end points; a point left over at the end is ignored.
        for (size_t i = 0; i + 1 < seg.size(); i += 2) addLine(t, seg[i], seg[i + 1], s, kPatternWeight, c);
        return;
    }
    const Color3 fill = fillOverPaper(c, o.p1);
    for (const std::vector<Vec3>& loop : *o.extras->hatchLoops) {
        if (isAxisRectangle(loop)) {
            // The loop may start at any corner and run either way, so the box is taken over all
            // four points and its sizes never come out negative. With s = 0.02, corners from x =
            // 100 to 600 give r.x = 2 and a width of 10.
            double x0 = loop[0].x, y0 = loop[0].y, x1 = x0, y1 = y0;
            for (const Vec3& p : loop) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            TemplateRect r;
            r.x = x0 * s;
            r.y = y0 * s;
            r.width = (x1 - x0) * s;
            r.height = (y1 - y0) * s;
            r.r = fill.r;
            r.g = fill.g;
            r.b = fill.b;
            t.rects.push_back(r);
        } else {
            TemplatePolygon p;
            for (const Vec3& q : loop) p.points.push_back(Vec2{q.x * s, q.y * s});
            p.r = fill.r;
            p.g = fill.g;
            p.b = fill.b;
            t.polygons.push_back(std::move(p));
        }
    }
}

void collectImage(SheetTemplate& t, const Object& o, double s, const std::string& folder) {
    std::string bytes;
    if (!readImageFile(*o.text, folder, bytes)) return;
    const ImageFrame f = imageFrame(o);
    if (!(f.width > 0) || !(f.height > 0)) return;
    TemplateImage im;
    im.width = f.width * s;
    im.height = f.height * s;
    // The frame's origin is a corner that turns with the picture, while the template stores the
    // corner of the unturned box and an angle, so the position goes through the centre, which both
    // share. A 40 × 20 picture turned 90° with origin (30, 0) has its centre at (20, 20) and is
    // stored at (0, 10).
    const Vec3 centre = f.origin + f.u * (f.width / 2) + f.v * (f.height / 2);
    im.x = centre.x * s - im.width / 2;
    im.y = centre.y * s - im.height / 2;
    im.data = std::move(bytes);
    // atan2 answers within ±180°, so a picture stored at 270° comes back as −90°. Rounding noise
    // is set to exactly 0 to keep an upright picture upright.
    double rot = std::fmod(std::atan2(f.u.y, f.u.x) * 180 / std::numbers::pi, 360.0);
    if (std::fabs(rot) < 1e-9) rot = 0;
    im.rotation = rot;
    t.images.push_back(std::move(im));
}

void collectOther(SheetTemplate& t, const Document& doc, const Object& o, double s, Color3 c) {
    if (o.annot == AnnotText) {
        if (o.controlPoints.empty()) return;
        const Vec3 p = o.controlPoints[0];
        const std::vector<std::string> lines = splitLines(*o.text);
        // Only the anchor is scaled: text height and line step are paper sizes. At height 5 the
        // lines lie 0, 8 and 16 mm below the anchor, and each becomes an element of its own.
        for (size_t i = 0; i < lines.size(); ++i)
            addText(t, p.x * s, p.y * s - 1.6 * o.textHeight * double(i), o.textHeight, isBoldTemplateText(o), c,
                    lines[i]);
        return;
    }
    if (o.annot == AnnotDimension) {
        const std::vector<Vec3>& seg = o.extras->segments;
        for (size_t i = 0; i + 1 < seg.size(); i += 2) addLine(t, seg[i], seg[i + 1], s, kPatternWeight, c);
        addText(t, o.textAnchor().x * s, o.textAnchor().y * s, o.textHeight, false, c, *o.text);
        return;
    }
    const double weight = doc.weightOf(o);
    if (o.isMesh) {
        const auto& v = o.mesh->vertices;
        const std::vector<int32_t>& e = o.extras->featureEdges;
        for (size_t i = 0; i + 1 < e.size(); i += 2) {
            // Feature edges are pairs of vertex indices; a pair pointing outside the mesh is
            // skipped rather than read out of bounds.
            if (e[i] < 0 || e[i + 1] < 0 || size_t(e[i]) >= v.size() || size_t(e[i + 1]) >= v.size()) continue;
            addLine(t, v[size_t(e[i])], v[size_t(e[i + 1])], s, weight, c);
        }
        return;
    }
    std::vector<Vec3> pts;
    // Dividing by s expresses 0.05 paper millimetres in sheet units, 2.5 at s = 0.02. Objects
    // without a primitive, or whose sampling fails, use their stored points.
    if (o.prim == PrimNone || !o.sampleCurve(0.05 / s, pts)) pts = o.points;
    for (size_t i = 0; i + 1 < pts.size(); ++i) addLine(t, pts[i], pts[i + 1], s, weight, c);
    // With two points the closing line would only retrace the first.
    if (o.closed && pts.size() > 2) addLine(t, pts.back(), pts.front(), s, weight, c);
}

}  // namespace

// The kind is tested too because p1 means something else elsewhere: for a solid fill it is the
// opacity, also 1 by default here.
bool isBoldTemplateText(const Object& text) { return text.annot == AnnotText && text.p1 == 1; }

Document buildTemplateDocument(const SheetTemplate& tpl, double textHeight, const std::string& imageFolder,
                               std::vector<std::string>& tempFiles) {
    Document d;
    d.holdsSheets = true;
    d.layers.assign(1, Layer{});
    d.layers[0].name = "Plantilla";
    d.layers[0].color = Color3{0, 0, 0};
    d.layers[0].lineWeight = kDefaultWeight;
    d.currentLayer = 0;
    d.page.paperWidth = tpl.width;
    d.page.paperHeight = tpl.height;
    // At scale 1 sheet units are paper millimetres, so the elements' coordinates go in unchanged.
    d.page.scale = 1;
    d.page.textHeight = textHeight;
    d.page.name = "Plantilla \u00ab" + tpl.name + "\u00bb";

    for (const TemplateRect& r : tpl.rects)
        d.add(fillObject({{r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0},
                          {r.x, r.y + r.height, 0}},
                         colour(r.r, r.g, r.b)));
    for (const TemplatePolygon& p : tpl.polygons) {
        std::vector<Vec3> loop;
        for (const Vec2& q : p.points) loop.push_back({q.x, q.y, 0});
        d.add(fillObject(std::move(loop), colour(p.r, p.g, p.b)));
    }
    for (const TemplateLine& l : tpl.lines) {
        Object o;
        o.name = "L\u00ednea";
        o.points = {{l.x1, l.y1, 0}, {l.x2, l.y2, 0}};
        o.closed = false;
        o.layer = 0;
        // A line of the layer's weight gets none of its own; likewise, black lines and texts below
        // set no colour, black being the layer's.
        if (std::fabs(l.width - kDefaultWeight) > 1e-9) o.lineWeight = l.width;
        if (!isBlack(l.r, l.g, l.b)) {
            o.hasColor = true;
            o.color = colour(l.r, l.g, l.b);
        }
        d.add(std::move(o));
    }
    for (const TemplateText& tx : tpl.texts) {
        Object o;
        o.annot = AnnotText;
        o.name = "Texto";
        o.text = tx.text;
        o.textHeight = tx.size;
        o.controlPoints = std::vector<Vec3>{{tx.x, tx.y, 0}};
        o.layer = 0;
        if (tx.bold) o.p1 = 1;
        if (!isBlack(tx.r, tx.g, tx.b)) {
            o.hasColor = true;
            o.color = colour(tx.r, tx.g, tx.b);
        }
        d.add(std::move(o));
    }
    size_t k = 0;
    for (const TemplateImage& im : tpl.images) {
        const std::string file = "Fendro.logo" + std::to_string(k++) + (looksLikeJpeg(im.data) ? ".jpg" : ".png");
        // appendTemplateObjects passes an empty folder on purpose to get the elements without
        // pictures or files.
        if (imageFolder.empty()) continue;
        const std::string path = imageFolder + "/" + file;
        if (!writeFileAtomic(path, im.data)) continue;
        tempFiles.push_back(path);
        const double th = im.rotation * std::numbers::pi / 180;
        Plane frame;
        frame.u = {std::cos(th), std::sin(th), 0};
        frame.v = {-std::sin(th), std::cos(th), 0};
        const Vec3 centre{im.x + im.width / 2, im.y + im.height / 2, 0};
        // The inverse of the centre computation in collectImage: from the centre, back half the
        // width along u and half the height along v to the turned corner.
        frame.origin = centre - frame.u * (im.width / 2) - frame.v * (im.height / 2);
        d.add(makeImageObject(file, frame, im.width, im.height, 1, 0));
    }
    return d;
}

void appendTemplateObjects(Document& sheet) {
    if (sheet.page.sheetTemplate.name.empty()) return;
    std::vector<std::string> noFiles;
    const Document design = buildTemplateDocument(sheet.page.sheetTemplate, sheet.page.textHeight, {}, noFiles);
    // Sheet units per paper millimetre: a drawing scale of 0.02 gives 50, so a point 210 mm across
    // the paper lands at 10500.
    const double d = sheet.page.scale > 0 ? 1 / sheet.page.scale : 1;
    Mat4 toSheet;
    toSheet[0] = toSheet[5] = toSheet[10] = d;
    const int32_t layer = getOrAddLayer(sheet, "Plantilla", Color3{0, 0, 0}, kDefaultWeight, 0);
    for (const auto& ptr : design.objects) {
        Object o = d == 1 ? *ptr : transformedObject(*ptr, toSheet);
        // The id and layer index belong to the design document and mean nothing in this sheet, so
        // both are replaced before adding.
        o.id = 0;
        o.layer = layer;
        // Text heights and a fill's sizes are paper millimetres: the
        // annotation scale turns them into sheet units.
        if (d != 1) o.extras.edit().annotScale = d;
        if (o.annot == AnnotText) {
            const std::string filled = expandSheetFields(sheet.page, *o.text);
            // Tested after the fields are filled in, so a text whose placeholders all come out
            // empty leaves no blank object.
            if (filled.empty()) continue;
            o.text = filled;
        }
        sheet.add(std::move(o));
    }
}

SheetTemplate collectTemplate(const Document& doc, const std::string& name, const std::string& imageFolder) {
    SheetTemplate t;
    t.name = name;
    t.width = doc.page.paperWidth;
    t.height = doc.page.paperHeight;
    const double s = doc.page.scale > 0 ? doc.page.scale : 1;
    // The template keeps a separate list per kind, so objects keep their order only within a kind:
    // a fill lying over a line in the document is added before that line when the template is
    // built again.
    for (const auto& ptr : doc.objects)
        if (ptr->annot == AnnotHatch && doc.isPrintable(*ptr)) collectHatch(t, *ptr, s, doc.colorOf(*ptr));
    for (const auto& ptr : doc.objects)
        if (ptr->annot == AnnotImage && doc.isPrintable(*ptr)) collectImage(t, *ptr, s, imageFolder);
    for (const auto& ptr : doc.objects) {
        const Object& o = *ptr;
        // Hatches and images were taken by the passes above; letting them through would have
        // collectOther add their points as lines too.
        if (o.annot == AnnotHatch || o.annot == AnnotViewport || o.annot == AnnotImage) continue;
        if (doc.isPrintable(o)) collectOther(t, doc, o, s, doc.colorOf(o));
    }
    return t;
}
