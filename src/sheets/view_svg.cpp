/*
 * Draws ViewLines records as SVG text measured in millimetres of paper. The document functions
 * replace an unusable scale, obtain the linework, let writeViewGroup append it to a body string
 * and have svgDocumentText wrap that with size, title and scale note. Within a view, loose
 * segments are chained, the chains are fitted with arcs, and the result becomes path data through
 * one ViewPathContext, which carries the mapping from model to paper. An empty view adds nothing
 * to the body.
 */
#include "sheets/view_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

#include "geom/arc_fit.h"
#include "mesh/section.h"
#include "model/bulge.h"
#include "model/document.h"

namespace {

// Goes unescaped into double-quoted attributes, so it must not contain a double quote.
constexpr const char* kFont = "Helvetica, Arial, sans-serif";

// The scale the writers use: a value that is not a positive finite number
// would put every point at the corner (or at infinity), so it counts as 1.
double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

// Works on its own copy, so the caller's settings keep the scale they came with.
ViewSvgSettings withUsableScale(ViewSvgSettings settings) {
    settings.scale = usableScale(settings.scale);
    return settings;
}

double viewWidth(const ViewLines& v) { return v.empty ? 0 : v.maxX - v.minX; }
double viewHeight(const ViewLines& v) { return v.empty ? 0 : v.maxY - v.minY; }

// Length of the well-formed UTF-8 sequence starting at text[i] (1 … 4), or
// 0 when the bytes there are not one (stray continuation byte, overlong
// form, surrogate, beyond U+10FFFF or cut short).
size_t utf8SequenceAt(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would encode a
        // surrogate.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which rely on n bytes being there.
    if (i + n > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

void appendColour(std::string& out, Color3 c) {
    // The hash sign, six hex digits and the terminator fill the eight bytes exactly, which holds
    // for channels of 0 to 255.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    out += buf;
}

// Writes the label under a view's drawing.
void writeViewLabel(std::string& out, const ViewLines& view, const std::string& title, double left, double top,
                    double scale) {
    out += "    <text x=\"";
    appendViewNumber(out, left);
    out += "\" y=\"";
    // The text's baseline lies 6 mm under the drawing's lower edge, since paper y grows downwards
    // from top.
    appendViewNumber(out, (view.maxY - view.minY) * scale + top + 6);
    out += "\" font-family=\"";
    out += kFont;
    out += "\" font-size=\"3.2\" fill=\"#444\">";
    out += escapeViewXml(title);
    out += "</text>\n";
}

// The document of one view drawn alone at (12, 12) with 12 mm around it and
// 20 mm below for the label and the scale text.
std::string singleViewDocument(const Document& doc, const ViewLines& view, const std::string& name,
                               const std::string& id, const ViewSvgSettings& settings) {
    // No linework gives an empty string rather than a blank sheet, so callers can test the result.
    if (view.empty) return {};
    std::string body;
    writeViewGroup(body, doc, view, name, 12, 12, settings, id);
    // A view of 5000 by 3000 at scale 0.01 takes 50 by 30 mm, so the sheet is 74 by 62 mm; the
    // label's baseline falls at 48 mm and the scale note's at 57.
    return svgDocumentText(viewWidth(view) * settings.scale + 24, viewHeight(view) * settings.scale + 32, body,
                           settings, name);
}

}  // namespace

// Appends value with at most three decimals and no trailing zeros: 2.5 gives "2.5" and 100 gives
// "100". std::to_chars ignores the locale, so the decimal mark stays a point, as SVG requires. A
// NaN or infinite value is written as 0.
void appendViewNumber(std::string& out, double value) {
    if (!std::isfinite(value)) value = 0;
    char buf[400];  // fixed notation of the largest double with three decimals fits
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    // Zeros are trimmed only behind a decimal point; the trimming stops at the point itself, so
    // the zeros of 100.000 before it survive.
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') text.remove_suffix(1);
        if (text.back() == '.') text.remove_suffix(1);
    }
    // Small negative values round to this: -0.0004 becomes "-0.000" and is trimmed to "-0".
    if (text == "-0") text = "0";
    out += text;
}

// Makes text fit for element content or a double-quoted attribute; the apostrophe is left as it
// is, so a single-quoted attribute would not do.
std::string escapeViewXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // XML 1.0 does not permit these control characters even when escaped, so they are
                // dropped. The test uses the unsigned value because bytes of UTF-8 sequences may
                // be negative as char and would be lost too.
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
                out += ch;
        }
    }
    return out;
}

// Keeps ASCII letters, digits, '-' and '_' and whole well-formed UTF-8 sequences; another ASCII
// character or a stray byte becomes one underscore. Different texts can thus meet in one id ("a b"
// and "a_b"), so a caller that needs distinct ids must compare the results.
std::string svgSafeId(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t n = utf8SequenceAt(text, i);
            if (n > 0) {
                out.append(text, i, n);
                i += n;
            } else {
                out += '_';
                ++i;
            }
            continue;
        }
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_';
        out += keep ? static_cast<char>(c) : '_';
        ++i;
    }
    return out;
}

std::string scaleNote(double scale) {
    scale = usableScale(scale);
    char buf[64];
    // The larger side of the ratio is shown, so the number is at least 1: scale 0.01 gives "Escala
    // 1:100" and scale 2 gives "Escala 2:1". Six significant digits hide the rounding noise of the
    // division.
    const double shown = scale >= 1 ? scale : 1.0 / scale;
    const auto res = std::to_chars(buf, buf + sizeof buf, shown, std::chars_format::general, 6);
    const std::string number(buf, res.ptr);
    return scale >= 1 ? "Escala " + number + ":1" : "Escala 1:" + number;
}

// Wraps body in a complete document. The body is inserted as it stands and must already be valid
// markup, while the title is escaped here. Width and height appear both in mm and in the viewBox,
// which makes one user unit one millimetre; font sizes and stroke widths rely on that.
std::string svgDocumentText(double width, double height, const std::string& body, const ViewSvgSettings& settings,
                            const std::string& title) {
    const std::string note = scaleNote(settings.scale);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    appendViewNumber(out, width);
    out += "mm\" height=\"";
    appendViewNumber(out, height);
    out += "mm\" viewBox=\"0 0 ";
    appendViewNumber(out, width);
    out += ' ';
    appendViewNumber(out, height);
    out += "\">\n  <title>";
    out += escapeViewXml(title);
    out += "</title>\n  <!-- Generado con Fendro. Unidades del papel: mm. ";
    out += note;
    out += " -->\n";
    out += body;
    // The note ends 10 mm from the right edge and sits 5 mm above the lower one, inside the margin
    // that the callers add to the height.
    out += "  <text x=\"";
    appendViewNumber(out, width - 10);
    out += "\" y=\"";
    appendViewNumber(out, height - 5);
    out += "\" text-anchor=\"end\" font-family=\"";
    out += kFont;
    out += "\" font-size=\"2.8\" fill=\"#777\">";
    out += note;
    out += " \u00B7 mm</text>\n</svg>\n";
    return out;
}

// Appends one subpath, so repeated calls can fill a single d attribute. Fewer than two points, or
// a fit without points, write nothing.
void writePathData(std::string& out, const std::vector<Vec2>& points, bool closed, const ViewPathContext& ctx) {
    if (points.size() < 2) return;
    // The tolerance follows the view's extent, so the fit does not depend on the unit of the
    // model: 1e-8 of a size of 8000 is 0.00008.
    const Polyline2 pl = fitArcsToPoints(points, closed, 1e-8 * ctx.size, 15.01);
    if (pl.points.empty()) return;
    // Maps a view point to paper, with maxY landing on top: for maxY 3000, scale 0.01 and top 12,
    // y = 3000 goes to 12 and y = 0 to 42.
    const auto point = [&](Vec2 p) {
        appendViewNumber(out, (p.x - ctx.minX) * ctx.scale + ctx.left);
        out += ' ';
        appendViewNumber(out, (ctx.maxY - p.y) * ctx.scale + ctx.top);
    };
    out += 'M';
    point(pl.points.front());
    const int count = pl.segmentCount();
    for (int i = 0; i < count; ++i) {
        const CurveSegment s = polylineSegment(pl, i);
        if (s.isArc) {
            // The y axis flips on paper, so a counter-clockwise arc of the
            // view is drawn with SVG's negative sweep flag.
            out += 'A';
            appendViewNumber(out, s.radius * ctx.scale);
            out += ' ';
            appendViewNumber(out, s.radius * ctx.scale);
            // The first flag is the ellipse's rotation, the second asks for the longer arc. A
            // sweep of 3π/2 writes "0 1 0", one of -π/2 writes "0 0 1".
            out += std::fabs(s.sweep) > std::numbers::pi ? " 0 1 " : " 0 0 ";
            out += s.sweep > 0 ? "0 " : "1 ";
        } else {
            out += 'L';
        }
        point(s.end);
    }
    if (closed) out += 'Z';
}

// Joins loose segments into chains before writing, so that arcs can be recognised across them and
// dashes run on along a chain. classText holds complete attributes and must end in a blank,
// because the d attribute follows directly.
void writeLinePath(std::string& out, const std::vector<ViewSegment>& segments, const std::string& classText,
                   const ViewPathContext& ctx) {
    if (segments.empty()) return;
    std::vector<Segment3> model;
    model.reserve(segments.size());
    // chainSegments works in space, so the flat segments are lifted to z = 0 and the chains
    // flattened again below.
    for (const ViewSegment& s : segments) model.push_back({{s.x1, s.y1, 0}, {s.x2, s.y2, 0}});
    out += "      <path ";
    out += classText;
    out += "d=\"";
    for (const Polyline3& chain : chainSegments(model, 1e-9 * ctx.size)) {
        std::vector<Vec2> flat;
        flat.reserve(chain.points.size());
        for (const Vec3& p : chain.points) flat.push_back({p.x, p.y});
        writePathData(out, flat, chain.closed, ctx);
    }
    out += "\"/>\n";
}

// Appends one view as a group whose drawing has its upper left corner at (left, top) on paper,
// with a subgroup for each line group that has something to draw. Views sharing a document need
// different ids, since the check for duplicates covers one call.
void writeViewGroup(std::string& out, const Document& doc, const ViewLines& view, const std::string& title,
                    double left, double top, const ViewSvgSettings& settingsIn, const std::string& id) {
    if (view.empty) return;
    const ViewSvgSettings settings = withUsableScale(settingsIn);
    ViewPathContext ctx;
    ctx.minX = view.minX;
    ctx.maxY = view.maxY;
    ctx.left = left;
    ctx.top = top;
    ctx.scale = settings.scale;
    // The floor keeps the tolerances derived from size above zero for a view without extent.
    ctx.size = std::max(viewWidth(view) + viewHeight(view), 1e-9);

    out += "  <g id=\"";
    out += svgSafeId(id);
    out += "\">\n";
    const size_t groups = view.visible.size();
    const size_t layerCount = doc.layers.size();
    std::set<std::string> usedIds;
    for (size_t i = 0; i < groups; ++i) {
        const bool hasVisible = !view.visible[i].empty();
        const bool hasHidden = i < view.hidden.size() && !view.hidden[i].empty();
        bool hasCut = false;
        for (const SectionCut& cut : view.sections) hasCut = hasCut || cut.group == static_cast<int32_t>(i);
        // Groups are indexed by document layer, so many may have nothing in this view; skipping
        // them avoids empty elements.
        if (!hasVisible && !hasHidden && !hasCut) continue;

        const int32_t layerIndex = i < view.groupLayers.size() ? view.groupLayers[i] : -1;
        // A missing or out-of-range layer index leaves a null layer, which is drawn in black with
        // an empty name in its id.
        const Layer* layer =
            layerIndex >= 0 && static_cast<size_t>(layerIndex) < layerCount ? &doc.layers[layerIndex] : nullptr;
        std::string colour;
        appendColour(colour, settings.layerColours && layer ? layer->color : Color3{0, 0, 0});
        std::string groupId = id + "-" + (layer ? layer->name : std::string());
        // Groups past the layer count can refer to a layer that already has its own group, so they
        // carry their number: with three layers, group 4 on layer "Walls" of view "planta" becomes
        // "planta-Walls-4".
        if (i >= layerCount) groupId += "-" + std::to_string(i);
        // Cleaned before the test for duplicates, because two different names may become equal
        // here.
        groupId = svgSafeId(groupId);
        // Two layers of one name would give one id twice; the later group
        // takes its number as well, so every id stays unique.
        if (!usedIds.insert(groupId).second) {
            groupId += "-" + std::to_string(i);
            usedIds.insert(groupId);
        }

        out += "    <g id=\"";
        out += groupId;
        out += "\" stroke=\"";
        out += colour;
        out += "\" fill=\"none\" stroke-width=\"0.18\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        // SVG paints in document order: hidden lines come first, visible ones cover them, and the
        // cuts lie on top.
        if (hasHidden)
            writeLinePath(out, view.hidden[i], "class=\"ocultas\" stroke-width=\"0.1\" stroke-dasharray=\"1 0.7\" ",
                          ctx);
        writeLinePath(out, view.visible[i], "class=\"vistas\" ", ctx);
        for (const SectionCut& cut : view.sections) {
            if (cut.group != static_cast<int32_t>(i)) continue;
            // The chains of a cut share one path so that the even-odd rule leaves inner loops as
            // holes. Without fillSections the group's fill "none" applies.
            out += "      <path class=\"seccion\" stroke-width=\"0.5\" fill-rule=\"evenodd\" ";
            if (settings.fillSections) {
                out += "fill=\"";
                out += colour;
                out += "\" fill-opacity=\"0.22\" ";
            }
            out += "d=\"";
            for (size_t c = 0; c < cut.chains.size(); ++c)
                writePathData(out, cut.chains[c], c < cut.closed.size() && cut.closed[c] != 0, ctx);
            out += "\"/>\n";
        }
        out += "    </g>\n";
    }
    if (!title.empty()) writeViewLabel(out, view, title, left, top, settings.scale);
    out += "  </g>\n";
}

std::string viewSvg(const Document& doc, int32_t kind, const ViewSvgSettings& settingsIn) {
    static const char* const kNames[] = {"Planta", "Alzado", "Perfil derecho", "Perfil izquierdo"};
    const ViewSvgSettings settings = withUsableScale(settingsIn);
    // Any other kind becomes 3, which keeps the index within kNames and agrees with viewAxes,
    // where unknown kinds are the left profile.
    const int32_t k = kind >= 0 && kind <= 3 ? kind : 3;
    const ViewLines view = standardViewLinework(doc, k, settings.showHidden);
    const std::string name = kNames[k];
    // The id is cleaned later in writeViewGroup: "vista-Perfil derecho" is written as
    // "vista-Perfil_derecho".
    return singleViewDocument(doc, view, name, "vista-" + name, settings);
}

std::string sectionSvg(const Document& doc, Vec3 first, Vec3 second, Vec3 up, int32_t cutSide,
                       const ViewSvgSettings& settingsIn) {
    const ViewSvgSettings settings = withUsableScale(settingsIn);
    const ViewLines view = sectionViewLinework(doc, first, second, up, cutSide, settings.showHidden);
    // The titles follow the same test by which sectionViewLinework picks between section only and
    // cut with the view beyond.
    return cutSide != 0 ? singleViewDocument(doc, view, "Corte", "corte", settings)
                        : singleViewDocument(doc, view, "Secci\u00F3n", "seccion", settings);
}

// Sets the front elevation at the upper left, the plan below it and the left profile to its right.
// Both columns and rows share model coordinates, so corresponding points line up between views.
std::string threeViewsSvg(const Document& doc, const ViewSvgSettings& settingsIn) {
    const ViewSvgSettings settings = withUsableScale(settingsIn);
    const double s = settings.scale;
    const ViewLines front = standardViewLinework(doc, 1, settings.showHidden);
    const ViewLines plan = standardViewLinework(doc, 0, settings.showHidden);
    const ViewLines side = standardViewLinework(doc, 3, settings.showHidden);
    // The left column needs at least one view with lines; otherwise left and right below would
    // keep their starting values of ±1e300.
    if (front.empty && plan.empty) return {};

    // Empty views take no room and are left out; the shared edges come from
    // the views that have lines.
    const auto minOf = [](std::initializer_list<const ViewLines*> views, double ViewLines::*field) {
        double v = 1e300;
        for (const ViewLines* view : views)
            if (!view->empty) v = std::min(v, view->*field);
        return v;
    };
    const auto maxOf = [](std::initializer_list<const ViewLines*> views, double ViewLines::*field) {
        double v = -1e300;
        for (const ViewLines* view : views)
            if (!view->empty) v = std::max(v, view->*field);
        return v;
    };
    const double left = minOf({&front, &plan}, &ViewLines::minX);
    const double right = maxOf({&front, &plan}, &ViewLines::maxX);
    // With the plan alone the upper row has no bounds to take, so its height is set to zero
    // instead of coming from ±1e300.
    const bool rowEmpty = front.empty && side.empty;
    const double top = rowEmpty ? 0 : maxOf({&side, &front}, &ViewLines::maxY);
    const double bottom = rowEmpty ? 0 : minOf({&side, &front}, &ViewLines::minY);

    // Eight percent of the largest listed extent on paper, but at least 14 mm, which leaves room
    // for the label 6 mm under the upper row. At scale 0.01 an extent of 5000 gives 4 mm, hence
    // 14; at 0.05 it gives 20.
    const double gap = std::max(
        std::max({viewWidth(front), viewHeight(front), viewHeight(plan), viewWidth(side)}) * 0.08 * s, 14.0);
    const double rowHeight = (top - bottom) * s;
    const double columnWidth = (right - left) * s;

    std::string body;
    // The offset from the shared left edge keeps model x aligned with the plan: if the plan starts
    // at -200 and the front at 0, the front begins 2 mm further right at scale 0.01.
    if (!front.empty)
        writeViewGroup(body, doc, front, "Alzado", (front.minX - left) * s + 12, (top - front.maxY) * s + 12, settings,
                       "alzado");
    if (!plan.empty)
        writeViewGroup(body, doc, plan, "Planta", (plan.minX - left) * s + 12, rowHeight + 12 + gap, settings,
                       "planta");
    // Measured from the shared top, so equal heights in the model sit level with the front
    // elevation.
    if (!side.empty)
        writeViewGroup(body, doc, side, "Perfil izquierdo", columnWidth + 12 + gap, (top - side.maxY) * s + 12,
                       settings, "perfil");
    // With front 5000 by 3000, plan 5000 by 4000 sharing its x range, and side 4000 by 3000 at
    // scale 0.01, the gap is 14 and the sheet measures 50 + 24 + 14 + 40 = 128 by 30 + 24 + 14 +
    // 40 + 8 = 116 mm. The last 8 mm make room for the plan's label and the scale note.
    return svgDocumentText(columnWidth + 24 + gap + viewWidth(side) * s,
                           rowHeight + 24 + gap + viewHeight(plan) * s + 8, body, settings,
                           "Vistas: alzado, planta y perfil");
}
