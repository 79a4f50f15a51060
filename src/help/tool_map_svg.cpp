/*
 * Writes the first page of the laid-out map as SVG text by appending elements to one string.
 * layoutToolMap supplies positioned primitives in millimetres, and toolMapSvg turns texts, rules
 * and icons into elements in that order, so later ones paint over earlier ones. Icons come from
 * the provider on a 24-unit grid and are placed by a transformed group whose stroke settings their
 * lines inherit. Free text passes through escapeMapXml, and numbers in the layout and icons
 * through formatMapNumber.
 */
#include "help/tool_map_svg.h"

#include <cstdio>
#include <vector>

namespace {

std::string num(double v) { return formatMapNumber(v); }

// One attribute: a blank, the name, "=" and the quoted value.
std::string attr(const char* name, const std::string& value) { return std::string(" ") + name + "=\"" + value + "\""; }

// The attribute is left out at 255 because SVG's default opacity is 1; alpha 51 gives 51 / 255 =
// 0.2.
std::string opacity(std::uint8_t alpha) { return alpha == 255 ? std::string() : attr("opacity", num(alpha / 255.0)); }

// Role 1 is the accent and 2 the muted colour; any other value falls back to the text colour.
Color3 roleColour(const ToolMapStyle& style, int role) {
    return role == 1 ? style.accent : role == 2 ? style.muted : style.text;
}

// The icon's children; colours are never blended with the paper here, the
// opacity does that.
std::string iconElements(const std::vector<mapa::IconPrim>& prims, const std::string& c) {
    // Lines carry no colour of their own and take stroke and round caps from the group that
    // toolMapSvg opens. The filled shapes must set fill, since the group has none, and switch
    // stroke off, or the inherited outline would enlarge them.
    std::string s;
    for (const mapa::IconPrim& p : prims) {
        switch (p.kind) {
        case 'L':
            s += "<line" + attr("x1", num(p.x0)) + attr("y1", num(p.y0)) + attr("x2", num(p.x1)) +
                 attr("y2", num(p.y1)) + attr("stroke-width", num(p.width)) + opacity(p.alpha) + "/>\n";
            break;
        case 'D':
            s += "<circle" + attr("cx", num(p.x0)) + attr("cy", num(p.y0)) + attr("r", num(p.radius)) +
                 attr("fill", c) + attr("stroke", "none") + opacity(p.alpha) + "/>\n";
            break;
        case 'T':
            s += "<polygon" +
                 attr("points", num(p.x0) + "," + num(p.y0) + " " + num(p.x1) + "," + num(p.y1) + " " + num(p.x2) +
                                    "," + num(p.y2)) +
                 attr("fill", c) + attr("stroke", "none") + opacity(p.alpha) + "/>\n";
            break;
        case 'E':
            // For an ellipse x1 and y1 are the two radii, not a second point.
            s += "<ellipse" + attr("cx", num(p.x0)) + attr("cy", num(p.y0)) + attr("rx", num(p.x1)) +
                 attr("ry", num(p.y1)) + attr("fill", c) + attr("stroke", "none") + opacity(p.alpha) + "/>\n";
            break;
        default:
            break;
        }
    }
    return s;
}

}  // namespace

std::string hexColor(Color3 c) {
    // Room for "#", six digits and the terminating zero, which holds as long as each component is
    // a byte: 255, 128, 0 gives "#ff8000".
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

std::string escapeMapXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // The cast matters where char is signed: UTF-8 bytes from 128 up would be negative,
        // compare below 32 and turn into blanks.
        default: out += (unsigned char)ch < 32 ? ' ' : ch; break;
        }
    }
    return out;
}

std::string toolMapSvg(const ToolMap& map, const IconProvider& icons, const ToolMapStyle& style, double width,
                       double height) {
    const std::vector<MapPage> pages = layoutToolMap(map, style, width, height);
    // Without a page height the sheet height is the y of the 'H' primitive, the last one if there
    // are several. Such primitives produce no element below.
    double H = height;
    if (height <= 0)
        for (const MapPrim& p : pages[0])
            if (p.kind == 'H') H = p.y;

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The viewBox repeats the numbers of the size in mm, which makes one user unit one millimetre,
    // so layout coordinates and font sizes go in unconverted.
    s += "<svg" + attr("xmlns", "http://www.w3.org/2000/svg") + attr("width", num(width) + "mm") +
         attr("height", num(H) + "mm") + attr("viewBox", "0 0 " + num(width) + " " + num(H)) +
         attr("font-family", "Helvetica, Arial, sans-serif") + ">\n";
    s += "<title>Mapa de herramientas de Fendro " + escapeMapXml(style.version) + "</title>\n";
    // The paper comes first so that everything else lies on top of it; without it the background
    // stays transparent.
    if (style.paintPaper)
        s += "<rect" + attr("x", "0") + attr("y", "0") + attr("width", num(width)) + attr("height", num(H)) +
             attr("fill", hexColor(style.paper)) + "/>\n";
    const std::string ink = hexColor(style.text);
    std::vector<mapa::IconPrim> prims;
    for (const MapPrim& p : pages[0]) {
        if (p.kind == 'T') {
            s += "<text" + attr("x", num(p.x)) + attr("y", num(p.y)) + attr("font-size", num(p.size)) +
                 attr("fill", hexColor(roleColour(style, p.role)));
            if (p.bold) s += attr("font-weight", "bold");
            // With this anchor, x is the right end of the text instead of its left.
            if (p.alignRight) s += attr("text-anchor", "end");
            s += ">" + escapeMapXml(p.text) + "</text>\n";
        } else if (p.kind == 'R') {
            s += "<line" + attr("x1", num(p.x)) + attr("y1", num(p.y)) + attr("x2", num(p.x2)) + attr("y2", num(p.y2)) +
                 attr("stroke", hexColor(roleColour(style, p.role))) + attr("stroke-width", "0.25") + "/>\n";
        } else if (p.kind == 'I' && icons) {
            // The list is reused from icon to icon, so it is emptied before the provider fills it.
            // An unknown or empty icon writes no group at all.
            prims.clear();
            if (!icons(p.icon, prims) || prims.empty()) continue;
            // Scaling applies first, then the move: at size 6 the scale is 0.25, so grid point
            // (12, 12) lands 3 mm right of and below the icon's corner. Stroke widths shrink by
            // the same factor.
            s += "<g" + attr("transform", "translate(" + num(p.x) + " " + num(p.y) + ") scale(" + num(p.size / 24) + ")") +
                 attr("stroke", ink) + attr("fill", "none") + attr("stroke-linecap", "round") +
                 attr("stroke-linejoin", "round") + ">\n" + iconElements(prims, ink) + "</g>\n";
        }
    }
    s += "</svg>\n";
    return s;
}
