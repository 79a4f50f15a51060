// Writing and reading sheet templates as SVG.
#include "files/sheet_template.h"

#include <cmath>

#include "files/codec/base64.h"
#include "files/image_probe.h"
#include "files/svg/svg_format.h"
#include "files/svg/svg_values.h"
#include "sheets/sheet_fields.h"

namespace {

// Template numbers keep four decimals: enough for A0's 1188.6 mm, which
// four significant digits would round to 1189.
void num(std::string& out, double v) {
    // Turns negative zero and the tiny remainders of subtracting from the height into a plain 0.
    if (std::fabs(v) < 1e-9) v = 0;
    formatSvgNumber(out, v);
}

void attr(std::string& out, const char* name, double v) {
    out += ' ';
    out += name;
    out += "=\"";
    num(out, v);
    out += '"';
}

// Writes the text as given: callers pass free text through escapeXml first, or a quote in it would
// end the attribute early.
void attr(std::string& out, const char* name, const std::string& text) {
    out += ' ';
    out += name;
    out += "=\"";
    out += text;
    out += '"';
}

Color3 rgb(unsigned char r, unsigned char g, unsigned char b) { return Color3{r, g, b}; }

Color3 colorOr(const XmlNode& n, const char* name) {
    Color3 c{0, 0, 0};
    if (const std::string* v = xmlAttr(n, name)) {
        // The colour is set to black again after a failed parse, so nothing half read can remain
        // in it.
        if (!parseSvgColor(*v, c)) c = Color3{0, 0, 0};
    }
    return c;
}

// Reads only the angle of a transform that begins with "rotate(", and gives 0 when there is none.
// The centre is ignored because the writer always turns an image about the middle of its box. The
// sign changes since y runs the other way in SVG: "rotate(-30 ...)" gives 30, and "rotate(-370
// ...)" gives 10. The result keeps its sign, so "rotate(90 ...)" gives -90, not 270.
double imageRotation(const XmlNode& n) {
    const std::string* t = xmlAttr(n, "transform");
    if (!t || t->compare(0, 7, "rotate(") != 0) return 0;
    double a = 0;
    const char* begin = t->data() + 7;
    if (scanSvgNumber(begin, t->data() + t->size(), a) == begin || !std::isfinite(a)) return 0;
    double r = std::fmod(-a, 360.0);
    // A full turn leaves a zero that may be negative; it comes back as 0, which the writer takes
    // as no rotation.
    return std::fabs(r) < 1e-9 ? 0 : r;
}

}  // namespace

// SVG paints in document order, so the sequence of the loops is the stacking: rectangles lie at
// the bottom, then polygons, images, lines and texts. The reader sorts elements by kind, so an
// order that mixes kinds does not survive a round trip.
void writeTemplateGroup(std::string& out, const PageInfo& page, const SheetTemplate& tpl, bool fillIn) {
    const double H = tpl.height;
    out += "  <g id=\"plantilla\"";
    attr(out, "data-plantilla", escapeXml(tpl.name));
    attr(out, "data-w", tpl.width);
    attr(out, "data-h", tpl.height);
    if (fillIn)
        for (const auto& [key, value] : page.fields)
            if (isSheetFieldKey(key)) attr(out, ("data-campo-" + key).c_str(), escapeXml(value));
    out += ">\n";
    for (const TemplateRect& r : tpl.rects) {
        out += "    <rect";
        attr(out, "x", r.x);
        // The template stores the bottom edge and SVG wants the top one, so the height is
        // subtracted too. With H 297, y 10 and height 20 this writes 267, and the reader gets back
        // 297 - 267 - 20 = 10.
        attr(out, "y", H - r.y - r.height);
        attr(out, "width", r.width);
        attr(out, "height", r.height);
        attr(out, "fill", svgColor(rgb(r.r, r.g, r.b)));
        out += " stroke=\"none\"/>\n";
    }
    for (const TemplatePolygon& p : tpl.polygons) {
        out += "    <polygon points=\"";
        for (size_t i = 0; i < p.points.size(); ++i) {
            if (i) out += ' ';
            num(out, p.points[i].x);
            out += ',';
            num(out, H - p.points[i].y);
        }
        out += '"';
        attr(out, "fill", svgColor(rgb(p.r, p.g, p.b)));
        out += " stroke=\"none\"/>\n";
    }
    for (const TemplateImage& im : tpl.images) {
        out += "    <image";
        attr(out, "x", im.x);
        attr(out, "y", H - im.y - im.height);
        attr(out, "width", im.width);
        attr(out, "height", im.height);
        // The picture is stretched to fill its box, whatever its own proportions.
        out += " preserveAspectRatio=\"none\"";
        if (im.rotation != 0) {
            out += " transform=\"rotate(";
            // The angle is negated and the centre flipped like any other point; imageRotation
            // undoes the sign on reading.
            num(out, -im.rotation);
            out += ' ';
            num(out, im.x + im.width * 0.5);
            out += ' ';
            num(out, H - im.y - 0.5 * im.height);
            out += ")\"";
        }
        out += " xlink:href=\"data:" + imageMimeType(im.data) + ";base64," + base64Encode(im.data) + "\"/>\n";
    }
    for (const TemplateLine& l : tpl.lines) {
        out += "    <line";
        attr(out, "x1", l.x1);
        attr(out, "y1", H - l.y1);
        attr(out, "x2", l.x2);
        attr(out, "y2", H - l.y2);
        attr(out, "stroke", svgColor(rgb(l.r, l.g, l.b)));
        attr(out, "stroke-width", l.width);
        out += " stroke-linecap=\"square\"/>\n";
    }
    for (const TemplateText& t : tpl.texts) {
        out += "    <text";
        attr(out, "x", t.x);
        // A text is placed by its baseline, so only the height of the sheet enters the flip, not
        // the size of the text.
        attr(out, "y", H - t.y);
        attr(out, "font-size", t.size);
        out += " font-family=\"Helvetica, Arial, sans-serif\"";
        if (t.bold) out += " font-weight=\"bold\"";
        attr(out, "fill", svgColor(rgb(t.r, t.g, t.b)));
        out += " stroke=\"none\"";
        attr(out, "data-t", escapeXml(t.text));
        out += '>';
        out += escapeXml(fillIn ? expandSheetFields(page, t.text) : t.text);
        out += "</text>\n";
    }
    out += "  </g>\n";
}

std::string writeTemplateFile(const SheetTemplate& tpl) {
    PageInfo page;
    page.paperWidth = tpl.width;
    page.paperHeight = tpl.height;
    page.scale = 1;
    page.textHeight = 3.5;
    const std::string w = svgNumber(tpl.width), h = svgNumber(tpl.height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    // The size in mm and the viewBox use the same numbers, which makes one SVG unit one millimetre
    // of paper.
    out += " width=\"" + w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    out += "  <!-- Plantilla de l\u00e1mina de Fendro. Unidades: mm de papel. Los textos entre llaves se rellenan en "
           "cada l\u00e1mina -->\n";
    writeTemplateGroup(out, page, tpl, false);
    out += "</svg>\n";
    return out;
}

void readTemplateGroup(const XmlNode& el, SheetTemplate& tpl) {
    tpl = SheetTemplate{};
    tpl.name = xmlAttrText(el, "data-plantilla", "");
    tpl.width = xmlAttrNumber(el, "data-w", 0);
    tpl.height = xmlAttrNumber(el, "data-h", 0);
    // Must be read before the children, as each y is measured from it. Only direct children are
    // looked at; elements inside a nested group are not found.
    const double H = tpl.height;
    for (const XmlNode& c : el.children) {
        if (c.name == "rect") {
            TemplateRect r;
            r.x = xmlAttrNumber(c, "x", 0);
            r.width = xmlAttrNumber(c, "width", 0);
            r.height = xmlAttrNumber(c, "height", 0);
            // Needs r.height, so it comes after that is read.
            r.y = H - xmlAttrNumber(c, "y", 0) - r.height;
            Color3 col = colorOr(c, "fill");
            r.r = col.r, r.g = col.g, r.b = col.b;
            tpl.rects.push_back(r);
        } else if (c.name == "line") {
            TemplateLine l;
            l.x1 = xmlAttrNumber(c, "x1", 0);
            l.x2 = xmlAttrNumber(c, "x2", 0);
            l.y1 = H - xmlAttrNumber(c, "y1", 0);
            l.y2 = H - xmlAttrNumber(c, "y2", 0);
            l.width = xmlAttrNumber(c, "stroke-width", 0.25);
            Color3 col = colorOr(c, "stroke");
            l.r = col.r, l.g = col.g, l.b = col.b;
            tpl.lines.push_back(l);
        } else if (c.name == "polygon") {
            TemplatePolygon p;
            std::vector<double> n = parseNumberList(xmlAttrText(c, "points", ""));
            // Takes the numbers in pairs and leaves out an odd last one: "0,0 10,0 10" gives two
            // points, too few for the polygon to be kept.
            for (size_t i = 0; i + 1 < n.size(); i += 2) p.points.push_back(Vec2{n[i], H - n[i + 1]});
            Color3 col = colorOr(c, "fill");
            p.r = col.r, p.g = col.g, p.b = col.b;
            if (p.points.size() >= 3) tpl.polygons.push_back(std::move(p));
        } else if (c.name == "image") {
            TemplateImage im;
            im.x = xmlAttrNumber(c, "x", 0);
            im.width = xmlAttrNumber(c, "width", 0);
            im.height = xmlAttrNumber(c, "height", 0);
            im.y = H - xmlAttrNumber(c, "y", 0) - im.height;
            im.rotation = imageRotation(c);
            const std::string* ref = xmlAttr(c, "xlink:href");
            if (!ref) ref = xmlAttr(c, "href");
            if (ref) {
                size_t at = ref->find(";base64,");
                // Only embedded data is taken; the 8 skips ";base64," itself. A reference to an
                // outside file leaves the data empty, and the image is dropped below.
                if (at != std::string::npos) im.data = base64Decode(ref->substr(at + 8));
            }
            if (!im.data.empty() && im.width > 0 && im.height > 0) tpl.images.push_back(std::move(im));
        } else if (c.name == "text") {
            TemplateText t;
            t.x = xmlAttrNumber(c, "x", 0);
            t.y = H - xmlAttrNumber(c, "y", 0);
            t.size = xmlAttrNumber(c, "font-size", 2.5);
            t.bold = xmlAttrText(c, "font-weight", "") == "bold";
            Color3 col = colorOr(c, "fill");
            t.r = col.r, t.g = col.g, t.b = col.b;
            const std::string* stored = xmlAttr(c, "data-t");
            // Without "data-t" the visible text is used, so in a sheet with its fields filled in
            // the expanded words would become the stored text.
            t.text = stored ? *stored : c.text;
            tpl.texts.push_back(std::move(t));
        }
    }
}

bool readTemplateFile(const std::string& text, SheetTemplate& tpl) {
    XmlNode root;
    bool tooLarge = false;
    if (!parseXml(text, root, tooLarge) || tooLarge) return false;
    // Walks the tree with its own stack, so deep nesting does not use up the call stack. The
    // pointers stay good because root is not changed during the walk.
    std::vector<const XmlNode*> stack{&root};
    while (!stack.empty()) {
        const XmlNode* n = stack.back();
        stack.pop_back();
        if (xmlAttr(*n, "data-plantilla")) {
            readTemplateGroup(*n, tpl);
            return !tpl.name.empty() && tpl.width > 0 && tpl.height > 0;
        }
        // Pushed in reverse so that the first child is popped first, and its whole subtree is
        // searched before its next sibling.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(&*it);
    }
    return false;
}
