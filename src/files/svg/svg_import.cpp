// Turning the elements of an SVG sheet into sheet objects.
#include "files/svg/svg_import.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "files/svg/svg_attributes.h"
#include "files/svg/svg_read_names.h"
#include "mesh/transformed_copy.h"
#include "model/images.h"
#include "model/number_format.h"
#include "model/sampling.h"

namespace {

// Advance widths of Helvetica (Adobe core font metrics), thousandths of an
// em, for A–Z and a–z.
constexpr int kUpperWidths[26] = {667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,
                                  722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611};
constexpr int kLowerWidths[26] = {556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,
                                  556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500};

bool sameColour(Color3 a, Color3 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

Color3 layerColour(const SvgImportContext& ctx, int32_t layer) {
    const auto& ls = ctx.document.layers;
    if (layer >= 0 && size_t(layer) < ls.size()) return ls[size_t(layer)].color;
    return Color3{0, 0, 0};
}

// Adds a mapped object on the layer with its colour (none of its own when
// the colour is the layer's) and the sheet's drawing factor.
void addOnLayer(SvgImportContext& ctx, Object obj, int32_t layer, bool ownColour, Color3 colour) {
    obj.layer = layer;
    if (ownColour && sameColour(colour, layerColour(ctx, layer))) ownColour = false;
    obj.hasColor = ownColour;
    obj.color = colour;
    obj.extras.edit().annotScale = 1 / ctx.scale;
    ctx.document.add(std::move(obj));
}

double columnLength(const SvgMatrix& m) { return std::sqrt(m.a * m.a + m.b * m.b); }

bool isSkippedContainer(const std::string& n) {
    return n == "defs" || n == "clipPath" || n == "mask" || n == "pattern" || n == "symbol" || n == "style" ||
           n == "metadata" || n == "title" || n == "desc";
}

// The name of the layer a top-level group stands for: data-capa, else
// inkscape:label, else id (the first present wins, even when empty).
std::string layerNameOf(const XmlNode& g) {
    if (const std::string* v = xmlAttr(g, "data-capa")) return *v;
    if (const std::string* v = xmlAttr(g, "inkscape:label")) return *v;
    if (const std::string* v = xmlAttr(g, "id")) return *v;
    return {};
}

int32_t findOrAddLayer(SvgImportContext& ctx, const std::string& name) {
    auto& ls = ctx.document.layers;
    for (size_t i = 0; i < ls.size(); ++i)
        if (ls[i].name == name) return int32_t(i);
    Layer l = defaultSheetLayer();
    l.name = name;
    ls.push_back(l);
    return int32_t(ls.size() - 1);
}

Object shapeObject(const char* name, int32_t layer) {
    Object o;
    o.name = name;
    o.layer = layer;
    return o;
}

// Which side of the viewport a percentage of a length is read against:
// its width, its height, or its normalised diagonal (radii).
enum class Axis { X, Y, Diagonal };

// A coordinate or length of the element in user units: a number, a length
// with its unit ("1in", "5mm"), or a percentage of the viewport.
double svgLength(const SvgImportContext& ctx, const XmlNode& el, const char* name, Axis axis, double fallback) {
    const std::string* v = xmlAttr(el, name);
    if (!v) return fallback;
    const double base = axis == Axis::X   ? ctx.viewportWidth
                        : axis == Axis::Y ? ctx.viewportHeight
                                          : std::sqrt((ctx.viewportWidth * ctx.viewportWidth +
                                                       ctx.viewportHeight * ctx.viewportHeight) / 2);
    // An attribute without a number reads as 0, as a bare one does.
    return parseSvgUserLength(*v, base, 0);
}

SvgMatrix translation(double x, double y) {
    SvgMatrix t;
    t.e = x;
    t.f = y;
    return t;
}

// Every element with an id under the root, the first of each id.
void indexIds(SvgImportContext& ctx) {
    if (ctx.idsIndexed) return;
    ctx.idsIndexed = true;
    if (!ctx.root) return;
    std::vector<const XmlNode*> stack{ctx.root};
    while (!stack.empty()) {
        const XmlNode* n = stack.back();
        stack.pop_back();
        if (const std::string* id = xmlAttr(*n, "id")) ctx.ids.emplace(*id, n);
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(&*it);
    }
}

void countUnreadUse(SvgImportContext& ctx) {
    if (ctx.budget) ++ctx.budget->unreadUses;
}

// The map of a viewport of the given size at (x, y) whose content is drawn
// in the view box of el (when it has one) fitted as its
// preserveAspectRatio says; width and height become the size that
// percentages inside are read against.
SvgMatrix viewportMap(const XmlNode& el, double x, double y, double& width, double& height) {
    const SvgMatrix m = translation(x, y);
    const std::vector<double> vb = parseNumberList(xmlAttrText(el, "viewBox", ""));
    if (vb.size() < 4 || !(vb[2] > 0 && vb[3] > 0) || !(width > 0 && height > 0) || !std::isfinite(width + height))
        return m;
    const double box[4] = {vb[0], vb[1], vb[2], vb[3]};
    const SvgMatrix fit = svgViewBoxFit(box, width, height, xmlAttrText(el, "preserveAspectRatio", "xMidYMid meet"));
    width = vb[2];
    height = vb[3];
    return svgMultiply(m, fit);
}

// Reads the children of a viewport (a nested svg, a symbol) under its map,
// percentages read against its size.
void importViewportChildren(SvgImportContext& ctx, const XmlNode& el, const SvgMatrix& matrix, double width,
                            double height, int32_t layer, bool ownColour, Color3 colour, int depth) {
    const double savedWidth = ctx.viewportWidth, savedHeight = ctx.viewportHeight;
    ctx.viewportWidth = width;
    ctx.viewportHeight = height;
    for (const XmlNode& child : el.children) importSvgNode(ctx, child, matrix, layer, ownColour, colour, depth + 1);
    ctx.viewportWidth = savedWidth;
    ctx.viewportHeight = savedHeight;
}

// A "use": the element it names, moved by x and y after the use's own
// transform (already in matrix). A symbol is a viewport there: the use's
// width and height (else the symbol's, else the whole viewport) with the
// symbol's view box fitted into them.
void importUse(SvgImportContext& ctx, const XmlNode& el, const SvgMatrix& matrix, int32_t layer, bool ownColour,
               Color3 colour, int depth) {
    const std::string* ref = xmlAttr(el, "href");
    if (!ref) ref = xmlAttr(el, "xlink:href");
    const XmlNode* target = nullptr;
    if (ref && ref->size() > 1 && (*ref)[0] == '#') {
        indexIds(ctx);
        auto it = ctx.ids.find(ref->substr(1));
        if (it != ctx.ids.end()) target = it->second;
    }
    // A reference to nothing, to itself, or back into a chain of references
    // being read, is not read.
    if (!target || target == &el || std::find(ctx.useChain.begin(), ctx.useChain.end(), target) != ctx.useChain.end() ||
        ctx.useChain.size() >= 32) {
        countUnreadUse(ctx);
        return;
    }
    const double x = svgLength(ctx, el, "x", Axis::X, 0), y = svgLength(ctx, el, "y", Axis::Y, 0);
    ctx.useChain.push_back(target);
    if (target->name == "symbol") {
        const auto size = [&](const char* name, Axis axis, double whole) {
            if (xmlAttr(el, name)) return svgLength(ctx, el, name, axis, whole);
            return svgLength(ctx, *target, name, axis, whole);
        };
        double width = size("width", Axis::X, ctx.viewportWidth);
        double height = size("height", Axis::Y, ctx.viewportHeight);
        const SvgMatrix m = svgMultiply(matrix, viewportMap(*target, x, y, width, height));
        importViewportChildren(ctx, *target, m, width, height, layer, ownColour, colour, depth);
    } else {
        importSvgNode(ctx, *target, svgMultiply(matrix, translation(x, y)), layer, ownColour, colour, depth + 1);
    }
    ctx.useChain.pop_back();
}

// The lines of a text of another program whose "tspan" children start lines
// of their own (a y or dy of their own); one line otherwise.
std::vector<std::string> foreignTextLines(const XmlNode& el) {
    std::vector<std::string> lines;
    std::string cur = el.text;
    const auto blank = [](const std::string& t) {
        return t.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
    };
    for (const XmlNode& c : el.children) {
        if (c.name == "tspan" && (xmlAttr(c, "y") || xmlAttr(c, "dy")) && !blank(cur)) {
            lines.push_back(cur);
            cur.clear();
        }
        cur += xmlTextContent(c);
    }
    lines.push_back(cur);
    return lines;
}

void importPath(SvgImportContext& ctx, const XmlNode& el, const SvgMatrix& m, int32_t layer, bool ownColour,
                Color3 colour) {
    if (ctx.native && importNativePath(ctx, el, m, layer, ownColour, colour)) return;
    const std::vector<SvgSubpath> subs = parsePathData(xmlAttrText(el, "d", ""), ctx.budget);
    for (const SvgSubpath& sp : subs) {
        std::vector<Vec3> pts = dedupePoints(sp.points, sp.closed, 1e-9);
        if (pts.size() < 2) continue;
        Object o = shapeObject(kSvgCurveName, layer);
        o.closed = sp.closed && pts.size() >= 3;
        o.points = std::move(pts);
        if (ctx.native && subs.size() == 1 && importNativeFreeCurve(ctx, el, o.closed, m, layer, ownColour, colour))
            return;
        if (sp.singleArc && !sp.closed) {
            o.name = kSvgArcName;
            o.prim = PrimArc;
            o.frame = Plane{};
            o.frame.edit().origin = sp.centre;
            o.p0 = sp.radius;
            o.p1 = sp.startAngle;
            o.p2 = sp.sweep;
            o.tessellate();
        }
        addImportedObject(ctx, std::move(o), m, layer, ownColour, colour);
    }
}

void importText(SvgImportContext& ctx, const XmlNode& el, const SvgMatrix& m, int32_t layer) {
    std::string text;
    bool multiLine = false;
    if (ctx.native) {
        for (const XmlNode& c : el.children) {
            if (c.name != "tspan") continue;
            if (multiLine) text += '\n';
            text += xmlTextContent(c);
            multiLine = true;
        }
    }
    if (!multiLine) text = xmlTextContent(el);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    if (std::all_of(text.begin(), text.end(), blank)) return;
    // The program's own texts are written exactly (blanks, tabs and line
    // feeds as character references) and come back as they were; texts of
    // other programs are laid out by XML white space and are tidied, line by
    // line when tspans with their own y start lines.
    if (!ctx.native) {
        const auto tidy = [&](std::string t) {
            while (!t.empty() && blank(t.back())) t.pop_back();
            size_t lead = 0;
            while (lead < t.size() && blank(t[lead])) ++lead;
            t.erase(0, lead);
            for (char& c : t)
                if (c == '\t' || c == '\r' || c == '\n') c = ' ';
            return t;
        };
        text.clear();
        for (const std::string& line : foreignTextLines(el)) {
            std::string t = tidy(line);
            if (t.empty()) continue;
            if (!text.empty()) text += '\n';
            text += t;
        }
    }

    const std::string fs = xmlStyleValue(el, "font-size");
    double height;
    if (fs.empty()) {
        height = 12 * columnLength(m) * ctx.mmPerUnit;
    } else if (fs.find("mm") != std::string::npos || fs.find("pt") != std::string::npos ||
               fs.find("cm") != std::string::npos || fs.find("in") != std::string::npos) {
        height = parseSvgLength(fs, 3.5 / ctx.mmPerUnit);
    } else {
        // User units, "em", "ex" and percentages of the initial font.
        height = parseSvgUserLength(fs, kSvgInitialFontSize, 0) * columnLength(m) * ctx.mmPerUnit;
    }

    const Mat4 sm = svgToSheetMatrix(ctx, m);
    // A text of another program placed only by its first tspan stands there.
    const XmlNode* placed = &el;
    if (!ctx.native && !xmlAttr(el, "x") && !xmlAttr(el, "y"))
        for (const XmlNode& c : el.children)
            if (c.name == "tspan") {
                placed = &c;
                break;
            }
    Vec3 P = affinePoint(sm, Vec3{svgLength(ctx, *placed, "x", Axis::X, 0), svgLength(ctx, *placed, "y", Axis::Y, 0), 0});
    const Vec3 u{sm[0], sm[4], 0};
    const double rotation = std::atan2(u.y, u.x);
    const std::string anchor = xmlStyleValue(el, "text-anchor");
    if (anchor == "end" || anchor == "middle") {
        double w = 0;
        for (const std::string& line : splitLines(text)) w = std::fmax(w, svgTextWidthEm(line));
        const double len = std::hypot(u.x, u.y);
        if (len > 0) {
            double back = height / ctx.scale * w;
            if (anchor == "middle") back *= 0.5;
            P.x -= u.x / len * back;
            P.y -= u.y / len * back;
        }
    }
    P.z = 0;
    Object o;
    o.annot = AnnotText;
    o.name = kSvgTextName;
    o.layer = layer;
    o.controlPoints = {P};
    o.text = std::move(text);
    o.textHeight = height;
    o.p0 = rotation;
    o.extras.edit().annotScale = 1 / ctx.scale;
    // Our own sheets keep a text's width factor (the repair after the reading
    // sets a bad one back to 1).
    if (ctx.native && xmlAttr(el, "data-ancho")) o.extras.edit().widthFactor = xmlAttrNumber(el, "data-ancho", 1);
    // And the bold flag of a template's text (written with its mark only).
    if (ctx.native && xmlAttrText(el, "data-negrita", "") == "1") o.p1 = 1;
    Color3 fill;
    if (svgPaint(ctx, el, "fill", fill)) {
        o.color = fill;
        o.hasColor = !sameColour(fill, layerColour(ctx, layer));
    }
    ctx.document.add(std::move(o));
}

void importImage(SvgImportContext& ctx, const XmlNode& el, const SvgMatrix& m) {
    const std::string* ref = xmlAttr(el, "xlink:href");
    if (!ref) ref = xmlAttr(el, "href");
    if (!ref || ref->empty() || ref->rfind("data:", 0) == 0 || isUnsafeReference(*ref)) return;
    const double x = svgLength(ctx, el, "x", Axis::X, 0), y = svgLength(ctx, el, "y", Axis::Y, 0);
    const double w = svgLength(ctx, el, "width", Axis::X, 0), h = svgLength(ctx, el, "height", Axis::Y, 0);
    const Mat4 sm = svgToSheetMatrix(ctx, m);
    Vec3 p0 = affinePoint(sm, Vec3{x, y + h, 0});
    p0.z = 0;
    const Vec3 p1 = affinePoint(sm, Vec3{x + w, y + h, 0});
    const Vec3 p2 = affinePoint(sm, Vec3{x, y, 0});
    const double width = vecDistance(p1, p0), height = vecDistance(p2, p0);
    Plane frame;
    frame.origin = p0;
    if (width > 1e-12 && height > 1e-12) {
        frame.u = (p1 - p0) * (1 / width);
        frame.v = (p2 - p0) * (1 / height);
        frame.normal = vecCross(frame.u, frame.v);
    }
    if (!(width > 0 && height > 0)) return;
    SheetImage img;
    img.reference = *ref;
    img.frame = frame;
    img.width = width;
    img.height = height;
    img.opacity = xmlAttrNumber(el, "opacity", 0.5);
    const int32_t li = clampToInt(xmlAttrNumber(el, "data-capa-img", 1)) - 1;
    img.layer = li < 0 ? 0 : li;
    ctx.document.sheetImages.push_back(std::move(img));
}

}  // namespace

Layer defaultSheetLayer() {
    Layer l;
    l.name = "Capa 01";
    l.color = Color3{0, 0, 0};
    return l;
}

Mat4 svgToSheetMatrix(const SvgImportContext& ctx, const SvgMatrix& m) {
    const double s = ctx.mmPerUnit / ctx.scale;
    Mat4 r;
    r.m = {m.a * s,  m.c * s,  0, m.e * s,
           -m.b * s, -m.d * s, 0, ctx.paperHeight / ctx.scale - m.f * s,
           0,        0,        s * columnLength(m), 0,
           0,        0,        0, 1};
    return r;
}

bool addImportedObject(SvgImportContext& ctx, Object obj, const SvgMatrix& m, int32_t layer, bool ownColour,
                       Color3 colour) {
    const double p = m.a * m.a + m.b * m.b, q = m.c * m.c + m.d * m.d, t = (p + q) * 1e-6;
    if (!(t >= std::fabs(p - q) && t >= std::fabs(m.a * m.c + m.b * m.d))) obj.prim = PrimNone;
    obj = transformedObject(obj, svgToSheetMatrix(ctx, m));
    for (Vec3& v : obj.points) v.z = 0;
    if (auto* control = obj.controlPoints.editIfStored())
            for (Vec3& v : *control) v.z = 0;
    // Points that are not finite stay: the repair after reading drops the
    // object and the reader can say why nothing was read.
    const bool finite = std::all_of(obj.points.begin(), obj.points.end(), [](const Vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y);
    });
    if (!obj.isMesh && obj.annot == AnnotNone && finite && dedupePoints(obj.points, obj.closed, 1e-12).size() < 2)
        return false;
    // The y flip mirrors the plane: a circle, ellipse or arc comes out facing
    // down. Turn its frame back up (an arc keeps its points: the angles
    // change sign with the v axis).
    if ((obj.prim == PrimCircle || obj.prim == PrimEllipse || obj.prim == PrimArc) && obj.frame->normal.z < 0) {
        obj.frame.edit().v = -obj.frame->v;
        obj.frame.edit().normal = -obj.frame->normal;
        if (obj.prim == PrimArc) {
            obj.p1 = -obj.p1;
            obj.p2 = -obj.p2;
        }
        obj.tessellate();
    }
    addOnLayer(ctx, std::move(obj), layer, ownColour, colour);
    return true;
}

bool addImportedConic(SvgImportContext& ctx, Object obj, const SvgMatrix& m, int32_t layer, bool ownColour,
                      Color3 colour) {
    const double p = m.a * m.a + m.b * m.b, q = m.c * m.c + m.d * m.d, t = (p + q) * 1e-6;
    const Mat4 sm = svgToSheetMatrix(ctx, m);
    // The direction and scale of the user x axis on the sheet.
    Vec3 u{sm[0], sm[4], 0};
    const double k = std::hypot(u.x, u.y);
    if (!(t >= std::fabs(p - q) && t >= std::fabs(m.a * m.c + m.b * m.d)) || !(k > 0) || !std::isfinite(k)) {
        // Stretched, skewed or degenerate: the general way, which makes a
        // curve of it where it no longer is a circle or an ellipse.
        obj.tessellate();
        return addImportedObject(ctx, std::move(obj), m, layer, ownColour, colour);
    }
    // Under a similarity the conic stays one: its centre, axes and radii are
    // mapped, and its points are made from them when read (a drawing of many
    // circles keeps no point lists). The y flip of the sheet is undone by
    // taking v a quarter turn from u, so the frame faces up.
    u = u * (1 / k);
    Plane frame;
    frame.origin = affinePoint(sm, obj.frame->origin);
    frame.origin.z = 0;
    frame.u = u;
    frame.v = Vec3{-u.y, u.x, 0};
    frame.normal = Vec3{0, 0, 1};
    obj.frame = frame;
    obj.p0 *= k;
    obj.p1 *= k;
    // A radius that maps to nothing leaves fewer than two distinct points.
    if (!(obj.p0 > 1e-12) || (obj.prim == PrimEllipse && !(obj.p1 > 1e-12))) return false;
    obj.tessellate();
    addOnLayer(ctx, std::move(obj), layer, ownColour, colour);
    return true;
}

double svgTextWidthEm(const std::string& line) {
    double sum = 0;
    for (unsigned char c : line) {
        if ((c & 0xC0) == 0x80) continue;
        if (c >= 'A' && c <= 'Z') sum += kUpperWidths[c - 'A'];
        else if (c >= 'a' && c <= 'z') sum += kLowerWidths[c - 'a'];
        else if (c == ' ' || c == '!' || c == ',' || c == '.' || c == ':' || c == ';' || c == '|' || c == 0xC2)
            sum += 278;
        else if (c == '(' || c == ')' || c == '-') sum += 333;
        else sum += 556;
    }
    return sum / 1000;
}

void importSvgNode(SvgImportContext& ctx, const XmlNode& element, SvgMatrix matrix, int32_t layer, bool ownColour,
                   Color3 colour, int depth) {
    if (ctx.native && (xmlAttr(element, "data-plantilla") || xmlAttr(element, "data-papel"))) return;
    const size_t n = ctx.document.objects.size();
    importSvgElement(ctx, element, matrix, layer, ownColour, colour, depth);
    if (ctx.native) applyNativeObjectAttributes(ctx, element, n);
}

namespace {

// The element's "color" for the time it is read, then the inherited one
// again.
class CurrentColourScope {
public:
    CurrentColourScope(SvgImportContext& ctx, const XmlNode& el)
        : ctx_(ctx), had_(ctx.hasCurrentColour), was_(ctx.currentColour) {
        Color3 c;
        if (parseSvgColor(xmlStyleValue(el, "color"), c)) {
            ctx.hasCurrentColour = true;
            ctx.currentColour = c;
        }
    }
    ~CurrentColourScope() {
        ctx_.hasCurrentColour = had_;
        ctx_.currentColour = was_;
    }
    CurrentColourScope(const CurrentColourScope&) = delete;
    CurrentColourScope& operator=(const CurrentColourScope&) = delete;

private:
    SvgImportContext& ctx_;
    bool had_;
    Color3 was_;
};

}  // namespace

bool svgPaint(const SvgImportContext& ctx, const XmlNode& el, const char* property, Color3& out) {
    const std::string value = xmlStyleValue(el, property);
    if (value == "currentColor") {
        if (!ctx.hasCurrentColour) return false;
        out = ctx.currentColour;
        return true;
    }
    return parseSvgColor(value, out);
}

void importSvgElement(SvgImportContext& ctx, const XmlNode& el, SvgMatrix matrix, int32_t layer, bool ownColour,
                      Color3 colour, int depth) {
    // An element or group hidden by "display: none" (an editor's hidden
    // layer) is not imported, nor anything inside it. The program's own
    // files hide the groups of hidden layers that way, whose objects are
    // read all the same.
    const bool hidden = xmlStyleValue(el, "display") == "none";
    if (hidden && !ctx.native) return;
    // Elements read through references are capped: a few references to
    // references could otherwise multiply a small file without end.
    if (!ctx.useChain.empty() && ++ctx.usedElements > kSvgMaxUsedElements) {
        if (ctx.usedElements == kSvgMaxUsedElements + 1) countUnreadUse(ctx);
        return;
    }
    const CurrentColourScope colourScope(ctx, el);
    if (const std::string* t = xmlAttr(el, "transform")) matrix = svgMultiply(matrix, parseSvgTransform(*t));
    Color3 stroke;
    if (svgPaint(ctx, el, "stroke", stroke)) {
        colour = stroke;
        ownColour = true;
    }
    const std::string& name = el.name;
    bool container = false;
    if (name == "g") {
        if (ctx.native && importNativeAnnotation(ctx, el, matrix, layer, ownColour, colour)) return;
        if (depth == 1) {
            const std::string layerName = layerNameOf(el);
            if (!layerName.empty()) {
                layer = findOrAddLayer(ctx, layerName);
                if (ctx.native) {
                    readNativeLayerSettings(ctx, el, layer);
                    colour = ctx.document.layers[size_t(layer)].color;
                    ownColour = false;
                } else if (ownColour) {
                    ctx.document.layers[size_t(layer)].color = colour;
                }
            }
        }
        container = true;
    } else if (name == "svg" && !ctx.native) {
        // A nested viewport: its content placed and scaled, percentages
        // read against its own view box.
        double width = svgLength(ctx, el, "width", Axis::X, ctx.viewportWidth);
        double height = svgLength(ctx, el, "height", Axis::Y, ctx.viewportHeight);
        matrix = svgMultiply(matrix, viewportMap(el, svgLength(ctx, el, "x", Axis::X, 0),
                                                 svgLength(ctx, el, "y", Axis::Y, 0), width, height));
        importViewportChildren(ctx, el, matrix, width, height, layer, ownColour, colour, depth);
        return;
    } else if (name == "svg" || name == "a" || name == "switch") {
        container = true;
    } else if (name == "use") {
        if (!hidden) importUse(ctx, el, matrix, layer, ownColour, colour, depth);
        return;
    } else if (isSkippedContainer(name)) {
        return;
    }
    if (container) {
        for (const XmlNode& child : el.children)
            importSvgNode(ctx, child, matrix, layer, ownColour, colour, depth + 1);
        return;
    }
    if (hidden) return;
    if (ctx.native) ownColour = xmlAttr(el, "stroke") != nullptr;
    // Coordinates and sizes may carry units or be percentages.
    const auto num = [&](const char* a) {
        const Axis axis = a[0] == 'r' && a[1] == '\0' ? Axis::Diagonal
                          : a[0] == 'y' || a[0] == 'h' || std::string_view(a) == "cy" || std::string_view(a) == "ry"
                              ? Axis::Y
                              : Axis::X;
        return svgLength(ctx, el, a, axis, 0);
    };
    if (name == "line") {
        Object o = shapeObject(kSvgLineName, layer);
        o.points = {Vec3{num("x1"), num("y1"), 0}, Vec3{num("x2"), num("y2"), 0}};
        addImportedObject(ctx, std::move(o), matrix, layer, ownColour, colour);
    } else if (name == "polyline" || name == "polygon") {
        const bool polygon = name == "polygon";
        const std::vector<double> v = parseNumberList(xmlAttrText(el, "points", ""));
        std::vector<Vec3> pts;
        pts.reserve(v.size() / 2);
        for (size_t i = 0; i + 1 < v.size(); i += 2) pts.push_back(Vec3{v[i], v[i + 1], 0});
        pts = dedupePoints(pts, polygon, 1e-9);
        if (pts.size() < 2) return;
        Object o = shapeObject(polygon ? kSvgPolygonName : kSvgPolylineName, layer);
        o.points = std::move(pts);
        o.closed = polygon;
        addImportedObject(ctx, std::move(o), matrix, layer, ownColour, colour);
    } else if (name == "rect") {
        const double x = num("x"), y = num("y"), w = num("width"), h = num("height");
        if (!(w > 0 && h > 0)) return;
        Object o = shapeObject(kSvgRectangleName, layer);
        o.points = {Vec3{x, y, 0}, Vec3{x + w, y, 0}, Vec3{x + w, y + h, 0}, Vec3{x, y + h, 0}};
        o.closed = true;
        addImportedObject(ctx, std::move(o), matrix, layer, ownColour, colour);
    } else if (name == "circle" || name == "ellipse") {
        const bool circle = name == "circle";
        const double rx = circle ? num("r") : num("rx"), ry = circle ? rx : num("ry");
        if (!(rx > 0 && ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) return;
        Object o = shapeObject("", layer);
        nameByKind(o, circle ? ObjectKind::Circle : ObjectKind::Ellipse);
        o.prim = circle ? PrimCircle : PrimEllipse;
        o.frame.edit().origin = Vec3{num("cx"), num("cy"), 0};
        o.p0 = rx;
        o.p1 = circle ? 0 : ry;
        addImportedConic(ctx, std::move(o), matrix, layer, ownColour, colour);
    } else if (name == "path") {
        importPath(ctx, el, matrix, layer, ownColour, colour);
    } else if (name == "text") {
        importText(ctx, el, matrix, layer);
    } else if (name == "image") {
        importImage(ctx, el, matrix);
    }
}
