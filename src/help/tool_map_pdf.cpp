/*
 * Writes the laid-out map as a complete PDF 1.4 file in one string. toolMapPdf gets the pages from
 * layoutToolMap, turns each into a content stream through pageContent, and appends the numbered
 * objects with addPdfObject, which notes their byte offsets for the cross-reference table at the
 * end. Layout lengths are millimetres with y down, while PDF uses points with y up, so positions
 * are scaled by kPt and subtracted from the page height. Text passes through encodeMapPdfText to
 * become single-byte WinAnsi.
 */
#include "help/tool_map_pdf.h"

#include <cmath>
#include <cstdio>

namespace {

// Points per millimetre.
constexpr double kPt = 72.0 / 25.4;
// The Bézier control distance of a quarter circle, per unit radius.
constexpr double kKappa = 0.5523;

std::string num(double v) { return formatMapNumber(v); }

Color3 roleColour(const ToolMapStyle& style, int role) {
    return role == 1 ? style.accent : role == 2 ? style.muted : style.text;
}

// An icon primitive's colour: the text colour at the primitive's opacity over
// the paper, so the file needs no transparency.
Color3 blended(Color3 text, Color3 paper, std::uint8_t alpha) {
    // With text 30, paper 255 and alpha 128 the channel becomes 142.
    const double a = alpha / 255.0;
    const auto mix = [a](unsigned char t, unsigned char p) {
        return (unsigned char)std::lround(t * a + p * (1 - a));
    };
    return {mix(text.r, paper.r), mix(text.g, paper.g), mix(text.b, paper.b)};
}

// A filled ellipse as four cubic Béziers, counter-clockwise from its right
// end.
std::string ellipsePath(double cx, double cy, double rx, double ry) {
    const double cxo = kKappa * rx, cyo = kKappa * ry;
    // The start point, then four curves of six numbers (two control points and an end point): 2 +
    // 24 = 26 values. The last point repeats the first and closes the shape.
    const double v[] = {cx + rx, cy,       cx + rx,  cy + cyo, cx + cxo, cy + ry,  cx,       cy + ry,
                        cx - cxo, cy + ry, cx - rx,  cy + cyo, cx - rx,  cy,       cx - rx,  cy - cyo,
                        cx - cxo, cy - ry, cx,       cy - ry,  cx + cxo, cy - ry,  cx + rx,  cy - cyo,
                        cx + rx,  cy};
    std::string s = num(v[0]) + " " + num(v[1]) + " m";
    for (int seg = 0; seg < 4; ++seg) {
        for (int i = 0; i < 6; ++i) s += " " + num(v[2 + seg * 6 + i]);
        s += " c";
    }
    return s + " f\n";
}

std::string iconOps(const std::vector<mapa::IconPrim>& prims, Color3 text, Color3 paper) {
    std::string s;
    for (const mapa::IconPrim& p : prims) {
        const Color3 c = blended(text, paper, p.alpha);
        // Coordinates stay in icon units; the matrix set by pageContent scales and flips them. For
        // 'E', x1 and y1 are the radii, and 'T' is a filled triangle here, not text. Unknown kinds
        // draw nothing.
        switch (p.kind) {
        case 'L':
            s += pdfColorOp(c, true) + num(p.width) + " w " + num(p.x0) + " " + num(p.y0) + " m " + num(p.x1) + " " +
                 num(p.y1) + " l S\n";
            break;
        case 'D':
            s += pdfColorOp(c, false) + ellipsePath(p.x0, p.y0, p.radius, p.radius);
            break;
        case 'E':
            s += pdfColorOp(c, false) + ellipsePath(p.x0, p.y0, p.x1, p.y1);
            break;
        case 'T':
            s += pdfColorOp(c, false) + num(p.x0) + " " + num(p.y0) + " m " + num(p.x1) + " " + num(p.y1) + " l " +
                 num(p.x2) + " " + num(p.y2) + " l f\n";
            break;
        default:
            break;
        }
    }
    return s;
}

std::string pageContent(const MapPage& page, const IconProvider& icons, const ToolMapStyle& style, double Wp,
                        double Hp) {
    // Unpainted pages are white, so the icons must blend against white whatever the style's paper
    // colour is.
    const Color3 paper = style.paintPaper ? style.paper : Color3{255, 255, 255};
    std::string s;
    // Must come first: later operators paint over earlier ones, so the background would hide
    // anything drawn before it.
    if (style.paintPaper) s += pdfColorOp(style.paper, false) + "0 0 " + num(Wp) + " " + num(Hp) + " re f\n";
    std::vector<mapa::IconPrim> prims;
    for (const MapPrim& p : page) {
        if (p.kind == 'T') {
            double X = p.x * kPt;
            // Moves the start left by the estimated width: "página 1 de 3" has 13 characters, at
            // size 2.8 about 18.9 mm.
            if (p.alignRight) X -= mapTextChars(p.text) * p.size * (p.bold ? 0.56 : 0.52) * kPt;
            // F1 and F2 are the resource names toolMapPdf gives to the regular and the bold font.
            // On A3, 841.89 points high, a baseline at 22 mm lands at 779.528.
            s += pdfColorOp(roleColour(style, p.role), false) + "BT /F" + (p.bold ? "2" : "1") + " " +
                 num(p.size * kPt) + " Tf " + num(X) + " " + num(Hp - p.y * kPt) + " Td (" + encodeMapPdfText(p.text) +
                 ") Tj ET\n";
        } else if (p.kind == 'R') {
            s += pdfColorOp(roleColour(style, p.role), true) + num(0.25 * kPt) + " w " + num(p.x * kPt) + " " +
                 num(Hp - p.y * kPt) + " m " + num(p.x2 * kPt) + " " + num(Hp - p.y2 * kPt) + " l S\n";
        } else if (p.kind == 'I' && icons) {
            // The buffer is reused between icons; clearing it keeps the previous icon's primitives
            // out of this one.
            prims.clear();
            if (!icons(p.icon, prims) || prims.empty()) continue;
            // Maps 24 icon units to the side of the square: 11 mm gives about 1.299 points per
            // unit. The negative vertical scale turns y down again, with the origin at the
            // square's top-left corner. q and Q keep this matrix and the round line ends from
            // affecting what follows.
            const double k = p.size / 24 * kPt;
            s += "q " + num(k) + " 0 0 " + num(-k) + " " + num(p.x * kPt) + " " + num(Hp - p.y * kPt) +
                 " cm\n1 J 1 j\n" + iconOps(prims, style.text, paper) + "Q\n";
        }
    }
    return s;
}

void putCodePoint(std::string& out, unsigned cp) {
    // These three have a meaning inside a PDF string in parentheses and need a backslash.
    if (cp == '(' || cp == ')' || cp == '\\') {
        out += '\\';
        out += char(cp);
    } else if (cp < 32) {
        out += ' ';
    } else if (cp < 0x7F || (cp >= 0xA0 && cp <= 0xFF)) {
        // Printable ASCII and U+00A0 … U+00FF have the same codes in WinAnsi. The dashes, the
        // ellipsis and the euro sign below sit at codes of their own, and the rest becomes "?".
        out += char(cp);
    } else if (cp == 0x2013) {
        out += '\x96';
    } else if (cp == 0x2014) {
        out += '\x97';
    } else if (cp == 0x2026) {
        out += '\x85';
    } else if (cp == 0x20AC) {
        out += '\x80';
    } else {
        out += '?';
    }
}

}  // namespace

// Decodes UTF-8 by hand and replaces malformed input instead of failing, so the loop moves on by
// at least one byte or ends.
std::string encodeMapPdfText(std::string_view s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = (unsigned char)s[i];
        const size_t need = c >= 0xF0 && c <= 0xF7 ? 3 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xC0 && c <= 0xDF ? 1 : 0;
        // A continuation byte without a lead is taken as a code point of its own: 0xB7 gives "·",
        // while 0x80 … 0x9F end as "?".
        if (c < 0x80 || (c & 0xC0) == 0x80) {
            putCodePoint(out, c);
            ++i;
            continue;
        }
        if (need == 0) {  // 0xF8 … 0xFF lead nothing
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead: 5, 4 or 3 for one, two or three
        // continuation bytes. "í" is C3 AD: 3 shifted by 6 plus 0x2D gives 0xED.
        unsigned cp = c & (0x3F >> need);
        size_t k = 1;
        for (; k <= need && i + k < s.size(); ++k) {
            const unsigned char d = (unsigned char)s[i + k];
            if ((d & 0xC0) != 0x80) break;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (k <= need && i + k >= s.size()) {  // cut short by the end of the text
            out += ' ';
            break;
        }
        if (k <= need) {  // the lead's continuation bytes are missing
            out += '?';
            // Skips the lead alone, so the byte that broke the sequence is read again by itself.
            ++i;
            continue;
        }
        putCodePoint(out, cp);
        i += need + 1;
    }
    return out;
}

std::string pdfColorOp(Color3 c, bool stroke) {
    // PDF colour channels run from 0 to 1, so 32 prints as 0.125. RG sets the stroke colour and rg
    // the fill colour.
    return num(c.r / 255.0) + " " + num(c.g / 255.0) + " " + num(c.b / 255.0) + (stroke ? " RG\n" : " rg\n");
}

void addPdfObject(std::string& out, std::vector<size_t>& offsets, int number, std::string_view body) {
    if (number < 0) return;
    if (offsets.size() <= size_t(number)) offsets.resize(size_t(number) + 1, 0);
    // Taken before the object is written, since the cross-reference table must point at its
    // number. out therefore has to hold the file from its very first byte.
    offsets[size_t(number)] = out.size();
    out += std::to_string(number) + " 0 obj\n";
    out += body;
    out += "\nendobj\n";
}

std::string toolMapPdf(const ToolMap& map, const IconProvider& icons, const ToolMapStyle& style, double width,
                       double height, int* pageCount) {
    const std::vector<MapPage> pages = layoutToolMap(map, style, width, height);
    // The single sheet's height is known only after the layout, so it is read from the 'H'
    // primitive before Hp is computed; the flip of y depends on it.
    if (height <= 0)
        for (const MapPrim& p : pages[0])
            if (p.kind == 'H') height = p.y;
    const double Wp = width * kPt, Hp = height * kPt;
    const int n = int(pages.size());
    if (pageCount) *pageCount = n;

    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    addPdfObject(out, offsets, 1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Objects 1 to 4 are the catalog, the page tree and the two fonts; page i then takes 5 + 2i
    // and its content 6 + 2i. Two pages give "5 0 R 7 0 R ". References may point forward, as the
    // table resolves them.
    for (int i = 0; i < n; ++i) kids += std::to_string(5 + 2 * i) + " 0 R ";
    addPdfObject(out, offsets, 2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    addPdfObject(out, offsets, 3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    addPdfObject(out, offsets, 4,
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < n; ++i) {
        addPdfObject(out, offsets, 5 + 2 * i,
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(Wp) + " " + num(Hp) +
                         "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " + std::to_string(6 + 2 * i) +
                         " 0 R >>");
        const std::string content = pageContent(pages[size_t(i)], icons, style, Wp, Hp);
        addPdfObject(out, offsets, 6 + 2 * i,
                     "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    const size_t xref = out.size();
    // 2n page objects, the four fixed ones and the free entry 0: three pages give 11.
    const int size = 2 * n + 5;
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    char line[32];
    for (int i = 1; i < size; ++i) {
        // An entry must be exactly 20 bytes, line end included, because readers find it by
        // multiplying the object number. The blank before the newline is part of that length.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[size_t(i)]);
        out += line;
    }
    // startxref gives the byte position of the word "xref", noted before the table was appended.
    out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return out;
}
